#ifndef VOLUMEPRESENCE_H
#define VOLUMEPRESENCE_H

#include <QCoreApplication>
#include <QString>

#include <sys/types.h>

// Whether the transmitter volume a job works on is still there. Once the volume has gone,
// its mount point is a plain, empty folder on the computer's own disk: a job that only
// looked for its folder would read nothing there and write onto the computer's disk.
//
// A snapshot taken while the volume is there (the wizard takes it when it opens) names the
// root folder by device and inode, notes whether a transmitter disk was mounted there and,
// if so, the UUID of its filesystem. The volume counts as gone when the root is no longer
// that folder, when no transmitter disk is mounted there any more (the volume watcher's own
// test), or when the disk mounted there carries another filesystem: another transmitter
// plugged in where the first was may get its freed device name and number, and a FAT root
// is always the same inode. The same disk mounted again at the same place is the same
// folder and filesystem: the volume counts as back.
class VolumePresence
{
    Q_DECLARE_TR_FUNCTIONS(VolumePresence)

public:
    enum Need
    {
        // The folder as it is found (a job run on a copy of a volume).
        AnyFolder,
        // A transmitter disk mounted at the root: without one when the snapshot is taken,
        // the volume counts as gone from the start, so nothing is written there.
        TransmitterDisk
    };

    VolumePresence() = default;
    explicit VolumePresence(const QString& root, Need need = AnyFolder);

    bool isSet() const { return m_set; }
    QString root() const { return m_root; }
    // Reads the root folder and, for a mounted volume, the system's disks and mounts.
    bool isGone() const;
    // The cheap half of isGone: the root is still the same folder (one stat). Checked
    // before every file or folder a job creates.
    bool isSameFolder() const;
    // Whether an open file or folder lies on the root folder's filesystem.
    bool isOnVolume(int handle) const;

    // What a job says when it stops because the volume went.
    static QString lostMessage();

private:
    QString m_root;
    QString m_identity;
    bool m_set = false;
    bool m_found = false;
    bool m_mounted = false;
    bool m_needDisk = false;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

#endif // VOLUMEPRESENCE_H
