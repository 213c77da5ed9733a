/*
 * Reads an NMEA log line by line and turns each usable position fix into samples of one GPS
 * sensor. NMEALogLoader::loadLog drives the loop: NmeaInfoSourceLoader::getNextItem reads one
 * line, drops cut-off, zero-holding or weak GGA lines, and hands the rest to Qt's sentence parser.
 * It then maps the fix's time of day onto a running millisecond line through getTimestampFromTime;
 * m_runningTime, shared by both, is reset whenever reading starts again at position 0. loadInfo
 * splits each kept fix into parameters through load, which creates a parameter on first use and
 * looks up or records its defaults row.
 */
#include "nmealogloader.h"

#include "sensordata.h"
#include "sensors.h"
#include "telemetrydatapackage.h"

#include <QIODevice>

#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>

namespace {

// Milliseconds in a day, used to carry the running time across midnight.
constexpr long kDayMs = 86400000;
// A fix further than this after the last one kept starts no new stretch of the log.
constexpr long kMaxGapMs = 600000;
constexpr quint32 kGpsSensorId = 1;
constexpr int kAttributeCount = 6;
// Room for the samples of the whole file is reserved once this much of it is read.
constexpr qint64 kReserveAfterBytes = 256 * 1024;
// Lines between two looks at a request to stop and two progress reports.
constexpr qint64 kLinesPerCheck = 4096;

// Parameter numbers of the fixed GPS values; the attributes take 15 to 20 through
// getAttributeParam, so the two ranges do not meet.
enum GpsParam {
    ParamTime = 1,
    ParamLatitude = 2,
    ParamLongitude = 3,
    ParamSatellites = 5,
    ParamAltitude = 6,
    ParamDate = 14
};

// Qt's sentence parser reads times through the local time zone; without TZ the C
// library checks the zone file on every such call. ":/etc/localtime" is the zone the
// library uses without TZ, so local times stay the same, and it is read only once.
void cacheLocalTimeZone()
{
    // A function-local static initialises once, even with several loaders; an existing TZ is left
    // as it is.
    static const bool done = [] {
        if (!qEnvironmentVariableIsSet("TZ")) {
            qputenv("TZ", ":/etc/localtime");
            tzset();
        }
        return true;
    }();
    Q_UNUSED(done)
}

// Any type other than the 8- and 16-bit ones is checked against 32 bits.
bool fitsType(qint64 raw, int type)
{
    if (type == TelemetryItem::TypeInt8)
        return raw >= std::numeric_limits<qint8>::min() && raw <= std::numeric_limits<qint8>::max();
    if (type == TelemetryItem::TypeInt16)
        return raw >= std::numeric_limits<qint16>::min() && raw <= std::numeric_limits<qint16>::max();
    return raw >= std::numeric_limits<qint32>::min() && raw <= std::numeric_limits<qint32>::max();
}

// A number as a sample with the given decimals: of the given type when the raw value
// fits it, else a 32-bit number, so that the value reads back from a native log as it
// was (a 16-bit type is read back as 16 bits: altitudes above 3276.7 m would wrap).
// False for a value that is not finite or does not fit 32 bits.
bool numberItem(double value, int type, int decimals, long time, TelemetryItem* item)
{
    // Example: 123.456 with 1 decimal scales to 1234.56 and rounds to 1235; 4000.0 m gives 40000,
    // too big for Int16, so it becomes Int32.
    const double scaled = std::round(value * std::pow(10.0, decimals));
    // NaN and infinities fail isfinite; the bound is applied to the magnitude, so -2147483648 is
    // also refused.
    if (!std::isfinite(scaled) || std::fabs(scaled) > double(std::numeric_limits<qint32>::max()))
        return false;
    const qint64 raw = qint64(scaled);
    *item = TelemetryItem(fitsType(raw, type) ? type : int(TelemetryItem::TypeInt32), decimals,
                          int(raw), time);
    return true;
}

// Field number index of a comma-separated sentence; false when it has fewer fields.
bool sentenceField(const char* begin, const char* end, int index, const char** fieldBegin,
                   const char** fieldEnd)
{
    // Skips index commas. In "$GPGGA,123519,..." index 0 is "$GPGGA" and index 1 is "123519"; an
    // empty field gives fieldBegin == fieldEnd.
    const char* p = begin;
    for (int i = 0; i < index; ++i) {
        const void* comma = std::memchr(p, ',', size_t(end - p));
        if (!comma)
            return false;
        p = static_cast<const char*>(comma) + 1;
    }
    const void* comma = std::memchr(p, ',', size_t(end - p));
    *fieldBegin = p;
    *fieldEnd = comma ? static_cast<const char*>(comma) : end;
    return true;
}

} // namespace

