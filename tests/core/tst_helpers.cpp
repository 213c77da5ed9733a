/*
 * Unit tests for shared helpers: a CRC-16 over byte buffers, a little-endian integer reader, an
 * in-place clamp, bounded C-string copy and append, a byte-count formatter, locale date formats
 * and a file digest check. Most tests are Qt data-driven pairs. The _data slot adds one row per
 * case, and the slot of the same name fetches the columns by name and checks the helper. CRC
 * results are also compared with a bit-at-a-time reference. The string helpers are checked through
 * guard bytes that must survive every call.
 */
#include <QtTest>

#include "datetime.h"
#include "imath.h"
#include "safecstring.h"
#include "utils.h"

#include <cstring>

namespace {

// Bit-at-a-time CRC-16/KERMIT, written independently of the table form.
uint16_t referenceCrc(const QByteArray& data, uint16_t initial)
{
    // The register starts at the caller's initial value and there is no final XOR, so an empty
    // input returns the initial value unchanged.
    uint16_t crc = initial;
    for (char c : data) {
        // Each byte enters at the low end of the register and its bits leave low bit first,
        // because the register shifts right.
        crc ^= static_cast<uint8_t>(c);
        // Eight single-bit steps per byte: when the bit shifted out is 1, the polynomial is XORed
        // in after the shift.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0x8408) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

// Views the array's storage as unsigned bytes for the helpers; the pointer is only usable while
// the array lives and is not changed.
const uint8_t* bytes(const QByteArray& data)
{
    return reinterpret_cast<const uint8_t*>(data.constData());
}

// A text field followed by guard bytes; no call may change anything past its size.
constexpr size_t kFieldMax = 16;
constexpr char kGuard = '\x5A';
struct Field
{
    // Four bytes wider than the largest size any test passes (16), so writes past the stated size
    // land on guard bytes rather than on other memory.
    char data[kFieldMax + 4];
    // Snapshot taken at construction, so guardIntact compares against the exact starting bytes,
    // old text included.
    char original[kFieldMax + 4];
    explicit Field(const QByteArray& initial)
    {
        // Guard bytes first, then the initial bytes, which must not exceed the 20-byte array; an
        // initial without a NUL is followed by guard bytes, not a terminator.
        std::memset(data, kGuard, sizeof(data));
        std::memcpy(data, initial.constData(), static_cast<size_t>(initial.size()));
        std::memcpy(original, data, sizeof(data));
    }
    // Checks only from index size to the end, so the helper may rewrite the first size bytes
    // freely; for size 8, bytes 8 to 19 must match.
    bool guardIntact(size_t size) const
    {
        return std::memcmp(data + size, original + size, sizeof(data) - size) == 0;
    }
};

// Collects Qt messages while a test installs it.
QStringList capturedMessages;
// Appends every message whatever its type or context; tests install it around one call and restore
// the previous handler right after.
void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    capturedMessages << message;
}

} // namespace

class TestHelpers : public QObject
{
    Q_OBJECT

private slots:
    void crcCheckValues_data();
    void crcCheckValues();
    void crcFrameWithOwnCrcGivesZero();
    void crcMatchesBitwiseReference();
    void crcNullBuffer();

    void getUintValues_data();
    void getUintValues();

    void checkLimitsValues_data();
    void checkLimitsValues();
    void checkLimitsNull();

    void strcpySafe_data();
    void strcpySafe();
    void strcpySafeNulls();
    void strcpySafeOverlap_data();
    void strcpySafeOverlap();

    void strcatSafe_data();
    void strcatSafe();
    void strcatSafeNulls();
    void strcatSafeOverlap();

    void sizeToHumanReadableValues_data();
    void sizeToHumanReadableValues();

    void dateFormats_data();
    void dateFormats();

