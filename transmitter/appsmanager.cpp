/*
 * Shows the Lua app catalogue beside a description viewer and installs, updates and removes apps
 * on the transmitter volume. The list view sits over the filter proxy with checkboxes and a search
 * field; a selection stores its source-model row in m_selectedRow, which drives the buttons and
 * the install and uninstall actions. Each install or update runs through its own AppDownloader,
 * whose finish reports the result and refreshes that row's volume state. Removal runs
 * synchronously and deletes only paths that resolve below the volume's "Apps" folder, then prunes
 * emptied folders up to the volume root. Paths come from setTransmitterPath and compatibility from
 * setTransmitter.
 */
#include "appsmanager.h"

#include "appdownloader.h"
#include "appslistdelegate.h"
#include "appslistmodel.h"
#include "kadrelresources.h"
#include "simplewebviewer.h"

#include <QCheckBox>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

QString readStyleSheet()
{
    // Read from the Qt resources; a missing resource gives an empty string and the viewer keeps
    // its default style.
    QFile file(QStringLiteral(":/Data/Resources/appsManagerHtml.css"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

AppsManager::AppsManager(QWidget* parent) : QWidget(parent)
{
    // Resources are registered before readStyleSheet reads from them below.
    initKadrelResources();
    // The model starts with no sources; setCustomAppsSources supplies them, adding the default
    // catalogue.
    m_model = new AppsListModel(QStringList(), this);
    m_proxy = new AppsSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // Case-insensitive matching applies to the wildcard pattern set from the search field.
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);

    m_view = new QListView;
    m_view->setModel(m_proxy);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setItemDelegate(new AppsListDelegate(m_view));

    m_search = new QLineEdit;
    m_search->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_clear = new QPushButton(QStringLiteral("X"));
    m_clear->setStyleSheet(QStringLiteral("padding: 0px;"));
    m_clear->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The clear button is square, as tall as the line edit plus its frame on both sides: a hint of
    // 22 and a frame of 1 give 24 by 24.
    const int side = m_search->sizeHint().height() + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    m_clear->setFixedSize(side, side);

    m_viewer = new SimpleWebViewer;
    const QString css = readStyleSheet();
    if (!css.isEmpty())
        m_viewer->document()->setDefaultStyleSheet(css);
    m_install = new QPushButton(tr("Install"));
    m_uninstall = new QPushButton(tr("Uninstall"));
    m_install->setEnabled(false);
    m_uninstall->setEnabled(false);

    // No cancel button and a value at its maximum leave the dialog finished until an operation
    // resets the range and value.
    m_progress = new QProgressDialog(this);
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setWindowFlags(m_progress->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_progress->setCancelButton(nullptr);
    m_progress->setRange(0, 1);
    m_progress->setValue(1);

    m_onlyInstalled = new QCheckBox(tr("Show only installed"));
    m_onlyUpdatable = new QCheckBox(tr("Show only updatable"));
    m_onlyCompatible = new QCheckBox(tr("Show only compatible"));

    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_view);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    leftLayout->addWidget(line);
    auto* grid = new QGridLayout;
    grid->addWidget(m_onlyInstalled, 0, 0);
    grid->addWidget(m_onlyUpdatable, 0, 1);
    grid->addWidget(m_onlyCompatible, 1, 0);
    grid->setColumnStretch(2, 1);
    leftLayout->addLayout(grid);
    leftLayout->addWidget(new QLabel(tr("Search")));
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(m_search);
    searchRow->addWidget(m_clear);
    leftLayout->addLayout(searchRow);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_viewer);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_install);
    buttons->addWidget(m_uninstall);
    rightLayout->addLayout(buttons);

    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: rgba(0, 0, 0, 0); }"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(left);
    m_splitter->addWidget(right);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter, 1);
    layout->addStretch(0);

    connect(m_search, &QLineEdit::textChanged, this, &AppsManager::onAppFilterTextChanged);
    connect(m_clear, &QPushButton::clicked, m_search, &QLineEdit::clear);
    connect(m_view, &QListView::customContextMenuRequested, this, &AppsManager::onCustomMenuRequested);
    // Only the newly selected items are passed on; the deselected set is dropped.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection&) { onSelectionChanged(selected); });
    connect(m_model, &AppsListModel::appsLoaded, this, &AppsManager::emitCount);
    connect(m_model, &AppsListModel::error, this, [this](const QString& message) {
        emit error();
        QMessageBox::critical(this, tr("Error"),
                              QStringLiteral("%1\n%2\n%3")
                                  .arg(tr("An error occurred while downloading Lua-apps list. Try again later."),
                                       tr("Error message:"), message));
    });
    // A reset empties the selection without a selection signal.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this]() {
        m_selectedRow = -1;
        refreshButtons();
    });
    // The count message is refreshed as the proxy's row count changes.
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, &AppsManager::emitCount);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &AppsManager::emitCount);
    connect(m_install, &QPushButton::clicked, this, &AppsManager::onInstallAppClicked);
    connect(m_uninstall, &QPushButton::clicked, this, &AppsManager::onUninstallAppClicked);
    connect(m_onlyInstalled, &QCheckBox::toggled, m_proxy, &AppsSortFilterProxyModel::setFilterInstalled);
    connect(m_onlyCompatible, &QCheckBox::toggled, m_proxy, &AppsSortFilterProxyModel::setFilterCompatible);
    // Checked after the connection, so the proxy receives the toggle and starts with the
    // compatibility filter on.
    m_onlyCompatible->setChecked(true);
    connect(m_onlyUpdatable, &QCheckBox::toggled, m_proxy, &AppsSortFilterProxyModel::setFilterUpdatable);
    // Updatable implies installed: checking it checks Installed, and unchecking Installed clears
    // it; setChecked with an unchanged state emits nothing, so the two handlers do not loop.
    connect(m_onlyUpdatable, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_onlyInstalled->setChecked(true);
    });
    connect(m_onlyInstalled, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            m_onlyUpdatable->setChecked(false);
    });
}

