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

} // namespace

double GraphCurveMapping::x(qint64 ms) const
{
    return clampCoordinate(plotLeft + plotWidth * double(ms - timeFrom) / timeWindow);
}

double GraphCurveMapping::y(double value) const
{
    return clampCoordinate(baseY - (value + offset - minimum) * scale);
}

void GraphCurveIndex::clear()
{
    m_var = nullptr;
    m_samples = 0;
    m_gaps.clear();
    m_levels.clear();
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
    if (m_levels.isEmpty())
        m_levels.append(QVector<Block>());
    QVector<Block>& level0 = m_levels[0];
    makeRoom(&level0, count / kFanout);

    // One pass over the samples, block by block: the gaps among the new samples, and
    // level 0 for every whole block. Only whole blocks are summarised, the rest is read
    // sample by sample; a block begun in an earlier pass is finished now.
    const int gapsFrom = qMax(1, m_samples);
    for (int start = level0.size() * kFanout; start < count; start += kFanout) {
        const int end = qMin(start + kFanout, count);
        for (int i = qMax(start, gapsFrom); i < end; ++i) {
            if (item[i].getTimestamp() - item[i - 1].getTimestamp() > kGapMs)
                m_gaps.append(i);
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
    last = qMin(last, items.size() - 1);
    int i = first;
    while (i <= last) {
        // The largest summarised block that starts here and ends within the range.
        int chosen = -1;
        qint64 size = kFanout;
        for (int level = 0; level < m_levels.size(); ++level, size *= kFanout) {
            if (i % size != 0 || i + size - 1 > last || i / size >= m_levels.at(level).size())
                break;
            chosen = level;
        }
        if (chosen < 0) {
            const double value = items.at(i).getRawDouble();
            take(i, value, i, value);
            ++i;
            continue;
        }
        qint64 blockSize = kFanout;
        for (int level = 0; level < chosen; ++level)
            blockSize *= kFanout;
        const Block& block = m_levels.at(chosen).at(int(i / blockSize));
        take(block.minIndex, block.minValue, block.maxIndex, block.maxValue);
        i += int(blockSize);
    }
    *minIndex = lowIndex;
    *maxIndex = highIndex;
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
    int i = first;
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
        int j = std::isinf(bucketEnd) ? last : firstAtOrAfter(items, i, last + 1, bucketEnd) - 1;
        if (j < i)
            j = i;

        // A gap right before the bucket ends the current piece.
        if (i > first && std::binary_search(gapList.constBegin(), gapList.constEnd(), i))
            closeLine();
        const int* lo = std::upper_bound(gapList.constBegin(), gapList.constEnd(), i);
        const int* hi = std::upper_bound(lo, gapList.constEnd(), j);
        int minIndex = -1;
        int maxIndex = -1;
        if (lo == hi) {
            reduce(items, i, j, &minIndex, &maxIndex);
            addPoints(items, var, mapping, minIndex, maxIndex, &line);
        } else {
            // Gaps inside one column: the part before the first gap, everything between
            // the first and the last gap as one piece, and the part after the last gap.
            const int firstGap = *lo;
            const int lastGap = *(hi - 1);
            reduce(items, i, firstGap - 1, &minIndex, &maxIndex);
            addPoints(items, var, mapping, minIndex, maxIndex, &line);
            closeLine();
            if (lastGap > firstGap) {
                reduce(items, firstGap, lastGap - 1, &minIndex, &maxIndex);
                addPoints(items, var, mapping, minIndex, maxIndex, &line);
                closeLine();
            }
            reduce(items, lastGap, j, &minIndex, &maxIndex);
            addPoints(items, var, mapping, minIndex, maxIndex, &line);
        }
        i = j + 1;
    }
    closeLine();
}
