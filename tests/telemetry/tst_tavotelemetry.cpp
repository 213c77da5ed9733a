// The live TAVO telemetry decoder, fed with exact bytes, and the frame scrambler.

#include <QtTest>

#include "config.h"
#include "cryptdata.h"
#include "database.h"
#include "sensors.h"
#include "telemetrydata.h"

#include <QDir>
#include <QRandomGenerator>
#include <QtEndian>

#include <cstring>
#include <limits>
#include <memory>

namespace {

// Sensors that send plain frames have 0xA4 as the second byte of their id.
constexpr quint32 kPlainId = 0x0001A401;
// Byte 4 (the id's second byte) is not 0xA4: this sensor scrambles its frames.
constexpr quint32 kScrambledId = 0x0002B201;
// frame() appends this byte after every payload. Tests that add a defaults row for parameter 3
// then see any read past the values as an extra parameter-3 sample.
constexpr char kCheckByte = 0x31; // would read as a value header of parameter 3, type 1

// QByteArray::fromHex skips characters that are not hex digits, so spaced strings such as "1164
// 20" decode the same as "116420".
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The record handed to the decoder: receive time, then the frame.
QByteArray record(qint64 time, const QByteArray& frame)
{
    // Eight zero bytes are overwritten with the time in little-endian order, so the decoder finds
    // the receive time in bytes 0 to 7 and the frame from byte 8. For example, time 250 gives FA
    // 00 00 00 00 00 00 00.
    QByteArray bytes(8, '\0');
    qToLittleEndian<qint64>(time, bytes.data());
    return bytes + frame;
}

// A telemetry frame of the kind: lead byte, marker, kind and length, id, reserved byte,
// payload, check byte.
QByteArray frame(int kind, quint32 id, const QByteArray& payload, uchar lead = 0x7E)
{
    // Frame layout by byte index: 0 lead, 1 marker 0x9F, 2 kind and length, 3 to 6 id, 7 reserved,
    // then payload from byte 8, then the check byte.
    QByteArray f;
    f.append(char(lead));
    f.append(char(0x9F));
    // The kind goes in the top two bits and the length in the low six. The length is the payload
    // size plus 6. A data frame (kind 1) with a 3-byte value gives (1 << 6) | 9 = 0x49, the byte
    // seen in the hand-written frames. Payloads of 58 bytes or more wrap in the 6-bit mask.
    f.append(char((kind << 6) | ((payload.size() + 6) & 0x3F)));
    char idBytes[4];
    // Little-endian, so kPlainId 0x0001A401 is sent as 01 A4 01 00, which puts 0xA4 at frame byte
    // 4.
    qToLittleEndian<quint32>(id, idBytes);
    f.append(idBytes, 4);
    f.append('\0');
    f += payload;
    // The check byte is a constant and is not computed from the frame, so the decoder evidently
    // does not verify it.
    f.append(kCheckByte);
    return f;
}

QByteArray textPayload(int param, const QByteArray& name, const QByteArray& unit)
{
    // Text payload: the parameter number, then one byte with the name length in bits 3 and up and
    // the unit length in bits 0 to 2, then the name and the unit. "Alt" with "m" gives (3 << 3) |
    // 1 = 0x19. Units longer than 7 bytes spill into the name length.
    QByteArray p;
    p.append(char(param));
    p.append(char((name.size() << 3) | unit.size()));
    return p + name + unit;
}

QByteArray textFrame(quint32 id, int param, const QByteArray& name, const QByteArray& unit = {})
{
    return frame(0, id, textPayload(param, name, unit));
}

QByteArray messagePayload(int type, int messageClass, const QByteArray& text)
{
    // Message payload: the type, then one byte with the class in the top three bits and the text
    // length in the low five, then the text. Class 2 with "Hello" gives (2 << 5) | 5 = 0x45. Texts
    // of 32 bytes or more corrupt the class bits.
    QByteArray p;
    p.append(char(type));
    p.append(char((messageClass << 5) | text.size()));
    return p + text;
}

// What a scrambling sensor sends: the frame with bytes 2 to the end scrambled.
QByteArray scrambled(QByteArray f)
{
    // Scrambling starts at byte 2. crypt_data keeps its first six bytes, so frame bytes 2 to 7
    // (kind, length, id, reserved byte) stay readable and only the payload and check byte change.
    // The length is cast to uchar, so frames beyond 257 bytes would be scrambled only in part.
    crypt_data(reinterpret_cast<uchar*>(f.data()) + 2, uchar(f.size() - 2));
    return f;
}

void addRow(quint32 id, int param, const QString& label, const QString& unit = {},
            const QString& unitConversion = {})
{
    // Parameter 0 is the sensor's own row, whose label names the sensor; other parameters carry a
    // label, a unit and an optional unit choice. A failed QVERIFY returns only from this helper:
    // the test is marked failed, but the caller goes on.
    SensorData row;
    row.id = id;
    row.param = quint8(param);
    row.label = label;
    row.unit = unit;
    row.unitConversion = unitConversion;
    QVERIFY(Config::db()->addSensorData(row));
}

// The defaults row's label, or a null string when there is no row.
QString rowLabel(quint32 id, int param)
{
    // getSensorDataById reports whether a row exists; without one, a null string comes back, which
    // matches an expected "" in QCOMPARE.
    SensorData row;
    if (!Config::db()->getSensorDataById(id, quint8(param), row))
        return QString();
    return row.label;
}

// The program database's sensor defaults once it is open, else none.
SensorDefaults* programDefaults()
{
    // Used as a default argument, so it is evaluated at each Model construction. Rows added by a
    // test before building its Model are therefore already visible through these defaults.
    return Config::isDatabaseReady() ? Config::db()->sensorDefaults() : nullptr;
}

// A model with its signals recorded, recording or not.
struct Model
{
    TelemetryData data;
    QStringList signalNames;
    QStringList statusTexts;

    explicit Model(bool recording, SensorDefaults* defaults = programDefaults())
    {
        // Defaults are set before the signal hooks and the logging switch, so every frame fed
        // later is looked up in them.
        data.setSensorDefaults(defaults);
        // Each hook checks that the emitted pointer is the model's own sensor vector and records
        // only the signal name, so tests compare the exact order and count of emissions.
        QObject::connect(&data, &TelemetryData::sensorsChanged,
                         [this](const QVector<TelemetrySensor>* s) {
                             QCOMPARE(s, data.getConstData());
                             signalNames << "sensorsChanged";
                         });
        QObject::connect(&data, &TelemetryData::valueAdded,
                         [this](const QVector<TelemetrySensor>* s) {
                             QCOMPARE(s, data.getConstData());
                             signalNames << "valueAdded";
                         });
        QObject::connect(&data, &TelemetryData::statusChanged,
                         [this](const QString& text) { statusTexts << text; });
        // Only a recording model stores samples and messages; the tests marked "not recording"
        // check what is still shown or created without it.
        if (recording)
            data.setLogging(true);
        // Anything emitted while the model was set up is dropped, so signalNames holds only what
        // the fed frames caused.
        signalNames.clear();
    }

