#include "mapservices.h"
#include "startup.h"
#include "telemetryviews.h"

int main(int argc, char* argv[])
{
    return runKadrel(argc, argv, [] {
        registerTelemetryViews();
        registerMapServices();
    });
}
