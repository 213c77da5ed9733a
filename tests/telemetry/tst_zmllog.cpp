// The XML log reader.

#include <QtTest>

#include "config.h"
#include "database.h"
#include "packagedump.h"
#include "telemetrydata.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

namespace {

// Reads a fixture from the test data directory and returns an empty array when the file cannot be
// opened, so a missing fixture fails its row rather than stopping the test; the "cut short" row
// keeps only its first 600 bytes.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(KADREL_TEST_DATA "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Wraps inner in depth pairs of <a> elements: depth 2 gives "<a><a>inner</a></a>", and depth
// 300000 gives 900000 bytes of opening tags, then inner, then 1200000 bytes of closing tags.
QByteArray nested(int depth, const QByteArray& inner)
{
    return QByteArray("<a>").repeated(depth) + inner + QByteArray("</a>").repeated(depth);
}

} // namespace

class TestZmlLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void documents_data();
    void documents();
    void unitChoiceFromDatabase();
};

// Registering the pointer type lets the signal spies in documents record arguments of that type;
// the configuration folder and database must exist before unitChoiceFromDatabase calls
// Config::db().
void TestZmlLog::initTestCase()
{
    qRegisterMetaType<const QVector<TelemetrySensor>*>("const QVector<TelemetrySensor>*");
    QVERIFY(QDir().mkpath(Config::configLocation()));
    QVERIFY(Config::initializeDb());
}

