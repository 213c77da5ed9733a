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

QString WriteFailure::creationReason(const QString& folder, int errorCode, const QString& fallback)
{
    // The folder tells a read-only or full disk whatever errno was left by the attempt.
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
    if (errorCode != 0)
        return reason(errorCode);
    return fallback.isEmpty() ? reason(0) : fallback;
}
