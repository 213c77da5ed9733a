/*
 * Runs Qt Test checks on the telemetry value classes. TelemetryItem is tested for decoding and
 * encoding of plain numbers, times, dates and GPS coordinates. TelemetryVar is tested for lookup,
 * interpolation, min/max tracking, trimming and normalising by timestamp. TelemetrySensor is
 * tested for grouping variables, and TelemetryMessage and TelemetrySimplePair are also covered.
 * Most tests are table-driven: a slot named X_data declares columns and rows, and QtTest runs slot
 * X once per row, which reads the row through QFETCH. Series are built from "time:value" strings
 * by makeVar and printed back by describe, so expected states read like inputs. init resets the
 * default locale before every test because formatting depends on it.
 */
#include <QtTest>

#include "sensors.h"
#include "telemetryitem.h"
#include "telemetrysensor.h"
#include "telemetryvar.h"

#include <cmath>
#include <limits>

// Declaring these types to the meta-type system lets them travel in QTest data columns;
// valueAtTime_data has a TelemetryVar::Method column.
Q_DECLARE_METATYPE(TelemetryItem)
Q_DECLARE_METATYPE(TelemetryVar::Method)

namespace {

// Expected result for lookups that find no value; it is compared through sameValue, since NaN
// never equals itself under QCOMPARE.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Samples written as "time:value,time:value" (32-bit integers without decimals).
TelemetryVar makeVar(const QString& samples, bool updateMinMax = true)
{
    // Raw unit "m", so conversions in the tests start from metres; the first argument is what
    // getParam returns.
    TelemetryVar var(1, QStringLiteral("Altitude"), QStringLiteral("m"));
    // SkipEmptyParts makes an empty string give an empty series, which the "empty" rows rely on.
    const QStringList pairs = samples.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
        const QStringList parts = pair.split(QLatin1Char(':'));
        // Each item is a 32-bit integer with no decimals, so the raw value is the number as
        // written; e.g. "250:-3" becomes raw -3 at 250 ms. The flag decides whether addItem
        // updates the tracked min and max.
        var.addItem(TelemetryItem(TelemetryItem::TypeInt32, 0, parts.at(1).toInt(),
                                  parts.at(0).toLong()),
                    updateMinMax);
    }
    return var;
}

// Prints the series in storage order in the same "time:value" form makeVar reads, so removals and
// sorting can be checked against a plain string; an empty series prints an empty string.
QString describe(const TelemetryVar& var)
{
    QStringList pairs;
    for (const TelemetryItem& item : *var.getConstItems())
        pairs << QStringLiteral("%1:%2").arg(item.getTimestamp()).arg(item.getRawInt());
    return pairs.join(QLatin1Char(','));
}

bool sameValue(double a, double b)
{
    // NaN matches only NaN, so "no value" results can be expected like ordinary numbers.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    // qFuzzyCompare is relative and fails when one side is zero and the other merely tiny, so both
    // sides are shifted by 1.0; e.g. 0.0 against 1e-20 becomes 1.0 against 1.0 and passes.
    return qFuzzyCompare(1.0 + a, 1.0 + b);
}

// Built from UTF-8 bytes; formatted coordinates put it after the whole degrees, and the converted
// temperature text puts it before the F.
const QString degree = QString::fromUtf8("\xC2\xB0");

} // namespace

// Each private slot is a test function, and a slot named X_data supplies the rows for slot X.
class TestTelemetryValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void decoding_data();
    void decoding();
    void gpsEncoding_data();
    void gpsEncoding();
    void dateAndTimeEncoding();
    void invalidDateAndTimeEncodeAsZero();
    void formatFollowsLocale();
    void formatConvertsToDisplayUnit();
    void saturatesOutOfRangeFields();

    void indexByTimestamp_data();
    void indexByTimestamp();
    void valueAtTime_data();
    void valueAtTime();
    void hintRestrictsSearch();
    void walkingWithHintMatchesFreshLookups();
    void lookupsOnMillionsOfSamplesAreFast();
    void convertedValueAtTime();
    void courseAtTime_data();
    void courseAtTime();
    void intAtTime_data();
    void intAtTime();

    void minMaxFollowAppends_data();
    void minMaxFollowAppends();
    void emptyParameter();
    void removeBefore_data();
    void removeBefore();
    void removeAfter_data();
    void removeAfter();
    void normalize();
    void unitChoice();
    void gpsParameters();

    void sensorParameters();
    void messages();
    void simplePairKeys();
    void simplePairMetaType();
};

void TestTelemetryValues::initTestCase()
{
    // Runs once before any test; simplePairMetaType looks types up by name, which only works after
    // registration.
    registerTelemetryMetaTypes();
}

