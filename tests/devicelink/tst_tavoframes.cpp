/*
 * Tests the bus frame helpers: composing a host frame from channel values and an optional request,
 * mapping a joystick axis to a channel value, splitting a byte stream into device, host and
 * CRC-error frames one byte at a time, parsing an identification body and formatting trace lines.
 * The helpers in the anonymous namespace build expectations apart from the library: referenceCrc
 * computes CRCs bit by bit, withCrc appends them, and split drives a splitter and tags each result
 * with the frame bytes it left readable. Most tests are data driven, with each _data slot
 * supplying rows that the matching slot reads through QFETCH or QTEST.
 */
#include <QtTest>

#include "bustrace.h"
#include "tavoframes.h"

#include <cstring>
#include <vector>

namespace {

// Callers may split a fixture over several adjacent string literals, since the compiler joins them
// before this function sees them.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Comparisons go through this upper-case, space-separated text so that a failing QCOMPARE prints
// both sides byte by byte.
QString toHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// The pointer is valid only while the QByteArray lives and is not modified.
const uchar* u(const QByteArray& bytes)
{
    return reinterpret_cast<const uchar*>(bytes.constData());
}

// Bit-at-a-time CRC-16/KERMIT, independent of the library's table form.
uint16_t referenceCrc(const QByteArray& data)
{
    // Starting from 0 and shifting right with the reflected polynomial, an empty array gives 0
    // because the loop never runs.
    uint16_t crc = 0;
    for (char c : data) {
        crc ^= static_cast<uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0x8408) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

// The low CRC byte goes first; in that order referenceCrc over the whole result is 0, which
// fixturesAreGoodFrames checks.
QByteArray withCrc(const QByteArray& data)
{
    const uint16_t crc = referenceCrc(data);
    return data + QByteArray(1, char(crc & 0xFF)) + QByteArray(1, char(crc >> 8));
}

// Results of a splitter run as "D:<hex>" (device frame), "H:<hex>" (host frame) and
// "E:<hex>" (CRC error), each with the frame bytes it left readable.
QStringList split(TavoFrameSplitter& splitter, const QByteArray& stream)
{
    // The splitter is passed by reference, so a frame begun in one call can end in a later call on
    // the same splitter.
    QStringList results;
    for (char c : stream) {
        const TavoFrameSplitter::Result result = splitter.feed(static_cast<uchar>(c));
        // None covers both a byte taken into an unfinished frame and a byte thrown away as noise.
        if (result == TavoFrameSplitter::None)
            continue;
        const QByteArray frame(reinterpret_cast<const char*>(splitter.frame()), splitter.length());
        // Any result other than DeviceFrame or HostFrame is tagged as a CRC error.
        const char* tag = result == TavoFrameSplitter::DeviceFrame ? "D:"
                          : result == TavoFrameSplitter::HostFrame ? "H:"
                                                                   : "E:";
        results << QString::fromLatin1(tag) + toHex(frame);
    }
    return results;
}

// Builds an expected entry in the same form that split produces.
QString tagged(const char* tag, const QByteArray& frame)
{
    return QString::fromLatin1(tag) + toHex(frame);
}

// Device frames used by the splitter table (CRCs computed independently).
const QByteArray kTelemetryFrame = hex("3B010E053A06AABD785634124405");  // ':' answer, 14 bytes
const QByteArray kShortFrame = hex("3C0108075300226D");                  // smallest frame, '<'

} // namespace

class TestTavoFrames : public QObject
{
    Q_OBJECT

private slots:
    void fixturesAreGoodFrames();

    void composeBusFrame_data();
    void composeBusFrame();
    void composeBusFrameErrors_data();
    void composeBusFrameErrors();
    void composeNullChannelsAreNeutral();

    void channelFromAxis_data();
    void channelFromAxis();

    void splitter_data();
    void splitter();
    void splitterLongestFrame();
    void splitterFrameAcrossFeedsAndReset();
    void splitterBody();
    void splitterNeverWritesPastBuffer();

    void identification_data();
    void identification();

