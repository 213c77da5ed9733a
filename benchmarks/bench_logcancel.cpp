// Cancelling the load of a large native log, and the memory and time of whole loads: the
// reading spread over threads beside the reading of one thread, alternating, in one run.
//
//   build/benchmarks/bench_logcancel [options] [PATH | MB]
//     PATH       a native log to load (else one is written to a temporary folder: 620 MB)
//     --busy N   N busy processes beside the loads (spinning on a core each; default 0)
//     --runs R   cancels of each reading (default 9; with --memory, loads of each: 5)
//     --after MS cancel this long after the load started (default 80)
//     --memory   instead: the peak resident memory, the resident memory kept after the load
//                and the time of whole loads, each load in a process of its own, on logs
//                written one after the other: one whose first sensor reports only in its
//                first seconds (early, 336 MB unless MB is given), one whose first 2,000
//                rounds also carry a sensor of 30 parameters (wide, 336 MB unless MB is
//                given), an even one (even, 300 MB), one whose four sensors carry 250
//                parameters each in the first 24 rounds and 6 after them (silent, 336 MB
//                unless MB is given) and one whose first sensor carries 255 parameters in
//                the first 90 rounds (silentone, 60 MB); on PATH alone when it is given
//     --logs L   with --memory: only these of the logs, by name, separated by commas
//     --memory-child PATH   one whole load of PATH in this process (KADREL_BENCH_ONE_THREAD=1:
//                on one thread); prints its milliseconds, peak and kept resident KiB
//     --write early|wide|even|silent|silentone PATH [MB]   writes one of the logs of --memory
//
// A cancel is timed from LogLoadJob::cancel() until the job's thread has ended (wait()
// returns): the time the user waits after Cancel before the window can go on. The peak is
// the process's resident peak (VmHWM): a process loads one log once.

#include "csvlogloader.h"
#include "logloadjob.h"
#include "telemetrydata.h"

#include "benchclock.h"
#include "benchnativelog.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool g_oneThread = false;

LogFileLoader* readingLoader(QIODevice* device)
{
    auto* loader = new CSVLogLoader(device);
    if (g_oneThread)
        loader->setReading(256 << 10, 256 << 10, 1);
    return loader;
}

enum class Skew {
    EarlySensor, // the first sensor reports only in the first 20 seconds, the others throughout
    WideHead,    // four sensors throughout, and in the first 2,000 rounds a fifth of 30 parameters
    SilentMany,  // four sensors of 250 parameters in the first 24 rounds, of 6 after them
    SilentOne    // four sensors of 6 parameters, the first of 255 in the first 90 rounds
};

// Parameters of sensor s in the given round of a log of that skew.
int paramsOf(Skew skew, int s, qint64 round)
{
    if (skew == Skew::WideHead && s == 4)
        return 30;
    if (skew == Skew::SilentMany)
        return round < 24 ? 250 : 6;
    if (skew == Skew::SilentOne && s == 0)
        return round < 90 ? 255 : 6;
    return 6;
}

// A log whose head holds samples of parameters that report little or nothing after it: the
// room estimated from the head for them is never filled.
bool writeSkewedLog(const QString& path, qint64 bytes, Skew skew)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = "# Benchmark\n# \n";
    const auto id = [](int s) {
        return QByteArray::number(0xA400 + s).rightJustified(5, '0') + QByteArray::number(s + 1).rightJustified(5, '0');
    };
    const int wideSensor = 4;
    const int sensors = skew == Skew::WideHead ? 5 : 4;
    for (int s = 0; s < sensors; ++s) {
        text += "000000000;" + id(s) + ";0;Sensor " + QByteArray::number(s) + "; \n";
        for (int p = 1; p <= paramsOf(skew, s, 0); ++p)
            text += "000000000;" + id(s) + ';' + QByteArray::number(p) + ";Value " + QByteArray::number(p) + ";m\n";
    }
    qint64 written = 0;
    for (qint64 t = 0, round = 0; written + text.size() < bytes; t += 20, ++round) {
        const int first = skew == Skew::EarlySensor && t >= 20000 ? 1 : 0;
        const int last = skew == Skew::WideHead && round < 2000 ? wideSensor : 3;
        for (int s = first; s <= last; ++s) {
            text += QByteArray::number(t + 1).rightJustified(9, '0') + ';' + id(s);
            for (int p = 1; p <= paramsOf(skew, s, round); ++p)
                text += ';' + QByteArray::number(p) + ";1;2;" + QByteArray::number((t / 20 + p * 37) % 4000);
            text += '\n';
        }
        if (text.size() > (4 << 20)) {
            if (file.write(text) != text.size())
                return false;
            written += text.size();
            text.clear();
        }
    }
    return file.write(text) == text.size() && file.flush();
}

