#include "volumefolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString cleanFolder(const QString& folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

VolumeFolders::~VolumeFolders()
{
    release();
}

void VolumeFolders::setVolume(const VolumePresence& volume)
{
    release();
    m_volume = volume;
}

bool VolumeFolders::hold(const QString& folder)
{
    const QString key = cleanFolder(folder);
    if (m_handles.contains(key))
        return true;
    // A handle that only names the folder: it reads nothing and writes nothing by itself.
    const int handle = ::open(QFile::encodeName(key).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return false;
    // Opened while the root was still the volume's: then the folder is the volume's too.
    if (!m_volume.isOnVolume(handle) || !m_volume.isSameFolder()) {
        ::close(handle);
        return false;
    }
    m_handles.insert(key, handle);
    return true;
}

bool VolumeFolders::removeFile(const QString& path) const
{
    return removeEntry(path, 0);
}

bool VolumeFolders::removeFolder(const QString& path) const
{
    return removeEntry(path, AT_REMOVEDIR);
}

bool VolumeFolders::removeEntry(const QString& path, int flags) const
{
    if (path.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(info.fileName());
    const int handle = m_handles.value(cleanFolder(info.absolutePath()), -1);
    if (handle >= 0)
        return ::unlinkat(handle, name.constData(), flags) == 0;
    // Without a handle only while the root is still the volume's.
    if (!m_volume.isSameFolder()) {
        errno = ENODEV;
        return false;
    }
    const QByteArray encoded = QFile::encodeName(info.absoluteFilePath());
    return (flags & AT_REMOVEDIR ? ::rmdir(encoded.constData()) : ::unlink(encoded.constData())) == 0;
}

void VolumeFolders::release()
{
    for (const int handle : qAsConst(m_handles))
        ::close(handle);
    m_handles.clear();
}
