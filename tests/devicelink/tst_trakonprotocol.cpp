// The GPS logger's link and track reading on exact bytes: request frames, answers behind
// the echo, time-outs, check errors, the speed switch, header and track-memory answers,
// gap filling, progress, smoothing and the conversion into a package. The importer runs
// in the test's thread on its own port; the logger is the pty simulator.

#include <QtTest>

#include "device.h"
#include "movingaverage.h"
#include "trakonimporter.h"
#include "trakonpacket.h"
#include "trakonsim.h"

#include <QSerialPort>

#include <atomic>
#include <memory>

namespace {

// CRC-16 written out bit by bit (reflected 0x1021, initial 0), independent of the
// program's table.
uint16_t bitwiseCrc(const QByteArray& bytes)
{
    // Each byte is XORed into the low byte of the running value, then shifted out one bit at a
    // time, XORing 0x8408 whenever the bit shifted out was 1. Because the start value is 0, an
    // empty input gives 0.
    uint16_t crc = 0;
    for (char c : bytes) {
        crc ^= uint8_t(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0x8408) : uint16_t(crc >> 1);
    }
    return crc;
}

// Appends the check low byte first, then high byte, which is the order every expected frame in
// these tests uses.
QByteArray withCrc(const QByteArray& bytes)
{
    const uint16_t crc = bitwiseCrc(bytes);
    return bytes + QByteArray(1, char(crc & 0xFF)) + QByteArray(1, char(crc >> 8));
}

// Builds one GGA sentence per second starting at 12:34 plus startSecond. Latitude, longitude and
// altitude grow with i, so consecutive items differ and speeds can be computed from them. Example:
// count 3, startSecond 59 gives the times 12:34:59, 12:35:00 and 12:35:01.
QVector<TrakonSimulator::Item> fixes(int count, int startSecond = 0, uint16_t value = 0)
{
    QVector<TrakonSimulator::Item> items;
    for (int i = 0; i < count; ++i) {
        const int s = startSecond + i;
        TrakonSimulator::Item item;
        item.text = TrakonSimulator::gga(12, 34 + s / 60, s % 60, 49.5 + i * 0.0001, 16.25 + i * 0.0002,
                                         300.0 + i);
        item.value = value;
        items.append(item);
    }
    return items;
}

// Every track is dated 5 July 2021, which gives the "2021-07-05_0000_<number>" names that the
// header tests expect.
TrakonSimulator::Track track(uint16_t number, int items, uint16_t value = 0)
{
    TrakonSimulator::Track t;
    t.number = number;
    t.day = 5;
    t.month = 7;
    t.year = 21;
    t.items = fixes(items, 0, value);
    return t;
}

// Shared by recordCriticals and the two conversion tests. init clears g_criticals, so each test
// function starts with an empty list.
QVector<QtMsgType> g_criticalTypes;
QStringList g_criticals;
QtMessageHandler g_previous = nullptr;

// Keeps critical messages for inspection and swallows both debug and critical output. Every other
// type goes on to the handler that was installed before, if there was one.
void recordCriticals(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtCriticalMsg)
        g_criticals.append(text);
    if (type != QtDebugMsg && type != QtCriticalMsg && g_previous)
        g_previous(type, context, text);
}

} // namespace

class TestTrakonProtocol : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so each one gets a fresh simulator, port and importer and
    // no log, tracks or filters carry over.
    void init();
    void cleanup();

    void requestFrames_data();
    void requestFrames();
    void messageFinishesOnce();
    void bitTimes();

    void connectExchange();
    void answerBehindEchoAndNoise_data();
    void answerBehindEchoAndNoise();
    void wrongCheckEndsAtOnce();
    void silentLoggerTimesOut();
    void missingEchoTimesOut();
    void lostTailIsSentAgain();
    void endlessNoiseIsBounded();

    void versionAnswer_data();
    void versionAnswer();
    void speedSwitch();
    void speedSwitchWithLostConfirmation();
    void detectionReturnsToSlowSpeed();

    void packetParsing_data();
    void packetParsing();
    void headerRecord();
    void headerRead();

    void blocksOfSixteen();
    void corruptedItemsAreReadSingly();
    void missingAnswerReadsBlockAgain();
    void foreignCountsAreNotStored();
    void gapFillingGivesUp();
    void blockRetriesAreBounded();
    void progressIsReportedOnce();
    void lostFirstAnswerIsPlacedByItsCount();

    void movingAverage();
    void conversion();
    void impulsesStayWithTheirItems();

    void headerReadFailsThreeTimes();
    void cancelWhileIdleKeepsRecords();
    void resetStopsTheErrorTimer();
    void silentLoggerIsReportedLost();
    void cancelDropsWaitingDownload();

private:
    bool openPort();

    // Declared in the order they are built. cleanup resets them in the opposite order.
    std::unique_ptr<TrakonSimulator> m_sim;
    std::unique_ptr<QSerialPort> m_port;
    std::unique_ptr<TRAKONImporter> m_importer;
};

void TestTrakonProtocol::init()
{
    g_criticals.clear();
    // The simulator must be running before openPort, because the port opens the simulator's
    // pseudo-terminal by name.
    m_sim.reset(new TrakonSimulator);
    QVERIFY2(m_sim->start(), qPrintable(m_sim->errorString()));
    QVERIFY(openPort());
    // The importer is handed the port's raw pointer, so the port must outlive the importer.
    m_importer.reset(new TRAKONImporter(m_port.get()));
}

void TestTrakonProtocol::cleanup()
{
    // The importer is destroyed first because it was given the port's pointer, and the port goes
    // before the simulator whose terminal it opened.
    m_importer.reset();
    m_port.reset();
    m_sim.reset();
}

bool TestTrakonProtocol::openPort()
{
    // Each call replaces any earlier port. The first setter that fails ends the && chain, and the
    // result is false.
    m_port.reset(new QSerialPort);
    m_port->setPortName(m_sim->portName());
    if (!m_port->open(QIODevice::ReadWrite))
        return false;
    // The test starts at 38400 baud, the speed the speed-switch tests expect the logger to return
    // to.
    return m_port->setBaudRate(38400) && m_port->setDataBits(QSerialPort::Data8)
           && m_port->setParity(QSerialPort::NoParity) && m_port->setStopBits(QSerialPort::OneStop)
           && m_port->setFlowControl(QSerialPort::NoFlowControl);
}

// ---- Frames -------------------------------------------------------------------------

