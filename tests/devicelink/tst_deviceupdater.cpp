// The sensor firmware updater: the answer check, images, exchanges with a simulated
// sensor in update mode on a pseudo-terminal, the state machine, and whole updates
// through the serial worker in its own thread.

#include <QtTest>

#include "config.h"
#include "deviceupdater.h"
#include "serialportwrapper.h"
#include "updatesensorsim.h"
#include "updatesfixture.h"
#include "workerfixture.h"

#include <QDir>
#include <QSerialPort>

#include <algorithm>

namespace {

using Sim = UpdateSensorSimulator;

// Text of the Connected status for the simulated sensor's default identity. informationExchange
// checks the same values field by field: ID 12 and 54321, firmware 0x0312, hardware 0x0101 and
// bootloader 0x0005.
const QString kConnected =
    QStringLiteral("Connected: ID = [00012:54321], Firmware ver.: <b> 3.12</b> <i>(HW= 1.01, BL= 0.05)</i>");
// Shown once after a run of unanswered connect attempts. reconnectMessageShownOnce and
// sensorFallsSilentMidUpdate match it by exact text.
const QString kReconnect = QStringLiteral("Please reconnect your device to the USB Adapter.");
// Status message when programming fails. It comes with state Error and error 1, as
// fileAfterFailedDatabaseUpdate and sensorFallsSilentMidUpdate check.
const QString kProgrammingError = QStringLiteral("Error while programming the device. Retrying.");

// Builds an update packet. The first byte holds bits 8 to 11 of the payload length in its high
// nibble and the kind in its low nibble. The second byte holds the low 8 bits of the length. For
// kind 1 and "abc" this gives 0x01 0x03 'a' 'b' 'c'. A kind above 15 would spill into the length
// nibble, and a length above 4095 loses its high bits.
QByteArray packetOfKind(int kind, const QByteArray& payload)
{
    QByteArray packet;
    packet.append(char((((payload.size() >> 8) & 0x0F) << 4) | kind));
    packet.append(char(payload.size() & 0xFF));
    return packet + payload;
}

// A DeviceUpdater talking to the simulated sensor through a port of the test thread.
struct Direct
{
    Sim sim;
    QSerialPort port;
    // Set only by start, so it stays null when start fails and callers must check start first.
    DeviceUpdater* updater = nullptr;
    // Every updatingStatusChanged and progressChanged emission, in order, for later assertions on
    // messages and percentages.
    QVector<UpdatingStatus> statuses;
    QVector<int> progress;

    // Starts the simulator, opens its pseudo-terminal at 38400 baud, the rate endToEndUpdate also
    // expects in update mode, and records the updater's signals. It returns false at the first
    // failure, and callers then print the simulator's error string.
    bool start()
    {
        if (!sim.start())
            return false;
        port.setPortName(sim.portName());
        if (!port.open(QIODevice::ReadWrite) || !port.setBaudRate(38400))
            return false;
        updater = new DeviceUpdater(&port, &port);
        QObject::connect(updater, &DeviceUpdater::updatingStatusChanged,
                         [this](const UpdatingStatus& status) { statuses.append(status); });
        QObject::connect(updater, &DeviceManager::progressChanged, [this](int percent) { progress.append(percent); });
        return true;
    }

    // Ticks the updater until its state is `state` (at most `ticks` ticks); the ticks taken.
    int tickUntil(int state, int ticks)
    {
        // Each tick is given an interval of 20, and the interval the updater writes back is
        // dropped. The loop never sleeps, so the ticks run back to back. It returns the 1-based
        // number of the tick that reached the state, or -1; detectedAfterSixAcknowledgements, for
        // example, expects 15.
        for (int i = 1; i <= ticks; ++i) {
            int interval = 20;
            updater->processTick(interval, &interval);
            if (updater->status().state == state)
                return i;
        }
        return -1;
    }

    // Counts recorded statuses whose message equals text exactly, so a status repeated with other
    // wording is not counted.
    int messages(const QString& text) const
    {
        int count = 0;
        for (const UpdatingStatus& status : statuses)
            count += status.message == text ? 1 : 0;
        return count;
    }
};

// The serial worker in its own thread (workerfixture.h), in update mode.
struct Worker : WorkerFixture
{
    // Filled by the handlers registered in the constructor. Tests read these through QTRY_ macros,
    // because the values come from the worker running in its own thread.
    QVector<UpdatingStatus> statuses;
    QVector<QStringList> firmwares;
    QVector<QStringList> infos;

    Worker()
    {
        on(&SerialPortWrapper::UpdaterUpdatingStatusChanged,
           [this](const UpdatingStatus& status) { statuses.append(status); });
        on(&SerialPortWrapper::UpdaterDetectedFirmwares, [this](const QStringList& lines) { firmwares.append(lines); });
        on(&SerialPortWrapper::UpdaterDetectedUpdateInfo, [this](const QStringList& lines) { infos.append(lines); });
    }

