// Loads large log files through TelemetryData::loadData and reports their throughput.
//
//   build/benchmarks/bench_logload [native MB] [NMEA MB]     (defaults 100 and 20)
//   build/benchmarks/bench_logload --write PATH [MB]          writes the native log (100 MB)
//   build/benchmarks/bench_logload PATH                       loads that log once
//
// The last form is the whole program's work on one file (start-up, load and
// normalisation, without a database) for timing the process from outside beside
// another reader of the same file.
//
// In a temporary folder it writes a native log (four sensors with 4 to 8 parameters,
// every sensor sampled every 20 ms, a message every few seconds) through the native log
// writer, an NMEA log of a receiver sending GGA, GSA, three GSV, RMC and VTG once a
// second, and one of the same size with only GGA and RMC (every line a fix, the slowest
// case); then it loads each three times and reports the best and the median wall time,
// the best CPU time and MB/s. The writer's time is reported as well.

#include "config.h"
#include "database.h"
#include "telemetrydata.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include "benchclock.h"

#include <ctime>
#include <vector>

namespace {

using bench::cpuSeconds;
using bench::dropMessages;
using bench::wallSeconds;

struct SensorLayout
{
    quint32 id;
    const char* name;
    int params;
};

// A package whose native log is about megabytes long.
TelemetryDataPackage makePackage(double megabytes)
{
    const std::vector<SensorLayout> layouts = {
        {0x0001A401, "Vario", 8}, {0x0002A451, "MUI", 4}, {0x0003B102, "GPS", 6}, {0x0004C723, "RPM", 5}};
    // Bytes of one round of lines (four line heads, 23 values), as measured.
    const double bytesPerRound = 360.0;
    const long rounds = long(megabytes * 1e6 / bytesPerRound);

    TelemetryDataPackage package;
    package.setModelName(QStringLiteral("Benchmark"));
    QRandomGenerator random(42);
    for (const SensorLayout& layout : layouts) {
        TelemetrySensor sensor(layout.id, QString::fromLatin1(layout.name));
        for (int p = 1; p <= layout.params; ++p) {
            TelemetryVar var(p, QStringLiteral("Param %1").arg(p), p % 2 ? QStringLiteral("m") : QStringLiteral("V"));
            var.reserve(int(rounds));
            const int type = p % 4 == 0 ? 1 : (p % 4 == 1 ? 4 : (p % 4 == 2 ? 8 : 0));
            int value = int(random.bounded(1000));
            for (long r = 0; r < rounds; ++r) {
                value += int(random.bounded(21)) - 10;
                const int raw = type == 0 ? qBound(-128, value, 127) : value * 37;
                var.addItem(TelemetryItem(type, p % 3, raw, r * 20 + (layout.id & 3)), false);
            }
            sensor.addVariable(var, false);
        }
        package.getData()->append(sensor);
    }
    for (long r = 0; r < rounds; r += 250)
        package.getMessages()->add(TelemetryMessage(layouts[0].id, r * 20 + 7, QStringLiteral("Low voltage"),
                                                    3, TelemetryMessage::ClassWarning));
    return package;
}

QByteArray sentence(const QByteArray& body)
{
    uchar sum = 0;
    for (const char c : body)
        sum ^= uchar(c);
    return '$' + body + '*' + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

QByteArray coordinate(double degrees, int degreeDigits)
{
    const double magnitude = std::fabs(degrees);
    const int whole = int(magnitude);
    const double minutes = (magnitude - whole) * 60.0;
    return QByteArray::number(whole).rightJustified(degreeDigits, '0')
           + QByteArray::number(minutes, 'f', 4).rightJustified(7, '0');
}

// An NMEA log of about megabytes, one fix a second over days; all sentences of a
// receiver, or only the two that carry fixes.
QByteArray makeNmea(double megabytes, bool allSentences)
{
    QByteArray text;
    text.reserve(int(megabytes * 1e6) + 1000);
    double latitude = 49.5;
    double longitude = 14.25;
    double altitude = 420.0;
    for (long second = 0; text.size() < megabytes * 1e6; ++second) {
        const long day = second / 86400;
        const long inDay = second % 86400;
        const QByteArray time = QStringLiteral("%1%2%3.00")
                                    .arg(inDay / 3600, 2, 10, QLatin1Char('0'))
                                    .arg(inDay / 60 % 60, 2, 10, QLatin1Char('0'))
                                    .arg(inDay % 60, 2, 10, QLatin1Char('0'))
                                    .toLatin1();
        const QByteArray date = QStringLiteral("%1%2%3").arg(1 + day % 28, 2, 10, QLatin1Char('0'))
                                    .arg(5, 2, 10, QLatin1Char('0')).arg(24).toLatin1();
        latitude += 0.00001;
        longitude += 0.000013;
        altitude += std::sin(double(second) / 300.0) * 0.5;
        const QByteArray lat = coordinate(latitude, 2) + ",N";
        const QByteArray lon = coordinate(longitude, 3) + ",E";
        text += sentence("GPGGA," + time + ',' + lat + ',' + lon + ",1,09,0.9,"
                         + QByteArray::number(altitude, 'f', 1) + ",M,45.0,M,,");
        if (allSentences) {
            text += sentence("GPGSA,A,3,04,05,09,12,16,20,23,25,29,,,,1.8,0.9,1.5");
            text += sentence("GPGSV,3,1,11,04,45,100,38,05,30,200,35,09,60,300,40,12,15,050,30");
            text += sentence("GPGSV,3,2,11,16,25,150,33,20,70,250,42,23,10,350,28,25,35,020,36");
            text += sentence("GPGSV,3,3,11,29,50,080,39,31,05,180,20,32,20,270,31");
        }
        text += sentence("GPRMC," + time + ",A," + lat + ',' + lon + ",012.4,087.5," + date + ",002.1,E");
        if (allSentences)
            text += sentence("GPVTG,087.5,T,085.4,M,012.4,N,023.0,K");
    }
    return text;
}

struct Result
{
    double bestWall = 0;
    double medianWall = 0;
    double bestCpu = 0;
    long samples = 0;
};

Result measure(const QString& path, int runs, bool withDatabase = true)
{
    std::vector<double> walls;
    std::vector<double> cpus;
    Result result;
    for (int i = 0; i < runs; ++i) {
        TelemetryData data;
        // Measured with the defaults lookups the program makes.
        if (withDatabase)
            data.setSensorDefaults(Config::isDatabaseReady() ? Config::db()->sensorDefaults() : nullptr);
        const double cpu0 = cpuSeconds();
        const double wall0 = wallSeconds();
        const bool loaded = data.loadData(path);
        walls.push_back(wallSeconds() - wall0);
        cpus.push_back(cpuSeconds() - cpu0);
        if (!loaded)
            return result;
        result.samples = 0;
        for (const TelemetrySensor& sensor : *data.getConstData()) {
            for (const TelemetryVar& var : *sensor.getConstVariables())
                result.samples += var.count();
        }
    }
    std::vector<double> sorted = walls;
    std::sort(sorted.begin(), sorted.end());
    result.bestWall = sorted.front();
    result.medianWall = sorted[sorted.size() / 2];
    result.bestCpu = *std::min_element(cpus.begin(), cpus.end());
    return result;
}

void report(QTextStream& out, const char* label, const QString& path, const Result& r)
{
    const double mb = double(QFile(path).size()) / 1e6;
    out << label << QString::number(mb, 'f', 1) << " MB, " << r.samples << " samples: best "
        << QString::number(r.bestWall * 1000, 'f', 0) << " ms (" << QString::number(mb / r.bestWall, 'f', 1)
        << " MB/s), median " << QString::number(r.medianWall * 1000, 'f', 0) << " ms, CPU "
        << QString::number(r.bestCpu * 1000, 'f', 0) << " ms\n";
    out.flush();
}

// Writes the native log of about megabytes; false when the file cannot be written.
bool writeNative(const QString& path, double megabytes, QTextStream& out)
{
    const TelemetryDataPackage package = makePackage(megabytes);
    const double wall0 = wallSeconds();
    const QByteArray text = package.exportData();
    const double wall = wallSeconds() - wall0;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush())
        return false;
    out << "native writer:  " << QString::number(text.size() / 1e6, 'f', 1) << " MB in "
        << QString::number(wall * 1000, 'f', 0) << " ms ("
        << QString::number(text.size() / 1e6 / wall, 'f', 1) << " MB/s)\n";
    out.flush();
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QTextStream out(stdout);
    if (argc >= 3 && qstrcmp(argv[1], "--write") == 0)
        return writeNative(QString::fromLocal8Bit(argv[2]), argc > 3 ? QByteArray(argv[3]).toDouble() : 100.0, out)
                   ? 0
                   : 1;

    bool isNumber = false;
    const double nativeMb = argc > 1 ? QByteArray(argv[1]).toDouble(&isNumber) : 100.0;
    if (argc > 1 && !isNumber) {
        // One file, loaded once, without the program's settings and database: a new
        // one for each run (tens of synced writes) is no part of loading, and the
        // defaults a log looks up are a few dozen rows in memory.
        QCoreApplication app(argc, argv);
        qInstallMessageHandler(dropMessages);
        const QString path = QString::fromLocal8Bit(argv[1]);
        const Result result = measure(path, 1, false);
        report(out, "log:            ", path, result);
        return result.samples > 0 ? 0 : 1;
    }

    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(dropMessages);
    QDir().mkpath(Config::configLocation());
    const bool database = Config::initializeDb();
    const double nmeaMb = argc > 2 ? QByteArray(argv[2]).toDouble() : 20.0;
    out << "database: " << (database ? "ready" : "not ready") << "\n";

    QTemporaryDir dir;
    const QString nativePath = dir.filePath(QStringLiteral("bench.log"));
    const QString nmeaPath = dir.filePath(QStringLiteral("bench.nmea"));
    const QString fixesPath = dir.filePath(QStringLiteral("fixes.nmea"));
    if (!writeNative(nativePath, nativeMb, out))
        return 1;
    for (const bool all : {true, false}) {
        const QByteArray text = makeNmea(nmeaMb, all);
        QFile file(all ? nmeaPath : fixesPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return 1;
    }

    report(out, "native log:     ", nativePath, measure(nativePath, 3));
    report(out, "NMEA log:       ", nmeaPath, measure(nmeaPath, 3));
    report(out, "NMEA, GGA+RMC:  ", fixesPath, measure(fixesPath, 3));
    return 0;
}
