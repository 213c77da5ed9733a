#ifndef UPDATESSOURCE_H
#define UPDATESSOURCE_H

#include "appssource.h"
#include "filesystem.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVector>

class FileDownloader;

// One update of the update catalogue.
class Update
{
public:
    Update() : m_rootFolder(QStringLiteral("/")) {}

    // The update's files under "/", read from the catalogue on first use.
    const Folder& getRootFolder() const;

    int id = -1;
    QString name;
    QString version;
    QUrl description; // as the catalogue gives it, unresolved
    QDateTime releaseDate;
    QVector<int> hardwareIds;
    int variant = 1;
    QVector<LuaApp> apps;

private:
    mutable Folder m_rootFolder;
};
Q_DECLARE_METATYPE(Update)

class UpdateType
{
public:
    enum Type
    {
        Standard = 0,
        RestoreDefault = 1,
        Custom = 2
    };
    explicit UpdateType(int type) : m_type(type) {}
    int type() const { return m_type; }
    // Translated text of the type; empty for an unknown number.
    QString text() const;

private:
    int m_type;
};

// Fetches the update catalogue ("update.json") together with the default app catalogue
// and answers queries on the last one downloaded.
class UpdatesSource : public QObject
{
    Q_OBJECT

public:
    explicit UpdatesSource(QObject* parent = nullptr);
    ~UpdatesSource() override;

    // Addresses built from the update server setting at the time of the call.
    static QUrl source();
    static QUrl sourceDev();
    static QUrl updateFile() { return QUrl(QStringLiteral("update.json")); }
    static QUrl defaultAppsUrl();
    // The default app catalogue, shared by the program; made on first use and made anew
    // when the update server setting changed.
    static AppsSource* appSource();
    // The raw update catalogue last downloaded.
    static QByteArray& data();

    // Starts fresh downloads of both catalogues; a download still running is dropped.
    void reloadData();

    static QVector<Update> findUpdatesForHw(int hardwareId);
    // The files of one update; the catalogue's files are read once per download.
    static QVector<File> findFilesForUpdate(int updateId);

    // Readers over given bytes, behind the two queries.
    static QVector<Update> parseUpdates(const QByteArray& data, int hardwareId, const QVector<LuaApp>& apps);
    static QVector<File> parseFiles(const QByteArray& data, int updateId);
    // Every valid file entry under each update id it names, in catalogue order.
    static QHash<int, QVector<File>> parseAllFiles(const QByteArray& data);

signals:
    void dataReady();
    void error(QString message);

private slots:
    void onAppSourceDataReady();

private:
    void checkReady();

    QPointer<FileDownloader> m_downloader;
    bool m_catalogueReady = false;
    bool m_appsReady = false;
};

#endif // UPDATESSOURCE_H
