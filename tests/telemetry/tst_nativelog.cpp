// The native text log: writer, reader and their round trip.

#include <QtTest>

#include "config.h"
#include "csvlogloader.h"
#include "database.h"
#include "filesizelimit.h"
#include "packagedump.h"
#include "testfiles.h"
#include "telemetrydata.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <limits>

namespace {

// Builds a parameter from its number, name and unit and adds the given samples in order, each with
// addItem's second argument set to true (largeLogRoundTrip and exportFullDiskKeepsOldFile pass
// false).
TelemetryVar makeVar(int param, const QString& name, const QString& unit,
                     const QVector<TelemetryItem>& items)
{
    TelemetryVar var(param, name, unit);
    for (const TelemetryItem& item : items)
        var.addItem(item, true);
    return var;
}

// Builds a sensor and adds the given parameters in order, each with addVariable's second argument
// set to false.
TelemetrySensor makeSensor(uint id, const QString& name, const QVector<TelemetryVar>& vars)
{
    TelemetrySensor sensor(id, name);
    for (const TelemetryVar& var : vars)
        sensor.addVariable(var, false);
    return sensor;
}

// Sensors with every sample type, extreme values, texts with separators, line breaks,
// NUL and characters beyond ASCII, a parameter without samples, a sensor without
// parameters, messages of every kind and alarms.
TelemetryDataPackage everyKindPackage()
{
    // These bound the type 8 samples below. In readerLines, type 8 narrows 4294967295 to -1, so
    // type 8 holds 32-bit values.
    const int minInt = std::numeric_limits<int>::min();
    const int maxInt = std::numeric_limits<int>::max();
    TelemetryDataPackage package;
    package.setModelName(QStringLiteral("Heli; blue\nsecond line"));
    package.setComment(QString::fromUtf8("first\nsecond\r\nthird") + QChar(0) + QStringLiteral("end"));
    // A reference into the package, so the sensors appended below land in it and not in a copy.
    QVector<TelemetrySensor>& sensors = *package.getData();
    // The bounds follow the widths readerLines shows: type 1 narrows 40000 to -25536, so -32768
    // and 32767 are its ends; type 0 narrows 200 to -56, so -128 and 127 are its ends. Parameter 6
    // has no samples but must still be described. Parameter 7's sample at 1000000000 is the latest
    // time in the package.
    sensors << makeSensor(0x0002A401, QStringLiteral("Power; main\nunit"),
                          {makeVar(1, QStringLiteral("Voltage"), QStringLiteral("V"),
                                   {TelemetryItem(1, 2, -32768, 0), TelemetryItem(1, 2, 32767, 100),
                                    TelemetryItem(1, 2, 0, 200)}),
                           makeVar(2, QString::fromUtf8("Články ěščř"), QString::fromUtf8("°C"),
                                   {TelemetryItem(0, 0, -128, 0), TelemetryItem(0, 0, 127, 100)}),
                           makeVar(3, QStringLiteral("Current"), QStringLiteral("A"),
                                   {TelemetryItem(4, 1, -8388608, 50), TelemetryItem(4, 1, 8388607, 150)}),
                           makeVar(4, QStringLiteral("Capacity"), QStringLiteral("mAh"),
                                   {TelemetryItem(8, 0, minInt, 0), TelemetryItem(8, 0, maxInt, 300)}),
                           makeVar(5, QStringLiteral("Energy"), QStringLiteral("Wh"),
                                   {TelemetryItem(12, 3, -5, 10), TelemetryItem(12, 3, 2000000000, 20)}),
                           makeVar(6, QStringLiteral("Empty\r\n"), QStringLiteral("x;y"), {}),
                           makeVar(7, QStringLiteral("Nul") + QChar(0), QStringLiteral("-"),
                                   {TelemetryItem(3, 2, 77, 1000000000)})});
    // Time, latitude, longitude and date are built by the TelemetryItem helpers rather than from
    // raw numbers. Altitude mixes types 1 and 8 within one parameter.
    sensors << makeSensor(7, QStringLiteral("GPS"),
                          {makeVar(1, QStringLiteral("Time"), QString(),
                                   {TelemetryItem::fromTime(QTime(23, 59, 58), 0)}),
                           makeVar(2, QStringLiteral("Latitude"), QString(),
                                   {TelemetryItem::fromGPS(-33.8568, false, 0)}),
                           makeVar(3, QStringLiteral("Longitude"), QString(),
                                   {TelemetryItem::fromGPS(-151.2153, true, 0)}),
                           makeVar(14, QStringLiteral("Date"), QString(),
                                   {TelemetryItem::fromDate(QDate(2024, 2, 29), 0)}),
                           makeVar(6, QStringLiteral("Altitude"), QStringLiteral("m"),
                                   {TelemetryItem(1, 1, 1235, 0), TelemetryItem(8, 1, 45005, 1000)})});
    // The largest uint as an id, with no parameters at all.
    sensors << makeSensor(0xFFFFFFFF, QStringLiteral("No parameters"), {});
    TelemetryDataPackage::Message* messages = package.getMessages();
    messages->add(TelemetryMessage(0x0002A401, 400, QStringLiteral("Low voltage; check\nnow"), 12,
                                   TelemetryMessage::ClassError));
    // The (time, character) constructor makes an alarm. The writer puts alarms out with id 0,
    // class 7 and the character's code as type; the alarm at 60 in writerLines comes out as
    // "Alarm: A;7;65".
    messages->add(TelemetryMessage(500, 'A'));
    messages->add(TelemetryMessage(7, 700, QStringLiteral("x\r\ny") + QChar(0) + QStringLiteral("z"),
                                   255, TelemetryMessage::ClassInfo));
    messages->add(TelemetryMessage(7, 800, QStringLiteral("ends with a line break\n"), 0,
                                   TelemetryMessage::ClassError2));
    messages->add(TelemetryMessage(0x0002A401, 900, QString::fromUtf8("emoji 😀 and ü;"), 1,
                                   TelemetryMessage::ClassInfo2));
    // As a char, 0xE9 is -23 on the written line (see writerLines). asRead turns it into type 233
    // through uchar.
    messages->add(TelemetryMessage(2100, char(0xE9)));
    return package;
}

// What the reader gives back for a package: alarms come back as messages of class 7
// with the alarm character's code as type and the alarm text.
TelemetryDataPackage asRead(TelemetryDataPackage package)
{
    // A fresh list that replaces the whole message list, so each message keeps its order and only
    // alarms change form.
    TelemetryDataPackage::Message converted;
    for (const TelemetryMessage& m : *package.getConstMessages()) {
        // An alarm is read back as an ordinary message with sensor id 0; its time and text stay as
        // they were.
        if (m.isAlarm())
            converted.add(TelemetryMessage(0, m.getTimestamp(), m.getMessage(), uchar(m.getAlarm()),
                                           TelemetryMessage::ClassAlarm));
        else
            converted.add(m);
    }
    *package.getMessages() = converted;
    // The package is taken by value, so the caller's package still holds the alarms.
    return package;
}

// A log cut at its start: samples before the new 0, the one at -1 among them.
TelemetryDataPackage cutPackage()
{
    // Traced through roundTrip's "cut log" row: the writer puts each time out one higher except
    // -1, so -7, -1, 0 and 40 are written as -6, -1, 1 and 41. The reader counts from the
    // smallest, -6, which gives 0, 5, 7 and 47. The sample at -1 thus lands at 5 rather than 6,
    // and the message at -1 also lands at 5.
    TelemetryDataPackage package;
    package.getData()->append(makeSensor(
        3, QStringLiteral("Cut"),
        {makeVar(1, QStringLiteral("h"), QStringLiteral("m"),
                 {TelemetryItem(1, 0, 5, -1), TelemetryItem(1, 0, 6, 0), TelemetryItem(1, 0, 7, 40)}),
         makeVar(2, QStringLiteral("v"), QStringLiteral("m/s"), {TelemetryItem(1, 0, 1, -7)})}));
    package.getMessages()->add(TelemetryMessage(3, -1, QStringLiteral("before")));
    return package;
}

} // namespace

