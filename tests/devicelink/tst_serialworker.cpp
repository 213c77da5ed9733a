// End-to-end tests of the serial worker against a simulated bus device on a
// pseudo-terminal: bus mastering, device registry, live telemetry into the telemetry
// model, the mode cycle, forced modes with a stand-in device manager, port errors and
// shutdown.

#include <QtTest>

#include "busdevicesim.h"
#include "config.h"
#include "devicemanager.h"
#include "safeserialport.h"
#include "serialparameters.h"
#include "serialportwrapper.h"
#include "telemetrydata.h"
#include "workerfixture.h"

#include <QDir>
#include <QThread>

#include <atomic>
#include <mutex>

namespace {

// ---------------------------------------------------------------------------
// Message log capture: the worker's traces come from its own thread.

struct TraceLine
{
    qint64 ms;
    QtMsgType type;
    QString text;
};

std::mutex g_traceMutex;
QVector<TraceLine> g_trace;
QElapsedTimer g_traceClock;
QtMessageHandler g_previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        std::lock_guard<std::mutex> locker(g_traceMutex);
        g_trace.append({g_traceClock.elapsed(), type, text});
    }
    // The bus traces run at 50 lines a second: print only what matters.
    if (type != QtDebugMsg && type != QtInfoMsg && g_previousHandler)
        g_previousHandler(type, context, text);
}

void clearTrace()
{
    std::lock_guard<std::mutex> locker(g_traceMutex);
    g_trace.clear();
}

QVector<TraceLine> traceStartingWith(const QString& prefix)
{
    std::lock_guard<std::mutex> locker(g_traceMutex);
    QVector<TraceLine> lines;
    for (const TraceLine& line : g_trace) {
        if (line.text.startsWith(prefix))
            lines.append(line);
    }
    return lines;
}

// Packet traces begin with a time column: match their label anywhere.
int traceContaining(const QString& label)
{
    std::lock_guard<std::mutex> locker(g_traceMutex);
    int count = 0;
    for (const TraceLine& line : g_trace) {
        if (line.text.contains(label))
            ++count;
    }
    return count;
}

// ---------------------------------------------------------------------------
// The worker in its own thread (workerfixture.h), with the port's open status and errors
// recorded too.

struct Harness : WorkerFixture
{
    QVector<bool> opened;
    int errors = 0;

    Harness()
    {
        on(&SerialPortWrapper::portOpenedStatus, [this](bool status) { opened.append(status); });
        on(&SerialPortWrapper::error, [this] { ++errors; });
    }

    void reportError(QSerialPort::SerialPortError error)
    {
        // A private slot: called by name, in the worker's thread.
        SerialPortWrapper* w = worker;
        callBlocking(w, [w, error] {
            QMetaObject::invokeMethod(w, "handleError", Qt::DirectConnection, Q_ARG(QSerialPort::SerialPortError, error));
        });
    }

    // Reports the error n times in one call in the worker's thread, so that no tick and no
    // mode change comes between them; not in the GPS logger's mode, which takes no count of
    // time-outs (false, and nothing reported, while the worker is in that mode). Not for
    // QTRY_*, which evaluates its condition more than once.
    bool reportErrorsOutsideGpsMode(QSerialPort::SerialPortError error, int n)
    {
        bool reported = false;
        SerialPortWrapper* w = worker;
        callBlocking(w, [w, error, n, &reported] {
            if (w->serialState() == TRAKONMode)
                return;
            for (int i = 0; i < n; ++i)
                QMetaObject::invokeMethod(w, "handleError", Qt::DirectConnection,
                                          Q_ARG(QSerialPort::SerialPortError, error));
            reported = true;
        });
        return reported;
    }

    bool portOpen() const { return worker->parameters()->isOpen(); }
};

// At least `atLeast` more channel frames, and the time they took. The clock starts before
// the simulator has caught up with the line, so that frames written earlier and heard late
// never count into a span too short for them; a loaded machine only makes the span longer.
struct FrameRate
{
    int frames = 0;
    qint64 ms = 0;
    // No more than one frame per 20 ms tick, with room for a frame at each end.
    bool atMostOnePerTick() const { return frames <= ms / SerialPortWrapper::kTickIntervalMs + 2; }
    QString text() const { return QStringLiteral("%1 frames in %2 ms").arg(frames).arg(ms); }
};

FrameRate channelFramesWhile(BusDeviceSimulator& sim, int atLeast)
{
    QElapsedTimer clock;
    clock.start();
    FrameRate rate;
    if (!sim.waitUntilHeardAll(10000))
        return rate;
    const int before = sim.channelFrames();
    // Too few frames show in the result.
    (void)QTest::qWaitFor([&] { return sim.channelFrames() - before >= atLeast; }, 30000);
    rate.frames = sim.channelFrames() - before;
    rate.ms = clock.elapsed();
    return rate;
}

// ---------------------------------------------------------------------------
// A device manager standing in for the ones later issues add.

class FakeManager : public DeviceManager
{
public:
    FakeManager(QSerialPort* port, QObject* parent) : DeviceManager(port, parent) {}