    void traceLine_data();
    void traceLine();
    void printbufferEmitsDebugLine();
};

// The first two checks do not use the library: a valid frame leaves a CRC residue of zero. The
// last check shows that isFrameCrcValid rejects the same frame when its last byte is cut off.
void TestTavoFrames::fixturesAreGoodFrames()
{
    QCOMPARE(referenceCrc(kTelemetryFrame), uint16_t(0));
    QCOMPARE(referenceCrc(kShortFrame), uint16_t(0));
    QVERIFY(isFrameCrcValid(u(kTelemetryFrame), kTelemetryFrame.size()));
    QVERIFY(!isFrameCrcValid(u(kTelemetryFrame), kTelemetryFrame.size() - 1));
}

// ---- Composing ---------------------------------------------------------------

void TestTavoFrames::composeBusFrame_data()
{
    // Channel bytes are read in pairs at 401, low byte first; an empty column means two neutral
    // values, set at 399.
    QTest::addColumn<QByteArray>("channels");   // u16 LE values; empty: two neutral
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray neutral8 = hex("E02EE02EE02EE02EE02EE02EE02EE02E");

    QTest::newRow("idle, no joystick")
        << QByteArray() << QByteArray() << hex("3E010C003104E02EE02E27E1");
    QTest::newRow("scan of packet id 0")
        << QByteArray() << hex("004000")
        << hex("3E030C003104E02EE02EDD7A" "3D0108004000F55A");
    QTest::newRow("telemetry request")
        << QByteArray() << hex("073A00")
        << hex("3E030C003104E02EE02EDD7A" "3D0108073A0044DB");
    QTest::newRow("scan, 8 channels")
        << neutral8 << hex("2A4000")
        << hex("3E0318003110E02EE02EE02EE02EE02EE02EE02EE02E596D" "3D01082A4000B42A");
    QTest::newRow("poll embedded")
        << QByteArray() << hex("0550057856341200")
        << hex("3E0113053104E02EE02E500578563412005858");
    QTest::newRow("poll of an extension port, 8 channels")
        << hex("401F803EE02EE12E0000FFFFE803E02E") << hex("8050054433221102")
        << hex("3E011F803110401F803EE02EE12E0000FFFFE803E02E50054433221102CCFD");
    QTest::newRow("read embedded")
        << QByteArray() << hex("FF570AD4C3B2A1100002200004")
        << hex("3E0118FF3104E02EE02E570AD4C3B2A1100002200004A1BC");
    QTest::newRow("write embedded, 8 channels")
        << neutral8 << hex("00540A01000000020500023412")
        << hex("3E0124003110E02EE02EE02EE02EE02EE02EE02EE02E540A010000000205000234" "12EF74");

    // Three leading bytes plus 27 data bytes make a 30-byte request, one byte shorter than the 31
    // bytes that composeBusFrameErrors expects to be refused.
    QByteArray longRequest = hex("11581B");
    for (int i = 0; i < 27; ++i)
        longRequest += char(i);
    QTest::newRow("other letter in a request frame, longest write")
        << neutral8 << longRequest
        << hex("3E0318003110E02EE02EE02EE02EE02EE02EE02EE02E596D"
               "3D01231158" "1B000102030405060708090A0B0C0D0E0F101112131415161718191A1AB5");
}

void TestTavoFrames::composeBusFrame()
{
    QFETCH(QByteArray, channels);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, expected);

    // A trailing odd byte is ignored, because the loop needs i + 1 to be inside the array.
    std::vector<uint16_t> values;
    if (channels.isEmpty())
        values = {kChannelNeutral, kChannelNeutral};
    // Example: the pair 40 1F gives 0x1F40, which is 8000.
    for (int i = 0; i + 1 < channels.size(); i += 2)
        values.push_back(uint16_t(uchar(channels[i]) | uchar(channels[i + 1]) << 8));

    // The buffer has 8 bytes beyond the limit passed in, and all of it is filled with 0xA5, so the
    // loop at 411 catches writes past the returned length and past the limit.
    uchar out[kMaxBusWrite + 8];
    std::memset(out, 0xA5, sizeof(out));
    // An empty request is passed as nullptr. The size is cut to a uchar, which is enough for
    // requests of up to 30 bytes.
    const int length = ::composeBusFrame(out, kMaxBusWrite, values.data(), int(values.size()),
                                         request.isEmpty() ? nullptr : u(request),
                                         uchar(request.size()));
    QCOMPARE(toHex(QByteArray(reinterpret_cast<const char*>(out), length)), toHex(expected));
    QVERIFY(length <= kMaxBusWrite);
    for (size_t i = size_t(length); i < sizeof(out); ++i)
        QCOMPARE(out[i], uchar(0xA5));
}

