#ifndef WORKERPOOL_H
#define WORKERPOOL_H

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Threads for the short jobs of the telemetry: the ranges of a large log, the pages of
// its samples, its normalisation, the freeing of a large package. Built on standard locks
// and condition variables only, so that the thread sanitizer sees every hand-over.
//
// A job started with a ticket can be waited for, run on the waiting thread when no
// worker has taken it yet, or withdrawn: a load that is cancelled or stopped drops what
// has not started and waits only for what runs.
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

    // A job's state; guarded by the pool's lock. Owned by the one who started the job, it
    // must outlive the job (wait or withdraw before it goes).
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

    // Starts a job on a worker, after those waiting. A null ticket: a job nobody waits for.
    void start(Ticket* ticket, std::function<void()> job);
    // Waits until the ticket's job is done; one not taken by a worker yet is run here.
    // With stop: gives false as soon as stop() is true (polled every few milliseconds),
    // leaving the job where it is.
    bool finish(Ticket* ticket, const std::function<bool()>& stop = {});
    // Takes a job back that has not started (it never runs), or waits until it is done.
    void cancel(Ticket* ticket);

    static constexpr int kMostThreads = 64;

private:
    struct Queued
    {
        Ticket* ticket;
        std::function<void()> job;
    };

    void work();
    // With the lock held: the queued job of the ticket taken out of the queue.
    bool takeBack(Ticket* ticket, std::function<void()>* job);

    mutable std::mutex m_lock;
    std::condition_variable m_wake; // for the workers: a job or the end
    std::condition_variable m_done; // for those who wait: a job ended
    std::deque<Queued> m_queue;
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
};

#endif // WORKERPOOL_H