// QtTest runs the private slots in the order they are declared. All of them share the database
// that initTestCase sets up, so later slots see rows that loads in earlier slots added.
class TestNativeLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writerLines_data();
    void writerLines();
    void roundTrip_data();
    void roundTrip();
    void roundTripThroughFile();
    void hugeSpanReadsBackTheSame();
    void readerLines_data();
    void readerLines();
    void unitChoiceFromDatabase();
    void unreadable_data();
    void unreadable();
    void overlongLineSkipped();
    void largeLogRoundTrip();
    void exportToUnwritablePath();
    void exportFullDiskKeepsOldFile_data();
    void exportFullDiskKeepsOldFile();
};

void TestNativeLog::initTestCase()
{
    // Registered so that QSignalSpy can record a signal argument of this pointer type.
    qRegisterMetaType<const QVector<TelemetrySensor>*>("const QVector<TelemetrySensor>*");
    // mkpath also succeeds when the folder already exists. Config::db() is used by readerLines and
    // unitChoiceFromDatabase only after this setup.
    QVERIFY(QDir().mkpath(Config::configLocation()));
    QVERIFY(Config::initializeDb());
}

void TestNativeLog::writerLines_data()
{
    // Picks the package that writerLines builds for this row.
    QTest::addColumn<int>("which");
    QTest::addColumn<QByteArray>("expected");

    // The first two lines are the model name and the comment, each after "# ". Descriptions are
    // written at time 0. The sensor line uses parameter 0 with " " as its unit. The id 131073 (1 |
    // 2 << 16) is written as two five-digit halves, low part first: 00001 then 00002.
    QTest::newRow("header and descriptions")
        << 0
        << QByteArray("# Heli\n# \n000000000;0000100002;0;CURR; \n000000000;0000100002;1;Voltage;V\n");
    // Samples are written at their time plus one, so 0 becomes 000000001. After the id, each group
    // is parameter;type;decimals;value, and groups with the same time share one line. P has no
    // samples, yet it is described.
    QTest::newRow("values at one time share a line")
        << 1
        << QByteArray("# \n# \n000000000;0000100002;0;CURR; \n000000000;0000100002;1;U;V\n"
                      "000000000;0000100002;2;I;A\n000000000;0000100002;3;P;W\n"
                      "000000001;0000100002;1;1;1;10;2;1;0;-20\n000000101;0000100002;1;1;1;11\n");
    // Both sensors have a sample at time 0. Sensor 1, which comes first in the package, is written
    // first. Ids 1 and 2 take the low half of the written id.
    QTest::newRow("earlier sensor first on equal times")
        << 2
        << QByteArray("# \n# \n000000000;0000100000;0;A; \n000000000;0000100000;1;a;\n"
                      "000000000;0000200000;0;B; \n000000000;0000200000;1;b;\n"
                      "000000001;0000100000;1;0;0;1\n000000001;0000200000;1;0;0;2\n");
    // A message line reads time;id;15;16;0;text;class;type. The message "Hello" with ClassError
    // and type 9 becomes class 3, type 9. Alarms use id 0, class 7 and the signed character code,
    // so the char 0xE9 gives -23, and the text is "Alarm: " followed by the character in UTF-8.
    QTest::newRow("messages and alarms after the data")
        << 3
        << QByteArray("# \n# \n000000051;0000100002;15;16;0;Hello;3;9\n"
                      "000000061;0000000000;15;16;0;Alarm: A;7;65\n"
                      "000000071;0000000000;15;16;0;Alarm: \xC3\xA9;7;-23\n");
    // Separators, line breaks and NUL are replaced in every text. The header and message lines get
    // multi-byte substitutes. Sensor and parameter descriptions get single-byte ones and are
    // written in a single-byte encoding. A message built with only a text is written with class 2
    // and type 0.
    QTest::newRow("separators and line breaks replaced")
        << 4
        << QByteArray("# a;b\xEF\xB7\x91" "c\n# \xEF\xB7\x92\xEF\xB7\x91\n"
                      "000000000;0000900000;0;x\x81y\x83; \n000000000;0000900000;1;\x9A\xE8\x88;k\x81m\n"
                      "000000001;0000900000;15;16;0;1\xEF\xB7\x90" "2\xEF\xB7\x91\xEF\xB7\x93\xEF\xBF\xBD;2;0\n");
    // Negative times carry a minus sign and eight digits. They are written one higher too, so -7
    // becomes -6, but -1 stays -1. Messages follow the samples, as in the other rows.
    QTest::newRow("negative times; -1 cannot be written one higher")
        << 5
        << QByteArray("# \n# \n000000000;0000300000;0;Cut; \n000000000;0000300000;1;h;m\n"
                      "000000000;0000300000;2;v;m/s\n"
                      "-00000006;0000300000;2;1;0;1\n-00000001;0000300000;1;1;0;5\n"
                      "000000001;0000300000;1;1;0;6\n000000041;0000300000;1;1;0;7\n"
                      "-00000001;0000300000;15;16;0;before;2;0\n");
    // Parameters 0 and 256 vanish from both the descriptions and the values; only 1 and 255 are
    // written.
    QTest::newRow("parameter numbers 1 to 255 only")
        << 6
        << QByteArray("# \n# \n000000000;0000500000;0;S; \n000000000;0000500000;1;First;t\n"
                      "000000000;0000500000;255;Last;u\n"
                      "000000001;0000500000;1;1;0;2;255;1;0;3\n");
}

