#ifndef FAILINGREADS_H
#define FAILINGREADS_H

#include <functional>

// A bad spot in one file, as a damaged card has one: every read of the file that reaches
// it gives what lies before it, then fails with EIO. Reads of every other file, and of
// this one while no spot is set, go through untouched. Linked into a test, these take
// the place of the C library's read and pread for the whole process, so that the
// program's own readers (QFile and the log reader's ranges) meet the spot where they
// really read.
namespace failingreads {

// Sets the spot at offset in the file at path (-1: none); false when the file cannot
// be looked at.
bool setBadSpot(const char* path, long long offset);
void clear();
// Calls then once, on the reading thread, when a positioned read (pread) of the file at
// path first starts at or after offset; empty then: none.
bool setTrigger(const char* path, long long offset, std::function<void()> then);
// How many positioned reads of the file started at or after offset since the trigger
// was set (and after it was called).
int positionedReadsAfterTrigger();
// Another program cuts the file while its ranges are read out of order: positioned reads
// of the file that start in [heldFrom, heldTo) wait until the first one that starts at or
// after cutAfter (and before cutBefore, -1: anywhere after) has read its bytes and the
// file was cut to cutTo bytes (at most a minute: then they go on and the cut may not have
// happened).
bool setCutWhileRead(const char* path, long long heldFrom, long long heldTo, long long cutAfter, long long cutTo,
                     long long cutBefore = -1);
// The file was cut before a held read was made: the ranges were read out of order
// around the cut.
bool cutBeforeHeldRead();
// How many positioned reads (pread) of the file met the spot since it was set.
int positionedHits();
// How many plain reads (read) of the file met the spot since it was set.
int plainHits();

} // namespace failingreads

#endif // FAILINGREADS_H
