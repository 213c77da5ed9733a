/*
 * Builds and reads telemetry samples. The fromGPS, fromDate and fromTime factories pack a
 * coordinate, a date or a time of day into the 32-bit raw value, with flag bits in the decimals
 * field. getRawDouble, getDouble and getValueFormated unpack the same layout. A time holds
 * seconds, minutes and hours in bytes 0 to 2, and a date holds year minus 2000, month and day. A
 * GPS coordinate holds whole degrees in bits 16 to 23 and minutes in 1/32000 units split over bits
 * 0 to 15 and 24 to 28. Numeric types are scaled only by their decimals.
 */
#include "telemetryitem.h"

#include "datetime.h"
#include "sensors.h"
#include "telemetryvar.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

// 10^n for the decimals of a number; exact for the usual 0 to 3.
double powerOfTen(int n)
{
    // Exponents 0 to 6 come from the table; any other n falls back to std::pow.
    static const double table[] = { 1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0, 1000000.0 };
    if (n >= 0 && n < int(sizeof(table) / sizeof(table[0])))
        return table[n];
    return std::pow(10.0, n);
}

// The fields of a GPS coordinate's raw value.
quint32 gpsDegrees(quint32 raw) { return (raw >> 16) & 0xFF; }
quint32 gpsThousandths(quint32 raw) { return raw & 0xFFFF; }
quint32 gpsThirtySeconds(quint32 raw) { return (raw >> 24) & 0x1F; }

// Minutes of a GPS coordinate in 1/32000 of a minute.
double gpsMinutes(quint32 raw)
{
    // E.g. 30000 thousandths and 16 thirty-seconds give (30000 * 32 + 16) / 32000 = 30.0005
    // minutes.
    return (gpsThousandths(raw) * 32.0 + gpsThirtySeconds(raw)) / 1000.0 / 32.0;
}

// The number of decimals shown for a value; bounded, since the field may come from a file.
int displayPrecision(int decimals)
{
    // Clamps to 0..15 places, so negative decimals (values scaled up by getRawDouble) show no
    // fraction, and 20 shows only 15.
    return qBound(0, decimals, 15);
}

} // namespace

TelemetryItem TelemetryItem::fromGPS(double degrees, bool longitude, long timestamp)
{
    // The hemisphere comes from the sign bit, so -0.0 also counts as south or west; NaN and
    // infinities keep their flags but get raw value 0.
    int decimals = longitude ? LongitudeFlag : 0;
    if (std::signbit(degrees))
        decimals |= SouthWestFlag;
    quint32 raw = 0;
    if (std::isfinite(degrees)) {
        const double magnitude = std::fabs(degrees);
        const double whole = std::trunc(magnitude);
        // Only the low 8 bits of the whole degrees fit; fmod keeps huge inputs defined.
        const quint32 wholeBits = static_cast<quint32>(std::fmod(whole, 256.0));
        // b is the fraction of a degree in 1/32000 of a minute; e.g. 48.5 gives 0.5 * 60 * 1000 *
        // 32 = 960000, so 30000 thousandths (b >> 5) and 0 thirty-seconds (b & 31), and
        // getRawDouble reads back 48 + 30 / 60 = 48.5.
        const long b = std::lround((magnitude - whole) * 60.0 * 1000.0 * 32.0);
        raw = (wholeBits << 16) | ((quint32(b) >> 5) & 0xFFFF) | ((quint32(b) & 31) << 24);
    }
    return TelemetryItem(TypeGPS, decimals, static_cast<qint32>(raw), timestamp);
}

TelemetryItem TelemetryItem::fromDate(const QDate& date, long timestamp)
{
    quint32 raw = 0;
    if (date.isValid()) {
        // The year keeps only the low 8 bits of its offset from 2000, with month in byte 1 and day
        // in byte 2: the layout getRawDouble and getValueFormated read.
        raw = (quint32(date.year() - 2000) & 0xFF) | (quint32(date.month()) << 8)
              | (quint32(date.day()) << 16);
    }
    return TelemetryItem(TypeDateTime, DateFlag, static_cast<qint32>(raw), timestamp);
}