    void fileHash_data();
    void fileHash();
    void fileHashMissingFileIsSilent();
    void fileHashUnopenable();
    void fileHashReadFailure();
};

// ---- CRC -------------------------------------------------------------------

void TestHelpers::crcCheckValues_data()
{
    // withInitial picks getCrc16Init over getCrc16; initial is also where the byte-wise fold
    // starts, so rows without an initial value use 0.
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("withInitial");
    QTest::addColumn<int>("initial");
    QTest::addColumn<int>("expected");

    // The digits 1 to 9 give 0x2189 both without an initial value and with initial 0, so getCrc16
    // acts like getCrc16Init starting at 0.
    QTest::newRow("check value") << QByteArray("123456789") << false << 0 << 0x2189;
    QTest::newRow("check value, init 0") << QByteArray("123456789") << true << 0 << 0x2189;
    QTest::newRow("check value, init FFFF") << QByteArray("123456789") << true << 0xFFFF << 0x6F91;
    QTest::newRow("empty") << QByteArray() << false << 0 << 0;
    // With no bytes the register comes back as given, whatever the initial value.
    QTest::newRow("empty, init FFFF") << QByteArray() << true << 0xFFFF << 0xFFFF;
    QTest::newRow("empty, init 1234") << QByteArray() << true << 0x1234 << 0x1234;
    QTest::newRow("one zero byte") << QByteArray(1, '\0') << false << 0 << 0;
    // Trace: the register starts at 0x0080; seven shifts of a 0 bit bring it to 0x0001, and the
    // eighth shifts out a 1, giving 0 ^ 0x8408 = 0x8408.
    QTest::newRow("one byte 0x80") << QByteArray(1, '\x80') << false << 0 << 0x8408;
}

void TestHelpers::crcCheckValues()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, withInitial);
    QFETCH(int, initial);
    QFETCH(int, expected);

    const uint32_t length = static_cast<uint32_t>(data.size());
    const uint16_t crc = withInitial ? getCrc16Init(bytes(data), length, static_cast<uint16_t>(initial))
                                     : getCrc16(bytes(data), length);
    QCOMPARE(int(crc), expected);

    // Folding byte by byte gives the same register.
    uint16_t reg = static_cast<uint16_t>(initial);
    // updateCrc16 changes the register through the pointer, one byte per call, so it must end
    // where the whole-buffer call ends for the same start value.
    for (char c : data)
        updateCrc16(&reg, static_cast<uint8_t>(c));
    QCOMPARE(int(reg), expected);
}

void TestHelpers::crcFrameWithOwnCrcGivesZero()
{
    // A bus-style frame: start, type, length, body, then its CRC low byte first.
    QByteArray frame = QByteArray::fromHex("3e0a0c011f2ee0019a7f");
    // CRC of the body alone, then appended low byte first.
    const uint16_t crc = getCrc16(bytes(frame), static_cast<uint32_t>(frame.size()));
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    // With no final XOR, a frame followed by its own CRC, low byte first, leaves the register at
    // zero, so a receiver can check a whole frame in one pass.
    QCOMPARE(int(getCrc16(bytes(frame), static_cast<uint32_t>(frame.size()))), 0);

    // A single flipped bit is caught.
    frame[3] = char(frame[3] ^ 0x04);
    QVERIFY(getCrc16(bytes(frame), static_cast<uint32_t>(frame.size())) != 0);
}

void TestHelpers::crcMatchesBitwiseReference()
{
    // A fixed seed makes every run use the same 200 buffers, so a failing case can be repeated.
    QRandomGenerator random(20240611);
    const uint16_t initials[] = {0x0000, 0xFFFF, 0x1D0F, 0x8408};
    for (int round = 0; round < 200; ++round) {
        // Lengths from 0 to 599, so both empty and long buffers occur.
        QByteArray data(int(random.bounded(600)), Qt::Uninitialized);
        for (char& c : data)
            c = char(random.bounded(256));
        for (uint16_t initial : initials) {
            const uint16_t got = getCrc16Init(bytes(data), static_cast<uint32_t>(data.size()), initial);
            // The reference is computed again only to build the failure text, which names the
            // round, length and initial value needed to repeat the case.
            if (got != referenceCrc(data, initial))
                QFAIL(qPrintable(QStringLiteral("round %1, length %2, initial %3: %4 != %5")
                                     .arg(round).arg(data.size()).arg(initial)
                                     .arg(got).arg(referenceCrc(data, initial))));
        }
    }
}

