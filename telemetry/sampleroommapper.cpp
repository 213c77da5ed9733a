#include "sampleroommapper.h"

#include "nativelogchunk.h"
#include "sampleroom.h"
#include "telemetrysensor.h"

#include <cmath>

namespace {

constexpr quintptr kHugePage = quintptr(2) << 20;
// A piece is a huge page at most: a short job, quickly taken back when the load stops.
constexpr quintptr kPieceBytes = quintptr(2) << 20;
// The room is mapped this many blocks' samples ahead of the samples: the workers parse
// the blocks on their way meanwhile, and a piece is waited for only when the samples
// reach it.
constexpr qint64 kBlocksAhead = 16;
// A parameter's room is mapped only where its samples of twice the blocks ahead fill at
// least this much: less saves the loading thread too few faults to be worth a worker's
// wake-up. A smaller room is left to the samples' own writing too.
constexpr qint64 kLeastPiece = qint64(64) << 10;
// A parameter that has brought this much since the head is mapped in pieces at least this
// long: pieces of its pace alone, one every few blocks for each parameter, cost the workers'
// wake-ups more than the loading thread's faults they save when the machine is busy.
constexpr qint64 kLongPiece = qint64(256) << 10;

quintptr hugePageAfter(quintptr address)
{
    return (address + kHugePage - 1) & ~(kHugePage - 1);
}

} // namespace

SampleRoomMapper::SampleRoomMapper(WorkerPool* pool, const NativeLogSchema& schema, double growth,
                                   double blocksInHead, std::function<bool()> stop)
    : m_pool(pool)
    , m_stop(std::move(stop))
    , m_rooms(size_t(schema.slotCount()))
    , m_keeper(std::make_shared<Keeper>())
{
    if (growth <= 0 || blocksInHead <= 0)
        return;
    for (int i = 0; i < schema.slotCount(); ++i) {
        Room& room = m_rooms[size_t(i)];
        QVector<TelemetryItem>* items = schema.var(i)->getItems();
        room.items = items;
        // Only room reserved ahead is mapped: the vector's own growth moves its samples.
        const int expected = qMin(SampleRoom::expected(items->size(), growth), items->capacity());
        if (expected <= items->size())
            continue;
        TelemetryItem* const data = items->data();
        room.data = data;
        room.mapped = reinterpret_cast<char*>(data + items->size());
        room.end = reinterpret_cast<char*>(data + expected);
        if (room.end - room.mapped < kLeastPiece) {
            room.mapped = room.end;
            continue;
        }
        // The first blocks are expected to bring as many samples as the head's blocks did.
        mapAhead(room, qint64(std::ceil(double(items->size()) / blocksInHead)));
    }
}

SampleRoomMapper::~SampleRoomMapper()
{
    for (Room& room : m_rooms) {
        if (room.pieces.empty())
            continue;
        for (const Piece& piece : room.pieces)
            m_pool->abandon(piece.ticket);
        // A piece that runs still writes to the room: it stays until the last of them ends.
        m_keeper->rooms.push_back(*room.items);
    }
}

void SampleRoomMapper::mapAhead(Room& room, qint64 perBlock)
{
    if (perBlock <= 0 || room.mapped >= room.end || room.items->constData() != room.data)
        return;
    char* const filled = reinterpret_cast<char*>(const_cast<TelemetryItem*>(room.data + room.items->size()));
    const qint64 ahead = perBlock * kBlocksAhead * qint64(sizeof(TelemetryItem));
    if (room.mapped - filled >= ahead || 2 * ahead < kLeastPiece)
        return;
    // Samples that came faster than the mapping went were mapped by their own writing.
    if (room.mapped < filled)
        room.mapped = filled;
    // Twice as far, so that pieces are not started block after block. No further than the
    // parameter's pace or what it has brought since the head suggests (not on to a huge page
    // boundary, nor to a least length): such room is held at the peak when its samples thin
    // out, and a log may hold a thousand parameters that report a few samples after the head
    // and then fall silent.
    const qint64 wanted = qMax(qint64(filled - room.mapped) + 2 * ahead, qMin(room.brought, kLongPiece));
    char* const stop = wanted < room.end - room.mapped ? room.mapped + wanted : room.end;
    const size_t first = room.pieces.size();
    for (char* begin = room.mapped; begin < stop;) {
        // Pieces end on huge page boundaries, so that no two share a huge page.
        const quintptr next = hugePageAfter(quintptr(begin) + kPieceBytes - kHugePage + 1);
        char* const end = next < quintptr(stop) ? reinterpret_cast<char*>(next) : stop;
        room.pieces.push_back(Piece{WorkerPool::ticket(), begin});
        begin = end;
    }
    // Started from the farthest, so that the nearest is the first a worker takes.
    for (size_t i = room.pieces.size(); i-- > first;) {
        char* const begin = const_cast<char*>(room.pieces[i].begin);
        char* const end = i + 1 < room.pieces.size() ? const_cast<char*>(room.pieces[i + 1].begin) : stop;
        m_pool->startFirst(room.pieces[i].ticket, [keeper = m_keeper, begin, end] { SampleRoom::map(begin, end); });
    }
    room.mapped = stop;
}

bool SampleRoomMapper::finishPieces(Room& room, const char* below)
{
    while (!room.pieces.empty() && (!below || room.pieces.front().begin < below)) {
        const WorkerPool::TicketPtr& ticket = room.pieces.front().ticket;
        // Room no sample goes to soon is not mapped now.
        if (!below)
            m_pool->abandon(ticket);
        if (!m_pool->finish(ticket, m_stop))
            return false;
        room.pieces.pop_front();
    }
    return true;
}

bool SampleRoomMapper::beforeAppend(int slot, int count)
{
    Room& room = m_rooms[size_t(slot)];
    if (room.pieces.empty())
        return true;
    const QVector<TelemetryItem>& items = *room.items;
    if (items.constData() != room.data || qint64(items.size()) + count > qint64(items.capacity())) {
        // The vector moves: no piece may write to the room it leaves.
        if (!finishPieces(room, nullptr))
            return false;
        room.mapped = room.end;
        return true;
    }
    return finishPieces(room, reinterpret_cast<const char*>(room.data + items.size() + count));
}

void SampleRoomMapper::afterAppend(int slot, int count)
{
    Room& room = m_rooms[size_t(slot)];
    room.brought += qint64(count) * qint64(sizeof(TelemetryItem));
    mapAhead(room, count);
}

bool SampleRoomMapper::finish()
{
    for (Room& room : m_rooms) {
        if (!finishPieces(room, nullptr))
            return false;
    }
    return true;
}