TelemetryItem TelemetryItem::fromTime(const QTime& time, long timestamp)
{
    quint32 raw = 0;
    // An invalid time leaves raw 0, which reads back as midnight; readers keep only the low 5 bits
    // of the hour byte.
    if (time.isValid())
        raw = quint32(time.second()) | (quint32(time.minute()) << 8) | (quint32(time.hour()) << 16);
    return TelemetryItem(TypeDateTime, 0, static_cast<qint32>(raw), timestamp);
}

bool TelemetryItem::isNumericType(int type)
{
    return type == TypeInt8 || type == TypeInt16 || type == TypeInt24 || type == TypeInt32
           || type == TypeInt40;
}

double TelemetryItem::getRawDouble() const
{
    const quint32 raw = static_cast<quint32>(m_raw);
    if (isNumericType(m_type)) {
        // Dividing by the exact power of ten gives the nearest double of the decimal value.
        if (m_decimals >= 0)
            return m_raw / powerOfTen(m_decimals);
        // Negative decimals scale up: raw 5 with decimals -2 gives 500, while raw 12345 with
        // decimals 2 gives 123.45.
        return m_raw * powerOfTen(-m_decimals);
    }
    if (m_type == TypeDateTime) {
        if (m_decimals & DateFlag)
            return ((raw >> 8) & 0xFF) + ((raw >> 16) & 0x1F) / 100.0;
        // Seconds since midnight, e.g. 14:05:30 gives 14 * 3600 + 5 * 60 + 30 = 50730; a date
        // instead gives month + day / 100, so 7 March is 3.07.
        return ((raw >> 16) & 0x1F) * 3600.0 + ((raw >> 8) & 0xFF) * 60.0 + (raw & 0xFF);
    }
    if (m_type == TypeGPS) {
        const double value = gpsDegrees(raw) + gpsMinutes(raw) / 60.0;
        // The sign comes only from the flag, since the raw fields hold magnitudes.
        return (m_decimals & SouthWestFlag) ? -value : value;
    }
    return 0.0;
}

double TelemetryItem::getDouble(const TelemetryVar* var) const
{
    if (!var)
        return getRawDouble();
    return ConvertTelemetryVal(getRawDouble(), var->getConvertType(), var->getUnitIndex());
}

QString TelemetryItem::getValueFormated(const TelemetryVar* var, bool withUnit) const
{
    const QLocale locale;
    const quint32 raw = static_cast<quint32>(m_raw);
    if (m_type == TypeDateTime) {
        if (m_decimals & DateFlag) {
            // Unpacks the fromDate layout, with the year offset from 2000 added back.
            const QDate date(2000 + int(raw & 0xFF), int((raw >> 8) & 0xFF), int((raw >> 16) & 0x1F));
            return locale.toString(date, DateTime::shortDateFormat(locale));
        }
        const QTime time(int((raw >> 16) & 0x1F), int((raw >> 8) & 0xFF), int(raw & 0xFF));
        return time.toString();
    }
    if (m_type == TypeGPS) {
        const bool longitude = m_decimals & LongitudeFlag;
        const bool southWest = m_decimals & SouthWestFlag;
        QChar hemisphere;
        if (longitude)
            hemisphere = southWest ? QLatin1Char('W') : QLatin1Char('E');
        else
            hemisphere = southWest ? QLatin1Char('S') : QLatin1Char('N');
        // E.g. 48 degrees and 30.0005 minutes north gives "48° 30.0005' N", with the minutes in
        // four places and the locale's decimal separator.
        return QString::fromUtf8("%1\xC2\xB0 %2' %3")
            .arg(QString::number(gpsDegrees(raw)), locale.toString(gpsMinutes(raw), 'f', 4),
                 QString(hemisphere));
    }
    // Numeric and uninterpreted types both go through getDouble, so uninterpreted ones show 0 in
    // the chosen precision.
    QString text = locale.toString(getDouble(var), 'f', displayPrecision(m_decimals));
    if (withUnit && var)
        text += QLatin1Char(' ') + var->getUnit();
    return text;
}