bool writeLog(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Written in parts of 64 MB: the same text as bench::nativeLog's, without holding it all.
    const QByteArray part = bench::nativeLog(qMin<qint64>(bytes, 64 << 20));
    qint64 written = 0;
    while (written < bytes) {
        const QByteArray piece = written == 0 ? part : part.mid(part.indexOf("\n0000") + 1);
        if (file.write(piece) != piece.size())
            return false;
        written += piece.size();
    }
    return file.flush();
}

// The logs of --memory, in the order they are measured.
struct LogKind
{
    const char* name;
    const char* title;
    // Its size unless one is given; sized: --memory takes the size given for it.
    double megabytes;
    bool sized;
    bool (*write)(const QString& path, qint64 bytes);
};

const LogKind kLogKinds[] = {
    {"early", "log whose first sensor reports only at its start", 336, true,
     [](const QString& path, qint64 bytes) { return writeSkewedLog(path, bytes, Skew::EarlySensor); }},
    {"wide", "log whose first 2,000 rounds carry 30 more parameters", 336, true,
     [](const QString& path, qint64 bytes) { return writeSkewedLog(path, bytes, Skew::WideHead); }},
    {"even", "even log", 300, false, writeLog},
    {"silent", "log whose four sensors carry 250 parameters in the first 24 rounds, 6 after them", 336, true,
     [](const QString& path, qint64 bytes) { return writeSkewedLog(path, bytes, Skew::SilentMany); }},
    {"silentone", "log whose first sensor carries 255 parameters in the first 90 rounds, 6 after them", 60, false,
     [](const QString& path, qint64 bytes) { return writeSkewedLog(path, bytes, Skew::SilentOne); }},
};

const LogKind* logKind(const QByteArray& name)
{
    for (const LogKind& kind : kLogKinds) {
        if (name == kind.name)
            return &kind;
    }
    return nullptr;
}

// A figure of /proc/self/status in KiB (VmRSS, VmHWM); -1 when it cannot be read.
long statusKiB(const QByteArray& name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The child of --memory: loads the log whole and prints the milliseconds of the load, the
// process's resident peak and the resident memory the package keeps.
int memoryChild(const QString& path)
{
    const long before = statusKiB("VmRSS");
    LogLoadJob job(path);
    const double start = bench::wallSeconds();
    job.run();
    const double ms = (bench::wallSeconds() - start) * 1000;
    if (job.status() != LogLoadJob::Loaded)
        return 1;
    TelemetryDataPackage package = job.takePackage();
    std::printf("%.1f %ld %ld\n", ms, statusKiB("VmHWM"), statusKiB("VmRSS") - before);
    return 0;
}

struct LoadFigures
{
    double ms = 0;
    long peakKiB = 0;
    long keptKiB = 0;
};

// One whole load in a process of its own; false when it failed.
bool loadInChild(const QString& program, const QString& path, bool oneThread, LoadFigures* figures)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KADREL_BENCH_ONE_THREAD"), oneThread ? QStringLiteral("1") : QStringLiteral("0"));
    child.setProcessEnvironment(env);
    child.start(program, {QStringLiteral("--memory-child"), path});
    child.waitForFinished(-1);
    const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
    figures->ms = out.value(0).toDouble();
    figures->peakKiB = out.value(1).toLong();
    figures->keptKiB = out.value(2).toLong();
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && out.size() == 3;
}

