#ifndef SAMPLEROOM_H
#define SAMPLEROOM_H

#include "telemetryitem.h"

#include <QVector>

// The memory of the samples of a large log. Samples fill many megabytes at once, and
// on first write each page of new memory costs the kernel (and a virtual machine's
// host) a fault: in 4 KiB pages that is most of a load. A large room is therefore
// marked for huge pages, and its pages can be mapped on worker threads before the
// samples are copied in.
namespace SampleRoom {

// The samples to expect when held were read and growth times as much is to come (as
// many and a few more); 0 when that is more than a vector holds.
int expected(int held, double growth);

// Room for the expected number of samples and a small margin, the samples held kept.
void reserve(QVector<TelemetryItem>* items, int expected);

// A part of the room that nothing has been written to yet (but its first page may
// hold the block's header).
struct Piece
{
    char* begin;
    char* end;
};

// The unwritten room after the samples held, up to the expected number (not the
// margin), in pieces of about pieceBytes.
QVector<Piece> unwritten(QVector<TelemetryItem>* items, int expected, qint64 pieceBytes);
// Maps a piece's pages: nothing may be read or written there meanwhile.
void map(const Piece& piece);

} // namespace SampleRoom

#endif // SAMPLEROOM_H
