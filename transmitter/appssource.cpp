/*
 * Downloads one app catalogue and turns its JSON into LuaApp records. AppsSource::reloadData
 * starts a FileDownloader: its downloaded signal copies the bytes into m_data and emits dataReady,
 * and its finished signal drops the downloader, records any error text and emits finished.
 * findAllApps and findAppsByIds read m_data through parseApps, which stops with false at the first
 * malformed entry. LuaApp answers install, compatibility and file-list questions from the folder
 * tree that parseApps builds from each entry's files.
 */
#include "appssource.h"

#include "config.h"
#include "downloader.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace {

// Registering at static initialization lets LuaApp be carried in QVariant and in queued signals;
// the constructor's Q_UNUSED only keeps this variable from being flagged as unused.
const int kLuaAppTypeId = qRegisterMetaType<LuaApp>("LuaApp");

// Descends into each folder as soon as it meets it, so a folder's files come before those of the
// items after it; folders themselves are never appended, only copies of the files.
void collectFiles(const Folder& folder, QVector<File>* out)
{
    for (const FSItem* item : folder.getContents()) {
        if (item->isFolder())
            collectFiles(*static_cast<const Folder*>(item), out);
        else
            out->append(*static_cast<const File*>(item));
    }
}

} // namespace

const File* LuaApp::getMainFile() const
{
    // Only direct children of rootFolder are looked at, so a script inside a subfolder never
    // becomes the main file; the first match in getContents order wins.
    for (const FSItem* item : rootFolder.getContents()) {
        if (item->isFolder())
            continue;
        if (item->name.endsWith(QLatin1String(".lc")) || item->name.endsWith(QLatin1String(".lua")))
            return static_cast<const File*>(item);
    }
    return nullptr;
}

