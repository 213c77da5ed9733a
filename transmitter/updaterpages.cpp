/*
 * Builds the update job's nine pages and passes data between them by signals wired in createPages.
 * The check page downloads the update catalogue and lists updates for the transmitter's hardware
 * id; the chosen update reaches the overview, whose checked files and Lua apps go to the progress
 * page, and names of files not written go to the finish page. Between check and overview sits a
 * settings backup made of the backup job's pages; the prompt's Skip button jumps four ids ahead
 * and the overview reroutes Back four ids back.
 */
#include "updaterpages.h"

#include "backuppages.h"
#include "config.h"
#include "imath.h"
#include "kadrelresources.h"
#include "serialportwrapper.h"
#include "simplewebviewer.h"
#include "systemiconprovider.h"
#include "transmitters.h"
#include "transmitterwizard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QShowEvent>
#include <QSplitter>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// AutoTristate makes a folder's check box follow its children; the disabled variant lacks
// ItemIsEnabled, so that folder is greyed out.
constexpr Qt::ItemFlags kFolderEnabled = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled
                                         | Qt::ItemIsAutoTristate;
constexpr Qt::ItemFlags kFolderDisabled = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate;
// Locked files are neither enabled nor user-checkable, so QFSTreeWidgetItem::setData also keeps
// folder toggles and type changes from altering their state.
constexpr Qt::ItemFlags kLockedFile = Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
constexpr Qt::ItemFlags kCheckableFile = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled
                                         | Qt::ItemNeverHasChildren;

QString pageTitle()
{
    return QCoreApplication::translate("UpdaterPages", "Corvo Transmitter Update");
}

// The wizard a page belongs to; QWizardPage keeps its own accessor protected.
TransmitterWizard* wizardOf(const QWizardPage* page)
{
    // A page's direct parent need not be the wizard itself, so the whole parent chain is searched;
    // the result is null when no TransmitterWizard is among the ancestors.
    for (QObject* up = page->parent(); up; up = up->parent()) {
        if (auto* owner = qobject_cast<TransmitterWizard*>(up))
            return owner;
    }
    return nullptr;
}

