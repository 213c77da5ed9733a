/*
 * Converts between degrees and the Web-Mercator pixel grid. It computes on the zoom-21 grid, whose
 * world is 2^29 pixels wide, and divides by 2^(21 - zoom).
 */
#include "mapsprojection.h"

#include "imath.h"

#include <QtGlobal>

#include <cmath>

namespace {

constexpr double kHalfWorld21 = 268435456.0; // 2^28

int clampZoom(int zoom)
{
    return qBound(0, zoom, MapsProjection::kMaxZoom);
}

double scaleOf(int zoom)
{
    // Zoom 21 gives 1 and zoom 1 gives 2^20; zoom is clamped first, so the shift stays within
    // 0..21.
    return double(qint64(1) << (MapsProjection::kMaxZoom - clampZoom(zoom)));
}

} // namespace

int MapsProjection::mapSize(int zoom)
{
    return 256 << clampZoom(zoom);
}

QPointF MapsProjection::exactPoint(const GPSPoint& p, int zoom)
{
    const double d = scaleOf(zoom);
    // Longitude 0 at zoom 1 gives 2^28 / 2^20 = 256, the middle of the 512-pixel world.
    const double x = (p.longitude / 180.0 + 1.0) * kHalfWorld21 / d;
    const double s = std::sin(p.latitude * 0.017453292519943295);
    // Latitude 0 gives s = 0 and y at half the world; northern latitudes give smaller y.
    const double y = kHalfWorld21 * (1.0 - std::log((1.0 + s) / (1.0 - s)) / 6.283185307179586) / d;
    return QPointF(x, y);
}

QPoint MapsProjection::gpsToPoint(const GPSPoint& p, int zoom)
{
    return getCoords(p, QPoint(0, 0), zoom);
}

QPoint MapsProjection::getCoords(const GPSPoint& p, QPoint offset, int zoom)
{
    const QPointF e = exactPoint(p, zoom);
    return QPoint(roundToInt32(e.x() + offset.x()), roundToInt32(e.y() + offset.y()));
}

GPSPoint MapsProjection::adjustCoords(int x, int y, int zoom)
{
    const double d = scaleOf(zoom);
    const double X = double(x) * d;
    const double Y = double(y) * d;
    double longitude = (X / kHalfWorld21 - 1.0) * 180.0;
    // Example: X of 1.5 zoom-21 worlds gives longitude 360, which wraps to fmod(540, 360) - 180 =
    // 0.
    if (longitude >= 180.0)
        longitude = std::fmod(longitude + 180.0, 360.0) - 180.0;
    else if (longitude <= -180.0)
        longitude = std::fmod(longitude - 180.0, 360.0) + 180.0;
    // The inverse of exactPoint's y: Y = 2^28 gives atan(1) = 45 degrees and so latitude 0.
    const double latitude = 2.0 * (45.0 - 57.29577951308232 * std::atan(std::exp((Y / kHalfWorld21 - 1.0) * 3.141592653589793)));
    return GPSPoint{latitude, longitude};
}
