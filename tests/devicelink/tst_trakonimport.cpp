// The GPS-logger import end to end: the serial worker in its own thread, forced into the
// GPS-logger mode, against the simulated logger on a pseudo-terminal. Headers, track
// downloads into packages, progress, speed switches, the device registry, the sensor
// defaults, a logger that falls silent, an adapter pulled out, cancelling, leaving the
// mode and no logger at all.

#include <QtTest>

#include "config.h"
#include "database.h"
#include "queuedcall.h"
#include "serialparameters.h"
#include "serialportwrapper.h"
#include "trakonsim.h"
#include "workerfixture.h"


namespace {

QVector<TrakonSimulator::Item> fixes(int count, int startSecond, uint16_t value)
{
    QVector<TrakonSimulator::Item> items;
    for (int i = 0; i < count; ++i) {
        const int s = startSecond + i;
        TrakonSimulator::Item item;
        item.text = TrakonSimulator::gga(9, s / 60, s % 60, 49.5 + i * 0.0001, 16.25 + i * 0.0002, 300.0 + i);
        item.value = value;
        items.append(item);
    }
    return items;
}

TrakonSimulator::Track track(uint16_t number, int items, uint16_t value)
{
    TrakonSimulator::Track t;
    t.number = number;
    t.day = 12;
    t.month = 6;
    t.year = 22;
    t.items = fixes(items, 0, value);
    return t;
}

const uint32_t kLoggerId = 0x00421234;

struct Harness : WorkerFixture
{
    QVector<TRAKONRecords> headers;
    QVector<QPair<int, QVector<TelemetryDataPackage>>> loaded;
    QStringList errors;

    Harness()
    {
        on(&SerialPortWrapper::TRAKONHeadersLoaded, [this](const TRAKONRecords& h) { headers.append(h); });
        on(&SerialPortWrapper::TRAKONRecordsLoaded,
           [this](int result, const QVector<TelemetryDataPackage>& p) { loaded.append({result, p}); });
        on(&SerialPortWrapper::TRAKONError, [this](const QString& text) { errors.append(text); });
    }

    // Starts the worker on the port, forced into the GPS-logger mode.
    void start(const QString& port)
    {
        WorkerFixture::start(port);
        setFlag("setTRAKONMode", true);
    }

    void call(const char* slot) { QMetaObject::invokeMethod(worker, slot, Qt::QueuedConnection); }

    void readRecords(const QVector<int>& rows)
    {
        queueCall(worker, &SerialPortWrapper::TRAKONReadRecords, rows);
    }

    // Asks for the track list and waits for it.
    bool readHeaders()
    {
        const int before = headers.size();
        call("TRAKONReadHeaders");
        return QTest::qWaitFor([&] { return headers.size() > before; }, 20000);
    }

    const Device* logger() const { return findDevice(kLoggerId); }
};

// Starts the simulated logger holding these tracks and the worker on its port.
bool startLogger(TrakonSimulator& sim, Harness& h, const QVector<TrakonSimulator::Track>& tracks)
{
    sim.setTracks(tracks);
    if (!sim.start())
        return false;
    h.start(sim.portName());
    return true;
}

int samples(const TelemetryDataPackage& package, uchar param)
{
    const TelemetryVar* var = package.getConstParamById(kLoggerId, param);
    return var ? var->getConstItems()->size() : 0;
}

} // namespace

class TestTrakonImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tracksBecomePackages();
    void positionBeyondListEndsDownload();
    void silentLoggerKeepsLoadedTracks();
    void cancelKeepsLoadedTracks();
    void leavingTheModeFreesTheWorker();
    void noLogger();
    void closedPortReportsLoggerLost();
    void pulledOutMidDownload();
    void pluggedBackInAfterPull_data();
    void pluggedBackInAfterPull();
};

void TestTrakonImport::initTestCase()
{
    QDir().mkpath(Config::configLocation());
    QVERIFY(Config::initializeDb());
}

