// The pool of worker threads of the telemetry: a job is run once, by a worker or by the
// one who waits for it; a job taken back never runs; a wait with a stop condition leaves
// when told.

#include <QtTest>

#include "workerpool.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// A gate jobs wait at until it opens; counts who came.
class Gate
{
public:
    void pass()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    // Until count jobs wait at the gate.
    void awaitWaiting(int count)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this, count] { return m_waiting >= count; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_waiting = 0;
    bool m_open = false;
};

// Every worker of a pool held at a gate.
class HeldWorkers
{
public:
    HeldWorkers(WorkerPool* pool, int threads)
        : m_pool(pool)
    {
        pool->reserveThreads(threads);
        for (int i = 0; i < threads; ++i) {
            m_tickets.push_back(WorkerPool::ticket());
            pool->start(m_tickets.back(), [this] { m_gate.pass(); });
        }
        m_gate.awaitWaiting(threads);
    }
    ~HeldWorkers() { release(); }
    void release()
    {
        m_gate.open();
        for (const WorkerPool::TicketPtr& ticket : m_tickets)
            m_pool->finish(ticket);
    }

private:
    WorkerPool* m_pool;
    std::vector<WorkerPool::TicketPtr> m_tickets;
    Gate m_gate;
};

} // namespace

class TestWorkerPool : public QObject
{
    Q_OBJECT

private slots:
    void everyJobRunsOnce_data();
    void everyJobRunsOnce();
    void finishRunsWhatNoWorkerTook();
    void startFirstGoesBeforeThoseWaiting();
    void stoppedFinishRunsNothing();
    void cancelTakesBackWhatHasNotStarted();
    void cancelWaitsForARunningJob();
    void stopLeavesAWaitingFinish();
    void abandonedJobEndsAlone();
};

void TestWorkerPool::everyJobRunsOnce_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("jobs");
    QTest::newRow("one worker") << 1 << 50;
    QTest::newRow("more workers than jobs") << 8 << 3;
    QTest::newRow("many jobs") << 4 << 2000;
}

// Whoever runs it, each job runs once and its work is seen by the one who waited.
void TestWorkerPool::everyJobRunsOnce()
{
    QFETCH(int, threads);
    QFETCH(int, jobs);
    WorkerPool pool;
    pool.reserveThreads(threads);
    std::vector<int> runs(size_t(jobs), 0);
    std::vector<WorkerPool::TicketPtr> tickets;
    for (int i = 0; i < jobs; ++i) {
        tickets.push_back(WorkerPool::ticket());
        pool.start(tickets.back(), [&runs, i] { ++runs[size_t(i)]; });
    }
    for (const WorkerPool::TicketPtr& ticket : tickets)
        QVERIFY(pool.finish(ticket));
    for (int i = 0; i < jobs; ++i)
        QCOMPARE(runs[size_t(i)], 1);
    QCOMPARE(pool.threadCount(), threads);
}

// A job no worker has taken is run by the one who waits for it: a busy machine's workers
// never hold the waiting thread up.
void TestWorkerPool::finishRunsWhatNoWorkerTook()
{
    WorkerPool pool;
    HeldWorkers held(&pool, 2);
    std::thread::id ranOn;
    const WorkerPool::TicketPtr ticket = WorkerPool::ticket();
    pool.start(ticket, [&ranOn] { ranOn = std::this_thread::get_id(); });
    QVERIFY(pool.finish(ticket));
    QVERIFY(ranOn == std::this_thread::get_id());
}

// A job started first is the next a worker takes, before the jobs already waiting: the
// room of a log's samples is mapped before the loading thread comes to write there.
void TestWorkerPool::startFirstGoesBeforeThoseWaiting()
{
    WorkerPool pool;
    HeldWorkers held(&pool, 1);
    std::mutex lock;
    std::condition_variable ran;
    std::vector<int> order;
    const auto job = [&lock, &ran, &order](int id) {
        return [&lock, &ran, &order, id] {
            std::lock_guard<std::mutex> guard(lock);
            order.push_back(id);
            ran.notify_all();
        };
    };
    std::vector<WorkerPool::TicketPtr> tickets;
    for (int id = 1; id <= 4; ++id) {
        tickets.push_back(WorkerPool::ticket());
        if (id <= 2)
            pool.start(tickets.back(), job(id));
        else
            pool.startFirst(tickets.back(), job(id));
    }
    held.release();
    // The one worker runs them in the order of the queue (waiting here would run them here).
    std::unique_lock<std::mutex> guard(lock);
    QVERIFY(ran.wait_for(guard, std::chrono::minutes(1), [&order] { return order.size() == 4; }));
    QCOMPARE(order, (std::vector<int> {4, 3, 1, 2}));
}

