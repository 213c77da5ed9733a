// The staging files a writer makes beside a file while it replaces it.

#ifndef STAGINGFILES_H
#define STAGINGFILES_H

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

// A staging name as the program writes it, "<target>.kadrel-<pid>-<n><suffix>" (for a
// staging file of a staging file, target is itself such a name).
inline QString stagingName(const QString& target, const QString& pid, int number, const QString& suffix)
{
    return target + QStringLiteral(".kadrel-") + pid + QLatin1Char('-') + QString::number(number) + suffix;
}

// The staging files beside path ("<name>.kadrel-<pid>-<n><suffix>", and the unmarked ones
// older runs made), whoever made them.
inline QStringList stagingFilesOf(const QString& path, const QString& suffix = QStringLiteral(".zksave"))
{
    const QFileInfo info(path);
    return QDir(info.absolutePath())
        .entryList({info.fileName() + QStringLiteral(".*") + suffix}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

#endif // STAGINGFILES_H
