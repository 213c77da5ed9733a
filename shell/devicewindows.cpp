/*
 * Holds the registered window openers; each stays null until a library assigns one.
 */
#include "devicewindows.h"

DeviceWindows::BusWindowCreator DeviceWindows::busWindow = nullptr;
DeviceWindows::DialogRunner DeviceWindows::terminalBoxDialog = nullptr;
DeviceWindows::DialogRunner DeviceWindows::gpsLoggerDialog = nullptr;
DeviceWindows::WizardCreator DeviceWindows::transmitterWizard = nullptr;