QString GPSAttributesInfo::getLabel(int attribute)
{
    switch (attribute) {
    case QGeoPositionInfo::Direction:
        return QStringLiteral("Direction");
    case QGeoPositionInfo::GroundSpeed:
        return QStringLiteral("Ground Speed");
    case QGeoPositionInfo::VerticalSpeed:
        return QStringLiteral("Vertical Speed");
    case QGeoPositionInfo::MagneticVariation:
        return QStringLiteral("Magnetic Variation");
    case QGeoPositionInfo::HorizontalAccuracy:
        return QStringLiteral("Horizontal Accuracy");
    case QGeoPositionInfo::VerticalAccuracy:
        return QStringLiteral("Vertical Accuracy");
    default:
        return QString();
    }
}

QString GPSAttributesInfo::getUnit(int attribute)
{
    switch (attribute) {
    case QGeoPositionInfo::Direction:
    case QGeoPositionInfo::MagneticVariation:
        return QString(QChar(0x00B0));
    case QGeoPositionInfo::GroundSpeed:
    case QGeoPositionInfo::VerticalSpeed:
        return QStringLiteral("m/s");
    case QGeoPositionInfo::HorizontalAccuracy:
    case QGeoPositionInfo::VerticalAccuracy:
        return QStringLiteral("m");
    default:
        return QString();
    }
}

int GPSAttributesInfo::getAttributeParam(int attribute)
{
    // Attribute 0 (Direction) becomes parameter 15 and attribute 5 becomes parameter 20.
    return attribute + 15;
}

int GPSAttributesInfo::getAttributeDataType(int attribute)
{
    // -1 marks an attribute that is never stored; loadAttribute returns on it.
    return attribute >= 0 && attribute < kAttributeCount ? int(TelemetryItem::TypeInt16) : -1;
}

int GPSAttributesInfo::getAttributeDataDecimals(int attribute)
{
    return attribute >= 0 && attribute < kAttributeCount ? 1 : -1;
}

NmeaInfoSourceLoader::NmeaInfoSourceLoader(QIODevice* device)
    : QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode), m_device(device)
{
    // The source is used only for its parser, so its signals are blocked.
    blockSignals(true);
    cacheLocalTimeZone();
}

bool NmeaInfoSourceLoader::hasNextItem() const
{
    return m_device && !m_failed && m_device->isOpen() && m_device->isReadable()
           && !m_device->atEnd();
}

MyGeoPositionInfo NmeaInfoSourceLoader::getNextItem()
{
    MyGeoPositionInfo fix;
    if (!hasNextItem())
        return fix;
    // A device read from its start begins a new running time line.
    if (m_device->pos() == 0)
        m_runningTime = -1;

    // readLine stores at most sizeof line - 1 bytes and a terminating zero, so a line longer than
    // maxLineBytes arrives in several pieces, and each piece is parsed on its own.
    char line[maxLineBytes + 1];
    const qint64 size = m_device->readLine(line, sizeof line);
    // Once readLine gives nothing, m_failed makes hasNextItem false for good.
    if (size <= 0) {
        // Nothing more comes from this device (a read error, or nothing at hand).
        m_failed = true;
        return fix;
    }
    const char* const end = line + size;
    const bool heldZero = std::memchr(line, '\0', size_t(size)) != nullptr;
    // Only a piece without '\n' at the very end of the device counts as cut; a middle piece of an
    // overlong line does not.
    const bool cutShort = line[size - 1] != '\n' && m_device->atEnd();
    if (cutShort) {
        // The last line without its end: a whole sentence still counts.
        const char* text = line;
        // Trimming matters because a trailing '\r' or space would move the '*' away from end[-3]
        // and fail the checksum.
        while (text < end && std::isspace(uchar(*text)))
            ++text;
        const char* textEnd = end;
        while (textEnd > text && std::isspace(uchar(textEnd[-1])))
            --textEnd;
        if (text == textEnd)
            return fix;
        if (!hasValidChecksum(text, textEnd)) {
            // A sentence cut short; binary data at the end is none.
            if ((*text == '$' || *text == '!') && !heldZero)
                m_endedEarly = true;
            return fix;
        }
    }
    if (heldZero && m_skipZero)
        return fix;

    int satellites = -1;
    const char* first = line;
    const char* firstEnd = line;
    sentenceField(line, end, 0, &first, &firstEnd);
    bool parse = true;
    // Matches talker variants such as "$GPGGA" or "$GNGGA". Field 7 is the satellite count: "04"
    // is kept, while "03", an empty field or text drops the line. Other sentences go on with
    // satellites -1.
    if (QByteArray::fromRawData(first, int(firstEnd - first)).contains("GGA")) {
        // Only fixes from more than three satellites are taken from GGA sentences.
        parse = false;
        const char* field = nullptr;
        const char* fieldEnd = nullptr;
        qint64 count = 0;
        if (sentenceField(line, end, 7, &field, &fieldEnd) && fieldEnd > field
            && LogFileLoader::parseInteger(field, fieldEnd, &count) && count > 3
            && count <= std::numeric_limits<int>::max()) {
            satellites = int(count);
            parse = true;
        }
    }
    if (!parse)
        return fix;

    QGeoPositionInfo info;
    bool hasFix = false;
    // A line the parser rejects, or one that carries no fix, yields the empty fix, which has no
    // valid coordinate.
    if (!parsePosInfoFromNmeaData(line, int(size), &info, &hasFix) || !hasFix)
        return fix;
    fix = MyGeoPositionInfo(info);
    fix.setSatellites(satellites);

    const QTime time = fix.timestamp().time();
    // Only fixes with both a coordinate and a time touch the running time. The first one seeds it
    // with its own time of day, so its step is 0.
    if (fix.coordinate().isValid() && time.isValid()) {
        if (m_runningTime < 0)
            m_runningTime = time.msecsSinceStartOfDay();
        fix.setTime(getTimestampFromTime(time));
    }
    return fix;
}