void TestHelpers::crcNullBuffer()
{
    // A null buffer counts as empty whatever the length: the result is the initial value, 0 for
    // getCrc16 and 0xABCD here.
    QCOMPARE(int(getCrc16(nullptr, 10)), 0);
    QCOMPARE(int(getCrc16Init(nullptr, 10, 0xABCD)), 0xABCD);
}

// ---- getUint / checkLimits --------------------------------------------------

void TestHelpers::getUintValues_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("length");
    QTest::addColumn<quint32>("expected");

    // Five bytes, used to show how many of them getUint reads for each length.
    const QByteArray five = QByteArray::fromHex("3412785699");
    // Little-endian: the first byte is the lowest, so 34 12 gives 0x1234.
    QTest::newRow("two bytes") << QByteArray::fromHex("3412") << 2 << quint32(0x1234);
    QTest::newRow("length 0") << QByteArray::fromHex("3412") << 0 << quint32(0);
    // A length of 0 or below reads nothing and gives 0.
    QTest::newRow("negative length") << QByteArray::fromHex("3412") << -1 << quint32(0);
    QTest::newRow("one byte") << five << 1 << quint32(0x34);
    // Trace: 0x34 + (0x12 << 8) + (0x78 << 16) = 0x781234.
    QTest::newRow("three bytes") << five << 3 << quint32(0x781234);
    QTest::newRow("four bytes") << five << 4 << quint32(0x56781234);
    // Only four bytes fit the 32-bit result; a fifth byte is ignored rather than shifted in.
    QTest::newRow("five bytes: first four count") << five << 5 << quint32(0x56781234);
    QTest::newRow("high bits stay unsigned") << QByteArray::fromHex("80ff7ffe") << 4 << quint32(0xFE7FFF80);
    // Bytes are taken as unsigned, so 0xFF adds 0xFF and no sign bits spread into the upper bytes.
    QTest::newRow("0xFF byte not sign-extended") << QByteArray::fromHex("ff00") << 2 << quint32(0xFF);
}

void TestHelpers::getUintValues()
{
    QFETCH(QByteArray, data);
    QFETCH(int, length);
    QFETCH(quint32, expected);
    QCOMPARE(getUint(bytes(data), length), expected);
}

void TestHelpers::checkLimitsValues_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("expected");

    QTest::newRow("below") << -3 << 0 << 100 << 0;
    QTest::newRow("above") << 250 << 0 << 100 << 100;
    QTest::newRow("inside") << 42 << 0 << 100 << 42;
    QTest::newRow("at min") << 0 << 0 << 100 << 0;
    QTest::newRow("at max") << 100 << 0 << 100 << 100;
    // When min exceeds max the value passes through unchanged, even if it lies outside both
    // bounds.
    QTest::newRow("min > max leaves value") << 7 << 10 << 5 << 7;
    QTest::newRow("min > max, value outside") << 200 << 10 << 5 << 200;
    QTest::newRow("min == max") << -50 << 3 << 3 << 3;
    // The whole int32 range leaves the lowest possible value as it is.
    QTest::newRow("full range") << INT32_MIN << INT32_MIN << INT32_MAX << INT32_MIN;
    // Both bounds negative: 0 lies above max and becomes -10.
    QTest::newRow("negative range") << 0 << -20 << -10 << -10;
}

void TestHelpers::checkLimitsValues()
{
    QFETCH(int, value);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, expected);
    // checkLimits works on an int32_t through a pointer, so the fetched int is copied into one
    // first.
    int32_t v = value;
    checkLimits(&v, min, max);
    QCOMPARE(int(v), expected);
}

void TestHelpers::checkLimitsNull()
{
    checkLimits(nullptr, 0, 10); // must simply return
}

// ---- strcpy_safe / strcat_safe ---------------------------------------------

