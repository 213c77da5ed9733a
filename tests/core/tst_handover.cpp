// Work and data handed to another thread through Qt: queued calls, queued signals of a
// marked sender and a thread's end arrive as they did without the marks, and the thread
// sanitizer build sees the hand-overs. There each case of `sanitizerCases` runs in a process
// of its own, and its reports go through the project's suppressions and tests/tsan-filter.py
// as the test runs' do: a hand-over made through the marks leaves nothing, a genuine race
// next to one (written after the call was queued, or after the emission and before a later
// one) and a hand-over without marks are kept, and so are races in the program's own code
// that Qt merely runs: an argument's copy constructor, a slot's delete.

#include "childprocess.h"
#include "handover.h"
#include "queuedcall.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaType>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <numeric>
#include <vector>

namespace {

// A signal argument whose values the copy Qt makes for the queue shares with the sender: the
// receiver reads what the sender wrote before it emitted, not a copy made by Qt.
struct Payload
{
    std::shared_ptr<std::vector<int>> values;
};

int sum(const std::vector<int>& values)
{
    return std::accumulate(values.begin(), values.end(), 0);
}

} // namespace

Q_DECLARE_METATYPE(Payload)

class Emitter : public QObject
{
    Q_OBJECT

public:
    explicit Emitter(bool marked)
    {
        if (marked)
            HandOver::markEmissions(this);
    }

    // Fills a new list in this object's thread and sends it.
    void send(int count)
    {
        Payload payload{std::make_shared<std::vector<int>>()};
        for (int i = 1; i <= count; ++i)
            payload.values->push_back(i);
        emit ready(payload);
    }

signals:
    void ready(Payload payload);
    void other();
};

namespace {
int copies = 0; // written by Counted's copies, in whichever thread makes them
}

// A signal argument whose copy touches the program's own state.
struct Counted
{
    Counted() = default;
    Counted(const Counted&) { ++copies; }
    Counted& operator=(const Counted&) = default;
};

Q_DECLARE_METATYPE(Counted)

class CountedEmitter : public QObject
{
    Q_OBJECT

public:
    CountedEmitter() { HandOver::markEmissions(this); }

signals:
    void sent(Counted value);
};

namespace {

// A thread with an event loop and an object living in it, for queued calls.
struct Worker
{
    QThread thread;
    QObject* context = new QObject;

    Worker()
    {
        HandOver::markThread(&thread);
        context->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, context, &QObject::deleteLater);
        thread.start();
    }

    ~Worker()
    {
        HandOver::quit(&thread);
        thread.wait();
        HandOver::acquire(&thread);
    }
};

// Runs the loop until done() or ten seconds have passed.
template <typename Done>
bool runUntil(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return done();
}

// Queues work that begins only once this thread is done queueing it. Qt deletes a queued
// call in whichever thread lets go of it last: were that this one, the end of the call, and
// all its work, would come before what this thread does next, races included.
template <typename Work>
void queueApart(QObject* context, std::atomic<bool>& queued, Work work)
{
    queueWork(context, [&queued, work]() mutable {
        while (!queued.load(std::memory_order_relaxed))
            QThread::yieldCurrentThread();
        work();
    });
    queued.store(true, std::memory_order_relaxed);
}

// A sender living in the worker's thread, deleted as the thread ends.
Emitter* emitterIn(Worker& worker, bool marked = true)
{
    auto* emitter = new Emitter(marked);
    emitter->moveToThread(&worker.thread);
    QObject::connect(&worker.thread, &QThread::finished, emitter, &QObject::deleteLater);
    return emitter;
}

// A marked or unmarked sender in another thread, heard queued in this one.
int signalCase(bool marked)
{
    Worker worker;
    Emitter* emitter = emitterIn(worker, marked);
    QObject receiver;
    if (marked)
        HandOver::acceptFrom(emitter, &receiver);
    int total = -1;
    QObject::connect(emitter, &Emitter::ready, &receiver, [&total](const Payload& payload) { total = sum(*payload.values); });
    std::atomic<bool> queued{false};
    queueApart(emitter, queued, [emitter] { emitter->send(100); });
    return runUntil([&total] { return total >= 0; }) && total == 5050 ? 0 : 1;
}

