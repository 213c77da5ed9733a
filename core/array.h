#ifndef ARRAY_H
#define ARRAY_H

#include "corelog.h"

#include <QtGlobal>

#include <cstdint>

namespace Array {

// Value of type T stored little-endian at byte `index` of a buffer of `length` bytes.
// A read that would pass the end (or a null buffer) gives 0 and a critical log line.
template <typename T>
T getValue(const unsigned char* buffer, uint32_t length, uint32_t index)
{
    if (!buffer || index > length || length - index < sizeof(T)) {
        qCCritical(kadrelCore, "Reading outside array bounds!");
        return 0;
    }
    T value = 0;
    for (uint32_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<T>(static_cast<T>(buffer[index + i]) << (8 * i));
    return value;
}

} // namespace Array

#endif // ARRAY_H
