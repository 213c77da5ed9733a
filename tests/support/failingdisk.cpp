// The definitions below replace the C library's own: the inline wrappers of a fortified
// build would stand in their way.
#undef _FORTIFY_SOURCE

#include "failingdisk.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

enum Mode
{
    Off,
    ReadOnly,
    Full
};

// Stored last by set() and alone by clear(), so the hooks see Off while the folder and room
// change, and see the new values once the mode is on.
std::atomic<int> g_mode{Off};
// Bytes the full disk still takes. takeRoom() lowers it, write() returns what was not written, and
// unlink() adds a removed file's size when asked.
std::atomic<long long> g_room{0};
std::atomic<int> g_error{ENOSPC};
std::atomic<long long> g_shownFree{-1};
std::atomic<bool> g_removalFreesRoom{false};
// The folder as given and as the system names it; set while the mode is Off.
std::mutex g_lock;
std::string g_folder;
std::string g_canonical;

// RTLD_NEXT finds the next definition after this one, the C library's. Each hook caches it in a
// function-local static.
template <typename Function>
Function real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Matches whole path components only: folder "/tmp/a" matches "/tmp/a" and "/tmp/a/b" but not
// "/tmp/ab". An empty folder matches nothing.
bool startsWithFolder(const std::string& path, const std::string& folder)
{
    return !folder.empty() && path.compare(0, folder.size(), folder) == 0
           && (path.size() == folder.size() || path[folder.size()] == '/');
}

bool inFolder(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_lock);
    // Both spellings are tried. A path given to open() may go through a link, while /proc/self/fd
    // reports the resolved name.
    return startsWithFolder(path, g_folder) || startsWithFolder(path, g_canonical);
}

// The folder a descriptor names (AT_FDCWD: the working folder); empty when unknown.
std::string folderOf(int fd)
{
    char buffer[PATH_MAX];
    if (fd == AT_FDCWD)
        return getcwd(buffer, sizeof(buffer)) ? std::string(buffer) : std::string();
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    // readlink() writes no terminating zero, so the returned size bounds the string. One byte is
    // kept spare.
    const ssize_t size = readlink(link.c_str(), buffer, sizeof(buffer) - 1);
    return size > 0 ? std::string(buffer, size_t(size)) : std::string();
}

bool beneath(const char* path)
{
    if (g_mode.load() == Off || !path)
        return false;
    // Relative paths are joined to the working folder textually, with no "." or ".." resolved,
    // before comparing.
    if (path[0] == '/')
        return inFolder(path);
    const std::string base = folderOf(AT_FDCWD);
    return !base.empty() && inFolder(base + '/' + path);
}

bool fileBeneath(int fd)
{
    if (g_mode.load() == Off)
        return false;
    const std::string name = folderOf(fd);
    // Descriptors on pipes or sockets name no absolute path, such as "pipe:[...]", so the leading
    // '/' check leaves them out.
    return !name.empty() && name[0] == '/' && inFolder(name);
}

bool writeIntent(int flags)
{
    // O_RDONLY is 0, so a plain read open never counts as a write.
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0;
}

int refuse(int code)
{
    errno = code;
    return -1;
}

// Both opens go through this one: on this system's 64-bit C library they are the same call.
int openBelow(const char* path, int flags, va_list arguments)
{
    // The mode argument exists only when O_CREAT or O_TMPFILE is given, and only then may it be
    // read. O_TMPFILE shares bits with O_DIRECTORY, so the whole mask must match. Otherwise 0 is
    // passed on, which the call ignores.
    const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
    if (g_mode.load() == ReadOnly && writeIntent(flags) && beneath(path))
        return refuse(EROFS);
    static const auto function = real<int (*)(const char*, int, ...)>("open64");
    return function(path, flags, mode);
}

// The bytes a write may put on a full disk: what is left of the room, at most `count`.
long long takeRoom(size_t count)
{
    // Compare-and-swap loop, so concurrent writers never take the same bytes. On failure
    // compare_exchange_weak reloads room and the loop retries. Example: room 10 and a 4-byte write
    // take 4, leaving 6. An 8-byte write then takes 6, leaving 0. The next write gets 0 and is
    // refused.
    long long room = g_room.load();
    long long take = 0;
    do {
        if (room <= 0)
            return 0;
        take = std::min<long long>(room, (long long)(count));
    } while (!g_room.compare_exchange_weak(room, room - take));
    return take;
}

template <typename Status>
int adjusted(int result, const char* path, Status* status)
{
    // Only a successful query on a path below the folder is changed. Everything else returns the
    // real figures.
    if (result != 0 || !beneath(path))
        return result;
    if (g_mode.load() == ReadOnly) {
        status->f_flag |= ST_RDONLY;
    } else if (g_shownFree.load() >= 0) {
        const unsigned long unit = status->f_frsize ? status->f_frsize : status->f_bsize;
        // The shown free bytes are divided by the fragment size, or the block size if that is
        // zero. Example: 10000 bytes with a 4096-byte unit report 2 blocks.
        status->f_bavail = status->f_bfree = unit ? g_shownFree.load() / (long long)(unit) : 0;
    } else if (g_room.load() <= 0) {
        // With room left and no shown-free value, the real figures stay.
        status->f_bavail = status->f_bfree = 0;
    }
    return result;
}

} // namespace

extern "C" int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const int fd = openBelow(path, flags, arguments);
    va_end(arguments);
    return fd;
}

// The name Qt opens files by.
extern "C" int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const int fd = openBelow(path, flags, arguments);
    va_end(arguments);
    return fd;
}

