/*
 * Plays a terminal box on the host link: received gathers host bytes, takeRequest cuts them into
 * checked request frames, and each one is logged and answered from the card image by answerFor,
 * then passed through the test's filter and answer delay. Answers not yet due wait in m_pending
 * until idle writes them, and idle also sends the telemetry stream once the host has turned
 * forwarding on. One mutex guards all state, so received, idle and the test's calls may run on
 * different threads; sendAt expects that lock to be held already.
 */
#include "qxtboxsim.h"

#include <mutex>

namespace {

// Little-endian read: the loop starts at the highest byte, so 01 02 00 00 gives 0x201; at+3 must
// lie inside b.
uint32_t u32At(const QByteArray& b, int at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uchar(b.at(at + i));
    return v;
}

QByteArray leU16(uint32_t v)
{
    QByteArray out;
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
    return out;
}

} // namespace

// ---- Requests ---------------------------------------------------------------

QxtBoxSimulator::Kind QxtBoxSimulator::Request::kind() const
{
    // Kinds come from the data bytes alone: a lone 0x02 asks for the information block, and card
    // requests start with 0x16 and carry a sub-code in byte 1.
    if (data.isEmpty())
        return Other;
    if (uchar(data[0]) == 0x02 && data.size() == 1)
        return Info;
    if (uchar(data[0]) != 0x16 || data.size() < 4)
        return Other;
    switch (uchar(data[1])) {
    case 0x01:
        return SecTab;
    case 0x02:
        return ActiveSecTab;
    case 0x10:
        // A sector read must be exactly ten bytes, with the first sector as a little-endian u32 at
        // byte 4 and the count as a u16 at byte 8; any other length is Other and gets no answer.
        return data.size() == 10 ? Sectors : Other;
    case 'A':
    case 'B':
    case 'E':
    case 'G':
        return Forwarding;
    default:
        return Other;
    }
}

uint32_t QxtBoxSimulator::Request::firstSector() const
{
    return kind() == Sectors ? u32At(data, 4) : 0;
}

int QxtBoxSimulator::Request::sectorCount() const
{
    return kind() == Sectors ? int(uchar(data[8])) | (int(uchar(data[9])) << 8) : 0;
}

// ---- Frame code -------------------------------------------------------------

uint16_t QxtBoxSimulator::crc16(const QByteArray& bytes)
{
    // Reflected polynomial 0x8408, start value 0 and no final inversion, so a frame followed by
    // its own CRC, low byte first, yields 0; takeRequest checks frames this way.
    uint16_t crc = 0;
    for (char c : bytes) {
        crc ^= uchar(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0x8408) : uint16_t(crc >> 1);
    }
    return crc;
}

// The length counts the whole frame: start, type, two length bytes, sequence number and two check
// bytes make 7, so 3 data bytes give L = 10.
QByteArray QxtBoxSimulator::longFrame(uint8_t start, uint8_t fsn, const QByteArray& data)
{
    QByteArray frame;
    frame.append(char(start));
    frame.append(char(2));
    frame += leU16(uint32_t(data.size() + 7));
    frame.append(char(fsn));
    frame += data;
    frame += leU16(crc16(frame));
    return frame;
}

QByteArray QxtBoxSimulator::item(char id, const QByteArray& value)
{
    return QByteArray(1, id) + leU16(uint32_t(value.size())) + value;
}

bool QxtBoxSimulator::takeRequest(QByteArray& stream, Request* out, int* crcErrors)
{
    for (;;) {
        const int start = stream.indexOf(char(0x3E));
        if (start < 0) {
            stream.clear();
            return false;
        }
        stream.remove(0, start);
        if (stream.size() < 4)
            return false;
        const int length = int(uchar(stream[2])) | (int(uchar(stream[3])) << 8);
        // A wrong type or an impossible length means this 0x3E did not start a frame, so only that
        // byte is dropped and the search resumes after it.
        if (uchar(stream[1]) != 2 || length < 7 || length > 4096) {
            stream.remove(0, 1);
            continue;
        }
        if (stream.size() < length)
            return false;
        const QByteArray frame = stream.left(length);
        // A corrupt frame also loses only its first byte, so a real frame inside it can still be
        // found.
        if (crc16(frame) != 0) {
            if (crcErrors)
                ++*crcErrors;
            stream.remove(0, 1);
            continue;
        }
        stream.remove(0, length);
        out->fsn = uint8_t(frame[4]);
        out->data = frame.mid(5, length - 7);
        out->frame = frame;
        return true;
    }
}

QByteArray QxtBoxSimulator::answerFor(const QxtCardImage& card, const Request& request)
{
    QByteArray data;
    switch (request.kind()) {
    case Info:
        data = QByteArray(1, char(0x02)) + card.info;
        break;
    case SecTab:
        data = QByteArray("\x16\x01", 2) + leU16(uint32_t(card.secTab.size())) + card.secTab;
        break;
    case ActiveSecTab:
        data = QByteArray("\x16\x02", 2) + leU16(uint32_t(card.activeSecTab.size())) + card.activeSecTab;
        break;
    case Sectors: {
        const uint32_t first = request.firstSector();
        const int count = request.sectorCount();
        data = request.data;
        // Sector n starts at byte n*512, and a range past the image end is filled with zeros, so
        // the ten echoed request bytes are followed by count*512 bytes. Example: first 2 and count
        // 3 read bytes 1024 to 2559.
        QByteArray sectors = card.sectors.mid(int(first) * 512, count * 512);
        sectors.append(QByteArray(count * 512 - sectors.size(), '\0'));
        data += sectors;
        break;
    }
    case Forwarding:
    case Other:
        return QByteArray();
    }
    return longFrame(0x3C, request.fsn, data);
}

