/*
 * Drives the log import wizard. The sync page shows the mounted volume through a filtered,
 * checkable file model and, on commit, starts a SyncWorker on its own thread. It snapshots the
 * tree's check states into a SyncLogCollector and maps the worker's item numbers to Entries in
 * m_entries. It answers each loaded log with a target (model plus day folder) and, after each
 * store, updates the database tree and tells the worker to continue, retry or abort. When the
 * thread ends, the buttons are restored and the worker is deleted. Success moves the wizard to the
 * finish page.
 */
#include "synclogspages.h"

#include "config.h"
#include "database.h"
#include "handover.h"
#include "modelfoldertree.h"
#include "modeltablemodel.h"
#include "queuedcall.h"
#include "serialportwrapper.h"
#include "serialworkerhooks.h"
#include "transmitterlog.h"
#include "transmitterlogsmodel.h"
#include "transmitterlogsview.h"
#include "transmitterwizard.h"
#include "treeitem.h"
#include "treemodel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QStyle>
#include <QVBoxLayout>

SyncLogsSyncPage::SyncLogsSyncPage(QWidget* parent)
    : QWizardPage(parent)
{
    setTitle(tr("Corvo Log Sync"));
    // As a commit page, the Next button becomes "Synchronize". validatePage keeps the wizard here
    // until an import succeeds.
    setCommitPage(true);
    setButtonText(QWizard::CommitButton, tr("Synchronize"));
    // Reads "Close" while idle; setCancelAborts turns it into "Cancel" during an import.
    setButtonText(QWizard::CancelButton, tr("Close"));
    auto* layout = new QVBoxLayout(this);
    m_view = new TransmitterLogsView(this);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &SyncLogsSyncPage::showContextMenu);
    layout->addWidget(m_view);
    auto* row = new QHBoxLayout;
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    // Shown only while an import runs.
    m_progress->hide();
    row->addWidget(m_progress, 1);
    row->addStretch(1);
    layout->addLayout(row);
}

SyncLogsSyncPage::~SyncLogsSyncPage()
{
    // Deletes a worker that the queued deleteWorker call has not yet removed.
    deleteWorker();
}

bool SyncLogsSyncPage::running() const
{
    // False both with no worker and once the thread has ended but deleteWorker has not yet run.
    return m_worker && m_worker->getThread()->isRunning();
}

void SyncLogsSyncPage::initializePage()
{
    // Cleared so that returning to the page needs a fresh import before it can pass.
    m_succeeded = false;
    initializeModel();
}

bool SyncLogsSyncPage::isComplete() const
{
    // completeChanged is emitted wherever m_volume or the running state changes, so the wizard
    // re-reads this.
    return m_volume && !running();
}

bool SyncLogsSyncPage::validatePage()
{
    // onSyncSuccessful sets the flag and calls next(), which comes back here; returning true then
    // lets the wizard move on.
    if (m_succeeded)
        return true;
    syncLogs();
    // Keeps the wizard on this page while the import started above runs.
    return false;
}

QString SyncLogsSyncPage::logFolderPath() const
{
    // The folder's name is matched regardless of letter case.
    const QStringList names = QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (name.compare(QLatin1String("Log"), Qt::CaseInsensitive) == 0)
            return QDir(m_root).filePath(name);
    }
    return QString();
}

