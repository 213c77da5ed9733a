#include "mapservices.h"

#include "gpsmaps.h"
#include "shellregistry.h"

void registerMapServices(ShellRegistry& registry)
{
    registry.services.clearMapCache = &GPSMaps::clearImageCache;
}