    void processTick(qint64 elapsedMs, int* nextIntervalMs) override
    {
        std::lock_guard<std::mutex> locker(mutex);
        ++ticks;
        lastElapsed = elapsedMs;
        lastOffered = *nextIntervalMs;
        *nextIntervalMs = interval;
        m_busy = busy;
        if (m_busy && m_port->bytesAvailable() > 0)
            readItself.append(m_port->readAll());
    }
    void handleError() override
    {
        std::lock_guard<std::mutex> locker(mutex);
        ++errors;
    }
    void reset() override
    {
        std::lock_guard<std::mutex> locker(mutex);
        ++resets;
    }
    void readResponse(const uchar* frame, int length) override
    {
        std::lock_guard<std::mutex> locker(mutex);
        frames.append(QByteArray(reinterpret_cast<const char*>(frame), length));
    }

    template <typename T> T get(const T& member)
    {
        std::lock_guard<std::mutex> locker(mutex);
        return member;
    }
    void setInterval(int ms)
    {
        std::lock_guard<std::mutex> locker(mutex);
        interval = ms;
    }
    void setBusy(bool value)
    {
        std::lock_guard<std::mutex> locker(mutex);
        busy = value;
    }

    std::mutex mutex;
    int ticks = 0;
    qint64 lastElapsed = -1;
    int lastOffered = -1;
    int interval = 20;
    int errors = 0;
    int resets = 0;
    bool busy = false;
    QVector<QByteArray> frames;
    QByteArray readItself;
};

// Before the start: a loaded machine may take a worker on a silent line on through its
// modes, where the real managers write their own frames and time out waiting for answers.
void standInForModeManagers(SerialPortWrapper* worker)
{
    auto* port = worker->findChild<QSerialPort*>();
    worker->setManagerForTesting(QXTaskaMode, new FakeManager(port, worker));
    worker->setManagerForTesting(TRAKONMode, new FakeManager(port, worker));
}

QVector<QByteArray> sensorFrames(uint32_t id)
{
    return {
        SimFrames::textFrame(id, 0, "Vario", ""),
        SimFrames::textFrame(id, 1, "Altitude", "m"),
        SimFrames::textFrame(id, 2, "Climb", "m/s"),
        // parameter 1: type 1, 0x2064 = 10.0; parameter 2: type 0, 0xA5 = -2.7
        SimFrames::dataFrame(id, SimFrames::dataValue(1, 1, 0x2064) + SimFrames::dataValue(2, 0, 0xA5)),
        SimFrames::messageFrame(id, 1, 2, "Low battery "),
        SimFrames::alarmFrame('A'),
    };
}

} // namespace

class TestSerialWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void simulatorFrameCode();
    void safeSerialPortReportsOpenState();
    void busMasterWritesOneChannelFramePerTick();
    void scanReportsDevice_data();
    void scanReportsDevice();
    void telemetryReachesModel_data();
    void telemetryReachesModel();
    void answeringDeviceHoldsModeSilentOneDisconnects();
    void modeCycle_data();
    void modeCycle();
    void forcedModes();
    void managerTakesTheTicksOfItsMode();
    void garbageNeverStalls();
    void hostileLengthsAreChecked();
    void emptyPortNameCloses();
    void noPortAtStartIsNoError();
    void nonexistentPortReportsError();
    void timeoutErrors_data();
    void timeoutErrors();
    void vanishedDeviceClosesPort();
    void startTwiceArmsOneTimer();
    void quitStopsPromptly();
};

void TestSerialWorker::initTestCase()
{
    g_traceClock.start();
    // The captured trace includes the bus lines (CRC errors, devices added), which the
    // test runs turn off.
    QLoggingCategory::setFilterRules(QStringLiteral("kadrel.bus.debug=true"));
    g_previousHandler = qInstallMessageHandler(captureMessage);
    qRegisterMetaType<QSerialPort::SerialPortError>("QSerialPort::SerialPortError");
    QVERIFY(QDir().mkpath(Config::configLocation()));
    QVERIFY(Config::initializeDb());
}

void TestSerialWorker::init()
{
    clearTrace();
}

void TestSerialWorker::simulatorFrameCode()
{
    // The idle frame and the write of a scan with packet id 0, byte for byte.
    const QByteArray idle = QByteArray::fromHex("3E010C003104E02EE02E27E1");
    const QByteArray scan = QByteArray::fromHex("3E030C003104E02EE02EDD7A" "3D01080040" "00F55A");
    QCOMPARE(SimFrames::crc16(idle), uint16_t(0));
    QCOMPARE(SimFrames::hostFrame(0x3E, 1, QByteArray::fromHex("003104E02EE02E")), idle);

    QByteArray stream = QByteArray("\x01\x02", 2) + idle + scan;
    SimFrames::HostFrame frame;
    int crcErrors = 0;
    int skipped = 0;
    QVERIFY(SimFrames::takeHostFrame(stream, frame, &crcErrors, &skipped));
    QCOMPARE(skipped, 2);
    QCOMPARE(frame.channels, QVector<uint16_t>({12000, 12000}));
    QVERIFY(!frame.hasRequest);
    QVERIFY(SimFrames::takeHostFrame(stream, frame, &crcErrors, &skipped));
    QCOMPARE(frame.type, uint8_t(3));
    QVERIFY(SimFrames::takeHostFrame(stream, frame, &crcErrors, &skipped));
    QVERIFY(frame.hasRequest && frame.wellFormed);
    QCOMPARE(frame.request.letter, '@');
    QCOMPARE(frame.request.packetId, uint8_t(0));
    QVERIFY(stream.isEmpty());
    QCOMPARE(crcErrors, 0);

    // The data frame of a sensor with id 0xA401: one value, parameter 2, type 1, 0x2064.
    const QByteArray data = SimFrames::dataFrame(0xA401, SimFrames::dataValue(2, 1, 0x2064));
    QCOMPARE(data.left(10), QByteArray::fromHex("9F4901A40000002164" "20"));
    QCOMPARE(data.size(), 11);
    // Such an id is never scrambled; others are, and scrambling twice gives the frame back.
    QByteArray copy = data;
    SimFrames::scramble(copy);
    QCOMPARE(copy, data);
    const QByteArray text = SimFrames::textFrame(0x12345678, 1, "Altitude", "m");
    copy = text;
    SimFrames::scramble(copy);
    QCOMPARE(copy.left(7), text.left(7));
    QVERIFY(copy != text);
    SimFrames::scramble(copy);
    QCOMPARE(copy, text);
}

