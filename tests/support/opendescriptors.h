#ifndef OPENDESCRIPTORS_H
#define OPENDESCRIPTORS_H

// The descriptors this process holds on files and folders below given folders, as
// /proc/self/fd names them: what keeps a volume busy, so that it cannot be ejected. A
// handle that only names a folder (O_PATH) counts too; so does a file removed while open.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <dirent.h>
#include <unistd.h>

namespace OpenDescriptors {

// A folder's path as the system names it for an open descriptor (links resolved), also
// for a folder that is not there (yet): resolved as far as it exists.
inline QString systemPath(const QString& folder)
{
    QString existing = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString rest;
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        rest = QLatin1Char('/') + QFileInfo(existing).fileName() + rest;
        existing = QFileInfo(existing).absolutePath();
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return QDir::cleanPath((canonical.isEmpty() ? existing : canonical) + rest);
}

// "<descriptor>: <path>" for each descriptor open at or below one of the folders, joined
// by "; "; empty when there is none.
inline QString openBelow(const QStringList& folders)
{
    QStringList roots;
    for (const QString& folder : folders)
        roots << systemPath(folder);
    QStringList found;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return QStringLiteral("/proc/self/fd cannot be read");
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        char target[4096];
        const QByteArray link = QByteArray("/proc/self/fd/") + entry->d_name;
        const ssize_t length = ::readlink(link.constData(), target, sizeof(target) - 1);
        // Closed meanwhile (this listing's own descriptor among them).
        if (length <= 0)
            continue;
        QString path = QFile::decodeName(QByteArray(target, int(length)));
        if (path.endsWith(QLatin1String(" (deleted)")))
            path.chop(10);
        for (const QString& root : qAsConst(roots)) {
            if (path == root || path.startsWith(root + QLatin1Char('/'))) {
                found << QString::fromLatin1(entry->d_name) + QLatin1String(": ") + QFile::decodeName(QByteArray(target, int(length)));
                break;
            }
        }
    }
    ::closedir(dir);
    return found.join(QLatin1String("; "));
}

} // namespace OpenDescriptors

#endif // OPENDESCRIPTORS_H