void TestTelemetryValues::init()
{
    // Runs before every test function, so the German locale set in formatFollowsLocale does not
    // leak into later tests. The expected texts assume US English grouping and date order, e.g.
    // "2,147,483.647" and "12/31/2021".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Each row gives a type, decimals and a raw 32-bit value, with the expected number and text. Plain
// integer types divide raw by ten to the power of decimals, e.g. -1234 with 2 decimals is -12.34.
// Type 5 packs a time or a date into bytes, and type 9 packs a coordinate.
void TestTelemetryValues::decoding_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("raw");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("int8") << 0 << 0 << 42 << 42.0 << "42";
    QTest::newRow("int16 negative with decimals") << 1 << 2 << -1234 << -12.34 << "-12.34";
    QTest::newRow("int24 one decimal") << 4 << 1 << 5 << 0.5 << "0.5";
    // US grouping puts commas in the integer part, and the fraction keeps all three decimals.
    QTest::newRow("int32 three decimals") << 8 << 3 << 2147483647 << 2147483.647 << "2,147,483.647";
    QTest::newRow("int40 smallest") << 12 << 3 << std::numeric_limits<int>::min() << -2147483.648
                                    << "-2,147,483.648";
    QTest::newRow("minus one") << 8 << 0 << -1 << -1.0 << "-1";
    // Zero still shows as many decimals as the item declares.
    QTest::newRow("zero with decimals") << 8 << 2 << 0 << 0.0 << "0.00";
    QTest::newRow("negative below one") << 1 << 3 << -5 << -0.005 << "-0.005";

    // These type numbers decode to 0.0 whatever the raw value, yet the text still shows the
    // declared 2 decimals.
    for (int type : { 2, 3, 6, 7, 10, 11, 13, 15 })
        QTest::addRow("type %d not interpreted", type) << type << 2 << 1234 << 0.0 << "0.00";

    // Time layout: seconds in bits 0-7, minutes in 8-15, hours in 16-23. The number is seconds
    // since midnight: 23*3600 + 59*60 + 58 = 86398.
    QTest::newRow("time") << 5 << 0 << (58 | 59 << 8 | 23 << 16) << 86398.0 << "23:59:58";
    QTest::newRow("midnight") << 5 << 0 << 0 << 0.0 << "00:00:00";
    // Only bit 0 of decimals selects date over time; decimals 2 has it clear, so this is still the
    // time 03:04:05.
    QTest::newRow("time flag bits above bit 0") << 5 << 2 << (5 | 4 << 8 | 3 << 16)
                                               << 3 * 3600.0 + 4 * 60 + 5 << "03:04:05";
    // 25:61:00 is not a valid time, so the text is empty, while the number is still built from the
    // fields: 25*3600 + 61*60.
    QTest::newRow("invalid time") << 5 << 0 << (0 | 61 << 8 | 25 << 16)
                                  << 25 * 3600.0 + 61 * 60 << "";
    // Decimals bit 0 set means a date: year offset from 2000 in bits 0-7, month in 8-15, day in
    // 16-23. The number is month + day/100, here 12.31, and the text uses the locale's short date.
    QTest::newRow("date") << 5 << 1 << (21 | 12 << 8 | 31 << 16) << 12.31 << "12/31/2021";
    QTest::newRow("date first") << 5 << 1 << (0 | 1 << 8 | 1 << 16) << 1.01 << "1/1/2000";
    // February 30 fails validation, so the text is empty but the number is still 2.30.
    QTest::newRow("invalid date") << 5 << 1 << (21 | 2 << 8 | 30 << 16) << 2.30 << "";

    // For coordinates, bit 0 of decimals marks longitude (E/W) and bit 1 a negative hemisphere
    // (S/W). Raw 0x7530 is 30000 thousandths of a minute with 0 degrees, i.e. 30 minutes south,
    // which is -0.5.
    QTest::newRow("gps south") << 9 << 2 << 0x7530 << -0.5 << QString("0%1 30.0000' S").arg(degree);
    // Whole degrees sit in bits 16-23 and thousandths of a minute in bits 0-15: 50 + 5.250/60 =
    // 50.0875.
    QTest::newRow("gps north") << 9 << 0 << (50 << 16 | 5250) << 50.0875
                               << QString("50%1 5.2500' N").arg(degree);
    QTest::newRow("gps east") << 9 << 1 << (14 << 16 | 30000) << 14.5
                              << QString("14%1 30.0000' E").arg(degree);
    QTest::newRow("gps west") << 9 << 3 << (122 << 16 | 15000) << -122.25
                              << QString("122%1 15.0000' W").arg(degree);
    // Bits 24-28 add thirty-seconds of a thousandth of a minute: 1234 + 16/32 = 1234.5
    // thousandths, shown as 1.2345'.
    QTest::newRow("gps thirty-seconds") << 9 << 0 << (16 << 24 | 10 << 16 | 1234)
                                        << 10 + 1.2345 / 60 << QString("10%1 1.2345' N").arg(degree);
    // With every field at its maximum, the minutes exceed 60 and are shown as stored, 65.5360',
    // with no carry into degrees.
    QTest::newRow("gps all bits") << 9 << 0 << (31 << 24 | 255 << 16 | 65535)
                                  << 255 + (65535 * 32 + 31) / 32000.0 / 60
                                  << QString("255%1 65.5360' N").arg(degree);
}

void TestTelemetryValues::decoding()
{
    QFETCH(int, type);
    QFETCH(int, decimals);
    QFETCH(int, raw);
    QFETCH(double, value);
    QFETCH(QString, text);

    // Timestamp 1234 is only checked to round-trip.
    const TelemetryItem item(type, decimals, raw, 1234);
    QCOMPARE(item.getType(), type);
    QCOMPARE(item.getDecimals(), decimals);
    QCOMPARE(item.getRawInt(), raw);
    QCOMPARE(item.getTimestamp(), 1234L);
    // On failure the message shows the decoded value at full precision.
    QVERIFY2(sameValue(item.getRawDouble(), value), qPrintable(QString::number(item.getRawDouble(), 'g', 17)));
    QCOMPARE(item.getValueFormated(nullptr, false), text);
    // A null parameter gives no conversion and no unit.
    QCOMPARE(item.getValueFormated(nullptr, true), text);
    // getDouble with no variable returns the plain decoding unchanged.
    QVERIFY(sameValue(item.getDouble(nullptr), value));
}

// Each row gives the degrees and whether they are a longitude, then the expected decimals flags,
// the packed raw value and the value read back. The read-back value differs from the input where
// encoding wraps or drops the value.
void TestTelemetryValues::gpsEncoding_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<bool>("longitude");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("raw");
    QTest::addColumn<double>("readBack");

    QTest::newRow("half a degree south") << -0.5 << false << 2 << 0x7530 << -0.5;
    QTest::newRow("north") << 50.0875 << false << 0 << (50 << 16 | 5250) << 50.0875;
    QTest::newRow("east") << 14.5 << true << 1 << (14 << 16 | 30000) << 14.5;
    QTest::newRow("west") << -122.25 << true << 3 << (122 << 16 | 15000) << -122.25;
    // The part below a thousandth of a minute lands in bits 24-28.
    QTest::newRow("fraction of a thousandth") << 10 + 1.2345 / 60 << false << 0
                                              << (16 << 24 | 10 << 16 | 1234) << 10 + 1.2345 / 60;
    // Rounds up to 60 minutes: stored as 60000 thousandths of the lower degree.
    QTest::newRow("rounds to a whole degree") << 7.9999999999 << true << 1 << (7 << 16 | 60000)
                                              << 8.0;
    // Negative zero still sets the negative flag (decimals 2) but stores 0, so it reads back as
    // 0.0.
    QTest::newRow("negative zero") << -0.0 << false << 2 << 0 << 0.0;
    // Degrees are kept modulo 256: 300 becomes 44, read back as 44.5.
    QTest::newRow("whole degrees keep 8 bits") << 300.5 << true << 1 << (44 << 16 | 30000) << 44.5;
    // Non-finite or far out-of-range input stores raw 0, while the flags still follow the sign and
    // axis: 1 for the positive infinite longitude, 0 for these latitudes.
    QTest::newRow("not a number") << NaN << false << 0 << 0 << 0.0;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << true << 1 << 0 << 0.0;
    QTest::newRow("huge") << 1e300 << false << 0 << 0 << 0.0;
}

void TestTelemetryValues::gpsEncoding()
{
    QFETCH(double, degrees);
    QFETCH(bool, longitude);
    QFETCH(int, decimals);
    QFETCH(int, raw);
    QFETCH(double, readBack);

    // The result is always type 9, as checked next.
    const TelemetryItem item = TelemetryItem::fromGPS(degrees, longitude, 777);
    QCOMPARE(item.getType(), 9);
    QCOMPARE(item.getDecimals(), decimals);
    // Raw values are compared as hex strings so that a failure shows which bit field differs.
    QCOMPARE(QString::number(item.getRawInt(), 16), QString::number(raw, 16));
    QCOMPARE(item.getTimestamp(), 777L);
    // Read-back is checked within 1e-9 because the minutes are divided by 60, which leaves tiny
    // rounding errors.
    QVERIFY2(qAbs(item.getRawDouble() - readBack) < 1e-9,
             qPrintable(QString::number(item.getRawDouble(), 'g', 17)));
}

