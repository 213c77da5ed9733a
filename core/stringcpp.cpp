/*
 * Implements a heap-backed, NUL-terminated byte string that reports failure through 0/1 return
 * codes instead of throwing. Every change of the text goes through appendBytes or assignBytes,
 * which enforce the length cap, refuse to grow a fixed string and keep the NUL in place. The
 * append and assign overloads and the number formatters only prepare bytes for those two. A
 * capacity of 0 marks a string without a block of its own, which the destructor, clear and the
 * growth path respect. A separate read position, rewound by clear and assign, lets utfGetChar walk
 * the text one character at a time.
 */
#include "stringcpp.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr uint32_t kDefaultCapacity = 8;
// Headroom for single-character appends: a 10-byte text in a full 11-byte block grows to 18 bytes,
// not 12, so the next six appends need no realloc.
constexpr uint32_t kCharGrowth = 8;
constexpr uint8_t kMaxWidth = 21;
constexpr int kMaxDigits = 23;
// The longest text allowed; the margin keeps m_length + count + 1 and m_length + kCharGrowth from
// wrapping around in uint32_t.
constexpr uint32_t kMaxLength = std::numeric_limits<uint32_t>::max() - kCharGrowth - 1;

} // namespace

String::String()
{
    m_text = static_cast<char*>(std::malloc(kDefaultCapacity));
    // If malloc fails, the string has no block and capacity 0, and c_str() still returns an empty
    // string.
    if (m_text) {
        m_text[0] = '\0';
        m_capacity = kDefaultCapacity;
    }
}

String::String(const String& other)
{
    // The copy gets a block of exactly length + 1 bytes, whatever the source's capacity, and it is
    // never fixed, even when the source is. On malloc failure it is empty with capacity 0.
    const uint32_t size = other.m_length + 1;
    m_text = static_cast<char*>(std::malloc(size));
    if (m_text) {
        std::memcpy(m_text, other.c_str(), other.m_length);
        m_text[other.m_length] = '\0';
        m_length = other.m_length;
        m_capacity = size;
    }
}

String::String(int32_t size)
{
    // A fixed block needs room for the terminating NUL at least.
    const uint32_t bytes = size > 0 ? static_cast<uint32_t>(size) : 1;
    // A fixed string of size 16 holds at most 15 bytes of text: appendBytes and assignBytes return
    // 1 rather than grow it.
    m_flags = FlagFixed;
    m_text = static_cast<char*>(std::malloc(bytes));
    if (m_text) {
        m_text[0] = '\0';
        m_capacity = bytes;
    }
}

String::~String()
{
    // Capacity 0 means no block was obtained, so there is nothing to free.
    if (m_capacity != 0)
        std::free(m_text);
}

String& String::operator=(const String& other)
{
    // assign's failure code is dropped here; on failure the target keeps its old text.
    if (this != &other)
        assign(other);
    return *this;
}

void String::clear()
{
    m_readPos = 0;
    if (m_capacity != 0) {
        m_text[0] = '\0';
        m_length = 0;
    }
}

uint32_t String::strlen(const char* text)
{
    return text ? static_cast<uint32_t>(std::strlen(text)) : 0;
}

// Appends `count` bytes; when the block is too small it is grown to `growTo` bytes
// (at least the size needed). The source may lie inside this string's own block.
int String::appendBytes(const char* bytes, uint32_t count, uint32_t growTo)
{
    if (count == 0)
        return 0;
    // Written as a subtraction so that the check itself cannot overflow.
    if (m_length > kMaxLength - count)
        return 1;
    const uint32_t needed = m_length + count + 1;
    if (needed > m_capacity) {
        if (isFixed())
            return 1;
        if (growTo < needed)
            growTo = needed;
        // A source inside the block, such as this string's own c_str(), would dangle once realloc
        // moves the block, so its offset is kept and the pointer is rebuilt afterwards.
        const bool inside = m_text && bytes >= m_text && bytes < m_text + m_capacity;
        const uint32_t offset = inside ? static_cast<uint32_t>(bytes - m_text) : 0;
        // With capacity 0, realloc gets null and acts as malloc.
        char* grown = static_cast<char*>(std::realloc(m_capacity ? m_text : nullptr, growTo));
        // When realloc fails, the old block stays valid and the string is unchanged.
        if (!grown)
            return 1;
        if (m_capacity == 0)
            grown[0] = '\0';
        m_text = grown;
        m_capacity = growTo;
        if (inside)
            bytes = m_text + offset;
    }
    // memmove, because the source may lie in the same block.
    std::memmove(m_text + m_length, bytes, count);
    m_length += count;
    m_text[m_length] = '\0';
    return 0;
}

int String::append(char c)
{
    // One byte at a time the block grows in small steps rather than to the exact size.
    return appendBytes(&c, 1, m_length + kCharGrowth);
}

int String::append(const String& other)
{
    // Appending a string to itself works, because its own c_str() is recognised as a source inside
    // the block. A growTo of 0 means the block grows to the exact size needed.
    return appendBytes(other.c_str(), other.m_length, 0);
}

int String::append(const char* text)
{
    if (!text)
        return 0;
    return appendBytes(text, strlen(text), 0);
}

