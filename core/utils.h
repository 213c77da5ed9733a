#ifndef UTILS_H
#define UTILS_H

#include <QCryptographicHash>
#include <QIODevice>
#include <QString>

class QFile;

class Cryptographic
{
public:
    // Hashes the file at `path` with `algorithm` and compares the digest with `expected`
    // (hexadecimal, any letter case). The lower-case hexadecimal digest goes to `digest`
    // when given. False for a missing file, and, with a debug message, for a file that
    // cannot be opened or read to its end. Reentrant.
    static bool validateFileHash(const QString& path, const QString& expected,
                                 QCryptographicHash::Algorithm algorithm,
                                 QString* digest = nullptr);
};

// Staging files: a download, a restored file or a status file written beside its target
// and then renamed over it.
namespace StagingFile {

// Opens `file` (its name set) with `mode` as a file of its own, created new and exclusive.
// A stale regular file of that name is removed first; a symbolic link, or anything else
// that is not a regular file, is left alone and the open fails: nothing is ever written
// through a link planted under a staging name.
bool openNew(QFile* file, QIODevice::OpenMode mode);

} // namespace StagingFile

#endif // UTILS_H