bool NmeaInfoSourceLoader::hasValidChecksum(const char* begin, const char* end)
{
    // Needs at least '$', '*' and two digits. Example: "$A*41": the XOR of 'A' is 0x41, and the
    // digits 4 and 1 give 0x41, so it is valid.
    if (end - begin < 4 || (*begin != '$' && *begin != '!') || end[-3] != '*')
        return false;
    uchar sum = 0;
    for (const char* p = begin + 1; p < end - 3; ++p)
        sum ^= uchar(*p);
    const auto hex = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    const int high = hex(end[-2]);
    const int low = hex(end[-1]);
    return high >= 0 && low >= 0 && sum == uchar(high * 16 + low);
}

long NmeaInfoSourceLoader::getTimestampFromTime(const QTime& time)
{
    const long ms = time.isValid() ? time.msecsSinceStartOfDay() : 0;
    if (m_runningTime < 0)
        m_runningTime = ms;
    // Compared with the running time's own time of day, so that the line goes on past
    // every midnight, not only the first.
    const long runningOfDay = m_runningTime % kDayMs;
    // Example: running 86,395,000 (23:59:55), then 5,000 (00:00:05): step = 5000 + 86,400,000 -
    // 86,395,000 = 10,000. A time one second earlier instead gives a step of almost a day, which
    // is above kMaxGapMs.
    const long step = ms >= runningOfDay ? ms - runningOfDay : ms + kDayMs - runningOfDay;
    // The running time is left unchanged, so later fixes are measured from the last kept one
    // again.
    if (step > kMaxGapMs)
        return -1;
    m_runningTime += step;
    return m_runningTime;
}

NMEALogLoader::NMEALogLoader(QIODevice* device)
    : LogFileLoader(device), m_source(new NmeaInfoSourceLoader(device))
{
    // Loading a file skips lines holding a zero byte, such as binary receiver packets.
    m_source->setSkipLinesWithZero(true);
}

NMEALogLoader::~NMEALogLoader() = default;

bool NMEALogLoader::loadLog(TelemetryDataPackage* package)
{
    m_package = package;
    if (!m_device || !m_device->isOpen() || !m_device->isReadable())
        return false;

    package->getData()->append(TelemetrySensor(kGpsSensorId, QStringLiteral("GPS")));
    // The sensor is reached by index later; its defaults row is registered now so its name is
    // known before any parameter.
    const int index = package->getData()->size() - 1;
    SensorData row;
    row.id = kGpsSensorId;
    row.label = QStringLiteral("GPS");
    addDefaults(m_defaults, row);

    bool first = true;
    bool reserved = false;
    for (qint64 lines = 0; m_source->hasNextItem(); ++lines) {
        if (lines % kLinesPerCheck == 0) {
            if (isCancelled())
                return false;
            reportConsumed(m_device->pos());
        }
        // Done once; giveBackRoom after the loop pairs with it only when it happened.
        if (!reserved && m_device->pos() >= kReserveAfterBytes) {
            reserveForDevice(m_device->pos());
            reserved = true;
        }
        const MyGeoPositionInfo fix = m_source->getNextItem();
        // Drops empty fixes and those with time -1: a gap beyond ten minutes, or no running time
        // set.
        if (!fix.coordinate().isValid() || !fix.timestamp().time().isValid() || fix.getTime() < 0)
            continue;
        if (first) {
            package->setFirstTimestamp(fix.getTime());
            first = false;
        }
        loadInfo(&(*package->getData())[index], fix, m_defaults);
    }
    if (m_source->endedEarly())
        noteEndedEarly();
    if (reserved)
        giveBackRoom();
    // No kept fix makes the load fail, with a problem text stating why.
    if (first)
        setProblem(QStringLiteral("it has no usable position fix"));
    return !first;
}