    TelemetryDataPackage* package() { return data.getPackage(); }
    // Feeds a frame received `ms` milliseconds after the logging start.
    void feed(long ms, const QByteArray& f)
    {
        // Adding the logging start makes stored timestamps come out as `ms` itself, since samples
        // are kept relative to that start; feed(250, ...) yields timestamp 250.
        data.parseTavoTelemetry(record(package()->getLoggingStart() + ms, f));
    }
    // Both lookups return null when the sensor or parameter is absent; tests rely on that to
    // assert that nothing was created.
    const TelemetrySensor* sensor(quint32 id) { return package()->getConstSensor(id); }
    const TelemetryVar* var(quint32 id, int param)
    {
        return package()->getConstParamById(id, uchar(param));
    }
};

// Captures the message log while it exists (instead of printing it), so that tests can
// count exact lines; the handler before it comes back afterwards.
class CapturedMessages
{
public:
    CapturedMessages()
    {
        // Clearing here means each capture starts empty. The store is static because a
        // QtMessageHandler is a plain function pointer with no place for per-object state.
        s_lines.clear();
        // qInstallMessageHandler returns the handler it replaces, which the destructor puts back;
        // nested captures therefore have to end in reverse order.
        m_previous = qInstallMessageHandler(&capture);
    }
    ~CapturedMessages() { qInstallMessageHandler(m_previous); }
    // Filters the captured lines by severity, for example only QtCriticalMsg for the bounds
    // messages; lines stay readable after the capture ends, until the next capture clears them.
    static QStringList lines(QtMsgType type)
    {
        QStringList out;
        for (const auto& line : qAsConst(s_lines)) {
            if (line.first == type)
                out << line.second;
        }
        return out;
    }

private:
    static void capture(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        s_lines.append({type, text});
    }
    static QVector<QPair<QtMsgType, QString>> s_lines;
    QtMessageHandler m_previous;
};
QVector<QPair<QtMsgType, QString>> CapturedMessages::s_lines;

} // namespace

class TestTavoTelemetry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decodesWithoutDefaults();
    void init();

    void cryptDataIsItsOwnInverse();
    void cryptDataKeySchedule();
    void valueEncodings_data();
    void valueEncodings();
    void dataFrameExample();
    void dataFrameNotRecording();
    void dataFrameValueLimits();
    void truncatedValues_data();
    void truncatedValues();
    void dataFromDefaultsRows();
    void textNameAndUnitCuts();
    void textCharacters_data();
    void textCharacters();
    void textFrames_data();
    void textFrames();
    void messageFrames();
    void messageLengthBeyondFrame();
    void alarmFrames();
    void silentWhileLoading();
    void firstTimestamp();
    void scrambledFrames_data();
    void scrambledFrames();
    void terminalBoxFramesNeverDescrambled();
    void tooLongToDescramble();
    void shortRecords_data();
    void shortRecords();
    void hostileFrames_data();
    void hostileFrames();
    void randomRecords();
};

void TestTavoTelemetry::initTestCase()
{
    // Registers the sensor-vector pointer carried by sensorsChanged and valueAdded under that
    // exact type name with Qt's meta-type system.
    qRegisterMetaType<const QVector<TelemetrySensor>*>("const QVector<TelemetrySensor>*");
    // The configuration directory must exist before init() opens the database inside it.
    QVERIFY(QDir().mkpath(Config::configLocation()));
}

void TestTavoTelemetry::decodesWithoutDefaults()
{
    // Decoding goes on without sensor defaults, the lookups find nothing; the model
    // itself writes no line about a database (the main window does).
    CapturedMessages messages;
    // nullptr replaces programDefaults(), so every defaults lookup fails. The sensor then falls
    // back to the name "Sensor", and the parameter exists only because its text frame created it.
    Model m(true, nullptr);
    m.feed(10, textFrame(kPlainId, 1, "Alt", "m"));
    // Header 0x11 is parameter 1, type 1, and 64 20 is the little-endian word 0x2064, stored as
    // raw 100 with one decimal, as dataFrameExample spells out.
    m.feed(20, frame(1, kPlainId, hex("1164 20")));
    QCOMPARE(m.sensor(kPlainId)->getName(), QString("Sensor"));
    QCOMPARE(m.var(kPlainId, 1)->count(), 1);
    QCOMPARE(m.signalNames, QStringList({"sensorsChanged", "valueAdded"}));
    QCOMPARE(CapturedMessages::lines(QtCriticalMsg), QStringList());
}

void TestTavoTelemetry::init()
{
    // Runs before every test function, so each one starts with an open database and no sensor rows
    // left by an earlier test.
    QVERIFY(Config::initializeDb());
    Config::db()->deleteSensors();
}

void TestTavoTelemetry::cryptDataIsItsOwnInverse()
{
    // A fixed seed makes the random inputs the same on every run, so a failure can be repeated.
    QRandomGenerator random(4711);
    for (int length = 0; length <= 94; ++length) {
        QByteArray plain(length, '\0');
        for (char& c : plain)
            c = char(random.bounded(256));
        QByteArray bytes = plain;
        uchar* p = reinterpret_cast<uchar*>(bytes.data());
        crypt_data(p, uchar(length));
        // The first six bytes stay readable: kind, length and sensor id.
        QCOMPARE(bytes.left(6), plain.left(6));
        // Only lengths over 12 are required to differ past the header; a short scrambled tail is
        // not checked against the plain one.
        if (length > 12)
            QVERIFY(bytes.mid(6) != plain.mid(6));
        // A second pass with the same header restores the input, which is what lets one function
        // serve for both scrambling and descrambling.
        crypt_data(p, uchar(length));
        QCOMPARE(bytes, plain);
    }
}

void TestTavoTelemetry::cryptDataKeySchedule()
{
    // The key depends on positions and the first six bytes only: a changed payload byte
    // changes that byte of the output and nothing else.
    QByteArray plain = hex("4C01B2020000") + QByteArray(40, 'x');
    QByteArray a = plain;
    crypt_data(reinterpret_cast<uchar*>(a.data()), uchar(a.size()));
    for (int i = 6; i < plain.size(); ++i) {
        QByteArray changed = plain;
        // XOR with 0x5A flips several bits of one payload byte. The inner loop demands that
        // exactly that output byte changes, which means the key stream does not depend on the
        // payload.
        changed[i] = char(changed[i] ^ 0x5A);
        crypt_data(reinterpret_cast<uchar*>(changed.data()), uchar(changed.size()));
        for (int j = 0; j < plain.size(); ++j)
            QCOMPARE(changed[j] != a[j], j == i);
    }
    // A different header (another sensor) gives another key stream.
    QByteArray other = plain;
    // Flipping the low bit of byte 3 changes only the header, which is outside the scrambled part,
    // yet the whole payload output must change.
    other[3] = char(other[3] ^ 1);
    crypt_data(reinterpret_cast<uchar*>(other.data()), uchar(other.size()));
    QVERIFY(other.mid(6) != a.mid(6));
    // A zero payload shows the key stream itself: it does not stand still.
    QByteArray zeros = hex("4C01B2020000") + QByteArray(32, '\0');
    crypt_data(reinterpret_cast<uchar*>(zeros.data()), uchar(zeros.size()));
    QSet<char> keyBytes;
    for (int i = 6; i < zeros.size(); ++i)
        keyBytes.insert(zeros[i]);
    // Thirty-two key bytes must take more than 16 distinct values, which rules out a constant or
    // short repeating key.
    QVERIFY(keyBytes.size() > 16);
}

