// The file worker base: the item loop's answers (Retry, Ignore, Abort), an answer that
// comes before the job waits, an abort within a chunk loop, and destruction while a job
// runs.

#include "abstractfileworker.h"

#include <QElapsedTimer>
#include <QtTest>

#include "queuedsignalspy.h"

#include <atomic>

namespace {

// Works through `count` items; items listed in failures fail that many times. A "slow"
// worker spins through chunks until aborted.
class ListWorker : public AbstractFileWorker
{
    Q_OBJECT

public:
    ListWorker(int count, QHash<int, int> failures)
        : m_count(count)
        , m_failures(std::move(failures))
    {
    }
    ~ListWorker() override { stopJob(); }

    bool slow = false;
    std::atomic<int> chunks{0};
    QVector<int> attempts; // item of every attempt, worker thread only until finished
    bool allProcessed = false;

signals:
    void itemFailed(int item);

protected:
    void startWorker() override
    {
        if (slow) {
            while (!isAborted()) {
                ++chunks;
                QThread::usleep(200);
            }
            return;
        }
        allProcessed = runItems(
            m_count,
            [this](int i) {
                attempts << i;
                if (m_failures.value(i) > 0) {
                    --m_failures[i];
                    return ItemFailed;
                }
                return ItemDone;
            },
            [this](int i) { emit itemFailed(i); });
        if (allProcessed)
            emit finished();
    }

private:
    int m_count;
    QHash<int, int> m_failures;
};

} // namespace

class TestFileWorker : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void answerBeforeWait_data();
    void answerBeforeWait();
    void abortStopsChunkLoop();
    void destroyedWhileWaiting();
    void startsOnce();
};

void TestFileWorker::answers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QVector<int>>("attempts");
    QTest::addColumn<QVector<int>>("progress");
    QTest::addColumn<bool>("finished");

    // Item 1 of 4 fails once.
    QTest::newRow("retry does the item again")
        << "retry" << QVector<int>{0, 1, 1, 2, 3} << QVector<int>{25, 50, 75, 100} << true;
    QTest::newRow("ignore goes on without progress for it")
        << "ignore" << QVector<int>{0, 1, 2, 3} << QVector<int>{25, 75, 100} << true;
    QTest::newRow("abort stops") << "abort" << QVector<int>{0, 1} << QVector<int>{25} << false;
}

void TestFileWorker::answers()
{
    QFETCH(QString, answer);
    QFETCH(QVector<int>, attempts);
    QFETCH(QVector<int>, progress);
    QFETCH(bool, finished);

    ListWorker worker(4, {{1, 1}});
    QueuedSignalSpy progressSpy(&worker, &AbstractFileWorker::progressChanged);
    QueuedSignalSpy finishedSpy(&worker, &AbstractFileWorker::finished);
    QueuedSignalSpy failedSpy(&worker, &ListWorker::itemFailed);
    QueuedSignalSpy threadDone(worker.getThread(), &QThread::finished);
    connect(&worker, &ListWorker::itemFailed, this, [&](int item) {
        QCOMPARE(item, 1);
        if (answer == "retry")
            worker.Retry();
        else if (answer == "ignore")
            worker.Continue();
        else
            worker.Abort();
    });
    worker.start();
    QTRY_COMPARE_WITH_TIMEOUT(threadDone.count(), 1, 20000);
    worker.waitForFinished();
    QCoreApplication::processEvents();

    QCOMPARE(failed, QVector<int>{1});
    QCOMPARE(worker.attempts, attempts);
    QCOMPARE(seen, progress);
    QCOMPARE(finishedCount, finished ? 1 : 0);
    QCOMPARE(worker.isAborted(), !finished);
}

void TestFileWorker::answerBeforeWait_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("retry") << "retry";
    QTest::newRow("ignore") << "ignore";
    QTest::newRow("abort") << "abort";
}

// The page answers at once, from the signal's direct connection, while the job is held
// back before its wait: the answer waits in the mailbox.
void TestFileWorker::answerBeforeWait()
{
    QFETCH(QString, answer);
    ListWorker worker(3, {{0, 1}});
    std::atomic<int> held{0};
    worker.setBeforeWaitHook([&] {
        ++held;
        QThread::msleep(300);
    });
    connect(
        &worker, &ListWorker::itemFailed, &worker,
        [&](int) {
            if (answer == "retry")
                worker.Retry();
            else if (answer == "ignore")
                worker.Continue();
            else
                worker.Abort();
        },
        Qt::DirectConnection);
    QueuedSignalSpy threadDone(worker.getThread(), &QThread::finished);
    worker.start();
    // An answer lost before the wait would leave the job waiting for ever.
    QTRY_COMPARE_WITH_TIMEOUT(threadDone.count(), 1, 20000);
    worker.waitForFinished();
    QCOMPARE(held.load(), 1);
    QCOMPARE(worker.allProcessed, answer != "abort");
}

void TestFileWorker::abortStopsChunkLoop()
{
    ListWorker worker(0, {});
    worker.slow = true;
    QueuedSignalSpy threadDone(worker.getThread(), &QThread::finished);
    worker.start();
    QTRY_VERIFY_WITH_TIMEOUT(worker.chunks.load() > 10, 20000);
    worker.Abort();
    QTRY_COMPARE_WITH_TIMEOUT(threadDone.count(), 1, 20000);
    QVERIFY(!worker.getThread()->isRunning());
}

// A worker deleted while its job waits for an answer (the page goes with the wizard):
// the job is woken, ends, and the thread is gone before the object.
void TestFileWorker::destroyedWhileWaiting()
{
    auto* worker = new ListWorker(3, {{0, 5}});
    QueuedSignalSpy failed(worker, &ListWorker::itemFailed);
    worker->start();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 20000);
    QElapsedTimer clock;
    clock.start();
    delete worker;
    // Not woken, the job would hold the destructor past the time-out of its wait.
    QVERIFY(clock.elapsed() < AbstractFileWorker::kWaitTimeoutMs);

    // And while it runs.
    auto* running = new ListWorker(0, {});
    running->slow = true;
    running->start();
    QTRY_VERIFY_WITH_TIMEOUT(running->chunks.load() > 0, 20000);
    delete running;
}

void TestFileWorker::startsOnce()
{
    ListWorker worker(2, {});
    QueuedSignalSpy finished(&worker, &AbstractFileWorker::finished);
    worker.start();
    QVERIFY(worker.getThread()->wait(20000));
    worker.waitForFinished();
    worker.start();
    QTest::qWait(50);
    QVERIFY(!worker.getThread()->isRunning());
    QTRY_COMPARE(finished, 1);
    QCOMPARE(worker.attempts.size(), 2);
}

QTEST_GUILESS_MAIN(TestFileWorker)
#include "tst_fileworker.moc"
