/*
 * Defines the three declared logging categories under their dotted names.
 */
#include "devicelinklog.h"

Q_LOGGING_CATEGORY(lcBus, "kadrel.bus")
Q_LOGGING_CATEGORY(lcDevice, "kadrel.device")
Q_LOGGING_CATEGORY(lcDefinitions, "kadrel.definitions")
