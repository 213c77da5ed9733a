// End-to-end tests of the terminal box in the serial worker against a simulated box on a
// pseudo-terminal: detection, telemetry forwarding into the telemetry model, disconnection,
// the card's directories, recordings turned into logs, a box falling silent during a
// transfer, cancelling, and requests outside the mode.

#include <QtTest>

#include "config.h"
#include "database.h"
#include "queuedcall.h"
#include "qxtboxsim.h"
#include "qxtmanager.h"
#include "qxtmsg.h"
#include "safeserialport.h"
#include "serialparameters.h"
#include "serialportwrapper.h"
#include "simframes.h"
#include "telemetrydata.h"
#include "workerfixture.h"


#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kBoxId = 0x00010002;
constexpr uint32_t kSensorId = 0x0001A401;

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

struct Harness : WorkerFixture
{
    QStringList order;
    QVector<SoundFATVector> recordLists;
    QVector<SoundFATVector> soundLists;
    QVector<QVector<SensorData>> sensorLists;
    QVector<QPair<int, QVector<TelemetryDataPackage>>> loaded;

    Harness()
    {
        on(&SerialPortWrapper::QXTaskaSensorsDetected, [this](const QVector<SensorData>& sensors) {
            order << "sensors";
            sensorLists.append(sensors);
        });
        on(&SerialPortWrapper::QXTaskaRecordsLoaded, [this](const SoundFATVector& list) {
            order << "records";
            recordLists.append(list);
        });
        on(&SerialPortWrapper::QXTaskaSoundFilesLoaded, [this](const SoundFATVector& list) {
            order << "sounds";
            soundLists.append(list);
        });
        on(&SerialPortWrapper::QXTaskaLogItemsLoaded,
           [this](int result, const QVector<TelemetryDataPackage>& logs) { loaded.append({result, logs}); });
    }

    void setMode(bool enabled) { setFlag("setQXTMode", enabled); }

    void readFat() { QMetaObject::invokeMethod(worker, "QXTaskaReadFATRequest", Qt::QueuedConnection); }

    // Reads the card's directories and waits for the three lists of the answer.
    bool listCard()
    {
        const int sounds = soundLists.size();
        readFat();
        return QTest::qWaitFor([&] { return soundLists.size() > sounds; }, 10000)
            && sensorLists.size() == soundLists.size() && recordLists.size() == soundLists.size();
    }

    void readItems(const QVector<int>& items)
    {
        queueCall(worker, &SerialPortWrapper::QXTaskaReadLogItems, items);
    }
};

QxtCardBuilder::Item item(const QByteArray& name, const QByteArray& content, uint16_t attr = 0x8000,
                          const QDateTime& date = QDateTime(QDate(2026, 5, 17), QTime(14, 33, 42)))
{
    QxtCardBuilder::Item entry;
    entry.name = name;
    entry.content = content;
    entry.attr = attr;
    entry.dateTime = QxtCardBuilder::fatDateTime(date);
    return entry;
}

// A record of a recording carrying one telemetry data frame (its bytes after 0x9F).
QByteArray dataRecord(uint8_t source, uint8_t param, uint16_t raw, uint32_t time)
{
    const QByteArray frame = SimFrames::dataFrame(kSensorId, SimFrames::dataValue(param, 1, raw));
    return QxtCardBuilder::record(source, frame.mid(1), time);
}

QByteArray filler(int size)
{
    QByteArray bytes;
    uint32_t time = 100000;
    while (bytes.size() < size)
        bytes += dataRecord(0xA0, 1, 0x2000 | uint16_t(bytes.size() & 0xFF), time += 100);
    return bytes;
}

