#include "largeblock.h"

#ifdef Q_OS_LINUX
#include <sys/mman.h>

namespace {

// Gives the advice for the whole pages of a block of at least `least` bytes; a kernel
// that does not know the advice refuses it, and the block stays as it was.
void adviseWholePages(void* data, size_t bytes, size_t least, int advice)
{
    constexpr quintptr kPage = 4096;
    if (!data || bytes < least)
        return;
    const quintptr start = (quintptr(data) + kPage - 1) & ~(kPage - 1);
    const quintptr stop = (quintptr(data) + bytes) & ~(kPage - 1);
    if (stop > start)
        madvise(reinterpret_cast<void*>(start), size_t(stop - start), advice);
}

} // namespace
#endif

void adviseHugePages(void* data, size_t bytes)
{
#ifdef Q_OS_LINUX
    adviseWholePages(data, bytes, size_t(4) << 20, MADV_HUGEPAGE);
#else
    Q_UNUSED(data)
    Q_UNUSED(bytes)
#endif
}

void populatePages(void* data, size_t bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    adviseWholePages(data, bytes, size_t(64) << 10, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(data)
    Q_UNUSED(bytes)
#endif
}
