/*
 * Builds the transmitter backup wizard's pages and wires them together. The selection page shows
 * the mounted volume in a checkable file tree, lets a scope preset tick top-level folders and, on
 * Next, expands the ticks into a list of absolute paths. pathsSelected hands that list to the
 * information and progress pages by direct connection. The information page checks the chosen
 * destination, database or zip file, and sends a BackupInfo to the progress page, which runs a
 * BackupWorker and stores its result in the database when the worker asks. createPages builds the
 * five pages and connects them before returning.
 */
#include "backuppages.h"

#include "checkablefilesystemmodel.h"
#include "config.h"
#include "database.h"
#include "datetime.h"
#include "imath.h"
#include "transmitterlog.h"
#include "transmitters.h"
#include "transmitterwizard.h"

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// ---- BackupScope

const QStringList BackupScope::minimal = {QStringLiteral("Config"), QStringLiteral("Export"),
                                          QStringLiteral("Model")};
// Standard is Minimal plus Apps and Img; contains matches these names case-insensitively.
const QStringList BackupScope::standard = {QStringLiteral("Config"), QStringLiteral("Export"),
                                           QStringLiteral("Model"), QStringLiteral("Apps"), QStringLiteral("Img")};

QString BackupScope::getName() const
{
    switch (m_type) {
    case Minimal:
        return tr("Minimal");
    case Standard:
        return tr("Standard");
    case Custom:
        return tr("Custom");
    default:
        return QString();
    }
}

bool BackupScope::contains(const QString& name) const
{
    if (m_type == Minimal)
        return minimal.contains(name, Qt::CaseInsensitive);
    if (m_type == Standard)
        return standard.contains(name, Qt::CaseInsensitive);
    // Custom, and any other type, contains every name; the presets only decide which top-level
    // folders get ticked.
    return true;
}

// ---- helpers

void fillContentsTree(QTreeWidget* tree, const QStringList& paths, const QString& prefix)
{
    // Paths outside prefix are skipped; each component is keyed by its accumulated path so a
    // shared folder gets one item. With prefix "/m/", paths "/m/Apps" and "/m/Apps/a.lua" give an
    // Apps item with child a.lua; items appear in first-seen order.
    tree->clear();
    QHash<QString, QTreeWidgetItem*> items;
    for (const QString& path : paths) {
        if (!path.startsWith(prefix))
            continue;
        const QStringList parts = path.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QString key;
        QTreeWidgetItem* parent = nullptr;
        for (const QString& part : parts) {
            key += QLatin1Char('/') + part;
            // The reference into the hash creates a null entry on first lookup, which the next
            // lines fill at once.
            QTreeWidgetItem*& item = items[key];
            if (!item) {
                item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
                item->setText(0, part);
            }
            parent = item;
        }
    }
}

QString backupBaseName(const Device& device)
{
    // Spaces become hyphens after trimming, so "My TX " gives "My-TX", keeping file names free of
    // spaces.
    return QString::fromLatin1(device.name).trimmed().replace(QLatin1Char(' '), QLatin1Char('-'));
}

QString defaultBackupFile(const Device& device)
{
    const QDir home = QDir::home();
    const QString base = QStringLiteral("%1_V%2").arg(backupBaseName(device), Transmitters::getVersionFormated(device));
    QString path = home.filePath(base + QStringLiteral(".zip"));
    // Counts up until a free name is found: if base.zip exists, base_1.zip is tried, then
    // base_2.zip, and so on.
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = home.filePath(QStringLiteral("%1_%2.zip").arg(base).arg(n));
    return path;
}

// ---- BackupIntroPage