void TestTrakonProtocol::requestFrames_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("expected");
    // Each row pairs a frame built by the importer with one written out by hand plus the
    // independent check. The address in the track-memory row appears little-endian, so 0x00012345
    // becomes 45 23 01 00.
    QTest::newRow("connect") << TRAKONImporter::connectMessage().getMessage()
                             << withCrc(QByteArray::fromHex("3E010701FF"));
    QTest::newRow("recording off") << TRAKONImporter::modeMessage(3).getMessage()
                                   << withCrc(QByteArray::fromHex("3E01070103"));
    QTest::newRow("version") << TRAKONImporter::versionMessage().getMessage()
                             << withCrc(QByteArray::fromHex("3E010602"));
    // The bit times tested in bitTimes, 32 and 208 (0xD0), appear here as the little-endian pairs
    // 20 00 and D0 00.
    QTest::newRow("bit time 250000") << TRAKONImporter::setVariableMessage(1, TRAKON::bitTime(250000)).getMessage()
                                     << withCrc(QByteArray::fromHex("3E01090601" "2000"));
    QTest::newRow("bit time 38400") << TRAKONImporter::setVariableMessage(1, TRAKON::bitTime(38400)).getMessage()
                                    << withCrc(QByteArray::fromHex("3E01090601" "D000"));
    QTest::newRow("track headers") << TRAKONImporter::readHeadersMessage(0xFFFFFFFF, 255).getMessage()
                                   << withCrc(QByteArray::fromHex("3E010E12" "FFFFFFFF" "FF00" "0000"));
    QTest::newRow("track memory") << TRAKONImporter::readMemoryMessage(0x00012345, 16).getMessage()
                                  << withCrc(QByteArray::fromHex("3E010E13" "45230100" "1000" "0000"));
}

void TestTrakonProtocol::requestFrames()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, expected);
    // Comparing space-separated hex makes a failure show exactly which byte differs.
    QCOMPARE(built.toHex(' '), expected.toHex(' '));
    // Byte 2 of every built frame must equal the frame's whole length, including the two check
    // bytes.
    QCOMPARE(int(uint8_t(built[2])), built.size());
}

void TestTrakonProtocol::messageFinishesOnce()
{
    TRAKONImporter::Message message;
    // A message with nothing appended yields an empty frame and no check bytes.
    QVERIFY(message.getMessage().isEmpty());
    for (uint8_t b : {0x3E, 0x01, 0x07, 0x01})
        message.append(b);
    const QByteArray partial = message.getMessage();
    // Four bytes plus the two check bytes give 6.
    QCOMPARE(partial.size(), 6);
    // Asking again must not append a second check to an already finished message.
    QCOMPARE(message.getMessage(), partial); // no second check
    message.append(0xFF);                    // takes the check off first
    // After append, the result equals the five payload bytes plus one fresh check. So append must
    // strip the old check first, or it would stay inside the frame.
    QCOMPARE(message.getMessage().toHex(), withCrc(QByteArray::fromHex("3E010701FF")).toHex());
}

void TestTrakonProtocol::bitTimes()
{
    QCOMPARE(int(TRAKON::bitTime(250000)), 32);
    QCOMPARE(int(TRAKON::bitTime(38400)), 208);
    QCOMPARE(int(TRAKON::bitTime(115200)), 69);
    // A speed of 0 must give 0 rather than fail, so no division by the rate is left unguarded.
    QCOMPARE(int(TRAKON::bitTime(0)), 0);
}

// ---- Exchange ------------------------------------------------------------------------

void TestTrakonProtocol::connectExchange()
{
    QVERIFY(m_importer->GPS_Connect());
    // A plain connect must not leave the importer in blocking mode.
    QVERIFY(!m_importer->useBlocking());
    const QVector<QByteArray> heard = m_sim->requests();
    // Exactly one request must be heard: a successful connect sends no repeat.
    QCOMPARE(heard.size(), 1);
    QCOMPARE(heard.first().toHex(' '), withCrc(QByteArray::fromHex("3E010701FF")).toHex(' '));
}

void TestTrakonProtocol::answerBehindEchoAndNoise_data()
{
    QTest::addColumn<QByteArray>("noise");
    QTest::newRow("two bytes") << QByteArray::fromHex("113C");
    QTest::newRow("start with a length no answer has") << QByteArray::fromHex("3C01FF");
    QTest::newRow("short length") << QByteArray::fromHex("3C010300");
}

