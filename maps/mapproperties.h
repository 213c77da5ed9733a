#ifndef MAPPROPERTIES_H
#define MAPPROPERTIES_H

#include <QColor>
#include <QMetaType>

#include "telemetrysensor.h"
#include "trackstyle.h"

// The track settings of one map window (the parameters it shows and its style), copied
// between the window and its properties dialog.
struct MapProperties : TrackStyle
{
    TelemetrySimplePair latitude{0, 0};
    TelemetrySimplePair longitude{0, 0}; // one track point per sample of this parameter
    TelemetrySimplePair value{0, 0};     // colours the track ("Alti" in layouts)
    TelemetrySimplePair validity{0, 0};  // sample value 1 marks a position usable
    TelemetrySimplePair azimuth{0, 0};   // kept in layouts only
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
