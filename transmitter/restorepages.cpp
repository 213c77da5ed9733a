/*
 * The restore wizard's four pages: an intro, the choice of backup, the running job and the closing
 * message. The selection page builds a BackupSource from its database tab (type 1, the backup's
 * id) or its file tab (type 2, the zip path) and checks the backup's transmitter model against the
 * connected one. On success it emits backupSelected, which createPages wires to the progress page.
 * The source must therefore be set before the progress page's initializePage starts the
 * RestoreWorker. The worker asks for database archives through requestBackupFromDb, and entries it
 * skipped travel through restoreIncomplete to the finish page's label.
 */
#include "restorepages.h"

#include "backuppages.h"
#include "backupsmodel.h"
#include "config.h"
#include "database.h"
#include "transmitterchecker.h"
#include "transmitters.h"
#include "transmitterwizard.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <quazip.h>
#include <quazipfile.h>

// ---- RestoreIntroPage

RestoreIntroPage::RestoreIntroPage(QWidget* parent)
    : QWizardPage(parent)
{
    setTitle(tr("Corvo Transmitter Recovery"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("This wizard will guide you through restoring your ZEVI Corvo transmitter from backup."), this);
    label->setWordWrap(true);
    layout->addWidget(label);
}

// ---- RestoreSelectionPage

RestoreSelectionPage::RestoreSelectionPage(QWidget* parent)
    : QWizardPage(parent)
{
    setTitle(tr("Corvo Transmitter Recovery"));
    // As a commit page, passing validatePage here means the wizard offers no way back to the
    // selection.
    setCommitPage(true);
    setButtonText(QWizard::CommitButton, tr("Recover"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Select backup source:"), this));
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs, 1);

    auto* database = new QWidget(m_tabs);
    auto* databaseLayout = new QVBoxLayout(database);
    m_model = new BackupsModel(this);
    // createView fills m_proxy, and the view shows proxy rows, so every index taken from m_view
    // belongs to the proxy, not to m_model.
    m_view = BackupsModel::createView(m_model, &m_proxy, database);
    databaseLayout->addWidget(m_view, 1);
    auto* details = new QGroupBox(tr("Backup details"), database);
    auto* detailsLayout = new QHBoxLayout(details);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(tr("Description"), details));
    m_description = new QPlainTextEdit(details);
    m_description->setReadOnly(true);
    left->addWidget(m_description);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(tr("Contents"), details));
    m_contents = new QTreeWidget(details);
    m_contents->setHeaderHidden(true);
    right->addWidget(m_contents);
    detailsLayout->addLayout(left);
    detailsLayout->addLayout(right);
    databaseLayout->addWidget(details);
    m_tabs->addTab(database, tr("Database"));

    auto* file = new QWidget(m_tabs);
    auto* fileLayout = new QVBoxLayout(file);
    fileLayout->addWidget(new QLabel(tr("Select your backup file:"), file));
    auto* row = new QHBoxLayout;
    m_file = new QLineEdit(file);
    m_file->setReadOnly(true);
    auto* browse = new QPushButton(tr("Browse..."), file);
    row->addWidget(m_file, 1);
    row->addWidget(browse);
    fileLayout->addLayout(row);
    fileLayout->addStretch(1);
    m_tabs->addTab(file, tr("File"));

    // The dialog opens at the current path; a cancelled dialog returns an empty string, which
    // leaves the previous choice in place.
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen =
            QFileDialog::getOpenFileName(this, tr("Backup file"), m_file->text(), QStringLiteral("*.zip"));
        if (!chosen.isEmpty())
            m_file->setText(chosen);
    });
    // The current index comes from the proxy, and showRow reads its sibling columns from that same
    // model, so no mapping is needed.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { showRow(current); });
    refresh();
}

// clearSelection does not move the current index, so currentRowChanged may not fire; the details
// are cleared explicitly so they never describe a row that is gone.
void RestoreSelectionPage::refresh()
{
    m_model->refresh();
    m_view->clearSelection();
    m_description->clear();
    m_contents->clear();
}

// Runs each time the wizard enters the page, so backups stored or deleted since the last visit are
// listed.
void RestoreSelectionPage::initializePage()
{
    refresh();
}

