// A native log read on several threads: for logs of every kind, damaged ones among
// them, the package is the one the same reader gives on one thread, however the blocks
// fall, and the one the reader of one thread gave before it was spread over threads.

#include <QtTest>

#include "csvlogloader.h"
#include "failingreads.h"
#include "logblockreader.h"
#include "logloadjob.h"
#include "nativelogsamples.h"
#include "nativelogchunk.h"
#include "sampleroom.h"
#include "sampleroommapper.h"
#include "telemetrydata.h"
#include "workerpool.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QTemporaryDir>

#include <condition_variable>
#include <mutex>

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// How the reader splits the log (see CSVLogLoader::setReading); 0 threads: as the
// program reads.
struct Reading
{
    int headBytes;
    int blockBytes;
    int threads;
};

Reading g_reading {0, 0, 0};

LogFileLoader* configuredLoader(QIODevice* device)
{
    auto* loader = new CSVLogLoader(device);
    if (g_reading.threads > 0)
        loader->setReading(g_reading.headBytes, g_reading.blockBytes, g_reading.threads);
    return loader;
}

// The reader's splitting in force while it lives.
class ReadingScope
{
public:
    explicit ReadingScope(const Reading& reading)
    {
        g_reading = reading;
        TelemetryData::setLoaderFactory(TelemetryData::NativeLog, configuredLoader);
    }
    ~ReadingScope()
    {
        TelemetryData::setLoaderFactory(TelemetryData::NativeLog, nullptr);
        g_reading = Reading {0, 0, 0};
    }
};

// Loads a file as the program does (a job: reader, then normalisation).
QString loadState(const QString& path, const Reading& reading)
{
    const ReadingScope scope(reading);
    LogLoadJob job(path);
    job.run();
    const bool loaded = job.status() == LogLoadJob::Loaded;
    return nativelogs::packageState(loaded, job.endedEarly(), job.takePackage());
}

QByteArray sha1(const QString& text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex();
}

// The first line where two states differ, for a readable failure.
QString firstDifference(const QString& expected, const QString& actual)
{
    const QStringList a = expected.split(QLatin1Char('\n'));
    const QStringList b = actual.split(QLatin1Char('\n'));
    for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
        const QString x = a.value(i);
        const QString y = b.value(i);
        if (x != y)
            return QStringLiteral("line %1:\n  expected %2\n  actual   %3").arg(i + 1).arg(x.left(300), y.left(300));
    }
    return QString();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
           && file.flush();
}

// Loads a device as the program loads an open device (same name, so that two loads
// compare).
QString deviceState(QIODevice* device, const Reading& reading)
{
    const ReadingScope scope(reading);
    LogLoadJob job(device, TelemetryData::NativeLog, QStringLiteral("log"), QDateTime());
    job.run();
    return nativelogs::packageState(job.status() == LogLoadJob::Loaded, job.endedEarly(), job.takePackage());
}

// The state of the log held in bytes, read by one thread in order.
QString inOrderState(const QString& path, const QByteArray& bytes)
{
    if (!writeFile(path, bytes))
        return QStringLiteral("not written");
    QFile file(path);
    return deviceState(&file, Reading {1 << 30, 1 << 20, 1});
}

// A flight without lines of time 0 after its descriptions (a sample at -1 reads as one,
// and from there on the log is read in order): the workers read it to its end.
QByteArray steadyFlight(int rounds, quint32 seed)
{
    nativelogs::Numbers numbers(seed);
    QByteArray text = "# Steady\n";
    for (const nativelogs::SensorShape& sensor : nativelogs::kSensors)
        text += nativelogs::descriptions(sensor);
    for (int round = 0; round < rounds; ++round) {
        const qint64 time = qint64(round) * 20 + 1;
        for (const nativelogs::SensorShape& sensor : nativelogs::kSensors)
            text += nativelogs::dataLine(sensor, time + (sensor.id & 3), numbers, numbers.next(10) == 0);
        if (round % 50 == 25)
            text += nativelogs::timeField(time + 7) + ';' + nativelogs::idField(nativelogs::kSensors[0].id)
                    + ";15;16;0;Low voltage;" + QByteArray::number(round % 5) + ';' + QByteArray::number(round % 256)
                    + '\n';
    }
    return text;
}

// Parameter 1 of its sensor reports only in the first headBytes, parameter 2 after them.
QByteArray earlyParameterLog(int headBytes, int bytes)
{
    QByteArray log = "000000000;0000100002;0;S; \n000000000;0000100002;1;Early;m\n"
                     "000000000;0000100002;2;Always;m\n";
    int time = 1;
    while (log.size() < headBytes)
        log += nativelogs::timeField(time++) + ";0000100002;1;1;0;5\n";
    while (log.size() < bytes)
        log += nativelogs::timeField(time++) + ";0000100002;2;1;0;6\n";
    return log;
}

// Parameter 1 of sensor 3 on a line of every round, and parameters 1 to params of sensor 2
// on a line of the rounds where reports(the line's offset, the round) says so: parameters
// quiet, dense or silent in the head and after it. Times and values are odd: a zero byte
// written over any of them shows.
QByteArray shapedLog(int params, int bytes, const std::function<bool(int, int)>& reports)
{
    QByteArray log = "000000000;0000100002;0;Shaped; \n000000000;0000200003;0;Dense; \n"
                     "000000000;0000200003;1;Always;m\n";
    for (int p = 1; p <= params; ++p)
        log += "000000000;0000100002;" + QByteArray::number(p) + ";P" + QByteArray::number(p) + ";m\n";
    for (int round = 0; log.size() < bytes; ++round) {
        const QByteArray time = nativelogs::timeField(2 * qint64(round) + 1);
        if (reports(log.size(), round)) {
            log += time + ";0000100002";
            for (int p = 1; p <= params; ++p)
                log += ';' + QByteArray::number(p) + ";8;0;" + QByteArray::number(2 * (qint64(round) * params + p) + 1);
            log += '\n';
        }
        log += time + ";0000200003;1;8;0;" + QByteArray::number(2 * qint64(round) + 1) + '\n';
    }
    return log;
}

// No transparent huge pages while it lives: the system may back untouched room with a
// huge page of 512 small ones at once, where a test counts the small pages the reading
// wrote to.
class NoHugePages
{
public:
    NoHugePages() { prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0); }
    ~NoHugePages() { prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0); }
    NoHugePages(const NoHugePages&) = delete;
    NoHugePages& operator=(const NoHugePages&) = delete;
};