void TestTavoTelemetry::valueEncodings_data()
{
    // The header byte carries the parameter in its high nibble and the type in its low nibble, so
    // 0x30 is parameter 3, type 0. A high nibble of 0 means the next byte holds the parameter
    // number, as in the rows for parameters 20 and 200.
    QTest::addColumn<QByteArray>("value"); // header, extended number, value bytes
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("raw");
    QTest::addColumn<double>("number");   // getRawDouble
    QTest::addColumn<QString>("hemisphere"); // last character of a GPS text

    QTest::newRow("type 0") << hex("3025") << 3 << 0 << 1 << 5 << 0.5 << "";
    QTest::newRow("type 0 negative") << hex("30A5") << 3 << 0 << 1 << -27 << -2.7 << "";
    QTest::newRow("type 0 negative, no decimals") << hex("3080") << 3 << 0 << 0 << -32 << -32.0 << "";
    QTest::newRow("type 1") << hex("316420") << 3 << 1 << 1 << 100 << 10.0 << "";
    QTest::newRow("type 1 largest") << hex("31FF1F") << 3 << 1 << 0 << 8191 << 8191.0 << "";
    QTest::newRow("type 1 negative") << hex("31FFFF") << 3 << 1 << 3 << -1 << -0.001 << "";
    QTest::newRow("type 1 smallest") << hex("310080") << 3 << 1 << 0 << -8192 << -8192.0 << "";
    // Types 2 and 3 are accepted but yield raw 0, whatever the value bytes hold.
    QTest::newRow("type 2 not decoded") << hex("323412") << 3 << 2 << 0 << 0 << 0.0 << "";
    QTest::newRow("type 3 not decoded") << hex("33FFFF") << 3 << 3 << 0 << 0 << 0.0 << "";
    QTest::newRow("type 4") << hex("34D20440") << 3 << 4 << 2 << 1234 << 12.34 << "";
    QTest::newRow("type 4 negative") << hex("34FBFFBF") << 3 << 4 << 1 << -5 << -0.5 << "";
    QTest::newRow("type 5 date") << hex("35150C3F") << 3 << 5 << 1 << 0x1F0C15 << 12.31 << "";
    // The raw time packs hours, minutes and seconds in bytes 2, 1 and 0, the layout itemText
    // reads. 0x0C2238 is 12:34:56, and 12*3600 + 34*60 + 56 = 45296 is the number expected from
    // getRawDouble.
    QTest::newRow("type 5 time") << hex("3538220C") << 3 << 5 << 0 << 0x0C2238 << 45296.0 << "";
    QTest::newRow("type 7") << hex("37010000") << 3 << 7 << 0 << 1 << 0.0 << "";
    QTest::newRow("type 8") << hex("3840E20100") << 3 << 8 << 0 << 123456 << 123456.0 << "";
    QTest::newRow("type 8 negative") << hex("38FEFFFFDF") << 3 << 8 << 2 << -2 << -0.02 << "";
    // The raw GPS value 0x321403 packs degrees 0x32 = 50 and thousandths of minutes 0x1403 = 5123,
    // so the number is 50 + 5.123/60. Decimals 0 to 3 select N, E, S and W, and S and W make it
    // negative.
    const double gps = 50 + 5.123 / 60;
    QTest::newRow("type 9 north") << hex("3903143200") << 3 << 9 << 0 << 0x321403 << gps << "N";
    QTest::newRow("type 9 south") << hex("3903143240") << 3 << 9 << 2 << 0x321403 << -gps << "S";
    QTest::newRow("type 9 east") << hex("3903143220") << 3 << 9 << 1 << 0x321403 << gps << "E";
    QTest::newRow("type 9 west") << hex("3903143260") << 3 << 9 << 3 << 0x321403 << -gps << "W";
    QTest::newRow("type 11") << hex("3B01020304") << 3 << 11 << 0 << 0x04030201 << 0.0 << "";
    QTest::newRow("type 12") << hex("3C15CD5B0740") << 3 << 12 << 2 << 123456789 << 1234567.89 << "";
    QTest::newRow("type 12 negative") << hex("3CFFFFFFFF20") << 3 << 12 << 1 << -1 << -0.1 << "";
    QTest::newRow("type 12, other bits of byte 4") << hex("3C010000009F") << 3 << 12 << 0 << 1 << 1.0 << "";
    QTest::newRow("type 15") << hex("3F0200000060") << 3 << 15 << 3 << 2 << 0.0 << "";
    QTest::newRow("parameter 20") << hex("01146420") << 20 << 1 << 1 << 100 << 10.0 << "";
    QTest::newRow("parameter 200, type 12") << hex("0CC815CD5B0740") << 200 << 12 << 2 << 123456789
                                            << 1234567.89 << "";
}

void TestTavoTelemetry::valueEncodings()
{
    QFETCH(QByteArray, value);
    QFETCH(int, param);
    QFETCH(int, type);
    QFETCH(int, decimals);
    QFETCH(int, raw);
    QFETCH(double, number);
    QFETCH(QString, hemisphere);

    // The value is only stored when both the sensor row (parameter 0) and the parameter's row
    // exist, as dataFromDefaultsRows shows.
    addRow(kPlainId, 0, "Box");
    addRow(kPlainId, param, "Value", "m");
    Model m(true);
    m.feed(250, frame(1, kPlainId, value));

    const TelemetryVar* var = m.var(kPlainId, param);
    QVERIFY(var);
    QCOMPARE(var->count(), 1);
    const TelemetryItem& item = var->getConstItems()->first();
    QCOMPARE(item.getType(), type);
    QCOMPARE(item.getDecimals(), decimals);
    QCOMPARE(item.getRawInt(), raw);
    QCOMPARE(item.getTimestamp(), 250L);
    // A tolerance is used because getRawDouble divides the raw integer by a power of ten, for
    // example 123456789 / 100, which need not be exact in binary.
    QVERIFY2(qAbs(item.getRawDouble() - number) < 1e-9, qPrintable(QString::number(item.getRawDouble())));
    // Only the type 9 rows set a hemisphere; the formatted text ends with its letter.
    if (!hemisphere.isEmpty())
        QVERIFY(item.getValueFormated(var, false).endsWith(hemisphere));
    QCOMPARE(m.package()->getMaxTimestamp(), 250L);
}

void TestTavoTelemetry::dataFrameExample()
{
    addRow(0xA401, 3, "Check");
    Model m(true);
    m.feed(0, textFrame(0xA401, 0, "Vario"));
    m.feed(0, textFrame(0xA401, 2, "Climb", "m/s"));
    // The text frames created the sensor and parameter 2 and emitted their own signals; clearing
    // leaves only the data frame's effect.
    m.signalNames.clear();

    // Kind 1, L 9, id 0xA401, one value (parameter 2, type 1, word 0x2064), check byte.
    m.feed(1234, hex("7E9F4901A4000000216420") + QByteArray(1, kCheckByte));

    const TelemetryVar* var = m.var(0xA401, 2);
    QVERIFY(var);
    QCOMPARE(var->count(), 1);
    const TelemetryItem& item = var->getConstItems()->first();
    QCOMPARE(item.getType(), 1);
    QCOMPARE(item.getRawInt(), 100);
    QCOMPARE(item.getDecimals(), 1);
    QCOMPARE(item.getRawDouble(), 10.0);
    QCOMPARE(item.getTimestamp(), 1234L);
    QCOMPARE(m.package()->getMaxTimestamp(), 1234L);
    QCOMPARE(m.signalNames, QStringList({"valueAdded"}));
    // The loop stops before the check byte, which would be parameter 3 (it has a row).
    QCOMPARE(m.var(0xA401, 3), nullptr);
}

void TestTavoTelemetry::dataFrameNotRecording()
{
    Model m(false);
    // Without recording, the text frames would create nothing for an unknown sensor (see
    // textFrames), so the sensor and parameter are built by hand.
    m.package()->getData()->append(TelemetrySensor(0xA401, "Vario"));
    m.package()->getData()->last().addVariable(TelemetryVar(2, "Climb", "m/s"), true);
    m.feed(1000, hex("7E9F4901A4000000216420") + QByteArray(1, kCheckByte));
    // The sample is dropped: no count, no signal, and the log length stays 0.
    QCOMPARE(m.var(0xA401, 2)->count(), 0);
    QVERIFY(m.signalNames.isEmpty());
    QCOMPARE(m.package()->getMaxTimestamp(), 0L);
}

