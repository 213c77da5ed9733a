/*
 * Checks the telemetry's unit tables against a list of families written out by hand. It covers
 * each raw unit's list of display units, the lookup from a display unit's text to its index and
 * family and back, the conversion of values into a display unit, and the mapping of device kinds
 * to range indices. Each slot with a _data partner runs once per row that the partner adds. Misses
 * are checked as closely as hits: unknown raw units, out-of-range indices and null output pointers
 * must each give a fixed fallback.
 */
#include <QtTest>

#include "sensors.h"

namespace {

// degC is both the temperature family's raw text and its display unit at index 0, so
// searchUnits(degC) finds the family.
const QString degC = QString::fromUtf8("\xC2\xB0" "C");
const QString degF = QString::fromUtf8("\xC2\xB0" "F");

// One unit family: its raw unit text, the type number the program gives it, and its display units
// in the program's index order.
struct Family
{
    const char* raw;
    // The number that GetConvertType and searchUnits write for this family; a raw unit with no
    // family gives 0 there.
    int type;
    QStringList units;
};

// The families as users see them, written out independently of the program's tables.
QVector<Family> families()
{
    // The order within each list must match the program's indices, since unitNamesRoundTrip checks
    // the position of each unit.
    return {
        { "m", 1, { "m", "km", "ft.", "yd.", "mi." } },
        { "m/s", 2, { "m/s", "km/h", "ft/s", "mph", "kt." } },
        { "\xC2\xB0" "C", 3, { degC, degF } },
        { "kPa", 4, { "kPa", "hPa", "psi", "atm", "b" } },
        { "ml", 5, { "ml", "l", "hl", "floz", "gal" } },
        { "mlM", 6, { "ml/m", "l/m", "oz/m", "gpm" } },
    };
}

} // namespace

class TestUnits : public QObject
{
    Q_OBJECT

private slots:
    void convertList_data();
    void convertList();
    void unitNamesRoundTrip_data();
    void unitNamesRoundTrip();
    void convertTypeMisses_data();
    void convertTypeMisses();
    void telemetryUnitFallsBackToRawUnit_data();
    void telemetryUnitFallsBackToRawUnit();
    void oneDisplayUnitInBaseUnits_data();
    void oneDisplayUnitInBaseUnits();
    void temperature_data();
    void temperature();
    void unknownConversionKeepsValue_data();
    void unknownConversionKeepsValue();
    void searchUnitsAcceptsNullOutputs();
    void deviceKindRanges_data();
    void deviceKindRanges();
    void trakonKinds_data();
    void trakonKinds();
};

void TestUnits::convertList_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QStringList>("expected");
    for (const Family& f : families())
        QTest::newRow(f.raw) << QString::fromUtf8(f.raw) << f.units;
    // The lookup matches the exact raw text, so an upper-case "M", a display unit such as "km",
    // and "ml/m" (flow's display text, not its raw "mlM") all give an empty list.
    QTest::newRow("no family") << "rpm" << QStringList();
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("letter case counts") << "M" << QStringList();
    QTest::newRow("display unit is no raw unit") << "km" << QStringList();
    QTest::newRow("flow display unit") << "ml/m" << QStringList();
    // degF is only a display unit, so as raw text it finds no family.
    QTest::newRow("latin-1 degree F") << degF << QStringList();
}

void TestUnits::convertList()
{
    QFETCH(QString, raw);
    QFETCH(QStringList, expected);
    QCOMPARE(GetConvertList(raw), expected);
}

void TestUnits::unitNamesRoundTrip_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("type");
    for (const Family& f : families()) {
        for (int i = 0; i < f.units.size(); ++i) {
            // Rows are named like "m/s -> mph"; that row expects index 3 and type 2, and
            // GetTelemetryUnit("m/s", 3) must give "mph" back.
            QTest::addRow("%s -> %s", f.raw, qPrintable(f.units.at(i)))
                << QString::fromUtf8(f.raw) << f.units.at(i) << i << f.type;
        }
    }
}

