#include "telemetrydatapackage.h"

#include <QDateTime>

#include <algorithm>

namespace {
constexpr long kAlarmRepeatMs = 1500;
constexpr long kActualMs = 4000;
} // namespace

void TelemetryDataPackage::Message::add(const TelemetryMessage& m)
{
    const char alarm = m.getAlarm();
    if (alarm != 0) {
        if (alarm == lastAlarm && m.getTimestamp() <= lastAlarmTime + kAlarmRepeatMs)
            return;
        lastAlarm = alarm;
        lastAlarmTime = m.getTimestamp();
    }
    messages.append(m);
}

long TelemetryDataPackage::Message::normalizeMessages(long t0, long maxTime)
{
    std::sort(messages.begin(), messages.end(), TelemetryMessage::lessThan);
    for (TelemetryMessage& m : messages)
        m.setTimestamp(m.getTimestamp() - t0);
    while (!messages.isEmpty() && messages.constLast().getTimestamp() > maxTime)
        messages.removeLast();
    return messages.isEmpty() ? 0 : messages.constLast().getTimestamp();
}

TelemetryDataPackage::TelemetryDataPackage()
{
    qRegisterMetaType<TelemetryDataPackage>("TelemetryDataPackage");
}

const TelemetrySensor* TelemetryDataPackage::getConstSensor(uint id) const
{
    for (const TelemetrySensor& sensor : m_sensors) {
        if (sensor.getId() == id)
            return &sensor;
    }
    return nullptr;
}

TelemetrySensor* TelemetryDataPackage::getSensor(uint id)
{
    for (TelemetrySensor& sensor : m_sensors) {
        if (sensor.getId() == id)
            return &sensor;
    }
    return nullptr;
}

const TelemetryVar* TelemetryDataPackage::getConstParamById(uint id, uchar param) const
{
    const TelemetrySensor* sensor = getConstSensor(id);
    return sensor ? sensor->getConstVar(param) : nullptr;
}

const TelemetryVar* TelemetryDataPackage::getConstParamById(const TelemetrySimplePair& pair) const
{
    const TelemetrySensor* sensor = getConstSensor(pair.sensorId);
    return sensor ? sensor->getConstVar(pair.param) : nullptr;
}

const TelemetrySensor* TelemetryDataPackage::getConstSensorByParam(const TelemetryVar* var) const
{
    return var ? getConstSensor(var->getSensorID()) : nullptr;
}

bool TelemetryDataPackage::isTelemetryActual(uint id, uchar param) const
{
    const TelemetryVar* var = getConstParamById(id, param);
    if (!var)
        return false;
    return m_loggingStart + var->getMaxTime() + kActualMs >= QDateTime::currentMSecsSinceEpoch();
}

QString TelemetryDataPackage::formatID(ushort value)
{
    return QStringLiteral("%1.%2")
        .arg(value >> 8, 2, 16, QLatin1Char(' '))
        .arg(value & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

void TelemetryDataPackage::privateClearData()
{
    m_sensors.clear();
    m_messages = Message();
    m_modelName.clear();
    m_logName.clear();
    m_comment.clear();
    m_logDateTime = QDateTime();
    m_logChanged = false;
}

void TelemetryDataPackage::normalize()
{
    long largest = 0;
    for (TelemetrySensor& sensor : m_sensors) {
        for (TelemetryVar& var : *sensor.getVariables())
            largest = std::max(largest, var.normalizeItems(m_firstTimestamp, kMaxSpanMs));
    }
    m_maxTimestamp = std::max(largest, m_messages.normalizeMessages(m_firstTimestamp, kMaxSpanMs));
}
