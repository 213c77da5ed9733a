/*
 * Simulates a bus device behind the pseudo-terminal of its base class. Each chunk the host writes
 * reaches received(), which splits it into host frames, counts and logs them, and passes
 * well-formed requests to answer(). answer() picks a body by the request letter: from the
 * identity, from the telemetry frames in turn, or from the parameter memory for reads and writes.
 * sendAnswer() runs that body through the optional filter, puts garbage bytes in front and queues
 * the framed result. One mutex guards every knob, counter and the memory, and it is released
 * before the filter, answer() and each queueWrite() run.
 */
#include "busdevicesim.h"

#include <mutex>

BusDeviceSimulator::BusDeviceSimulator() = default;

BusDeviceSimulator::~BusDeviceSimulator()
{
    // Stopping the thread here, before this class's members go away, matters because that thread
    // calls received() and answer() on them.
    stop();
}

void BusDeviceSimulator::setIdentity(const Identity& identity)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_identity = identity;
}

BusDeviceSimulator::Identity BusDeviceSimulator::identity() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return m_identity;
}

void BusDeviceSimulator::setTelemetryFrames(const QVector<QByteArray>& frames)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_telemetry = frames;
    // The rotation restarts, so the next telemetry request gets frames[0].
    m_telemetryIndex = 0;
}

void BusDeviceSimulator::setScrambling(bool enabled)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_scrambling = enabled;
}

void BusDeviceSimulator::setSilent(bool silent)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_silent = silent;
}

void BusDeviceSimulator::setEcho(bool enabled)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_echo = enabled;
}

void BusDeviceSimulator::setGarbageBeforeAnswers(int count)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    // A negative count is stored as 0, so no garbage is sent.
    m_garbageCount = qMax(0, count);
}

void BusDeviceSimulator::setStartByte(uint8_t startByte)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_startByte = startByte;
}

void BusDeviceSimulator::setAnswerFilter(AnswerFilter filter)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_filter = std::move(filter);
}

void BusDeviceSimulator::injectDeviceFrame(const QByteArray& body)
{
    uint8_t start;
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        // Only the start byte is read under this lock; queueWrite() takes the base class's own
        // mutex after this one is released.
        start = m_startByte;
    }
    queueWrite(SimFrames::deviceFrame(body, start));
}

int BusDeviceSimulator::channelFrames() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return m_channelFrames;
}

int BusDeviceSimulator::requests(char letter) const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    // value() gives 0 for a letter never seen, without adding an entry.
    return m_requests.value(letter);
}

int BusDeviceSimulator::answers(char letter) const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return m_answers.value(letter);
}

int BusDeviceSimulator::hostCrcErrors() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return m_crcErrors;
}

int BusDeviceSimulator::malformedFrames() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return m_malformed;
}

int BusDeviceSimulator::skippedBytes() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return m_skipped;
}

QVector<uint16_t> BusDeviceSimulator::lastChannels() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return detachedCopy(m_lastChannels);
}

void BusDeviceSimulator::clearCounters()
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_channelFrames = 0;
    m_requests.clear();
    m_answers.clear();
    m_crcErrors = m_malformed = m_skipped = 0;
    m_commands.clear();
    m_requestLog.clear();
    // The lock is dropped before clearBaudHistory(), which takes the base class's mutex, so the
    // two locks are never held together.
    locker.unlock();
    clearBaudHistory();
}

void BusDeviceSimulator::setParameterBytes(uint16_t addr, const QByteArray& bytes)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    // Addresses wrap at 16 bits: bytes set from 0xFFFF go on at 0x0000.
    for (int i = 0; i < bytes.size(); ++i)
        m_memory.insert(uint16_t(addr + i), uint8_t(bytes[i]));
}

QByteArray BusDeviceSimulator::parameterBytes(uint16_t addr, int count) const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char(m_memory.value(uint16_t(addr + i))));
    return bytes;
}

void BusDeviceSimulator::setReadStatus(uint8_t status)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_readStatus = status;
}

void BusDeviceSimulator::setWriteStatus(uint8_t status)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_writeStatus = status;
}

void BusDeviceSimulator::setHoldReads(bool hold)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_holdReads = hold;
}

void BusDeviceSimulator::setEmptyReadAnswers(int count)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_emptyReads = count;
}

QVector<QPair<uint16_t, QByteArray>> BusDeviceSimulator::commands() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return detachedCopy(m_commands);
}

QVector<SimFrames::HostRequest> BusDeviceSimulator::requestLog(char letter) const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return detachedCopy(m_requestLog.value(letter));
}