// An empty writtenBack means the native log written from the package reads back exactly as
// expected (see documents).
void TestZmlLog::documents_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("expected");
    // What a native log written from it reads back, when not the same.
    QTest::addColumn<QString>("writtenBack");

    // Two storages of one id (ten digits and one number) are one sensor, as a native log
    // holds it: its first name, and the first description of each number; an entity of
    // two fields is ignored; parameters are known before the entities of their storage,
    // wherever the entities stand; number 0 is no parameter; messages keep their UTF-8
    // text.
    QTest::newRow("fixture")
        << fixture("basic.zml") << true
        << QStringLiteral("S131073:CURR\n"
                          "P1:Voltage[V] 100/1/2/1250 200/1/2/1240 400/1/2/1230 500/1/2/1220\n"
                          "P2:Current[A] 100/1/1/-35\n"
                          "S65578:V\\u00fd\\u0161ka\n"
                          "P3:H\\u00f6he[m] 0/8/1/45005\n"
                          "M65578@50:3/7:Kalibrace \\u010didla") << QString();
    // Only storage 8 is listed, so a dataStorage that is the document element itself is not read
    // as a sensor, while one under other elements at any depth is.
    QTest::newRow("storage at any depth, not the root")
        << QByteArray("<dataStorage dataStorageID=\"7\" name=\"root\"><x><y>"
                      "<dataStorage dataStorageID=\"8\" name=\"deep\"><attrDescription attrID=\"2\" "
                      "name=\"p\" units=\"u\"/><entity plainData=\"5;2;0;0;1\"/></dataStorage>"
                      "</y></x></dataStorage>")
        << true << QStringLiteral("S8:deep\nP2:p[u] 0/0/0/1") << QString();
    // Without attributes: id 0, name "-", number 0 (no parameter); an entity whose time
    // reads 0 is a description line, here one that names the sensor with an empty label.
    QTest::newRow("missing attributes")
        << QByteArray("<log><dataStorage><attrDescription/><attrDescription attrID=\"4\"/>"
                      "<entity/><entity plainData=\";;;\"/></dataStorage></log>")
        << true << QStringLiteral("S0:\nP4:[]") << QString();
    // The attribute named c comes after the inner storage closes, yet it is listed under outer:
    // each description belongs to the storage it stands in directly, and the outer sensor is
    // listed before the inner one.
    QTest::newRow("nested storage owns its elements")
        << QByteArray("<log><dataStorage dataStorageID=\"1\" name=\"outer\"><attrDescription attrID=\"1\" name=\"a\" units=\"\"/>"
                      "<dataStorage dataStorageID=\"2\" name=\"inner\"><attrDescription attrID=\"1\" name=\"b\" units=\"\"/>"
                      "</dataStorage><attrDescription attrID=\"2\" name=\"c\" units=\"\"/></dataStorage></log>")
        << true << QStringLiteral("S1:outer\nP1:a[]\nP2:c[]\nS2:inner\nP1:b[]") << QString();
    // Both descriptions use number 1, and the first one, Voltage, is kept.
    QTest::newRow("same number twice: the first description")
        << QByteArray("<log><dataStorage dataStorageID=\"5\" name=\"s\"><attrDescription attrID=\"1\" name=\"Voltage\" units=\"V\"/>"
                      "<attrDescription attrID=\"1\" name=\"Current\" units=\"A\"/><entity plainData=\"10;1;1;2;7\"/>"
                      "</dataStorage></log>")
        << true << QStringLiteral("S5:s\nP1:Voltage[V] 0/1/2/7") << QString();
    // Names, labels and units are trimmed as a native log's fields are, and keep every
    // character; only a native log written from them has to replace what Windows-1250
    // lacks.
    QTest::newRow("names trimmed, every character kept")
        << QByteArray("<log><dataStorage dataStorageID=\"5\" name=\" s \xe6\x97\xa5\"><attrDescription attrID=\"1\" "
                      "name=\"  H\xc3\xb6he \" units=\" \xc2\xb0" "C\"/></dataStorage></log>")
        << true << QStringLiteral("S5:s \\u65e5\nP1:H\\u00f6he[\\u00b0C]")
        << QStringLiteral("S5:s ?\nP1:H\\u00f6he[\\u00b0C]");
    // U+0174 is missing from Windows-1250, so the native log written back shows "?" in its place.
    QTest::newRow("entity describing a parameter")
        << QByteArray("<log><dataStorage dataStorageID=\"5\" name=\"s\"><entity plainData=\"0;2; \xc5\xb4" "A ;u\"/>"
                      "</dataStorage></log>")
        << true << QStringLiteral("S5:s\nP2:\\u0174A[u]") << QStringLiteral("S5:s\nP2:?A[u]");
    // The ten-digit id "0000900009" gives 9·65536 + 9 = 589833. The values entity gives P1 and P2
    // one value each, and almost every character except m is lost when the log is written back.
    QTest::newRow("Cyrillic, CJK and m\u00b3")
        << QByteArray("<log><dataStorage dataStorageID=\"0000900009\" name=\"\u0414\u0430\u0442\u0447\u0438\u043a "
                      "\u4f20\u611f\u5668\"><attrDescription attrID=\"1\" name=\"\u0412\u044b\u0441\u043e\u0442\u0430\" "
                      "units=\"m\u00b3\"/><entity plainData=\"0;2;\u0414\u0430\u0432\u043b\u0435\u043d\u0438\u0435 "
                      "\u538b\u529b;\u043a\u041f\u0430\"/><entity plainData=\"10;1;1;1;5;2;1;0;7\"/>"
                      "</dataStorage></log>")
        << true
        << QStringLiteral("S589833:\\u0414\\u0430\\u0442\\u0447\\u0438\\u043a \\u4f20\\u611f\\u5668\n"
                          "P1:\\u0412\\u044b\\u0441\\u043e\\u0442\\u0430[m\\u00b3] 0/1/1/5\n"
                          "P2:\\u0414\\u0430\\u0432\\u043b\\u0435\\u043d\\u0438\\u0435 \\u538b\\u529b"
                          "[\\u043a\\u041f\\u0430] 0/1/0/7")
        << QStringLiteral("S589833:?????? ???\nP1:??????[m?] 0/1/1/5\nP2:???????? ??[???] 0/1/0/7");
    // A name made only of spaces trims to empty and is shown as "-".
    QTest::newRow("a blank name is no name")
        << QByteArray("<log><dataStorage dataStorageID=\"5\" name=\"   \"/></log>")
        << true << QStringLiteral("S5:-") << QString();
    // In every failing row the dump is empty and logFileLoaded is never emitted.
    QTest::newRow("not well-formed") << QByteArray("<log><dataStorage dataStorageID=\"1\" name=\"x\"></log>")
                                     << false << QString() << QString();
    QTest::newRow("cut short") << fixture("basic.zml").left(600) << false << QString() << QString();
    QTest::newRow("no storage") << QByteArray("<?xml version=\"1.0\"?><log><entity plainData=\"1;2;3;4;5\"/></log>")
                                << false << QString() << QString();
    QTest::newRow("empty") << QByteArray() << false << QString() << QString();
    // A line in native-log form is rejected even though the file has the .ZML name.
    QTest::newRow("not XML") << QByteArray("000000000;0000100002;0;CURR; \n") << false << QString() << QString();
    // Far deeper than a tree of nodes could be built and torn down on the stack.
    QTest::newRow("deep nesting") << nested(300000, "<dataStorage dataStorageID=\"3\" name=\"z\"/>") << true
                                  << QStringLiteral("S3:z") << QString();
    // The cut keeps all 900000 bytes of opening tags and 600000 bytes of closing tags, that is
    // 150000 closes, so 150000 elements stay open and the document is not well-formed.
    QTest::newRow("deep nesting, cut") << nested(300000, QByteArray()).left(1500000) << false << QString() << QString();
}

