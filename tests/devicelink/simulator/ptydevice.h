#ifndef PTYDEVICE_H
#define PTYDEVICE_H

#include <QByteArray>
#include <QString>
#include <QVector>

#include <atomic>
#include <memory>
#include <mutex>

class QTemporaryDir;
class QThread;

// A copy of a container the device thread keeps, for the test's thread: detached while the
// lock is held, so that the two threads never share one block (Qt tells a shared block by a
// relaxed load, which orders nothing).
template <typename T>
T detachedCopy(const T& value)
{
    T copy = value;
    copy.detach();
    return copy;
}

// A device simulated on a pseudo-terminal. The test hands portName() (the terminal's slave
// side, such as "/dev/pts/7") to the serial worker; the simulator sits on the master side
// in a thread of its own, gets every byte the host writes through received() and answers
// with queueWrite(). That thread goes ahead of ordinary threads where the system allows it,
// as a device's answers do not wait for a busy host. Subclasses hold the device's behaviour
// and must call stop() in their destructor, before their own members go away.
//
// start/stop belong to the owning thread; the other public calls may come from any thread.
class PtyDevice
{
public:
    PtyDevice();
    virtual ~PtyDevice();

    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    // Opens the pseudo-terminal (raw mode on both ends) and starts the simulator's thread.
    // False, with errorString(), when the terminal cannot be opened.
    bool start();
    // Stops the thread and closes the terminal; the host's port then reports an error.
    void stop();
    // Pulls the device out: the simulator's thread closes the terminal's master side after
    // what it has queued for the host so far, and stops. The host's port then fails as with
    // stop(). Any thread, the simulator's own included (a fault knob of a subclass).
    void unplug();
    bool isUnplugged() const { return m_unplugged; }
    // After unplug() or stop(): the device on a new terminal, as it was otherwise (what it
    // holds and its knobs stay, less what it forgets without power, see powerCycled()),
    // found under the same adapterName() again.
    bool plugBackIn();
    bool isRunning() const;
    QString portName() const;
    // The device's name as the system gives a USB adapter: a symbolic link, in a folder of
    // the simulator's own, to the terminal of the moment. It goes when the device is
    // unplugged or stopped and comes back with start() or plugBackIn(), so that a device
    // pulled out and plugged in again is chosen under the same port name, and a name left
    // over never reaches a terminal that another program got meanwhile. Set by the first
    // start().
    QString adapterName() const;
    QString errorString() const;

    // Waits until the simulator has read and handled every byte the host wrote before the
    // call (true), or the time is up (false). An unplugged device has heard all it will.
    bool waitUntilHeardAll(int timeoutMs);

    // Bytes sent as they are, as soon as the simulator's thread gets to them.
    void injectBytes(const QByteArray& bytes);

    // Line speed as the terminal reports it now (termios2), and every distinct speed seen
    // in order since start or the last clearBaudHistory().
    int currentBaud() const;
    QVector<int> baudHistory() const;
    void clearBaudHistory();

protected:
    // Bytes the host wrote, in the simulator's thread.
    virtual void received(const QByteArray& bytes) = 0;
    // Every pass of the simulator's loop (about every 5 ms), with a monotonic clock in ms.
    virtual void idle(qint64 nowMs);
    // The host changed the line speed; runs in the simulator's thread.
    virtual void baudChanged(int baud);
    // The device was out of the adapter, without power: it forgets what a device forgets
    // on a restart (its line speed, a message half heard). Runs in plugBackIn(), while
    // the simulator's thread is stopped.
    virtual void powerCycled();
    // Queues bytes for the host; any thread. Drops what would grow the queue past 64 KiB
    // (nobody reads a line that far behind).
    void queueWrite(const QByteArray& bytes);

private:
    void run();
    void flushWrites();
    void checkBaud();
    bool linkAdapter();
    void unlinkAdapter();

    mutable std::mutex m_ptyMutex;
    QByteArray m_pendingWrite;
    int m_baud = 0;
    QVector<int> m_baudHistory;

    int m_master = -1;
    // The master side for the other threads' questions; set before the thread starts.
    int m_queryFd = -1;
    int m_slave = -1;
    QString m_portName;
    QString m_error;
    std::unique_ptr<QTemporaryDir> m_adapterDir;
    // Encoded once, before the thread starts: the thread removes the link on unplug.
    QByteArray m_adapterPath;
    QThread* m_thread = nullptr;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_unplug{false};
    std::atomic<bool> m_unplugged{false};
    std::atomic<bool> m_runEnded{false};
    std::atomic<int> m_passes{0};
};

#endif // PTYDEVICE_H
