// No C library header declares read or pread here: some declare pread under another
// name, which these definitions would then clash with.

#include "failingreads.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>

extern "C" {
// C linkage gives these the same symbol names as the C library functions, so the process resolves
// its calls to them here.
ssize_t read(int fd, void* buffer, size_t count);
ssize_t pread(int fd, void* buffer, size_t count, off_t offset);
ssize_t pread64(int fd, void* buffer, size_t count, off_t offset);
// lseek and truncate are not replaced; they are only called.
off_t lseek(int fd, off_t offset, int whence) noexcept;
int truncate(const char* path, off_t length) noexcept;
}

namespace {

// -1 means no spot. The file is matched by device and inode, so any path or descriptor that
// reaches the same file meets the spot.
std::atomic<long long> g_offset{-1};
std::atomic<unsigned long long> g_device{0};
std::atomic<unsigned long long> g_inode{0};
std::atomic<int> g_positionedHits{0};
std::atomic<int> g_plainHits{0};

// The trigger: set before the reading starts and cleared after it, read by the readers.
std::atomic<long long> g_triggerOffset{-1};
std::atomic<unsigned long long> g_triggerDevice{0};
std::atomic<unsigned long long> g_triggerInode{0};
// Swapped to true by the first matching read, so then runs once; each later matching read only
// counts.
std::atomic<bool> g_triggered{false};
std::atomic<int> g_readsAfterTrigger{0};
// Called from whichever thread makes the first matching read. setTrigger replaces it only after
// setting g_triggerOffset to -1.
std::function<void()> g_then;

// The cut while ranges are read.
struct CutWhileRead
{
    std::mutex lock;
    std::condition_variable done;
    bool active = false;
    std::string path;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long heldFrom = 0;
    long long heldTo = 0;
    long long cutAfter = 0;
    long long cutBefore = -1;
    long long cutTo = 0;
    // Set only when truncate succeeded. Held reads wait on this flag alone.
    bool cut = false;
    // Becomes true when a held read went on after a successful cut.
    bool heldAfterCut = false;
};
CutWhileRead g_cut;
// Lets beforeRead skip the fstat call and the lock while no cut is set.
std::atomic<bool> g_cutActive{false};

using ReadFunction = ssize_t (*)(int, void*, size_t);
using PreadFunction = ssize_t (*)(int, void*, size_t, off_t);

ReadFunction realRead()
{
    // RTLD_NEXT finds the next definition after this one, which is the C library's. The static
    // keeps the lookup to the first call.
    static const auto function = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
    return function;
}

PreadFunction realPread()
{
    // Both wrappers pass their offset on to the library's pread64.
    static const auto function = reinterpret_cast<PreadFunction>(dlsym(RTLD_NEXT, "pread64"));
    return function;
}

bool isFile(int fd, const std::atomic<unsigned long long>& device, const std::atomic<unsigned long long>& inode)
{
    struct stat status;
    return fstat(fd, &status) == 0 && status.st_dev == device.load() && status.st_ino == inode.load();
}

// The spot's offset when fd is the file, else -1.
long long spotIn(int fd)
{
    const long long offset = g_offset.load();
    return offset >= 0 && isFile(fd, g_device, g_inode) ? offset : -1;
}

void noteTrigger(int fd, off_t offset)
{
    // Example: with a trigger at 4096, a read at 8192 counts and a read at 0 is ignored.
    const long long at = g_triggerOffset.load();
    if (at < 0 || offset < at || !isFile(fd, g_triggerDevice, g_triggerInode))
        return;
    if (g_triggered.exchange(true))
        ++g_readsAfterTrigger;
    else if (g_then)
        g_then();
}

// The count shortened to end before the spot; -1 when the read starts at or after it.
long long beforeSpot(long long spot, long long position, size_t count)
{
    // Example with the spot at 1000: position 900, count 200 gives 100; position 500, count 100
    // gives 100; position 1000 gives -1.
    if (spot < 0)
        return (long long)(count);
    if (position >= spot)
        return -1;
    return position + (long long)(count) > spot ? spot - position : (long long)(count);
}

// Before a positioned read: waits while it is one of the held ones. True when it is the
// one after which the file is cut.
bool beforeRead(int fd, off_t offset)
{
    if (!g_cutActive.load())
        return false;
    struct stat status;
    if (fstat(fd, &status) != 0)
        return false;
    std::unique_lock<std::mutex> lock(g_cut.lock);
    if (!g_cut.active || status.st_dev != g_cut.device || status.st_ino != g_cut.inode)
        return false;
    // The held range is checked first, so a read that lies in both ranges is held and never causes
    // the cut. After the one-minute limit, the read goes on with heldAfterCut unchanged.
    if (offset >= g_cut.heldFrom && offset < g_cut.heldTo) {
        g_cut.done.wait_for(lock, std::chrono::minutes(1), [] { return g_cut.cut; });
        g_cut.heldAfterCut = g_cut.heldAfterCut || g_cut.cut;
        return false;
    }
    // Several reads can qualify before the cut lands; cutAfterRead cuts only once.
    return offset >= g_cut.cutAfter && (g_cut.cutBefore < 0 || offset < g_cut.cutBefore) && !g_cut.cut;
}

void cutAfterRead()
{
    std::lock_guard<std::mutex> lock(g_cut.lock);
    if (g_cut.cut)
        return;
    // If truncate fails, cut stays false and held reads wait out the full minute. The notify is
    // sent either way.
    g_cut.cut = truncate(g_cut.path.c_str(), off_t(g_cut.cutTo)) == 0;
    g_cut.done.notify_all();
}

ssize_t positioned(int fd, void* buffer, size_t count, off_t offset)
{
    noteTrigger(fd, offset);
    // The read that causes the cut gets its real bytes, read before truncation, and skips the
    // bad-spot check.
    if (beforeRead(fd, offset)) {
        const ssize_t got = realPread()(fd, buffer, count, offset);
        cutAfterRead();
        return got;
    }
    const long long allowed = beforeSpot(spotIn(fd), offset, count);
    if (allowed < 0) {
        ++g_positionedHits;
        errno = EIO;
        return -1;
    }
    return realPread()(fd, buffer, size_t(allowed), offset);
}

} // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count)
{
    const long long spot = spotIn(fd);
    if (spot < 0)
        return realRead()(fd, buffer, count);
    // The current file position comes from the library's lseek. A read that stops short of the
    // spot leaves the next read starting at the spot, which then fails.
    const long long allowed = beforeSpot(spot, lseek(fd, 0, SEEK_CUR), count);
    if (allowed < 0) {
        ++g_plainHits;
        errno = EIO;
        return -1;
    }
    return realRead()(fd, buffer, size_t(allowed));
}

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset)
{
    return positioned(fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off_t offset)
{
    return positioned(fd, buffer, count, offset);
}

namespace failingreads {

bool setBadSpot(const char* path, long long offset)
{
    struct stat status;
    if (stat(path, &status) != 0)
        return false;
    // Turning the spot off first means no reader pairs the new file with the old offset while the
    // fields change. Storing the offset last switches the spot back on.
    g_offset.store(-1);
    g_device.store(status.st_dev);
    g_inode.store(status.st_ino);
    g_positionedHits.store(0);
    g_plainHits.store(0);
    g_offset.store(offset);
    return true;
}

bool setTrigger(const char* path, long long offset, std::function<void()> then)
{
    // Turned off first so readers skip noteTrigger while g_then and the flags are replaced.
    g_triggerOffset.store(-1);
    struct stat status;
    if (stat(path, &status) != 0)
        return false;
    g_triggerDevice.store(status.st_dev);
    g_triggerInode.store(status.st_ino);
    g_then = std::move(then);
    g_triggered.store(false);
    g_readsAfterTrigger.store(0);
    g_triggerOffset.store(offset);
    return true;
}

int positionedReadsAfterTrigger()
{
    return g_readsAfterTrigger.load();
}

bool setCutWhileRead(const char* path, long long heldFrom, long long heldTo, long long cutAfter, long long cutTo,
                     long long cutBefore)
{
    struct stat status;
    if (stat(path, &status) != 0)
        return false;
    std::lock_guard<std::mutex> lock(g_cut.lock);
    g_cut.path = path;
    g_cut.device = status.st_dev;
    g_cut.inode = status.st_ino;
    g_cut.heldFrom = heldFrom;
    g_cut.heldTo = heldTo;
    g_cut.cutAfter = cutAfter;
    g_cut.cutBefore = cutBefore;
    g_cut.cutTo = cutTo;
    g_cut.cut = false;
    g_cut.heldAfterCut = false;
    g_cut.active = true;
    // Set last, under the lock, after every field is in place.
    g_cutActive.store(true);
    return true;
}

bool cutBeforeHeldRead()
{
    std::lock_guard<std::mutex> lock(g_cut.lock);
    return g_cut.heldAfterCut;
}

void clear()
{
    g_offset.store(-1);
    g_triggerOffset.store(-1);
    std::lock_guard<std::mutex> lock(g_cut.lock);
    // notify_all makes held readers recheck, but their wait ends only once cut is true or the
    // minute runs out. The counters and g_then are left as they are.
    g_cut.active = false;
    g_cutActive.store(false);
    g_cut.done.notify_all();
}

int positionedHits()
{
    return g_positionedHits.load();
}

int plainHits()
{
    return g_plainHits.load();
}

} // namespace failingreads
