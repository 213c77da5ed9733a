#include "graphcurveindex.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

#include "telemetryvar.h"

namespace {

// Coordinates are kept within a range the raster engines handle; a point this far off
// the plot is clipped anyway.
const double kCoordinateLimit = 1.0e7;

double clampCoordinate(double value)
{
    if (std::isnan(value))
        return 0.0;
    return qBound(-kCoordinateLimit, value, kCoordinateLimit);
}

bool sameItem(const TelemetryItem& a, const TelemetryItem& b)
{
    return a.getTimestamp() == b.getTimestamp() && a.getRawInt() == b.getRawInt()
           && a.getType() == b.getType() && a.getDecimals() == b.getDecimals();
}

// Index of the first sample in [from, to) whose time is at or after ms; `to` when none.
int firstAtOrAfter(const QVector<TelemetryItem>& items, int from, int to, double ms)
{
    const TelemetryItem* begin = items.constData() + from;
    const TelemetryItem* end = items.constData() + to;
    const TelemetryItem* found = std::lower_bound(begin, end, ms, [](const TelemetryItem& item, double t) {
        return double(item.getTimestamp()) < t;
    });
    return int(found - items.constData());
}

// Makes room for `needed` entries in one step: a summary built in one go allocates each
// level once, and one that follows a live log still grows by half its size at a time.
template <typename T>
void makeRoom(QVector<T>* vector, int needed)
{
    if (needed > vector->capacity())
        vector->reserve(qMax(needed, vector->capacity() + vector->capacity() / 2));
}

// Asks the processor for the cache lines of [begin, end) ahead of their use.
void prefetch(const void* begin, const void* end)
{
#if defined(__GNUC__)
    for (const char* p = static_cast<const char*>(begin); p < static_cast<const char*>(end); p += 64)
        __builtin_prefetch(p);
#else
    Q_UNUSED(begin);
    Q_UNUSED(end);
#endif
}

// Buckets ahead of the one being reduced whose memory is asked for.
const int kPrefetchBuckets = 4;
// Extremes found ahead of the ones turned into points.
const int kPointLag = 16;

} // namespace

double GraphCurveMapping::x(qint64 ms) const
{
    return clampCoordinate(plotLeft + plotWidth * double(ms - timeFrom) / timeWindow);
}

double GraphCurveMapping::y(double value) const
{
    return clampCoordinate(baseY - (value + offset - minimum) * scale);
}

bool GraphCurveMapping::operator==(const GraphCurveMapping& other) const
{
    return timeFrom == other.timeFrom && timeWindow == other.timeWindow && plotLeft == other.plotLeft
           && plotWidth == other.plotWidth && width == other.width && baseY == other.baseY
           && minimum == other.minimum && offset == other.offset && scale == other.scale;
}

void GraphCurveIndex::clear()
{
    m_var = nullptr;
    m_samples = 0;
    m_ordered = true;
    m_rawOrdered = true;
    m_gaps.clear();
    m_levels.clear();
    m_kept = Kept();
}

bool GraphCurveIndex::matches(const TelemetryVar* var) const
{
    const QVector<TelemetryItem>& items = *var->getConstItems();
    if (var != m_var || items.size() < m_samples)
        return false;
    if (m_samples == 0)
        return true;
    return sameItem(items.at(0), m_first) && sameItem(items.at(m_samples - 1), m_last);
}

bool GraphCurveIndex::isCurrent(const TelemetryVar* var) const
{
    return var && var->count() == m_samples && matches(var);
}

bool GraphCurveIndex::sync(const TelemetryVar* var)
{
    if (!var) {
        clear();
        return true;
    }
    bool startedOver = false;
    if (!matches(var)) {
        clear();
        m_var = var;
        startedOver = true;
    }
    const QVector<TelemetryItem>& items = *var->getConstItems();
    if (items.size() != m_samples)
        build(items);
    return startedOver;
}

