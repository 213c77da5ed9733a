/*
 * Defines the library's logging category, which logging rules can filter by name.
 */
#include "devicetoolslog.h"

Q_LOGGING_CATEGORY(lcDeviceTools, "kadrel.devicetools")