void TestNativeLog::writerLines()
{
    QFETCH(int, which);
    QFETCH(QByteArray, expected);

    // 131073, written as 0000100002.
    const uint id = 1 | (2 << 16);
    TelemetryDataPackage package;
    switch (which) {
    case 0:
        package.setModelName(QStringLiteral("Heli"));
        package.getData()->append(makeSensor(
            id, QStringLiteral("CURR"), {makeVar(1, QStringLiteral("Voltage"), QStringLiteral("V"), {})}));
        break;
    case 1:
        package.getData()->append(makeSensor(
            id, QStringLiteral("CURR"),
            {makeVar(1, QStringLiteral("U"), QStringLiteral("V"),
                     {TelemetryItem(1, 1, 10, 0), TelemetryItem(1, 1, 11, 100)}),
             makeVar(2, QStringLiteral("I"), QStringLiteral("A"), {TelemetryItem(1, 0, -20, 0)}),
             makeVar(3, QStringLiteral("P"), QStringLiteral("W"), {})}));
        break;
    case 2:
        package.getData()->append(makeSensor(
            1, QStringLiteral("A"), {makeVar(1, QStringLiteral("a"), QString(), {TelemetryItem(0, 0, 1, 0)})}));
        package.getData()->append(makeSensor(
            2, QStringLiteral("B"), {makeVar(1, QStringLiteral("b"), QString(), {TelemetryItem(0, 0, 2, 0)})}));
        break;
    case 3:
        package.getMessages()->add(TelemetryMessage(id, 50, QStringLiteral("Hello"), 9, TelemetryMessage::ClassError));
        package.getMessages()->add(TelemetryMessage(60, 'A'));
        package.getMessages()->add(TelemetryMessage(70, char(0xE9)));
        break;
    case 4:
        package.setModelName(QStringLiteral("a;b\nc"));
        package.setComment(QStringLiteral("\r\n"));
        package.getData()->append(makeSensor(
            9, QStringLiteral("x;y\n"),
            {makeVar(1, QString::fromUtf8("šč\r"), QStringLiteral("k;m"), {})}));
        package.getMessages()->add(TelemetryMessage(9, 0, QStringLiteral("1;2\n") + QChar(0) + QChar(0xFDD0)));
        break;
    case 5:
        package = cutPackage();
        break;
    case 6:
        package.getData()->append(makeSensor(
            5, QStringLiteral("S"),
            {makeVar(0, QStringLiteral("Zero"), QStringLiteral("w"), {TelemetryItem(1, 0, 1, 0)}),
             makeVar(1, QStringLiteral("First"), QStringLiteral("t"), {TelemetryItem(1, 0, 2, 0)}),
             makeVar(255, QStringLiteral("Last"), QStringLiteral("u"), {TelemetryItem(1, 0, 3, 0)}),
             makeVar(256, QStringLiteral("Over"), QStringLiteral("v"), {TelemetryItem(1, 0, 4, 0)})}));
        break;
    }
    // The comparison is byte for byte, so any change in the writer's format fails these rows.
    const QByteArray written = package.exportData();
    QCOMPARE(written, expected);
}

