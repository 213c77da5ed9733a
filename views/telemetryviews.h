#ifndef TELEMETRYVIEWS_H
#define TELEMETRYVIEWS_H

class ShellRegistry;

// Registers the telemetry window kinds of this library ("Sensors", "Graph", "Values",
// "Dial", "Horizon", "RSS", "DataTable", "TAVOBusDevices", "Models") and the log storing
// dialogs with the shell. Called once at start-up, before the first layout is read;
// further calls do nothing.
void registerTelemetryViews(ShellRegistry& registry);

#endif // TELEMETRYVIEWS_H
