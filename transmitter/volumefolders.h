#ifndef VOLUMEFOLDERS_H
#define VOLUMEFOLDERS_H

#include "volumepresence.h"

#include <QHash>
#include <QString>

// Handles on the folders of the transmitter volume that a job makes files and folders in,
// taken while the volume is there, so that the job can take away what it made also after
// a pull. A volume pulled out while a job's file is open on it is detached rather than gone
// (what is written through the open file still lands there, and the volume is plugged in
// again with it); its folders' paths then lead into the empty mount point left on the
// computer's disk, or onto another volume mounted in its place. Through a held folder the
// removal reaches the detached volume itself; without one nothing is removed once the
// volume's root is no longer the same folder. A held folder keeps the volume busy, as an
// open file does: held only while the job runs.
class VolumeFolders
{
public:
    VolumeFolders() = default;
    ~VolumeFolders();
    VolumeFolders(const VolumeFolders&) = delete;
    VolumeFolders& operator=(const VolumeFolders&) = delete;

    // The volume the folders must lie on; lets the held ones go.
    void setVolume(const VolumePresence& volume);
    // Takes a handle on a folder of the volume unless one is held; false when the folder
    // is not (or no longer) one of the volume's.
    bool hold(const QString& folder);
    // Removes the file, or the empty folder, at path through the folder it lies in; false
    // when it could not be removed (errno says why).
    bool removeFile(const QString& path) const;
    bool removeFolder(const QString& path) const;
    // Lets every handle go.
    void release();

private:
    bool removeEntry(const QString& path, int flags) const;

    VolumePresence m_volume;
    QHash<QString, int> m_handles; // by the folder's clean absolute path
};

#endif // VOLUMEFOLDERS_H
