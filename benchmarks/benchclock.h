#ifndef BENCHCLOCK_H
#define BENCHCLOCK_H

// Clocks and a quiet message handler shared by the benchmark executables.

#include <QtGlobal>

#include <ctime>

namespace bench {

inline void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

inline double cpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// This thread's CPU time: unlike the wall clock, it leaves out waiting for a processor.
inline double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

inline double wallSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

} // namespace bench

#endif // BENCHCLOCK_H