// The cases run in a process of their own (see sanitizerCases); 0 when the case ran as meant.
int runCase(const QByteArray& name)
{
    qRegisterMetaType<Payload>();
    if (name == "queuedWork") {
        // What was written before the call was queued is read by it.
        Worker worker;
        std::vector<int> values(1000, 3);
        std::promise<int> seen;
        queueWork(worker.context, [&values, &seen] { seen.set_value(sum(values)); });
        return seen.get_future().get() == 3000 ? 0 : 1;
    }
    if (name == "raceAfterQueuing") {
        // Written after the call was queued: a race the marks do not hide. The call reads
        // once the write is done, told by a relaxed flag that orders nothing for the
        // sanitizer (otherwise Qt letting go of the call here after it ran there could).
        Worker worker;
        std::vector<int> values(1000, 3);
        std::atomic<bool> written{false};
        std::promise<int> seen;
        queueWork(worker.context, [&values, &written, &seen] {
            while (!written.load(std::memory_order_relaxed))
                QThread::yieldCurrentThread();
            seen.set_value(sum(values));
        });
        values[500] = 4;
        written.store(true, std::memory_order_relaxed);
        return seen.get_future().get() == 3001 ? 0 : 1;
    }
    if (name == "markedSignal")
        return signalCase(true);
    if (name == "unmarkedSignal")
        return signalCase(false);
    if (name == "laterEmission") {
        // Written after ready and before another signal that nothing here hears: that
        // signal orders nothing for ready's receiver, which reads only once it was sent.
        Worker worker;
        Emitter* emitter = emitterIn(worker);
        QObject receiver;
        HandOver::acceptFrom(emitter, &receiver);
        int shared = 0;
        int seen = -1;
        QObject::connect(emitter, &Emitter::ready, &receiver, [&shared, &seen] { seen = shared; });
        std::atomic<bool> sent{false};
        std::atomic<bool> queued{false};
        queueApart(emitter, queued, [emitter, &shared, &sent] {
            emitter->send(1);
            shared = 1;
            emit emitter->other();
            sent.store(true, std::memory_order_relaxed);
        });
        while (!sent.load(std::memory_order_relaxed))
            QThread::yieldCurrentThread();
        return runUntil([&seen] { return seen >= 0; }) ? 0 : 1;
    }
    if (name == "otherSender") {
        // One sender writes and then emits, the other emits after that, and the receiver
        // reads in the second one's slot: the first one's emission orders nothing for it.
        Worker firstWorker;
        Worker secondWorker;
        Emitter* first = emitterIn(firstWorker);
        Emitter* second = emitterIn(secondWorker);
        QObject receiver;
        HandOver::acceptFrom(first, &receiver);
        HandOver::acceptFrom(second, &receiver);
        int shared = 0;
        int seen = -1;
        QObject::connect(second, &Emitter::ready, &receiver, [&shared, &seen] { seen = shared; });
        std::atomic<bool> written{false};
        std::atomic<bool> sent{false};
        std::atomic<bool> firstQueued{false};
        std::atomic<bool> secondQueued{false};
        queueApart(first, firstQueued, [first, &shared, &written] {
            shared = 1;
            emit first->other();
            written.store(true, std::memory_order_relaxed);
        });
        queueApart(second, secondQueued, [second, &written, &sent] {
            while (!written.load(std::memory_order_relaxed))
                QThread::yieldCurrentThread();
            second->send(1);
            sent.store(true, std::memory_order_relaxed);
        });
        while (!sent.load(std::memory_order_relaxed))
            QThread::yieldCurrentThread();
        return runUntil([&seen] { return seen >= 0; }) ? 0 : 1;
    }
    if (name == "copiedArgument") {
        // Qt copies a queued argument in the sending thread after the emission's mark; what
        // the copy does to the program's state is not handed over with it.
        qRegisterMetaType<Counted>();
        Worker worker;
        auto* emitter = new CountedEmitter;
        emitter->moveToThread(&worker.thread);
        QObject::connect(&worker.thread, &QThread::finished, emitter, &QObject::deleteLater);
        QObject receiver;
        HandOver::acceptFrom(emitter, &receiver);
        int heard = 0;
        int seen = 0;
        QObject::connect(emitter, &CountedEmitter::sent, &receiver, [&heard, &seen] {
            ++heard;
            seen += copies;
        });
        std::atomic<bool> queued{false};
        queueApart(emitter, queued, [emitter] {
            for (int i = 0; i < 3; ++i)
                emit emitter->sent(Counted());
        });
        return runUntil([&heard] { return heard == 3; }) && seen > 0 ? 0 : 1;
    }
    if (name == "deletedAfterTimerSlot") {
        // A block read by a timer's slot in another thread is deleted here, in a slot of
        // the program's own, with nothing ordering the two.
        auto* block = new int(2);
        Worker worker;
        std::atomic<int> seen{-1};
        queueWork(worker.context, [context = worker.context, block, &seen] {
            // Not 0 ms: a timer of its own, whose timeout Qt emits straight to the slot.
            QTimer::singleShot(1, context, [block, &seen] { seen.store(*block, std::memory_order_relaxed); });
        });
        while (seen.load(std::memory_order_relaxed) < 0)
            QThread::yieldCurrentThread();
        bool deleted = false;
        QTimer::singleShot(0, [block] { delete block; });
        QTimer::singleShot(0, [&deleted] { deleted = true; });
        return runUntil([&deleted] { return deleted; }) && seen.load() == 2 ? 0 : 1;
    }
    if (name == "threadEndWaited") {
        // What a thread did is read once it has ended and been waited for.
        std::vector<int> values;
        std::unique_ptr<QThread> thread(QThread::create([&values] { values.assign(1000, 5); }));
        HandOver::markThread(thread.get());
        thread->start();
        // Only once it has ended: waiting on a running thread goes through a lock the
        // sanitizer sees, one that has ended answers at once, unseen.
        while (!thread->isFinished())
            QThread::yieldCurrentThread();
        thread->wait();
        HandOver::acquire(thread.get());
        return sum(values) == 5000 ? 0 : 1;
    }
    if (name == "threadEndHeard" || name == "threadEndHeardUnmarked") {
        // ... or in a receiver of its finished signal, queued to this thread.
        std::vector<int> values;
        std::unique_ptr<QThread> thread(QThread::create([&values] { values.assign(1000, 5); }));
        HandOver::markThread(thread.get());
        QObject receiver;
        if (name == "threadEndHeard")
            HandOver::acceptFrom(thread.get(), &receiver);
        int total = -1;
        QObject::connect(thread.get(), &QThread::finished, &receiver, [&values, &total] { total = sum(values); },
                         Qt::QueuedConnection);
        thread->start();
        const bool heard = runUntil([&total] { return total >= 0; });
        thread->wait();
        return heard && total == 5000 ? 0 : 1;
    }
    return 2;
}

} // namespace

