#ifndef LOGFILELOADER_H
#define LOGFILELOADER_H

#include <QStringList>

#include <vector>

class QIODevice;
class SensorDefaults;
class TelemetryDataPackage;
class TelemetrySensor;
struct SensorData;

// Base of the telemetry log readers: fills a package from a device it does not own.
// A device that is not open for reading is opened read-only as text; the reader closes
// it when done.
//
// It also reads the lines of the native log (parseLine), which the XML log reuses for
// its data: fields separated by ';'
//   time;sensor id;parameter;type;decimals;value[;parameter;type;decimals;value]...
// where time 0 marks a description line (time;id;parameter;label;unit) and type 16 a
// message (value = text, then class and message type). The package's first timestamp
// follows the smallest time of a sample or message taken in (0 counts as unset).
//
// A new parameter takes the display unit the user chose for it from the sensor display
// defaults, or adds its own defaults there; without defaults (the default) neither
// happens and the log loads all the same.
class LogFileLoader
{
public:
    explicit LogFileLoader(QIODevice* device);
    virtual ~LogFileLoader();
    LogFileLoader(const LogFileLoader&) = delete;
    LogFileLoader& operator=(const LogFileLoader&) = delete;

    // True when the device could be read and held something of a log.
    virtual bool loadLog(TelemetryDataPackage* package) = 0;

    // The sensor display defaults to read and add to; null for none. Not owned: they
    // must outlive the load. Lookups and additions may run on any thread.
    void setSensorDefaults(SensorDefaults* defaults) { m_defaults = defaults; }
    SensorDefaults* sensorDefaults() const { return m_defaults; }

    // One line already split at ';' (texts as Unicode). Needs a package (loadLog sets it).
    void parseLineParams(const QStringList& fields);

    // Sensor ids are written as ten digits, two five-digit halves with the low half
    // first; any other length is one decimal number. Unreadable ids are 0.
    static quint32 parseSensorId(const char* begin, const char* end);
    // A decimal integer as QString::toLongLong reads it (white space around it, an
    // optional sign); false when it is none or does not fit.
    static bool parseInteger(const char* begin, const char* end, qint64* value);

protected:
    // The defaults of (id, param) into row; false without defaults or when there are none.
    static bool findDefaults(SensorDefaults* defaults, quint32 id, int param, SensorData* row);
    // Adds a defaults row (kept as it is when one exists); nothing without defaults.
    static void addDefaults(SensorDefaults* defaults, const SensorData& row);

    // One line without its line end. Labels and units are Windows-1250 unless
    // utf8Labels is set; message texts are UTF-8.
    void parseLine(const char* begin, const char* end, bool utf8Labels);
    // True once the load has added anything: a sensor, a parameter, a sample or a message.
    bool hasReadSomething() const { return m_readSomething; }
    // Once the first consumed bytes of the device are read: reserves room for the
    // samples of the whole device, so that the sample vectors of a large log are not
    // copied each time they grow.
    void reserveForDevice(qint64 consumed);
    void noteRead() { m_readSomething = true; }

    QIODevice* m_device;
    TelemetryDataPackage* m_package = nullptr;
    SensorDefaults* m_defaults = nullptr;

private:
    struct Field
    {
        const char* begin;
        const char* end;
    };

    void parseDescription(quint32 id, qint64 param, const Field* fields, int count,
                          bool utf8Labels);
    void parseValues(quint32 id, long time, const char* next, const char* end);
    TelemetrySensor* findSensor(quint32 id);
    void noteTime(long time);

    bool m_readSomething = false;
    int m_lastSensor = -1;
    std::vector<Field> m_fields;
};

#endif // LOGFILELOADER_H