// The card most tests use: labels of one sensor, five recording slots of which three are
// valid, two sound files.
QxtCardBuilder standardCard()
{
    QxtCardBuilder builder;
    builder.addLabelSector(kSensorId, {{0, "Vario", "", -1}, {1, "Altitude", "m", -1}, {2, "Climb", "m/s", -1}});

    QByteArray first;
    first += dataRecord(0xA0, 1, 0x2064, 1000);   // 10.0 m
    first += dataRecord(0x20, 1, 0x2BB8, 1200);   // another source: skipped
    first += dataRecord(0xB0, 1, 0x20C8, 1500);   // 20.0 m
    first += dataRecord(0xD0, 2, 0x2019, 2000);   // 2.5 m/s
    builder.addItem(4, item("FLIGHT01.QXD", first));
    builder.addItem(4, item("OLD.QXD", filler(600), 0x0000));
    QByteArray second;
    second += dataRecord(0xA0, 2, 0x200A, 5000);  // 1.0 m/s
    second += dataRecord(0xA0, 2, 0x2014, 6000);  // 2.0 m/s
    builder.addItem(4, item("FLIGHT02", second, 0x8000, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 6))));
    builder.addItem(4, item("BAD.QXD", filler(100), 0xC000));
    builder.addItem(4, item("LONG.QXD", filler(20 * 512)));
    builder.addItem(2, item("start.wav", QByteArray(1000, 'w')));
    builder.addItem(2, item("alarm.wav", QByteArray(300, 'a')));
    return builder;
}

// Puts the standard card in the simulated box, starts it and hands its port to the worker,
// in the terminal box mode unless inMode is false. False when the box does not start.
bool startBox(QxtBoxSimulator& sim, Harness& h, bool inMode = true)
{
    sim.setCard(standardCard().build());
    if (!sim.start())
        return false;
    h.start(sim.portName());
    if (inMode)
        h.setMode(true);
    return true;
}

void storeLabels(const QVector<SensorData>& sensors)
{
    // What the terminal box dialog does with the labels it gets.
    for (const SensorData& sensor : sensors)
        Config::db()->addSensorData(sensor);
}

// Serial time-outs the worker counts (its debug line "Error <n> TimeoutError ...").
QAtomicInt g_timeouts;
QtMessageHandler g_previousHandler = nullptr;

void countTimeouts(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtDebugMsg && text.startsWith(QLatin1String("Error ")) && text.contains(QLatin1String("TimeoutError")))
        g_timeouts.fetchAndAddOrdered(1);
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

} // namespace

class TestQxtManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void forwardingFrame();
    void boxMessages_data();
    void boxMessages();
    void directoryEntryTexts();
    void itemRequestsWithoutCard();
    void detectsBoxAndForwardsTelemetry();
    void silentBoxIsReportedDisconnected();
    void directoriesAreListed();
    void recordingsBecomeLogs();
    void boxFallingSilentMidTransfer();
    void pulledOutMidTransfer();
    void cancelEndsTheReadAndTheModeIsLeft();
    void requestsOutsideTheMode();
    void directoryRequestWithoutBox();
    void shutdownDuringTransfer();
    void silentBoxCountsOneTimeoutPerPoll();
    void portClosedWithoutSignalForgetsBox();
};

void TestQxtManager::initTestCase()
{
    QVERIFY(QDir().mkpath(Config::configLocation()));
    QVERIFY(Config::initializeDb());
}

void TestQxtManager::forwardingFrame()
{
    const QByteArray body = hex("3E0218000F16" "41010001" "42010001" "45010001" "47010001");
    const uint16_t crc = QxtBoxSimulator::crc16(body);
    QCOMPARE(QXTManager::forwardingFrame().toHex(), (body + char(crc & 0xFF) + char(crc >> 8)).toHex());
}

