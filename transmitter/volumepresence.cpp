/*
 * Builds the presence snapshot in the constructor, recording the root's device and inode and, for
 * a mounted transmitter disk, its identity. Later checks stat the root again and compare the
 * result against that record.
 */
#include "volumepresence.h"

#include "transmitterchecker.h"

#include <QFile>

#include <sys/stat.h>

namespace {

// False for an empty path, a failed stat or a non-folder, and the outputs are then left untouched.
bool folderIdentity(const QString& path, dev_t* device, ino_t* inode)
{
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    *device = info.st_dev;
    *inode = info.st_ino;
    return true;
}

} // namespace

VolumePresence::VolumePresence(const QString& root, Need need)
    : m_root(root)
    , m_set(true)
    , m_needDisk(need == TransmitterDisk)
{
    m_found = folderIdentity(m_root, &m_device, &m_inode);
    m_mounted = m_found && TransmitterWatcher::isMountedTransmitter(m_root, &m_identity);
}

bool VolumePresence::isSameFolder() const
{
    dev_t device = 0;
    ino_t inode = 0;
    return m_found && folderIdentity(m_root, &device, &inode) && device == m_device && inode == m_inode;
}

bool VolumePresence::isOnVolume(int handle) const
{
    struct stat info {};
    return m_found && handle >= 0 && ::fstat(handle, &info) == 0 && info.st_dev == m_device;
}

bool VolumePresence::isGone() const
{
    if (!isSameFolder())
        return true;
    // A root that had no transmitter disk in the snapshot counts as gone only when a disk was
    // required.
    if (!m_mounted)
        return m_needDisk;
    QString identity;
    if (!TransmitterWatcher::isMountedTransmitter(m_root, &identity))
        return true;
    // A system that names no filesystem leaves only the disk's name and the folder to go by.
    return !m_identity.isEmpty() && identity != m_identity;
}

QString VolumePresence::lostMessage()
{
    return tr("The transmitter is no longer connected.");
}