void TestNativeLog::roundTrip_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("expected");

    // Alarms do not come back as alarms, so the expected dump is the one for asRead's form of the
    // package.
    QTest::newRow("every kind") << 0 << dumpPackage(asRead(everyKindPackage()));
    // Times count from the earliest one; the sample at -1 comes back 1 ms early.
    QTest::newRow("cut log") << 1
                             << QStringLiteral("model: comment:\nS3:Cut\nP1:h[m] 5/1/0/5 7/1/0/6 47/1/0/7\n"
                                               "P2:v[m/s] 0/1/0/1\nM3@5:2/0:before");
    // An empty sensor name, parameter name and message text all survive the trip. The message
    // stays at 10 because the sample at 0 is the earliest time.
    QTest::newRow("empty texts")
        << 2 << QStringLiteral("model: comment:\nS5:\nP1:[] 0/1/0/1\nM5@10:2/0:");
}

void TestNativeLog::roundTrip()
{
    QFETCH(int, which);
    QFETCH(QString, expected);

    TelemetryDataPackage package;
    if (which == 0) {
        package = everyKindPackage();
    } else if (which == 1) {
        package = cutPackage();
    } else {
        package.getData()->append(makeSensor(5, QString(), {makeVar(1, QString(), QString(), {TelemetryItem(1, 0, 1, 0)})}));
        package.getMessages()->add(TelemetryMessage(5, 10, QString()));
    }

    // Twice: the second load finds the defaults rows the first one added.
    for (int pass = 0; pass < 2; ++pass) {
        // A new object on each pass, so nothing from the first load is left in memory for the
        // second.
        TelemetryData data;
        const QDateTime date(QDate(2024, 5, 1), QTime(12, 0));
        // The id handed to loadData becomes the package's log id, which is checked just below.
        QVERIFY(data.loadData(package.exportData(), date, 42));
        QCOMPARE(dumpPackage(*data.getPackage()), expected);
        QCOMPARE(data.getPackage()->getLogId(), 42);
        // After a load from bytes the log counts as unchanged. roundTripThroughFile expects the
        // reverse after a load from a file.
        QVERIFY(!data.getPackage()->isLogChanged());
        // Written again, the log is the same text.
        QCOMPARE(dumpPackage(*data.getPackage()),
                 [&] {
                     // Exports what was read and reads it once more. The dump must be the same, so
                     // a second trip changes nothing.
                     TelemetryData again;
                     again.loadData(data.getPackage()->exportData(), date, 1);
                     return dumpPackage(*again.getPackage());
                 }());
    }
}

// A log whose times lie further apart than a written log can say: what is read is cut to
// the longest span, so that writing it and reading it again loses nothing more.
void TestNativeLog::hugeSpanReadsBackTheSame()
{
    // Samples and messages at -far, 0 and far. Counted from the earliest time they would lie at 0,
    // far and 2·far. The test expects the one at far kept and the one at 2·far dropped.
    const long far = (long(1) << 60) - 2;
    TelemetryDataPackage package;
    package.getData()->append(makeSensor(5, QStringLiteral("S"),
                                         {makeVar(1, QStringLiteral("p"), QStringLiteral("m"),
                                                  {TelemetryItem(1, 0, 1, -far), TelemetryItem(1, 0, 2, 0),
                                                   TelemetryItem(1, 0, 3, far)})}));
    package.getMessages()->add(TelemetryMessage(5, -far, QStringLiteral("first")));
    package.getMessages()->add(TelemetryMessage(5, 0, QStringLiteral("middle")));
    package.getMessages()->add(TelemetryMessage(5, far, QStringLiteral("last")));

    const QDateTime date(QDate(2024, 5, 1), QTime(12, 0));
    TelemetryData first;
    QVERIFY(first.loadData(package.exportData(), date, 1));
    // Whatever the load kept fits within kMaxSpanMs.
    QVERIFY(first.getPackage()->getMaxTimestamp() <= TelemetryDataPackage::kMaxSpanMs);
    const QString read = dumpPackage(*first.getPackage());
    QVERIFY2(read.contains(QStringLiteral("middle")) && read.contains(QStringLiteral("first")), qPrintable(read));
    QVERIFY2(!read.contains(QStringLiteral("last")), qPrintable(read));
    TelemetryData again;
    QVERIFY(again.loadData(first.getPackage()->exportData(), date, 1));
    QCOMPARE(dumpPackage(*again.getPackage()), read);
    // Only "first" and "middle" are left after the second trip as well.
    QCOMPARE(again.getPackage()->getMessages()->messages.size(), 2);
}

void TestNativeLog::roundTripThroughFile()
{
    QTemporaryDir dir;
    // An upper-case extension: the log name still comes out as the bare base name, "flight".
    const QString path = dir.filePath(QStringLiteral("flight.LOG"));
    const TelemetryDataPackage package = everyKindPackage();
    QVERIFY(package.exportDataToFile(path));

    TelemetryData data;
    QSignalSpy loaded(&data, &TelemetryData::logFileLoaded);
    QVERIFY(data.loadData(path));
    QCOMPARE(dumpPackage(*data.getPackage()), dumpPackage(asRead(package)));
    QCOMPARE(data.getPackage()->getLogName(), QStringLiteral("flight"));
    // After a load from a file, the log counts as changed.
    QVERIFY(data.getPackage()->isLogChanged());
    // The latest time in everyKindPackage is parameter 7's sample at 1000000000. The earliest is
    // 0, so the shift to the smallest time moves nothing.
    QCOMPARE(data.getPackage()->getMaxTimestamp(), 1000000000L);
    QCOMPARE(loaded.count(), 1);
}