QString readStyleSheet()
{
    // Resources are initialised before the resource path is opened; an unreadable file gives an
    // empty string, which the check page treats as no style sheet.
    initKadrelResources();
    QFile file(QStringLiteral(":/Data/Resources/appsManagerHtml.css"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

void QFSTreeWidgetItem::setData(int column, int role, const QVariant& value)
{
    // Locked items keep their state, whatever writes it.
    if (role == Qt::CheckStateRole && !(flags() & Qt::ItemIsUserCheckable))
        return;
    QTreeWidgetItem::setData(column, role, value);
}

bool QFSTreeWidgetItem::operator<(const QTreeWidgetItem& other) const
{
    // Items with children, such as folders and the Lua apps branch, sort before items without; two
    // of the same kind fall back to the default text comparison.
    const bool mine = childCount() > 0;
    const bool theirs = other.childCount() > 0;
    if (mine != theirs)
        return mine;
    return QTreeWidgetItem::operator<(other);
}

UpdateIntroPage::UpdateIntroPage(QWidget* parent) : QWizardPage(parent)
{
    setTitle(pageTitle());
    auto* layout = new QVBoxLayout(this);
    auto* label =
        new QLabel(tr("This wizard will guide you through the updating process of your ZEVI Corvo transmitter."));
    label->setWordWrap(true);
    layout->addWidget(label);
}

UpdateCheckPage::UpdateCheckPage(QWidget* parent) : QWizardPage(parent)
{
    setTitle(pageTitle());
    auto* group = new QGroupBox;
    auto* groupLayout = new QVBoxLayout(group);
    m_transmitter = new QLabel;
    m_transmitter->setTextFormat(Qt::RichText);
    groupLayout->addWidget(m_transmitter);
    m_progress = new QProgressBar;
    m_progress->setTextVisible(false);
    m_status = new QLabel;
    m_list = new QListWidget;
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_viewer = new SimpleWebViewer;
    const QString css = readStyleSheet();
    if (!css.isEmpty())
        m_viewer->document()->setDefaultStyleSheet(css);
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_list);
    splitter->addWidget(m_viewer);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addSpacing(10);
    if (Config::getInstance()->checkDev) {
        m_warning = new QLabel(QStringLiteral("Warning: Checking for testing firmware only!"));
        layout->addWidget(m_warning);
    }
    layout->addWidget(m_progress);
    layout->addWidget(m_status);
    layout->addSpacing(30);
    layout->addWidget(splitter, 1);

    connect(m_list, &QListWidget::itemSelectionChanged, this, &UpdateCheckPage::onSelectionChanged);
    connect(&m_source, &UpdatesSource::dataReady, this, &UpdateCheckPage::onUpdatesDataReady);
    connect(&m_source, &UpdatesSource::error, this, &UpdateCheckPage::onUpdatesDataError);
}

TransmitterWizard* UpdateCheckPage::transmitterWizard() const
{
    return wizardOf(this);
}

void UpdateCheckPage::initializePage()
{
    TransmitterWizard* owner = transmitterWizard();
    // Without an enclosing TransmitterWizard the page keeps its old state and starts no search.
    if (!owner)
        return;
    const Device& device = owner->device();
    m_transmitter->setText(QStringLiteral("<h3>%1</h3><div style=\"margin-left:1em;\"><b>%2</b>: %3<br><b>%4</b>: %5</div>")
                               .arg(tr("Detected device"), tr("Model"),
                                    Transmitters::getName(device.versionHW).toHtmlEscaped(), tr("Version"),
                                    Transmitters::getVersionFormated(device)));
    // Every visit starts over: the list and viewer are cleared and hidden, the bar goes busy with
    // range 0 to 0, and a new catalogue download begins.
    m_updates.clear();
    m_list->clear();
    m_list->hide();
    m_viewer->abort();
    m_viewer->clear();
    m_viewer->hide();
    m_status->setText(tr("Searching for updates..."));
    m_progress->setRange(0, 0);
    m_source.reloadData();
    // With the list empty no row is selected, so isComplete is false and Next stays disabled until
    // an update is picked.
    emit completeChanged();
}

void UpdateCheckPage::onUpdatesDataReady()
{
    // Range 0 to 1 at value 1 ends the busy animation and shows a full bar.
    m_progress->setRange(0, 1);
    m_progress->setValue(1);
    TransmitterWizard* owner = transmitterWizard();
    // Only updates for this hardware id are kept. List row i shows m_updates[i], which
    // onSelectionChanged relies on.
    m_updates = owner ? UpdatesSource::findUpdatesForHw(owner->device().versionHW) : QVector<Update>();
    if (m_updates.isEmpty()) {
        m_status->setText(tr("No updates found for your device."));
        return;
    }
    for (const Update& update : qAsConst(m_updates))
        m_list->addItem(update.name);
    m_status->setText(tr("Updates found:"));
    m_list->show();
    m_viewer->show();
}

void UpdateCheckPage::onSelectionChanged()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.size() == 1) {
        const int row = m_list->row(selected.first());
        if (row >= 0 && row < m_updates.size()) {
            const Update& update = m_updates[row];
            // Resolved against the catalogue's own address, so a relative description points next
            // to the catalogue.
            const QUrl page = UpdatesSource::source().resolved(update.description);
            // A description address from the catalogue is only followed over the web.
            if (!update.description.isEmpty() && VolumePath::isWebAddress(page))
                m_viewer->setSource(page);
            else
                m_viewer->clear();
            emit selectedUpdateChanged(update);
        }
    }
    // Emitted on every change, including when the selection empties, so Next follows isComplete.
    emit completeChanged();
}

bool UpdateCheckPage::isComplete() const
{
    return m_list->selectedItems().size() == 1;
}

void UpdateCheckPage::onUpdatesDataError(QString message)
{
    // Only the first error opens a box; later errors are ignored while m_errorShown is set.
    if (m_errorShown)
        return;
    m_errorShown = true;
    m_errorBox = new QMessageBox(QMessageBox::Critical, tr("Error"),
                                 QStringLiteral("%1\n%2\n  %3")
                                     .arg(tr("There was an error during downloading the updates list. Try again later."),
                                          tr("Error message:"), message),
                                 QMessageBox::Ok, this);
    // The box is non-modal and deletes itself when closed. Dismissing it closes the whole wizard
    // through reject(), which first asks the current page.
    m_errorBox->setAttribute(Qt::WA_DeleteOnClose);
    m_errorBox->setModal(false);
    connect(m_errorBox, &QDialog::finished, this, [this]() {
        if (QWizard* owner = wizard())
            owner->reject();
    });
    m_errorBox->show();
}

