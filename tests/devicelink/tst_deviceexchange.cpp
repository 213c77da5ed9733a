// End-to-end tests of the parameter exchange: the serial worker in its own thread masters
// a simulated device with a parameter memory on a pseudo-terminal, with the definitions
// loaded from the fixture definition "Climber".

#include <QtTest>

#include "busdevicesim.h"
#include "definitionfolder.h"
#include "devicesettings.h"
#include "serialparameters.h"
#include "serialportwrapper.h"
#include "queuedcall.h"
#include "workerfixture.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace {

using SimMemory::floatBits;
using SimMemory::le;

BusDeviceSimulator::Identity climber()
{
    BusDeviceSimulator::Identity me;
    me.id = 0x0042A411;
    me.name = "Climber";
    me.versionHW = 515;
    me.protocol = 1;
    me.versionL = 0x0A;
    me.versionH = 0x03;
    return me;
}

// The device's memory behind the definition's parameters (addresses 256 to 269).
void fillMemory(BusDeviceSimulator& sim)
{
    sim.setParameterBytes(256, le(uint8_t(-5), 1));
    sim.setParameterBytes(257, le(uint16_t(-1200), 2));
    sim.setParameterBytes(259, le(floatBits(1.5f), 4));
    sim.setParameterBytes(263, le(4711, 2));
    sim.setParameterBytes(265, le(2, 1));
    sim.setParameterBytes(266, le(300, 2));
    sim.setParameterBytes(268, le(7, 2));
}

struct Harness : WorkerFixture
{
    QVector<DevParamVector> loads;
    QStringList errors;
    QVector<int> confirmed;

    Harness()
    {
        on(&SerialPortWrapper::TavoBusValuesLoaded, [this](const DevParamVector& params) { loads.append(params); });
        on(&SerialPortWrapper::TavoBusError, [this](const QString& text) { errors.append(text); });
        on(&SerialPortWrapper::TavoBusCommandConfirmed, [this](int addr) { confirmed.append(addr); });
    }

    void activate(const DeviceSettings& settings)
    {
        QMetaObject::invokeMethod(worker, "setActiveDevice", Qt::QueuedConnection,
                                  Q_ARG(DeviceSettings, settings));
    }

    void write(const DevParamVector& params)
    {
        QMetaObject::invokeMethod(worker, "TavoBusDeviceWrite", Qt::QueuedConnection,
                                  Q_ARG(DevParamVector, params));
    }

    // Values reported so far, by address (the latest wins).
    QMap<int, DevParamMap> reported() const
    {
        QMap<int, DevParamMap> values;
        for (const DevParamVector& load : loads) {
            for (const DevParamMap& p : load)
                values.insert(p.addr, p);
        }
        return values;
    }
};

} // namespace

class TestDeviceExchange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readsEveryParameter();
    void writesParameters();
    void executesCommands();
    void pendingWriteWinsOverReadInFlight();
    void failures_data();
    void failures();
    void pulledAdapterEndsTheExchange_data();
    void pulledAdapterEndsTheExchange();
    void unansweredParameterIsGivenUp();
    void requestsKeepWithinTheBlockLimit();
    void releasingTheDevice();
    void execCommandNeverBlocksForever();

private:
    // Starts the simulator and the worker, waits for the device and loads its definition.
    bool bringUp();

    BusDeviceSimulator* m_sim = nullptr;
    Harness* m_h = nullptr;
    DefinitionFolder* m_folder = nullptr;
    DeviceSettings m_settings;
};

void TestDeviceExchange::initTestCase()
{
    DeviceSettings::setProgramLanguage("en");
    qRegisterMetaType<DeviceSettings>("DeviceSettings");
    qRegisterMetaType<DevParamVector>("DevParamVector");
}

void TestDeviceExchange::init()
{
    m_sim = new BusDeviceSimulator;
    m_sim->setIdentity(climber());
    fillMemory(*m_sim);
    m_h = new Harness;
    m_folder = new DefinitionFolder;
    m_settings = DeviceSettings();
}

void TestDeviceExchange::cleanup()
{
    delete m_h;
    m_h = nullptr;
    delete m_sim;
    m_sim = nullptr;
    delete m_folder;
    m_folder = nullptr;
}

