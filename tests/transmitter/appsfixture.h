#ifndef APPSFIXTURE_H
#define APPSFIXTURE_H

// Lua apps served by the local HTTP server for a fake transmitter volume: catalogue text,
// file bodies and their digests.

#include "testhttpserver.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace AppsFixture {

inline QString sha1(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
}

inline bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size()
           && file.flush();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A transmitter volume: configuration, firmware and an empty apps folder.
inline bool buildVolume(const QString& root, int hw = 673)
{
    return writeFile(root + "/Config/Config.jsn",
                     "{\"version\": \"5.03\", \"hw\": " + QByteArray::number(hw) + ", \"name\": \"radio\"}")
           && writeFile(root + "/update/CORVOA.BIN", QByteArray(4000, 'F')) && QDir().mkpath(root + "/Apps");
}

// One catalogue file entry whose body the server serves at "/srv/<destination>"; `served`
// differs from `content` to make a file whose digest never matches.
inline QString serveFile(TestHttpServer& server, const QString& destination, const QByteArray& content,
                         const QByteArray& served = QByteArray())
{
    const QString path = "/srv/" + destination;
    server.setBody(path, served.isNull() ? content : served);
    return QStringLiteral("{\"url\": \"%1\", \"hash\": \"%2\", \"size\": %3, \"destination\": \"%4\"}")
        .arg(server.url(path).toString(), sha1(content), QString::number(content.size()), destination);
}

inline QString app(const QString& name, const QStringList& files, const QString& extra = QString())
{
    return QStringLiteral("{\"name\": {\"en\": \"%1\"}, \"version\": \"1.0\", \"releaseDate\": "
                          "\"2024-05-01T10:00:00\", \"author\": \"Author %1\", \"files\": [%2]%3}")
        .arg(name, files.join(','), extra);
}

inline QByteArray catalogue(const QStringList& apps)
{
    return QStringLiteral("{\"applications\": [%1]}").arg(apps.join(',')).toUtf8();
}

// Files left behind by interrupted transfers.
inline QStringList leftovers(const QString& root)
{
    QStringList found;
    QDir dir(root);
    const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& info : entries) {
        if (info.isDir())
            found += leftovers(info.absoluteFilePath());
        else if (info.fileName().endsWith(".zkdownload") || info.fileName().endsWith(".zknew")
                 || info.fileName().endsWith(".zkold"))
            found.append(info.absoluteFilePath());
    }
    return found;
}

} // namespace AppsFixture

#endif // APPSFIXTURE_H
