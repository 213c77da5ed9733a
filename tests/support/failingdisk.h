#ifndef FAILINGDISK_H
#define FAILINGDISK_H

#include <QString>

#include <cerrno>

// A disk that takes no more, below one folder: a read-only one (opening a file there for
// writing, writing, renaming or removing a name fail with EROFS, and the disk says it is
// mounted read-only; making a folder is left alone, as the thread sanitizer makes one with
// it while it starts) or a full one (a write there that needs more than is left of the room
// is cut short, every write after it fails, and the disk then says it has no room left, or
// the room it is told to show). Linked into a test, these take the place of the C library's
// functions for the whole process, so that the program's own writers (QFile, the zip writer)
// meet the disk where they really write; as root, as the tests run, neither permissions nor
// a read-only bind would stop them. Everything outside the folder, and everything while no
// disk is set, goes through untouched.
//
// Built as a library of its own (kadrel_failingdisk), it can be preloaded into the program
// for a walk: KADREL_FAILING_DISK="folder=<path> [read-only] [room=<bytes>] [error=<errno>]
// [shown-free=<bytes>] [removal-frees-room]" sets the disk at start.
namespace failingdisk {

struct FullDisk
{
    // The bytes the disk still takes.
    long long room = 0;
    // What every write gets once the room is used up.
    int error = ENOSPC;
    // The free room the disk reports (statvfs); -1: what is left of `room`, so none once
    // it is used up. A disk that refuses writes may still report some.
    long long shownFree = -1;
    // A removed file gives its bytes back to the room, as on a real disk.
    bool removalFreesRoom = false;
};

// False when the folder cannot be found.
bool setReadOnly(const QString& folder);
bool setFull(const QString& folder, long long room);
bool setFull(const QString& folder, const FullDisk& disk);
void clear();

// Clears the disk when it goes.
class Scope
{
public:
    Scope() = default;
    ~Scope() { clear(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

} // namespace failingdisk

#endif // FAILINGDISK_H