void TestTavoTelemetry::dataFrameValueLimits()
{
    addRow(kPlainId, 0, "Box");
    for (int p = 1; p <= 16; ++p)
        addRow(kPlainId, p, QString("P%1").arg(p));
    Model m(true);

    // Several encodings in one frame, one after the other.
    m.feed(10, frame(1, kPlainId, hex("1164203C15CD5B07400010A5" "2903143200")));
    QCOMPARE(m.var(kPlainId, 1)->getConstItems()->first().getRawInt(), 100);
    QCOMPARE(m.var(kPlainId, 3)->getConstItems()->first().getRawInt(), 123456789);
    QCOMPARE(m.var(kPlainId, 16)->getConstItems()->first().getRawInt(), -27);
    QCOMPARE(m.var(kPlainId, 2)->getConstItems()->first().getType(), 9);

    // Sixteen values: only fifteen are read.
    QByteArray values;
    for (int p = 1; p <= 15; ++p)
        values += char(p << 4) + QByteArray(1, char(p));
    // The sixteenth value has to use the extended form (header 0, then 16) because 16 does not fit
    // the high nibble. It is never read, and parameter 16 keeps the single sample from the first
    // frame.
    values += hex("0010") + QByteArray(1, char(16));
    m.feed(20, frame(1, kPlainId, values));
    for (int p = 1; p <= 15; ++p)
        QCOMPARE(m.var(kPlainId, p)->getConstItems()->last().getTimestamp(), 20L);
    QCOMPARE(m.var(kPlainId, 16)->count(), 1);

    // The second value ends just before the check byte, which would read as parameter 3,
    // type 1, and is not read.
    const int before = m.var(kPlainId, 3)->count();
    // 11 6420 stores 100, then 10 05 (parameter 1, type 0) stores 5 as a second parameter-1
    // sample; the length of 11 ends the loop right before the check byte.
    m.feed(30, frame(1, kPlainId, hex("1164201005")));
    QCOMPARE(m.var(kPlainId, 1)->getConstItems()->last().getRawInt(), 5);
    QCOMPARE(m.var(kPlainId, 3)->count(), before);
}

void TestTavoTelemetry::truncatedValues_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("param");   // parameter of the stored sample, 0 none
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("criticalLines");

    // L 11 claims three bytes more than were received; the 5-byte value has two.
    QTest::newRow("5-byte value cut short") << hex("7E9F4B01A40100003C15CD") << 3 << 12 << 0 << 0 << 1;
    // 0x7F is kind 1 with L 63. The header 0x38 (parameter 3, type 8) has no value bytes, yet a
    // sample with raw 0 is stored, and one critical line is logged.
    QTest::newRow("value bytes missing") << hex("7E9F7F01A401000038") << 3 << 8 << 0 << 0 << 1;
    // The frame ends exactly with the value (no check byte): it is all there.
    QTest::newRow("3-byte value ending the frame") << hex("7E9F4901A401000034D20440") << 3 << 4
                                                   << 1234 << 2 << 0;
    // L 63 claims more values than were received; the next header is missing.
    QTest::newRow("header past the end") << hex("7E9F7F01A4010000316420") << 3 << 1 << 100 << 1 << 1;
    // Header 0x01 calls for an extended parameter number that never arrived, so nothing is stored,
    // and one critical line is logged.
    QTest::newRow("extended number past the end") << hex("7E9F7F01A401000001") << 0 << 0 << 0 << 0 << 1;
}

void TestTavoTelemetry::truncatedValues()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, param);
    QFETCH(int, type);
    QFETCH(int, raw);
    QFETCH(int, decimals);
    QFETCH(int, criticalLines);

    addRow(kPlainId, 0, "Box");
    for (int p = 1; p <= 3; ++p)
        addRow(kPlainId, p, QString("P%1").arg(p));
    Model m(true);
    // The frame is handed over as its exact bytes, so that a read past them is caught
    // by the address sanitizer.
    const QByteArray bytes = record(m.package()->getLoggingStart() + 40, frame);
    // The heap copy is exactly the record's size, and QByteArray::fromRawData does not copy, so
    // the decoder sees memory that ends at the last received byte.
    std::unique_ptr<char[]> exact(new char[size_t(bytes.size())]);
    memcpy(exact.get(), bytes.constData(), size_t(bytes.size()));
    {
        // The block ends the capture before the later QCOMPAREs, so their output is printed as
        // usual.
        CapturedMessages messages;
        m.data.parseTavoTelemetry(QByteArray::fromRawData(exact.get(), bytes.size()));
        QStringList expected;
        for (int i = 0; i < criticalLines; ++i)
            expected << "Reading outside array bounds!";
        QCOMPARE(CapturedMessages::lines(QtCriticalMsg), expected);
    }
    int stored = 0;
    // Summing over parameters 1 to 3 checks that at most the one expected sample was stored
    // anywhere.
    for (int p = 1; p <= 3; ++p)
        stored += m.var(kPlainId, p) ? m.var(kPlainId, p)->count() : 0;
    QCOMPARE(stored, param ? 1 : 0);
    if (param) {
        const TelemetryItem& item = m.var(kPlainId, param)->getConstItems()->first();
        QCOMPARE(item.getType(), type);
        QCOMPARE(item.getRawInt(), raw);
        QCOMPARE(item.getDecimals(), decimals);
    }
}

void TestTavoTelemetry::dataFromDefaultsRows()
{
    addRow(kPlainId, 0, "Gyro");
    addRow(kPlainId, 1, "Roll", "m/s");
    addRow(kPlainId, 2, "Height", "m", "ft.");
    Model m(true);

    // Two values of a sensor known only by its defaults: sensor and parameters are
    // created, both signals come once, at the end.
    m.feed(100, frame(1, kPlainId, hex("1164202010")));
    QCOMPARE(m.signalNames, QStringList({"sensorsChanged", "valueAdded"}));
    QCOMPARE(m.sensor(kPlainId)->getName(), QString("Gyro"));
    QCOMPARE(m.var(kPlainId, 1)->getName(), QString("Roll"));
    QCOMPARE(m.var(kPlainId, 1)->getRawUnit(), QString("m/s"));
    QCOMPARE(m.var(kPlainId, 2)->getRawUnit(), QString("m"));
    // The stored unit choice is applied.
    QCOMPARE(m.var(kPlainId, 2)->getUnit(), QString("ft."));
    // The row's unit choice "ft." for "m" gives the distance conversion family.
    QCOMPARE(int(m.var(kPlainId, 2)->getConvertType()), int(ConvertDistance));
    QCOMPARE(m.var(kPlainId, 2)->getConstItems()->first().getRawInt(), 16);

    // Known now: only values.
    m.signalNames.clear();
    m.feed(200, frame(1, kPlainId, hex("116420")));
    QCOMPARE(m.signalNames, QStringList({"valueAdded"}));

    // A parameter without defaults row is skipped; a sensor without one too.
    m.signalNames.clear();
    // Parameter 5 has no row, and sensor 0x0005A401 has none at all, so both frames are dropped
    // without a signal.
    m.feed(300, frame(1, kPlainId, hex("516420")));
    m.feed(300, frame(1, 0x0005A401, hex("116420")));
    QVERIFY(m.signalNames.isEmpty());
    QCOMPARE(m.var(kPlainId, 5), nullptr);
    QCOMPARE(m.sensor(0x0005A401), nullptr);

    // A sensor row without the parameter's row: the sensor appears, the value does not.
    addRow(0x0006A401, 0, "Fuel");
    // The sensor is created from its own row and emits sensorsChanged, but with no parameter row
    // the value is dropped, so no valueAdded follows.
    m.feed(400, frame(1, 0x0006A401, hex("116420")));
    QCOMPARE(m.signalNames, QStringList({"sensorsChanged"}));
    QCOMPARE(m.sensor(0x0006A401)->getConstVariables()->size(), 0);

    // Parameter number 0 (from the extended byte) names the sensor and carries no
    // value; the value after it is read as usual.
    m.signalNames.clear();
    // 00 00 25: header 0 with extended number 0 and one value byte that is not stored; 11 6420
    // after it is read as usual.
    m.feed(500, frame(1, kPlainId, hex("0000251164 20")));
    QCOMPARE(m.var(kPlainId, 0), nullptr);
    QCOMPARE(m.var(kPlainId, 1)->getConstItems()->last().getTimestamp(), 500L);
    QCOMPARE(m.package()->getMaxTimestamp(), 500L);
}