void GraphCurveIndex::build(const QVector<TelemetryItem>& items)
{
    const int count = items.size();
    const TelemetryItem* item = items.constData();
    m_kept = Kept();
    if (m_levels.isEmpty())
        m_levels.append(QVector<Block>());
    QVector<Block>& level0 = m_levels[0];
    makeRoom(&level0, count / kFanout);

    // One pass over the samples, block by block: the gaps among the new samples, and
    // level 0 for every whole block. Only whole blocks are summarised, the rest is read
    // sample by sample; a block begun in an earlier pass is finished now.
    const int gapsFrom = qMax(1, m_samples);
    if (m_samples == 0 && count > 0) {
        // Numbers of one kind with a few decimals are a raw integer over an exact power of
        // ten, or times one: the raw integers order them as their values do.
        const int decimals = item[0].getDecimals();
        m_rawOrdered = TelemetryItem::isNumericType(item[0].getType()) && decimals >= -6 && decimals <= 6;
    }
    for (int start = level0.size() * kFanout; start < count; start += kFanout) {
        const int end = qMin(start + kFanout, count);
        for (int i = qMax(start, gapsFrom); i < end; ++i) {
            const long step = item[i].getTimestamp() - item[i - 1].getTimestamp();
            if (step > kGapMs)
                m_gaps.append(i);
            else if (step < 0)
                m_ordered = false;
            if (item[i].getType() != item[0].getType() || item[i].getDecimals() != item[0].getDecimals())
                m_rawOrdered = false;
        }
        if (end - start < kFanout)
            break;
        Block block{start, start, item[start].getRawDouble(), item[start].getRawDouble()};
        for (int i = start + 1; i < end; ++i) {
            const double value = item[i].getRawDouble();
            if (value < block.minValue) {
                block.minValue = value;
                block.minIndex = i;
            }
            if (value > block.maxValue) {
                block.maxValue = value;
                block.maxIndex = i;
            }
        }
        level0.append(block);
    }
    m_samples = count;
    if (count > 0) {
        m_first = item[0];
        m_last = item[count - 1];
    }

    // Every further level from the one below.
    for (int level = 1;; ++level) {
        if (m_levels.at(level - 1).size() < kFanout)
            break;
        if (m_levels.size() <= level)
            m_levels.append(QVector<Block>());
        const QVector<Block>& below = m_levels.at(level - 1);
        QVector<Block>& here = m_levels[level];
        makeRoom(&here, below.size() / kFanout);
        while ((here.size() + 1) * kFanout <= below.size()) {
            const int start = here.size() * kFanout;
            Block block = below.at(start);
            for (int i = start + 1; i < start + kFanout; ++i) {
                const Block& part = below.at(i);
                if (part.minValue < block.minValue) {
                    block.minValue = part.minValue;
                    block.minIndex = part.minIndex;
                }
                if (part.maxValue > block.maxValue) {
                    block.maxValue = part.maxValue;
                    block.maxIndex = part.maxIndex;
                }
            }
            here.append(block);
        }
    }
}

