// The serial worker's relay: every signal of the worker reaches the GUI thread with its
// arguments, and receivers that come and go while another thread emits lose no
// slot object (Qt 5 leaks one when a queued connection from an emitting thread is cut).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QtTest>

#include "serialportwrapper.h"
#include "serialworkerrelay.h"

#include <atomic>
#include <thread>

namespace {

// Counts the live copies of a functor: a slot object that is lost never destroys its own.
struct Tally
{
    static std::atomic<int> live;
    Tally() { ++live; }
    Tally(const Tally&) { ++live; }
    ~Tally() { --live; }
    Tally& operator=(const Tally&) = default;
};
std::atomic<int> Tally::live{0};

QStringList s_criticals;

void collectCriticals(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtWarningMsg)
        s_criticals.append(text);
}

} // namespace

class TestSerialWorkerRelay : public QObject
{
    Q_OBJECT

private slots:
    void everySignalIsRelayed();
    void argumentsArriveInTheGuiThread();
    void relayBelongsToItsWorker();
    void portErrorClaimsCountWhileHeld();
    void receiversComingAndGoingLoseNothing();
};

void TestSerialWorkerRelay::everySignalIsRelayed()
{
    QCOMPARE(SerialWorkerRelay::unrelayedSignals(), QStringList());

    // Every connection is made and every argument can be queued.
    SerialPortWrapper worker;
    s_criticals.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectCriticals);
    {
        SerialWorkerRelay relay(&worker);
    }
    qInstallMessageHandler(previous);
    QCOMPARE(s_criticals, QStringList());

    const QMetaObject& meta = SerialWorkerRelay::staticMetaObject;
    int relayed = 0;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        ++relayed;
        for (int p = 0; p < method.parameterCount(); ++p)
            QVERIFY2(QMetaType::isRegistered(method.parameterType(p)), method.methodSignature().constData());
    }
    QVERIFY(relayed >= 20);
}

void TestSerialWorkerRelay::argumentsArriveInTheGuiThread()
{
    SerialPortWrapper worker;
    SerialWorkerRelay relay(&worker);

    JoystickAxisMap axes;
    axes.insert(0, -20000);
    axes.insert(7, 30000);
    Device device;
    device.id = 0xA4001234u;
    device.state = Connected;
    Vector<Device> devices;
    devices.append(device);
    QVector<TelemetryDataPackage> records(2);

    QSignalSpy axesSpy(&relay, &SerialWorkerRelay::joystickUpdated);
    QSignalSpy devicesSpy(&relay, &SerialWorkerRelay::deviceAdded);
    QSignalSpy recordsSpy(&relay, &SerialWorkerRelay::TRAKONRecordsLoaded);
    QSignalSpy errorSpy(&relay, &SerialWorkerRelay::error);
    QThread* heardIn = nullptr;
    connect(&relay, &SerialWorkerRelay::error, this, [&heardIn] { heardIn = QThread::currentThread(); });

    // From another thread, as the worker emits.
    std::thread emitter([&] {
        emit worker.joystickUpdated(axes);
        emit worker.deviceAdded(devices);
        emit worker.TRAKONRecordsLoaded(3, records);
        emit worker.error();
    });
    emitter.join();
    QTRY_COMPARE(errorSpy.count(), 1);
    QCOMPARE(heardIn, QCoreApplication::instance()->thread());
    QCOMPARE(axesSpy.count(), 1);
    QCOMPARE(axesSpy.at(0).at(0).value<JoystickAxisMap>(), axes);
    QCOMPARE(devicesSpy.count(), 1);
    const Vector<Device> heard = devicesSpy.at(0).at(0).value<Vector<Device>>();
    QCOMPARE(int(heard.count()), 1);
    QCOMPARE(heard[0].id, device.id);
    QCOMPARE(recordsSpy.count(), 1);
    QCOMPARE(recordsSpy.at(0).at(0).toInt(), 3);
    QCOMPARE(recordsSpy.at(0).at(1).value<QVector<TelemetryDataPackage>>().size(), 2);

    // A worker in the relay's own thread is heard at once.
    QSignalSpy openedSpy(&relay, &SerialWorkerRelay::portOpenedStatus);
    emit worker.portOpenedStatus(true);
    QCOMPARE(openedSpy.count(), 1);
    QCOMPARE(openedSpy.at(0).at(0).toBool(), true);
}

