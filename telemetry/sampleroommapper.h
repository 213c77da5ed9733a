#ifndef SAMPLEROOMMAPPER_H
#define SAMPLEROOMMAPPER_H

#include "telemetryitem.h"
#include "workerpool.h"

#include <QVector>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class NativeLogSchema;

// The pages of the room reserved for the samples of a large log (SampleRoom::reserve),
// mapped by the worker threads a little ahead of the samples the loading thread appends:
// the first write to a page of new memory is costly (the kernel maps and clears it), and
// done on the workers it is not paid where the samples are copied in one block after the
// other. Only the room of a parameter whose samples keep coming is mapped, as far ahead as
// its last samples suggest: room estimated from the head for a parameter that falls silent
// is never touched, nor room that a parameter whose samples come slowly would take long to
// reach, so the reading holds little more memory at its peak than its samples. What the
// samples did not fill is given back once the log is read (SampleRoom::giveBack).
//
// A cancelled load takes back the pieces that have not started and leaves those that run
// to end on their own: the room they write to is kept until the last of them ends.
class SampleRoomMapper
{
public:
    // growth as LogFileLoader::reserveForDevice gave it: the room up to the samples
    // expected may be mapped, the margin beyond only where samples come. blocksInHead: how
    // many blocks the head was, so that its samples tell how many a block brings. While
    // stop() is true nothing is waited for.
    SampleRoomMapper(WorkerPool* pool, const NativeLogSchema& schema, double growth, double blocksInHead,
                     std::function<bool()> stop);
    // Takes back the pieces that have not started.
    ~SampleRoomMapper();
    SampleRoomMapper(const SampleRoomMapper&) = delete;
    SampleRoomMapper& operator=(const SampleRoomMapper&) = delete;

    // Before count samples are appended to the parameter of slot: waits until the room
    // they go to is mapped (a piece no worker has taken is mapped here), or, when they do
    // not fit the room (the vector moves), until no piece writes to it; false as soon as
    // stop() is true, and then nothing may be appended.
    bool beforeAppend(int slot, int count);
    // After count samples were appended to the parameter of slot: maps the room ahead.
    void afterAppend(int slot, int count);
    // Before anything else writes to the samples: takes back the pieces that have not
    // started and waits for those that run; false as soon as stop() is true.
    bool finish();

private:
    struct Piece
    {
        WorkerPool::TicketPtr ticket;
        const char* begin;
    };
    struct Room
    {
        QVector<TelemetryItem>* items = nullptr;
        // The room as it was reserved; once the vector has moved, nothing more is mapped.
        const TelemetryItem* data = nullptr;
        // How far pieces were started, and how far they may go.
        char* mapped = nullptr;
        char* end = nullptr;
        // The bytes of the samples appended since the head.
        qint64 brought = 0;
        std::deque<Piece> pieces;
    };
    // The rooms of pieces left running by a cancelled load, kept until the last ends.
    struct Keeper
    {
        std::vector<QVector<TelemetryItem>> rooms;
    };

    void mapAhead(Room& room, qint64 perBlock);
    // Waits for the pieces of the room that begin before below (all: null).
    bool finishPieces(Room& room, const char* below);

    WorkerPool* const m_pool;
    const std::function<bool()> m_stop;
    std::vector<Room> m_rooms;
    const std::shared_ptr<Keeper> m_keeper;
};

#endif // SAMPLEROOMMAPPER_H