int String::assignBytes(const char* bytes, uint32_t count)
{
    // The read position is rewound before any check, so it is reset even when the assignment then
    // fails.
    m_readPos = 0;
    // count < capacity means that count bytes plus the NUL fit; memmove allows a source that lies
    // inside the current text.
    if (count < m_capacity) {
        std::memmove(m_text, bytes, count);
        m_text[count] = '\0';
        m_length = count;
        return 0;
    }
    if (isFixed() || count > kMaxLength)
        return 1;
    // A fresh block, so that a source inside the old one stays readable while copying.
    char* block = static_cast<char*>(std::malloc(count + 1));
    if (!block)
        return 1;
    std::memcpy(block, bytes, count);
    block[count] = '\0';
    if (m_capacity != 0)
        std::free(m_text);
    m_text = block;
    m_length = count;
    m_capacity = count + 1;
    return 0;
}

int String::assign(const String& other)
{
    // Self-assignment keeps the text and only rewinds the read position.
    if (this == &other) {
        m_readPos = 0;
        return 0;
    }
    return assignBytes(other.c_str(), other.m_length);
}

int String::assign(const char* text)
{
    if (!text) {
        clear();
        return 0;
    }
    return assignBytes(text, strlen(text));
}

int String::int2string(int32_t value, uint8_t decimals, uint8_t width, char point, bool zeroPad)
{
    const bool negative = value < 0;
    // Negating in unsigned arithmetic gives the magnitude even for INT32_MIN, whose negation as
    // int32_t would overflow.
    uint32_t rest = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // Zeros would land before the minus sign, so negative numbers are padded with spaces.
    if (negative)
        zeroPad = false;
    if (width > kMaxWidth)
        width = kMaxWidth;

    // Digits from the least significant end, right-aligned in the scratch buffer.
    char scratch[kMaxDigits + 3];
    int pos = sizeof(scratch);
    int digits = 0;
    int produced = 0; // digits and sign; the point is taken from the width instead
    // Example: -1234 with decimals 2 and width 8 gives the digits 4 and 3, then the point (width
    // drops to 7), then 2, 1 and the sign. That makes "-12.34" with 5 produced, so two spaces pad
    // it to "  -12.34". Leading zeros fill the decimals, so 5 with decimals 2 becomes "0.05".
    while (digits < kMaxDigits) {
        scratch[--pos] = static_cast<char>('0' + rest % 10);
        rest /= 10;
        ++digits;
        if (rest == 0 && digits > decimals)
            break;
        if (decimals > 0 && digits == decimals) {
            scratch[--pos] = point;
            if (width > 0)
                --width;
        }
    }
    produced = digits;
    if (negative) {
        scratch[--pos] = '-';
        ++produced;
    }

    char text[kMaxWidth + sizeof(scratch) + 1];
    uint32_t n = 0;
    // A number wider than width is written whole; nothing is cut.
    for (int pad = produced; pad < width; ++pad)
        text[n++] = zeroPad ? '0' : ' ';
    for (int i = pos; i < static_cast<int>(sizeof(scratch)); ++i)
        text[n++] = scratch[i];
    return appendBytes(text, n, 0);
}

void String::hex2string(uint32_t value, uint8_t width, bool zeroPad)
{
    static const char digitsTable[] = "0123456789ABCDEF";
    if (width > kMaxWidth)
        width = kMaxWidth;
    char scratch[kMaxDigits];
    int pos = sizeof(scratch);
    // pos > 1 keeps a slot for the last digit, which is written after the loop so that 0 still
    // yields "0". Example: 0x1F with width 4 and zeroPad gives "001F".
    while (value > 15 && pos > 1) {
        scratch[--pos] = digitsTable[value & 0x0F];
        value >>= 4;
    }
    scratch[--pos] = digitsTable[value & 0x0F];
    const int digits = static_cast<int>(sizeof(scratch)) - pos;

    char text[kMaxWidth + kMaxDigits];
    uint32_t n = 0;
    for (int pad = digits; pad < width; ++pad)
        text[n++] = zeroPad ? '0' : ' ';
    for (int i = pos; i < static_cast<int>(sizeof(scratch)); ++i)
        text[n++] = scratch[i];
    appendBytes(text, n, 0);
}

uint32_t String::sequenceLength() const
{
    if (m_readPos >= m_length)
        return 0;
    const auto lead = static_cast<uint8_t>(m_text[m_readPos]);
    // The lead-byte patterns are 0xxxxxxx, 110xxxxx, 1110xxxx and 11110xxx; a continuation byte
    // 10xxxxxx, or any byte from 0xF8 up, yields 0.
    if ((lead & 0x80) == 0x00)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

int String::utfGetChar()
{
    const uint32_t size = sequenceLength();
    if (size == 0)
        return -1;
    const auto lead = static_cast<uint8_t>(m_text[m_readPos]);
    if (size == 1) {
        // A NUL inside the text yields 0 and leaves the read position on it.
        if (lead == 0)
            return 0;
        ++m_readPos;
        return lead;
    }
    ++m_readPos;
    if (size == 2) {
        const auto next = static_cast<uint8_t>(m_text[m_readPos]);
        if (next == 0)
            return -1;
        ++m_readPos;
        // The low five bits of the lead byte and the low six bits of the second byte are combined:
        // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        return ((lead & 0x1F) << 6) | (next & 0x3F);
    }
    // Three- and four-byte characters are skipped and read as '?'.
    for (uint32_t i = 1; i < size; ++i) {
        if (m_text[m_readPos] == '\0')
            return -1;
        ++m_readPos;
    }
    return '?';
}
