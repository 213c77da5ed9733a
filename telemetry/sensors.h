#ifndef SENSORS_H
#define SENSORS_H

#include <QString>
#include <QStringList>

// Unit families and device-kind ranges of the telemetry sensors.
//
// A parameter's raw unit text (compared exactly, letter case included) may open a
// family of display units; the chosen display unit is kept per parameter as a
// conversion type (the family, 1 to 6; 0 none) and a unit index (0 the base unit).

enum TelemetryConvertType : unsigned char {
    ConvertNone = 0,
    ConvertDistance = 1,
    ConvertSpeed = 2,
    ConvertTemperature = 3,
    ConvertPressure = 4,
    ConvertVolume = 5,
    ConvertFlow = 6
};

// The family of rawUnit: its display units (UTF-8 texts, index 0 first), their number
// and the conversion type. Units without a family give null, count 0 and type 0.
// count and conversionType may be null.
const char* const* searchUnits(const QString& rawUnit, int* count, unsigned char* conversionType);

// The display units rawUnit can be shown in; empty when it has no family.
QStringList GetConvertList(const QString& rawUnit);

// Index of unit in rawUnit's family (exact comparison), 0 when it is not there.
// conversionType (may be null) receives the family's type, 0 when there is none.
unsigned char GetConvertType(const QString& rawUnit, const QString& unit, unsigned char* conversionType);

// The display unit text for rawUnit at the given unit index; the raw unit itself when
// the unit has no family or the index lies outside it.
QString GetTelemetryUnit(const QString& rawUnit, unsigned char index);

// value converted from the family's base unit into the unit at index. An unknown
// conversion type, or an index outside the family, leaves the value unchanged.
double ConvertTelemetryVal(double value, unsigned char conversionType, unsigned char index);

// Device kinds (the low 16 bits of a sensor id) are grouped into ranges; returns the
// index of the first range holding kind, 255 when none does. Range 1 is the GPS logger's.
unsigned char ID_indextab(unsigned short kind);

// True for the device kinds of the GPS logger (43009 to 43012).
bool ID_IsTRAKON(unsigned short kind);

#endif // SENSORS_H
