// The live TAVO telemetry decoder: one record (receive time and frame) into the model.

#include "telemetrydata.h"

#include "cryptdata.h"
#include "sensordefaults.h"
#include "sensors.h"
#include "tavodecoder.h"
#include "telemetrylog.h"

#include <QCoreApplication>
#include <QtDebug>

#include <cstring>

namespace {

// Receive times come from the outside (the box's card records carry their own); they are
// held well inside the range in which later time arithmetic cannot overflow. Real times
// (milliseconds since 1970) lie many orders of magnitude below the bound.
constexpr qint64 kTimeBound = qint64(1) << 60;

qint64 readTime(const uchar* bytes)
{
    quint64 v = 0;
    for (int i = 0; i < Tavo::kTimeBytes; ++i)
        v |= quint64(bytes[i]) << (8 * i);
    return qBound(-kTimeBound, qint64(v), kTimeBound);
}

bool findDefaults(SensorDefaults* defaults, quint32 id, int param, SensorData* row)
{
    return defaults && defaults->lookup(id, quint8(param), *row);
}

void addDefaults(SensorDefaults* defaults, const SensorData& row)
{
    if (defaults)
        defaults->add(row);
}

// The display unit the user chose for the parameter, as its defaults row keeps it.
void applyUnitChoice(TelemetryVar* var, const SensorData& row)
{
    uchar type = 0;
    const uchar index = GetConvertType(var->getRawUnit(), row.unitConversion, &type);
    var->setConvertIndex(type, index);
}

bool isNameByte(uchar c)
{
    return c >= 0x20 && c <= 0x7E;
}

bool isUnitByte(uchar c)
{
    return isNameByte(c) || c == 0xB0 || c == 0xDF;
}

// count bytes from frame[start] as Latin-1 text; false when one is missing or not allowed.
bool readText(const uchar* frame, int length, int start, int count, bool (*allowed)(uchar),
              QString* text)
{
    if (count > 0 && count > length - start)
        return false;
    for (int i = start; i < start + count; ++i) {
        if (!allowed(frame[i]))
            return false;
    }
    *text = QString::fromLatin1(reinterpret_cast<const char*>(frame + start), count);
    return true;
}

// Appends one value of a data frame to its parameter. A sensor or parameter missing from
// the package is created from its defaults row; without such a row the value is skipped.
void storeValue(TelemetryDataPackage* package, quint32 id, const Tavo::Value& value, long time,
                SensorDefaults* defaults, bool* sensorsAdded, bool* valuesAdded)
{
    TelemetrySensor* sensor = package->getSensor(id);
    SensorData row;
    if (!sensor) {
        if (!findDefaults(defaults, id, 0, &row))
            return;
        package->getData()->append(TelemetrySensor(id, row.label));
        sensor = &package->getData()->last();
        *sensorsAdded = true;
    }
    TelemetryVar* var = sensor->getVar(value.param);
    if (!var) {
        if (!findDefaults(defaults, id, value.param, &row))
            return;
        TelemetryVar added(value.param, row.label, row.unit);
        applyUnitChoice(&added, row);
        var = sensor->addVariable(added, true);
        *sensorsAdded = true;
    }
    var->addItem(TelemetryItem(value.type, value.decimals, value.raw, time), true);
    package->setMaxTimestamp(time);
    *valuesAdded = true;
}

} // namespace

void TelemetryData::parseTavoTelemetry(const QByteArray& record)
{
    // Receive time, lead byte, frame marker and kind at least.
    if (record.size() < Tavo::kTimeBytes + 3)
        return;
    const uchar* bytes = reinterpret_cast<const uchar*>(record.constData());
    const qint64 received = readTime(bytes);
    const uchar* frame = bytes + Tavo::kTimeBytes;
    const int length = record.size() - Tavo::kTimeBytes;

    if (m_package.getFirstTimestamp() < 1 || received < m_package.getFirstTimestamp())
        m_package.setFirstTimestamp(received);
    // Wrapping subtraction: the logging start may come from a copied package.
    const long time = long(quint64(received) - quint64(m_package.getLoggingStart()));

    if ((frame[1] & 0x0F) != 0x0F) {
        if (frame[2] == Tavo::kAlarmMark)
            parseTavoAlarm(frame, length, time);
        return;
    }
    if (length < Tavo::kPayload)
        return; // no complete header
    const int kind = frame[2] >> 6;
    const int frameLength = frame[2] & 0x3F;
    const quint32 id = quint32(frame[3]) | (quint32(frame[4]) << 8) | (quint32(frame[5]) << 16)
                       | (quint32(frame[6]) << 24);
    if (kind > Tavo::KindMessage)
        return;

    uchar copy[Tavo::kWorkingCopy];
    if (frame[4] != Tavo::kPlainIdByte && frame[0] != Tavo::kLeadTerminalBox) {
        if (length > Tavo::kWorkingCopy) {
            qCDebug(kadrelTelemetry) << "Telemetry frame of" << length
                                     << "bytes too long to descramble, dropped";
            return;
        }
        std::memcpy(copy, frame, size_t(length));
        crypt_data(copy + 2, uchar(length - 2));
        frame = copy;
    }

    bool sensorsAdded = false;
    bool valuesAdded = false;
    switch (kind) {
    case Tavo::KindText:
        parseTavoText(frame, length, id, &sensorsAdded, &valuesAdded);
        break;
    case Tavo::KindData:
        parseTavoData(frame, length, frameLength, id, time, &sensorsAdded, &valuesAdded);
        break;
    case Tavo::KindMessage:
        parseTavoMessage(frame, length, id, time);
        break;
    }

    if (m_package.isLoading())
        return;
    if (sensorsAdded)
        emit sensorsChanged(m_package.getConstData());
    if (valuesAdded)
        emit valueAdded(m_package.getConstData());
}

