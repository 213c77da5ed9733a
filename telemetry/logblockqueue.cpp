#include "logblockqueue.h"

LogBlockQueue::LogBlockQueue(WorkerPool* pool, int threads, std::function<bool()> stop)
    : m_pool(pool)
    , m_ahead(threads + 2)
    , m_stop(std::move(stop))
{
    m_pool->reserveThreads(threads);
}

LogBlockQueue::~LogBlockQueue()
{
    drop();
}

LogBlockQueue::Task* LogBlockQueue::prepare()
{
    if (!m_prepared.task) {
        if (m_spare.empty()) {
            m_prepared.task = std::make_shared<Task>();
            m_prepared.ticket = WorkerPool::ticket();
        } else {
            m_prepared = std::move(m_spare.back());
            m_spare.pop_back();
        }
    }
    return m_prepared.task.get();
}

void LogBlockQueue::push(Task* task, const Work& work)
{
    Q_ASSERT(task == m_prepared.task.get());
    task->worked = bool(work);
    if (work) {
        // The job holds its task: it may outlive the queue (drop).
        std::shared_ptr<Task> held = m_prepared.task;
        m_pool->start(m_prepared.ticket, [held, work] { work(held.get()); });
    }
    m_running.push_back(std::move(m_prepared));
}

LogBlockQueue::Task* LogBlockQueue::takeOldest()
{
    Q_ASSERT(!m_taken.task);
    if (m_running.empty() || (m_stop && m_stop()))
        return nullptr;
    Entry& oldest = m_running.front();
    if (oldest.task->worked && !m_pool->finish(oldest.ticket, m_stop))
        return nullptr;
    m_taken = std::move(oldest);
    m_running.pop_front();
    return m_taken.task.get();
}

void LogBlockQueue::recycle(Task* task)
{
    // A prepared task that was not pushed stays prepared.
    if (task == m_taken.task.get())
        m_spare.push_back(std::move(m_taken));
}

void LogBlockQueue::drop()
{
    // Taken back from the newest, so that no worker starts one while the older ones are
    // taken back.
    while (!m_running.empty()) {
        Entry& newest = m_running.back();
        if (newest.task->worked)
            m_pool->abandon(newest.ticket);
        m_running.pop_back();
    }
}
