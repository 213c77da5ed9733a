#ifndef TELEMETRYDATAPACKAGE_H
#define TELEMETRYDATAPACKAGE_H

#include "telemetrysensor.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVector>

class TelemetryData;

// One whole telemetry log as a copyable value: sensors with their samples, messages and
// alarms, names, date and the time bookkeeping of recording and loading.
class TelemetryDataPackage
{
public:
    // The messages and alarms of a log, with the repeat filter for alarms.
    // The longest span of a log, in ms from its first time stamp: the native log's reader
    // takes times up to 2^60, and a written time is one more than the span. Samples and
    // messages further out are left out when a log is read, so that whatever is shown
    // and written reads back the same.
    static constexpr long kMaxSpanMs = (long(1) << 60) - 1;

    struct Message
    {
        QVector<TelemetryMessage> messages;
        char lastAlarm = 0;
        long lastAlarmTime = 0;

        // Appends m; an alarm repeating the last kept alarm within 1500 ms is dropped.
        void add(const TelemetryMessage& m);
        // Sorts by time, makes times relative to t0, drops those beyond maxTime; returns
        // the last message's time.
        long normalizeMessages(long t0, long maxTime);
    };

    TelemetryDataPackage();

    QString getModelName() const { return m_modelName; }
    void setModelName(const QString& name) { m_modelName = name; }
    QString getLogName() const { return m_logName; }
    void setLogName(const QString& name) { m_logName = name; }
    QString getComment() const { return m_comment; }
    void setComment(const QString& comment) { m_comment = comment; }
    QDateTime getLogDateTime() const { return m_logDateTime; }
    void setLogDateTime(const QDateTime& dateTime) { m_logDateTime = dateTime; }
    int getLogId() const { return m_logId; }
    void setLogId(int id) { m_logId = id; }
    bool isLogChanged() const { return m_logChanged; }
    void setLogChanged() { m_logChanged = true; }
    void clearLogChanged() { m_logChanged = false; }
    long getMaxTimestamp() const { return m_maxTimestamp; }
    void setMaxTimestamp(long ms) { m_maxTimestamp = ms; }
    long getFirstTimestamp() const { return m_firstTimestamp; }
    void setFirstTimestamp(long ms) { m_firstTimestamp = ms; }
    long getLoggingStart() const { return m_loggingStart; }
    bool isTelemetryLogging() const { return m_logging; }
    bool isLoading() const { return m_loading; }
    bool isEmpty() const { return m_sensors.isEmpty(); }

    const QVector<TelemetrySensor>* getConstData() const { return &m_sensors; }
    QVector<TelemetrySensor>* getData() { return &m_sensors; }
    const QVector<TelemetryMessage>* getConstMessages() const { return &m_messages.messages; }
    Message* getMessages() { return &m_messages; }

    const TelemetrySensor* getConstSensor(uint id) const;
    TelemetrySensor* getSensor(uint id);
    const TelemetryVar* getConstParamById(uint id, uchar param) const;
    const TelemetryVar* getConstParamById(const TelemetrySimplePair& pair) const;
    const TelemetrySensor* getConstSensorByParam(const TelemetryVar* var) const;

    // True when the parameter's newest live sample is at most 4 s old.
    bool isTelemetryActual(uint id, uchar param) const;

    static QString formatID(ushort value);

    // The whole log as a native text log (nativelogwriter.cpp).
    QByteArray exportData() const;
    // Writes exportData() to a file, replacing its content; false when the file cannot
    // be opened or not every byte was written.
    bool exportDataToFile(const QString& path) const;

    // Empties sensors, messages and names; keeps log id, flags and time bookkeeping.
    void privateClearData();
    // Makes every time relative to the first timestamp and records the log's length.
    void normalize();
    // Lets a package go: a large one is freed on a worker thread, since giving hundreds
    // of megabytes back to the system holds the calling thread for tens of milliseconds,
    // and many times that on a busy machine.
    static void release(TelemetryDataPackage&& package);

private:
    friend class TelemetryData;

    QVector<TelemetrySensor> m_sensors;
    QString m_modelName;
    QString m_logName;
    QString m_comment;
    QDateTime m_logDateTime;
    int m_logId = 0;
    bool m_logChanged = false;
    Message m_messages;
    long m_maxTimestamp = 0;
    long m_firstTimestamp = 0;
    bool m_logging = false;
    bool m_newLogPending = true;
    bool m_loading = false;
    long m_loggingStart = 0;
};

Q_DECLARE_METATYPE(TelemetryDataPackage)

#endif // TELEMETRYDATAPACKAGE_H