void TelemetryData::parseTavoAlarm(const uchar* frame, int length, long time)
{
    if (length < 4 || frame[3] == 0)
        return; // no alarm character
    const TelemetryMessage alarm(time, char(frame[3]));
    const QString text = alarm.getMessage();
    qCDebug(kadrelTelemetry).noquote() << text;
    if (m_package.isTelemetryLogging()) {
        m_package.getMessages()->add(alarm);
        m_package.setMaxTimestamp(time);
    }
    if (!m_package.isLoading())
        emit statusChanged(text);
}

void TelemetryData::parseTavoMessage(const uchar* frame, int length, quint32 id, long time)
{
    if (length < 10)
        return;
    const uchar type = frame[8];
    const auto messageClass = TelemetryMessage::MessageClass(frame[9] >> 5);
    const int count = qMin(frame[9] & 0x1F, length - 10);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(frame + 10), count);
    qCDebug(kadrelTelemetry).noquote() << text;
    if (m_package.isTelemetryLogging()) {
        m_package.getMessages()->add(TelemetryMessage(id, time, text.trimmed(), type, messageClass));
        m_package.setMaxTimestamp(time);
    }
    if (!m_package.isLoading())
        emit statusChanged(text);
}

void TelemetryData::parseTavoText(const uchar* frame, int length, quint32 id, bool* sensorsAdded,
                                  bool* valuesAdded)
{
    if (length < 10)
        return;
    const int param = frame[8];
    const int nameLength = frame[9] >> 3;
    const int unitLength = qMin(frame[9] & 7, Tavo::kMaxUnit);
    QString name;
    QString unit;
    // The unit follows the whole name, even when only the first characters are kept.
    if (!readText(frame, length, 10, qMin(nameLength, Tavo::kMaxName), isNameByte, &name)
        || !readText(frame, length, 10 + nameLength, unitLength, isUnitByte, &unit))
        return;

    const bool recording = m_package.isTelemetryLogging();
    TelemetrySensor* sensor = m_package.getSensor(id);

    if (param == 0) {
        SensorData row;
        row.id = id;
        row.label = name;
        if (sensor) {
            sensor->setName(name);
        } else {
            if (recording)
                m_package.getData()->append(TelemetrySensor(id, name));
            *valuesAdded = true;
        }
        addDefaults(m_sensorDefaults, row);
        return;
    }

    SensorData row;
    if (!sensor) {
        if (findDefaults(m_sensorDefaults, id, 0, &row)) {
            if (!recording)
                return;
            m_package.getData()->append(TelemetrySensor(id, row.label));
            *sensorsAdded = true;
            sensor = &m_package.getData()->last();
            // The new sensor gets its parameter below.
        } else {
            if (!recording)
                return;
            m_package.getData()->append(
                TelemetrySensor(id, QCoreApplication::translate("QObject", "Sensor")));
            TelemetryVar var(param, name, unit);
            if (findDefaults(m_sensorDefaults, id, param, &row))
                applyUnitChoice(&var, row);
            m_package.getData()->last().addVariable(var, true);
            *sensorsAdded = true;
            return;
        }
    }

    if (TelemetryVar* known = sensor->getVar(param)) {
        known->setName(name);
        *valuesAdded = true;
        return;
    }
    TelemetryVar var(param, name, unit);
    if (findDefaults(m_sensorDefaults, id, param, &row)) {
        applyUnitChoice(&var, row);
    } else {
        SensorData added;
        added.id = id;
        added.param = quint8(param);
        added.label = name;
        added.unit = var.getUnit();
        addDefaults(m_sensorDefaults, added);
    }
    sensor->addVariable(var, true);
    *sensorsAdded = true;
}

void TelemetryData::parseTavoData(const uchar* frame, int length, int frameLength, quint32 id,
                                  long time, bool* sensorsAdded, bool* valuesAdded)
{
    if (!m_package.isTelemetryLogging() || frameLength < 7)
        return;
    int offset = Tavo::kPayload;
    // Values start before the check byte, the last byte that frameLength counts.
    for (int n = 0; n < Tavo::kMaxValues && offset - Tavo::kPayload + 6 < frameLength; ++n) {
        Tavo::Value value;
        const Tavo::ValueResult result = Tavo::decodeValue(frame, length, offset, &value);
        if (result == Tavo::ValueResult::NoHeader)
            break;
        offset = value.next;
        // Number 0 names the sensor itself and never carries a value.
        if (value.param != 0)
            storeValue(&m_package, id, value, time, m_sensorDefaults, sensorsAdded, valuesAdded);
        if (result == Tavo::ValueResult::Truncated)
            break; // nothing of the frame is left to read
    }
}
