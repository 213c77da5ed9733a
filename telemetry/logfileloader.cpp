/*
 * Fills a telemetry package from the lines of the native log and holds the shared pieces of the
 * log readers: opening the device, reading integers and sensor ids from raw bytes, and reserving
 * and returning sample memory. parseLine splits the work by the line's time. A data or message
 * line goes to NativeLogLine::readValues through PackageTarget, which appends samples and
 * messages, tracks the earliest time and notes that something was read. A time-0 line is split
 * into fields and handed to parseDescription, which creates or renames sensors and parameters and
 * consults the optional defaults. m_package must be set before any line is parsed.
 */
#include "logfileloader.h"

#include "largeblock.h"
#include "logtext.h"
#include "nativelogline.h"
#include "sampleroom.h"
#include "sensordefaults.h"
#include "sensors.h"
#include "telemetrydatapackage.h"

#include <QCoreApplication>
#include <QIODevice>

#include <cstring>
#include <limits>

namespace {

using namespace NativeLogLine;

// The parameter with that number, or null; a plain scan, parameters are few.
TelemetryVar* findVar(TelemetrySensor* sensor, qint64 param)
{
    QVector<TelemetryVar>* vars = sensor->getVariables();
    TelemetryVar* var = vars->data();
    TelemetryVar* const last = var + vars->size();
    for (; var < last; ++var) {
        if (var->getParam() == param)
            return var;
    }
    return nullptr;
}

bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

SensorData defaultsRow(quint32 id, qint64 param, const QString& label, const QString& unit)
{
    SensorData row;
    row.id = id;
    row.param = quint8(param);
    row.label = label;
    row.unit = unit;
    return row;
}

} // namespace

bool LogFileLoader::findDefaults(SensorDefaults* defaults, quint32 id, int param, SensorData* row)
{
    // The short-circuit leaves row untouched when there are no defaults.
    return defaults && defaults->lookup(id, quint8(param), *row);
}

void LogFileLoader::addDefaults(SensorDefaults* defaults, const SensorData& row)
{
    if (defaults)
        defaults->add(row);
}

LogFileLoader::LogFileLoader(QIODevice* device)
    : m_device(device)
{
    // A device that is open but not readable (write-only, say) is closed and reopened read-only; a
    // failure is only recorded in m_problem and m_device is kept.
    if (m_device && !(m_device->isOpen() && m_device->isReadable())) {
        if (m_device->isOpen())
            m_device->close();
        if (!m_device->open(QIODevice::ReadOnly | QIODevice::Text))
            m_problem = QStringLiteral("it cannot be opened: ") + m_device->errorString();
    }
}

LogFileLoader::~LogFileLoader()
{
    // The device is closed even when the caller opened it.
    if (m_device)
        m_device->close();
}

bool LogFileLoader::parseInteger(const char* begin, const char* end, qint64* value)
{
    while (begin < end && isSpace(*begin))
        ++begin;
    while (end > begin && isSpace(end[-1]))
        --end;
    bool negative = false;
    if (begin < end && (*begin == '-' || *begin == '+')) {
        negative = *begin == '-';
        ++begin;
    }
    if (begin == end)
        return false;
    // Eighteen digits reach at most 999,999,999,999,999,999, below the 64-bit limit of about
    // 9.22e18, so no check is needed inside the loop.
    if (end - begin <= 18) {
        // Up to 18 digits cannot overflow.
        qint64 result = 0;
        for (const char* p = begin; p < end; ++p) {
            const unsigned digit = unsigned(uchar(*p)) - '0';
            if (digit > 9)
                return false;
            result = result * 10 + qint64(digit);
        }
        *value = negative ? -result : result;
        return true;
    }
    // Accumulated negatively, so that the smallest 64-bit number fits.
    qint64 result = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (const char* p = begin; p < end; ++p) {
        const unsigned digit = unsigned(uchar(*p)) - '0';
        if (digit > 9)
            return false;
        // This keeps result * 10 - digit at or above the lowest value. For "-9223372036854775808",
        // before the last digit result is -922337203685477580, which equals (lowest + 8) / 10, so
        // it passes and reaches lowest exactly; with a last digit 9 the bound is
        // -922337203685477579 and the number is rejected.
        if (result < (lowest + qint64(digit)) / 10)
            return false;
        result = result * 10 - qint64(digit);
    }
    if (!negative) {
        // The lowest value has no positive counterpart, so "9223372036854775808" is rejected here.
        if (result == lowest)
            return false;
        result = -result;
    }
    *value = result;
    return true;
}

