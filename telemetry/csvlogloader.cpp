#include "csvlogloader.h"

#include "logtext.h"
#include "nativelogchunk.h"
#include "nativelogline.h"
#include "sampleroom.h"
#include "telemetrydatapackage.h"

#include <QFile>
#include <QIODevice>
#include <QThread>

#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace {

constexpr int kHeadBytes = 256 << 10;
// Small blocks stay in the caches between their reading and their parsing, and the
// buffers of the blocks on their way are little memory to map.
constexpr int kBlockBytes = 256 << 10;
// The room reserved for samples is mapped in pieces of at most this size: each is a
// short job, quickly dropped when the load stops.
constexpr qint64 kMapPiece = 2 << 20;
// Room is mapped ahead of the samples once this much of it is wanted.
constexpr qint64 kMapAtLeast = 1 << 20;

// Appends copies of the samples: the chunk's buffer is refilled by a worker with the
// next block, so it must never be shared (as QVector::operator+= shares it with an
// empty vector).
void appendSamples(QVector<TelemetryItem>* to, const QVector<TelemetryItem>& from)
{
    for (const TelemetryItem& item : from)
        to->append(item);
}

} // namespace

// The pages of the room reserved for the samples, mapped by the workers a little ahead
// of the samples that the loading thread appends: the first write to a page of new
// memory is costly (the kernel maps and clears it), and done on the workers it is not
// paid where the samples are copied in one block after the other. Only room that the
// samples come close to is mapped: a parameter whose samples stop early (or that the
// head overestimated) does not hold pages it never uses.
class RoomAhead
{
public:
    // depth: the blocks on their way, whose samples the room is mapped ahead for.
    RoomAhead(WorkerPool* pool, const NativeLogSchema& schema, int depth)
        : m_pool(pool)
        , m_depth(depth)
    {
        for (int slot = 0; slot < schema.slotCount(); ++slot) {
            QVector<TelemetryItem>* items = schema.var(slot)->getItems();
            m_slots.push_back(Slot {items, items->constData(), items->size()});
        }
    }
    // Takes back what has not started and waits for what runs.
    ~RoomAhead()
    {
        for (const std::unique_ptr<WorkerPool::Ticket>& ticket : m_tickets)
            m_pool->cancel(ticket.get());
    }
    RoomAhead(const RoomAhead&) = delete;
    RoomAhead& operator=(const RoomAhead&) = delete;

    // After a block's samples were appended: maps the room of the next blocks' samples
    // of each parameter the block had samples of.
    void follow(const NativeLogChunk& chunk)
    {
        while (!m_tickets.empty() && m_pool->isDone(m_tickets.front().get())) {
            m_spare.push_back(std::move(m_tickets.front()));
            m_tickets.pop_front();
        }
        for (size_t slot = 0; slot < m_slots.size(); ++slot) {
            const int added = chunk.items(int(slot)).size();
            if (added > 0)
                ahead(m_slots[slot], added);
        }
    }

private:
    struct Slot
    {
        QVector<TelemetryItem>* items;
        const TelemetryItem* data; // where the room was when it was last mapped
        int mappedTo;              // samples up to which it was mapped
    };

    void ahead(Slot& slot, int added)
    {
        QVector<TelemetryItem>* items = slot.items;
        if (items->constData() != slot.data) {
            // The samples outgrew the room and moved: what was mapped is gone with it.
            slot.data = items->constData();
            slot.mappedTo = items->size();
        }
        const int wanted = int(qMin<qint64>(items->capacity(), qint64(items->size()) + qint64(added) * (m_depth + 1)));
        const int from = qMax(slot.mappedTo, items->size());
        if (wanted <= from || (qint64(wanted - from) * qint64(sizeof(TelemetryItem)) < kMapAtLeast
                               && wanted < items->capacity()))
            return;
        for (const SampleRoom::Piece& piece : SampleRoom::pieces(items, from, wanted, kMapPiece)) {
            std::unique_ptr<WorkerPool::Ticket> ticket;
            if (m_spare.empty()) {
                ticket = std::make_unique<WorkerPool::Ticket>();
            } else {
                ticket = std::move(m_spare.back());
                m_spare.pop_back();
            }
            // Before the blocks waiting: their samples come to this room soon.
            m_pool->start(ticket.get(), [piece] { SampleRoom::map(piece); }, true);
            m_tickets.push_back(std::move(ticket));
        }
        slot.mappedTo = wanted;
    }

