/*
 * Helpers that read and write parameter values within their byte width, and turn definition
 * expressions into label text. The read functions return 0 for a parameter not yet loaded. The
 * store functions check the value against the width before changing anything, and storeFloat
 * rounds, then goes through storeInteger for integer parameters. expandLabel walks the label byte
 * by byte, evaluating each braced expression through the settings' parser and formatting it as
 * fixed-point decimal or hex.
 */
#include "tavobusvalues.h"

#include "datetime.h"
#include "stringcpp.h"

#include <QDate>
#include <QLocale>

#include <cmath>
#include <limits>

int32_t TavoBusValues::intValue(const DevParamMap& param)
{
    // ParamValid marks a value the device has reported; before that the views get 0.
    return (param.flags & ParamValid) ? param.intValue() : 0;
}

float TavoBusValues::floatValue(const DevParamMap& param)
{
    if (!(param.flags & ParamValid))
        return 0.0f;
    // Only a 4-byte parameter holds float bits; a loaded narrower one gives NaN rather than a
    // misread number.
    if (param.size != 4)
        return std::numeric_limits<float>::quiet_NaN();
    return param.floatValue();
}

bool TavoBusValues::fitsWidth(const DevParamMap& param, qint64 value)
{
    switch (param.size) {
    case 1:
        // Example: 200 in a 1-byte parameter passes as unsigned, -1 passes as signed, and 256
        // fails.
        return value >= -128 && value <= 255;
    case 2:
        return value >= -32768 && value <= 65535;
    default:
        return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<uint32_t>::max();
    }
}

bool TavoBusValues::storeInteger(DevParamMap& param, qint64 value)
{
    if (param.isFloat()) {
        if (param.size != 4)
            return false;
        // An integer edit of a float parameter is converted to float, so integers beyond 24 bits
        // lose precision.
        param.setFloatValue(float(value));
        return true;
    }
    if (!fitsWidth(param, value))
        return false;
    // Going through uint32_t keeps the bits of an unsigned value above the int32 range: 4294967295
    // is stored as -1.
    param.setIntValue(int32_t(uint32_t(value)));
    return true;
}

bool TavoBusValues::storeFloat(DevParamMap& param, double value)
{
    // NaN and infinities are refused before any conversion.
    if (!std::isfinite(value))
        return false;
    if (param.isFloat()) {
        if (param.size != 4)
            return false;
        param.setFloatValue(float(value));
        return true;
    }
    // std::round takes halves away from zero: 2.5 stores 3, and -2.5 stores -3.
    const double rounded = std::round(value);
    // The range check comes before the cast, which would be undefined for a value outside qint64.
    if (rounded < double(std::numeric_limits<qint64>::min()) || rounded > double(std::numeric_limits<qint64>::max()))
        return false;
    return storeInteger(param, qint64(rounded));
}

int TavoBusValues::evaluate(DeviceSettings& settings, const QByteArray& expression)
{
    String text;
    // A failed conversion of the text counts as an invalid expression.
    if (text.assign(expression.constData()) != 0)
        return 0;
    return settings.parseExpr(text);
}

QString TavoBusValues::expandLabel(DeviceSettings& settings, const QString& label, QChar decimalPoint)
{
    const QByteArray text = label.toUtf8();
    QByteArray out;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const char c = text[i];
        if (c != '{') {
            out.append(c);
            ++i;
            continue;
        }
        // The close is the first '}' after the open, so braces do not nest.
        const int close = text.indexOf('}', i + 1);
        if (close < 0)
            break; // an open expression at the end is dropped
        const int value = evaluate(settings, text.mid(i + 1, close - i - 1));
        i = close + 1;
        int decimals = 0;
        // Each digit overwrites decimals: "{x}12" uses 2.
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            decimals = text[i] - '0';
            ++i;
        }
        if (i < n && (text[i] == 'X' || text[i] == 'x')) {
            ++i;
            uint32_t v = uint32_t(value);
            // The mask keeps the low hex digits: 0x1234 with "2X" shows "34". With no digits the
            // whole value shows unpadded; with 8 or more digits all bits are kept and only padded.
            if (decimals > 0 && decimals < 8)
                v &= (1u << (4 * decimals)) - 1u;
            out.append(QByteArray::number(v, 16).toUpper().rightJustified(decimals, '0'));
            continue;
        }
        const bool negative = value < 0;
        // The value is widened to 64 bits before negating, so the int minimum still has a
        // magnitude.
        const qint64 magnitude = negative ? -qint64(value) : qint64(value);
        QByteArray digits = QByteArray::number(magnitude);
        if (decimals > 0) {
            // Padding to one more digit than the decimals keeps a leading zero: 5 with 2 decimals
            // gives "005", split into "0" and "05", shown as "0.05". -1234 with 2 decimals gives
            // "-12.34".
            digits = digits.rightJustified(decimals + 1, '0');
            const QByteArray whole = digits.left(digits.size() - decimals);
            const QByteArray fraction = digits.right(decimals);
            digits = whole;
            // A decimal point outside Latin-1 cannot go into the byte text and is left out.
            if (decimalPoint.unicode() < 0x100)
                digits.append(char(decimalPoint.unicode()));
            digits.append(fraction);
        }
        if (negative)
            out.append('-');
        out.append(digits);
    }
    return QString::fromUtf8(out);
}

QString TavoBusValues::fatDate(uint16_t fatDate)
{
    const int day = fatDate & 0x1F;
    const int month = (fatDate >> 5) & 0x0F;
    const int year = 1980 + (fatDate >> 9);
    const QDate date(year, month, day);
    // Month 0, day 0, or a day such as 31 February makes the date invalid.
    if (!date.isValid())
        return QString();
    const QLocale locale;
    return locale.toString(date, DateTime::shortDateFormat(locale));
}
