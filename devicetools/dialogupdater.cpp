/*
 * Runs the firmware-updater session of the serial worker and shows an overview of the firmware
 * database. The constructor queues the worker into update mode and connects the worker's signals
 * for statuses, firmware lists, update info, progress, port state and errors. The user selects a
 * version or a file of their own, and updaterStartUpdate queues the upload. updaterStatusChanged
 * logs each status and releases the controls when an update finishes or fails. m_updating blocks
 * done and closeEvent until then, and release leaves update mode once. The overview tab filters a
 * UpdatesModel through a proxy and hides the database's own description row.
 */
#include "dialogupdater.h"

#include "serialworkerrelay.h"
#include "ui_dialogupdater.h"

#include "config.h"
#include "devicedialogframe.h"
#include "logger.h"
#include "progtabs.h"
#include "queuedcall.h"
#include "serialparameters.h"
#include "serialportwrapper.h"
#include "updatesmodel.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTextDocument>

namespace {

// A style sheet from the resource system, used as the default style of both HTML browsers.
const char* const kStyleSheet = ":/Data/Resources/appsManagerHtml.css";

bool hasHtmlElement(const QString& text)
{
    // Matches "<", optional spaces, "html" in any case, optional attributes and ">", anywhere in
    // the text. "<HTML lang=en>" matches, while "<body>" alone does not.
    static const QRegularExpression html(QStringLiteral("<\\s*[Hh][Tt][Mm][Ll](\\s.*)*>"));
    return html.match(text).hasMatch();
}

} // namespace