    // Update mode is switched on after the base start has opened the port. endToEndUpdate then
    // expects the simulator to run at 38400 baud.
    void start(const QString& port)
    {
        WorkerFixture::start(port);
        setFlag("setUpdateMode", true);
    }

    // True if any recorded status has the state and, when message is non-empty, exactly that
    // message; an empty message matches any text.
    bool reached(int state, const QString& message = QString()) const
    {
        for (const UpdatingStatus& status : statuses) {
            if (status.state == state && (message.isEmpty() || status.message == message))
                return true;
        }
        return false;
    }
};

// Rows carry hardware id 0x0101, the value the simulated sensor reports. endToEndUpdate shows that
// a row left at its defaults is not listed. swId gives the version shown, so 0x0312 appears as
// 3.12.
FirmwareRow firmware(int swId, const QString& name, const QByteArray& image, const QString& description)
{
    FirmwareRow row;
    row.hwId = 0x0101;
    row.swId = swId;
    row.variant = 1;
    row.name = name;
    row.data = image;
    row.descEn = description;
    return row;
}

} // namespace

class TestDeviceUpdater : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // No line needed.
    void answerCheck_data();
    void answerCheck();
    void packetChecks();
    void imagesRefused_data();
    void imagesRefused();
    void defaultStatus();

    // Exchanges with the simulated sensor.
    void connectAcknowledgement();
    void informationExchange_data();
    void informationExchange();
    void badCrcWaitsForMore();
    void shortInformationAnswer();
    void packetKindNeverAcknowledged();
    void detectedAfterSixAcknowledgements();
    void reconnectMessageShownOnce();
    void finishedTicksQuietly();
    void updateFileRefused_data();
    void updateFileRefused();
    void fileAfterFailedDatabaseUpdate();

    // Through the serial worker.
    void endToEndUpdate();
    void sensorFallsSilentMidUpdate();
    void shutdownDuringUpdate();

private:
    // Path of the updates database. init deletes it before every test, so each test sees only the
    // rows it writes itself.
    QString m_dbPath;
};

void TestDeviceUpdater::initTestCase()
{
    // The database lives under the configuration location, which has to exist before
    // writeUpdatesDb can create the file.
    QVERIFY(QDir().mkpath(Config::configLocation()));
    m_dbPath = CProgTabs::getUpdFileLocation();
}

void TestDeviceUpdater::init()
{
    QFile::remove(m_dbPath);
}

// The rows fix the results of isAnswerError: 0 accepted, 1 packet too short, 2 packet of kind 0 or
// 4, 3 answer of four bytes or none, 4 wrong start byte, 5 frame shorter than its length byte
// says, 6 CRC mismatch, 7 wrong answer code or a payload under two bytes. Each faulty row differs
// from a good answer in one respect.
void TestDeviceUpdater::answerCheck_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("result");

    const QByteArray kind1 = packetOfKind(1, "abc");
    // Kind 1 is answered with the code "R8", here followed by a zero byte and scrambled with 0x21.
    const QByteArray good = Sim::answerFrame(QByteArray("R8\0", 3), 0x21);
    QTest::newRow("good") << kind1 << good << 0;
    // Bytes past the framed length are ignored.
    QTest::newRow("good, trailing bytes") << kind1 << good + "\x01\x02" << 0;
    QTest::newRow("kind 15") << packetOfKind(15, "abc") << Sim::answerFrame("R1", 0x00) << 0;
    QTest::newRow("kind 5, scramble 0xFF") << packetOfKind(5, "abc") << Sim::answerFrame("R5xyz", 0xFF) << 0;
    // A packet of only its two header bytes gives 1 even though the answer is good.
    QTest::newRow("packet too short") << QByteArray("\x01\x00", 2) << good << 1;
    QTest::newRow("kind 4") << packetOfKind(4, "abc") << Sim::answerFrame("R8", 0x21) << 2;
    QTest::newRow("kind 0") << packetOfKind(0, "abc") << good << 2;
    QTest::newRow("four bytes") << kind1 << good.left(4) << 3;
    QTest::newRow("empty") << kind1 << QByteArray() << 3;
    QByteArray start = good;
    start[0] = char(0xAC);
    QTest::newRow("start byte") << kind1 << start << 4;
    QTest::newRow("cut short") << kind1 << good.left(good.size() - 1) << 5;
    QByteArray longer = good;
    // Byte 2 is the payload length. A value of 200 reaches far past the data and gives 5, like a
    // frame cut short.
    longer[2] = char(200);
    QTest::newRow("length past the end") << kind1 << longer << 5;
    QByteArray crc = good;
    // Flipping one bit of byte 4, inside the payload, breaks only the CRC.
    crc[4] = char(crc.at(4) ^ 0x01);
    QTest::newRow("crc") << kind1 << crc << 6;
    // Well-formed frames give 7 when the code is "R6" instead of "R8", or when the payload has
    // fewer than two bytes.
    QTest::newRow("other code") << kind1 << Sim::answerFrame(QByteArray("R6\0", 3), 0x21) << 7;
    QTest::newRow("one-byte payload") << kind1 << Sim::answerFrame("R", 0x21) << 7;
    QTest::newRow("no payload") << kind1 << Sim::answerFrame("", 0x21) << 7;
}