bool TestDeviceExchange::bringUp()
{
    if (!m_sim->start() || !m_folder->putFixture("Climber"))
        return false;
    m_h->start(m_sim->portName());
    QElapsedTimer timer;
    timer.start();
    while (!m_h->findDevice(climber().id) && timer.elapsed() < 20000)
        QTest::qWait(20);
    const Device* dev = m_h->findDevice(climber().id);
    return dev && m_settings.loadAllSettings(dev, 1, nullptr, true) == 0;
}

void TestDeviceExchange::readsEveryParameter()
{
    QVERIFY(bringUp());
    m_h->activate(m_settings);
    QTRY_VERIFY_WITH_TIMEOUT(m_h->percentages.contains(100), 15000);
    QVERIFY(m_h->percentages.indexOf(0) < m_h->percentages.indexOf(100));

    const QMap<int, DevParamMap> values = m_h->reported();
    QCOMPARE(values.keys(), QList<int>({256, 257, 259, 263, 265, 266, 268}));
    QCOMPARE(values[256].intValue(), -5);
    QCOMPARE(values[257].intValue(), -1200);
    QCOMPARE(values[259].floatValue(), 1.5f);
    QCOMPARE(values[263].intValue(), 4711);
    QCOMPARE(values[265].intValue(), 2);
    QCOMPARE(values[266].intValue(), 300);
    QCOMPARE(values[268].intValue(), 7);
    for (const DevParamMap& p : values) {
        QVERIFY(p.flags & ParamValid);
        QVERIFY(!(p.flags & (ParamWritePending | ParamRefresh)));
    }
    QVERIFY(m_h->errors.isEmpty());

    // The contiguous parameters went out as one block: 256, 14 bytes.
    const QVector<SimFrames::HostRequest> reads = m_sim->requestLog('W');
    QVERIFY(!reads.isEmpty());
    QCOMPARE(reads.first().body, le(climber().id, 4) + QByteArray::fromHex("00010E"));
    // Once everything is read only the page's refresh goes on: the "int" item re-reads
    // its parameter (257) every 500 ms, counted against the time taken (the clock starts
    // before the requests written so far are all heard).
    QElapsedTimer clock;
    clock.start();
    QVERIFY(m_sim->waitUntilHeardAll(10000));
    const int count = m_sim->requestLog('W').size();
    auto refreshes = [&] {
        QSet<int> packets;
        for (const SimFrames::HostRequest& r : m_sim->requestLog('W').mid(count))
            packets.insert(r.packetId);
        return packets.size();
    };
    QTRY_VERIFY_WITH_TIMEOUT(refreshes() >= 2, 15000);
    const int packets = refreshes();
    const qint64 ms = clock.elapsed();
    for (const SimFrames::HostRequest& r : m_sim->requestLog('W').mid(count))
        QCOMPARE(r.body.mid(4), QByteArray::fromHex("010102"));
    QVERIFY2(packets <= ms / 500 + 2, qPrintable(QStringLiteral("%1 in %2 ms").arg(packets).arg(ms)));
}

