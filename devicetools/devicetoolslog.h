#ifndef DEVICETOOLSLOG_H
#define DEVICETOOLSLOG_H

#include <QLoggingCategory>

// Diagnostics of the device windows and tools.
Q_DECLARE_LOGGING_CATEGORY(lcDeviceTools)

#endif // DEVICETOOLSLOG_H