UpdateBackupSettingsPromptPage::UpdateBackupSettingsPromptPage(QWidget* parent) : QWizardPage(parent)
{
    setTitle(pageTitle());
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(
        tr("Your transmitter settings will be backed up in the next step.\n\nWe strongly recommend you to perform this "
           "step. However, if you have already backed up your settings\nor just don't want to do the backup you can "
           "skip directly to the updater."));
    label->setWordWrap(true);
    layout->addWidget(label);
}

void UpdateBackupSettingsPromptPage::initializePage()
{
    TransmitterWizard* owner = wizardOf(this);
    if (!owner)
        return;
    m_savedLayout = owner->standardLayout();
    QList<QWizard::WizardButton> layout = m_savedLayout;
    // Skip goes just before Next. With the standard layout Stretch, Back, Next, Commit, Finish,
    // Cancel, Next is at 2, so the row becomes Stretch, Back, Skip, Next and so on; without Next,
    // Skip is appended.
    const int next = layout.indexOf(QWizard::NextButton);
    layout.insert(next < 0 ? layout.size() : next, QWizard::CustomButton1);
    owner->setButtonText(QWizard::CustomButton1, tr("Skip the backup"));
    owner->setButtonLayout(layout);
    owner->setOption(QWizard::HaveCustomButton1, true);
    // The old connection is dropped first, so entering the page again never connects the button
    // twice.
    disconnect(m_skipConnection);
    m_skipConnection = connect(owner->button(QWizard::CustomButton1), &QAbstractButton::clicked, this,
                               &UpdateBackupSettingsPromptPage::onSkipClicked);
}

void UpdateBackupSettingsPromptPage::showEvent(QShowEvent* event)
{
    QWizardPage::showEvent(event);
    // Only the button's visibility: changing the wizard's button layout while it shows or
    // hides its pages tears the layout down under the toolkit's feet.
    if (!event->spontaneous() && wizard() && m_skipConnection)
        wizard()->button(QWizard::CustomButton1)->setVisible(true);
}

void UpdateBackupSettingsPromptPage::hideEvent(QHideEvent* event)
{
    QWizardPage::hideEvent(event);
    // Leaving forward does not run cleanupPage, so the Skip button stays in the layout and is only
    // hidden; showEvent shows it again on return.
    if (!event->spontaneous() && wizard())
        wizard()->button(QWizard::CustomButton1)->setVisible(false);
}

int UpdateBackupSettingsPromptPage::nextId() const
{
    // Offsets count pages in createPages' order. From the prompt, +1 is the backup selection page
    // and +4 the overview, past the three backup pages; with base 50 that is 53 or 56.
    const int id = wizard() ? wizard()->currentId() : -1;
    return id < 0 ? -1 : id + (m_skip ? 4 : 1);
}

void UpdateBackupSettingsPromptPage::onSkipClicked()
{
    // m_skip is true only during next(), so nextId reports the jump for this click alone and a
    // later Next goes on to the backup.
    m_skip = true;
    if (wizard())
        wizard()->next();
    m_skip = false;
}

void UpdateBackupSettingsPromptPage::cleanupPage()
{
    // Runs when the user goes back from this page: the Skip button is removed and the saved layout
    // restored. The cleared connection also stops showEvent from showing the button again.
    disconnect(m_skipConnection);
    m_skipConnection = QMetaObject::Connection();
    if (QWizard* owner = wizard()) {
        owner->setOption(QWizard::HaveCustomButton1, false);
        if (!m_savedLayout.isEmpty())
            owner->setButtonLayout(m_savedLayout);
    }
    QWizardPage::cleanupPage();
}