void TestTelemetryValues::dateAndTimeEncoding()
{
    // fromDate(date, timestamp) stores a type 5 item with decimals 1, the date flag, and stores
    // 2021 as offset 21.
    const TelemetryItem date = TelemetryItem::fromDate(QDate(2021, 12, 31), 5);
    QCOMPARE(date.getType(), 5);
    QCOMPARE(date.getDecimals(), 1);
    QCOMPARE(date.getRawInt(), 21 | 12 << 8 | 31 << 16);
    QVERIFY(date.isDate());
    QCOMPARE(date.getRawDouble(), 12.31);

    // fromTime uses decimals 0, the time flag, and packs 23:59:58 as seconds, minutes and hours
    // from the low byte up.
    const TelemetryItem time = TelemetryItem::fromTime(QTime(23, 59, 58), 6);
    QCOMPARE(time.getType(), 5);
    QCOMPARE(time.getDecimals(), 0);
    QCOMPARE(time.getRawInt(), 58 | 59 << 8 | 23 << 16);
    QVERIFY(time.isTime());
    QCOMPARE(time.getRawDouble(), 86398.0);

    // Only the low 8 bits of the year offset are kept.
    QCOMPARE(TelemetryItem::fromDate(QDate(2300, 6, 15), 0).getRawInt() & 0xFF, 300 & 0xFF);
}

void TestTelemetryValues::invalidDateAndTimeEncodeAsZero()
{
    // Invalid QTime and QDate values both produce raw 0.
    QCOMPARE(TelemetryItem::fromTime(QTime(), 0).getRawInt(), 0);
    QCOMPARE(TelemetryItem::fromDate(QDate(), 0).getRawInt(), 0);
    // An invalid date still gets decimals 1, so it stays a date item.
    QCOMPARE(TelemetryItem::fromDate(QDate(), 0).getDecimals(), 1);
}

// Formatting reads the default QLocale at call time. German uses a decimal comma for numbers and
// minutes and day.month.year dates; the zero-padded time looks the same in both locales.
void TestTelemetryValues::formatFollowsLocale()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(TelemetryItem(1, 2, -1234, 0).getValueFormated(nullptr, false), QString("-12,34"));
    QCOMPARE(TelemetryItem::fromGPS(-0.5, false, 0).getValueFormated(nullptr, true),
             QString("0%1 30,0000' S").arg(degree));
    QCOMPARE(TelemetryItem::fromDate(QDate(2021, 12, 31), 0).getValueFormated(nullptr, false),
             QString("31.12.2021"));
    QCOMPARE(TelemetryItem::fromTime(QTime(7, 5, 3), 0).getValueFormated(nullptr, false),
             QString("07:05:03"));
}

void TestTelemetryValues::formatConvertsToDisplayUnit()
{
    TelemetryVar height(1, QStringLiteral("Height"), QStringLiteral("m"));
    // setConvertIndex takes a conversion type and a unit index; this pair yields feet.
    height.setConvertIndex(1, 2); // feet
    // Type 8 with 1 decimal: raw 1000 is 100.0 m, converted to 100 / 0.3048 ≈ 328.084 ft. The text
    // keeps the item's single decimal, 328.1.
    const TelemetryItem hundred(8, 1, 1000, 0);
    QVERIFY(qAbs(hundred.getDouble(&height) - 328.084) < 1e-9);
    QCOMPARE(hundred.getValueFormated(&height, true), QString("328.1 ft."));
    // The second argument only decides whether the unit is appended; the conversion applies either
    // way.
    QCOMPARE(hundred.getValueFormated(&height, false), QString("328.1"));

    TelemetryVar temperature(2, QStringLiteral("Temp"), QString::fromUtf8("\xC2\xB0" "C"));
    // The pair (3, 1) turns 100 Celsius into 100 * 9/5 + 32 = 212 Fahrenheit, and the item's
    // single decimal gives "212.0".
    temperature.setConvertIndex(3, 1);
    QCOMPARE(hundred.getValueFormated(&temperature, true), QString("212.0 %1F").arg(degree));

    // Dates, times and coordinates are never converted and carry no unit.
    QCOMPARE(TelemetryItem::fromTime(QTime(1, 2, 3), 0).getValueFormated(&height, true),
             QString("01:02:03"));
    // A coordinate ignores the variable's feet conversion and gets no unit.
    QCOMPARE(TelemetryItem::fromGPS(1.5, true, 0).getValueFormated(&height, true),
             QString("1%1 30.0000' E").arg(degree));
}

void TestTelemetryValues::saturatesOutOfRangeFields()
{
    // Fields from a damaged file: no crash, no endless output.
    const TelemetryItem manyDecimals(8, 100000, 5, 0);
    // Decimals are clamped to 32767. Dividing 5 by ten to that power underflows to 0.0, and the
    // text stays under 20 characters.
    QCOMPARE(manyDecimals.getDecimals(), 32767);
    QCOMPARE(manyDecimals.getRawDouble(), 0.0);
    QVERIFY(manyDecimals.getValueFormated(nullptr, false).size() < 20);

    const TelemetryItem negativeDecimals(8, -2, 5, 0);
    // Negative decimals multiply instead: 5 * 10^2 = 500, shown without a fraction.
    QCOMPARE(negativeDecimals.getRawDouble(), 500.0);
    QCOMPARE(negativeDecimals.getValueFormated(nullptr, false), QString("500"));

    // The type is clamped to 32767 too, which is not a decoded type, so the value is 0.0.
    QCOMPARE(TelemetryItem(70000, 0, 5, 0).getType(), 32767);
    QCOMPARE(TelemetryItem(70000, 0, 5, 0).getRawDouble(), 0.0);
}

// getIndexByTimestamp returns the last sample whose time is at or before ms. A time before the
// first sample still gives 0; a time after the last sample, or an empty series, gives -1.
void TestTelemetryValues::indexByTimestamp_data()
{
    QTest::addColumn<QString>("samples");
    QTest::addColumn<long>("ms");
    QTest::addColumn<int>("index");

    const QString three = QStringLiteral("100:1,200:2,300:3");
    QTest::newRow("empty") << "" << 0L << -1;
    QTest::newRow("before first") << three << 50L << 0;
    QTest::newRow("at first") << three << 100L << 0;
    QTest::newRow("between gives earlier") << three << 250L << 1;
    QTest::newRow("exact middle") << three << 200L << 1;
    QTest::newRow("at last") << three << 300L << 2;
    QTest::newRow("after last") << three << 301L << -1;
    QTest::newRow("negative") << three << -5L << 0;
    QTest::newRow("single, at") << "7:1" << 7L << 0;
    QTest::newRow("single, after") << "7:1" << 8L << -1;
    // With equal times the later duplicate wins, so 100 ms gives index 2, not 1.
    QTest::newRow("duplicates give the last") << "0:1,100:2,100:3,200:4" << 100L << 2;
    QTest::newRow("after duplicates") << "0:1,100:2,100:3,200:4" << 150L << 2;
}