void SyncLogsSyncPage::initializeModel()
{
    auto* owner = qobject_cast<TransmitterWizard*>(wizard());
    if (!owner)
        return;
    // Detached first so the view never points at a model that is going away. The old model is
    // released with deleteLater, and the loaded handler below ignores its late signals.
    m_view->setModel(nullptr);
    if (m_logs)
        m_logs->deleteLater();
    m_logs = new TransmitterLogsModel(this);
    m_root = QDir(owner->mountPath()).absolutePath();
    // The empty-path test matters because QDir("") resolves to the working directory, which would
    // pass exists().
    m_volume = !owner->mountPath().isEmpty() && QDir(m_root).exists() && !owner->volume().isGone();
    if (m_volume) {
        m_logs->setReadOnly(false);
        const QModelIndex root = m_logs->setRootPath(m_root);
        auto* proxy = new TransmitterLogsFilterModel(m_logs);
        proxy->setSourceModel(m_logs);
        proxy->setFilterKeyColumn(0);
        // Keeps rows named "Log", eight-digit folder names and names like "12-34-56.log", matched
        // on column 0 in any case.
        proxy->setFilterRegularExpression(QRegularExpression(QStringLiteral("^Log$|^\\d{8}$|^\\d{2}-\\d{2}-\\d{2}\\.log$"),
                                                             QRegularExpression::CaseInsensitiveOption));
        proxy->setSortRole(TransmitterLogsModel::FileNameRole);
        proxy->sort(0, Qt::DescendingOrder);
        m_view->setModel(proxy);
        m_view->setRootIndex(proxy->mapFromSource(root));
        m_view->setEnabled(true);
        TransmitterLogsModel* logs = m_logs;
        // The file model lists folders asynchronously, so the Log folder can be found and expanded
        // only once the root's listing has loaded. Comparing the captured model skips signals from
        // a replaced model.
        connect(m_logs, &QFileSystemModel::directoryLoaded, this, [this, logs, proxy](const QString& path) {
            if (logs != m_logs || QDir(path) != QDir(m_root))
                return;
            const QString folder = logFolderPath();
            if (!folder.isEmpty())
                m_view->expand(proxy->mapFromSource(logs->index(folder)));
        });
        // Queued so the handler, which replaces this model, runs after the emitting model's own
        // call has returned.
        connect(m_logs, &CheckableFileSystemModel::rootPathRemoved, this, &SyncLogsSyncPage::onRootRemoved,
                Qt::QueuedConnection);
        // Swaps how the second and third columns are shown, not the model's column numbers.
        m_view->header()->swapSections(1, 2);
    } else {
        m_view->setEnabled(false);
    }
    m_view->setWordWrap(false);
    m_view->setColumnWidth(0, 180);
    m_view->setColumnWidth(2, 150);
    emit completeChanged();
}

void SyncLogsSyncPage::onRootRemoved()
{
    qCDebug(lcTransmitter, "Transmitter removed!");
    // With no import running, only the view needs rebuilding.
    if (!running()) {
        initializeModel();
        return;
    }
    // Abort waits for the worker thread to end before the model is rebuilt and the user is told.
    abortLogsSync();
    initializeModel();
    QMessageBox::critical(this, tr("Error"), tr("Transmitter disconnected. Aborting synchronization."));
}

void SyncLogsSyncPage::listRows(const QModelIndex& row, const QString& path, QHash<QString, Qt::CheckState>* states)
{
    // Only rows the model has already loaded are visited; a folder whose children are not loaded
    // adds nothing, so its contents inherit its state in the collector.
    for (int r = 0; r < m_logs->rowCount(row); ++r) {
        const QModelIndex child = m_logs->index(r, 0, row);
        // Built the same way as SyncLogCollector's key (path, "/", name), so both sides look up
        // the same strings.
        const QString key = path + QLatin1Char('/') + m_logs->storedName(child);
        // Rows that cannot be ticked are stored logs; recording them as Unchecked makes the
        // collector skip them without asking the database.
        states->insert(key, m_logs->flags(child).testFlag(Qt::ItemIsUserCheckable)
                                ? Qt::CheckState(m_logs->data(child, Qt::CheckStateRole).toInt())
                                : Qt::Unchecked);
        if (m_logs->isDir(child))
            listRows(child, key, states);
        else
            m_listedRows.insert(key, QPersistentModelIndex(child));
    }
}

SyncLogCollector SyncLogsSyncPage::collector()
{
    // Cleared first, so an early return leaves no rows from an earlier call.
    m_listedRows.clear();
    if (!m_logs || !m_volume)
        return SyncLogCollector();
    const QString folder = logFolderPath();
    if (folder.isEmpty())
        return SyncLogCollector();
    const QModelIndex row = m_logs->index(folder);
    // An unlisted Log folder counts as Unchecked, which makes the collector empty.
    const Qt::CheckState state = row.isValid() ? Qt::CheckState(m_logs->data(row, Qt::CheckStateRole).toInt())
                                               : Qt::Unchecked;
    QHash<QString, Qt::CheckState> states;
    if (state != Qt::Unchecked && row.isValid())
        listRows(row, folder, &states);
    return SyncLogCollector(folder, state, states);
}