BackupIntroPage::BackupIntroPage(QWidget* parent)
    : QWizardPage(parent)
{
    setTitle(tr("Corvo Transmitter Backup"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("This wizard will guide you through a backup process of your ZEVI Corvo transmitter."), this);
    label->setWordWrap(true);
    layout->addWidget(label);
}

// ---- BackupSelectionPage

BackupSelectionPage::BackupSelectionPage(QWidget* parent)
    : QWizardPage(parent)
{
    setTitle(tr("Corvo Transmitter Backup"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Select backup type:"), this));
    m_scope = new QComboBox(this);
    for (int type = BackupScope::Minimal; type <= BackupScope::Custom; ++type)
        m_scope->addItem(BackupScope(type).getName(), type);
    row->addWidget(m_scope, 1);
    layout->addLayout(row);
    m_view = new QTreeView(this);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_view, 1);
    connect(m_scope, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &BackupSelectionPage::onBackupTypeChanged);
}

void BackupSelectionPage::initializePage()
{
    // Only builds the model when the page sits in a TransmitterWizard.
    if (qobject_cast<TransmitterWizard*>(wizard()))
        initializeModel();
}

void BackupSelectionPage::initializeModel()
{
    TransmitterWizard* owner = qobject_cast<TransmitterWizard*>(wizard());
    // The view is detached before the old model is scheduled for deletion, so it never shows a
    // model about to be destroyed.
    m_view->setModel(nullptr);
    if (m_model)
        m_model->deleteLater();
    m_model = new CheckableFileSystemModel(this);
    const QString mount = owner ? owner->mountPath() : QString();
    // A pulled-out transmitter leaves its mount point behind as an empty folder.
    if (!mount.isEmpty() && QFileInfo(mount).isDir() && !owner->volume().isGone()) {
        // m_complete gates collectSelection; m_canonicalRoot is the prefix both symlink checks
        // compare link targets with.
        m_complete = true;
        m_scope->setEnabled(true);
        const QString root = QFileInfo(mount).absoluteFilePath();
        m_canonicalRoot = QFileInfo(root).canonicalFilePath();
        m_model->setRootPath(root);
        m_view->setModel(m_model);
        m_view->setRootIndex(m_model->index(root));
        connect(m_model, &QAbstractItemModel::dataChanged, this, &BackupSelectionPage::onCheckStateChanged);
        connect(m_model, &QFileSystemModel::directoryLoaded, this, &BackupSelectionPage::onDirectoryLoaded);
        // When the volume disappears the page rebuilds itself, and the rebuild then takes the
        // empty branch below because the mount is gone.
        connect(m_model, &CheckableFileSystemModel::rootPathRemoved, this, [this] {
            qCDebug(lcTransmitter, "Transmitter removed!");
            // Not from within the model's own signal.
            QTimer::singleShot(0, this, &BackupSelectionPage::initializeModel);
        });
    } else {
        m_complete = false;
        m_scope->setEnabled(false);
        // Without a volume the view shows the current folder under a name filter that hides rather
        // than greys out non-matching entries, and the scope box is disabled.
        m_model->setRootPath(QStringLiteral("."));
        m_model->setNameFilters({QStringLiteral("?*.no-such-entry")});
        m_model->setNameFilterDisables(false);
        m_model->setFilter(QDir::NoDotAndDotDot);
        m_view->setModel(m_model);
        m_view->setRootIndex(m_model->index(QStringLiteral(".")));
    }
    // QFileSystemModel's columns 2 and 3 are type and modification date, so only name and size
    // stay visible.
    m_view->setColumnHidden(2, true);
    m_view->setColumnHidden(3, true);
    m_view->header()->setStretchLastSection(false);
    m_view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Tells the wizard to re-query completeness after m_complete may have changed.
    emit completeChanged();
}

void BackupSelectionPage::onDirectoryLoaded(const QString& path)
{
    // Reacts only when the root folder finishes loading; later subfolder loads leave the ticks
    // alone.
    if (!m_model || path != m_model->rootPath())
        return;
    // Going through -1 forces currentIndexChanged even if Standard was already selected, so the
    // Standard ticks are applied to the freshly loaded rows.
    m_scope->setCurrentIndex(-1);
    m_scope->setCurrentIndex(m_scope->findText(BackupScope(BackupScope::Standard).getName()));
    const QModelIndex root = m_model->index(m_model->rootPath());
    const BackupScope minimal(BackupScope::Minimal);
    for (int i = 0; i < m_model->rowCount(root); ++i) {
        const QModelIndex child = m_model->index(i, 0, root);
        // Minimal's folders lose ItemIsEnabled, so the user cannot change them in the view.
        if (minimal.contains(m_model->fileName(child)))
            m_model->setFlags(child, m_model->flags(child) & ~Qt::ItemIsEnabled);
    }
}

void BackupSelectionPage::onBackupTypeChanged(int index)
{
    if (index < 0 || !m_model)
        return;
    bool ok = false;
    int type = m_scope->itemData(index).toInt(&ok);
    if (!ok)
        type = 0;
    // Choosing Custom leaves the current ticks unchanged.
    if (type == BackupScope::Custom)
        return;
    const BackupScope scope(type);
    // With m_scope's signals blocked, onCheckStateChanged ignores the dataChanged this loop
    // causes, so the combo box is not re-derived halfway through.
    const QSignalBlocker blocker(m_scope);
    const QModelIndex root = m_model->index(m_model->rootPath());
    for (int i = 0; i < m_model->rowCount(root); ++i) {
        const QModelIndex child = m_model->index(i, 0, root);
        m_model->setData(child, scope.contains(m_model->fileName(child)) ? Qt::Checked : Qt::Unchecked,
                         Qt::CheckStateRole);
    }
}

void BackupSelectionPage::onCheckStateChanged(const QModelIndex& topLeft, const QModelIndex&,
                                              const QVector<int>& roles)
{
    // Only check-state changes on top-level rows, made while no preset is being applied,
    // reclassify the selection.
    if (m_scope->signalsBlocked() || !m_model || !roles.contains(Qt::CheckStateRole))
        return;
    const QModelIndex root = m_model->index(m_model->rootPath());
    if (topLeft.parent() != root)
        return;
    // Minimal is tried before Standard, and a preset matches only if its folders are checked and
    // every other top-level row is unchecked. Ticking exactly Config, Export and Model gives
    // Minimal; adding Apps and Img gives Standard; anything else gives Custom.
    int match = BackupScope::Custom;
    for (const int type : {int(BackupScope::Minimal), int(BackupScope::Standard)}) {
        const BackupScope scope(type);
        bool matches = true;
        for (int i = 0; matches && i < m_model->rowCount(root); ++i) {
            const QModelIndex child = m_model->index(i, 0, root);
            const int state = m_model->data(child, Qt::CheckStateRole).toInt();
            matches = state == (scope.contains(m_model->fileName(child)) ? Qt::Checked : Qt::Unchecked);
        }
        if (matches) {
            match = type;
            break;
        }
    }
    // Blocked so that setting the combo does not run onBackupTypeChanged and overwrite the user's
    // ticks.
    const QSignalBlocker blocker(m_scope);
    m_scope->setCurrentIndex(m_scope->findData(match));
}

void BackupSelectionPage::walkDisk(const QString& folder, QStringList* out)
{
    QDir dir(folder);
    QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort);
    // The tree's order: folders first, names compared as people read them.
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Folders come before files, and numeric mode puts "Model2" before "Model10".
    std::sort(entries.begin(), entries.end(), [&](const QFileInfo& a, const QFileInfo& b) {
        if (a.isDir() != b.isDir())
            return a.isDir();
        return collator.compare(a.fileName(), b.fileName()) < 0;
    });
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink()) {
            // A link is taken only as a file that stays on the volume; linked folders are
            // not followed (they could loop or lead elsewhere).
            const QString target = entry.canonicalFilePath();
            if (entry.isDir() || target.isEmpty() || !target.startsWith(m_canonicalRoot + QLatin1Char('/')))
                continue;
        }
        // A folder is listed itself before its contents, so empty folders also appear in the list.
        out->append(entry.absoluteFilePath());
        if (entry.isDir())
            walkDisk(entry.absoluteFilePath(), out);
    }
}

