#ifndef CRYPTDATA_H
#define CRYPTDATA_H

#include <QtGlobal>

// Scrambling of live telemetry frames: a running-key exclusive-or over `length` bytes,
// in place. The key starts at 0 and steps once per byte position; the first six bytes
// only feed the key and stay as they are, every later byte is combined with it.
//
// The key never depends on a scrambled byte, only on the position and the first six
// (unchanged) bytes, so the same call scrambles and descrambles: applying it twice gives
// back the original bytes. The step constants are a build setting (KADREL_CRYPT_MUL and
// KADREL_CRYPT_ADD, see telemetry/CMakeLists.txt); a sending device and the program must
// be built with the same ones.
void crypt_data(uchar* bytes, uchar length);

#endif // CRYPTDATA_H
