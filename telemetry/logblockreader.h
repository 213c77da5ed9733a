#ifndef LOGBLOCKREADER_H
#define LOGBLOCKREADER_H

#include <QByteArray>

class QIODevice;

// Reads a device in blocks of whole lines, so that the blocks can be parsed apart (on
// other threads too). A line longer than maxLineBytes that does not fit a block is
// left out and counted; one that does is handed out like any other line, and its
// reader leaves it out. What follows the last line end is the device's last line,
// cut short.
//
// readRange reads the lines of a range of a file instead, on any thread: those that
// start in the range, the last one read to its end beyond the range.
class LogBlockReader
{
public:
    struct Block
    {
        // Whole lines, each with its line end, from begin to end of bytes; bytes is
        // reused from call to call.
        QByteArray bytes;
        int begin = 0;
        int end = 0;
        // The position of bytes in the device.
        qint64 offset = 0;
        // Lines too long to keep that ended before these lines.
        int skippedLines = 0;
        // The position in the device up to the end of these lines.
        qint64 consumed = 0;
        // readRange: the file could not be read to the range's end; the lines handed out
        // are those read whole before the error.
        bool failed = false;
        // readRange: the file ended before the range or its last line did. Short of the
        // file's last range, it was cut while it was read: the lines handed out are those
        // read whole before the end.
        bool ended = false;

        const char* first() const { return bytes.constData() + begin; }
        const char* last() const { return bytes.constData() + end; }
    };

    // Reads from the device's position on.
    LogBlockReader(QIODevice* device, int maxLineBytes);

    // Reads about bytes more of the device (all of it at most) and hands out the
    // whole lines read so far; false once the device is read to its end and nothing
    // more came.
    bool read(Block* block, int bytes);
    // Goes on reading at a line start of a random-access device; after a failed seek
    // nothing more is read.
    void seek(qint64 position);
    bool atEnd() const { return m_atEnd; }

    // At the end: the bytes after the last line end, empty when the device ended with
    // one; whether the last line was too long to keep (then it is left out).
    const QByteArray& lastLine() const { return m_carry; }
    bool lastLineTooLong() const { return m_lastTooLong; }

    // The lines of the file open as fd that start in [start, end): start is a line
    // start when startsLine is set, else the byte before it tells. The last of them is
    // read to its line end. Returns the position of the first line not handed out: the
    // one that starts at or after end, or the last one when the file ends inside it or
    // it is longer than maxLineBytes; -1 when no line starts in the range.
    static qint64 readRange(int fd, qint64 start, qint64 end, bool startsLine, int maxLineBytes,
                            Block* block);

private:
    QIODevice* m_device;
    const int m_maxLineBytes;
    QByteArray m_carry;       // the start of a line whose end has not been read yet
    qint64 m_position;        // of the device after the bytes read
    bool m_skipping = false;  // inside a line too long to keep
    bool m_atEnd = false;
    bool m_lastTooLong = false;
};

#endif // LOGBLOCKREADER_H
