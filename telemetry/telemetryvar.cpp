/*
 * Keeps a parameter's samples in time order and answers questions about them. addItem and
 * updateMinMax track the indices of the smallest and largest samples, and trimming and
 * normalizeItems recompute them after changing the vector. Lookups by time binary-search the
 * sorted millisecond timestamps. The At methods take seconds and return NaN or 0 where no sample
 * pair applies. getRawDoubleAt also takes a hint index, so that a forward walk stays linear. Unit
 * conversion is applied only by the getDouble methods, through the parameter's conversion type and
 * unit index.
 */
#include "telemetryvar.h"

#include "sensors.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Comparators that compare a double time with a sample's integer millisecond time, one for each
// argument order, for upper_bound and lower_bound.
bool timeBefore(double ms, const TelemetryItem& item)
{
    return ms < double(item.getTimestamp());
}

bool itemBefore(const TelemetryItem& item, double ms)
{
    return double(item.getTimestamp()) < ms;
}

// a equals b up to rounding of the millisecond arithmetic.
bool fuzzyEqual(double a, double b)
{
    // Relative test: the difference times 10^12 may not exceed the smaller magnitude, e.g. 1000
    // and 1000.0000000001 match (100 <= 1000); when either value is 0, only exact equality passes.
    return std::fabs(a - b) * 1000000000000.0 <= std::min(std::fabs(a), std::fabs(b));
}

} // namespace

TelemetryVar::TelemetryVar(int param, const QString& name, const QString& rawUnit)
    : m_param(param), m_name(name), m_rawUnit(rawUnit)
{
}

QString TelemetryVar::getUnit() const
{
    return GetTelemetryUnit(m_rawUnit, m_unitIndex);
}

void TelemetryVar::setUnit(const QString& rawUnit)
{
    if (rawUnit == m_rawUnit)
        return;
    m_rawUnit = rawUnit;
    m_convertType = 0;
    m_unitIndex = 0;
}

void TelemetryVar::setConvertIndex(unsigned char conversionType, unsigned char unitIndex)
{
    m_convertType = conversionType;
    m_unitIndex = unitIndex;
}

int TelemetryVar::getType() const
{
    return m_items.isEmpty() ? 0 : m_items.constFirst().getType();
}

int TelemetryVar::getDecimals() const
{
    return m_items.isEmpty() ? 0 : m_items.constFirst().getDecimals();
}

const TelemetryItem* TelemetryVar::getMin() const
{
    // An index outside the vector, whether -1 or left stale by writable access, gives null rather
    // than a wrong sample.
    if (m_minIndex < 0 || m_minIndex >= m_items.size())
        return nullptr;
    return &m_items.at(m_minIndex);
}

const TelemetryItem* TelemetryVar::getMax() const
{
    if (m_maxIndex < 0 || m_maxIndex >= m_items.size())
        return nullptr;
    return &m_items.at(m_maxIndex);
}

double TelemetryVar::getMinDouble() const
{
    const TelemetryItem* item = getMin();
    return item ? item->getDouble(this) : 0.0;
}

double TelemetryVar::getMaxDouble() const
{
    const TelemetryItem* item = getMax();
    return item ? item->getDouble(this) : 0.0;
}

long TelemetryVar::getMaxTime() const
{
    return m_items.isEmpty() ? 0 : m_items.constLast().getTimestamp();
}

void TelemetryVar::addItem(const TelemetryItem& item, bool updateMinMax)
{
    m_items.append(item);
    if (!updateMinMax)
        return;
    const int count = m_items.size();
    const int index = count - 1;
    // Indices not yet determined (or made stale by writable access) need one scan;
    // after that each sample costs one comparison per end.
    if (m_maxIndex < 0 || m_maxIndex >= count || m_minIndex < 0 || m_minIndex >= count) {
        this->updateMinMax();
        return;
    }
    const double value = item.getRawDouble();
    // Negated comparisons send ties to the newer sample, e.g. a max of 5 at index 2 and a new 5 at
    // index 7 moves the max to 7; a NaN value takes both indices, since no comparison with it is
    // true.
    if (!(valueAt(m_maxIndex) > value))
        m_maxIndex = index;
    if (!(value > valueAt(m_minIndex)))
        m_minIndex = index;
}

