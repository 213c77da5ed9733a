/*
 * Downloads the update catalogue and the default app catalogue, and answers queries on the last
 * catalogue downloaded. The raw catalogue bytes sit in one static buffer that every UpdatesSource
 * and every static query shares. reloadData clears that buffer, starts a FileDownloader and asks
 * the shared AppsSource to reload; checkReady emits dataReady only once both answers are in.
 * findUpdatesForHw and findFilesForUpdate read the buffer, so they only give results after
 * dataReady. Update::getRootFolder builds its tree lazily through findFilesForUpdate, which parses
 * the file list once per buffer.
 */
#include "updatessource.h"

#include "config.h"
#include "downloader.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Registered during static initialisation, so Update and File can be used in queued signals and
// QVariant; the constructor's Q_UNUSED keeps both constants referenced.
const int kUpdateTypeId = qRegisterMetaType<Update>("Update");
const int kFileTypeId = qRegisterMetaType<File>("File");

QPointer<AppsSource>& sharedAppSource()
{
    static QPointer<AppsSource> source;
    return source;
}

// The files of the last downloaded catalogue by update id, read once per download.
struct FileIndex
{
    QByteArray source;
    QHash<int, QVector<File>> files;
};

FileIndex& fileIndex()
{
    static FileIndex index;
    return index;
}

// ok turns true only when the data is a top-level object whose key holds an array; empty, non-JSON
// or non-object input, and a missing or non-array key, all give an empty array with ok false.
QJsonArray catalogueArray(const QByteArray& data, const char* key, bool* ok)
{
    *ok = false;
    if (data.isEmpty())
        return QJsonArray();
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return QJsonArray();
    const QJsonValue value = document.object().value(QLatin1String(key));
    *ok = value.isArray();
    return value.toArray();
}

} // namespace

// The mutable folder is filled from the current catalogue on first use; while it stays empty, each
// call looks the files up again.
const Folder& Update::getRootFolder() const
{
    if (m_rootFolder.isEmpty()) {
        for (const File& file : UpdatesSource::findFilesForUpdate(id))
            m_rootFolder.addItem(file, file.destination);
    }
    return m_rootFolder;
}

QString UpdateType::text() const
{
    switch (m_type) {
    case Standard:
        return QCoreApplication::translate("UpdateType", "Standard");
    case RestoreDefault:
        return QCoreApplication::translate("UpdateType", "Restore default");
    case Custom:
        return QCoreApplication::translate("UpdateType", "Custom");
    default:
        return QString();
    }
}

UpdatesSource::UpdatesSource(QObject* parent) : QObject(parent)
{
    Q_UNUSED(kUpdateTypeId);
    Q_UNUSED(kFileTypeId);
}

UpdatesSource::~UpdatesSource() = default;

QUrl UpdatesSource::source()
{
    return QUrl(Config::getInstance()->updateServer + QStringLiteral("/files/update-corvo/"));
}

QUrl UpdatesSource::sourceDev()
{
    return QUrl(Config::getInstance()->updateServer + QStringLiteral("/files/update-corvo-dev/"));
}

QUrl UpdatesSource::defaultAppsUrl()
{
    return QUrl(Config::getInstance()->updateServer + QStringLiteral("/files/update-corvo/apps.json"));
}

// When the server setting has changed, the old source's url differs from the new address, so the
// old source is scheduled for deletion and a new one is made. Its parent is the application, so it
// outlives any page.
AppsSource* UpdatesSource::appSource()
{
    QPointer<AppsSource>& shared = sharedAppSource();
    const QUrl url = defaultAppsUrl();
    if (shared && shared->url() != url) {
        shared->deleteLater();
        shared = nullptr;
    }
    if (!shared)
        shared = new AppsSource(url, QCoreApplication::instance());
    return shared;
}

// A reload through any instance clears this buffer for all readers.
QByteArray& UpdatesSource::data()
{
    static QByteArray bytes;
    return bytes;
}

void UpdatesSource::reloadData()
{
    // Both flags are reset, so dataReady waits for both new answers.
    m_catalogueReady = false;
    m_appsReady = false;
    data().clear();
    // A reload replaces the running download: its late answer must not count.
    delete m_downloader;
    // A build without an update server has nothing to ask: said plainly, as a failed
    // download would be, rather than as an unknown protocol of an address without a host.
    if (Config::getInstance()->updateServer.isEmpty()) {
        // Queued, so the error reaches the caller after reloadData has returned, as a download's
        // error would.
        QMetaObject::invokeMethod(
            this, [this] { emit error(tr("No update server is set.")); }, Qt::QueuedConnection);
        return;
    }

    const QUrl folder = Config::getInstance()->checkDev ? sourceDev() : source();
    // The folder address ends in "/", so resolving "update.json" appends to it, for example
    // ".../files/update-corvo/update.json".
    auto* downloader = new FileDownloader(folder.resolved(updateFile()), this);
    m_downloader = downloader;
    // The lambda uses the captured downloader; m_downloader is a QPointer and turns null once
    // finished triggers deleteLater.
    connect(downloader, &AbstractDownloader::downloaded, this, [this, downloader]() {
        data() = downloader->data();
        m_catalogueReady = true;
        checkReady();
    });
    connect(downloader, &AbstractDownloader::error, this, &UpdatesSource::error);
    connect(downloader, &AbstractDownloader::finished, downloader, &QObject::deleteLater);

    AppsSource* apps = appSource();
    // UniqueConnection, because the app source is shared and reloadData can run many times; a
    // repeated connection would deliver each answer more than once.
    connect(apps, &AppsSource::error, this, &UpdatesSource::error, Qt::UniqueConnection);
    connect(apps, &AppsSource::dataReady, this, &UpdatesSource::onAppSourceDataReady, Qt::UniqueConnection);
    downloader->startDownload();
    apps->reloadData();
}