void TestHelpers::strcpySafe_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QByteArray>("text");

    // The size counts the terminating NUL, so seven characters need 8 bytes; with 7 only six are
    // copied and the call returns false.
    QTest::newRow("7 chars into 8") << QByteArray("ABCDEFG") << 8 << true << QByteArray("ABCDEFG");
    QTest::newRow("7 chars into 7") << QByteArray("ABCDEFG") << 7 << false << QByteArray("ABCDEF");
    QTest::newRow("7 chars into 16") << QByteArray("ABCDEFG") << 16 << true << QByteArray("ABCDEFG");
    // Truncation keeps size - 1 bytes: size 4 gives three characters and a NUL at index 3.
    QTest::newRow("long into 4") << QByteArray("transmitter") << 4 << false << QByteArray("tra");
    // A one-byte field holds only the NUL, so any nonempty source ends up empty.
    QTest::newRow("into 1") << QByteArray("x") << 1 << false << QByteArray("");
    QTest::newRow("empty into 1") << QByteArray("") << 1 << true << QByteArray("");
    QTest::newRow("empty into 8") << QByteArray("") << 8 << true << QByteArray("");
    // The cut is by bytes, not characters: four source bytes into size 4 keep three, splitting the
    // second two-byte sequence.
    QTest::newRow("utf-8 bytes") << QByteArray("\xc5\x99\xc3\xa1") << 4 << false << QByteArray("\xc5\x99\xc3");
}

void TestHelpers::strcpySafe()
{
    QFETCH(QByteArray, source);
    QFETCH(int, size);
    QFETCH(bool, result);
    QFETCH(QByteArray, text);

    // The field starts with other text and guard bytes, so leftovers or overruns show up in the
    // checks.
    Field field("old text");
    QCOMPARE(strcpy_safe(field.data, size_t(size), source.constData()), result);
    QCOMPARE(QByteArray(field.data), text); // stops at the NUL, which lies within the field
    // Bytes from index size on must still hold their starting values, whether those are old text
    // or guard bytes.
    QVERIFY(field.guardIntact(size_t(size)));
}

void TestHelpers::strcpySafeNulls()
{
    Field field("old");
    // A null destination gives false.
    QVERIFY(!strcpy_safe(nullptr, 8, "abc"));
    // Size 0 gives false and leaves the field as it was.
    QVERIFY(!strcpy_safe(field.data, 0, "abc"));
    QCOMPARE(QByteArray(field.data, 3), QByteArray("old")); // size 0 writes nothing
    // A null source gives false but still empties the field by writing a NUL at its start.
    QVERIFY(!strcpy_safe(field.data, 8, nullptr));
    QCOMPARE(field.data[0], '\0');
    QCOMPARE(field.data[1], 'l'); // only the first byte changed
}

void TestHelpers::strcpySafeOverlap_data()
{
    QTest::addColumn<int>("destOffset");
    QTest::addColumn<int>("sourceOffset");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QByteArray>("text");

    // The buffer holds "0123456789" at offset 0.
    QTest::newRow("source ahead of destination") << 0 << 3 << 10 << true << QByteArray("3456789");
    // The destination starts three bytes after the source, so a plain forward copy would overwrite
    // source bytes before reading them; the expected text shows the whole source arrives intact.
    QTest::newRow("source behind destination") << 3 << 0 << 12 << true << QByteArray("0123456789");
    // Size 6 at offset 3 keeps five characters, 01234, with the NUL at buffer index 8.
    QTest::newRow("behind, truncated") << 3 << 0 << 6 << false << QByteArray("01234");
    // Copying a text onto itself keeps it; size 11 holds all ten digits and the NUL.
    QTest::newRow("same place") << 0 << 0 << 11 << true << QByteArray("0123456789");
    QTest::newRow("same place, truncated") << 0 << 0 << 5 << false << QByteArray("0123");
}

