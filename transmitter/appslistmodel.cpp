/*
 * Keeps the Lua apps of several catalogue sources merged into one list model, plus a proxy that
 * filters it. Sources are built from address strings; the view's fetch calls start the first
 * source alone and, once it has finished, every other pending one. Each finished source adds its
 * apps as new rows, unless a main-file name clashes. Installed and up-to-date states are worked
 * out from the volume on first query and cached per record until setRootPath clears them or
 * refreshRow recomputes them. Preview icons download on the first decoration request and arrive
 * through dataChanged.
 */
#include "appslistmodel.h"

#include "downloader.h"
#include "updatessource.h"
#include "utils.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace {

// Initialising namespace constants runs the registration at start-up, so QVector<int> and
// QVersionNumber can travel in QVariant under these names.
const int kIdsTypeId = qRegisterMetaType<QVector<int>>("QVector<int>");
const int kVersionTypeId = qRegisterMetaType<QVersionNumber>("QVersionNumber");

} // namespace

AppsListModel::LuaAppPrivate::~LuaAppPrivate()
{
    // iconArrived sets this pointer to null once its download ends, so only a downloader still in
    // flight is deleted with its record.
    delete iconDownloader;
}

AppsListModel::AppsListModel(const QStringList& sources, QObject* parent) : QAbstractListModel(parent)
{
    Q_UNUSED(kIdsTypeId);
    Q_UNUSED(kVersionTypeId);
    initSources(sources);
}

AppsListModel::~AppsListModel()
{
    qDeleteAll(m_apps);
}

void AppsListModel::setRootPath(const QString& path)
{
    m_rootPath = path;
    // Setting both to -1 makes the next InstalledRole or UpToDateRole query call updateState
    // against the new root.
    for (LuaAppPrivate* app : qAsConst(m_apps)) {
        app->installed = -1;
        app->upToDate = -1;
    }
}

void AppsListModel::setCustomAppSources(QStringList sources)
{
    // The reset brackets the wipe so views drop every row before the records are deleted;
    // m_mainFileRows is emptied as well, otherwise reloading the same sources would hit the
    // duplicate-name check in onAppsInfoDataReady.
    beginResetModel();
    qDeleteAll(m_sources);
    m_sources.clear();
    qDeleteAll(m_apps);
    m_apps.clear();
    m_mainFileRows.clear();
    endResetModel();
    // Built now, from the settings as they are, not when the program started.
    const QString defaultUrl = UpdatesSource::defaultAppsUrl().toString();
    // When it is missing, the default catalogue goes to index 0, which fetchMore and
    // onAppsSourceLoadingFinished load before all others.
    if (!sources.contains(defaultUrl))
        sources.prepend(defaultUrl);
    initSources(sources);
}

void AppsListModel::initSources(const QStringList& sources)
{
    for (const QString& text : sources) {
        const QUrl url(text, QUrl::TolerantMode);
        // Rejected entries are skipped, so each index is a position in m_sources, not in the input
        // list: inputs [bad, A] give A index 0.
        if (!url.isValid() || url.isRelative() || !VolumePath::isWebAddress(url))
            continue;
        auto* source = new AppsSource(url, this);
        const int index = m_sources.size();
        // The index is captured at creation; m_sources only grows here and is wiped whole in
        // setCustomAppSources, which deletes the source and its connections.
        connect(source, &AppsSource::finished, this, [this, index]() { onAppsSourceLoadingFinished(index); });
        connect(source, &AppsSource::dataReady, this, &AppsListModel::appsLoaded);
        connect(source, &AppsSource::error, this, &AppsListModel::error);
        m_sources.append(source);
    }
}

bool AppsListModel::canFetchMore(const QModelIndex& parent) const
{
    if (parent.isValid())
        return false;
    // The view keeps fetching while any source has neither data nor an error.
    for (const AppsSource* source : m_sources) {
        if (!source->isDownloaded() && !source->hasError())
            return true;
    }
    return false;
}

void AppsListModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || m_sources.isEmpty())
        return;
    AppsSource* first = m_sources.first();
    // Two phases: while the first source is pending only it is started; after it has data or
    // failed, every pending source is loaded. With [default, A, B], the first call starts default,
    // and its finish starts A and B together.
    if (first->isDownloaded() || first->hasError()) {
        for (AppsSource* source : qAsConst(m_sources)) {
            if (!source->isDownloaded() && !source->hasError())
                source->reloadData();
        }
    } else {
        first->reloadData();
    }
}