void GraphCurveIndex::reduce(const QVector<TelemetryItem>& items, int first, int last, int* minIndex,
                             int* maxIndex) const
{
    int lowIndex = -1;
    int highIndex = -1;
    double low = 0.0;
    double high = 0.0;
    // Parts are taken from left to right and only a strictly smaller or larger value
    // replaces an extreme: each is the first sample that holds it, however the range is
    // cut into parts.
    auto take = [&](int minI, double minV, int maxI, double maxV) {
        if (lowIndex < 0 || minV < low) {
            low = minV;
            lowIndex = minI;
        }
        if (highIndex < 0 || maxV > high) {
            high = maxV;
            highIndex = maxI;
        }
    };

    first = qMax(first, 0);
    const qint64 end = qint64(qMin(last, items.size() - 1)) + 1;
    const TelemetryItem* item = items.constData();
    qint64 i = first;

    // Level -1 is the single sample, level L the blocks of 16^(L+1) samples, of which
    // only whole ones exist. takeRun() takes the parts of one level from i up to `to`.
    auto bitsOf = [](int level) { return kFanoutBits * (level + 1); };
    auto takeRun = [&](int level, qint64 to) {
        if (i >= to)
            return;
        if (level >= 0) {
            const int bits = bitsOf(level);
            const Block* block = m_levels.at(level).constData();
            for (qint64 b = i >> bits, stop = to >> bits; b < stop; ++b)
                take(block[b].minIndex, block[b].minValue, block[b].maxIndex, block[b].maxValue);
        } else if (m_rawOrdered && to <= m_samples) {
            // The raw integers order these samples as their values do.
            int lowRaw = item[i].getRawInt();
            int highRaw = lowRaw;
            int lowAt = int(i);
            int highAt = int(i);
            for (qint64 k = i + 1; k < to; ++k) {
                const int raw = item[k].getRawInt();
                if (raw < lowRaw) {
                    lowRaw = raw;
                    lowAt = int(k);
                }
                if (raw > highRaw) {
                    highRaw = raw;
                    highAt = int(k);
                }
            }
            take(lowAt, item[lowAt].getRawDouble(), highAt, item[highAt].getRawDouble());
        } else {
            for (qint64 k = i; k < to; ++k) {
                const double value = item[k].getRawDouble();
                take(int(k), value, int(k), value);
            }
        }
        i = to;
    };
    // How far from i the parts of a level reach without leaving the range or the summary.
    auto reach = [&](int level) {
        if (level < 0)
            return end;
        const int bits = bitsOf(level);
        const qint64 blocks = qMin((end - i) >> bits, qint64(m_levels.at(level).size()) - (i >> bits));
        return i + (qMax(blocks, qint64(0)) << bits);
    };

    // Up: the parts of one level up to the start of a block of the next, while that block
    // lies in the range. Then down: at each level the parts that still fit.
    int level = -1;
    while (level + 1 < m_levels.size()) {
        const qint64 mask = (qint64(1) << bitsOf(level + 1)) - 1;
        const qint64 aligned = (i + mask) & ~mask;
        if (aligned > reach(level))
            break;
        takeRun(level, aligned);
        if (reach(level + 1) == i)
            break;
        ++level;
    }
    for (; level >= -1; --level)
        takeRun(level, reach(level));
    *minIndex = lowIndex;
    *maxIndex = highIndex;
}

void GraphCurveIndex::prefetchAround(const QVector<TelemetryItem>& items, qint64 index, int bucket) const
{
    if (index < 0 || index >= items.size())
        return;
    // The search for the boundary and the samples of the partial blocks on both sides.
    const TelemetryItem* item = items.constData();
    const qint64 block = index & ~qint64(kFanout - 1);
    prefetch(item + block, item + qMin(block + kFanout, qint64(items.size())));
    // At each level the blocks reduce() takes beside the boundary lie within a bucket of
    // it and in the block of the next level that holds it; levels with blocks longer than
    // a bucket are not read.
    for (int level = 0; level < m_levels.size(); ++level) {
        const int bits = kFanoutBits * (level + 1);
        if ((qint64(1) << bits) > bucket)
            break;
        const QVector<Block>& blocks = m_levels.at(level);
        const qint64 parent = (index >> (bits + kFanoutBits)) << kFanoutBits;
        const qint64 from = qMax(parent, (index - bucket) >> bits);
        const qint64 to = qMin(qMin(parent + kFanout, ((index + bucket) >> bits) + 1), qint64(blocks.size()));
        if (from < to)
            prefetch(blocks.constData() + from, blocks.constData() + to);
    }
}