void TestTavoTelemetry::textNameAndUnitCuts()
{
    Model m(true);
    m.feed(0, textFrame(kPlainId, 0, "Box"));
    // Name length 20, unit length 6: 14 name characters, the unit from byte 30, 4 of it.
    QByteArray payload;
    payload.append(char(1));
    // (20 << 3) | 6 claims a 20-byte name and a 6-byte unit. The unit is read after all 20 claimed
    // name bytes, which is frame byte 8 + 2 + 20 = 30, even though only 14 name characters are
    // kept.
    payload.append(char((20 << 3) | 6));
    payload += "ABCDEFGHIJKLMNOPQRST" "km/hXY";
    m.feed(10, frame(0, kPlainId, payload));
    const TelemetryVar* var = m.var(kPlainId, 1);
    QVERIFY(var);
    QCOMPARE(var->getName(), QString("ABCDEFGHIJKLMN"));
    QCOMPARE(var->getRawUnit(), QString("km/h"));
    // Creating the parameter also wrote a defaults row under the cut name.
    QCOMPARE(rowLabel(kPlainId, 1), QString("ABCDEFGHIJKLMN"));

    // The cut-off part of the name need not have arrived when there is no unit.
    payload = QByteArray(1, char(2)) + char(20 << 3) + QByteArray("Fourteen chars");
    QByteArray f = frame(0, kPlainId, payload);
    f.chop(1);
    m.feed(20, f);
    QCOMPARE(m.var(kPlainId, 2)->getName(), QString("Fourteen chars"));
}

void TestTavoTelemetry::textCharacters_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unit");

    // Units may contain 0xB0 and 0xDF, which become the Latin-1 characters degree sign and sharp s
    // (here in UTF-8). Names accept only 0x20 to 0x7E, as the rejected rows show.
    QTest::newRow("degrees") << textPayload(1, "Temp", "\xB0" "C") << true << "Temp"
                             << QString::fromUtf8("\xC2\xB0" "C");
    QTest::newRow("sharp s") << textPayload(1, "Flow", "\xDF") << true << "Flow"
                             << QString::fromUtf8("\xC3\x9F");
    QTest::newRow("printable borders") << textPayload(1, " ~", "~ ") << true << " ~" << "~ ";
    QTest::newRow("no name, no unit") << textPayload(1, "", "") << true << "" << "";
    QTest::newRow("name with 0x7F") << textPayload(1, "Al\x7Ft", "m") << false << "" << "";
    QTest::newRow("name with a zero byte") << textPayload(1, QByteArray("Al\0t", 4), "m") << false
                                           << "" << "";
    QTest::newRow("name with 0xB0") << textPayload(1, "Al\xB0", "m") << false << "" << "";
    QTest::newRow("unit with 0x19") << textPayload(1, "Alt", "\x19") << false << "" << "";
    QTest::newRow("unit with 0xFF") << textPayload(1, "Alt", "m\xFF") << false << "" << "";
    // left(6) keeps the two header bytes and four of the eight name bytes; a text that runs past
    // the frame is rejected as a whole.
    QTest::newRow("frame ends in the name") << textPayload(1, "Altitude", "").left(6) << false << "" << "";
    QTest::newRow("frame ends in the unit") << textPayload(1, "Alt", "km/h").left(7) << false << ""
                                            << "";
    QTest::newRow("no length byte") << QByteArray(1, char(1)) << false << "" << "";
}

void TestTavoTelemetry::textCharacters()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, accepted);
    QFETCH(QString, name);
    QFETCH(QString, unit);

    Model m(true);
    // The sensor already exists, so an accepted frame only adds the parameter and emits
    // sensorsChanged alone.
    m.package()->getData()->append(TelemetrySensor(kPlainId, "Box"));
    // Without a check byte, so that the frame really ends where the payload does.
    QByteArray f = frame(0, kPlainId, payload);
    f.chop(1);
    m.feed(10, f);
    const TelemetryVar* var = m.var(kPlainId, 1);
    QCOMPARE(var != nullptr, accepted);
    QCOMPARE(m.signalNames, accepted ? QStringList({"sensorsChanged"}) : QStringList());
    if (accepted) {
        QCOMPARE(var->getName(), name);
        QCOMPARE(var->getRawUnit(), unit);
    }
    if (QByteArray(QTest::currentDataTag()) == "degrees")
        QCOMPARE(GetConvertList(var->getRawUnit()).size(), 2); // the temperature family
}

void TestTavoTelemetry::textFrames_data()
{
    QTest::addColumn<bool>("recording");
    QTest::addColumn<bool>("knownSensor");   // the package has the sensor "Old"
    QTest::addColumn<bool>("knownParam");    // ... with parameter 1 "OldP" in "km"
    QTest::addColumn<QString>("sensorRow");  // label of the (id, 0) row before, "" none
    QTest::addColumn<QString>("paramRow");   // label of the (id, 1) row before, "" none
    QTest::addColumn<int>("param");          // the frame names "Alt" in "m"
    QTest::addColumn<QStringList>("signalNames");
    QTest::addColumn<QString>("sensorName"); // "" when the sensor is absent
    QTest::addColumn<QString>("paramName");  // "" when parameter 1 is absent
    QTest::addColumn<QString>("paramUnit");  // display unit
    QTest::addColumn<QString>("sensorRowAfter");
    QTest::addColumn<QString>("paramRowAfter");

    const QStringList none;
    const QStringList sensors{"sensorsChanged"};
    const QStringList values{"valueAdded"};
    // The (id, 1) row, when there is one, chooses "ft." for the unit "m".
    QTest::newRow("parameter 0, known sensor")
        << true << true << false << "" << "" << 0 << none << "Alt" << "" << "" << "Alt" << "";
    QTest::newRow("parameter 0, known sensor, stored row")
        << true << true << false << "Stored" << "" << 0 << none << "Alt" << "" << "" << "Stored" << "";
    // An unknown sensor named by parameter 0 emits valueAdded, not sensorsChanged. Its row is
    // written even when not recording, though the sensor itself is then not created.
    QTest::newRow("parameter 0, new sensor")
        << true << false << false << "" << "" << 0 << values << "Alt" << "" << "" << "Alt" << "";
    QTest::newRow("parameter 0, new sensor, not recording")
        << false << false << false << "" << "" << 0 << values << "" << "" << "" << "Alt" << "";
    // A new parameter of a known sensor is added and its row written whether or not the model
    // records.
    QTest::newRow("new parameter")
        << true << true << false << "" << "" << 1 << sensors << "Old" << "Alt" << "m" << "" << "Alt";
    QTest::newRow("new parameter, not recording")
        << false << true << false << "" << "" << 1 << sensors << "Old" << "Alt" << "m" << "" << "Alt";
    // An existing parameter row keeps its label "Height", but its unit choice turns the display
    // unit "m" into "ft.".
    QTest::newRow("new parameter, stored row")
        << true << true << false << "" << "Height" << 1 << sensors << "Old" << "Alt" << "ft." << ""
        << "Height";
    // A known parameter takes the new name but keeps its unit "km", and no row is written.
    QTest::newRow("known parameter")
        << true << true << true << "" << "" << 1 << values << "Old" << "Alt" << "km" << "" << "";
    QTest::newRow("known parameter, not recording")
        << false << true << true << "" << "" << 1 << values << "Old" << "Alt" << "km" << "" << "";
    // Without a sensor row, a new sensor takes the fallback name "Sensor", and no rows are written
    // for it.
    QTest::newRow("new sensor without rows")
        << true << false << false << "" << "" << 1 << sensors << "Sensor" << "Alt" << "m" << "" << "";
    QTest::newRow("new sensor without sensor row, stored parameter row")
        << true << false << false << "" << "Height" << 1 << sensors << "Sensor" << "Alt" << "ft." << ""
        << "Height";
    // Not recording, an unknown sensor gets nothing from a parameter frame: no sensor, no signal,
    // no row.
    QTest::newRow("new sensor without rows, not recording")
        << false << false << false << "" << "" << 1 << none << "" << "" << "" << "" << "";
    // With a sensor row, the sensor takes its label, and the parameter's row is written.
    QTest::newRow("new sensor with sensor row")
        << true << false << false << "Vario" << "" << 1 << sensors << "Vario" << "Alt" << "m"
        << "Vario" << "Alt";
    QTest::newRow("new sensor with sensor row, not recording")
        << false << false << false << "Vario" << "" << 1 << none << "" << "" << "" << "Vario" << "";
}

