#ifndef TELEMETRYSENSOR_H
#define TELEMETRYSENSOR_H

#include "telemetryvar.h"

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QVector>

// One sensor: its 32-bit id (the low 16 bits are the device kind), its name and its
// parameters. Parameters added by the live decoder are kept sorted by number.
class TelemetrySensor
{
public:
    TelemetrySensor() = default;
    TelemetrySensor(unsigned int id, const QString& name);

    unsigned int getId() const { return m_id; }
    unsigned short getIdLow() const { return static_cast<unsigned short>(m_id & 0xFFFF); }
    unsigned short getIdHigh() const { return static_cast<unsigned short>(m_id >> 16); }
    QString getName() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    QVector<TelemetryVar>* getVariables() { return &m_vars; }
    const QVector<TelemetryVar>* getConstVariables() const { return &m_vars; }

    // The first parameter with that number, or null.
    TelemetryVar* getVar(int param);
    const TelemetryVar* getConstVar(int param) const;

    // Adds a copy of var stamped with this sensor's id; with sort, all parameters are
    // then ordered by number. Returns the added copy (valid until the list changes).
    TelemetryVar* addVariable(const TelemetryVar& var, bool sort);

    // The sensor's other GPS coordinate: the longitude for a latitude and back; null
    // when there is none (or var is null).
    const TelemetryVar* getSecondGPS(const TelemetryVar* var) const;

private:
    unsigned int m_id = 0;
    QString m_name;
    QVector<TelemetryVar> m_vars;
};

// One text message of a sensor, or an alarm (an alarm character and sensor id 0).
class TelemetryMessage
{
public:
    // Classes 0 and 1 inform, 2 warns, 3 and 4 report errors; native logs write alarms
    // with class 7.
    enum MessageClass : qint32 {
        ClassInfo = 0,
        ClassInfo2 = 1,
        ClassWarning = 2,
        ClassError = 3,
        ClassError2 = 4,
        ClassAlarm = 7
    };

    TelemetryMessage() = default;
    TelemetryMessage(unsigned int sensorId, long timestamp, const QString& text);
    TelemetryMessage(unsigned int sensorId, long timestamp, const QString& text,
                     unsigned char type, MessageClass messageClass);
    TelemetryMessage(long timestamp, char alarm);

    long getTimestamp() const { return m_timestamp; }
    void setTimestamp(long timestamp) { m_timestamp = timestamp; }
    unsigned int getSensorId() const { return m_sensorId; }
    QString getText() const { return m_text; }
    char getAlarm() const { return m_alarm; }
    bool isAlarm() const { return m_alarm != 0; }
    MessageClass getMessageClass() const { return m_class; }
    unsigned char getMessageType() const { return m_type; }

    // "Alarm: %1" with the alarm character for an alarm, the text otherwise.
    QString getMessage() const;

    static bool lessThan(const TelemetryMessage& a, const TelemetryMessage& b)
    {
        return a.m_timestamp < b.m_timestamp;
    }

private:
    qint64 m_timestamp = 0;
    unsigned int m_sensorId = 0;
    QString m_text;
    char m_alarm = 0;
    MessageClass m_class = ClassInfo;
    unsigned char m_type = 0;
};

// The key of one parameter: sensor id and parameter number. (0, 0) means not set.
struct TelemetrySimplePair
{
    quint32 sensorId;
    qint32 param;
};

inline bool operator==(const TelemetrySimplePair& a, const TelemetrySimplePair& b)
{
    return a.sensorId == b.sensorId && a.param == b.param;
}

inline bool operator!=(const TelemetrySimplePair& a, const TelemetrySimplePair& b)
{
    return !(a == b);
}

inline bool operator<(const TelemetrySimplePair& a, const TelemetrySimplePair& b)
{
    return a.sensorId < b.sensorId || (a.sensorId == b.sensorId && a.param < b.param);
}

inline uint qHash(const TelemetrySimplePair& key, uint seed = 0)
{
    return qHash((quint64(key.sensorId) << 32) | quint32(key.param), seed);
}

Q_DECLARE_METATYPE(TelemetrySensor)
Q_DECLARE_METATYPE(TelemetrySimplePair)

// Registers "SensorVector" and "TelemetrySimplePair" (with comparators, so that
// variants holding pairs compare by value). Safe to call any number of times; the
// sensor constructor calls it.
void registerTelemetryMetaTypes();

#endif // TELEMETRYSENSOR_H
