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
    case 0:
        return tr("the file could not be created");
    default:
        return qt_error_string(errorCode);
    }
}

QString WriteFailure::diskReason(const QString& folder)
{
    // The folder tells a read-only or full disk whatever errno a failed attempt left.
    const QByteArray path = QFile::encodeName(folder);
    if (::access(path.constData(), W_OK) != 0 && errno == EROFS)
        return reason(EROFS);
    struct statvfs disk {};
    if (::statvfs(path.constData(), &disk) == 0) {
        if (disk.f_flag & ST_RDONLY)
            return reason(EROFS);
        if (disk.f_bavail == 0 && disk.f_blocks > 0)
            return reason(ENOSPC);
    }
    return QString();
}

QString WriteFailure::writeReason(const QString& folder, int errorCode, const QString& text)
{
    const QString disk = diskReason(folder);
    if (!disk.isEmpty())
        return disk;
    return errorCode != 0 ? reason(errorCode) : text;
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