quint32 LogFileLoader::parseSensorId(const char* begin, const char* end)
{
    bool valid = true;
    return parseSensorId(begin, end, &valid);
}

quint32 LogFileLoader::parseSensorId(const char* begin, const char* end, bool* valid)
{
    const auto number = [](const char* b, const char* e) {
        qint64 v = 0;
        if (!parseInteger(b, e, &v) || v < 0 || v > qint64(std::numeric_limits<quint32>::max()))
            return quint32(0);
        return quint32(v);
    };
    // For example "1234500002" gives low 12345 and high 2, so the id is 12345 | (2 << 16) =
    // 143417.
    if (end - begin == 10) {
        // The usual form, ten digits, read at once.
        quint32 low = 0;
        quint32 high = 0;
        bool digits = true;
        for (int i = 0; i < 5; ++i) {
            const unsigned a = unsigned(uchar(begin[i])) - '0';
            const unsigned b = unsigned(uchar(begin[i + 5])) - '0';
            digits = digits && a <= 9 && b <= 9;
            low = low * 10 + a;
            high = high * 10 + b;
        }
        if (digits)
            return low | (high << 16);
    }
    // Ten bytes that are not all digits, and every other length, arrive here. *valid is cleared
    // only when the whole field is no integer, while each half that is no number in range counts
    // as 0.
    qint64 whole = 0;
    if (!parseInteger(begin, end, &whole))
        *valid = false;
    if (end - begin == 10)
        return number(begin, begin + 5) | (number(begin + 5, end) << 16);
    return number(begin, end);
}

double LogFileLoader::reserveForDevice(qint64 consumed)
{
    // The bytes read so far tell how many samples a byte holds. A device that thins out
    // later leaves some reserve unused: a value takes at least 8 bytes of text and 16 of
    // memory, so never more than about two bytes of memory per byte of the device.
    if (!m_device || !m_package || consumed <= 0 || m_device->isSequential())
        return 0;
    // The ratio of the device's size to the bytes read so far drives the reservation. For example,
    // 1 MB read of a 100 MB file gives growth 100, and each parameter reserves what
    // SampleRoom::expected makes of its count and 100. A sequential device has no known size, so 0
    // is returned.
    const qint64 total = m_device->size();
    if (total <= consumed)
        return 0;
    const double growth = double(total) / double(consumed);
    for (TelemetrySensor& sensor : *m_package->getData()) {
        for (TelemetryVar& var : *sensor.getVariables()) {
            const int expected = SampleRoom::expected(var.count(), growth);
            if (expected > 0)
                SampleRoom::reserve(var.getItems(), expected);
        }
    }
    return growth;
}

void LogFileLoader::giveBackRoom()
{
    if (!m_package)
        return;
    // This must run after the last sample is appended; after that the reserved tail is returned
    // for every parameter.
    for (TelemetrySensor& sensor : *m_package->getData()) {
        for (TelemetryVar& var : *sensor.getVariables())
            SampleRoom::giveBack(var.getItems());
    }
}

void LogFileLoader::parseLineParams(const QStringList& fields)
{
    if (!m_package)
        return;
    // The fields are joined back into one line so that the same byte parser reads them, with
    // labels taken as UTF-8 because they arrive as Unicode.
    const QByteArray line = fields.join(QLatin1Char(';')).toUtf8();
    parseLine(line.constData(), line.constData() + line.size(), true);
}

void LogFileLoader::noteTime(long time)
{
    // The first timestamp is the smallest time of a sample or message; 0 is unset.
    // Negative times (samples kept before the start of a cut log) count too, wherever
    // they stand in the file, so that times always come to count from the earliest.
    const long first = m_package->getFirstTimestamp();
    // For example, a first timestamp of 0 followed by time 500 sets 500; a later -20 then replaces
    // it, because it is smaller.
    if (first == 0 || time < first)
        m_package->setFirstTimestamp(time);
}

TelemetrySensor* LogFileLoader::findSensor(quint32 id)
{
    // The index of the last hit is checked first. It is bounds-checked and its id compared again,
    // so a stale index only costs the full scan.
    QVector<TelemetrySensor>* sensors = m_package->getData();
    if (m_lastSensor >= 0 && m_lastSensor < sensors->size()
        && sensors->at(m_lastSensor).getId() == id)
        return &(*sensors)[m_lastSensor];
    for (int i = 0; i < sensors->size(); ++i) {
        if (sensors->at(i).getId() == id) {
            m_lastSensor = i;
            return &(*sensors)[i];
        }
    }
    return nullptr;
}

// The package as the target of NativeLogLine::readValues.
struct LogFileLoader::PackageTarget
{
    LogFileLoader& loader;

