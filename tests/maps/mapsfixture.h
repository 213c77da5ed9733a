#ifndef MAPSFIXTURE_H
#define MAPSFIXTURE_H

// Helpers of the map tests: generated map images, the map services pointed at the local
// test server, and a log with a GPS track made in memory.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#include "config.h"
#include "gpsmaps.h"
#include "mapservicesettings.h"
#include "telemetrysensor.h"

namespace MapsFixture {

// A key of the first service's form; tests look for it in logs and on screen.
inline QString key0()
{
    return QStringLiteral("Kt3stKEY_0123456789abcdefghijklmnopqrstu");
}
inline QString key1()
{
    return QStringLiteral("K1-test_key_0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQ");
}

// A 512 x 512 PNG of one colour.
inline QByteArray png(QColor color, int size = 512)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(color);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// Points both services at base (empty: unset) with the test keys (or none).
inline bool setServices(const QString& base, bool withKeys = true)
{
    QDir().mkpath(Config::configLocation());
    QJsonObject root;
    root.insert(QStringLiteral("Endpoint0"), base);
    root.insert(QStringLiteral("Endpoint1"), base);
    root.insert(QStringLiteral("Key0"), withKeys ? key0() : QString());
    root.insert(QStringLiteral("Key1"), withKeys ? key1() : QString());
    QFile file(MapServiceSettings::overrideFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray text = QJsonDocument(root).toJson();
    if (file.write(text) != text.size())
        return false;
    file.close();
    MapServiceSettings::reload();
    return true;
}

inline bool clearCacheFolder()
{
    QDir folder(GPSMaps::cacheFolder());
    return !folder.exists() || folder.removeRecursively();
}

inline int cachedFiles()
{
    return QDir(GPSMaps::cacheFolder()).entryList(QDir::Files).size();
}

// A GPS sample as the sensors send it: type 9, degrees, minutes in thousandths and
// thirty-seconds of a thousandth, the flags saying longitude and south or west.
inline TelemetryItem gpsItem(double degrees, bool longitude, long time)
{
    const double a = std::abs(degrees);
    const quint32 whole = quint32(a);
    const double thousandths = (a - whole) * 60.0 * 1000.0;
    const quint32 t = quint32(thousandths);
    const quint32 s = qMin<quint32>(31, quint32(std::lround((thousandths - t) * 32.0)));
    const quint32 raw = (s << 24) | (whole << 16) | t;
    const int flags = (longitude ? TelemetryItem::LongitudeFlag : 0) | (degrees < 0 ? TelemetryItem::SouthWestFlag : 0);
    return TelemetryItem(TelemetryItem::TypeGPS, flags, qint32(raw), time);
}

struct Fix
{
    long time;
    double latitude;
    double longitude;
    int altitude;
};

// A GPS sensor: 1 latitude, 2 longitude, 3 altitude in m ("Altitude"), in this order.
inline TelemetrySensor gpsSensor(quint32 id, const QString& name, const QVector<Fix>& fixes)
{
    TelemetrySensor sensor(id, name);
    TelemetryVar lat(1, QStringLiteral("Latitude"), QString());
    TelemetryVar lon(2, QStringLiteral("Longitude"), QString());
    TelemetryVar alt(3, QStringLiteral("Altitude"), QStringLiteral("m"));
    for (const Fix& f : fixes) {
        lat.addItem(gpsItem(f.latitude, false, f.time), true);
        lon.addItem(gpsItem(f.longitude, true, f.time), true);
        alt.addItem(TelemetryItem(1, 0, f.altitude, f.time), true);
    }
    sensor.addVariable(lat, false);
    sensor.addVariable(lon, false);
    sensor.addVariable(alt, false);
    return sensor;
}

// A flight: fixes every 200 ms along a small loop around (50.0, 14.0), climbing.
inline QVector<Fix> flight(int count, double spanDegrees = 0.01)
{
    QVector<Fix> fixes;
    for (int i = 0; i < count; ++i) {
        const double a = 6.283185307179586 * i / count;
        fixes.append({long(i) * 200, 50.0 + spanDegrees * std::sin(a), 14.0 + spanDegrees * (1.0 - std::cos(a)), 300 + i});
    }
    return fixes;
}

} // namespace MapsFixture

#endif // MAPSFIXTURE_H
