/*
 * Loads one telemetry log into a package of its own, from a file path, stored bytes or a caller's
 * device. Each constructor records the input kind and what the finished package will be stamped
 * with. run() or start() then calls read() once, on the caller's thread or on a new QThread.
 * read() builds a reader for the format and shares m_control with it for cancelling and progress.
 * The result is left in m_status and m_package, and m_finished is set last so that other threads
 * see it.
 */
#include "logloadjob.h"

#include "handover.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <memory>
#include <utility>

LogLoadJob::LogLoadJob(const QString& path, QObject* parent)
    : QObject(parent)
    , m_input(FileInput)
    , m_path(path)
    , m_source(path)
{
    // The format is settled here, not in read(), so a path with no known extension ends with
    // UnknownFormat without the file being opened.
    m_formatKnown = formatForPath(path, &m_format);
    const QFileInfo info(path);
    m_name = info.baseName();
    m_date = info.lastModified();
    // m_size is the denominator of progress(). QFileInfo gives 0 for a missing file, so progress
    // then reads 0 until the job ends.
    m_size = info.size();
}

LogLoadJob::LogLoadJob(const QByteArray& storedLog, const QDateTime& date, int logId,
                       QObject* parent)
    : QObject(parent)
    , m_input(BytesInput)
    , m_bytes(storedLog)
    , m_date(date)
    , m_logId(logId)
    , m_source(QStringLiteral("%1 of the database").arg(logId))
    , m_size(storedLog.size())
{
}

// A format outside NativeLog..NmeaLog makes read() end with UnknownFormat. m_size stays 0 for a
// device, so progress() reads 0 until the job is done.
LogLoadJob::LogLoadJob(QIODevice* device, TelemetryData::LogFormat format, const QString& name,
                       const QDateTime& date, QObject* parent)
    : QObject(parent)
    , m_input(DeviceInput)
    , m_device(device)
    , m_format(format)
    , m_formatKnown(format >= TelemetryData::NativeLog && format <= TelemetryData::NmeaLog)
    , m_name(name)
    , m_date(date)
    , m_source(name)
{
}

LogLoadJob::~LogLoadJob()
{
    // Only start() creates m_thread, so after run(), or with no start at all, there is nothing to
    // wait for.
    if (m_thread) {
        // Cancelling first makes the reader stop early, so the wait below does not last for the
        // whole log.
        cancel();
        m_thread->wait();
        HandOver::acquire(m_thread);
        delete m_thread;
    }
}

bool LogLoadJob::formatForPath(const QString& path, TelemetryData::LogFormat* format)
{
    // With no dot, lastIndexOf gives -1 and the whole path is compared. For example, "data/a.LOG"
    // gives "log" and NativeLog, while a path that is just "txt" counts as NMEA.
    const QString extension = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    if (extension == QLatin1String("log"))
        *format = TelemetryData::NativeLog;
    else if (extension == QLatin1String("zml"))
        *format = TelemetryData::XmlLog;
    else if (extension == QLatin1String("nmea") || extension == QLatin1String("txt"))
        *format = TelemetryData::NmeaLog;
    else
        return false;
    return true;
}

void LogLoadJob::run()
{
    // A second call, or a call after start(), returns without reading.
    if (m_started)
        return;
    m_started = true;
    read();
    // This is stored after read(), so a thread that sees isFinished() true also sees the plain
    // fields: status, package and problem.
    m_finished.store(true);
}

void LogLoadJob::start()
{
    if (m_started)
        return;
    m_started = true;
    // The lambda captures this, and the destructor waits for the thread before the object goes.
    m_thread = QThread::create([this] {
        read();
        m_finished.store(true);
    });
    HandOver::markThread(m_thread);
    m_thread->setObjectName(QStringLiteral("Log loading"));
    // QThread::finished comes from the thread itself: queued to this object's thread.
    connect(m_thread, &QThread::finished, this, [this] {
        // QThread::finished arrives while the thread is still winding down. Waiting here makes it
        // fully ended before listeners get finished().
        m_thread->wait();
        HandOver::acquire(m_thread);
        emit finished();
    });
    m_thread->start();
}

void LogLoadJob::cancel()
{
    // This only sets the flag the loader polls. read() turns it into Cancelled after the loader
    // returns.
    m_control.cancel.store(true);
}

bool LogLoadJob::wait()
{
    // After run() there is no thread and the result is already in place. If the job was never
    // started, it returns false.
    if (m_thread) {
        m_thread->wait();
        HandOver::acquire(m_thread);
    }
    return isFinished();
}

int LogLoadJob::progress() const
{
    if (isFinished())
        return 100;
    if (m_size <= 0)
        return 0;
    const qint64 consumed = m_control.consumed.load(std::memory_order_relaxed);
    // Example: with m_size 2000 and 500 consumed, the result is 25. The bound keeps a count that
    // runs past the size at 100.
    return int(qBound<qint64>(0, consumed * 100 / m_size, 100));
}

TelemetryDataPackage LogLoadJob::takePackage()
{
    // Assigning a new empty package makes a second call return nothing left over from the first.
    TelemetryDataPackage package = std::move(m_package);
    m_package = TelemetryDataPackage();
    return package;
}

void LogLoadJob::read()
{
    m_status = Running;
    if (!m_formatKnown) {
        m_status = UnknownFormat;
        return;
    }

    std::unique_ptr<QIODevice> owned;
    // A device input is used as given and not owned. A file or byte input gets a device here,
    // which owned deletes when read() returns.
    QIODevice* device = m_device;
    if (m_input == FileInput) {
        owned.reset(new QFile(m_path));
        device = owned.get();
    } else if (m_input == BytesInput) {
        auto* buffer = new QBuffer;
        buffer->setData(m_bytes);
        owned.reset(buffer);
        device = buffer;
    }

    bool loaded = false;
    {
        // The loader lives in this scope, so it is gone, and the device with it closed, before the
        // package is stamped or released. A null loader gives Failed with no problem text.
        std::unique_ptr<LogFileLoader> loader(
            TelemetryData::createLoader(m_format, device, m_defaults));
        if (!loader) {
            m_status = Failed;
            return;
        }
        loader->setControl(&m_control);
        loaded = loader->loadLog(&m_package);
        m_endedEarly = loader->endedEarly();
        m_problem = loader->problem();
        // The loader closes the device when it goes.
    }
    // What a cancelled or failed load had read goes on a worker: the job ends at once.
    if (m_control.cancel.load()) {
        // Cancel is checked before the load result, so a load cancelled just as it completed is
        // still Cancelled and its package is dropped.
        m_status = Cancelled;
        TelemetryDataPackage::release(std::move(m_package));
        return;
    }
    if (!loaded) {
        m_status = Failed;
        TelemetryDataPackage::release(std::move(m_package));
        return;
    }

    // Only a loaded package gets here. The date is the file's modification time, the database time
    // or the caller's date.
    m_package.setLogDateTime(m_date);
    if (m_input == BytesInput) {
        // A stored log keeps its id and is not offered for storing again; the name
        // comes from the database, not from the text.
        m_package.setLogId(m_logId);
        m_package.clearLogChanged();
    } else {
        m_package.setLogName(m_name);
        m_package.setLogChanged();
    }
    // The package is normalised here, on the reading thread, so the model's thread only has to
    // take it over.
    m_package.normalize();
    m_status = Loaded;
}