void TestNativeLog::readerLines_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("expected");

    // The sensor and parameter descriptions that most rows build on.
    const QByteArray curr = "000000000;0000100002;0;CURR; \n000000000;0000100002;1;Voltage;V\n";
    // The sample at 5 is the only one, so counting from the smallest time puts it at 0.
    QTest::newRow("data line")
        << QByteArray("# Heli\n# \n" + curr + "000000005;0000100002;1;1;2;-150\n")
        << QStringLiteral("model:Heli comment:\nS131073:CURR\nP1:Voltage[V] 0/1/2/-150");
    // A ten-digit id is read as two five-digit halves. An id of any other length is read as a
    // single number, so "131073" is 131073 as it stands.
    QTest::newRow("id of another length is one number")
        << QByteArray("000000000;131073;0;X; \n000000000;131073;1;A;m\n000000007;131073;1;0;0;5\n")
        << QStringLiteral("model: comment:\nS131073:X\nP1:A[m] 0/0/0/5");
    // Without the space after '#', two characters are dropped, so "#Heli" gives "eli".
    QTest::newRow("header without space") << QByteArray("#Heli\n" + curr)
                                          << QStringLiteral("model:eli comment:\nS131073:CURR\nP1:Voltage[V]");
    // The first two characters are dropped, not two UTF-16 units: U+1F681 is a pair of them.
    QTest::newRow("header without space, a character beyond 16 bits")
        << QByteArray("#\xF0\x9F\x9A\x81Heli\n" + curr)
        << QStringLiteral("model:Heli comment:\nS131073:CURR\nP1:Voltage[V]");
    // With "# " the emoji stays and appears in the dump as its surrogate pair.
    QTest::newRow("header with space, a character beyond 16 bits kept")
        << QByteArray("# \xF0\x9F\x9A\x81Heli\n" + curr)
        << QStringLiteral("model:\\ud83d\\ude81Heli comment:\nS131073:CURR\nP1:Voltage[V]");
    // The same two-character drop applies to a comment line, which leaves only "x".
    QTest::newRow("comment line, a character beyond 16 bits")
        << QByteArray("# M\n#\xF0\x9F\x9A\x81x\n" + curr)
        << QStringLiteral("model:M comment:x\nS131073:CURR\nP1:Voltage[V]");
    // Comment text is trimmed and joined with no separator, including "#" lines that come after
    // the descriptions.
    QTest::newRow("comment lines joined")
        << QByteArray("# M\n# one \n" + curr + "# two\n")
        << QStringLiteral("model:M comment:onetwo\nS131073:CURR\nP1:Voltage[V]");
    // A "#" line that is not at the start of the log adds to the comment, not to the model name.
    QTest::newRow("no header line") << QByteArray(curr + "# late\n")
                                    << QStringLiteral("model: comment:late\nS131073:CURR\nP1:Voltage[V]");
    // Without class and type fields, the message gets class 2 and type 0. Its text is trimmed, and
    // its time, the only one in the log, becomes 0.
    QTest::newRow("message without class and type")
        << QByteArray(curr + "000000010;0000100002;15;16;0; hi \n")
        << QStringLiteral("model: comment:\nS131073:CURR\nP1:Voltage[V]\nM131073@0:2/0:hi");
    // The type is kept to 8 bits: 300 - 256 = 44.
    QTest::newRow("message type taken as 8 bits")
        << QByteArray(curr + "000000010;0000100002;15;16;0;hi;3;300\n")
        << QStringLiteral("model: comment:\nS131073:CURR\nP1:Voltage[V]\nM131073@0:3/44:hi");
    // Here the text is "a", the class "b" reads as 0, and the type is 4. The trailing "5" is
    // ignored.
    QTest::newRow("older log: ';' in a message text cuts it")
        << QByteArray(curr + "000000010;0000100002;15;16;0;a;b;4;5\n")
        << QStringLiteral("model: comment:\nS131073:CURR\nP1:Voltage[V]\nM131073@0:0/4:a");
    // A parameter of a sensor that was never described yields a sensor named "Sensor". The id
    // halves 9 and 9 give 9 | 9 << 16 = 589833.
    QTest::newRow("parameter without sensor line")
        << QByteArray("000000000;0000900009;3;Temp;\xB0" "C\n")
        << QStringLiteral("model: comment:\nS589833:Sensor\nP3:Temp[\\u00b0C]");
    // The sensor line of the first row stored the name CURR for the sensor.
    QTest::newRow("parameter without sensor line, stored name")
        << QByteArray("000000000;0000100002;3;Temp;C\n")
        << QStringLiteral("model: comment:\nS131073:CURR\nP3:Temp[C]");
    // A parameter line with no unit field creates no parameter.
    QTest::newRow("parameter line without unit changes nothing")
        << QByteArray("000000000;0000100002;0;CURR; \n000000000;0000100002;1;Voltage\n")
        << QStringLiteral("model: comment:\nS131073:CURR");
    // A second description renames the sensor and the parameter, but the parameter keeps its first
    // unit, V, not mV.
    QTest::newRow("second description renames")
        << QByteArray(curr + "000000000;0000100002;0;NEW; \n000000000;0000100002;1;Volt;mV\n")
        << QStringLiteral("model: comment:\nS131073:NEW\nP1:Volt[V]");
    // Worked narrowing: 200 in type 0 gives 200 - 256 = -56, 40000 in type 1 gives 40000 - 65536 =
    // -25536, and 4294967295 in type 8 gives -1. 99999999999 reads as 0.
    QTest::newRow("narrowing by type")
        << QByteArray(curr + "000000000;0000100002;2;b;\n000000000;0000100002;3;c;\n"
                             "000000000;0000100002;4;d;\n"
                             "000000001;0000100002;1;0;0;200;2;1;0;40000;3;8;0;4294967295;4;8;0;99999999999\n")
        << QStringLiteral("model: comment:\nS131073:CURR\nP1:Voltage[V] 0/0/0/-56\nP2:b[] 0/1/0/-25536\n"
                          "P3:c[] 0/8/0/-1\nP4:d[] 0/8/0/0");
    // The oversized type reads as 0, so 192 is narrowed as type 0 to -64, while the decimals, 1,
    // are kept.
    QTest::newRow("type beyond 32 bits reads 0 and narrows so")
        << QByteArray(curr + "000000001;0000100002;1;4198500002;1;192\n")
        << QStringLiteral("model: comment:\nS131073:CURR\nP1:Voltage[V] 0/0/1/-64");
    // "x" as decimals and "1.5" as value both read as 0; the type, 1, is kept.
    QTest::newRow("malformed numbers read as 0")
        << QByteArray(curr + "000000001;0000100002;1;1;x;1.5\n")
        << QStringLiteral("model: comment:\nS131073:CURR\nP1:Voltage[V] 0/1/0/0");
    // Dropped here: the value of parameter 9, which was never described; parameter 0; the trailing
    // group "1;1", which has no value; and the whole line of sensor 0000200002, which has no
    // description. Only the value 6 of parameter 1 is left.
    QTest::newRow("values of unknown parameters dropped")
        << QByteArray(curr + "000000001;0000100002;9;1;0;5;1;1;0;6;0;1;0;7;1;1\n"
                             "000000002;0000200002;1;1;0;8\n")
        << QStringLiteral("model: comment:\nS131073:CURR\nP1:Voltage[V] 0/1/0/6");
    // Value groups and then a message can share one line.
    QTest::newRow("message after values on one line")
        << QByteArray(curr + "000000001;0000100002;1;1;0;6;15;16;0;note\n")
        << QStringLiteral("model: comment:\nS131073:CURR\nP1:Voltage[V] 0/1/0/6\nM131073@0:2/0:note");
    // The smallest time, -100, becomes 0, so 500 becomes 600 and 1000 becomes 1100.
    QTest::newRow("times count from the smallest")
        << QByteArray(curr + "000001000;0000100002;1;1;0;1\n000000500;0000100002;1;1;0;2\n"
                             "-00000100;0000100002;1;1;0;3\n")
        << QStringLiteral("model: comment:\nS131073:CURR\nP1:Voltage[V] 0/1/0/3 600/1/0/2 1100/1/0/1");
    // The huge time drops its own line and does not become the start, so the sample at 1 lands at
    // 0.
    QTest::newRow("far-off time skips its line")
        << QByteArray(curr + "9000000000000000000;0000100002;1;1;0;1\n000000001;0000100002;1;1;0;2\n")
        << QStringLiteral("model: comment:\nS131073:CURR\nP1:Voltage[V] 0/1/0/2");
    // Parameter numbers outside 1 to 255 are ignored in both descriptions and values.
    QTest::newRow("parameter numbers outside 1 to 255 ignored")
        << QByteArray(curr + "000000000;0000100002;256;big;x\n000000000;0000100002;-1;neg;x\n"
                             "000000001;0000100002;257;1;0;1\n")
        << QStringLiteral("model: comment:\nS131073:CURR\nP1:Voltage[V]");
    // A carriage return is dropped anywhere, even inside a field: "Vol\rtage" becomes Voltage, and
    // "-1\r50" becomes -150.
    QTest::newRow("carriage returns dropped")
        << QByteArray("# Heli\r\n# c\r\n000000000;0000100002;0;CURR; \r\n000000000;0000100002;1;Vol\rtage;V\r\n"
                      "000000005;0000100002;1;1;2;-1\r50\r\n")
        << QStringLiteral("model:Heli comment:c\nS131073:CURR\nP1:Voltage[V] 0/1/2/-150");
    // Description bytes are read as Windows-1250, as the row's name says; header and message lines
    // are read as UTF-8, as the next row shows.
    QTest::newRow("Windows-1250 descriptions")
        << QByteArray("000000000;0000400000;0;V\xFD\x9Aka; \n000000000;0000400000;1;\x8A\xE8;\x80\n")
        << QString::fromUtf8("model: comment:\nS4:V\\u00fd\\u0161ka\nP1:\\u0160\\u010d[\\u20ac]");
    QTest::newRow("UTF-8 header and messages")
        << QByteArray("# \xC5\xA0koln\xC3\xAD\n" + curr + "000000001;0000100002;15;16;0;\xE2\x9C\x93\n")
        << QStringLiteral("model:\\u0160koln\\u00ed comment:\nS131073:CURR\nP1:Voltage[V]\nM131073@0:2/0:\\u2713");
    // The substitutes map back to ';', line breaks and NUL. The NUL stays inside the sensor name.
    QTest::newRow("substitutes restored")
        << QByteArray("# a\xEF\xB7\x91" "b\n000000000;0000400000;0;x\x81y\x83\x88\x90; \n"
                      "000000001;0000400000;15;16;0;p\xEF\xB7\x90q\xEF\xB7\x93\n")
        << QStringLiteral("model:a\\u000ab comment:\nS4:x;y\\u000a\\u000d\\u0000\nM4@0:2/0:p;q\\u0000");
    // The text stops at the NUL, yet the class 1 and type 2 that follow are still read.
    QTest::newRow("message text ends at NUL")
        << QByteArray(curr + "000000001;0000100002;15;16;0;ab" + '\0' + "cd;1;2\n")
        << QStringLiteral("model: comment:\nS131073:CURR\nP1:Voltage[V]\nM131073@0:1/2:ab");
    // Without its line end the last line was cut: its last field may be short.
    QTest::newRow("no line end at the end") << QByteArray(curr + "000000001;0000100002;1;1;0;9")
                                            << QStringLiteral("model: comment:\nS131073:CURR\nP1:Voltage[V]");
    // A message cut inside its type keeps its class; cut inside the class it has neither.
    QTest::newRow("cut inside a message's type")
        << QByteArray(curr + "000000010;0000100002;15;16;0;hi;7;6")
        << QStringLiteral("model: comment:\nS131073:CURR\nP1:Voltage[V]\nM131073@0:7/0:hi");
    QTest::newRow("cut inside a message's class")
        << QByteArray(curr + "000000010;0000100002;15;16;0;hi;7")
        << QStringLiteral("model: comment:\nS131073:CURR\nP1:Voltage[V]\nM131073@0:2/0:hi");
    // Even with its line end present, a class without a type field gives the defaults 2 and 0.
    QTest::newRow("whole message line without its type")
        << QByteArray(curr + "000000010;0000100002;15;16;0;hi;7\n")
        << QStringLiteral("model: comment:\nS131073:CURR\nP1:Voltage[V]\nM131073@0:2/0:hi");
    // Lines that bring no value do not move the start of the log either.
    QTest::newRow("short and empty lines")
        << QByteArray(curr + "\n;\n;;\n000000001\n000000002;0000100002\n000000003;0000100002;1;1;0\n"
                             "000000004;0000100002;1;1;0;4\n")
        << QStringLiteral("model: comment:\nS131073:CURR\nP1:Voltage[V] 0/1/0/4");
}

