#include "logfileloader.h"

#include "logtext.h"
#include "sensordefaults.h"
#include "sensors.h"
#include "telemetrydatapackage.h"

#include <QCoreApplication>
#include <QIODevice>

#include <cstring>
#include <limits>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

// Times further than this from 0 (36 million years) cannot come from a real log; a line
// carrying one is skipped, so that the arithmetic on times never overflows.
constexpr qint64 kTimeBound = qint64(1) << 60;
// The message mark in a value's type field.
constexpr qint64 kMessageType = 16;
// Parameter numbers are 8-bit wherever they are kept (frames, sensor defaults); 0 names
// the sensor itself.
constexpr qint64 kMaxParam = 255;

const char* fieldStop(const char* begin, const char* end)
{
    const void* separator = std::memchr(begin, ';', size_t(end - begin));
    return separator ? static_cast<const char*>(separator) : end;
}

// The field at begin as a number (0 when it is none, and then *valid is cleared);
// returns the start of the next field, past end when there is none. Inline: the reader
// calls it for every field.
inline const char* readNumber(const char* begin, const char* end, qint64* value, bool* valid)
{
    // The usual field: an optional '-' and up to 18 digits, read while looking for its end.
    const char* p = begin;
    const bool negative = p < end && *p == '-';
    p += negative;
    const char* const digits = p;
    quint64 result = 0;
    while (p < end) {
        const unsigned digit = unsigned(uchar(*p)) - '0';
        if (digit > 9)
            break;
        result = result * 10 + digit;
        ++p;
    }
    if ((p == end || *p == ';') && p > digits && p - digits <= 18) {
        *value = negative ? -qint64(result) : qint64(result);
        return p + 1;
    }
    // Anything else (white space, '+', long numbers, text) as QString reads it.
    const char* const stop = fieldStop(p, end);
    if (!LogFileLoader::parseInteger(begin, stop, value)) {
        *value = 0;
        *valid = false;
    }
    return stop + 1;
}

inline const char* readNumber(const char* begin, const char* end, qint64* value)
{
    bool ignored = true;
    return readNumber(begin, end, value, &ignored);
}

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

// Marks the whole pages of a large block for transparent huge pages: the samples of a
// large log fill many megabytes at once, and faulting them in one 4 KiB page at a time
// costs about a third of the load.
void adviseHugePages(void* data, size_t bytes)
{
#ifdef Q_OS_LINUX
    constexpr quintptr kPage = 4096;
    constexpr size_t kWorthIt = size_t(4) << 20;
    if (bytes < kWorthIt)
        return;
    const quintptr start = (quintptr(data) + kPage - 1) & ~(kPage - 1);
    const quintptr stop = (quintptr(data) + bytes) & ~(kPage - 1);
    if (stop > start)
        madvise(reinterpret_cast<void*>(start), size_t(stop - start), MADV_HUGEPAGE);
#else
    Q_UNUSED(data)
    Q_UNUSED(bytes)
#endif
}

bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int toInt(qint64 value)
{
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return 0;
    return int(value);
}

// A raw value field: 32 bits, read in their signed or their unsigned form.
qint32 toRaw(qint64 value)
{
    if (value < std::numeric_limits<qint32>::min() || value > qint64(std::numeric_limits<quint32>::max()))
        return 0;
    return qint32(quint32(quint64(value)));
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
    if (m_device && !(m_device->isOpen() && m_device->isReadable())) {
        if (m_device->isOpen())
            m_device->close();
        if (!m_device->open(QIODevice::ReadOnly | QIODevice::Text))
            m_problem = QStringLiteral("it cannot be opened: ") + m_device->errorString();
    }
}

LogFileLoader::~LogFileLoader()
{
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
        if (result < (lowest + qint64(digit)) / 10)
            return false;
        result = result * 10 - qint64(digit);
    }
    if (!negative) {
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
    qint64 whole = 0;
    if (!parseInteger(begin, end, &whole))
        *valid = false;
    if (end - begin == 10)
        return number(begin, begin + 5) | (number(begin + 5, end) << 16);
    return number(begin, end);
}

void LogFileLoader::reserveForDevice(qint64 consumed)
{
    // The bytes read so far tell how many samples a byte holds. A device that thins out
    // later leaves some reserve unused: a value takes at least 8 bytes of text and 16 of
    // memory, so never more than about two bytes of memory per byte of the device.
    if (!m_device || !m_package || consumed <= 0 || m_device->isSequential())
        return;
    const qint64 total = m_device->size();
    if (total <= consumed)
        return;
    const double factor = double(total) / double(consumed) * 1.05;
    for (TelemetrySensor& sensor : *m_package->getData()) {
        for (TelemetryVar& var : *sensor.getVariables()) {
            const double wanted = double(var.count()) * factor + 16;
            if (var.count() == 0 || wanted >= double(std::numeric_limits<int>::max() / 2))
                continue;
            QVector<TelemetryItem>* items = var.getItems();
            items->reserve(int(wanted));
            adviseHugePages(items->data(), size_t(items->capacity()) * sizeof(TelemetryItem));
        }
    }
}

void LogFileLoader::parseLineParams(const QStringList& fields)
{
    if (!m_package)
        return;
    const QByteArray line = fields.join(QLatin1Char(';')).toUtf8();
    parseLine(line.constData(), line.constData() + line.size(), true);
}

void LogFileLoader::noteTime(long time)
{
    // The first timestamp is the smallest time of a sample or message; 0 is unset.
    // Negative times (samples kept before the start of a cut log) count too, wherever
    // they stand in the file, so that times always come to count from the earliest.
    const long first = m_package->getFirstTimestamp();
    if (first == 0 || time < first)
        m_package->setFirstTimestamp(time);
}