QVector<SyncLogsSyncPage::Entry> SyncLogsSyncPage::entriesFor(const QVector<SyncWorker::Item>& items) const
{
    QVector<Entry> entries;
    entries.reserve(items.size());
    for (const SyncWorker::Item& item : items) {
        Entry entry;
        entry.path = item.path;
        entry.dateTime = item.dateTime;
        // Logs the tree never listed get an invalid index from value().
        entry.row = m_listedRows.value(item.path);
        entries.append(entry);
    }
    return entries;
}

QVector<SyncLogsSyncPage::Entry> SyncLogsSyncPage::collectLogs()
{
    DatabaseManager* db = Config::db();
    // Without a database, the lambda below answers false, so every unlisted ticked log counts as
    // not stored.
    if (!db)
        qCCritical(lcTransmitter, "Database not initialized!");
    const SyncLogCollector chosen = collector();
    return entriesFor(
        chosen.collect([db](const QDateTime& created) { return db && !db->findLog(created).isEmpty(); }));
}

void SyncLogsSyncPage::setCancelAborts(bool aborts)
{
    QWizard* owner = wizard();
    QAbstractButton* cancel = owner ? owner->button(QWizard::CancelButton) : nullptr;
    if (!cancel)
        return;
    // The wizard's own connection of the button; ours takes its place while an import runs.
    disconnect(cancel, &QAbstractButton::clicked, owner, nullptr);
    // Also drops our own earlier connection, so switching twice never connects abort twice.
    disconnect(cancel, &QAbstractButton::clicked, this, nullptr);
    if (aborts) {
        setButtonText(QWizard::CancelButton, tr("Cancel"));
        connect(cancel, &QAbstractButton::clicked, this, &SyncLogsSyncPage::abortLogsSync);
    } else {
        setButtonText(QWizard::CancelButton, tr("Close"));
        // Restores the wizard's plain close behaviour once the import is over.
        connect(cancel, &QAbstractButton::clicked, owner, &QWizard::reject);
    }
}

void SyncLogsSyncPage::syncLogs()
{
    // One import at a time; a second commit press while the worker exists does nothing.
    if (m_worker || !m_logs)
        return;
    const SyncLogCollector chosen = collector();
    // Checked on the GUI thread before any worker is made. If the Log folder is unticked or
    // missing, the user is told at once.
    if (chosen.isEmpty()) {
        showNoneChosen();
        return;
    }
    // Filled later by onCollected, when the worker reports what it found.
    m_entries.clear();
    m_noneChosen = false;

    if (QWizard* owner = wizard()) {
        // Back and Commit stay disabled until onSyncComplete re-enables them.
        for (QWizard::WizardButton which : {QWizard::BackButton, QWizard::CommitButton}) {
            if (QAbstractButton* button = owner->button(which))
                button->setEnabled(false);
        }
    }
    m_view->setEnabled(false);
    setCancelAborts(true);
    // Busy until the worker has found the logs.
    m_progress->setRange(0, 0);
    m_progress->show();

    // If the database is not ready, the worker gets an empty path.
    DatabaseManager* db = Config::isDatabaseReady() ? Config::db() : nullptr;
    m_worker = new SyncWorker(chosen, db ? db->databasePath() : QString());
    for (QObject* receiver : {static_cast<QObject*>(this), static_cast<QObject*>(m_progress)}) {
        HandOver::acceptFrom(m_worker, receiver);
        HandOver::acceptFrom(m_worker->getThread(), receiver);
    }
    connect(m_worker, &SyncWorker::collected, this, &SyncLogsSyncPage::onCollected);
    // Queued, so the worker is deleted from the event loop after the thread's finished signal has
    // been delivered, not inside the emission.
    connect(m_worker->getThread(), &QThread::finished, this, &SyncLogsSyncPage::deleteWorker, Qt::QueuedConnection);
    connect(m_worker->getThread(), &QThread::finished, this, &SyncLogsSyncPage::onSyncComplete);
    connect(m_worker, &SyncWorker::error, this, &SyncLogsSyncPage::onSyncError);
    connect(m_worker, &AbstractFileWorker::progressChanged, m_progress, &QProgressBar::setValue);
    // The worker's own finished signal means success; the thread's finished signal only means it
    // stopped.
    connect(m_worker, &AbstractFileWorker::finished, this, &SyncLogsSyncPage::onSyncSuccessful);
    connect(m_worker, &SyncWorker::logCreated, this, &SyncLogsSyncPage::onLogCreated);
    connect(m_worker, &SyncWorker::logStored, this, &SyncLogsSyncPage::onLogStored);
    // How much of the current log is read shows in the main window's percentage.
    connect(m_worker, &SyncWorker::currentLogProgress, this,
            [](int percent) { queueCall(serialWorker(), &SerialPortWrapper::setPercentageLoaded, percent); });
    m_worker->start();
    // Makes isComplete false now that the thread runs.
    emit completeChanged();
}

