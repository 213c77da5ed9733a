/*
 * Builds and reads the data of a sensor drag. create packs a parameter's key into every format
 * with encode and jsonText, and adds the GPS format only for GPS parameters. readSensor checks for
 * the sensor format and hands its bytes to decode, which accepts only the exact length encode
 * writes.
 */
#include "sensormimedata.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include "telemetryitem.h"
#include "telemetryvar.h"

const QString SensorMimeData::sensorFormat = QStringLiteral("application/x-zevikadrelsensor");
const QString SensorMimeData::gpsFormat = QStringLiteral("application/x-zevikadrel-gps");
const QString SensorMimeData::jsonFormat = QStringLiteral("text/json");
const QString SensorMimeData::textFormat = QStringLiteral("text/plain");

namespace {
// Four bytes of sensor id plus one byte of parameter number.
const int kEncodedSize = 5;
} // namespace

QByteArray SensorMimeData::encode(const TelemetrySimplePair& key)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    // Example: id 258 with param 3 gives the bytes 00 00 01 02 03; a param of 259 would also write
    // 03.
    stream << quint32(key.sensorId) << quint8(key.param & 0xFF);
    return bytes;
}

bool SensorMimeData::decode(const QByteArray& bytes, TelemetrySimplePair* key)
{
    if (bytes.size() != kEncodedSize)
        return false;
    QDataStream stream(bytes);
    stream.setByteOrder(QDataStream::BigEndian);
    quint32 id = 0;
    quint8 param = 0;
    stream >> id >> param;
    if (stream.status() != QDataStream::Ok)
        return false;
    // key may be null; the call then only checks the bytes.
    if (key)
        *key = TelemetrySimplePair{id, qint32(param)};
    return true;
}

QString SensorMimeData::jsonText(const TelemetrySimplePair& key)
{
    // The parameter is masked as in encode, so the text and the binary form name the same
    // parameter.
    return QStringLiteral("{\"Sensor\":%1,\"Param\":%2}").arg(key.sensorId).arg(key.param & 0xFF);
}

bool SensorMimeData::isGps(const TelemetryVar* var)
{
    return var && var->getType() == TelemetryItem::TypeGPS;
}

QMimeData* SensorMimeData::create(const TelemetryVar* var)
{
    if (!var)
        return nullptr;
    const TelemetrySimplePair key{var->getSensorID(), qint32(var->getParam())};
    const QByteArray bytes = encode(key);
    // The same UTF-8 text serves both the JSON and the plain-text format.
    const QByteArray text = jsonText(key).toUtf8();
    auto* data = new QMimeData;
    data->setData(sensorFormat, bytes);
    data->setData(jsonFormat, text);
    data->setData(textFormat, text);
    if (isGps(var))
        data->setData(gpsFormat, bytes);
    return data;
}

bool SensorMimeData::hasSensor(const QMimeData* data)
{
    return data && data->hasFormat(sensorFormat);
}

bool SensorMimeData::readSensor(const QMimeData* data, TelemetrySimplePair* key)
{
    if (!hasSensor(data))
        return false;
    return decode(data->data(sensorFormat), key);
}
