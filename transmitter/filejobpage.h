#ifndef FILEJOBPAGE_H
#define FILEJOBPAGE_H

#include <QWizardPage>

class AbstractFileWorker;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TransmitterWizard;

// What the wizard's progress pages share: a progress bar, a details log behind a "Show
// details" button, and the page's side of a file job: it wires and starts the worker,
// answers its errors (Abort, Retry, Ignore), and asks before the wizard closes while the job
// runs. The worker is deleted once its thread has ended, or with the page.
class FileJobPage : public QWizardPage
{
    Q_OBJECT

public:
    // cancelQuestion: asked (title "Confirmation") when the wizard closes during the job.
    FileJobPage(const QString& cancelQuestion, QWidget* parent = nullptr);
    ~FileJobPage() override;

    bool isComplete() const override { return m_complete; }
    // Gives the pages after this one a working Cancel button again.
    bool validatePage() override;

    QPlainTextEdit* detailsLog() const { return m_log; }
    QProgressBar* progressBar() const { return m_progress; }
    AbstractFileWorker* worker() const { return m_worker; }

signals:
    // Closes the whole wizard (after a fatal error or an abort).
    void rejectRequest();
    // The job succeeded; the subclass passes it on as its own signal.
    void jobSucceeded();
    // The page's worker is wired and about to start (a test seam: connected directly, a
    // test can set the worker's hooks).
    void jobStarting(AbstractFileWorker* worker);

public slots:
    void deleteWorker();

protected:
    TransmitterWizard* transmitterWizard() const;
    // Resets the page and runs the worker (the page takes it).
    void runJob(AbstractFileWorker* worker);
    // The worker's error: 0 fatal, 1 an item failed.
    void handleError(int type, const QString& message);
    // The worker's finished().
    void handleFinished();

    void closeEvent(QCloseEvent* event) override;

private:
    void setCancelEnabled(bool enabled);

    const QString m_cancelQuestion;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_details = nullptr;
    QPlainTextEdit* m_log = nullptr;
    AbstractFileWorker* m_worker = nullptr;
    bool m_complete = false;
};

#endif // FILEJOBPAGE_H