void TestTelemetryValues::indexByTimestamp()
{
    QFETCH(QString, samples);
    QFETCH(long, ms);
    QFETCH(int, index);
    QCOMPARE(makeVar(samples).getIndexByTimestamp(ms), index);
}

// Each row gives a query in seconds, a method and the expected value, plus the hint left behind by
// a call that starts with hint -7. Linear interpolates between the samples around the time.
// Previous holds the earlier sample. PreviousUnlessGap holds it only when the next sample is at
// most 1500 ms later and otherwise gives NaN.
void TestTelemetryValues::valueAtTime_data()
{
    QTest::addColumn<QString>("samples");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<TelemetryVar::Method>("method");
    QTest::addColumn<double>("expected");
    QTest::addColumn<int>("hintAfter");

    const auto L = TelemetryVar::Linear;
    const auto P = TelemetryVar::Previous;
    const auto G = TelemetryVar::PreviousUnlessGap;
    const QString gap = QStringLiteral("0:10,3000:40");
    // Seconds become milliseconds: 1.5 s is halfway between 0 and 3000 ms, so the result is 10 +
    // (40 - 10) * 0.5 = 25.
    QTest::newRow("linear inside") << gap << 1.5 << L << 25.0 << 0;
    QTest::newRow("linear quarter") << gap << 0.75 << L << 17.5 << 0;
    QTest::newRow("previous inside") << gap << 1.5 << P << 10.0 << 0;
    QTest::newRow("previous just before next") << gap << 2.999 << P << 10.0 << 0;
    // The 3000 ms spacing exceeds the limit, so PreviousUnlessGap gives NaN between these samples.
    QTest::newRow("gap gives NaN") << gap << 1.5 << G << NaN << 0;
    // Exactly on a sample, the gap does not matter.
    QTest::newRow("gap, on the sample") << gap << 0.0 << G << 10.0 << 0;
    for (auto m : { L, P, G }) {
        // At or after the last sample, every method returns that sample's value and leaves the
        // hint on the last index.
        QTest::addRow("after last, method %d", int(m)) << gap << 5.0 << m << 40.0 << 1;
        QTest::addRow("at last, method %d", int(m)) << gap << 3.0 << m << 40.0 << 1;
        // Before time zero, every method clamps to the first sample.
        QTest::addRow("negative, method %d", int(m)) << gap << -1.0 << m << 10.0 << 0;
        // An empty series, a time before a late first sample and a NaN time all give NaN and leave
        // the hint untouched at -7.
        QTest::addRow("empty, method %d", int(m)) << "" << 1.0 << m << NaN << -7;
        QTest::addRow("before a late first sample, method %d", int(m))
            << "1000:10,2000:20" << 0.5 << m << NaN << -7;
        QTest::addRow("not a number, method %d", int(m)) << gap << NaN << m << NaN << -7;
    }
    const QString close = QStringLiteral("0:10,1500:40,4000:0");
    // 1500 ms between samples does not yet count as a gap.
    QTest::newRow("no gap at 1500 ms") << close << 1.0 << G << 10.0 << 0;
    // 2.0 s lies between 1500 and 4000 ms, a 2500 ms gap, so the result is NaN; the hint still
    // moves to the pair's start, index 1.
    QTest::newRow("gap after 1500 ms") << close << 2.0 << G << NaN << 1;
    QTest::newRow("gap, exactly on the sample") << close << 1.5 << G << 40.0 << 1;
    // Falling slope: 2750 ms is halfway from 1500 to 4000 ms, so the result is 40 + (0 - 40) * 0.5
    // = 20.
    QTest::newRow("linear falling") << close << 2.75 << L << 20.0 << 1;

    // Two samples at one time: the later one counts, and nothing divides by zero.
    const QString twins = QStringLiteral("0:10,1000:20,1000:30,2000:40");
    // Before the twins, the pair is 0 ms and the first 1000 ms sample: 10 + (20 - 10) * 0.5 = 15.
    QTest::newRow("twins, linear before") << twins << 0.5 << L << 15.0 << 0;
    // On the twins, the hint lands on index 2, the later twin, and its value 30 is returned.
    QTest::newRow("twins, linear on") << twins << 1.0 << L << 30.0 << 2;
    // After the twins, interpolation starts from 30: 30 + (40 - 30) * 0.5 = 35.
    QTest::newRow("twins, linear after") << twins << 1.5 << L << 35.0 << 2;
    QTest::newRow("twins, previous on") << twins << 1.0 << P << 30.0 << 2;

    // The difference of the extremes does not fit in 32 bits.
    QTest::newRow("no 32-bit overflow")
        << QStringLiteral("0:%1,1000:%2").arg(std::numeric_limits<int>::min())
               .arg(std::numeric_limits<int>::max())
        << 0.5 << L << -0.5 << 0;
}

void TestTelemetryValues::valueAtTime()
{
    QFETCH(QString, samples);
    QFETCH(double, seconds);
    QFETCH(TelemetryVar::Method, method);
    QFETCH(double, expected);
    QFETCH(int, hintAfter);

    const TelemetryVar var = makeVar(samples);
    // Each row runs twice, once without a hint and once with one, and both results must match.
    QVERIFY(sameValue(var.getRawDoubleAt(seconds, method, nullptr), expected));
    int hint = -7; // a negative hint searches from the start
    const double withHint = var.getRawDoubleAt(seconds, method, &hint);
    QVERIFY2(sameValue(withHint, expected), qPrintable(QString::number(withHint)));
    // Checks where the hint was left, so a caller can pass it on to the next lookup.
    QCOMPARE(hint, hintAfter);
}

// The hint is a start index: the search never looks at pairs before it. A time earlier than the
// hinted pair therefore gives NaN, and the hint stays put.
void TestTelemetryValues::hintRestrictsSearch()
{
    const TelemetryVar var = makeVar(QStringLiteral("0:0,1000:10,2000:20,3000:30"));
    int hint = 2; // already past the pair around 0.5 s
    QVERIFY(std::isnan(var.getRawDoubleAt(0.5, TelemetryVar::Linear, &hint)));
    QCOMPARE(hint, 2);
    // 2.5 s falls in the pair starting at index 2: 20 + 10 * 0.5 = 25.
    QCOMPARE(var.getRawDoubleAt(2.5, TelemetryVar::Linear, &hint), 25.0);
    QCOMPARE(hint, 2);
    hint = 3; // the last index: no pair starts there
    // With the hint on the last sample, Linear has no pair to use.
    QVERIFY(std::isnan(var.getRawDoubleAt(2.5, TelemetryVar::Linear, &hint)));
    hint = 1000; // beyond the samples
    // A hint past the end gives NaN for Previous as well and is not reset.
    QVERIFY(std::isnan(var.getRawDoubleAt(2.5, TelemetryVar::Previous, &hint)));
    QCOMPARE(hint, 1000);
}

