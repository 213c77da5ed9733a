/*
 * Runs the terminal-box dialog over a serial worker that lives elsewhere. Requests are queued to
 * the worker, and its answers return as relay signals: card lists, sensors, log-load status, port
 * state and errors. The flags m_loading, m_loadFailed, m_boxOpen and m_released decide which
 * answer belongs to what, and whether a box may open. A successful load accepts the dialog; a
 * failed one waits for the worker's queue so that a port error can share its box. release() undoes
 * the mode, the cursor and the error claim exactly once, whether it is reached from done(),
 * closeEvent() or the destructor.
 */
#include "dialogqxtaska.h"

#include "config.h"
#include "database.h"
#include "devicedialogframe.h"
#include "qxtrecordsmodel.h"
#include "queuedcall.h"
#include "selectabletableview.h"
#include "serialparameters.h"
#include "serialportwrapper.h"
#include "serialworkerrelay.h"
#include "workerroundtrip.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

DialogQXTaska::DialogQXTaska(SerialPortWrapper* worker, QWidget* parent)
    : QDialog(parent)
    , m_worker(worker)
{
    DeviceDialogFrame::setDeviceWindowFlags(this);
    setAttribute(Qt::WA_DeleteOnClose);

    // Queued ahead of the card read below, so the read is asked for in terminal-box mode.
    queueCall(worker, &SerialPortWrapper::setQXTMode, true);
    // Without a relay nothing is connected, and the pages stay empty.
    if (SerialWorkerRelay* relay = SerialWorkerRelay::of(worker)) {
        connect(relay, &SerialWorkerRelay::QXTaskaRecordsLoaded, this, &DialogQXTaska::handleRecordsLoaded);
        connect(relay, &SerialWorkerRelay::QXTaskaSensorsDetected, this, &DialogQXTaska::handleSensorsDetected);
        connect(relay, &SerialWorkerRelay::QXTaskaSoundFilesLoaded, this, &DialogQXTaska::handleSoundsLoaded);
        // The logs themselves go elsewhere; only the status matters here.
        connect(relay, &SerialWorkerRelay::QXTaskaLogItemsLoaded, this,
                [this](int status, const QVector<TelemetryDataPackage>&) { QXTaskaLogItemsLoaded(status); });
        connect(relay, &SerialWorkerRelay::portOpenedStatus, this, &DialogQXTaska::portOpenChanged);
        connect(relay, &SerialWorkerRelay::error, this, &DialogQXTaska::portFailed);
    }
    // Held until release() gives it back.
    m_portErrors.claim(worker);
    m_close = new QPushButton(tr("Close"), this);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    m_reconnect = new QPushButton(tr("Reconnect"), this);
    connect(m_reconnect, &QPushButton::clicked, this, &DialogQXTaska::reconnect);

    queueCall(worker, &SerialPortWrapper::QXTaskaReadFATRequest);
    // Without a port nothing answers before the port is opened again (the card is read then).
    m_busy.setBusy(portOpen());
    updateReconnect();

    DeviceDialogFrame frame(this);
    frame.addPageIcon(QStringLiteral("chart96x96.png"), tr("Recordings"));
    frame.addPageIcon(QStringLiteral("audio96x96.png"), tr("Audio files"));
    frame.addPageIcon(QStringLiteral("quibex96x96.png"), tr("QUIBEX screen"));
    // Pages are added in icon order: 0 recordings, 1 audio, 2 screen.
    frame.stack()->addWidget(buildRecordsPage());
    frame.stack()->addWidget(buildSoundsPage());
    frame.stack()->addWidget(new QWidget(frame.stack())); // the box's screen: nothing to show yet
    frame.layOut({m_reconnect, m_close});

    setWindowTitle(tr("QUIBEX taska Dialog"));
    resize(640, 480);
}

DialogQXTaska::~DialogQXTaska()
{
    release();
}

void DialogQXTaska::run(SerialPortWrapper* worker, QWidget* parent)
{
    // WA_DeleteOnClose deletes the dialog once it closes, so no delete follows exec().
    QPointer<DialogQXTaska> dialog = new DialogQXTaska(worker, parent);
    dialog->exec();
}

