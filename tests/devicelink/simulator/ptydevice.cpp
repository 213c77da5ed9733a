#include "ptydevice.h"

#include "ptyspeed.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// A device answers in its own time, however busy the host is. The serial worker gives up
// on a device after some 15 sendings of a request (300 ms and more), and on a loaded machine
// an ordinary thread went unscheduled for over a second. The calling thread goes ahead of
// ordinary threads where the system allows it: real-time at the lowest priority, else a
// larger share among them; without either right it stays as it was. It sleeps between the
// bytes, so it takes little from the others.
static void preferCallingThread()
{
    sched_param param = {};
    param.sched_priority = ::sched_get_priority_min(SCHED_RR);
    if (::pthread_setschedparam(::pthread_self(), SCHED_RR, &param) == 0)
        return;
    ::setpriority(PRIO_PROCESS, ::gettid(), -10);
}

PtyDevice::PtyDevice() = default;

PtyDevice::~PtyDevice()
{
    stop();
}

static bool makeRaw(int fd)
{
    struct termios tio;
    if (::tcgetattr(fd, &tio) != 0)
        return false;
    ::cfmakeraw(&tio);
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

bool PtyDevice::start()
{
    if (m_thread)
        return true;
    char name[128] = {};
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // The slave side stays open here as well, so that the master never sees a hang-up while
    // the host has its port closed, and so that the line speed can be read on our side.
    if (!makeRaw(slave) || !makeRaw(master)) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(master);
        ::close(slave);
        return false;
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    m_master = master;
    m_queryFd = master;
    m_slave = slave;
    m_portName = QString::fromLocal8Bit(name);
    m_stop = false;
    m_unplug = false;
    m_unplugged = false;
    m_runEnded = false;
    {
        std::unique_lock<std::mutex> locker(m_ptyMutex);
        m_baud = simTerminalSpeed(m_slave);
        m_baudHistory = {m_baud};
    }
    if (!linkAdapter()) {
        ::close(master);
        ::close(slave);
        m_master = m_slave = m_queryFd = -1;
        return false;
    }
    m_thread = QThread::create([this] { run(); });
    m_thread->start();
    return true;
}

void PtyDevice::stop()
{
    if (!m_thread)
        return;
    unlinkAdapter();
    m_stop = true;
    m_thread->wait();
    // The thread's last word, read here, orders all it did before what follows (a thread
    // sanitizer does not see the join inside Qt).
    m_runEnded.load();
    delete m_thread;
    m_thread = nullptr;
    // An unplugged device's thread closed the master side itself.
    if (!m_unplugged)
        ::close(m_master);
    ::close(m_slave);
    m_master = m_slave = -1;
}

void PtyDevice::unplug()
{
    m_unplug = true;
}

bool PtyDevice::plugBackIn()
{
    stop();
    powerCycled();
    return start();
}

QString PtyDevice::adapterName() const
{
    return QFile::decodeName(m_adapterPath);
}

bool PtyDevice::linkAdapter()
{
    if (!m_adapterDir) {
        m_adapterDir = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("kadrel-adapter-XXXXXX")));
        if (!m_adapterDir->isValid()) {
            m_error = m_adapterDir->errorString();
            m_adapterDir.reset();
            return false;
        }
        // A name of its own: the serial port's lock file is named after it.
        const QString name = QStringLiteral("ttyUSB-") + QFileInfo(m_adapterDir->path()).fileName();
        m_adapterPath = QFile::encodeName(QDir(m_adapterDir->path()).filePath(name));
    }
    ::unlink(m_adapterPath.constData());
    if (::symlink(QFile::encodeName(m_portName).constData(), m_adapterPath.constData()) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

void PtyDevice::unlinkAdapter()
{
    if (!m_adapterPath.isEmpty())
        ::unlink(m_adapterPath.constData());
}

bool PtyDevice::isRunning() const
{
    return m_thread != nullptr;
}

QString PtyDevice::portName() const
{
    return m_portName;
}

QString PtyDevice::errorString() const
{
    return m_error;
}

bool PtyDevice::waitUntilHeardAll(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (!m_thread || m_unplugged)
            return true;
        int unread = 0;
        if (::ioctl(m_queryFd, FIONREAD, &unread) != 0)
            return m_unplugged;
        if (unread == 0) {
            // What was read before is handled once a pass that began after now has ended.
            const int passes = m_passes;
            while (m_passes < passes + 2 && !m_unplugged && clock.elapsed() < timeoutMs)
                QThread::msleep(1);
            return m_passes >= passes + 2 || m_unplugged;
        }
        QThread::msleep(1);
    }
    return false;
}

void PtyDevice::injectBytes(const QByteArray& bytes)
{
    queueWrite(bytes);
}

int PtyDevice::currentBaud() const
{
    std::unique_lock<std::mutex> locker(m_ptyMutex);
    return m_baud;
}

QVector<int> PtyDevice::baudHistory() const
{
    std::unique_lock<std::mutex> locker(m_ptyMutex);
    return detachedCopy(m_baudHistory);
}

void PtyDevice::clearBaudHistory()
{
    std::unique_lock<std::mutex> locker(m_ptyMutex);
    m_baudHistory = {m_baud};
}

void PtyDevice::idle(qint64)
{
}

void PtyDevice::baudChanged(int)
{
}

void PtyDevice::powerCycled()
{
}

void PtyDevice::queueWrite(const QByteArray& bytes)
{
    static constexpr int kMaxPending = 1 << 16;
    std::unique_lock<std::mutex> locker(m_ptyMutex);
    if (m_pendingWrite.size() + bytes.size() <= kMaxPending)
        m_pendingWrite.append(bytes);
}

void PtyDevice::run()
{
    preferCallingThread();
    QElapsedTimer clock;
    clock.start();
    char buffer[4096];
    while (!m_stop) {
        struct pollfd pfd = {m_master, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, 5);
        checkBaud();
        if (ready > 0 && (pfd.revents & POLLIN)) {
            const ssize_t n = ::read(m_master, buffer, sizeof(buffer));
            if (n > 0)
                received(QByteArray(buffer, int(n)));
        } else if (ready > 0 && (pfd.revents & (POLLHUP | POLLERR))) {
            ::usleep(2000);
        }
        idle(clock.elapsed());
        flushWrites();
        ++m_passes;
        if (m_unplug) {
            // The adapter leaves the system; closing the master side hangs the line up for
            // every opener of the slave side.
            unlinkAdapter();
            ::close(m_master);
            m_master = -1;
            m_unplugged = true;
            break;
        }
    }
    m_runEnded = true;
}

void PtyDevice::flushWrites()
{
    QByteArray pending;
    {
        std::unique_lock<std::mutex> locker(m_ptyMutex);
        pending.swap(m_pendingWrite);
    }
    if (pending.isEmpty())
        return;
    int done = 0;
    while (done < pending.size()) {
        const ssize_t n = ::write(m_master, pending.constData() + done, size_t(pending.size() - done));
        if (n <= 0)
            break;
        done += int(n);
    }
    if (done < pending.size()) {
        // The terminal's buffer is full (the host does not read): keep the rest for later.
        std::unique_lock<std::mutex> locker(m_ptyMutex);
        m_pendingWrite.prepend(pending.mid(done));
    }
}

void PtyDevice::checkBaud()
{
    const int baud = simTerminalSpeed(m_slave);
    bool changed = false;
    {
        std::unique_lock<std::mutex> locker(m_ptyMutex);
        if (baud != m_baud) {
            m_baud = baud;
            m_baudHistory.append(baud);
            changed = true;
        }
    }
    if (changed)
        baudChanged(baud);
}
