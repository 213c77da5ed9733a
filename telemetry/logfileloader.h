#ifndef LOGFILELOADER_H
#define LOGFILELOADER_H

#include <QStringList>

#include <atomic>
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
// follows the smallest time of a well-formed data or message line, also of one whose
// sensor or parameter is not described, and of every sample or message taken in (0
// counts as unset).
//
// A new parameter takes the display unit the user chose for it from the sensor display
// defaults, or adds its own defaults there; without defaults (the default) neither
// happens and the log loads all the same.
// Shared between a load running on one thread and the threads that watch it: how far
// the reader has got in its device, and the request to stop.
struct LogLoadControl
{
    std::atomic<qint64> consumed{0};
    std::atomic<bool> cancel{false};
};

class LogFileLoader
{
public:
    explicit LogFileLoader(QIODevice* device);
    virtual ~LogFileLoader();
    LogFileLoader(const LogFileLoader&) = delete;
    LogFileLoader& operator=(const LogFileLoader&) = delete;

    // True when the device could be read and held something of a log. A device that is
    // not a log of the reader's format gives false (problem() says why), and so does a
    // load that was cancelled.
    virtual bool loadLog(TelemetryDataPackage* package) = 0;

    // Progress and cancellation of the load; null (the default) for none. Not owned.
    void setControl(LogLoadControl* control) { m_control = control; }
    // The device ended inside its last line (no line end): the field the cut went
    // through, or the sentence it cut, was left out with what cannot stand without it;
    // everything before it was read.
    bool endedEarly() const { return m_endedEarly; }
    // Why the last load gave false (also a device that could not be opened); empty when
    // it did not or when the load was cancelled.
    const QString& problem() const { return m_problem; }

    // The sensor display defaults to read and add to; null for none. Not owned: they
    // must outlive the load. Lookups and additions may run on any thread.
    void setSensorDefaults(SensorDefaults* defaults) { m_defaults = defaults; }
    SensorDefaults* sensorDefaults() const { return m_defaults; }

    // One line already split at ';' (texts as Unicode). Needs a package (loadLog sets it).
    void parseLineParams(const QStringList& fields);

    // Sensor ids are written as ten digits, two five-digit halves with the low half
    // first; any other length is one decimal number. Unreadable ids are 0.
    static quint32 parseSensorId(const char* begin, const char* end);
    // The same; clears *valid when the field is no number.
    static quint32 parseSensorId(const char* begin, const char* end, bool* valid);
    // A decimal integer as QString::toLongLong reads it (white space around it, an
    // optional sign); false when it is none or does not fit.
    static bool parseInteger(const char* begin, const char* end, qint64* value);

    // What a line of the native log turned out to be.
    enum LineKind {
        InvalidLine,     // not a record: a field that must be a number is none, or too few
        DescriptionLine, // time 0: a sensor or parameter with its label (and unit)
        DataLine,        // a time, a sensor id and at least one whole value
        MessageLine      // a time, a sensor id and a message text
    };

protected:
    // The defaults of (id, param) into row; false without defaults or when there are none.
    static bool findDefaults(SensorDefaults* defaults, quint32 id, int param, SensorData* row);
    // Adds a defaults row (kept as it is when one exists); nothing without defaults.
    static void addDefaults(SensorDefaults* defaults, const SensorData& row);

    // One line without its line end. Labels and units are Windows-1250 unless
    // utf8Labels is set; message texts are UTF-8. Lines that are no record are read as
    // far as their fields allow, malformed numbers as 0. cut: the line is the whole
    // fields before the cut of a file that ended inside it.
    LineKind parseLine(const char* begin, const char* end, bool utf8Labels, bool cut = false);
    // True once the load has added anything: a sensor, a parameter, a sample or a message.
    bool hasReadSomething() const { return m_readSomething; }
    // Once the first consumed bytes of the device are read: reserves room for the
    // samples of the whole device, so that the sample vectors of a large log are not
    // copied each time they grow. Returns how many times the samples held are expected
    // to come after them (0: no room was reserved).
    double reserveForDevice(qint64 consumed);
    // Once the device is read: gives the room reserved ahead that the samples did not
    // fill back to the system.
    void giveBackRoom();
    void noteRead() { m_readSomething = true; }
    // A time of a sample, message or whole value: the first timestamp follows the
    // smallest.
    void noteTime(long time);
    void noteEndedEarly() { m_endedEarly = true; }
    // Notes the reason for giving false.
    void setProblem(const QString& problem) { m_problem = problem; }
    // Publishes how far the device has been read (for a progress display).
    void reportConsumed(qint64 bytes)
    {
        if (m_control)
            m_control->consumed.store(bytes, std::memory_order_relaxed);
    }
    bool isCancelled() const
    {
        return m_control && m_control->cancel.load(std::memory_order_relaxed);
    }

    QIODevice* m_device;
    TelemetryDataPackage* m_package = nullptr;
    SensorDefaults* m_defaults = nullptr;

private:
    struct Field
    {
        const char* begin;
        const char* end;
    };

    struct PackageTarget;

    void parseDescription(quint32 id, qint64 param, const Field* fields, int count,
                          bool utf8Labels);
    TelemetrySensor* findSensor(quint32 id);

    bool m_readSomething = false;
    bool m_endedEarly = false;
    QString m_problem;
    LogLoadControl* m_control = nullptr;
    int m_lastSensor = -1;
    std::vector<Field> m_fields;
};

#endif // LOGFILELOADER_H