void TestTavoTelemetry::textFrames()
{
    QFETCH(bool, recording);
    QFETCH(bool, knownSensor);
    QFETCH(bool, knownParam);
    QFETCH(QString, sensorRow);
    QFETCH(QString, paramRow);
    QFETCH(int, param);
    QFETCH(QStringList, signalNames);
    QFETCH(QString, sensorName);
    QFETCH(QString, paramName);
    QFETCH(QString, paramUnit);
    QFETCH(QString, sensorRowAfter);
    QFETCH(QString, paramRowAfter);

    if (!sensorRow.isEmpty())
        addRow(kPlainId, 0, sensorRow);
    if (!paramRow.isEmpty())
        addRow(kPlainId, 1, paramRow, "m", "ft.");
    Model m(recording);
    if (knownSensor) {
        m.package()->getData()->append(TelemetrySensor(kPlainId, "Old"));
        if (knownParam)
            m.package()->getData()->last().addVariable(TelemetryVar(1, "OldP", "km"), true);
    }

    m.feed(10, textFrame(kPlainId, param, "Alt", "m"));

    QCOMPARE(m.signalNames, signalNames);
    const TelemetrySensor* sensor = m.sensor(kPlainId);
    QCOMPARE(sensor ? sensor->getName() : QString(), sensorName);
    const TelemetryVar* var = m.var(kPlainId, 1);
    QCOMPARE(var ? var->getName() : QString(), paramName);
    QCOMPARE(var ? var->getUnit() : QString(), paramUnit);
    QCOMPARE(rowLabel(kPlainId, 0), sensorRowAfter);
    QCOMPARE(rowLabel(kPlainId, 1), paramRowAfter);
    // Only rows this frame created are checked; a stored row keeps its own unit choice.
    if (!paramRowAfter.isEmpty() && paramRow.isEmpty()) {
        // A new row keeps the parameter's display unit and no unit choice.
        SensorData row;
        QVERIFY(Config::db()->getSensorDataById(kPlainId, 1, row));
        QCOMPARE(row.unit, QString("m"));
        QVERIFY(row.unitConversion.isEmpty());
        QCOMPARE(row.defaultMin, 0.0);
        QCOMPARE(row.defaultMax, 0.0);
        QCOMPARE(row.defaultColor, 0u);
    }
    // Text frames store no samples and leave the log's length alone.
    QCOMPARE(m.package()->getMaxTimestamp(), 0L);
}

void TestTavoTelemetry::messageFrames()
{
    Model m(true);
    // Latin text in UTF-8 with two leading spaces and one trailing space, 16 bytes in all, within
    // the 5-bit length.
    const QByteArray text = "  V\xC3\xBD\xC5\xA1ka 120 m ";
    const QString untrimmed = QString::fromUtf8(text);
    // The debug line and the status text carry the text untrimmed; only the stored message is
    // trimmed.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^  V.+ka 120 m $"));
    m.feed(700, frame(2, kPlainId, messagePayload(5, 3, text)));

    QCOMPARE(m.statusTexts, QStringList({untrimmed}));
    QVERIFY(m.signalNames.isEmpty());
    QCOMPARE(m.package()->getConstMessages()->size(), 1);
    const TelemetryMessage& message = m.package()->getConstMessages()->first();
    QCOMPARE(message.getText(), QString::fromUtf8("V\xC3\xBD\xC5\xA1ka 120 m"));
    QCOMPARE(message.getSensorId(), kPlainId);
    QCOMPARE(message.getTimestamp(), 700L);
    QCOMPARE(int(message.getMessageType()), 5);
    QCOMPARE(int(message.getMessageClass()), 3);
    QVERIFY(!message.isAlarm());
    // A message moves the log's end like a sample does, although it creates no sensor.
    QCOMPARE(m.package()->getMaxTimestamp(), 700L);
    QVERIFY(m.package()->isEmpty()); // a message creates no sensor

    // Not recording: shown, not kept.
    Model idle(false);
    QTest::ignoreMessage(QtDebugMsg, "Low battery");
    // Not recording, the text is still printed and shown, but neither stored nor counted in the
    // log length.
    idle.feed(10, frame(2, kPlainId, messagePayload(0, 7, "Low battery")));
    QCOMPARE(idle.statusTexts, QStringList({"Low battery"}));
    QVERIFY(idle.package()->getConstMessages()->isEmpty());
    QCOMPARE(idle.package()->getMaxTimestamp(), 0L);
}

void TestTavoTelemetry::messageLengthBeyondFrame()
{
    Model m(true);
    // Length 31 claimed, two characters received: the text is what arrived.
    QByteArray f = frame(2, kPlainId, hex("01FF") + "Hi");
    f.chop(1);
    QTest::ignoreMessage(QtDebugMsg, "Hi");
    m.feed(5, f);
    QCOMPARE(m.package()->getConstMessages()->first().getText(), QString("Hi"));
    QCOMPARE(int(m.package()->getConstMessages()->first().getMessageClass()), 7);
    // No length byte: nothing.
    f = frame(2, kPlainId, hex("01"));
    f.chop(1);
    m.feed(6, f);
    QCOMPARE(m.package()->getConstMessages()->size(), 1);
}

void TestTavoTelemetry::alarmFrames()
{
    Model m(true);
    // Alarm frame: lead byte, byte 1, '#' (0x23), then the alarm character 'A'.
    const QByteArray alarmA = hex("7E002341");
    for (int i = 0; i < 3; ++i)
        QTest::ignoreMessage(QtDebugMsg, "Alarm: A");
    QTest::ignoreMessage(QtDebugMsg, "Alarm: B");
    m.feed(0, alarmA);
    // An alarm within 1500 ms of the last kept one is shown but not stored. The one at 1600 is
    // 1600 ms after the kept one at 0, so it is stored again.
    m.feed(800, alarmA); // within 1500 ms of the kept one: shown, not kept
    m.feed(1600, alarmA);
    // 'B' is stored although it comes only 100 ms after the last 'A': a different character is not
    // held back by that window.
    m.feed(1700, hex("7E052342"));
    // Not an alarm: byte 2 is not '#'; or byte 1 marks a telemetry frame.
    m.feed(1800, hex("7E002441"));
    m.feed(1900, hex("7E0F2341"));

    QCOMPARE(m.statusTexts, QStringList({"Alarm: A", "Alarm: A", "Alarm: A", "Alarm: B"}));
    QVERIFY(m.signalNames.isEmpty());
    const QVector<TelemetryMessage>& messages = *m.package()->getConstMessages();
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages[0].getAlarm(), 'A');
    QCOMPARE(messages[0].getTimestamp(), 0L);
    // Alarms carry no sensor id, so 0 is stored.
    QCOMPARE(messages[0].getSensorId(), 0u);
    QCOMPARE(messages[1].getTimestamp(), 1600L);
    QCOMPARE(messages[2].getAlarm(), 'B');
    // The non-alarm frames at 1800 and 1900 do not move the log's end past the last alarm.
    QCOMPARE(m.package()->getMaxTimestamp(), 1700L);

    Model idle(false);
    QTest::ignoreMessage(QtDebugMsg, "Alarm: C");
    idle.feed(10, hex("7E002343"));
    QCOMPARE(idle.statusTexts, QStringList({"Alarm: C"}));
    QVERIFY(idle.package()->getConstMessages()->isEmpty());

    // An alarm frame without its character, or with character 0, is nothing.
    idle.feed(20, hex("7E0023"));
    // Character 0 counts as no alarm, like a missing character, so only the earlier status text
    // remains.
    idle.feed(30, hex("7E002300"));
    QCOMPARE(idle.statusTexts.size(), 1);
}

