// Files that are not logs, logs cut short and logs with odd lines, through each reader;
// the first timestamp of a native log; reading a log on a thread of its own.

#include <QtTest>

#include "csvlogloader.h"
#include "logloadjob.h"
#include "packagedump.h"
#include "telemetrydata.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>

namespace {

// KADREL_TEST_DATA is a string-literal macro naming the data folder. A missing fixture reads as
// empty, which the QVERIFY in files_data catches.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(KADREL_TEST_DATA "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bytes as a file of an image or archive has them: every value, zero bytes among them.
QByteArray binaryJunk(int size, quint32 seed)
{
    // Seeded, so each seed gives the same bytes on every run and a failing row can be repeated
    // exactly.
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// Text that is no log but whose lines split into fields like log lines do: its first
// field reads as time 0, so that a reader taking malformed numbers as 0 would make
// sensors of it.
QByteArray textJunk()
{
    // The header line and the two lines after it each have five fields, just as a description line
    // does.
    return "name;size;kind;label;unit\nfoo.png;1234;image;picture;px\nbar;baz;qux;quux;corge\n";
}

// A minimal native log: a model line, an empty comment line, one sensor with one parameter, two
// samples and one message. The id field 0000100002 holds the low half 00001 first and the high
// half 00002 second, so the id is 2 × 65536 + 1 = 131073.
const QByteArray kNative = "# Heli\n# \n"
                           "000000000;0000100002;0;CURR; \n"
                           "000000000;0000100002;1;Voltage;V\n"
                           "000000101;0000100002;1;1;1;120\n"
                           "000000201;0000100002;1;1;1;118\n"
                           "000000301;0000100002;15;16;0;Low;2;0\n";
// Times count from the first data line: 101 and 201 dump as 0 and 100, and the message at 301
// dumps as 200. The group "1;1;1;120" is parameter 1, type 1, one decimal and raw value 120. The
// message's trailing fields 2;0 give class 2 and type 0.
const QString kNativeDump = QStringLiteral("model:Heli comment:\nS131073:CURR\nP1:Voltage[V] 0/1/1/120 100/1/1/118\n"
                                           "M131073@200:2/0:Low");

// A literal with the zero bytes it holds.
template <int N>
QByteArray bytes(const char (&text)[N])
{
    // N counts the literal's closing zero, so N - 1 keeps every byte before it, embedded zeros
    // included. A QByteArray built from a plain char pointer would stop at the first zero.
    return QByteArray(text, N - 1);
}

QByteArray insertAt(QByteArray bytes, const QByteArray& marker, const QByteArray& inserted)
{
    const int at = bytes.indexOf(marker);
    // When the marker is missing the result is empty, so files() fails on its first QVERIFY
    // instead of testing an unchanged log.
    return at < 0 ? QByteArray() : bytes.insert(at, inserted);
}

// One NMEA sentence with its check sum, without line end.
QByteArray sentence(const QByteArray& body)
{
    // The check sum is the XOR of every byte between '$' and '*', written as two upper-case hex
    // digits, so a sum of 0x5 becomes "05".
    uchar sum = 0;
    for (const char c : body)
        sum ^= uchar(c);
    return '$' + body + '*' + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0');
}

// Receiver packets as binary protocols send them between NMEA sentences: a sync
// header, a length and a payload holding zero bytes, line feeds and '$'.
QByteArray binaryPacket(quint32 seed)
{
    QRandomGenerator random(seed);
    // The payload is 60 to 119 bytes long, so its length fits the single length byte written after
    // the header. About a quarter of its bytes are forced to zero, and the other bytes may be zero
    // as well.
    QByteArray payload(60 + int(random.bounded(60)), '\0');
    for (char& byte : payload)
        byte = char(random.bounded(4) == 0 ? 0 : random.bounded(256));
    // Every payload holds a line feed and a '$' at fixed places, so a reader that splits on line
    // ends or looks for '$' meets a fragment that starts like a line or a sentence.
    payload[7] = '\n';
    payload[20] = '$';
    // A zero byte follows the length byte, and two fixed bytes close the packet.
    return QByteArray("\xb5\x62\x01\x07", 4) + char(payload.size()) + '\0' + payload + "\x5c\x3e";
}

// The same without zero bytes (some protocols' packets have none).
QByteArray binaryPacketWithoutZeros(quint32 seed)
{
    QByteArray packet = binaryPacket(seed);
    // Turning the zeros into 0x01 means the packet cannot be recognised by its zero bytes. The
    // added bytes at both ends give it a different frame from binaryPacket's.
    packet.replace('\0', '\x01');
    return QByteArray("\xa0\xa2", 2) + packet + "\xb0\xb3";
}

quint32 crc32(const QByteArray& data)
{
    // This is the bitwise CRC-32 that the gzip trailer holds. The expression 0u - (crc & 1u) is
    // all ones when the low bit is set and zero otherwise, so the polynomial is XORed in only for
    // a set bit.
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= uchar(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A gzip file of data.
QByteArray gzip(const QByteArray& data)
{
    // qCompress gives a 4-byte length and a zlib stream: a 2-byte header, the deflate
    // data and a 4-byte check sum.
    const QByteArray zlib = qCompress(data).mid(4);
    // A fixed ten-byte gzip header, followed unchanged by the raw deflate data taken from the zlib
    // stream.
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    // Drops the 2-byte zlib header and the 4-byte zlib check sum at the end, which leaves the bare
    // deflate stream.
    out += zlib.mid(2, zlib.size() - 6);
    // Writes the least significant byte first, which is the byte order of the gzip trailer.
    const auto append32 = [&out](quint32 value) {
        for (int i = 0; i < 4; ++i)
            out += char(value >> (8 * i));
    };
    append32(crc32(data));
    // gzip stores the length modulo 2^32. The 50 copies of kNative used below come to 8600 bytes.
    append32(quint32(data.size()));
    return out;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An empty path, which findExecutable or qtCoreLibrary give when nothing is found, reads as
    // empty content; binariesStayRefused skips such a row.
    return !path.isEmpty() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file of the Qt library this test runs with.
QString qtCoreLibrary()
{
    // /proc/self/maps is found only on Linux. Elsewhere the open fails and the row that uses it is
    // skipped.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // The first '/' on a mapping line starts its file path, which runs to the line end. The
        // first line that names libQt5Core wins.
        const int at = line.indexOf('/');
        if (at >= 0 && line.contains("libQt5Core"))
            return QString::fromLocal8Bit(line.mid(at));
    }
    return QString();
}

QString writeTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A short write counts as a failure, so a test never reads a truncated copy of its content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    // The file is closed before returning, so every byte is written when a loader opens the path.
    file.close();
    return path;
}

// Reads until asked to stop, reporting some progress; fails when cancelled.
class StallingLoader : public LogFileLoader
{
public:
    // Atomic because the loader's thread writes it while the test thread polls it with
    // QTRY_VERIFY.
    static std::atomic<bool> running;
    explicit StallingLoader(QIODevice* device) : LogFileLoader(device) {}
    bool loadLog(TelemetryDataPackage*) override
    {
        running = true;
        // One byte is reported, so the job has clearly started, yet with the 172 bytes of kNative
        // its progress still reads 0, as cancelledJobKeepsThePackage checks.
        reportConsumed(1);
        // Only cancellation ends this loop, so the test decides how long the load lasts.
        while (!isCancelled())
            QThread::msleep(1);
        // Cleared only after the loop has ended, which lets the test tell whether the thread
        // really stopped.
        running = false;
        return false;
    }
};
std::atomic<bool> StallingLoader::running{false};

// Handed to setLoaderFactory; each call makes a new StallingLoader over the device it is given.
LogFileLoader* makeStalling(QIODevice* device)
{
    return new StallingLoader(device);
}

} // namespace

class TestLogIntegrity : public QObject
{
    Q_OBJECT

private slots:
    void files_data();
    void files();
    void nmeaWithBinaryPackets();
    void binariesStayRefused_data();
    void binariesStayRefused();
    void endedEarlyIsAnnounced();
    void firstTimestampOfUndescribedLines_data();
    void firstTimestampOfUndescribedLines();
    void jobOnItsOwnThread_data();
    void jobOnItsOwnThread();
    void cancelledJobKeepsThePackage();
};

// The file name's extension chooses the format read. The other columns are the bytes, whether the
// load succeeds, and whether it reports an early end.
void TestLogIntegrity::files_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<bool>("endedEarly");
    // For native logs, the package as text; for the other formats the number of sensors.
    QTest::addColumn<QString>("expected");

    const QByteArray nmea = fixture("basic.nmea");
    const QByteArray zml = fixture("basic.zml");
    // Without the fixtures, the NMEA and XML rows would only test empty files.
    QVERIFY(!nmea.isEmpty() && !zml.isEmpty());

    // Not logs: refused like an empty file.
    QTest::newRow("native: binary junk") << "a.log" << binaryJunk(20000, 1) << false << false << QString();
    QTest::newRow("native: text junk") << "a.log" << textJunk() << false << false << QString();
    // The trailing line feed makes one complete line of 8192 zeros, so its refusal is not an early
    // end.
    QTest::newRow("native: only zero bytes") << "a.log" << QByteArray(8192, '\0') + '\n' << false << false << QString();
    QTest::newRow("nmea: binary junk") << "a.nmea" << binaryJunk(20000, 3) << false << false << QString();
    QTest::newRow("nmea: only zero bytes") << "a.nmea" << QByteArray(8192, '\0') + '\n' << false << false << QString();
    QTest::newRow("xml: binary junk") << "a.zml" << binaryJunk(20000, 4) << false << false << QString();
    // XML does not allow a zero character, so a single zero before the first "<entity" makes the
    // whole document refused.
    QTest::newRow("xml: zero byte in the middle")
        << "a.zml" << insertAt(zml, "<entity", QByteArray("\0", 1)) << false << false << QString();

    // A line damaged by zero bytes in its numbers is skipped like any line that is no
    // record (what a power cut leaves on a card); the rest of the log loads.
    QTest::newRow("native: zero byte in a data line")
        << "a.log" << insertAt(kNative, "120\n", QByteArray("1\0", 2)) << true << false
        << QStringLiteral("model:Heli comment:\nS131073:CURR\nP1:Voltage[V] 0/1/1/118\nM131073@100:2/0:Low");
    // The 64 zeros and a line feed form a line of their own before the second sample. That line is
    // dropped and every time keeps its value.
    QTest::newRow("native: zeros between lines")
        << "a.log" << insertAt(kNative, "000000201", QByteArray(64, '\0') + '\n') << true << false << kNativeDump;
    // A whole 4 KiB block of zeros likewise neither stops the load nor shifts any time.
    QTest::newRow("native: 4 KiB zero block between lines")
        << "a.log" << insertAt(kNative, "000000201", QByteArray(4096, '\0') + '\n') << true << false << kNativeDump;
    // The marker lies inside the id field of the first sample, so the zeros break that line. The
    // sample at 201 becomes the first and dumps at 0, and the message at 301 dumps at 100, as in
    // the single-zero row.
    QTest::newRow("native: 4 KiB zero block inside a line")
        << "a.log" << insertAt(kNative, "00100002;1;1;1;120", QByteArray(4096, '\0')) << true << false
        << QStringLiteral("model:Heli comment:\nS131073:CURR\nP1:Voltage[V] 0/1/1/118\nM131073@100:2/0:Low");
    // Each added line has a zero in a different field: a description's parameter number, the time,
    // the sensor id, a value, the decimals, a message's second field and a message's class. Each
    // of these lines is dropped. The last line's zero comes after all of the message's fields, so
    // "Ok" at 501 stays and dumps at 500 − 101 + 1 = 400.
    QTest::newRow("native: zero bytes in every kind of field")
        << "a.log"
        << kNative + bytes("000000000;0000100002;\0;Bad;V\n"
                           "00000\0" "401;0000100002;1;1;1;1\n"
                           "000000401;000010000\0;1;1;1;2\n"
                           "000000401;0000100002;1;1;1;3\0\n"
                           "000000401;0000100002;1;1;\0;4\n"
                           "000000401;0000100002;15;1\0;0;Bad;2;0\n"
                           "000000401;0000100002;15;16;0;Bad;\0;0\n"
                           "000000501;0000100002;15;16;0;Ok;2;0;\0\n")
        << true << false
        << QStringLiteral("model:Heli comment:\nS131073:CURR\nP1:Voltage[V] 0/1/1/120 100/1/1/118\n"
                          "M131073@200:2/0:Low\nM131073@400:2/0:Ok");
    // 5000 junk bytes after the log, ended by a line feed, leave the records unchanged and report
    // no early end.
    QTest::newRow("native: log then binary junk")
        << "a.log" << kNative + binaryJunk(5000, 2) + "\n" << true << false << kNativeDump;
    QTest::newRow("nmea: zero byte in the middle")
        << "a.nmea" << insertAt(nmea, "$GPGGA,120003", QByteArray("\0\n", 2)) << true << false << QStringLiteral("1");

    // Logs with a few odd lines still load, the odd lines add nothing.
    QTest::newRow("native: stray lines")
        << "a.log"
        << insertAt(insertAt(kNative, "000000201", "Dear diary, today I flew.\n\n000000150;0000100002;1;1\n"),
                    "000000000;0000100002;1", "%%%;\n")
        << true << false << kNativeDump;
    QTest::newRow("nmea: stray line") << "a.nmea" << nmea << true << false << QStringLiteral("1");
    QTest::newRow("native: zero byte in a label and a message")
        << "a.log"
        << insertAt(insertAt(kNative, "age;V", QByteArray("\0", 1)), "ow;2;0", QByteArray("\0", 1))
        << true << false
        << QStringLiteral("model:Heli comment:\nS131073:CURR\nP1:Volt\\u0000age[V] 0/1/1/120 100/1/1/118\n"
                          "M131073@200:2/0:L");

    // Cut short: the whole lines load, the cut one is left out.
    QTest::newRow("native: cut after a separator") << "a.log" << kNative + "000000401;0000100002;1;1;1;" << true
                                                   << true << kNativeDump;
    // In every cut row the last line lacks its line end and is incomplete, so the load succeeds
    // but reports an early end.
    QTest::newRow("native: cut inside a group") << "a.log" << kNative + "000000401;0000100002;1;1" << true << true
                                                << kNativeDump;
    QTest::newRow("native: cut inside a description")
        << "a.log" << kNative + "000000000;0000100002;2;Curr" << true << true << kNativeDump;
    QTest::newRow("native: cut inside a message") << "a.log" << kNative + "000000401;0000100002;15;16;0;Hel"
                                                  << true << true << kNativeDump;
    // Trailing zeros without a line end count as a cut line, unlike the rows where a line feed
    // closes them.
    QTest::newRow("native: cut in a run of zeros") << "a.log" << kNative + QByteArray(4096, '\0') << true << true
                                                   << kNativeDump;
    // The last field may have been cut short: it is left out, the whole fields before it
    // are kept.
    QTest::newRow("native: cut after the last digit") << "a.log" << kNative + "000000401;0000100002;1;1;1;117"
                                                      << true << true << kNativeDump;
    // The group "1;1;1;117" is whole, so the sample at 401 dumps at 300. The group cut after "2;1"
    // is dropped.
    QTest::newRow("native: cut in the middle of a value group")
        << "a.log" << kNative + "000000401;0000100002;1;1;1;117;2;1" << true << true
        << QStringLiteral("model:Heli comment:\nS131073:CURR\nP1:Voltage[V] 0/1/1/120 100/1/1/118 300/1/1/117\n"
                          "M131073@200:2/0:Low");
    // The second group's value "11" may be cut, so only that group is dropped; 117 is kept.
    QTest::newRow("native: cut inside the second value")
        << "a.log" << kNative + "000000401;0000100002;1;1;1;117;1;1;1;11" << true << true
        << QStringLiteral("model:Heli comment:\nS131073:CURR\nP1:Voltage[V] 0/1/1/120 100/1/1/118 300/1/1/117\n"
                          "M131073@200:2/0:Low");
    // The description stops after its label's separator and still adds the sensor. Its id field
    // 0000700000 holds low half 7 and high half 0, so the sensor is S7.
    QTest::newRow("native: cut after a sensor's label")
        << "a.log" << kNative + "000000000;0000700000;0;GPS;" << true << true
        << QStringLiteral("model:Heli comment:\nS131073:CURR\nP1:Voltage[V] 0/1/1/120 100/1/1/118\nS7:GPS\n"
                          "M131073@200:2/0:Low");
    // A message cut inside its type keeps its whole class; one cut inside its class is a
    // message of class 2.
    QTest::newRow("native: cut inside a message's type")
        << "a.log" << kNative + "000000401;0000100002;15;16;0;Full;7;1" << true << true
        << QStringLiteral("model:Heli comment:\nS131073:CURR\nP1:Voltage[V] 0/1/1/120 100/1/1/118\n"
                          "M131073@200:2/0:Low\nM131073@300:7/0:Full");
    QTest::newRow("native: cut inside a message's class")
        << "a.log" << kNative + "000000401;0000100002;15;16;0;Full;7" << true << true
        << QStringLiteral("model:Heli comment:\nS131073:CURR\nP1:Voltage[V] 0/1/1/120 100/1/1/118\n"
                          "M131073@200:2/0:Low\nM131073@300:2/0:Full");
    // A trailing carriage return counts as a complete line end, so the sample at 401 is kept and
    // no early end is reported.
    QTest::newRow("native: cut between carriage return and line feed")
        << "a.log" << kNative + "000000401;0000100002;1;1;1;117\r" << true << false
        << QStringLiteral("model:Heli comment:\nS131073:CURR\nP1:Voltage[V] 0/1/1/120 100/1/1/118 300/1/1/117\n"
                          "M131073@200:2/0:Low");
    // Trailing blanks and a carriage return form no cut line.
    QTest::newRow("native: white space after the last line")
        << "a.log" << kNative + " \r" << true << false << kNativeDump;
    // The earlier whole sentences still give the single sensor.
    QTest::newRow("nmea: cut inside a sentence")
        << "a.nmea" << nmea + "$GPGGA,120010.00,4916.5" << true << true << QStringLiteral("1");
    // A complete sentence with a valid check sum needs no line end, so it is not an early end.
    QTest::newRow("nmea: whole last sentence without line end")
        << "a.nmea" << nmea + sentence("GPGGA,120005.00,4916.500,N,12311.170,W,1,08,0.9,548.0,M,46.9,M,,")
        << true << false << QStringLiteral("1");
    // XML has no records of its own: a document cut short is not well-formed.
    QTest::newRow("xml: cut short") << "a.zml" << zml.left(zml.size() - 30) << false << false << QString();
}

void TestLogIntegrity::files()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(bool, loads);
    QFETCH(bool, endedEarly);
    QFETCH(QString, expected);
    // Catches a row whose insertAt missed its marker.
    QVERIFY(!content.isEmpty());