// Writes each row's bytes to flight.ZML and loads that file. It checks the dump, the signals and
// the log name, which is the file's base name without the extension, then checks that a native-log
// round trip reads back the same.
void TestZmlLog::documents()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, loads);
    QFETCH(QString, expected);
    QFETCH(QString, writtenBack);

    // The temporary directory and the file in it are deleted when the function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("flight.ZML"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(document);
    file.close();

    TelemetryData data;
    QSignalSpy changed(&data, &TelemetryData::sensorsChanged);
    QSignalSpy loaded(&data, &TelemetryData::logFileLoaded);
    QCOMPARE(data.loadData(path), loads);
    QCOMPARE(dumpPackage(*data.getPackage(), false), expected);
    // sensorsChanged fires exactly once, whether or not the load succeeds.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(loaded.count(), loads ? 1 : 0);
    if (loads) {
        QCOMPARE(data.getPackage()->getLogName(), QStringLiteral("flight"));
        // A native log written from it reads back the same, but for what its code page
        // lacks.
        TelemetryData again;
        // Reads the native log that exportData wrote straight from memory; the dump must equal
        // writtenBack, or expected when writtenBack is empty.
        QVERIFY(again.loadData(data.getPackage()->exportData(), QDateTime(), 1));
        QCOMPARE(dumpPackage(*again.getPackage(), false), writtenBack.isEmpty() ? expected : writtenBack);
    }
}

// A database row for sensor 77, parameter 1, adds a unit conversion to that parameter. Parameter 2
// has no row, so loading adds one with the label and unit from the log.
void TestZmlLog::unitChoiceFromDatabase()
{
    SensorData row;
    row.id = 77;
    row.param = 1;
    row.label = QStringLiteral("Speed");
    row.unit = QStringLiteral("m/s");
    row.unitConversion = QStringLiteral("km/h");
    QVERIFY(Config::db()->addSensorData(row));

    QByteArray document("<log><dataStorage dataStorageID=\"77\" name=\"Pitot\">"
                        "<attrDescription attrID=\"1\" name=\"Airspeed\" units=\"m/s\"/>"
                        "<attrDescription attrID=\"2\" name=\"Temperature\" units=\"\xC2\xB0" "C\"/>"
                        "</dataStorage></log>");
    // The buffer is handed over unopened: loadData opens it and must close it again, which the
    // last check confirms.
    QBuffer buffer(&document);
    TelemetryData data;
    // The defaults are read before loading, so the row seeded above gives parameter 1 its
    // "m/s->km/h" unit.
    data.setSensorDefaults(Config::db()->sensorDefaults());
    QVERIFY(data.loadData(&buffer, TelemetryData::XmlLog, QStringLiteral("x"), QDateTime()));
    QCOMPARE(dumpPackage(*data.getPackage(), false),
             QStringLiteral("S77:Pitot\nP1:Airspeed[m/s->km/h]\nP2:Temperature[\\u00b0C]"));
    SensorData added;
    // The row for parameter 2 exists only because loading the document stored it.
    QVERIFY(Config::db()->getSensorDataById(77, 2, added));
    QCOMPARE(added.label, QStringLiteral("Temperature"));
    QCOMPARE(added.unit, QString::fromUtf8("\xC2\xB0" "C"));
    QVERIFY(!buffer.isOpen());
}

QTEST_MAIN(TestZmlLog)
#include "tst_zmllog.moc"