class TestHandOver : public QObject
{
    Q_OBJECT

private slots:
    void queuedWorkRunsInOrderInTheContextsThread();
    void queuedWorkIsDroppedWithItsContext();
    void queueCallConvertsAndCopiesNow();
    void markedSignalsArriveAsBefore();
    void markedThreadEndsAsBefore();
    void sanitizerCases_data();
    void sanitizerCases();
};

void TestHandOver::queuedWorkRunsInOrderInTheContextsThread()
{
    QVERIFY(!queueWork(nullptr, [] {}));
    Worker worker;
    std::mutex mutex;
    QVector<int> order;
    QVector<QThread*> threads;
    for (int i = 0; i < 20; ++i) {
        QVERIFY(queueWork(worker.context, [&, i] {
            std::lock_guard<std::mutex> locker(mutex);
            order.append(i);
            threads.append(QThread::currentThread());
        }));
    }
    std::promise<void> done;
    queueWork(worker.context, [&done] { done.set_value(); });
    done.get_future().get();
    std::lock_guard<std::mutex> locker(mutex);
    QVector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    QCOMPARE(order, expected);
    QCOMPARE(threads, QVector<QThread*>(20, &worker.thread));
}

void TestHandOver::queuedWorkIsDroppedWithItsContext()
{
    // The context goes before its (never running) thread gets to the call: the work does
    // not run, and what it holds is let go.
    QThread idle;
    auto* context = new QObject;
    context->moveToThread(&idle);
    auto held = std::make_shared<int>(1);
    bool ran = false;
    QVERIFY(queueWork(context, [held, &ran] { ran = true; }));
    QCOMPARE(held.use_count(), 2L);
    delete context;
    QCOMPARE(held.use_count(), 1L);
    QVERIFY(!ran);
}

void TestHandOver::queueCallConvertsAndCopiesNow()
{
    QObject target;
    QVERIFY(!queueCall(static_cast<QObject*>(nullptr), &QObject::setObjectName, QString()));
    QString name = QStringLiteral("first");
    QVERIFY(queueCall(&target, &QObject::setObjectName, name));
    name = QStringLiteral("changed later");
    QVERIFY(target.objectName().isEmpty()); // queued, not called now
    QCoreApplication::sendPostedEvents(&target, QEvent::MetaCall);
    QCOMPARE(target.objectName(), QStringLiteral("first"));
}