void TestTavoFrames::composeBusFrameErrors_data()
{
    QTest::addColumn<int>("outSize");
    QTest::addColumn<int>("channelCount");
    QTest::addColumn<QByteArray>("request");

    // Each undersized buffer is one byte smaller than the frame composeBusFrame_data expects for
    // the same input: 12, 19 and 20 bytes.
    QTest::newRow("idle does not fit") << 11 << 2 << QByteArray();
    QTest::newRow("embedded poll does not fit") << 18 << 2 << hex("0550057856341200");
    QTest::newRow("request frame does not fit") << 19 << 2 << hex("004000");
    // Only two or eight channels are accepted in composeBusFrame_data; these rows show that 0, 3
    // and 9 are refused.
    QTest::newRow("three channels") << 64 << 3 << QByteArray();
    QTest::newRow("no channels") << 64 << 0 << QByteArray();
    QTest::newRow("nine channels") << 64 << 9 << QByteArray();
    QTest::newRow("request of one byte") << 64 << 2 << hex("00");
    QTest::newRow("request of 31 bytes") << 64 << 2 << QByteArray(31, '\x01');
}

void TestTavoFrames::composeBusFrameErrors()
{
    QFETCH(int, outSize);
    QFETCH(int, channelCount);
    QFETCH(QByteArray, request);

    // There are nine entries so that the nine-channel row reads only initialised values.
    const uint16_t channels[9] = {12000, 12000, 12000, 12000, 12000, 12000, 12000, 12000, 12000};
    uchar out[64];
    std::memset(out, 0xA5, sizeof(out));
    QCOMPARE(::composeBusFrame(out, outSize, channels, channelCount,
                               request.isEmpty() ? nullptr : u(request), uchar(request.size())),
             0);
    // A refusal must leave the output untouched, not just return 0.
    for (uchar byte : out)
        QCOMPARE(byte, uchar(0xA5));
    // A null output buffer is refused even when everything else is valid.
    QCOMPARE(::composeBusFrame(nullptr, 64, channels, 2, nullptr, 0), 0);
}

void TestTavoFrames::composeNullChannelsAreNeutral()
{
    uchar out[kMaxBusWrite];
    // With a null channel pointer, the frame equals the "idle, no joystick" row, so both channels
    // are neutral.
    const int length = ::composeBusFrame(out, sizeof(out), nullptr, 2, nullptr, 0);
    QCOMPARE(toHex(QByteArray(reinterpret_cast<const char*>(out), length)),
             toHex(hex("3E010C003104E02EE02E27E1")));
    // A null request pointer with a length is no request.
    QCOMPARE(::composeBusFrame(out, sizeof(out), nullptr, 2, nullptr, 5), 12);
}

void TestTavoFrames::channelFromAxis_data()
{
    QTest::addColumn<int>("axis");
    QTest::addColumn<int>("channel");

    // The row names give the unrounded offsets from 12000. Both -9 and -82 lose their fraction
    // toward zero rather than rounding away, and 100000 is past the top of the axis, so it clamps
    // to 16000.
    QTest::newRow("lowest") << -32768 << 8000;
    QTest::newRow("highest") << 32767 << 16000;
    QTest::newRow("centre") << 0 << 12000;
    QTest::newRow("+1 truncates toward zero") << 1 << 12000;
    QTest::newRow("-1 truncates toward zero") << -1 << 12000;
    QTest::newRow("half up") << 16384 << 14000;
    QTest::newRow("half down") << -16384 << 10000;
    QTest::newRow("-9 -> -1.1 truncates to -1") << -9 << 11999;
    QTest::newRow("-82 -> -10.01 truncates to -10") << -82 << 11990;
    QTest::newRow("out of range clamps") << 100000 << 16000;
}

void TestTavoFrames::channelFromAxis()
{
    QFETCH(int, axis);
    QFETCH(int, channel);
    QCOMPARE(int(::channelFromAxis(axis)), channel);
}

// ---- Splitting ---------------------------------------------------------------