// A stopped wait does not begin a job no worker took (it could not be left once begun:
// a cancelled load would map or read a whole piece more); the job stays queued.
void TestWorkerPool::stoppedFinishRunsNothing()
{
    WorkerPool pool;
    std::atomic<bool> ran{false};
    const WorkerPool::TicketPtr ticket = WorkerPool::ticket();
    {
        HeldWorkers held(&pool, 2);
        pool.start(ticket, [&ran] { ran = true; });
        QVERIFY(!pool.finish(ticket, [] { return true; }));
        QVERIFY(!ran);
    }
    QVERIFY(pool.finish(ticket));
    QVERIFY(ran);
}

void TestWorkerPool::cancelTakesBackWhatHasNotStarted()
{
    WorkerPool pool;
    bool ran = false;
    const WorkerPool::TicketPtr ticket = WorkerPool::ticket();
    {
        HeldWorkers held(&pool, 1);
        pool.start(ticket, [&ran] { ran = true; });
        pool.cancel(ticket);
    }
    // The workers are free again: a job taken back would have run by now.
    const WorkerPool::TicketPtr after = WorkerPool::ticket();
    pool.start(after, [] {});
    QVERIFY(pool.finish(after));
    QVERIFY(!ran);
    // Finishing a job taken back waits for nothing.
    QVERIFY(pool.finish(ticket));
}

// Once cancel returns, a job that had started is over: what it writes is the waiter's to
// free afterwards.
void TestWorkerPool::cancelWaitsForARunningJob()
{
    WorkerPool pool;
    Gate gate;
    std::atomic<bool> done{false};
    const WorkerPool::TicketPtr ticket = WorkerPool::ticket();
    pool.start(ticket, [&] {
        gate.pass();
        done = true;
    });
    gate.awaitWaiting(1);
    std::atomic<bool> cancelled{false};
    std::thread canceller([&] {
        pool.cancel(ticket);
        cancelled = true;
    });
    gate.open();
    canceller.join();
    QVERIFY(cancelled);
    QVERIFY(done);
}

// A wait whose stop condition turns true leaves without the job, which goes on; it is
// waited for later.
void TestWorkerPool::stopLeavesAWaitingFinish()
{
    WorkerPool pool;
    Gate gate;
    bool done = false;
    const WorkerPool::TicketPtr ticket = WorkerPool::ticket();
    pool.start(ticket, [&] {
        gate.pass();
        done = true;
    });
    gate.awaitWaiting(1);
    std::atomic<int> asked{0};
    QVERIFY(!pool.finish(ticket, [&asked] { return ++asked >= 3; }));
    QVERIFY(asked >= 3);
    gate.open();
    QVERIFY(pool.finish(ticket));
    QVERIFY(done);
}

// A job left to run on its own ends without anyone waiting, its ticket kept by the pool;
// one abandoned before it started never runs.
void TestWorkerPool::abandonedJobEndsAlone()
{
    WorkerPool pool;
    Gate gate;
    auto ended = std::make_shared<std::atomic<bool>>(false);
    WorkerPool::TicketPtr running = WorkerPool::ticket();
    pool.start(running, [&gate, ended] {
        gate.pass();
        *ended = true;
    });
    gate.awaitWaiting(1);
    // The pool's one worker is held: this job waits in the queue.
    bool queuedRan = false;
    WorkerPool::TicketPtr queued = WorkerPool::ticket();
    pool.start(queued, [&queuedRan] { queuedRan = true; });
    pool.abandon(queued);
    pool.abandon(running);
    // Gone from here: the pool keeps what the running job needs.
    running.reset();
    queued.reset();
    gate.open();
    QTRY_VERIFY_WITH_TIMEOUT(ended->load(), 20000);
    WorkerPool::TicketPtr after = WorkerPool::ticket();
    pool.start(after, [] {});
    QVERIFY(pool.finish(after));
    QVERIFY(!queuedRan);
}

QTEST_GUILESS_MAIN(TestWorkerPool)

#include "tst_workerpool.moc"
