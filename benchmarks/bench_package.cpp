// Loads one million samples into a telemetry package the way the log readers do
// (append per parameter, then normalise) and reports time and memory per sample.
//
//   build/benchmarks/bench_package [samples]

#include "telemetrydatapackage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <sys/resource.h>

namespace {

long peakRssKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const long samples = argc > 1 ? QByteArray(argv[1]).toLong() : 1000000;
    const int sensors = 10;
    const int params = 10;
    const long perParam = samples / (sensors * params);
    QTextStream out(stdout);

    const long rssBefore = peakRssKiB();
    QElapsedTimer timer;
    timer.start();

    TelemetryDataPackage package;
    const long t0 = 1700000000000L;
    for (int s = 0; s < sensors; ++s) {
        TelemetrySensor sensor(uint(0x10000 * s + 0xA400), QStringLiteral("Sensor %1").arg(s));
        for (int p = 1; p <= params; ++p)
            sensor.addVariable(TelemetryVar(p, QStringLiteral("Value %1").arg(p), "m"), true);
        package.getData()->append(sensor);
    }
    // Interleaved arrival, as lines of a log arrive: every parameter gets one sample per step.
    for (long i = 0; i < perParam; ++i) {
        for (TelemetrySensor& sensor : *package.getData()) {
            for (TelemetryVar& var : *sensor.getVariables())
                var.addItem(TelemetryItem(1, 2, int(i % 5000) - 2500, t0 + i * 100), false);
        }
    }
    const qint64 filled = timer.nsecsElapsed();
    package.setFirstTimestamp(t0);
    package.normalize();
    const qint64 total = timer.nsecsElapsed();

    // A lookup walk over the whole log, as a graph repaint does.
    timer.restart();
    double sum = 0;
    const TelemetryVar* var = package.getConstParamById(0xA400, 5);
    int hint = 0;
    for (long ms = 0; ms < package.getMaxTimestamp(); ms += 50)
        sum += var->getRawDoubleAt(ms / 1000.0, TelemetryVar::Linear, &hint);
    const qint64 walk = timer.nsecsElapsed();

    const long loaded = perParam * sensors * params;
    const long rssAfter = peakRssKiB();
    out << "samples:            " << loaded << "\n";
    out << "fill:               " << filled / 1e6 << " ms (" << double(filled) / loaded << " ns/sample)\n";
    out << "fill + normalise:   " << total / 1e6 << " ms (" << double(total) / loaded << " ns/sample)\n";
    out << "peak memory growth: " << (rssAfter - rssBefore) / 1024.0 << " MiB ("
        << (rssAfter - rssBefore) * 1024.0 / loaded << " bytes/sample)\n";
    out << "sizeof(TelemetryItem): " << sizeof(TelemetryItem) << " bytes\n";
    out << "lookup walk:        " << walk / 1e6 << " ms for " << package.getMaxTimestamp() / 50
        << " lookups (checksum " << sum << ")\n";
    return 0;
}