void TestSerialWorker::safeSerialPortReportsOpenState()
{
    BusDeviceSimulator sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SafeSerialPort port;
    SerialParameters parameters;
    QSignalSpy spy(&port, &SafeSerialPort::openStatusChanged);
    QObject::connect(&port, &SafeSerialPort::openStatusChanged, &parameters, &SerialParameters::setOpenStatus);
    port.setPortName(sim.portName());
    QVERIFY(port.open(QIODevice::ReadWrite));
    QVERIFY(parameters.isOpen());
    QVERIFY(!port.open(QIODevice::ReadWrite)); // already open: no change, no signal
    port.close();
    port.close();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
    QVERIFY(!parameters.isOpen());

    port.setPortName(QStringLiteral("/dev/kadrel-no-such-port"));
    QVERIFY(!port.open(QIODevice::ReadWrite));
    QCOMPARE(spy.count(), 2);
}

void TestSerialWorker::busMasterWritesOneChannelFramePerTick()
{
    BusDeviceSimulator sim;
    sim.setSilent(true);
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Harness h;
    standInForModeManagers(h.worker); // only the bus master writes
    h.start(sim.portName());
    QTRY_VERIFY(h.opened.contains(true));
    QTRY_COMPARE(sim.currentBaud(), 125000);
    QTRY_VERIFY(sim.channelFrames() > 5);

    // One frame per 20 ms tick, never more; they keep coming.
    const FrameRate rate = channelFramesWhile(sim, 50);
    QVERIFY2(rate.frames >= 50 && rate.atMostOnePerTick(), qPrintable(rate.text()));
    // Two neutral channels without a joystick; scans and telemetry requests go out while
    // no device is connected; the host's frames all parse.
    QCOMPARE(sim.lastChannels(), QVector<uint16_t>({12000, 12000}));
    QVERIFY(sim.requests('@') > 0);
    QVERIFY(sim.requests(':') > 0);
    QCOMPARE(sim.requests('P'), 0);
    QCOMPARE(sim.hostCrcErrors(), 0);
    QCOMPARE(sim.malformedFrames(), 0);
    QCOMPARE(sim.skippedBytes(), 0);
    QCOMPARE(h.errors, 0);
}

void TestSerialWorker::scanReportsDevice_data()
{
    QTest::addColumn<int>("startByte");
    QTest::newRow("start byte 0x3B") << 0x3B;
    QTest::newRow("start byte 0x3C") << 0x3C;
}

void TestSerialWorker::scanReportsDevice()
{
    QFETCH(int, startByte);
    BusDeviceSimulator sim;
    BusDeviceSimulator::Identity me;
    me.id = 0x0042A411;
    me.name = "Climber";
    me.versionHW = 0x0203;
    me.numExt = 0;
    me.versionL = 0x07;
    me.versionH = 0x02;
    sim.setIdentity(me);
    sim.setStartByte(uint8_t(startByte));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Harness h;
    h.start(sim.portName());

    QTRY_VERIFY_WITH_TIMEOUT(h.findDevice(me.id), 20000);
    const Device dev = *h.findDevice(me.id);
    QCOMPARE(QByteArray(dev.name), me.name);
    QCOMPARE(dev.versionHW, me.versionHW);
    QCOMPARE(dev.protocol, me.protocol);
    QCOMPARE(dev.numExt, me.numExt);
    QCOMPARE(dev.versionL, me.versionL);
    QCOMPARE(dev.versionH, me.versionH);
    QCOMPARE(dev.state, Connected);
    QCOMPARE(dev.devType, BusDevice);
    QCOMPARE(dev.parentId, 0u);
    QCOMPARE(traceContaining("Device added: "), 1);

    // Once a device is connected the worker stops scanning (what it wrote before is heard
    // first).
    QVERIFY(sim.waitUntilHeardAll(10000));
    const int scans = sim.requests('@');
    QTest::qWait(1000);
    QCOMPARE(sim.requests('@'), scans);
    QCOMPARE(sim.malformedFrames(), 0);
}

void TestSerialWorker::telemetryReachesModel_data()
{
    QTest::addColumn<uint>("sensorId");
    QTest::addColumn<bool>("scrambled");
    QTest::newRow("plain") << 0x0001A401u << false;
    QTest::newRow("scrambled") << 0x12345678u << true;
}

