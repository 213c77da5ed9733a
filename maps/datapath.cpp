/*
 * Keeps a map track's projected points and builds from them a drawing cache: starting at the first
 * valid point, each next valid point more than 2 px away (Manhattan) is kept, and the gap to it is
 * filled with Catmull-Rom entries whose colour and time are interpolated. append and truncate only
 * record the first changed index in m_dirtyFrom. update then either rebuilds the cache or, while
 * the first valid point is unchanged, cuts it back to a point saved in m_kept and builds on from
 * there. The pixel box grows as entries are added and is saved with each kept point, so a cut
 * restores it. The pan offset is never stored in points or entries; it is added only where the
 * cache or box is read.
 */
#include "datapath.h"

#include "imath.h"
#include "largeblock.h"
#include "mapslog.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int floorToInt(double v)
{
    return roundToInt32(std::floor(v));
}

int ceilToInt(double v)
{
    return roundToInt32(std::ceil(v));
}

// Manhattan distance, cut towards zero; huge or broken values stay finite.
qint64 distance(const QPointF& a, const QPointF& b)
{
    const double d = std::abs(a.x() - b.x()) + std::abs(a.y() - b.y());
    // The negated test also catches NaN and infinity. A NaN sum gives 0, so buildFrom treats the
    // point as near and passes over it; an infinite or larger sum gives half the qint64 maximum.
    if (!(d < 4.0e18))
        return std::isnan(d) ? 0 : std::numeric_limits<qint64>::max() / 2;
    return qint64(d);
}

// roundToInt32 without a library call for the values a track has, well inside the range.
int roundNear(double v)
{
    const double a = std::abs(v);
    // Beyond 1e9 the int conversion could leave the int range, and NaN fails the test too; both go
    // to roundToInt32.
    if (!(a < 1.0e9))
        return roundToInt32(v);
    // Rounds halves away from zero: -2.5 gives a = 2.5 and r = 2, the half adds 1, and the sign
    // makes it -3; 2.4 gives 2.
    int r = int(a);
    r += a - r >= 0.5 ? 1 : 0;
    return v < 0 ? -r : r;
}

int blendComponent(int low, int high, double f)
{
    // f = 0 gives low and f = 1 gives high; from 0 to 255 at f = 0.5 the result is 127.5, rounded
    // to 128. qBound keeps any f outside [0, 1] within a byte.
    return qBound(0, roundNear(low + (high - low) * f), 255);
}

// A broken value counts as 0 in the box, as floorToInt and ceilToInt take it.
double boxValue(double v)
{
    return std::isnan(v) ? 0.0 : v;
}

QColor blend(const QColor& low, const QColor& high, double f)
{
    // The result is always opaque, whatever alpha the stops have.
    return QColor(blendComponent(low.red(), high.red(), f), blendComponent(low.green(), high.green(), f),
                  blendComponent(low.blue(), high.blue(), f), 255);
}

// The 8-bit components a blend reads, taken once for a whole segment.
struct Components
{
    explicit Components(const QColor& c)
        : red(c.red())
        , green(c.green())
        , blue(c.blue())
    {
    }
    int red;
    int green;
    int blue;
};

// The same colour as blend's, as the cache keeps it.
QRgba64 blendEntry(const Components& low, const Components& high, double f)
{
    return QRgba64::fromRgba(quint8(blendComponent(low.red, high.red, f)), quint8(blendComponent(low.green, high.green, f)),
                             quint8(blendComponent(low.blue, high.blue, f)), 255);
}

} // namespace

void DataPath::clear()
{
    // A cleared track gives its memory back (clear() would keep it), and the blocks
    // prepared for growing go with it.
    m_points = QVector<MapsPointCombined>();
    m_pointsGrowth.reset();
    m_firstValid = -1;
    m_offsetX = 0;
    m_offsetY = 0;
    // clearCache also sets the change mark to 0, so the next takeCacheChanges reports the whole
    // cache.
    clearCache();
    m_cache = QVector<MapsCacheEntry>();
    m_kept = QVector<Kept>();
    m_cacheGrowth.reset();
    m_keptGrowth.reset();
    // Nothing is dirty: with no points, the next update finds no valid point and keeps the empty
    // cache.
    m_dirtyFrom = std::numeric_limits<int>::max();
}