// Builds 500 samples with uneven steps and scattered values. For each of the three methods it then
// walks time forward with one carried hint and checks every result against a lookup from the
// start.
void TestTelemetryValues::walkingWithHintMatchesFreshLookups()
{
    TelemetryVar var(1, QStringLiteral("V"), QStringLiteral("V"));
    long t = 0;
    for (int i = 0; i < 500; ++i) {
        // Steps run from 1 to 2500 ms, so some pairs exceed the 1500 ms gap limit and
        // PreviousUnlessGap yields NaN there.
        t += 1 + (i * 7919) % 2500; // uneven steps, some above 1500 ms
        // Values stay within -500 to 499.
        var.addItem(TelemetryItem(8, 0, (i * 104729) % 1000 - 500, t), true);
    }
    for (auto method : { TelemetryVar::Linear, TelemetryVar::Previous, TelemetryVar::PreviousUnlessGap }) {
        int hint = 0;
        // The walk runs one second past the last sample to cover the after-last case; steps of
        // 0.137 s land at varied offsets between samples.
        for (double s = 0; s < t / 1000.0 + 1; s += 0.137) {
            const double walked = var.getRawDoubleAt(s, method, &hint);
            const double fresh = var.getRawDoubleAt(s, method, nullptr);
            QVERIFY2(sameValue(walked, fresh), qPrintable(QString("%1 s").arg(s)));
        }
    }
}

void TestTelemetryValues::lookupsOnMillionsOfSamplesAreFast()
{
    // Two million samples 10 ms apart with value i, so the value at any time is that time in
    // hundredths of a second.
    const int count = 2000000;
    TelemetryVar var(1, QStringLiteral("V"), QStringLiteral("V"));
    // Reserving up front avoids repeated reallocation during two million appends.
    var.reserve(count);
    for (int i = 0; i < count; ++i)
        var.addItem(TelemetryItem(8, 0, i, long(i) * 10), true);
    // The values rise, so the tracked maximum is the last index and the minimum is the first.
    QCOMPARE(var.getMaxIndex(), count - 1);
    QCOMPARE(var.getMinIndex(), 0);

    QElapsedTimer timer;
    timer.start();
    double sum = 0;
    // Without a hint each lookup starts from the first sample: a scan would take minutes.
    for (int i = 0; i < 20000; ++i) {
        // Queries run backwards from the end, each halfway between two samples; i = 0 gives
        // 1999999 * 0.01 - 0.005 = 19999.985 s.
        const double seconds = (count - 1 - i) * 0.01 - 0.005;
        sum += var.getRawDoubleAt(seconds, TelemetryVar::Linear, nullptr);
        // Truncated to milliseconds, the time falls between two samples, and the index of the
        // earlier one is added.
        sum += var.getIndexByTimestamp(long(seconds * 1000));
    }
    // Any NaN in the sum would make this comparison false.
    QVERIFY(sum > 0);
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    // 1.005 s is halfway between samples 100 and 101, so the interpolated value is 100.5.
    QCOMPARE(var.getRawDoubleAt(1.005, TelemetryVar::Linear, nullptr), 100.5);
}

// getDoubleAt applies the variable's conversion to the interpolated raw value, and getRawDoubleAt
// does not: 500 m at 0.5 s reads as 0.5 under the km conversion.
void TestTelemetryValues::convertedValueAtTime()
{
    TelemetryVar var = makeVar(QStringLiteral("0:0,1000:1000"));
    var.setConvertIndex(1, 1); // km
    QCOMPARE(var.getDoubleAt(0.5, TelemetryVar::Linear), 0.5);
    QCOMPARE(var.getRawDoubleAt(0.5, TelemetryVar::Linear), 500.0);
    // After the last sample, Previous holds 1000 m, which converts to 1.0 km.
    QCOMPARE(var.getDoubleAt(5, TelemetryVar::Previous), 1.0);
    // A default-constructed variable has no samples and gives NaN.
    QVERIFY(std::isnan(TelemetryVar().getDoubleAt(1, TelemetryVar::Linear)));
}

// getDoubleCourseAt interpolates headings along the shorter way round, as if the later sample were
// moved by 360 whenever the two differ by more than 180. The result is not folded back into 0 to
// 360.
void TestTelemetryValues::courseAtTime_data()
{
    QTest::addColumn<QString>("samples");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("expected");

    // Unlike getRawDoubleAt, an empty series or a time before the first sample gives 0.0 rather
    // than NaN.
    QTest::newRow("empty") << "" << 1.0 << 0.0;
    QTest::newRow("plain") << "0:10,1000:20" << 0.5 << 15.0;
    // 350 to 10 is +20 the short way, so 10 counts as 370 and halfway gives 360, not 0.
    QTest::newRow("through north upwards") << "0:350,1000:10" << 0.5 << 360.0;
    // 10 to 350 is -20, so 350 counts as -10 and halfway gives 0.
    QTest::newRow("through north downwards") << "0:10,1000:350" << 0.5 << 0.0;
    // 350 to 30 is treated as 350 to 390, and three quarters of the way gives 380.
    QTest::newRow("not brought back") << "0:350,1000:30" << 0.75 << 380.0;
    // A difference of exactly 180 is left alone, so halfway is plain 90.
    QTest::newRow("exactly 180 is not wrapped") << "0:0,1000:180" << 0.5 << 90.0;
    QTest::newRow("at or after last") << "0:10,1000:350" << 2.0 << 350.0;
    QTest::newRow("zero gives first") << "0:10,1000:350" << 0.0 << 10.0;
    QTest::newRow("negative gives first") << "0:10,1000:350" << -3.0 << 10.0;
    QTest::newRow("before a late first sample") << "1000:10,2000:20" << 0.5 << 0.0;
    // With twins at 1000 ms, the later one gives 90.
    QTest::newRow("twins") << "0:10,1000:20,1000:90,2000:100" << 1.0 << 90.0;
}

void TestTelemetryValues::courseAtTime()
{
    QFETCH(QString, samples);
    QFETCH(double, seconds);
    QFETCH(double, expected);
    QCOMPARE(makeVar(samples).getDoubleCourseAt(seconds), expected);
}

// getIntAt does not interpolate: between samples it returns the next sample, so 0.5 s gives 2 from
// the 1000 ms sample. A time at or before the first sample, even before a late first sample, gives
// the first value, and a time after the last gives the last value.
void TestTelemetryValues::intAtTime_data()
{
    QTest::addColumn<QString>("samples");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("expected");

    const QString s = QStringLiteral("0:1,1000:2,2000:3");
    // An empty series gives 0.
    QTest::newRow("empty") << "" << 1.0 << 0.0;
    QTest::newRow("between gives the next") << s << 0.5 << 2.0;
    QTest::newRow("on a sample") << s << 1.0 << 2.0;
    QTest::newRow("after last") << s << 9.0 << 3.0;
    QTest::newRow("zero") << s << 0.0 << 1.0;
    QTest::newRow("negative") << s << -1.0 << 1.0;
    QTest::newRow("before a late first sample") << "1000:7,2000:8" << 0.5 << 7.0;
}

