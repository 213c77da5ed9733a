#ifndef GPSMAPS_H
#define GPSMAPS_H

#include <QString>

// The map image client. So far only its on-disk cache: the folder "maps" in the per-user
// data folder, one file per fetched image, kept across runs until it is cleared.
class GPSMaps
{
public:
    // The cache folder: the data folder, a separator, "maps" (not created here).
    static QString cacheFolder();
    // Deletes every file in the cache folder, if the folder exists; sub-folders and the
    // folder itself stay, and a file that cannot be removed is left.
    static void clearImageCache();
};

#endif // GPSMAPS_H