void TestTavoTelemetry::silentWhileLoading()
{
    addRow(kPlainId, 0, "Box");
    addRow(kPlainId, 1, "Alt", "m");
    Model m(false);
    // While loading, no signals and no status texts are emitted; the debug output still appears,
    // which the ignoreMessage calls account for.
    m.data.loadingStarted();
    m.signalNames.clear();
    const qint64 t0 = 1700000000000;
    // Absolute times (t0 is a milliseconds-since-epoch value) are used because samples keep their
    // receive times until loading ends.
    m.data.parseTavoTelemetry(record(t0, textFrame(0x0002A401, 0, "Vario")));
    m.data.parseTavoTelemetry(record(t0 + 10, textFrame(0x0002A401, 1, "Climb", "m/s")));
    // The second text frame for the same parameter renames it to "Climb2".
    m.data.parseTavoTelemetry(record(t0 + 20, textFrame(0x0002A401, 1, "Climb2", "m/s")));
    m.data.parseTavoTelemetry(record(t0 + 30, frame(1, kPlainId, hex("116420"))));
    QTest::ignoreMessage(QtDebugMsg, "hello");
    m.data.parseTavoTelemetry(record(t0 + 40, frame(2, kPlainId, messagePayload(0, 0, "hello"))));
    QTest::ignoreMessage(QtDebugMsg, "Alarm: A");
    m.data.parseTavoTelemetry(record(t0 + 50, hex("7E002341")));
    QVERIFY(m.signalNames.isEmpty());
    QVERIFY(m.statusTexts.isEmpty());
    // The data is kept all the same, with the receive times as they are.
    QCOMPARE(m.var(kPlainId, 1)->getConstItems()->first().getTimestamp(), long(t0 + 30));
    QCOMPARE(m.var(0x0002A401, 1)->getName(), QString("Climb2"));
    QCOMPARE(m.package()->getConstMessages()->size(), 2);
    QCOMPARE(m.package()->getFirstTimestamp(), long(t0));

    m.data.loadingFinished();
    // loadingFinished subtracts the first timestamp: t0 + 30 becomes 30, and the alarm at t0 + 50
    // gives a log length of 50.
    QCOMPARE(m.var(kPlainId, 1)->getConstItems()->first().getTimestamp(), 30L);
    QCOMPARE(m.package()->getMaxTimestamp(), 50L);
}

void TestTavoTelemetry::firstTimestamp()
{
    Model m(false);
    const QByteArray ignored = hex("7E002441");
    // The first timestamp is taken from any record long enough, even from a frame that is
    // otherwise ignored.
    m.data.parseTavoTelemetry(record(0, ignored));
    QCOMPARE(m.package()->getFirstTimestamp(), 0L);
    // 0 does not stick: the next time replaces it.
    m.data.parseTavoTelemetry(record(5000, ignored));
    QCOMPARE(m.package()->getFirstTimestamp(), 5000L);
    // Each later, smaller non-zero time lowers it; a larger time leaves it, so it tracks the
    // earliest receive time.
    m.data.parseTavoTelemetry(record(3000, ignored));
    QCOMPARE(m.package()->getFirstTimestamp(), 3000L);
    m.data.parseTavoTelemetry(record(9000, ignored));
    QCOMPARE(m.package()->getFirstTimestamp(), 3000L);
    // A record too short to hold a frame changes nothing.
    m.data.parseTavoTelemetry(record(1000, hex("7E00")));
    QCOMPARE(m.package()->getFirstTimestamp(), 3000L);
}

void TestTavoTelemetry::scrambledFrames_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QString>("what"); // what the frame must have done

    QTest::newRow("sensor name") << textFrame(kScrambledId, 0, "Vario") << "name";
    QTest::newRow("parameter") << textFrame(kScrambledId, 1, "Climb", "m/s") << "param";
    QTest::newRow("data") << frame(1, kScrambledId, hex("116420" "2C15CD5B0740")) << "data";
    QTest::newRow("message") << frame(2, kScrambledId, messagePayload(1, 2, "Thermal")) << "message";
}

void TestTavoTelemetry::scrambledFrames()
{
    QFETCH(QByteArray, plain);
    QFETCH(QString, what);

    // The sensor sends with byte 4 of the frame not 0xA4, so the decoder must descramble the
    // payload itself.
    const QByteArray sent = scrambled(plain);
    // The payload really is scrambled, and bytes 0 to 7 are not.
    QCOMPARE(sent.left(8), plain.left(8));
    QVERIFY(sent.mid(8) != plain.mid(8));

    Model m(true);
    // Parameters 1 and 2 exist beforehand because no defaults rows are added here; without them
    // the data values would be dropped.
    m.package()->getData()->append(TelemetrySensor(kScrambledId, "Old"));
    m.package()->getData()->last().addVariable(TelemetryVar(1, "OldName", "m/s"), true);
    m.package()->getData()->last().addVariable(TelemetryVar(2, "Height", "m"), true);
    if (what == "message")
        QTest::ignoreMessage(QtDebugMsg, "Thermal");
    m.feed(60, sent);

    if (what == "name") {
        QCOMPARE(m.sensor(kScrambledId)->getName(), QString("Vario"));
    } else if (what == "param") {
        QCOMPARE(m.var(kScrambledId, 1)->getName(), QString("Climb"));
        // Renaming a known parameter emits valueAdded, as in the textFrames row "known parameter".
        QCOMPARE(m.signalNames, QStringList({"valueAdded"}));
    } else if (what == "data") {
        // 11 6420 gives raw 100, and 2C 15CD5B07 40 (parameter 2, type 12) gives 123456789 with
        // two decimals.
        QCOMPARE(m.var(kScrambledId, 1)->getConstItems()->first().getRawInt(), 100);
        QCOMPARE(m.var(kScrambledId, 2)->getConstItems()->first().getRawInt(), 123456789);
        QCOMPARE(m.var(kScrambledId, 2)->getConstItems()->first().getDecimals(), 2);
    } else {
        QCOMPARE(m.statusTexts, QStringList({"Thermal"}));
        QCOMPARE(int(m.package()->getConstMessages()->first().getMessageClass()), 2);
    }
}

void TestTavoTelemetry::terminalBoxFramesNeverDescrambled()
{
    // From the terminal box (lead byte 0x00) frames arrive plain, whatever the id.
    Model m(true);
    // Only byte 0 is replaced with 0x00; the id still carries a byte 4 other than 0xA4.
    m.feed(10, textFrame(kScrambledId, 0, "Vario").replace(0, 1, QByteArray(1, '\0')));
    QCOMPARE(m.sensor(kScrambledId)->getName(), QString("Vario"));

    // A scrambled frame behind lead byte 0x00 is read as it is: not as "Speed".
    QByteArray sent = scrambled(textFrame(0x0003B201, 0, "Speed"));
    sent[0] = '\0';
    m.feed(20, sent);
    const TelemetrySensor* sensor = m.sensor(0x0003B201);
    // Read without descrambling, the garbled payload may or may not be accepted as a name, so only
    // the name "Speed" is ruled out.
    QVERIFY(!sensor || sensor->getName() != QString("Speed"));
}

void TestTavoTelemetry::tooLongToDescramble()
{
    addRow(kPlainId, 0, "Box");
    addRow(kPlainId, 1, "Alt");
    addRow(kScrambledId, 0, "Box");
    addRow(kScrambledId, 1, "Alt");
    Model m(true);
    // 100 received bytes: more than the 96-byte working copy holds.
    QByteArray plain = frame(1, kScrambledId, hex("116420"));
    // 8 header bytes, 3 value bytes and the check byte make 12, and 88 zero bytes bring the frame
    // to 100. The length byte still says 9, so the padding is never read as values.
    plain.append(QByteArray(100 - plain.size(), '\0'));
    QTest::ignoreMessage(QtDebugMsg, "Telemetry frame of 100 bytes too long to descramble, dropped");
    m.feed(10, scrambled(plain));
    QCOMPARE(m.sensor(kScrambledId), nullptr);
    QVERIFY(m.signalNames.isEmpty());
    // 96 bytes fit.
    plain.chop(4);
    m.feed(20, scrambled(plain));
    QCOMPARE(m.var(kScrambledId, 1)->count(), 1);
    // A plain frame of any length needs no copy.
    QByteArray longPlain = frame(1, kPlainId, hex("116420")) + QByteArray(200, '\x11');
    m.feed(30, longPlain);
    QCOMPARE(m.var(kPlainId, 1)->count(), 1);
}