void TestTelemetryValues::intAtTime()
{
    QFETCH(QString, samples);
    QFETCH(double, seconds);
    QFETCH(double, expected);
    QCOMPARE(makeVar(samples).getIntAt(seconds), expected);
}

// Each row gives the indices of the tracked minimum and maximum after all appends. A new sample
// equal to the current extreme takes it over, so ties go to the newest sample.
void TestTelemetryValues::minMaxFollowAppends_data()
{
    QTest::addColumn<QString>("samples");
    QTest::addColumn<int>("minIndex");
    QTest::addColumn<int>("maxIndex");

    QTest::newRow("single") << "0:5" << 0 << 0;
    QTest::newRow("rising") << "0:1,1:2,2:3" << 0 << 2;
    QTest::newRow("falling") << "0:3,1:2,2:1" << 2 << 0;
    QTest::newRow("equal largest moves to newer") << "0:1,1:9,2:9" << 0 << 2;
    QTest::newRow("equal smallest moves to newer") << "0:1,1:9,2:1" << 2 << 1;
    // With all values equal, both extremes move to the last sample.
    QTest::newRow("all equal") << "0:4,1:4,2:4" << 2 << 2;
    // -5 appears at indices 1 and 3, and the later one wins.
    QTest::newRow("negatives") << "0:-1,1:-5,2:3,3:-5" << 3 << 2;
}

void TestTelemetryValues::minMaxFollowAppends()
{
    QFETCH(QString, samples);
    QFETCH(int, minIndex);
    QFETCH(int, maxIndex);

    const TelemetryVar var = makeVar(samples);
    QCOMPARE(var.getMinIndex(), minIndex);
    QCOMPARE(var.getMaxIndex(), maxIndex);
    // getMin and getMax point into the item vector at the tracked indices.
    QCOMPARE(var.getMin(), &var.getConstItems()->at(minIndex));
    QCOMPARE(var.getMax(), &var.getConstItems()->at(maxIndex));

    // A full scan agrees with the running update.
    TelemetryVar scanned = makeVar(samples, false);
    // With tracking off, makeVar leaves no range, and updateMinMax then computes one in a single
    // pass with the same tie rule.
    QVERIFY(scanned.getMin() == nullptr);
    scanned.updateMinMax();
    QCOMPARE(scanned.getMinIndex(), minIndex);
    QCOMPARE(scanned.getMaxIndex(), maxIndex);

    // Samples loaded without tracking, then one tracked append: the range covers all.
    TelemetryVar mixed = makeVar(samples, false);
    // Appends 0 at 100 ms with tracking on. For the "falling" row, for example, the maximum stays
    // 3 and the minimum becomes the new 0.
    mixed.addItem(TelemetryItem(8, 0, 0, 100), true);
    QVERIFY(mixed.getMin() != nullptr && mixed.getMax() != nullptr);
    QCOMPARE(mixed.getMaxDouble(), qMax(0.0, var.getMaxDouble()));
    QCOMPARE(mixed.getMinDouble(), qMin(0.0, var.getMinDouble()));
}

// An empty variable answers with neutral values: null min/max pointers, 0.0 extremes, time 0, type
// and decimals 0, and index -1. Trimming it changes nothing.
void TestTelemetryValues::emptyParameter()
{
    TelemetryVar var(3, QStringLiteral("Current"), QStringLiteral("A"));
    QCOMPARE(var.getParam(), 3);
    QVERIFY(var.getMin() == nullptr);
    QVERIFY(var.getMax() == nullptr);
    QCOMPARE(var.getMinDouble(), 0.0);
    QCOMPARE(var.getMaxDouble(), 0.0);
    QCOMPARE(var.getMaxTime(), 0L);
    QCOMPARE(var.getType(), 0);
    QCOMPARE(var.getDecimals(), 0);
    QVERIFY(!var.isGPSLat());
    QCOMPARE(var.getIndexByTimestamp(0), -1);
    // normalizeItems returns the last time, which is 0 when there are no samples.
    QCOMPARE(var.normalizeItems(100), 0L);
    var.removeBeforeTimestamp(10);
    var.removeAfterTimestamp(10);
    QVERIFY(var.isEmpty());

    // Samples but no tracked range yet: no value rather than a dangling read.
    TelemetryVar untracked = makeVar(QStringLiteral("0:5,10:7"), false);
    QVERIFY(untracked.getMax() == nullptr);
    QCOMPARE(untracked.getMaxDouble(), 0.0);
    // getMaxTime reads the last sample's time, so it works without a tracked range.
    QCOMPARE(untracked.getMaxTime(), 10L);
    // A range made stale through writable access is not followed out of the vector.
    TelemetryVar stale = makeVar(QStringLiteral("0:5,10:7"));
    stale.getItems()->clear();
    QVERIFY(stale.getMax() == nullptr);
    QCOMPARE(stale.getMinDouble(), 0.0);
}

// removeBeforeTimestamp keeps the last sample at or before ms and all later ones, subtracts ms
// from every kept time and recomputes the range. At 250 ms it keeps 200:9 and 400:1 and shifts
// them to -50 and 150; the minimum 1 is at index 1 and the maximum 9 at index 0.
void TestTelemetryValues::removeBefore_data()
{
    QTest::addColumn<QString>("samples");
    QTest::addColumn<long>("ms");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("minIndex");
    QTest::addColumn<int>("maxIndex");

    const QString s = QStringLiteral("0:5,200:9,400:1");
    QTest::newRow("keeps the sample before") << s << 250L << "-50:9,150:1" << 1 << 0;
    QTest::newRow("exact hit") << s << 200L << "0:9,200:1" << 1 << 0;
    // Zero removes nothing and shifts by nothing.
    QTest::newRow("zero") << s << 0L << s << 2 << 1;
    // A negative time changes nothing at all, so times are never moved later.
    QTest::newRow("negative does nothing") << s << -5L << s << 2 << 1;
    QTest::newRow("at last") << s << 400L << "0:1" << 0 << 0;
    // Past the last sample everything is removed, and both indices become -1.
    QTest::newRow("after last empties") << s << 401L << "" << -1 << -1;
    // Before the first sample nothing is removed, but the times still shift by 50.
    QTest::newRow("before a late first sample") << "100:5,200:6" << 50L << "50:5,150:6" << 0 << 1;
}

void TestTelemetryValues::removeBefore()
{
    QFETCH(QString, samples);
    QFETCH(long, ms);
    QFETCH(QString, expected);
    QFETCH(int, minIndex);
    QFETCH(int, maxIndex);

    TelemetryVar var = makeVar(samples);
    var.removeBeforeTimestamp(ms);
    QCOMPARE(describe(var), expected);
    QCOMPARE(var.getMinIndex(), minIndex);
    QCOMPARE(var.getMaxIndex(), maxIndex);
    // An emptied variable also drops its min and max pointers.
    if (var.isEmpty())
        QVERIFY(var.getMin() == nullptr && var.getMax() == nullptr);
}

