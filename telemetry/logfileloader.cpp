#include "logfileloader.h"

#include "config.h"
#include "database.h"
#include "logtext.h"
#include "sensors.h"
#include "telemetrydatapackage.h"

#include <QCoreApplication>
#include <QIODevice>

#include <limits>

namespace {

// Times further than this from 0 (36 million years) cannot come from a real log; a line
// carrying one is skipped, so that the arithmetic on times never overflows.
constexpr qint64 kTimeBound = qint64(1) << 60;
// The message mark in a value's type field.
constexpr qint64 kMessageType = 16;
// Parameter numbers are 8-bit wherever they are kept (frames, sensor defaults); 0 names
// the sensor itself.
constexpr qint64 kMaxParam = 255;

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

// A raw value field: 32 bits, written signed or (by some devices) unsigned.
qint32 toRaw(qint64 value)
{
    if (value < std::numeric_limits<qint32>::min() || value > qint64(std::numeric_limits<quint32>::max()))
        return 0;
    return qint32(quint32(quint64(value)));
}

bool findDefaults(quint32 id, qint64 param, SensorData* row)
{
    // db() writes "Database not initialized!" when the database is not ready; the
    // defaults held in memory still answer.
    return Config::db()->getSensorDataById(id, quint8(param), *row);
}

void addDefaults(quint32 id, qint64 param, const QString& label, const QString& unit)
{
    SensorData row;
    row.id = id;
    row.param = quint8(param);
    row.label = label;
    row.unit = unit;
    Config::db()->addSensorData(row);
}

} // namespace

LogFileLoader::LogFileLoader(QIODevice* device)
    : m_device(device)
{
    if (m_device && !(m_device->isOpen() && m_device->isReadable())) {
        if (m_device->isOpen())
            m_device->close();
        m_device->open(QIODevice::ReadOnly | QIODevice::Text);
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
    const auto number = [](const char* b, const char* e) {
        qint64 v = 0;
        if (!parseInteger(b, e, &v) || v < 0 || v > qint64(std::numeric_limits<quint32>::max()))
            return quint32(0);
        return quint32(v);
    };
    if (end - begin == 10)
        return number(begin, begin + 5) | (number(begin + 5, end) << 16);
    return number(begin, end);
}

void LogFileLoader::parseLineParams(const QStringList& fields)
{
    const QByteArray line = fields.join(QLatin1Char(';')).toUtf8();
    parseLine(line.constData(), line.constData() + line.size(), true);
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

void LogFileLoader::parseLine(const char* begin, const char* end, bool utf8Labels)
{
    m_fields.clear();
    const char* start = begin;
    for (const char* p = begin; p < end; ++p) {
        if (*p == ';') {
            m_fields.push_back({start, p});
            start = p + 1;
        }
    }
    m_fields.push_back({start, end});
    const int count = int(m_fields.size());
    const Field* fields = m_fields.data();

    qint64 time = 0;
    if (!parseInteger(fields[0].begin, fields[0].end, &time))
        time = 0;
    if (time != 0) {
        if (time > kTimeBound || time < -kTimeBound)
            return;
        // The smallest time other than 0 (unset). Negative times (samples kept before
        // the start of a cut log) count too, wherever they stand in the file, so that
        // times always come to count from the earliest one.
        const long first = m_package->getFirstTimestamp();
        if (first == 0 || time < first)
            m_package->setFirstTimestamp(long(time));
    }
    if (count < 3)
        return;
    const quint32 id = parseSensorId(fields[1].begin, fields[1].end);
    if (time != 0) {
        parseValues(id, long(time), fields + 2, count - 2);
        return;
    }
    qint64 param = 0;
    if (!parseInteger(fields[2].begin, fields[2].end, &param))
        param = 0;
    parseDescription(id, param, fields, count, utf8Labels);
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
            addDefaults(id, 0, label, QString());
        }
        noteRead();
        return;
    }

    if (count < 5)
        return; // a parameter needs its unit
    const QString unit = text(fields[4]);
    SensorData row;
    if (!sensor) {
        const QString name = findDefaults(id, 0, &row)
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
    if (findDefaults(id, param, &row)) {
        uchar type = 0;
        const uchar index = GetConvertType(unit, row.unitConversion, &type);
        var.setConvertIndex(type, index);
    } else {
        addDefaults(id, param, label, unit);
    }
    sensor->addVariable(var, false);
}

void LogFileLoader::parseValues(quint32 id, long time, const Field* fields, int count)
{
    TelemetrySensor* sensor = findSensor(id);
    // Groups of parameter, type, decimals and value; an incomplete last group is dropped.
    for (int k = 0; k + 3 < count; k += 4) {
        qint64 param = 0;
        qint64 type = 0;
        qint64 decimals = 0;
        qint64 value = 0;
        parseInteger(fields[k].begin, fields[k].end, &param);
        parseInteger(fields[k + 1].begin, fields[k + 1].end, &type);
        parseInteger(fields[k + 2].begin, fields[k + 2].end, &decimals);

        if (type == kMessageType) {
            const QString text = LogText::fieldFromUtf8(fields[k + 3].begin, fields[k + 3].end);
            TelemetryMessage message(id, time, text);
            if (k + 5 < count) {
                qint64 messageClass = 0;
                qint64 messageType = 0;
                parseInteger(fields[k + 4].begin, fields[k + 4].end, &messageClass);
                parseInteger(fields[k + 5].begin, fields[k + 5].end, &messageType);
                message = TelemetryMessage(id, time, text, uchar(messageType),
                                           TelemetryMessage::MessageClass(toInt(messageClass)));
            }
            m_package->getMessages()->add(message);
            noteRead();
            return;
        }

        if (!sensor || param <= 0 || param > kMaxParam)
            continue;
        TelemetryVar* var = sensor->getVar(int(param));
        if (!var)
            continue;
        parseInteger(fields[k + 3].begin, fields[k + 3].end, &value);
        qint32 raw = toRaw(value);
        if (type == TelemetryItem::TypeInt8)
            raw = qint8(raw);
        else if (type == TelemetryItem::TypeInt16)
            raw = qint16(raw);
        var->addItem(TelemetryItem(toInt(type), toInt(decimals), raw, time), false);
        noteRead();
    }
}