void TestTavoFrames::splitter_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QStringList>("results");

    // Flipping the lowest bit of the last byte keeps the length at 14, so only the CRC check
    // fails.
    const QByteArray badCrc = kTelemetryFrame.left(13) + char(kTelemetryFrame.at(13) ^ 0x01);
    // A body full of start bytes, one of them followed by a plausible type and length.
    const QByteArray startBytesInBody = withCrc(hex("3B010D3B3E3D3C3B010800"));
    const QByteArray typeZero = withCrc(hex("3B0008075300"));
    const QByteArray typeFour = withCrc(hex("3B0408075300"));
    const QByteArray lengthSeven = withCrc(hex("3B010707AA"));
    const QByteArray longFrame = withCrc(hex("3C020A000F10AABB"));
    const QByteArray longFrameHighByte = withCrc(hex("3C020A010F10AABB"));
    const QByteArray hostWrite = hex("3E030C003104E02EE02EDD7A" "3D0108004000F55A");
    const QByteArray hostBadCrc = hex("3E010C003104E02EE02E27E2");
    // Claims 32 bytes: swallows what follows until 32 bytes have come.
    QByteArray tooLong = hex("3B0120") + QByteArray(11, '\x00');
    // tooLong is 3 + 11 = 14 bytes, and 14 + 8 + 10 gives the 32 bytes it claims. The short frame
    // inside is therefore swallowed into the error, and only the copy appended at 531 is split
    // out.
    const QByteArray swallowed = tooLong + kShortFrame + QByteArray(10, '\x00');

    QTest::newRow("device frame ';'") << kTelemetryFrame
        << QStringList{tagged("D:", kTelemetryFrame)};
    QTest::newRow("device frame '<', smallest length 8") << kShortFrame
        << QStringList{tagged("D:", kShortFrame)};
    QTest::newRow("bad CRC") << badCrc + kShortFrame
        << QStringList{tagged("E:", badCrc), tagged("D:", kShortFrame)};
    QTest::newRow("bytes before the start byte") << hex("0001FF4140") + kTelemetryFrame
        << QStringList{tagged("D:", kTelemetryFrame)};
    QTest::newRow("start bytes inside a body are data") << startBytesInBody + kShortFrame
        << QStringList{tagged("D:", startBytesInBody), tagged("D:", kShortFrame)};
    // A dropped frame produces no result; the splitter must find the next frame in the bytes that
    // follow.
    QTest::newRow("type 0 dropped at its second byte") << typeZero + kShortFrame
        << QStringList{tagged("D:", kShortFrame)};
    QTest::newRow("type 4 dropped at its second byte") << typeFour + kShortFrame
        << QStringList{tagged("D:", kShortFrame)};
    QTest::newRow("length 7 dropped") << lengthSeven + kShortFrame
        << QStringList{tagged("D:", kShortFrame)};
    QTest::newRow("length 0 dropped") << hex("3B0100") + kShortFrame
        << QStringList{tagged("D:", kShortFrame)};
    QTest::newRow("type 2, two length bytes") << longFrame
        << QStringList{tagged("D:", longFrame)};
    QTest::newRow("type 2, high length byte stored, not used") << longFrameHighByte
        << QStringList{tagged("D:", longFrameHighByte)};
    // One host write holds two frames, of 12 bytes and 8 bytes, and each gets its own result.
    QTest::newRow("host write: channel and request frame") << hostWrite + kShortFrame
        << QStringList{tagged("H:", hostWrite.left(12)), tagged("H:", hostWrite.mid(12)),
                       tagged("D:", kShortFrame)};
    QTest::newRow("host frame with bad CRC") << hostBadCrc
        << QStringList{tagged("E:", hostBadCrc)};
    QTest::newRow("frame claiming more than it has swallows the next one")
        << swallowed + kShortFrame
        << QStringList{tagged("E:", swallowed), tagged("D:", kShortFrame)};
    // Nothing in the splitter ends an unfinished frame by itself; only reset() does, as shown at
    // 582.
    QTest::newRow("truncated frame gives nothing") << kTelemetryFrame.left(13) << QStringList();
    QTest::newRow("noise only") << hex("00112233445566778899AABBCCDDEEFF") << QStringList();
    QTest::newRow("back to back") << kShortFrame + kTelemetryFrame + kShortFrame
        << QStringList{tagged("D:", kShortFrame), tagged("D:", kTelemetryFrame),
                       tagged("D:", kShortFrame)};
}

void TestTavoFrames::splitter()
{
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, results);

    TavoFrameSplitter splitter;
    // The whole stream is fed first; then the loop below repeats it in pieces.
    QCOMPARE(split(splitter, stream), results);

    // The same stream fed in pieces of many sizes gives the same frames.
    for (int piece = 1; piece < stream.size(); piece += 3) {
        // Piece sizes run 1, 4, 7 and so on, each with a new splitter. For example, the 14-byte
        // telemetry frame with piece 4 is fed as 4, 4, 4 and 2 bytes.
        TavoFrameSplitter pieces;
        QStringList collected;
        for (int pos = 0; pos < stream.size(); pos += piece)
            collected += split(pieces, stream.mid(pos, piece));
        QCOMPARE(collected, results);
    }
}