// Keeps every worker of the shared pool busy until it goes: a machine whose other
// processes leave the workers no time.
class BusyWorkers
{
public:
    BusyWorkers()
    {
        WorkerPool& pool = WorkerPool::shared();
        pool.reserveThreads(4);
        for (int i = 0; i < pool.threadCount(); ++i) {
            m_tickets.push_back(WorkerPool::ticket());
            pool.start(m_tickets.back(), [this] {
                std::unique_lock<std::mutex> lock(m_lock);
                ++m_busy;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return m_released; });
            });
        }
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return m_busy == int(m_tickets.size()); });
    }
    ~BusyWorkers()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_released = true;
        }
        m_changed.notify_all();
        for (const WorkerPool::TicketPtr& ticket : m_tickets)
            WorkerPool::shared().finish(ticket);
    }

private:
    std::vector<WorkerPool::TicketPtr> m_tickets;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_busy = 0;
    bool m_released = false;
};

// The pages of [begin, end) the system holds in memory.
int residentPages(const void* begin, const void* end)
{
    const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr from = (quintptr(begin) + page - 1) & ~(page - 1);
    const quintptr to = quintptr(end) & ~(page - 1);
    if (to <= from)
        return 0;
    std::vector<unsigned char> held((to - from) / page);
    if (mincore(reinterpret_cast<void*>(from), to - from, held.data()) != 0)
        return -1;
    int count = 0;
    for (const unsigned char h : held)
        count += h & 1;
    return count;
}

// A log that cancels its job when the reader has got so far into it.
class CancellingBuffer : public QBuffer
{
public:
    void cancel(LogLoadJob* job, qint64 at)
    {
        m_job = job;
        m_at = at;
    }
    bool cancelled() const { return m_cancelled; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_job && pos() >= m_at) {
            m_job->cancel();
            m_cancelled = true;
        }
        return QBuffer::readData(data, maxSize);
    }

private:
    LogLoadJob* m_job = nullptr;
    qint64 m_at = 0;
    bool m_cancelled = false;
};

QHash<QString, QByteArray> goldenHashes()
{
    QHash<QString, QByteArray> hashes;
    QFile file(QStringLiteral(KADREL_TEST_DATA "/nativelogs.sha1"));
    if (!file.open(QIODevice::ReadOnly))
        return hashes;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const int space = line.indexOf(' ');
        if (space > 0)
            hashes.insert(QString::fromUtf8(line.mid(space + 1)), line.left(space));
    }
    return hashes;
}

} // namespace

class TestNativeLogParallel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // First: it looks at which pages of new memory are mapped, and memory that other tests
    // used and freed may be handed out again with its pages.
    void silentParameterLeavesItsRoomUnmapped();
    void roomOfParametersThatFallSilent_data();
    void roomOfParametersThatFallSilent();
    void quietAndSilentParametersAsOnOneThread_data();
    void quietAndSilentParametersAsOnOneThread();
    void mappingSparesTheSamplesWherePagesFall_data();
    void mappingSparesTheSamplesWherePagesFall();
    void roomGivenBackStaysGiven();
    void sameAsBefore_data();
    void sameAsBefore();
    void progressReachesTheLastLine_data();
    void progressReachesTheLastLine();
    void tooLongWhereverTheBlocksFall_data();
    void tooLongWhereverTheBlocksFall();
    void storedLogSpread();
    void cancelledWhileSpread();
    void readErrorHandsOutNoLines();
    void roomFitsAVector_data();
    void roomFitsAVector();
    void cutWhileRead_data();
    void cutWhileRead();
    void cutInsideALineAcrossRanges_data();
    void cutInsideALineAcrossRanges();
    void readErrorLeavesNoHole_data();
    void readErrorLeavesNoHole();
    void parameter255OnEveryThread();
    void moreParametersThanSixteenBitsCount_data();
    void moreParametersThanSixteenBitsCount();
    void loadsWhileEveryWorkerIsBusy();
    void cancelLeavesWhatHasNotStarted();
    void unusedRoomIsGivenBack_data();
    void unusedRoomIsGivenBack();

private:
    QTemporaryDir m_dir;
    QHash<QString, QByteArray> m_golden;
};

void TestNativeLogParallel::initTestCase()
{
    // Blocks of a megabyte and more come fresh from the system and go back to it when freed
    // (by default the C library keeps freed blocks of up to 32 MiB and hands them out again).
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    QVERIFY(m_dir.isValid());
    m_golden = goldenHashes();
    QVERIFY(!m_golden.isEmpty());
}

void TestNativeLogParallel::roomOfParametersThatFallSilent_data()
{
    QTest::addColumn<int>("params");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("headBytes");
    QTest::addColumn<int>("blockBytes");
    QTest::addColumn<int>("silentFrom");
    // The most room mapped ahead of the parameters' samples while the rest is read, in
    // blocks of their samples at their pace (-1: any, but some).
    QTest::addColumn<int>("mostBlocksMappedAhead");

    // Parameters that report in every round of the head and a few samples after it, at a
    // pace too slow for their room to be mapped ahead: nothing of their room is mapped.
    // Parameters a little faster, silent after two blocks: no more room mapped than a
    // few dozen blocks of their samples. A parameter dense enough for much of its room to be
    // mapped ahead, silent after two blocks. None keeps the room mapped ahead after the load.
    QTest::newRow("slow, a few samples past the head") << 4 << (9 << 20) << (8 << 10) << (8 << 10) << (12 << 10) << 0;
    QTest::newRow("faster, then silent") << 4 << (9 << 20) << (16 << 10) << (16 << 10) << (48 << 10) << 40;
    QTest::newRow("dense, then silent") << 1 << (8 << 20) << (16 << 10) << (64 << 10) << (144 << 10) << -1;
}