    QTemporaryDir dir;
    const QString path = writeTemp(dir, fileName, content);
    QVERIFY(!path.isEmpty());

    TelemetryData data;
    TelemetryDataPackage previous;
    // The earlier package holds sensor 99, so the checks below show that even a refused file
    // replaces it with an empty package.
    previous.getData()->append(TelemetrySensor(99, QStringLiteral("old")));
    data.setDataPackage(previous);
    QSignalSpy changed(&data, &TelemetryData::sensorsChanged);
    QSignalSpy loaded(&data, &TelemetryData::logFileLoaded);
    QSignalSpy status(&data, &TelemetryData::statusChanged);

    // QtTest fails the row if an ignored message does not appear, so this also requires the
    // warning.
    if (endedEarly)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ends early"));
    QCOMPARE(data.loadData(path), loads);
    // sensorsChanged fires exactly once, whether or not the file loads.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(loaded.count(), loads ? 1 : 0);
    // statusChanged fires only for an early end.
    QCOMPARE(status.count(), endedEarly ? 1 : 0);
    const TelemetryDataPackage* package = data.getPackage();
    if (!loads) {
        QVERIFY(package->isEmpty());
        return;
    }
    if (fileName.endsWith(QLatin1String(".log")))
        QCOMPARE(dumpPackage(*package), expected);
    else
        QCOMPARE(QString::number(package->getConstData()->size()), expected);

