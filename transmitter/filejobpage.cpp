/*
 * Provides the shared base for wizard pages that run one AbstractFileWorker at a time. runJob
 * resets the progress bar and log, takes the worker, wires its progress, per-file log lines and
 * finish signal into the page, and starts it. handleError and handleFinished turn the worker's
 * outcome into the m_complete flag and into rejectRequest or jobSucceeded. While m_complete is
 * false, closeEvent asks the cancel question and, when the user confirms, aborts the worker and
 * blocks until it ends. The worker is deleted through a queued call once its thread finishes, or
 * in the destructor.
 */
#include "filejobpage.h"

#include "abstractfileworker.h"
#include "handover.h"
#include "transmitterwizard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

FileJobPage::FileJobPage(const QString& cancelQuestion, QWidget* parent)
    : QWizardPage(parent)
    , m_cancelQuestion(cancelQuestion)
{
    auto* layout = new QVBoxLayout(this);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    layout->addWidget(m_progress);
    auto* row = new QHBoxLayout;
    m_details = new QPushButton(tr("Show details"), this);
    row->addWidget(m_details);
    row->addStretch(1);
    layout->addLayout(row);
    m_log = new QPlainTextEdit(this);
    m_log->setReadOnly(true);
    m_log->hide();
    layout->addWidget(m_log, 1);
    layout->addStretch(1);
    // The same button both shows and hides the log and swaps its own label to match.
    connect(m_details, &QPushButton::clicked, this, [this] {
        m_log->setVisible(!m_log->isVisible());
        m_details->setText(m_log->isVisible() ? tr("Hide details") : tr("Show details"));
    });
}

FileJobPage::~FileJobPage()
{
    // m_worker is already null if the thread-finished connection has run, so nothing is deleted
    // twice.
    deleteWorker();
}

TransmitterWizard* FileJobPage::transmitterWizard() const
{
    return qobject_cast<TransmitterWizard*>(wizard());
}

void FileJobPage::deleteWorker()
{
    delete m_worker;
    m_worker = nullptr;
}

void FileJobPage::setCancelEnabled(bool enabled)
{
    // A page outside a wizard, or a wizard without a Cancel button, is skipped.
    if (QWizard* owner = wizard()) {
        if (QAbstractButton* cancel = owner->button(QWizard::CancelButton))
            cancel->setEnabled(enabled);
    }
}

void FileJobPage::runJob(AbstractFileWorker* worker)
{
    // Any previous worker is freed first, so the page holds at most one.
    deleteWorker();
    m_complete = false;
    m_log->clear();
    m_progress->setValue(0);
    if (TransmitterWizard* owner = transmitterWizard()) {
        // runJob can run more than once for the same page; UniqueConnection keeps each run from
        // adding another connection, which would otherwise call reject once per run.
        connect(this, &FileJobPage::rejectRequest, owner, &TransmitterWizard::reject, Qt::UniqueConnection);
        worker->setVolume(owner->volume());
    }
    m_worker = worker;
    for (QObject* receiver : {static_cast<QObject*>(this), static_cast<QObject*>(m_progress), static_cast<QObject*>(m_log)}) {
        HandOver::acceptFrom(worker, receiver);
        HandOver::acceptFrom(worker->getThread(), receiver);
    }
    // The connection is queued, so the worker is deleted from the page's event loop after the
    // thread has finished, not from inside the emission of finished.
    connect(worker->getThread(), &QThread::finished, this, &FileJobPage::deleteWorker, Qt::QueuedConnection);
    connect(worker, &AbstractFileWorker::progressChanged, m_progress, &QProgressBar::setValue);
    connect(worker, &AbstractFileWorker::processedFile, m_log, &QPlainTextEdit::appendPlainText);
    connect(worker, &AbstractFileWorker::finished, this, &FileJobPage::handleFinished);
    // Emitted before start(), so receivers connected directly can act on the worker before it
    // runs.
    emit jobStarting(worker);
    worker->start();
}

void FileJobPage::handleError(int type, const QString& message)
{
    // Type 0 is fatal. m_complete is set before the wizard is asked to close, so the page already
    // counts as finished.
    if (type == 0) {
        m_complete = true;
        QMessageBox::critical(this, tr("Error"), message, QMessageBox::Ok);
        emit rejectRequest();
        return;
    }
    // The transmitter may have gone since the item failed (a pull shows in the system a
    // moment after the first write fails): then the pull is the one thing to say, not a
    // question about a file of a volume that is no longer there.
    TransmitterWizard* owner = transmitterWizard();
    // If the volume is gone, the job is aborted and the error is reported as fatal with the
    // worker's volume-lost message instead of the per-item question.
    if (m_worker && owner && owner->volume().isGone()) {
        m_worker->Abort();
        handleError(0, m_worker->volumeLostMessage());
        return;
    }
    QMessageBox box(QMessageBox::Critical, tr("Error"), message,
                    QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, this);
    // With Escape mapped to Abort, dismissing the box takes the abort branch.
    box.setEscapeButton(QMessageBox::Abort);
    const int answer = box.exec();
    // m_worker is read again after the modal loop, because the thread may have finished and the
    // worker been deleted while the box was open. Hence each branch checks for null.
    AbstractFileWorker* job = m_worker;
    if (answer == QMessageBox::Retry) {
        if (job)
            job->Retry();
    } else if (answer == QMessageBox::Ignore) {
        if (job)
            job->Continue();
    } else {
        if (job)
            job->Abort();
        m_complete = true;
        emit rejectRequest();
    }
}

void FileJobPage::handleFinished()
{
    // Once the job has been aborted or has failed fatally, a later finished signal changes
    // nothing, and repeated signals are ignored.
    if (m_complete)
        return;
    m_complete = true;
    m_log->appendPlainText(QStringLiteral("\n") + tr("Finished."));
    setCancelEnabled(false);
    emit completeChanged();
    emit jobSucceeded();
    // With the log hidden, the wizard moves on by itself; with the log open, the page stays so it
    // can be read.
    if (!m_log->isVisible()) {
        if (QWizard* owner = wizard())
            owner->next();
    }
}

bool FileJobPage::validatePage()
{
    // handleFinished disabled Cancel, so it is turned back on for the pages that follow.
    setCancelEnabled(true);
    return true;
}

void FileJobPage::closeEvent(QCloseEvent* event)
{
    if (!m_complete) {
        QMessageBox box(QMessageBox::Question, tr("Confirmation"), m_cancelQuestion,
                        QMessageBox::Yes | QMessageBox::No, this);
        // The box closes by itself when the job ends meanwhile.
        connect(this, &FileJobPage::rejectRequest, &box, [&box] { box.done(QMessageBox::Yes); });
        connect(this, &FileJobPage::jobSucceeded, &box, [&box] { box.done(QMessageBox::No); });
        // Answering No, or closing the box, keeps the wizard open.
        if (box.exec() != QMessageBox::Yes) {
            event->ignore();
            return;
        }
    }
    // The wait is synchronous, so a busy cursor is shown while the GUI thread blocks.
    if (m_worker && m_worker->getThread()->isRunning()) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_worker->Abort();
        m_log->appendPlainText(QStringLiteral("\n") + tr("Canceled."));
        setCancelEnabled(false);
        m_worker->waitForFinished();
        QApplication::restoreOverrideCursor();
    }
    // A second close after this passes without asking.
    m_complete = true;
    event->accept();
}
