/*
 * Asks Linux to back a large memory block with transparent huge pages. On other systems the call
 * does nothing.
 */
#include "largeblock.h"

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

void adviseHugePages(void* data, size_t bytes)
{
#ifdef Q_OS_LINUX
    constexpr quintptr kPage = 4096;
    constexpr size_t kWorthIt = size_t(4) << 20;
    if (!data || bytes < kWorthIt)
        return;
    // Only whole pages inside the block are advised: the start rounds up and the stop rounds down
    // to 4096 bytes.
    const quintptr start = (quintptr(data) + kPage - 1) & ~(kPage - 1);
    const quintptr stop = (quintptr(data) + bytes) & ~(kPage - 1);
    if (stop > start)
        madvise(reinterpret_cast<void*>(start), size_t(stop - start), MADV_HUGEPAGE);
#else
    Q_UNUSED(data)
    Q_UNUSED(bytes)
#endif
}
