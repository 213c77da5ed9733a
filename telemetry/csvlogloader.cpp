#include "csvlogloader.h"

#include "logtext.h"
#include "nativelogchunk.h"
#include "nativelogline.h"
#include "sampleroom.h"
#include "sampleroommapper.h"
#include "telemetrydatapackage.h"

#include <QFile>
#include <QIODevice>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kHeadBytes = 256 << 10;
// Small blocks stay in the caches between their reading and their parsing, and the
// buffers of the blocks on their way are little memory to map.
constexpr int kBlockBytes = 256 << 10;

// Appends copies of the samples: the chunk's buffer is refilled by a worker with the
// next block, so it must never be shared (as QVector::operator+= shares it with an
// empty vector).
void appendSamples(QVector<TelemetryItem>* to, const QVector<TelemetryItem>& from)
{
    if (from.isEmpty())
        return;
    if (!to->isEmpty()) {
        *to += from;
        return;
    }
    to->resize(from.size());
    std::copy(from.constBegin(), from.constEnd(), to->begin());
}

// Asked once: the answer reads files under /sys, and logs are loaded one after another.
int idealThreads()
{
    static const int threads = QThread::idealThreadCount();
    return threads;
}

} // namespace

CSVLogLoader::SharedHandle::~SharedHandle()
{
    if (fd >= 0)
        ::close(fd);
}

CSVLogLoader::CSVLogLoader(QIODevice* device)
    : LogFileLoader(device)
    , m_headBytes(kHeadBytes)
    , m_blockBytes(kBlockBytes)
    // The loading thread and the workers leave one core to the GUI thread.
    , m_threads(qBound(1, idealThreads() - 2, 16))
{
}

void CSVLogLoader::setReading(int headBytes, int blockBytes, int threads)
{
    m_headBytes = qMax(1, headBytes);
    m_blockBytes = qMax(1, blockBytes);
    m_threads = qMax(1, threads);
}

bool CSVLogLoader::loadLog(TelemetryDataPackage* package)
{
    m_package = package;
    if (!m_device || !m_device->isOpen() || !m_device->isReadable())
        return false;

    // Carriage returns are dropped line by line, the same way text mode drops them;
    // reading the raw bytes spares the device's own pass over them.
    const bool textMode = m_device->isTextModeEnabled();
    m_device->setTextModeEnabled(false);
    LogBlockReader reader(m_device, maxLineBytes);
    const bool completed = readDevice(reader);
    m_device->setTextModeEnabled(textMode);
    if (!completed)
        return false;

    if (reader.lastLineTooLong()) {
        noteEndedEarly(); // an overlong last line without its end
    } else {
        const QByteArray& last = reader.lastLine();
        if (!last.isEmpty())
            handleLastLine(last.constData(), last.constData() + last.size());
    }
    giveBackRoom();
    if (m_records == 0) {
        setProblem(QStringLiteral("it has no well-formed line"));
        return false;
    }
    if (!hasReadSomething()) {
        setProblem(QStringLiteral("it describes no sensor"));
        return false;
    }
    return true;
}

bool CSVLogLoader::readDevice(LogBlockReader& reader)
{
    if (isCancelled())
        return false;
    // The head: it describes the sensors, and tells how much room the samples of the
    // whole device need. A short device (a stored log) needs only its own size.
    int headBytes = m_headBytes;
    if (!m_device->isSequential())
        headBytes = int(qBound<qint64>(1, m_device->bytesAvailable() + 1, headBytes));
    LogBlockReader::Block head;
    if (!reader.read(&head, headBytes))
        return true;
    m_lineCount += head.skippedLines;
    readLines(head.first(), head.last());
    reportConsumed(head.consumed);
    const double growth = reserveForDevice(head.consumed);
    return reader.atEnd() || readRest(reader, head.consumed, growth);
}

int CSVLogLoader::rangeHandle() const
{
    auto* file = qobject_cast<QFile*>(m_device);
    return file && !file->isSequential() && file->handle() >= 0 ? ::fcntl(file->handle(), F_DUPFD_CLOEXEC, 0) : -1;
}