void UpdatesSource::onAppSourceDataReady()
{
    m_appsReady = true;
    checkReady();
}

void UpdatesSource::checkReady()
{
    // The two answers can arrive in either order; only the second one emits.
    if (m_catalogueReady && m_appsReady)
        emit dataReady();
}

QVector<Update> UpdatesSource::findUpdatesForHw(int hardwareId)
{
    QVector<LuaApp> apps;
    appSource()->findAllApps(&apps);
    return parseUpdates(data(), hardwareId, apps);
}

QVector<File> UpdatesSource::findFilesForUpdate(int updateId)
{
    // A large catalogue takes long to read: once per download, not once per opening of an
    // update's page. A new download is a new buffer.
    FileIndex& index = fileIndex();
    const QByteArray& bytes = data();
    // A QByteArray copy shares its data, so an unchanged buffer keeps the same pointer and size.
    // The copy held in index.source keeps the old block allocated, so a new download cannot reuse
    // its address.
    if (index.source.constData() != bytes.constData() || index.source.size() != bytes.size()) {
        index.files = parseAllFiles(bytes);
        index.source = bytes;
    }
    // An unknown update id gives an empty vector.
    return index.files.value(updateId);
}

QVector<Update> UpdatesSource::parseUpdates(const QByteArray& bytes, int hardwareId, const QVector<LuaApp>& apps)
{
    QVector<Update> updates;
    bool ok = false;
    const QJsonArray general = catalogueArray(bytes, "general", &ok);
    if (!ok)
        return updates;
    const QString language = Config::getLanguage();
    // Entries are skipped when they are not objects, when their hw list lacks the hardware id,
    // when id, update or releaseDate has the wrong type, or when the name has no text for the
    // language.
    for (const QJsonValue& element : general) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        QVector<int> ids;
        if (!CatalogueJson::readIds(object.value(QLatin1String("hw")), &ids) || !ids.contains(hardwareId))
            continue;
        const QJsonValue id = object.value(QLatin1String("id"));
        const QJsonValue version = object.value(QLatin1String("update"));
        const QJsonValue date = object.value(QLatin1String("releaseDate"));
        const QString name = CatalogueJson::languageText(object.value(QLatin1String("name")), language);
        if (!id.isDouble() || !version.isString() || !date.isString() || name.isNull())
            continue;
        Update update;
        update.id = id.toInt(0);
        update.version = version.toString();
        update.name = name;
        update.releaseDate = CatalogueJson::readDate(date.toString());
        update.hardwareIds = ids;
        const QString description = CatalogueJson::languageText(object.value(QLatin1String("description")), language);
        if (!description.isNull())
            update.description = QUrl(description, QUrl::TolerantMode);
        const QJsonValue variant = object.value(QLatin1String("variant"));
        // A missing or non-numeric variant counts as 1.
        update.variant = variant.isDouble() ? variant.toInt(0) : 1;
        // Every update carries the same app list.
        update.apps = apps;
        updates.append(update);
    }
    return updates;
}

QVector<File> UpdatesSource::parseFiles(const QByteArray& bytes, int updateId)
{
    // Parses the whole file list on each call, without the cache of findFilesForUpdate.
    return parseAllFiles(bytes).value(updateId);
}

QHash<int, QVector<File>> UpdatesSource::parseAllFiles(const QByteArray& bytes)
{
    QHash<int, QVector<File>> files;
    bool ok = false;
    const QJsonArray entries = catalogueArray(bytes, "files", &ok);
    if (!ok)
        return files;
    for (const QJsonValue& element : entries) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        QVector<int> ids;
        if (!CatalogueJson::readIds(object.value(QLatin1String("idUpdate")), &ids) || ids.isEmpty())
            continue;
        File file;
        if (!JsonFileParser::parseFile(object, &file)) {
            qDebug() << "Invalid json update file data.";
            continue;
        }
        // An entry naming an update twice is one file of it.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        for (int id : qAsConst(ids))
            files[id].append(file);
    }
    return files;
}
