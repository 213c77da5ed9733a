#ifndef MAPSERVICES_H
#define MAPSERVICES_H

// Registers what the shell uses of this library (the map image cache's cleaner). Called
// once at start-up, before the main window is built; further calls do nothing.
void registerMapServices();

#endif // MAPSERVICES_H
