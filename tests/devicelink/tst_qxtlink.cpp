// The terminal box's request/answer link on exact bytes: request frames, the receive state
// machine, answer checks, time-outs, retries, progress and cancelling.

#include <QtTest>

#include "qxtmsg.h"
#include "scriptedline.h"

#include <atomic>
#include <thread>

namespace {

// Tests CQxtMsg, the request and answer link, on exact bytes. The static frame builders are
// compared with hand-written frames. The receive state machine is fed one byte at a time through
// feed. The blocking read exchanges run against a ScriptedLine, which records every write and
// replays answers from a BoxResponder or a lambda. The sequence number is a static counter shared
// by all link objects. init resets it to 1, and several tests check how accepted, refused and
// rejected answers move it. Time-outs, cancelling from another thread and the PortHooks that take
// over clearing and waiting are timed with QElapsedTimer.
QByteArray withCrc(const QByteArray& bytes)
{
    // The check covers every byte given and is appended low byte first.
    const uint16_t crc = QxtBoxSimulator::crc16(bytes);
    return bytes + char(crc & 0xFF) + char(crc >> 8);
}

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A card whose sectors are numbered: byte 0 of sector s is s, the rest a pattern.
QxtCardImage numberedCard(int sectors)
{
    QxtCardImage card;
    card.info = QByteArray("QUIBEX-taska    ") + hex("480302");
    for (int s = 0; s < sectors; ++s) {
        // Each sector is filled with s * 7, truncated to a byte, and byte 0 is set to s, so a
        // misplaced or reordered sector shows up in a compare.
        QByteArray sector(512, char(s * 7));
        sector[0] = char(s);
        card.sectors += sector;
    }
    // A sector table of 104 bytes, with a five-byte active table beside it.
    card.secTab = QByteArray(104, '\x11');
    card.activeSecTab = hex("0102010201");
    return card;
}

// Returns only the status after the last byte; earlier statuses are dropped.
int feed(CQxtMsg& link, const QByteArray& bytes)
{
    int status = 0;
    for (char c : bytes)
        status = link.procByte(uchar(c));
    return status;
}

} // namespace

class TestQxtLink : public QObject
{
    Q_OBJECT

private slots:
    // The counter is shared by every CQxtMsg, so each test starts it at 1.
    void init() { CQxtMsg::setFSNForTesting(1); }

    void requestFrames_data();
    void requestFrames();
    void sequenceNumberWraps();
    void receiveMachine_data();
    void receiveMachine();
    void noiseAndBadHeadersAreSkipped();
    void infoBlockExchange();
    void infoBlockRefusals_data();
    void infoBlockRefusals();
    void sectorTableRetries();
    void staleSequenceNumberIsRepeated();
    void sectorsInBlocks();
    void sectorAnswerWithOtherCountIsRetried();
    void silentBlockExhaustsAttempts();
    void slowAnswerTimesOut();
    void blockSizeArguments_data();
    void blockSizeArguments();
    void noPort();
    void cancelStopsWaiting();
    void portHooksClearAndWait_data();
    void portHooksClearAndWait();
    void portHookEndsTheWait_data();
    void portHookEndsTheWait();
};

void TestQxtLink::requestFrames_data()
{
    QTest::addColumn<int>("fsn");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("expected");
    // The two info-block frames differ only in the FSN byte, index 4 (see sequenceNumberWraps).
    QTest::newRow("info block") << 1 << 0 << withCrc(hex("3E0208000102"));
    QTest::newRow("info block fsn 15") << 15 << 0 << withCrc(hex("3E0208000F02"));
    QTest::newRow("sector table") << 3 << 1 << withCrc(hex("3E020B000316010000"));
    QTest::newRow("active sector table") << 9 << 2 << withCrc(hex("3E020B000916020000"));
    // The sector number 0x01020304 appears low byte first, and the count 17 as a two-byte value.
    QTest::newRow("sectors") << 12 << 3 << withCrc(hex("3E0211000C16100600" "04030201" "1100"));
}