void TestTrakonProtocol::answerBehindEchoAndNoise()
{
    QFETCH(QByteArray, noise);
    m_sim->setAnswerFilter([noise](const QByteArray&, const QByteArray& answer) { return noise + answer; });
    TRAKONImporter::Message message = TRAKONImporter::versionMessage();
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(m_importer->snd_rec_m2(message, &answer), int(TRAKONImporter::ExchangeOk));
    // The exchange must skip the junk and find the answer. Staying under 300 ms shows it did not
    // wait out a time-out to get there.
    QVERIFY2(clock.elapsed() < 300, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(answer.toHex(), TrakonSimulator::versionFrame(TrakonSimulator::Identity()).toHex());
}

void TestTrakonProtocol::wrongCheckEndsAtOnce()
{
    // Flips the lowest bit of the last byte, which is the high check byte, so the frame is whole
    // but its check does not match.
    m_sim->setAnswerFilter([](const QByteArray&, const QByteArray& answer) {
        QByteArray broken = answer;
        broken[broken.size() - 1] = char(broken[broken.size() - 1] ^ 0x01);
        return broken;
    });
    TRAKONImporter::Message message = TRAKONImporter::connectMessage();
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(m_importer->snd_rec_m2(message), int(TRAKONImporter::ExchangeCheckError));
    // Before the quiet time-out could have ended it.
    QVERIFY2(clock.elapsed() < 450, qPrintable(QString::number(clock.elapsed())));
}

void TestTrakonProtocol::silentLoggerTimesOut()
{
    m_sim->setSilent(true);
    TRAKONImporter::Message message = TRAKONImporter::connectMessage();
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(m_importer->snd_rec_m2(message), int(TRAKONImporter::ExchangeTimeout));
    // A silent logger must cost at least the quiet time-out (480 ms lower bound) but not stack
    // several of them (under 1500 ms). It must also leave blocking mode off.
    QVERIFY2(clock.elapsed() >= 480 && clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!m_importer->useBlocking());
}

void TestTrakonProtocol::missingEchoTimesOut()
{
    // Without its echo the answer is not taken: the line is not the logger's.
    m_sim->setEcho(false);
    // The simulator still answers but without echoing the request, so the importer must reject the
    // line.
    QVERIFY(!m_importer->GPS_Connect());
}

void TestTrakonProtocol::lostTailIsSentAgain()
{
    // The simulator drops the last 3 bytes of the echo.
    m_sim->setLoseTail(3);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(m_importer->GPS_Connect());
    // At least one quiet time-out passes before the importer notices the missing tail and resends.
    QVERIFY(clock.elapsed() >= 480);
    // The logger heard the request whole, once: the host wrote the request, then
    // exactly the part that had not come back.
    QCOMPARE(m_sim->requestCount(0x01), 1);
    const QByteArray request = withCrc(QByteArray::fromHex("3E010701FF"));
    // The host's bytes on the line are the full request followed only by its last 3 bytes, which
    // is the part that never echoed back.
    QCOMPARE(m_sim->hostBytes().toHex(' '), (request + request.right(3)).toHex(' '));
}

void TestTrakonProtocol::endlessNoiseIsBounded()
{
    // A line that never stops delivering bytes ends the exchange all the same.
    m_sim->setSilent(true);
    QElapsedTimer clock;
    clock.start();
    // The noise flows while the exchange blocks this thread: it comes from another one.
    std::atomic<bool> stop{false};
    // snd_rec_m2 blocks this thread, so the noise must come from another thread. That thread
    // injects 32 bytes of 0x55 every 2 ms until stop is set.
    std::unique_ptr<QThread> feeder(QThread::create([this, &stop] {
        while (!stop) {
            m_sim->injectBytes(QByteArray(32, char(0x55)));
            QThread::msleep(2);
        }
    }));
    feeder->start();
    TRAKONImporter::Message message = TRAKONImporter::connectMessage();
    // The result is saved before stopping the feeder. stop is set before wait so the thread's loop
    // ends and wait returns.
    const int result = m_importer->snd_rec_m2(message);
    stop = true;
    feeder->wait();
    QCOMPARE(result, int(TRAKONImporter::ExchangeTimeout));
    // Even with bytes arriving without pause, the exchange must end as a time-out near its own
    // overall limit of kExchangeLimitMs, with 1500 ms of slack.
    QVERIFY2(clock.elapsed() < TRAKONImporter::kExchangeLimitMs + 1500, qPrintable(QString::number(clock.elapsed())));
}

// ---- Detection and speed --------------------------------------------------------------

void TestTrakonProtocol::versionAnswer_data()
{
    // Each row sets the length of the version answer, whether a device is reported, and the
    // expected id and hardware version.
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<uint>("id");
    QTest::addColumn<int>("hardware");
    QTest::newRow("37 bytes") << 37 << true << 0x00421234u << 0x0201;
    // At 36 bytes no device is reported, while 30 and 37 bytes are. The rule is therefore not a
    // simple minimum length.
    QTest::newRow("36 bytes") << 36 << false << 0u << 0;
    // Too short for the id: it reads as 0, the firmware bytes at 27 and 28 are there.
    QTest::newRow("30 bytes") << 30 << true << 0u << 0x0201;
}

void TestTrakonProtocol::versionAnswer()
{
    QFETCH(int, length);
    QFETCH(bool, reported);
    QFETCH(uint, id);
    QFETCH(int, hardware);
    TrakonSimulator::Identity identity;
    identity.versionLength = length;
    m_sim->setIdentity(identity);
    QSignalSpy devices(m_importer.get(), &TRAKONImporter::newDevice);
    // Even when no device is reported, the version exchange itself must succeed.
    QVERIFY(m_importer->GPS_SndReadVersion());
    QCOMPARE(devices.size(), reported ? 1 : 0);
    if (!reported)
        return;
    // newDevice carries the Device in a QVariant, which value<Device>() unpacks.
    const Device dev = devices.first().first().value<Device>();
    QCOMPARE(dev.id, uint32_t(id));
    QCOMPARE(QByteArray(dev.name), QByteArray("TRAKON"));
    QCOMPARE(int(dev.versionHW), hardware);
    // The firmware bytes are those at offsets 27 and 28, whatever lies there.
    const QByteArray frame = TrakonSimulator::versionFrame(identity);
    // The expected firmware bytes are read from the same frame the simulator sends, so the check
    // holds whatever identity defaults the simulator has.
    QCOMPARE(int(dev.versionL), int(uint8_t(frame[27])));
    QCOMPARE(int(dev.versionH), int(uint8_t(frame[28])));
    // Protocol, poll interval and device type are fixed values the importer fills in, not fields
    // read from the answer.
    QCOMPARE(int(dev.protocol), 1);
    QCOMPARE(int(dev.pollInterval), 3000);
    QCOMPARE(int(dev.devType), int(GpsLogger));
}

void TestTrakonProtocol::speedSwitch()
{
    // After ChangeRate, both ends must run at the new speed: the host's port and the simulated
    // logger.
    QVERIFY(m_importer->ChangeRate(250000));
    QCOMPARE(m_port->baudRate(), 250000);
    QCOMPARE(m_sim->deviceBaud(), 250000);
    QVERIFY(m_importer->GPS_Connect());
    QVERIFY(m_importer->ChangeRate(38400));
    QCOMPARE(m_port->baudRate(), 38400);
    QCOMPARE(m_sim->deviceBaud(), 38400);
    // 0x06 is the fourth byte of the bit-time frames in requestFrames_data, so one is counted per
    // ChangeRate call.
    QCOMPARE(m_sim->requestCount(0x06), 2);
    // No byte reached the logger at a speed it was not listening on, so the host changed its own
    // rate only after the logger confirmed.
    QCOMPARE(m_sim->misunderstoodBytes(), 0);
}

void TestTrakonProtocol::speedSwitchWithLostConfirmation()
{
    // The logger switches but its confirmation is lost: it is asked again at the new speed.
    int dropped = 0;
    // Only the first bit-time answer is dropped. dropped++ == 0 is true just once, and every later
    // answer passes unchanged.
    m_sim->setAnswerFilter([&dropped](const QByteArray& request, const QByteArray& answer) {
        if (uint8_t(request[3]) == 0x06 && dropped++ == 0)
            return QByteArray();
        return answer;
    });
    QVERIFY(m_importer->ChangeRate(250000));
    QCOMPARE(m_port->baudRate(), 250000);
    QCOMPARE(m_sim->deviceBaud(), 250000);
    // A second bit-time request shows the importer asked again after the lost confirmation, and it
    // must have done so at the new speed because the switch still succeeds.
    QCOMPARE(m_sim->requestCount(0x06), 2);
}

void TestTrakonProtocol::detectionReturnsToSlowSpeed()
{
    QVERIFY(m_importer->ChangeRate(250000));
    QSignalSpy devices(m_importer.get(), &TRAKONImporter::newDevice);
    QSignalSpy errors(m_importer.get(), &TRAKONImporter::error);
    // Detection starts from 250000 baud and must leave both ends at 38400.
    QVERIFY(m_importer->detectTRAKON());
    QCOMPARE(m_port->baudRate(), 38400);
    QCOMPARE(m_sim->deviceBaud(), 38400);
    QCOMPARE(devices.size(), 1);
    QCOMPARE(errors.size(), 0);
    // A successful detection must leave the error timer stopped.
    QVERIFY(!m_importer->isErrorTimerActive());
    // The switch back to 38400, then connect, version and recording off.
    const QVector<QByteArray> heard = m_sim->requests();
    // heard[0] is the switch to 250000 made above by ChangeRate.
    QCOMPARE(heard.size(), 5);
    QCOMPARE(heard[1].toHex(), withCrc(QByteArray::fromHex("3E01090601D000")).toHex());
    QCOMPARE(heard[2].toHex(), withCrc(QByteArray::fromHex("3E010701FF")).toHex());
    QCOMPARE(heard[3].toHex(), withCrc(QByteArray::fromHex("3E010602")).toHex());
    QCOMPARE(heard[4].toHex(), withCrc(QByteArray::fromHex("3E01070103")).toHex());
}

// ---- Answers of the track reads ----------------------------------------------------------

void TestTrakonProtocol::packetParsing_data()
{
    // Columns: the raw answer frame, whether parse accepts it, and the count, value and text it
    // must produce.
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<uint>("count");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("text");

    const QByteArray sentence = "$GPGGA,123456.00,4930.0000,N,01615.0000,E,1,08,0.9,300.0,M,0.0,M,,*4B\r\n";
    // The expected count (3) and value (12000) match two of the numbers passed to packetFrame, so
    // parse must place those fields correctly.
    const QByteArray whole = TrakonSimulator::packetFrame(0x13, 0x1000, 3, 0, 7, 12000, 5, 7, 21, sentence);
    QTest::newRow("item") << whole << true << 3u << 12000 << sentence;
    QByteArray longText(100, 'x');
    // A 100-byte text must be cut to 82 bytes.
    QTest::newRow("text cut to 82") << TrakonSimulator::packetFrame(0x13, 0, 1, 0, 0, 0, 0, 0, 0, longText)
                                    << true << 1u << 0 << QByteArray(82, 'x');
    // The length byte must give the frame's length.
    QByteArray lying = whole;
    // Lowering the length byte by one must make parse reject the frame. Packet and expected fields
    // stay zero.
    lying[2] = char(uint8_t(lying[2]) - 1);
    QTest::newRow("length byte lies") << lying << false << 0u << 0 << QByteArray();
    // A text that would run into the check or past the frame is not taken.
    QByteArray overlong = TrakonSimulator::packetFrame(0x13, 0, 1, 0, 0, 5, 0, 0, 0, "abcd");
    // Byte 14 is raised to 6 while the text holds 4 bytes. The packet is still accepted with its
    // count and value, but the text is left empty.
    overlong[14] = char(6);
    QTest::newRow("text past the end") << overlong << true << 1u << 5 << QByteArray();
    // Fields behind the end of a short frame stay 0.
    QByteArray shortFrame = QByteArray::fromHex("3C010C13" "00100000" "09000000");
    // The 12-byte frame gets its true length in byte 2. The count 9 is read little-endian from
    // bytes 8 to 11, and the fields beyond the frame read as zero.
    shortFrame[2] = char(shortFrame.size());
    QTest::newRow("short frame") << shortFrame << true << 9u << 0 << QByteArray();
    QTest::newRow("three bytes") << QByteArray::fromHex("3C0103") << false << 0u << 0 << QByteArray();
}

void TestTrakonProtocol::packetParsing()
{
    QFETCH(QByteArray, frame);
    QFETCH(bool, parsed);
    QFETCH(uint, count);
    QFETCH(int, value);
    QFETCH(QByteArray, text);
    TRAKON_NMEA_Packet packet;
    // A fresh packet per row, so fields left zero really come from parse and not from an earlier
    // row.
    QCOMPARE(packet.parse(frame), parsed);
    QCOMPARE(packet.count, uint32_t(count));
    QCOMPARE(int(packet.value), value);
    QCOMPARE(packet.text, text);
}

void TestTrakonProtocol::headerRecord()
{
    const QByteArray sentence = TrakonSimulator::gga(12, 34, 56, 49.5, 16.25, 300);
    TRAKON_NMEA_Packet packet;
    QVERIFY(packet.parse(TrakonSimulator::packetFrame(0x12, 0x2000, 40, 9, 7, 77, 5, 7, 21, sentence)));
    TRAKONRecord record;
    QVERIFY(TRAKONRecord::fromHeader(packet, &record));
    // The name is built from the date and the track number: 5 July 2021 and track 7 give
    // "2021-07-05_0000_007".
    QCOMPARE(record.name, QStringLiteral("2021-07-05_0000_007"));
    QCOMPARE(record.dateTime, QDateTime(QDate(2021, 7, 5), QTime(12, 34, 56), Qt::LocalTime));
    QCOMPARE(record.items, 40u);
    // A freshly read header marks all of its items as missing until they are downloaded.
    QCOMPARE(record.missing, 40u);
    QCOMPARE(record.firstAddress, 0x2000u);
    QCOMPARE(int(record.value), 77);
    QCOMPARE(int(record.byte13), 9);

    // The same packet object is parsed again, so parse must overwrite every field. With an empty
    // sentence, the record gets no valid date and time but keeps its item count.
    QVERIFY(packet.parse(TrakonSimulator::packetFrame(0x12, 0x2000, 40, 0, 8, 0, 5, 7, 21, QByteArray())));
    QVERIFY(TRAKONRecord::fromHeader(packet, &record));
    QVERIFY(!record.dateTime.isValid());
    QCOMPARE(record.items, 40u);

    // Counts past the program's limit, and ranges past the address space, are not taken.
    QVERIFY(packet.parse(TrakonSimulator::packetFrame(0x12, 0, TRAKON::kMaxTrackItems + 1, 0, 9, 0, 5, 7, 21, "")));
    QVERIFY(!TRAKONRecord::fromHeader(packet, &record));
    // 40 items starting at 0xFFFFFFF0 would run past the 32-bit address space, so fromHeader
    // rejects the record.
    QVERIFY(packet.parse(TrakonSimulator::packetFrame(0x12, 0xFFFFFFF0u, 40, 0, 9, 0, 5, 7, 21, "")));
    QVERIFY(!TRAKONRecord::fromHeader(packet, &record));
    // The end marker.
    QVERIFY(packet.parse(TrakonSimulator::packetFrame(0x12, 0, 0, 0, 0, 0, 0, 0, 0, "")));
    QVERIFY(!TRAKONRecord::fromHeader(packet, &record));
}

void TestTrakonProtocol::headerRead()
{
    QVector<TrakonSimulator::Track> tracks{track(1, 20), track(2, 3), track(3, 40)};
    m_sim->setTracks(tracks);
    // A header claiming more items than any logger holds is left out; the rest is read.
    m_sim->setAnswerFilter([](const QByteArray& request, const QByteArray& answer) {
        if (uint8_t(request[3]) != 0x12)
            return answer;
        // Every header answer gets a bogus header with 0xFFFFFF items in front of it. The result
        // must still be the three real tracks, in order.
        return TrakonSimulator::packetFrame(0x12, 0x100, 0xFFFFFF, 0, 99, 0, 1, 1, 21, "") + answer;
    });
    QVERIFY(m_importer->GPS_GetHeads(0xFFFFFFFF, 255, 0));
    const TRAKONRecords records = m_importer->records();
    QCOMPARE(records.size(), 3);
    QCOMPARE(records[0].items, 20u);
    QCOMPARE(records[1].items, 3u);
    QCOMPARE(records[2].firstAddress, m_sim->trackAddress(2));
    QCOMPARE(records[2].name, QStringLiteral("2021-07-05_0000_003"));
    QVERIFY(records[0].dateTime.isValid());
    // Headers alone do not size the per-item storage; that is left for the download.
    QVERIFY(records[0].texts.isEmpty()); // nothing sized before a download
}

// ---- Track memory -----------------------------------------------------------------------

void TestTrakonProtocol::blocksOfSixteen()
{
    m_sim->setTracks({track(1, 40, 800)});
    QVERIFY(m_importer->GPS_GetHeads(0xFFFFFFFF, 255, 0));
    // The address comes from the parsed header, so the reads below also check that firstAddress
    // was taken correctly.
    const uint32_t first = m_importer->records()[0].firstAddress;
    // Each call reads one block: 40 items take 16 + 16 + 8, so two calls return BlockMore and the
    // third returns BlockComplete.
    QCOMPARE(m_importer->GPS_GetTrace_srv(0, first, 40), int(TRAKONImporter::BlockMore));
    QCOMPARE(m_importer->GPS_GetTrace_srv(0, first, 40), int(TRAKONImporter::BlockMore));
    QCOMPARE(m_importer->GPS_GetTrace_srv(0, first, 40), int(TRAKONImporter::BlockComplete));
    const QVector<QPair<uint32_t, int>> reads = m_sim->memoryReads();
    QCOMPARE(reads.size(), 3);
    // The address advances by 16 per block of 16 items, which is one address per item.
    QCOMPARE(reads[0], qMakePair(first, 16));
    QCOMPARE(reads[1], qMakePair(first + 16, 16));
    QCOMPARE(reads[2], qMakePair(first + 32, 8));
    const TRAKONRecord& r = m_importer->records()[0];
    QCOMPARE(r.missing, 0u);
    const QVector<TrakonSimulator::Item> expected = fixes(40, 0, 800);
    for (int i = 0; i < 40; ++i) {
        // Every stored text and value must match what the simulator was given, in item order.
        QCOMPARE(r.texts[i], expected[i].text);
        QCOMPARE(r.values[i], 800);
    }
}

void TestTrakonProtocol::corruptedItemsAreReadSingly()
{
    m_sim->setTracks({track(1, 40)});
    const uint32_t first = m_sim->trackAddress(0);
    // The corrupted items lie inside the first block of 16.
    m_sim->setCorruptItems({first + 3, first + 7});
    QVERIFY(m_importer->GPS_GetHeads(0xFFFFFFFF, 255, 0));
    QCOMPARE(m_importer->GPS_GetTrace_srv(0, first, 40), int(TRAKONImporter::BlockMore));
    // After the first block, 24 items are not read yet and the 2 corrupted ones in the block are
    // left empty: 26 in all.
    QCOMPARE(m_importer->get_nul_items(0), 24u + 2u);
    QCOMPARE(m_importer->GPS_GetTrace_srv(0, first, 40), int(TRAKONImporter::BlockMore));
    QCOMPARE(m_importer->GPS_GetTrace_srv(0, first, 40), int(TRAKONImporter::BlockComplete));
    QCOMPARE(m_importer->get_nul_items(0), 2u);
    m_sim->clearLog();
    // Each call reads one missing item alone, at its own address.
    QCOMPARE(m_importer->GPS_GetMissingTrace(0), int(TRAKONImporter::BlockComplete));
    QCOMPARE(m_importer->GPS_GetMissingTrace(0), int(TRAKONImporter::BlockComplete));
    QCOMPARE(m_importer->get_nul_items(0), 0u);
    const QVector<QPair<uint32_t, int>> reads = m_sim->memoryReads();
    QCOMPARE(reads.size(), 2);
    QCOMPARE(reads[0], qMakePair(first + 3, 1));
    QCOMPARE(reads[1], qMakePair(first + 7, 1));
    // With nothing missing, a further call reads no memory at all.
    QCOMPARE(m_importer->GPS_GetMissingTrace(0), int(TRAKONImporter::BlockComplete));
    QCOMPARE(m_sim->memoryReads().size(), 2);
}

void TestTrakonProtocol::missingAnswerReadsBlockAgain()
{
    m_sim->setTracks({track(1, 16)});
    const uint32_t first = m_sim->trackAddress(0);
    // Answer 5 never arrives, so the block is incomplete and must be read again.
    m_sim->setDroppedItems({first + 5});
    QVERIFY(m_importer->GPS_GetHeads(0xFFFFFFFF, 255, 0));
    QCOMPARE(m_importer->GPS_GetTrace_srv(0, first, 16), int(TRAKONImporter::BlockRetry));
    QCOMPARE(m_importer->GPS_GetTrace_srv(0, first, 16), int(TRAKONImporter::BlockComplete));
    const QVector<QPair<uint32_t, int>> reads = m_sim->memoryReads();
    QCOMPARE(reads.size(), 2);
    // The second read asks for the same block again from its start, not only for the lost item.
    QCOMPARE(reads[1], qMakePair(first, 16));
    QCOMPARE(m_importer->get_nul_items(0), 0u);
}

void TestTrakonProtocol::foreignCountsAreNotStored()
{
    // Answers whose "still to come" count does not fit the request are not placed by it.
    m_sim->setTracks({track(1, 16)});
    const uint32_t first = m_sim->trackAddress(0);
    // Splits the memory answer into frames by the length byte at offset 2. Frames 2 and 3 are
    // rebuilt with the counts 0x7FFFFFFF and 0, which cannot belong to a 16-item request.
    m_sim->setAnswerFilter([](const QByteArray& request, const QByteArray& answer) {
        if (uint8_t(request[3]) != 0x13)
            return answer;
        QByteArray changed;
        int at = 0;
        for (int i = 0; at < answer.size(); ++i) {
            const int length = uint8_t(answer[at + 2]);
            QByteArray frame = answer.mid(at, length);
            at += length;
            if (i == 2 || i == 3) {
                TRAKON_NMEA_Packet p;
                p.parse(frame);
                frame = TrakonSimulator::packetFrame(0x13, p.address, i == 2 ? 0x7FFFFFFFu : 0u, 0,
                                                     p.trackNumber, p.value, 0, 0, 0, p.text);
            }
            changed += frame;
        }
        return changed;
    });
    QVERIFY(m_importer->GPS_GetHeads(0xFFFFFFFF, 255, 0));
    QCOMPARE(m_importer->GPS_GetTrace_srv(0, first, 16), int(TRAKONImporter::BlockComplete));
    // The two answers with impossible counts are left empty, so the block ends with 2 items
    // missing. Texts still holds one slot per item.
    QCOMPARE(m_importer->get_nul_items(0), 2u);
    QCOMPARE(m_importer->records()[0].texts.size(), 16);
}

void TestTrakonProtocol::gapFillingGivesUp()
{
    m_sim->setTracks({track(1, 10)});
    const uint32_t first = m_sim->trackAddress(0);
    // The simulator answers for item 4 with an empty item, so gap filling never gets a usable
    // answer for it.
    m_sim->setEmptyItems({first + 4});
    QVERIFY(m_importer->GPS_GetHeads(0xFFFFFFFF, 255, 0));
    QCOMPARE(m_importer->GPS_GetTrace_srv(0, first, 10), int(TRAKONImporter::BlockComplete));
    QCOMPARE(m_importer->get_nul_items(0), 1u);
    m_sim->clearLog();
    for (int i = 0; i < 10; ++i)
        m_importer->GPS_GetMissingTrace(0);
    // Ten calls make only kMaxItemAttempts reads: after that the item is given up and stays
    // missing.
    QCOMPARE(m_sim->memoryReads().size(), TRAKONImporter::kMaxItemAttempts);
    QCOMPARE(m_importer->get_nul_items(0), 1u);
}

void TestTrakonProtocol::blockRetriesAreBounded()
{
    m_sim->setTracks({track(1, 16)});
    const uint32_t first = m_sim->trackAddress(0);
    // Item 9 is dropped on the next 1000 reads, so every attempt at the block fails.
    m_sim->setDroppedItems({first + 9}, 1000);
    QVERIFY(m_importer->GPS_GetHeads(0xFFFFFFFF, 255, 0));
    int result = TRAKONImporter::BlockRetry;
    int calls = 0;
    // The cap of 20 calls keeps the loop finite if the bound does not work.
    while (result == TRAKONImporter::BlockRetry && calls < 20) {
        result = m_importer->GPS_GetTrace_srv(0, first, 16);
        ++calls;
    }
    QCOMPARE(result, int(TRAKONImporter::BlockFatal));
    // kMaxBlockAttempts calls return BlockRetry, and the next one returns BlockFatal.
    QCOMPARE(calls, TRAKONImporter::kMaxBlockAttempts + 1);
}

void TestTrakonProtocol::progressIsReportedOnce()
{
    TRAKONRecord record;
    record.name = QStringLiteral("2021-07-05_0000_001");
    record.items = 3;
    record.missing = 1;
    // The record has 3 items with 1 still missing.
    m_importer->setRecordsForTesting({record});
    QSignalSpy progress(m_importer.get(), &DeviceManager::progressChanged);
    m_importer->printPercent(0);
    m_importer->printPercent(0);
    m_importer->printPercent(5);
    // Three calls produce one signal, carrying 67: two of the three items present, rounded.
    QCOMPARE(progress.size(), 1);
    QCOMPARE(progress.first().first().toInt(), 67);
}

void TestTrakonProtocol::lostFirstAnswerIsPlacedByItsCount()
{
    // The first answer of a block gets lost on the line once: the next one, item 1, must
    // not be taken for item 0.
    m_sim->setTracks({track(1, 16)});
    const uint32_t first = m_sim->trackAddress(0);
    // The flag is shared through a shared_ptr so that the copies of the filter all see it.
    // exchange(true) returns false only the first time, so only one answer is cut.
    auto dropped = std::make_shared<std::atomic<bool>>(false);
    m_sim->setAnswerFilter([dropped](const QByteArray& request, const QByteArray& answer) {
        if (uint8_t(request[3]) != 0x13 || dropped->exchange(true))
            return answer;
        // Skips the first frame by its own length byte, so the answer starts with the frame for
        // item 1.
        return answer.mid(uint8_t(answer[2]));
    });
    QVERIFY(m_importer->GPS_GetHeads(0xFFFFFFFF, 255, 0));
    // One answer is short, so the block must be read again. Whatever did arrive must sit in its
    // own slot.
    QCOMPARE(m_importer->GPS_GetTrace_srv(0, first, 16), int(TRAKONImporter::BlockRetry));
    const QVector<TrakonSimulator::Item> expected = fixes(16);
    const TRAKONRecord& r = m_importer->records()[0];
    QCOMPARE(r.texts.size(), 16);
    // Item 0 must stay empty and not take the text of item 1. Items 1 to 15 may or may not be
    // filled, but any that are filled must be correct.
    QVERIFY2(r.texts[0].isEmpty(), r.texts[0].constData());
    for (int i = 1; i < 16; ++i) {
        if (!r.texts[i].isEmpty())
            QCOMPARE(r.texts[i], expected[i].text);
    }
    // The re-read fills item 0, completes the block and leaves nothing missing.
    QCOMPARE(m_importer->GPS_GetTrace_srv(0, first, 16), int(TRAKONImporter::BlockComplete));
    QCOMPARE(m_importer->get_nul_items(0), 0u);
    QCOMPARE(m_importer->records()[0].texts[0], expected[0].text);
}

// ---- Smoothing and conversion -------------------------------------------------------------

void TestTrakonProtocol::movingAverage()
{
    QVector<MyGeoPositionInfo> in;
    for (int i = 0; i < 6; ++i) {
        MyGeoPositionInfo fix;
        // The latitude grows by i*(i+1) and the altitude by i*i, so a shifted or uneven window
        // would give a different average.
        fix.setCoordinate(QGeoCoordinate(49.0 + i * (i + 1) * 0.001, 16.0 + i * 0.002, 300.0 + i * i));
        fix.setTimestamp(QDateTime(QDate(2021, 7, 5), QTime(12, 0, i)));
        fix.setTime(43200000 + i * 1000);
        in.append(fix);
    }
    // With 2, the full window reaches two items back and two ahead: out[2] averages in[0] to
    // in[4], which is five items.
    MovingAverage average(2);
    QVector<MyGeoPositionInfo> out;
    int next = 0;
    // The average is filled until it holds more than 2 items or the input runs out; after that
    // moveNext advances it. The loop ends once 2 or fewer are held, giving one output per input:
    // 6.
    while (true) {
        do {
            if (next < in.size())
                average.insert(in[next++]);
            else
                average.moveNext();
        } while (average.held() <= 2 && next < in.size());
        if (average.held() <= 2)
            break;
        out.append(average.get());
    }
    QCOMPARE(out.size(), 6);
    double lat = 0;
    double lon = 0;
    double alt = 0;
    for (int i = 0; i < 5; ++i) {
        lat += in[i].coordinate().latitude();
        lon += in[i].coordinate().longitude();
        alt += in[i].coordinate().altitude();
    }
    QVERIFY(qAbs(out[2].coordinate().latitude() - lat / 5) < 1e-9);
    QVERIFY(qAbs(out[2].coordinate().longitude() - lon / 5) < 1e-9);
    QVERIFY(qAbs(out[2].coordinate().altitude() - alt / 5) < 1e-9);
    // The averaged item takes the time of its centre, in[2], not an average of the times.
    QCOMPARE(out[2].getTime(), long(43202000));
    QCOMPARE(out[2].timestamp().time(), QTime(12, 0, 2));
    // The first window holds three fixes.
    QVERIFY(qAbs(out[0].coordinate().latitude() - (in[0].coordinate().latitude() + in[1].coordinate().latitude()
                                                     + in[2].coordinate().latitude()) / 3) < 1e-9);

    // With only two items held, get returns an empty result: time -1 and an invalid coordinate.
    MovingAverage few(2);
    few.insert(in[0]);
    few.insert(in[1]);
    QCOMPARE(few.get().getTime(), -1L);
    QVERIFY(!few.get().coordinate().isValid());
}

void TestTrakonProtocol::conversion()
{
    // The message handler captures the critical that conversion logs without a database, and
    // swallows it.
    g_previous = qInstallMessageHandler(recordCriticals);
    TRAKONRecord record;
    record.name = QStringLiteral("2021-07-05_0000_007");
    record.dateTime = QDateTime(QDate(2021, 7, 5), QTime(12, 34, 0));
    const QVector<TrakonSimulator::Item> items = fixes(6, 0, 12000);
    record.items = 6;
    record.prepareItems();
    for (int i = 0; i < 6; ++i) {
        record.texts[i] = items[i].text;
        record.values[i] = items[i].value;
    }
    // The other five values are 12000.
    record.values[1] = 7; // below one unit of 8: no sample
    Device logger;
    logger.id = 0x00421234;
    qstrcpy(logger.name, "TRAKON");
    const TelemetryDataPackage package = TRAKONImporter::convertRecord(record, logger);
    qInstallMessageHandler(g_previous);

    QCOMPARE(package.getLogName(), record.name);
    QCOMPARE(package.getLogDateTime(), record.dateTime);
    // All parameters sit under one sensor, the logger's id.
    QCOMPARE(package.getConstData()->size(), 1);
    const TelemetrySensor& sensor = package.getConstData()->first();
    QCOMPARE(sensor.getId(), 0x00421234u);
    const TelemetryVar* latitude = package.getConstParamById(0x00421234u, 2);
    QVERIFY(latitude);
    QCOMPARE(latitude->getConstItems()->size(), 6);
    const TelemetryVar* impulse = package.getConstParamById(0x00421234u, 12);
    QVERIFY(impulse);
    QCOMPARE(impulse->getName(), QStringLiteral("Impulse"));
    QCOMPARE(impulse->getConstItems()->size(), 5);
    // 12000 in units of 8 is 1500, stored as a raw integer with 3 decimals.
    QCOMPARE(impulse->getConstItems()->first().getRawInt(), 1500);
    QCOMPARE(impulse->getConstItems()->first().getDecimals(), 3);
    const TelemetryVar* speed = package.getConstParamById(0x00421234u, 8);
    QVERIFY(speed);
    QCOMPARE(speed->getName(), QStringLiteral("Absolute speed"));
    // Absolute speed has 5 samples for 6 items, since each speed comes from a pair of consecutive
    // items.
    QCOMPARE(speed->getConstItems()->size(), 5);
    QVERIFY(package.getConstParamById(0x00421234u, 16)); // ground speed
    QVERIFY(package.getConstParamById(0x00421234u, 15)); // direction
    // The fixes move 1 m of altitude and about 18 m over ground a second.
    const double absolute = speed->getConstItems()->at(2).getRawInt() / 10.0;
    QVERIFY2(absolute > 10 && absolute < 30, qPrintable(QString::number(absolute)));
    // Times start at the first fix.
    QCOMPARE(latitude->getConstItems()->first().getTimestamp(), 0L);
    // Without a database the package is built all the same.
    QVERIFY(g_criticals.contains(QStringLiteral("Database not initialized!")));

    TRAKONRecord empty = record;
    // A record with its items dropped must convert into an empty package.
    empty.dropItems();
    QVERIFY(TRAKONImporter::convertRecord(empty, logger).isEmpty());
}

void TestTrakonProtocol::impulsesStayWithTheirItems()
{
    // Item 3 never came (given up): the impulses of the items behind it stay theirs.
    TRAKONRecord record;
    record.name = QStringLiteral("2021-07-05_0000_008");
    const QVector<TrakonSimulator::Item> items = fixes(8);
    record.items = 8;
    record.prepareItems();
    for (int i = 0; i < 8; ++i) {
        if (i == 3)
            continue;
        record.texts[i] = items[i].text;
        // Values are 8 times 100 + i, so the impulse of item i reads 100 + i. That makes any shift
        // after the gap visible as a wrong number.
        record.values[i] = 8 * (100 + i);
    }
    record.missing = 1;
    Device logger;
    logger.id = 0x00421234;
    qstrcpy(logger.name, "TRAKON");
    g_previous = qInstallMessageHandler(recordCriticals);
    const TelemetryDataPackage package = TRAKONImporter::convertRecord(record, logger);
    qInstallMessageHandler(g_previous);
    const TelemetryVar* impulse = package.getConstParamById(0x00421234u, 12);
    QVERIFY(impulse);
    QVector<int> values;
    for (const TelemetryItem& item : *impulse->getConstItems())
        values.append(item.getRawInt());
    // 103 is absent and every later item keeps its own value.
    QCOMPARE(values, (QVector<int>{100, 101, 102, 104, 105, 106, 107}));
}

// ---- State machine ---------------------------------------------------------------------

void TestTrakonProtocol::headerReadFailsThreeTimes()
{
    m_sim->setTracks({track(1, 4)});
    // Every header request loses its answer, and other requests are answered normally.
    m_sim->setAnswerFilter([](const QByteArray& request, const QByteArray& answer) {
        return uint8_t(request[3]) == 0x12 ? QByteArray() : answer;
    });
    QSignalSpy errors(m_importer.get(), &TRAKONImporter::error);
    QSignalSpy headers(m_importer.get(), &TRAKONImporter::headersLoaded);
    m_importer->readHeaders();
    int interval = 0;
    // One tick makes all three header attempts, and the requested interval is kept at 20.
    m_importer->processTick(20, &interval);
    QCOMPARE(interval, 20);
    QCOMPARE(m_sim->requestCount(0x12), 3);
    QCOMPARE(m_importer->state(), int(TRAKONImporter::StateError));
    m_importer->processTick(20, &interval);
    // The error is not signalled on the first tick in the error state, but on the tick after.
    QCOMPARE(errors.size(), 0);
    m_importer->processTick(20, &interval);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toString(), QStringLiteral("Download error"));
    // After reporting, the importer is back in the idle state and no header list was sent.
    QCOMPARE(m_importer->state(), int(TRAKONImporter::StateIdle));
    QCOMPARE(headers.size(), 0);
}

