#ifndef CSVLOGLOADER_H
#define CSVLOGLOADER_H

#include "logfileloader.h"

// Reader of the native text log (files ".log" and the logs stored in the database).
// The first line, when it starts with '#', is the model name; later '#' lines make up
// the comment; every other line is a description, data or message line.
//
// The bytes are parsed as they come, in blocks, without building a string per line; a
// line longer than maxLineBytes is skipped as a whole.
//
// A log is text: zero bytes may stand only in the texts the writer copies as they are
// (labels, units, message texts, the header lines); a line with one in a number was
// damaged and is skipped. A file without one well-formed description, data or message
// line is no log. A last line that the file ends without its line end was cut: its
// last field is left out (endedEarly()), the whole fields before it are read.
class CSVLogLoader : public LogFileLoader
{
public:
    static constexpr int maxLineBytes = 1 << 20;

    explicit CSVLogLoader(QIODevice* device);

    // False when the device is not readable, is no log (see above), held nothing of a
    // log (no sensor, no parameter, no sample and no message) or the load was cancelled.
    bool loadLog(TelemetryDataPackage* package) override;

private:
    void handleLine(const char* begin, const char* end, bool mayHoldZero);
    void handleLastLine(const char* begin, const char* end);
    // Drops carriage returns (as text mode does); may point begin and end at a copy.
    void dropCarriageReturns(const char** begin, const char** end);

    int m_lineCount = 0;
    qint64 m_records = 0;
    QByteArray m_scratch;
};

#endif // CSVLOGLOADER_H
