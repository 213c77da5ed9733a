#include "filereplacer.h"

#include "corelog.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// A link is followed: the file it points at is replaced, the link stays.
QString replacedFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

} // namespace

FileReplacer::FileReplacer(const QString& path, QObject* parent)
    : QIODevice(parent)
    , m_path(replacedFile(path))
    , m_staging(m_path, QLatin1String(kSuffix))
{
}

FileReplacer::~FileReplacer()
{
    if (!m_finished)
        cancel();
}

bool FileReplacer::open()
{
    m_failed = false;
    m_finished = false;
    const QFileInfo target(m_path);
    if (target.isDir())
        return fail(tr("%1 is a folder").arg(m_path));
    // Not a regular file: never renamed over, only written.
    m_direct = target.exists() && !target.isFile();
    if (m_direct)
        m_temp.setFileName(m_path);
    // The staging file is made new: a link planted under its name is never written through.
    const bool opened = m_direct ? m_temp.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
                                 : m_staging.open(&m_temp, QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (!opened)
        return fail(m_temp.errorString());
    // The replacement keeps the old file's permissions.
    if (!m_direct && QFile::exists(m_path))
        m_temp.setPermissions(QFile::permissions(m_path));
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 FileReplacer::readData(char*, qint64)
{
    return -1;
}

qint64 FileReplacer::writeData(const char* data, qint64 size)
{
    if (m_failed || !m_temp.isOpen())
        return -1;
    qint64 done = 0;
    while (done < size) {
        const qint64 written = m_temp.write(data + done, size - done);
        if (written <= 0) {
            fail(m_temp.errorString());
            return -1;
        }
        done += written;
    }
    return done;
}

bool FileReplacer::fail(const QString& reason)
{
    if (!m_failed) {
        m_failed = true;
        setErrorString(reason.isEmpty() ? tr("Unable to write %1").arg(m_path) : reason);
        qCWarning(kadrelCore).noquote() << "Unable to write" << m_path << ':' << errorString();
    }
    return false;
}

bool FileReplacer::commit()
{
    if (m_finished)
        return !m_failed;
    if (!m_temp.isOpen() && !m_failed)
        fail(tr("%1 was not opened").arg(temporaryFileName()));
    // Devices and pipes may not sync; their writes have been checked one by one.
    if (!m_failed && ::fsync(m_temp.handle()) != 0 && !(m_direct && (errno == EINVAL || errno == EROFS)))
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (m_temp.isOpen()) {
        m_temp.close();
        if (!m_failed && m_temp.error() != QFileDevice::NoError)
            fail(m_temp.errorString());
    }
    // rename() replaces the target in one step; the old file is never missing.
    if (!m_failed && !m_direct && !m_staging.renameTo(m_path))
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    QIODevice::close();
    if (m_failed) {
        removeStaging();
        m_finished = true;
        return false;
    }
    m_finished = true;
    return true;
}

// Only a staging file this replacer made is removed, never what it found under the name.
void FileReplacer::removeStaging()
{
    m_staging.remove();
}

void FileReplacer::cancel()
{
    if (!m_finished && !m_failed) {
        m_failed = true;
        setErrorString(tr("Cancelled"));
    }
    if (m_temp.isOpen())
        m_temp.close();
    removeStaging();
    QIODevice::close();
    m_finished = true;
}