void TestTrakonImport::tracksBecomePackages()
{
    // The main window connects the downloads by this signature.
    QVERIFY(SerialPortWrapper::staticMetaObject.indexOfSignal(
                "TRAKONRecordsLoaded(int,QVector<TelemetryDataPackage>)") >= 0);
    TrakonSimulator sim;
    Harness h;
    QVERIFY2(startLogger(sim, h, {track(1, 20, 0), track(2, 40, 12000)}), qPrintable(sim.errorString()));
    QVERIFY(h.readHeaders());
    QCOMPARE(h.headers[0].size(), 2);
    QCOMPARE(h.headers[0][1].name, QStringLiteral("2022-06-12_0000_002"));
    QCOMPARE(h.headers[0][1].items, 40u);
    QCOMPARE(h.headers[0][0].dateTime, QDateTime(QDate(2022, 6, 12), QTime(9, 0, 0), Qt::LocalTime));
    // The logger joined the device list as a GPS logger.
    QTRY_VERIFY(h.logger());
    QCOMPARE(int(h.logger()->devType), int(GpsLogger));
    QCOMPARE(QByteArray(h.logger()->name), QByteArray("TRAKON"));

    h.readRecords({1, 0});
    QTRY_COMPARE_WITH_TIMEOUT(h.loaded.size(), 1, 10000);
    QCOMPARE(h.loaded[0].first, 0);
    const QVector<TelemetryDataPackage> packages = h.loaded[0].second;
    QCOMPARE(packages.size(), 2);
    QCOMPARE(packages[0].getLogName(), QStringLiteral("2022-06-12_0000_002"));
    QCOMPARE(packages[1].getLogName(), QStringLiteral("2022-06-12_0000_001"));
    QCOMPARE(samples(packages[0], 2), 40); // latitude
    QCOMPARE(samples(packages[0], 3), 40); // longitude
    QCOMPARE(samples(packages[0], 8), 39); // absolute speed
    QCOMPARE(samples(packages[0], 16), 39); // ground speed
    QCOMPARE(samples(packages[0], 12), 40); // impulse
    QCOMPARE(packages[0].getConstParamById(kLoggerId, 12)->getConstItems()->first().getRawInt(), 1500);
    QCOMPARE(samples(packages[1], 2), 20);
    QCOMPARE(samples(packages[1], 12), 0);
    QCOMPARE(packages[0].getLogDateTime(), QDateTime(QDate(2022, 6, 12), QTime(9, 0, 0), Qt::LocalTime));

    // Progress went up to 100; the transfer ran fast and the line ends slow again.
    QVERIFY(h.percentages.contains(100));
    QVERIFY(h.percentages.size() >= 3);
    QTRY_COMPARE(sim.deviceBaud(), 38400);
    QVERIFY2(isSubsequence({38400, 250000, 38400}, sim.baudHistory()),
             qPrintable(QString::number(sim.baudHistory().size())));
    QVERIFY(h.errors.isEmpty());

    // Display defaults of the logger's sensor and of its own parameters.
    SensorData row;
    QTRY_VERIFY(Config::db()->getSensorDataById(kLoggerId, 0, row));
    QCOMPARE(row.label, QStringLiteral("TRAKON"));
    QVERIFY(Config::db()->getSensorDataById(kLoggerId, 12, row));
    QCOMPARE(row.label, QStringLiteral("Impulse"));
    QCOMPARE(row.unit, QStringLiteral("ms"));
    QVERIFY(Config::db()->getSensorDataById(kLoggerId, 8, row));
    QCOMPARE(row.label, QStringLiteral("Absolute speed"));
    QCOMPARE(row.unit, QStringLiteral("m/s"));
}

void TestTrakonImport::positionBeyondListEndsDownload()
{
    TrakonSimulator sim;
    Harness h;
    QVERIFY2(startLogger(sim, h, {track(1, 20, 0), track(2, 10, 0)}), qPrintable(sim.errorString()));
    QVERIFY(h.readHeaders());
    h.readRecords({2});
    QTRY_COMPARE_WITH_TIMEOUT(h.loaded.size(), 1, 20000);
    QCOMPARE(h.loaded[0].first, 0);
    QVERIFY(h.loaded[0].second.isEmpty());
    QVERIFY(sim.memoryReads().isEmpty());
}

void TestTrakonImport::silentLoggerKeepsLoadedTracks()
{
    TrakonSimulator sim;
    Harness h;
    QVERIFY2(startLogger(sim, h, {track(1, 20, 800), track(2, 40, 800)}), qPrintable(sim.errorString()));
    QVERIFY(h.readHeaders());
    QTRY_VERIFY(h.logger());
    // The logger falls silent in the middle of the second track.
    sim.setSilentAfterItems(20 + 10);
    h.readRecords({0, 1});
    QTRY_VERIFY_WITH_TIMEOUT(h.errors.contains(QStringLiteral("Download error")), 15000);
    QTRY_COMPARE(h.loaded.size(), 1);
    QCOMPARE(h.loaded[0].first, 0);
    QCOMPARE(h.loaded[0].second.size(), 1);
    QCOMPARE(h.loaded[0].second[0].getLogName(), QStringLiteral("2022-06-12_0000_001"));
    QCOMPARE(samples(h.loaded[0].second[0], 2), 20);
    // The registry hears that the logger is gone.
    QTRY_VERIFY(h.states.contains(qMakePair(int(kLoggerId), 2)));
}