QWidget* DialogQXTaska::buildRecordsPage()
{
    m_model = new QXTRecordsModel(this);
    const DeviceDialogFrame::RecordsPage records = DeviceDialogFrame::recordsPage(this, m_model);
    m_view = records.view;
    m_load = records.load;
    records.row->addStretch(1);
    // Both the Load button and a double-click run the same load; the flag is ignored.
    connect(m_load, &QPushButton::clicked, this, [this] { loadRecordPressed(false); });
    connect(m_view, &SelectableTableView::itemDoubleClicked, this, [this] { loadRecordPressed(true); });
    return records.page;
}

QWidget* DialogQXTaska::buildSoundsPage()
{
    auto* page = new QWidget(this);
    m_sounds = new QTableWidget(0, 2, page);
    m_sounds->setHorizontalHeaderLabels({tr("Filename"), tr("Size")});
    m_sounds->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_sounds->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_sounds->horizontalHeader()->setSectionsClickable(false);
    m_sounds->verticalHeader()->setSectionsClickable(false);
    m_sounds->setShowGrid(false);
    m_sounds->setWordWrap(false);
    m_sounds->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(5, 0, 5, 0);
    layout->addWidget(m_sounds);
    return page;
}

void DialogQXTaska::handleRecordsLoaded(const SoundFATVector& records)
{
    m_model->setRecords(records);
    m_view->resizeColumnsToContents();
    // The controls come on only when there are records and the port is open.
    setControlsEnabled(!records.isEmpty());
    m_busy.setBusy(false);
}

bool DialogQXTaska::portOpen() const
{
    // A worker that is gone counts as a closed port.
    return m_worker && m_worker->parameters()->isOpen();
}

void DialogQXTaska::setControlsEnabled(bool enabled)
{
    const bool open = portOpen();
    m_load->setEnabled(enabled && open);
    m_view->setEnabled(enabled && open);
}

void DialogQXTaska::updateReconnect()
{
    // Shown only when there is a known port name to reopen and that port is closed.
    m_reconnect->setVisible(m_worker && !m_worker->parameters()->portName().isEmpty() && !portOpen());
}

void DialogQXTaska::handleSoundsLoaded(const SoundFATVector& sounds)
{
    // Each list replaces the table; a file of length 2048 shows "2048 B".
    m_sounds->clearContents();
    m_sounds->setRowCount(0);
    for (int i = 0; i < sounds.size(); ++i) {
        m_sounds->insertRow(i);
        const QString texts[2] = {QXTRecordsModel::nameText(sounds[i]), QStringLiteral("%1 B").arg(sounds[i].len)};
        for (int column = 0; column < 2; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_sounds->setItem(i, column, item);
        }
    }
    m_sounds->resizeColumnsToContents();
}

void DialogQXTaska::handleSensorsDetected(const QVector<SensorData>& sensors)
{
    for (const SensorData& sensor : sensors)
        Config::db()->addSensorData(sensor);
}

void DialogQXTaska::loadRecordPressed(bool doubleClickedItem)
{
    Q_UNUSED(doubleClickedItem)
    const QVector<int> rows = DeviceDialogFrame::selectedRows(m_view);
    setControlsEnabled(false);
    m_busy.setBusy(true);
    // Set before queueing, so a port failure that arrives before the answer is held for this
    // load's box.
    m_loading = true;
    queueCall(m_worker.data(), &SerialPortWrapper::QXTaskaReadLogItems, rows);
}

void DialogQXTaska::QXTaskaLogItemsLoaded(int status)
{
    // Only the answer to this dialog's own request.
    if (!m_loading)
        return;
    m_loading = false;
    m_busy.setBusy(false);
    // Controls follow the records still in the model and the port state.
    setControlsEnabled(m_model->rowCount() > 0);
    // Status 0 is success: accept() goes through done(), which releases the mode.
    if (status != 0) {
        // A port failure that ended the load is reported after it: hear the worker out first.
        m_loadFailed = true;
        if (m_worker)
            afterWorkerQueue(m_worker.data(), this, [this] { reportLoadFailure(); });
        else
            reportLoadFailure();
        return;
    }
    accept();
}