void DataPath::reserve(int count)
{
    // Live points come a few at a time: their room grows steadily as they are appended.
    if (!m_points.isEmpty())
        return;
    reserveLarge(m_points, count);
    m_pointsGrowth.reset();
}

void DataPath::append(const MapsPointCombined& p)
{
    m_pointsGrowth.beforeAppend(m_points, 1);
    m_points.append(p);
    MapsPointCombined& added = m_points.last();
    // The colour is taken at the value rounded to a whole number, so 12.6 is coloured as 13; NaN
    // is passed on unrounded and takes the minimum colour.
    added.color = getColor(std::isnan(p.value) ? p.value : double(roundToInt32(p.value)));
    // Only the first valid point sets the index; later points leave it, and an invalid point never
    // sets it.
    if (m_firstValid < 0 && p.valid)
        m_firstValid = m_points.size() - 1;
    // A point appended at index n marks n dirty unless an earlier index already is, so update
    // continues the cache from there.
    m_dirtyFrom = qMin(m_dirtyFrom, m_points.size() - 1);
}

void DataPath::truncate(int count)
{
    // A negative count drops every point; a count at or above the size changes nothing and marks
    // nothing dirty.
    count = qMax(count, 0);
    if (count >= m_points.size())
        return;
    m_points.resize(count);
    // Every point before m_firstValid is invalid, so dropping that point leaves no valid point,
    // and -1 holds without a search.
    if (m_firstValid >= count)
        m_firstValid = -1;
    m_dirtyFrom = qMin(m_dirtyFrom, count);
}

void DataPath::update(bool force) const
{
    const bool dirty = m_dirtyFrom != std::numeric_limits<int>::max();
    // Nothing appended or dropped, and the first valid point still as it was when the cache was
    // built: the cache stands. Continuing instead of rebuilding also needs every change to lie
    // after the first valid point and a kept point to resume from.
    if (!force && !dirty && isCacheValid())
        return;
    // The first valid point unchanged: the cache is continued.
    if (!force && m_firstValid >= 0 && m_firstValid < m_dirtyFrom && !m_kept.isEmpty() && isCacheValid())
        continueCache();
    else
        updateCache();
}

int DataPath::takeCacheChanges() const
{
    // Reading resets the mark, so each change is reported to one caller, once.
    const int changed = m_cacheChangedFrom;
    m_cacheChangedFrom = std::numeric_limits<int>::max();
    return changed;
}

void DataPath::zoom(QPoint offset, int zoom)
{
    // Without a map client nothing is re-projected, and the points, offset and cache stay as they
    // are.
    if (!m_maps)
        return;
    // The pan offset is folded into the new projection, so it goes back to zero; every point
    // moved, so the cache is rebuilt in full.
    for (MapsPointCombined& p : m_points)
        p.point = QPointF(MapsProjection::getCoords(p.position, offset, zoom));
    m_offsetX = 0;
    m_offsetY = 0;
    updateCache();
}

void DataPath::updateColors()
{
    // The full rebuild is needed because update's check compares only the first point's colour;
    // new stops that leave that colour unchanged would otherwise keep the old cache colours.
    for (MapsPointCombined& p : m_points)
        p.color = getColor(std::isnan(p.value) ? p.value : double(roundToInt32(p.value)));
    updateCache();
}

QRect DataPath::boundingRect() const
{
    qint64 x1, y1, x2, y2;
    boundingBox(&x1, &y1, &x2, &y2);
    // An empty box, which starts with min above max, yields a QRect whose top-left lies past its
    // bottom-right.
    auto clamp = [](qint64 v) { return int(qBound<qint64>(std::numeric_limits<int>::min(), v, std::numeric_limits<int>::max())); };
    return QRect(QPoint(clamp(x1), clamp(y1)), QPoint(clamp(x2), clamp(y2)));
}

