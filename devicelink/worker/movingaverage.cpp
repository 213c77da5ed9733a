/*
 * Keeps the last 2N+1 position fixes in a ring and averages them. insert writes after the newest
 * fix and advances the reference index m_current, while moveNext advances it without adding a fix,
 * dropping the oldest fix once the index has passed it. get copies the fix N places after
 * m_current and replaces its coordinate and time with the means of the usable fixes.
 */
#include "movingaverage.h"

#include <QGeoCoordinate>

#include <cmath>

namespace {

// Milliseconds in a day, used to turn the mean time into a time of day.
constexpr long kDayMs = 86400000;

MyGeoPositionInfo emptyFix()
{
    MyGeoPositionInfo fix;
    fix.setTime(-1);
    fix.setSatellites(-1);
    return fix;
}

} // namespace

MovingAverage::MovingAverage(int n)
    : m_n(qMax(0, n)), m_capacity(2 * qMax(0, n) + 1)
{
    // A negative n counts as 0, giving a ring of one fix.
    m_ring.resize(m_capacity);
}

MovingAverage::~MovingAverage() = default;

void MovingAverage::insert(const MyGeoPositionInfo& fix)
{
    m_ring[(m_oldest + m_held) % m_capacity] = fix;
    m_current = (m_current + 1) % m_capacity;
    // Once the ring is full, the new fix has overwritten the oldest, so the oldest index moves on.
    if (m_held == m_capacity)
        m_oldest = (m_oldest + 1) % m_capacity;
    else
        ++m_held;
}

void MovingAverage::moveNext()
{
    if (m_held == 0)
        return;
    if (m_current == m_oldest) {
        --m_held;
        m_oldest = (m_oldest + 1) % m_capacity;
    }
    m_current = (m_current + 1) % m_capacity;
}

MyGeoPositionInfo MovingAverage::get() const
{
    if (m_held <= m_n)
        return emptyFix();
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;
    double time = 0;
    int summed = 0;
    int summed3d = 0;
    for (int k = 0; k < m_held; ++k) {
        const MyGeoPositionInfo& fix = m_ring[(m_oldest + k) % m_capacity];
        const QGeoCoordinate c = fix.coordinate();
        if (!c.isValid() || fix.getTime() <= 0)
            continue;
        latitude += c.latitude();
        longitude += c.longitude();
        time += double(fix.getTime());
        ++summed;
        if (c.type() == QGeoCoordinate::Coordinate3D) {
            altitude += c.altitude();
            ++summed3d;
        }
    }
    // With a full window this is the middle fix: for N = 1, after fixes a, b and c it is b.
    MyGeoPositionInfo result = m_ring[(m_current + m_n) % m_capacity];
    if (summed <= m_n) {
        result.setCoordinate(QGeoCoordinate());
        result.setTimestamp(QDateTime());
        result.setTime(-1);
        return result;
    }
    // Altitude averages only the 3D fixes, and only when more than N of them exist; otherwise the
    // mean is 2D.
    const QGeoCoordinate mean = summed3d > m_n
                                    ? QGeoCoordinate(latitude / summed, longitude / summed,
                                                     altitude / summed3d)
                                    : QGeoCoordinate(latitude / summed, longitude / summed);
    result.setCoordinate(mean);
    const long meanTime = long(std::llround(time / summed));
    result.setTime(meanTime);
    QDateTime timestamp = result.timestamp();
    // The date of the middle fix is kept, and only its time of day is set from the mean, read as
    // milliseconds.
    timestamp.setTime(QTime::fromMSecsSinceStartOfDay(int(meanTime % kDayMs)));
    result.setTimestamp(timestamp);
    return result;
}