void TestSerialWorker::telemetryReachesModel()
{
    QFETCH(uint, sensorId);
    QFETCH(bool, scrambled);
    const QVector<QByteArray> frames = sensorFrames(sensorId);
    QVector<QByteArray> onTheWire = frames;
    if (scrambled) {
        for (QByteArray& frame : onTheWire)
            SimFrames::scramble(frame);
    }

    BusDeviceSimulator sim;
    BusDeviceSimulator::Identity me;
    me.id = sensorId;
    sim.setIdentity(me);
    sim.setTelemetryFrames(frames);
    sim.setScrambling(scrambled);
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));

    TelemetryData data;
    data.setLogging(true);
    QStringList statusTexts;
    QObject::connect(&data, &TelemetryData::statusChanged, [&](const QString& text) { statusTexts << text; });
    Harness h;
    // As the main window does: the record crosses to the model's thread and is decoded there.
    QObject::connect(h.worker, &SerialPortWrapper::telemetryReceived, &data,
                     &TelemetryData::parseTavoTelemetry, Qt::QueuedConnection);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    h.start(sim.portName());

    // The frames come in any order: the message may be the last one heard.
    auto messageStored = [&]() {
        for (const TelemetryMessage& m : *data.getPackage()->getConstMessages()) {
            if (!m.isAlarm() && m.getSensorId() == sensorId && m.getText() == QStringLiteral("Low battery"))
                return true;
        }
        return false;
    };
    auto complete = [&]() {
        TelemetrySensor* sensor = data.getPackage()->getSensor(sensorId);
        if (!sensor)
            return false;
        TelemetryVar* altitude = sensor->getVar(1);
        TelemetryVar* climb = sensor->getVar(2);
        return altitude && climb && !altitude->getConstItems()->isEmpty()
               && !climb->getConstItems()->isEmpty() && statusTexts.contains("Alarm: A") && messageStored();
    };
    QTRY_VERIFY_WITH_TIMEOUT(complete(), 10000);

    TelemetrySensor* sensor = data.getPackage()->getSensor(sensorId);
    QCOMPARE(sensor->getName(), QStringLiteral("Vario"));
    TelemetryVar* altitude = sensor->getVar(1);
    QCOMPARE(altitude->getName(), QStringLiteral("Altitude"));
    QCOMPARE(altitude->getRawUnit(), QStringLiteral("m"));
    const TelemetryItem& height = altitude->getConstItems()->first();
    QCOMPARE(height.getType(), 1);
    QCOMPARE(height.getRawInt(), 100);
    QCOMPARE(height.getDecimals(), 1);
    TelemetryVar* climb = sensor->getVar(2);
    QCOMPARE(climb->getName(), QStringLiteral("Climb"));
    QCOMPARE(climb->getRawUnit(), QStringLiteral("m/s"));
    QCOMPARE(climb->getConstItems()->first().getRawInt(), -27);
    QCOMPARE(climb->getConstItems()->first().getDecimals(), 1);

    QVERIFY(messageStored());

    // Every record is 8 bytes of receive time, the lead byte and a frame exactly as the
    // device sent it.
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(!h.records.isEmpty());
    for (const QByteArray& record : h.records) {
        QVERIFY(record.size() > 9);
        qint64 time = 0;
        for (int i = 0; i < 8; ++i)
            time |= qint64(uchar(record[i])) << (8 * i);
        QVERIFY(time >= before && time <= after);
        QCOMPARE(uchar(record[8]), uchar(0x7E));
        QVERIFY2(onTheWire.contains(record.mid(9)), record.toHex(' ').constData());
    }
}

void TestSerialWorker::answeringDeviceHoldsModeSilentOneDisconnects()
{
    BusDeviceSimulator sim;
    BusDeviceSimulator::Identity me;
    me.id = 0x0001A402;
    sim.setIdentity(me);
    sim.setTelemetryFrames({SimFrames::dataFrame(me.id, SimFrames::dataValue(1, 1, 5))});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Harness h;
    h.start(sim.portName());
    QTRY_VERIFY_WITH_TIMEOUT(h.findDevice(me.id), 20000);

    // Good frames keep restarting the mode's limit: no mode change for well over 3000 ms.
    QTest::qWait(3600);
    QVERIFY(traceStartingWith("Serial state:").isEmpty());
    QCOMPARE(sim.currentBaud(), 125000);
    QVERIFY(!h.hasState(me.id, Disconnected));

    // A silent device is reported disconnected once its polls are exhausted.
    sim.setSilent(true);
    QTRY_VERIFY_WITH_TIMEOUT(h.hasState(me.id, Disconnected), 20000);
    QVERIFY(sim.requests('P') > 0);
    QVERIFY(traceContaining("Device disconnected: ") >= 1);

    // Back on the line, it is polled again and reported connected.
    sim.setSilent(false);
    QTRY_VERIFY_WITH_TIMEOUT(h.states.last() == qMakePair(int(me.id), int(Connected)), 20000);
}

void TestSerialWorker::modeCycle_data()
{
    QTest::addColumn<bool>("echo");
    QTest::newRow("silent line") << false;
    // A shared line gives the host its own frames back: they hold no mode.
    QTest::newRow("own frames echoed") << true;
}