void TestDeviceExchange::writesParameters()
{
    QVERIFY(bringUp());
    m_h->activate(m_settings);
    QTRY_VERIFY_WITH_TIMEOUT(m_h->percentages.contains(100), 15000);
    DevParamMap alarm = m_h->reported().value(257);
    alarm.setIntValue(-30000);
    DevParamMap gain = m_h->reported().value(259);
    gain.setFloatValue(-0.125f);
    DevParamMap mode = m_h->reported().value(256);
    mode.setIntValue(9);
    QCOMPARE(alarm.addr, uint16_t(257));
    m_h->loads.clear();
    m_h->percentages.clear();
    m_h->write({alarm, gain, mode});

    QTRY_COMPARE_WITH_TIMEOUT(m_sim->parameterBytes(257, 2), le(uint16_t(-30000), 2), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(m_sim->parameterBytes(259, 4), le(floatBits(-0.125f), 4), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(m_sim->parameterBytes(256, 1), le(9, 1), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(m_h->percentages.contains(100), 15000);
    QCOMPARE(m_h->percentages.first(), 0); // more than one parameter: progress from 0
    const QMap<int, DevParamMap> values = m_h->reported();
    QCOMPARE(values[257].intValue(), -30000);
    QCOMPARE(values[259].floatValue(), -0.125f);
    QVERIFY(!(values[257].flags & ParamWritePending));
    QVERIFY(m_h->errors.isEmpty());
    // Unchanged parameters were not written.
    QCOMPARE(m_sim->parameterBytes(263, 2), le(4711, 2));
}

void TestDeviceExchange::executesCommands()
{
    QVERIFY(bringUp());
    m_h->activate(m_settings);
    QTRY_VERIFY_WITH_TIMEOUT(m_h->percentages.contains(100), 15000);

    // The page's refresh read goes on every 500 ms, and a command asked for while one is
    // under way is refused (nothing is queued): asked again, as the window does, it is taken.
    const DevCommand* reset = m_settings.getCommandById(1);
    QVERIFY(reset);
    bool taken = false;
    QTRY_VERIFY_WITH_TIMEOUT(taken || (taken = SerialPortWrapper::execCommand(m_h->worker, reset->addr, reset->value,
                                                                              reset->size) == 0),
                             15000);
    QTRY_COMPARE_WITH_TIMEOUT(m_h->confirmed, QVector<int>({600}), 15000);
    QCOMPARE(m_sim->commands().size(), 1);
    QCOMPARE(m_sim->commands().first().first, uint16_t(600));
    QCOMPARE(m_sim->commands().first().second, QByteArray(1, char(85)));

    // The command called in the worker's own thread works the same.
    int result = -1;
    SerialPortWrapper* worker = m_h->worker;
    auto execInWorker = [worker, &result] {
        return result == 0
            || (callBlocking(worker, [worker, &result] { result = worker->TavoBusDeviceExecCommand(601, 0x1234, 2); })
                && result == 0);
    };
    QTRY_VERIFY_WITH_TIMEOUT(execInWorker(), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(m_h->confirmed, QVector<int>({600, 601}), 15000);
    QCOMPARE(m_sim->commands().last().second, QByteArray::fromHex("3412"));

    // Sizes outside 1 to 4 are refused.
    QCOMPARE(SerialPortWrapper::execCommand(m_h->worker, 600, 1, 0), 1);
    QCOMPARE(SerialPortWrapper::execCommand(m_h->worker, 600, 1, 5), 1);
}

void TestDeviceExchange::pendingWriteWinsOverReadInFlight()
{
    QVERIFY(bringUp());
    // Hold the first read while the user changes a parameter.
    m_sim->setHoldReads(true);
    m_h->activate(m_settings);
    QTRY_VERIFY_WITH_TIMEOUT(m_sim->requests('W') >= 1, 15000);
    DevParamMap alarm = *m_settings.getParamById(2);
    alarm.flags |= ParamValid;
    alarm.setIntValue(2500);
    m_h->write({alarm});
    m_h->state(); // the worker has taken the write while the read is still pending
    m_sim->setHoldReads(false);

    // The read answer brings the old value (-1200); the user's value is written all the same.
    QTRY_COMPARE_WITH_TIMEOUT(m_sim->parameterBytes(257, 2), le(2500, 2), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(m_h->reported().contains(257) && !(m_h->reported()[257].flags & ParamWritePending), 15000);
    QCOMPARE(m_h->reported()[257].intValue(), 2500);
    for (const DevParamVector& load : m_h->loads) {
        for (const DevParamMap& p : load) {
            if (p.addr == 257)
                QCOMPARE(p.intValue(), 2500);
        }
    }
    QCOMPARE(m_h->reported()[256].intValue(), -5);
    QVERIFY(m_h->errors.isEmpty());
}

void TestDeviceExchange::failures_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("silent device") << "silent" << "TAVO Bus: Device disconnected";
    QTest::newRow("read status") << "read" << "TAVO Bus: Error reading device";
    QTest::newRow("write status") << "write" << "TAVO Bus: Error writing device";
}

void TestDeviceExchange::failures()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    QVERIFY(bringUp());
    if (failure == "silent")
        m_sim->setSilent(true);
    if (failure == "read")
        m_sim->setReadStatus(3);
    m_h->activate(m_settings);
    if (failure == "write") {
        QTRY_VERIFY_WITH_TIMEOUT(m_h->percentages.contains(100), 15000);
        m_sim->setWriteStatus(1);
        DevParamMap mode = m_h->reported().value(256);
        mode.setIntValue(1);
        m_h->write({mode});
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_h->errors, QStringList({message}), 15000);

    // Nothing the device did not answer was reported as a value.
    if (failure != "write") {
        QVERIFY(m_h->loads.isEmpty());
        QVERIFY(!m_h->percentages.contains(100));
    }
    // The exchange has stopped: no device is active any more.
    QCOMPARE(SerialPortWrapper::execCommand(m_h->worker, 600, 1, 1), 1);
    QVERIFY(m_sim->waitUntilHeardAll(10000));
    const int reads = m_sim->requests('W');
    QTest::qWait(300);
    QVERIFY(m_sim->requests('W') <= reads + 1);
}

void TestDeviceExchange::pulledAdapterEndsTheExchange_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("while loading") << "loading";
    QTest::newRow("values loaded") << "loaded";
    QTest::newRow("before the device is activated") << "before";
}

void TestDeviceExchange::pulledAdapterEndsTheExchange()
{
    QFETCH(QString, when);
    QVERIFY(bringUp());
    if (when == "loading") {
        m_sim->setHoldReads(true);
        m_h->activate(m_settings);
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->requests('W') > 0, 15000);
    } else if (when == "loaded") {
        m_h->activate(m_settings);
        QTRY_VERIFY_WITH_TIMEOUT(m_h->percentages.contains(100), 15000);
    }
    m_sim->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!m_h->worker->parameters()->isOpen(), 15000);
    // The device is gone with its line at once: no poll is left to find it silent.
    QTRY_VERIFY_WITH_TIMEOUT(m_h->hasState(climber().id, Disconnected), 10000);
    if (when == "before")
        m_h->activate(m_settings);

    // The window hears it once, and the progress ends.
    QTRY_COMPARE_WITH_TIMEOUT(m_h->errors, QStringList({"TAVO Bus: Device disconnected"}), 10000);
    QCOMPARE(m_h->percentages.last(), 100);
    QTest::qWait(300);
    QCOMPARE(m_h->errors.size(), 1);
    // No device is active: nothing is taken for it.
    QCOMPARE(SerialPortWrapper::execCommand(m_h->worker, 600, 1, 1), 1);
}

