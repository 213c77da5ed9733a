#ifndef JSON_FS_H
#define JSON_FS_H

#include "json.h"

// Read and write callbacks of the JSON reader and writer over a QIODevice.

// Up to `capacity` bytes into `buffer`: the count, 0 at the end or for no capacity, -1 for a
// missing or unreadable device or a failed read ("File error"). The flag is not used.
int ReadChunk(unsigned char* buffer, int capacity, bool flag, QIODevice* device);

// Writes `length` bytes: the count, 0 for nothing to write, -1 for a missing or unwritable
// device or a short write ("File error"). The flags are not used.
int WriteBuffer(const unsigned char* buffer, int length, bool first, bool last, QIODevice* device);

#endif // JSON_FS_H