QModelIndex SyncLogsSyncPage::logFolder(int modelId, const QString& name, int id)
{
    DatabaseManager* db = Config::isDatabaseReady() ? Config::db() : nullptr;
    TreeModel* tree = db ? db->getFoldersModel() : nullptr;
    if (!tree) {
        qCCritical(lcTransmitter, "Database not initialized!");
        return QModelIndex();
    }
    // The folder tree loads lazily, so every top-level row is fetched before searching.
    while (tree->canFetchMore(QModelIndex()))
        tree->fetchMore(QModelIndex());
    for (int row = 0; row < tree->rowCount(); ++row) {
        const QModelIndex index = tree->index(row, 0);
        const TreeItem* item = tree->getItem(index);
        const TreeItemData* payload = item ? item->itemData() : nullptr;
        if (payload && payload->isFolder() && payload->getUserValue(ModelFolderTree::ModelIdValue).toInt() == modelId
            && index.data(Qt::DisplayRole).toString() == name && (id == 0 || payload->getId() == id))
            return index;
    }
    return QModelIndex();
}

SyncWorker::Target SyncLogsSyncPage::targetFor(int item, const SyncWorker::LoadedLog& log)
{
    SyncWorker::Target target;
    // Taken by reference, so the model position found here is kept in m_entries for later calls
    // and for onModelCreated.
    Entry& entry = m_entries[item];
    // A listed row's model choice is re-read each time, since the user may change it. An unlisted
    // log looks up its model by name once, and that position is reused.
    if (entry.row.isValid())
        entry.modelPosition = m_logs->modelPosition(entry.row);
    else if (entry.modelPosition < 0)
        entry.modelPosition = m_logs->positionForName(log.modelName);
    const ModelData model = m_logs->modelAt(entry.modelPosition);
    // The worker writes the log, and the folder when the model has none of that name yet,
    // and a proposed model, together: a failure leaves no row behind, so a retry stores one.
    target.folderName = log.dateTime.toString(QStringLiteral("yyyy/MM/dd"));
    // An id of 0 or less marks a proposed model that is not yet in the database. The worker
    // creates it together with the log, so no folder is looked up.
    if (model.id <= 0) {
        target.createModel = true;
        target.newModel = model;
        return target;
    }
    target.modelId = model.id;
    const QModelIndex folder = logFolder(model.id, target.folderName);
    // A folder id of 0 means no folder for that day exists yet.
    target.folderId = folder.isValid() ? Config::db()->getFoldersModel()->getFolderId(folder) : 0;
    return target;
}

void SyncLogsSyncPage::showNoneChosen()
{
    QMessageBox::information(this, tr("No log file selected."), tr("Select at least one log file."), QMessageBox::Ok);
}

void SyncLogsSyncPage::onCollected(const QVector<SyncWorker::Item>& items)
{
    // Item numbers in the worker's later signals index this vector.
    m_entries = entriesFor(items);
    // Remembered so the "none chosen" message appears only after the thread ends and the buttons
    // are back.
    m_noneChosen = items.isEmpty();
    // Leaves the busy indicator for a percentage now that the number of logs is known.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
}

void SyncLogsSyncPage::onLogCreated(int item, const SyncWorker::LoadedLog& log)
{
    // Drops signals that arrive after an abort or that name an item outside the collected list.
    if (!m_worker || m_worker->isAborted() || !m_logs || item < 0 || item >= m_entries.size())
        return;
    m_worker->storeInto(item, targetFor(item, log));
}

void SyncLogsSyncPage::onModelCreated(DatabaseManager* db, int item, int modelId)
{
    // Refreshed so the newly stored model appears in the models table.
    if (ModelTableModel* models = db->getModelsModel())
        models->select();
    if (!m_logs || item < 0 || item >= m_entries.size())
        return;
    const int position = m_entries.at(item).modelPosition;
    ModelData model = db->getModelById(modelId);
    // If the database does not return the new id, the proposed data is kept, stamped with that id.
    if (model.id != modelId) {
        model = m_logs->modelAt(position);
        model.id = modelId;
    }
    // Every other log of that proposed model goes to the model now stored.
    m_logs->setModelAt(position, model);
}

