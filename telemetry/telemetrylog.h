#ifndef TELEMETRYLOG_H
#define TELEMETRYLOG_H

#include <QLoggingCategory>

// Logging category of the telemetry library: the model, its decoder and log readers.
Q_DECLARE_LOGGING_CATEGORY(kadrelTelemetry) // "kadrel.telemetry"

#endif // TELEMETRYLOG_H
