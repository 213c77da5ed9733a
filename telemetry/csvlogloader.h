#ifndef CSVLOGLOADER_H
#define CSVLOGLOADER_H

#include "logblockqueue.h"
#include "logblockreader.h"
#include "logfileloader.h"

#include <memory>

class NativeLogChunk;
class NativeLogSchema;
class SampleRoomMapper;

// Reader of the native text log (files ".log" and the logs stored in the database).
// The first line, when it starts with '#', is the model name; later '#' lines make up
// the comment; every other line is a description, data or message line.
//
// The bytes are parsed as they come, in blocks, without building a string per line; a
// line longer than maxLineBytes is skipped as a whole. The first block is read on the
// loading thread; it describes the sensors, against which worker threads read the
// blocks after it, and their samples are appended in the order of the file. From a
// line that describes a sensor or a parameter after the first block on, the rest is
// read on the loading thread: the package is the same either way.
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

    // How the device is read: its first headBytes on the loading thread, the rest in
    // blocks of blockBytes on up to threads worker threads (1: none). The defaults
    // suit large logs; tests make them small to spread a small log over the workers.
    void setReading(int headBytes, int blockBytes, int threads);

private:
    // False when the load was cancelled.
    bool readDevice(LogBlockReader& reader);
    // After the head: spread over the workers, then what is left on this thread; growth
    // as reserveForDevice gave it.
    bool readRest(LogBlockReader& reader, qint64 from, double growth);
    // A file handle of the reading's own, closed when the last job that reads it ends.
    struct SharedHandle
    {
        explicit SharedHandle(int handle) : fd(handle) {}
        ~SharedHandle();
        SharedHandle(const SharedHandle&) = delete;
        SharedHandle& operator=(const SharedHandle&) = delete;
        const int fd;
    };

    // The lines from position from on, read by the workers themselves from the file;
    // leaves the reader where the rest is to be read here.
    bool spreadRanges(const std::shared_ptr<const SharedHandle>& file, qint64 from, LogBlockReader& reader,
                      const std::shared_ptr<const NativeLogSchema>& schema, LogBlockQueue& queue,
                      SampleRoomMapper* room);
    // The blocks of the reader, parsed by the workers.
    bool spreadBlocks(LogBlockReader& reader, const std::shared_ptr<const NativeLogSchema>& schema,
                      LogBlockQueue& queue, SampleRoomMapper* room);
    // A handle of its own to the file to read ranges of, -1 when the device is no plain file.
    int rangeHandle() const;
    // False when the load was cancelled (before anything of the chunk was taken, or while it was).
    bool takeChunk(const NativeLogChunk& chunk, const NativeLogSchema& schema, SampleRoomMapper* room);
    // Whole lines, each ending with '\n'.
    void readLines(const char* begin, const char* end);
    // cut: the whole fields before the cut of a last line.
    void handleLine(const char* begin, const char* end, bool mayHoldZero, bool mayHoldReturn, bool cut = false);
    void handleLastLine(const char* begin, const char* end);

    int m_headBytes;
    int m_blockBytes;
    int m_threads;
    int m_lineCount = 0;
    qint64 m_records = 0;
    QByteArray m_scratch;
};

#endif // CSVLOGLOADER_H