void TestSerialWorkerRelay::relayBelongsToItsWorker()
{
    SerialPortWrapper first;
    SerialPortWrapper second;
    QCOMPARE(SerialWorkerRelay::of(&first), nullptr);
    auto* firstRelay = new SerialWorkerRelay(&first);
    SerialWorkerRelay secondRelay(&second);
    QCOMPARE(SerialWorkerRelay::of(&first), firstRelay);
    QCOMPARE(SerialWorkerRelay::of(&second), &secondRelay);

    QSignalSpy secondHeard(&secondRelay, &SerialWorkerRelay::percentageChanged);
    emit first.percentageChanged(40);
    emit second.percentageChanged(60);
    QTRY_COMPARE(secondHeard.count(), 1);
    QCOMPARE(secondHeard.at(0).at(0).toInt(), 60);

    // A relay that ends takes its connections along; its worker emits into nothing.
    delete firstRelay;
    QCOMPARE(SerialWorkerRelay::of(&first), nullptr);
    emit first.percentageChanged(50);
    QCoreApplication::processEvents();
    QCOMPARE(SerialWorkerRelay::of(&second), &secondRelay);
}

void TestSerialWorkerRelay::portErrorClaimsCountWhileHeld()
{
    SerialPortWrapper worker;
    SerialPortWrapper other;
    auto* relay = new SerialWorkerRelay(&worker);
    SerialWorkerRelay otherRelay(&other);
    QVERIFY(!relay->portErrorsClaimed());
    {
        SerialWorkerRelay::PortErrorClaim first;
        SerialWorkerRelay::PortErrorClaim second;
        first.claim(&worker);
        first.claim(&worker); // once per holder
        second.claim(&worker);
        QVERIFY(relay->portErrorsClaimed());
        QVERIFY(!otherRelay.portErrorsClaimed());
        first.release();
        first.release();
        QVERIFY(relay->portErrorsClaimed()); // the second still holds one
        second.release();
        QVERIFY(!relay->portErrorsClaimed());
        second.claim(&worker);
        QVERIFY(relay->portErrorsClaimed());
    } // the holder's end releases it
    QVERIFY(!relay->portErrorsClaimed());

    // Without a relay there is nothing to claim; a relay that ends takes its claims along.
    SerialPortWrapper alone;
    SerialWorkerRelay::PortErrorClaim none;
    none.claim(&alone);
    none.release();
    SerialWorkerRelay::PortErrorClaim outlives;
    outlives.claim(&worker);
    delete relay;
    outlives.release();
    QVERIFY(!otherRelay.portErrorsClaimed());
}

void TestSerialWorkerRelay::receiversComingAndGoingLoseNothing()
{
    SerialPortWrapper worker;
    SerialWorkerRelay relay(&worker);
    JoystickAxisMap axes;
    axes.insert(0, 1234);

    // One receiver stays and counts what arrives, so the emitting thread stays a little
    // ahead of the event loop instead of flooding it.
    std::atomic<int> delivered{0};
    std::atomic<bool> stop{false};
    connect(&relay, &SerialWorkerRelay::joystickUpdated, this, [&delivered] { ++delivered; });
    std::thread emitter([&] {
        int emitted = 0;
        while (!stop) {
            if (emitted - delivered < 64) {
                emit worker.joystickUpdated(axes);
                ++emitted;
            } else {
                std::this_thread::yield();
            }
        }
    });

    // Enough rounds, and enough of them while the other thread emits (a loaded machine may
    // keep it waiting at first).
    const int before = Tally::live;
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; (round < 20000 || delivered < 2000) && !clock.hasExpired(30000); ++round) {
        auto* receiver = new QObject;
        connect(&relay, &SerialWorkerRelay::joystickUpdated, receiver, [tally = Tally()] { Q_UNUSED(tally); });
        if (round % 4 == 0)
            QCoreApplication::processEvents();
        delete receiver;
    }
    stop = true;
    emitter.join();
    QCoreApplication::processEvents();

    QVERIFY2(delivered >= 2000, qPrintable(QString::number(delivered)));
    QCOMPARE(Tally::live.load(), before);
}

QTEST_GUILESS_MAIN(TestSerialWorkerRelay)

#include "tst_serialworkerrelay.moc"