void TestHelpers::strcpySafeOverlap()
{
    QFETCH(int, destOffset);
    QFETCH(int, sourceOffset);
    QFETCH(int, size);
    QFETCH(bool, result);
    QFETCH(QByteArray, text);

    // 32 bytes: the widest case, offset 3 with size 12, reaches index 14, and the rest serves as
    // guard.
    char buffer[32];
    std::memset(buffer, kGuard, sizeof(buffer));
    // Eleven bytes copy the ten digits and their NUL.
    std::memcpy(buffer, "0123456789", 11);
    QCOMPARE(strcpy_safe(buffer + destOffset, size_t(size), buffer + sourceOffset), result);
    QCOMPARE(QByteArray(buffer + destOffset), text);
    // Bytes 0 to 10 hold the original text; nothing past the field may change.
    for (size_t i = qMax(size_t(11), size_t(destOffset + size)); i < sizeof(buffer); ++i)
        QCOMPARE(buffer[i], kGuard);
}

void TestHelpers::strcatSafe_data()
{
    QTest::addColumn<QByteArray>("initial"); // the field's first bytes; no NUL means an unterminated field
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QByteArray>("text");

    // Size 8 leaves room for seven characters; abc plus def is six.
    QTest::newRow("fits") << QByteArray("abc", 4) << QByteArray("def") << 8 << true << QByteArray("abcdef");
    QTest::newRow("exact fit") << QByteArray("abc", 4) << QByteArray("defg") << 8 << true << QByteArray("abcdefg");
    // One more than fits: the append stops at seven characters and returns false.
    QTest::newRow("one too many") << QByteArray("abc", 4) << QByteArray("defgh") << 8 << false << QByteArray("abcdefg");
    // Size 6 leaves two free characters after abc, so only 01 is appended.
    QTest::newRow("truncated") << QByteArray("abc", 4) << QByteArray("0123456789") << 6 << false << QByteArray("abc01");
    QTest::newRow("into empty") << QByteArray("", 1) << QByteArray("xyz") << 4 << true << QByteArray("xyz");
    QTest::newRow("empty source") << QByteArray("abc", 4) << QByteArray("") << 4 << true << QByteArray("abc");
    // With an empty source nothing needs room, so a full field still reports true.
    QTest::newRow("full field, empty source") << QByteArray("abc", 4) << QByteArray("") << 4 << true << QByteArray("abc");
    // abc and its NUL fill size 4; appending even one byte fails and the text stays.
    QTest::newRow("full field") << QByteArray("abc", 4) << QByteArray("d") << 4 << false << QByteArray("abc");
    // No NUL within the first size bytes means the field is not a valid string; it is reset to
    // empty and the call returns false.
    QTest::newRow("unterminated field reset") << QByteArray("abcdefgh") << QByteArray("x") << 8 << false << QByteArray("");
    // A NUL in the last byte is a full but valid field: it is kept, and the append fails.
    QTest::newRow("NUL at last byte") << QByteArray("abcdefg", 8) << QByteArray("x") << 8 << false << QByteArray("abcdefg");
    // Size 1 has room only for the NUL.
    QTest::newRow("size 1") << QByteArray("", 1) << QByteArray("x") << 1 << false << QByteArray("");
}

void TestHelpers::strcatSafe()
{
    QFETCH(QByteArray, initial);
    QFETCH(QByteArray, source);
    QFETCH(int, size);
    QFETCH(bool, result);
    QFETCH(QByteArray, text);

    // The row's initial bytes decide where, or whether, a NUL lies within the size.
    Field field(initial);
    QCOMPARE(strcat_safe(field.data, size_t(size), source.constData()), result);
    QCOMPARE(QByteArray(field.data), text);
    QVERIFY(field.guardIntact(size_t(size)));
}

void TestHelpers::strcatSafeNulls()
{
    Field field(QByteArray("abc", 4));
    // Each invalid argument returns false, and the field's text and guard bytes stay as they were.
    QVERIFY(!strcat_safe(nullptr, 8, "x"));
    QVERIFY(!strcat_safe(field.data, 8, nullptr));
    QVERIFY(!strcat_safe(field.data, 0, "x"));
    QCOMPARE(QByteArray(field.data), QByteArray("abc"));
    QVERIFY(field.guardIntact(4));
}