void TestQxtLink::requestFrames()
{
    QFETCH(int, fsn);
    QFETCH(int, kind);
    QFETCH(QByteArray, expected);
    CQxtMsg::setFSNForTesting(fsn);
    // Zeroed, so only the returned length matters in the compare.
    uchar buffer[32] = {};
    int length = 0;
    switch (kind) {
    case 0:
        length = CQxtMsg::prepMsgReadInfoBlock(buffer);
        break;
    case 1:
        length = CQxtMsg::prepMsgReadSecTab(buffer, 1);
        break;
    case 2:
        length = CQxtMsg::prepMsgReadSecTab(buffer, 2);
        break;
    default:
        length = CQxtMsg::prepMsgReadSector(buffer, 0x01020304, 17);
        break;
    }
    // Hex text on both sides makes a failure message readable.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(buffer), length).toHex(), expected.toHex());
}

void TestQxtLink::sequenceNumberWraps()
{
    QVector<int> seen;
    // Runs 17 times so that the wrap from 15 back to 1 is seen; the counter never takes the value
    // 0.
    for (int i = 0; i < 17; ++i) {
        seen.append(CQxtMsg::currentFSN());
        CQxtMsg::incFSN();
    }
    QCOMPARE(seen, QVector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 2}));

    // An accepted answer with FSN 15: the next request carries 1.
    CQxtMsg::setFSNForTesting(15);
    // A null port is enough here, because procByte only parses.
    CQxtMsg link(nullptr);
    // Accepting an answer advances the counter from 15 to 1.
    QCOMPARE(feed(link, QxtBoxSimulator::longFrame(0x3C, 15, hex("0241"))), int(CQxtMsg::GoodFrame));
    uchar buffer[16];
    CQxtMsg::prepMsgReadInfoBlock(buffer);
    // Byte 4 of a request is its FSN.
    QCOMPARE(int(buffer[4]), 1);
}

void TestQxtLink::receiveMachine_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("fsnAfter");

    // Status 1 is a good frame, 2 a check error and 3 a stale sequence number. A good frame moves
    // the counter from 1 to 2; a rejected one leaves it at 1.
    const QByteArray good = QxtBoxSimulator::longFrame(0x3C, 1, hex("16AABB"));
    QTest::newRow("long answer '<'") << good << 1 << hex("16AABB") << 2;
    QTest::newRow("long answer '>'") << QxtBoxSimulator::longFrame(0x3E, 1, hex("02")) << 1 << hex("02") << 2;
    // Bytes before the frame, some of them 0x3C, do not stop the good frame from being parsed.
    QTest::newRow("garbage first") << hex("00FF3C3C0399") + good << 1 << hex("16AABB") << 2;
    // A short frame carries no sequence number and still advances the counter.
    QTest::newRow("short frame") << withCrc(hex("3C0108AB1234")) << 1 << hex("AB1234") << 2;
    QByteArray badCrc = good;
    // Frames have five header bytes and two check bytes, so index 6 is the second data byte;
    // changing it breaks the check.
    badCrc[6] = char(0xAC);
    QTest::newRow("check error") << badCrc << 2 << QByteArray() << 1;
    // FSN 15 does not match the current 1, so the frame is rejected and the counter stays put.
    QTest::newRow("old sequence number") << QxtBoxSimulator::longFrame(0x3C, 15, hex("16")) << 3 << QByteArray()
                                         << 1;
}

void TestQxtLink::receiveMachine()
{
    QFETCH(QByteArray, stream);
    QFETCH(int, status);
    QFETCH(QByteArray, data);
    QFETCH(int, fsnAfter);
    CQxtMsg link(nullptr);
    QCOMPARE(feed(link, stream), status);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(link.getDataBF()), link.getDataBF_len()), data);
    QCOMPARE(CQxtMsg::currentFSN(), fsnAfter);
    // The next byte starts a new frame.
    QCOMPARE(link.procByte(0x3C), int(CQxtMsg::Collecting));
    QVERIFY(!link.getDataBF());
    QCOMPARE(link.getDataBF_len(), 0);
}