void TestDeviceUpdater::answerCheck()
{
    QFETCH(QByteArray, packet);
    QFETCH(QByteArray, answer);
    QFETCH(int, result);

    // isAnswerError works on its second argument in place, so it gets a copy that can be compared
    // with the original afterwards.
    QByteArray checked = answer;
    QCOMPARE(DeviceUpdater::isAnswerError(packet, checked), result);
    if (result == 0) {
        // Descrambled in place: the plain payload behind the three header bytes.
        const int n = quint8(answer.at(2));
        // After success, bytes 3 and 4 hold the descrambled code for the packet's kind, which is
        // its low nibble. The three header bytes and the size are unchanged.
        QCOMPARE(checked.mid(3, 2), DeviceUpdater::answerCode(quint8(packet.at(0)) & 0x0F));
        QCOMPARE(checked.left(3), answer.left(3));
        QCOMPARE(checked.size(), answer.size());
        QVERIFY(n >= 2);
    } else if (result <= 6) {
        QCOMPARE(checked, answer); // not descrambled
    }
}

void TestDeviceUpdater::packetChecks()
{
    // The port is never opened, so no byte is sent or received anywhere in this test.
    QSerialPort closed;
    DeviceUpdater updater(&closed);
    QByteArray answer("stale");
    // A two-byte packet gives 6 and clears the answer buffer, even though the buffer held "stale"
    // before.
    QCOMPARE(updater.sendRecMsg(QByteArray("\x01\x01", 2), answer), 6);
    QVERIFY(answer.isEmpty());
    // A length of 3 in a packet of 4 bytes.
    QCOMPARE(updater.sendRecMsg(QByteArray("\x01\x03xy", 4), answer), 7);
    // 0x11 0x00 declares 256 payload bytes, but only three follow.
    QCOMPARE(updater.sendRecMsg(QByteArray("\x11\x00xyz", 5), answer), 7); // 256
    // No port: nothing can be sent.
    QCOMPARE(updater.sendRecMsg(packetOfKind(1, "xy"), answer), 9);
    QCOMPARE(updater.sendRecMsgRetry(packetOfKind(1, "xy"), answer), 4);
    QCOMPARE(updater.ConnectUpdate(10), 1);
    QVERIFY(!updater.useBlocking());

    // get16bitId reads a little-endian word: index 4 takes bytes 18 and 19 (0x34, 0x12), giving
    // 0x1234. Indexes 5 and -1 give 0 even though 30 bytes hold data there, and seven bytes are
    // too few for index 0.
    QCOMPARE(DeviceUpdater::get16bitId(QByteArray(7, 'x'), 0), quint16(0));
    QCOMPARE(DeviceUpdater::get16bitId(QByteArray(30, 'x'), 5), quint16(0));
    QCOMPARE(DeviceUpdater::get16bitId(QByteArray(30, 'x'), -1), quint16(0));
    QByteArray words(20, '\0');
    words[18] = char(0x34);
    words[19] = char(0x12);
    QCOMPARE(DeviceUpdater::get16bitId(words, 4), quint16(0x1234));
}

void TestDeviceUpdater::imagesRefused_data()
{
    // Images are a 16-byte header followed by packets. A zero first byte or a zero length ends the
    // list, so both rows without packets succeed and report only 100.
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<int>("result");
    QTest::addColumn<QVector<int>>("progress");

    // Refused images emit no progress at all, while the unanswered image emits 0 first. The whole
    // image is therefore checked before sending starts.
    QTest::newRow("17 bytes") << QByteArray(17, '\x01') << 2 << QVector<int>();
    QTest::newRow("16 bytes") << QByteArray(16, '\x01') << 2 << QVector<int>();
    // Two packets, where the second runs one byte past the end of the data.
    QByteArray second = Sim::makeImage(2, 10);
    second.chop(3); // the terminator and the last payload byte
    QTest::newRow("second packet past the end") << second << 2 << QVector<int>();
    QByteArray lone = Sim::makeImage(1, 10);
    lone.chop(2);
    lone.append('\x21');
    QTest::newRow("header cut after one byte") << lone << 2 << QVector<int>();
    // Sixteen header bytes followed by a zero byte: no packets, result 0.
    QTest::newRow("no packets, zero byte") << QByteArray(16, 'h') + QByteArray(4, '\0') << 0 << QVector<int>{100};
    QTest::newRow("no packets, zero length") << QByteArray(16, 'h') + QByteArray("\x01\x00\x05", 3) << 0
                                             << QVector<int>{100};
    // Whole packets, but nobody to acknowledge them: the first fails.
    QTest::newRow("first packet unanswered") << Sim::makeImage(3, 10) << 4 << QVector<int>{0, 100};
}