void TestHelpers::strcatSafeOverlap()
{
    // Appending a text to itself.
    char buffer[16];
    std::memset(buffer, kGuard, sizeof(buffer));
    std::memcpy(buffer, "abc", 4);
    // abcabc needs 7 bytes, which size 8 holds; the append overwrites the source's own NUL, yet
    // the full copy of abc arrives.
    QVERIFY(strcat_safe(buffer, 8, buffer));
    QCOMPARE(QByteArray(buffer), QByteArray("abcabc"));
    // abcabc plus itself needs 13 bytes; size 10 keeps nine characters, puts the NUL at index 9
    // and leaves index 10 alone.
    QVERIFY(!strcat_safe(buffer, 10, buffer));
    QCOMPARE(QByteArray(buffer), QByteArray("abcabcabc"));
    QCOMPARE(buffer[10], kGuard);

    // Appending the tail of the same field.
    std::memcpy(buffer, "hello", 6);
    // The source starts inside the destination at the first l, so llo is appended to give hellollo
    // within 12 bytes.
    QVERIFY(strcat_safe(buffer, 12, buffer + 2));
    QCOMPARE(QByteArray(buffer), QByteArray("hellollo"));
}

// ---- sizeToHumanReadable ----------------------------------------------------

void TestHelpers::sizeToHumanReadableValues_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");

    // Below the first step the exact count is printed with B.
    QTest::newRow("0") << qint64(0) << "0 B";
    QTest::newRow("1") << qint64(1) << "1 B";
    // The unit changes only above 1000, so 1000 itself stays in bytes.
    QTest::newRow("1000 stays bytes") << qint64(1000) << "1000 B";
    QTest::newRow("1001") << qint64(1001) << "1 kB";
    // Halves round to the even neighbour: 1.5 becomes 2 and 2.5 also becomes 2.
    QTest::newRow("1500 half to even") << qint64(1500) << "2 kB";
    QTest::newRow("2500 half to even") << qint64(2500) << "2 kB";
    // 999999 is 999.999 kB and rounds to 1000 kB, since the unit is chosen from the byte count,
    // not from the rounded number.
    QTest::newRow("999999") << qint64(999999) << "1000 kB";
    QTest::newRow("1000000") << qint64(1000000) << "1000 kB";
    // One byte over 1000000 moves to MB.
    QTest::newRow("1000001") << qint64(1000001) << "1 MB";
    QTest::newRow("1500000") << qint64(1500000) << "2 MB";
    QTest::newRow("2500000") << qint64(2500000) << "2 MB";
    // 3.5 rounds to the even 4, so halves go neither always up nor always down.
    QTest::newRow("3500000") << qint64(3500000) << "4 MB";
    // Units step by 1000, so 2147483647 is about 2.1 GB; the next row needs more than 32 bits.
    QTest::newRow("int32 max") << qint64(2147483647) << "2 GB";
    QTest::newRow("3000000000 beyond 32 bits") << qint64(3000000000LL) << "3 GB";
    // Binary multiples are divided by 1000 as well: 5 × 1024^4 = 5497558138880 bytes is 5.4976 TB
    // and prints 5 TB.
    QTest::newRow("5 TiB") << qint64(5) * 1024 * 1024 * 1024 * 1024 << "5 TB";
    QTest::newRow("5 TB") << qint64(5000000000000LL) << "5 TB";
    QTest::newRow("1000 TB stays TB") << qint64(1000000000000000LL) << "1000 TB";
    // TB is the largest unit, so larger counts print big TB numbers: 123456789000000000 is
    // 123456.789 TB, rounded to 123457.
    QTest::newRow("beyond TB stays TB") << qint64(123456789000000000LL) << "123457 TB";
    // 9223372036854775807 / 10^12 is 9223372.04, printed as 9223372 TB.
    QTest::newRow("int64 max") << std::numeric_limits<qint64>::max() << "9223372 TB";
    // Negative counts, down to the smallest qint64, print as 0 B.
    QTest::newRow("negative") << qint64(-5) << "0 B";
    QTest::newRow("int64 min") << std::numeric_limits<qint64>::min() << "0 B";
}

