// Opening a large log in the running program: the main window's own path
// (MainWindow::loadLogFile, as "Open log file" and the command line use it) in a shown
// window, while a 5 ms timer on the GUI thread notes the gaps between its ticks. The
// longest gap is the longest time the window could neither repaint nor react; the total
// is the time from the call until the log is shown.
//
//   build/benchmarks/bench_logopen --write PATH [MB]      writes a native log (300 MB)
//   xvfb-run -a build/benchmarks/bench_logopen PATH       opens it once, prints figures
//   xvfb-run -a build/benchmarks/bench_logopen [MB]       writes a log to a temporary
//                                                         folder first (default 300 MB)
//   xvfb-run -a build/benchmarks/bench_logopen --runs N [PATH | MB]
//                                                         N programs reading it spread over
//                                                         threads, each beside one that reads
//                                                         it on one thread, in turn; medians
//
// It opens the log twice in one window: first with the program's new database, which
// learns the log's sensors then (their display defaults are written), then again while
// the first copy is shown. KADREL_BENCH_GAPS=1 lists every gap over 20 ms;
// --one-thread reads the log on one thread.
//
// The log: four sensors with 4 to 8 parameters each, every sensor sampled every 20 ms,
// a message every five seconds, as the program writes it. The program runs with a data
// folder of its own (the data folder is made in a temporary folder) and without the
// windows of the libraries above the shell: the figures are those of the shell and the
// telemetry library. Exit status 1 when the log did not load.

#include "csvlogloader.h"
#include "mainwindow.h"
#include "startup.h"
#include "telemetrydata.h"

#include "benchnativelog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct SensorLayout
{
    quint32 id;
    const char* name;
    int params;
};

const std::vector<SensorLayout> kSensors = {
    {0x0001A401, "Vario", 8}, {0x0002A451, "MUI", 4}, {0x0003B102, "GPS", 6}, {0x0004C723, "RPM", 5}};

QByteArray idField(quint32 id)
{
    return QByteArray::number(id & 0xFFFF).rightJustified(5, '0')
           + QByteArray::number(id >> 16).rightJustified(5, '0');
}

// Writes a native log of about megabytes; false when the file cannot be written.
bool writeLog(const QString& path, double megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = "# Benchmark\n# \n";
    for (const SensorLayout& sensor : kSensors) {
        text += "000000000;" + idField(sensor.id) + ";0;" + sensor.name + "; \n";
        for (int p = 1; p <= sensor.params; ++p)
            text += "000000000;" + idField(sensor.id) + ';' + QByteArray::number(p) + ";Param "
                    + QByteArray::number(p) + ';' + (p % 2 ? "m" : "V") + '\n';
    }
    const qint64 target = qint64(megabytes * 1e6);
    qint64 written = 0;
    quint32 random = 42;
    std::vector<int> values(64, 500);
    for (long round = 0; written + text.size() < target; ++round) {
        const long time = round * 20 + 1;
        for (size_t s = 0; s < kSensors.size(); ++s) {
            const SensorLayout& sensor = kSensors[s];
            text += QByteArray::number(qlonglong(time + long(s))).rightJustified(9, '0') + ';'
                    + idField(sensor.id);
            for (int p = 1; p <= sensor.params; ++p) {
                random = random * 1103515245u + 12345u;
                int& value = values[s * 16 + size_t(p)];
                value += int((random >> 16) % 21) - 10;
                const int type = p % 4 == 0 ? 1 : (p % 4 == 1 ? 4 : (p % 4 == 2 ? 8 : 0));
                const int raw = type == 0 ? qBound(-128, value, 127) : value * 37;
                text += ';' + QByteArray::number(p) + ';' + QByteArray::number(type) + ';'
                        + QByteArray::number(p % 3) + ';' + QByteArray::number(raw);
            }
            text += '\n';
        }
        if (round % 250 == 0)
            text += QByteArray::number(qlonglong(time + 7)).rightJustified(9, '0') + ';'
                    + idField(kSensors[0].id) + ";15;16;0;Low voltage;3;3\n";
        if (text.size() > (1 << 22)) {
            if (file.write(text) != text.size())
                return false;
            written += text.size();
            text.clear();
        }
    }
    if (file.write(text) != text.size())
        return false;
    return file.flush();
}

LogFileLoader* oneThreadLoader(QIODevice* device)
{
    auto* loader = new CSVLogLoader(device);
    loader->setReading(256 << 10, 256 << 10, 1);
    return loader;
}

struct Figures
{
    double totalMs = 0;
    double longestGapMs = 0;
    long ticks = 0;
    bool loaded = false;
    long samples = 0;
};

// One call of the main window's log opening with the tick timer running.
Figures openOnce(QApplication& app, MainWindow* window, const QString& path)
{
    Figures figures;
    const bool listGaps = qEnvironmentVariableIsSet("KADREL_BENCH_GAPS");
    // The gaps between ticks: a tick that comes late shows how long the GUI thread was
    // busy.
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double gap = double(now - last) / 1e6;
        figures.longestGapMs = std::max(figures.longestGapMs, gap);
        if (listGaps && gap > 20)
            std::fprintf(stderr, "gap %.1f ms ending at %.1f ms\n", gap, double(now) / 1e6);
        last = now;
        ++figures.ticks;
    });
    clock.start();
    ticker.start();
    QElapsedTimer total;
    total.start();
    window->loadLogFile(path);
    figures.totalMs = double(total.nsecsElapsed()) / 1e6;
    // A call that held the thread the whole time shows as one gap at the next tick.
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 100)
        app.processEvents(QEventLoop::AllEvents, 5);
    ticker.stop();

    const TelemetryDataPackage* package = window->telemetry()->getPackage();
    figures.loaded = !package->isEmpty();
    for (const TelemetrySensor& sensor : *package->getConstData()) {
        for (const TelemetryVar& var : *sensor.getConstVariables())
            figures.samples += var.count();
    }
    return figures;
}