void TestDeviceUpdater::imagesRefused()
{
    QFETCH(QByteArray, image);
    QFETCH(int, result);
    QFETCH(QVector<int>, progress);

    QSerialPort closed;
    DeviceUpdater updater(&closed);
    QVector<int> seen;
    connect(&updater, &DeviceManager::progressChanged, this, [&](int percent) { seen.append(percent); });
    // updateDevice takes a pointer to raw bytes and their count.
    QCOMPARE(updater.updateDevice(reinterpret_cast<const unsigned char*>(image.constData()), image.size()), result);
    // For the unanswered image, progress still ends at 100 after the 0 for the first packet, even
    // though the result is 4.
    QCOMPARE(seen, progress);
    // A null image gives 2 whatever the count. An index with no update list loaded gives 3.
    QCOMPARE(updater.updateDevice(nullptr, 100), 2);
    // No update list: no such row.
    QCOMPARE(updater.updateDevice(0), 3);
    QVERIFY(updater.updateInfo(0).isEmpty());
}

void TestDeviceUpdater::defaultStatus()
{
    // A default status has state 0, no progress (-1) and no database row (updateIndex -1).
    const UpdatingStatus status;
    QCOMPARE(status.state, 0);
    QCOMPARE(status.progress, -1);
    QCOMPARE(status.error, 0);
    QCOMPARE(status.connectAttempts, 0);
    QCOMPARE(status.connectScore, 0);
    QCOMPARE(status.updateIndex, -1);
    QVERIFY(status.message.isEmpty() && status.updateFile.isEmpty());

    QSerialPort closed;
    DeviceUpdater updater(&closed);
    // The type is registered under its name, which the worker's cross-thread signals rely on.
    QCOMPARE(QMetaType::type("UpdatingStatus"), qMetaTypeId<UpdatingStatus>());
    // Requesting a database row moves to state 3 and stores the index. A file request clears the
    // index and keeps the path. reset clears both and returns to state 0.
    updater.requestDeviceUpdate(2);
    QCOMPARE(updater.status().state, 3);
    QCOMPARE(updater.status().updateIndex, 2);
    updater.requestDeviceUpdate(QStringLiteral("/tmp/x.bin"));
    QCOMPARE(updater.status().updateIndex, -1);
    QCOMPARE(updater.status().updateFile, QStringLiteral("/tmp/x.bin"));
    updater.reset();
    QCOMPARE(updater.status().state, 0);
    QCOMPARE(updater.status().updateIndex, -1);
    QVERIFY(updater.status().updateFile.isEmpty());
}

void TestDeviceUpdater::connectAcknowledgement()
{
    Direct d;
    QVERIFY2(d.start(), qPrintable(d.sim.errorString()));
    // ConnectUpdate gives 0 once the simulator acknowledges within the wait, which is given in
    // milliseconds.
    QCOMPARE(d.updater->ConnectUpdate(200), 0);
    QTRY_COMPARE(d.sim.connectMessages(), 1);
    QVERIFY(!d.updater->useBlocking());

    // Behind the echo of the connect message.
    d.sim.setEcho(true);
    // The updater has to read past its own echoed connect message to find the acknowledgement.
    QCOMPARE(d.updater->ConnectUpdate(200), 0);
    d.sim.setEcho(false);

    d.sim.setAnswerConnects(false);
    // Drops pending bytes in both directions and any late replies, so the next attempt cannot pick
    // up an earlier acknowledgement.
    d.port.clear();
    QTest::qWait(50);
    d.port.readAll();
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(d.updater->ConnectUpdate(100), 1);
    // Without an answer, ConnectUpdate waits out the full 100 ms, with 90 allowing for timer
    // slack, and gives 1.
    QVERIFY(clock.elapsed() >= 90);
    // Not waiting: never acknowledged.
    d.sim.setAnswerConnects(true);
    // With a wait of 0 the message is sent but no reply is awaited, so the result is 1 although
    // the simulator answers. This is the fourth connect message it receives.
    QCOMPARE(d.updater->ConnectUpdate(0), 1);
    QTRY_COMPARE(d.sim.connectMessages(), 4);
}

void TestDeviceUpdater::informationExchange_data()
{
    QTest::addColumn<bool>("echo");
    QTest::addColumn<bool>("split");
    // Every combination of echoed bytes and answers delivered in pieces.
    QTest::newRow("plain") << false << false;
    QTest::newRow("echo") << true << false;
    QTest::newRow("pieces") << false << true;
    QTest::newRow("echo, pieces") << true << true;
}

