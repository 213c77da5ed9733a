#ifndef ABSTRACTFILEWORKER_H
#define ABSTRACTFILEWORKER_H

#include "volumepresence.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// Base of the wizard's long file jobs (backup, restore, ...). The job, startWorker(), runs
// on a thread the worker owns; the page that runs it gets progress through queued signals
// and answers a failed item or a request with Abort(), Retry() or Continue() (the user's
// Abort, Retry and Ignore).
//
// Answers go through a mailbox (mutex, pending answer, wake-up) rather than a local event
// loop: an answer given before the job has begun to wait is kept, not lost. The abort flag
// is atomic and read between items and between chunks, so a job stops at a clean point and
// its thread is never terminated in the middle of a write.
class AbstractFileWorker : public QObject
{
    Q_OBJECT

public:
    enum Answer
    {
        NoAnswer,
        AnswerAbort,
        AnswerRetry,
        AnswerContinue
    };

    // A job that does not end within this time of being aborted is reported in the log.
    static constexpr int kWaitTimeoutMs = 10000;
    // Data is copied in chunks of this size; the abort flag is read between them.
    static constexpr int kChunkSize = 32768;

    AbstractFileWorker();
    // Aborts a running job and waits for its thread to end.
    ~AbstractFileWorker() override;

    QThread* getThread() { return &m_thread; }
    // Waits for the job's thread to end (call it before reading what the job left). After
    // kWaitTimeoutMs it writes a critical log line and goes on waiting: a thread is never
    // terminated.
    void waitForFinished();
    bool isAborted() const { return m_abort.load(); }
    // The item being processed, -1 before a list job began.
    int currentIndex() const { return m_index.load(); }

    // Test seam: runs on the worker thread after a request or item error was emitted and
    // before the job waits for its answer.
    void setBeforeWaitHook(std::function<void()> hook) { m_beforeWait = std::move(hook); }
    // Test seam: runs on the worker thread before each item of a list job (its index).
    void setBeforeItemHook(std::function<void(int)> hook) { m_beforeItem = std::move(hook); }

    // The volume the job works on, as the wizard found it when it opened (before start()).
    // A job given none takes its volume as it finds it when it starts.
    void setVolume(const VolumePresence& volume) { m_volume = volume; }
    // What the job says when it stops because its volume went; the page says the same of
    // a failed item whose volume turns out to be gone by the time it would ask about it.
    virtual QString volumeLostMessage() const { return VolumePresence::lostMessage(); }

public slots:
    // Runs the job once; a worker whose thread has run does nothing.
    void start();
    // Stops the job at its next item or chunk, and ends a wait.
    void Abort();
    // Does the failed item again.
    void Retry();
    // Goes on with the next item (the user's Ignore), or ends a request's wait.
    void Continue();

signals:
    void processedFile(QString file);
    void progressChanged(int progress);
    void finished();

protected:
    // The job; runs on the worker thread.
    virtual void startWorker() = 0;

    // Aborts a running job and waits for its thread to end. Every derived worker calls it
    // first in its own destructor: the job reads the derived worker's members, which are
    // gone by the time the base's destructor runs.
    void stopJob();

    // Emits a request or item error through `emitRequest` and waits for the page's answer.
    // Returns AnswerAbort at once once the abort flag is set.
    Answer ask(const std::function<void()>& emitRequest);

    enum ItemResult
    {
        ItemDone,
        ItemFailed,
        ItemStop // a fatal error: the job cannot go on
    };
    // The item loop of a list job: process(i) for i from 0 to count - 1 while the abort flag
    // is clear. An item done emits the progress; for a failed one emitItemError(i) emits the
    // job's item error and the answer decides: Retry does the item again, Continue goes on,
    // Abort stops. True when every item was processed (done or passed over), false after an
    // abort or ItemStop.
    bool runItems(int count, const std::function<ItemResult(int)>& process,
                  const std::function<void(int)>& emitItemError);

    // Called as the job starts: the volume below `root` it watches from then on.
    const VolumePresence& useVolume(const QString& root);
    const VolumePresence& volume() const { return m_volume; }
    // Whether the volume the job works on has gone (the transmitter was pulled out).
    bool volumeGone() const { return m_volume.isGone(); }

private:
    void doWork();
    void post(Answer answer);

    // Not a child: the worker lives in this thread while the job runs, the thread object
    // stays with the thread that made the worker.
    QThread m_thread;
    QThread* m_home = nullptr;
    std::atomic<bool> m_abort{false};
    std::atomic<int> m_index{-1};
    std::atomic<bool> m_started{false};

    // Standard mutex and condition: the thread sanitizer sees what they order.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    Answer m_pending = NoAnswer;
    std::function<void()> m_beforeWait;
    std::function<void(int)> m_beforeItem;
    // Set before the thread starts; read by the job only.
    VolumePresence m_volume;
};

#endif // ABSTRACTFILEWORKER_H