void TestQxtManager::boxMessages_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QVector<QByteArray>>("items");

    using Sim = QxtBoxSimulator;
    const QByteArray three = hex("9F0102");
    QTest::newRow("telemetry and display text")
        << Sim::longFrame(0x3C, 1, hex("30") + Sim::item('A', three) + Sim::item('E', QByteArray(16, 'x')))
        << QVector<QByteArray>({three});
    QTest::newRow("three telemetry ids, others skipped")
        << Sim::longFrame(0x3C, 2,
                          hex("30") + Sim::item('B', hex("01")) + Sim::item('C', "c") + Sim::item('Z', "zz")
                              + Sim::item('G', hex("0203")) + Sim::item('D', "d") + Sim::item('A', QByteArray()))
        << QVector<QByteArray>({hex("01"), hex("0203"), QByteArray()});
    // An item whose length runs past the message ends the items; those before it stay.
    QByteArray cut = Sim::longFrame(0x3C, 3, hex("30") + Sim::item('A', hex("11")) + Sim::item('B', hex("2222")));
    cut[cut.size() - 5] = char(9); // the second item's stated length
    QTest::newRow("length past the end") << cut << QVector<QByteArray>({hex("11")});
    QTest::newRow("item header cut") << Sim::longFrame(0x3C, 3, hex("30") + Sim::item('A', hex("11")) + "B\x01")
                                     << QVector<QByteArray>({hex("11")});
    QTest::newRow("other message") << Sim::longFrame(0x3C, 4, hex("10") + Sim::item('A', three))
                                   << QVector<QByteArray>();
    QTest::newRow("message 0x15") << Sim::longFrame(0x3C, 4, hex("15") + Sim::item('A', three))
                                  << QVector<QByteArray>();
    QTest::newRow("too short") << hex("3C0205") << QVector<QByteArray>();
}

void TestQxtManager::boxMessages()
{
    QFETCH(QByteArray, frame);
    QFETCH(QVector<QByteArray>, items);
    QXTManager manager(nullptr);
    QSignalSpy spy(&manager, &QXTManager::telemetryReceived);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    manager.readResponse(reinterpret_cast<const uchar*>(frame.constData()), frame.size());
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    QCOMPARE(spy.count(), items.size());
    QByteArray firstTime;
    for (int i = 0; i < spy.count(); ++i) {
        const QByteArray record = spy.at(i).at(0).toByteArray();
        QCOMPARE(record.mid(8), QByteArray(1, '\0') + items[i]);
        qint64 time = 0;
        for (int b = 0; b < 8; ++b)
            time |= qint64(uchar(record[b])) << (8 * b);
        QVERIFY(time >= before && time <= after);
        if (i == 0)
            firstTime = record.left(8);
        QCOMPARE(record.left(8), firstTime); // one time for all items of a frame
    }
}

void TestQxtManager::directoryEntryTexts()
{
    QCOMPARE(QXTManager::fatDateTime(QxtCardBuilder::fatDateTime(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)))),
             QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
    // Month and day 0 are taken as 1.
    QCOMPARE(QXTManager::fatDateTime((44u << 25) | (5u << 11)), QDateTime(QDate(2024, 1, 1), QTime(5, 0, 0)));
    // Hour 25 or month 13 name no time: such a date is not used.
    QVERIFY(!QXTManager::fatDateTime((44u << 25) | (1u << 21) | (1u << 16) | (25u << 11)).isValid());
    QVERIFY(!QXTManager::fatDateTime((44u << 25) | (13u << 21) | (1u << 16)).isValid());

    SoundFatItem_t entry;
    std::memcpy(entry.name, "ABCDEFGHIJKL", 12);
    QCOMPARE(QXTManager::itemName(entry), QStringLiteral("ABCDEFGHIJKL"));
    std::memcpy(entry.name, "REC\0\0\0\0\0\0\0\0\0", 12);
    QCOMPARE(QXTManager::itemName(entry), QStringLiteral("REC"));
    std::memcpy(entry.name, "Fl\xFCg\0xyz\0\0\0\0", 12);
    QCOMPARE(QXTManager::itemName(entry), QString::fromLatin1("Fl\xFCg"));
}

void TestQxtManager::itemRequestsWithoutCard()
{
    QXTManager manager(nullptr);
    int result = -1;
    QVERIFY(manager.readLogItem(5, 0, &result).isEmpty());
    QCOMPARE(result, 1);
    QVERIFY(manager.readLogItem(4, 0, &result).isEmpty());
    QCOMPARE(result, 2);
    QSignalSpy loaded(&manager, &QXTManager::QXTaskaLogItemsLoaded);
    manager.readQXTaskaLogItems({0});
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(loaded.at(0).at(0).toInt(), 2);
    QVERIFY(loaded.at(0).at(1).value<QVector<TelemetryDataPackage>>().isEmpty());
    QVERIFY(!manager.isConnected());
}