void TestDeviceUpdater::informationExchange()
{
    QFETCH(bool, echo);
    QFETCH(bool, split);

    // Two rows for the sensor's hardware. getDeviceInfo later loads them into progTabs.
    QVERIFY(writeUpdatesDb(m_dbPath, {firmware(0x0312, QStringLiteral("Vario"), "img", QStringLiteral("new")),
                                      firmware(0x0310, QStringLiteral("Vario"), "old", QStringLiteral("old"))}));
    Direct d;
    QVERIFY2(d.start(), qPrintable(d.sim.errorString()));
    d.sim.setEcho(echo);
    d.sim.setSplitAnswers(split);

    QByteArray answer;
    QCOMPARE(d.updater->sendRecMsg(Sim::infoRequest(), answer), 0);
    // The answer keeps its three header bytes, and byte 2 gives the payload length.
    QCOMPARE(answer.mid(3, quint8(answer.at(2))), Sim::infoPayload(Sim::Identity()));

    deviceInfo_t info;
    QCOMPARE(d.updater->getDeviceInfo(&info), 0);
    QCOMPARE(info.hwId, quint16(0x0101));
    QCOMPARE(info.bootloaderVersion, quint16(0x0005));
    QCOMPARE(info.firmwareVersion, quint16(0x0312));
    QCOMPARE(info.idFirst, quint16(12));
    QCOMPARE(info.idSecond, quint16(54321));
    QCOMPARE(d.updater->hardwareId(), quint16(0x0101));
    QCOMPARE(d.updater->progTabs().count(), 2);
    // updateInfo(i) gives the description of row i and of every row after it; past the end it is
    // empty.
    QCOMPARE(d.updater->updateInfo(0), QStringList({QStringLiteral("new"), QStringLiteral("old")}));
    QCOMPARE(d.updater->updateInfo(1), QStringList({QStringLiteral("old")}));
    QVERIFY(d.updater->updateInfo(2).isEmpty());
    // One request comes from sendRecMsg and one from getDeviceInfo. In no row did stray bytes
    // reach the simulator.
    QCOMPARE(d.sim.infoRequests(), 2);
    QCOMPARE(d.sim.unexpectedBytes(), 0);
}

void TestDeviceUpdater::badCrcWaitsForMore()
{
    const QByteArray image = Sim::makeImage(2, 40);
    const QVector<QByteArray> packets = Sim::imagePackets(image);
    Direct d;
    QVERIFY2(d.start(), qPrintable(d.sim.errorString()));
    d.sim.setExpectedImage(image);
    // Only the first answer carries a bad CRC.
    d.sim.setBadCrcAnswers(1);

    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    // sendRecMsg does not stop at the bad answer. It keeps waiting for more bytes, here at least
    // 450 ms, then gives 9 with an empty answer.
    QCOMPARE(d.updater->sendRecMsg(packets.at(0), answer), 9);
    QVERIFY(clock.elapsed() >= 450);
    QVERIFY(answer.isEmpty());
    // The same packet again is acknowledged.
    QCOMPARE(d.updater->sendRecMsgRetry(packets.at(0), answer), 0);
    // Two packets were received, but the simulator moved on only once.
    QCOMPARE(d.sim.packetsReceived(), 2);
    QCOMPARE(d.sim.nextPacket(), 1);

    // A retry inside the update gets past a bad answer.
    d.sim.setExpectedImage(image);
    d.sim.setBadCrcAnswers(1);
    QCOMPARE(d.updater->updateDevice(reinterpret_cast<const unsigned char*>(image.constData()), image.size()), 0);
    QCOMPARE(d.sim.nextPacket(), 2);
    // Two packets report 0, 50 and 100, since after the first of two packets 1 * 100 / 2 = 50.
    QCOMPARE(d.progress.mid(d.progress.size() - 3), QVector<int>({0, 50, 100}));
}

void TestDeviceUpdater::shortInformationAnswer()
{
    QVERIFY(writeUpdatesDb(m_dbPath, {firmware(0x0312, QStringLiteral("Vario"), "img", QStringLiteral("new"))}));
    Direct d;
    QVERIFY2(d.start(), qPrintable(d.sim.errorString()));
    // A null info pointer is accepted, and the update list is still loaded.
    QCOMPARE(d.updater->getDeviceInfo(nullptr), 0);
    QCOMPARE(d.updater->progTabs().count(), 1);

    // The last word's high byte is missing: a good frame, but too short for the identity.
    d.sim.setInfoPayloadLength(16);
    deviceInfo_t info;
    info.hwId = 0x7777;
    // An identity answer that is a good frame but too short gives 8. The caller's struct is left
    // untouched and the update list is emptied.
    QCOMPARE(d.updater->getDeviceInfo(&info), 8);
    QCOMPARE(info.hwId, quint16(0x7777));
    QCOMPARE(d.updater->progTabs().count(), 0);
    QCOMPARE(d.sim.infoRequests(), 2);
}

void TestDeviceUpdater::packetKindNeverAcknowledged()
{
    // The packets are of kind 4, which the simulator never acknowledges.
    const QByteArray image = Sim::makeImage(2, 30, 4);
    Direct d;
    QVERIFY2(d.start(), qPrintable(d.sim.errorString()));
    d.sim.setExpectedImage(image);
    QCOMPARE(d.updater->updateDevice(reinterpret_cast<const unsigned char*>(image.constData()), image.size()), 4);
    // The first packet is sent five times, then the update stops with 4; the second packet is
    // never sent.
    QCOMPARE(d.sim.packetsReceived(), 5);
    // Progress shows only the starting 0 and the closing 100.
    QCOMPARE(d.progress, QVector<int>({0, 100}));
}

