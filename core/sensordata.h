#ifndef SENSORDATA_H
#define SENSORDATA_H

#include <QMetaType>
#include <QString>
#include <QVector>

// Display defaults of one sensor parameter: one row of the table "sensors".
struct SensorData
{
    quint32 id = 0;          // sensor id
    quint8 param = 0;        // parameter number within the sensor
    QString label;           // display name
    QString unit;            // unit as the sensor reports it
    QString unitConversion;  // display unit chosen for the parameter
    double defaultMin = 0.0; // default display range
    double defaultMax = 0.0;
    quint32 defaultColor = 0; // 0xAARRGGBB
    bool updated = false;     // the user has changed the defaults

    bool operator==(const SensorData& other) const
    {
        return id == other.id && param == other.param && label == other.label
               && unit == other.unit && unitConversion == other.unitConversion
               && defaultMin == other.defaultMin && defaultMax == other.defaultMax
               && defaultColor == other.defaultColor && updated == other.updated;
    }
    bool operator!=(const SensorData& other) const { return !(*this == other); }
};

using SensorDataVector = QVector<SensorData>;

Q_DECLARE_METATYPE(SensorData)
Q_DECLARE_METATYPE(SensorDataVector)

// Registers SensorData and its vector for queued connections; safe to call repeatedly.
void registerSensorDataMetaTypes();

#endif // SENSORDATA_H
