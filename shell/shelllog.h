#ifndef SHELLLOG_H
#define SHELLLOG_H

#include <QLoggingCategory>

// Diagnostics of the main window, the workspace and start-up.
Q_DECLARE_LOGGING_CATEGORY(lcShell)

#endif // SHELLLOG_H