void TestSerialWorker::modeCycle()
{
    QFETCH(bool, echo);
    BusDeviceSimulator sim;
    sim.setSilent(true);
    sim.setEcho(echo);
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Harness h;
    h.start(sim.portName());
    QTRY_VERIFY(h.opened.contains(true));
    QTRY_COMPARE(sim.currentBaud(), 125000);
    // When the worker took the port, as its own trace says: this thread hears of the open
    // later, by as much as a loaded machine delays it.
    const QVector<TraceLine> set = traceStartingWith("Set Port:");
    QVERIFY(!set.isEmpty());
    const qint64 opened = set.last().ms;

    QTRY_VERIFY_WITH_TIMEOUT(traceStartingWith("Serial state:").size() >= 3, 12000);
    const QVector<TraceLine> lines = traceStartingWith("Serial state:");
    QCOMPARE(lines[0].text, QStringLiteral("Serial state: 2"));
    QCOMPARE(lines[1].text, QStringLiteral("Serial state: 3"));
    QCOMPARE(lines[2].text, QStringLiteral("Serial state: 0"));
    // 3000 ms in the bus master, 1500 ms for the terminal box, 3000 ms for the GPS logger.
    // Never shorter; a loaded machine may make a mode last longer (the worker's ticks come
    // late), but not as long as the next longer one.
    const qint64 first = lines[0].ms - opened;
    const qint64 second = lines[1].ms - lines[0].ms;
    const qint64 third = lines[2].ms - lines[1].ms;
    QVERIFY2(first >= 2800 && first <= 4500, qPrintable(QString::number(first)));
    QVERIFY2(second >= 1500 && second <= 2700, qPrintable(QString::number(second)));
    QVERIFY2(third >= 3000 && third <= 4500, qPrintable(QString::number(third)));

    // Each mode reopened the line with its own speed; the device side saw every change.
    QTRY_COMPARE(sim.currentBaud(), 125000);
    QVERIFY2(isSubsequence({125000, 250000, 38400, 125000}, sim.baudHistory()),
             qPrintable(QString("%1").arg(sim.baudHistory().size())));
    QVERIFY(h.portOpen());
    QCOMPARE(h.errors, 0);
    // The host's own frames, echoed or not, never look like broken device frames. (Echoed
    // all through the bus master's time: one frame a tick, fewer on a loaded machine.)
    QCOMPARE(traceContaining("CRC Error: "), 0);
    if (echo)
        QVERIFY2(sim.channelFrames() > 10, qPrintable(QString::number(sim.channelFrames())));
}

void TestSerialWorker::forcedModes()
{
    BusDeviceSimulator sim;
    sim.setSilent(true);
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Harness h;
    h.start(sim.portName());
    QTRY_VERIFY(h.opened.contains(true));

    // The updater wins over the terminal box.
    h.setFlag("setQXTMode", true);
    h.setFlag("setUpdateMode", true);
    QTRY_COMPARE(h.state(), int(UpdaterMode));
    QTRY_COMPARE(sim.currentBaud(), 38400);
    h.setFlag("setUpdateMode", false);
    QTRY_COMPARE(h.state(), int(QXTaskaMode));
    QTRY_COMPARE(sim.currentBaud(), 250000);

    // A forced mode never cycles (the bus master may have, on a slow machine, before the
    // flags came).
    clearTrace();
    QTest::qWait(2000);
    QCOMPARE(h.state(), int(QXTaskaMode));
    QVERIFY(traceStartingWith("Serial state:").isEmpty());

    // The terminal box wins over the GPS logger.
    h.setFlag("setTRAKONMode", true);
    QTest::qWait(100);
    QCOMPARE(h.state(), int(QXTaskaMode));
    h.setFlag("setQXTMode", false);
    QTRY_COMPARE(h.state(), int(TRAKONMode));
    h.setFlag("setTRAKONMode", false);

    // Leaving the updater's mode gives the bus master its full 3000 ms, however long ago
    // the last good frame came.
    // The time counts from before the flag is sent, on the trace's clock: the worker
    // leaves the mode later, never earlier.
    h.setFlag("setUpdateMode", true);
    QTRY_COMPARE(h.state(), int(UpdaterMode));
    QTest::qWait(200);
    clearTrace();
    const qint64 left = g_traceClock.elapsed();
    h.setFlag("setUpdateMode", false);
    QTRY_COMPARE(h.state(), int(TavoBusMaster));
    QTRY_COMPARE(sim.currentBaud(), 125000);
    QTRY_VERIFY_WITH_TIMEOUT(!traceStartingWith("Serial state:").isEmpty(), 10000);
    const TraceLine next = traceStartingWith("Serial state:").first();
    QCOMPARE(next.text, QStringLiteral("Serial state: 2"));
    QVERIFY2(next.ms - left >= 3000, qPrintable(QString::number(next.ms - left)));
    QCOMPARE(h.errors, 0);
}