// removeAfterTimestamp keeps everything up to the last sample at or before ms, plus one sample
// after it, and does not shift times. At 150 ms the last sample at or before is at 100, so the
// samples at 0, 100 and 200 stay; 100 ms gives the same result.
void TestTelemetryValues::removeAfter_data()
{
    QTest::addColumn<QString>("samples");
    QTest::addColumn<long>("ms");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("minIndex");
    QTest::addColumn<int>("maxIndex");

    const QString s = QStringLiteral("0:5,100:9,200:1,300:7,400:3");
    QTest::newRow("keeps the sample after") << s << 150L << "0:5,100:9,200:1" << 2 << 1;
    QTest::newRow("exact hit") << s << 100L << "0:5,100:9,200:1" << 2 << 1;
    // At 300 or 400 ms, the one extra sample kept reaches the end, so nothing is removed.
    QTest::newRow("at last removes nothing") << s << 400L << s << 2 << 1;
    QTest::newRow("next to last removes nothing") << s << 300L << s << 2 << 1;
    // Past the last sample the lookup gives -1, and nothing is removed.
    QTest::newRow("after last does nothing") << s << 500L << s << 2 << 1;
    // Before the first sample the index clamps to 0, so the first sample and the one after it
    // stay.
    QTest::newRow("before first keeps two") << "100:5,200:6,300:7" << 50L << "100:5,200:6" << 0 << 1;
    QTest::newRow("single sample") << "100:5" << 50L << "100:5" << 0 << 0;
}

void TestTelemetryValues::removeAfter()
{
    QFETCH(QString, samples);
    QFETCH(long, ms);
    QFETCH(QString, expected);
    QFETCH(int, minIndex);
    QFETCH(int, maxIndex);

    TelemetryVar var = makeVar(samples);
    var.removeAfterTimestamp(ms);
    QCOMPARE(describe(var), expected);
    QCOMPARE(var.getMinIndex(), minIndex);
    QCOMPARE(var.getMaxIndex(), maxIndex);
}

// normalizeItems(base) subtracts base from every time, sorts stably by time and recomputes min and
// max even when tracking was off. It returns the last time.
void TestTelemetryValues::normalize()
{
    TelemetryVar var = makeVar(QStringLiteral("1300:3,1100:1,1200:2,1100:9"), false);
    // The last time is 1300 - 1000 = 300.
    QCOMPARE(var.normalizeItems(1000), 300L);
    // Sorted by time; equal times keep their arrival order.
    QCOMPARE(describe(var), QString("100:1,100:9,200:2,300:3"));
    // After sorting, the values are 1, 9, 2, 3, so the minimum is at index 0 and the maximum at
    // index 1.
    QCOMPARE(var.getMinIndex(), 0);
    QCOMPARE(var.getMaxIndex(), 1);
    QCOMPARE(var.getMaxTime(), 300L);

    TelemetryVar sorted = makeVar(QStringLiteral("5:1,6:2"));
    // Base 0 on sorted input changes nothing and returns 6.
    QCOMPARE(sorted.normalizeItems(0), 6L);
    QCOMPARE(describe(sorted), QString("5:1,6:2"));
}

void TestTelemetryValues::unitChoice()
{
    TelemetryVar var(2, QStringLiteral("Speed"), QStringLiteral("m/s"));
    unsigned char type = 0;
    // GetConvertType finds the conversion from the raw unit to the named display unit, returns its
    // unit index and writes its type; setConvertIndex then applies that pair.
    const unsigned char index = GetConvertType(var.getRawUnit(), QStringLiteral("km/h"), &type);
    var.setConvertIndex(type, index);
    QCOMPARE(var.getUnit(), QString("km/h"));
    var.addItem(TelemetryItem(8, 1, 100, 0), true);
    // Raw 100 with 1 decimal is 10.0 m/s, shown as 10 * 3.6 = 36.0 km/h.
    QCOMPARE(var.getMaxDouble(), 36.0);

    var.setUnit(QStringLiteral("m/s")); // same raw unit: the choice stays
    QCOMPARE(var.getUnit(), QString("km/h"));
    var.setUnit(QStringLiteral("m")); // another raw unit: back to its base unit
    // Both the conversion type and the unit index reset to 0, so the values read unconverted
    // again: 10.0.
    QCOMPARE(int(var.getConvertType()), 0);
    QCOMPARE(int(var.getUnitIndex()), 0);
    QCOMPARE(var.getUnit(), QString("m"));
    QCOMPARE(var.getMaxDouble(), 10.0);
    // toString gives the name, a tab and the display unit in brackets.
    QCOMPARE(var.toString(), QString("Speed \t[m]"));
}

// The variable reports the type and decimals of its GPS items. Latitude items have decimals bit 0
// clear, which isGPSLat detects. A longitude of -14.4 lies west, so both flags are set and
// decimals is 3.
void TestTelemetryValues::gpsParameters()
{
    TelemetryVar lat(1, QStringLiteral("Latitude"), QString());
    lat.addItem(TelemetryItem::fromGPS(50.1, false, 0), true);
    TelemetryVar lon(2, QStringLiteral("Longitude"), QString());
    lon.addItem(TelemetryItem::fromGPS(-14.4, true, 0), true);
    QVERIFY(lat.isGPSLat());
    QVERIFY(!lon.isGPSLat());
    QCOMPARE(lat.getType(), 9);
    QCOMPARE(lon.getDecimals(), 3);
}