void TestTrakonImport::cancelKeepsLoadedTracks()
{
    TrakonSimulator sim;
    Harness h;
    QVERIFY2(startLogger(sim, h, {track(1, 20, 0), track(2, 320, 0)}), qPrintable(sim.errorString()));
    QVERIFY(h.readHeaders());
    sim.setMemoryDelay(60);
    h.readRecords({0, 1});
    // Well into the second track: cancel.
    QTRY_VERIFY_WITH_TIMEOUT(sim.memoryReads().size() >= 5, 10000);
    h.call("TRAKONCancelLoading");
    QTRY_COMPARE_WITH_TIMEOUT(h.loaded.size(), 1, 20000);
    QCOMPARE(h.loaded[0].second.size(), 1);
    QCOMPARE(samples(h.loaded[0].second[0], 2), 20);
    QCOMPARE(h.percentages.last(), 100);
    QVERIFY(h.errors.isEmpty());

    // The next request finds the logger again at the slow speed.
    sim.setMemoryDelay(0);
    h.call("TRAKONReadHeaders");
    QTRY_COMPARE_WITH_TIMEOUT(h.headers.size(), 2, 20000);
    QCOMPARE(h.headers[1].size(), 2);
    QCOMPARE(sim.deviceBaud(), 38400);
    QTest::qWait(300);
    QCOMPARE(h.loaded.size(), 1);
}

void TestTrakonImport::leavingTheModeFreesTheWorker()
{
    TrakonSimulator sim;
    Harness h;
    QVERIFY2(startLogger(sim, h, {track(1, 400, 0)}), qPrintable(sim.errorString()));
    QVERIFY(h.readHeaders());
    sim.setMemoryDelay(60);
    h.readRecords({0});
    QTRY_VERIFY_WITH_TIMEOUT(sim.memoryReads().size() >= 3, 10000);
    QMetaObject::invokeMethod(h.worker, "setTRAKONMode", Qt::QueuedConnection, Q_ARG(bool, false));
    // The logger is put back to its own speed, and the worker moves on through its modes.
    QTRY_COMPARE_WITH_TIMEOUT(sim.deviceBaud(), 38400, 20000);
    const int reads = sim.memoryReads().size();
    QTRY_VERIFY_WITH_TIMEOUT(h.state() != int(TRAKONMode), 20000);
    QCOMPARE(sim.memoryReads().size(), reads);
    QTest::qWait(500);
    QVERIFY2(!h.errors.contains(QStringLiteral("No TRAKON module detected.")), qPrintable(h.errors.join('|')));
}