void TestSerialWorker::managerTakesTheTicksOfItsMode()
{
    BusDeviceSimulator sim;
    sim.setSilent(true);
    sim.setStartByte(0x3C);
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Harness h;
    QSerialPort* port = h.worker->findChild<QSerialPort*>();
    QVERIFY(port);
    auto* box = new FakeManager(port, h.worker); // moves with the worker
    auto* updater = new FakeManager(port, h.worker);
    h.worker->setManagerForTesting(QXTaskaMode, box);
    h.worker->setManagerForTesting(UpdaterMode, updater);
    h.start(sim.portName());
    QTRY_VERIFY(h.opened.contains(true));

    h.setFlag("setQXTMode", true);
    QTRY_COMPARE(h.state(), int(QXTaskaMode));
    QVERIFY(box->get(box->resets) >= 1);
    QTRY_VERIFY(box->get(box->ticks) > 5);
    QCOMPARE(box->get(box->lastOffered), 20);
    QCOMPARE(updater->get(updater->ticks), 0);

    // The manager sets the pace, but never below 10 ms: ticks counted against the time they
    // took (a loaded machine only makes them later).
    auto ticksAtPace = [box](int interval, int count) {
        box->setInterval(interval);
        // The tick after this one returns the new interval; the pace holds from then on.
        const int set = box->get(box->ticks);
        (void)QTest::qWaitFor([&] { return box->get(box->ticks) >= set + 2; }, 20000);
        QElapsedTimer clock;
        clock.start();
        const int before = box->get(box->ticks);
        (void)QTest::qWaitFor([&] { return box->get(box->ticks) >= before + count; }, 30000);
        FrameRate rate;
        rate.frames = box->get(box->ticks) - before;
        rate.ms = clock.elapsed();
        return rate;
    };
    FrameRate rate = ticksAtPace(100, 5);
    QVERIFY2(rate.frames >= 5 && rate.frames <= rate.ms / 100 + 2, qPrintable(rate.text()));
    rate = ticksAtPace(1, 30);
    QVERIFY2(rate.frames >= 30 && rate.frames <= rate.ms / 10 + 2, qPrintable(rate.text()));
    box->setInterval(20);

    // A good device frame goes to the manager whole; host frames and bad frames do not.
    const QByteArray deviceFrame = SimFrames::deviceFrame(QByteArray::fromHex("0102030405"), 0x3C);
    QByteArray badFrame = deviceFrame;
    badFrame[5] = char(badFrame[5] ^ 0x40);
    sim.injectBytes(SimFrames::hostFrame(0x3E, 1, QByteArray::fromHex("003104E02EE02E")) + badFrame
                    + QByteArray::fromHex("AA55") + deviceFrame);
    QTRY_COMPARE(box->get(box->frames).size(), 1);
    QCOMPARE(box->get(box->frames).first(), deviceFrame);
    QTRY_VERIFY(traceContaining("CRC Error: ") >= 1);
    QVERIFY(h.records.isEmpty());

    // While the manager reads the port itself the splitter leaves the bytes alone. The
    // manager says so at its next tick.
    box->setBusy(true);
    const int busyFrom = box->get(box->ticks);
    QTRY_VERIFY(box->get(box->ticks) > busyFrom);
    sim.injectBytes(deviceFrame);
    QTRY_COMPARE(box->get(box->readItself), deviceFrame);
    QCOMPARE(box->get(box->frames).size(), 1);
    box->setBusy(false);
    const int idleFrom = box->get(box->ticks);
    QTRY_VERIFY(box->get(box->ticks) > idleFrom);

    // Progress of a manager reaches the worker's signal, once per change.
    emit box->progressChanged(40);
    emit box->progressChanged(40);
    emit box->progressChanged(41);
    QTRY_COMPARE(h.percentages, QVector<int>({40, 41}));

    // Released, the mode cycles on after its 1500 ms and the manager is reset.
    const int resets = box->get(box->resets);
    h.setFlag("setQXTMode", false);
    QTRY_VERIFY_WITH_TIMEOUT(!traceStartingWith("Serial state: 3").isEmpty(), 15000);
    QVERIFY(box->get(box->resets) >= resets + 2); // the flag, then the mode change

    // In the updater's mode time-outs never cost the port; every tenth goes to the updater.
    h.setFlag("setUpdateMode", true);
    QTRY_COMPARE(h.state(), int(UpdaterMode));
    for (int i = 0; i < 1000; ++i)
        h.reportError(QSerialPort::TimeoutError);
    QVERIFY(h.portOpen());
    QCOMPARE(updater->get(updater->errors), 100);
    QTest::qWait(50);
    QCOMPARE(h.errors, 0);
}

