/*
 * Maps a parameter's raw unit text to a family of display units, converts values from the family's
 * base unit into a chosen one, and sorts device kinds into numbered ranges. All unit lookups scan
 * the families table linearly: by raw unit text for the unit lists and texts, and by conversion
 * type for value conversion. Temperature has no factor table; GetTelemetryUnit and
 * ConvertTelemetryVal each handle it apart, with the same rule that any nonzero index means the
 * second unit.
 */
#include "sensors.h"

#include <iterator>

namespace {

// count gives the length of units and, where present, of factors; each factors array here has as
// many entries as its units array.
struct UnitFamily
{
    const char* rawUnit;           // Latin-1, so that lookups need no conversion
    unsigned char conversionType;
    int count;
    const char* const* units;      // UTF-8, index 0 is the base unit
    const double* factors;         // null: temperature, handled apart
};

const char* const distanceUnits[] = { "m", "km", "ft.", "yd.", "mi." };
const double distanceFactors[] = { 1.0, 0.001, 3.28084, 1.09361, 0.000621371 };

const char* const speedUnits[] = { "m/s", "km/h", "ft/s", "mph", "kt." };
const double speedFactors[] = { 1.0, 3.6, 3.28084, 2.23694, 1.94384 };

const char* const temperatureUnits[] = { "\xC2\xB0" "C", "\xC2\xB0" "F" };

const char* const pressureUnits[] = { "kPa", "hPa", "psi", "atm", "b" };
const double pressureFactors[] = { 1.0, 10.0, 0.1450378911, 0.00986923, 0.01 };

const char* const volumeUnits[] = { "ml", "l", "hl", "floz", "gal" };
const double volumeFactors[] = { 1.0, 0.001, 0.00001, 0.033814, 0.00026417 };

const char* const flowUnits[] = { "ml/m", "l/m", "oz/m", "gpm" };
const double flowFactors[] = { 1.0, 0.001, 0.03381, 0.0002641 };

// Each family's conversionType is a distinct enum value from 1 to 6, so familyByType finds at most
// one family and finds none for ConvertNone.
const UnitFamily families[] = {
    { "m", ConvertDistance, int(std::size(distanceUnits)), distanceUnits, distanceFactors },
    { "m/s", ConvertSpeed, int(std::size(speedUnits)), speedUnits, speedFactors },
    { "\xB0" "C", ConvertTemperature, int(std::size(temperatureUnits)), temperatureUnits, nullptr },
    { "kPa", ConvertPressure, int(std::size(pressureUnits)), pressureUnits, pressureFactors },
    { "ml", ConvertVolume, int(std::size(volumeUnits)), volumeUnits, volumeFactors },
    { "mlM", ConvertFlow, int(std::size(flowUnits)), flowUnits, flowFactors },
};

const UnitFamily* familyByRawUnit(const QString& rawUnit)
{
    for (const UnitFamily& family : families) {
        // An exact, case-sensitive comparison: "KPA" or "m " opens no family.
        if (rawUnit == QLatin1String(family.rawUnit))
            return &family;
    }
    return nullptr;
}

const UnitFamily* familyByType(unsigned char conversionType)
{
    for (const UnitFamily& family : families) {
        if (family.conversionType == conversionType)
            return &family;
    }
    return nullptr;
}

struct KindRange
{
    unsigned short from;
    unsigned short to;
};

// Searched in this order; the first range holding a kind gives its index.
const KindRange kindRanges[] = {
    { 0xA544, 0xA6A9 }, { 0xA801, 0xA804 }, { 0xA821, 0xA824 }, { 0xA831, 0xA834 },
    { 0xA835, 0xA838 }, { 0xA851, 0xA854 }, { 0xA855, 0xA858 }, { 0xA861, 0xA864 },
    { 0xA865, 0xA868 }, { 0xA871, 0xA874 }, { 0xA881, 0xA884 }, { 0xA885, 0xA888 },
    { 0xA8A1, 0xA8A4 }, { 0xA8B1, 0xA8B4 }, { 0xA8C1, 0xA8C4 }, { 0xA8D1, 0xA8D4 },
    { 0xA911, 0xA928 }, { 0xA301, 0xA301 }, { 0xA300, 0xA300 }, { 0xA931, 0xA954 },
    { 0xA424, 0xA424 }, { 0xAA81, 0xAA83 },
};

const unsigned char noKindRange = 255;

} // namespace

