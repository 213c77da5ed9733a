#include "stagingfile.h"

#include "corelog.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names taken by something else (a planted link, a file of a writer in another process
// with the same number) are passed over this many times before open() gives up.
constexpr int kAttempts = 16;

std::atomic<quint64> s_serial{0};

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file under `name` is the one `fd` refers to, and it still has a name.
bool stillNamed(int fd, const QByteArray& name)
{
    struct stat opened;
    struct stat named;
    return ::fstat(fd, &opened) == 0 && opened.st_nlink > 0 && ::lstat(name.constData(), &named) == 0
           && sameFile(opened, named);
}

// A staging file is stale when the process named in it no longer runs and nobody holds its
// lock: a writer in another process namespace (or host) that shares the folder keeps its
// lock for as long as its file is in use.
void removeIfStale(const QString& path, qint64 pid)
{
    if (pid <= 1 || pid > INT_MAX || pid == qint64(::getpid()))
        return;
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
        return;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
        && stillNamed(fd, name) && ::unlink(name.constData()) == 0)
        qCDebug(kadrelCore).noquote() << "Removed the staging file of a writer that is gone:" << path;
    ::close(fd);
}

} // namespace

StagingFile::StagingFile(const QString& target, const QString& suffix)
    : m_target(target)
    , m_suffix(suffix)
    , m_name(uniqueName(target, suffix))
{
}

StagingFile::~StagingFile()
{
    remove();
}

QString StagingFile::uniqueName(const QString& target, const QString& suffix)
{
    const quint64 serial = ++s_serial;
    return target + QLatin1Char('.') + QString::number(qint64(::getpid())) + QLatin1Char('-')
           + QString::number(serial) + suffix;
}

qint64 StagingFile::writerOf(const QString& path, const QString& target, const QString& suffix)
{
    const QString prefix = QFileInfo(target).fileName() + QLatin1Char('.');
    const QString name = QFileInfo(path).fileName();
    if (name.size() <= prefix.size() + suffix.size() || !name.startsWith(prefix) || !name.endsWith(suffix))
        return 0;
    QString tag = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    // A staging file of a staging file ("a.bin.7-1.zknew.7-2.zkdownload") is its writer's
    // too: the writer is named last.
    tag = tag.mid(tag.lastIndexOf(QLatin1Char('.')) + 1);
    const int dash = tag.indexOf(QLatin1Char('-'));
    if (dash <= 0)
        return 0;
    bool pidOk = false;
    bool serialOk = false;
    const qint64 pid = tag.leftRef(dash).toLongLong(&pidOk);
    tag.midRef(dash + 1).toULongLong(&serialOk);
    // Digits only: no sign, blank or second dash slips through.
    for (const QChar c : tag)
        if (c != QLatin1Char('-') && !c.isDigit())
            return 0;
    return pidOk && serialOk && pid > 0 ? pid : 0;
}

void StagingFile::removeStale(const QString& target, const QString& suffix)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    const QByteArray prefix = QFile::encodeName(info.fileName() + QLatin1Char('.'));
    const QByteArray end = QFile::encodeName(suffix);
    QStringList found;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith(prefix) && name.endsWith(end))
            found.append(folder + QLatin1Char('/') + QFile::decodeName(name));
    }
    ::closedir(dir);
    for (const QString& path : qAsConst(found)) {
        const qint64 pid = writerOf(path, target, suffix);
        if (pid > 0)
            removeIfStale(path, pid);
    }
}

bool StagingFile::open(QFile* file, QIODevice::OpenMode mode)
{
    remove();
    removeStale(m_target, m_suffix);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0)
            m_name = uniqueName(m_target, m_suffix);
        const QByteArray name = QFile::encodeName(m_name);
        file->setFileName(m_name);
        // Exclusive: whatever lies under the name makes the open fail and is left alone.
        if (!file->open(mode | QIODevice::NewOnly)) {
            // The open's reason is what the caller reports (a full or read-only disk).
            const int reason = errno;
            struct stat taken;
            if (::lstat(name.constData(), &taken) == 0)
                continue;
            errno = reason;
            return false;
        }
        // The lock lives on a second descriptor, so that it holds until the rename also when
        // the writer closes the file first to see its last error.
        const int lock = ::fcntl(file->handle(), F_DUPFD_CLOEXEC, 0);
        const bool locked = lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0;
        // A writer elsewhere took the new file for a dead one's in the moment before the lock:
        // it is that writer's to remove; this one goes on under another name. (Without locks,
        // as on some network folders, the process number alone protects the file.)
        const bool lost = (!locked && lock >= 0 && errno == EWOULDBLOCK) || !stillNamed(file->handle(), name);
        if (lost) {
            if (lock >= 0)
                ::close(lock);
            file->close();
            continue;
        }
        m_lock = lock;
        m_owned = true;
        return true;
    }
    return false;
}

bool StagingFile::renameTo(const QString& to)
{
    if (!m_owned) {
        errno = ENOENT;
        return false;
    }
    if (std::rename(QFile::encodeName(m_name).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    m_owned = false;
    unlock();
    return true;
}

void StagingFile::remove()
{
    if (m_owned)
        ::unlink(QFile::encodeName(m_name).constData());
    m_owned = false;
    unlock();
}

void StagingFile::unlock()
{
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
}