// Parameters that fall silent after the head have room reserved for a whole log of them,
// where the reading of one thread touches no more than their samples: the spread reading
// maps no room ahead of them that their pace does not suggest, and keeps none of the room
// it mapped ahead of samples that did not come (a log of a thousand such parameters held
// hundreds of megabytes more than one thread).
void TestNativeLogParallel::roomOfParametersThatFallSilent()
{
    QFETCH(int, params);
    QFETCH(int, bytes);
    QFETCH(int, headBytes);
    QFETCH(int, blockBytes);
    QFETCH(int, silentFrom);
    QFETCH(int, mostBlocksMappedAhead);
    const QByteArray log = shapedLog(params, bytes, [silentFrom](int at, int) { return at < silentFrom; });
    const QString path = m_dir.filePath(QStringLiteral("fallsilent.log"));
    QVERIFY(writeFile(path, log));

    const NoHugePages noHugePages;
    // Memory that earlier tests used and freed may be handed out again with its pages:
    // they go back to the system first.
    malloc_trim(0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    TelemetryDataPackage package;
    CSVLogLoader loader(&file);
    loader.setReading(headBytes, blockBytes, 4);
    // The pages held after the samples in the rooms of the parameters that fall silent.
    const auto heldPages = [&package, params] {
        int pages = 0;
        for (int p = 1; p <= params; ++p) {
            const QVector<TelemetryItem>* items = package.getConstParamById(0x00020001, uchar(p))->getConstItems();
            pages += residentPages(items->constData() + items->size(), items->constData() + items->capacity());
        }
        return pages;
    };
    // Looked at by the worker that reads a range late in the log: the silent parameters'
    // samples and room no longer change then.
    int whileRead = -1;
    QVERIFY(failingreads::setTrigger(QFile::encodeName(path).constData(), log.size() / 4 * 3,
                                     [&] { whileRead = heldPages(); }));
    const bool loaded = loader.loadLog(&package);
    failingreads::clear();
    QVERIFY(loaded);
    QVERIFY2(whileRead >= 0, "no range was read late in the log");
    // Room the reading of one thread may take as it comes (blocks of a megabyte and more
    // are mapped fresh), below that of huge pages.
    for (int p = 1; p <= params; ++p) {
        const QVector<TelemetryItem>* items = package.getConstParamById(0x00020001, uchar(p))->getConstItems();
        const qint64 room = qint64(items->capacity() - items->size()) * qint64(sizeof(TelemetryItem));
        QVERIFY2(room >= (1 << 20) && room < (4 << 20), qPrintable(QString::number(room)));
    }
    if (mostBlocksMappedAhead < 0) {
        QVERIFY2(whileRead > 0, "no room was mapped ahead");
    } else {
        // The samples a block brings each parameter (a round: a line of each sensor), and
        // the page a piece of the mapping ends in.
        const int roundBytes = log.indexOf("000000003;") - log.indexOf("000000001;");
        const int mostPages = params * (mostBlocksMappedAhead * blockBytes / roundBytes
                                            * int(sizeof(TelemetryItem)) / int(sysconf(_SC_PAGESIZE)) + 1);
        QVERIFY2(whileRead <= mostPages, qPrintable(QStringLiteral("%1 of %2").arg(whileRead).arg(mostPages)));
    }
    QCOMPARE(heldPages(), 0);
}

void TestNativeLogParallel::quietAndSilentParametersAsOnOneThread_data()
{
    QTest::addColumn<QByteArray>("log");

    // Spread with a head of 32 KiB and blocks of 64 KiB, in which parameters that report in
    // every round are dense enough for their room to be mapped ahead.
    const int head = 32 << 10;
    const int block = 64 << 10;
    const int bytes = 6 << 20;
    QTest::newRow("quiet in the head, then dense")
        << shapedLog(3, bytes, [head](int at, int round) { return at >= head || round % 20 == 0; });
    QTest::newRow("dense in the head, then silent")
        << shapedLog(3, bytes, [head, block](int at, int) { return at < head + 2 * block; });
    QTest::newRow("silent in the head, then dense") << shapedLog(3, bytes, [head](int at, int) { return at >= head; });
    QTest::newRow("dense, silent, dense again")
        << shapedLog(3, bytes, [head, block, bytes](int at, int) { return at < head + block || at > bytes / 4 * 3; });
    QTest::newRow("quiet in the head, dense in bursts") << shapedLog(2, bytes, [head, block](int at, int round) {
        return at < head ? round % 20 == 0 : (at / block) % 5 == 0;
    });
}

// Parameters whose pace in the head says little of the pace after it: the room that the
// workers map ahead of the samples never reaches back over samples already written (a
// page mapped there loses a byte of a sample), wherever the mapping starts and stops.
void TestNativeLogParallel::quietAndSilentParametersAsOnOneThread()
{
    QFETCH(QByteArray, log);
    const QString path = m_dir.filePath(QStringLiteral("shaped.log"));
    QVERIFY(writeFile(path, log));
    const QString single = loadState(path, Reading {1 << 30, 1 << 20, 1});
    QVERIFY(single.startsWith(QStringLiteral("loaded:1 endedEarly:0")));
    const QString spread = loadState(path, Reading {32 << 10, 64 << 10, 4});
    QVERIFY2(spread == single, qPrintable(firstDifference(single, spread)));
}

void TestNativeLogParallel::mappingSparesTheSamplesWherePagesFall_data()
{
    QTest::addColumn<bool>("hugePage");
    QTest::addColumn<int>("fromBoundary");
    QTest::addColumn<bool>("overfill");

    // Samples written up to the sample before a boundary, the one across it, the one
    // after it: of the first page after the start of the mapping, of the huge page where
    // two pieces of the mapping meet. After the one across it, the room is also filled up
    // to its end and the vector moves while pieces are on their way.
    for (const bool hugePage : {false, true}) {
        for (const int fromBoundary : {-1, 0, 1}) {
            QTest::addRow("%s, %d", hugePage ? "huge page" : "page", fromBoundary)
                << hugePage << fromBoundary << (fromBoundary == 0);
        }
    }
}

// The flags the kernel keeps for the mapping that holds an address ("nh": never merged into
// huge pages); empty when none holds it.
QByteArray mappingFlags(quintptr address)
{
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly))
        return QByteArray();
    bool inside = false;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        if (dash > 0 && space > dash && !line.endsWith(':') && !line.contains(": ")) {
            bool ok = false, ok2 = false;
            const quintptr from = line.left(dash).toULongLong(&ok, 16);
            const quintptr to = line.mid(dash + 1, space - dash - 1).toULongLong(&ok2, 16);
            inside = ok && ok2 && address >= from && address < to;
        } else if (inside && line.startsWith("VmFlags:")) {
            return line.mid(8).trimmed();
        }
    }
    return QByteArray();
}

