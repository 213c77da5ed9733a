/*
 * Defines the logging category under which the shell writes its diagnostics.
 */
#include "shelllog.h"

Q_LOGGING_CATEGORY(lcShell, "kadrel.shell")
