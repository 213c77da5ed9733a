#ifndef LOGBLOCKQUEUE_H
#define LOGBLOCKQUEUE_H

#include "logblockreader.h"
#include "nativelogchunk.h"
#include "workerpool.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

// Blocks of a log on their way through worker threads: each is read or parsed on a
// worker and taken back on the loading thread in the order they were pushed, so that
// their samples can be appended in the order of the file. Tasks keep their memory
// from block to block. What has not started when the queue is dropped or goes never
// runs; what runs is left to end on its own (its work must hold what it uses), so that
// a cancelled load never waits for a worker the machine keeps from running.
class LogBlockQueue
{
public:
    struct Task
    {
        LogBlockReader::Block block;
        NativeLogChunk chunk;
        // A range of a file that the worker reads itself (see LogBlockReader::readRange);
        // rangeStart is -1 for a block whose lines were read before it was pushed.
        qint64 rangeStart = -1;
        qint64 rangeEnd = 0;
        qint64 nextLine = -1;
        // Its work ran (on a worker, or on the loading thread when no worker came to it).
        bool worked = false;
    };
    using Work = std::function<void(Task*)>;

    // Up to threads workers of the pool and as many tasks on their way (a few more, so
    // that the workers need not wait for the next one). While stop() is true nothing is
    // waited for (a cancelled load).
    LogBlockQueue(WorkerPool* pool, int threads, std::function<bool()> stop);
    ~LogBlockQueue();
    LogBlockQueue(const LogBlockQueue&) = delete;
    LogBlockQueue& operator=(const LogBlockQueue&) = delete;

    bool isFull() const { return int(m_running.size()) >= m_ahead; }

    // A task to fill and push, or to give back.
    Task* prepare();
    // Pushes a task; its work, when there is any, runs on a worker.
    void push(Task* task, const Work& work);
    // The oldest task, once its work is done; null when there is none or once stop()
    // is true. One at a time: it is given back with recycle before the next is taken.
    Task* takeOldest();
    void recycle(Task* task);
    // Drops every task on its way: what has not started never runs, what runs ends alone.
    void drop();

private:
    struct Entry
    {
        std::shared_ptr<Task> task;
        WorkerPool::TicketPtr ticket;
    };

    WorkerPool* const m_pool;
    const int m_ahead;
    const std::function<bool()> m_stop;
    std::deque<Entry> m_running;
    std::vector<Entry> m_spare;
    Entry m_prepared;
    Entry m_taken;
};

#endif // LOGBLOCKQUEUE_H