void BackupSelectionPage::collect(const QModelIndex& folder, QStringList* out)
{
    // QFileSystemModel loads children asynchronously, so a nested event loop waits for this
    // folder's directoryLoaded, at most 10 s and without user input; after a timeout only the rows
    // loaded so far are read.
    if (m_model->canFetchMore(folder)) {
        QEventLoop loop;
        const QString path = m_model->filePath(folder);
        const auto connection = connect(m_model, &QFileSystemModel::directoryLoaded, &loop,
                                        [&](const QString& loaded) {
                                            if (loaded == path)
                                                loop.quit();
                                        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        m_model->fetchMore(folder);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        disconnect(connection);
    }
    for (int i = 0; i < m_model->rowCount(folder); ++i) {
        const QModelIndex child = m_model->index(i, 0, folder);
        const int state = m_model->data(child, Qt::CheckStateRole).toInt();
        // An unchecked row is skipped together with its whole subtree.
        if (state == Qt::Unchecked)
            continue;
        const QFileInfo info = m_model->fileInfo(child);
        // The same symlink rule as walkDisk: only links to files inside the volume are kept.
        if (info.isSymLink()) {
            const QString target = info.canonicalFilePath();
            if (info.isDir() || target.isEmpty() || !target.startsWith(m_canonicalRoot + QLatin1Char('/')))
                continue;
        }
        out->append(info.absoluteFilePath());
        if (!info.isDir())
            continue;
        // A fully checked folder takes everything on the disk, whether loaded or not.
        if (state == Qt::Checked)
            walkDisk(info.absoluteFilePath(), out);
        else
            collect(child, out);
    }
}

QStringList BackupSelectionPage::collectSelection()
{
    QStringList paths;
    // Without a volume the list stays empty.
    if (m_model && m_complete)
        collect(m_model->index(m_model->rootPath()), &paths);
    return paths;
}

bool BackupSelectionPage::validatePage()
{
    QWizard* owner = wizard();
    const QList<QWizard::WizardButton> buttons = {QWizard::BackButton, QWizard::NextButton, QWizard::CancelButton};
    // Back, Next and Cancel stay disabled while the selection is gathered, which can take a while
    // because of the nested event loop and the disk walk.
    for (QWizard::WizardButton which : buttons) {
        if (owner && owner->button(which))
            owner->button(which)->setEnabled(false);
    }
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const QStringList paths = collectSelection();
    // The direct connections deliver the list to the information and progress pages before the
    // next page initializes.
    emit pathsSelected(paths);
    QApplication::restoreOverrideCursor();
    for (QWizard::WizardButton which : buttons) {
        if (owner && owner->button(which))
            owner->button(which)->setEnabled(true);
    }
    return true;
}

// ---- BackupInformationPage

BackupInformationPage::BackupInformationPage(QWidget* parent)
    : QWizardPage(parent)
{
    setTitle(tr("Corvo Transmitter Backup"));
    // As a commit page, the wizard cannot go back past it once "Back up" is pressed.
    setCommitPage(true);
    setButtonText(QWizard::CommitButton, tr("Back up"));

    auto* layout = new QVBoxLayout(this);
    m_summary = new QLabel(this);
    layout->addWidget(m_summary);

    auto* location = new QGroupBox(tr("Backup location"), this);
    auto* grid = new QGridLayout(location);
    grid->setColumnMinimumWidth(0, 20);
    m_toDatabase = new QRadioButton(tr("Save backup to internal database"), location);
    grid->addWidget(m_toDatabase, 0, 0, 1, 3);
    auto* nameLabel = new QLabel(tr("Backup name"), location);
    m_name = new QLineEdit(location);
    nameLabel->setBuddy(m_name);
    grid->addWidget(nameLabel, 1, 1);
    grid->addWidget(m_name, 1, 2);
    auto* descriptionLabel = new QLabel(tr("Description"), location);
    m_description = new QPlainTextEdit(location);
    descriptionLabel->setBuddy(m_description);
    grid->addWidget(descriptionLabel, 2, 1, Qt::AlignTop);
    grid->addWidget(m_description, 2, 2);
    grid->setRowMinimumHeight(3, 20);
    m_toFile = new QRadioButton(tr("Save backup to a file"), location);
    grid->addWidget(m_toFile, 4, 0, 1, 3);
    auto* fileRow = new QHBoxLayout;
    m_path = new QLineEdit(location);
    m_path->setReadOnly(true);
    auto* browse = new QPushButton(tr("Browse..."), location);
    m_browse = browse;
    fileRow->addWidget(m_path, 1);
    fileRow->addWidget(browse);
    grid->addLayout(fileRow, 5, 1, 1, 2);

    auto* contentsBox = new QGroupBox(tr("Backup contents"), this);
    auto* contentsLayout = new QVBoxLayout(contentsBox);
    m_contents = new QTreeWidget(contentsBox);
    m_contents->setColumnCount(1);
    m_contents->setHeaderHidden(true);
    contentsLayout->addWidget(m_contents);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(location);
    splitter->addWidget(contentsBox);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter, 1);

    connect(m_toDatabase, &QRadioButton::toggled, this, &BackupInformationPage::saveToDbChecked);
    connect(m_toFile, &QRadioButton::toggled, this, &BackupInformationPage::saveToFileChecked);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getSaveFileName(this, tr("Backup file"), m_path->text(),
                                                            QStringLiteral("*.zip"));
        if (!chosen.isEmpty())
            m_path->setText(chosen);
    });
    // The database is the default. m_toFile never toggles here, so the explicit call is what
    // disables the path field and Browse.
    m_toDatabase->setChecked(true);
    saveToFileChecked(false);
}

