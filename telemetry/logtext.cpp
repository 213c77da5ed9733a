/*
 * Converts the texts of native log lines between QString and the Windows-1250 or UTF-8 bytes of
 * their line kinds. Encoding uses keptIndex to swap the four kept characters for substitute bytes
 * or noncharacters. Decoding maps bytes through windows1250High, which already turns the
 * substitute bytes into placeholders, so both decoders end in restored(), which puts the kept
 * characters back. Placeholders that are already in source text never survive as such: they become
 * '?' or U+FFFD.
 */
#include "logtext.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace {

// The characters a field may not hold literally, and their substitutes.
constexpr int kKept = 4;
// The three tables run in parallel: index i of keptChars pairs with index i of both substitute
// tables. restored() relies on the placeholders being consecutive from 0xFDD0 in this same order.
const ushort keptChars[kKept] = {';', '\n', '\r', 0};
const ushort unicodeSubstitutes[kKept] = {0xFDD0, 0xFDD1, 0xFDD2, 0xFDD3};
const uchar byteSubstitutes[kKept] = {0x81, 0x83, 0x88, 0x90};

// Windows-1250 bytes 0x80 to 0xFF. The four unassigned bytes used as substitutes read
// as their placeholder noncharacters; the fifth unassigned byte, 0x98, as U+0098.
const ushort windows1250High[128] = {
    0x20AC, 0xFDD0, 0x201A, 0xFDD1, 0x201E, 0x2026, 0x2020, 0x2021,
    0xFDD2, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0xFDD3, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

bool isPlaceholder(ushort c)
{
    return c >= 0xFDD0 && c <= 0xFDD3;
}

// The byte of a character in Windows-1250, 0 when the code page lacks it (NUL itself
// is handled by the callers). Placeholders are not characters of the code page.
uchar windows1250Byte(ushort c)
{
    using Entry = std::pair<ushort, uchar>;
    // This table is built once, on first use, as (character, byte) pairs sorted by character, so
    // the reverse lookup below is a binary search over the 128 high bytes.
    static const std::array<Entry, 128> sorted = [] {
        std::array<Entry, 128> table {};
        for (int i = 0; i < 128; ++i)
            table[size_t(i)] = Entry(windows1250High[i], uchar(0x80 + i));
        std::sort(table.begin(), table.end());
        return table;
    }();
    if (c < 0x80)
        return uchar(c);
    // The table maps the substitute bytes to placeholders. Without this check, a placeholder would
    // encode back to its substitute byte and then decode as a kept character.
    if (isPlaceholder(c))
        return 0;
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), Entry(c, 0));
    // A character the code page lacks either finds no entry or lands on a different one, and gives
    // 0.
    return it != sorted.end() && it->first == c ? it->second : 0;
}

int keptIndex(ushort c)
{
    for (int i = 0; i < kKept; ++i) {
        if (keptChars[i] == c)
            return i;
    }
    return -1;
}

// Puts the kept characters back in place of their placeholders.
QString restored(QString text)
{
    const ushort* data = text.utf16();
    const int size = text.size();
    int i = 0;
    // A text with no placeholders is returned before data() is called, since data() would force a
    // copy of shared text.
    while (i < size && !isPlaceholder(data[i]))
        ++i;
    if (i == size)
        return text;
    QChar* out = text.data();
    for (; i < size; ++i) {
        const ushort c = out[i].unicode();
        if (isPlaceholder(c))
            out[i] = QChar(keptChars[c - 0xFDD0]);
    }
    return text;
}

bool isAscii(const char* begin, const char* end)
{
    for (const char* p = begin; p < end; ++p) {
        if (uchar(*p) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

namespace LogText {

QByteArray toWindows1250(const QString& text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char* p = out.data();
    for (const QChar ch : text) {
        const ushort c = ch.unicode();
        const uchar b = windows1250Byte(c);
        *p++ = char(b != 0 || c == 0 ? b : '?');
    }
    return out;
}

QByteArray fieldToWindows1250(const QString& text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char* p = out.data();
    for (const QChar ch : text) {
        const ushort c = ch.unicode();
        // The kept characters are checked before the code page, so ';', line breaks and NUL never
        // reach the output as separators or line ends.
        const int kept = keptIndex(c);
        if (kept >= 0) {
            *p++ = char(byteSubstitutes[kept]);
            continue;
        }
        const uchar b = windows1250Byte(c);
        *p++ = char(b != 0 ? b : '?');
    }
    return out;
}

QString fieldFromWindows1250(const char* begin, const char* end)
{
    if (end <= begin)
        return QString();
    // Every substitute byte is above 0x7F, so an all-ASCII field holds none, and Latin-1 decoding
    // gives the same characters with less work.
    if (isAscii(begin, end))
        return QString::fromLatin1(begin, int(end - begin)).trimmed();
    QString text(int(end - begin), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char* p = begin; p < end; ++p) {
        const uchar b = uchar(*p);
        *out++ = QChar(b < 0x80 ? ushort(b) : windows1250High[b - 0x80]);
    }
    // The text is trimmed before restoring. A trailing line break is still a placeholder at that
    // point, so trimming cannot remove it.
    return restored(text.trimmed());
}

QByteArray fieldToUtf8(const QString& text, bool keepSemicolon)
{
    bool plain = true;
    for (const QChar ch : text) {
        const ushort c = ch.unicode();
        // This scan only decides whether a copy is needed. Texts holding none of these characters
        // go straight to UTF-8.
        if ((keptIndex(c) >= 0 && !(keepSemicolon && c == ';')) || isPlaceholder(c)) {
            plain = false;
            break;
        }
    }
    if (plain)
        return text.toUtf8();
    QString copy(text);
    for (QChar& ch : copy) {
        const ushort c = ch.unicode();
        const int kept = keptIndex(c);
        // Placeholders are tested first, because a text holding one would otherwise read back as a
        // kept character.
        if (isPlaceholder(c))
            ch = QChar(QChar::ReplacementCharacter);
        else if (kept >= 0 && !(keepSemicolon && c == ';'))
            ch = QChar(unicodeSubstitutes[kept]);
    }
    return copy.toUtf8();
}

QString fieldFromUtf8(const char* begin, const char* end, int skipChars)
{
    if (end <= begin)
        return QString();
    if (const void* nul = std::memchr(begin, 0, size_t(end - begin)))
        end = static_cast<const char*>(nul);
    QString text = QString::fromUtf8(begin, int(end - begin));
    // Characters, not UTF-16 units: one beyond the Basic Multilingual Plane is a pair.
    int units = 0;
    // Example: skipChars 2 on "# note" removes two units. On a text that starts with a surrogate
    // pair, it removes that pair and one more unit. The count stops at the end of the text.
    for (int skipped = 0; skipped < skipChars && units < text.size(); ++skipped) {
        const bool pair = text.at(units).isHighSurrogate() && units + 1 < text.size()
                          && text.at(units + 1).isLowSurrogate();
        units += pair ? 2 : 1;
    }
    text.remove(0, units);
    return restored(text.trimmed());
}

} // namespace LogText
