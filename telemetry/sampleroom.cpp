#include "sampleroom.h"

#include <cstring>
#include <limits>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

constexpr quintptr kPage = 4096;
constexpr quintptr kHugePage = quintptr(2) << 20;
// Smaller rooms are taken as they are.
constexpr qint64 kWorthIt = qint64(4) << 20;
// Before the samples of a large block: glibc's 16 bytes and QVector's header of 24,
// with room to spare.
constexpr qint64 kHeaders = 64;
// The room is a twentieth larger than expected, so that an estimate a little short
// does not copy all the samples into twice the room.
constexpr int kMarginDivisor = 20;
// A vector's block is at most INT_MAX bytes with its headers: a room asked for beyond
// that would throw.
constexpr int kMostItems = int((qint64(std::numeric_limits<int>::max()) - kHeaders) / qint64(sizeof(TelemetryItem)));

} // namespace

namespace SampleRoom {

int expected(int held, double growth)
{
    const double samples = double(held) * growth + 16;
    return held == 0 || samples >= double(kMostItems) ? 0 : int(samples);
}

void reserve(QVector<TelemetryItem>* items, int expected)
{
    expected = qMin(expected, kMostItems);
    const int wanted = int(qMin<qint64>(qint64(expected) + expected / kMarginDivisor, kMostItems));
    if (wanted <= items->capacity())
        return;
    const qint64 bytes = qint64(wanted) * qint64(sizeof(TelemetryItem));
    if (bytes < kWorthIt) {
        items->reserve(wanted);
        return;
    }
    // glibc maps so large a block on its own, and the kernel places a mapping of whole
    // huge pages on a huge page boundary: the room is rounded up to them. Only the huge
    // pages within the expected samples are marked (before anything more is written
    // there), so that the rest, up to 2 MiB a parameter, is mapped in small pages as far
    // as it is used.
    const qint64 mapped = (bytes + kHeaders + qint64(kHugePage) - 1) / qint64(kHugePage) * qint64(kHugePage);
    QVector<TelemetryItem> room;
    room.reserve(int(qMin<qint64>((mapped - kHeaders) / qint64(sizeof(TelemetryItem)), kMostItems)));
#ifdef Q_OS_LINUX
    const quintptr start = quintptr(room.data()) & ~(kPage - 1);
    const quintptr hugeEnd = quintptr(room.data() + expected) & ~(kHugePage - 1);
    const quintptr stop = (quintptr(room.data() + room.capacity()) + kPage - 1) & ~(kPage - 1);
    if (hugeEnd > start)
        madvise(reinterpret_cast<void*>(start), size_t(hugeEnd - start), MADV_HUGEPAGE);
    const quintptr smallStart = qMax(start, hugeEnd);
    if (stop > smallStart)
        madvise(reinterpret_cast<void*>(smallStart), size_t(stop - smallStart), MADV_NOHUGEPAGE);
#endif
    room.resize(items->size());
    std::memcpy(static_cast<void*>(room.data()), items->constData(), size_t(items->size()) * sizeof(TelemetryItem));
    items->swap(room);
}

void map(char* begin, char* end)
{
    // A byte of each page is written here, before the samples come: the page is then
    // faulted in under the lock of its own mapping only, where asking the kernel to
    // populate the range holds the lock of the whole address space, so that every other
    // thread's mmap, munmap or brk (the window's too) waits while a worker that holds it
    // is kept from running. Under a hypervisor that keeps page tables of its own, only
    // an access through this mapping makes the page ready for the thread that writes the
    // samples (without it the copying of the samples took five times as long).
    for (char* p = begin; p < end; p = reinterpret_cast<char*>((quintptr(p) + kPage) & ~(kPage - 1)))
        *reinterpret_cast<volatile char*>(p) = 0;
}

void giveBack(QVector<TelemetryItem>* items)
{
#if defined(Q_OS_LINUX)
    if (!items->isDetached())
        return;
    // Whole pages only: the one the last sample stands in keeps its place.
    const quintptr start = (quintptr(items->constData() + items->size()) + kPage - 1) & ~(kPage - 1);
    const quintptr stop = quintptr(items->constData() + items->capacity()) & ~(kPage - 1);
    if (stop > start) {
        // A room mapped on its own (reserve) is left to small pages from here on: the
        // kernel would otherwise merge the huge page the last sample stands in back to a
        // whole one in the background, taking the room again. Not in the shared heap: the
        // mark would outlive the vector and split the heap's mapping once per parameter.
        if (qint64(items->capacity()) * qint64(sizeof(TelemetryItem)) >= kWorthIt)
            madvise(reinterpret_cast<void*>(start), size_t(stop - start), MADV_NOHUGEPAGE);
        madvise(reinterpret_cast<void*>(start), size_t(stop - start), MADV_DONTNEED);
    }
#else
    Q_UNUSED(items)
#endif
}

} // namespace SampleRoom
