#include "abstractfileworker.h"

#include "handover.h"
#include "transmitterlog.h"

#include <malloc.h>

#include <mutex>

AbstractFileWorker::AbstractFileWorker()
    : QObject(nullptr)
{
    // The job's end is waited for or heard queued; the signals of the job itself are marked
    // by each kind of worker, whose own signals its constructor knows.
    HandOver::markThread(&m_thread);
    // Every archive entry allocates and frees the compressor's buffers; with glibc's
    // defaults each of them is an mmap and munmap, or trims the heap, once per entry,
    // which doubles the time of a backup of many small files.
    static std::once_flag heapTuned;
    std::call_once(heapTuned, [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    });
    // The job runs on the worker thread, called directly from its start; the worker object
    // itself stays with the thread that made it, so its signals reach the page queued and
    // the page's answers touch only the mailbox and the atomics.
    connect(&m_thread, &QThread::started, &m_thread, [this] { doWork(); }, Qt::DirectConnection);
}

AbstractFileWorker::~AbstractFileWorker()
{
    stopJob();
}

void AbstractFileWorker::stopJob()
{
    if (m_thread.isRunning())
        Abort();
    waitForFinished();
}

void AbstractFileWorker::start()
{
    if (m_started.exchange(true))
        return;
    m_abort.store(false);
    m_thread.start(QThread::InheritPriority);
}

void AbstractFileWorker::doWork()
{
    startWorker();
    {
        // What the job wrote is ordered before what waitForFinished's caller reads next.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending = NoAnswer;
    }
    m_thread.quit();
}

void AbstractFileWorker::waitForFinished()
{
    if (!m_thread.wait(kWaitTimeoutMs)) {
        // Terminating could leave a file half-written on the transmitter: keep waiting for
        // the job to reach its next chunk.
        qCCritical(lcTransmitter, "Worker thread is not responding. Waiting for it to stop.");
        m_thread.wait();
    }
    HandOver::acquire(&m_thread);
    std::lock_guard<std::mutex> lock(m_mutex);
}

void AbstractFileWorker::post(Answer answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending = answer;
    m_wake.notify_all();
}

void AbstractFileWorker::Abort()
{
    m_abort.store(true);
    post(AnswerAbort);
}

void AbstractFileWorker::Retry()
{
    post(AnswerRetry);
}

void AbstractFileWorker::Continue()
{
    post(AnswerContinue);
}

AbstractFileWorker::Answer AbstractFileWorker::ask(const std::function<void()>& emitRequest)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_abort.load())
            return AnswerAbort;
        m_pending = NoAnswer;
    }
    emitRequest();
    if (m_beforeWait)
        m_beforeWait();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait(lock, [this] { return m_pending != NoAnswer || m_abort.load(); });
    const Answer answer = m_abort.load() ? AnswerAbort : m_pending;
    m_pending = NoAnswer;
    return answer;
}

bool AbstractFileWorker::runItems(int count, const std::function<ItemResult(int)>& process,
                                  const std::function<void(int)>& emitItemError)
{
    m_index.store(0);
    while (m_index.load() < count && !m_abort.load()) {
        const int i = m_index.load();
        if (m_beforeItem)
            m_beforeItem(i);
        const ItemResult result = process(i);
        if (result == ItemStop)
            return false;
        if (result == ItemDone) {
            emit progressChanged(int((qint64(i) + 1) * 100 / count));
        } else if (!m_abort.load()) {
            const Answer answer = ask([&] { emitItemError(i); });
            if (answer == AnswerRetry)
                continue;
            if (answer == AnswerAbort)
                break;
        }
        m_index.store(i + 1);
    }
    return !m_abort.load();
}

const VolumePresence& AbstractFileWorker::useVolume(const QString& root)
{
    if (!m_volume.isSet())
        m_volume = VolumePresence(root);
    return m_volume;
}