void TestNativeLog::readerLines()
{
    QFETCH(QByteArray, log);
    QFETCH(QString, expected);

    TelemetryData data;
    // Loads with the program database's defaults, so a parameter described here gets a defaults
    // row if it has none yet.
    data.setSensorDefaults(Config::db()->sensorDefaults());
    // No date, and log id 3.
    QVERIFY(data.loadData(log, QDateTime(), 3));
    QCOMPARE(dumpPackage(*data.getPackage()), expected);
}

void TestNativeLog::unitChoiceFromDatabase()
{
    // A stored unit choice applies to a parameter the log describes; without one a
    // defaults row is added.
    SensorData row;
    // This id is written in the log below as 0000500007 (low half 5, high half 7) and shows as
    // 458757 in the dump.
    row.id = 0x00070005;
    row.param = 1;
    row.label = QStringLiteral("Alt");
    row.unit = QStringLiteral("m");
    row.unitConversion = QStringLiteral("ft.");
    // A stored unit choice for parameter 1: "m" is shown as "ft.".
    QVERIFY(Config::db()->addSensorData(row));

    TelemetryData data;
    data.setSensorDefaults(Config::db()->sensorDefaults());
    QVERIFY(data.loadData(QByteArray("000000000;0000500007;0;Vario; \n000000000;0000500007;1;Height;m\n"
                                     "000000000;0000500007;2;Climb;m/s\n"),
                          QDateTime(), 0));
    // The false argument leaves out the model and comment line. The arrow shows the unit
    // conversion applied to Height only.
    QCOMPARE(dumpPackage(*data.getPackage(), false),
             QStringLiteral("S458757:Vario\nP1:Height[m->ft.]\nP2:Climb[m/s]"));
    SensorData added;
    // The load added a row for parameter 2 with the label and unit from the log.
    QVERIFY(Config::db()->getSensorDataById(0x00070005, 2, added));
    QCOMPARE(added.label, QStringLiteral("Climb"));
    QCOMPARE(added.unit, QStringLiteral("m/s"));
    // Parameter 0, the sensor line, also got a row, with the sensor name as its label.
    QVERIFY(Config::db()->getSensorDataById(0x00070005, 0, added));
    QCOMPARE(added.label, QStringLiteral("Vario"));
}

