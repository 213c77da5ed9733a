/*
 * Defines the cleaner hook, which stays null until a map library registers one.
 */
#include "mapimagecache.h"

MapImageCache::Cleaner MapImageCache::clear = nullptr;
