// Backup and restore of a generated transmitter volume beside the zip tools: the backup
// worker against "zip -r -6" of the same tree, the restore worker against "unzip -o".
// Usage: bench_backup [megabytes (default 1024)] [work folder]

#include "backupworker.h"
#include "benchclock.h"
#include "restoreworker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <sys/resource.h>

#include <cstdio>

namespace {

// A pool of file-like bytes (JSON-ish text, tables of numbers, noise) that files take
// slices of: a realistic mix for deflate, made quickly.
QByteArray makePool(int size)
{
    // The fixed seed makes every run build the same pool. Each pass adds one of three blocks: 256
    // random bytes (one pick in eight), a JSON-like record (four in eight), or 32 bytes of a sine
    // wave around 128 with a 0 or 1 jitter (three in eight).
    QRandomGenerator random(7);
    QByteArray pool;
    pool.reserve(size);
    while (pool.size() < size) {
        switch (random.bounded(8)) {
        case 0:
            for (int i = 0; i < 256; ++i)
                pool.append(char(random.bounded(256)));
            break;
        case 1:
        case 2:
        case 3:
        case 4:
            pool.append("{\"name\": \"Channel ").append(QByteArray::number(random.bounded(32)))
                .append("\", \"value\": ").append(QByteArray::number(random.bounded(100000))).append("},\n");
            break;
        default:
            for (int i = 0; i < 32; ++i)
                pool.append(char(128 + int(40 * std::sin((pool.size() + i) / 9.0)) + random.bounded(2)));
            break;
        }
    }
    // The last pass can overshoot by up to one block, so the pool is cut back to exactly `size`
    // bytes.
    pool.truncate(size);
    return pool;
}

// Fills a file of `size` bytes with slices taken from random offsets in the pool. It creates the
// parent folders first, so nested paths such as Audio/en work. A `size` of zero leaves an empty
// file.
bool writeSlice(const QString& path, const QByteArray& pool, qint64 size, QRandomGenerator& random)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    qint64 left = size;
    while (left > 0) {
        // A file of 150000 bytes takes chunks of 65536, 65536 and 18928 bytes.
        const int chunk = int(qMin<qint64>(left, 64 * 1024));
        // The upper bound must stay positive, so the pool has to be larger than the 64 KB chunk.
        // The 16 MB pool from generate() meets this, and each slice lies wholly inside it.
        const int at = random.bounded(pool.size() - chunk);
        if (file.write(pool.constData() + at, chunk) != chunk)
            return false;
        left -= chunk;
    }
    return true;
}

// Model, sound, image, log and update files of realistic sizes up to about `total` bytes.
bool generate(const QString& root, qint64 total, int* files)
{
    // 16 << 20 bytes is 16 MB, large enough that slices at random offsets rarely repeat one
    // another.
    const QByteArray pool = makePool(16 << 20);
    QRandomGenerator random(11);
    qint64 written = 0;
    int count = 0;
    struct Kind
    {
        const char* folder;
        const char* pattern;
        int minSize;
        int maxSize;
        int weight;
    };
    // The weights add up to 100. Folders with a %1 get the file count modulo 40 in four digits, so
    // logs and apps spread over up to 40 folders.
    const Kind kinds[] = {
        {"Model", "model%1.jsn", 2000, 20000, 40},   {"Config", "conf%1.jsn", 500, 5000, 5},
        {"Audio/en", "sound%1.wav", 100000, 1000000, 20}, {"Img", "image%1.bmp", 50000, 300000, 10},
        {"Log/2026%1", "%1.log", 500000, 3000000, 8}, {"Apps/app%1", "main.lua", 2000, 50000, 15},
        {"update", "part%1.bin", 5000000, 20000000, 2},
    };
    int weights = 0;
    for (const Kind& kind : kinds)
        weights += kind.weight;
    // This fixed 300-byte config file is written first and is not counted in `written` or in the
    // file count.
    if (!writeSlice(root + "/Config/Config.jsn", pool, 300, random))
        return false;
    while (written < total) {
        // This is a weighted pick. With pick 47: Model's 40 leaves 7, Config's 5 leaves 2, and 2
        // is below Audio's 20, so the file is a sound file.
        int pick = random.bounded(weights);
        const Kind* kind = kinds;
        while (pick >= kind->weight) {
            pick -= kind->weight;
            ++kind;
        }
        const QString folder = QString::fromLatin1(kind->folder).arg(count % 40, 4, 10, QLatin1Char('0'));
        const QString name = QString::fromLatin1(kind->pattern).arg(count);
        // The size is capped at what is left of `total`, so the generated bytes end exactly at
        // `total`, the config file aside.
        const qint64 size = qMin<qint64>(kind->minSize + random.bounded(kind->maxSize - kind->minSize), total - written);
        if (!writeSlice(root + "/" + folder + "/" + name, pool, size, random))
            return false;
        written += size;
        ++count;
    }
    *files = count;
    return true;
}

// Lists absolute paths depth first: folders before files, names case-insensitive. Each folder
// comes before its contents. This is the entry list the backup worker receives.
QStringList walk(const QString& folder)
{
    QStringList out;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot,
                                                             QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        out << entry.absoluteFilePath();
        if (entry.isDir())
            out << walk(entry.absoluteFilePath());
    }
    return out;
}

