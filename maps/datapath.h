#ifndef DATAPATH_H
#define DATAPATH_H

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QVector>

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
// offset that is added on reading. Appending points (live data) extends the cache from
// its last two kept points instead of rebuilding it. The style is assigned by the map
// window. GUI thread only.
class DataPath : public TrackStyle
{
public:
    DataPath() = default;

    void setMapClient(const GPSMaps* maps) { m_maps = maps; }

    void clear();
    // Adds p, coloured by its value; the first valid point becomes the first valid index.
    void append(const MapsPointCombined& p);
    // Brings the cache up to date: rebuilt when stale or forced, extended after appends.
    void update(bool force) const;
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
    // Where the cache can be continued after appends: the kept point whose segment to
    // the last kept point may change, the cache size and box just after it was added.
    struct Resume
    {
        int index = -1;
        int cacheSize = 0;
        Box box;
    };

    void appendToCache(const MapsPointCombined& p) const;
    // Continues the cache after point i, which is its last entry.
    void buildFrom(int i) const;
    static bool sameDouble(double a, double b);

    const GPSMaps* m_maps = nullptr;
    QVector<MapsPointCombined> m_points;
    mutable QVector<MapsPointCombined> m_cache;
    mutable Box m_box;
    mutable Resume m_resume;
    // Points appended since the cache was last brought up to date.
    mutable bool m_appended = false;
    int m_firstValid = -1;
    int m_offsetX = 0;
    int m_offsetY = 0;
};

#endif // DATAPATH_H
