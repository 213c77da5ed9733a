#ifndef MAPIMAGECACHE_H
#define MAPIMAGECACHE_H

// The map image cache, emptied from the settings dialog. It belongs to the map library,
// which registers its cleaner at start-up; without one (no maps in the build) there is no
// cache and nothing to delete.
struct MapImageCache
{
    using Cleaner = void (*)();
    // Deletes every file of the cache folder; null until the map library registers.
    static Cleaner clear;
};

#endif // MAPIMAGECACHE_H