void RestoreSelectionPage::showRow(const QModelIndex& current)
{
    // An invalid index, for example once the model has been reloaded, leaves both details empty.
    if (!current.isValid()) {
        m_description->clear();
        m_contents->clear();
        return;
    }
    m_description->setPlainText(current.sibling(current.row(), BackupsModel::ColumnDescription).data().toString());
    const int id = current.sibling(current.row(), BackupsModel::ColumnId).data().toInt();
    DatabaseManager* db = Config::db();
    // Without a ready database the contents tree is simply emptied rather than showing an error.
    const QStringList files = Config::isDatabaseReady() && db ? db->getBackupFileListById(id) : QStringList();
    fillContentsTree(m_contents, files, QString());
}

// Returns -1 when the zip cannot be opened, has no config entry, the entry cannot be read, or its
// content does not parse as a transmitter config.
int RestoreSelectionPage::archiveHardwareId(const QString& zipPath)
{
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip))
        return -1;
    int hwid = -1;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        // Only the first case-insensitive match is examined; the break after it ends the scan
        // whatever the outcome.
        if (zip.getCurrentFileName().compare(QLatin1String("config/config.jsn"), Qt::CaseInsensitive) != 0)
            continue;
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::ReadOnly))
            break;
        // Reads at most one byte beyond the size limit, so a huge entry is never loaded whole.
        const QByteArray content = entry.read(TransmitterWatcher::kMaxConfigSize + 1);
        entry.close();
        // Read as the volume watcher reads a mounted transmitter's file.
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("Config")));
        QFile file(dir.filePath(QStringLiteral("Config/Config.jsn")));
        Device device;
        // A partial write leaves hwid at -1 instead of parsing truncated content.
        if (dir.isValid() && file.open(QIODevice::WriteOnly) && file.write(content) == content.size()) {
            file.close();
            if (TransmitterWatcher::readTransmitter(dir.path(), QString(), &device))
                hwid = device.versionHW;
        }
        break;
    }
    zip.close();
    return hwid;
}