void SyncLogsSyncPage::onLogStored(int item, const NewLog& log, const StoredLog& stored)
{
    if (stored.ok()) {
        // Stored even when the import was aborted meanwhile: the tree shows it.
        if (DatabaseManager* db = Config::isDatabaseReady() ? Config::db() : nullptr) {
            if (stored.modelCreated)
                onModelCreated(db, item, stored.modelId);
            const QModelIndex parent =
                stored.folderCreated ? QModelIndex() : logFolder(log.modelId, log.folderName, stored.folderId);
            db->addStoredLog(parent, log, stored);
        }
        // The row is marked stored, so it can no longer be ticked.
        if (m_logs && item >= 0 && item < m_entries.size() && m_entries.at(item).row.isValid())
            m_logs->markStored(m_entries.at(item).row);
    }
    // After an abort, the store is still shown, but the worker is not driven any further.
    if (!m_worker || m_worker->isAborted())
        return;
    if (stored.ok()) {
        m_worker->Continue();
    } else if (stored.failure == StoredLog::ModelFailed) {
        qCDebug(lcTransmitter, "Unable to create model in database");
        onSyncError(SyncWorker::FatalError, tr("There was an error during creating a model in database."));
    } else if (stored.failure == StoredLog::FolderFailed) {
        qCDebug(lcTransmitter, "Unable to create the log folder in database");
        onSyncError(SyncWorker::ItemError, tr("Unable to create the log folder in database"));
    } else {
        qCDebug(lcTransmitter) << "Unable to save log to database: " << log.fileName;
        onSyncError(SyncWorker::ItemError,
                    tr("%1: %2").arg(tr("Unable to save the log file to database"), log.fileName + QStringLiteral(".log")));
    }
}

void SyncLogsSyncPage::onSyncError(SyncWorker::ErrorType error, const QString& message)
{
    if (!m_worker || m_worker->isAborted())
        return;
    auto* transmitter = qobject_cast<TransmitterWizard*>(wizard());
    // Checked before any box is shown, because a failing volume would otherwise raise one error
    // per log.
    if (!QDir(m_root).exists() || (transmitter && transmitter->volume().isGone())) {
        // The volume went (its mount point may stay behind as an empty folder): the
        // removal handler says so, not a box per log.
        onRootRemoved();
        return;
    }
    // Modal boxes run a nested event loop in which the page may be destroyed; the QPointer detects
    // that.
    QPointer<SyncLogsSyncPage> self(this);
    QWizard* owner = wizard();
    if (error == SyncWorker::FatalError) {
        QMessageBox::critical(this, tr("Error"), message, QMessageBox::Ok);
        if (!self)
            return;
        abortLogsSync();
        if (owner)
            owner->reject();
        return;
    }
    QMessageBox box(QMessageBox::Critical, tr("Error"), message,
                    QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, this);
    // Escape counts as Abort.
    box.setEscapeButton(QMessageBox::Abort);
    const int answer = box.exec();
    // The thread may have finished during the box, and deleteWorker may have cleared m_worker.
    if (!self || !m_worker)
        return;
    if (answer == QMessageBox::Retry) {
        // Retry repeats the same log; Ignore skips it and goes on with the next.
        m_worker->Retry();
    } else if (answer == QMessageBox::Ignore) {
        m_worker->Continue();
    } else {
        abortLogsSync();
        if (owner)
            owner->reject();
    }
}

void SyncLogsSyncPage::abortLogsSync()
{
    if (!m_worker)
        return;
    m_worker->Abort();
    QThread* thread = m_worker->getThread();
    // A thread that has already stopped needs no wait.
    if (!thread->isRunning())
        return;
    // The worker never waits on this thread once aborted.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_worker->waitForFinished();
    QApplication::restoreOverrideCursor();
}

