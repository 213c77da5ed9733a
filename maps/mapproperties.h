#ifndef MAPPROPERTIES_H
#define MAPPROPERTIES_H

#include <QColor>
#include <QMetaType>

#include "telemetrysensor.h"

// The track settings of one map window, copied between the window and its properties
// dialog.
struct MapProperties
{
    TelemetrySimplePair latitude{0, 0};
    TelemetrySimplePair longitude{0, 0}; // one track point per sample of this parameter
    TelemetrySimplePair value{0, 0};     // colours the track ("Alti" in layouts)
    TelemetrySimplePair validity{0, 0};  // sample value 1 marks a position usable
    TelemetrySimplePair azimuth{0, 0};   // kept in layouts only
    bool restrictRoute = false;
    bool customLineColor = false;
    int restrictedTime = 20000;
    QColor minColor = Qt::red;
    int minValue = 0;
    QColor midColor = Qt::green;
    int midValue = 0;
    QColor maxColor = Qt::blue;
    int maxValue = 0;
};

inline bool operator==(const MapProperties& a, const MapProperties& b)
{
    return a.latitude == b.latitude && a.longitude == b.longitude && a.value == b.value && a.validity == b.validity
           && a.azimuth == b.azimuth && a.restrictRoute == b.restrictRoute && a.customLineColor == b.customLineColor
           && a.restrictedTime == b.restrictedTime && a.minColor == b.minColor && a.minValue == b.minValue
           && a.midColor == b.midColor && a.midValue == b.midValue && a.maxColor == b.maxColor
           && a.maxValue == b.maxValue;
}

inline bool operator!=(const MapProperties& a, const MapProperties& b)
{
    return !(a == b);
}

Q_DECLARE_METATYPE(MapProperties)

#endif // MAPPROPERTIES_H
