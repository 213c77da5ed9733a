#ifndef UPDATECHECKER_H
#define UPDATECHECKER_H

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QThread;
class SaveFileDownloader;

// The device definition database as the update server publishes it.
struct DeviceDefinitionInfo
{
    QDateTime date;   // publication time
    QUrl url;         // of the database file
    QString sha1;     // its SHA-1, hexadecimal

    // Date, an http(s) URL and a 40-digit hexadecimal digest.
    bool isComplete() const;
};
Q_DECLARE_METATYPE(DeviceDefinitionInfo)

// Does the network work of the update checker in the checker's thread: reads the
// program feeds and the definition feed, and downloads the definition database.
// Every downloader here has a network access manager of its own.
class UpdateCheckerWorker : public QObject
{
    Q_OBJECT

public:
    // Largest feed taken.
    static constexpr qint64 kMaxFeedSize = 1024 * 1024;
    static constexpr int kDownloadAttempts = 3;
    static constexpr const char* kDateFormat = "yyyy-MM-dd h:m:s";

    // databasePath: the local "updates.sqlite".
    explicit UpdateCheckerWorker(const QString& databasePath, QObject* parent = nullptr);

    // Version text of the first "PackageUpdate" child of the root that has a "Version"
    // child; empty when there is none or the document does not parse.
    static QString parseVersion(const QByteArray& data);
    // "Date", "Url" and "SHA1" children of the root (any letter case, the last one
    // wins); the fields of what is missing stay empty or invalid.
    static DeviceDefinitionInfo getDevInfo(const QByteArray& data);
    // Whether a feed's version is newer than the program's.
    static bool isNewer(const QString& version);

    QString databasePath() const { return m_databasePath; }

public slots:
    // The feeds' addresses (set by the checker before each check); empty without an
    // update server: the checks then look for nothing.
    void setFeedUrls(const QUrl& release, const QUrl& testing, const QUrl& devices);
    void checkForUpdates(bool silentMode, bool checkDevBuilds);
    void checkForDevBuilds(bool silentMode);
    void checkForDevicesUpdates(bool silentMode);
    void downloadDeviceDefinition(DeviceDefinitionInfo devUpdInfo);

signals:
    void kadrelUpdateDetected(QString versionFound, bool isDevBuild);
    void kadrelUpdateNotFound(bool operationSuccess);
    void devicesUpdateDetected(DeviceDefinitionInfo dev);
    void devicesUpdateNotFound(bool operationSuccess);
    void downloadDeviceStatus(int value);
    // The new database has replaced "updates.sqlite". Connections open on the old file
    // keep reading the old one until they are opened again.
    void deviceDefinitionReplaced();
    // A check that is not silent found no feed addresses: no update server is set.
    void noUpdateServer();

private:
    void checkProgramFeed(const QUrl& url, bool silent, bool testing, bool checkDevBuilds);

    QString m_databasePath;
    QUrl m_releaseUrl;
    QUrl m_testingUrl;
    QUrl m_devicesUrl;
    QPointer<SaveFileDownloader> m_databaseDownload;
    int m_attempt = 0;
};

// The update checker held by the main window: its worker does all network work in a
// thread of the checker; results come back as queued signals on the GUI thread.
class UpdateChecker : public QObject
{
    Q_OBJECT

public:
    static constexpr unsigned long kThreadQuitWaitMs = 30000;

    explicit UpdateChecker(QObject* parent = nullptr);
    // Stops the worker thread: quit, wait, terminate as the last resort.
    ~UpdateChecker() override;

    // The feeds on the update server of the settings ("UpdateServer"); GUI thread.
    static QString getKadrelUpdateUrl();
    static QString getKadrelDevUpdateUrl();
    static QString getDevicesUpdateUrl();

    UpdateCheckerWorker* worker() const { return m_worker; }

public slots:
    // Both checks; a silent one reports only what it finds.
    void checkForUpdates(bool silent);
    void checkForUpdates();
    void downloadDeviceDefinition(DeviceDefinitionInfo devInfo);

signals:
    void kadrelUpdateDetected(QString versionFound, bool isDevBuild);
    void devicesUpdateDetected(DeviceDefinitionInfo devUpdInfo);
    // Both checks of one request found nothing; true when both succeeded.
    void updateNotFound(bool operationSuccess);
    // 0 to 100 while the database downloads, -1 when the download failed.
    void downloadDeviceStatus(int value);
    // See UpdateCheckerWorker::deviceDefinitionReplaced.
    void deviceDefinitionReplaced();
    // A check that is not silent could not be made: no update server is set (the
    // build's address is empty, and so is the setting). Nothing was asked of any server.
    void noUpdateServer();

private slots:
    void onKadrelUpdateNotFound(bool operationSuccess);
    void onDeviceUpdateNotFound(bool operationSuccess);

private:
    int m_kadrelResult = 0;  // 0 none yet, 1 nothing newer, 2 failed
    int m_deviceResult = 0;
    QThread* m_thread = nullptr;
    UpdateCheckerWorker* m_worker = nullptr;
};

#endif // UPDATECHECKER_H
