#ifndef LOGTEXT_H
#define LOGTEXT_H

#include <QByteArray>
#include <QString>

// Texts inside the native log's lines: the code pages of its line kinds and the
// substitutes that keep a field's own separators and line breaks from splitting it.
//
// Names, units and message texts come from devices and may hold ';', line breaks or
// NUL. The writer puts a substitute in their place and the reader puts them back:
//
//   character   in UTF-8 lines (header, message)   in Windows-1250 lines (description)
//   ';'         U+FDD0                             byte 0x81
//   '\n'        U+FDD1                             byte 0x83
//   '\r'        U+FDD2                             byte 0x88
//   NUL         U+FDD3                             byte 0x90
//
// U+FDD0 to U+FDD3 are Unicode noncharacters, reserved for a program's internal use and
// never part of interchanged text; 0x81, 0x83, 0x88 and 0x90 are unassigned in
// Windows-1250, so no Windows-1250 writer produces them. Logs written before these
// substitutes existed, and the transmitter's logs, therefore read exactly as they did.
// A text that itself holds one of the four noncharacters is written with U+FFFD in its
// place (Windows-1250 has no such characters at all: they become '?').
// Substitutes survive the trimming of fields, so a text that ends in a line break keeps it.
namespace LogText {

// Windows-1250 without substitutes: characters the code page lacks become '?'.
QByteArray toWindows1250(const QString& text);
// Windows-1250 with the substitutes, for one field of a description line.
QByteArray fieldToWindows1250(const QString& text);
// One field of a description line: decoded, trimmed, substitutes restored.
QString fieldFromWindows1250(const char* begin, const char* end);

// UTF-8 with the substitutes. keepSemicolon: ';' stays as it is (header lines are
// not split into fields).
QByteArray fieldToUtf8(const QString& text, bool keepSemicolon);
// One UTF-8 field: decoded up to its first NUL byte, trimmed, substitutes restored.
// skipChars characters are dropped from its start before trimming.
QString fieldFromUtf8(const char* begin, const char* end, int skipChars = 0);

} // namespace LogText

#endif // LOGTEXT_H