void AppsListModel::onAppsSourceLoadingFinished(int sourceIndex)
{
    if (sourceIndex < 0 || sourceIndex >= m_sources.size())
        return;
    AppsSource* source = m_sources[sourceIndex];
    if (!source->hasError())
        onAppsInfoDataReady(source);
    // Finishing the first source starts the second phase at once, without waiting for the view to
    // ask.
    if (sourceIndex == 0)
        fetchMore(QModelIndex());
}

void AppsListModel::onAppsInfoDataReady(const AppsSource* source)
{
    QVector<LuaApp> apps;
    if (!source->findAllApps(&apps)) {
        emit error(tr("Source \"%1\" is not valid app source.").arg(source->url().toString()));
        return;
    }
    QVector<LuaAppPrivate*> records;
    QMap<QString, int> names;
    // Records go into a local list first, so a clash anywhere rejects the whole source and its
    // already-built records are deleted.
    for (const LuaApp& app : qAsConst(apps)) {
        const File* main = app.getMainFile();
        if (!main)
            continue; // cannot be keyed, nor told installed
        QString message;
        // Two clashes reject a source: the name already belongs to a row from an earlier source,
        // or it appears twice within this one.
        if (m_mainFileRows.contains(main->name))
            message = tr("Apps list already contains an app with the same filename as another app in source "
                         "\"%1\". This source will be ignored.");
        else if (names.contains(main->name))
            message = tr("Source \"%1\" is not valid app source. This source contains more apps with the same "
                         "filename and will be ignored.");
        if (!message.isEmpty()) {
            qDeleteAll(records);
            emit error(message.arg(source->url().toString()));
            return;
        }
        names.insert(main->name, records.size());
        records.append(new LuaAppPrivate(app));
    }
    if (records.isEmpty())
        return;
    // New rows follow the existing ones: with 5 rows and 3 records, rows 5 to 7 are inserted and
    // their names mapped to those rows.
    const int first = m_apps.size();
    beginInsertRows(QModelIndex(), first, first + records.size() - 1);
    for (LuaAppPrivate* record : qAsConst(records)) {
        m_mainFileRows.insert(record->getMainFile()->name, m_apps.size());
        m_apps.append(record);
    }
    endInsertRows();
}

int AppsListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_apps.size();
}

void AppsListModel::updateState(LuaAppPrivate* app) const
{
    const File* main = app->getMainFile();
    if (!main) {
        // No main file: not installed, and 2 makes UpToDateRole return an invalid QVariant.
        app->installed = 0;
        app->upToDate = 2;
        return;
    }
    const QString path = VolumePath::resolve(m_rootPath, main->destination);
    const QFileInfo info(path);
    app->installed = !path.isEmpty() && info.isFile() ? 1 : 0;
    // The size comparison comes first, so a file of the wrong length is never hashed with SHA-1.
    app->upToDate = app->installed && info.size() == main->size
                            && Cryptographic::validateFileHash(path, main->hash, QCryptographicHash::Sha1)
                        ? 1
                        : 0;
}

QVariant AppsListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this || index.row() < 0 || index.column() != 0
        || index.row() >= m_apps.size())
        return QVariant();
    LuaAppPrivate* app = m_apps[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return app->name;
    case Qt::DecorationRole:
        // The first request starts the download and returns the current, possibly null, preview;
        // the picture comes later through iconArrived.
        if (!app->iconRequested)
            downloadAppIcon(index);
        return app->preview;
    case VersionRole:
        return app->version;
    case AuthorRole:
        return app->author;
    case InstalledRole:
        if (app->installed < 0)
            updateState(app);
        return app->installed == 1;
    case UpToDateRole:
        if (app->upToDate < 0)
            updateState(app);
        // An invalid value for apps without a main file lets the updatable filter keep them, since
        // an invalid QVariant does not convert to bool.
        return app->upToDate == 2 ? QVariant() : QVariant(app->upToDate == 1);
    case HardwareIdsRole:
        return QVariant::fromValue(app->hardwareIds);
    case MinFirmwareRole:
        return QVariant::fromValue(app->minFirmware);
    default:
        return QVariant();
    }
}

void AppsListModel::downloadAppIcon(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || index.row() >= m_apps.size())
        return;
    LuaAppPrivate* app = m_apps[index.row()];
    app->iconRequested = true;
    // Other preview addresses are not fetched; iconRequested, already set, stops later attempts.
    if (!VolumePath::isWebAddress(app->previewIcon))
        return;
    // One downloader per record; the persistent index follows the row if rows move before the
    // download ends.
    if (!app->iconDownloader) {
        auto* downloader = new FileDownloader(app->previewIcon);
        downloader->setMaxSize(kMaxIconBytes);
        app->iconDownloader = downloader;
        const QPersistentModelIndex persistent(index);
        connect(downloader, &AbstractDownloader::finished, this,
                [this, downloader, persistent]() { iconArrived(downloader, persistent); });
    }
    app->iconDownloader->startDownload();
}