void TestTrakonImport::noLogger()
{
    TrakonSimulator sim;
    sim.setSilent(true);
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Harness h;
    QElapsedTimer clock;
    clock.start();
    h.start(sim.portName());
    h.call("TRAKONReadHeaders");
    QTRY_VERIFY_WITH_TIMEOUT(!h.errors.isEmpty(), 20000);
    QCOMPARE(h.errors.first(), QStringLiteral("No TRAKON module detected."));
    // The worker's 5 s wait is a coarse timer, which may end up to 5 % early.
    QVERIFY2(clock.elapsed() >= 4750, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(h.headers.isEmpty());

    // Waiting for a logger costs time-outs of the port, but never the port itself.
    QCOMPARE(h.state(), int(TRAKONMode));
    SerialPortWrapper* worker = h.worker;
    for (int i = 0; i < 500; ++i) {
        // A private slot: called by name, in the worker's thread.
        callBlocking(worker, [worker] {
            QMetaObject::invokeMethod(worker, "handleError", Qt::DirectConnection,
                                      Q_ARG(QSerialPort::SerialPortError, QSerialPort::TimeoutError));
        });
    }
    QVERIFY(h.worker->parameters()->isOpen());
}

void TestTrakonImport::closedPortReportsLoggerLost()
{
    // The port goes away (the user picks none, or the adapter is pulled): nobody hears the
    // logger any more, and the device list must not keep it as connected.
    TrakonSimulator sim;
    Harness h;
    QVERIFY2(startLogger(sim, h, {track(1, 20, 0)}), qPrintable(sim.errorString()));
    QVERIFY(h.readHeaders());
    QTRY_VERIFY(h.logger());
    QVERIFY(!h.states.contains(qMakePair(int(kLoggerId), 2)));
    QMetaObject::invokeMethod(h.worker, "setSerialPort", Qt::QueuedConnection, Q_ARG(QString, QString()));
    QTRY_VERIFY_WITH_TIMEOUT(h.states.contains(qMakePair(int(kLoggerId), 2)), 20000);

    // Back on a port, the logger is found again at the slow speed.
    QMetaObject::invokeMethod(h.worker, "setSerialPort", Qt::QueuedConnection, Q_ARG(QString, sim.portName()));
    h.call("TRAKONReadHeaders");
    QTRY_COMPARE_WITH_TIMEOUT(h.headers.size(), 2, 20000);
    QCOMPARE(h.headers[1].size(), 1);
}

void TestTrakonImport::pulledOutMidDownload()
{
    TrakonSimulator sim;
    Harness h;
    QVERIFY2(startLogger(sim, h, {track(1, 20, 0), track(2, 320, 0)}), qPrintable(sim.errorString()));
    QVERIFY(h.readHeaders());
    QTRY_VERIFY(h.logger());
    // The adapter goes in the middle of the second track.
    sim.setUnplugAfterItems(20 + 10);
    h.readRecords({0, 1});
    QTRY_VERIFY_WITH_TIMEOUT(!h.errors.isEmpty(), 10000);
    QTest::qWait(300);
    // The session hears it once; the finished track is delivered, the cut one is not.
    QCOMPARE(h.errors, QStringList({"USB adapter not found"}));
    QCOMPARE(h.loaded.size(), 1);
    QCOMPARE(h.loaded[0].second.size(), 1);
    QCOMPARE(h.loaded[0].second[0].getLogName(), QStringLiteral("2022-06-12_0000_001"));
    QCOMPARE(h.percentages.last(), 100);
    QVERIFY(h.states.contains(qMakePair(int(kLoggerId), 2)));
    QVERIFY(!h.worker->parameters()->isOpen());

    // A request made while there is no port fails at once instead of waiting for one.
    h.call("TRAKONReadHeaders");
    QTRY_COMPARE_WITH_TIMEOUT(h.errors.size(), 2, 20000);
    QCOMPARE(h.errors[1], QStringLiteral("USB adapter not found"));
    h.readRecords({0});
    QTRY_COMPARE_WITH_TIMEOUT(h.errors.size(), 3, 20000);
    QTest::qWait(300);
    QCOMPARE(h.errors.size(), 3);
    QCOMPARE(h.headers.size(), 1);
    QCOMPARE(h.loaded.size(), 1);
}

void TestTrakonImport::pluggedBackInAfterPull_data()
{
    QTest::addColumn<bool>("ownBattery");
    // Powered through the adapter, the logger starts again at its own speed; on its own
    // battery it is still at the transfer speed.
    QTest::newRow("powered through the adapter") << false;
    QTest::newRow("own battery") << true;
}

// Pulled out during a download, while the line runs at the transfer speed, and plugged in
// again under the same name: the port opened again, the tracks are listed and downloaded as
// before. The first words after the reopen are at the transfer speed, so that a logger that
// kept it understands them at once.
void TestTrakonImport::pluggedBackInAfterPull()
{
    QFETCH(bool, ownBattery);
    TrakonSimulator sim;
    Harness h;
    sim.setOwnBattery(ownBattery);
    sim.setTracks({track(1, 20, 0), track(2, 320, 0)});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    h.start(sim.adapterName());
    QVERIFY(h.readHeaders());
    QTRY_VERIFY(h.logger());
    sim.setUnplugAfterItems(20 + 10);
    h.readRecords({0, 1});
    QTRY_VERIFY_WITH_TIMEOUT(h.errors.contains(QStringLiteral("USB adapter not found")), 20000);
    QVERIFY(sim.isUnplugged());
    QCOMPARE(sim.deviceBaud(), 250000);
    QTRY_COMPARE(h.loaded.size(), 1);

    QVERIFY(sim.plugBackIn());
    QCOMPARE(sim.deviceBaud(), ownBattery ? 250000 : 38400);
    sim.clearLog();
    const int errors = h.errors.size();
    h.setPort(sim.adapterName());
    QVERIFY(h.readHeaders());
    QCOMPARE(h.headers.last().size(), 2);
    const QVector<int> speeds = sim.heardSpeeds();
    QVERIFY(!speeds.isEmpty());
    QCOMPARE(speeds.first(), 250000);
    if (ownBattery) {
        // Understood from the first byte on: the logger was not talked to at a speed it
        // had left.
        QCOMPARE(sim.misunderstoodBytes(), 0);
    }
    QCOMPARE(sim.deviceBaud(), 38400);
    QCOMPARE(h.errors.size(), errors);

    h.readRecords({1});
    QTRY_COMPARE_WITH_TIMEOUT(h.loaded.size(), 2, 20000);
    QCOMPARE(h.loaded[1].first, 0);
    QCOMPARE(h.loaded[1].second.size(), 1);
    QCOMPARE(samples(h.loaded[1].second[0], 2), 320);
    QTRY_COMPARE(sim.deviceBaud(), 38400);
    QCOMPARE(h.errors.size(), errors);
}

QTEST_MAIN(TestTrakonImport)
#include "tst_trakonimport.moc"