// ---- Simulator --------------------------------------------------------------

QxtBoxSimulator::QxtBoxSimulator()
{
    m_clock.start();
}

QxtBoxSimulator::~QxtBoxSimulator()
{
    stop();
}

void QxtBoxSimulator::setCard(const QxtCardImage& card)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_card = card;
}

void QxtBoxSimulator::setSilent(bool silent)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_silent = silent;
}

void QxtBoxSimulator::setSilentAfterSectorAnswers(int count)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_silentAfter = count;
}

void QxtBoxSimulator::setUnplugAfterSectorAnswers(int count)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_unplugAfter = count;
}

void QxtBoxSimulator::setAnswerFilter(AnswerFilter filter)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_filter = std::move(filter);
}

void QxtBoxSimulator::setAnswerDelayMs(int ms)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_delayMs = ms;
}

void QxtBoxSimulator::setTelemetryStream(const QVector<QByteArray>& items, int periodMs)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_stream = items;
    m_streamPeriod = periodMs;
    m_streamIndex = 0;
}

void QxtBoxSimulator::sendMessage(uint8_t id, const QByteArray& data)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    ++m_messages;
    // Spontaneous messages use the box's own 8-bit counter, which wraps after 255, instead of a
    // request's sequence number.
    queueWrite(longFrame(0x3C, m_sequence++, QByteArray(1, char(id)) + data));
}

QVector<QxtBoxSimulator::Request> QxtBoxSimulator::requests() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return detachedCopy(m_log);
}

int QxtBoxSimulator::requestCount(Kind kind) const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    int count = 0;
    for (const Request& r : m_log)
        count += r.kind() == kind ? 1 : 0;
    return count;
}

int QxtBoxSimulator::crcErrors() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return m_crcErrors;
}

bool QxtBoxSimulator::forwardingOn() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return m_forwarding;
}

int QxtBoxSimulator::messagesSent() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return m_messages;
}

void QxtBoxSimulator::clearLog()
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_log.clear();
    m_crcErrors = 0;
    m_messages = 0;
}

void QxtBoxSimulator::sendAt(qint64 dueMs, const QByteArray& bytes)
{
    // Called with m_mutex held. An empty answer is dropped; any other answer is written now if it
    // is due, or queued for idle.
    if (bytes.isEmpty())
        return;
    if (dueMs <= m_clock.elapsed())
        queueWrite(bytes);
    else
        m_pending.append({dueMs, bytes});
}

void QxtBoxSimulator::received(const QByteArray& bytes)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_in += bytes;
    Request request;
    while (takeRequest(m_in, &request, &m_crcErrors)) {
        m_log.append(request);
        // The log is bounded: past 5000 entries, the oldest 1000 are removed at once.
        if (m_log.size() > 5000)
            m_log.remove(0, 1000);
        // Logging and the forwarding switch come before the silent check, so a silent box still
        // records both.
        if (request.kind() == Forwarding)
            m_forwarding = true;
        if (m_silent)
            continue;
        // Example: after setSilentAfterSectorAnswers(2), the first two sector requests are
        // answered and the third turns the box silent without an answer.
        if (request.kind() == Sectors && m_silentAfter >= 0) {
            if (m_silentAfter == 0) {
                m_silent = true;
                continue;
            }
            --m_silentAfter;
        }
        QByteArray answer = answerFor(m_card, request);
        // The filter also sees empty answers, and its result replaces the answer, so it can drop,
        // alter or invent a reply.
        if (m_filter)
            answer = m_filter(request, answer);
        sendAt(m_clock.elapsed() + m_delayMs, answer);
        // Only a positive count is decremented, so 0 and -1 never unplug; this sector's answer has
        // already gone to sendAt.
        if (request.kind() == Sectors && m_unplugAfter > 0 && --m_unplugAfter == 0)
            unplug(); // after this answer has gone out (an answer delay: before it)
    }
}

void QxtBoxSimulator::idle(qint64 nowMs)
{
    Q_UNUSED(nowMs)
    std::unique_lock<std::mutex> locker(m_mutex);
    const qint64 now = m_clock.elapsed();
    for (int i = 0; i < m_pending.size();) {
        if (m_pending[i].first <= now) {
            queueWrite(m_pending[i].second);
            m_pending.remove(i);
        } else {
            ++i;
        }
    }
    if (m_silent || !m_forwarding || m_stream.isEmpty() || m_streamPeriod <= 0)
        return;
    // m_lastStream starts at 0, so the first message waits until one period has passed since
    // construction, and later ones come at least a period apart.
    if (now - m_lastStream < m_streamPeriod)
        return;
    m_lastStream = now;
    const QByteArray items = m_stream[m_streamIndex];
    // Items go round-robin, for example 0, 1, 2, 0 with three entries, and each is wrapped as
    // message 0x30.
    m_streamIndex = (m_streamIndex + 1) % m_stream.size();
    ++m_messages;
    queueWrite(longFrame(0x3C, m_sequence++, QByteArray(1, char(0x30)) + items));
}
