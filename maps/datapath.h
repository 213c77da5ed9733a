#ifndef DATAPATH_H
#define DATAPATH_H

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QVector>

#include <limits>

#include "mapsprojection.h"
#include "trackstyle.h"

class GPSMaps;

// One projected track point.
struct MapsPointCombined
{
    GPSPoint position;    // (0, 0) for points made by interpolation
    QPointF point;        // world pixel at the window's zoom plus the pan offset then
    QColor color;
    double value = 0.0;   // the colouring parameter at the point's time
    int timestamp = 0;    // ms from the log start
    bool valid = false;   // the position is usable; interpolated points are not
};
Q_DECLARE_TYPEINFO(MapsPointCombined, Q_MOVABLE_TYPE);

// The GPS track of a map window: its points on the world-pixel grid and a densified
// drawing cache derived from them (points within 2 px dropped, longer gaps filled with
// Catmull-Rom points, time, value and colour interpolated). Panning changes only an
// offset that is added on reading. Points appended or made again at the end (live data)
// continue the cache from the kept points before them instead of rebuilding it. The
// style is assigned by the map window. GUI thread only.
class DataPath : public TrackStyle
{
public:
    DataPath() = default;

    void setMapClient(const GPSMaps* maps) { m_maps = maps; }

    void clear();
    // Room for that many points (a whole track made at once).
    void reserve(int count);
    // Adds p, coloured by its value; the first valid point becomes the first valid index.
    void append(const MapsPointCombined& p);
    // Drops the points from index count on (live points made again are appended next).
    void truncate(int count);
    // Brings the cache up to date: rebuilt when stale or forced, continued after points
    // were appended or dropped at the end.
    void update(bool force) const;
    // The first cache index whose entry changed since the last call (the whole cache
    // after a rebuild; INT_MAX when none): the tiles keep what was drawn before it.
    int takeCacheChanges() const;
    // Re-projects every point at that zoom with the offset; the offset becomes (0, 0).
    void zoom(QPoint offset, int zoom);
    void updateColors();

    QRect boundingRect() const;
    // The same corners (with the offset) in 64 bits: a broken fix can put them at the
    // ends of the int range, where a QRect's width overflows.
    void boundingBox(qint64* x1, qint64* y1, qint64* x2, qint64* y2) const;
    int previousValidPosition(int i) const;
    int nextValidPosition(int i) const;
    static QPointF getCatmull(double t, QPointF p0, QPointF p1, QPointF p2, QPointF p3);
    int findCachePosition(int timestamp) const;
    MapsPointCombined findPoint(int timestamp) const;
    // Colour on the three-stop scale; NaN takes the minimum colour.
    QColor getColor(double value) const;

    bool isCacheValid() const;
    void clearCache() const;
    void updateCache() const;

    const QVector<MapsPointCombined>& points() const { return m_points; }
    const QVector<MapsPointCombined>& cache() const { return m_cache; }
    int firstValidIndex() const { return m_firstValid; }
    QPoint offset() const { return QPoint(m_offsetX, m_offsetY); }
    void addOffset(int dx, int dy)
    {
        m_offsetX += dx;
        m_offsetY += dy;
    }


private:
    struct Box
    {
        int minX = 1073741823;
        int minY = 1073741823;
        int maxX = -1073741824;
        int maxY = -1073741824;
    };
    // A kept point: its index, the cache size and box just after it was added; where
    // the cache can be continued from.
    struct Kept
    {
        int index = -1;
        int cacheSize = 0;
        Box box;
    };

    void appendToCache(const MapsPointCombined& p) const;
    // Continues the cache after point i, which is its last entry.
    void buildFrom(int i) const;
    // Brings the cache up to date after points were appended or dropped at the end.
    void continueCache() const;
    static bool sameDouble(double a, double b);

    const GPSMaps* m_maps = nullptr;
    QVector<MapsPointCombined> m_points;
    mutable QVector<MapsPointCombined> m_cache;
    mutable Box m_box;
    // The kept points of the cache, in order.
    mutable QVector<Kept> m_kept;
    // The first point index appended or dropped since the cache was last brought up to
    // date (INT_MAX: none).
    mutable int m_dirtyFrom = std::numeric_limits<int>::max();
    mutable int m_cacheChangedFrom = 0;
    int m_firstValid = -1;
    int m_offsetX = 0;
    int m_offsetY = 0;
};

#endif // DATAPATH_H
