/*
 * Computes CRC-16 checksums through a 256-entry table built at compile time, and adds small
 * integer helpers: little-endian reading, saturating rounding, clamping and byte-count text. Every
 * checksum routine goes through crcStep, so bytes fed one at a time to updateCrc16 give the same
 * register as getCrc16Init over a buffer.
 */
#include "imath.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr uint16_t kCrcPolynomial = 0x8408; // 0x1021, bit-reversed

// Entry i is byte i shifted right eight times, with the polynomial XORed in whenever a 1 bit drops
// out, so crcStep does eight bit steps in one lookup.
constexpr std::array<uint16_t, 256> makeCrcTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) ? static_cast<uint16_t>((crc >> 1) ^ kCrcPolynomial)
                             : static_cast<uint16_t>(crc >> 1);
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kCrcTable = makeCrcTable();

// The register's low byte, mixed with the input byte, picks the entry, and the high byte moves
// down.
inline uint16_t crcStep(uint16_t crc, uint8_t byte)
{
    return static_cast<uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ byte) & 0xFFu]);
}

} // namespace

void updateCrc16(uint16_t* crc, uint8_t byte)
{
    *crc = crcStep(*crc, byte);
}

uint16_t getCrc16(const uint8_t* buffer, uint32_t length)
{
    return getCrc16Init(buffer, length, 0);
}

uint16_t getCrc16Init(const uint8_t* buffer, uint32_t length, uint16_t initial)
{
    uint16_t crc = initial;
    if (!buffer)
        return crc;
    for (uint32_t i = 0; i < length; ++i)
        crc = crcStep(crc, buffer[i]);
    return crc;
}

uint32_t getUint(const uint8_t* buffer, int length)
{
    if (!buffer || length <= 0)
        return 0;
    if (length > 4)
        length = 4;
    uint32_t value = 0;
    // Runs from the last byte down, so buffer[0] lands lowest: the bytes 0x34, 0x12 give 0x1234.
    for (int i = length - 1; i >= 0; --i)
        value = (value << 8) | buffer[i];
    return value;
}

int32_t roundToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(value);
    // Compared after rounding; the int32 bounds are exact in a double, so a value equal to a bound
    // also takes this branch.
    if (rounded >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (rounded <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(rounded);
}

void checkLimits(int32_t* value, int32_t min, int32_t max)
{
    if (!value || min > max)
        return;
    if (*value < min)
        *value = min;
    else if (*value > max)
        *value = max;
}

QString sizeToHumanReadable(qint64 bytes)
{
    static const char* const units[] = {"B", "kB", "MB", "GB", "TB"};
    double value = bytes > 0 ? static_cast<double>(bytes) : 0.0;
    int unit = 0;
    // Only strictly above 1000, so 1000 bytes stay "1000 B"; 2500000 becomes 2.5 after two
    // divisions and prints "2 MB".
    while (value > 1000.0 && unit < 4) {
        value /= 1000.0;
        ++unit;
    }
    // The C library's "%.0f" rounds halves to even, as the sizes have always been shown.
    char text[32];
    std::snprintf(text, sizeof(text), "%.0f %s", value, units[unit]);
    return QString::fromLatin1(text);
}