AppsManager::~AppsManager() = default;

void AppsManager::setTransmitterPath(const QString& path)
{
    m_transmitterDir = QDir(path);
    m_model->setRootPath(path);
}

void AppsManager::setCustomAppsSources(const QStringList& sources)
{
    m_model->setCustomAppSources(sources);
}

void AppsManager::setTransmitter(int hardwareId, const QVersionNumber& firmware)
{
    m_proxy->setCurrentTransmitter(hardwareId);
    m_proxy->setCurrentTransmitterFW(firmware);
}

QString AppsManager::getAppsCountMessage() const
{
    return tr("%1 applications found.").arg(m_proxy->rowCount());
}

void AppsManager::emitCount()
{
    emit statusChanged(getAppsCountMessage(), 0);
}

void AppsManager::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only show events from the application update the status; spontaneous ones from the window
    // system are ignored.
    if (event->spontaneous())
        return;
    // While any source is still pending the status reads "Loading", otherwise it gives the
    // filtered count.
    emit statusChanged(m_model->canFetchMore(QModelIndex()) ? tr("Loading apps...") : getAppsCountMessage(), 0);
}

void AppsManager::onAppFilterTextChanged(QString text)
{
    // filterAcceptsRow matches the wildcard against each app's name and author.
    m_proxy->setFilterWildcard(text);
}

void AppsManager::refreshButtons()
{
    // app() returns null for -1 or any row outside the list, which disables both buttons.
    const LuaApp* app = m_model->app(m_selectedRow);
    if (!app) {
        m_install->setEnabled(false);
        m_uninstall->setEnabled(false);
        return;
    }
    // The state is read from the volume by LuaApp::isInstalled, not from the model's cached role.
    const bool installed = app->isInstalled(m_transmitterDir.absolutePath());
    m_install->setEnabled(!installed);
    m_uninstall->setEnabled(installed);
}

void AppsManager::onSelectionChanged(const QItemSelection& selected)
{
    // Both buttons are disabled first, so they stay off if the new selection maps to nothing.
    m_selectedRow = -1;
    m_install->setEnabled(false);
    m_uninstall->setEnabled(false);
    const QModelIndexList indexes = selected.indexes();
    // Single selection means the first index is the selected row; it is mapped to a source row
    // because app() and refreshRow take source rows.
    const QModelIndex source = indexes.isEmpty() ? QModelIndex() : m_proxy->mapToSource(indexes.first());
    if (source.isValid()) {
        m_selectedRow = source.row();
        m_viewer->setSource(m_model->app(m_selectedRow)->description);
        refreshButtons();
    } else {
        // An empty selection stops any pending description load and blanks the viewer.
        m_viewer->abort();
        m_viewer->clear();
    }
}

void AppsManager::onCustomMenuRequested(QPoint point)
{
    // A click on empty space gives an invalid index, which maps to an invalid one and opens no
    // menu.
    const QModelIndex index = m_proxy->mapToSource(m_view->indexAt(point));
    if (!index.isValid() || index.model() != m_model)
        return;
    const int row = index.row();
    const bool installed = m_model->app(row)->isInstalled(m_transmitterDir.absolutePath());
    QMenu menu(this);
    QAction* install = menu.addAction(style()->standardIcon(QStyle::SP_ArrowDown), tr("Install"));
    install->setEnabled(!installed);
    connect(install, &QAction::triggered, this, &AppsManager::onInstallAppClicked);
    QAction* update = menu.addAction(style()->standardIcon(QStyle::SP_BrowserReload), tr("Update"));
    update->setEnabled(installed);
    // Update captures the row under the cursor; Install and Uninstall act on m_selectedRow.
    connect(update, &QAction::triggered, this, [this, row]() { updateApp(row); });
    QAction* uninstall = menu.addAction(style()->standardIcon(QStyle::SP_DialogDiscardButton), tr("Uninstall"));
    uninstall->setEnabled(installed);
    connect(uninstall, &QAction::triggered, this, &AppsManager::onUninstallAppClicked);
    // exec blocks until the menu closes; its actions go with the stack-allocated menu.
    menu.exec(m_view->viewport()->mapToGlobal(point));
}