QString range(const QVector<double>& v)
{
    if (v.isEmpty())
        return QStringLiteral("-");
    return QStringLiteral("median %1, range %2-%3")
        .arg(bench::median(v), 0, 'f', 2)
        .arg(*std::min_element(v.begin(), v.end()), 0, 'f', 2)
        .arg(*std::max_element(v.begin(), v.end()), 0, 'f', 2);
}

// The spread reading beside the one of one thread on one log, alternating; false when a
// load failed.
bool compareLoads(const QString& program, const QString& name, const QString& path, int runs)
{
    std::printf("%s, %.0f MB:\n", qPrintable(name), QFile(path).size() / 1e6);
    QVector<double> spreadPeak, singlePeak, spreadMs, singleMs, peakRatios, timeRatios, keptRatios;
    bool ok = true;
    for (int run = 0; run < runs; ++run) {
        LoadFigures spread, single;
        if (!loadInChild(program, path, false, &spread) || !loadInChild(program, path, true, &single)) {
            ok = false;
            continue;
        }
        spreadPeak.append(spread.peakKiB / 1024.0);
        singlePeak.append(single.peakKiB / 1024.0);
        spreadMs.append(spread.ms);
        singleMs.append(single.ms);
        peakRatios.append(double(spread.peakKiB) / double(single.peakKiB));
        timeRatios.append(spread.ms / single.ms);
        if (single.keptKiB > 0)
            keptRatios.append(double(spread.keptKiB) / double(single.keptKiB));
        std::printf("  run %d: spread %.0f ms, peak %.1f MB, keeps %.1f MB; one thread %.0f ms, peak %.1f MB, "
                    "keeps %.1f MB\n",
                    run + 1, spread.ms, spread.peakKiB / 1024.0, spread.keptKiB / 1024.0, single.ms,
                    single.peakKiB / 1024.0, single.keptKiB / 1024.0);
        std::fflush(stdout);
    }
    std::printf("  peak resident, spread %.1f MB, one thread %.1f MB (medians); spread / one thread: %s\n",
                bench::median(spreadPeak), bench::median(singlePeak), qPrintable(range(peakRatios)));
    std::printf("  load time, spread %.0f ms, one thread %.0f ms (medians); spread / one thread: %s\n",
                bench::median(spreadMs), bench::median(singleMs), qPrintable(range(timeRatios)));
    std::printf("  resident after the load, spread / one thread: %s\n", qPrintable(range(keptRatios)));
    std::fflush(stdout);
    return ok;
}

// Busy processes: each spins until it is killed.
std::vector<pid_t> startBusy(int count)
{
    std::vector<pid_t> busy;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            volatile unsigned long spin = 0;
            for (;;)
                spin = spin + 1;
        }
        if (pid > 0)
            busy.push_back(pid);
    }
    return busy;
}

void stopBusy(const std::vector<pid_t>& busy)
{
    for (const pid_t pid : busy)
        kill(pid, SIGKILL);
    for (const pid_t pid : busy)
        waitpid(pid, nullptr, 0);
}