DialogUpdater::DialogUpdater(SerialPortWrapper* worker, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::DialogUpdater)
    , m_worker(worker)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    queueCall(worker, &SerialPortWrapper::setUpdateMode, true);
    if (SerialWorkerRelay* relay = SerialWorkerRelay::of(worker)) {
        connect(relay, &SerialWorkerRelay::UpdaterUpdatingStatusChanged, this, &DialogUpdater::updaterStatusChanged);
        connect(relay, &SerialWorkerRelay::UpdaterDetectedFirmwares, this, &DialogUpdater::updaterSetFirmwares);
        connect(relay, &SerialWorkerRelay::UpdaterDetectedUpdateInfo, this,
                &DialogUpdater::updaterDetectedUpdateInfo);
        connect(relay, &SerialWorkerRelay::percentageChanged, this, &DialogUpdater::updaterUpdateProgress);
        connect(relay, &SerialWorkerRelay::portOpenedStatus, this, &DialogUpdater::portOpenedChanged);
        connect(relay, &SerialWorkerRelay::error, this, &DialogUpdater::portFailed);
    }
    // From here on the dialog's portFailed box shows port failures.
    m_portErrors.claim(worker);

    connect(ui->btnDeleteText, &QPushButton::clicked, ui->statusText, &QTextBrowser::clear);
    connect(ui->fwList, &QListWidget::itemSelectionChanged, this, &DialogUpdater::updaterRequestUpdateInfo);
    connect(ui->updateBtn, &QPushButton::clicked, this, &DialogUpdater::updaterStartUpdate);
    connect(ui->selectBtn, &QPushButton::clicked, this, &DialogUpdater::updaterSelectCustomUpdate);
    connect(ui->nextDevice, &QPushButton::clicked, this, &DialogUpdater::nextDeviceClicked);
    // The serial combo box is tied to the worker; updaterStartUpdate disables it during an update.
    ui->comboSerial->setSerial(worker);

    ui->statusText->clear();
    // Until the worker reports firmwares, nothing can be chosen or started.
    ui->fwList->setEnabled(false);
    ui->fwList->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->descriptionText->setEnabled(false);
    ui->updateBtn->setEnabled(false);
    ui->progressBar->hide();
    ui->nextDevice->hide();
    ui->selectBtn->hide();

    ui->splitter->setStretchFactor(0, 0);
    ui->splitter->setStretchFactor(1, 1);
    ui->splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: rgba(255, 255, 255, 0); }"));

    m_statusIcon = QStringLiteral(":/Icons/Program/Resources/help16x16.png");
    m_errorIcon = QStringLiteral(":/Icons/Program/Resources/cancel16x16.png");
    m_customFile.clear();

    updaterInitStatusText();

    // The overview of the whole database.
    m_model = new UpdatesModel(this);
    QSqlDatabase database = CProgTabs::getDatabase();
    // If the database is invalid or fails to open, the model stays empty, but the headers and the
    // view are still set up.
    if (database.isValid() && (database.isOpen() || database.open()))
        m_model->load(database, Config::getUpdatesDBLanguageCode(QLocale()));
    m_model->setHeaderData(UpdatesModel::ColumnName, Qt::Horizontal, tr("Name"));
    m_model->setHeaderData(UpdatesModel::ColumnVersion, Qt::Horizontal, tr("Version"));
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // The name filter of filterTextChanged applies only to the name column and ignores case.
    m_proxy->setFilterKeyColumn(UpdatesModel::ColumnName);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    QTreeView* tree = ui->updOverviewTreeView;
    tree->setModel(m_proxy);
    tree->setRootIsDecorated(false);
    tree->setSortingEnabled(true);
    // The hardware id, description and default text stay in the model: overviewGetDbInfoIndex
    // searches the id, and overviewShowDescription reads the two texts.
    tree->setColumnHidden(UpdatesModel::ColumnHwId, true);
    tree->setColumnHidden(UpdatesModel::ColumnDescription, true);
    tree->setColumnHidden(UpdatesModel::ColumnDefault, true);
    tree->setColumnWidth(UpdatesModel::ColumnName, 170);
    tree->sortByColumn(UpdatesModel::ColumnName, Qt::AscendingOrder);
    tree->resizeColumnToContents(UpdatesModel::ColumnVersion);
    hideDbInfoRow();

    connect(tree->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &DialogUpdater::overviewCurrentRowChanged);
    connect(ui->filterLineEdit, &QLineEdit::textChanged, this, &DialogUpdater::filterTextChanged);
    connect(ui->btnClearFilter, &QPushButton::clicked, this, &DialogUpdater::overviewClearFilter);
    ui->tabWidget->setCurrentWidget(ui->tabUpdates);

    // If the file does not open, both browsers keep their plain default style.
    QFile css(QString::fromLatin1(kStyleSheet));
    if (css.open(QIODevice::ReadOnly)) {
        const QString sheet = QString::fromUtf8(css.readAll());
        ui->descriptionText->document()->setDefaultStyleSheet(sheet);
        ui->updOverviewTextBrowser->document()->setDefaultStyleSheet(sheet);
    }

    // The overview starts with no filter and with the database description shown.
    overviewClearFilter();
    resize(800, 600);
}

DialogUpdater::~DialogUpdater()
{
    // release also runs here, for a dialog deleted without being closed.
    release();
    // The query lets go of the database file before the dialog does.
    m_model->clear();
    delete ui;
}

void DialogUpdater::run(SerialPortWrapper* worker, QWidget* parent)
{
    QPointer<DialogUpdater> dialog = new DialogUpdater(worker, parent);
    dialog->exec();
    // This dialog does not delete itself on close, so the opener deletes it; if it is already
    // gone, the QPointer is null and deleting null does nothing.
    delete dialog.data();
}

QString DialogUpdater::wrapHtml(const QString& text)
{
    // Text that already has an html element is passed through unchanged, and anything else is
    // wrapped as a UTF-8 HTML document.
    if (hasHtmlElement(text))
        return text;
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>%1</body></html>").arg(text);
}