// Sums user and system CPU time of children that have finished and been waited for. Callers
// therefore read it before starting a process and again after waitForFinished.
double childCpu()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Timing
{
    double wall = 0;
    double cpu = 0;
};

// The wait has no timeout. A non-zero exit is only reported, and its timing is still returned.
Timing runTool(const QString& program, const QStringList& args, const QString& cwd)
{
    const double cpu0 = childCpu();
    const double t0 = bench::wallSeconds();
    QProcess process;
    process.setWorkingDirectory(cwd);
    process.start(program, args);
    process.waitForFinished(-1);
    Timing timing {bench::wallSeconds() - t0, childCpu() - cpu0};
    if (process.exitCode() != 0)
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
    return timing;
}

// Works for either worker type through its `error` signal and `ErrorType`. An error prints its
// text, marks the run as failed and aborts the worker. The call blocks on the worker's thread.
template <typename Worker>
Timing runWorker(Worker& worker, bool* ok)
{
    bool failed = false;
    QObject::connect(&worker, &Worker::error, [&](typename Worker::ErrorType, const QString& text) {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
        failed = true;
        worker.Abort();
    });
    // The worker runs on a thread of this process, so its CPU time comes from the process's own
    // clock rather than from childCpu().
    const double cpu0 = bench::cpuSeconds();
    const double t0 = bench::wallSeconds();
    worker.start();
    worker.getThread()->wait();
    Timing timing {bench::wallSeconds() - t0, bench::cpuSeconds() - cpu0};
    *ok = !failed && !worker.isAborted();
    return timing;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(bench::dropMessages);
    // The size is given in megabytes and turned into bytes by the shift below.
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    const QString work = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::temp().filePath("kadrel-bench-backup");
    // Clears anything an earlier run left in the work folder before generating.
    QDir(work).removeRecursively();
    const QString volume = work + "/volume";
    int files = 0;
    if (!generate(volume, megabytes << 20, &files)) {
        std::fprintf(stderr, "cannot generate the volume in %s\n", qPrintable(work));
        return 1;
    }
    const QStringList paths = walk(volume);
    std::printf("volume: %lld MB, %d files, %d entries\n", megabytes, files, int(paths.size()));

    // Slots 0 to 3 hold backup, zip, restore and unzip in that order. Round 0 fills them.
    Timing best[4];
    qint64 ourSize = 0;
    qint64 zipSize = 0;
    // Two rounds; each figure reported is the better of the two.
    for (int round = 0; round < 2; ++round) {
        const QString ours = work + "/ours.zip";
        QFile::remove(ours);
        BackupInfo info;
        info.location = 2;
        info.filePath = ours;
        bool ok = false;
        BackupWorker backup(volume, paths, QString(), info);
        const Timing backupTime = runWorker(backup, &ok);
        if (!ok)
            return 1;
        ourSize = QFileInfo(ours).size();

        const QString reference = work + "/reference.zip";
        QFile::remove(reference);
        // zip runs inside the volume on ".", so the archive holds paths relative to the volume,
        // like the worker's archive.
        const Timing zipTime = runTool("zip", {"-r", "-6", "-q", reference, "."}, volume);
        zipSize = QFileInfo(reference).size();

        const QString restored = work + "/restored";
        QDir(restored).removeRecursively();
        QDir().mkpath(restored);
        BackupSource source;
        source.type = 2;
        source.value = ours;
        RestoreWorker restore(restored, source);
        const Timing restoreTime = runWorker(restore, &ok);
        if (!ok)
            return 1;
        const QString unzipped = work + "/unzipped";
        QDir(unzipped).removeRecursively();
        // unzip extracts the worker's own archive, so both restores read the same input.
        const Timing unzipTime = runTool("unzip", {"-o", "-q", ours, "-d", unzipped}, work);

        const Timing now[4] = {backupTime, zipTime, restoreTime, unzipTime};
        for (int i = 0; i < 4; ++i) {
            // The best wall and the best CPU time are taken separately, so they may come from
            // different rounds.
            if (round == 0 || now[i].wall < best[i].wall)
                best[i].wall = now[i].wall;
            if (round == 0 || now[i].cpu < best[i].cpu)
                best[i].cpu = now[i].cpu;
        }
    }
    std::printf("backup:  %.2f s wall, %.2f s cpu; zip -r -6: %.2f s wall, %.2f s cpu; ratio %.2f wall, %.2f cpu\n",
                best[0].wall, best[0].cpu, best[1].wall, best[1].cpu, best[0].wall / best[1].wall,
                best[0].cpu / best[1].cpu);
    std::printf("archive: %lld bytes; zip: %lld bytes; ratio %.4f\n", ourSize, zipSize, double(ourSize) / zipSize);
    std::printf("restore: %.2f s wall, %.2f s cpu; unzip -o:  %.2f s wall, %.2f s cpu; ratio %.2f wall, %.2f cpu\n",
                best[2].wall, best[2].cpu, best[3].wall, best[3].cpu, best[2].wall / best[3].wall,
                best[2].cpu / best[3].cpu);
    // The generated volume, the archives and the restored trees are all removed at the end.
    QDir(work).removeRecursively();
    return 0;
}