void TestDeviceUpdater::detectedAfterSixAcknowledgements()
{
    Direct d;
    QVERIFY2(d.start(), qPrintable(d.sim.errorString()));
    // Attempts 1 to 9 do not wait; the 10th and the five after it are acknowledged.
    QCOMPARE(d.tickUntil(UpdatingStatus::Detected, 40), 15);
    // While connecting, only the Detected status is emitted, and by then connectScore is back at
    // 0.
    QCOMPARE(d.statuses.size(), 1);
    QCOMPARE(d.statuses.last().message, QStringLiteral("Device detected"));
    QCOMPARE(d.statuses.last().progress, 0);
    QCOMPARE(d.statuses.last().error, 0);
    QCOMPARE(d.statuses.last().connectScore, 0);
    QTRY_COMPARE(d.sim.connectMessages(), 15);

    // The identity, then the keep-alive.
    int interval = 20;
    d.updater->processTick(0, &interval);
    // After the identity is read, the next tick is asked for in 500 ms.
    QCOMPARE(interval, 500);
    QCOMPARE(d.updater->status().state, int(UpdatingStatus::Connected));
    QCOMPARE(d.statuses.last().message, kConnected);
    d.updater->processTick(0, &interval);
    QCOMPARE(d.updater->status().state, int(UpdatingStatus::Connected));
    // A successful keep-alive emits no status.
    QCOMPARE(d.statuses.size(), 2);

    // The sensor goes away: the keep-alive reports it, the next tick starts over.
    d.sim.setSilent(true);
    d.updater->processTick(0, &interval);
    QCOMPARE(d.updater->status().state, int(UpdatingStatus::Error));
    QCOMPARE(d.statuses.last().message, QStringLiteral("Device Disconnected"));
    QCOMPARE(d.statuses.last().error, 1);
    d.updater->processTick(0, &interval);
    QCOMPARE(d.updater->status().state, int(UpdatingStatus::Connecting));
    // Back to connecting, with the next tick asked for in 300 ms.
    QCOMPARE(interval, 300);
}

void TestDeviceUpdater::reconnectMessageShownOnce()
{
    Direct d;
    QVERIFY2(d.start(), qPrintable(d.sim.errorString()));
    d.sim.setAnswerConnects(false);
    // Twenty-nine unanswered ticks, and still no reconnect message.
    QCOMPARE(d.tickUntil(UpdatingStatus::Detected, 29), -1);
    QCOMPARE(d.messages(kReconnect), 0);
    int interval = 20;
    d.updater->processTick(0, &interval);
    // The thirtieth tick shows the message, asks for the next tick in 5 ms and starts the attempt
    // counter again from 0.
    QCOMPARE(interval, 5);
    QCOMPARE(d.messages(kReconnect), 1);
    QCOMPARE(d.statuses.last().error, 0);
    QCOMPARE(d.updater->status().connectAttempts, 0);
    // Another 65 ticks would reach 30 attempts twice more, yet the message is not repeated:
    // statuses still holds that one entry.
    QCOMPARE(d.tickUntil(UpdatingStatus::Detected, 65), -1);
    QCOMPARE(d.statuses.size(), 1);
    QCOMPARE(d.updater->status().state, int(UpdatingStatus::Connecting));
}

void TestDeviceUpdater::finishedTicksQuietly()
{
    QSerialPort closed;
    DeviceUpdater updater(&closed);
    QSignalSpy spy(&updater, &DeviceUpdater::updatingStatusChanged);
    updater.requestDeviceUpdate(QString()); // nothing to program
    int interval = 20;
    updater.processTick(0, &interval);
    // With nothing to program, the first tick goes straight to Finished, emits nothing and leaves
    // the interval as passed.
    QCOMPARE(interval, 20);
    QCOMPARE(updater.status().state, int(UpdatingStatus::Finished));
    QCOMPARE(spy.count(), 0);
    // Finished ticks ask for 100 ms, and "Update finished" is emitted only once across them.
    for (int i = 0; i < 3; ++i) {
        interval = 20;
        updater.processTick(0, &interval);
        QCOMPARE(interval, 100);
    }
    QCOMPARE(spy.count(), 1);
    const UpdatingStatus status = spy.first().first().value<UpdatingStatus>();
    QCOMPARE(status.message, QStringLiteral("Update finished"));
    QCOMPARE(status.progress, 100);
    QCOMPARE(status.error, 0);

    // A restart request goes back to connecting.
    updater.reset();
    QCOMPARE(updater.status().state, 0);
}