void DialogUpdater::updaterAppendStatus(const QString& text, bool error)
{
    // The three-argument arg fills %1 to %3 (icon, time stamp, text), and the second arg then
    // fills %4. The icon's height is the font's line height, so it lines up with the text.
    const QString line = QStringLiteral("<img src=\"%1\" height=\"%4\"> &nbsp;&nbsp; %2 &nbsp;&nbsp;|&nbsp;&nbsp; %3")
                             .arg(error ? m_errorIcon : m_statusIcon,
                                  QDateTime::currentDateTime().toString(tr("yyyy-M-d hh:mm:ss")), text)
                             .arg(ui->statusText->fontMetrics().height());
    ui->statusText->append(line);
    QScrollBar* bar = ui->statusText->verticalScrollBar();
    // The log always scrolls to its newest line.
    bar->setValue(bar->maximum());
    Logger::log(QStringLiteral("Updater"), text);
}

void DialogUpdater::updaterInitStatusText()
{
    updaterAppendStatus(tr("Setting updater mode"), false);
    // Without a worker, or with its port closed, an error line is logged, but the dialog still
    // opens.
    if (!m_worker || !m_worker->parameters()->isOpen())
        updaterAppendStatus(tr("Serial port closed"), true);
    if (!CProgTabs::databaseExists())
        updaterAppendStatus(tr("Device database doesn't exist"), true);
}

void DialogUpdater::updaterStatusChanged(const UpdatingStatus& status)
{
    // Only an error value of 1 gets the error icon.
    updaterAppendStatus(status.message, status.error == 1);
    // Every state other than Connected takes away the choice of a version and the Update button.
    if (status.state != UpdatingStatus::Connected) {
        ui->fwList->setEnabled(false);
        ui->descriptionText->setEnabled(false);
        ui->updateBtn->setEnabled(false);
        ui->selectBtn->hide();
    }
    ui->nextDevice->setVisible(status.state == UpdatingStatus::Finished);
    if (status.state == UpdatingStatus::Finished)
        m_updateUnfinished = false;
    // Only Finished or Error ends m_updating, so a running update blocks closing until one of them
    // arrives.
    if (status.state == UpdatingStatus::Finished || status.state == UpdatingStatus::Error) {
        m_updating = false;
        ui->fwList->clear();
        ui->descriptionText->clear();
        ui->comboSerial->setEnabled(true);
    }
    // A file meant for the sensor that failed is not offered to the next one.
    if (status.state == UpdatingStatus::Error)
        m_customFile.clear();
}

void DialogUpdater::updaterSetFirmwares(const QStringList& list)
{
    // A custom file stays possible even when no version is found, because the select button is
    // shown in either case.
    if (list.isEmpty())
        updaterAppendStatus(tr("Update not found"), true);
    ui->fwList->clear();
    ui->fwList->addItems(list);
    ui->fwList->setEnabled(!list.isEmpty());
    ui->descriptionText->setEnabled(ui->fwList->isEnabled());
    ui->selectBtn->show();
}

void DialogUpdater::updaterRequestUpdateInfo()
{
    const QModelIndexList rows = ui->fwList->selectionModel()->selectedRows();
    ui->updateBtn->setEnabled(!rows.isEmpty());
    ui->descriptionText->clear();
    // The list uses single selection, so at most one row is selected. The row number is sent as
    // the index into the worker's list, which was added in the worker's order.
    if (rows.size() == 1)
        queueCall(m_worker.data(), &SerialPortWrapper::UpdaterRequestUpdateInfo, rows.first().row());
}

void DialogUpdater::updaterDetectedUpdateInfo(const QStringList& info)
{
    ui->descriptionText->setHtml(wrapHtml(info.join(QStringLiteral("<br><br>"))));
}

void DialogUpdater::updaterSelectCustomUpdate()
{
    Config* config = Config::getInstance();
    const QString path = QFileDialog::getOpenFileName(this, tr("Open update file"), config->lastDir,
                                                      tr("Binary files (*.bin)"));
    if (path.isEmpty())
        return;
    m_customFile = path;
    ui->descriptionText->setEnabled(true);
    // Clearing the selection fires updaterRequestUpdateInfo, which disables Update and clears the
    // description. The description and the button are set after it for that reason.
    if (ui->fwList->isEnabled())
        ui->fwList->clearSelection();
    ui->descriptionText->setHtml(wrapHtml(tr("Custom update file. Press <b>Update</b> to start the update.")));
    ui->updateBtn->setEnabled(true);
}