void BackupInformationPage::saveToDbChecked(bool checked)
{
    m_name->setEnabled(checked);
    m_description->setEnabled(checked);
    emit completeChanged();
}

void BackupInformationPage::saveToFileChecked(bool checked)
{
    m_path->setEnabled(checked);
    m_browse->setEnabled(checked);
    emit completeChanged();
}

bool BackupInformationPage::isComplete() const
{
    // Both radio buttons share a parent and so are exclusive; after construction one of them is
    // always checked.
    return m_toDatabase->isChecked() || m_toFile->isChecked();
}

qint64 BackupInformationPage::selectionSize() const
{
    qint64 total = 0;
    // The size of every listed path is summed, including files already under a listed folder;
    // folders add whatever QFileInfo reports for them.
    for (const QString& path : m_paths)
        total += QFileInfo(path).size();
    return total;
}

void BackupInformationPage::initializePage()
{
    auto* owner = qobject_cast<TransmitterWizard*>(wizard());
    if (!owner)
        return;
    const Device& device = owner->device();
    const QString name = QString::fromLatin1(device.name);
    const QLocale locale;
    const QString now = locale.toString(QDateTime::currentDateTime(), DateTime::shortDateTimeFormat(locale));
    m_path->setText(defaultBackupFile(device));
    m_name->setText(name);
    m_description->setPlainText(now);
    m_summary->setText(QStringLiteral("%1, %2, %3").arg(name, now, sizeToHumanReadable(selectionSize())));
    // The prefix is the mount's absolute path plus a slash, so the tree shows paths relative to
    // the volume root.
    fillContentsTree(m_contents, m_paths, QFileInfo(owner->mountPath()).absoluteFilePath() + QLatin1Char('/'));
}

