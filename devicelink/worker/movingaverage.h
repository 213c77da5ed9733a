#ifndef MOVINGAVERAGE_H
#define MOVINGAVERAGE_H

#include "nmealogloader.h"

#include <QVector>

// Smooths a stream of position fixes over a window of 2N+1 fixes: get() gives the fix in
// the middle of the window with the mean position, altitude and time of the window's
// usable fixes. Fixes go in with insert(); at the end of the stream moveNext() slides the
// window on without a new fix.
class MovingAverage
{
public:
    explicit MovingAverage(int n);
    virtual ~MovingAverage();

    void insert(const MyGeoPositionInfo& fix);
    void moveNext();
    // The smoothed fix of the current window position; a fix without coordinate,
    // timestamp and time (-1) while N or fewer fixes are held or usable.
    MyGeoPositionInfo get() const;

    int held() const { return m_held; }
    int halfWindow() const { return m_n; }

private:
    int m_n;
    QVector<MyGeoPositionInfo> m_ring;
    int m_oldest = 0;
    int m_held = 0;
    int m_capacity;
    int m_current = 0;
};

#endif // MOVINGAVERAGE_H