void TestQxtLink::noiseAndBadHeadersAreSkipped()
{
    const QByteArray good = QxtBoxSimulator::longFrame(0x3C, 1, hex("0201"));
    // A long frame announcing 10261 bytes is dropped when its header is complete.
    QByteArray tooLong = hex("3C02152801" "00");
    // A frame stating a total length of 5 is dropped at its sixth byte.
    QByteArray tooShort = hex("3C0105000000");
    // Each case gets a fresh link and counter, and the good frame that follows must still parse.
    for (const QByteArray& head : {tooLong, tooShort}) {
        CQxtMsg::setFSNForTesting(1);
        CQxtMsg link(nullptr);
        QCOMPARE(feed(link, head), int(CQxtMsg::Collecting));
        QCOMPARE(feed(link, good), int(CQxtMsg::GoodFrame));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(link.getDataBF()), link.getDataBF_len()), hex("0201"));
    }
    // A long frame of exactly 10260 bytes fits.
    CQxtMsg::setFSNForTesting(1);
    CQxtMsg link(nullptr);
    // 10253 data bytes plus five header and two check bytes make 10260, the largest accepted
    // frame.
    QCOMPARE(feed(link, QxtBoxSimulator::longFrame(0x3C, 1, QByteArray(10253, 'x'))), int(CQxtMsg::GoodFrame));
    QCOMPARE(link.getDataBF_len(), 10253);
}

void TestQxtLink::infoBlockExchange()
{
    ScriptedLine line;
    BoxResponder box;
    box.card = numberedCard(1);
    line.setResponder(box.responder());
    // Old bytes in the line are discarded before the request.
    line.preload(QxtBoxSimulator::longFrame(0x3C, 1, hex("02DEAD")));

    CQxtMsg link(&line);
    uchar buffer[560];
    // The 0xEE fill shows where the copy ends and what is cleared.
    std::memset(buffer, 0xEE, sizeof(buffer));
    int count = -1;
    // Returns 0 and sets count to the size of the info block.
    QCOMPARE(link.readInfoBlock(buffer, int(sizeof(buffer)), &count), 0);
    QCOMPARE(line.writes, QVector<QByteArray>({withCrc(hex("3E0208000102"))}));
    QCOMPARE(count, box.card.info.size());
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(buffer), count), box.card.info);
    QCOMPARE(int(buffer[count]), 0); // cleared behind the copy
    // The accepted answer advanced the counter.
    QCOMPARE(CQxtMsg::currentFSN(), 2);
}

void TestQxtLink::infoBlockRefusals_data()
{
    QTest::addColumn<QByteArray>("answerData");
    QTest::addColumn<int>("size");
    // The first data byte is the answer's command. The third row sends 12 bytes of data to a
    // 10-byte buffer.
    QTest::newRow("other command") << hex("03414243") << 560;
    QTest::newRow("command alone") << hex("02") << 560;
    QTest::newRow("larger than the buffer") << hex("02") + QByteArray(11, 'n') << 10;
}

void TestQxtLink::infoBlockRefusals()
{
    QFETCH(QByteArray, answerData);
    QFETCH(int, size);
    ScriptedLine line;
    line.setResponder([&](const QByteArray& written) {
        // The answer echoes the request's FSN from byte 4, so it passes the sequence check and is
        // refused only for its content.
        return QVector<QByteArray>({QxtBoxSimulator::longFrame(0x3C, uint8_t(written[4]), answerData)});
    });
    CQxtMsg link(&line);
    QByteArray buffer(size, '\x55');
    int count = -1;
    QElapsedTimer timer;
    timer.start();
    // The refused answer is a good frame: the wait goes on until the line stays quiet.
    QCOMPARE(link.readInfoBlock(reinterpret_cast<uchar*>(buffer.data()), size, &count), int(CQxtMsg::NoAnswer));
    // Waits at least 900 ms for the line to stay quiet; the refusal does not end the exchange
    // early.
    QVERIFY(timer.elapsed() >= 900);
    QCOMPARE(count, 0);
    // A refused answer leaves the buffer untouched and count at 0.
    QCOMPARE(buffer, QByteArray(size, '\x55'));
    QCOMPARE(line.writes.size(), 1); // one attempt
}