void TestHelpers::sizeToHumanReadableValues()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(sizeToHumanReadable(bytes), text);
}

// ---- DateTime ----------------------------------------------------------------

void TestHelpers::dateFormats_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("localeDate"); // what this Qt build gives, checked first
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("dateTime");

    // Each row gives the locale's short date format and the expected results: two-digit years
    // become four-digit, and the date-time format is the date, a space and a time pattern.
    QTest::newRow("German, dd.MM.yy") << QLocale(QLocale::German, QLocale::Germany)
        << "dd.MM.yy" << "dd.MM.yyyy" << "dd.MM.yyyy HH:mm";
    QTest::newRow("Czech, dd.MM.yy") << QLocale(QLocale::Czech, QLocale::CzechRepublic)
        << "dd.MM.yy" << "dd.MM.yyyy" << "dd.MM.yyyy H:mm";
    QTest::newRow("US English, M/d/yy") << QLocale(QLocale::English, QLocale::UnitedStates)
        << "M/d/yy" << "M/d/yyyy" << "M/d/yyyy h:mm AP";
    QTest::newRow("Korean, year first") << QLocale(QLocale::Korean, QLocale::SouthKorea)
        << "yy. M. d." << "yyyy. M. d." << "yyyy. M. d. AP h:mm";
    // Formats that already have four y stay as they are.
    QTest::newRow("British English, four y unchanged") << QLocale(QLocale::English, QLocale::UnitedKingdom)
        << "dd/MM/yyyy" << "dd/MM/yyyy" << "dd/MM/yyyy HH:mm";
    QTest::newRow("Japanese, four y unchanged") << QLocale(QLocale::Japanese, QLocale::Japan)
        << "yyyy/MM/dd" << "yyyy/MM/dd" << "yyyy/MM/dd H:mm";
}

void TestHelpers::dateFormats()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, localeDate);
    QFETCH(QString, date);
    QFETCH(QString, dateTime);

    // Comparing Qt's own format first means a failure here points at the locale data rather than
    // at DateTime.
    QCOMPARE(locale.dateFormat(QLocale::ShortFormat), localeDate);
    QCOMPARE(DateTime::shortDateFormat(locale), date);
    QCOMPARE(DateTime::shortDateTimeFormat(locale), dateTime);

    // Dates shown with the widened formats carry the full year.
    const QDate day(2024, 3, 9);
    QVERIFY(locale.toString(day, date).contains(QLatin1String("2024")));
    QVERIFY(locale.toString(QDateTime(day, QTime(14, 5)), dateTime).contains(QLatin1String("2024")));
}

// ---- Cryptographic::validateFileHash -----------------------------------------

