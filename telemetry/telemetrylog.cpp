/*
 * Defines the telemetry library's logging category, declared in its header.
 */
#include "telemetrylog.h"

Q_LOGGING_CATEGORY(kadrelTelemetry, "kadrel.telemetry")