void TestTrakonProtocol::cancelWhileIdleKeepsRecords()
{
    m_sim->setTracks({track(1, 4), track(2, 5)});
    m_importer->readHeaders();
    int interval = 0;
    // One tick connects, detects and reads both headers.
    m_importer->processTick(20, &interval);
    QVERIFY(m_importer->isDetected());
    QCOMPARE(m_importer->records().size(), 2);
    QSignalSpy progress(m_importer.get(), &DeviceManager::progressChanged);
    m_importer->cancelLoading();
    QCOMPARE(progress.size(), 1);
    // Cancelling while idle still signals 100 once, so any progress display closes.
    QCOMPARE(progress.first().first().toInt(), 100);
    QVERIFY(!m_importer->isDetected());
    // The headers survive the cancel, but detection is cleared.
    QCOMPARE(m_importer->records().size(), 2);
    // The next tick connects again.
    m_sim->clearLog();
    m_importer->processTick(20, &interval);
    // requestCount(0x01) counts frames of the connect kind, the request whose fourth byte is 0x01.
    QCOMPARE(m_sim->requestCount(0x01), 2);
    QVERIFY(m_importer->isDetected());
}

void TestTrakonProtocol::resetStopsTheErrorTimer()
{
    m_sim->setSilent(true);
    QSignalSpy errors(m_importer.get(), &TRAKONImporter::error);
    int interval = 0;
    // Detection fails on the silent line and starts the error timer.
    m_importer->processTick(20, &interval);
    QVERIFY(!m_importer->isDetected());
    QVERIFY(m_importer->isErrorTimerActive());
    m_importer->reset();
    QVERIFY(!m_importer->isErrorTimerActive());
    // Waiting past kErrorTimeoutMs shows that the stopped timer cannot fire later.
    QTest::qWait(TRAKONImporter::kErrorTimeoutMs + 300);
    QCOMPARE(errors.size(), 0);
}

