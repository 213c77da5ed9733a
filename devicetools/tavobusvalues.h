#ifndef TAVOBUSVALUES_H
#define TAVOBUSVALUES_H

#include "devicesettings.h"

#include <QString>

#include <cstdint>

// How the bus device windows read and change parameter values, and the texts they make
// from definition expressions. Shared by the configuration window and the parameter table.
class TavoBusValues
{
public:
    // The value as the views show it: 0 while not loaded, else the parameter's integer
    // (1 and 2 bytes signed, a float truncated toward zero).
    static int32_t intValue(const DevParamMap& param);
    // A float parameter's value: 0 while not loaded, NaN when loaded with a size other
    // than 4 bytes.
    static float floatValue(const DevParamMap& param);
    // True when `value` fits the parameter's width, read signed or unsigned (a 1-byte
    // parameter takes -128 to 255, 2 bytes -32768 to 65535, 4 bytes anything).
    static bool fitsWidth(const DevParamMap& param, qint64 value);
    // Stores an integer edit into the parameter: a float parameter gets the number as a
    // float, others the integer in their width. False (nothing changed) when it does not
    // fit the width.
    static bool storeInteger(DevParamMap& param, qint64 value);
    // Stores a float edit: a 4-byte float parameter gets the float, an integer parameter
    // the rounded number when it fits. False (nothing changed) otherwise.
    static bool storeFloat(DevParamMap& param, double value);

    // A label with expressions in braces replaced by their values: "{expr}" then optional
    // decimal digits (the last one counts), then an optional "X" for upper-case hex.
    static QString expandLabel(DeviceSettings& settings, const QString& label, QChar decimalPoint);
    // Value of one expression; 0 when invalid.
    static int evaluate(DeviceSettings& settings, const QByteArray& expression);
    // A FAT date (day bits 0-4, month 5-8, year 1980 + bits 9-15) in the locale's short
    // format with a four-digit year; empty for an invalid date.
    static QString fatDate(uint16_t fatDate);
};

#endif // TAVOBUSVALUES_H