int GraphCurveIndex::firstAtOrAfterNear(const QVector<TelemetryItem>& items, int from, int to, double ms,
                                        qint64 guess) const
{
    if (!m_ordered)
        return firstAtOrAfter(items, from, to, ms);
    const TelemetryItem* item = items.constData();
    auto before = [&](int k) { return double(item[k].getTimestamp()) < ms; };
    // Ordered times: every sample before the answer is before ms, none after it. Gallop
    // from the guess towards the answer, then search the last stride.
    int k = int(qBound(qint64(from), guess, qint64(to)));
    if (k < to && before(k)) {
        int step = 1;
        while (k + step < to && before(k + step)) {
            k += step;
            step *= 2;
        }
        return firstAtOrAfter(items, k + 1, qMin(k + step, to), ms);
    }
    int step = 1;
    while (k - step >= from && !before(k - step)) {
        k -= step;
        step *= 2;
    }
    return firstAtOrAfter(items, qMax(k - step + 1, from), k, ms);
}

void GraphCurveIndex::addPoints(const QVector<TelemetryItem>& items, const TelemetryVar* var,
                                const GraphCurveMapping& mapping, int minIndex, int maxIndex,
                                QPolygonF* line) const
{
    if (minIndex < 0 || maxIndex < 0)
        return;
    const int a = qMin(minIndex, maxIndex);
    const int b = qMax(minIndex, maxIndex);
    const TelemetryItem& itemA = items.at(a);
    line->append(QPointF(mapping.x(itemA.getTimestamp()), mapping.y(itemA.getDouble(var))));
    if (b != a) {
        const TelemetryItem& itemB = items.at(b);
        line->append(QPointF(mapping.x(itemB.getTimestamp()), mapping.y(itemB.getDouble(var))));
    }
}