void NMEALogLoader::loadInfo(TelemetrySensor* sensor, const MyGeoPositionInfo& fix,
                             SensorDefaults* defaults)
{
    const long time = fix.getTime();
    const QDateTime timestamp = fix.timestamp();
    const QGeoCoordinate coordinate = fix.coordinate();
    // sort is false throughout, so parameters appear in the order their first values arrive.
    load(sensor, TelemetryItem::fromTime(timestamp.time(), time), ParamTime,
         QStringLiteral("Time"), QString(), false, defaults);
    load(sensor, TelemetryItem::fromGPS(coordinate.latitude(), false, time), ParamLatitude,
         QStringLiteral("Latitude"), QString(), false, defaults);
    load(sensor, TelemetryItem::fromGPS(coordinate.longitude(), true, time), ParamLongitude,
         QStringLiteral("Longitude"), QString(), false, defaults);
    TelemetryItem item;
    // A 2D coordinate has NaN altitude. For example, 250.3 m becomes 2503 as Int16, and 3500 m
    // becomes 35000 as Int32.
    if (!std::isnan(coordinate.altitude())
        && numberItem(coordinate.altitude(), TelemetryItem::TypeInt16, 1, time, &item))
        load(sensor, item, ParamAltitude, QStringLiteral("Altitude"), QStringLiteral("m"), false,
             defaults);
    if (timestamp.date().isValid())
        load(sensor, TelemetryItem::fromDate(timestamp.date(), time), ParamDate,
             QStringLiteral("Date"), QString(), false, defaults);
    // As Int8 with no decimals: 12 satellites stay Int8, and a count above 127 becomes Int32.
    if (fix.getSatellites() >= 0
        && numberItem(fix.getSatellites(), TelemetryItem::TypeInt8, 0, time, &item))
        load(sensor, item, ParamSatellites, QStringLiteral("Satellites"), QString(), false,
             defaults);
    for (int attribute = 0; attribute < kAttributeCount; ++attribute)
        loadAttribute(sensor, fix, QGeoPositionInfo::Attribute(attribute), time, defaults);
}

void NMEALogLoader::loadAttribute(TelemetrySensor* sensor, const MyGeoPositionInfo& fix,
                                  QGeoPositionInfo::Attribute attribute, long time,
                                  SensorDefaults* defaults)
{
    const int type = GPSAttributesInfo::getAttributeDataType(attribute);
    // Attributes the sentence did not carry give no sample.
    if (type < 0 || !fix.hasAttribute(attribute))
        return;
    const double value = fix.attribute(attribute);
    TelemetryItem item;
    if (std::isnan(value)
        || !numberItem(value, type, GPSAttributesInfo::getAttributeDataDecimals(attribute), time, &item))
        return;
    load(sensor, item, GPSAttributesInfo::getAttributeParam(attribute),
         GPSAttributesInfo::getLabel(attribute), GPSAttributesInfo::getUnit(attribute), false,
         defaults);
}

void NMEALogLoader::load(TelemetrySensor* sensor, const TelemetryItem& item, int param,
                         const QString& label, const QString& unit, bool sort,
                         SensorDefaults* defaults)
{
    TelemetryVar* var = sensor->getVar(param);
    if (!var) {
        TelemetryVar added(param, label, unit);
        SensorData row;
        // A known row supplies the unit conversion the user chose; otherwise the new parameter's
        // own label and unit become its defaults row.
        if (findDefaults(defaults, sensor->getId(), param, &row)) {
            uchar type = 0;
            const uchar index = GetConvertType(unit, row.unitConversion, &type);
            added.setConvertIndex(type, index);
        } else {
            row.id = sensor->getId();
            row.param = quint8(param);
            row.label = label;
            row.unit = unit;
            addDefaults(defaults, row);
        }
        var = sensor->addVariable(added, sort);
    }
    var->addItem(item, false);
}