void DataPath::boundingBox(qint64* x1, qint64* y1, qint64* x2, qint64* y2) const
{
    *x1 = qint64(m_box.minX) + m_offsetX;
    *y1 = qint64(m_box.minY) + m_offsetY;
    *x2 = qint64(m_box.maxX) + m_offsetX;
    *y2 = qint64(m_box.maxY) + m_offsetY;
}

int DataPath::previousValidPosition(int i) const
{
    // Index 0 or below has no predecessor and comes back unchanged, as does an index with no valid
    // point before it. The first segment's outer Catmull point is then its own start.
    if (i <= 0)
        return i;
    for (int k = qMin(i, m_points.size()) - 1; k >= 0; --k)
        if (m_points.at(k).valid)
            return k;
    return i;
}

int DataPath::nextValidPosition(int i) const
{
    // With no valid point after i, i itself comes back, so the last segment's outer Catmull point
    // is its own end.
    for (int k = qMax(i + 1, 0); k < m_points.size(); ++k)
        if (m_points.at(k).valid)
            return k;
    return i;
}

QPointF DataPath::getCatmull(double t, QPointF p0, QPointF p1, QPointF p2, QPointF p3)
{
    // Uniform Catmull-Rom: t = 0 gives p1 and t = 1 gives p2, with tangents (p2 - p0)/2 and (p3 -
    // p1)/2 there.
    const double t2 = t * t;
    const double t3 = t2 * t;
    return 0.5 * (2.0 * p1 + (p2 - p0) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t2 + (3.0 * p1 - p0 - 3.0 * p2 + p3) * t3);
}