    // A stored log reads the same way.
    if (fileName.endsWith(QLatin1String(".log"))) {
        TelemetryData stored;
        if (endedEarly)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ends early"));
        // The load from memory must give the same dump as the load from the file, early-end
        // warning included.
        QVERIFY(stored.loadData(content, QDateTime(), 4));
        QCOMPARE(dumpPackage(*stored.getPackage()), expected);
    }
}

void TestLogIntegrity::nmeaWithBinaryPackets()
{
    // A receiver log: binary packets between the sentences, each packet ending a line of
    // its own here. The packets give nothing; every sentence gives what it gives alone.
    const QByteArray nmea = fixture("basic.nmea");
    QByteArray mixed;
    quint32 seed = 10;
    // Each packet follows one sentence on a line of its own. Seeds run from 10 upward, and every
    // seed divisible by 3 (12, 15, …) picks the packet without zeros.
    for (const QByteArray& line : nmea.split('\n')) {
        if (line.isEmpty())
            continue;
        mixed += line + '\n';
        mixed += (seed % 3 == 0 ? binaryPacketWithoutZeros(seed) : binaryPacket(seed)) + '\n';
        ++seed;
    }
    // Proves that packets holding zeros are present, so zero bytes really sit among the sentences.
    QVERIFY(mixed.count('\0') > 50);

    QTemporaryDir dir;
    TelemetryData clean;
    QVERIFY(clean.loadData(writeTemp(dir, QStringLiteral("clean.nmea"), nmea)));
    TelemetryData data;
    QVERIFY(data.loadData(writeTemp(dir, QStringLiteral("mixed.nmea"), mixed)));
    // The clean load is the reference; headers are left out of both dumps.
    const QString expected = dumpPackage(*clean.getPackage(), false);
    // Each sample adds three slashes, so the reference must hold real samples and two empty loads
    // cannot pass.
    QVERIFY(expected.count(QLatin1Char('/')) > 20);
    QCOMPARE(dumpPackage(*data.getPackage(), false), expected);
    QCOMPARE(data.getPackage()->getMaxTimestamp(), clean.getPackage()->getMaxTimestamp());

    // A zero byte in a sentence keeps its check sum: the sentence gives nothing, as
    // though it were not there.
    const QByteArray sentence = "$GPGGA,120004.50,4916.490,S,12311.160,E,1,09,0.9,-12.3,M,46.9,M,,*65\r\n";
    QVERIFY(nmea.contains(sentence));
    QByteArray damaged = nmea;
    // indexOf("-12.3") + 3 is the position of '.', so the altitude becomes "-12", a zero and ".3",
    // while the check sum *65 stays as it was.
    damaged.replace(sentence, QByteArray(sentence).insert(sentence.indexOf("-12.3") + 3, '\0'));
    QByteArray without = nmea;
    without.replace(sentence, QByteArray());
    TelemetryData withoutData;
    QVERIFY(withoutData.loadData(writeTemp(dir, QStringLiteral("without.nmea"), without)));
    TelemetryData damagedData;
    QVERIFY(damagedData.loadData(writeTemp(dir, QStringLiteral("damaged.nmea"), damaged)));
    // Shows that this sentence adds something, so the comparison below means something.
    QVERIFY(dumpPackage(*withoutData.getPackage(), false) != expected);
    QCOMPARE(dumpPackage(*damagedData.getPackage(), false), dumpPackage(*withoutData.getPackage(), false));
}

