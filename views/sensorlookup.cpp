/*
 * Builds an id-to-sensor hash in one pass over the list; find then costs one hash lookup, and the
 * sensor found is asked for the key's parameter.
 */
#include "sensorlookup.h"

SensorLookup::SensorLookup(const QVector<TelemetrySensor>* sensors)
{
    if (!sensors)
        return;
    m_first.reserve(sensors->size());
    for (const TelemetrySensor& sensor : *sensors) {
        if (!m_first.contains(sensor.getId()))
            m_first.insert(sensor.getId(), &sensor);
    }
}

const TelemetryVar* SensorLookup::find(const TelemetrySimplePair& key) const
{
    const TelemetrySensor* sensor = m_first.value(key.sensorId, nullptr);
    return sensor ? sensor->getConstVar(key.param) : nullptr;
}
