// The staging files a writer makes beside a file while it replaces it.

#ifndef STAGINGFILES_H
#define STAGINGFILES_H

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

// The staging files beside path ("<name>.<pid>-<n><suffix>"), whoever made them.
inline QStringList stagingFilesOf(const QString& path, const QString& suffix = QStringLiteral(".zksave"))
{
    const QFileInfo info(path);
    return QDir(info.absolutePath())
        .entryList({info.fileName() + QStringLiteral(".*") + suffix}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

#endif // STAGINGFILES_H