UpdateUpdateOverviewPage::UpdateUpdateOverviewPage(QWidget* parent) : QWizardPage(parent)
{
    setTitle(pageTitle());
    // As a commit page, its Update button starts the job, and the wizard offers no way back past
    // it.
    setCommitPage(true);
    setButtonText(QWizard::CommitButton, tr("Update"));
    m_type = new QComboBox;
    for (int type : {UpdateType::Standard, UpdateType::RestoreDefault, UpdateType::Custom})
        m_type->addItem(UpdateType(type).text(), type);
    m_tree = new QTreeWidget;
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({tr("File"), tr("Size")});
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setStretchLastSection(false);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_description = new QPlainTextEdit;
    m_description->setReadOnly(true);
    const QMargins margins = m_description->contentsMargins();
    // Exactly three text lines plus frame and margins. With line spacing 16, frame 1, document
    // margin 4 and no contents margins, that is 48 + 2 + 8 = 58 pixels.
    const int height = margins.top() + margins.bottom() + 3 * m_description->fontMetrics().lineSpacing()
                       + 2 * m_description->frameWidth()
                       + 2 * qRound(m_description->document()->documentMargin());
    m_description->setFixedHeight(height);
    auto* descriptionLabel = new QLabel(tr("File description"));
    descriptionLabel->setBuddy(m_description);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Select the update type:")));
    layout->addWidget(m_type);
    layout->addWidget(m_tree);
    layout->addSpacing(10);
    layout->addWidget(descriptionLabel);
    layout->addWidget(m_description);

    connect(m_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &UpdateUpdateOverviewPage::onUpdateTypeChanged);
    connect(m_tree, &QTreeWidget::itemChanged, this, &UpdateUpdateOverviewPage::onUpdateCheckStateChanged);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this]() {
        m_description->clear();
        const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
        if (selected.size() == 1) {
            const QVariant data = selected.first()->data(0, Qt::UserRole);
            if (data.canConvert<File>())
                m_description->setPlainText(data.value<File>().description);
        }
    });
}

const Device* UpdateUpdateOverviewPage::device() const
{
    TransmitterWizard* owner = wizardOf(this);
    return owner ? &owner->device() : nullptr;
}

QString UpdateUpdateOverviewPage::mountPath() const
{
    TransmitterWizard* owner = wizardOf(this);
    return owner ? owner->mountPath() : QString();
}

Qt::CheckState UpdateUpdateOverviewPage::getDefaultFileCheckState(const File& file)
{
    // DownloadOnly and OptionalUnchecked files start unchecked; every other kind starts checked,
    // ForceRewrite included.
    return file.flags == File::DownloadOnly || file.flags == File::OptionalUnchecked ? Qt::Unchecked : Qt::Checked;
}

void UpdateUpdateOverviewPage::initializePage()
{
    m_tree->clear();
    m_description->clear();
    // Signals are blocked while building, so the initial check states do not reach
    // onUpdateCheckStateChanged and switch the type to Custom.
    m_tree->blockSignals(true);
    createUpdateAppsTree(m_update.apps);
    createUpdateTree(m_update.getRootFolder(), nullptr);
    m_tree->blockSignals(false);
    m_tree->sortByColumn(0, Qt::AscendingOrder);
    const int standard = m_type->findText(UpdateType(UpdateType::Standard).text());
    // Setting the index already showing emits no change, so in that case the standard states are
    // applied directly; otherwise the index change applies them.
    if (m_type->currentIndex() == standard)
        onUpdateTypeChanged(standard);
    else
        m_type->setCurrentIndex(standard);
    if (QWizard* owner = wizard()) {
        // Back is rerouted to onBackClicked while this page is current; cleanupPage reconnects it
        // to the wizard.
        QAbstractButton* back = owner->button(QWizard::BackButton);
        // Every connection of the button to the wizard: the wizard made its own by name,
        // which a disconnect naming QWizard::back does not find.
        disconnect(back, &QAbstractButton::clicked, owner, nullptr);
        disconnect(m_backConnection);
        m_backConnection = connect(back, &QAbstractButton::clicked, this, &UpdateUpdateOverviewPage::onBackClicked);
    }
}