bool BackupInformationPage::validatePage()
{
    auto* owner = qobject_cast<TransmitterWizard*>(wizard());
    // Without a TransmitterWizard the hardware id is -1.
    const int hwid = owner ? int(owner->device().versionHW) : -1;
    BackupInfo info;
    info.hwid = hwid;
    if (m_toDatabase->isChecked()) {
        if (m_name->text().isEmpty()) {
            QMessageBox::information(this, tr("Information"), tr("Please enter the backup name."));
            return false;
        }
        const qint64 size = selectionSize();
        // Above kDatabaseLimit the database is refused outright; between kDatabaseWarning and the
        // limit the user must confirm with Yes.
        if (size > kDatabaseLimit) {
            QMessageBox::information(this, tr("Backup too large."),
                                     tr("Size of selected files is more than %1. Maximum allowed backup size for a "
                                        "database storage is %2. Deselect unnecessary files or save backup to a file.")
                                         .arg(sizeToHumanReadable(size), sizeToHumanReadable(kDatabaseLimit)));
            return false;
        }
        if (size > kDatabaseWarning
            && QMessageBox::warning(this, tr("Large backup."),
                                    tr("It's recommended to keep the backup size in database under %1 but size of "
                                       "selected files is actually %2. Do you want to continue?")
                                        .arg(sizeToHumanReadable(kDatabaseWarning), sizeToHumanReadable(size)),
                                    QMessageBox::Yes | QMessageBox::No)
                   != QMessageBox::Yes)
            return false;
        // location 1 marks a database backup and 2 a file backup.
        info.location = 1;
        info.name = m_name->text();
        info.description = m_description->toPlainText();
    } else {
        const QFileInfo file(m_path->text());
        const QString folder = QFileInfo(m_path->text()).path();
        // The path must be absolute and its folder must already exist.
        if (!QDir::isAbsolutePath(m_path->text()) || !QFileInfo(folder).isDir()) {
            QMessageBox::information(this, tr("Information"), tr("Invalid file location entered."));
            return false;
        }
        // Only names made of letters, digits, underscore, hyphen, dot and space and ending in
        // "zip" (any case) pass: "My Backup_1.zip" is accepted, "é.zip" is not.
        static const QRegularExpression pattern(QStringLiteral("^[0-9a-zA-Z_\\-. ]+.zip$"),
                                                QRegularExpression::CaseInsensitiveOption);
        if (!pattern.match(file.fileName()).hasMatch()) {
            QMessageBox::information(this, tr("Information"), tr("Invalid file name entered."));
            return false;
        }
        info.location = 2;
        info.filePath = file.absoluteFilePath();
    }
    // Delivered directly, so the progress page holds this BackupInfo before its initializePage
    // runs.
    emit saveLocationChanged(info);
    return true;
}