int DataPath::findCachePosition(int timestamp) const
{
    // Binary search over entries sorted by timestamp: it returns the entry with that time, else
    // the last one before it, else 0. With timestamps [0, 100, 200] and 150, mid 1 is remembered
    // and mid 2 is too late, so 1 comes back; -5 gives 0. An empty cache also gives 0.
    int low = 0;
    int high = m_cache.size() - 1;
    int found = 0;
    while (low <= high) {
        const int mid = low + (high - low) / 2;
        const int t = m_cache.at(mid).timestamp;
        if (t == timestamp)
            return mid;
        if (t < timestamp) {
            found = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return found;
}

MapsCacheEntry DataPath::findPoint(int timestamp) const
{
    if (m_cache.isEmpty())
        return MapsCacheEntry();
    MapsCacheEntry p = m_cache.at(findCachePosition(timestamp));
    // Only the returned copy gets the pan offset.
    p.point += QPointF(m_offsetX, m_offsetY);
    return p;
}

QColor DataPath::getColor(double value) const
{
    // Between stops the colour is blended linearly. With stops 0, 50 and 100, value 25 lies half
    // way from the minimum to the middle colour and 75 half way from the middle to the maximum.
    if (std::isnan(value) || value < minValue)
        return minColor;
    if (value < midValue)
        return blend(minColor, midColor, (value - minValue) / double(midValue - minValue));
    if (value >= maxValue)
        return maxColor;
    return blend(midColor, maxColor, (value - midValue) / double(maxValue - midValue));
}

bool DataPath::sameDouble(double a, double b)
{
    // Equal within 1e-12 relative to the smaller magnitude; a == b catches equal infinities, whose
    // difference is NaN.
    return std::abs(a - b) * 1e12 <= qMin(std::abs(a), std::abs(b)) || a == b;
}

bool DataPath::isCacheValid() const
{
    // With no valid point there is nothing to cache, so the empty cache counts as current.
    if (m_firstValid < 0)
        return true;
    if (m_cache.isEmpty())
        return false;
    // The cache stands while the first valid point matches the copy taken at the rebuild;
    // re-projecting, recolouring or replacing that point makes the cache stale.
    const MapsPointCombined& c = m_cacheStart;
    const MapsPointCombined& p = m_points.at(m_firstValid);
    return sameDouble(c.position.latitude, p.position.latitude) && sameDouble(c.position.longitude, p.position.longitude)
           && sameDouble(c.value, p.value) && std::abs(c.point.x() - p.point.x()) <= 1e-12
           && std::abs(c.point.y() - p.point.y()) <= 1e-12 && c.timestamp == p.timestamp && c.color == p.color;
}

void DataPath::appendToCache(QPointF point, QRgba64 color, int timestamp) const
{
    // The box grows outward to whole pixels: x = 10.2 widens it to 10 on the left and 11 on the
    // right.
    m_box.minX = qMin(m_box.minX, floorToInt(point.x()));
    m_box.minY = qMin(m_box.minY, floorToInt(point.y()));
    m_box.maxX = qMax(m_box.maxX, ceilToInt(point.x()));
    m_box.maxY = qMax(m_box.maxY, ceilToInt(point.y()));
    m_cacheGrowth.beforeAppend(m_cache, 1);
    m_cache.append(MapsCacheEntry{point, color, timestamp});
}

void DataPath::appendSegment(int i, int j, int count, double step) const
{
    const MapsPointCombined& pi = m_points.at(i);
    const MapsPointCombined& pj = m_points.at(j);
    // The block holds room for count filled-in entries plus pj. pi is already the last entry,
    // written by the previous segment or by updateCache.
    const int at = m_cache.size();
    m_cacheGrowth.beforeAppend(m_cache, count + 1);
    m_cache.resize(at + count + 1);
    MapsCacheEntry* out = m_cache.data() + at;
    // The box of the segment's entries, taken to whole pixels once: floor and ceil keep
    // the order of the values.
    double lowX = boxValue(pj.point.x());
    double lowY = boxValue(pj.point.y());
    double highX = lowX;
    double highY = lowY;
    if (count > 0) {
        // The valid points around the segment shape the curve; at the ends of the track they fall
        // back to pi or pj.
        const QPointF p0 = m_points.at(previousValidPosition(i)).point;
        const QPointF p3 = m_points.at(nextValidPosition(j)).point;
        const Components low(pi.color);
        const Components high(pj.color);
        const double fromTime = pi.timestamp;
        const double timeSpan = double(pj.timestamp) - pi.timestamp;
        for (int k = 1; k <= count; ++k, ++out) {
            // t runs from step to count * step, which stays below 1, and pj follows at t = 1.
            // Count 4 and step 0.2 give t = 0.2 to 0.8; with times 1000 and 2000 those entries get
            // 1200, 1400, 1600 and 1800.
            const double t = k * step;
            out->point = getCatmull(t, p0, pi.point, pj.point, p3);
            out->color = blendEntry(low, high, t);
            out->timestamp = roundNear(fromTime + timeSpan * t);
            const double x = boxValue(out->point.x());
            const double y = boxValue(out->point.y());
            lowX = qMin(lowX, x);
            lowY = qMin(lowY, y);
            highX = qMax(highX, x);
            highY = qMax(highY, y);
        }
    }
    *out = MapsCacheEntry{pj.point, pj.color.rgba64(), pj.timestamp};
    m_box.minX = qMin(m_box.minX, floorToInt(lowX));
    m_box.minY = qMin(m_box.minY, floorToInt(lowY));
    m_box.maxX = qMax(m_box.maxX, ceilToInt(highX));
    m_box.maxY = qMax(m_box.maxY, ceilToInt(highY));
}

void DataPath::clearCache() const
{
    m_cache.clear();
    m_box = Box();
    m_kept.clear();
    m_cacheChangedFrom = 0;
}

void DataPath::continueCache() const
{
    // The segment that ends at the last kept point before the change depends on the
    // points after that one: the cache goes on from the kept point before it.
    const auto changed = std::lower_bound(m_kept.cbegin(), m_kept.cend(), m_dirtyFrom,
                                          [](const Kept& k, int index) { return k.index < index; });
    // Example: kept indices [0, 3, 7, 10] with points changed from 10 on. lower_bound stops at
    // position 3, so the cache goes back to the entry of point 3, m_kept keeps [0, 3], and the
    // segments from 3 are built again. The clamp to 0 restarts from the first valid point when the
    // change comes that early.
    const int from = qMax(int(changed - m_kept.cbegin()) - 2, 0);
    const Kept resume = m_kept.at(from);
    m_kept.resize(from + 1);
    m_cache.resize(resume.cacheSize);
    m_box = resume.box;
    m_dirtyFrom = std::numeric_limits<int>::max();
    // Entries from the resumed size on are new; qMin keeps an earlier change that has not been
    // taken yet.
    m_cacheChangedFrom = qMin(m_cacheChangedFrom, resume.cacheSize);
    buildFrom(resume.index);
}

void DataPath::updateCache() const
{
    clearCache();
    m_dirtyFrom = std::numeric_limits<int>::max();
    // Fewer than two points, or no valid one, leave the cache empty.
    if (m_points.size() < 2 || m_firstValid < 0)
        return;
    // One allocation of about the final size: growing a cache of a million entries step
    // by step costs more than building it.
    double estimate = m_points.size();
    const MapsPointCombined* last = nullptr;
    for (const MapsPointCombined& p : m_points) {
        if (!p.valid)
            continue;
        if (last)
            estimate += qMin(1000.0, double(distance(p.point, last->point)) / 3.0);
        last = &p;
    }
    // A deeper zoom needs a larger cache than ever before: the old block goes first, so
    // that its pages serve the new one, and the pages of the entries to come are mapped
    // at once, which costs less than faulting them in one by one.
    const int expected = int(qMin(estimate * 1.05 + 16.0, 50.0e6));
    if (m_cache.capacity() < expected)
        m_cache = QVector<MapsCacheEntry>();
    reserveLarge(m_cache, expected);
    populatePages(m_cache.data(), size_t(expected) * sizeof(MapsCacheEntry));
    // Kept indices strictly increase, so there are never more kept points than points.
    if (m_kept.capacity() < m_points.size())
        m_kept = QVector<Kept>();
    reserveLarge(m_kept, m_points.size());
    populatePages(m_kept.data(), size_t(m_points.size()) * sizeof(Kept));
    m_cacheGrowth.reset();
    m_keptGrowth.reset();
    // isCacheValid compares the first valid point against this copy; the first entry and the first
    // kept point come from it too.
    m_cacheStart = m_points.at(m_firstValid);
    appendToCache(m_cacheStart.point, m_cacheStart.color.rgba64(), m_cacheStart.timestamp);
    m_kept.append(Kept{m_firstValid, m_cache.size(), m_box});
    buildFrom(m_firstValid);
}

void DataPath::buildFrom(int i) const
{
    const int n = m_points.size();
    for (;;) {
        const MapsPointCombined& pi = m_points.at(i);
        int j = -1;
        qint64 dist = 0;
        // The next kept point is the first valid one more than 2 px (Manhattan) from pi; closer
        // valid points and invalid ones are passed over and get no entry.
        for (int k = i + 1; k < n; ++k) {
            const MapsPointCombined& pk = m_points.at(k);
            if (!pk.valid)
                continue;
            dist = distance(pk.point, pi.point);
            if (dist > 2) {
                j = k;
                break;
            }
        }
        // No such point: the cache ends at pi.
        if (j < 0)
            break;
        int count = 0;
        double step = 0.0;
        // The segment to index 1 and the one to the last point stay straight, with pj's entry
        // alone. An appended point therefore changes the segment to the former last point, which
        // continueCache builds again.
        if (j > 1 && j != n - 1) {
            // About one entry per 3 px: dist 30 gives s = 10, so 9 entries at t = 0.1 to 0.9 plus
            // pj. Dist 3 to 5 gives s = 1 and no filled-in entries; past 3000 px the count stops
            // at 999.
            const qint64 s = dist / 3;
            if (s > 1000) {
                qCDebug(lcMaps) << "Possibly invalid path";
                count = 999;
                step = 0.001;
            } else if (s >= 2) {
                count = int(s) - 1;
                step = 1.0 / double(s);
            }
        }
        appendSegment(i, j, count, step);
        m_keptGrowth.beforeAppend(m_kept, 1);
        // This is the state continueCache restores: the cache size and the box right after pj's
        // entry.
        m_kept.append(Kept{j, m_cache.size(), m_box});
        i = j;
    }
}