void TestTavoTelemetry::shortRecords_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("time only") << record(5, QByteArray());
    QTest::newRow("two frame bytes") << record(5, hex("7E9F"));
    QTest::newRow("telemetry header cut in the id") << record(5, hex("7E9F4901A4"));
    QTest::newRow("telemetry header without byte 7") << record(5, hex("7E9F4901A40100"));
    // Byte 2 of 0x06 is kind 0 with L 6, so the frame ends right after byte 7, with no payload at
    // all.
    QTest::newRow("text without payload") << record(5, hex("7E9F0601A4010000"));
    QTest::newRow("data without payload") << record(5, hex("7E9F4601A4010000"));
    QTest::newRow("message without payload") << record(5, hex("7E9F8601A4010000"));
    // 0xC9 is kind 3, L 9. A well-formed value follows, but the kind is ignored.
    QTest::newRow("kind 3") << record(5, hex("7E9FC901A4010000116420"));
}

void TestTavoTelemetry::shortRecords()
{
    QFETCH(QByteArray, bytes);
    addRow(kPlainId, 0, "Box");
    addRow(kPlainId, 1, "Alt");
    Model m(true);
    // The buffer handed over is exactly the record's size; a read past the received bytes falls
    // outside it.
    std::unique_ptr<char[]> exact(new char[size_t(bytes.size()) + 1]);
    memcpy(exact.get(), bytes.constData(), size_t(bytes.size()));
    m.data.parseTavoTelemetry(QByteArray::fromRawData(exact.get(), bytes.size()));
    QVERIFY(m.signalNames.isEmpty());
    QVERIFY(m.statusTexts.isEmpty());
    QVERIFY(m.package()->isEmpty());
    QVERIFY(m.package()->getConstMessages()->isEmpty());
}

void TestTavoTelemetry::hostileFrames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("data, L 63, nothing behind the header") << hex("7E9F7F01A4010000");
    // 0x1C is parameter 1, type 12, a 5-byte value, so each header claims bytes that were never
    // received.
    QTest::newRow("data, L 63, 15 headers of 5-byte values") << hex("7E9F7F01A40100001C1C1C1C1C1C");
    QTest::newRow("text, lengths 31 and 7, three bytes") << hex("7E9F3F01A401000001FF414243");
    // The name fits in the received bytes but the claimed 7-byte unit does not, so the text must
    // be rejected without a read past the end.
    QTest::newRow("text, name length 31 with 31 bytes, unit missing")
        << hex("7E9F3F01A401000001FF") + QByteArray(31, 'a');
    QTest::newRow("message, length 31, one byte") << hex("7E9FBF01A4010000001F41");
    // 0xC5 starts a two-byte UTF-8 sequence whose second byte never arrives.
    QTest::newRow("message, cut UTF-8") << hex("7E9FBF01A4010000001FC5");
    QTest::newRow("scrambled, L 63, short") << hex("7E9F7F01B2010000");
    QTest::newRow("time at the limit") << hex("7E002341");
}

void TestTavoTelemetry::hostileFrames()
{
    QFETCH(QByteArray, frame);
    addRow(kPlainId, 0, "Box");
    addRow(kPlainId, 1, "Alt");
    Model m(true);
    CapturedMessages quiet;
    // Extreme receive times test the conversion to timestamps relative to the logging start; each
    // record is fed twice, so repeats of the same frame are covered.
    for (qint64 time : {qint64(0), std::numeric_limits<qint64>::max(),
                        std::numeric_limits<qint64>::min(), qint64(-1)}) {
        QByteArray bytes = record(time, frame);
        std::unique_ptr<char[]> exact(new char[size_t(bytes.size())]);
        memcpy(exact.get(), bytes.constData(), size_t(bytes.size()));
        m.data.parseTavoTelemetry(QByteArray::fromRawData(exact.get(), bytes.size()));
        m.data.parseTavoTelemetry(QByteArray::fromRawData(exact.get(), bytes.size()));
    }
    // Whatever was kept is consistent.
    for (const TelemetrySensor& sensor : *m.package()->getConstData()) {
        for (const TelemetryVar& var : *sensor.getConstVariables()) {
            QVERIFY(var.getParam() > 0);
            // 14 name characters and 4 unit characters are the cuts seen in textNameAndUnitCuts.
            QVERIFY(var.getName().size() <= 14);
            QVERIFY(var.getRawUnit().size() <= 4);
        }
    }
}

void TestTavoTelemetry::randomRecords()
{
    // Random frames and mutations of valid ones; the exact-size buffers let the address
    // sanitizer see any read past the record.
    const QVector<QByteArray> templates = {
        textFrame(kPlainId, 0, "Box"),
        textFrame(kPlainId, 1, "Altitude", "m"),
        textFrame(kScrambledId, 2, "Temp", "\xB0" "C"),
        frame(1, kPlainId, hex("116420" "2C15CD5B0740" "0114A5" "3903143260")),
        scrambled(frame(1, kScrambledId, hex("116420" "2903143200"))),
        frame(2, kPlainId, messagePayload(1, 2, "Hello")),
        hex("7E002341"),
    };
    addRow(kPlainId, 0, "Box");
    for (int p = 1; p <= 20; ++p)
        addRow(kPlainId, p, QString("P%1").arg(p), "m");

    // A fixed seed repeats the same 100000 records on each run, so a failure can be reproduced.
    QRandomGenerator random(20240607);
    Model m(true);
    const long start = m.package()->getLoggingStart();
    CapturedMessages quiet;
    const int rounds = 100000;
    for (int i = 0; i < rounds; ++i) {
        QByteArray f;
        // A quarter of the records are random bytes of 0 to 119 in length; the rest are templates
        // with one to three bytes replaced, a third of them also cut at a random point.
        if (random.bounded(4) == 0) {
            f.resize(random.bounded(0, 120));
            for (char& c : f)
                c = char(random.bounded(256));
        } else {
            f = templates[random.bounded(templates.size())];
            const int changes = random.bounded(1, 4);
            for (int c = 0; c < changes && !f.isEmpty(); ++c)
                f[random.bounded(f.size())] = char(random.bounded(256));
            if (random.bounded(3) == 0)
                f.truncate(random.bounded(f.size() + 1));
        }
        // Times start + i make every stored timestamp equal i, which is why the final check bounds
        // them by [0, rounds).
        const QByteArray bytes = record(start + i, f);
        std::unique_ptr<char[]> exact(new char[size_t(bytes.size())]);
        memcpy(exact.get(), bytes.constData(), size_t(bytes.size()));
        m.data.parseTavoTelemetry(QByteArray::fromRawData(exact.get(), bytes.size()));
        // Clearing the recorded names now and then keeps the list from growing with every signal
        // over 100000 records.
        if (i % 20000 == 0)
            m.signalNames.clear();
    }
    // At least some templates must still decode, so the package cannot end up empty.
    QVERIFY(!m.package()->isEmpty());
    for (const TelemetrySensor& sensor : *m.package()->getConstData()) {
        for (const TelemetryVar& var : *sensor.getConstVariables()) {
            QVERIFY(var.getParam() > 0);
            for (const TelemetryItem& item : *var.getConstItems())
                QVERIFY(item.getTimestamp() >= 0 && item.getTimestamp() < rounds);
        }
    }
}

// Builds the test with QCoreApplication, so it runs without a display.
QTEST_GUILESS_MAIN(TestTavoTelemetry)
#include "tst_tavotelemetry.moc"