void TestTelemetryValues::sensorParameters()
{
    TelemetrySensor sensor(0x0002A801u, QStringLiteral("GPS"));
    // The 32-bit id splits into low and high 16-bit halves: 0x0002A801 gives 0xA801 and 2.
    QCOMPARE(sensor.getIdLow(), quint16(0xA801));
    QCOMPARE(sensor.getIdHigh(), quint16(2));

    TelemetryVar alt(3, QStringLiteral("Altitude"), QStringLiteral("m"));
    alt.addItem(TelemetryItem(8, 0, 100, 0), true);
    TelemetryVar lon(2, QStringLiteral("Longitude"), QString());
    lon.addItem(TelemetryItem::fromGPS(14.4, true, 0), true);
    TelemetryVar lat(1, QStringLiteral("Latitude"), QString());
    lat.addItem(TelemetryItem::fromGPS(50.1, false, 0), true);

    // addVariable stores a copy stamped with the sensor's id and returns a pointer to that stored
    // copy.
    QCOMPARE(sensor.addVariable(alt, true)->getName(), QString("Altitude"));
    QCOMPARE(sensor.addVariable(lon, true)->getName(), QString("Longitude"));
    TelemetryVar* added = sensor.addVariable(lat, true);
    QCOMPARE(added->getName(), QString("Latitude"));
    QCOMPARE(added->getSensorID(), 0x0002A801u);
    QCOMPARE(lat.getSensorID(), 0u); // the caller's value is a copy

    const QVector<TelemetryVar>* vars = sensor.getConstVariables();
    // With the second argument true, the variables end up ordered by parameter number, 1, 2, 3,
    // although they were added as 3, 2, 1.
    QCOMPARE(vars->size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(vars->at(i).getParam(), i + 1);
        QCOMPARE(vars->at(i).getSensorID(), 0x0002A801u);
    }
    // getConstVar and getVar look a variable up by parameter number, not by position, and return
    // null when none has that number.
    QCOMPARE(sensor.getConstVar(2)->getName(), QString("Longitude"));
    QVERIFY(sensor.getConstVar(0) == nullptr);
    QVERIFY(sensor.getVar(7) == nullptr);

    // getSecondGPS returns the other half of the latitude/longitude pair, in either direction; a
    // null argument gives null.
    QCOMPARE(sensor.getSecondGPS(sensor.getConstVar(1)), sensor.getConstVar(2));
    QCOMPARE(sensor.getSecondGPS(sensor.getConstVar(2)), sensor.getConstVar(1));
    QVERIFY(sensor.getSecondGPS(nullptr) == nullptr);

    TelemetrySensor single(5, QStringLiteral("Half"));
    single.addVariable(lat, false);
    // With only a latitude present, there is no partner.
    QVERIFY(single.getSecondGPS(single.getConstVar(1)) == nullptr);
    // Unsorted adds keep file order.
    single.addVariable(alt, false);
    single.addVariable(lon, false);
    // The variables were added as parameters 1, 3, 2, so position 1 holds parameter 3.
    QCOMPARE(single.getConstVariables()->at(1).getParam(), 3);

    QCOMPARE(TelemetrySensor().getId(), 0u);
}

void TestTelemetryValues::messages()
{
    // A text message takes a sensor id, a time in ms and the text. Its class defaults to
    // ClassWarning and its type to 0, and it is not an alarm.
    const TelemetryMessage text(7, 1500, QStringLiteral("Low battery"));
    QCOMPARE(text.getSensorId(), 7u);
    QCOMPARE(text.getTimestamp(), 1500L);
    QCOMPARE(text.getMessageClass(), TelemetryMessage::ClassWarning);
    QCOMPARE(int(text.getMessageType()), 0);
    QVERIFY(!text.isAlarm());
    QCOMPARE(text.getMessage(), QString("Low battery"));

    const TelemetryMessage typed(7, 10, QStringLiteral("x"), 3, TelemetryMessage::ClassError);
    QCOMPARE(typed.getMessageClass(), TelemetryMessage::ClassError);
    QCOMPARE(int(typed.getMessageType()), 3);
    // Classes from a file outside the named ones are kept as they are.
    const TelemetryMessage odd(7, 10, QStringLiteral("x"), 0, TelemetryMessage::MessageClass(12));
    QCOMPARE(int(odd.getMessageClass()), 12);

    // The alarm constructor takes a time and a character; the message has sensor id 0, and its
    // text is built from the character.
    const TelemetryMessage alarm(2500, 'A');
    QCOMPARE(alarm.getSensorId(), 0u);
    QVERIFY(alarm.isAlarm());
    QCOMPARE(alarm.getAlarm(), 'A');
    QCOMPARE(alarm.getMessageClass(), TelemetryMessage::ClassWarning);
    QCOMPARE(alarm.getMessage(), QString("Alarm: A"));

    // A default message has time 0, class 0 and empty text.
    const TelemetryMessage empty;
    QCOMPARE(empty.getTimestamp(), 0L);
    QCOMPARE(int(empty.getMessageClass()), 0);
    QVERIFY(empty.getMessage().isEmpty());

    // TelemetryMessage::lessThan orders by time: 1500 comes before 2500.
    QVERIFY(TelemetryMessage::lessThan(text, alarm));
    QVERIFY(!TelemetryMessage::lessThan(alarm, text));
    // TelemetryItem::lessThan also compares times only: value 9 at 1 ms sorts before value 1 at 2
    // ms.
    QVERIFY(TelemetryItem::lessThan(TelemetryItem(0, 0, 9, 1), TelemetryItem(0, 0, 1, 2)));
}

// Pairs compare by sensor id first and by number second, and serve as QHash and QMap keys.
void TestTelemetryValues::simplePairKeys()
{
    const TelemetrySimplePair a { 5, 1 };
    const TelemetrySimplePair b { 5, 2 };
    const TelemetrySimplePair c { 6, 0 };
    const TelemetrySimplePair big { 0xFFFFFFFFu, -1 };
    QVERIFY(a == (TelemetrySimplePair { 5, 1 }));
    QVERIFY(a != b);
    QVERIFY(!(a != a));
    // a and b share id 5, so their numbers decide; c has a larger id.
    QVERIFY(a < b && b < c && !(b < a) && !(a < a));
    QVERIFY(c < big); // sensor ids compare unsigned

    QHash<TelemetrySimplePair, QString> names;
    names.insert(a, "a");
    names.insert(b, "b");
    names.insert(c, "c");
    // Inserting an equal key replaces the stored value, so 3 entries remain.
    names.insert(TelemetrySimplePair { 5, 1 }, "a again");
    QCOMPARE(names.size(), 3);
    QCOMPARE(names.value(a), QString("a again"));
    // Swapping id and number must not collide in practice.
    QVERIFY(qHash(TelemetrySimplePair { 1, 2 }) != qHash(TelemetrySimplePair { 2, 1 }));

    QMap<TelemetrySimplePair, int> ordered;
    ordered.insert(c, 3);
    ordered.insert(b, 2);
    ordered.insert(a, 1);
    // QMap iterates in key order, a, b, c, whatever the order of insertion.
    QCOMPARE(ordered.values(), (QList<int> { 1, 2, 3 }));
}

void TestTelemetryValues::simplePairMetaType()
{
    TelemetrySensor sensor(1, QStringLiteral("s"));
    Q_UNUSED(sensor)
    QVERIFY(QMetaType::type("TelemetrySimplePair") != QMetaType::UnknownType);
    QVERIFY(QMetaType::type("SensorVector") != QMetaType::UnknownType);
    QCOMPARE(QMetaType::type("TelemetrySimplePair"), qMetaTypeId<TelemetrySimplePair>());

    const QVariant v = QVariant::fromValue(TelemetrySimplePair { 9, 4 });
    QVERIFY(v.canConvert<TelemetrySimplePair>());
    QVERIFY(v.value<TelemetrySimplePair>() == (TelemetrySimplePair { 9, 4 }));
    // Variants compare by value, as combo boxes do when they look up an item's data.
    QVERIFY(v == QVariant::fromValue(TelemetrySimplePair { 9, 4 }));
    QVERIFY(v != QVariant::fromValue(TelemetrySimplePair { 9, 5 }));
    // Data that is no pair reads as the unset pair.
    QVERIFY(QVariant(42).value<TelemetrySimplePair>() == (TelemetrySimplePair { 0, 0 }));
}

// QTEST_GUILESS_MAIN builds main() around a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestTelemetryValues)

#include "tst_telemetryvalues.moc"
