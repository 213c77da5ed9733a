// The composition root: every library built on the shell registers what it gives the
// shell, then the shell runs the program.

#include "devicetools.h"
#include "mapservices.h"
#include "startup.h"
#include "telemetryviews.h"
#include "transmitterservices.h"

int main(int argc, char* argv[])
{
    return runKadrel(argc, argv, [](ShellRegistry& registry) {
        registerTelemetryViews(registry);
        registerMapServices(registry);
        registerDeviceTools(registry);
        registerTransmitterServices(registry);
    });
}
