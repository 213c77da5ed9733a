#ifndef SAMPLEROOMMAPPER_H
#define SAMPLEROOMMAPPER_H

#include "telemetryitem.h"
#include "workerpool.h"

#include <QVector>

#include <functional>
#include <vector>

class NativeLogSchema;

// The pages of the room reserved for the samples of a large log (SampleRoom::reserve),
// mapped by the worker threads before the loading thread appends the samples: the first
// write to a page of new memory is costly (the kernel maps and clears it), and done on the
// workers, all at once, it is not paid where the samples are copied in one block after
// the other. What the samples did not fill is given back once the log is read
// (SampleRoom::giveBack). A cancelled load drops the pieces that have not started and
// leaves those that run to end on their own: each holds the room it reads.
class SampleRoomMapper
{
public:
    // growth as LogFileLoader::reserveForDevice gave it: the room up to the samples
    // expected is mapped, the margin beyond only where samples come.
    SampleRoomMapper(WorkerPool* pool, const NativeLogSchema& schema, double growth);
    // Drops the pieces that have not started.
    ~SampleRoomMapper();
    SampleRoomMapper(const SampleRoomMapper&) = delete;
    SampleRoomMapper& operator=(const SampleRoomMapper&) = delete;

    // Waits until the room is mapped (pieces no worker has taken are mapped here); false
    // as soon as stop() is true. Samples may be appended only once it gave true.
    bool wait(const std::function<bool()>& stop);

private:
    WorkerPool* const m_pool;
    std::vector<WorkerPool::TicketPtr> m_pieces;
    bool m_waited = false;
};

#endif // SAMPLEROOMMAPPER_H