// Every display unit: its text gives its index and family, and the index its text.
void TestUnits::unitNamesRoundTrip()
{
    QFETCH(QString, raw);
    QFETCH(QString, unit);
    QFETCH(int, index);
    QFETCH(int, type);
    // Starts at 99, a value no family has, so the check below fails if GetConvertType leaves the
    // type unwritten.
    unsigned char gotType = 99;
    QCOMPARE(int(GetConvertType(raw, unit, &gotType)), index);
    QCOMPARE(int(gotType), type);
    QCOMPARE(GetTelemetryUnit(raw, static_cast<unsigned char>(index)), unit);
}

void TestUnits::convertTypeMisses_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("type");
    // A miss returns 0, the same as a hit on the base unit, so the type column tells the cases
    // apart: a known raw unit still writes its family's type, and an unknown one writes 0.
    QTest::newRow("letter case counts") << "m" << "FT." << 1;
    QTest::newRow("unit of another family") << "m" << "km/h" << 1;
    QTest::newRow("empty unit") << "kPa" << "" << 4;
    QTest::newRow("flow raw unit is not a display unit") << "mlM" << "mlM" << 6;
    QTest::newRow("unknown raw unit") << "V" << "mV" << 0;
    QTest::newRow("empty raw unit") << "" << "m" << 0;
}

void TestUnits::convertTypeMisses()
{
    QFETCH(QString, raw);
    QFETCH(QString, unit);
    QFETCH(int, type);
    unsigned char gotType = 99;
    QCOMPARE(int(GetConvertType(raw, unit, &gotType)), 0);
    QCOMPARE(int(gotType), type);
    // A null type pointer must be accepted and give the same index.
    QCOMPARE(int(GetConvertType(raw, unit, nullptr)), 0);
}

void TestUnits::telemetryUnitFallsBackToRawUnit_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    // An index past a family's list gives the raw unit back, e.g. "m" has five units, so index 5
    // gives "m". Temperature instead maps every index but 0 to degF, and flow's index 0 gives
    // "ml/m" rather than the raw "mlM".
    QTest::newRow("distance past the end") << "m" << 5 << "m";
    QTest::newRow("speed far past the end") << "m/s" << 255 << "m/s";
    QTest::newRow("flow past the end") << "mlM" << 4 << "mlM";
    QTest::newRow("flow base") << "mlM" << 0 << "ml/m";
    QTest::newRow("temperature any other index") << degC << 2 << degF;
    QTest::newRow("temperature index 255") << degC << 255 << degF;
    QTest::newRow("no family") << "V" << 1 << "V";
    QTest::newRow("no family, index 0") << "rpm" << 0 << "rpm";
}

void TestUnits::telemetryUnitFallsBackToRawUnit()
{
    QFETCH(QString, raw);
    QFETCH(int, index);
    QFETCH(QString, expected);
    QCOMPARE(GetTelemetryUnit(raw, static_cast<unsigned char>(index)), expected);
}

void TestUnits::oneDisplayUnitInBaseUnits_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("baseValue");
    // baseValue is one display unit expressed in the base unit (physical constants), so
    // converting it must give 1 within the rounding of the unit factors.
    QTest::newRow("m") << 1 << 0 << 1.0;
    QTest::newRow("km") << 1 << 1 << 1000.0;
    QTest::newRow("ft.") << 1 << 2 << 0.3048;
    QTest::newRow("yd.") << 1 << 3 << 0.9144;
    QTest::newRow("mi.") << 1 << 4 << 1609.344;
    QTest::newRow("m/s") << 2 << 0 << 1.0;
    QTest::newRow("km/h") << 2 << 1 << 1.0 / 3.6;
    QTest::newRow("ft/s") << 2 << 2 << 0.3048;
    QTest::newRow("mph") << 2 << 3 << 0.44704;
    QTest::newRow("kt.") << 2 << 4 << 1852.0 / 3600.0;
    QTest::newRow("kPa") << 4 << 0 << 1.0;
    QTest::newRow("hPa") << 4 << 1 << 0.1;
    QTest::newRow("psi") << 4 << 2 << 6.894757;
    QTest::newRow("atm") << 4 << 3 << 101.325;
    QTest::newRow("b") << 4 << 4 << 100.0;
    QTest::newRow("ml") << 5 << 0 << 1.0;
    QTest::newRow("l") << 5 << 1 << 1000.0;
    QTest::newRow("hl") << 5 << 2 << 100000.0;
    QTest::newRow("floz") << 5 << 3 << 29.5735;
    QTest::newRow("gal") << 5 << 4 << 3785.41;
    QTest::newRow("ml/m") << 6 << 0 << 1.0;
    QTest::newRow("l/m") << 6 << 1 << 1000.0;
    QTest::newRow("oz/m") << 6 << 2 << 29.5735;
    QTest::newRow("gpm") << 6 << 3 << 3785.41;
}

