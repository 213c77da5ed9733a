#ifndef SENSORMIMEDATA_H
#define SENSORMIMEDATA_H

#include <QByteArray>
#include <QString>

#include "telemetrysensor.h"

class QMimeData;
class TelemetryVar;

// The data of a sensor drag, shared by the sensor list (which starts the drag) and every
// window that accepts dropped parameters.
//
// A drag always carries "application/x-zevikadrelsensor" (5 bytes: the sensor id as a
// big-endian unsigned 32-bit integer, then the parameter number as one byte), "text/json"
// and "text/plain" (both {"Sensor":<id>,"Param":<number>} in UTF-8). A GPS parameter adds
// "application/x-zevikadrel-gps" with the same 5 bytes; it is the only format the map
// window accepts.
//
// The data of a drop comes from outside the window (any program may drop anything): the
// readers check it and report malformed data as absent.
class SensorMimeData
{
public:
    static const QString sensorFormat; // "application/x-zevikadrelsensor"
    static const QString gpsFormat;    // "application/x-zevikadrel-gps"
    static const QString jsonFormat;   // "text/json"
    static const QString textFormat;   // "text/plain"

    // The 5-byte form of a parameter key; the parameter number is taken modulo 256.
    static QByteArray encode(const TelemetrySimplePair& key);
    // Reads the 5-byte form: false unless the data holds exactly 5 bytes.
    static bool decode(const QByteArray& bytes, TelemetrySimplePair* key);
    // {"Sensor":%1,"Param":%2}
    static QString jsonText(const TelemetrySimplePair& key);

    // The drag data of a parameter; null for a null parameter. The caller owns it.
    static QMimeData* create(const TelemetryVar* var);
    // True when the data offers a sensor in the 5-byte form (well formed or not).
    static bool hasSensor(const QMimeData* data);
    // The dropped parameter's key from the 5-byte form; false when the data is null,
    // lacks the format or holds anything but 5 bytes.
    static bool readSensor(const QMimeData* data, TelemetrySimplePair* key);
    // Whether the parameter is a GPS coordinate (type 9 of its first sample).
    static bool isGps(const TelemetryVar* var);
};

#endif // SENSORMIMEDATA_H
