#ifndef TRANSMITTERSERVICES_H
#define TRANSMITTERSERVICES_H

class ShellRegistry;

// Registers what the shell uses of this library: the transmitter model names, by which
// the volume watcher names the transmitters it reports, and the transmitter wizard that
// the main window opens for a transmitter volume. Called once at start-up, before
// the main window is built.
void registerTransmitterServices(ShellRegistry& registry);

#endif // TRANSMITTERSERVICES_H
