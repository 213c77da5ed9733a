#ifndef TRACKSTYLE_H
#define TRACKSTYLE_H

#include <QColor>

// How a map window draws its GPS track: the part of the route shown and the colour
// scale of the track's value. The window's properties carry it; the track and its
// drawing cache take copies.
struct TrackStyle
{
    bool restrictRoute = false;
    bool customLineColor = false;
    int restrictedTime = 20000;
    QColor minColor = Qt::red;
    int minValue = 0;
    QColor midColor = Qt::green;
    int midValue = 0;
    QColor maxColor = Qt::blue;
    int maxValue = 0;

    // The same colours for the same values (what a drawn track depends on).
    bool sameColours(const TrackStyle& other) const
    {
        return customLineColor == other.customLineColor && minColor == other.minColor && minValue == other.minValue
               && midColor == other.midColor && midValue == other.midValue && maxColor == other.maxColor
               && maxValue == other.maxValue;
    }
};

#endif // TRACKSTYLE_H