extern "C" ssize_t write(int fd, const void* buffer, size_t count)
{
    static const auto function = real<ssize_t (*)(int, const void*, size_t)>("write");
    const int mode = g_mode.load();
    // Zero-byte writes and descriptors outside the folder reach the real write() even while a disk
    // is set.
    if (mode == Off || count == 0 || !fileBeneath(fd))
        return function(fd, buffer, count);
    if (mode == ReadOnly)
        return refuse(EROFS);
    const long long take = takeRoom(count);
    if (take == 0)
        return refuse(g_error.load());
    const ssize_t written = function(fd, buffer, size_t(take));
    // What was not written is room again.
    g_room.fetch_add(take - std::max<ssize_t>(written, 0));
    return written;
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    // Either end below the folder is enough to refuse, so nothing moves into or out of it.
    if (g_mode.load() == ReadOnly && (beneath(from) || beneath(to)))
        return refuse(EROFS);
    static const auto function = real<int (*)(const char*, const char*)>("rename");
    return function(from, to);
}

extern "C" int unlink(const char* path) noexcept
{
    const bool below = beneath(path);
    if (g_mode.load() == ReadOnly && below)
        return refuse(EROFS);
    static const auto function = real<int (*)(const char*)>("unlink");
    struct stat removed {};
    // Only checked when removal frees room. lstat() runs before removing, while the size can still
    // be read. It does not follow links, and only regular files count.
    const bool freesRoom = below && g_mode.load() == Full && g_removalFreesRoom.load() && ::lstat(path, &removed) == 0
                           && S_ISREG(removed.st_mode);
    const int result = function(path);
    // Room comes back only if the real unlink succeeded.
    if (result == 0 && freesRoom)
        g_room.fetch_add(removed.st_size);
    return result;
}

extern "C" int rmdir(const char* path) noexcept
{
    if (g_mode.load() == ReadOnly && beneath(path))
        return refuse(EROFS);
    static const auto function = real<int (*)(const char*)>("rmdir");
    return function(path);
}

extern "C" int statvfs(const char* path, struct statvfs* status) noexcept
{
    static const auto function = real<int (*)(const char*, struct statvfs*)>("statvfs");
    return adjusted(function(path, status), path, status);
}

extern "C" int statvfs64(const char* path, struct statvfs64* status) noexcept
{
    static const auto function = real<int (*)(const char*, struct statvfs64*)>("statvfs64");
    return adjusted(function(path, status), path, status);
}

namespace failingdisk {

namespace {

bool set(const std::string& folder, Mode mode, const FullDisk& disk)
{
    // Clearing first keeps the hooks passing calls through while the folder strings change. A
    // missing folder leaves the disk cleared and returns false.
    clear();
    char* canonical = realpath(folder.c_str(), nullptr);
    if (!canonical)
        return false;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_folder = folder;
        g_canonical = canonical;
    }
    std::free(canonical);
    g_room.store(disk.room);
    g_error.store(disk.error);
    g_shownFree.store(disk.shownFree);
    g_removalFreesRoom.store(disk.removalFreesRoom);
    g_mode.store(mode);
    return true;
}

bool set(const QString& folder, Mode mode, const FullDisk& disk)
{
    // Local 8-bit bytes, the form the C library's paths take.
    return set(std::string(QFile::encodeName(folder).constData()), mode, disk);
}

// The disk a preloaded copy is given in KADREL_FAILING_DISK, read before the program starts
// (no Qt here: its start may not have run yet).
void setFromEnvironment()
{
    const char* setting = std::getenv("KADREL_FAILING_DISK");
    if (!setting)
        return;
    std::string folder;
    // Full with room 0 by default, so "folder=<path>" alone gives a disk that is full from the
    // start.
    Mode mode = Full;
    FullDisk disk;
    std::istringstream words{std::string(setting)};
    std::string word;
    // Whitespace-separated key=value words. Unknown keys are ignored, and atoll()/atoi() give 0
    // for unreadable numbers.
    while (words >> word) {
        const size_t equals = word.find('=');
        const std::string key = word.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : word.substr(equals + 1);
        if (key == "folder")
            folder = value;
        else if (key == "read-only")
            mode = ReadOnly;
        else if (key == "room")
            disk.room = std::atoll(value.c_str());
        else if (key == "error")
            disk.error = std::atoi(value.c_str());
        else if (key == "shown-free")
            disk.shownFree = std::atoll(value.c_str());
        else if (key == "removal-frees-room")
            disk.removalFreesRoom = true;
    }
    // The same message is printed when no folder was named at all.
    if (folder.empty() || !set(folder, mode, disk))
        std::fprintf(stderr, "KADREL_FAILING_DISK: no such folder: %s\n", folder.c_str());
}

} // namespace

bool setReadOnly(const QString& folder)
{
    return set(folder, ReadOnly, FullDisk());
}

bool setFull(const QString& folder, long long room)
{
    FullDisk disk;
    disk.room = room;
    return setFull(folder, disk);
}

bool setFull(const QString& folder, const FullDisk& disk)
{
    return set(folder, Full, disk);
}

void clear()
{
    // Only the mode changes. Room and folder keep their values until the next set().
    g_mode.store(Off);
}

} // namespace failingdisk

namespace {

// After the disk's own state in this file, which is set up in order before it.
struct EnvironmentDisk
{
    // Built at load, before main(). The globals above are defined earlier in this file, so they
    // are already constructed.
    EnvironmentDisk() { failingdisk::setFromEnvironment(); }
} g_environmentDisk;

} // namespace
