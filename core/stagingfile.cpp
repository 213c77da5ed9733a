#include "stagingfile.h"

#include "corelog.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <utility>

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
// The largest process number Linux can be set to hand out, plus one.
constexpr qint64 kPidLimit = qint64(1) << 22;
// The kind of a staging file that is itself staged: lower-case letters (".zknew").
constexpr int kLongestKind = 16;
// Only this program's staging names carry it, ahead of the writer's process and number:
// a user's file that merely looks alike ("corvo.zip.2023-11.part") is never taken for a
// writer's, nor are the unmarked names of older runs.
const QLatin1String kMark("kadrel-");

std::atomic<quint64> s_serial{0};

// The staging names that jobs of this process hold, by file name (its number makes it
// unique in the process), with the number of holders.
struct HeldNames
{
    std::mutex lock;
    QHash<QString, int> names;
};

HeldNames& heldNames()
{
    // Never destroyed: a name may be let go while the process ends.
    static HeldNames* const held = new HeldNames;
    return *held;
}

QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Process numbers stay below this value on this system.
qint64 pidLimit()
{
    static const qint64 limit = [] {
        QFile file(QStringLiteral("/proc/sys/kernel/pid_max"));
        bool ok = false;
        const qint64 value = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong(&ok) : 0;
        return ok && value > 1 ? value : kPidLimit;
    }();
    return limit;
}

// A number as uniqueName() writes it: decimal digits without sign or leading zero; 0 when
// `text` is not one.
qint64 plainNumber(const QStringRef& text)
{
    if (text.isEmpty() || text.size() > 18 || text.at(0) == QLatin1Char('0'))
        return 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    return text.toLongLong();
}

// The process named by "kadrel-<pid>-<n>"; 0 when `tag` is not of that form or names a
// process number the system cannot have.
qint64 tagWriter(const QStringRef& tag)
{
    if (!tag.startsWith(kMark))
        return 0;
    const QStringRef numbers = tag.mid(kMark.size());
    const int dash = numbers.indexOf(QLatin1Char('-'));
    if (dash <= 0)
        return 0;
    const qint64 pid = plainNumber(numbers.left(dash));
    if (pid <= 0 || pid >= pidLimit() || plainNumber(numbers.mid(dash + 1)) <= 0)
        return 0;
    return pid;
}

bool isKind(const QStringRef& kind)
{
    if (kind.isEmpty() || kind.size() > kLongestKind)
        return false;
    for (const QChar c : kind) {
        if (c < QLatin1Char('a') || c > QLatin1Char('z'))
            return false;
    }
    return true;
}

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

// A staging file is stale when no writer can still use it: the process named in it no
// longer runs, or it is this process and none of its jobs holds the name; and nobody holds
// its lock (a writer in another process namespace or host that shares the folder keeps its
// lock for as long as its file is in use).
void removeIfStale(const QString& path, qint64 pid)
{
    if (pid == qint64(::getpid())) {
        if (StagingName::isHeld(fileNameOf(path)))
            return;
    } else if (pid <= 1 || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH) {
        return;
    }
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

StagingName::StagingName(const QString& target, const QString& suffix)
    : m_path(StagingFile::uniqueName(target, suffix))
{
    hold();
}

StagingName::StagingName(const StagingName& other)
    : m_path(other.m_path)
{
    hold();
}

StagingName& StagingName::operator=(const StagingName& other)
{
    // The new name is held before the old one is let go: a name held by both stays held.
    StagingName copy(other);
    std::swap(m_path, copy.m_path);
    return *this;
}

StagingName::~StagingName()
{
    release();
}

void StagingName::hold()
{
    if (isNull())
        return;
    HeldNames& held = heldNames();
    std::lock_guard<std::mutex> lock(held.lock);
    ++held.names[fileNameOf(m_path)];
}

void StagingName::release()
{
    if (isNull())
        return;
    HeldNames& held = heldNames();
    std::lock_guard<std::mutex> lock(held.lock);
    const auto it = held.names.find(fileNameOf(m_path));
    if (it != held.names.end() && --it.value() <= 0)
        held.names.erase(it);
}

bool StagingName::isHeld(const QString& fileName)
{
    HeldNames& held = heldNames();
    std::lock_guard<std::mutex> lock(held.lock);
    return held.names.contains(fileName);
}

StagingFile::StagingFile(const QString& target, const QString& suffix)
    : m_target(target)
    , m_suffix(suffix)
    , m_name(target, suffix)
{
}

StagingFile::~StagingFile()
{
    remove();
}

QString StagingFile::uniqueName(const QString& target, const QString& suffix)
{
    const quint64 serial = ++s_serial;
    return target + QLatin1Char('.') + kMark + QString::number(qint64(::getpid())) + QLatin1Char('-')
           + QString::number(serial) + suffix;
}

qint64 StagingFile::writerOf(const QString& path, const QString& target, const QString& suffix)
{
    const QString prefix = QFileInfo(target).fileName() + QLatin1Char('.');
    const QString name = fileNameOf(path);
    if (name.size() <= prefix.size() + suffix.size() || !name.startsWith(prefix) || !name.endsWith(suffix))
        return 0;
    const QStringRef tag = name.midRef(prefix.size(), name.size() - prefix.size() - suffix.size());
    const int last = tag.lastIndexOf(QLatin1Char('.'));
    if (last < 0)
        return tagWriter(tag);
    // A staging file of a staging file ("a.bin.kadrel-7-1.zknew.kadrel-7-2.zkdownload") is
    // its writer's too: the writer is named last.
    const QStringRef staged = tag.left(last);
    const int kind = staged.lastIndexOf(QLatin1Char('.'));
    if (kind <= 0 || !isKind(staged.mid(kind + 1)) || tagWriter(staged.left(kind)) == 0)
        return 0;
    return tagWriter(tag.mid(last + 1));
}

void StagingFile::removeStale(const QString& target, const QString& suffix)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    const QByteArray prefix = QFile::encodeName(info.fileName() + QLatin1Char('.') + kMark);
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

void StagingFile::removeStaleAside(const QString& target, const QString& suffix)
{
    // A target put in place by a rename is whole once it is there.
    struct stat there;
    if (::lstat(QFile::encodeName(target).constData(), &there) == 0 && S_ISREG(there.st_mode))
        removeStale(target, suffix);
}

bool StagingFile::open(QFile* file, QIODevice::OpenMode mode)
{
    remove();
    removeStale(m_target, m_suffix);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0)
            m_name = StagingName(m_target, m_suffix);
        const QByteArray name = QFile::encodeName(m_name.path());
        file->setFileName(m_name.path());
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
    if (std::rename(QFile::encodeName(m_name.path()).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    m_owned = false;
    unlock();
    return true;
}

bool StagingFile::remove()
{
    const bool removed = !m_owned || ::unlink(QFile::encodeName(m_name.path()).constData()) == 0;
    m_owned = false;
    unlock();
    return removed;
}

void StagingFile::unlock()
{
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
}