void TestDeviceUpdater::updateFileRefused_data()
{
    QTest::addColumn<qint64>("size"); // -1: no file
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << qint64(-1) << QStringLiteral("Unable to open the update file.");
    // One byte over 20 MiB (20 * 1048576 = 20971520).
    QTest::newRow("too large") << qint64(20971521) << QStringLiteral("Invalid update file.");
}

void TestDeviceUpdater::updateFileRefused()
{
    QFETCH(qint64, size);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("firmware.bin"));
    if (size >= 0) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // resize gives the file its size without writing any data.
        QVERIFY(file.resize(size));
    }
    QSerialPort closed;
    DeviceUpdater updater(&closed);
    QSignalSpy spy(&updater, &DeviceUpdater::updatingStatusChanged);
    updater.requestDeviceUpdate(path);
    int interval = 20;
    updater.processTick(0, &interval);
    // A refused file gives exactly one Error status, on the first tick, and the status names the
    // file.
    QCOMPARE(spy.count(), 1);
    const UpdatingStatus status = spy.first().first().value<UpdatingStatus>();
    QCOMPARE(status.state, int(UpdatingStatus::Error));
    QCOMPARE(status.message, message);
    QCOMPARE(status.error, 1);
    QCOMPARE(status.updateFile, path);
}

void TestDeviceUpdater::fileAfterFailedDatabaseUpdate()
{
    // The database's image has packets of a kind no sensor acknowledges.
    const QByteArray broken = Sim::makeImage(2, 20, 4);
    const QByteArray good = Sim::makeImage(3, 300, 2);
    QVERIFY(writeUpdatesDb(m_dbPath, {firmware(0x0312, QStringLiteral("Vario"), broken, QStringLiteral("d"))}));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("firmware.bin"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(good);
    }

    Direct d;
    QVERIFY2(d.start(), qPrintable(d.sim.errorString()));
    QCOMPARE(d.updater->getDeviceInfo(nullptr), 0);
    d.sim.setExpectedImage(broken);
    // Row 0 is programmed on the next tick and fails, because of its kind-4 packets.
    d.updater->requestDeviceUpdate(0);
    int interval = 20;
    d.updater->processTick(0, &interval);
    QCOMPARE(d.updater->status().state, int(UpdatingStatus::Error));
    QCOMPARE(d.statuses.last().message, kProgrammingError);
    QCOMPARE(d.statuses.last().error, 1);
    QCOMPARE(d.updater->status().updateIndex, 0); // kept for another request

    d.sim.setExpectedImage(good);
    d.updater->requestDeviceUpdate(path);
    // A file request after the failure completes within one tick, and all three packets are taken.
    d.updater->processTick(0, &interval);
    QCOMPARE(d.updater->status().state, int(UpdatingStatus::Finished));
    QCOMPARE(d.sim.nextPacket(), 3);
    // The finished status is emitted one tick after Finished is reached.
    d.updater->processTick(0, &interval);
    QCOMPARE(d.statuses.last().message, QStringLiteral("Update finished"));
    QCOMPARE(d.statuses.last().error, 0);
}

void TestDeviceUpdater::endToEndUpdate()
{
    // Twelve packets of kind 1, the image the simulator expects.
    const QByteArray image = Sim::makeImage(12, 700, 1);
    const QByteArray older = Sim::makeImage(3, 50, 1);
    FirmwareRow info;
    // A row holding only a name. The detected list shows that it is left out.
    info.name = QStringLiteral("Database");
    QVERIFY(writeUpdatesDb(m_dbPath, {firmware(0x0310, QStringLiteral("Vario"), older, QStringLiteral("Older")),
                                      info,
                                      firmware(0x0312, QStringLiteral("Vario"), image, QStringLiteral("Newest"))}));
    Sim sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    sim.setEcho(true); // the adapter's single-wire line
    sim.setExpectedImage(image);

    Worker w;
    w.start(sim.portName());
    // Detection takes several worker ticks, hence the long timeout.
    QTRY_VERIFY_WITH_TIMEOUT(w.reached(UpdatingStatus::Connected), 15000);
    // Update mode runs the line at 38400 baud.
    QCOMPARE(sim.currentBaud(), 38400);
    QVERIFY(w.reached(UpdatingStatus::Detected, QStringLiteral("Device detected")));
    QCOMPARE(w.statuses.last().message, kConnected);
    QCOMPARE(w.statuses.last().error, 0);
    QTRY_COMPARE(w.firmwares.size(), 1);
    // The newest version is listed first although it was written last. List position 0 therefore
    // names the 3.12 image, the one the simulator expects.
    QCOMPARE(w.firmwares.first(),
             QStringList({QStringLiteral("1. Vario Version  3.12"), QStringLiteral("2. Vario Version  3.10")}));

    // A queued invocation, so the worker handles the request in its own thread.
    QMetaObject::invokeMethod(w.worker, "UpdaterRequestUpdateInfo", Qt::QueuedConnection, Q_ARG(int, 0));
    QTRY_COMPARE(w.infos.size(), 1);
    QCOMPARE(w.infos.first(), QStringList({QStringLiteral("Newest"), QStringLiteral("Older")}));

    QMetaObject::invokeMethod(w.worker, "UpdaterRequestDeviceUpdate", Qt::QueuedConnection, Q_ARG(int, 0));
    QTRY_VERIFY_WITH_TIMEOUT(w.reached(UpdatingStatus::Finished), 15000);
    const UpdatingStatus done = w.statuses.last();
    QCOMPARE(done.message, QStringLiteral("Update finished"));
    QCOMPARE(done.progress, 100);
    QCOMPARE(done.error, 0);
    // updateIndex keeps the list position that was requested.
    QCOMPARE(done.updateIndex, 0);
    // Every packet arrived whole and in order, each acknowledged once.
    QCOMPARE(sim.nextPacket(), 12);
    QCOMPARE(sim.packetsReceived(), 12);
    QCOMPARE(sim.packetsAcknowledged(), 12);
    // Percentages never go down, end at 100 and pass 50, which is 6 of 12 packets.
    QTRY_COMPARE(w.percentages.isEmpty() ? -1 : w.percentages.last(), 100);
    QVERIFY(std::is_sorted(w.percentages.begin(), w.percentages.end()));
    QVERIFY(w.percentages.contains(50));

    // Quiet after the end; the mode ends and the line goes back to the bus master.
    const int statuses = w.statuses.size();
    QTest::qWait(300);
    QCOMPARE(w.statuses.size(), statuses);
    QMetaObject::invokeMethod(w.worker, "setUpdateMode", Qt::QueuedConnection, Q_ARG(bool, false));
    // Leaving update mode puts the line back at 125000 baud.
    QTRY_COMPARE(sim.currentBaud(), 125000);
}