void TestLogIntegrity::binariesStayRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    // Zeros become 0x01, so these bytes cannot be refused for their zero bytes alone.
    QByteArray noZeros = binaryJunk(200000, 6);
    noZeros.replace('\0', '\x01');
    QByteArray text;
    // Fifty copies of kNative, 8600 bytes of a valid log, which gzip then compresses.
    for (int i = 0; i < 50; ++i)
        text += kNative;
    QTest::newRow("ls") << readAll(QStandardPaths::findExecutable(QStringLiteral("ls")));
    QTest::newRow("the Qt library") << readAll(qtCoreLibrary());
    QTest::newRow("gzip of a log") << gzip(text);
    QTest::newRow("random bytes without zeros") << noZeros;
}

void TestLogIntegrity::binariesStayRefused()
{
    QFETCH(QByteArray, content);
    if (content.isEmpty())
        QSKIP("not on this system");
    QTemporaryDir dir;
    // The same bytes go under each extension, so each reader must refuse them.
    for (const char* name : {"a.log", "a.nmea", "a.zml"}) {
        TelemetryData data;
        QVERIFY2(!data.loadData(writeTemp(dir, QLatin1String(name), content)), name);
        // A refusal leaves an empty package.
        QVERIFY(data.getPackage()->isEmpty());
    }
}

