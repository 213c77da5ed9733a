#ifndef DEVICELINKLOG_H
#define DEVICELINKLOG_H

#include <QLoggingCategory>

// Logging categories of the device link, to be switched one by one with logging rules
// (QT_LOGGING_RULES, qtlogging.ini), e.g. "kadrel.bus.debug=false" for a run without the
// packet trace.

// "kadrel.bus": bus frames, the bus master's device list and the protocol trace
// (printbuffer, also for the terminal box's frames).
Q_DECLARE_LOGGING_CATEGORY(lcBus)
// "kadrel.device": the serial worker's port and its device managers: terminal box and
// its card, GPS logger, firmware updater, transmitter volume watcher, joystick.
Q_DECLARE_LOGGING_CATEGORY(lcDevice)
// "kadrel.definitions": device definition files, their cipher and expressions.
Q_DECLARE_LOGGING_CATEGORY(lcDefinitions)

#endif // DEVICELINKLOG_H