void TestDeviceUpdater::sensorFallsSilentMidUpdate()
{
    const QByteArray image = Sim::makeImage(10, 100, 1);
    QVERIFY(writeUpdatesDb(m_dbPath, {firmware(0x0312, QStringLiteral("Vario"), image, QStringLiteral("Newest"))}));
    Sim sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    sim.setExpectedImage(image);
    // The simulator stops answering after four packets.
    sim.setSilentAfterPackets(4);

    Worker w;
    w.start(sim.portName());
    QTRY_VERIFY_WITH_TIMEOUT(w.reached(UpdatingStatus::Connected), 15000);
    QMetaObject::invokeMethod(w.worker, "UpdaterRequestDeviceUpdate", Qt::QueuedConnection, Q_ARG(int, 0));
    QTRY_VERIFY_WITH_TIMEOUT(w.reached(UpdatingStatus::Error, kProgrammingError), 20000);
    QVERIFY(!w.reached(UpdatingStatus::Finished));
    const auto failed = std::find_if(w.statuses.begin(), w.statuses.end(),
                                     [](const UpdatingStatus& s) { return s.message == kProgrammingError; });
    QCOMPARE(failed->error, 1);
    // Four packets went through; the fifth was tried five times and never again after.
    QCOMPARE(sim.nextPacket(), 4);
    // 4 packets plus 5 tries of the fifth gives 9 packets received.
    QCOMPARE(sim.packetsReceived(), 9);
    // Progress reached 30 (3 of 10 packets) but never 50.
    QVERIFY(w.percentages.contains(30));
    QVERIFY(!w.percentages.contains(50));

    // Connecting again; the silent sensor gets the reconnect request.
    QTRY_VERIFY_WITH_TIMEOUT(w.reached(UpdatingStatus::Connecting, kReconnect), 20000);
    // No further packet was sent after the failure.
    QCOMPARE(sim.packetsReceived(), 9);
}

void TestDeviceUpdater::shutdownDuringUpdate()
{
    const QByteArray image = Sim::makeImage(10, 100, 1);
    QVERIFY(writeUpdatesDb(m_dbPath, {firmware(0x0312, QStringLiteral("Vario"), image, QStringLiteral("Newest"))}));
    Sim sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    sim.setExpectedImage(image);
    sim.setSilentAfterPackets(1); // the second packet is tried again and again

    Worker w;
    w.start(sim.portName());
    QTRY_VERIFY_WITH_TIMEOUT(w.reached(UpdatingStatus::Connected), 15000);
    QMetaObject::invokeMethod(w.worker, "UpdaterRequestDeviceUpdate", Qt::QueuedConnection, Q_ARG(int, 0));
    // 10 percent means the first of ten packets went through, and the second is now being retried.
    QTRY_VERIFY_WITH_TIMEOUT(w.percentages.contains(10), 20000);
    QTest::qWait(100);

    // As the program ends: the worker's thread is asked to stop, then to quit.
    QElapsedTimer timer;
    timer.start();
    // The interruption request comes before quit. The thread must end well within a second,
    // although the update is still retrying.
    w.thread.requestInterruption();
    w.quit();
    QVERIFY(w.wait(10000));
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
}

QTEST_GUILESS_MAIN(TestDeviceUpdater)
#include "tst_deviceupdater.moc"
