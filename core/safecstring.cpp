/*
 * Implements the bounded copy and append, both measuring texts with memchr so that no read goes
 * past the field or the given limit.
 */
#include "safecstring.h"

#include <cstring>

namespace {

// Length of `text`, but no more than `limit` bytes are looked at.
size_t boundedLength(const char* text, size_t limit)
{
    const void* end = std::memchr(text, '\0', limit);
    return end ? static_cast<size_t>(static_cast<const char*>(end) - text) : limit;
}

} // namespace

bool strcpy_safe(char* destination, size_t size, const char* source)
{
    if (!destination || size == 0)
        return false;
    if (!source) {
        destination[0] = '\0';
        return false;
    }
    // The length is taken before anything moves, so overlapping texts copy correctly.
    const size_t length = boundedLength(source, size);
    // Example: with size 4 and source "abcd", no NUL turns up in 4 bytes, so length is 4; "abc"
    // and a NUL are written and false returned.
    if (length < size) {
        std::memmove(destination, source, length + 1);
        return true;
    }
    std::memmove(destination, source, size - 1);
    destination[size - 1] = '\0';
    return false;
}

bool strcat_safe(char* destination, size_t size, const char* source)
{
    if (!destination || !source || size == 0)
        return false;
    const size_t used = boundedLength(destination, size);
    if (used == size) {
        destination[0] = '\0';
        return false;
    }
    // Example: size 8 holding "ab" gives used 2 and room 5; a source "cdefgh" measures 6, more
    // than 5, so "cdefg" fills bytes 2 to 6 and byte 7 ends the field.
    const size_t room = size - used - 1;
    const size_t length = boundedLength(source, room + 1);
    if (length <= room) {
        std::memmove(destination + used, source, length);
        destination[used + length] = '\0';
        return true;
    }
    std::memmove(destination + used, source, room);
    destination[size - 1] = '\0';
    return false;
}