void TestDeviceExchange::unansweredParameterIsGivenUp()
{
    // The device knows nothing at 268: the parameter gets C after its 11th attempt and
    // counts as done.
    delete m_sim;
    m_sim = new BusDeviceSimulator;
    m_sim->setIdentity(climber());
    m_sim->setParameterBytes(256, QByteArray(12, '\x01'));
    QVERIFY(bringUp());
    m_h->activate(m_settings);
    QTRY_VERIFY_WITH_TIMEOUT(m_h->percentages.contains(100), 15000);
    const QMap<int, DevParamMap> values = m_h->reported();
    QVERIFY(!values.contains(268));
    QCOMPARE(values.size(), 6);
    QVERIFY(m_h->errors.isEmpty());
    // After the first request 268 was asked for on its own until given up; then never again.
    int alone = 0;
    for (const SimFrames::HostRequest& r : m_sim->requestLog('W'))
        alone += r.body.mid(4) == QByteArray::fromHex("0C0102") ? 1 : 0;
    QVERIFY(alone >= 1);
    QVERIFY(m_sim->waitUntilHeardAll(10000));
    const int count = m_sim->requestLog('W').size();
    QTest::qWait(1200);
    for (const SimFrames::HostRequest& r : m_sim->requestLog('W').mid(count))
        QVERIFY(r.body.mid(4) != QByteArray::fromHex("0C0102"));
}

