/*
 * Lists the track headers of the TRAKON logger and downloads the chosen tracks through the serial
 * worker. The constructor queues the worker into TRAKON mode and asks for headers, which arrive in
 * handleHeadersLoaded. A Load press starts a download that onPercentageChanged turns into one
 * overall bar and onRecordsLoaded ends. cancelPressed and processError break a download off, and
 * release, reached from done, closeEvent or the destructor, ends the session. The flags
 * m_downloading, m_cancelSettling and m_released decide which late worker signals still change the
 * dialog.
 */
#include "dialogtrakon.h"

#include "devicedialogframe.h"
#include "queuedcall.h"
#include "selectabletableview.h"
#include "serialparameters.h"
#include "serialportwrapper.h"
#include "serialworkerrelay.h"
#include "trakonrecordsmodel.h"
#include "workerroundtrip.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

#include <cmath>

DialogTRAKON::DialogTRAKON(SerialPortWrapper* worker, QWidget* parent)
    : QDialog(parent)
    , m_worker(worker)
{
    DeviceDialogFrame::setDeviceWindowFlags(this);
    // With this flag the dialog deletes itself once it is closed; run and the QPointer-guarded
    // code below rely on that.
    setAttribute(Qt::WA_DeleteOnClose);

    if (SerialWorkerRelay* relay = SerialWorkerRelay::of(worker)) {
        connect(relay, &SerialWorkerRelay::TRAKONHeadersLoaded, this, &DialogTRAKON::handleHeadersLoaded);
        connect(relay, &SerialWorkerRelay::TRAKONRecordsLoaded, this, &DialogTRAKON::onRecordsLoaded);
        connect(relay, &SerialWorkerRelay::percentageChanged, this, &DialogTRAKON::onPercentageChanged);
    }
    connectError();
    // The claim taken here is handed back in release.
    m_portErrors.claim(worker);
    m_close = new QPushButton(tr("Close"), this);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    // The cursor stays busy until the headers arrive in handleHeadersLoaded, or an error box takes
    // over.
    m_busy.setBusy(true);

    DeviceDialogFrame frame(this);
    frame.addPageIcon(QStringLiteral("chart96x96.png"), tr("Recordings"));
    frame.stack()->addWidget(buildRecordsPage());

    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->hide();
    connect(m_cancel, &QPushButton::clicked, this, &DialogTRAKON::cancelPressed);
    frame.layOut({m_cancel, m_close});
    setWindowTitle(tr("TRAKON Import"));
    resize(640, 480);

    // Queued in this order so that the header request reaches the worker after TRAKON mode is on.
    queueCall(worker, &SerialPortWrapper::setTRAKONMode, true);
    queueCall(worker, &SerialPortWrapper::TRAKONReadHeaders);
}

DialogTRAKON::~DialogTRAKON()
{
    release();
}

void DialogTRAKON::run(SerialPortWrapper* worker, QWidget* parent)
{
    // The QPointer is needed because the dialog can delete itself during exec; nothing here
    // touches it afterwards.
    QPointer<DialogTRAKON> dialog = new DialogTRAKON(worker, parent);
    dialog->exec();
}

QWidget* DialogTRAKON::buildRecordsPage()
{
    m_model = new TRAKONRecordsModel(this);
    // The shared frame builds the page, the table view, the Load button and the row beneath them;
    // the three widgets below share that row.
    const DeviceDialogFrame::RecordsPage records = DeviceDialogFrame::recordsPage(this, m_model);
    QWidget* page = records.page;
    m_view = records.view;
    m_load = records.load;
    m_progress = new QProgressBar(page);
    m_progress->setRange(0, 100);
    m_noRecords = new QLabel(tr("No records found."), page);
    m_noRecords->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_status = new QLabel(page);
    m_progress->hide();
    m_noRecords->hide();
    m_status->hide();
    // The Load button and a double click on a row both start a download of the current selection.
    connect(m_load, &QPushButton::clicked, this, [this] { loadRecordPressed(false); });
    connect(m_view, &SelectableTableView::itemDoubleClicked, this, [this] { loadRecordPressed(true); });

    records.row->addWidget(m_progress, 1);
    records.row->addWidget(m_noRecords, 1);
    records.row->addWidget(m_status, 1);
    records.row->addStretch();
    return page;
}

