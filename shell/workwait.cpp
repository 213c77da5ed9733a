#include "workwait.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

WorkWait::WorkWait(QWidget* parent, const QString& label)
    : m_parent(parent)
    , m_label(label)
{
}

WorkWait::~WorkWait()
{
    delete m_dialog;
}

void WorkWait::finish()
{
    m_finished = true;
    m_loop.quit();
}

void WorkWait::exec()
{
    if (m_finished)
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QTimer due;
    due.setSingleShot(true);
    due.setTimerType(Qt::PreciseTimer); // a coarse one may come early
    connect(&due, &QTimer::timeout, this, [this] {
        m_dialogDue = true;
        m_loop.quit();
    });
    due.start(dialogDelayMs);
    QTimer progress;
    connect(&progress, &QTimer::timeout, this, &WorkWait::updateDialog);

    while (!m_finished) {
        const bool wasDue = m_dialogDue;
        if (m_dialogDue && !m_dialog && !(m_done && m_done())) {
            showDialog();
            progress.start(progressIntervalMs);
        }
        // Until the dialog shows, clicks and keys wait: the window must not start
        // something else meanwhile. They are delivered once the dialog is up (which
        // then keeps them from the window).
        m_loop.exec(m_dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        if (!m_finished && m_dialogDue == wasDue)
            break; // left by the application's exit
    }
    progress.stop();
    if (m_dialog) {
        m_dialog->hide();
        delete m_dialog;
    }
    QApplication::restoreOverrideCursor();
}

void WorkWait::showDialog()
{
    auto* dialog = new QProgressDialog(m_label, QString(), 0, m_progress ? 100 : 0, m_parent);
    m_dialog = dialog;
    dialog->setWindowTitle(m_parent ? m_parent->window()->windowTitle() : QApplication::applicationDisplayName());
    // Modal to every window: the data windows too could start another load.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    if (m_cancel) {
        dialog->setCancelButtonText(tr("Cancel"));
        connect(dialog, &QProgressDialog::canceled, this, [this] {
            if (m_cancelled)
                return;
            m_cancelled = true;
            if (m_dialog)
                m_dialog->setLabelText(tr("Cancelling..."));
            m_cancel();
        });
    } else {
        dialog->setCancelButton(nullptr);
    }
    updateDialog();
    dialog->show();
}

void WorkWait::updateDialog()
{
    if (m_dialog && m_progress)
        m_dialog->setValue(qBound(0, m_progress(), 100));
}