void TestHandOver::markedSignalsArriveAsBefore()
{
    // The marks take no part in what is delivered: a direct receiver and a queued one in
    // another thread get every emission with its values, in order.
    qRegisterMetaType<Payload>();
    Worker worker;
    Emitter emitter(true);
    QVector<int> direct;
    connect(&emitter, &Emitter::ready, &emitter, [&direct](const Payload& p) { direct.append(sum(*p.values)); });
    std::mutex mutex;
    QVector<int> queued;
    connect(&emitter, &Emitter::ready, worker.context, [&](const Payload& p) {
        std::lock_guard<std::mutex> locker(mutex);
        queued.append(sum(*p.values));
    });
    std::promise<void> accepted;
    QObject* context = worker.context;
    queueWork(context, [&emitter, context, &accepted] {
        HandOver::acceptFrom(&emitter, context);
        accepted.set_value();
    });
    accepted.get_future().get();
    for (int count : {1, 2, 3})
        emitter.send(count);
    QCOMPARE(direct, QVector<int>({1, 3, 6}));
    std::promise<void> done;
    queueWork(worker.context, [&done] { done.set_value(); });
    done.get_future().get();
    std::lock_guard<std::mutex> locker(mutex);
    QCOMPARE(queued, QVector<int>({1, 3, 6}));
}

void TestHandOver::markedThreadEndsAsBefore()
{
    auto* worker = new Worker;
    QPointer<QObject> context = worker->context;
    std::atomic<bool> finished{false};
    connect(&worker->thread, &QThread::finished, this, [&finished] { finished = true; }, Qt::DirectConnection);
    delete worker; // quits, waits
    QVERIFY(finished.load());
    QVERIFY(!context); // deleted in its thread as it ended
}

void TestHandOver::sanitizerCases_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("reported");
    QTest::newRow("queued work") << "queuedWork" << false;
    QTest::newRow("race after queuing") << "raceAfterQueuing" << true;
    QTest::newRow("marked signal") << "markedSignal" << false;
    QTest::newRow("unmarked signal") << "unmarkedSignal" << true;
    QTest::newRow("written before a later emission") << "laterEmission" << true;
    QTest::newRow("written before another sender's emission") << "otherSender" << true;
    QTest::newRow("copy of an argument") << "copiedArgument" << true;
    QTest::newRow("deleted after a timer's slot") << "deletedAfterTimerSlot" << true;
    QTest::newRow("thread end waited for") << "threadEndWaited" << false;
    QTest::newRow("thread end heard") << "threadEndHeard" << false;
    QTest::newRow("thread end heard unmarked") << "threadEndHeardUnmarked" << true;
}

void TestHandOver::sanitizerCases()
{
    QFETCH(QString, name);
    QFETCH(bool, reported);
    if (!HandOver::kMarked)
        QSKIP("Only the thread sanitizer build sees the hand-overs");

    QTemporaryDir reports;
    QVERIFY(reports.isValid());
    const QString source = QStringLiteral(KADREL_SOURCE_DIR);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // io_sync=0: the sanitizer otherwise takes a write to a descriptor and its read for a
    // hand-over, and the event loops' wake-ups through one would order a call now and then,
    // by luck, marked or not.
    env.insert(QStringLiteral("TSAN_OPTIONS"),
               QStringLiteral("suppressions=%1/tests/tsan.supp:log_path=%2/tsan:exitcode=0:halt_on_error=0:io_sync=0")
                   .arg(source, reports.path()));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--case"), name});
    QVERIFY2(child.waitForStarted(120000), qPrintable(child.errorString()));
    const qint64 pid = child.processId();
    QVERIFY2(child.waitForFinished(120000), qPrintable(child.errorString()));
    const QString ended = ChildProcess::exitProblem(child, pid);
    QVERIFY2(ended.isEmpty(), qPrintable(ended + '\n' + QString::fromLocal8Bit(child.readAllStandardError())));

    QStringList files;
    for (const QString& file : QDir(reports.path()).entryList({QStringLiteral("tsan.*")}, QDir::Files))
        files << reports.filePath(file);
    QProcess filter;
    filter.start(QStringLiteral("python3"), QStringList{source + QStringLiteral("/tests/tsan-filter.py"), source} + files);
    QVERIFY2(filter.waitForFinished(60000), qPrintable(filter.errorString()));
    QCOMPARE(filter.exitStatus(), QProcess::NormalExit);
    const QByteArray kept = filter.readAllStandardOutput();
    QVERIFY2(filter.exitCode() == (reported ? 1 : 0), kept.isEmpty() ? "nothing reported" : kept.constData());
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--case") == 0)
        return runCase(argv[2]);
    TestHandOver test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_handover.moc"