// The room after the samples, given back where they end inside a huge page, is left to
// small pages: the kernel's background merging would otherwise take the whole huge page
// again seconds after the load.
void TestNativeLogParallel::roomGivenBackStaysGiven()
{
    if (!QFileInfo::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled")))
        QSKIP("The system has no huge pages.");
    QVector<TelemetryItem> items;
    SampleRoom::reserve(&items, 500000); // 8 MB, mostly in huge pages
    const quintptr huge = quintptr(2) << 20;
    const quintptr data = quintptr(items.constData());
    // The samples end 100 KiB into the second huge page of the room.
    const quintptr end = ((data + huge) & ~(huge - 1)) + huge + 100 * 1024;
    const int count = int((end - data) / sizeof(TelemetryItem));
    for (int i = 0; i < count; ++i)
        items.append(TelemetryItem(8, 0, i, i));
    QCOMPARE(quintptr(items.constData()), data);
    const quintptr after = (quintptr(items.constData() + items.size()) + 4095) & ~quintptr(4095);
    QVERIFY2(!mappingFlags(after).contains(" nh") && mappingFlags(after).contains("hg"), mappingFlags(after).constData());
    SampleRoom::giveBack(&items);
    const QByteArray flags = ' ' + mappingFlags(after) + ' ';
    QVERIFY2(flags.contains(" nh ") && !flags.contains(" hg "), flags.constData());
    // The samples keep theirs, and every value.
    QVERIFY2(!(' ' + mappingFlags(data) + ' ').contains(" nh "), mappingFlags(data).constData());
    for (int i = 0; i < count; ++i)
        QCOMPARE(items.at(i).getTimestamp(), long(i));
}

// The mapper's own order of events, as the loading thread drives it: the samples written
// up to any page or huge page boundary keep every byte while the workers map the room after
// them, when the vector moves and when the room after them is given back.
void TestNativeLogParallel::mappingSparesTheSamplesWherePagesFall()
{
    QFETCH(bool, hugePage);
    QFETCH(int, fromBoundary);
    QFETCH(bool, overfill);
    WorkerPool::shared().reserveThreads(3);
    TelemetryDataPackage package;
    TelemetrySensor sensor(0x00020001, QStringLiteral("S"));
    sensor.addVariable(TelemetryVar(1, QStringLiteral("P"), QStringLiteral("m")), false);
    package.getData()->append(sensor);
    QVector<TelemetryItem>* items = package.getSensor(0x00020001)->getVar(1)->getItems();
    const auto sample = [](int i) { return TelemetryItem(8, 0, 2 * i + 1, 2 * long(i) + 1); };
    // A few samples in the head, at a pace that maps nothing ahead of them; room for 3.5 MB
    // (it holds a huge page boundary), taken as it comes.
    const int held = 64;
    for (int i = 0; i < held; ++i)
        items->append(sample(i));
    SampleRoom::reserve(items, 220000);
    QVERIFY(items->capacity() >= 220000);
    const int capacity = items->capacity();
    const NativeLogSchema schema(&package);
    QCOMPARE(schema.slotCount(), 1);
    const quintptr data = quintptr(items->constData());
    SampleRoomMapper mapper(&WorkerPool::shared(), schema, double(capacity) / held, held, [] { return false; });

    // The boundary, and the samples up to the one that crosses it or ends at it.
    const int pace = 600;
    const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr unit = hugePage ? quintptr(2) << 20 : page;
    const quintptr mappedFrom = data + quintptr(held + pace) * sizeof(TelemetryItem);
    const quintptr boundary = (mappedFrom + unit) & ~(unit - 1);
    const int across = int((boundary - data + sizeof(TelemetryItem) - 1) / sizeof(TelemetryItem));
    QVERIFY(across + 2 * pace < capacity);
    int written = held;
    const auto append = [&](int count) {
        QVERIFY(mapper.beforeAppend(0, count));
        for (int i = 0; i < count; ++i)
            items->append(sample(written + i));
        written += count;
        mapper.afterAppend(0, count);
    };
    const int target = across + fromBoundary;
    while (written < target) {
        append(qMin(pace, target - written));
        if (QTest::currentTestFailed())
            return;
    }
    for (int i = 0; i < 3; ++i)
        append(pace);
    if (overfill) {
        // Up to the room's last sample, then one sample more: the vector moves.
        while (written < capacity)
            append(qMin(pace, capacity - written));
        QCOMPARE(quintptr(items->constData()), data);
        append(pace);
        QCOMPARE(written, capacity + pace);
    }
    QVERIFY(mapper.finish());
    if (QTest::currentTestFailed())
        return;
    SampleRoom::giveBack(items);
    QCOMPARE(items->size(), written);
    for (int i = 0; i < written; ++i) {
        const TelemetryItem& item = items->at(i);
        if (item.getTimestamp() != 2 * long(i) + 1 || item.getRawInt() != 2 * i + 1 || item.getType() != 8)
            QFAIL(qPrintable(QStringLiteral("sample %1 of %2 changed: %3/%4/%5")
                                 .arg(i)
                                 .arg(written)
                                 .arg(item.getTimestamp())
                                 .arg(item.getType())
                                 .arg(item.getRawInt())));
    }
}

void TestNativeLogParallel::sameAsBefore_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QByteArray>("golden");
    QTest::addColumn<int>("headBytes");
    QTest::addColumn<int>("blockBytes");
    QTest::addColumn<int>("threads");

    // Head and blocks: as the program reads; all on one thread; the sensors in the
    // head and small blocks on a few threads; a head ending inside the descriptions;
    // blocks of a few bytes (a line spans several reads).
    const Reading readings[] = {{0, 0, 0}, {64, 1000, 1}, {4000, 512, 4}, {300, 4096, 3}, {1, 7, 5}};
    for (const auto& sample : nativelogs::samples()) {
        for (const Reading& r : readings) {
            if (r.blockBytes < 16 && sample.second.size() > (1 << 20))
                continue; // reads of a few bytes take long over megabytes
            QTest::addRow("%s, head %d, blocks %d, %d threads", qPrintable(sample.first), r.headBytes,
                          r.blockBytes, r.threads)
                << sample.second << m_golden.value(sample.first) << r.headBytes << r.blockBytes << r.threads;
        }
    }
}