static uint32_t bodyU32(const QByteArray& body, int offset)
{
    // Little-endian 32-bit value; callers check that four bytes exist. The top byte is widened to
    // uint32_t before its shift, so it never shifts into the sign bit of int.
    return uint8_t(body[offset]) | (uint8_t(body[offset + 1]) << 8) | (uint8_t(body[offset + 2]) << 16)
           | (uint32_t(uint8_t(body[offset + 3])) << 24);
}

// Answer head: packet id, letter, length (bytes after it), device id, status; then blocks.
static QByteArray parameterAnswer(const SimFrames::HostRequest& request, uint32_t id, uint8_t status,
                                  const QByteArray& blocks)
{
    QByteArray body;
    body.append(char(request.packetId));
    body.append(request.letter);
    // The length counts the four id bytes, the status byte and the blocks: one block of 3 head
    // bytes and 2 values gives 5 + 5 = 10.
    body.append(char(5 + blocks.size()));
    for (int i = 0; i < 4; ++i)
        body.append(char((id >> (8 * i)) & 0xFF));
    body.append(char(status));
    return body + blocks;
}

// Runs with the mutex held.
QByteArray BusDeviceSimulator::answerRead(const SimFrames::HostRequest& request)
{
    // A request for another id, or any read while reads are held, returns before the empty-read
    // countdown is touched, so it uses none of it.
    if (request.body.size() < 4 || bodyU32(request.body, 0) != m_identity.id || m_holdReads)
        return QByteArray();
    QByteArray blocks;
    // An empty answer still has the head and the status, only no blocks.
    const bool empty = m_emptyReads > 0;
    if (empty)
        --m_emptyReads;
    // Blocks are three bytes each (address low, address high, size), and a trailing partial block
    // is ignored. With 0x0010 and 0x0011 defined, the block 10 00 04 is answered with 10 00 02 and
    // those two bytes.
    for (int pos = 4; !empty && pos + 3 <= request.body.size(); pos += 3) {
        const uint16_t addr = uint16_t(uint8_t(request.body[pos]) | (uint8_t(request.body[pos + 1]) << 8));
        const int size = uint8_t(request.body[pos + 2]);
        QByteArray values;
        // The run stops at the first undefined address, even when bytes past a gap are defined.
        while (values.size() < size && m_memory.contains(uint16_t(addr + values.size())))
            values.append(char(m_memory.value(uint16_t(addr + values.size()))));
        blocks.append(char(addr & 0xFF));
        blocks.append(char(addr >> 8));
        blocks.append(char(values.size()));
        blocks.append(values);
    }
    return parameterAnswer(request, m_identity.id, m_readStatus, blocks);
}

// Runs with the mutex held.
QByteArray BusDeviceSimulator::answerWrite(const SimFrames::HostRequest& request)
{
    // One byte follows the id and is not examined; the blocks start at offset 5.
    if (request.body.size() < 5 || bodyU32(request.body, 0) != m_identity.id)
        return QByteArray();
    QByteArray blocks;
    for (int pos = 5; pos + 3 <= request.body.size();) {
        const uint16_t addr = uint16_t(uint8_t(request.body[pos]) | (uint8_t(request.body[pos + 1]) << 8));
        const int size = uint8_t(request.body[pos + 2]);
        // mid() clips at the body's end, so a block claiming more bytes than remain gets fewer
        // values, and pos then passes the end and ends the loop.
        const QByteArray values = request.body.mid(pos + 3, size);
        pos += 3 + size;
        bool known = true;
        // All or nothing: the values are stored only if every address they cover is already
        // defined. A block with no values counts as known, stores nothing and is not recorded as a
        // command.
        for (int i = 0; i < values.size(); ++i)
            known = known && m_memory.contains(uint16_t(addr + i));
        if (known) {
            for (int i = 0; i < values.size(); ++i)
                m_memory.insert(uint16_t(addr + i), uint8_t(values[i]));
        } else {
            m_commands.append(qMakePair(addr, values));
        }
        // The block goes back as it came, whether it was stored or taken as a command.
        blocks.append(request.body.mid(pos - 3 - size, 3 + size));
    }
    return parameterAnswer(request, m_identity.id, m_writeStatus, blocks);
}