void TestLogIntegrity::endedEarlyIsAnnounced()
{
    QTemporaryDir dir;
    // The data line stops right after a separator inside its first group.
    const QString path = writeTemp(dir, QStringLiteral("cut.log"), kNative + "000000401;0000100002;1;1;");
    TelemetryData data;
    QStringList order;
    connect(&data, &TelemetryData::sensorsChanged, this, [&order] { order << "sensorsChanged"; });
    connect(&data, &TelemetryData::logFileLoaded, this, [&order](int id) { order << QStringLiteral("loaded:%1").arg(id); });
    connect(&data, &TelemetryData::statusChanged, this, [&order](const QString& text) { order << text; });
    // The warning's full text, with the file's path in it.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("Log %1 ends early: the incomplete end of its last line was left out").arg(path)));
    QVERIFY(data.loadData(path));
    // The sensors come first, then the load with id 0, then the status text.
    QCOMPARE(order, (QStringList{"sensorsChanged", "loaded:0", TelemetryData::endedEarlyMessage()}));
    QVERIFY(TelemetryData::endedEarlyMessage().contains(QLatin1String("ends early")));
}

void TestLogIntegrity::firstTimestampOfUndescribedLines_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("expected");
    // head describes sensor 131073 and its parameter 1, without a model line. In the first row,
    // sensor 7 at time 11 is described nowhere, yet the log starts there, so the sample at 111
    // dumps at 100.
    const QByteArray head = "000000000;0000100002;0;CURR; \n000000000;0000100002;1;Voltage;V\n";
    // The earliest line of the file is one whose values are dropped; the log starts
    // there all the same.
    QTest::newRow("undescribed sensor") << head + "000000011;0000700000;1;1;0;5\n000000111;0000100002;1;1;0;9\n"
                                        << QStringLiteral("P1:Voltage[V] 100/1/0/9");
    // Parameter 4 is undescribed, but its line at 61 is the earliest, so the sample at 111 dumps
    // at 111 − 61 = 50.
    QTest::newRow("undescribed parameter") << head + "000000111;0000100002;1;1;0;9\n000000061;0000100002;4;1;0;5\n"
                                           << QStringLiteral("P1:Voltage[V] 50/1/0/9");
    // The undescribed line at 31 comes before any description, and 131 − 31 gives 100.
    QTest::newRow("undescribed sensor, description after it")
        << "000000031;0000700000;1;1;0;5\n" + head + "000000131;0000100002;1;1;0;9\n"
        << QStringLiteral("P1:Voltage[V] 100/1/0/9");
    // Lines that are no records do not move the start.
    QTest::newRow("malformed lines do not count")
        << head + "000000001;0000700000;1\n000000002;x;1;1;0;5\n000000003;0000700000;1;y;0;5\n"
                  "000000111;0000100002;1;1;0;9\n"
        << QStringLiteral("P1:Voltage[V] 0/1/0/9");
}