void TestQxtLink::sectorTableRetries()
{
    // A sector table of n = 4 is refused every time: six requests, then 4.
    ScriptedLine line;
    BoxResponder box;
    box.card = numberedCard(1);
    box.card.secTab = hex("01020304");
    line.setResponder(box.responder());
    CQxtMsg link(&line);
    uchar buffer[616];
    // Every attempt is refused, so the read ends with AttemptsExhausted after six requests.
    QCOMPARE(link.readSecTab(buffer, int(sizeof(buffer))), int(CQxtMsg::AttemptsExhausted));
    QCOMPARE(line.writes.size(), 6);
    QCOMPARE(box.count(QxtBoxSimulator::SecTab), 6);
    // Every refused answer was a good frame: each request carries the next FSN.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(int(box.requests[i].fsn), i + 1);

    // Five bytes are enough; the copy is exact and the rest cleared.
    ScriptedLine line2;
    BoxResponder box2;
    box2.card = numberedCard(1);
    line2.setResponder(box2.responder());
    CQxtMsg link2(&line2);
    uchar active[560];
    std::memset(active, 0x77, sizeof(active));
    QCOMPARE(link2.readActiveSecTab(active, int(sizeof(active))), 0);
    // The five table bytes come first; the sixth, which held 0x77, is now 0.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(active), 6), hex("010201020100"));
    QCOMPARE(line2.writes.size(), 1);
    // The accepted answer has already advanced the counter, so the request's FSN is one less than
    // the current value.
    QCOMPARE(line2.writes[0].toHex(), withCrc(hex("3E020B00") + char(CQxtMsg::currentFSN() - 1) + hex("16020000")).toHex());
}

void TestQxtLink::staleSequenceNumberIsRepeated()
{
    ScriptedLine line;
    BoxResponder box;
    box.card = numberedCard(1);
    int answered = 0;
    box.filter = [&](const QxtBoxSimulator::Request& request, const QByteArray& answer) {
        if (answered++ > 0)
            return answer;
        // The first answer carries the sequence number of an earlier request.
        return QxtBoxSimulator::longFrame(0x3C, uint8_t(request.fsn - 1), answer.mid(5, answer.size() - 7));
    };
    CQxtMsg::setFSNForTesting(6);
    line.setResponder(box.responder());
    CQxtMsg link(&line);
    uchar buffer[616];
    QCOMPARE(link.readSecTab(buffer, int(sizeof(buffer))), 0);
    QCOMPARE(line.writes.size(), 2);
    // The request is repeated byte for byte, FSN 6 included. Only the second, accepted answer
    // moves the counter to 7.
    QCOMPARE(line.writes[0], line.writes[1]);
    QCOMPARE(int(box.requests[1].fsn), 6);
    QCOMPARE(CQxtMsg::currentFSN(), 7);
}

void TestQxtLink::sectorsInBlocks()
{
    ScriptedLine line;
    BoxResponder box;
    box.card = numberedCard(40);
    line.setResponder(box.responder());
    CQxtMsg link(&line);
    QVector<int> progress;
    link.setProgress([&](int percent) { progress.append(percent); });
    QByteArray buffer(12 * 512, '\0');
    // Sectors 20 to 31 in blocks of at most 5: 5, 5 and then 2.
    QCOMPARE(link.readSectors(20, 12, 5, reinterpret_cast<uchar*>(buffer.data())), 0);
    QCOMPARE(buffer, box.card.sectors.mid(20 * 512, 12 * 512));
    // Progress is reported before each block as sectors done × 100 / 12, truncated: 0, 5 × 100 /
    // 12 = 41 and 10 × 100 / 12 = 83. No 100 is reported.
    QCOMPARE(progress, QVector<int>({0, 41, 83}));
    QCOMPARE(line.writes.size(), 3);
    // QByteArray::fromHex skips the blanks inside the text. Each request carries the next FSN,
    // first sector 20, 25 or 30, and a count of 5, 5 or 2.
    QCOMPARE(line.writes[0].toHex(), withCrc(hex("3E02110001161006001400000005 00")).toHex());
    QCOMPARE(line.writes[1].toHex(), withCrc(hex("3E02110002161006001900000005 00")).toHex());
    QCOMPARE(line.writes[2].toHex(), withCrc(hex("3E021100031610060 01E0000000200")).toHex());
}

void TestQxtLink::sectorAnswerWithOtherCountIsRetried()
{
    ScriptedLine line;
    BoxResponder box;
    box.card = numberedCard(40);
    int answered = 0;
    box.filter = [&](const QxtBoxSimulator::Request& request, const QByteArray& answer) {
        if (answered++ > 0)
            return answer;
        // One sector fewer than asked for, consistent in itself.
        QByteArray data = answer.mid(5, answer.size() - 7);
        // Byte 8 of the answer data holds the sector count. It is lowered by one and one sector is
        // cut, so the answer stays consistent in itself but does not match the request.
        data[8] = char(request.sectorCount() - 1);
        data.chop(512);
        return QxtBoxSimulator::longFrame(0x3C, request.fsn, data);
    };
    line.setResponder(box.responder());
    CQxtMsg link(&line);
    QByteArray buffer(5 * 512, '\x42');
    QCOMPARE(link.readSectors(3, 5, 5, reinterpret_cast<uchar*>(buffer.data())), 0);
    QCOMPARE(line.writes.size(), 2);
    // The retry asks again for the same first sector.
    QCOMPARE(box.requests[1].firstSector(), 3u);
    QCOMPARE(buffer, box.card.sectors.mid(3 * 512, 5 * 512));
}