void DialogTRAKON::connectError()
{
    // The guard keeps the error signal connected at most once; processError drops the connection
    // while its box is open and calls this again on Retry.
    if (m_worker && !m_errorConnection)
        m_errorConnection = connect(SerialWorkerRelay::of(m_worker.data()), &SerialWorkerRelay::TRAKONError, this,
                                    &DialogTRAKON::processError);
}

void DialogTRAKON::resetCounters()
{
    m_requested = 0;
    m_finished = 0;
}

void DialogTRAKON::setControlsEnabled(bool enabled)
{
    m_view->setEnabled(enabled);
    m_load->setEnabled(enabled);
}

void DialogTRAKON::handleHeadersLoaded(const TRAKONRecords& records)
{
    m_model->setRecords(records);
    m_view->resizeColumnsToContents();
    // An empty header list leaves the table and Load disabled and shows "No records found.".
    const bool any = !records.isEmpty();
    setControlsEnabled(any);
    m_noRecords->setVisible(!any);
    m_busy.setBusy(false);
}

void DialogTRAKON::loadRecordPressed(bool doubleClickedItem)
{
    Q_UNUSED(doubleClickedItem)
    const QVector<int> rows = DeviceDialogFrame::selectedRows(m_view);
    // m_requested drives the progress and is reset when the bar reaches 100. m_downloadSize keeps
    // the size of the request until onRecordsLoaded compares the delivered tracks with it.
    m_requested = rows.size();
    m_finished = 0;
    m_downloadSize = rows.size();
    m_downloading = true;
    m_progressStarted = false;
    setControlsEnabled(false);
    m_status->hide();
    m_cancel->show();
    m_busy.setBusy(true);
    queueCall(m_worker.data(), &SerialPortWrapper::TRAKONReadRecords, rows);
}

void DialogTRAKON::onPercentageChanged(int percent)
{
    // A percentage that arrives with no download running, such as the 100 queued by release or
    // processError, only hides the bar.
    if (m_requested <= 0) {
        m_progress->hide();
        return;
    }
    // A read starts by calling off the one before, which reports 100: that is no track.
    if (!m_progressStarted) {
        if (percent >= 100)
            return;
        m_progressStarted = true;
    }
    // The finished tracks count 100 each, and m_finished is read before this report can raise it.
    // For example, with 3 tracks requested and 1 finished, 50 gives ceil(150 / 3) = 50. The second
    // track's 100 gives ceil(200 / 3) = 67, then m_finished becomes 2. The third track's 100 gives
    // 100, which resets the counters and hides the bar.
    const int overall = int(std::ceil((percent + m_finished * 100.0) / m_requested));
    if (percent == 100)
        ++m_finished;
    if (overall >= 100)
        resetCounters();
    m_progress->setValue(qMin(overall, 100));
    m_progress->setVisible(overall != 100);
}

void DialogTRAKON::cancelPressed()
{
    // The dialog stops counting at once, but the worker handles the cancel in its own queue.
    queueCall(m_worker.data(), &SerialPortWrapper::TRAKONCancelLoading);
    m_cancel->hide();
    m_progress->hide();
    m_view->clearSelection();
    resetCounters();
    m_downloading = false;
    // Load waits until the worker has handled the cancel: the tracks it delivers for the
    // cancelled download must not pass for the result of a new one.
    m_cancelSettling = true;
    m_keptAfterCancel = 0;
    // cancelSettled runs only after the worker has handled the cancel queued above.
    afterWorkerQueue(m_worker.data(), this, [this] { cancelSettled(); });
}

void DialogTRAKON::cancelSettled()
{
    m_cancelSettling = false;
    // After a close the cursor and the session have already been given back, so the widgets are
    // left alone.
    if (m_released)
        return;
    // Load comes back only if there are headers to choose from.
    setControlsEnabled(m_model->rowCount() > 0);
    m_busy.setBusy(false);
    m_status->setText(m_keptAfterCancel > 0
                          ? tr("Download cancelled: %n finished track(s) kept as logs.", nullptr, m_keptAfterCancel)
                          : tr("Download cancelled."));
    m_status->show();
}