void TestHelpers::fileHash_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("digest");

    const QString abcSha1 = QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d");
    const QString emptySha1 = QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709");
    const int sha1 = QCryptographicHash::Sha1;

    QTest::newRow("lower-case match") << QByteArray("abc") << sha1 << abcSha1 << true << abcSha1;
    // Upper-case expected text still matches, while the digest written out stays lower case.
    QTest::newRow("upper-case match") << QByteArray("abc") << sha1 << abcSha1.toUpper() << true << abcSha1;
    // On a mismatch the call returns false but still writes the digest it computed.
    QTest::newRow("wrong digest") << QByteArray("abd") << sha1 << abcSha1 << false
                                  << QStringLiteral("cb4cc28df0fdbe0ecf9d9662e294b118092a5735");
    // An empty expected digest never matches, yet the computed digest is still reported.
    QTest::newRow("empty expected") << QByteArray("abc") << sha1 << QString() << false << abcSha1;
    QTest::newRow("empty file") << QByteArray() << sha1 << emptySha1 << true << emptySha1;
    // The algorithm comes from the row, so MD5 is checked the same way as SHA-1.
    QTest::newRow("md5") << QByteArray("abc") << int(QCryptographicHash::Md5)
                         << QStringLiteral("900150983CD24FB0D6963F7D28E17F72") << true
                         << QStringLiteral("900150983cd24fb0d6963f7d28e17f72");

    // Larger than one read chunk, and not a multiple of it.
    QByteArray image(300001, Qt::Uninitialized);
    // A fixed byte pattern, so the expected digest is computed here instead of being written out.
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 131 + (i >> 7)) & 0xFF);
    const QString imageSha1 = QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha1).toHex());
    QTest::newRow("several chunks") << image << sha1 << imageSha1 << true << imageSha1;
    QByteArray changedTail = image;
    // Only the final byte differs, so the last, partial chunk must be hashed as well.
    changedTail[changedTail.size() - 1] = char(changedTail.at(changedTail.size() - 1) ^ 1);
    QTest::newRow("several chunks, last byte differs") << changedTail << sha1 << imageSha1 << false
        << QString::fromLatin1(QCryptographicHash::hash(changedTail, QCryptographicHash::Sha1).toHex());
}

void TestHelpers::fileHash()
{
    QFETCH(QByteArray, content);
    QFETCH(int, algorithm);
    QFETCH(QString, expected);
    QFETCH(bool, result);
    QFETCH(QString, digest);

    // Each row writes its content to a new file in a temporary folder, removed when dir goes out
    // of scope.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("image.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    const auto hashAlgorithm = QCryptographicHash::Algorithm(algorithm);
    // Preset to a marker so the test can tell whether the call wrote the digest.
    QString out = QStringLiteral("untouched");
    QCOMPARE(Cryptographic::validateFileHash(path, expected, hashAlgorithm, &out), result);
    QCOMPARE(out, digest);
    // The call without the out parameter must give the same result.
    QCOMPARE(Cryptographic::validateFileHash(path, expected, hashAlgorithm), result);
}

void TestHelpers::fileHashMissingFileIsSilent()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("missing.bin"));
    QString out = QStringLiteral("untouched");

    // The handler is installed only around the call and restored right after it, so messages from
    // elsewhere are not captured.
    capturedMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    const bool ok = Cryptographic::validateFileHash(
        path, QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709"), QCryptographicHash::Sha1, &out);
    qInstallMessageHandler(previous);

    QVERIFY(!ok);
    QCOMPARE(out, QStringLiteral("untouched"));
    // A missing file returns false without writing the digest or logging anything.
    QCOMPARE(capturedMessages, QStringList());
}

void TestHelpers::fileHashUnopenable()
{
    // A directory exists but cannot be opened as a file (this holds for root as well).
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder's own path is passed as the file to hash.
    const QString path = dir.path();
    QString out = QStringLiteral("untouched");
    // The open failure is logged at debug level with the quoted path; ignoreMessage fails the test
    // if that exact message does not appear.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("File \"%1\" read error.").arg(path)));
    QVERIFY(!Cryptographic::validateFileHash(path, QString(), QCryptographicHash::Sha1, &out));
    QCOMPARE(out, QStringLiteral("untouched"));
}

void TestHelpers::fileHashReadFailure()
{
    // The process's own memory file opens fine, but reading it from offset 0 fails.
    const QString path = QStringLiteral("/proc/self/mem");
    // Skipped where the file does not exist, as on systems without /proc.
    if (!QFileInfo::exists(path))
        QSKIP("no /proc/self/mem on this system");
    QString out = QStringLiteral("untouched");
    // Opening succeeds here, so the same message must come from the read step; the digest stays
    // unset.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("File \"%1\" read error.").arg(path)));
    QVERIFY(!Cryptographic::validateFileHash(path, QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709"),
                                             QCryptographicHash::Sha1, &out));
    QCOMPARE(out, QStringLiteral("untouched"));
}

// Runs the test object without creating an application object.
QTEST_APPLESS_MAIN(TestHelpers)
#include "tst_helpers.moc"