void TestQxtLink::silentBlockExhaustsAttempts()
{
    // The first block is answered, then the box falls silent: six attempts for the second.
    ScriptedLine line;
    BoxResponder box;
    box.card = numberedCard(40);
    box.filter = [&](const QxtBoxSimulator::Request& request, const QByteArray& answer) {
        return request.firstSector() == 0 ? answer : QByteArray();
    };
    line.setResponder(box.responder());
    CQxtMsg link(&line);
    QVector<int> progress;
    link.setProgress([&](int percent) { progress.append(percent); });
    QByteArray buffer(10 * 512, '\0');
    QCOMPARE(link.readSectors(0, 10, 5, reinterpret_cast<uchar*>(buffer.data())), int(CQxtMsg::AttemptsExhausted));
    // One answered request plus six attempts for the second block.
    QCOMPARE(line.writes.size(), 7);
    for (int i = 1; i < 7; ++i)
        QCOMPARE(box.requests[i].firstSector(), 5u);
    // No progress is reported for the block that failed.
    QCOMPARE(progress, QVector<int>({0}));
    // The sectors of the first block stay in the buffer.
    QCOMPARE(buffer.left(5 * 512), box.card.sectors.left(5 * 512));
}

void TestQxtLink::slowAnswerTimesOut()
{
    // Each byte arrives within the wait, but the whole answer takes over 1000 ms.
    ScriptedLine line;
    // The answer arrives in three-byte chunks 150 ms apart. Its 28 bytes make ten chunks, well
    // over 1000 ms in all.
    line.chunkDelayMs = 150;
    line.setResponder([](const QByteArray& written) {
        const QByteArray answer = QxtBoxSimulator::longFrame(0x3C, uint8_t(written[4]), hex("02") + QByteArray(20, 'a'));
        QVector<QByteArray> chunks;
        for (int i = 0; i < answer.size(); i += 3)
            chunks.append(answer.mid(i, 3));
        return chunks;
    });
    CQxtMsg link(&line);
    uchar buffer[560];
    int count = 0;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(link.readInfoBlock(buffer, int(sizeof(buffer)), &count), int(CQxtMsg::AnswerTooSlow));
    // Gives up well before the whole answer could arrive twice.
    QVERIFY(timer.elapsed() < 2000);
}

void TestQxtLink::blockSizeArguments_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("perBlock");
    QTest::addColumn<int>("result");
    // A block size of 0 and one of 18 are refused; 17 is used for a sector request in
    // requestFrames.
    QTest::newRow("per block 0") << 4 << 0 << int(CQxtMsg::ZeroPerBlock);
    QTest::newRow("per block 18") << 4 << 18 << int(CQxtMsg::PerBlockTooLarge);
    // A count of 0 succeeds with nothing to do.
    QTest::newRow("count 0") << 0 << 5 << 0;
    QTest::newRow("negative count") << -1 << 5 << int(CQxtMsg::BadArgument);
}

void TestQxtLink::blockSizeArguments()
{
    QFETCH(int, count);
    QFETCH(int, perBlock);
    QFETCH(int, result);
    ScriptedLine line;
    CQxtMsg link(&line);
    uchar buffer[512 * 4];
    QCOMPARE(link.readSectors(0, count, perBlock, buffer), result);
    // Every argument check happens before anything is written.
    QVERIFY(line.writes.isEmpty());
}

void TestQxtLink::noPort()
{
    CQxtMsg link(nullptr);
    uchar buffer[600];
    int count = 7;
    // count is set to 0 even when the exchange cannot start.
    QCOMPARE(link.readInfoBlock(buffer, 600, &count), int(CQxtMsg::NoPort));
    QCOMPARE(count, 0);
    QCOMPARE(link.readSecTab(buffer, 600), int(CQxtMsg::NoPort));
    QCOMPARE(link.readSectors(0, 1, 1, buffer), int(CQxtMsg::NoPort));
}

