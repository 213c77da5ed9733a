#ifndef TEAFIXTURE_H
#define TEAFIXTURE_H

// Test-side maker of enciphered definition files, written apart from the program's
// reader: XXTEA enciphering in the form of its defining formulas, and the file layout
// (16-byte header, key index in byte 0, 128-byte blocks from offset 16, a last block of
// 8 or more bytes enciphered as its own word count, a last word alone left plain).

#include <QByteArray>

#include <cstdint>

namespace TeaFixture {

inline void encipher(uint32_t* v, int n, const uint32_t k[4])
{
    const uint32_t delta = 0x9E3779B9u;
    const int rounds = 6 + 52 / n;
    uint32_t sum = 0;
    for (int r = 0; r < rounds; ++r) {
        sum += delta;
        const uint32_t e = (sum >> 2) & 3;
        for (int p = 0; p < n; ++p) {
            const uint32_t y = v[(p + 1) % n];
            const uint32_t z = v[(p + n - 1) % n];
            v[p] += (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
        }
    }
}

// Pads with blanks to a multiple of 4 bytes (the JSON reader ignores what follows the root).
inline QByteArray padToWords(QByteArray content)
{
    while (content.size() % 4 != 0)
        content.append(' ');
    return content;
}

// A definition file: header with `keyIndex`, then the content, enciphered with `key` when
// one is given. The content must be a multiple of 4 bytes long.
inline QByteArray makeFile(const QByteArray& content, uint8_t keyIndex, const uint32_t* key)
{
    QByteArray file(16, '\0');
    file[0] = char(keyIndex);
    file[1] = char(0x5A);
    file[2] = char(0x34);
    file[3] = char(0x12);
    QByteArray body = content;
    if (key) {
        for (int offset = 0; offset < body.size(); offset += 128) {
            const int n = qMin(128, body.size() - offset) / 4;
            if (n < 2)
                break;
            uint32_t words[32];
            for (int i = 0; i < n; ++i) {
                const auto* b = reinterpret_cast<const unsigned char*>(body.constData() + offset + 4 * i);
                words[i] = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
            }
            encipher(words, n, key);
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < 4; ++j)
                    body[offset + 4 * i + j] = char((words[i] >> (8 * j)) & 0xFF);
            }
        }
    }
    return file + body;
}

} // namespace TeaFixture

#endif // TEAFIXTURE_H
