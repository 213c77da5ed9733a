// Cancelling the load of a large native log, and the memory a finished load keeps: the
// reading spread over threads beside the reading of one thread, alternating, in one run.
//
//   build/benchmarks/bench_logcancel [options] [PATH | MB]
//     PATH       a native log to load (else one is written to a temporary folder: 620 MB)
//     --busy N   N busy processes beside the loads (spinning on a core each; default 0)
//     --runs R   cancels of each reading (default 9)
//     --after MS cancel this long after the load started (default 80)
//     --memory   instead: the resident memory after whole loads of a log whose first
//                sensor reports only in its first seconds (336 MB unless MB is given),
//                each load in a process of its own
//
// A cancel is timed from LogLoadJob::cancel() until the job's thread has ended (wait()
// returns): the time the user waits after Cancel before the window can go on.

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

// A log whose first sensor reports only in its first seconds, the others throughout.
bool writeEarlySensorLog(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = "# Benchmark\n# \n";
    const auto id = [](int s) {
        return QByteArray::number(0xA400 + s).rightJustified(5, '0') + QByteArray::number(s + 1).rightJustified(5, '0');
    };
    for (int s = 0; s < 4; ++s) {
        text += "000000000;" + id(s) + ";0;Sensor " + QByteArray::number(s) + "; \n";
        for (int p = 1; p <= 6; ++p)
            text += "000000000;" + id(s) + ';' + QByteArray::number(p) + ";Value " + QByteArray::number(p) + ";m\n";
    }
    qint64 written = 0;
    for (qint64 t = 0; written + text.size() < bytes; t += 20) {
        // The first sensor: the first 20 seconds only, every 20 ms.
        for (int s = t < 20000 ? 0 : 1; s < 4; ++s) {
            text += QByteArray::number(t + 1).rightJustified(9, '0') + ';' + id(s);
            for (int p = 1; p <= 6; ++p)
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

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The child of --memory: loads the log whole and prints the resident memory it keeps.
int memoryChild(const QString& path)
{
    const long before = residentKiB();
    LogLoadJob job(path);
    job.run();
    if (job.status() != LogLoadJob::Loaded)
        return 1;
    TelemetryDataPackage package = job.takePackage();
    std::printf("%ld %ld\n", before, residentKiB());
    return 0;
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

    QCoreApplication app(argc, argv);
    qInstallMessageHandler(bench::dropMessages);
    TelemetryData::setLoaderFactory(TelemetryData::NativeLog, readingLoader);
    int busyCount = 0;
    int runs = 9;
    int afterMs = 80;
    bool memory = false;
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
        else if (args[i].toDouble() > 0)
            megabytes = args[i].toDouble();
        else
            path = args[i];
    }

    QTemporaryDir dir;
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("bench.log"));
        const qint64 bytes = qint64((megabytes > 0 ? megabytes : (memory ? 336 : 620)) * 1e6);
        const bool written = memory ? writeEarlySensorLog(path, bytes) : writeLog(path, bytes);
        if (!written) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    std::printf("log %s, %.0f MB, %d busy processes beside\n", qPrintable(path), QFile(path).size() / 1e6,
                busyCount);

    const std::vector<pid_t> busy = startBusy(busyCount);
    int status = 0;
    if (memory) {
        QVector<double> ratios;
        for (int run = 0; run < runs; ++run) {
            long kept[2] = {0, 0};
            for (int oneThread = 0; oneThread < 2; ++oneThread) {
                QProcess child;
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("KADREL_BENCH_ONE_THREAD"), oneThread ? QStringLiteral("1") : QStringLiteral("0"));
                child.setProcessEnvironment(env);
                child.start(app.applicationFilePath(), {QStringLiteral("--memory-child"), path});
                child.waitForFinished(-1);
                const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
                kept[oneThread] = figures.value(1).toLong() - figures.value(0).toLong();
                if (child.exitCode() != 0)
                    status = 1;
            }
            std::printf("run %d: spread keeps %.1f MB, one thread %.1f MB\n", run + 1, kept[0] / 1024.0,
                        kept[1] / 1024.0);
            std::fflush(stdout);
            if (kept[1] > 0)
                ratios.append(double(kept[0]) / double(kept[1]));
        }
        std::printf("resident after the load, spread / one thread: median %.2f, range %.2f-%.2f\n",
                    bench::median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()));
    } else {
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