void TestLogIntegrity::firstTimestampOfUndescribedLines()
{
    QFETCH(QByteArray, log);
    QFETCH(QString, expected);
    TelemetryData data;
    // In the last row, the lines at 1, 2 and 3 are malformed, so the sample at 111 is the first to
    // count and dumps at 0.
    QVERIFY(data.loadData(log, QDateTime(), 1));
    QCOMPARE(dumpPackage(*data.getPackage(), false), QStringLiteral("S131073:CURR\n") + expected);
}

void TestLogIntegrity::jobOnItsOwnThread_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("cut");
    QTest::newRow("native") << "f.log" << kNative << false;
    QTest::newRow("native, cut") << "f.log" << kNative + "000000401;0000100002;1;1" << true;
    QTest::newRow("nmea") << "f.nmea" << fixture("basic.nmea") << false;
    QTest::newRow("xml") << "f.zml" << fixture("basic.zml") << false;
    QTest::newRow("not a log") << "f.log" << binaryJunk(4096, 5) << false;
    // Native content under a name no reader claims; the job must simply match whatever a direct
    // load gives.
    QTest::newRow("unknown kind") << "f.csv" << kNative << false;
}

void TestLogIntegrity::jobOnItsOwnThread()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(bool, cut);
    QTemporaryDir dir;
    const QString path = writeTemp(dir, fileName, content);

    // Read here: the result the job's must equal, with the same signals.
    TelemetryData here;
    QStringList hereSignals;
    connect(&here, &TelemetryData::sensorsChanged, this, [&] { hereSignals << "changed"; });
    connect(&here, &TelemetryData::logFileLoaded, this, [&] { hereSignals << "loaded"; });
    connect(&here, &TelemetryData::statusChanged, this, [&] { hereSignals << "status"; });
    if (cut)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ends early"));
    // The result and signal order from a load on the test thread, which the job must match.
    const bool hereLoaded = here.loadData(path);

    TelemetryData data;
    QStringList jobSignals;
    connect(&data, &TelemetryData::sensorsChanged, this, [&] { jobSignals << "changed"; });
    connect(&data, &TelemetryData::logFileLoaded, this, [&] { jobSignals << "loaded"; });
    connect(&data, &TelemetryData::statusChanged, this, [&] { jobSignals << "status"; });
    LogLoadJob job(path);
    QSignalSpy finished(&job, &LogLoadJob::finished);
    job.start();
    // QSignalSpy::wait runs an event loop, so the finished signal can arrive from the job's
    // thread; it waits for at most ten seconds.
    QVERIFY(finished.wait(10000));
    QVERIFY(job.isFinished());
    // Every row, a refused file included, ends at 100.
    QCOMPARE(job.progress(), 100);
    QCOMPARE(jobSignals, QStringList()); // nothing reaches the model before it takes over
    if (cut)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ends early"));
    // finishLoad hands the job's result to data. It must return what loadData returned and emit
    // the same signals in the same order, so the early-end warning is expected at this hand-over.
    QCOMPARE(data.finishLoad(job), hereLoaded);
    QCOMPARE(jobSignals, hereSignals);
    QCOMPARE(dumpPackage(*data.getPackage()), dumpPackage(*here.getPackage()));
    // Length, log name and changed flag must match as well as the dump.
    QCOMPARE(data.getPackage()->getMaxTimestamp(), here.getPackage()->getMaxTimestamp());
    QCOMPARE(data.getPackage()->getLogName(), here.getPackage()->getLogName());
    QCOMPARE(data.getPackage()->isLogChanged(), here.getPackage()->isLogChanged());
}