void AppsManager::onInstallAppClicked()
{
    if (m_selectedRow < 0)
        return;
    // The label is translated, the log text is not.
    startInstall(m_selectedRow, tr("Installing: %1."), QStringLiteral("Install: %1."));
}

void AppsManager::updateApp(int row)
{
    if (!m_model->app(row))
        return;
    startInstall(row, tr("Updating: %1."), QStringLiteral("Update: %1."));
}

void AppsManager::startInstall(int row, const QString& label, const QString& logText)
{
    const LuaApp* app = m_model->app(row);
    if (!app)
        return;
    const QString text = label.arg(app->name);
    m_progress->setLabelText(text);
    // The maximum is the number of files in the app's folder; a 12-file app moves the bar from 0
    // to 12 through filesDownloaded.
    m_progress->setMaximum(LuaApp::getAllFilesPrivate(app->rootFolder).size());
    m_progress->setValue(0);
    qInfo().noquote() << logText.arg(app->name);
    emit statusChanged(text, 0);
    installApp(row);
}

void AppsManager::installApp(int row)
{
    const LuaApp* app = m_model->app(row);
    if (!app)
        return;
    // A new downloader per request, kept in m_downloaders until it finishes, and handed the volume
    // handle when one is set.
    auto* downloader = new AppDownloader(*app, m_transmitterDir.absolutePath(), this);
    if (m_volume.isSet())
        downloader->setVolume(m_volume);
    m_downloaders.append(downloader);
    connect(downloader, &AppDownloader::finished, this, &AppsManager::onAppDownloaderFinished);
    connect(downloader, &AppDownloader::filesDownloaded, m_progress, &QProgressDialog::setValue);
    // Cancelling the progress dialog cancels this download.
    connect(m_progress, &QProgressDialog::canceled, downloader, &AppDownloader::cancel);
    downloader->download();
}

void AppsManager::onAppDownloaderFinished()
{
    // The downloader is found through the signal's sender; any other caller returns here.
    auto* downloader = qobject_cast<AppDownloader*>(sender());
    if (!downloader)
        return;
    // The reference stays valid until deleteLater below takes the downloader.
    const LuaApp& app = downloader->app();
    // The wait is over before its result is told: a progress dialog still due to show would
    // come up over the box.
    m_progress->setValue(m_progress->maximum());
    if (!downloader->isSuccess()) {
        // The downloader has already taken away what it made; the installed copy, if any,
        // stays as it was.
        const QString text = tr("Failed to install %1.").arg(app.name);
        qCritical().noquote() << text;
        emit statusChanged(text, 2000);
        // Gone by now: the pull is the reason, whichever file it broke first.
        const bool gone = m_volume.isSet() && m_volume.isGone();
        QMessageBox::critical(this, tr("Error"),
                              QStringLiteral("%1\n%2").arg(text, gone ? VolumePresence::lostMessage()
                                                                       : downloader->errorText()));
    } else {
        const QString text = tr("%1 has been successfully installed.").arg(app.name);
        qInfo().noquote() << text;
        emit statusChanged(text, 2000);
    }
    // The row is found by fields, since the list may have been reloaded while downloading; with no
    // match the refresh is skipped.
    const int row = m_model->findRow(app);
    if (row >= 0) {
        m_model->refreshRow(row);
        if (row == m_selectedRow)
            refreshButtons();
    }
    // deleteLater, not delete, because this runs inside the downloader's own signal.
    m_downloaders.removeAll(downloader);
    downloader->deleteLater();
}

void AppsManager::onUninstallAppClicked()
{
    const LuaApp* app = m_model->app(m_selectedRow);
    if (!app)
        return;
    const QString text = tr("Removing: %1.").arg(app->name);
    m_progress->setLabelText(text);
    // A maximum of 0 turns the bar into a busy indicator while the synchronous removal runs.
    m_progress->setMaximum(0);
    m_progress->setValue(0);
    qInfo().noquote() << QStringLiteral("Uninstall: %1.").arg(app->name);
    emit statusChanged(text, 0);
    removeApp(m_selectedRow);
}