void TestUnits::oneDisplayUnitInBaseUnits()
{
    QFETCH(int, type);
    QFETCH(int, index);
    QFETCH(double, baseValue);
    const double converted = ConvertTelemetryVal(baseValue, static_cast<unsigned char>(type),
                                                 static_cast<unsigned char>(index));
    // The tolerance allows for factors stored with few digits, e.g. 6.894757 kPa converted to psi
    // must land within 0.0005 of 1.
    QVERIFY2(qAbs(converted - 1.0) < 5e-4, qPrintable(QString::number(converted, 'g', 10)));
    // Linear: scaling the input scales the output, and zero stays zero.
    QCOMPARE(ConvertTelemetryVal(-250.0 * baseValue, static_cast<unsigned char>(type),
                                 static_cast<unsigned char>(index)),
             -250.0 * converted);
    QCOMPARE(ConvertTelemetryVal(0.0, static_cast<unsigned char>(type),
                                 static_cast<unsigned char>(index)),
             0.0);
}

void TestUnits::temperature_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("celsius");
    QTest::addColumn<double>("expected");
    // Type 3 is temperature: index 0 keeps the value, and any other index follows F = C * 9 / 5 +
    // 32, so 100 gives 212 and -40 stays -40.
    QTest::newRow("base unit") << 0 << 100.0 << 100.0;
    QTest::newRow("boiling") << 1 << 100.0 << 212.0;
    QTest::newRow("freezing") << 1 << 0.0 << 32.0;
    QTest::newRow("minus forty") << 1 << -40.0 << -40.0;
    QTest::newRow("body") << 1 << 37.0 << 98.6;
    QTest::newRow("other index is Fahrenheit too") << 7 << 100.0 << 212.0;
}

void TestUnits::temperature()
{
    QFETCH(int, index);
    QFETCH(double, celsius);
    QFETCH(double, expected);
    // QCOMPARE on doubles is fuzzy, so 37 * 9 / 5 + 32 passes even if it is off from 98.6 in the
    // last bits.
    QCOMPARE(ConvertTelemetryVal(celsius, 3, static_cast<unsigned char>(index)), expected);
}

void TestUnits::unknownConversionKeepsValue_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("index");
    // Types with no family (0, 7, 255) and indices past a family's list leave 123.25 unchanged.
    // Temperature has no such row, since every index there converts.
    QTest::newRow("no family") << 0 << 0;
    QTest::newRow("no family, index") << 0 << 3;
    QTest::newRow("type 7") << 7 << 1;
    QTest::newRow("type 255") << 255 << 2;
    // Indices outside a family must not read past its table.
    QTest::newRow("distance index 5") << 1 << 5;
    QTest::newRow("speed index 255") << 2 << 255;
    QTest::newRow("pressure index 5") << 4 << 5;
    QTest::newRow("volume index 6") << 5 << 6;
    QTest::newRow("flow index 4") << 6 << 4;
}

void TestUnits::unknownConversionKeepsValue()
{
    QFETCH(int, type);
    QFETCH(int, index);
    QCOMPARE(ConvertTelemetryVal(123.25, static_cast<unsigned char>(type),
                                 static_cast<unsigned char>(index)),
             123.25);
}

