#include "gpsmaps.h"

#include "config.h"

#include <QDir>
#include <QFile>

QString GPSMaps::cacheFolder()
{
    return Config::configLocation() + QDir::separator() + QStringLiteral("maps");
}

void GPSMaps::clearImageCache()
{
    const QDir folder(cacheFolder());
    if (!folder.exists())
        return;
    const QStringList files = folder.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString& name : files)
        QFile::remove(folder.filePath(name));
}