void TestSerialWorker::garbageNeverStalls()
{
    BusDeviceSimulator sim;
    BusDeviceSimulator::Identity me;
    me.id = 0x0003A403;
    sim.setIdentity(me);
    sim.setTelemetryFrames(sensorFrames(me.id));
    sim.setGarbageBeforeAnswers(40);
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Harness h;
    h.start(sim.portName());

    // A noisy line: the device is still found and its telemetry still comes through.
    QTRY_VERIFY_WITH_TIMEOUT(h.findDevice(me.id), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(h.records.size() > 10, 10000);

    // A burst of noise full of start bytes, then more.
    QByteArray noise;
    for (int i = 0; i < 4000; ++i)
        noise.append(char(i % 7 == 0 ? 0x3B : (i * 37 + 11) & 0xFF));
    sim.injectBytes(noise);
    sim.injectBytes(QByteArray(600, char(0x3C)));
    const int channelsBefore = sim.channelFrames();
    QTRY_VERIFY_WITH_TIMEOUT(sim.channelFrames() - channelsBefore > 10, 10000);

    // Quiet again: the worker picks the device's answers up as before.
    sim.setGarbageBeforeAnswers(0);
    const int records = h.records.size();
    QTRY_VERIFY_WITH_TIMEOUT(h.records.size() > records + 10, 10000);
    QVERIFY(h.portOpen());
    QCOMPARE(h.errors, 0);
    QVERIFY(traceContaining("CRC Error: ") > 0);
}

void TestSerialWorker::hostileLengthsAreChecked()
{
    BusDeviceSimulator sim;
    BusDeviceSimulator::Identity me;
    me.id = 0x0004A404;
    sim.setIdentity(me);
    sim.setTelemetryFrames({SimFrames::dataFrame(me.id, SimFrames::dataValue(1, 1, 5))});
    // Answers to real requests whose inner lengths lie: telemetry claiming 200 payload
    // bytes, identifications cut short, empty bodies, answers in the wrong letter.
    std::atomic<int> mangled{0};
    sim.setAnswerFilter([&mangled](const SimFrames::HostRequest& request, const QByteArray& body) {
        const int n = mangled++;
        if (body.isEmpty())
            return body;
        QByteArray out = body;
        switch (n % 6) {
        case 0:
            if (request.letter == ':')
                out[2] = char(200);
            break;
        case 1:
            out = body.left(12);
            break;
        case 2:
            out = body.left(2);
            break;
        case 3:
            out[1] = 'W';
            break;
        case 4:
            out = body.left(7);
            break;
        default:
            break;
        }
        return out;
    });
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Harness h;
    h.start(sim.portName());

    // Frames the worker must take apart safely, wrapped in good CRCs.
    sim.injectDeviceFrame(QByteArray(1, '\0'));
    sim.injectDeviceFrame(QByteArray(250, ':'));
    sim.injectDeviceFrame(QByteArray::fromHex("00") + QByteArray(29, '@'));
    sim.injectBytes(QByteArray::fromHex("3B02FFFF") + QByteArray(300, char(0x11)));
    sim.injectBytes(QByteArray::fromHex("3C0108"));

    QTRY_VERIFY_WITH_TIMEOUT(mangled > 60, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(h.records.size() > 5, 10000);
    for (const QByteArray& record : h.records)
        QVERIFY(record.size() <= 8 + 28);
    QVERIFY(h.portOpen());
    QVERIFY(sim.channelFrames() > 50);
}

void TestSerialWorker::noPortAtStartIsNoError()
{
    // The program starts the worker before any port is chosen: its first ticks have
    // nothing to open and report no error.
    Harness h;
    h.worker->moveToThread(&h.thread);
    QObject::connect(&h.thread, &QThread::started, h.worker, &SerialPortWrapper::start);
    QObject::connect(&h.thread, &QThread::finished, h.worker, &QObject::deleteLater);
    h.thread.start(QThread::HighPriority);
    // Past the first tick, and more.
    QTRY_VERIFY(h.firstTickDone());
    QTest::qWait(300);
    QCOMPARE(h.errors, 0);
    QCOMPARE(h.opened.size(), 0);
    QVERIFY(!h.portOpen());
    QCOMPARE(h.worker->parameters()->errorString(), QString());
}

void TestSerialWorker::emptyPortNameCloses()
{
    BusDeviceSimulator sim;
    sim.setSilent(true);
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Harness h;
    h.start(sim.portName());
    QTRY_COMPARE(h.opened, QVector<bool>({true}));
    QVERIFY(h.portOpen());
    QCOMPARE(h.worker->parameters()->portName(), sim.portName());
    QCOMPARE(traceStartingWith("Set Port:").size(), 1);

    h.setPort(QString());
    QTRY_COMPARE(h.opened, QVector<bool>({true, false}));
    QVERIFY(!h.portOpen());
    QCOMPARE(h.worker->parameters()->portName(), QString());
    QCOMPARE(traceStartingWith("Set Port:").size(), 1);
    // Frames written before the close may still be on their way through the terminal.
    QVERIFY(sim.waitUntilHeardAll(10000));
    const int frames = sim.channelFrames();
    QTest::qWait(300);
    QCOMPARE(sim.channelFrames(), frames);
    QCOMPARE(h.errors, 0);
    QCOMPARE(h.opened.size(), 2);

    // And back again.
    h.setPort(sim.portName());
    QTRY_COMPARE(h.opened.last(), true);
    QTRY_VERIFY(sim.channelFrames() > frames);
}

void TestSerialWorker::nonexistentPortReportsError()
{
    Harness h;
    const QString missing = QStringLiteral("/dev/kadrel-no-such-port");
    h.start(missing);
    QTRY_VERIFY(h.errors >= 1);
    QTRY_VERIFY(!h.opened.isEmpty());
    // Past the first tick, which tries the name once more, and what it reported then.
    QTRY_VERIFY(h.firstTickDone());
    QCoreApplication::sendPostedEvents();
    QVERIFY(!h.opened.contains(true));
    QVERIFY(!h.portOpen());
    const QString text = h.worker->parameters()->errorString();
    // A port without its device node: no device or adapter is connected under that name.
    QVERIFY2(text.startsWith(
                 QStringLiteral("Unable to open serial port %1.\nThe device or the USB adapter is not connected.\nError: ")
                     .arg(missing)),
             qPrintable(text));
    QCOMPARE(h.worker->parameters()->portName(), missing);
    // The worker keeps ticking on a closed port without trying again by itself.
    const int errors = h.errors;
    QTest::qWait(300);
    QCOMPARE(h.errors, errors);
}

void TestSerialWorker::timeoutErrors_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<bool>("dataBetween");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("otherError");
    QTest::addColumn<bool>("closes");

    QTest::newRow("410 in a row") << 410 << false << 0 << 0 << false;
    QTest::newRow("411 in a row") << 411 << false << 0 << 0 << true;
    QTest::newRow("data arriving resets the count") << 400 << true << 400 << 0 << false;
    QTest::newRow("resource error") << 0 << false << 0 << int(QSerialPort::ResourceError) << true;
    QTest::newRow("write error after time-outs") << 5 << false << 0 << int(QSerialPort::WriteError) << true;
    QTest::newRow("no error is no error") << 0 << false << 0 << int(QSerialPort::NoError) << false;
}

void TestSerialWorker::timeoutErrors()
{
    QFETCH(int, first);
    QFETCH(bool, dataBetween);
    QFETCH(int, second);
    QFETCH(int, otherError);
    QFETCH(bool, closes);

    BusDeviceSimulator sim;
    sim.setSilent(true);
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Harness h;
    // The worker counts the time-outs of the managers' own waits too.
    standInForModeManagers(h.worker);
    h.start(sim.portName());
    QTRY_VERIFY(h.opened.contains(true));

    if (first > 0)
        QVERIFY(QTest::qWaitFor([&] { return h.reportErrorsOutsideGpsMode(QSerialPort::TimeoutError, first); }, 20000));
    if (dataBetween) {
        const int before = traceContaining("CRC Error: ");
        sim.injectBytes(QByteArray::fromHex("3B010800000000FF"));
        QTRY_VERIFY_WITH_TIMEOUT(traceContaining("CRC Error: ") > before, 15000);
    }
    if (second > 0)
        QVERIFY(QTest::qWaitFor([&] { return h.reportErrorsOutsideGpsMode(QSerialPort::TimeoutError, second); }, 20000));
    if (otherError)
        h.reportError(QSerialPort::SerialPortError(otherError));

    QCOMPARE(!h.portOpen(), closes);
    if (closes) {
        QTRY_COMPARE(h.errors, 1);
        QTRY_COMPARE(h.opened.last(), false);
        QVERIFY2(h.worker->parameters()->errorString().startsWith(QStringLiteral("<b>Serial port error:</b><br>")),
                 qPrintable(h.worker->parameters()->errorString()));
        // Closed, it stays closed and further errors are ignored.
        h.reportError(QSerialPort::ResourceError);
        // Frames written before the close may still be on their way through the terminal.
        QVERIFY(sim.waitUntilHeardAll(10000));
        const int frames = sim.channelFrames();
        QTest::qWait(200);
        QCOMPARE(h.errors, 1);
        QCOMPARE(sim.channelFrames(), frames);
    } else {
        QCOMPARE(h.errors, 0);
        QCOMPARE(h.opened, QVector<bool>({true}));
    }
    if (first > 0) {
        // Every tolerated time-out is traced; the one that closes the port is not.
        const QVector<TraceLine> counted = traceStartingWith("Error ");
        QCOMPARE(counted.size(), qMin(first, 410) + second);
        QVERIFY2(counted.first().text.startsWith(QStringLiteral("Error 1 TimeoutError")),
                 qPrintable(counted.first().text));
    }
}

void TestSerialWorker::vanishedDeviceClosesPort()
{
    BusDeviceSimulator sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Harness h;
    h.start(sim.portName());
    QTRY_VERIFY(h.opened.contains(true));
    QTRY_VERIFY(sim.channelFrames() > 5);

    // The adapter is pulled: the port fails while open.
    sim.stop();
    QTRY_VERIFY_WITH_TIMEOUT(h.errors >= 1, 20000);
    QTRY_COMPARE(h.opened.last(), false);
    QVERIFY(!h.portOpen());
    // Said as what it is, whatever error number the hung-up line left behind.
    const QString text = h.worker->parameters()->errorString();
    QVERIFY2(text.startsWith(
                 QStringLiteral("<b>Serial port error:</b><br>The device or the USB adapter was disconnected.<br>(")),
             qPrintable(text));
}

void TestSerialWorker::startTwiceArmsOneTimer()
{
    BusDeviceSimulator sim;
    sim.setSilent(true);
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Harness h;
    h.start(sim.portName());
    QTRY_VERIFY(h.opened.contains(true));
    QMetaObject::invokeMethod(h.worker, "start", Qt::QueuedConnection);
    QMetaObject::invokeMethod(h.worker, "start", Qt::QueuedConnection);
    h.state(); // behind both
    const FrameRate rate = channelFramesWhile(sim, 50);
    QVERIFY2(rate.frames >= 50 && rate.atMostOnePerTick(), qPrintable(rate.text()));
}

void TestSerialWorker::quitStopsPromptly()
{
    BusDeviceSimulator sim;
    BusDeviceSimulator::Identity me;
    sim.setIdentity(me);
    sim.setTelemetryFrames(sensorFrames(me.id));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Harness h;
    h.start(sim.portName());
    QTRY_VERIFY_WITH_TIMEOUT(h.records.size() > 5, 10000);

    QElapsedTimer clock;
    clock.start();
    h.quit();
    QVERIFY(h.wait(5000));
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));

    // The worker closed the port as it went: the line falls quiet.
    QVERIFY(sim.waitUntilHeardAll(10000));
    const int frames = sim.channelFrames();
    QTest::qWait(200);
    QCOMPARE(sim.channelFrames(), frames);
}

QTEST_MAIN(TestSerialWorker)
#include "tst_serialworker.moc"
