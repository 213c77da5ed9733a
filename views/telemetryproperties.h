#ifndef TELEMETRYPROPERTIES_H
#define TELEMETRYPROPERTIES_H

#include <QColor>
#include <QMetaType>
#include <QString>

#include "telemetrysensor.h"

// Display settings of one graph curve. The curve is named by its parameter's key
// (sensor id, parameter number): two records with the same key are the same curve,
// whatever their settings, and every search in a curve list compares keys only.
struct TelemetryProperties
{
    QColor color;            // pen and fill colour; invalid until chosen
    quint32 sensorId = 0;
    qint32 param = 0;        // holds the 8-bit parameter number
    QString unit;            // display unit, refreshed from the parameter
    bool yGrid = false;      // horizontal grid lines at this curve's value ticks
    bool lockY = false;      // the range may not be moved or zoomed with the mouse
    bool autoRange = true;   // the range follows the smallest and largest sample
    bool fill = false;       // fill the area under the curve
    quint8 alpha = 128;      // opacity of the fill
    double lineWidth = 2.0;  // pen width in px
    double minimum = 0.0;    // manual range, in the display unit
    double maximum = 0.0;
    double offset = 0.0;     // vertical shift while auto range is on

    TelemetryProperties() = default;
    TelemetryProperties(quint32 id, qint32 parameter) : sensorId(id), param(parameter) {}

    TelemetrySimplePair key() const { return TelemetrySimplePair{sensorId, param}; }
    bool isSameCurve(const TelemetryProperties& other) const { return key() == other.key(); }
};

// Same curve: equal keys.
inline bool operator==(const TelemetryProperties& a, const TelemetryProperties& b)
{
    return a.isSameCurve(b);
}

inline bool operator!=(const TelemetryProperties& a, const TelemetryProperties& b)
{
    return !(a == b);
}

Q_DECLARE_METATYPE(TelemetryProperties)

#endif // TELEMETRYPROPERTIES_H
