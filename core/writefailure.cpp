/*
 * Turns errno values and the state of a folder's disk into readable reasons for failed writes, and
 * records the first failed write of a file. writeReason and creationReason ask the disk first
 * through diskReason, so a full or read-only disk is named whatever errno says. CheckedFile reads
 * errno right after the write that set it.
 */
#include "writefailure.h"

#include <QFile>

#include <cerrno>

#include <sys/statvfs.h>
#include <unistd.h>

QString WriteFailure::reason(int errorCode)
{
    switch (errorCode) {
    case ENOSPC:
    case EDQUOT:
        return tr("disk full");
    case EROFS:
        return tr("read-only disk");
    // Zero means no errno is known; creationReason uses it when no other reason turned up.
    case 0:
        return tr("the file could not be created");
    default:
        return qt_error_string(errorCode);
    }
}

QString WriteFailure::diskReason(const QString& folder, qint64 needed)
{
    // The folder tells a read-only or full disk whatever errno a failed attempt left.
    const QByteArray path = QFile::encodeName(folder);
    // Only an EROFS answer from access counts here; other access failures, such as missing
    // permission, go on to the statvfs check.
    if (::access(path.constData(), W_OK) != 0 && errno == EROFS)
        return reason(EROFS);
    struct statvfs disk {};
    if (::statvfs(path.constData(), &disk) == 0) {
        if (disk.f_flag & ST_RDONLY)
            return reason(EROFS);
        // A nearly full disk still shows some room, less than a write needed.
        const unsigned long long unit = disk.f_frsize != 0 ? disk.f_frsize : disk.f_bsize;
        const unsigned long long room = (unsigned long long)(disk.f_bavail) * unit;
        // A filesystem that reports f_blocks of 0 is never called full.
        if (disk.f_blocks > 0 && (disk.f_bavail == 0 || (needed > 0 && room < (unsigned long long)(needed))))
            return reason(ENOSPC);
    }
    return QString();
}

QString WriteFailure::writeReason(const QString& folder, int errorCode, const QString& text, qint64 needed)
{
    const QString disk = diskReason(folder, needed);
    if (!disk.isEmpty())
        return disk;
    return errorCode != 0 ? reason(errorCode) : text;
}

bool WriteFailure::diskRefuses(const QString& folder, int errorCode, qint64 needed)
{
    switch (errorCode) {
    case ENOSPC:
    case EDQUOT:
    case EROFS:
    case EIO:
        return true;
    default:
        return !diskReason(folder, needed).isEmpty();
    }
}

QString WriteFailure::creationReason(const QString& folder, int errorCode, const QString& fallback)
{
    const QString why = writeReason(folder, errorCode, fallback);
    return why.isEmpty() ? reason(0) : why;
}

QString WriteFailure::withReason(const QString& message, const QString& reason)
{
    return reason.isEmpty() ? message : tr("%1\nReason: %2").arg(message, reason);
}

qint64 CheckedFile::writeData(const char* data, qint64 length)
{
    // errno is cleared first, so a value left by an earlier call is never recorded.
    errno = 0;
    const qint64 written = QFile::writeData(data, length);
    // A short count means the system refused the rest: its errno is still there.
    if (written != length && !m_failed) {
        // Only the first failure is kept; later writes leave it alone until open resets it.
        m_failed = true;
        m_errorCode = errno;
        // A negative count (an error) counts the whole length as unwritten.
        m_unwritten = length - qMax<qint64>(written, 0);
    }
    return written;
}