bool CSVLogLoader::readRest(LogBlockReader& reader, qint64 from, double growth)
{
    if (m_threads > 1) {
        // The schema stays valid while no description is read here. The workers' jobs
        // share it (and the file's handle): a job left running by a cancelled load ends
        // on its own.
        const auto schema = std::make_shared<const NativeLogSchema>(m_package);
        WorkerPool* const pool = &WorkerPool::shared();
        const std::function<bool()> cancelled = [this] { return isCancelled(); };
        LogBlockQueue queue(pool, m_threads, cancelled);
        SampleRoomMapper room(pool, *schema, growth, double(from) / double(m_blockBytes), cancelled);
        const auto file = std::make_shared<const SharedHandle>(rangeHandle());
        const bool spread = file->fd >= 0 ? spreadRanges(file, from, reader, schema, queue, &room)
                                          : spreadBlocks(reader, schema, queue, &room);
        if (!spread)
            return false;
    }
    // What is left, in order on this thread.
    LogBlockReader::Block block;
    while (reader.read(&block, m_blockBytes)) {
        if (isCancelled())
            return false;
        m_lineCount += block.skippedLines;
        readLines(block.first(), block.last());
        reportConsumed(block.consumed);
    }
    return true;
}

bool CSVLogLoader::spreadRanges(const std::shared_ptr<const SharedHandle>& file, qint64 from,
                                LogBlockReader& reader, const std::shared_ptr<const NativeLogSchema>& schema,
                                LogBlockQueue& queue, SampleRoomMapper* room)
{
    // A line belongs to the range it starts in. Ranges are cut up to the size the file
    // has now; whatever follows (the last line, more that was written meanwhile) is
    // read here afterwards, from the first line the ranges left.
    const qint64 end = m_device->size();
    const auto work = [file, from, schema](LogBlockQueue::Task* task) {
        task->nextLine = LogBlockReader::readRange(file->fd, task->rangeStart, task->rangeEnd,
                                                   task->rangeStart == from, maxLineBytes, &task->block);
        task->chunk.read(task->block.first(), task->block.last(), *schema, maxLineBytes);
    };
    qint64 next = from;
    qint64 resumeAt = from;
    // A range inside a line that an earlier one read to its end adds nothing.
    qint64 reported = from;
    for (;;) {
        while (!queue.isFull() && next < end) {
            if (isCancelled())
                return false;
            LogBlockQueue::Task* task = queue.prepare();
            task->rangeStart = next;
            task->rangeEnd = qMin(end, next + m_blockBytes);
            next = task->rangeEnd;
            queue.push(task, work);
        }
        LogBlockQueue::Task* task = queue.takeOldest();
        if (isCancelled())
            return false;
        if (!task)
            break;
        if (!takeChunk(task->chunk, *schema, room))
            return false;
        if (task->nextLine >= 0)
            resumeAt = task->nextLine;
        bool stop = false;
        if (const char* stoppedAt = task->chunk.stoppedAt()) {
            // A description changes what the lines after it mean: from here on they
            // are read here, in order.
            resumeAt = task->block.offset + (stoppedAt - task->block.bytes.constData());
            stop = true;
        } else if (task->block.failed || task->block.ended) {
            // The file could not be read to the range's end, or ended before it (it was
            // cut while it was read): the ranges after it are not taken. The reading
            // goes on here from the first line not taken, and ends where the device
            // fails or ends, as a reading in order would (no hole in the log).
            stop = true;
        }
        reported = qMax(reported, task->block.consumed);
        reportConsumed(reported);
        queue.recycle(task);
        if (stop) {
            queue.drop();
            next = end;
        }
    }
    // The rest is read here.
    if (!room->finish())
        return false;
    reader.seek(resumeAt);
    return true;
}