TelemetrySensor* LogFileLoader::findSensor(quint32 id)
{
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

LogFileLoader::LineKind LogFileLoader::parseLine(const char* begin, const char* end,
                                                 bool utf8Labels)
{
    // Fields are read one after the other; "next" is the start of the next field and
    // lies past end when the line has no more fields.
    qint64 time = 0;
    bool valid = true;
    const char* next = readNumber(begin, end, &time, &valid);
    if (time > kTimeBound || time < -kTimeBound)
        return InvalidLine;
    if (next > end)
        return InvalidLine;
    const char* idEnd = fieldStop(next, end);
    const quint32 id = parseSensorId(next, idEnd, &valid);
    next = idEnd + 1;
    if (next > end)
        return InvalidLine;
    if (time != 0)
        return parseValues(id, long(time), valid, next, end);

    // Description lines are few: their fields are collected first.
    m_fields.clear();
    for (const char* start = begin; start <= end;) {
        const char* stop = fieldStop(start, end);
        m_fields.push_back({start, stop});
        start = stop + 1;
    }
    qint64 param = 0;
    readNumber(m_fields[2].begin, m_fields[2].end, &param, &valid);
    parseDescription(id, param, m_fields.data(), int(m_fields.size()), utf8Labels);
    const int needed = param == 0 ? 4 : 5;
    return valid && param >= 0 && param <= kMaxParam && int(m_fields.size()) >= needed
               ? DescriptionLine
               : InvalidLine;
}

bool LogFileLoader::hasZeroInNumbers(const char* begin, const char* end)
{
    // Texts are the label and unit of a description and the text of a message; a
    // message's fields after its class and type are not read. Every other field is a
    // number.
    qint64 time = 0;
    qint64 type = 0;
    int index = 0;
    for (const char* field = begin; field <= end; ++index) {
        const char* const stop = fieldStop(field, end);
        const bool text = time == 0 ? index >= 3 : type == kMessageType && (index == 5 || index > 7);
        if (!text && std::memchr(field, '\0', size_t(stop - field)))
            return true;
        if (index == 0)
            readNumber(field, end, &time);
        else if (index == 3)
            readNumber(field, end, &type);
        field = stop + 1;
    }
    return false;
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
    if (!sensor) {
        const QString name = findDefaults(m_defaults, id, 0, &row)
                                 ? row.label
                                 : QCoreApplication::translate("LogFileLoader", "Sensor");
        m_package->getData()->append(TelemetrySensor(id, name));
        sensor = &m_package->getData()->last();
    }
    noteRead();
    if (TelemetryVar* known = sensor->getVar(int(param))) {
        known->setName(label);
        return;
    }
    TelemetryVar var(int(param), label, unit);
    if (findDefaults(m_defaults, id, int(param), &row)) {
        uchar type = 0;
        const uchar index = GetConvertType(unit, row.unitConversion, &type);
        var.setConvertIndex(type, index);
    } else {
        addDefaults(m_defaults, defaultsRow(id, param, label, unit));
    }
    sensor->addVariable(var, false);
}

LogFileLoader::LineKind LogFileLoader::parseValues(quint32 id, long time, bool headValid,
                                                   const char* next, const char* end)
{
    TelemetrySensor* sensor = findSensor(id);
    LineKind kind = InvalidLine;
    // Groups of parameter, type, decimals and value; an incomplete last group is dropped.
    for (bool firstGroup = true; next <= end; firstGroup = false) {
        qint64 param = 0;
        qint64 type = 0;
        qint64 decimals = 0;
        bool valid = headValid;
        const char* p = readNumber(next, end, &param, &valid);
        if (p > end)
            return kind;
        p = readNumber(p, end, &type, &valid);
        if (p > end)
            return kind;
        p = readNumber(p, end, &decimals, &valid);
        if (p > end)
            return kind;

        if (type == kMessageType) {
            const char* textEnd = fieldStop(p, end);
            const QString text = LogText::fieldFromUtf8(p, textEnd);
            TelemetryMessage message(id, time, text);
            // Class and message type when both fields follow.
            const char* classField = textEnd + 1;
            const char* typeField = classField <= end ? fieldStop(classField, end) + 1 : classField;
            if (typeField <= end) {
                qint64 messageClass = 0;
                qint64 messageType = 0;
                readNumber(classField, end, &messageClass);
                readNumber(typeField, end, &messageType);
                message = TelemetryMessage(id, time, text, uchar(messageType),
                                           TelemetryMessage::MessageClass(toInt(messageClass)));
            }
            m_package->getMessages()->add(message);
            noteTime(time);
            noteRead();
            return firstGroup && valid ? MessageLine : kind;
        }

        qint64 value = 0;
        next = readNumber(p, end, &value, &valid);
        if (firstGroup && valid && param > 0 && param <= kMaxParam) {
            // A whole value: the line counts, and its time is one of the log's times
            // even when nothing describes its sensor or parameter.
            kind = DataLine;
            noteTime(time);
        }
        if (!sensor || param <= 0 || param > kMaxParam)
            continue;
        TelemetryVar* var = findVar(sensor, param);
        if (!var)
            continue;
        // The type as the sample keeps it decides the narrowing (a type that does not
        // fit reads as 0, like any malformed number).
        const int itemType = toInt(type);
        qint32 raw = toRaw(value);
        if (itemType == TelemetryItem::TypeInt8)
            raw = qint8(raw);
        else if (itemType == TelemetryItem::TypeInt16)
            raw = qint16(raw);
        // Appended directly: the smallest and largest samples are found once the log is
        // normalised.
        var->getItems()->append(TelemetryItem(itemType, toInt(decimals), raw, time));
        noteTime(time);
        noteRead();
    }
    return kind;
}
