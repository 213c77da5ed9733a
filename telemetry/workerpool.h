#ifndef WORKERPOOL_H
#define WORKERPOOL_H

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Threads for the short jobs of the telemetry: the ranges of a large log, the pages of
// its samples, its normalisation, the freeing of a large package. Built on standard locks
// and condition variables only, so that the thread sanitizer sees every hand-over.
//
// A job started with a ticket can be waited for, run on the waiting thread when no
// worker has taken it yet, withdrawn, or left to end on its own: a load that is cancelled
// drops what has not started and need not wait for a worker that the machine's other
// work keeps from running.
class WorkerPool
{
public:
    // The pool of the whole process: its threads are made when they are first needed and
    // stay until the process ends.
    static WorkerPool& shared();

    WorkerPool() = default;
    // Drops the jobs not started and waits for those running.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // At least threads workers from now on (at most kMostThreads).
    void reserveThreads(int threads);
    int threadCount() const;

    // A job's state; guarded by the pool's lock. Shared by the one who started the job
    // and the pool, so that a job can be left to run on alone (abandon).
    class Ticket
    {
    public:
        Ticket() = default;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;

    private:
        friend class WorkerPool;
        enum State { Idle, Queued, Running, Done };
        State state = Idle;
    };
    using TicketPtr = std::shared_ptr<Ticket>;
    static TicketPtr ticket() { return std::make_shared<Ticket>(); }

    // Starts a job on a worker, after those waiting. A null ticket: a job nobody waits for.
    void start(const TicketPtr& ticket, std::function<void()> job);
    // The same, before those waiting: a short job that its owner is soon to wait for.
    void startFirst(const TicketPtr& ticket, std::function<void()> job);
    // Waits until the ticket's job is done; one not taken by a worker yet is run here.
    // With stop: gives false as soon as stop() is true (polled every few milliseconds),
    // leaving the job where it is.
    bool finish(const TicketPtr& ticket, const std::function<bool()>& stop = {});
    // Takes a job back that has not started (it never runs), or waits until it is done.
    void cancel(const TicketPtr& ticket);
    // Takes a job back that has not started; one that runs is left to end on its own: it
    // must hold (in its captures) whatever it still uses.
    void abandon(const TicketPtr& ticket);

    static constexpr int kMostThreads = 64;

private:
    struct Queued
    {
        TicketPtr ticket;
        std::function<void()> job;
    };

    void enqueue(const TicketPtr& ticket, std::function<void()> job, bool first);
    void work();
    // With the lock held: the queued job of the ticket taken out of the queue.
    bool takeBack(const TicketPtr& ticket, std::function<void()>* job);

    mutable std::mutex m_lock;
    std::condition_variable m_wake; // for the workers: a job or the end
    std::condition_variable m_done; // for those who wait: a job ended
    std::deque<Queued> m_queue;
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
};

#endif // WORKERPOOL_H