void DialogUpdater::updaterStartUpdate()
{
    const QModelIndexList rows = ui->fwList->selectionModel()->selectedRows();
    // A version selected in the list takes precedence over a custom file.
    if (rows.size() == 1) {
        ui->updateBtn->setEnabled(false);
        ui->selectBtn->hide();
        m_updating = true;
        m_updateUnfinished = true;
        // qOverload picks the request by row number; the branch below uses the request by file
        // path.
        queueCall(m_worker.data(), qOverload<int>(&SerialPortWrapper::UpdaterRequestDeviceUpdate), rows.first().row());
    } else if (!m_customFile.isEmpty()) {
        ui->updateBtn->setEnabled(false);
        ui->selectBtn->hide();
        m_updating = true;
        m_updateUnfinished = true;
        queueCall(m_worker.data(), qOverload<QString>(&SerialPortWrapper::UpdaterRequestDeviceUpdate), m_customFile);
    }
    ui->comboSerial->setEnabled(false);
    ui->fwList->setEnabled(false);
}

void DialogUpdater::updaterUpdateProgress(int progress)
{
    ui->progressBar->setValue(progress);
    // At 100 the bar is hidden.
    ui->progressBar->setVisible(progress != 100);
}

void DialogUpdater::nextDeviceClicked()
{
    m_customFile.clear();
    // Entering update mode again makes the worker look for the next sensor. The file chosen for
    // the last one is dropped.
    queueCall(m_worker.data(), &SerialPortWrapper::setUpdateMode, true);
}

void DialogUpdater::portOpenedChanged(bool open)
{
    ui->fwList->clear();
    ui->fwList->setEnabled(false);
    ui->descriptionText->clear();
    ui->descriptionText->setEnabled(false);
    ui->updateBtn->setEnabled(false);
    ui->progressBar->hide();
    ui->nextDevice->hide();
    ui->selectBtn->hide();
    // The session starts over on the new port (or stops): nothing runs any more.
    m_updating = false;
    m_customFile.clear();
    ui->comboSerial->setEnabled(true);
    // The dialog asks for update mode only while the port is open, and turns it off when the port
    // has closed.
    queueCall(m_worker.data(), &SerialPortWrapper::setUpdateMode, open);
    updaterInitStatusText();
}

void DialogUpdater::portFailed()
{
    // The guard allows only one failure box at a time, and none after a release or without a
    // worker.
    if (m_released || m_boxOpen || !m_worker)
        return;
    const SerialParameters* port = m_worker->parameters();
    QString text = port->errorString();
    if (!Qt::mightBeRichText(text))
        text = text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    if (m_updateUnfinished) {
        // The sensor holds part of the new firmware and does not start with it.
        m_updateUnfinished = false;
        updaterAppendStatus(tr("The update stopped before it had finished: the sensor must be updated again."), true);
        text = tr("<b>The update stopped before it had finished.</b><br>The sensor must be updated again: once it "
                  "is connected, choose the version and press Update.")
               + QStringLiteral("<br><br>") + text;
    }
    const QString name = port->portName();
    // The way back while the port stays closed: the same port, opened again; the session
    // starts over when it is open (portOpenedChanged).
    const bool offerReconnect = !name.isEmpty() && !port->isOpen();
    m_boxOpen = true;
    QPointer<DialogUpdater> self(this);
    bool reconnect = false;
    if (offerReconnect)
        reconnect = DeviceDialogFrame::askWatched(QMessageBox::Critical, tr("Device Updater"), text, QMessageBox::Ok,
                                                  tr("Reconnect"), this);
    else
        DeviceDialogFrame::execWatched(QMessageBox::Critical, tr("Device Updater"), text, QMessageBox::Ok, this);
    // The box runs its own event loop, so the dialog may be gone when it returns.
    if (!self)
        return;
    m_boxOpen = false;
    // The port state is checked again because it can change while the box is open. Reopening under
    // the old name makes the worker report portOpenedChanged, which starts the session over.
    if (reconnect && !m_released && m_worker && !m_worker->parameters()->isOpen())
        queueCall(m_worker.data(), &SerialPortWrapper::setSerialPort, name);
}