void TestDeviceExchange::requestsKeepWithinTheBlockLimit()
{
    QVERIFY(m_sim->start());
    for (int i = 0; i < 10; ++i)
        m_sim->setParameterBytes(uint16_t(1000 + 2 * i), le(uint32_t(i * 11), 2));
    m_h->start(m_sim->portName());
    QTRY_VERIFY_WITH_TIMEOUT(m_h->findDevice(climber().id), 15000);

    // Ten readable 2-byte parameters at contiguous addresses, first answered without blocks.
    DeviceSettings s;
    s.deviceId = climber().id;
    for (int i = 0; i < 10; ++i) {
        DevParamMap p;
        p.paramId = uint16_t(i + 1);
        p.addr = uint16_t(1000 + 2 * i);
        p.size = 2;
        p.flags = ParamRead | ParamWrite;
        s.params.append(p);
    }
    m_sim->setEmptyReadAnswers(1);
    m_h->activate(s);
    QTRY_COMPARE_WITH_TIMEOUT(m_h->reported().size(), 10, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(m_h->percentages.last(), 100, 15000);
    // The answer without blocks did not make the read look finished.
    QCOMPARE(m_h->percentages.count(100), 1);
    QCOMPARE(m_h->reported()[1018].intValue(), 99);

    // First request: nine of them (3 + 18 = 21 answer bytes); after the answer without
    // blocks the run keeps to 20 bytes: eight at a time.
    const QVector<SimFrames::HostRequest> reads = m_sim->requestLog('W');
    QCOMPARE(reads.first().body.mid(4), QByteArray::fromHex("E80312"));
    QByteArray later;
    for (const SimFrames::HostRequest& r : reads) {
        if (r.packetId != reads.first().packetId) {
            later = r.body.mid(4);
            break;
        }
    }
    QCOMPARE(later, QByteArray::fromHex("E80310"));

    // Writes keep to the limit too: ten at once go out as 20-byte requests.
    DevParamVector all;
    for (int i = 0; i < 10; ++i) {
        DevParamMap p = m_h->reported()[1000 + 2 * i];
        p.setIntValue(-i);
        all.append(p);
    }
    m_h->write(all);
    QTRY_COMPARE_WITH_TIMEOUT(m_sim->parameterBytes(1018, 2), le(uint16_t(-9), 2), 15000);
    for (const SimFrames::HostRequest& r : m_sim->requestLog('T'))
        QVERIFY(r.body.size() - 5 <= 20);
    QCOMPARE(m_sim->parameterBytes(1000, 2), le(0, 2));
    QCOMPARE(m_sim->parameterBytes(1002, 2), le(uint16_t(-1), 2));
}

void TestDeviceExchange::releasingTheDevice()
{
    QVERIFY(bringUp());
    m_h->activate(m_settings);
    QTRY_VERIFY_WITH_TIMEOUT(m_h->percentages.contains(100), 15000);
    // Refreshes are asked for again after a same-device update of the parameters.
    DeviceSettings update = m_settings;
    update.getParamById(4)->flags &= uint8_t(~ParamValid);
    m_h->percentages.clear();
    m_h->activate(update);
    // A refresh answer already on its way may count in between; the reading starts over
    // from 0 and rises to 100.
    QTRY_COMPARE_WITH_TIMEOUT(m_h->percentages.value(m_h->percentages.size() - 1, -1), 100, 15000);
    QCOMPARE(m_h->percentages.first(), 0);
    QStringList seen;
    for (int percent : m_h->percentages)
        seen << QString::number(percent);
    QVERIFY2(std::is_sorted(m_h->percentages.begin(), m_h->percentages.end()), qPrintable(seen.join(' ')));

    // Emptied definitions release the device.
    DeviceSettings none;
    m_h->activate(none);
    m_h->state(); // behind the release
    QVERIFY(m_sim->waitUntilHeardAll(10000));
    const int reads = m_sim->requests('W');
    QTest::qWait(1200);
    QCOMPARE(m_sim->requests('W'), reads);
    QCOMPARE(SerialPortWrapper::execCommand(m_h->worker, 600, 1, 1), 1);
}

void TestDeviceExchange::execCommandNeverBlocksForever()
{
    QVERIFY(bringUp());
    m_h->activate(m_settings);
    QTRY_VERIFY_WITH_TIMEOUT(m_h->percentages.contains(100), 15000);

    // Many calls in a row from the GUI thread while the worker is busy with the bus:
    // each comes back (queued, or refused while the previous command is pending).
    QElapsedTimer timer;
    timer.start();
    int queued = 0;
    for (int i = 0; i < 40; ++i) {
        const int result = SerialPortWrapper::execCommand(m_h->worker, 600, i, 1, 2000);
        QVERIFY(result == 0 || result == 1);
        queued += result == 0 ? 1 : 0;
    }
    QVERIFY(queued >= 1);
    QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));

    // A worker whose thread is busy gives up after the time-out; one whose thread has
    // stopped is refused at once.
    QThread other;
    auto* idle = new SerialPortWrapper;
    idle->moveToThread(&other);
    other.start();
    queueWork(idle, [] { QThread::msleep(1500); });
    timer.restart();
    QCOMPARE(SerialPortWrapper::execCommand(idle, 600, 1, 1, 200), 1);
    QVERIFY(timer.elapsed() < 1000);
    other.quit();
    other.wait();
    timer.restart();
    QCOMPARE(SerialPortWrapper::execCommand(idle, 600, 1, 1, 60000), 1);
    QVERIFY(timer.elapsed() < 1000);
    delete idle;
    QCOMPARE(SerialPortWrapper::execCommand(nullptr, 600, 1, 1), 1);
}

QTEST_GUILESS_MAIN(TestDeviceExchange)
#include "tst_deviceexchange.moc"
