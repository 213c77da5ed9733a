#include "logblockqueue.h"

LogBlockQueue::LogBlockQueue(int threads)
    : m_ahead(threads + 2)
{
    m_pool.setMaxThreadCount(threads);
}

LogBlockQueue::~LogBlockQueue()
{
    m_pool.waitForDone();
}

LogBlockQueue::Task* LogBlockQueue::prepare()
{
    if (!m_prepared.task) {
        if (m_spare.empty()) {
            m_prepared.task = std::make_unique<Task>();
            m_prepared.done = std::make_unique<QSemaphore>();
        } else {
            m_prepared = std::move(m_spare.back());
            m_spare.pop_back();
        }
    }
    return m_prepared.task.get();
}

void LogBlockQueue::push(Task* task, const std::function<void(Task*)>& work)
{
    Q_ASSERT(task == m_prepared.task.get());
    task->worked = bool(work);
    if (work) {
        QSemaphore* done = m_prepared.done.get();
        m_pool.start(QRunnable::create([task, done, work] {
            work(task);
            done->release();
        }));
    }
    m_running.push_back(std::move(m_prepared));
}

LogBlockQueue::Task* LogBlockQueue::takeOldest()
{
    Q_ASSERT(!m_taken.task);
    if (m_running.empty())
        return nullptr;
    m_taken = std::move(m_running.front());
    m_running.pop_front();
    if (m_taken.task->worked)
        m_taken.done->acquire();
    return m_taken.task.get();
}

void LogBlockQueue::recycle(Task* task)
{
    // A prepared task that was not pushed stays prepared.
    if (task == m_taken.task.get())
        m_spare.push_back(std::move(m_taken));
}
