#ifndef BUSTRACE_H
#define BUSTRACE_H

#include <QString>
#include <QtGlobal>

// Protocol trace: one debug line per packet in the category "kadrel.bus", made of the
// milliseconds since the first trace of the run right-aligned in 10 columns, " | ", the
// label and every byte as two upper-case hexadecimal digits followed by a blank. Labels
// in use: "Read packet:  ", "Write packet: ", "Assist received: " and "CRC Error: ".
//
// The length is an int so that long frames can be traced whole; a null buffer or a
// length of 0 or less traces the label alone.
void printbuffer(const char* label, const uchar* bytes, int length);

// The text of one trace line for the given elapsed time (no output).
QString formatTraceLine(qint64 elapsedMs, const char* label, const uchar* bytes, int length);

#endif // BUSTRACE_H