void TestTavoFrames::splitterLongestFrame()
{
    QByteArray body;
    for (int i = 0; i < 250; ++i)
        body += char(i);
    // 3 leading bytes, 250 body bytes and 2 CRC bytes give 255, the largest size a single length
    // byte can state.
    const QByteArray longest = withCrc(hex("3B01FF") + body);
    QCOMPARE(longest.size(), 255);
    TavoFrameSplitter splitter;
    QCOMPARE(split(splitter, longest + kShortFrame),
             (QStringList{tagged("D:", longest), tagged("D:", kShortFrame)}));
    // After the next frame, length() reports only the 8-byte frame, so the buffer is reused from
    // its start rather than appended to.
    QCOMPARE(splitter.length(), 8);
}

void TestTavoFrames::splitterFrameAcrossFeedsAndReset()
{
    // The telemetry frame arrives as 5, 4 and 5 bytes, and its result appears only with the last
    // piece.
    TavoFrameSplitter splitter;
    QCOMPARE(split(splitter, kTelemetryFrame.left(5)), QStringList());
    QCOMPARE(split(splitter, kTelemetryFrame.mid(5, 4)), QStringList());
    QCOMPARE(split(splitter, kTelemetryFrame.mid(9)), QStringList{tagged("D:", kTelemetryFrame)});
    // The frame stays readable after its result.
    QCOMPARE(splitter.length(), kTelemetryFrame.size());

    // A reset (mode change, time-out) drops the partial frame; its tail is noise.
    QCOMPARE(split(splitter, kTelemetryFrame.left(6)), QStringList());
    // Six bytes of a frame are pending here; without the reset, the 8 bytes fed below would
    // complete it.
    splitter.reset();
    QCOMPARE(splitter.length(), 0);
    // These are exactly kTelemetryFrame's last 8 bytes, so after the reset they must be discarded
    // as noise.
    QCOMPARE(split(splitter, hex("AABD785634124405") + kShortFrame),
             QStringList{tagged("D:", kShortFrame)});
}

void TestTavoFrames::splitterBody()
{
    TavoFrameSplitter splitter;
    split(splitter, kTelemetryFrame);
    // 14 frame bytes minus 3 leading bytes and 2 CRC bytes leave 9 body bytes.
    QCOMPARE(splitter.bodyLength(), 9);
    QCOMPARE(toHex(QByteArray(reinterpret_cast<const char*>(splitter.body()), splitter.bodyLength())),
             toHex(hex("053A06AABD78563412")));
    splitter.reset();
    QCOMPARE(splitter.bodyLength(), 0);
}

void TestTavoFrames::splitterNeverWritesPastBuffer()
{
    // Endless frames of the largest length with every type; the splitter keeps going.
    TavoFrameSplitter splitter;
    // 50 rounds of 3 types, each followed by 300 filler bytes, exceed anything one length byte can
    // claim. The length is checked after every byte.
    for (int round = 0; round < 50; ++round) {
        for (uchar type : {uchar(1), uchar(2), uchar(3)}) {
            splitter.feed(0x3B);
            splitter.feed(type);
            for (int i = 0; i < 300; ++i) {
                splitter.feed(0xFF);
                QVERIFY(splitter.length() <= kMaxFrameLength);
            }
        }
    }
    // After the flood, the splitter must still return the short frame whole.
    QCOMPARE(split(splitter, kShortFrame), QStringList{tagged("D:", kShortFrame)});
}

// ---- Identification body -----------------------------------------------------

