/*
 * Implements sensors, their parameter lists and their messages. A sensor owns a vector of
 * parameters, and each copy is stamped with the sensor's id when it is added. Lookups scan that
 * vector linearly by parameter number, and addVariable can keep it sorted. A message carries
 * either text or an alarm character, which getMessage turns into display text. Metatype
 * registration runs once, from the sensor constructor.
 */
#include "telemetrysensor.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

bool paramLess(const TelemetryVar& a, const TelemetryVar& b)
{
    return a.getParam() < b.getParam();
}

} // namespace

void registerTelemetryMetaTypes()
{
    // The static local is initialised once, so the registrations happen only on the first call,
    // even when threads make that first call at the same time.
    static const bool registered = [] {
        qRegisterMetaType<QVector<TelemetrySensor>>("SensorVector");
        qRegisterMetaType<TelemetrySimplePair>("TelemetrySimplePair");
        QMetaType::registerComparators<TelemetrySimplePair>();
        return true;
    }();
    Q_UNUSED(registered)
}

TelemetrySensor::TelemetrySensor(unsigned int id, const QString& name) : m_id(id), m_name(name)
{
    registerTelemetryMetaTypes();
}

TelemetryVar* TelemetrySensor::getVar(int param)
{
    for (TelemetryVar& var : m_vars) {
        if (var.getParam() == param)
            return &var;
    }
    return nullptr;
}

const TelemetryVar* TelemetrySensor::getConstVar(int param) const
{
    for (const TelemetryVar& var : m_vars) {
        if (var.getParam() == param)
            return &var;
    }
    return nullptr;
}

TelemetryVar* TelemetrySensor::addVariable(const TelemetryVar& var, bool sort)
{
    m_vars.append(var);
    m_vars.last().setSensorID(m_id);
    if (!sort)
        return &m_vars.last();
    // Stable, so the new parameter is the last of its number.
    std::stable_sort(m_vars.begin(), m_vars.end(), paramLess);
    // upper_bound finds the end of the run with var's number, and stable sorting left the appended
    // copy last in that run, so the element before it is the new one; e.g. numbers 1, 3, 3 plus a
    // new 3 sort to 1, 3, 3, 3, and it - 1 points at index 3.
    const auto it = std::upper_bound(m_vars.begin(), m_vars.end(), var, paramLess);
    return &*(it - 1);
}

const TelemetryVar* TelemetrySensor::getSecondGPS(const TelemetryVar* var) const
{
    if (!var)
        return nullptr;
    const bool latitude = var->isGPSLat();
    for (const TelemetryVar& other : m_vars) {
        // The other coordinate must be GPS-typed, have a different number and carry the opposite
        // latitude flag; the first match in list order wins.
        if (other.getParam() != var->getParam() && other.getType() == TelemetryItem::TypeGPS
            && other.isGPSLat() != latitude)
            return &other;
    }
    return nullptr;
}

TelemetryMessage::TelemetryMessage(unsigned int sensorId, long timestamp, const QString& text)
    : m_timestamp(timestamp), m_sensorId(sensorId), m_text(text), m_class(ClassWarning)
{
}

TelemetryMessage::TelemetryMessage(unsigned int sensorId, long timestamp, const QString& text,
                                   unsigned char type, MessageClass messageClass)
    : m_timestamp(timestamp), m_sensorId(sensorId), m_text(text), m_class(messageClass),
      m_type(type)
{
}

// An alarm keeps sensor id 0 and empty text; getMessage builds its text from the character.
TelemetryMessage::TelemetryMessage(long timestamp, char alarm)
    : m_timestamp(timestamp), m_alarm(alarm), m_class(ClassWarning)
{
}

QString TelemetryMessage::getMessage() const
{
    if (m_alarm == 0)
        return m_text;
    // Translated in the QObject context; the character is read as Latin-1, so every char value
    // maps to one QChar.
    return QCoreApplication::translate("QObject", "Alarm: %1")
        .arg(QChar(QLatin1Char(m_alarm)));
}
