// The NMEA log reader: fixes from Qt Positioning's sentence parser into one GPS sensor.
// The fixtures in data/ carry valid check sums except where a line tests a wrong one.

#include <QtTest>

#include "config.h"
#include "nmealogloader.h"
#include "telemetrydata.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

namespace {

// A sample as readable text: times of day, dates, coordinates in degrees, numbers as
// type/decimals/raw value.
QString itemText(const TelemetryItem& item)
{
    const quint32 raw = quint32(item.getRawInt());
    if (item.isTime())
        return QTime(int((raw >> 16) & 0x1F), int((raw >> 8) & 0xFF), int(raw & 0xFF)).toString(QStringLiteral("hh:mm:ss"));
    if (item.isDate())
        return QStringLiteral("%1-%2-%3").arg(2000 + int(raw & 0xFF)).arg((raw >> 8) & 0xFF).arg((raw >> 16) & 0x1F);
    if (item.getType() == TelemetryItem::TypeGPS)
        return QString::number(item.getRawDouble(), 'f', 5);
    return QStringLiteral("%1/%2/%3").arg(item.getType()).arg(item.getDecimals()).arg(item.getRawInt());
}

// The GPS sensor as text: one line per parameter, "P<n>:<label>[<unit>] <time>=<value> ...".
QString dumpGps(const TelemetryDataPackage& package)
{
    QStringList lines;
    for (const TelemetrySensor& sensor : *package.getConstData()) {
        lines << QStringLiteral("S%1:%2").arg(sensor.getId()).arg(sensor.getName());
        for (const TelemetryVar& var : *sensor.getConstVariables()) {
            QString line = QStringLiteral("P%1:%2[%3]").arg(var.getParam()).arg(var.getName(), var.getRawUnit());
            for (const TelemetryItem& item : *var.getConstItems())
                line += QStringLiteral(" %1=%2").arg(item.getTimestamp()).arg(itemText(item));
            lines << line;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// A sentence with its check sum and line end.
QByteArray sentence(const QByteArray& body)
{
    uchar sum = 0;
    for (const char c : body)
        sum ^= uchar(c);
    return '$' + body + '*' + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

QString fixture(const QString& name)
{
    return QStringLiteral(KADREL_TEST_DATA "/") + name;
}

} // namespace

class TestNmeaLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fixtures_data();
    void fixtures();
    void sentences_data();
    void sentences();
    void runningTimeAcrossDays();
    void fixesOneByOne();
    void largeValuesSurviveStoring();
    void unreadable_data();
    void unreadable();
};

void TestNmeaLog::initTestCase()
{
    qRegisterMetaType<const QVector<TelemetrySensor>*>("const QVector<TelemetrySensor>*");
    QVERIFY(QDir().mkpath(Config::configLocation()));
    QVERIFY(Config::initializeDb());
}

void TestNmeaLog::fixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<long>("length");

    const QString degree = QString(QChar(0x00B0));
    // GGA from more than three satellites and RMC with status A give fixes; GSV, GGA
    // from three satellites, RMC with status V, a wrong check sum and text do not.
    // Parameters come in the order the first fixes supply them.
    QTest::newRow("GGA and RMC")
        << QStringLiteral("basic.nmea")
        << QStringLiteral("S1:GPS\n"
                          "P1:Time[] 0=12:00:00 0=12:00:00 2000=12:00:02 4500=12:00:04\n"
                          "P2:Latitude[] 0=49.27417 0=49.27417 2000=49.27450 4500=-49.27483\n"
                          "P3:Longitude[] 0=-123.18533 0=-123.18533 2000=-123.18567 4500=123.18600\n"
                          "P6:Altitude[m] 0=1/1/5454 2000=1/1/5475 4500=1/1/-123\n"
                          "P5:Satellites[] 0=0/0/8 2000=0/0/12 4500=0/0/9\n"
                          "P14:Date[] 0=2024-5-15\n"
                          "P15:Direction[%1] 0=1/1/547\n"
                          "P16:Ground Speed[m/s] 0=1/1/3\n"
                          "P18:Magnetic Variation[%1] 0=1/1/203")
               .arg(degree)
        << 4500L;
    // 23:59:59, 00:00:01, 00:00:03: the time line goes on across midnight.
    QTest::newRow("midnight")
        << QStringLiteral("midnight.nmea")
        << QStringLiteral("S1:GPS\n"
                          "P1:Time[] 0=23:59:59 2000=00:00:01 4000=00:00:03 301000=00:05:00\n"
                          "P2:Latitude[] 0=50.00000 2000=50.00017 4000=50.00033 301000=50.00050\n"
                          "P3:Longitude[] 0=14.00000 2000=14.00017 4000=14.00033 301000=14.00050\n"
                          "P6:Altitude[m] 0=1/1/3000 2000=1/1/3010 4000=1/1/3020 301000=1/1/3030\n"
                          "P5:Satellites[] 0=0/0/8 2000=0/0/8 4000=0/0/8 301000=0/0/8")
        << 301000L;
    // A fix 11 minutes after the last kept one is dropped, and so is the next that is
    // still more than 10 minutes after it; a fix within 10 minutes is kept again.
    QTest::newRow("gap")
        << QStringLiteral("gap.nmea")
        << QStringLiteral("S1:GPS\n"
                          "P1:Time[] 0=12:00:00 300000=12:05:00 840000=12:14:00\n"
                          "P2:Latitude[] 0=50.00000 300000=50.00050 840000=50.00067\n"
                          "P3:Longitude[] 0=14.00000 300000=14.00050 840000=14.00067\n"
                          "P6:Altitude[m] 0=1/1/3000 300000=1/1/3030 840000=1/1/3040\n"
                          "P5:Satellites[] 0=0/0/8 300000=0/0/8 840000=0/0/8")
        << 840000L;
}

void TestNmeaLog::fixtures()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QFETCH(long, length);

    TelemetryData data;
    QSignalSpy loaded(&data, &TelemetryData::logFileLoaded);
    QVERIFY(data.loadData(fixture(file)));
    QCOMPARE(dumpGps(*data.getPackage()), expected);
    QCOMPARE(data.getPackage()->getMaxTimestamp(), length);
    QCOMPARE(data.getPackage()->getLogName(), QFileInfo(file).baseName());
    QVERIFY(data.getPackage()->isLogChanged());
    QCOMPARE(loaded.count(), 1);

    // The same text as a ".TXT" file.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("track.TXT"));
    QVERIFY(QFile::copy(fixture(file), copy));
    TelemetryData again;
    QVERIFY(again.loadData(copy));
    QCOMPARE(dumpGps(*again.getPackage()), expected);
}

void TestNmeaLog::sentences_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("altitude rounded to one decimal")
        << sentence("GPGGA,101010,4500.000,N,00900.000,E,1,05,1.0,123.45,M,45.0,M,,")
        << QStringLiteral("S1:GPS\nP1:Time[] 0=10:10:10\nP2:Latitude[] 0=45.00000\nP3:Longitude[] 0=9.00000\n"
                          "P6:Altitude[m] 0=1/1/1235\nP5:Satellites[] 0=0/0/5");
    QTest::newRow("satellites beyond 8 bits kept as 32-bit")
        << sentence("GPGGA,101010,4500.000,S,00900.000,W,1,300,1.0,-5.0,M,45.0,M,,")
        << QStringLiteral("S1:GPS\nP1:Time[] 0=10:10:10\nP2:Latitude[] 0=-45.00000\nP3:Longitude[] 0=-9.00000\n"
                          "P6:Altitude[m] 0=1/1/-50\nP5:Satellites[] 0=8/0/300");
    QTest::newRow("GLL: position and time")
        << sentence("GPGLL,4916.45,N,12311.12,W,225444,A")
        << QStringLiteral("S1:GPS\nP1:Time[] 0=22:54:44\nP2:Latitude[] 0=49.27417\nP3:Longitude[] 0=-123.18533");
    QTest::newRow("GGA without fix quality") << sentence("GPGGA,101010,4500.000,N,00900.000,E,0,08,1.0,1.0,M,45.0,M,,")
                                             << QString();
    QTest::newRow("GGA without satellites") << sentence("GPGGA,101010,4500.000,N,00900.000,E,1,,1.0,1.0,M,45.0,M,,")
                                            << QString();
}