void TestQxtLink::cancelStopsWaiting()
{
    ScriptedLine line; // never answers
    CQxtMsg link(&line);
    std::atomic<bool> cancel{false};
    link.setCancelFlag(&cancel);
    // Raises the flag from another thread while readSectors waits on a line that never answers.
    std::thread raiser([&] {
        QThread::msleep(200);
        cancel.store(true);
    });
    QElapsedTimer timer;
    timer.start();
    QByteArray buffer(20 * 512, '\0');
    QCOMPARE(link.readSectors(0, 20, 5, reinterpret_cast<uchar*>(buffer.data())), int(CQxtMsg::Cancelled));
    raiser.join();
    // Stops well inside the first wait instead of running through its retries; the failure message
    // shows the time taken.
    QVERIFY2(timer.elapsed() < 600, qPrintable(QString::number(timer.elapsed())));
    // Only the first block's request was written.
    QCOMPARE(line.writes.size(), 1);
    // Still raised: the next exchange ends at once without writing.
    QCOMPARE(link.readSecTab(reinterpret_cast<uchar*>(buffer.data()), 600), int(CQxtMsg::Cancelled));
    QCOMPARE(line.writes.size(), 1);
}

void TestQxtLink::portHooksClearAndWait_data()
{
    // Only the info-block request clears the line before writing; clears is the expected number of
    // calls to the clear hook.
    QTest::addColumn<bool>("infoRequest");
    QTest::addColumn<int>("clears");
    QTest::newRow("info block clears the line first") << true << 1;
    QTest::newRow("sector table leaves it") << false << 0;
}

void TestQxtLink::portHooksClearAndWait()
{
    // The port's owner clears the line and waits on it its own way: the link hands it
    // its port, the whole wait and its own stop test.
    QFETCH(bool, infoRequest);
    QFETCH(int, clears);
    ScriptedLine line;
    BoxResponder box;
    box.card = numberedCard(1);
    line.setResponder(box.responder());
    QVector<QIODevice*> ports;
    QVector<int> waits;
    int cleared = 0;
    CQxtMsg::PortHooks hooks;
    hooks.clear = [&](QIODevice* port) {
        ports << port;
        ++cleared;
    };
    hooks.waitForInput = [&](QIODevice* port, int ms, const std::function<bool()>& stop, bool* stopped) {
        ports << port;
        waits << ms;
        *stopped = stop();
        return !*stopped && port->waitForReadyRead(ms);
    };
    CQxtMsg link(&line, hooks);
    uchar buffer[616];
    int count = 0;
    QCOMPARE(infoRequest ? link.readInfoBlock(buffer, 560, &count) : link.readSecTab(buffer, 616), 0);
    QCOMPARE(cleared, clears);
    QVERIFY(!waits.isEmpty());
    // Every wait was asked for with kWaitMs.
    QCOMPARE(waits, QVector<int>(waits.size(), CQxtMsg::kWaitMs));
    // Both hooks were always given the link's own port.
    QCOMPARE(ports, QVector<QIODevice*>(ports.size(), &line));
}

void TestQxtLink::portHookEndsTheWait_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<int>("result");
    QTest::newRow("stopped") << true << int(CQxtMsg::Cancelled);
    QTest::newRow("ran out") << false << int(CQxtMsg::NoAnswer);
}

void TestQxtLink::portHookEndsTheWait()
{
    // A wait the hook gives up ends the exchange with the hook's reason, at once.
    QFETCH(bool, stopped);
    QFETCH(int, result);
    ScriptedLine line;
    BoxResponder box;
    box.card = numberedCard(1);
    line.setResponder(box.responder());
    CQxtMsg::PortHooks hooks;
    // Gives up at once, with stopped as the reason the link should use.
    hooks.waitForInput = [&](QIODevice*, int, const std::function<bool()>&, bool* stop) {
        *stop = stopped;
        return false;
    };
    CQxtMsg link(&line, hooks);
    uchar buffer[560];
    int count = 0;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(link.readInfoBlock(buffer, 560, &count), result);
    // Ends well before any real wait could run out, and with no retry, unlike infoBlockRefusals.
    QVERIFY2(timer.elapsed() < 500, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(line.writes.size(), 1);
}

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestQxtLink)
#include "tst_qxtlink.moc"