QByteArray BusDeviceSimulator::answer(const SimFrames::HostRequest& request)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    const Identity& me = m_identity;
    switch (request.letter) {
    case '@':
        return SimFrames::identificationBody(request.packetId, me.id, me.versionHW, me.protocol,
                                             me.numExt, me.name, me.versionL, me.versionH);
    case 'P': {
        // A poll carries exactly four id bytes and a port byte; only the device's own id on port 0
        // is answered, with the same body as a scan.
        if (request.body.size() != 5)
            return QByteArray();
        const uint32_t target = uint8_t(request.body[0]) | (uint8_t(request.body[1]) << 8)
                                | (uint8_t(request.body[2]) << 16) | (uint32_t(uint8_t(request.body[3])) << 24);
        const uint8_t port = uint8_t(request.body[4]);
        if (target != me.id || port != 0)
            return QByteArray();
        return SimFrames::identificationBody(request.packetId, me.id, me.versionHW, me.protocol,
                                             me.numExt, me.name, me.versionL, me.versionH);
    }
    case ':': {
        if (m_telemetry.isEmpty())
            return QByteArray();
        // Frames go in turn: with three frames, requests get 0, 1, 2, 0, and so on.
        QByteArray frame = m_telemetry.at(m_telemetryIndex % m_telemetry.size());
        m_telemetryIndex = (m_telemetryIndex + 1) % m_telemetry.size();
        // Only the copy being sent is scrambled; the stored frame stays plain for its next turn.
        if (m_scrambling)
            SimFrames::scramble(frame);
        return SimFrames::telemetryBody(request.packetId, frame);
    }
    case 'W':
        return answerRead(request);
    case 'T':
        return answerWrite(request);
    default:
        return QByteArray();
    }
}

void BusDeviceSimulator::received(const QByteArray& bytes)
{
    bool echo;
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        echo = m_echo;
    }
    // The echo is queued before any answer to these bytes, so the host hears itself first, as on a
    // shared line.
    if (echo)
        queueWrite(bytes);
    // m_received persists across calls and is used only on this thread, so it is parsed without
    // the lock.
    m_received.append(bytes);
    SimFrames::HostFrame frame;
    int crcErrors = 0;
    int skipped = 0;
    // CRC errors and skipped bytes from all frames of this chunk are summed locally and added
    // under the lock once, at the end.
    while (SimFrames::takeHostFrame(m_received, frame, &crcErrors, &skipped))
        handleFrame(frame);
    std::unique_lock<std::mutex> locker(m_mutex);
    m_crcErrors += crcErrors;
    m_skipped += skipped;
}

void BusDeviceSimulator::handleFrame(const SimFrames::HostFrame& frame)
{
    bool silent;
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        if (!frame.wellFormed)
            ++m_malformed;
        // Frames with start byte 0x3E count as channel frames; their channels replace the last
        // ones kept.
        if (frame.start == 0x3E) {
            ++m_channelFrames;
            m_lastChannels = frame.channels;
        }
        if (frame.hasRequest) {
            ++m_requests[frame.request.letter];
            QVector<SimFrames::HostRequest>& log = m_requestLog[frame.request.letter];
            // Each letter keeps only its last 500 requests; the oldest is dropped first.
            if (log.size() >= 500)
                log.removeFirst();
            log.append(frame.request);
        }
        silent = m_silent;
    }
    // Malformed requests and requests heard while silent are still counted and logged above; only
    // the answer is skipped.
    if (!frame.hasRequest || !frame.wellFormed || silent)
        return;
    // answer() takes the mutex itself, which is why the lock was released above.
    sendAnswer(frame.request, answer(frame.request));
}

void BusDeviceSimulator::sendAnswer(const SimFrames::HostRequest& request, const QByteArray& proposed)
{
    QByteArray body = proposed;
    AnswerFilter filter;
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        // The filter is copied under the lock and called without it, so it may call the
        // simulator's setters without deadlocking on the non-recursive mutex.
        filter = m_filter;
    }
    if (filter)
        body = filter(request, body);
    QByteArray garbage;
    uint8_t start;
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        start = m_startByte;
        // Garbage is drawn even when no answer follows, so the sequence advances anyway.
        for (int i = 0; i < m_garbageCount; ++i) {
            // Linear congruential step; the seed starts at 4711 and carries over between answers,
            // and bits 16 to 23 of each step become one byte.
            m_garbageSeed = m_garbageSeed * 1103515245u + 12345u;
            garbage.append(char((m_garbageSeed >> 16) & 0xFF));
        }
        // Only answers actually sent are counted; a filter that returns empty suppresses the count
        // and the garbage.
        if (!body.isEmpty())
            ++m_answers[request.letter];
    }
    if (body.isEmpty())
        return;
    // Garbage and frame go in one queueWrite(), so no other queued bytes can land between them.
    queueWrite(garbage + SimFrames::deviceFrame(body, start));
}
