#ifndef APPSSOURCE_H
#define APPSSOURCE_H

#include "filesystem.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVector>
#include <QVersionNumber>

class FileDownloader;

// One Lua app of an app catalogue. Its files go under the volume's "Apps" folder only.
class LuaApp
{
public:
    LuaApp() : rootFolder(QStringLiteral("Apps")) {}

    // The first file directly in the root folder, in name order, ending in ".lc" or
    // ".lua"; null when there is none.
    const File* getMainFile() const;
    // The main file exists on the volume mounted at `root`.
    bool isInstalled(const QString& root) const;
    // The app runs on that transmitter: its hardware id is listed and the firmware is not
    // older than the app's minimum (equal fits).
    bool fitsTransmitter(int hardwareId, const QVersionNumber& firmware) const;
    // The same for an app's hardware ids and minimum firmware (null: none).
    static bool fitsTransmitter(const QVector<int>& hardwareIds, const QVersionNumber& minFirmware, int hardwareId,
                                const QVersionNumber& firmware);
    // Every file below the folder, depth first in name order.
    static QVector<File> getAllFilesPrivate(const Folder& folder);

    QString name;
    QUrl description;
    QString version;
    QString author;
    QDateTime releaseDate;
    QUrl previewIcon;
    QVector<int> hardwareIds;
    QVersionNumber minFirmware;
    Folder rootFolder;
};
Q_DECLARE_METATYPE(LuaApp)

// Readers shared by both catalogues.
namespace CatalogueJson {

// The text of a language object for the user's language, else "en"; null when neither
// is a string (or the value is no object).
QString languageText(const QJsonValue& value, const QString& language);
// A number, or an array of numbers (other elements ignored); false for any other form.
bool readIds(const QJsonValue& value, QVector<int>* ids);
// ISO 8601, else RFC 2822; invalid when neither.
QDateTime readDate(const QString& text);
// A description or picture address from a catalogue, resolved against its base; empty
// unless the result is an http or https address.
QUrl webAddress(const QUrl& base, const QString& text);

} // namespace CatalogueJson

// Fetches and reads one app catalogue ("apps.json").
class AppsSource : public QObject
{
    Q_OBJECT

public:
    explicit AppsSource(const QUrl& url, QObject* parent = nullptr);

    QUrl url() const { return m_url; }
    bool isDownloaded() const { return m_downloaded; }
    bool hasError() const { return m_error; }
    QString lastError() const { return m_lastError; }
    bool isDownloading() const { return m_downloader != nullptr; }
    QByteArray data() const { return m_data; }
    // For tests and readers that already hold the bytes.
    void setData(const QByteArray& data) { m_data = data; }

    // Starts a download; false, doing nothing, while one runs.
    bool reloadData();

    // Append the catalogue's apps (all, or those whose "id" is listed) to `out`; true when
    // the whole catalogue was read.
    bool findAllApps(QVector<LuaApp>* out) const;
    bool findAppsByIds(const QList<int>& ids, QVector<LuaApp>* out) const;

    // The reader behind both: `base` resolves descriptions and preview icons.
    static bool parseApps(const QByteArray& data, const QUrl& base, const QList<int>* ids, QVector<LuaApp>* out);

signals:
    void dataReady();
    void error(QString message);
    void finished();

private slots:
    void onAppDownloaderDataDownloaded();
    void onAppDownloaderFinished();

private:
    QUrl m_url;
    bool m_downloaded = false;
    bool m_error = false;
    QString m_lastError;
    FileDownloader* m_downloader = nullptr;
    QByteArray m_data;
};

#endif // APPSSOURCE_H
