#include "logblockreader.h"

#include <QIODevice>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

// Bytes read past a range at first, for its last line.
constexpr int kOverhang = 4096;

// Reads size bytes at position, fewer only at the end of the file or on an error (then
// *failed is set).
int readAt(int fd, qint64 position, char* data, int size, bool* failed)
{
    int held = 0;
    while (held < size) {
        const ssize_t got = ::pread(fd, data + held, size_t(size - held), off_t(position + held));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            *failed = true;
        if (got <= 0)
            break;
        held += int(got);
    }
    return held;
}

// Just after the last line end in [begin, end); null when there is none.
const char* lastLineEnd(const char* begin, const char* end)
{
    for (const char* p = end; p > begin; --p) {
        if (p[-1] == '\n')
            return p;
    }
    return nullptr;
}

} // namespace

LogBlockReader::LogBlockReader(QIODevice* device, int maxLineBytes)
    : m_device(device)
    , m_maxLineBytes(maxLineBytes)
    , m_position(device->pos())
{
}

void LogBlockReader::seek(qint64 position)
{
    m_carry.clear();
    m_skipping = false;
    m_lastTooLong = false;
    m_atEnd = !m_device->seek(position);
    m_position = position;
}

bool LogBlockReader::read(Block* block, int bytes)
{
    block->skippedLines = 0;
    while (!m_atEnd) {
        QByteArray& buffer = block->bytes;
        // A long line read in small blocks is read on in steps as large as what it holds
        // already, so that it is not copied over and over.
        const int carried = m_carry.size();
        int wanted = qMax(bytes, carried);
        // A small log is not given a whole block: one byte past its size tells its end.
        if (!m_device->isSequential()) {
            const qint64 left = m_device->size() - m_position;
            if (left >= 0 && left < wanted)
                wanted = int(left) + 1;
        }
        buffer.resize(carried + wanted);
        char* const data = buffer.data();
        if (carried > 0)
            std::memcpy(data, m_carry.constData(), size_t(carried));
        block->offset = m_position - carried;
        int held = carried;
        while (held < buffer.size()) {
            const qint64 got = m_device->read(data + held, buffer.size() - held);
            if (got <= 0) {
                m_atEnd = true;
                break;
            }
            held += int(got);
            m_position += got;
        }

        const char* start = data;
        const char* const end = data + held;
        if (m_skipping) {
            const char* newline = static_cast<const char*>(std::memchr(start, '\n', size_t(end - start)));
            if (!newline) {
                m_carry.clear();
                if (m_atEnd)
                    m_lastTooLong = true;
                continue;
            }
            start = newline + 1;
            m_skipping = false;
            ++block->skippedLines;
        }
        // The carried start of a line holds no line end: only what was read now is searched.
        const char* const found = lastLineEnd(qMax<const char*>(start, data + carried), end);
        const char* const linesEnd = found ? found : start;
        m_carry = QByteArray(linesEnd, int(end - linesEnd));
        if (m_carry.size() > m_maxLineBytes) {
            // Not a line of a log: skipped up to its end.
            m_carry.clear();
            if (m_atEnd)
                m_lastTooLong = true;
            else
                m_skipping = true;
        }
        block->begin = int(start - data);
        block->end = int(linesEnd - data);
        block->consumed = m_position - m_carry.size();
        if (block->end > block->begin || block->skippedLines > 0)
            return true;
    }
    block->begin = block->end = 0;
    return false;
}

qint64 LogBlockReader::readRange(int fd, qint64 start, qint64 end, bool startsLine, int maxLineBytes,
                                 Block* block)
{
    block->skippedLines = 0;
    block->begin = block->end = 0;
    block->failed = false;
    block->ended = false;
    // The byte before the range tells whether a line starts at its first byte.
    const qint64 from = startsLine ? start : start - 1;
    const qint64 rangeSize = end - from;
    QByteArray& buffer = block->bytes;
    buffer.resize(int(rangeSize) + kOverhang);
    block->offset = from;
    int held = readAt(fd, from, buffer.data(), buffer.size(), &block->failed);
    bool atEnd = held < buffer.size();

    int line = 0;
    if (!startsLine) {
        const int searched = int(qMin<qint64>(held, rangeSize - 1));
        const void* newline = searched > 0 ? std::memchr(buffer.constData(), '\n', size_t(searched)) : nullptr;
        if (!newline) {
            // Inside a line that started before: read past as far as the range goes.
            block->consumed = from + qMin<qint64>(held, rangeSize);
            block->ended = held < rangeSize;
            return -1;
        }
        line = int(static_cast<const char*>(newline) - buffer.constData()) + 1;
    }
    block->begin = line;
    while (line < rangeSize && line < held) {
        const void* newline = std::memchr(buffer.constData() + line, '\n', size_t(held - line));
        if (newline) {
            line = int(static_cast<const char*>(newline) - buffer.constData()) + 1;
            continue;
        }
        // The last line goes on past what was read: read on, unless the file ended or
        // the line is too long to keep (both are left to the caller).
        if (atEnd || held - line > maxLineBytes)
            break;
        buffer.resize(held + qMax(kOverhang, held - line));
        const int got = readAt(fd, from + held, buffer.data() + held, buffer.size() - held, &block->failed);
        atEnd = held + got < buffer.size();
        held += got;
    }
    block->end = line;
    block->consumed = from + line;
    // The file ended inside the range or inside its last line.
    block->ended = held < rangeSize || (atEnd && line < held);
    return from + line;
}