    TelemetrySensor* findSensor(quint32 id) { return loader.findSensor(id); }
    static TelemetryVar* findVar(TelemetrySensor* sensor, qint64 param) { return ::findVar(sensor, param); }
    // Each appended sample marks the load as having read something and may lower the first
    // timestamp.
    void addItem(TelemetryVar* var, const TelemetryItem& item)
    {
        // Appended directly: the smallest and largest samples are found once the log
        // is normalised.
        var->getItems()->append(item);
        loader.noteTime(item.getTimestamp());
        loader.noteRead();
    }
    void addMessage(const TelemetryMessage& message)
    {
        loader.m_package->getMessages()->add(message);
        loader.noteTime(message.getTimestamp());
        loader.noteRead();
    }
    void noteTime(long time) { loader.noteTime(time); }
};

LogFileLoader::LineKind LogFileLoader::parseLine(const char* begin, const char* end,
                                                 bool utf8Labels, bool cut)
{
    Head head;
    if (!readHead(begin, end, &head))
        return InvalidLine;
    // A non-zero time means a data or message line; readValues decides which and returns the kind,
    // or InvalidLine.
    if (head.time != 0) {
        PackageTarget target{*this};
        return readValues(target, head.id, long(head.time), head.valid, head.rest, end, cut);
    }

    // Description lines are few: their fields are collected first.
    m_fields.clear();
    // Because of start <= end, a trailing ';' yields a final empty field and an empty line yields
    // one empty field. For example, "0;5;1;T;V" gives five fields.
    for (const char* start = begin; start <= end;) {
        const char* stop = fieldStop(start, end);
        m_fields.push_back({start, stop});
        start = stop + 1;
    }
    bool valid = head.valid;
    qint64 param = 0;
    // A malformed parameter clears valid but is still passed on, so the description is taken as
    // far as its fields allow.
    readNumber(m_fields[2].begin, m_fields[2].end, &param, &valid);
    parseDescription(head.id, param, m_fields.data(), int(m_fields.size()), utf8Labels);
    // A sensor name needs time;id;0;label, which is four fields; a parameter also needs its unit,
    // which is five.
    const int needed = param == 0 ? 4 : 5;
    return valid && param >= 0 && param <= kMaxParam && int(m_fields.size()) >= needed
               ? DescriptionLine
               : InvalidLine;
}

void LogFileLoader::parseDescription(quint32 id, qint64 param, const Field* fields, int count,
                                     bool utf8Labels)
{
    if (count < 4 || param < 0 || param > kMaxParam)
        return;
    const auto text = [utf8Labels](const Field& field) {
        return utf8Labels ? LogText::fieldFromUtf8(field.begin, field.end)
                          : LogText::fieldFromWindows1250(field.begin, field.end);
    };
    const QString label = text(fields[3]);
    TelemetrySensor* sensor = findSensor(id);

    // Parameter 0 names the sensor. A known sensor is only renamed; a new one is appended and gets
    // a defaults row with an empty unit.
    if (param == 0) {
        if (sensor) {
            sensor->setName(label);
        } else {
            m_package->getData()->append(TelemetrySensor(id, label));
            addDefaults(m_defaults, defaultsRow(id, 0, label, QString()));
        }
        noteRead();
        return;
    }

    if (count < 5)
        return; // a parameter needs its unit
    const QString unit = text(fields[4]);
    SensorData row;
    // A parameter of an undescribed sensor creates that sensor, named from the defaults'
    // parameter-0 row, or else with the translated "Sensor".
    if (!sensor) {
        const QString name = findDefaults(m_defaults, id, 0, &row)
                                 ? row.label
                                 : QCoreApplication::translate("LogFileLoader", "Sensor");
        m_package->getData()->append(TelemetrySensor(id, name));
        sensor = &m_package->getData()->last();
    }
    noteRead();
    // A parameter already present is only relabelled, and its unit and conversion are kept.
    if (TelemetryVar* known = sensor->getVar(int(param))) {
        known->setName(label);
        return;
    }
    TelemetryVar var(int(param), label, unit);
    // With defaults for (id, param), the display conversion comes from the unit and the user's
    // chosen conversion; otherwise this log's label and unit become the new defaults.
    if (findDefaults(m_defaults, id, int(param), &row)) {
        uchar type = 0;
        const uchar index = GetConvertType(unit, row.unitConversion, &type);
        var.setConvertIndex(type, index);
    } else {
        addDefaults(m_defaults, defaultsRow(id, param, label, unit));
    }
    sensor->addVariable(var, false);
}
