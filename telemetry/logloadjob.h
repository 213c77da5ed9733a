#ifndef LOGLOADJOB_H
#define LOGLOADJOB_H

#include "logfileloader.h"
#include "telemetrydata.h"
#include "telemetrydatapackage.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <atomic>

class QIODevice;
class QThread;
class SensorDefaults;

// The reading of one log into a package of its own, apart from the model that will
// show it: a log file, a log stored in the database or an open device. It runs on the
// calling thread (run) or on a thread of its own (start), reports its progress and can
// be cancelled from any thread; TelemetryData::finishLoad then takes the finished,
// normalised package over on the model's thread and announces it.
//
// The sensor display defaults it reads and adds to may be used from any thread.
class LogLoadJob : public QObject
{
    Q_OBJECT

public:
    enum Status {
        Pending,       // not run yet
        Running,
        Loaded,        // the package holds the log
        Failed,        // unreadable, or not a log of its format (problem() says why)
        Cancelled,
        UnknownFormat  // a file whose extension names no log format: nothing was read
    };

    // A log file; the reader is chosen by the extension (see TelemetryData::loadData).
    explicit LogLoadJob(const QString& path, QObject* parent = nullptr);
    // A log stored in the database: native log text, its creation time and id.
    LogLoadJob(const QByteArray& storedLog, const QDateTime& date, int logId,
               QObject* parent = nullptr);
    // An open or openable device (not owned; used only by run on the device's thread).
    LogLoadJob(QIODevice* device, TelemetryData::LogFormat format, const QString& name,
               const QDateTime& date, QObject* parent = nullptr);
    // Cancels a load still running on its thread and waits for it.
    ~LogLoadJob() override;

    // The defaults to read and add to; null (the default) for none. Not owned.
    void setSensorDefaults(SensorDefaults* defaults) { m_defaults = defaults; }

    // The format of a log file by its extension; false for none.
    static bool formatForPath(const QString& path, TelemetryData::LogFormat* format);

    // Reads on the calling thread; once only.
    void run();
    // Reads on a new thread; finished() follows in this object's thread.
    void start();
    // Asks the reader to stop; the status becomes Cancelled unless it had finished.
    void cancel();
    // Waits for the thread of start(); true once the job is done.
    bool wait();
    bool isFinished() const { return m_finished.load(); }

    // How far the reader has got, 0 to 100; 0 when the size is not known.
    int progress() const;
    // These are valid once the job is finished.
    Status status() const { return m_status; }
    // The file ended inside its last record, which was left out.
    bool endedEarly() const { return m_endedEarly; }
    // Why a load failed; may be empty.
    QString problem() const { return m_problem; }
    // The path, the log's name or "N of the database", for diagnostics.
    QString source() const { return m_source; }
    // The loaded package (left empty behind).
    TelemetryDataPackage takePackage();

signals:
    void finished();

private:
    void read();

    enum Input { FileInput, BytesInput, DeviceInput };

    const Input m_input;
    QString m_path;
    QByteArray m_bytes;
    QIODevice* m_device = nullptr;
    TelemetryData::LogFormat m_format = TelemetryData::NativeLog;
    bool m_formatKnown = true;
    QString m_name;
    QDateTime m_date;
    int m_logId = 0;
    QString m_source;
    qint64 m_size = 0;
    SensorDefaults* m_defaults = nullptr;

    LogLoadControl m_control;
    QThread* m_thread = nullptr;
    std::atomic<bool> m_finished{false};
    bool m_started = false;
    Status m_status = Pending;
    bool m_endedEarly = false;
    QString m_problem;
    TelemetryDataPackage m_package;
};

#endif // LOGLOADJOB_H