void GraphCurveIndex::polylines(const TelemetryVar* var, const GraphCurveMapping& mapping,
                                QVector<QPolygonF>* out, bool* reduced) const
{
    out->clear();
    if (reduced)
        *reduced = false;
    if (!var || !(mapping.timeWindow > 0.0) || !std::isfinite(mapping.timeWindow))
        return;
    const QVector<TelemetryItem>& items = *var->getConstItems();
    const int count = items.size();

    const int k = var->getIndexByTimestamp(long(mapping.timeFrom));
    if (k < 0)
        return;
    const int first = qMax(k - 1, 0);
    const double end = double(mapping.timeFrom) + mapping.timeWindow;
    int last = firstAtOrAfter(items, first, count, end);
    if (last >= count)
        last = count - 1;
    if (last <= 0)
        return;

    QPolygonF line;
    auto closeLine = [&]() {
        if (!line.isEmpty()) {
            out->append(line);
            line.clear();
        }
    };

    if (last - first <= mapping.width) {
        // Few enough samples: every one is a point.
        qint64 previous = 0;
        for (int i = first; i <= last; ++i) {
            const TelemetryItem& item = items.at(i);
            const qint64 t = item.getTimestamp() - mapping.timeFrom;
            if (t - previous > kGapMs)
                closeLine();
            previous = t;
            line.append(QPointF(mapping.x(item.getTimestamp()), mapping.y(item.getDouble(var))));
        }
        closeLine();
        return;
    }

    // Many samples: one bucket per pixel column (plus one before and one after the plot),
    // each reduced to its extremes through the summary.
    if (reduced)
        *reduced = true;
    if (!isCurrent(var)) {
        GraphCurveIndex summary;
        summary.sync(var);
        summary.polylines(var, mapping, out, reduced);
        return;
    }
    const double columns = std::ceil(qMax(mapping.plotWidth, 1.0));
    const double msPerColumn = mapping.timeWindow / columns;
    const QVector<int>& gapList = m_gaps;

    // The extremes of each bucket are found as sample indices, and turned into points a
    // few buckets later: the samples they stand for are asked for when they are found and
    // have come from memory by then. A pair of -1 ends the current piece.
    struct Extremes
    {
        int minIndex;
        int maxIndex;
    };
    QVector<Extremes> extremes;
    extremes.reserve(int(qMin(columns + 8.0, double(last - first + 1))));
    const TelemetryItem* item = items.constData();
    auto reduceInto = [&](int from, int to) {
        int minIndex = -1;
        int maxIndex = -1;
        reduce(items, from, to, &minIndex, &maxIndex);
        if (minIndex < 0 || maxIndex < 0)
            return;
        prefetch(item + minIndex, item + minIndex + 1);
        prefetch(item + maxIndex, item + maxIndex + 1);
        extremes.append({minIndex, maxIndex});
    };
    auto breakPiece = [&]() { extremes.append({-1, -1}); };
    int placed = 0; // extremes turned into points
    line.reserve(int(qMin(2.0 * columns + 4.0, double(last - first + 1))));
    auto place = [&](int upTo) {
        for (; placed < upTo; ++placed) {
            const Extremes& e = extremes.at(placed);
            if (e.minIndex < 0)
                closeLine();
            else
                addPoints(items, var, mapping, e.minIndex, e.maxIndex, &line);
        }
    };

    int i = first;
    int bucketSize = 1; // of the previous bucket: where the next one probably ends
    while (i <= last) {
        const double t = double(items.at(i).getTimestamp() - mapping.timeFrom);
        double column = std::floor(t / msPerColumn);
        column = qBound(-1.0, column, columns);
        double bucketEnd; // exclusive end time of the bucket
        if (column < 0.0)
            bucketEnd = double(mapping.timeFrom);
        else if (column >= columns)
            bucketEnd = std::numeric_limits<double>::infinity();
        else
            bucketEnd = double(mapping.timeFrom) + (column + 1.0) * msPerColumn;
        int j = std::isinf(bucketEnd) ? last
                                       : firstAtOrAfterNear(items, i, last + 1, bucketEnd, qint64(i) + bucketSize) - 1;
        if (j < i)
            j = i;
        bucketSize = j - i + 1;
        prefetchAround(items, qint64(j) + 1 + qint64(kPrefetchBuckets) * bucketSize, bucketSize);

        // A gap right before the bucket ends the current piece.
        if (i > first && std::binary_search(gapList.constBegin(), gapList.constEnd(), i))
            breakPiece();
        const int* lo = std::upper_bound(gapList.constBegin(), gapList.constEnd(), i);
        const int* hi = std::upper_bound(lo, gapList.constEnd(), j);
        if (lo == hi) {
            reduceInto(i, j);
        } else {
            // Gaps inside one column: the part before the first gap, everything between
            // the first and the last gap as one piece, and the part after the last gap.
            const int firstGap = *lo;
            const int lastGap = *(hi - 1);
            reduceInto(i, firstGap - 1);
            breakPiece();
            if (lastGap > firstGap) {
                reduceInto(firstGap, lastGap - 1);
                breakPiece();
            }
            reduceInto(lastGap, j);
        }
        i = j + 1;
        place(extremes.size() - kPointLag);
    }
    place(extremes.size());
    closeLine();
}

void GraphCurveIndex::drawnPolylines(const TelemetryVar* var, const GraphCurveMapping& mapping,
                                     QVector<QPolygonF>* out, bool* reduced)
{
    const bool same = var && m_kept.var == var && m_kept.convertType == var->getConvertType()
                      && m_kept.unitIndex == var->getUnitIndex() && m_kept.mapping == mapping;
    if (same && isCurrent(var)) {
        *out = m_kept.lines;
        if (reduced)
            *reduced = true;
        return;
    }
    bool wasReduced = false;
    polylines(var, mapping, out, &wasReduced);
    if (reduced)
        *reduced = wasReduced;
    // Only a reduction is worth keeping, and only one made from this summary: a few
    // samples drawn one by one cost less than comparing them.
    if (wasReduced && isCurrent(var)) {
        m_kept.var = var;
        m_kept.convertType = var->getConvertType();
        m_kept.unitIndex = var->getUnitIndex();
        m_kept.mapping = mapping;
        m_kept.lines = *out;
    } else {
        m_kept = Kept();
    }
}