void TestTavoFrames::identification_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<uint>("id");
    QTest::addColumn<int>("versionHW");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("numExt");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("versionL");
    QTest::addColumn<int>("versionH");

    // The literal's groups line up with the expected columns: 78563412 read low byte first gives
    // id 0x12345678, 0201 gives versionHW 0x0102, then come protocol 3, numExt 2, a 12-byte name
    // padded with NULs, and the two version bytes, for 25 bytes in all.
    const QByteArray full = hex("07401678563412" "0201" "03" "02") + QByteArray("SENSOR\0\0\0\0\0\0", 12)
                            + hex("1105");
    QTest::newRow("full, 25 bytes") << full << true << 0x12345678u << 0x0102 << 3 << 2
                                    << "SENSOR" << 0x11 << 0x05;
    // Bodies from 12 to 30 bytes are accepted. A shorter body leaves the later fields at 0 and
    // shortens the name, for example to one character at 12 bytes.
    QTest::newRow("24 bytes: no versions") << full.left(24) << true << 0x12345678u << 0x0102 << 3
                                           << 2 << "SENSOR" << 0 << 0;
    QTest::newRow("12 bytes: one name byte") << full.left(12) << true << 0x12345678u << 0x0102
                                             << 3 << 2 << "S" << 0 << 0;
    QTest::newRow("11 bytes: too short") << full.left(11) << false << 0u << 0 << 0 << 0 << ""
                                         << 0 << 0;
    QTest::newRow("name of 12 characters, no NUL")
        << hex("07401678563412020103") + hex("02") + QByteArray("ABCDEFGHIJKL") + hex("1105")
        << true << 0x12345678u << 0x0102 << 3 << 2 << "ABCDEFGHIJKL" << 0x11 << 0x05;
    QTest::newRow("30 bytes") << full + QByteArray(5, '\x7F') << true << 0x12345678u << 0x0102
                              << 3 << 2 << "SENSOR" << 0x11 << 0x05;
    QTest::newRow("31 bytes: too long") << full + QByteArray(6, '\x7F') << false << 0u << 0 << 0
                                        << 0 << "" << 0 << 0;
    // Only the second byte is replaced, so the size and all other fields match the valid full row.
    QTest::newRow("other letter") << hex("07") + "W" + full.mid(2) << false << 0u << 0 << 0 << 0
                                  << "" << 0 << 0;
}

void TestTavoFrames::identification()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, valid);

    TavoIdentification ident;
    // Read from a copy that ends exactly at the body, so a read past it shows up.
    std::vector<uchar> exact(body.begin(), body.end());
    QCOMPARE(parseIdentification(exact.data(), int(exact.size()), &ident), valid);
    // After a rejection, the fields are not checked.
    if (!valid)
        return;
    QTEST(uint(ident.id), "id");
    QTEST(int(ident.versionHW), "versionHW");
    QTEST(int(ident.protocol), "protocol");
    QTEST(int(ident.numExt), "numExt");
    // fromLatin1 on a char pointer stops at the first NUL, so the 12-character row checks that
    // ident.name ends right after the twelfth character.
    QTEST(QString::fromLatin1(ident.name), "name");
    QTEST(int(ident.versionL), "versionL");
    QTEST(int(ident.versionH), "versionH");
}

// ---- Trace -------------------------------------------------------------------

void TestTavoFrames::traceLine_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // The expected lines show the format: the milliseconds right-aligned in ten columns and never
    // cut when wider, then " | ", the label, and each byte as two upper-case hex digits followed
    // by a space. Lower-case input such as 0f is printed as 0F.
    QTest::newRow("read packet") << qint64(1234) << QByteArray("Read packet:  ") << hex("0057AB0f")
                                 << "      1234 | Read packet:  00 57 AB 0F ";
    QTest::newRow("zero ms") << qint64(0) << QByteArray("CRC Error: ") << hex("3B")
                             << "         0 | CRC Error: 3B ";
    QTest::newRow("ten digits") << qint64(1234567890) << QByteArray("Write packet: ") << hex("FF")
                                << "1234567890 | Write packet: FF ";
    QTest::newRow("wider than ten") << qint64(12345678901) << QByteArray("Assist received: ")
                                    << QByteArray() << "12345678901 | Assist received: ";
}

void TestTavoFrames::traceLine()
{
    QFETCH(qint64, ms);
    QFETCH(QByteArray, label);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(formatTraceLine(ms, label.constData(), u(bytes), bytes.size()), expected);
}

void TestTavoFrames::printbufferEmitsDebugLine()
{
    // The test runs turn the trace's category off.
    QLoggingCategory::setFilterRules(QStringLiteral("kadrel.bus.debug=true"));
    const QByteArray frame = kShortFrame;
    // The pattern accepts any leading spaces and digits because printbuffer takes the time itself.
    // The test fails if the line is not logged.
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression("^ *\\d+ \\| CRC Error: 3C 01 08 07 53 00 22 6D $"));
    printbuffer("CRC Error: ", u(frame), frame.size());
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestTavoFrames)
#include "tst_tavoframes.moc"