// ---- BackupBackupProgressPage

BackupBackupProgressPage::BackupBackupProgressPage(QWidget* parent)
    : FileJobPage(tr("Do you really want to cancel the backup process?"), parent)
{
    setTitle(tr("Corvo Transmitter Backup"));
    // A successful job is passed on as backupSuccessful.
    connect(this, &FileJobPage::jobSucceeded, this, &BackupBackupProgressPage::backupSuccessful);
}

void BackupBackupProgressPage::initializePage()
{
    TransmitterWizard* owner = transmitterWizard();
    if (!owner)
        return;
    const Device& device = owner->device();
    // The worker writes to a temporary zip named after the device and its versionH and versionL,
    // e.g. "My-TX_1.2.zip".
    const QString temp = QDir(QDir::tempPath())
                             .filePath(QStringLiteral("%1_%2.%3.zip")
                                           .arg(backupBaseName(device))
                                           .arg(int(device.versionH))
                                           .arg(int(device.versionL)));
    // The paths and BackupInfo come from the set-slots that the earlier pages fed.
    auto* job = new BackupWorker(owner->mountPath(), m_paths, temp, m_info);
    connect(job, &BackupWorker::error, this, &BackupBackupProgressPage::onBackupError);
    connect(job, &BackupWorker::insertBackupDbRequest, this, &BackupBackupProgressPage::onInsertBackupDbRequest);
    runJob(job);
}

void BackupBackupProgressPage::onInsertBackupDbRequest(int hwid, const QString& name, const QString& description,
                                                       const QStringList& fileList, const QByteArray& backup)
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
    DatabaseManager* db = Config::db();
    // A database that is not ready, missing or that refuses the insert is reported as a FatalError
    // through onBackupError.
    const bool stored = Config::isDatabaseReady() && db && db->insertBackup(hwid, name, description, fileList, backup);
    QApplication::restoreOverrideCursor();
    if (!stored)
        onBackupError(BackupWorker::FatalError, tr("There was an error during creating the backup in database. "
                                                   "Database might be corrupted. Try again later."));
}

// ---- BackupFinishPage

BackupFinishPage::BackupFinishPage(QWidget* parent)
    : QWizardPage(parent)
{
    setTitle(tr("Corvo Transmitter Backup"));
    setFinalPage(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("The transmitter backup has been successfully created."), this));
}

// ---- BackupPages

BackupPages::BackupPages()
    : m_intent(tr("Transmitter Backup"))
    , m_description(tr("Helps you to create a backup of your transmitter."))
{
}

BackupPages& BackupPages::getInstance()
{
    // Created on first use and shared by every later call.
    static BackupPages instance;
    return instance;
}

void BackupPages::connectPages(BackupSelectionPage* selection, BackupInformationPage* information,
                               BackupBackupProgressPage* progress)
{
    // DirectConnection runs the slots inside the emit, so the data is in place before the wizard
    // moves on.
    QObject::connect(selection, &BackupSelectionPage::pathsSelected, information,
                     &BackupInformationPage::setBackupPaths, Qt::DirectConnection);
    QObject::connect(selection, &BackupSelectionPage::pathsSelected, progress,
                     &BackupBackupProgressPage::setBackupPaths, Qt::DirectConnection);
    QObject::connect(information, &BackupInformationPage::saveLocationChanged, progress,
                     &BackupBackupProgressPage::setBackupInfo, Qt::DirectConnection);
}

std::vector<QWizardPage*> BackupPages::createPages(QWidget* parent)
{
    auto* selection = new BackupSelectionPage(parent);
    auto* information = new BackupInformationPage(parent);
    auto* progress = new BackupBackupProgressPage(parent);
    connectPages(selection, information, progress);
    // The wizard shows the pages in this order: intro, selection, information, progress, finish;
    // each is created with the given parent.
    return {new BackupIntroPage(parent), selection, information, progress, new BackupFinishPage(parent)};
}