QModelIndex DialogUpdater::overviewGetDbInfoIndex() const
{
    // Every row whose hardware id equals m_dbInfoHwId is collected, since -1 means no limit. No
    // match or more than one gives an invalid index.
    const QModelIndexList found =
        m_model->match(m_model->index(0, UpdatesModel::ColumnHwId), Qt::DisplayRole, m_dbInfoHwId, -1,
                       Qt::MatchExactly | Qt::MatchWrap);
    return found.size() == 1 ? found.first() : QModelIndex();
}

void DialogUpdater::hideDbInfoRow()
{
    // mapFromSource gives an invalid index when the filter has removed the row, and then nothing
    // is hidden.
    const QModelIndex info = m_proxy->mapFromSource(overviewGetDbInfoIndex());
    if (info.isValid())
        ui->updOverviewTreeView->setRowHidden(info.row(), QModelIndex(), true);
}

void DialogUpdater::overviewShowDescription(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Both proxy and model indexes are accepted. Proxy rows are mapped back, because sorting and
    // filtering change their numbers.
    const int row = index.model() == m_proxy ? m_proxy->mapToSource(index).row() : index.row();
    QString text = m_model->data(m_model->index(row, UpdatesModel::ColumnDescription)).toString();
    // A description that is blank or only whitespace falls back to the default text of the same
    // row.
    if (text.simplified().isEmpty())
        text = m_model->data(m_model->index(row, UpdatesModel::ColumnDefault)).toString();
    ui->updOverviewTextBrowser->setHtml(wrapHtml(text));
}

void DialogUpdater::overviewCurrentRowChanged(const QModelIndex& newIndex, const QModelIndex& oldIndex)
{
    Q_UNUSED(oldIndex)
    overviewShowDescription(newIndex.isValid() ? newIndex : overviewGetDbInfoIndex());
}

void DialogUpdater::filterTextChanged(const QString& text)
{
    // A whole-name pattern: "gps*" keeps the names that begin with gps.
    m_proxy->setFilterRegularExpression(
        text.isEmpty() ? QRegularExpression()
                       : QRegularExpression(QRegularExpression::wildcardToRegularExpression(text),
                                            QRegularExpression::CaseInsensitiveOption));
    // The filter changes the proxy's row numbers, so the description row is found and hidden
    // again.
    hideDbInfoRow();
}

void DialogUpdater::overviewClearFilter()
{
    ui->filterLineEdit->clear();
    ui->updOverviewTreeView->clearSelection();
    overviewShowDescription(overviewGetDbInfoIndex());
}

void DialogUpdater::done(int result)
{
    // A running update refuses accept and reject and only logs a line.
    if (m_updating) {
        updaterAppendStatus(tr("The update is running: wait until it has finished."), true);
        return;
    }
    release();
    QDialog::done(result);
}

void DialogUpdater::closeEvent(QCloseEvent* event)
{
    if (m_updating) {
        // Ignoring the event keeps the window open while the update runs.
        event->ignore();
        updaterAppendStatus(tr("The update is running: wait until it has finished."), true);
        return;
    }
    release();
    QDialog::closeEvent(event);
}

void DialogUpdater::release()
{
    // Only the first call acts, whether it comes from done, closeEvent or the destructor.
    if (m_released)
        return;
    m_released = true;
    queueCall(m_worker.data(), &SerialPortWrapper::setUpdateMode, false);
    queueCall(m_worker.data(), &SerialPortWrapper::setPercentageLoaded, 100);
}