void TestUnits::searchUnitsAcceptsNullOutputs()
{
    // searchUnits returns the family's unit table or null, and either output pointer may be null.
    QVERIFY(searchUnits(QStringLiteral("m"), nullptr, nullptr) != nullptr);
    QVERIFY(searchUnits(QStringLiteral("rpm"), nullptr, nullptr) == nullptr);
    int count = -1;
    unsigned char type = 99;
    // On a miss both outputs are still written, to 0, replacing the -1 and 99 they start with.
    QVERIFY(searchUnits(QStringLiteral("rpm"), &count, &type) == nullptr);
    QCOMPARE(count, 0);
    QCOMPARE(int(type), 0);
    // The degC family's table holds two entries, the second being degF.
    const char* const* units = searchUnits(degC, &count, &type);
    QCOMPARE(count, 2);
    QCOMPARE(int(type), 3);
    QCOMPARE(QString::fromUtf8(units[1]), degF);
}

void TestUnits::deviceKindRanges_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    struct Range { int from; int to; };
    // Kinds in range i must map to index i, and a kind in no range maps to 255.
    const Range ranges[] = {
        { 42308, 42665 }, { 43009, 43012 }, { 43041, 43044 }, { 43057, 43060 },
        { 43061, 43064 }, { 43089, 43092 }, { 43093, 43096 }, { 43105, 43108 },
        { 43109, 43112 }, { 43121, 43124 }, { 43137, 43140 }, { 43141, 43144 },
        { 43169, 43172 }, { 43185, 43188 }, { 43201, 43204 }, { 43217, 43220 },
        { 43281, 43304 }, { 41729, 41729 }, { 41728, 41728 }, { 43313, 43348 },
        { 42020, 42020 }, { 43649, 43651 },
    };
    // Holds every covered kind, so that a neighbour of a range is tested as a miss only when no
    // other range holds it. For example, 43061, just above range 3, is range 4's first kind, so
    // neither "above range 3" nor "below range 4" is added.
    QSet<int> inside;
    for (const Range& r : ranges) {
        for (int k = r.from; k <= r.to; ++k)
            inside.insert(k);
    }
    for (int i = 0; i < int(sizeof(ranges) / sizeof(ranges[0])); ++i) {
        const Range& r = ranges[i];
        QTest::addRow("range %d from", i) << r.from << i;
        QTest::addRow("range %d to", i) << r.to << i;
        // Integer middle, e.g. range 0 gives (42308 + 42665) / 2 = 42486.
        QTest::addRow("range %d middle", i) << (r.from + r.to) / 2 << i;
        if (!inside.contains(r.from - 1))
            QTest::addRow("below range %d", i) << r.from - 1 << 255;
        if (!inside.contains(r.to + 1))
            QTest::addRow("above range %d", i) << r.to + 1 << 255;
    }
    // Both ends of the unsigned short range, and the kind just past range 0's last one.
    QTest::newRow("zero") << 0 << 255;
    QTest::newRow("largest") << 65535 << 255;
    QTest::newRow("42666") << 42666 << 255;
}

void TestUnits::deviceKindRanges()
{
    QFETCH(int, kind);
    QFETCH(int, index);
    QCOMPARE(int(ID_indextab(static_cast<unsigned short>(kind))), index);
}

void TestUnits::trakonKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("trakon");
    // Range 1 covers 43009 to 43012; its two neighbours and a kind from range 2 must not count.
    QTest::newRow("below") << 43008 << false;
    QTest::newRow("first") << 43009 << true;
    QTest::newRow("second") << 43010 << true;
    QTest::newRow("third") << 43011 << true;
    QTest::newRow("last") << 43012 << true;
    QTest::newRow("above") << 43013 << false;
    QTest::newRow("zero") << 0 << false;
    QTest::newRow("other range") << 43041 << false;
}

void TestUnits::trakonKinds()
{
    QFETCH(int, kind);
    QFETCH(bool, trakon);
    const unsigned short k = static_cast<unsigned short>(kind);
    QCOMPARE(ID_IsTRAKON(k), trakon);
    // The GPS logger's kinds are exactly those of range 1.
    QCOMPARE(ID_indextab(k) == 1, trakon);
}

// Runs the slots without constructing an application object.
QTEST_APPLESS_MAIN(TestUnits)

#include "tst_units.moc"