void TestQxtManager::detectsBoxAndForwardsTelemetry()
{
    QxtBoxSimulator sim;
    const QByteArray lcd(16, 'L');
    sim.setTelemetryStream({QxtBoxSimulator::item('A', SimFrames::textFrame(kSensorId, 0, "Vario", ""))
                                + QxtBoxSimulator::item('E', lcd),
                            QxtBoxSimulator::item('B', SimFrames::textFrame(kSensorId, 1, "Altitude", "m")),
                            QxtBoxSimulator::item('G', SimFrames::dataFrame(kSensorId, SimFrames::dataValue(1, 1, 0x2064)))},
                           40);

    TelemetryData data;
    data.setLogging(true);
    Harness h;
    QObject::connect(h.worker, &SerialPortWrapper::telemetryReceived, &data, &TelemetryData::parseTavoTelemetry,
                     Qt::QueuedConnection);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    QVERIFY2(startBox(sim, h), qPrintable(sim.errorString()));

    QTRY_VERIFY_WITH_TIMEOUT(h.findDevice(kBoxId), 15000);
    const Device dev = *h.findDevice(kBoxId);
    QCOMPARE(QByteArray(dev.name), QByteArray("QX taska"));
    QCOMPARE(dev.devType, TerminalBox);
    QCOMPARE(dev.state, Connected);
    QCOMPARE(dev.versionHW, uint16_t(0x0203));
    QCOMPARE(dev.protocol, uint8_t(1));
    QCOMPARE(dev.versionL, uint8_t(0x15));
    QCOMPARE(dev.versionH, uint8_t(0x01));
    QCOMPARE(sim.currentBaud(), 250000);
    QCOMPARE(h.state(), int(QXTaskaMode));

    // The poll's success sends the forwarding switch.
    QTRY_VERIFY(sim.forwardingOn());
    for (const QxtBoxSimulator::Request& request : sim.requests()) {
        if (request.kind() == QxtBoxSimulator::Forwarding)
            QCOMPARE(request.frame, QXTManager::forwardingFrame());
    }

    // Forwarded telemetry goes through the decoder as live frames.
    auto complete = [&] {
        TelemetrySensor* s = data.getPackage()->getSensor(kSensorId);
        return s && s->getVar(1) && !s->getVar(1)->getConstItems()->isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(complete(), 15000);
    TelemetrySensor* sensor = data.getPackage()->getSensor(kSensorId);
    QCOMPARE(sensor->getName(), QStringLiteral("Vario"));
    QCOMPARE(sensor->getVar(1)->getName(), QStringLiteral("Altitude"));
    QCOMPARE(sensor->getVar(1)->getConstItems()->first().getRawInt(), 100);

    // One record per telemetry item: time, 0x00, the item's value; the display text is dropped.
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(!h.records.isEmpty());
    for (const QByteArray& record : h.records) {
        qint64 time = 0;
        for (int i = 0; i < 8; ++i)
            time |= qint64(uchar(record[i])) << (8 * i);
        QVERIFY(time >= before && time <= after);
        QCOMPARE(record[8], '\0');
        QCOMPARE(record[9], char(0x9F));
        QVERIFY(!record.contains(lcd));
    }
    const QByteArray first = SimFrames::textFrame(kSensorId, 0, "Vario", "");
    QVERIFY(std::any_of(h.records.begin(), h.records.end(),
                        [&](const QByteArray& r) { return r.mid(8) == QByteArray(1, '\0') + first; }));

    // A box that keeps talking is not polled (a poll written before is heard first).
    QVERIFY(sim.waitUntilHeardAll(10000));
    const int polls = sim.requestCount(QxtBoxSimulator::Info);
    QTest::qWait(2600);
    QCOMPARE(sim.requestCount(QxtBoxSimulator::Info), polls);
    QVERIFY(sim.messagesSent() > 30);
}

void TestQxtManager::silentBoxIsReportedDisconnected()
{
    QxtBoxSimulator sim;
    Harness h;
    QVERIFY2(startBox(sim, h), qPrintable(sim.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(h.findDevice(kBoxId), 15000);
    // Polled again after 2000 ms of silence.
    QTRY_VERIFY_WITH_TIMEOUT(sim.requestCount(QxtBoxSimulator::Info) >= 2, 15000);
    QVERIFY(!h.hasState(kBoxId, Disconnected));

    sim.setSilent(true);
    QTRY_VERIFY_WITH_TIMEOUT(h.hasState(kBoxId, Disconnected), 15000);
    h.states.clear();
    sim.setSilent(false);
    QTRY_VERIFY_WITH_TIMEOUT(h.hasState(kBoxId, Connected), 15000);
    QCOMPARE(h.state(), int(QXTaskaMode));

    // A closed port hears no box either.
    h.states.clear();
    QMetaObject::invokeMethod(h.worker, "setSerialPort", Qt::QueuedConnection, Q_ARG(QString, QString()));
    QTRY_VERIFY_WITH_TIMEOUT(h.hasState(kBoxId, Disconnected), 15000);
}

void TestQxtManager::directoriesAreListed()
{
    QxtBoxSimulator sim;
    Harness h;
    QVERIFY2(startBox(sim, h), qPrintable(sim.errorString()));
    h.readFat();
    QTRY_COMPARE_WITH_TIMEOUT(h.soundLists.size(), 1, 10000);
    QCOMPARE(h.order, QStringList({"sensors", "records", "sounds"}));
    const SoundFATVector records = h.recordLists.first();
    QCOMPARE(records.size(), 3);
    QCOMPARE(QXTManager::itemName(records[0]), QStringLiteral("FLIGHT01.QXD"));
    QCOMPARE(QXTManager::itemName(records[1]), QStringLiteral("FLIGHT02"));
    QCOMPARE(QXTManager::itemName(records[2]), QStringLiteral("LONG.QXD"));
    QCOMPARE(int(records[2].len), filler(20 * 512).size());
    // Read without detaching: a copy made here would let go of the worker's list, which
    // the worker then changes in place, unseen by the thread sanitizer.
    QCOMPARE(h.soundLists.constFirst().size(), 2);
    QCOMPARE(h.soundLists.constFirst().at(1).len, 300u);
    QCOMPARE(h.sensorLists.constFirst().size(), 3);
    QCOMPARE(h.sensorLists.constFirst().at(2).label, QStringLiteral("Climb"));
    // The worker tells the end of the progress after the lists: it may not have come yet.
    QTRY_VERIFY(h.percentages.contains(100));
    QCOMPARE(h.percentages.last(), 100);

    // The card stays known: a second request reads the directories without the sectors again.
    const int sectorReads = sim.requestCount(QxtBoxSimulator::Sectors);
    h.readFat();
    QTRY_COMPARE_WITH_TIMEOUT(h.soundLists.size(), 2, 10000);
    QCOMPARE(sim.requestCount(QxtBoxSimulator::Sectors), sectorReads + 1); // the label sector again
    QCOMPARE(h.recordLists.last().size(), 3);
}

void TestQxtManager::recordingsBecomeLogs()
{
    QxtBoxSimulator sim;
    Harness h;
    QVERIFY2(startBox(sim, h), qPrintable(sim.errorString()));
    QVERIFY(h.listCard());
    storeLabels(h.sensorLists.first());

    h.percentages.clear();
    h.readItems({0, 1});
    QTRY_COMPARE_WITH_TIMEOUT(h.loaded.size(), 1, 10000);
    QCOMPARE(h.loaded[0].first, 0);
    const QVector<TelemetryDataPackage> logs = h.loaded[0].second;
    QCOMPARE(logs.size(), 2);

    const TelemetryDataPackage& first = logs[0];
    QCOMPARE(first.getLogName(), QStringLiteral("FLIGHT01.QXD"));
    QCOMPARE(first.getLogDateTime(), QDateTime(QDate(2026, 5, 17), QTime(14, 33, 42)));
    const TelemetrySensor* sensor = first.getConstSensor(kSensorId);
    QVERIFY(sensor);
    QCOMPARE(sensor->getName(), QStringLiteral("Vario"));
    const TelemetryVar* altitude = first.getConstParamById(kSensorId, 1);
    QVERIFY(altitude);
    QCOMPARE(altitude->getName(), QStringLiteral("Altitude"));
    QCOMPARE(altitude->getRawUnit(), QStringLiteral("m"));
    QCOMPARE(altitude->getConstItems()->size(), 2); // the record of another source is not there
    QCOMPARE(altitude->getConstItems()->at(0).getRawDouble(), 10.0);
    QCOMPARE(altitude->getConstItems()->at(1).getRawDouble(), 20.0);
    // Times count from the recording's first sample.
    QCOMPARE(altitude->getConstItems()->at(0).getTimestamp(), 0L);
    QCOMPARE(altitude->getConstItems()->at(1).getTimestamp(), 500L);
    const TelemetryVar* climb = first.getConstParamById(kSensorId, 2);
    QVERIFY(climb);
    QCOMPARE(climb->getConstItems()->size(), 1);
    QCOMPARE(climb->getConstItems()->at(0).getRawDouble(), 2.5);
    QCOMPARE(climb->getConstItems()->at(0).getTimestamp(), 1000L);

    const TelemetryDataPackage& second = logs[1];
    QCOMPARE(second.getLogName(), QStringLiteral("FLIGHT02"));
    QCOMPARE(second.getLogDateTime(), QDateTime(QDate(2025, 1, 2), QTime(3, 4, 6)));
    QVERIFY(!second.getConstParamById(kSensorId, 1));
    const TelemetryVar* climb2 = second.getConstParamById(kSensorId, 2);
    QVERIFY(climb2);
    QCOMPARE(climb2->getConstItems()->size(), 2);
    QCOMPARE(climb2->getConstItems()->at(1).getRawDouble(), 2.0);
    QCOMPARE(climb2->getConstItems()->at(1).getTimestamp(), 1000L);

    QVERIFY(h.percentages.contains(100));

    // No position: success and no log; a position past the list: code 2, nothing.
    h.readItems({});
    QTRY_COMPARE_WITH_TIMEOUT(h.loaded.size(), 2, 15000);
    QCOMPARE(h.loaded[1].first, 0);
    QVERIFY(h.loaded[1].second.isEmpty());
    h.readItems({1, 3});
    QTRY_COMPARE_WITH_TIMEOUT(h.loaded.size(), 3, 15000);
    QCOMPARE(h.loaded[2].first, 2);
    QCOMPARE(h.loaded[2].second.size(), 1);
}

void TestQxtManager::boxFallingSilentMidTransfer()
{
    QxtBoxSimulator sim;
    Harness h;
    QVERIFY2(startBox(sim, h), qPrintable(sim.errorString()));
    QVERIFY(h.listCard());
    storeLabels(h.sensorLists.first());

    // The first recording takes one block, the long one five: silent after its second.
    sim.setSilentAfterSectorAnswers(3);
    QElapsedTimer timer;
    timer.start();
    h.readItems({0, 2});
    QTRY_COMPARE_WITH_TIMEOUT(h.loaded.size(), 1, 15000);
    QCOMPARE(h.loaded[0].first, int(CQxtMsg::AttemptsExhausted));
    QCOMPARE(h.loaded[0].second.size(), 1);
    const TelemetryDataPackage& kept = h.loaded[0].second[0];
    QCOMPARE(kept.getLogName(), QStringLiteral("FLIGHT01.QXD"));
    QCOMPARE(kept.getConstParamById(kSensorId, 1)->getConstItems()->size(), 2);
    QVERIFY(timer.elapsed() >= 5000); // six attempts of a second each

    // And the box, still silent, is reported gone.
    QTRY_VERIFY_WITH_TIMEOUT(h.hasState(kBoxId, Disconnected), 15000);
}

void TestQxtManager::pulledOutMidTransfer()
{
    QxtBoxSimulator sim;
    Harness h;
    QVERIFY2(startBox(sim, h), qPrintable(sim.errorString()));
    QVERIFY(h.listCard());
    QTRY_VERIFY(h.findDevice(kBoxId));

    // The adapter goes after the first recording and one block of the long one.
    sim.setUnplugAfterSectorAnswers(2);
    h.percentages.clear();
    h.readItems({0, 2});
    QTRY_COMPARE_WITH_TIMEOUT(h.loaded.size(), 1, 15000);
    QVERIFY(h.loaded[0].first != 0);
    QCOMPARE(h.loaded[0].second.size(), 1);
    QCOMPARE(h.loaded[0].second[0].getLogName(), QStringLiteral("FLIGHT01.QXD"));
    // The cut read ends the progress too, and the box is gone with its line.
    QTRY_VERIFY_WITH_TIMEOUT(!h.worker->parameters()->isOpen(), 15000);
    QCOMPARE(h.percentages.last(), 100);
    QTRY_VERIFY(h.hasState(kBoxId, Disconnected));
}

void TestQxtManager::cancelEndsTheReadAndTheModeIsLeft()
{
    QxtBoxSimulator sim;
    Harness h;
    QVERIFY2(startBox(sim, h), qPrintable(sim.errorString()));
    QVERIFY(h.listCard());

    sim.setAnswerDelayMs(400); // the long recording now takes five blocks of 0.4 s
    h.percentages.clear();
    h.readItems({2});
    QTRY_VERIFY_WITH_TIMEOUT(h.percentages.contains(0), 15000);
    QTest::qWait(300);
    // As the dialog does when it closes: cancel at once, then release the mode. The read
    // stops at the block it waits for: no block is asked for after the one on its way.
    const int blocks = sim.requestCount(QxtBoxSimulator::Sectors);
    QMetaObject::invokeMethod(h.worker, "QXTaskaCancelLoading", Qt::DirectConnection);
    h.setMode(false);
    QTRY_COMPARE_WITH_TIMEOUT(h.loaded.size(), 1, 15000);
    QVERIFY(sim.waitUntilHeardAll(10000));
    QVERIFY2(sim.requestCount(QxtBoxSimulator::Sectors) <= blocks + 1,
             qPrintable(QStringLiteral("%1 blocks asked for, %2 at the cancel")
                            .arg(sim.requestCount(QxtBoxSimulator::Sectors))
                            .arg(blocks)));
    QCOMPARE(h.loaded[0].first, int(CQxtMsg::Cancelled));
    QVERIFY(h.loaded[0].second.isEmpty());

    // The worker is free again; the cancel was used up by the read it stopped.
    sim.setAnswerDelayMs(0);
    QCOMPARE(h.state(), int(QXTaskaMode)); // an answering box holds the mode cycle
    h.readItems({1});
    QTRY_COMPARE_WITH_TIMEOUT(h.loaded.size(), 2, 15000);
    QCOMPARE(h.loaded[1].first, 0);
    QCOMPARE(h.loaded[1].second.size(), 1);

    // A cancel while no read runs stops the next one, and only that one.
    QMetaObject::invokeMethod(h.worker, "QXTaskaCancelLoading", Qt::DirectConnection);
    h.readItems({1});
    h.readItems({1});
    QTRY_COMPARE_WITH_TIMEOUT(h.loaded.size(), 4, 15000);
    QCOMPARE(h.loaded[2].first, int(CQxtMsg::Cancelled));
    QCOMPARE(h.loaded[3].first, 0);
    QCOMPARE(h.loaded[3].second.size(), 1);

    // Without an answering box the cycle moves on.
    sim.setSilent(true);
    QTRY_VERIFY_WITH_TIMEOUT(h.state() != int(QXTaskaMode), 15000);
}

void TestQxtManager::requestsOutsideTheMode()
{
    QxtBoxSimulator sim;
    sim.setSilent(true);
    Harness h;
    QVERIFY2(startBox(sim, h, false), qPrintable(sim.errorString()));
    QTRY_COMPARE(sim.currentBaud(), 125000);
    h.readItems({0});
    QTRY_COMPARE_WITH_TIMEOUT(h.loaded.size(), 1, 15000);
    QCOMPARE(h.loaded[0].first, int(CQxtMsg::NoPort));
    QVERIFY(h.loaded[0].second.isEmpty());
    QCOMPARE(sim.requestCount(QxtBoxSimulator::Sectors), 0);
}

void TestQxtManager::directoryRequestWithoutBox()
{
    QxtBoxSimulator sim;
    sim.setSilent(true);
    Harness h;
    QVERIFY2(startBox(sim, h), qPrintable(sim.errorString()));
    h.readFat();
    // The failed poll answers the request with empty lists; nothing is read later.
    QTRY_COMPARE_WITH_TIMEOUT(h.soundLists.size(), 1, 15000);
    QCOMPARE(h.order, QStringList({"sensors", "records", "sounds"}));
    QVERIFY(h.recordLists.first().isEmpty());
    QVERIFY(h.sensorLists.first().isEmpty());
    sim.setSilent(false);
    QTRY_VERIFY_WITH_TIMEOUT(h.findDevice(kBoxId), 15000);
    QTest::qWait(300);
    QCOMPARE(sim.requestCount(QxtBoxSimulator::SecTab), 0);
    QCOMPARE(h.soundLists.size(), 1);
}

void TestQxtManager::shutdownDuringTransfer()
{
    QxtBoxSimulator sim;
    Harness h;
    QVERIFY2(startBox(sim, h), qPrintable(sim.errorString()));
    QVERIFY(h.listCard());

    // A slow box: three reads of the long recording take more than ten seconds.
    sim.setAnswerDelayMs(900);
    h.percentages.clear();
    h.readItems({2, 2, 2});
    QTRY_VERIFY_WITH_TIMEOUT(h.percentages.contains(0), 15000);
    QTest::qWait(200);

    // As the program ends: the worker's thread is asked to stop, then to quit.
    QElapsedTimer timer;
    timer.start();
    h.thread.requestInterruption();
    h.quit();
    QVERIFY(h.wait(15000));
    // Well short of the ten seconds, with room for a loaded machine.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
}

void TestQxtManager::silentBoxCountsOneTimeoutPerPoll()
{
    // The worker closes the port after 410 time-outs in a row: a box that does not answer
    // must cost one time-out per unanswered poll, not one per slice of the wait.
    QxtBoxSimulator sim;
    sim.setCard(standardCard().build());
    sim.setSilent(true);
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    g_timeouts = 0;
    g_previousHandler = qInstallMessageHandler(countTimeouts);
    {
        Harness h;
        h.start(sim.portName());
        h.setMode(true);
        QTRY_VERIFY_WITH_TIMEOUT(sim.requestCount(QxtBoxSimulator::Info) >= 3, 10000);
        QTest::qWait(1200); // the third poll's wait has run out
        h.quit();
        h.wait();
    }
    qInstallMessageHandler(g_previousHandler);
    const int polls = sim.requestCount(QxtBoxSimulator::Info);
    QVERIFY2(g_timeouts.loadAcquire() <= polls, qPrintable(QStringLiteral("%1 time-outs for %2 polls")
                                                              .arg(g_timeouts.loadAcquire()).arg(polls)));
}

void TestQxtManager::portClosedWithoutSignalForgetsBox()
{
    // A failed write closes the worker's port without any signal of the worker: the manager
    // must still forget the box and its card, or a card changed meanwhile is read through
    // the old directories once the port is open again.
    QxtBoxSimulator sim;
    sim.setCard(standardCard().build());
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SafeSerialPort port;
    port.setPortName(sim.portName());
    QVERIFY(port.open(QIODevice::ReadWrite));
    QXTManager manager(&port);
    QSignalSpy added(&manager, &QXTManager::newDevice);
    QSignalSpy gone(&manager, &QXTManager::deviceDisconnected);
    int interval = 20;
    manager.processTick(0, &interval); // the first tick polls
    QVERIFY(manager.isConnected());
    QCOMPARE(added.count(), 1);

    port.close();
    QVERIFY(!manager.isConnected());
    QCOMPARE(gone.count(), 1);
    QCOMPARE(gone.at(0).at(0).value<uint32_t>(), kBoxId);
    Device dev;
    QVERIFY(!QXTManager::buildDevice(manager.card(), &dev));
}

QTEST_GUILESS_MAIN(TestQxtManager)
#include "tst_qxtmanager.moc"
