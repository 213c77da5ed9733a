/*
 * Runs queued jobs on a set of worker threads that only grows, with all state guarded by one
 * mutex. enqueue puts a job and its ticket in the deque and wakes one worker. work takes jobs from
 * the front, runs each without the lock, then marks its ticket Done and wakes the waiters on
 * m_done. finish, cancel and abandon first try takeBack to pull a job that has not started out of
 * the queue. Otherwise finish and cancel wait on m_done until the ticket leaves Queued and
 * Running.
 */
#include "workerpool.h"

#include <algorithm>
#include <chrono>

namespace {

// How often a wait with a stop condition looks at it.
constexpr auto kStopPoll = std::chrono::milliseconds(2);

} // namespace

WorkerPool& WorkerPool::shared()
{
    static WorkerPool pool;
    return pool;
}

WorkerPool::~WorkerPool()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Set under the lock, so a worker that wakes in work() returns instead of taking another
        // job.
        m_stopping = true;
        for (Queued& queued : m_queue) {
            if (queued.ticket)
                queued.ticket->state = Ticket::Done;
        }
        m_queue.clear();
        // The threads are moved out so they are joined without the lock, which a worker needs
        // again once its current job ends.
        threads.swap(m_threads);
    }
    m_wake.notify_all();
    // Waiters whose queued jobs were just dropped see Done and return.
    m_done.notify_all();
    for (std::thread& thread : threads)
        thread.join();
}

void WorkerPool::reserveThreads(int threads)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Threads are only added: a request of 0 or less adds none, and 100 is held to 64.
    threads = std::min(threads, kMostThreads);
    while (!m_stopping && int(m_threads.size()) < threads)
        m_threads.emplace_back([this] { work(); });
}

int WorkerPool::threadCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return int(m_threads.size());
}

void WorkerPool::start(const TicketPtr& ticket, std::function<void()> job)
{
    enqueue(ticket, std::move(job), false);
}

void WorkerPool::startFirst(const TicketPtr& ticket, std::function<void()> job)
{
    enqueue(ticket, std::move(job), true);
}

void WorkerPool::enqueue(const TicketPtr& ticket, std::function<void()> job, bool first)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The first job gets a worker even when reserveThreads was never called.
        if (m_threads.empty() && !m_stopping)
            m_threads.emplace_back([this] { work(); });
        if (ticket)
            ticket->state = Ticket::Queued;
        if (first)
            m_queue.push_front(Queued{ticket, std::move(job)});
        else
            m_queue.push_back(Queued{ticket, std::move(job)});
    }
    m_wake.notify_one();
}

bool WorkerPool::takeBack(const TicketPtr& ticket, std::function<void()>* job)
{
    // The caller holds m_lock, and the ticket must not be null. A ticket that is Idle, Running or
    // Done skips the search of the queue.
    if (ticket->state != Ticket::Queued)
        return false;
    const auto found = std::find_if(m_queue.begin(), m_queue.end(),
                                    [ticket](const Queued& queued) { return queued.ticket == ticket; });
    if (found == m_queue.end())
        return false;
    if (job)
        *job = std::move(found->job);
    m_queue.erase(found);
    return true;
}

bool WorkerPool::finish(const TicketPtr& ticket, const std::function<bool()>& stop)
{
    // Asked first: a job run here cannot be left once it has begun.
    if (stop && stop())
        return false;
    std::unique_lock<std::mutex> lock(m_lock);
    std::function<void()> job;
    if (takeBack(ticket, &job)) {
        // No worker has come to it: waiting would only add their delay.
        ticket->state = Ticket::Running;
        lock.unlock();
        job();
        lock.lock();
        ticket->state = Ticket::Done;
        return true;
    }
    while (ticket->state == Ticket::Running || ticket->state == Ticket::Queued) {
        if (!stop) {
            m_done.wait(lock);
            continue;
        }
        if (stop())
            return false;
        // A timed wait, so stop() is asked every 2 ms even when no job ends.
        m_done.wait_for(lock, kStopPoll);
    }
    return true;
}

void WorkerPool::cancel(const TicketPtr& ticket)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (takeBack(ticket, nullptr)) {
        ticket->state = Ticket::Done;
        return;
    }
    // An Idle ticket that was never started passes the predicate and returns at once.
    m_done.wait(lock, [&ticket] { return ticket->state != Ticket::Running && ticket->state != Ticket::Queued; });
}

void WorkerPool::abandon(const TicketPtr& ticket)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (takeBack(ticket, nullptr))
        ticket->state = Ticket::Done;
}

void WorkerPool::work()
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping)
            return;
        Queued queued = std::move(m_queue.front());
        m_queue.pop_front();
        if (queued.ticket)
            queued.ticket->state = Ticket::Running;
        lock.unlock();
        queued.job();
        // The job's captures go before the ticket tells it is done: its owner may then
        // free what they point to.
        queued.job = nullptr;
        lock.lock();
        if (queued.ticket) {
            queued.ticket->state = Ticket::Done;
            // Every waiter is woken, because waiters for different tickets share this one
            // condition variable. A job without a ticket wakes nobody, since nothing can wait for
            // it.
            m_done.notify_all();
        }
    }
}
