#ifndef VIEWSLOG_H
#define VIEWSLOG_H

#include <QLoggingCategory>

// Diagnostics of the telemetry windows.
Q_DECLARE_LOGGING_CATEGORY(lcViews)

#endif // VIEWSLOG_H
