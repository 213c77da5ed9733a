/*
 * Installs the name lookup, then runs the program with the telemetry views registered.
 */
#include "startup.h"
#include "telemetryviews.h"
#include "transmitters.h"

int main(int argc, char* argv[])
{
    Transmitters::installNameLookup();
    return runKadrel(argc, argv, registerTelemetryViews);
}