void SyncLogsSyncPage::onSyncComplete()
{
    if (QWizard* owner = wizard()) {
        for (QWizard::WizardButton which : {QWizard::BackButton, QWizard::CommitButton}) {
            if (QAbstractButton* button = owner->button(which))
                button->setEnabled(true);
        }
    }
    // The tree becomes usable again only if the volume is still mounted.
    m_view->setEnabled(m_volume);
    setCancelAborts(false);
    // Completes the main window's percentage, whatever the import's outcome.
    queueCall(serialWorker(), &SerialPortWrapper::setPercentageLoaded, 100);
    m_progress->hide();
    m_progress->setRange(0, 100);
    emit completeChanged();
    // Shown here, after the buttons are restored, when the worker found no log to import.
    if (m_noneChosen) {
        m_noneChosen = false;
        showNoneChosen();
    }
}

void SyncLogsSyncPage::onSyncSuccessful()
{
    // Set before next(), so validatePage lets the wizard leave.
    m_succeeded = true;
    if (QWizard* owner = wizard()) {
        // Advances only if the user is still on this page.
        if (owner->currentPage() == this)
            owner->next();
    }
}

void SyncLogsSyncPage::deleteWorker()
{
    delete m_worker;
    // Cleared so running() is false and a new import can start.
    m_worker = nullptr;
}

void SyncLogsSyncPage::closeEvent(QCloseEvent* event)
{
    if (running()) {
        QPointer<SyncLogsSyncPage> self(this);
        const auto answer = QMessageBox::question(this, tr("Confirmation"), tr("Do you want to abort the synchronization?"),
                                                  QMessageBox::Yes | QMessageBox::No);
        // The question's event loop may have destroyed the page.
        if (!self)
            return;
        if (answer != QMessageBox::Yes) {
            event->ignore();
            return;
        }
    }
    // Checked again, since the import may have ended while the question was open.
    if (running())
        abortLogsSync();
    QWizardPage::closeEvent(event);
    event->accept();
}

void SyncLogsSyncPage::showContextMenu(const QPoint& point)
{
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(m_view->model());
    const QModelIndex clicked = m_view->indexAt(point);
    if (!clicked.isValid() || !m_logs || !proxy)
        return;
    // Moved to column 0, so the path and the folder test use the name column whichever column was
    // clicked.
    const QModelIndex source = proxy->mapToSource(clicked).sibling(proxy->mapToSource(clicked).row(), 0);
    // The Log folder itself is never offered for deletion.
    if (QDir(m_logs->filePath(source)) == QDir(logFolderPath()))
        return;
    QMenu menu(this);
    QAction* remove = menu.addAction(style()->standardIcon(QStyle::SP_BrowserStop), tr("Delete"));
    if (menu.exec(m_view->viewport()->mapToGlobal(point)) != remove)
        return;
    // A persistent index stays valid, or becomes invalid, if the model changes while the question
    // is open.
    const QPersistentModelIndex kept(source);
    const bool folder = m_logs->isDir(source);
    const auto answer = QMessageBox::question(
        this, folder ? tr("Delete folder") : tr("Delete log file"),
        folder ? tr("Do you really want to remove the folder permanently?")
               : tr("Do you really want to remove the log file permanently?"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes || !kept.isValid() || !m_logs)
        return;
    // Deleting a folder counts as done only if the recursive removal succeeded and the folder no
    // longer exists.
    const bool removed = folder ? QDir(m_logs->filePath(kept)).removeRecursively() && !QDir(m_logs->filePath(kept)).exists()
                                : m_logs->remove(kept);
    if (!removed) {
        QMessageBox::critical(this, tr("Error"),
                              folder ? tr("There was an error during removing the folder.")
                                     : tr("There was an error during removing the log file."));
    }
}

SyncLogsFinishPage::SyncLogsFinishPage(QWidget* parent)
    : QWizardPage(parent)
{
    setTitle(tr("Corvo Log Sync"));
    setFinalPage(true);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("Your log files have been successfully synchronized with ZEVI Kadrel."), this);
    label->setWordWrap(true);
    layout->addWidget(label);
}

SyncLogsPages::SyncLogsPages()
    : m_intent(tr("Synchronize log files"))
    , m_description(tr("Synchronize the transmitter log files with ZEVI Kadrel."))
{
}

SyncLogsPages& SyncLogsPages::getInstance()
{
    // A function-local static: one instance, created on first use.
    static SyncLogsPages instance;
    return instance;
}

std::vector<QWizardPage*> SyncLogsPages::createPages(QWidget* parent)
{
    // The pages are returned in wizard order, sync page first and finish page second, both
    // parented to the given widget.
    return {new SyncLogsSyncPage(parent), new SyncLogsFinishPage(parent)};
}