// Opens the log twice in one shown window: first with a new data folder, whose
// database learns the log's sensors then, and again with the first log shown.
std::vector<Figures> openInWindow(QApplication& app, int argc, char** argv, const QString& path)
{
    std::vector<Figures> runs;
    StartUp startUp(app, argc, argv);
    if (!startUp.initialise())
        return runs;
    MainWindow* window = startUp.mainWindow();
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        app.processEvents(QEventLoop::AllEvents, 5);
    QTimer::singleShot(0, window, [&] {
        runs.push_back(openOnce(app, window, path));
        runs.push_back(openOnce(app, window, path));
        window->close();
    });
    startUp.exec();
    return runs;
}

} // namespace

// The longest gaps of the first and second open a child program printed; false when it
// did not load the log.
bool childGaps(const QString& program, const QString& path, bool oneThread, double gaps[2])
{
    QProcess child;
    QStringList arguments{path};
    if (oneThread)
        arguments.prepend(QStringLiteral("--one-thread"));
    child.start(program, arguments);
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return false;
    int found = 0;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const int at = line.indexOf("longest GUI block ");
        if (at >= 0 && found < 2)
            gaps[found++] = line.mid(at + 18).split(' ').value(0).toDouble();
    }
    return found == 2;
}

// --runs: the two readings in turn, each in a program of its own.
int compareReadings(const QString& program, const QString& path, int runs)
{
    QVector<double> gaps[2][2]; // [one thread][second open]
    for (int run = 0; run < runs; ++run) {
        for (const bool oneThread : {false, true}) {
            double gap[2] = {0, 0};
            if (!childGaps(program, path, oneThread, gap)) {
                std::fprintf(stderr, "the log did not load\n");
                return 1;
            }
            std::printf("run %d, %s: longest GUI block %.1f ms first open, %.1f ms second open\n", run + 1,
                        oneThread ? "one thread" : "spread", gap[0], gap[1]);
            std::fflush(stdout);
            gaps[oneThread][0].append(gap[0]);
            gaps[oneThread][1].append(gap[1]);
        }
    }
    for (const bool oneThread : {false, true}) {
        for (int open = 0; open < 2; ++open) {
            const QVector<double>& v = gaps[oneThread][open];
            std::printf("%s, %s open: longest GUI block median %.1f ms (%.1f-%.1f)\n",
                        oneThread ? "one thread" : "spread", open ? "second" : "first", bench::median(v),
                        *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
        }
    }
    return 0;
}

int main(int argc, char* argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "--write") == 0) {
        const double megabytes = argc > 3 ? QByteArray(argv[3]).toDouble() : 300.0;
        if (!writeLog(QString::fromLocal8Bit(argv[2]), megabytes)) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    int runs = 0;
    bool oneThread = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = QByteArray(argv[++i]).toInt();
        else if (qstrcmp(argv[i], "--one-thread") == 0)
            oneThread = true;
        else
            rest.push_back(argv[i]);
    }
    argc = int(rest.size());
    rest.push_back(nullptr);
    argv = rest.data();

    // The program's data folder in a temporary folder of its own.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    // Only the program name goes to the program: a log path would be opened at start-up.
    int programArgc = 1;
    char* programArgv[] = {argv[0], nullptr};
    QApplication app(programArgc, programArgv);
    if (oneThread)
        TelemetryData::setLoaderFactory(TelemetryData::NativeLog, oneThreadLoader);

    QString path;
    QTemporaryDir logFolder;
    const QByteArray first = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    bool isNumber = false;
    const double megabytes = first.isEmpty() ? 300.0 : first.toDouble(&isNumber);
    if (!first.isEmpty() && !isNumber) {
        path = QString::fromLocal8Bit(argv[1]);
    } else {
        path = logFolder.filePath(QStringLiteral("bench.log"));
        if (!writeLog(path, megabytes)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    if (runs > 0)
        return compareReadings(QCoreApplication::applicationFilePath(), path, runs);

    const std::vector<Figures> runsDone = openInWindow(app, programArgc, programArgv, path);
    bool loaded = runsDone.size() == 2;
    const char* const names[] = {"first open (new sensors)", "second open (log shown)"};
    std::printf("log: %.1f MB, %s\n", double(QFileInfo(path).size()) / 1e6,
                oneThread ? "read on one thread" : "read spread over threads");
    for (size_t i = 0; i < runsDone.size(); ++i) {
        const Figures& f = runsDone[i];
        loaded = loaded && f.loaded;
        std::printf("%s: %s, %ld samples, total %.0f ms, longest GUI block %.1f ms (%ld ticks of 5 ms)\n",
                    names[i], f.loaded ? "loaded" : "NOT LOADED", f.samples, f.totalMs, f.longestGapMs,
                    f.ticks);
    }
    std::fflush(stdout);
    return loaded ? 0 : 1;
}
