#ifndef CSVLOGLOADER_H
#define CSVLOGLOADER_H

#include "logfileloader.h"

// Reader of the native text log (files ".log" and the logs stored in the database).
// The first line, when it starts with '#', is the model name; later '#' lines make up
// the comment; every other line is a description, data or message line.
//
// The bytes are parsed as they come, in blocks, without building a string per line; a
// line longer than maxLineBytes is skipped as a whole.
class CSVLogLoader : public LogFileLoader
{
public:
    static constexpr int maxLineBytes = 1 << 20;

    explicit CSVLogLoader(QIODevice* device);

    // False when the device is not readable or held nothing of a log (no sensor, no
    // parameter, no sample and no message).
    bool loadLog(TelemetryDataPackage* package) override;

private:
    void handleLine(const char* begin, const char* end);

    int m_lineCount = 0;
    QByteArray m_scratch;
};

#endif // CSVLOGLOADER_H
