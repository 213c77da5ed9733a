#include "sampleroommapper.h"

#include "nativelogchunk.h"
#include "sampleroom.h"
#include "telemetrysensor.h"

namespace {

constexpr quintptr kHugePage = quintptr(2) << 20;
// A piece is a huge page: a short job, quickly dropped when the load stops.
constexpr qint64 kPieceBytes = qint64(2) << 20;

} // namespace

SampleRoomMapper::SampleRoomMapper(WorkerPool* pool, const NativeLogSchema& schema, double growth)
    : m_pool(pool)
{
    if (growth <= 0)
        return;
    for (int i = 0; i < schema.slotCount(); ++i) {
        QVector<TelemetryItem>* items = schema.var(i)->getItems();
        // Only room reserved ahead is mapped: the vector's own growth moves its samples.
        const int expected = qMin(SampleRoom::expected(items->size(), growth), items->capacity());
        if (expected <= items->size())
            continue;
        TelemetryItem* const data = items->data();
        char* const end = reinterpret_cast<char*>(data + expected);
        // Each piece holds the room (a shared copy of the vector): a piece left running by
        // a cancelled load writes to memory that is still there. Done, it lets go of it before
        // the samples are appended (which would otherwise copy them).
        const QVector<TelemetryItem> room = *items;
        for (char* begin = reinterpret_cast<char*>(data + items->size()); begin < end;) {
            // Pieces end on huge page boundaries, so that no two share a huge page.
            const quintptr wanted = (quintptr(begin) + quintptr(kPieceBytes) + kHugePage - 1) & ~(kHugePage - 1);
            char* const stop = wanted < quintptr(end) ? reinterpret_cast<char*>(wanted) : end;
            m_pieces.push_back(WorkerPool::ticket());
            m_pool->start(m_pieces.back(), [room, begin, stop] { SampleRoom::map(begin, stop); });
            begin = stop;
        }
    }
}

SampleRoomMapper::~SampleRoomMapper()
{
    for (const WorkerPool::TicketPtr& piece : m_pieces)
        m_pool->abandon(piece);
}

bool SampleRoomMapper::wait(const std::function<bool()>& stop)
{
    if (m_waited)
        return true;
    for (const WorkerPool::TicketPtr& piece : m_pieces) {
        if (!m_pool->finish(piece, stop))
            return false;
    }
    m_waited = true;
    return true;
}