const char* const* searchUnits(const QString& rawUnit, int* count, unsigned char* conversionType)
{
    const UnitFamily* family = familyByRawUnit(rawUnit);
    // The outputs are written even when no family matches, so a caller looping to count runs zero
    // times and never dereferences the null return.
    if (count)
        *count = family ? family->count : 0;
    if (conversionType)
        *conversionType = family ? family->conversionType : static_cast<unsigned char>(ConvertNone);
    return family ? family->units : nullptr;
}

QStringList GetConvertList(const QString& rawUnit)
{
    QStringList list;
    int count = 0;
    // For an unknown raw unit, count stays 0 and units is null but never read.
    const char* const* units = searchUnits(rawUnit, &count, nullptr);
    for (int i = 0; i < count; ++i)
        list.append(QString::fromUtf8(units[i]));
    return list;
}

unsigned char GetConvertType(const QString& rawUnit, const QString& unit, unsigned char* conversionType)
{
    int count = 0;
    // A return of 0 means either the base unit or a unit not found; only the conversionType
    // output, 0 without a family, tells an unknown raw unit apart.
    const char* const* units = searchUnits(rawUnit, &count, conversionType);
    for (int i = 0; i < count; ++i) {
        if (unit == QString::fromUtf8(units[i]))
            return static_cast<unsigned char>(i);
    }
    return 0;
}

QString GetTelemetryUnit(const QString& rawUnit, unsigned char index)
{
    const UnitFamily* family = familyByRawUnit(rawUnit);
    if (!family)
        return rawUnit;
    // Any nonzero index, even one past the two units such as 7, gives the second unit, matching
    // ConvertTelemetryVal.
    if (family->conversionType == ConvertTemperature)
        return index == 0 ? rawUnit : QString::fromUtf8(temperatureUnits[1]);
    if (index < family->count)
        return QString::fromUtf8(family->units[index]);
    return rawUnit;
}

double ConvertTelemetryVal(double value, unsigned char conversionType, unsigned char index)
{
    // Checked before the table lookup because temperature has no factors; for example, 100 at
    // index 1 gives 100 * 9 / 5 + 32 = 212.
    if (conversionType == ConvertTemperature)
        return index == 0 ? value : value * 9.0 / 5.0 + 32.0;
    const UnitFamily* family = familyByType(conversionType);
    // An index outside the family (a stale or corrupt choice) must not read past the
    // table: the value stays in the base unit, as GetTelemetryUnit shows the raw unit.
    if (!family || !family->factors || index >= family->count)
        return value;
    // For example, distance at index 1: 1500 * 0.001 = 1.5.
    return value * family->factors[index];
}

unsigned char ID_indextab(unsigned short kind)
{
    // The first containing range wins, so the order of kindRanges decides the index when ranges
    // overlap; for example, kind 0xA802 falls outside range 0 and gives 1.
    for (unsigned i = 0; i < std::size(kindRanges); ++i) {
        if (kind >= kindRanges[i].from && kind <= kindRanges[i].to)
            return static_cast<unsigned char>(i);
    }
    // Cannot collide with a real index, as the table holds 22 ranges.
    return noKindRange;
}

bool ID_IsTRAKON(unsigned short kind)
{
    // The same bounds as range 1 of kindRanges, which no earlier range covers, so this is true
    // exactly when ID_indextab returns 1.
    return kind >= 0xA801 && kind <= 0xA804;
}
