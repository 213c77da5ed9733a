#ifndef TELEMETRYITEM_H
#define TELEMETRYITEM_H

#include <QDate>
#include <QString>
#include <QTime>
#include <QtGlobal>

#include <limits>

class TelemetryVar;

// Times are signed 64-bit milliseconds; the program runs on 64-bit Linux only.
static_assert(sizeof(long) == 8, "telemetry times need a 64-bit long");

// One telemetry sample: wire type, decimals (with flag bits for dates, times and GPS
// coordinates), the raw 32-bit value and its time in milliseconds.
//
// Logs hold millions of samples, so a sample is a 16-byte plain value without any
// heap memory; the vector of a parameter's samples is one contiguous block.
class TelemetryItem
{
public:
    // Wire types. The numeric ones are signed integers of 1, 2, 3, 4 and 5 bytes on the
    // wire, shown with decimals; other types are kept but not interpreted.
    enum Type {
        TypeInt8 = 0,
        TypeInt16 = 1,
        TypeInt24 = 4,
        TypeInt32 = 8,
        TypeInt40 = 12,
        TypeDateTime = 5,
        TypeGPS = 9
    };

    // Flag bits of the decimals field.
    enum DecimalsFlag {
        DateFlag = 0x01,       // type 5: set for a date, clear for a time of day
        LongitudeFlag = 0x01,  // type 9: set for a longitude, clear for a latitude
        SouthWestFlag = 0x02   // type 9: south of the equator or west of Greenwich
    };

    TelemetryItem() = default;
    // type and decimals are kept as 16-bit values; larger ones saturate (the wire
    // carries 4 bits of type and 2 bits of decimals). Inline: log readers make
    // millions.
    TelemetryItem(int type, int decimals, int rawValue, long timestamp)
        : m_timestamp(timestamp)
        , m_raw(rawValue)
        , m_type(saturate16(type))
        , m_decimals(saturate16(decimals))
    {
    }

    static TelemetryItem fromGPS(double degrees, bool longitude, long timestamp);
    static TelemetryItem fromDate(const QDate& date, long timestamp);
    static TelemetryItem fromTime(const QTime& time, long timestamp);

    static bool isNumericType(int type);

    int getType() const { return m_type; }
    int getDecimals() const { return m_decimals; }
    int getRawInt() const { return m_raw; }
    long getTimestamp() const { return m_timestamp; }
    void setTimestamp(long timestamp) { m_timestamp = timestamp; }

    bool isDate() const { return m_type == TypeDateTime && (m_decimals & DateFlag); }
    bool isTime() const { return m_type == TypeDateTime && !(m_decimals & DateFlag); }

    // The value as a double: numbers with their decimals, a time of day in seconds,
    // a date as month + day / 100, a GPS coordinate in signed decimal degrees; 0 for
    // types that are not interpreted.
    double getRawDouble() const;
    // getRawDouble in the display unit of var (no conversion for a null var).
    double getDouble(const TelemetryVar* var) const;
    // Display text: a date in the locale's short date format, a time as hh:mm:ss,
    // a GPS coordinate as degrees, minutes and hemisphere, a number in the locale's
    // format with the sample's decimals, followed by " " and var's display unit when
    // withUnit is set (numbers only; var may be null).
    QString getValueFormated(const TelemetryVar* var, bool withUnit) const;

    // Sort order of samples: by time.
    static bool lessThan(const TelemetryItem& a, const TelemetryItem& b)
    {
        return a.m_timestamp < b.m_timestamp;
    }

private:
    static qint16 saturate16(int value)
    {
        return qint16(qBound<int>(std::numeric_limits<qint16>::min(), value, std::numeric_limits<qint16>::max()));
    }

    qint64 m_timestamp = 0;
    qint32 m_raw = 0;
    qint16 m_type = 0;
    qint16 m_decimals = 0;
};

Q_DECLARE_TYPEINFO(TelemetryItem, Q_PRIMITIVE_TYPE);
static_assert(sizeof(TelemetryItem) == 16, "a sample must stay 16 bytes");

#endif // TELEMETRYITEM_H
