/*
 * Collects one record byte by byte until the count reaches the length in byte 2; the getters then
 * read its fixed fields from the buffer.
 */
#include "qxdf.h"

#include "imath.h"

int CQXDF::procByte(uchar byte)
{
    if (m_count >= kBufferSize) {
        init();
        return Overflow;
    }
    m_buffer[m_count++] = byte;
    if (m_count == 1 && byte != 0xF0 && byte != 0xDF) {
        init();
        return BadStart;
    }
    // With L = 12 the record completes on the twelfth byte, leaving 4 data bytes.
    if (m_count >= 3 && m_count == int(m_buffer[2]))
        return Complete;
    return More;
}

uint16_t CQXDF::getItemType() const
{
    return m_count < 8 ? 0 : uint16_t(getUint(m_buffer, 2));
}

uchar CQXDF::getItemSource() const
{
    return m_count < 8 ? 0 : m_buffer[3];
}

uint32_t CQXDF::getItemTimestamp() const
{
    return m_count < 8 ? 0 : getUint(m_buffer + m_count - 4, 4);
}
