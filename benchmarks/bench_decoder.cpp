// Feeds a recorded-like live telemetry stream to a recording model and reports the
// decoder's throughput and CPU time per frame.
//
//   build/benchmarks/bench_decoder [frames]
//
// The stream: four sensors (two of them scrambling) name themselves and their
// parameters once, then send data frames of 3 to 8 values each, 20 ms apart per
// sensor; every 500th frame is a text message and every 2000th an alarm.

#include "config.h"
#include "cryptdata.h"
#include "database.h"
#include "telemetrydata.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtEndian>

#include "benchclock.h"

#include <ctime>
#include <vector>

namespace {

using bench::cpuSeconds;
using bench::dropMessages;
using bench::wallSeconds;

// Describes one simulated sensor: its id, whether its frames are scrambled, its name, and its
// parameters in order, which are numbered from 1.
struct Sensor
{
    quint32 id;
    bool scrambles;
    const char* name;
    QVector<QPair<QByteArray, QByteArray>> params; // name, unit (Latin-1)
};

// Frame layout: 0x7E, 0x9F, a byte with the kind in its top two bits and the payload length plus 6
// in the low six, the id as four little-endian bytes, a zero byte, the payload, then 0x5A.
// Scrambling covers everything after the first two bytes. A 10-byte payload gives a length field
// of 16 and a 19-byte frame, 17 bytes of it scrambled.
QByteArray frame(const Sensor& sensor, int kind, const QByteArray& payload)
{
    QByteArray f;
    f.append(char(0x7E));
    f.append(char(0x9F));
    f.append(char((kind << 6) | ((payload.size() + 6) & 0x3F)));
    char id[4];
    qToLittleEndian<quint32>(sensor.id, id);
    f.append(id, 4);
    f.append('\0');
    f += payload;
    f.append(char(0x5A));
    if (sensor.scrambles)
        crypt_data(reinterpret_cast<uchar*>(f.data()) + 2, uchar(f.size() - 2));
    return f;
}

// A kind-0 naming frame: the parameter number, then one byte with the name length shifted left
// three and the unit length in the low three bits. "Altitude" with "m" gives 8 << 3 | 1 = 65.
// Parameter 0 names the sensor itself.
QByteArray text(const Sensor& sensor, int param, const QByteArray& name, const QByteArray& unit)
{
    QByteArray p;
    p.append(char(param));
    p.append(char((name.size() << 3) | unit.size()));
    return frame(sensor, 0, p + name + unit);
}

// One value of parameter p, of a type that varies with the parameter.
QByteArray value(int p, QRandomGenerator& random)
{
    QByteArray v;
    const quint32 r = random.generate();
    switch (p % 4) {
    case 0: // type 1, one decimal
        v.append(char((p << 4) | 1));
        v.append(char(r & 0xFF));
        v.append(char(0x20 | ((r >> 8) & 0x1F)));
        break;
    case 1: // type 4, two decimals
        v.append(char((p << 4) | 4));
        v.append(char(r & 0xFF));
        v.append(char((r >> 8) & 0xFF));
        v.append(char(0x40 | ((r >> 16) & 0x1F)));
        break;
    case 2: // type 9, GPS
        v.append(char((p << 4) | 9));
        v.append(char(r & 0xFF));
        v.append(char((r >> 8) & 0xFF));
        v.append(char(50));
        v.append(char(p & 1 ? 0x20 : 0x00));
        break;
    default: // type 0
        v.append(char((p << 4) | 0));
        v.append(char(r & 0x1F));
        break;
    }
    return v;
}

QByteArray record(qint64 time, const QByteArray& frame)
{
    // Each stream entry is an 8-byte little-endian timestamp followed by the frame, the form
    // passed to parseTavoTelemetry.
    QByteArray r(8, '\0');
    qToLittleEndian<qint64>(time, r.data());
    return r + frame;
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir dataHome;
    // The variable is set before the application object exists, so this run's data folder is a
    // temporary one.
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(dropMessages);
    QDir().mkpath(Config::configLocation());
    // If the database cannot be set up, no defaults are passed and the report says "not ready".
    const bool database = Config::initializeDb();
    // The frame count includes the 27 naming frames at the start.
    const long frames = argc > 1 ? QByteArray(argv[1]).toLong() : 1000000;
    QTextStream out(stdout);

    const std::vector<Sensor> sensors = {
        {0x0001A401, false, "Vario", {{"Altitude", "m"}, {"Climb", "m/s"}, {"Pressure", "kPa"},
                                      {"Temp", "\xB0" "C"}, {"Voltage", "V"}, {"Signal", "%"},
                                      {"Lat", ""}, {"Lon", ""}}},
        {0x0002A451, false, "MUI", {{"Voltage", "V"}, {"Current", "A"}, {"Capacity", "mAh"},
                                    {"Cells", ""}}},
        {0x0003B102, true, "GPS", {{"Latitude", ""}, {"Longitude", ""}, {"Speed", "km/h"},
                                   {"Altitude", "m"}, {"Course", ""}, {"Sats", ""}}},
        {0x0004C723, true, "RPM", {{"RPM", "rpm"}, {"Temp", "\xB0" "C"}, {"Fuel", "ml"},
                                   {"Pump", "%"}, {"Throttle", "%"}}},
    };

    TelemetryData data;
    // Measured with the defaults lookups the program makes.
    data.setSensorDefaults(database ? Config::db()->sensorDefaults() : nullptr);
    long signalCount = 0;
    // All three signals feed one counter, which is reset before the timed loop.
    QObject::connect(&data, &TelemetryData::valueAdded, [&signalCount] { ++signalCount; });
    QObject::connect(&data, &TelemetryData::sensorsChanged, [&signalCount] { ++signalCount; });
    QObject::connect(&data, &TelemetryData::statusChanged, [&signalCount] { ++signalCount; });
    data.setLogging(true);

    // The stream, built beforehand so that only the decoder is measured; it starts with
    // the recording.
    QRandomGenerator random(1234);
    std::vector<QByteArray> stream;
    stream.reserve(size_t(frames));
    // Stream times start at the recording's start, so they are read only after setLogging(true).
    const qint64 t0 = data.getPackage()->getLoggingStart();
    qint64 time = t0;
    for (const Sensor& sensor : sensors) {
        stream.push_back(record(time, text(sensor, 0, sensor.name, "")));
        for (int p = 0; p < sensor.params.size(); ++p)
            stream.push_back(record(time, text(sensor, p + 1, sensor.params[p].first,
                                               sensor.params[p].second)));
    }
    long values = 0;
    long messages = 0;
    // The sensor is chosen by the stream index modulo 4. Each frame advances time by 5 ms, so each
    // sensor sends every 20 ms.
    while (long(stream.size()) < frames) {
        const long n = long(stream.size());
        const Sensor& sensor = sensors[size_t(n % long(sensors.size()))];
        time += 5; // four sensors, 20 ms each
        // Every 2000th index is also a 500th, so the alarm is checked first. The alarm is a fixed
        // raw frame, not one built by frame().
        if (n % 2000 == 0) {
            stream.push_back(record(time, QByteArray::fromHex("7E002341")));
            ++messages;
            continue;
        }
        if (n % 500 == 0) {
            QByteArray p;
            p.append(char(1));
            // The low five bits hold 11, the length of "Low voltage".
            p.append(char((2 << 5) | 11));
            stream.push_back(record(time, frame(sensor, 2, p + "Low voltage")));
            ++messages;
            continue;
        }
        // bounded(3, 9) gives 3 to 8 values, capped at the sensor's parameter count; MUI has 4.
        // The start is chosen so that parameters first+1 to first+count stay within range. With 6
        // parameters and a count of 5, `first` is 0 or 1.
        const int count = qMin(int(random.bounded(3, 9)), int(sensor.params.size()));
        const int first = int(random.bounded(sensor.params.size() - count + 1));
        QByteArray payload;
        for (int p = first + 1; p <= first + count; ++p)
            payload += value(p, random);
        stream.push_back(record(time, frame(sensor, 1, payload)));
        // Only data values are counted here, so that they can be checked against what was stored.
        values += count;
    }

    signalCount = 0;
    const double cpu0 = cpuSeconds();
    const double wall0 = wallSeconds();
    // The stream is built beforehand, so only decoding is timed.
    for (const QByteArray& r : stream)
        data.parseTavoTelemetry(r);
    const double cpu = cpuSeconds() - cpu0;
    const double wall = wallSeconds() - wall0;

    long stored = 0;
    for (const TelemetrySensor& sensor : *data.getConstData()) {
        for (const TelemetryVar& var : *sensor.getConstVariables())
            stored += var.count();
    }
    out << "database:          " << (database ? "ready" : "not ready") << "\n"
        << "frames:            " << stream.size() << " (" << messages << " messages and alarms)\n"
        << "values sent:       " << values << ", stored: " << stored << "\n"
        << "signals:           " << signalCount << "\n"
        << "wall time:         " << wall << " s\n"
        << "CPU time:          " << cpu << " s\n"
        << "frames per second: " << qRound64(double(stream.size()) / wall) << "\n"
        << "CPU per frame:     " << cpu * 1e9 / double(stream.size()) << " ns\n"
        << "CPU per value:     " << cpu * 1e9 / double(values) << " ns\n";
    // Exit status 0 only when every value sent was stored.
    return stored == values ? 0 : 1;
}
