#ifndef SAFECSTRING_H
#define SAFECSTRING_H

#include <cstddef>

// Bounded copies into fixed-size C text fields. Whenever anything is written, the
// field ends with a NUL within its `size` bytes. Source and destination may overlap.

// Copies `source` into the field of `size` bytes. True when it fitted entirely.
// No field or size 0: nothing written, false. No source: empty field, false.
// Too long: the first size - 1 bytes are copied, false.
bool strcpy_safe(char* destination, size_t size, const char* source);

// Appends `source` to the text in the field of `size` bytes. True when it fitted entirely.
// A null pointer or size 0: nothing written, false. A field without a NUL in its
// `size` bytes is reset to the empty text, false. Too long: as much as fits, false.
bool strcat_safe(char* destination, size_t size, const char* source);

#endif // SAFECSTRING_H