void TelemetryVar::updateMinMax()
{
    if (m_items.isEmpty()) {
        m_minIndex = -1;
        m_maxIndex = -1;
        return;
    }
    int minIndex = 0;
    int maxIndex = 0;
    // Seeded with the first sample so the loop starts at index 1; >= and <= hand ties to the later
    // sample.
    double minValue = valueAt(0);
    double maxValue = minValue;
    for (int i = 1; i < m_items.size(); ++i) {
        const double value = valueAt(i);
        if (value >= maxValue) {
            maxValue = value;
            maxIndex = i;
        }
        if (value <= minValue) {
            minValue = value;
            minIndex = i;
        }
    }
    m_minIndex = minIndex;
    m_maxIndex = maxIndex;
}

int TelemetryVar::getIndexByTimestamp(long ms) const
{
    if (m_items.isEmpty() || ms > m_items.constLast().getTimestamp())
        return -1;
    if (ms < m_items.constFirst().getTimestamp())
        return 0;
    // upper_bound gives the first sample after ms, so the one before it is the last at or before
    // ms; e.g. times 0, 100, 200 give 1 for ms 150 and 2 for ms 200.
    const auto it = std::upper_bound(m_items.cbegin(), m_items.cend(), ms,
                                     [](long t, const TelemetryItem& item) {
                                         return t < item.getTimestamp();
                                     });
    return int(it - m_items.cbegin()) - 1;
}

double TelemetryVar::getRawDoubleAt(double seconds, Method method, int* hint) const
{
    const int count = m_items.size();
    if (count == 0)
        return notANumber;
    const double x = seconds * 1000.0;
    if (std::isnan(x))
        return notANumber;
    // At or past the last sample, and for negative times, the end value is returned and the hint
    // moved there without any pair search.
    if (x >= double(m_items.constLast().getTimestamp())) {
        if (hint)
            *hint = count - 1;
        return valueAt(count - 1);
    }
    if (x < 0) {
        if (hint)
            *hint = 0;
        return valueAt(0);
    }
    // A negative hint counts as 0, and a hint already at the last sample leaves no pair.
    const int start = hint ? std::max(*hint, 0) : 0;
    if (start >= count - 1)
        return notANumber;
    // The pair i, i + 1 with t(i) <= x < t(i + 1), searched at or after the hint. A caller
    // walking forward finds it at the hint or the pair after it: looked at first, so that
    // a walk over a whole log is one pass rather than a search per step.
    int i = -1;
    // E.g. times 0, 100, 200, 300 with hint 1 and x = 250: pair 1 (100..200) misses and pair 2
    // (200..300) matches, with no binary search.
    for (int k = start; k < std::min(start + 2, count - 1) && i < 0; ++k) {
        if (double(m_items.at(k).getTimestamp()) <= x && x < double(m_items.at(k + 1).getTimestamp()))
            i = k;
    }
    if (i < 0) {
        // The binary search starts at the hint, so a time before the hint's sample ends with i
        // below start; a time between 0 and the first sample ends with i = -1. Both yield NaN.
        const auto it = std::upper_bound(m_items.cbegin() + start, m_items.cend(), x, timeBefore);
        i = int(it - m_items.cbegin()) - 1;
    }
    if (i < start || i >= count - 1)
        return notANumber;
    const double t0 = double(m_items.at(i).getTimestamp());
    const double t1 = double(m_items.at(i + 1).getTimestamp());
    if (!(t0 <= x && x < t1)) // only possible while samples are out of order
        return notANumber;
    if (hint)
        *hint = i;
    const double v0 = valueAt(i);
    switch (method) {
    case Linear:
        // In doubles: the difference of two 32-bit values may not fit in 32 bits.
        return v0 + (x - t0) / (t1 - t0) * (valueAt(i + 1) - v0);
    case PreviousUnlessGap:
        // For a pair 3000 ms apart, the first sample's own time still returns its value, matched
        // with fuzzyEqual because x comes from seconds * 1000; any later time inside that gap
        // returns NaN.
        if (t1 - t0 <= double(maxSampleGapMs) || fuzzyEqual(t0, x))
            return v0;
        return notANumber;
    case Previous:
    default:
        return v0;
    }
}

double TelemetryVar::getDoubleAt(double seconds, Method method, int* hint) const
{
    return ConvertTelemetryVal(getRawDoubleAt(seconds, method, hint), m_convertType, m_unitIndex);
}