void TestNativeLogParallel::sameAsBefore()
{
    QFETCH(QByteArray, log);
    QFETCH(QByteArray, golden);
    QFETCH(int, headBytes);
    QFETCH(int, blockBytes);
    QFETCH(int, threads);
    QVERIFY2(!golden.isEmpty(), "no golden hash for this log");

    const QString path = m_dir.filePath(QStringLiteral("sample.log"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(log), qint64(log.size()));
    file.close();

    // One thread reading the whole log as its head reads it as the reader did before
    // it was spread over threads; spread, the package is the same.
    const QString single = loadState(path, Reading {1 << 30, 1 << 20, 1});
    QCOMPARE(sha1(single), golden);
    const QString state = loadState(path, Reading {headBytes, blockBytes, threads});
    QVERIFY2(state == single, qPrintable(firstDifference(single, state)));
}

void TestNativeLogParallel::progressReachesTheLastLine_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("blockBytes");

    // Among them blocks that fall wholly inside a line read to its end before.
    for (const auto& sample : nativelogs::samples()) {
        for (const int blockBytes : {4096, 1000, 20}) {
            if (sample.second.size() < (1 << 20))
                QTest::addRow("%s, blocks %d", qPrintable(sample.first), blockBytes) << sample.second << blockBytes;
        }
    }
    // The last block lies within the last line, and no block before it has been there.
    QTest::newRow("blank lines, blocks 1") << QByteArray("  \n\t\n") << 1;
    QTest::newRow("long last line, blocks 7")
        << QByteArray("000000000;0000100002;0;S; \n000000000;0000100002;1;p;m\n000000001;0000100002;1;1;0;1\n"
                      "000000002;0000100002;1;1;0;2;1;1;0;2;1;1;0;2;1;1;0;2\n")
        << 7;
}