void TestLogIntegrity::cancelledJobKeepsThePackage()
{
    QTemporaryDir dir;
    const QString path = writeTemp(dir, QStringLiteral("slow.log"), kNative);
    TelemetryData data;
    // data first holds a real load of kNative, which the cancelled job must leave untouched.
    QVERIFY(data.loadData(path));
    const QString before = dumpPackage(*data.getPackage());

    // From here, each native log is read by a StallingLoader.
    TelemetryData::setLoaderFactory(TelemetryData::NativeLog, makeStalling);
    LogLoadJob job(path);
    QSignalSpy finished(&job, &LogLoadJob::finished);
    QSignalSpy changed(&data, &TelemetryData::sensorsChanged);
    job.start();
    // Polls, with events processed, until the loader's thread is inside loadLog.
    QTRY_VERIFY(StallingLoader::running);
    QVERIFY(!job.isFinished());
    QCOMPARE(job.progress(), 0); // one byte of the file read
    job.cancel();
    QVERIFY(finished.wait(10000));
    // The factory gets nullptr back before the checks below, which return on failure, so a failing
    // check cannot leave it set.
    TelemetryData::setLoaderFactory(TelemetryData::NativeLog, nullptr);
    QCOMPARE(job.status(), LogLoadJob::Cancelled);
    // finishLoad refuses a cancelled job and leaves both the package and the signals alone.
    QVERIFY(!data.finishLoad(job));
    QCOMPARE(dumpPackage(*data.getPackage()), before);
    QCOMPARE(changed.count(), 0);

    // A job destroyed while it reads stops and waits for its thread.
    TelemetryData::setLoaderFactory(TelemetryData::NativeLog, makeStalling);
    {
        // The job goes out of scope while its loader is still looping.
        LogLoadJob abandoned(path);
        abandoned.start();
        QTRY_VERIFY(StallingLoader::running);
    }
    // running turns false only after the loop has ended, so false right after the scope shows that
    // the destructor waited for the thread.
    QVERIFY(!StallingLoader::running);
    TelemetryData::setLoaderFactory(TelemetryData::NativeLog, nullptr);
}

QTEST_MAIN(TestLogIntegrity)
#include "tst_logintegrity.moc"