bool LuaApp::isInstalled(const QString& root) const
{
    const File* main = getMainFile();
    if (!main)
        return false;
    // An empty resolved path counts as not installed, as does a path that exists but is a folder.
    const QString path = VolumePath::resolve(root, main->destination);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool LuaApp::fitsTransmitter(int hardwareId, const QVersionNumber& firmware) const
{
    return fitsTransmitter(hardwareIds, minFirmware, hardwareId, firmware);
}

bool LuaApp::fitsTransmitter(const QVector<int>& hardwareIds, const QVersionNumber& minFirmware, int hardwareId,
                             const QVersionNumber& firmware)
{
    // An app with no hardware ids fits no transmitter. A null minimum skips the firmware test;
    // with minimum 1.2, firmware 1.3 fits and 1.1 does not.
    return hardwareIds.contains(hardwareId) && (minFirmware.isNull() || firmware >= minFirmware);
}

QVector<File> LuaApp::getAllFilesPrivate(const Folder& folder)
{
    QVector<File> files;
    collectFiles(folder, &files);
    return files;
}

namespace CatalogueJson {

QString languageText(const QJsonValue& value, const QString& language)
{
    if (!value.isObject())
        return QString();
    const QJsonObject object = value.toObject();
    // The "en" fallback applies only when the language key is absent; a present key holding a
    // non-string yields a null text without trying "en".
    QJsonValue text = object.value(language);
    if (text.isUndefined())
        text = object.value(QLatin1String("en"));
    return text.isString() ? text.toString() : QString();
}

bool readIds(const QJsonValue& value, QVector<int>* ids)
{
    // A single number becomes a one-element list. Non-number array elements are skipped, so an
    // array of strings still returns true with nothing added.
    if (value.isDouble()) {
        ids->append(value.toInt(0));
        return true;
    }
    if (!value.isArray())
        return false;
    for (const QJsonValue& element : value.toArray()) {
        if (element.isDouble())
            ids->append(element.toInt(0));
    }
    return true;
}

QDateTime readDate(const QString& text)
{
    QDateTime date = QDateTime::fromString(text, Qt::ISODate);
    if (!date.isValid())
        date = QDateTime::fromString(text, Qt::RFC2822Date);
    return date;
}

QUrl webAddress(const QUrl& base, const QString& text)
{
    // Relative text such as "icon.png" resolves against the catalogue's own URL; a result with
    // another scheme, e.g. a file URL from a local catalogue, becomes empty.
    const QUrl url = base.resolved(QUrl(text, QUrl::TolerantMode));
    return VolumePath::isWebAddress(url) ? url : QUrl();
}

} // namespace CatalogueJson

AppsSource::AppsSource(const QUrl& url, QObject* parent) : QObject(parent), m_url(url)
{
    Q_UNUSED(kLuaAppTypeId);
}

bool AppsSource::reloadData()
{
    if (m_downloader)
        return false;
    // Earlier data and error state are cleared first, so while the download runs isDownloaded is
    // false and data() is empty.
    m_data.clear();
    m_downloaded = false;
    m_error = false;
    m_lastError.clear();
    m_downloader = new FileDownloader(m_url, this);
    connect(m_downloader, &AbstractDownloader::downloaded, this, &AppsSource::onAppDownloaderDataDownloaded);
    connect(m_downloader, &AbstractDownloader::finished, this, &AppsSource::onAppDownloaderFinished);
    m_downloader->startDownload();
    return true;
}

void AppsSource::onAppDownloaderDataDownloaded()
{
    // Ignores a late signal from a downloader this source has already let go.
    if (!m_downloader)
        return;
    m_data = m_downloader->data();
    m_downloaded = true;
    emit dataReady();
}

void AppsSource::onAppDownloaderFinished()
{
    FileDownloader* downloader = m_downloader;
    if (!downloader)
        return;
    // deleteLater defers destruction, so reading lastError on the next line is still valid and the
    // downloader is not destroyed inside its own signal.
    downloader->deleteLater();
    const QString text = downloader->lastError();
    // Cleared before emitting, so a handler of error or finished may call reloadData again; error
    // always comes before finished.
    m_downloader = nullptr;
    if (!text.isEmpty()) {
        m_error = true;
        m_lastError = text;
        emit error(text);
    }
    emit finished();
}

bool AppsSource::findAllApps(QVector<LuaApp>* out) const
{
    return parseApps(m_data, m_url, nullptr, out);
}

bool AppsSource::findAppsByIds(const QList<int>& ids, QVector<LuaApp>* out) const
{
    return parseApps(m_data, m_url, &ids, out);
}

bool AppsSource::parseApps(const QByteArray& data, const QUrl& base, const QList<int>* ids, QVector<LuaApp>* out)
{
    // Empty data, as after a failed or never-started download, reads as failure.
    if (data.isEmpty() || !out)
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return false;
    const QJsonValue applications = document.object().value(QLatin1String("applications"));
    if (!applications.isArray())
        return false;
    const QString language = Config::getLanguage();
    for (const QJsonValue& element : applications.toArray()) {
        // A non-object entry aborts with false, but apps appended from earlier entries stay in
        // out.
        if (!element.isObject())
            return false;
        const QJsonObject object = element.toObject();
        // The id filter runs before validation: entries without a numeric id or not listed are
        // skipped, so a malformed unlisted entry does not abort the read.
        if (ids) {
            const QJsonValue id = object.value(QLatin1String("id"));
            if (!id.isDouble() || !ids->contains(id.toInt(0)))
                continue;
        }
        const QString name = CatalogueJson::languageText(object.value(QLatin1String("name")), language);
        const QString description = CatalogueJson::languageText(object.value(QLatin1String("description")), language);
        const QJsonValue version = object.value(QLatin1String("version"));
        const QJsonValue date = object.value(QLatin1String("releaseDate"));
        const QJsonArray files = object.value(QLatin1String("files")).toArray();
        const QJsonValue author = object.value(QLatin1String("author"));
        // Required: version and releaseDate strings, a name in the user's language or "en", a
        // non-empty "files" array (any other form reads as empty) and an author string.
        // Description, icon, "hw" and "minfw" are optional.
        if (!version.isString() || !date.isString() || name.isNull() || files.isEmpty() || !author.isString())
            return false;

        LuaApp app;
        app.name = name;
        // Without a description the catalogue URL itself is used, if it is a web address.
        app.description = description.isNull() ? (VolumePath::isWebAddress(base) ? base : QUrl())
                                                : CatalogueJson::webAddress(base, description);
        app.version = version.toString();
        app.author = author.toString();
        app.releaseDate = CatalogueJson::readDate(date.toString());
        const QJsonValue icon = object.value(QLatin1String("previewIcon"));
        if (icon.isString())
            app.previewIcon = CatalogueJson::webAddress(base, icon.toString());
        // A "hw" value of any other form leaves no ids, which makes the app fit no transmitter.
        if (!CatalogueJson::readIds(object.value(QLatin1String("hw")), &app.hardwareIds))
            app.hardwareIds.clear();
        const QJsonValue minfw = object.value(QLatin1String("minfw"));
        // An unparsable string gives a null version, which fitsTransmitter treats as no minimum.
        if (minfw.isString())
            app.minFirmware = QVersionNumber::fromString(minfw.toString());
        for (const QJsonValue& entry : files) {
            File file;
            // An app may only write below "Apps": never the configuration or firmware.
            if (!entry.isObject() || !JsonFileParser::parseFile(entry.toObject(), &file)
                || !file.destination.startsWith(QLatin1String("Apps/")))
                return false;
            // Each file is placed in rootFolder under its destination; getMainFile and isInstalled
            // later look it up there.
            app.rootFolder.addItem(file, file.destination);
        }
        out->append(app);
    }
    return true;
}
