#ifndef TELEMETRYVIEWS_H
#define TELEMETRYVIEWS_H

// Registers the telemetry window kinds of this library ("Sensors", "Graph") with the
// window factory. Called once at start-up, before the first layout is read; further
// calls do nothing.
void registerTelemetryViews();

#endif // TELEMETRYVIEWS_H