void AppsManager::removeApp(int row)
{
    const LuaApp* app = m_model->app(row);
    if (!app)
        return;
    const QString name = app->name;
    // A pulled-out transmitter leaves an empty folder: nothing there is the app's.
    const bool gone = m_volume.isSet() && m_volume.isGone();
    // When the volume is gone, doRemoveApp is never called and the failure path reports the loss.
    const bool ok = !gone && doRemoveApp(*app);
    if (!ok) {
        const QString text = tr("Failed to uninstall %1.").arg(name);
        qCritical().noquote() << text;
        emit statusChanged(text, 2000);
        QMessageBox::critical(this, tr("Error"),
                              gone ? QStringLiteral("%1\n%2").arg(text, VolumePresence::lostMessage()) : text);
    } else {
        const QString text = tr("%1 has been successfully uninstalled.").arg(name);
        qInfo().noquote() << text;
        emit statusChanged(text, 2000);
    }
    // Range and value at 1 mark the dialog finished.
    m_progress->setMaximum(1);
    m_progress->setValue(1);
    // The row is refreshed on success and on failure alike, since some files may be gone either
    // way.
    m_model->refreshRow(row);
    if (row == m_selectedRow)
        refreshButtons();
}

QString AppsManager::volumePath(const QString& destination) const
{
    // Only what lies below the volume's "Apps" folder is ever removed.
    if (!VolumePath::isSafeDestination(destination))
        return QString();
    // The trailing slash keeps a sibling such as "AppsOld" out: with root /media/tx,
    // /media/tx/Apps/x/main.lua passes and /media/tx/Scripts/x does not.
    const QString path = VolumePath::resolve(m_transmitterDir.absolutePath(), destination);
    const QString apps = QDir::cleanPath(m_transmitterDir.absolutePath()) + QLatin1String("/Apps/");
    return path.startsWith(apps) ? path : QString();
}

bool AppsManager::doRemoveApp(const LuaApp& app)
{
    const File* main = app.getMainFile();
    // Failing to remove the main file fails the whole uninstall; other files only log a warning.
    if (main) {
        const QString path = volumePath(main->destination);
        if (path.isEmpty() || (QFileInfo::exists(path) && !QFile::remove(path))) {
            qCritical().noquote() << QStringLiteral("Failed to remove app ") + app.name;
            return false;
        }
    }
    // Top-level folders recurse through removeFolder; top-level files are addressed by their
    // destination.
    for (const FSItem* item : app.rootFolder.getContents()) {
        if (item->isFolder()) {
            removeFolder(app.rootFolder.name, *static_cast<const Folder*>(item));
            continue;
        }
        const QString path = volumePath(static_cast<const File*>(item)->destination);
        if (path.isEmpty())
            continue;
        if (QFileInfo::exists(path) && !QFile::remove(path))
            qWarning().noquote() << QStringLiteral("Failed to remove file: ") + path;
    }
    return true;
}

void AppsManager::removeFolder(const QString& parent, const Folder& folder)
{
    // Every path through volumePath: checked, resolved (no symbolic link out of the
    // volume) and below "Apps".
    const QString relative = parent + QLatin1Char('/') + folder.name;
    // A folder resolving outside "Apps" is skipped with all its contents.
    const QString directory = volumePath(relative);
    if (directory.isEmpty())
        return;
    for (const FSItem* item : folder.getContents()) {
        if (item->isFolder()) {
            removeFolder(relative, *static_cast<const Folder*>(item));
            continue;
        }
        // Files inside folders are addressed by folder path plus name, not by destination.
        const QString path = volumePath(relative + QLatin1Char('/') + item->name);
        if (path.isEmpty())
            continue;
        if (QFileInfo::exists(path) && !QFile::remove(path))
            qWarning().noquote() << QStringLiteral("Failed to remove file: ") + path;
    }
    // Once its contents are removed, the folder and any parents left empty are pruned.
    removeEmptyUpwards(directory);
}

void AppsManager::removeEmptyUpwards(const QString& directory)
{
    const QString root = QDir::cleanPath(m_transmitterDir.absolutePath());
    QString current = QDir::cleanPath(directory);
    // Stops at the volume root, which is never removed.
    while (current.startsWith(root + QLatin1Char('/'))) {
        QDir dir(current);
        // Pruning stops at the first missing or non-empty folder. Removing Apps/foo/img under root
        // R removes img, then foo, then Apps if they are empty, and stops at R.
        if (!dir.exists() || !dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
            return;
        if (!QDir().rmdir(current)) {
            qWarning().noquote() << QStringLiteral("Failed to remove folder: ") + current;
            return;
        }
        // Moves up to the parent folder for the next round.
        current = QFileInfo(current).absolutePath();
    }
}
