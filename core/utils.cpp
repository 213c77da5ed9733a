/*
 * Hashes a file in fixed-size chunks with the requested algorithm and compares the hexadecimal
 * digest with an expected one, ignoring letter case. Failures to open or read the file are written
 * to the core debug log.
 */
#include "utils.h"

#include "corelog.h"

#include <QDebug>
#include <QFile>

#include <vector>

namespace {

// Reading 64 KiB at a time bounds memory whatever the file size, and each count always fits the
// int that addData takes.
constexpr qint64 kHashChunk = 64 * 1024;

void reportReadError(const QString& path)
{
    qCDebug(kadrelCore).noquote() << QStringLiteral("File \"%1\" read error.").arg(path);
}

} // namespace

bool Cryptographic::validateFileHash(const QString& path, const QString& expected,
                                     QCryptographicHash::Algorithm algorithm, QString* digest)
{
    if (!QFile::exists(path))
        return false;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.isReadable()) {
        reportReadError(path);
        return false;
    }

    // Firmware images can be large: hash them a chunk at a time.
    QCryptographicHash hash(algorithm);
    std::vector<char> buffer(kHashChunk);
    for (;;) {
        const qint64 count = file.read(buffer.data(), kHashChunk);
        // A read error ends the check with false instead of comparing a digest of only part of the
        // file.
        if (count < 0) {
            reportReadError(path);
            return false;
        }
        if (count == 0)
            break;
        hash.addData(buffer.data(), static_cast<int>(count));
    }
    file.close();

    // toHex gives lower-case digits, and the case-insensitive compare lets an upper-case expected
    // digest match.
    const QString text = QString::fromLatin1(hash.result().toHex());
    if (digest)
        *digest = text;
    return expected.compare(text, Qt::CaseInsensitive) == 0;
}
