// Builds the data table for a 24-hour log sampled every 100 ms with 10 parameters (one
// sample each 100 ms, values that change every sample), then writes it as CSV and as a
// workbook, and reports the time and memory of each step. The table's memory is the rise
// of the resident size while it is built; the peak is the process's highest resident
// size so far (the log itself included).
//
//   build/benchmarks/bench_datatable [hours] [output folder]

#include "benchclock.h"
#include "datatableexport.h"
#include "datatablemodel.h"
#include "telemetrysensor.h"
#include "telemetryvar.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const int kParameters = 10;
const int kPeriodMs = 100;

double residentMB()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(bench::dropMessages);
    const double hours = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 24.0;
    QTemporaryDir temp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    QTextStream out(stdout);

    const long endMs = long(hours * 3600000.0);
    TelemetrySensor sensor(1, QStringLiteral("Bench"));
    for (int p = 1; p <= kParameters; ++p) {
        TelemetryVar var(p, QStringLiteral("Parameter %1").arg(p), QStringLiteral("m"));
        var.reserve(int(endMs / kPeriodMs) + 1);
        for (long t = 0, i = 0; t <= endMs; t += kPeriodMs, ++i)
            var.addItem(TelemetryItem(8, 2, int(100000 * std::sin(i * 0.001 * p)) + int(i % 7), t), false);
        sensor.addVariable(var, false);
    }
    QVector<const TelemetryVar*> vars;
    for (const TelemetryVar& var : *sensor.getConstVariables())
        vars.append(&var);
    out << QString::asprintf("log: %.1f h, %d parameters x %ld samples, resident %.0f MB\n", hours, kParameters,
                             endMs / kPeriodMs + 1, residentMB());

    DataTableModel model;
    const double before = residentMB();
    double start = bench::wallSeconds();
    const double cpuStart = bench::cpuSeconds();
    model.resetSensors(vars);
    const double buildSeconds = bench::wallSeconds() - start;
    out << QString::asprintf("table: %d rows x %d columns in %.3f s (%.3f s CPU), +%.0f MB resident (peak %.0f MB)\n",
                             model.rowCount(), model.columnCount(), buildSeconds, bench::cpuSeconds() - cpuStart,
                             residentMB() - before, peakMB());
    // Built again with the same options, as a change of a column rebuilds it.
    start = bench::wallSeconds();
    model.resetSensors(vars);
    out << QString::asprintf("table rebuilt in %.3f s\n", bench::wallSeconds() - start);
    out.flush();

    const DataTableModel::Snapshot table = model.snapshot();
    QString error;
    const QString csvPath = QDir(folder).filePath("bench.csv");
    start = bench::wallSeconds();
    const bool csv = DataTableExport::writeCsv(table, csvPath, nullptr, &error);
    out << QString::asprintf("CSV: %s in %.2f s, %.0f MB file (peak %.0f MB)\n", csv ? "written" : "FAILED",
                             bench::wallSeconds() - start, QFileInfo(csvPath).size() / 1048576.0, peakMB());
    out.flush();

    const QString bookPath = QDir(folder).filePath("bench.xlsx");
    start = bench::wallSeconds();
    const bool book = DataTableExport::writeWorkbook(table, bookPath, nullptr, &error);
    out << QString::asprintf("workbook: %s in %.2f s, %.0f MB file (peak %.0f MB)%s\n",
                             book ? "written" : "refused or FAILED", bench::wallSeconds() - start,
                             QFileInfo(bookPath).size() / 1048576.0, peakMB(),
                             book ? "" : qPrintable(" - " + error));
    return csv && book ? 0 : 1;
}
