#ifndef MAPSERVICES_H
#define MAPSERVICES_H

class ShellRegistry;

// Registers what the shell uses of this library (the map image cache's cleaner). Called
// once at start-up, before the main window is built.
void registerMapServices(ShellRegistry& registry);

#endif // MAPSERVICES_H