void DialogTRAKON::onRecordsLoaded(int result, const QVector<TelemetryDataPackage>& records)
{
    // Tracks that arrive while the cancel settles are only counted for cancelSettled's message.
    if (m_cancelSettling) {
        // What the cancelled download had finished; the main window got it as logs.
        m_keptAfterCancel += records.size();
        return;
    }
    // A result that arrives after an error or a close is ignored.
    if (!m_downloading)
        return;
    m_downloading = false;
    resetCounters();
    m_progress->hide();
    m_busy.setBusy(false);
    m_cancel->hide();
    setControlsEnabled(true);
    // A nonzero result shows a warning and leaves the dialog open for another try.
    if (result != 0) {
        DeviceDialogFrame::execWatched(QMessageBox::Warning, tr("TRAKON Importer Error"),
                                       tr("Error loading data record"), QMessageBox::Ok, this);
        return;
    }
    // The logger failed part way: what arrived is kept, but this is no success.
    if (records.size() < m_downloadSize) {
        m_status->setText(tr("%1 of %2 tracks downloaded; they are kept as logs.")
                              .arg(records.size())
                              .arg(m_downloadSize));
        m_status->show();
        return;
    }
    // Every requested track arrived: accept goes through done, which releases the session.
    accept();
}

void DialogTRAKON::processError(const QString& message)
{
    // One box at a time: further errors wait until this one is answered.
    disconnect(m_errorConnection);
    // The handle is cleared so that connectError, reached on Retry, connects again.
    m_errorConnection = QMetaObject::Connection();
    m_busy.setBusy(false);
    // The worker's progress is set back to 100. Any percentage it reports next finds m_requested
    // at zero, so the bar stays hidden.
    queueCall(m_worker.data(), &SerialPortWrapper::setPercentageLoaded, 100);
    m_downloading = false;
    resetCounters();
    m_progress->hide();
    m_cancel->hide();

    // The box may outlive neither the dialog nor the other way round: both are watched.
    QPointer<DialogTRAKON> self(this);
    // The box runs its own event loop, so the dialog can be closed or deleted before it returns.
    const int answer = DeviceDialogFrame::execWatched(QMessageBox::Critical, tr("Error"), message,
                                                      QMessageBox::Close | QMessageBox::Retry, this);
    // If the dialog was deleted or released while the box was open, nothing more is done.
    if (!self || m_released)
        return;
    // Close, or any answer other than Retry, ends the dialog.
    if (answer != QMessageBox::Retry) {
        close();
        return;
    }
    m_busy.setBusy(true);
    setControlsEnabled(false);
    m_noRecords->hide();
    m_status->hide();
    // The port failed meanwhile (the box stood in for the main window's): open it again.
    if (m_worker && !m_worker->parameters()->isOpen())
        queueCall(m_worker.data(), &SerialPortWrapper::setSerialPort, m_worker->parameters()->portName());
    // The session starts over just as in the constructor. The headers are requested again after
    // the port has been reopened, if that was needed.
    queueCall(m_worker.data(), &SerialPortWrapper::setTRAKONMode, true);
    queueCall(m_worker.data(), &SerialPortWrapper::TRAKONReadHeaders);
    // The old headers are cleared so that handleHeadersLoaded shows only the new list.
    m_model->setRecords(TRAKONRecords());
    resetCounters();
    connectError();
}

void DialogTRAKON::done(int result)
{
    // accept and reject pass through here, closing with the window's button passes through
    // closeEvent, and release makes the two paths end the session only once.
    release();
    QDialog::done(result);
}

void DialogTRAKON::closeEvent(QCloseEvent* event)
{
    release();
    QDialog::closeEvent(event);
}

void DialogTRAKON::release()
{
    // release is reached from done, closeEvent and the destructor, and this guard lets only the
    // first call act.
    if (m_released)
        return;
    m_released = true;
    SerialPortWrapper* worker = m_worker.data();
    // Tracks finished before the close still reach the main window.
    if (m_downloading)
        queueCall(worker, &SerialPortWrapper::TRAKONCancelLoading);
    m_downloading = false;
    queueCall(worker, &SerialPortWrapper::setTRAKONMode, false);
    queueCall(worker, &SerialPortWrapper::setPercentageLoaded, 100);
    resetCounters();
    m_busy.setBusy(false);
    m_portErrors.release();
}