void TestTrakonProtocol::silentLoggerIsReportedLost()
{
    QSignalSpy lost(m_importer.get(), &TRAKONImporter::deviceLost);
    int interval = 0;
    m_importer->processTick(20, &interval);
    // Detection succeeds first, so the logger is known before it falls silent.
    QVERIFY(m_importer->isDetected());
    QCOMPARE(lost.size(), 0);
    m_sim->setSilent(true);
    m_importer->cancelLoading(); // looks for the logger again
    m_importer->processTick(20, &interval);
    // Two ticks without an answer still report the logger lost only once.
    m_importer->processTick(20, &interval);
    QVERIFY(!m_importer->isDetected());
    QCOMPARE(lost.size(), 1); // once, however long it stays silent
    // deviceLost carries the logger's id.
    QCOMPARE(lost.first().first().value<uint32_t>(), 0x00421234u);
    // Back on the line, it is reported again.
    QSignalSpy devices(m_importer.get(), &TRAKONImporter::newDevice);
    // A return after the loss counts as a new device again.
    m_sim->setSilent(false);
    m_importer->processTick(20, &interval);
    QVERIFY(m_importer->isDetected());
    QCOMPARE(devices.size(), 1);
}

void TestTrakonProtocol::cancelDropsWaitingDownload()
{
    // A download asked for while the logger does not answer waits for it; a cancel ends
    // the wait, and a logger that comes back later is not read.
    m_sim->setTracks({track(1, 20)});
    m_importer->readHeaders();
    int interval = 0;
    m_importer->processTick(20, &interval);
    QCOMPARE(m_importer->records().size(), 1);
    m_sim->setSilent(true);
    // Asked for while the logger is silent, the download is kept as the pending state instead of
    // starting.
    m_importer->readRecords({0});
    m_importer->processTick(20, &interval);
    QVERIFY(!m_importer->isDetected());
    m_importer->cancelLoading();
    // The cancel clears the pending request back to idle.
    QCOMPARE(m_importer->pendingState(), int(TRAKONImporter::StateIdle));
    m_sim->setSilent(false);
    m_sim->clearLog();
    for (int i = 0; i < 4; ++i)
        m_importer->processTick(20, &interval);
    QVERIFY(m_importer->isDetected());
    QVERIFY(m_sim->memoryReads().isEmpty());
    QCOMPARE(m_importer->records().size(), 1);
}

QTEST_MAIN(TestTrakonProtocol)
#include "tst_trakonprotocol.moc"
