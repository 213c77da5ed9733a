#ifndef QXDF_H
#define QXDF_H

#include <QtGlobal>

#include <cstdint>

// Parser of the records inside a recording of the terminal box's card, fed one byte at a
// time. A record: 0 first type byte (0xF0 or 0xDF), 1 second type byte, 2 total length L,
// 3 source, 4 .. L-5 data, L-4 timestamp (u32, little-endian).
class CQXDF
{
public:
    static constexpr int kBufferSize = 520;
    enum Result { More = 0, Complete = 1, BadStart = 3, Overflow = 4 };

    // Stores the byte: More, Complete (the record is readable until init), BadStart (the
    // first byte is neither 0xF0 nor 0xDF; nothing kept) or Overflow (520 bytes were
    // already collected; nothing kept).
    int procByte(uchar byte);
    void init() { m_count = 0; }

    // 0 while fewer than 8 bytes are collected.
    uint16_t getItemType() const;
    uchar getItemSource() const;
    uint32_t getItemTimestamp() const;
    const uchar* getItemData() const { return m_buffer + 4; }
    int getDataLen() const { return qMax(0, m_count - 8); }
    int count() const { return m_count; }

private:
    uchar m_buffer[kBufferSize] = {};
    int m_count = 0;
};

#endif // QXDF_H
