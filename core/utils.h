#ifndef UTILS_H
#define UTILS_H

#include <QCryptographicHash>
#include <QString>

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

#endif // UTILS_H