bool RestoreSelectionPage::confirmModel(int backupHwid)
{
    // No question is asked outside a TransmitterWizard or when the backup's hardware id is unknown
    // (-1). Models are compared by name, so two ids sharing a name count as the same model. The
    // dialog defaults to No.
    auto* owner = qobject_cast<TransmitterWizard*>(wizard());
    if (!owner || backupHwid < 0)
        return true;
    const QString backupModel = Transmitters::getName(backupHwid);
    const QString connected = Transmitters::getName(owner->device().versionHW);
    if (backupModel == connected)
        return true;
    return QMessageBox::question(this, tr("Different transmitter"),
                                 tr("This backup was made of a %1, but the connected transmitter is a %2. "
                                    "Do you really want to restore it?")
                                     .arg(backupModel, connected),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

bool RestoreSelectionPage::validatePage()
{
    BackupSource source;
    // Tab 0 is the database tab built first in the constructor; any other index is treated as the
    // file tab.
    if (m_tabs->currentIndex() == 0) {
        const QModelIndexList rows = m_view->selectionModel()->selectedRows();
        if (rows.size() != 1) {
            QMessageBox::information(this, tr("No backup selected"), tr("Please select backup."));
            return false;
        }
        const QModelIndex row = rows.first();
        // The hardware id is read from the source model's ColumnHwid cell in EditRole, while the
        // id below is read from the proxy row directly.
        if (!confirmModel(m_proxy->mapToSource(row.sibling(row.row(), BackupsModel::ColumnHwid)).data(Qt::EditRole).toInt()))
            return false;
        source.type = 1;
        source.value = QString::number(row.sibling(row.row(), BackupsModel::ColumnId).data().toInt());
        emit backupSelected(source);
        return true;
    }

    const QString path = m_file->text();
    // A path that is empty or names a folder or a missing file is rejected before the zip is
    // opened.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        QMessageBox::information(this, tr("No file selected"), tr("Please select a valid file."));
        return false;
    }
    source.type = 2;
    source.value = path;
    // If the zip cannot be opened, names stays empty and the checks below fall through to the
    // invalid-file message.
    QuaZip zip(path);
    QStringList names;
    if (zip.open(QuaZip::mdUnzip)) {
        names = zip.getFileNameList();
        zip.close();
    }
    auto* owner = qobject_cast<TransmitterWizard*>(wizard());
    const QString firmware = owner ? Transmitters::getFirmwareFile(owner->device().versionHW) : QString();
    // A config entry marks a full backup; it is tested first, so an archive holding both a config
    // and firmware is restored in full.
    if (names.contains(QStringLiteral("config/config.jsn"), Qt::CaseInsensitive)) {
        if (!confirmModel(archiveHardwareId(path)))
            return false;
        emit backupSelected(source);
        return true;
    }
    // Without a config entry, the archive is accepted as firmware-only only when it holds
    // update/<firmware file of the connected hardware>, matched case-insensitively. No model
    // question is needed because the name already belongs to the connected hardware. With no
    // wizard or no known firmware, this branch never matches.
    if (!firmware.isEmpty() && names.contains(QStringLiteral("update/") + firmware, Qt::CaseInsensitive)) {
        source.firmwareOnly = 1;
        emit backupSelected(source);
        return true;
    }
    QMessageBox::critical(this, tr("Invalid file"),
                          tr("Selected file is not a valid backup. Please select a valid backup."));
    return false;
}

// ---- RestoreProgressPage

RestoreProgressPage::RestoreProgressPage(QWidget* parent)
    : FileJobPage(tr("Do you really want to cancel the recovery process?"), parent)
{
    setTitle(tr("Corvo Transmitter Recovery"));
    connect(this, &FileJobPage::jobSucceeded, this, &RestoreProgressPage::restoreSuccessful);
}

void RestoreProgressPage::initializePage()
{
    TransmitterWizard* owner = transmitterWizard();
    if (!owner)
        return;
    // If backupSelected never arrived, m_source keeps type 0. The worker then treats it as a file
    // with an empty name, fails to open it and reports a fatal error.
    auto* job = new RestoreWorker(owner->mountPath(), m_source);
    connect(job, &RestoreWorker::error, this, &RestoreProgressPage::onRestoreError);
    connect(job, &RestoreWorker::requestBackupFromDb, this, &RestoreProgressPage::onRequestBackupFromDb);
    // The skipped names go into the details log first, then on to the finish page.
    connect(job, &RestoreWorker::restoreIncomplete, this, [this](const QStringList& skipped) {
        detailsLog()->appendPlainText(QStringLiteral("\n") + tr("Not restored:"));
        for (const QString& name : skipped)
            detailsLog()->appendPlainText(name);
        emit restoreIncomplete(skipped);
    });
    runJob(job);
}

void RestoreProgressPage::onRequestBackupFromDb(int backupId)
{
    // Runs while the worker waits for the archive. Continue is called whenever the worker exists,
    // even with empty data, so its empty-data check reports the database failure.
    auto* job = qobject_cast<RestoreWorker*>(worker());
    if (!job)
        return;
    DatabaseManager* db = Config::db();
    job->setBackupData(Config::isDatabaseReady() && db ? db->getBackupFileById(backupId) : QByteArray());
    job->Continue();
}

// ---- RestoreFinishPage

RestoreFinishPage::RestoreFinishPage(QWidget* parent)
    : QWizardPage(parent)
{
    setTitle(tr("Corvo Transmitter Recovery"));
    setFinalPage(true);
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(tr("Your transmitter has been successfully recovered."), this);
    m_label->setWordWrap(true);
    layout->addWidget(m_label);
}

void RestoreFinishPage::setSkipped(const QStringList& skipped)
{
    // Replaces the success text entirely, with one skipped entry per line after the heading.
    m_label->setText(tr("The backup was restored except for these entries:") + QStringLiteral("\n")
                     + skipped.join(QLatin1Char('\n')));
}

// ---- RestorePages

RestorePages::RestorePages()
    : m_intent(tr("Recover the Transmitter"))
    , m_description(tr("Helps you to restore your transmitter from a backup."))
{
}

RestorePages& RestorePages::getInstance()
{
    // Function-local static: built on first use, with C++11 guaranteeing a single thread-safe
    // initialisation.
    static RestorePages instance;
    return instance;
}

std::vector<QWizardPage*> RestorePages::createPages(QWidget* parent)
{
    auto* selection = new RestoreSelectionPage(parent);
    auto* progress = new RestoreProgressPage(parent);
    auto* finish = new RestoreFinishPage(parent);
    // The pages only know each other through these connections; without the first one the progress
    // page would run with an unchosen source.
    QObject::connect(selection, &RestoreSelectionPage::backupSelected, progress, &RestoreProgressPage::setBackupSource);
    QObject::connect(progress, &RestoreProgressPage::restoreIncomplete, finish, &RestoreFinishPage::setSkipped);
    // The order intro, selection, progress, finish matches firstPage 0 through lastPage 3.
    return {new RestoreIntroPage(parent), selection, progress, finish};
}
