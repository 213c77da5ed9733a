#include "mapservices.h"

#include "gpsmaps.h"
#include "mapimagecache.h"

void registerMapServices()
{
    MapImageCache::clear = &GPSMaps::clearImageCache;
}
