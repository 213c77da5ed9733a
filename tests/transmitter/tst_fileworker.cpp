// The file worker base: the item loop's answers (Retry, Ignore, Abort), an answer that
// comes before the job waits, an abort within a chunk loop, and destruction while a job
// runs.

#include "abstractfileworker.h"

#include <QElapsedTimer>
#include <QtTest>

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
    // The job emits on its own thread: received queued in this one, as the page does.
    QObject receiver;
    QVector<int> seen;
    QVector<int> failed;
    int finishedCount = 0;
    connect(&worker, &AbstractFileWorker::progressChanged, &receiver, [&](int value) { seen << value; });
    connect(&worker, &AbstractFileWorker::finished, &receiver, [&] { ++finishedCount; });
    connect(&worker, &ListWorker::itemFailed, &receiver, [&](int item) {
        failed << item;
        if (answer == "retry")
            worker.Retry();
        else if (answer == "ignore")
            worker.Continue();
        else
            worker.Abort();
    });
    worker.start();
    QTRY_VERIFY_WITH_TIMEOUT(worker.getThread()->isFinished(), 20000);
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
    worker.start();
    // A lost answer would leave the job waiting for good.
    QTRY_VERIFY_WITH_TIMEOUT(worker.getThread()->isFinished(), 20000);
    worker.waitForFinished();
    QCOMPARE(held.load(), 1);
    QCOMPARE(worker.allProcessed, answer != "abort");
}

void TestFileWorker::abortStopsChunkLoop()
{
    ListWorker worker(0, {});
    worker.slow = true;
    worker.start();
    QTRY_VERIFY_WITH_TIMEOUT(worker.chunks.load() > 10, 20000);
    worker.Abort();
    QTRY_VERIFY_WITH_TIMEOUT(worker.getThread()->isFinished(), 20000);
    QVERIFY(!worker.getThread()->isRunning());
}

// A worker deleted while its job waits for an answer (the page goes with the wizard):
// the job is woken, ends, and the thread is gone before the object.
void TestFileWorker::destroyedWhileWaiting()
{
    auto* worker = new ListWorker(3, {{0, 5}});
    QObject receiver;
    int failed = 0;
    connect(worker, &ListWorker::itemFailed, &receiver, [&] { ++failed; });
    worker->start();
    QTRY_COMPARE_WITH_TIMEOUT(failed, 1, 20000);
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
    QObject receiver;
    int finished = 0;
    connect(&worker, &AbstractFileWorker::finished, &receiver, [&] { ++finished; });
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
