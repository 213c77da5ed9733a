#ifndef SAMPLEROOM_H
#define SAMPLEROOM_H

#include "telemetryitem.h"

#include <QVector>

// The memory of the samples of a large log. Samples fill many megabytes at once, and
// on first write each page of new memory costs the kernel (and a virtual machine's
// host) a fault: in 4 KiB pages that is most of a load. A large room is therefore
// marked for huge pages, and its pages can be mapped on worker threads before the samples
// come (SampleRoomMapper).
namespace SampleRoom {

// The samples to expect when held were read and growth times as much is to come (as
// many and a few more); 0 when that is more than a vector holds.
int expected(int held, double growth);

// Room for the expected number of samples and a small margin, the samples held kept.
void reserve(QVector<TelemetryItem>* items, int expected);

// Maps the pages of [begin, end) for writing by writing to each: [begin, end) must be
// room after the samples that nothing else writes meanwhile, and the room must stay.
void map(char* begin, char* end);

// Gives the pages of the room after the samples back to the system: room reserved from an
// estimate that the log did not fill is not kept, nor what the workers mapped of it ahead
// of samples that did not come, however small the room. The room stays (a later write maps
// a page again).
void giveBack(QVector<TelemetryItem>* items);

} // namespace SampleRoom

#endif // SAMPLEROOM_H