void DialogQXTaska::reportLoadFailure()
{
    // Cleared first, so later port failures open their own box again.
    m_loadFailed = false;
    if (m_released)
        return;
    QString text = tr("Error loading data record");
    const bool portFailure = !m_portError.isEmpty();
    if (portFailure)
        text += QStringLiteral("<br><br>") + m_portError;
    m_portError.clear();
    // Retry is offered only for a port failure whose port is still closed.
    warn(text, portFailure && !portOpen());
}

void DialogQXTaska::portFailed()
{
    // A failure while a box is open is dropped, text and all.
    if (m_released || m_boxOpen)
        return;
    const QString text = m_worker ? m_worker->parameters()->errorString() : QString();
    // A load the failure ended says so in its own box.
    if (m_loading || m_loadFailed) {
        m_portError = text;
        return;
    }
    warn(text, !portOpen());
}

void DialogQXTaska::portOpenChanged(bool open)
{
    if (m_released)
        return;
    // Runs even during a load, so Reconnect always follows the port.
    updateReconnect();
    // A running load reports its own end; the controls follow then.
    if (m_loading)
        return;
    if (!open) {
        setControlsEnabled(false);
        // Nothing answers any more: the card's lists are not coming.
        m_busy.setBusy(false);
        return;
    }
    // The card may be another one now: its lists are read anew.
    m_busy.setBusy(true);
    // The busy cursor ends when handleRecordsLoaded receives the new list.
    queueCall(m_worker.data(), &SerialPortWrapper::QXTaskaReadFATRequest);
}

void DialogQXTaska::reconnect()
{
    // Nothing to do after release, without a worker, or while the port is open.
    if (m_released || !m_worker || portOpen())
        return;
    const QString port = m_worker->parameters()->portName();
    if (port.isEmpty())
        return;
    m_reconnect->hide();
    // The worker answers with the port's state: open, the card is read (portOpenChanged);
    // failed again, the box comes again.
    queueCall(m_worker.data(), &SerialPortWrapper::setSerialPort, port);
}

void DialogQXTaska::warn(const QString& text, bool offerRetry)
{
    if (m_boxOpen)
        return;
    m_boxOpen = true;
    QPointer<DialogQXTaska> self(this);
    // Heap and watched: the dialog may be closed while the box is open.
    const QMessageBox::StandardButtons buttons = offerRetry ? QMessageBox::Ok | QMessageBox::Retry : QMessageBox::Ok;
    const int answer =
        DeviceDialogFrame::execWatched(QMessageBox::Warning, tr("QUIBEX taska Error"), text, buttons, this);
    // The dialog may have been deleted during the box's event loop; then no member may be touched.
    if (!self)
        return;
    m_boxOpen = false;
    if (answer == QMessageBox::Retry)
        reconnect();
}

void DialogQXTaska::done(int result)
{
    // Covers Escape, accept() and reject(), which close without going through closeEvent.
    release();
    QDialog::done(result);
}

void DialogQXTaska::closeEvent(QCloseEvent* event)
{
    // The window's close button arrives here.
    release();
    QDialog::closeEvent(event);
}

void DialogQXTaska::release()
{
    // Idempotent: done(), closeEvent() and the destructor can all reach it.
    if (m_released)
        return;
    m_released = true;
    SerialPortWrapper* worker = m_worker.data();
    // A card read blocks the worker until it ends: stop it at once rather than after it.
    if (m_loading && worker)
        worker->QXTaskaCancelLoading();
    // Cleared so that a late load answer is ignored by QXTaskaLogItemsLoaded.
    m_loading = false;
    queueCall(worker, &SerialPortWrapper::setQXTMode, false);
    queueCall(worker, &SerialPortWrapper::setPercentageLoaded, 100);
    m_busy.setBusy(false);
    m_portErrors.release();
}
