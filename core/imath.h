#ifndef IMATH_H
#define IMATH_H

#include <QString>
#include <QtGlobal>

#include <cstdint>

// CRC-16/KERMIT (polynomial 0x1021 in reflected order 0x8408, no final XOR), the
// checksum of every serial protocol of the program. Reentrant.

// Folds one byte into the CRC register `crc` points to.
void updateCrc16(uint16_t* crc, uint8_t byte);
// CRC of `length` bytes with the register starting at 0; 0 for an empty buffer.
uint16_t getCrc16(const uint8_t* buffer, uint32_t length);
// CRC of `length` bytes with the register starting at `initial`; `initial` for an empty buffer.
uint16_t getCrc16Init(const uint8_t* buffer, uint32_t length, uint16_t initial);

// Unsigned little-endian value of `length` bytes (buffer[0] least significant).
// 0 for a length of 0 or less (or no buffer); only the first four bytes count.
uint32_t getUint(const uint8_t* buffer, int length);

// Rounds halves away from zero into the 32-bit range: values beyond it become the
// nearest bound, NaN becomes 0, so that a broken value never makes the conversion
// undefined.
int32_t roundToInt32(double value);

// Clamps *value into [min, max]; does nothing for a null pointer or when min > max.
void checkLimits(int32_t* value, int32_t min, int32_t max);

// A byte count as "%.0f %s" text: divided by 1000 while above 1000 (at most four
// times), with the unit B, kB, MB, GB or TB. A negative count reads "0 B". Reentrant.
QString sizeToHumanReadable(qint64 bytes);

#endif // IMATH_H
