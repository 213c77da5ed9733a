#ifndef SENSORLOOKUP_H
#define SENSORLOOKUP_H

#include <QHash>
#include <QVector>

#include "telemetrysensor.h"

class TelemetryVar;

// The parameters of a sensor list by key, for a window that resolves its whole list of
// keys at once: one pass over the sensors, then each key costs a hash lookup, so that a
// long list resolves in time that grows with its length, not with its square. The first
// sensor with an id counts, as a search from the front finds it.
class SensorLookup
{
public:
    // Null: nothing resolves. The sensors must outlive the lookup.
    explicit SensorLookup(const QVector<TelemetrySensor>* sensors);

    // The parameter of that key; null when the list lacks the sensor or its parameter.
    const TelemetryVar* find(const TelemetrySimplePair& key) const;

private:
    QHash<quint32, const TelemetrySensor*> m_first;
};

#endif // SENSORLOOKUP_H