bool CSVLogLoader::spreadBlocks(LogBlockReader& reader, const std::shared_ptr<const NativeLogSchema>& schema,
                                LogBlockQueue& queue, SampleRoomMapper* room)
{
    const auto work = [schema](LogBlockQueue::Task* task) {
        task->chunk.read(task->block.first(), task->block.last(), *schema, maxLineBytes);
    };
    bool parallel = true;
    bool ended = false;
    for (;;) {
        while (!queue.isFull() && !ended) {
            if (isCancelled())
                return false;
            LogBlockQueue::Task* task = queue.prepare();
            task->rangeStart = -1;
            if (!reader.read(&task->block, m_blockBytes)) {
                ended = true;
                break;
            }
            queue.push(task, parallel ? LogBlockQueue::Work(work) : nullptr);
        }
        LogBlockQueue::Task* task = queue.takeOldest();
        if (isCancelled())
            return false;
        if (!task)
            break;
        m_lineCount += task->block.skippedLines;
        if (task->worked && parallel) {
            if (!takeChunk(task->chunk, *schema, room))
                return false;
            if (const char* stop = task->chunk.stoppedAt()) {
                // From a description on, the lines are read here, in order.
                if (!room->finish())
                    return false;
                parallel = false;
                readLines(stop, task->block.last());
            }
        } else {
            readLines(task->block.first(), task->block.last());
        }
        reportConsumed(task->block.consumed);
        queue.recycle(task);
    }
    return room->finish();
}

bool CSVLogLoader::takeChunk(const NativeLogChunk& chunk, const NativeLogSchema& schema, SampleRoomMapper* room)
{
    for (int slot = 0; slot < schema.slotCount(); ++slot) {
        const QVector<TelemetryItem>& items = chunk.items(slot);
        if (items.isEmpty())
            continue;
        if (!room->beforeAppend(slot, items.size()))
            return false;
        appendSamples(schema.var(slot)->getItems(), items);
        room->afterAppend(slot, items.size());
        noteRead();
    }
    for (const TelemetryMessage& message : chunk.messages()) {
        m_package->getMessages()->add(message);
        noteRead();
    }
    if (!chunk.comment().isEmpty())
        m_package->setComment(m_package->getComment() + chunk.comment());
    if (chunk.firstTime() != 0)
        noteTime(chunk.firstTime());
    m_records += chunk.records();
    return true;
}

void CSVLogLoader::readLines(const char* begin, const char* end)
{
    NativeLogLine::forEachLine(
        begin, end, maxLineBytes,
        [this](const char* lineBegin, const char* lineEnd, bool mayHoldZero, bool mayHoldReturn) {
            handleLine(lineBegin, lineEnd, mayHoldZero, mayHoldReturn);
            return true;
        },
        [this] { ++m_lineCount; }); // not a line of a log
}

void CSVLogLoader::handleLine(const char* begin, const char* end, bool mayHoldZero, bool mayHoldReturn, bool cut)
{
    ++m_lineCount;
    if (mayHoldReturn)
        NativeLogLine::dropCarriageReturns(&begin, &end, &m_scratch);
    if (begin < end && *begin == '#') {
        // "# " and the text: the first two characters are not part of it.
        const QString text = LogText::fieldFromUtf8(begin, end, 2);
        if (m_lineCount == 1)
            m_package->setModelName(text);
        else
            m_package->setComment(m_package->getComment() + text);
        return;
    }
    // Zero bytes belong only in texts. A line with one in a number was damaged (a power
    // cut leaves blocks of zeros on a card): it is no record and adds nothing.
    if (mayHoldZero && std::memchr(begin, '\0', size_t(end - begin))
        && NativeLogLine::hasZeroInNumbers(begin, end))
        return;
    if (parseLine(begin, end, false, cut) != InvalidLine)
        ++m_records;
}

void CSVLogLoader::handleLastLine(const char* begin, const char* end)
{
    const char* text = begin;
    while (text < end && (*text == ' ' || *text == '\t' || *text == '\r'))
        ++text;
    if (text == end)
        return; // only white space after the last line end
    // Cut between the carriage return and the line feed, or a header line: whole.
    if (end[-1] == '\r' || *begin == '#') {
        handleLine(begin, end, true, true);
        return;
    }
    // The file was cut inside this line. Its last field may be short (a number cut short
    // reads as another number): it is left out, the whole fields before it are read.
    noteEndedEarly();
    const char* lastSeparator = end;
    while (lastSeparator > begin && lastSeparator[-1] != ';')
        --lastSeparator;
    if (lastSeparator == begin) {
        ++m_lineCount;
        return;
    }
    handleLine(begin, lastSeparator - 1, true, true, true);
}
