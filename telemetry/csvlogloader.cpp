#include "csvlogloader.h"

#include "logtext.h"
#include "telemetrydatapackage.h"

#include <QIODevice>

#include <cstring>

namespace {

constexpr int kBlockBytes = 1 << 20;

} // namespace

CSVLogLoader::CSVLogLoader(QIODevice* device)
    : LogFileLoader(device)
{
}

bool CSVLogLoader::loadLog(TelemetryDataPackage* package)
{
    m_package = package;
    if (!m_device || !m_device->isOpen() || !m_device->isReadable())
        return false;

    // Carriage returns are dropped below, the same way text mode drops them; reading
    // the raw bytes spares the device's own pass over them.
    const bool textMode = m_device->isTextModeEnabled();
    m_device->setTextModeEnabled(false);

    // The buffer holds at least one whole line (up to maxLineBytes) besides a full
    // read; a short device (a stored log) needs only its own size.
    const int fullSize = maxLineBytes + kBlockBytes;
    const qint64 available = m_device->isSequential() ? fullSize : m_device->bytesAvailable();
    QByteArray buffer;
    buffer.resize(int(qBound<qint64>(4096, available + 1, fullSize)));
    size_t held = 0;
    qint64 consumed = 0;
    bool skipping = false; // inside a line too long to keep
    bool reserved = false;
    bool cancelled = false;
    for (;;) {
        if (isCancelled()) {
            cancelled = true;
            break;
        }
        if (held == size_t(buffer.size()) && buffer.size() < fullSize)
            buffer.resize(fullSize); // the device had more than it said
        const qint64 got = m_device->read(buffer.data() + held, qint64(buffer.size()) - qint64(held));
        const bool atEnd = got <= 0;
        if (got > 0)
            held += size_t(got);

        const char* p = buffer.constData();
        const char* const end = p + held;
        // Zero bytes are rare: only lines of a block that has one are looked at for them.
        const bool blockHasZero = std::memchr(p, '\0', held) != nullptr;
        while (const char* newline = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)))) {
            if (skipping)
                skipping = false;
            else
                handleLine(p, newline, blockHasZero);
            p = newline + 1;
        }
        size_t rest = size_t(end - p);
        consumed += qint64(p - buffer.constData());
        reportConsumed(consumed);
        if (!reserved) {
            reserveForDevice(qint64(p - buffer.constData()));
            reserved = true;
        }
        if (atEnd) {
            if (skipping)
                noteEndedEarly(); // an overlong last line without its end
            else if (rest > 0)
                handleLastLine(p, end);
            break;
        }
        if (rest > size_t(maxLineBytes)) {
            // Not a line of a log: skip everything up to the next line end.
            if (!skipping)
                ++m_lineCount;
            skipping = true;
            consumed += qint64(rest);
            rest = 0;
        }
        std::memmove(buffer.data(), p, rest);
        held = rest;
    }

    m_device->setTextModeEnabled(textMode);
    if (cancelled)
        return false;
    if (m_records == 0) {
        setProblem(QStringLiteral("it has no well-formed line"));
        return false;
    }
    if (!hasReadSomething()) {
        setProblem(QStringLiteral("it describes no sensor"));
        return false;
    }
    return true;
}

void CSVLogLoader::dropCarriageReturns(const char** begin, const char** end)
{
    if (!std::memchr(*begin, '\r', size_t(*end - *begin)))
        return;
    m_scratch.resize(int(*end - *begin));
    char* out = m_scratch.data();
    for (const char* p = *begin; p < *end; ++p) {
        if (*p != '\r')
            *out++ = *p;
    }
    *begin = m_scratch.constData();
    *end = out;
}

void CSVLogLoader::handleLine(const char* begin, const char* end, bool mayHoldZero)
{
    ++m_lineCount;
    dropCarriageReturns(&begin, &end);
    if (begin < end && *begin == '#') {
        // "# " and the text: the first two characters are not part of it.
        const QString text = LogText::fieldFromUtf8(begin, end, 2);
        if (m_lineCount == 1)
            m_package->setModelName(text);
        else
            m_package->setComment(m_package->getComment() + text);
        return;
    }
    // Zero bytes belong only in texts. A line with one in a number was damaged (a power
    // cut leaves blocks of zeros on a card): it is no record and adds nothing.
    if (mayHoldZero && std::memchr(begin, '\0', size_t(end - begin)) && hasZeroInNumbers(begin, end))
        return;
    if (parseLine(begin, end, false) != InvalidLine)
        ++m_records;
}

void CSVLogLoader::handleLastLine(const char* begin, const char* end)
{
    const char* text = begin;
    while (text < end && (*text == ' ' || *text == '\t' || *text == '\r'))
        ++text;
    if (text == end)
        return; // only white space after the last line end
    // Cut between the carriage return and the line feed, or a header line: whole.
    if (end[-1] == '\r' || *begin == '#') {
        handleLine(begin, end, true);
        return;
    }
    // The file was cut inside this line. Its last field may be short (a number cut short
    // reads as another number): it is left out, the whole fields before it are read.
    noteEndedEarly();
    const char* lastSeparator = end;
    while (lastSeparator > begin && lastSeparator[-1] != ';')
        --lastSeparator;
    if (lastSeparator == begin) {
        ++m_lineCount;
        return;
    }
    handleLine(begin, lastSeparator - 1, true);
}
