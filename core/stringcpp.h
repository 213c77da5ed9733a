#ifndef STRINGCPP_H
#define STRINGCPP_H

#include <cstdint>

// Growable, NUL-terminated byte string (UTF-8 by convention) on a raw heap block.
// Nothing throws: operations that can fail return 0 on success and 1 on failure and
// leave the string unchanged and usable. A string built with a size is fixed: its
// block never grows. Not thread-safe.
class String
{
public:
    String();
    String(const String& other);
    explicit String(int32_t size);
    ~String();
    String& operator=(const String& other);

    void clear();
    static uint32_t strlen(const char* text);

    int append(char c);
    int append(const String& other);
    int append(const char* text);
    int assign(const String& other);
    int assign(const char* text);

    // Appends a signed decimal number; `decimals` digits go behind `point`.
    int int2string(int32_t value, uint8_t decimals = 0, uint8_t width = 0, char point = '.',
                   bool zeroPad = false);
    // Appends upper-case hexadecimal digits.
    void hex2string(uint32_t value, uint8_t width = 0, bool zeroPad = false);

    // Byte length of the UTF-8 sequence at the read position (0 at the end or for a bad lead byte).
    uint32_t sequenceLength() const;
    // Reads one character at the read position and advances; -1 at the end or on a bad sequence.
    // Characters beyond U+07FF come back as '?'.
    int utfGetChar();

    const char* c_str() const { return m_text ? m_text : ""; }
    uint32_t length() const { return m_length; }
    uint32_t capacity() const { return m_capacity; }
    bool isFixed() const { return (m_flags & FlagFixed) != 0; }
    bool isEmpty() const { return m_length == 0; }
    uint32_t readPosition() const { return m_readPos; }

private:
    enum : uint8_t { FlagFixed = 0x01 };

    int appendBytes(const char* bytes, uint32_t count, uint32_t growTo);
    int assignBytes(const char* bytes, uint32_t count);

    char* m_text = nullptr;
    uint32_t m_length = 0;
    uint32_t m_capacity = 0;
    uint8_t m_flags = 0;
    uint32_t m_readPos = 0;
};

#endif // STRINGCPP_H