void AppsListModel::iconArrived(FileDownloader* downloader, const QPersistentModelIndex& index) const
{
    downloader->deleteLater();
    LuaAppPrivate* owner = nullptr;
    // The owner is found by pointer; if a reset deleted the records, no record holds this
    // downloader and the result is dropped.
    for (LuaAppPrivate* app : m_apps) {
        if (app->iconDownloader == downloader)
            owner = app;
    }
    if (!owner)
        return;
    owner->iconDownloader = nullptr;
    // On a download error or a vanished row there is no preview, and iconRequested stays true so
    // it is not requested again.
    if (!index.isValid() || !downloader->lastError().isEmpty())
        return;
    // The size in the header is checked before any pixel is decoded.
    QBuffer buffer;
    buffer.setData(downloader->data());
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // A 2048x512 picture fails on width; an unreadable header gives an invalid size and is
    // rejected too.
    if (!size.isValid() || size.width() > kMaxIconSide || size.height() > kMaxIconSide)
        return;
    const QImage image = reader.read();
    if (image.isNull())
        return;
    owner->preview = QPixmap::fromImage(image);
    // dataChanged is a non-const signal, so this const method casts to emit it.
    auto* self = const_cast<AppsListModel*>(this);
    emit self->dataChanged(index, index, {Qt::DecorationRole});
}

const LuaApp* AppsListModel::app(int row) const
{
    return row >= 0 && row < m_apps.size() ? m_apps[row] : nullptr;
}

int AppsListModel::findRow(const LuaApp& app) const
{
    // Matching compares fields, not pointers, so a LuaApp copy held elsewhere finds its row; a
    // linear scan returns the first match or -1.
    for (int row = 0; row < m_apps.size(); ++row) {
        const LuaApp* other = m_apps[row];
        if (other->name == app.name && other->version == app.version && other->author == app.author
            && other->releaseDate == app.releaseDate && other->hardwareIds == app.hardwareIds)
            return row;
    }
    return -1;
}

void AppsListModel::refreshRow(int row)
{
    if (row < 0 || row >= m_apps.size())
        return;
    updateState(m_apps[row]);
    const QModelIndex changed = index(row);
    // Only the two volume roles are announced, so views repaint the badges without refetching
    // other data.
    emit dataChanged(changed, changed, {InstalledRole, UpToDateRole});
}

AppsSortFilterProxyModel::AppsSortFilterProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

void AppsSortFilterProxyModel::setFilterInstalled(bool filter)
{
    m_filterInstalled = filter;
    // Rerunning filterAcceptsRow over every row applies the new flag at once.
    invalidateFilter();
}

void AppsSortFilterProxyModel::setFilterCompatible(bool filter)
{
    m_filterCompatible = filter;
    invalidateFilter();
}

void AppsSortFilterProxyModel::setFilterUpdatable(bool filter)
{
    m_filterUpdatable = filter;
    invalidateFilter();
}

bool AppsSortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    if (!index.isValid())
        return true;
    // Filters combine with AND: compatibility, installed, updatable, then text.
    if (m_filterCompatible) {
        const QVector<int> ids = index.data(AppsListModel::HardwareIdsRole).value<QVector<int>>();
        const QVersionNumber minimum = index.data(AppsListModel::MinFirmwareRole).value<QVersionNumber>();
        if (!LuaApp::fitsTransmitter(ids, minimum, m_transmitter, m_firmware))
            return false;
    }
    if (m_filterInstalled && !index.data(AppsListModel::InstalledRole).toBool())
        return false;
    if (m_filterUpdatable) {
        const QVariant upToDate = index.data(AppsListModel::UpToDateRole);
        // Only rows reported up to date are dropped; rows needing an update or lacking a main file
        // stay.
        if (upToDate.canConvert<bool>() && upToDate.toBool())
            return false;
    }
    const QRegExp pattern = filterRegExp();
    // An empty pattern accepts every row; otherwise a match anywhere in the name or the author
    // keeps the row.
    if (!pattern.isEmpty()) {
        const QString name = index.data(Qt::DisplayRole).toString();
        const QString author = index.data(AppsListModel::AuthorRole).toString();
        if (pattern.indexIn(name) < 0 && pattern.indexIn(author) < 0)
            return false;
    }
    return true;
}
