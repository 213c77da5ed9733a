#ifndef SERIALWAIT_H
#define SERIALWAIT_H

#include <functional>

class QIODevice;

// Waits up to `ms` milliseconds for bytes to read on `port`, looking at `stop` about every
// 50 ms. True when bytes are there; false when the time ran out or `stop` said so (then
// *stopped is set). A serial port reports a time-out error (which the serial worker counts
// towards closing the port) only when the whole wait runs out, as one plain
// waitForReadyRead(ms) would, never for each slice of it.
bool waitForInputOrStop(QIODevice* port, int ms, const std::function<bool()>& stop, bool* stopped = nullptr);

#endif // SERIALWAIT_H