double TelemetryVar::getDoubleCourseAt(double seconds) const
{
    const int count = m_items.size();
    const double x = seconds * 1000.0;
    if (count == 0 || std::isnan(x))
        return 0.0;
    if (x >= double(m_items.constLast().getTimestamp()))
        return valueAt(count - 1);
    // This tests seconds rather than x: a time after 0 but before the first sample finds no pair
    // below and returns 0.
    if (seconds <= 0)
        return valueAt(0);
    const auto it = std::upper_bound(m_items.cbegin(), m_items.cend(), x, timeBefore);
    const int i = int(it - m_items.cbegin()) - 1;
    if (i < 0 || i >= count - 1)
        return 0.0;
    const double t0 = double(m_items.at(i).getTimestamp());
    const double t1 = double(m_items.at(i + 1).getTimestamp());
    if (!(t0 <= x && x < t1))
        return 0.0;
    const double v0 = valueAt(i);
    const double v1 = valueAt(i + 1);
    double difference = v1 - v0;
    // Differences above 180 degrees go the other way round: 350 to 10 becomes +20 instead of -340,
    // so the midpoint is 360; the result is not brought back into 0..360.
    if (std::fabs(difference) > 180.0)
        difference += v1 > v0 ? -360.0 : 360.0;
    return v0 + (x - t0) / (t1 - t0) * difference;
}

double TelemetryVar::getIntAt(double seconds) const
{
    const int count = m_items.size();
    const double x = seconds * 1000.0;
    if (count == 0 || std::isnan(x))
        return 0.0;
    if (x >= double(m_items.constLast().getTimestamp()))
        return m_items.constLast().getRawInt();
    if (seconds <= 0)
        return m_items.constFirst().getRawInt();
    // The first sample at or after the time; one exists, since x lies before the last.
    const auto it = std::lower_bound(m_items.cbegin(), m_items.cend(), x, itemBefore);
    // E.g. times 0, 100, 200 and 0.15 s give the sample at 200.
    return it == m_items.cend() ? 0.0 : double(it->getRawInt());
}

void TelemetryVar::removeBeforeTimestamp(long ms)
{
    if (m_items.isEmpty() || ms < 0)
        return;
    // Past the last sample nothing is kept. Otherwise the last sample at or before ms survives as
    // the value in force at the new time 0; e.g. times 0, 100, 200 with ms 150 keep 100 and 200,
    // shifted to -50 and 50. A time before the first sample erases nothing.
    if (ms > m_items.constLast().getTimestamp()) {
        m_items.clear();
    } else {
        const int first = getIndexByTimestamp(ms);
        if (first > 0)
            m_items.erase(m_items.begin(), m_items.begin() + first);
    }
    for (TelemetryItem& item : m_items)
        item.setTimestamp(item.getTimestamp() - ms);
    // Erasing and shifting leave the min and max indices stale, so they are rescanned.
    updateMinMax();
}

void TelemetryVar::removeAfterTimestamp(long ms)
{
    if (m_items.isEmpty() || m_items.constLast().getTimestamp() < ms)
        return;
    // A time before the first sample counts as index 0; e.g. times 0, 100, 200, 300 with ms 150
    // give last 1 and keep 0, 100, 200. When at most one sample follows the kept one, nothing is
    // cut.
    const int last = ms >= m_items.constFirst().getTimestamp() ? getIndexByTimestamp(ms) : 0;
    // Keep the last sample at or before ms and the one after it.
    if (m_items.size() >= last + 3)
        m_items.resize(last + 2);
    updateMinMax();
}

long TelemetryVar::normalizeItems(long t0, long maxTime)
{
    // The indices are cleared first because sorting moves samples, and an empty vector returns
    // before updateMinMax runs.
    m_minIndex = -1;
    m_maxIndex = -1;
    if (!std::is_sorted(m_items.cbegin(), m_items.cend(), TelemetryItem::lessThan))
        std::stable_sort(m_items.begin(), m_items.end(), TelemetryItem::lessThan);
    if (m_items.isEmpty())
        return 0;
    if (t0 != 0) {
        for (TelemetryItem& item : m_items)
            item.setTimestamp(item.getTimestamp() - t0);
    }
    // The samples are sorted, so all those beyond maxTime sit at the end.
    while (!m_items.isEmpty() && m_items.constLast().getTimestamp() > maxTime)
        m_items.removeLast();
    if (m_items.isEmpty())
        return 0;
    updateMinMax();
    return m_items.constLast().getTimestamp();
}

bool TelemetryVar::isGPSLat() const
{
    if (m_items.isEmpty())
        return false;
    const TelemetryItem& first = m_items.constFirst();
    // Only the first sample's flags decide; an empty or non-GPS parameter is never a latitude.
    return first.getType() == TelemetryItem::TypeGPS
           && !(first.getDecimals() & TelemetryItem::LongitudeFlag);
}

QString TelemetryVar::toString() const
{
    return m_name + QLatin1String(" \t[") + m_rawUnit + QLatin1Char(']');
}