void TestNmeaLog::sentences()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);

    QBuffer buffer(&text);
    TelemetryData data;
    QCOMPARE(data.loadData(&buffer, TelemetryData::NmeaLog, QStringLiteral("x"), QDateTime()),
             !expected.isEmpty());
    QCOMPARE(dumpGps(*data.getPackage()), expected);
}

void TestNmeaLog::runningTimeAcrossDays()
{
    // Steps of 9 minutes for 60 hours: every midnight is crossed without a jump.
    NmeaInfoSourceLoader source(nullptr);
    const QTime start(23, 50, 30, 250);
    const long first = source.getTimestampFromTime(start);
    QCOMPARE(first, long(start.msecsSinceStartOfDay()));
    for (int i = 1; i <= 400; ++i) {
        const QTime time = start.addMSecs(i * 540000);
        QCOMPARE(source.getTimestampFromTime(time), first + long(i) * 540000);
    }
    // Exactly 10 minutes is still a step; more is a gap that leaves the time line alone.
    const long last = first + 400L * 540000;
    const QTime lastTime = start.addMSecs(400 * 540000);
    QCOMPARE(source.getTimestampFromTime(lastTime.addMSecs(600001)), -1L);
    QCOMPARE(source.getTimestampFromTime(lastTime.addMSecs(600000)), last + 600000);
    // An earlier time of day is almost a day later.
    QCOMPARE(source.getTimestampFromTime(lastTime.addMSecs(-1000)), -1L);
}

