#ifndef TELEMETRYDATA_H
#define TELEMETRYDATA_H

#include "telemetrydatapackage.h"

#include <QObject>

class QIODevice;
class LogFileLoader;
class LogLoadJob;
class SensorDefaults;

// The object around one telemetry package: records live frames, loads logs, cuts the
// time axis, chooses display units and announces every change by signal. Used only by
// the thread that created it.
//
// It needs neither the settings nor a database: the sensor display defaults (the unit
// the user chose for a parameter, the labels a sensor sent earlier) are handed in, and
// without them logs and frames are read all the same.
class TelemetryData : public QObject
{
    Q_OBJECT

public:
    // Fixed to int, so that a number outside the three is a value the loaders can refuse
    // rather than undefined.
    enum LogFormat : int { NativeLog = 0, XmlLog = 1, NmeaLog = 2 };

    explicit TelemetryData(QObject* parent = nullptr);

    // The sensor display defaults that log readers and the live decoder look parameters
    // up in and add new ones to; null (the default): none are read or added. Not owned:
    // they must outlive this object.
    void setSensorDefaults(SensorDefaults* defaults) { m_sensorDefaults = defaults; }
    SensorDefaults* sensorDefaults() const { return m_sensorDefaults; }

    const TelemetryDataPackage* getPackage() const { return &m_package; }
    TelemetryDataPackage* getPackage() { return &m_package; }
    const QVector<TelemetrySensor>* getConstData() const { return m_package.getConstData(); }

    // Picks the reader by the file's extension; false for an unknown one, and (with an
    // empty package) for a file that cannot be read, is no log or holds nothing of a
    // log. Reads on the calling thread; LogLoadJob reads on a thread of its own.
    bool loadData(const QString& path);
    bool loadData(QIODevice* device, LogFormat format, const QString& name, const QDateTime& date);
    // A log stored in the database: native log text.
    bool loadData(const QByteArray& bytes, const QDateTime& date, int logId);
    // Takes the package of a finished job over as loadData does, with the same result
    // and signals: loaded, the package replaces this one (sensorsChanged, logFileLoaded);
    // failed, the package is emptied (sensorsChanged); cancelled or of an unknown format,
    // nothing changes. A log whose last line was cut short also sends statusChanged with
    // endedEarlyMessage() and writes a warning.
    bool finishLoad(LogLoadJob& job);
    // The status text for a log whose file ended inside its last line.
    static QString endedEarlyMessage();
    void setDataPackage(const TelemetryDataPackage& package);

    // Decodes one live telemetry record into the package: 8 bytes of receive time
    // (milliseconds, little-endian) followed by one TAVO telemetry frame. Values are kept
    // only while recording; changes are announced unless a bulk load is running.
    void parseTavoTelemetry(const QByteArray& record);

    // The reader of a log format (a factory set for it wins), reading and adding to
    // defaults (may be null); null for an unknown format.
    static LogFileLoader* createLoader(LogFormat format, QIODevice* device,
                                       SensorDefaults* defaults = nullptr);
    // Replaces the reader of a format (tests); null restores the program's own.
    using LoaderFactory = LogFileLoader* (*)(QIODevice* device);
    static void setLoaderFactory(LogFormat format, LoaderFactory factory);

signals:
    void sensorsChanged(const QVector<TelemetrySensor>* data);
    void valueAdded(const QVector<TelemetrySensor>* data);
    void loggingStatusChanged(bool status);
    void statusChanged(QString status);
    void logFileLoaded(int logId);
    // clearSensors emptied the package (sent before its sensorsChanged): no stored log
    // is open any more.
    void packageCleared();

public slots:
    void clearSensors();
    void setLogging(bool loggingEnabled);
    void stopLogging(bool loggingStopped);
    void loadingStarted();
    void loadingFinished(bool updateTimestamps = true);
    void setUnit(TelemetrySimplePair sensor, QString unit);
    void removeDataBeforeTimestamp(long timestamp);
    void removeDataAfterTimestamp(long timestamp);

private:
    // The first step of every load: times reset, recording off.
    void prepareLoad();
    void switchLoggingOff();

    // Parts of parseTavoTelemetry (tavotelemetry.cpp); frame points at the frame's lead
    // byte and holds length bytes.
    void parseTavoAlarm(const uchar* frame, int length, long time);
    void parseTavoMessage(const uchar* frame, int length, quint32 id, long time);
    void parseTavoText(const uchar* frame, int length, quint32 id, bool* sensorsAdded,
                       bool* valuesAdded);
    void parseTavoData(const uchar* frame, int length, int frameLength, quint32 id, long time,
                       bool* sensorsAdded, bool* valuesAdded);

    TelemetryDataPackage m_package;
    SensorDefaults* m_sensorDefaults = nullptr;
};

#endif // TELEMETRYDATA_H
