#ifndef LOGBLOCKQUEUE_H
#define LOGBLOCKQUEUE_H

#include "logblockreader.h"
#include "nativelogchunk.h"

#include <QSemaphore>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

// Blocks of a log on their way through worker threads: each is read or parsed on a
// worker and taken back on the loading thread in the order they were pushed, so that
// their samples can be appended in the order of the file. Tasks keep their memory
// from block to block. The destructor waits for the work still running.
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
        // Its work ran on a worker.
        bool worked = false;
    };

    // Up to threads workers and as many tasks on their way (a few more, so that the
    // workers need not wait for the next one).
    explicit LogBlockQueue(int threads);
    ~LogBlockQueue();
    LogBlockQueue(const LogBlockQueue&) = delete;
    LogBlockQueue& operator=(const LogBlockQueue&) = delete;

    QThreadPool* pool() { return &m_pool; }
    bool isFull() const { return int(m_running.size()) >= m_ahead; }

    // A task to fill and push, or to give back.
    Task* prepare();
    // Pushes a task; its work, when there is any, runs on a worker.
    void push(Task* task, const std::function<void(Task*)>& work);
    // The oldest task, once its work is done; null when there is none. One at a time:
    // it is given back with recycle before the next is taken.
    Task* takeOldest();
    void recycle(Task* task);

private:
    struct Entry
    {
        std::unique_ptr<Task> task;
        std::unique_ptr<QSemaphore> done;
    };

    QThreadPool m_pool;
    const int m_ahead;
    std::deque<Entry> m_running;
    std::vector<Entry> m_spare;
    Entry m_prepared;
    Entry m_taken;
};

#endif // LOGBLOCKQUEUE_H
