#ifndef FAILINGDISK_H
#define FAILINGDISK_H

#include <QString>

// A disk that takes no more, below one folder: a read-only one (opening a file there for
// writing, writing, renaming or removing a name fail with EROFS, and the disk says it is
// mounted read-only; making a folder is left alone, as the thread sanitizer makes one with
// it while it starts) or a full one (writes there fail with ENOSPC once `room` more bytes
// were written, and the disk then says it has no room left). Linked into a test, these take
// the place of the C library's functions for the whole process, so that the program's own
// writers (QFile, the zip writer) meet the disk where they really write; as root, as the
// tests run, neither permissions nor a read-only bind would stop them. Everything outside
// the folder, and everything while no disk is set, goes through untouched.
namespace failingdisk {

// False when the folder cannot be found.
bool setReadOnly(const QString& folder);
bool setFull(const QString& folder, long long room);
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
