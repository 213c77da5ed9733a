#ifndef NMEALOGLOADER_H
#define NMEALOGLOADER_H

#include "logfileloader.h"

#include <QGeoPositionInfo>
#include <QNmeaPositionInfoSource>
#include <QString>

#include <memory>

class TelemetryItem;
class TelemetrySensor;

// One position fix of an NMEA log: the position with the number of satellites (-1
// unknown) and its time in milliseconds on the log's running time line (-1 unset).
class MyGeoPositionInfo : public QGeoPositionInfo
{
public:
    MyGeoPositionInfo() = default;
    explicit MyGeoPositionInfo(const QGeoPositionInfo& info) : QGeoPositionInfo(info) {}

    int getSatellites() const { return m_satellites; }
    void setSatellites(int satellites) { m_satellites = satellites; }
    long getTime() const { return m_time; }
    void setTime(long time) { m_time = time; }

private:
    int m_satellites = -1;
    long m_time = -1;
};

// Labels, units, parameter numbers and sample forms of the GPS parameters that come
// from QGeoPositionInfo's attributes (direction, ground speed, vertical speed, magnetic
// variation, horizontal and vertical accuracy: attributes 0 to 5, parameters 15 to 20).
struct GPSAttributesInfo
{
    static QString getLabel(int attribute);
    static QString getUnit(int attribute);
    static int getAttributeParam(int attribute);
    static int getAttributeDataType(int attribute);
    static int getAttributeDataDecimals(int attribute);
};

// Reads an NMEA text fix by fix with the sentence parser of Qt Positioning. Times of
// day become one running time line in milliseconds that continues across midnight; a
// fix more than 10 minutes after the last one kept gets time -1.
//
// The parser looks the local time zone up for every time it reads unless the TZ
// environment variable is set: the first loader sets TZ to ":/etc/localtime" when it is
// unset, which names the same zone and lets the C library read it once.
class NmeaInfoSourceLoader : public QNmeaPositionInfoSource
{
public:
    explicit NmeaInfoSourceLoader(QIODevice* device);

    // The device holds more text.
    bool hasNextItem() const;
    // The fix of the next line; one without coordinate when the line gives no fix.
    MyGeoPositionInfo getNextItem();
    // The running time of a time of day; -1 when it lies more than 10 minutes after
    // the running time.
    long getTimestampFromTime(const QTime& time);

    // Lines are read in pieces of at most this many bytes (an NMEA sentence has up to 80
    // characters and its line end).
    static constexpr int maxLineBytes = 81;

    // Lines holding a zero byte give no fix and leave the running time alone (off by
    // default: they are parsed like any other). NMEA is text: such a line is binary
    // data between the sentences, or damaged, and a check sum cannot tell a zero byte
    // that took a character's place.
    void setSkipLinesWithZero(bool skip) { m_skipZero = skip; }
    // The device ended inside a sentence (its last line without line end and without a
    // valid checksum); that sentence was not read.
    bool endedEarly() const { return m_endedEarly; }
    // A sentence ends in '*' and two hexadecimal digits, the exclusive or of the
    // characters between '$' (or '!') and '*'.
    static bool hasValidChecksum(const char* begin, const char* end);

private:
    QIODevice* m_device;
    long m_runningTime = -1;
    bool m_failed = false;
    bool m_skipZero = false;
    bool m_endedEarly = false;
};

// Reader of NMEA logs (".nmea", ".txt"): the fixes become the parameters of one sensor
// with id 1 named "GPS".
class NMEALogLoader : public LogFileLoader
{
public:
    explicit NMEALogLoader(QIODevice* device);
    ~NMEALogLoader() override;

    // False when the device is not readable, holds no usable fix, or the load was
    // cancelled. Lines holding a zero byte (binary receiver packets between the
    // sentences) give no fix; a last sentence cut short is left out (endedEarly()).
    bool loadLog(TelemetryDataPackage* package) override;

    // Adds one fix to a GPS sensor: time, latitude, longitude, altitude, date,
    // satellites and the attributes the fix has. New parameters are looked up in and
    // added to defaults, when given (see load).
    static void loadInfo(TelemetrySensor* sensor, const MyGeoPositionInfo& fix,
                         SensorDefaults* defaults = nullptr);
    static void loadAttribute(TelemetrySensor* sensor, const MyGeoPositionInfo& fix,
                              QGeoPositionInfo::Attribute attribute, long time,
                              SensorDefaults* defaults = nullptr);
    // Appends item to parameter param of the sensor, creating the parameter on first use
    // with the unit the user chose for it in defaults, or adding its defaults row there
    // (neither without defaults); sort places a new parameter among the others by
    // number instead of last.
    static void load(TelemetrySensor* sensor, const TelemetryItem& item, int param,
                     const QString& label, const QString& unit, bool sort = false,
                     SensorDefaults* defaults = nullptr);

private:
    std::unique_ptr<NmeaInfoSourceLoader> m_source;
};

#endif // NMEALOGLOADER_H