    WorkerPool* const m_pool;
    const int m_depth;
    std::vector<Slot> m_slots;
    std::deque<std::unique_ptr<WorkerPool::Ticket>> m_tickets;
    std::vector<std::unique_ptr<WorkerPool::Ticket>> m_spare;
};

CSVLogLoader::CSVLogLoader(QIODevice* device)
    : LogFileLoader(device)
    , m_headBytes(kHeadBytes)
    , m_blockBytes(kBlockBytes)
    // The loading thread and the workers leave one core to the GUI thread.
    , m_threads(qBound(1, QThread::idealThreadCount() - 2, 16))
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
    reserveForDevice(head.consumed);
    return reader.atEnd() || readRest(reader, head.consumed);
}

int CSVLogLoader::rangeHandle() const
{
    auto* file = qobject_cast<QFile*>(m_device);
    return file && !file->isSequential() ? file->handle() : -1;
}

bool CSVLogLoader::readRest(LogBlockReader& reader, qint64 from)
{
    if (m_threads > 1) {
        // The schema stays valid while no description is read here.
        const NativeLogSchema schema(m_package);
        WorkerPool* const pool = &WorkerPool::shared();
        LogBlockQueue queue(pool, m_threads, [this] { return isCancelled(); });
        RoomAhead room(pool, schema, queue.depth());
        const int fd = rangeHandle();
        const bool spread = fd >= 0 ? spreadRanges(fd, from, reader, schema, queue, room)
                                    : spreadBlocks(reader, schema, queue, room);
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

bool CSVLogLoader::spreadRanges(int fd, qint64 from, LogBlockReader& reader, const NativeLogSchema& schema,
                                LogBlockQueue& queue, RoomAhead& room)
{
    // A line belongs to the range it starts in. Ranges are cut up to the size the file
    // has now; whatever follows (the last line, more that was written meanwhile) is
    // read here afterwards, from the first line the ranges left.
    const qint64 end = m_device->size();
    const auto work = [fd, from, &schema](LogBlockQueue::Task* task) {
        task->nextLine = LogBlockReader::readRange(fd, task->rangeStart, task->rangeEnd, task->rangeStart == from,
                                                   maxLineBytes, &task->block);
        task->chunk.read(task->block.first(), task->block.last(), schema, maxLineBytes);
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
        takeChunk(task->chunk, schema);
        room.follow(task->chunk);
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
    reader.seek(resumeAt);
    return true;
}

bool CSVLogLoader::spreadBlocks(LogBlockReader& reader, const NativeLogSchema& schema, LogBlockQueue& queue,
                                RoomAhead& room)
{
    const auto work = [&schema](LogBlockQueue::Task* task) {
        task->chunk.read(task->block.first(), task->block.last(), schema, maxLineBytes);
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
            queue.push(task, parallel ? std::function<void(LogBlockQueue::Task*)>(work) : nullptr);
        }
        LogBlockQueue::Task* task = queue.takeOldest();
        if (isCancelled())
            return false;
        if (!task)
            break;
        m_lineCount += task->block.skippedLines;
        if (task->worked && parallel) {
            takeChunk(task->chunk, schema);
            room.follow(task->chunk);
            if (const char* stop = task->chunk.stoppedAt()) {
                // From a description on, the lines are read here, in order.
                parallel = false;
                readLines(stop, task->block.last());
            }
        } else {
            readLines(task->block.first(), task->block.last());
        }
        reportConsumed(task->block.consumed);
        queue.recycle(task);
    }
    return true;
}

void CSVLogLoader::takeChunk(const NativeLogChunk& chunk, const NativeLogSchema& schema)
{
    for (int slot = 0; slot < schema.slotCount(); ++slot) {
        const QVector<TelemetryItem>& items = chunk.items(slot);
        if (items.isEmpty())
            continue;
        appendSamples(schema.var(slot)->getItems(), items);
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