void TestNativeLogParallel::progressReachesTheLastLine()
{
    // Read on the workers, the progress ends no earlier than the last line.
    QFETCH(QByteArray, log);
    QFETCH(int, blockBytes);
    const QString path = m_dir.filePath(QStringLiteral("progress.log"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(log), qint64(log.size()));
    file.close();

    QVERIFY(file.open(QIODevice::ReadOnly));
    TelemetryDataPackage package;
    CSVLogLoader loader(&file);
    // The first line is read as the head.
    loader.setReading(log.indexOf('\n') + 1, blockBytes, 3);
    LogLoadControl control;
    loader.setControl(&control);
    loader.loadLog(&package);
    const qint64 lastLineStart = log.lastIndexOf('\n') + 1;
    QVERIFY2(control.consumed.load() >= lastLineStart,
             qPrintable(QStringLiteral("%1 of %2").arg(control.consumed.load()).arg(lastLineStart)));
}

void TestNativeLogParallel::tooLongWhereverTheBlocksFall_data()
{
    QTest::addColumn<int>("headBytes");
    QTest::addColumn<int>("blockBytes");

    // Blocks larger than the line, smaller, and ending inside it.
    QTest::newRow("as the program reads") << 0 << 0;
    QTest::newRow("head holds it") << (4 << 20) << 4096;
    QTest::newRow("blocks of 1.5 MB") << 1000 << (3 << 19);
    QTest::newRow("small blocks") << 1000 << 65536;
}

void TestNativeLogParallel::tooLongWhereverTheBlocksFall()
{
    // A record one byte longer than the longest kept line is left out wherever it
    // falls; one of the longest kept length is read.
    QFETCH(int, headBytes);
    QFETCH(int, blockBytes);
    const QByteArray head = "000000000;0000100002;0;S; \n000000000;0000100002;1;p;m\n";
    const auto record = [](qint64 time, int length) {
        QByteArray line = nativelogs::timeField(time) + ";0000100002";
        while (line.size() + 8 <= length)
            line += ";1;1;0;5";
        line += QByteArray(length - line.size(), ' ');
        return line + '\n';
    };
    QByteArray log = head;
    for (int i = 0; i < 3000; ++i)
        log += "000000001;0000100002;1;1;0;1\n";
    log += record(2, CSVLogLoader::maxLineBytes + 1);
    log += "000000003;0000100002;1;1;0;3\n";
    log += record(4, CSVLogLoader::maxLineBytes);
    log += "000000005;0000100002;1;1;0;5\n";

    const QString path = m_dir.filePath(QStringLiteral("long.log"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(log), qint64(log.size()));
    file.close();
    const ReadingScope scope(Reading {headBytes, blockBytes, headBytes > 0 ? 4 : 0});
    LogLoadJob job(path);
    job.run();
    QCOMPARE(job.status(), LogLoadJob::Loaded);
    const TelemetryDataPackage package = job.takePackage();
    const TelemetryVar* var = package.getConstParamById(0x00020001, 1);
    QVERIFY(var);
    QMap<long, int> perTime;
    for (const TelemetryItem& item : *var->getConstItems())
        ++perTime[item.getTimestamp()];
    // Times from the first line's: the longer record was at 1, the kept one at 3.
    QCOMPARE(perTime.value(0), 3000);
    QCOMPARE(perTime.value(1), 0);
    QCOMPARE(perTime.value(2), 1);
    QVERIFY(perTime.value(3) > 100000);
    QCOMPARE(perTime.value(4), 1);
}

void TestNativeLogParallel::storedLogSpread()
{
    // A log stored in the database comes as bytes: read the same way.
    const QByteArray log = nativelogs::flight(600, 11);
    QString single;
    for (const Reading& reading : {Reading {1 << 30, 1 << 20, 1}, Reading {2000, 700, 4}}) {
        const ReadingScope scope(reading);
        LogLoadJob job(log, QDateTime(), 9);
        job.run();
        QCOMPARE(job.status(), LogLoadJob::Loaded);
        const QString state = nativelogs::packageState(true, job.endedEarly(), job.takePackage());
        if (single.isEmpty())
            single = state;
        else
            QVERIFY2(state == single, qPrintable(firstDifference(single, state)));
    }
}

void TestNativeLogParallel::cancelledWhileSpread()
{
    // Cancelled once the reader has handed blocks to the workers: the job ends as
    // cancelled and keeps nothing.
    const QByteArray log = nativelogs::flight(3000, 12);
    CancellingBuffer device;
    device.setData(log);
    LogLoadJob job(&device, TelemetryData::NativeLog, QStringLiteral("cancelled"), QDateTime());
    device.cancel(&job, log.size() / 2);
    const ReadingScope scope(Reading {3000, 4096, 4});
    job.run();
    QCOMPARE(job.status(), LogLoadJob::Cancelled);
    QVERIFY(job.takePackage().isEmpty());
    QVERIFY(device.cancelled());
}

// A range that cannot be read says so (a folder opened as a file cannot be read at all),
// so the loader does not take the ranges after it as if nothing were missing.
void TestNativeLogParallel::readErrorHandsOutNoLines()
{
    const int fd = ::open(QFile::encodeName(m_dir.path()).constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    LogBlockReader::Block block;
    LogBlockReader::readRange(fd, 0, 4096, true, 1 << 20, &block);
    ::close(fd);
    QVERIFY(block.failed);
    QCOMPARE(block.end - block.begin, 0);

    QFile file(m_dir.filePath("ok.log"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write("a;b\nc;d\n"), qint64(8));
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(LogBlockReader::readRange(file.handle(), 0, 8, true, 1 << 20, &block), qint64(8));
    QVERIFY(!block.failed);
    QCOMPARE(QByteArray(block.first(), int(block.last() - block.first())), QByteArray("a;b\nc;d\n"));
}

void TestNativeLogParallel::roomFitsAVector_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<double>("growth");
    QTest::addColumn<bool>("reserved");
    QTest::newRow("small") << 1000 << 10.0 << true;
    QTest::newRow("just below a vector's most") << 10000 << 13000.0 << true;
    // 150 million samples of 16 bytes: more than one block of a vector holds.
    QTest::newRow("beyond a vector's most") << 10000 << 15000.0 << false;
    QTest::newRow("nothing held") << 0 << 100.0 << false;
}

// The room reserved ahead for a parameter is never more than a vector can hold, which
// would throw on the loading thread and end the program.
void TestNativeLogParallel::roomFitsAVector()
{
    QFETCH(int, held);
    QFETCH(double, growth);
    QFETCH(bool, reserved);
    const int expected = SampleRoom::expected(held, growth);
    QCOMPARE(expected > 0, reserved);
    const qint64 most = (qint64(std::numeric_limits<int>::max()) - 64) / qint64(sizeof(TelemetryItem));
    QVERIFY(expected <= most);
    if (expected > 0 && expected < 1000000) {
        QVector<TelemetryItem> items(held);
        SampleRoom::reserve(&items, expected);
        QVERIFY(items.capacity() >= expected);
        QCOMPARE(items.size(), held);
    }
}


void TestNativeLogParallel::cutWhileRead_data()
{
    QTest::addColumn<double>("cutAt");
    QTest::addColumn<bool>("atLineEnd");
    QTest::addColumn<int>("blockBytes");
    QTest::addColumn<int>("threads");

    // The cut inside a line or at a line's end, early or late in the log, with ranges
    // of a few lines and of many.
    QTest::newRow("inside a line, middle") << 0.5 << false << 4096 << 4;
    QTest::newRow("at a line end, middle") << 0.5 << true << 4096 << 4;
    QTest::newRow("inside a line, late") << 0.9 << false << 20000 << 2;
    QTest::newRow("inside a line, small ranges") << 0.3 << false << 700 << 3;
}

// Another program cuts the log while the workers read it, a range after the cut read
// before it: what loads is the log up to the cut, its cut last line reported as a
// reading in order reports it, with no hole where ranges before the cut were short.
void TestNativeLogParallel::cutWhileRead()
{
    QFETCH(double, cutAt);
    QFETCH(bool, atLineEnd);
    QFETCH(int, blockBytes);
    QFETCH(int, threads);
    const QByteArray log = steadyFlight(3000, 21);
    const int headBytes = 4096;
    int cut = int(log.size() * cutAt);
    // A line end, or the middle of the sensor id of the line after it.
    cut = log.indexOf('\n', cut) + 1 + (atLineEnd ? 0 : 15);
    QVERIFY(cut > headBytes && cut < log.size());
    const QString expected = inOrderState(m_dir.filePath(QStringLiteral("cut-expected.log")), log.left(cut));
    QVERIFY(expected.startsWith(QStringLiteral("loaded:1")));

    // The ranges follow the head's last whole line; the one the cut falls in waits until
    // the next one is read and the file is cut.
    const QString path = m_dir.filePath(QStringLiteral("cut.log"));
    QVERIFY(writeFile(path, log));
    const qint64 rangesFrom = log.lastIndexOf('\n', headBytes - 1) + 1;
    const qint64 held = rangesFrom + (cut - rangesFrom) / blockBytes * blockBytes;
    QVERIFY(failingreads::setCutWhileRead(QFile::encodeName(path).constData(), held - 1, held + blockBytes - 1,
                                          held + blockBytes - 1, cut));
    QFile file(path);
    const QString state = deviceState(&file, Reading {headBytes, blockBytes, threads});
    const bool outOfOrder = failingreads::cutBeforeHeldRead();
    failingreads::clear();
    QVERIFY2(outOfOrder, "the ranges were not read around the cut");
    QVERIFY2(state == expected, qPrintable(firstDifference(expected, state)));
    QCOMPARE(state.startsWith(QStringLiteral("loaded:1 endedEarly:1")), !atLineEnd);
}

void TestNativeLogParallel::cutInsideALineAcrossRanges_data()
{
    QTest::addColumn<int>("cutFromRangeEnd");
    QTest::addColumn<int>("blockBytes");

    // The line starts in one range and ends in the next; the cut lies in either part.
    QTest::newRow("a byte before the range's end") << -1 << 4096;
    QTest::newRow("at the range's end") << 0 << 4096;
    QTest::newRow("past the range's end") << 5 << 4096;
    QTest::newRow("past the range's end, small ranges") << 3 << 700;
}

// The log is cut inside the line that crosses a range's end, after the range behind it
// was read and before the range itself is: the range holds only what the file still has
// of that line, and the lines the range behind it read are no longer in the file. What
// loads is the log up to the cut, its cut last line reported as an early end.
void TestNativeLogParallel::cutInsideALineAcrossRanges()
{
    QFETCH(int, cutFromRangeEnd);
    QFETCH(int, blockBytes);
    const QByteArray log = steadyFlight(3000, 25);
    const int headBytes = 4096;
    const qint64 rangesFrom = log.lastIndexOf('\n', headBytes - 1) + 1;
    // A range in the middle of the log whose end falls well inside a line.
    qint64 rangeEnd = rangesFrom + (log.size() / 2 - rangesFrom) / blockBytes * blockBytes;
    for (;; rangeEnd += blockBytes) {
        QVERIFY(rangeEnd + blockBytes < log.size());
        const qint64 lineStart = log.lastIndexOf('\n', int(rangeEnd - 1)) + 1;
        const qint64 lineEnd = log.indexOf('\n', int(rangeEnd));
        if (rangeEnd - lineStart >= 8 && lineEnd - rangeEnd >= 8 && lineStart > rangeEnd - blockBytes)
            break;
    }
    const int cut = int(rangeEnd + cutFromRangeEnd);
    const QString expected = inOrderState(m_dir.filePath(QStringLiteral("across-expected.log")), log.left(cut));
    QVERIFY(expected.startsWith(QStringLiteral("loaded:1 endedEarly:1")));

    // The range's read (from the byte before it) waits until the next range's read is done
    // and the file is cut.
    const QString path = m_dir.filePath(QStringLiteral("across.log"));
    QVERIFY(writeFile(path, log));
    const qint64 rangeStart = rangeEnd - blockBytes;
    QVERIFY(failingreads::setCutWhileRead(QFile::encodeName(path).constData(), rangeStart - 1, rangeStart,
                                          rangeEnd - 1, cut, rangeEnd));
    QFile file(path);
    const QString state = deviceState(&file, Reading {headBytes, blockBytes, 4});
    const bool outOfOrder = failingreads::cutBeforeHeldRead();
    failingreads::clear();
    QVERIFY2(outOfOrder, "the ranges were not read around the cut");
    QVERIFY2(state == expected, qPrintable(firstDifference(expected, state)));
}

void TestNativeLogParallel::readErrorLeavesNoHole_data()
{
    QTest::addColumn<double>("spotAt");
    QTest::addColumn<int>("blockBytes");
    QTest::addColumn<int>("threads");

    // The bad spot inside a range, and where a range's last line is read past its end.
    QTest::newRow("inside a range") << 0.5 << 4096 << 4;
    QTest::newRow("late, large ranges") << 0.8 << 30000 << 3;
    QTest::newRow("small ranges") << 0.4 << 500 << 2;
}

// A spot of the file that cannot be read, as on a damaged card: the reading stops there
// as a reading in order does, with no hole and no line after the spot; the workers really
// met the spot.
void TestNativeLogParallel::readErrorLeavesNoHole()
{
    QFETCH(double, spotAt);
    QFETCH(int, blockBytes);
    QFETCH(int, threads);
    const QByteArray log = steadyFlight(3000, 22);
    const QString path = m_dir.filePath(QStringLiteral("bad.log"));
    QVERIFY(writeFile(path, log));
    const qint64 spot = qint64(log.size() * spotAt);

    QVERIFY(failingreads::setBadSpot(QFile::encodeName(path).constData(), spot));
    QFile inOrder(path);
    const QString expected = deviceState(&inOrder, Reading {1 << 30, 1 << 20, 1});
    QVERIFY(failingreads::plainHits() > 0);

    QVERIFY(failingreads::setBadSpot(QFile::encodeName(path).constData(), spot));
    QFile spread(path);
    const QString state = deviceState(&spread, Reading {4096, blockBytes, threads});
    const int hits = failingreads::positionedHits();
    failingreads::clear();
    QVERIFY2(hits > 0, "no range met the bad spot");
    QVERIFY2(state == expected, qPrintable(firstDifference(expected, state)));

    // What loads is the log up to the spot.
    QCOMPARE(state, inOrderState(m_dir.filePath(QStringLiteral("bad-expected.log")), log.left(int(spot))));
}

// Parameter 255, the highest a log can describe, keeps every sample read on the workers.
void TestNativeLogParallel::parameter255OnEveryThread()
{
    QByteArray log = "000000000;0000100002;0;S; \n000000000;0000100002;255;Last;m\n"
                     "000000000;0000100002;254;Before;m\n";
    const int lines = 20000;
    for (int i = 1; i <= lines; ++i)
        log += nativelogs::timeField(i) + ";0000100002;255;1;0;" + QByteArray::number(i) + ";254;1;0;7\n";
    const QString path = m_dir.filePath(QStringLiteral("p255.log"));
    QVERIFY(writeFile(path, log));
    const QString single = loadState(path, Reading {1 << 30, 1 << 20, 1});
    const QString spread = loadState(path, Reading {100, 1000, 4});
    QVERIFY2(spread == single, qPrintable(firstDifference(single, spread)));

    const ReadingScope scope(Reading {100, 1000, 4});
    LogLoadJob job(path);
    job.run();
    const TelemetryDataPackage package = job.takePackage();
    const TelemetryVar* last = package.getConstParamById(0x00020001, 255);
    QVERIFY(last);
    QCOMPARE(last->count(), lines);
    QCOMPARE(last->getConstItems()->last().getRawInt(), lines);
}

void TestNativeLogParallel::moreParametersThanSixteenBitsCount_data()
{
    QTest::addColumn<int>("sensors");
    QTest::addColumn<int>("firstLineBytes");
    QTest::addColumn<int>("headBytes");

    // A first line longer than the head makes the program's head reader read on past the
    // descriptions of more than 32,767 parameters; a large head set for the reading holds
    // more than 65,535.
    QTest::newRow("as the program reads, long first line") << 150 << 530000 << 0;
    QTest::newRow("large head") << 300 << 10 << (1 << 20);
}

// Every parameter a head describes keeps its own samples on the workers, however many
// parameters it describes.
void TestNativeLogParallel::moreParametersThanSixteenBitsCount()
{
    QFETCH(int, sensors);
    QFETCH(int, firstLineBytes);
    QFETCH(int, headBytes);
    // Short descriptions (ids as one number, empty labels and units), so that many fit.
    QByteArray log = "# " + QByteArray(firstLineBytes, 'M') + '\n';
    for (int sensor = 1; sensor <= sensors; ++sensor) {
        const QByteArray id = QByteArray::number(sensor);
        for (int param = 1; param <= 255; ++param)
            log += "0;" + id + ';' + QByteArray::number(param) + ";;\n";
    }
    // Within the head (the program's reads on to 1 MiB for the first line).
    QVERIFY(log.size() <= (headBytes > 0 ? headBytes : 1 << 20));
    // Samples of parameters whose slots lie past 32,767 and 65,535, and of the first.
    const QByteArray last = QByteArray::number(sensors);
    const QByteArray middle = QByteArray::number(sensors / 2 + 1);
    const int lines = 8000;
    for (int i = 1; i <= lines; ++i) {
        const QByteArray value = QByteArray::number(i);
        log += nativelogs::timeField(i) + ";1;1;1;0;" + value + '\n';
        log += nativelogs::timeField(i) + ';' + middle + ";200;1;0;" + value + ";255;1;0;-" + value + '\n';
        log += nativelogs::timeField(i) + ';' + last + ";255;1;0;" + value + ";1;1;0;7\n";
    }
    QVERIFY(log.size() > (1 << 20) + 4 * 65536);
    const QString path = m_dir.filePath(QStringLiteral("params.log"));
    QVERIFY(writeFile(path, log));

    const QString single = loadState(path, Reading {1 << 30, 1 << 20, 1});
    const Reading spreadReading = headBytes > 0 ? Reading {headBytes, 65536, 4} : Reading {0, 0, 0};
    const ReadingScope scope(spreadReading);
    LogLoadJob job(path);
    job.run();
    QCOMPARE(job.status(), LogLoadJob::Loaded);
    const TelemetryDataPackage package = job.takePackage();
    for (const QByteArray& sensor : {QByteArray("1"), middle, last}) {
        for (const int param : {1, 200, 255}) {
            const TelemetryVar* var = package.getConstParamById(sensor.toUInt(), param);
            QVERIFY(var);
            const bool reported = (sensor == "1" && param == 1) || (sensor == middle && param != 1)
                                  || (sensor == last && param != 200);
            QCOMPARE(var->count(), reported ? lines : 0);
        }
    }
    const QString spread = nativelogs::packageState(true, job.endedEarly(), package);
    QVERIFY2(spread == single, qPrintable(firstDifference(single, spread)));
}

// When no worker has time for it, the loading thread reads the ranges itself: the load
// ends, the same as on one thread.
void TestNativeLogParallel::loadsWhileEveryWorkerIsBusy()
{
    const QByteArray log = steadyFlight(2000, 23);
    const QString path = m_dir.filePath(QStringLiteral("busy.log"));
    QVERIFY(writeFile(path, log));
    const QString single = loadState(path, Reading {1 << 30, 1 << 20, 1});
    QString spread;
    {
        const BusyWorkers busy;
        spread = loadState(path, Reading {4096, 4096, 4});
    }
    QVERIFY2(spread == single, qPrintable(firstDifference(single, spread)));
}

// Cancelled while the ranges wait for workers that have no time: the load ends as
// cancelled at once, and no range is read after the one it was cancelled in.
void TestNativeLogParallel::cancelLeavesWhatHasNotStarted()
{
    const QByteArray log = steadyFlight(4000, 24);
    const QString path = m_dir.filePath(QStringLiteral("cancel.log"));
    QVERIFY(writeFile(path, log));
    const ReadingScope scope(Reading {4096, 4096, 4});
    LogLoadJob job(path);
    QVERIFY(failingreads::setTrigger(QFile::encodeName(path).constData(), log.size() / 2, [&job] { job.cancel(); }));
    {
        const BusyWorkers busy;
        job.run();
    }
    const int readsAfter = failingreads::positionedReadsAfterTrigger();
    failingreads::clear();
    QCOMPARE(job.status(), LogLoadJob::Cancelled);
    QVERIFY(job.takePackage().isEmpty());
    // The range it was cancelled in may read past its end for its last line.
    QVERIFY2(readsAfter <= 1, qPrintable(QString::number(readsAfter)));
}

void TestNativeLogParallel::unusedRoomIsGivenBack_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("one thread") << 1;
    QTest::newRow("spread") << 4;
}

// A parameter that reports only in the head has room reserved for a whole log of it:
// what its samples did not fill is given back, not held in memory.
void TestNativeLogParallel::unusedRoomIsGivenBack()
{
    QFETCH(int, threads);
    const int headBytes = 64 << 10;
    const QByteArray log = earlyParameterLog(headBytes, 12 << 20);
    const QString path = m_dir.filePath(QStringLiteral("room.log"));
    QVERIFY(writeFile(path, log));

    const ReadingScope scope(Reading {headBytes, 65536, threads});
    LogLoadJob job(path);
    job.run();
    QCOMPARE(job.status(), LogLoadJob::Loaded);
    const TelemetryDataPackage package = job.takePackage();
    const QVector<TelemetryItem>* early = package.getConstParamById(0x00020001, 1)->getConstItems();
    // Room for the whole log was reserved from the head.
    QVERIFY2(qint64(early->capacity()) * qint64(sizeof(TelemetryItem)) >= (4 << 20),
             qPrintable(QString::number(early->capacity())));
    const int held = residentPages(early->constData() + early->size(), early->constData() + early->capacity());
    QCOMPARE(held, 0);
}

// A parameter that reports only in the head has room reserved for a whole log of it:
// while the rest is read, that room is not mapped ahead of samples that never come (the
// reading would hold that memory at its peak, where one thread never touches it).
void TestNativeLogParallel::silentParameterLeavesItsRoomUnmapped()
{
    const int headBytes = 64 << 10;
    const QByteArray log = earlyParameterLog(headBytes, 16 << 20);
    const QString path = m_dir.filePath(QStringLiteral("silent.log"));
    QVERIFY(writeFile(path, log));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    TelemetryDataPackage package;
    CSVLogLoader loader(&file);
    loader.setReading(headBytes, 16 << 10, 4);
    // Looked at by the worker that reads a range late in the log: the parameter's samples
    // and room no longer change after the head.
    int roomPages = 0;
    int mappedPages = -1;
    QVERIFY(failingreads::setTrigger(QFile::encodeName(path).constData(), log.size() / 4 * 3, [&] {
        const TelemetryVar* early = package.getConstParamById(0x00020001, 1);
        const TelemetryItem* samplesEnd = early->getConstItems()->constData() + early->getConstItems()->size();
        const TelemetryItem* roomEnd = early->getConstItems()->constData() + early->getConstItems()->capacity();
        roomPages = int((roomEnd - samplesEnd) * qint64(sizeof(TelemetryItem)) / sysconf(_SC_PAGESIZE));
        mappedPages = residentPages(samplesEnd, roomEnd);
    }));
    const bool loaded = loader.loadLog(&package);
    failingreads::clear();
    QVERIFY(loaded);
    QVERIFY2(mappedPages >= 0, "no range was read late in the log");
    QVERIFY2(roomPages >= 1024, qPrintable(QString::number(roomPages)));
    // Room mapped ahead at the head's pace, and a huge page the held samples lie in.
    QVERIFY2(mappedPages < roomPages / 2, qPrintable(QStringLiteral("%1 of %2").arg(mappedPages).arg(roomPages)));
}

QTEST_GUILESS_MAIN(TestNativeLogParallel)

#include "tst_nativelogparallel.moc"