void TestNmeaLog::fixesOneByOne()
{
    // How the GPS logger import reads a track: fix by fix from its own open device.
    QFile file(fixture(QStringLiteral("basic.nmea")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QByteArray lines = text.left(text.indexOf('\n', text.indexOf('\n') + 1) + 1);
    QBuffer buffer(&lines);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    NmeaInfoSourceLoader source(&buffer);

    QVERIFY(source.hasNextItem());
    const MyGeoPositionInfo gga = source.getNextItem();
    QVERIFY(gga.coordinate().isValid());
    QCOMPARE(gga.getSatellites(), 8);
    QCOMPARE(gga.getTime(), 12L * 3600 * 1000);
    QCOMPARE(gga.coordinate().altitude(), 545.4);
    QVERIFY(!gga.timestamp().date().isValid());

    QVERIFY(source.hasNextItem());
    const MyGeoPositionInfo rmc = source.getNextItem();
    QCOMPARE(rmc.getSatellites(), -1);
    QCOMPARE(rmc.getTime(), 12L * 3600 * 1000);
    QCOMPARE(rmc.timestamp().date(), QDate(2024, 5, 15));
    QVERIFY(rmc.hasAttribute(QGeoPositionInfo::GroundSpeed));
    QVERIFY(!source.hasNextItem());

    TelemetrySensor sensor(1, QStringLiteral("GPS"));
    NMEALogLoader::loadInfo(&sensor, gga);
    NMEALogLoader::loadInfo(&sensor, rmc);
    QStringList params;
    for (const TelemetryVar& var : *sensor.getConstVariables())
        params << QStringLiteral("%1:%2").arg(var.getParam()).arg(var.count());
    QCOMPARE(params.join(QLatin1Char(' ')), QStringLiteral("1:2 2:2 3:2 6:1 5:1 14:1 15:1 16:1 18:1"));

    // A sentence longer than a line piece is read in pieces, none of which is a fix.
    QByteArray longLine = "$GPGGA,120000.00,4916.450,N,12311.120,W,1,08,0.9,545.4,M,46.9,M,,"
                          + QByteArray(40, '0') + "*7F\n";
    QBuffer longBuffer(&longLine);
    QVERIFY(longBuffer.open(QIODevice::ReadOnly));
    NmeaInfoSourceLoader pieces(&longBuffer);
    int items = 0;
    while (pieces.hasNextItem()) {
        QVERIFY(!pieces.getNextItem().coordinate().isValid());
        ++items;
    }
    QCOMPARE(items, 2);
}

void TestNmeaLog::largeValuesSurviveStoring()
{
    // Altitudes of 4500.5 m and 8848.9 m and a ground speed of 9000 knots do not fit
    // 16 bits with one decimal: they are kept as 32-bit numbers, so that storing the
    // log and loading it again gives the same values; values that fit stay 16-bit.
    TelemetryData data;
    QVERIFY(data.loadData(fixture(QStringLiteral("altitude.nmea"))));
    const QString loaded = dumpGps(*data.getPackage());
    const QStringList lines = loaded.split(QLatin1Char('\n'));
    QVERIFY(lines.contains(QStringLiteral(
        "P6:Altitude[m] 0=8/1/45005 1000=1/1/32767 2000=8/1/88489 3000=1/1/-4305")));
    QVERIFY(lines.contains(QStringLiteral("P16:Ground Speed[m/s] 3000=8/1/46300")));
    QVERIFY(lines.contains(QStringLiteral("P15:Direction[%1] 3000=1/1/3599").arg(QChar(0x00B0))));

    TelemetryData stored;
    QVERIFY(stored.loadData(data.getPackage()->exportData(), QDateTime(), 8));
    QCOMPARE(dumpGps(*stored.getPackage()), loaded);
    const TelemetryVar* altitude = stored.getPackage()->getConstParamById(1, 6);
    QVERIFY(altitude);
    QCOMPARE(altitude->getMaxDouble(), 8848.9);
    QCOMPARE(altitude->getMinDouble(), -430.5);
}

void TestNmeaLog::unreadable_data()
{
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no fix") << QByteArray(
        "$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74\r\n"
        "$GPGGA,120001.00,4916.460,N,12311.130,W,1,03,0.9,546.0,M,46.9,M,,*70\r\n"
        "not a sentence\r\n");
    QTest::newRow("binary") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0", 24);
}

void TestNmeaLog::unreadable()
{
    QFETCH(QByteArray, content);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("track.nmea"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    for (const QString& name : {path, dir.filePath(QStringLiteral("missing.nmea"))}) {
        TelemetryData data;
        QSignalSpy changed(&data, &TelemetryData::sensorsChanged);
        QSignalSpy loaded(&data, &TelemetryData::logFileLoaded);
        QVERIFY(!data.loadData(name));
        QVERIFY(data.getPackage()->isEmpty());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(loaded.count(), 0);
    }
}

QTEST_MAIN(TestNmeaLog)
#include "tst_nmealog.moc"