struct Figures
{
    QVector<double> ms;
    double worst() const { return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// Starts a load, cancels it after ms and times until its thread ended; -1 when the load
// was over before the cancel.
double cancelOnce(const QString& path, bool oneThread, int afterMs)
{
    g_oneThread = oneThread;
    LogLoadJob job(path);
    job.start();
    QThread::msleep(afterMs);
    const double cancelled = bench::wallSeconds();
    job.cancel();
    job.wait();
    const double ended = bench::wallSeconds();
    if (job.status() != LogLoadJob::Cancelled)
        return -1;
    return (ended - cancelled) * 1000;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--memory-child") {
        QCoreApplication app(argc, argv);
        qInstallMessageHandler(bench::dropMessages);
        g_oneThread = QByteArray(qgetenv("KADREL_BENCH_ONE_THREAD")) == "1";
        TelemetryData::setLoaderFactory(TelemetryData::NativeLog, readingLoader);
        return memoryChild(QString::fromLocal8Bit(argv[2]));
    }

    if (argc >= 4 && QByteArray(argv[1]) == "--write") {
        const LogKind* kind = logKind(argv[2]);
        const double megabytes = argc >= 5 ? QByteArray(argv[4]).toDouble() : 0;
        const qint64 bytes = qint64((megabytes > 0 ? megabytes : (kind ? kind->megabytes : 0)) * 1e6);
        return kind && kind->write(QString::fromLocal8Bit(argv[3]), bytes) ? 0 : 1;
    }

    QCoreApplication app(argc, argv);
    qInstallMessageHandler(bench::dropMessages);
    TelemetryData::setLoaderFactory(TelemetryData::NativeLog, readingLoader);
    int busyCount = 0;
    int runs = 0;
    int afterMs = 80;
    bool memory = false;
    QStringList logs;
    QString path;
    double megabytes = 0;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--busy") && i + 1 < args.size())
            busyCount = args[++i].toInt();
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = args[++i].toInt();
        else if (args[i] == QLatin1String("--after") && i + 1 < args.size())
            afterMs = args[++i].toInt();
        else if (args[i] == QLatin1String("--memory"))
            memory = true;
        else if (args[i] == QLatin1String("--logs") && i + 1 < args.size())
            logs = args[++i].split(QLatin1Char(','));
        else if (args[i].toDouble() > 0)
            megabytes = args[i].toDouble();
        else
            path = args[i];
    }
    if (runs <= 0)
        runs = memory ? 5 : 9;
    for (const QString& name : logs) {
        if (!logKind(name.toLatin1())) {
            std::fprintf(stderr, "no log %s\n", qPrintable(name));
            return 1;
        }
    }

    QTemporaryDir dir;
    const QString written = dir.filePath(QStringLiteral("bench.log"));
    const auto writeTo = [&written](bool ok) {
        if (!ok)
            std::fprintf(stderr, "cannot write %s\n", qPrintable(written));
        return ok;
    };
    std::printf("%d busy processes beside\n", busyCount);
    const std::vector<pid_t> busy = startBusy(busyCount);
    int status = 0;
    if (memory) {
        const QString program = app.applicationFilePath();
        if (!path.isEmpty()) {
            if (!compareLoads(program, path, path, runs))
                status = 1;
        } else {
            for (const LogKind& kind : kLogKinds) {
                if (!logs.isEmpty() && !logs.contains(QLatin1String(kind.name)))
                    continue;
                const double mb = megabytes > 0 && kind.sized ? megabytes : kind.megabytes;
                if (!writeTo(kind.write(written, qint64(mb * 1e6)))
                    || !compareLoads(program, QString::fromLatin1(kind.title), written, runs)) {
                    status = 1;
                    break;
                }
            }
        }
    } else {
        if (path.isEmpty()) {
            path = written;
            if (!writeTo(writeLog(path, qint64((megabytes > 0 ? megabytes : 620) * 1e6)))) {
                stopBusy(busy);
                return 1;
            }
        }
        std::printf("log %s, %.0f MB\n", qPrintable(path), QFile(path).size() / 1e6);
        Figures spread;
        Figures single;
        for (int run = 0; run < runs; ++run) {
            for (const bool oneThread : {false, true}) {
                const double ms = cancelOnce(path, oneThread, afterMs);
                if (ms >= 0)
                    (oneThread ? single : spread).ms.append(ms);
                else
                    std::printf("load ended before the cancel\n");
            }
        }
        std::printf("cancel to end, spread:     median %.1f ms, worst %.1f ms (%d runs)\n", bench::median(spread.ms),
                    spread.worst(), spread.ms.size());
        std::printf("cancel to end, one thread: median %.1f ms, worst %.1f ms (%d runs)\n", bench::median(single.ms),
                    single.worst(), single.ms.size());
    }
    stopBusy(busy);
    return status;
}
