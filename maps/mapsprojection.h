#ifndef MAPSPROJECTION_H
#define MAPSPROJECTION_H

#include <QPoint>
#include <QtGlobal>

// A position in decimal degrees, north and east positive.
struct GPSPoint
{
    double latitude = 0.0;
    double longitude = 0.0;
};
Q_DECLARE_TYPEINFO(GPSPoint, Q_PRIMITIVE_TYPE);

// The Web-Mercator pixel grid shared by the map images, the track and the marker. At zoom
// z the world is a square of mapSize(z) pixels, x growing east from longitude -180 and y
// south from the grid's northern edge. Everything is computed on the zoom-21 grid and
// divided down, so that all zoom levels agree to the pixel.
class MapsProjection
{
public:
    static constexpr int kMinZoom = 1;
    static constexpr int kMaxZoom = 21;

    // 256 << zoom; zoom is clamped to 0..21.
    static int mapSize(int zoom);
    static QPoint gpsToPoint(const GPSPoint& p, int zoom);
    // As gpsToPoint, with offset added before the values are taken to integers.
    static QPoint getCoords(const GPSPoint& p, QPoint offset, int zoom);
    // The exact (unrounded) world pixel of p at that zoom.
    static QPointF exactPoint(const GPSPoint& p, int zoom);
    // Latitude and longitude of world pixel (x, y); positions east or west of the world
    // wrap around.
    static GPSPoint adjustCoords(int x, int y, int zoom);
};

#endif // MAPSPROJECTION_H
