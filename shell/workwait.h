#ifndef WORKWAIT_H
#define WORKWAIT_H

#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <functional>

class QWidget;

// Waits on the GUI thread for work that runs on another thread, without freezing the
// window: the event loop keeps turning (the windows repaint, timers and queued calls
// run) under a busy cursor. User input waits at first; if the work takes longer than
// dialogDelayMs an application-modal progress dialog appears with the label, the progress
// (a moving bar when none is given) and, when the work can be cancelled, a Cancel
// button.
//
//   WorkWait wait(window, tr("Opening..."));
//   connect(worker, &Worker::finished, &wait, &WorkWait::finish);
//   worker->start();
//   wait.exec();
class WorkWait : public QObject
{
    Q_OBJECT

public:
    static constexpr int dialogDelayMs = 400;
    static constexpr int progressIntervalMs = 100;

    WorkWait(QWidget* parent, const QString& label);
    ~WorkWait() override;

    // Progress in percent (0 to 100), read while the dialog shows.
    void setProgress(std::function<int()> progress) { m_progress = std::move(progress); }
    // Called once when the user presses Cancel; without it there is no Cancel button.
    void setCancel(std::function<void()> cancel) { m_cancel = std::move(cancel); }
    // True once the work is done though its end has not been announced yet: then no
    // dialog appears for it.
    void setDone(std::function<bool()> done) { m_done = std::move(done); }

    // Returns once finish() was called, or when the application quits meanwhile.
    void exec();
    bool isCancelled() const { return m_cancelled; }
    // The progress dialog while it shows (tests).
    QProgressDialog* dialog() const { return m_dialog; }

public slots:
    void finish();

private:
    void showDialog();
    void updateDialog();

    QWidget* m_parent;
    QString m_label;
    std::function<int()> m_progress;
    std::function<void()> m_cancel;
    std::function<bool()> m_done;
    QEventLoop m_loop;
    QPointer<QProgressDialog> m_dialog;
    bool m_finished = false;
    bool m_dialogDue = false;
    bool m_cancelled = false;
};

#endif // WORKWAIT_H
