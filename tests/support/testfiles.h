// Small file helpers for tests: whole-file reads and writes and SHA-1 digests.

#ifndef TESTFILES_H
#define TESTFILES_H

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

// The file's bytes; "<missing>" when it cannot be read, so that a missing file never
// passes for an empty one.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces the file's content with data; false when not all of it was written.
inline bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// The SHA-1 digest of data in lower-case hex.
inline QString sha1(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
}

#endif // TESTFILES_H