void TestNativeLog::unreadable_data()
{
    QTest::addColumn<QByteArray>("log");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header only") << QByteArray("# Heli\n# comment\n");
    // The length is given because the bytes hold NULs, which would end the literal early.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18);
    QTest::newRow("values without descriptions") << QByteArray("000000001;0000100002;1;1;0;5\n");
    QTest::newRow("text") << QByteArray("Dear diary,\ntoday I flew.\n");
}

void TestNativeLog::unreadable()
{
    QFETCH(QByteArray, log);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.log"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(log);
    file.close();

    TelemetryData data;
    // A package with one sensor is set first, so the test shows that a failed load empties the
    // package rather than keeping the old one.
    TelemetryDataPackage previous;
    previous.getData()->append(makeSensor(1, QStringLiteral("old"), {}));
    data.setDataPackage(previous);
    QSignalSpy changed(&data, &TelemetryData::sensorsChanged);
    QSignalSpy loaded(&data, &TelemetryData::logFileLoaded);
    QVERIFY(!data.loadData(path));
    QVERIFY(data.getPackage()->isEmpty());
    QVERIFY(data.getPackage()->getModelName().isEmpty());
    // One sensorsChanged, for the emptied package, and no logFileLoaded.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(loaded.count(), 0);
    // The byte-array overload fails on the same input too, and also leaves the package empty.
    QVERIFY(!data.loadData(log, QDateTime(), 5));
    QVERIFY(data.getPackage()->isEmpty());
}

