#ifndef DEVICETOOLS_H
#define DEVICETOOLS_H

class ShellRegistry;

// Registers the device windows of this library (bus device configuration and parameter
// table, terminal-box and GPS-logger dialogs, firmware update dialog) as the shell's
// device openers. Called once at start-up, before the main window is built.
void registerDeviceTools(ShellRegistry& registry);

#endif // DEVICETOOLS_H