void UpdateUpdateOverviewPage::createUpdateTree(const Folder& folder, QTreeWidgetItem* parent)
{
    const QString root = mountPath();
    for (const FSItem* child : folder.getContents()) {
        auto* item = parent ? new QFSTreeWidgetItem(parent) : new QFSTreeWidgetItem(m_tree);
        item->setText(0, child->name);
        if (child->isFolder()) {
            // Children are built first, because the folder's flags depend on whether any child is
            // enabled.
            createUpdateTree(*static_cast<const Folder*>(child), item);
            bool enabled = false;
            // A folder whose children are all locked files ends up disabled, as locked files lack
            // ItemIsEnabled.
            for (int i = 0; i < item->childCount(); ++i)
                enabled = enabled || (item->child(i)->flags() & Qt::ItemIsEnabled);
            item->setFlags(enabled ? kFolderEnabled : kFolderDisabled);
            item->setIcon(0, SystemIconProvider::dirIcon());
            continue;
        }
        const File& file = *static_cast<const File*>(child);
        const bool optional = file.flags == File::Optional || file.flags == File::OptionalUnchecked;
        const QString onVolume = VolumePath::resolve(root, file.destination);
        // Optional files are listed only when their destination already exists on the volume.
        // Otherwise the row is hidden, and both passes over the tree skip it.
        if (optional && (onVolume.isEmpty() || !QFileInfo::exists(onVolume))) {
            item->setHidden(true);
        } else {
            // The state is set before the flags: a new item is still user-checkable, whereas after
            // kLockedFile QFSTreeWidgetItem::setData would drop the state.
            item->setCheckState(0, getDefaultFileCheckState(file));
            item->setFlags(file.flags == File::ForceRewrite ? kLockedFile : kCheckableFile);
        }
        item->setIcon(0, SystemIconProvider::fileIcon(file.name));
        // The File copy stored here is what the description box, the type changes and validatePage
        // read back.
        item->setData(0, Qt::UserRole, QVariant::fromValue(file));
        item->setText(1, sizeToHumanReadable(file.size));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void UpdateUpdateOverviewPage::createUpdateAppsTree(const QVector<LuaApp>& apps)
{
    const Device* transmitter = device();
    if (!transmitter)
        return;
    const QString root = mountPath();
    // Built as versionH.versionL to check each app's requirements against this transmitter.
    const QVersionNumber firmware(transmitter->versionH, transmitter->versionL);
    QVector<const LuaApp*> installed;
    for (const LuaApp& app : apps) {
        // Only apps that run on this transmitter are written again.
        if (app.isInstalled(root) && app.fitsTransmitter(transmitter->versionHW, firmware))
            installed.append(&app);
    }
    if (installed.isEmpty())
        return;
    // All qualifying apps share one branch named after the first app's root folder; each app is
    // one checkable leaf that starts checked.
    auto* branch = new QFSTreeWidgetItem(m_tree);
    branch->setText(0, installed.first()->rootFolder.name);
    branch->setIcon(0, SystemIconProvider::dirIcon());
    branch->setFlags(kFolderEnabled);
    for (const LuaApp* app : qAsConst(installed)) {
        auto* item = new QTreeWidgetItem(branch);
        item->setText(0, app->name);
        item->setIcon(0, QIcon(QStringLiteral(":/Icons/Program/Resources/lua-logo.png")));
        item->setText(1, sizeToHumanReadable(app->rootFolder.getSize()));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setFlags(kCheckableFile);
        item->setData(0, Qt::UserRole, QVariant::fromValue(*app));
        item->setCheckState(0, Qt::Checked);
    }
}

void UpdateUpdateOverviewPage::onUpdateTypeChanged(int comboIndex)
{
    if (comboIndex < 0)
        return;
    const int type = m_type->itemData(comboIndex).toInt();
    if (type == UpdateType::Custom)
        return;
    m_tree->blockSignals(true);
    // NoChildren visits leaves only, and folders follow through AutoTristate. Hidden optional
    // files are skipped, and locked files keep their state because setData refuses it.
    for (QTreeWidgetItemIterator it(m_tree, QTreeWidgetItemIterator::NoChildren); *it; ++it) {
        QTreeWidgetItem* item = *it;
        if (item->isHidden())
            continue;
        const QVariant data = item->data(0, Qt::UserRole);
        // RestoreDefault checks every visible file, while Standard applies each file's default;
        // Lua apps are checked under both.
        if (data.canConvert<File>())
            item->setCheckState(0, type == UpdateType::RestoreDefault ? Qt::Checked
                                                                      : getDefaultFileCheckState(data.value<File>()));
        else if (data.canConvert<LuaApp>())
            item->setCheckState(0, Qt::Checked);
    }
    m_tree->blockSignals(false);
    m_tree->viewport()->update();
}

void UpdateUpdateOverviewPage::onUpdateCheckStateChanged(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(item);
    // Only user edits arrive here, since the page blocks the tree's signals during its own
    // changes; any check change in the file column switches the type to Custom.
    if (column != 0)
        return;
    const int custom = m_type->findData(int(UpdateType::Custom));
    // The combo's signals are blocked so the switch does not call onUpdateTypeChanged.
    m_type->blockSignals(true);
    m_type->setCurrentIndex(custom);
    m_type->blockSignals(false);
}

bool UpdateUpdateOverviewPage::validatePage()
{
    QWizard* owner = wizard();
    // Back, Next and Cancel are disabled and a wait cursor is shown while the selection is
    // gathered, which expands each checked app into its files.
    const QList<QWizard::WizardButton> buttons{QWizard::BackButton, QWizard::NextButton, QWizard::CancelButton};
    if (owner) {
        for (QWizard::WizardButton which : buttons)
            owner->button(which)->setEnabled(false);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QVector<File> files;
    for (QTreeWidgetItemIterator it(m_tree, QTreeWidgetItemIterator::NoChildren); *it; ++it) {
        QTreeWidgetItem* item = *it;
        // Hidden rows and unchecked leaves are left out; a checked Lua app contributes every file
        // under its root folder.
        if (item->isHidden() || item->checkState(0) != Qt::Checked)
            continue;
        const QVariant data = item->data(0, Qt::UserRole);
        if (data.canConvert<File>())
            files.append(data.value<File>());
        else if (data.canConvert<LuaApp>())
            files += LuaApp::getAllFilesPrivate(data.value<LuaApp>().rootFolder);
    }
    QApplication::restoreOverrideCursor();
    if (owner) {
        for (QWizard::WizardButton which : buttons)
            owner->button(which)->setEnabled(true);
    }
    // With nothing checked, the page stays put and the job does not start.
    if (files.isEmpty()) {
        QMessageBox::information(this, tr("Nothing selected"),
                                 tr("Nothing was selected for the update. Please select at least one item."));
        return false;
    }
    // Delivered to the progress page before the wizard moves there, so its initializePage sees the
    // list.
    emit filesToUpdateSelected(files);
    return true;
}

void UpdateUpdateOverviewPage::onBackClicked()
{
    QWizard* owner = wizard();
    if (!owner)
        return;
    // Goes back to the backup prompt, four ids before the overview. Each back() leaves one visited
    // page: after a skip one step reaches the prompt, after a backup four steps do, and the loop
    // also stops when back() no longer moves.
    const int target = owner->currentId() - 4;
    while (owner->currentId() > target) {
        const int before = owner->currentId();
        owner->back();
        if (owner->currentId() == before)
            break;
    }
}

void UpdateUpdateOverviewPage::cleanupPage()
{
    if (QWizard* owner = wizard()) {
        QAbstractButton* back = owner->button(QWizard::BackButton);
        // Undoes initializePage's reroute; UniqueConnection keeps a repeated cleanup from
        // connecting the wizard's back twice.
        disconnect(m_backConnection);
        m_backConnection = QMetaObject::Connection();
        connect(back, &QAbstractButton::clicked, owner, &QWizard::back, Qt::UniqueConnection);
    }
    QWizardPage::cleanupPage();
}

UpdateProgressPage::UpdateProgressPage(QWidget* parent)
    : FileJobPage(tr("Do you really want to abort the updating process?"), parent)
{
    setTitle(pageTitle());
}

void UpdateProgressPage::initializePage()
{
    TransmitterWizard* owner = transmitterWizard();
    if (!owner)
        return;
    // m_files is the list the overview sent when the user committed.
    auto* worker = new UpdateWorker(owner->mountPath(), m_files);
    worker->setStallTimeout(m_stallTimeoutMs);
    connect(worker, &UpdateWorker::error, this, &UpdateProgressPage::onUpdateError);
    // Before the base's own handling, which may move on to the finish page.
    connect(worker, &AbstractFileWorker::finished, this, &UpdateProgressPage::onUpdateFinished);
    runJob(worker);
}

void UpdateProgressPage::onUpdateFinished()
{
    auto* job = qobject_cast<UpdateWorker*>(worker());
    // Skipped files go to the details log, the debug output and, through skippedFilesReported, to
    // the finish page; the update still counts as successful.
    const QStringList skipped = job ? job->skippedFiles() : QStringList();
    if (!skipped.isEmpty()) {
        detailsLog()->appendPlainText(QStringLiteral("\n") + tr("These files were not written:"));
        for (const QString& file : skipped)
            detailsLog()->appendPlainText(file);
        qWarning().noquote() << "Update files not written:" << skipped.join(QStringLiteral(", "));
    }
    emit skippedFilesReported(skipped);
    emit updateSuccessful();
}

void UpdateProgressPage::onUpdateError(UpdateWorker::ErrorType error, const QString& message)
{
    handleError(int(error), message);
}

UpdateFinishPage::UpdateFinishPage(QWidget* parent) : QWizardPage(parent)
{
    setTitle(pageTitle());
    setFinalPage(true);
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel;
    m_label->setWordWrap(true);
    layout->addWidget(m_label);
    setSkippedFiles({});
}

void UpdateFinishPage::setSkippedFiles(const QStringList& files)
{
    if (files.isEmpty()) {
        m_label->setText(tr("The update files have been successfully instaled to the transmitter. Please disconnect it "
                            "from your PC and reboot."));
        return;
    }
    m_label->setText(tr("The update finished, but these files were not written to the transmitter:\n%1\n\nRun the "
                        "update again to write them. Please disconnect the transmitter from your PC and reboot.")
                         .arg(files.join(QLatin1Char('\n'))));
}

UpdaterPages& UpdaterPages::getInstance()
{
    // Built on the first call and kept for the whole run; each wizard gets fresh pages from it
    // through createPages.
    static UpdaterPages instance;
    return instance;
}

// The texts are translated when the single instance is built, so they keep the language active at
// that moment.
UpdaterPages::UpdaterPages()
    : m_intent(tr("Transmitter Update")), m_description(tr("Update your transmitter to the latest version."))
{
}

std::vector<QWizardPage*> UpdaterPages::createPages(QWidget* parent)
{
    auto* intro = new UpdateIntroPage(parent);
    auto* check = new UpdateCheckPage(parent);
    auto* prompt = new UpdateBackupSettingsPromptPage(parent);
    auto* selection = new BackupSelectionPage(parent);
    auto* information = new BackupInformationPage(parent);
    auto* backup = new BackupBackupProgressPage(parent);
    auto* overview = new UpdateUpdateOverviewPage(parent);
    auto* progress = new UpdateProgressPage(parent);
    auto* finish = new UpdateFinishPage(parent);
    // The borrowed backup pages carry this job's title.
    for (QWizardPage* page : std::initializer_list<QWizardPage*>{selection, information, backup})
        page->setTitle(pageTitle());
    BackupPages::connectPages(selection, information, backup);
    QObject::connect(check, &UpdateCheckPage::selectedUpdateChanged, overview,
                     &UpdateUpdateOverviewPage::setSelectedUpdate);
    QObject::connect(overview, &UpdateUpdateOverviewPage::filesToUpdateSelected, progress,
                     &UpdateProgressPage::setFilesToUpdate);
    QObject::connect(progress, &UpdateProgressPage::skippedFilesReported, finish, &UpdateFinishPage::setSkippedFiles);
    // The order sets the ids after the group's base: intro 0, check 1, prompt 2, selection 3,
    // information 4, backup 5, overview 6, progress 7, finish 8. The prompt's +4 and the
    // overview's -4 depend on it.
    return {intro, check, prompt, selection, information, backup, overview, progress, finish};
}
