#ifndef TELEMETRYDATA_H
#define TELEMETRYDATA_H

#include "telemetrydatapackage.h"

#include <QObject>

class QIODevice;
class LogFileLoader;

// The object around one telemetry package: records live frames, loads logs, cuts the
// time axis, chooses display units and announces every change by signal. Used only by
// the thread that created it.
class TelemetryData : public QObject
{
    Q_OBJECT

public:
    enum LogFormat { NativeLog = 0, XmlLog = 1, NmeaLog = 2 };

    explicit TelemetryData(QObject* parent = nullptr);

    const TelemetryDataPackage* getPackage() const { return &m_package; }
    TelemetryDataPackage* getPackage() { return &m_package; }
    const QVector<TelemetrySensor>* getConstData() const { return m_package.getConstData(); }

    // Picks the reader by the file's extension; false for an unknown one, and (with an
    // empty package) for a file that cannot be read or holds nothing of a log.
    bool loadData(const QString& path);
    bool loadData(QIODevice* device, LogFormat format, const QString& name, const QDateTime& date);
    // A log stored in the database: native log text.
    bool loadData(const QByteArray& bytes, const QDateTime& date, int logId);
    void setDataPackage(const TelemetryDataPackage& package);

    // Decodes one live telemetry record into the package: 8 bytes of receive time
    // (milliseconds, little-endian) followed by one TAVO telemetry frame. Values are kept
    // only while recording; changes are announced unless a bulk load is running.
    void parseTavoTelemetry(const QByteArray& record);

    // The reader of a log format (a factory set for it wins), or null for an unknown one.
    static LogFileLoader* createLoader(LogFormat format, QIODevice* device);
    // Replaces the reader of a format (tests); null restores the program's own.
    using LoaderFactory = LogFileLoader* (*)(QIODevice* device);
    static void setLoaderFactory(LogFormat format, LoaderFactory factory);

signals:
    void sensorsChanged(const QVector<TelemetrySensor>* data);
    void valueAdded(const QVector<TelemetrySensor>* data);
    void loggingStatusChanged(bool status);
    void statusChanged(QString status);
    void logFileLoaded(int logId);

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
    bool runLoader(QIODevice* device, LogFormat format);
    void switchLoggingOff();

    // Parts of parseTavoTelemetry (tavotelemetry.cpp); frame points at the frame's lead
    // byte and holds length bytes.
    void parseTavoAlarm(const uchar* frame, int length, long time);
    void parseTavoMessage(const uchar* frame, int length, quint32 id, long time);
    void parseTavoText(const uchar* frame, int length, quint32 id, bool databaseReady,
                       bool* sensorsAdded, bool* valuesAdded);
    void parseTavoData(const uchar* frame, int length, int frameLength, quint32 id, long time,
                       bool databaseReady, bool* sensorsAdded, bool* valuesAdded);

    TelemetryDataPackage m_package;
};

#endif // TELEMETRYDATA_H