void TestNativeLog::overlongLineSkipped()
{
    // A line longer than any log line is skipped as a whole, the lines around it are read.
    QByteArray log("# M\n000000000;0000400000;0;S; \n000000000;0000400000;1;p;\n");
    // All digits, so the start of the overlong line looks like a time field. It is three times the
    // line limit and is skipped whole.
    log += QByteArray(3 * CSVLogLoader::maxLineBytes, '7');
    log += "\n000000001;0000400000;1;1;0;4\n";
    TelemetryData data;
    QVERIFY(data.loadData(log, QDateTime(), 1));
    // The line after the long one is read, and its time 1 becomes 0.
    QCOMPARE(dumpPackage(*data.getPackage()), QStringLiteral("model:M comment:\nS4:S\nP1:p[] 0/1/0/4"));
}

void TestNativeLog::largeLogRoundTrip()
{
    // Large enough for the reader to size the sample vectors from its first block.
    TelemetryDataPackage package;
    // fast has a sample every 10 ms, 400000 in all, so the last is at 3999990; the message sits at
    // that same time. slow has a sample at every third of those times.
    TelemetryVar fast(1, QStringLiteral("fast"), QStringLiteral("m"));
    TelemetryVar slow(2, QStringLiteral("slow"), QStringLiteral("V"));
    for (int i = 0; i < 400000; ++i) {
        // The values run from -1000000 at i = 0 to 399999 · 7 - 1000000 = 1799993, which the min
        // and max checks expect.
        fast.addItem(TelemetryItem(8, 2, i * 7 - 1000000, i * 10), false);
        if (i % 3 == 0)
            slow.addItem(TelemetryItem(1, 1, qint16(i), i * 10), false);
    }
    package.getData()->append(makeSensor(0x00030002, QStringLiteral("Big"), {fast, slow}));
    package.getMessages()->add(TelemetryMessage(0x00030002, 3999990, QStringLiteral("end")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.log"));
    QVERIFY(package.exportDataToFile(path));
    // More than 8 MiB on disk, so the file is truly large.
    QVERIFY(QFileInfo(path).size() > 8 * 1024 * 1024);
    TelemetryData data;
    QVERIFY(data.loadData(path));
    QCOMPARE(dumpPackage(*data.getPackage()), dumpPackage(package));
    QCOMPARE(data.getPackage()->getMaxTimestamp(), 3999990L);
    const TelemetryVar* loaded = data.getPackage()->getConstParamById(0x00030002, 1);
    // Minimum and maximum must be computed for a parameter read from a large file.
    QVERIFY(loaded && loaded->getMin() && loaded->getMax());
    QCOMPARE(loaded->getMin()->getRawInt(), -1000000);
    QCOMPARE(loaded->getMax()->getRawInt(), 399999 * 7 - 1000000);
}

void TestNativeLog::exportToUnwritablePath()
{
    QTemporaryDir dir;
    TelemetryDataPackage package = everyKindPackage();
    // The folder does not exist. The export fails and leaves no file behind.
    QVERIFY(!package.exportDataToFile(dir.filePath(QStringLiteral("missing/folder/x.log"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing/folder/x.log"))));
    // Where /dev/full exists, every write to it fails for lack of space, so the export must report
    // failure.
    if (QFile::exists(QStringLiteral("/dev/full")))
        QVERIFY(!package.exportDataToFile(QStringLiteral("/dev/full")));
}

// A disk that fills up during an export: the failure is reported and an older file of that
// name is kept byte for byte, not left as a stub.
void TestNativeLog::exportFullDiskKeepsOldFile_data()
{
    // Each limit is smaller than the exported size, which the test checks before exporting, so
    // every row must fail.
    QTest::addColumn<int>("limit");
    QTest::newRow("no room") << 0;
    QTest::newRow("room for a block") << 4096;
    QTest::newRow("room for most") << 200000;
}

void TestNativeLog::exportFullDiskKeepsOldFile()
{
    QFETCH(int, limit);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("flight.log"));
    const QByteArray old = "# the user's older log\n";
    QVERIFY(writeFile(path, old));
    TelemetryDataPackage package = everyKindPackage();
    // 30000 extra samples make the export larger than the largest limit, 200000.
    TelemetryVar fast(1, QStringLiteral("Fast"), QStringLiteral("m"));
    for (int i = 0; i < 30000; ++i)
        fast.addItem(TelemetryItem(8, 2, i, i * 10), false);
    package.getData()->append(makeSensor(0x00030003, QStringLiteral("More"), {fast}));
    QVERIFY(package.exportData().size() > limit);
    bool written = true;
    {
        // The block scope ends this object's lifetime before the file is read back.
        FileSizeLimit full(rlim_t(limit) + 0);
        QVERIFY(full.isActive());
        written = package.exportDataToFile(path);
    }
    QVERIFY(!written);
    // The older file is still there byte for byte.
    QCOMPARE(readFile(path), old);
    // No other file is left in the folder after the failed export.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("flight.log")});
}

QTEST_MAIN(TestNativeLog)
#include "tst_nativelog.moc"
