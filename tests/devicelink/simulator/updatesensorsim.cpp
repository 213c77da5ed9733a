/*
 * Simulates a sensor's bootloader on a pseudo-terminal. Received bytes collect in a buffer guarded
 * by one mutex. consume() matches the start of that buffer against the messages the sensor can
 * hear next and answers them. idle() sends the delayed halves of split answers and drops partial
 * input that has gone stale. Each answer is built by answerFrame from a plain payload, scrambled
 * with a value that advances on every answer and closed by a CRC-16. The setters inject faults and
 * the getters read counters under the same mutex; image packets are only recognised after
 * setExpectedImage, since with no packets only connect and information messages can match.
 */
#include "updatesensorsim.h"

#include <mutex>

#if !defined(KADREL_UPDATER_CONNECT_BYTES) || !defined(KADREL_UPDATER_ACK_BYTES) \
    || !defined(KADREL_UPDATER_INFO_BYTES) || !defined(KADREL_UPDATER_ADDEND_BYTE)
#error "The firmware update protocol values come from the build (devicelink/CMakeLists.txt)"
#endif

namespace {

// These tables are filled from the build definitions checked above. Only the first byte of kAddend
// is used. The low four bits of kInfo's first byte pick the kind code that opens the information
// answer.
const unsigned char kConnect[] = {KADREL_UPDATER_CONNECT_BYTES};
const unsigned char kAck[] = {KADREL_UPDATER_ACK_BYTES};
const unsigned char kInfo[] = {KADREL_UPDATER_INFO_BYTES};
const unsigned char kAddend[] = {KADREL_UPDATER_ADDEND_BYTE};

// A partial message that gets no new byte for more than this long is counted as unexpected and
// dropped by idle().
constexpr int kStaleMs = 200;
// The second half of a split answer waits in m_delayed until idle() reports a time at least this
// much later.
constexpr int kSplitDelayMs = 30;

QByteArray bytesOf(const unsigned char* data, int size)
{
    return QByteArray(reinterpret_cast<const char*>(data), size);
}

// CRC-16 with the reflected polynomial 0x8408, bit by bit (the simulator's own code).
quint16 crc16(const QByteArray& bytes, quint16 crc)
{
    // Each byte is XORed into the low bits, then shifted right eight times, XORing 0x8408 whenever
    // the bit shifted out was 1. The start value comes from the caller; answerFrame passes 0x7777.
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0x8408) : quint16(crc >> 1);
    }
    return crc;
}

int packetLength(const QByteArray& image, int pos)
{
    // The high nibble of the first header byte gives bits 8 to 11 and the second byte gives bits 0
    // to 7. For example, 0x31 0x20 gives 0x300 | 0x20 = 800. The low nibble of the first byte is
    // the packet kind.
    return ((quint8(image.at(pos)) & 0xF0) << 4) | quint8(image.at(pos + 1));
}

} // namespace

UpdateSensorSimulator::UpdateSensorSimulator() = default;

UpdateSensorSimulator::~UpdateSensorSimulator()
{
    stop();
}

QByteArray UpdateSensorSimulator::connectMessage()
{
    return bytesOf(kConnect, int(sizeof(kConnect)));
}

QByteArray UpdateSensorSimulator::acknowledgement()
{
    return bytesOf(kAck, int(sizeof(kAck)));
}

QByteArray UpdateSensorSimulator::infoRequest()
{
    return bytesOf(kInfo, int(sizeof(kInfo)));
}

QByteArray UpdateSensorSimulator::answerFrame(const QByteArray& payload, quint8 scramble)
{
    QByteArray frame;
    frame.append(char(0xAD));
    frame.append(char(scramble));
    // The length byte holds the payload size modulo 256.
    frame.append(char(payload.size()));
    for (const char plain : payload)
        frame.append(char(quint8((quint8(plain) ^ scramble) - kAddend[0])));
    // The CRC covers the header and the scrambled payload, and it is appended low byte first.
    const quint16 crc = crc16(frame, 0x7777);
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    return frame;
}

QByteArray UpdateSensorSimulator::codeOfKind(int kind)
{
    switch (kind) {
    case 1:
    case 2:
        return "R8";
    case 3:
        return "R6";
    case 5:
        return "R5";
    case 15:
        return "R1";
    // Kinds 1 and 2 share R8; every kind not listed, including 0, gets R0.
    default:
        return "R0";
    }
}

QByteArray UpdateSensorSimulator::infoPayload(const Identity& identity)
{
    // The payload starts with the two-character kind code and a 0x01 byte.
    QByteArray payload = codeOfKind(kInfo[0] & 0x0F);
    payload.append(char(0x01));
    // Each of the five identity words follows low byte first, with an 0xEE byte after it. That
    // makes 2 + 1 + 15 = 18 bytes in all.
    for (const quint16 word : {identity.hwId, identity.bootloaderVersion, identity.firmwareVersion,
                               identity.idFirst, identity.idSecond}) {
        payload.append(char(word & 0xFF));
        payload.append(char(word >> 8));
        payload.append(char(0xEE));
    }
    return payload;
}

QVector<QByteArray> UpdateSensorSimulator::imagePackets(const QByteArray& image)
{
    QVector<QByteArray> packets;
    // Packets start right after the 16-byte image header.
    int pos = 16;
    // A zero first header byte ends the list, as with the two zero bytes makeImage appends. A zero
    // length or a packet running past the end also stops the scan, keeping the packets found so
    // far.
    while (pos + 2 <= image.size() && image.at(pos) != 0) {
        const int length = packetLength(image, pos);
        if (length == 0 || pos + 2 + length > image.size())
            break;
        packets.append(image.mid(pos, 2 + length));
        pos += 2 + length;
    }
    return packets;
}

QByteArray UpdateSensorSimulator::makeImage(int count, int size, int kind)
{
    // The 16-byte header is the 15 characters plus the literal's terminating zero byte.
    QByteArray image("KADREL TEST IMG", 16);
    for (int j = 0; j < count; ++j) {
        // The high nibble holds size bits 8 to 11 and the low nibble holds the kind, so sizes
        // above 4095 lose their top bits.
        image.append(char((((size >> 8) & 0x0F) << 4) | (kind & 0x0F)));
        image.append(char(size & 0xFF));
        for (int i = 0; i < size; ++i)
            image.append(char(i == 0 ? j : i == 1 ? j >> 8 : (j * 31 + i * 7 + 1)));
    }
    // These two zero bytes end the packet list for imagePackets.
    image.append(2, '\0');
    return image;
}

void UpdateSensorSimulator::setIdentity(const Identity& identity)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_identity = identity;
}

void UpdateSensorSimulator::setExpectedImage(const QByteArray& image)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_packets = imagePackets(image);
    // A new image is taken from its first packet.
    m_next = 0;
}

void UpdateSensorSimulator::setAnswerConnects(bool enabled)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_answerConnects = enabled;
}

void UpdateSensorSimulator::setEcho(bool enabled)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_echo = enabled;
}

void UpdateSensorSimulator::setSplitAnswers(bool enabled)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_split = enabled;
}

void UpdateSensorSimulator::setBadCrcAnswers(int count)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_badCrc = count;
}

void UpdateSensorSimulator::setInfoPayloadLength(int length)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_infoLength = length;
}

void UpdateSensorSimulator::setSilentAfterPackets(int count)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_silentAfter = count;
}

void UpdateSensorSimulator::setSilent(bool silent)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_silent = silent;
}

void UpdateSensorSimulator::setUnplugAfterPackets(int count)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_unplugAfter = count;
}

int UpdateSensorSimulator::connectMessages() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return m_connects;
}

int UpdateSensorSimulator::infoRequests() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return m_infoRequests;
}

int UpdateSensorSimulator::packetsReceived() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return m_packetsReceived;
}

int UpdateSensorSimulator::packetsAcknowledged() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return m_packetsAcked;
}

int UpdateSensorSimulator::nextPacket() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return m_next;
}

int UpdateSensorSimulator::unexpectedBytes() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return m_unexpected;
}

void UpdateSensorSimulator::clearCounters()
{
    std::unique_lock<std::mutex> locker(m_mutex);
    // m_next is left alone, so the position in the expected image survives the clearing.
    m_connects = m_infoRequests = m_packetsReceived = m_packetsAcked = m_unexpected = 0;
}

void UpdateSensorSimulator::received(const QByteArray& bytes)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    // The echo is queued before any answer consume() produces for these bytes.
    if (m_echo)
        queueWrite(bytes);
    m_buffer.append(bytes);
    // The time stamp is the last time idle() reported, not a fresh clock reading, so staleness is
    // measured in idle() ticks.
    m_lastReceiveMs = m_nowMs;
    consume();
}

void UpdateSensorSimulator::idle(qint64 nowMs)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_nowMs = nowMs;
    // Delayed halves go out in list order for as long as their due time has come.
    while (!m_delayed.isEmpty() && m_delayed.first().first <= nowMs)
        queueWrite(m_delayed.takeFirst().second);
    // The start of a message that never came whole.
    if (!m_buffer.isEmpty() && nowMs - m_lastReceiveMs > kStaleMs) {
        // Every byte of the stale partial message counts as unexpected.
        m_unexpected += m_buffer.size();
        m_buffer.clear();
    }
}

void UpdateSensorSimulator::powerCycled()
{
    std::unique_lock<std::mutex> locker(m_mutex);
    // Pending input and any unsent second halves are lost. Counters, settings and the scramble
    // value stay as they are.
    m_buffer.clear();
    m_delayed.clear();
    m_next = 0;
}

void UpdateSensorSimulator::consume()
{
    const QByteArray connect = connectMessage();
    // Only the information request after its first two bytes is matched, just as image packets are
    // matched without their two header bytes.
    const QByteArray info = infoRequest().mid(2);
    while (!m_buffer.isEmpty()) {
        // The messages the sensor can hear next: connect, information, the next image
        // packet and the one before it (sent again when its answer got lost).
        QVector<QByteArray> candidates = {connect, info};
        if (m_next < m_packets.size())
            candidates.append(m_packets.at(m_next).mid(2));
        if (m_next > 0)
            candidates.append(m_packets.at(m_next - 1).mid(2));

        // Candidates are tried in order and the first complete match wins. A buffer that begins
        // with the next packet's payload is therefore taken as new even if the previous payload
        // could also match.
        int matched = -1;
        bool partial = false;
        for (int c = 0; c < candidates.size() && matched < 0; ++c) {
            if (m_buffer.startsWith(candidates.at(c)))
                matched = c;
            else if (candidates.at(c).startsWith(m_buffer))
                partial = true;
        }
        // When no candidate starts the buffer and no candidate could still grow into it, the first
        // byte is counted and dropped, and matching restarts one byte later.
        if (matched < 0) {
            if (partial)
                return; // the rest is still on its way
            ++m_unexpected;
            m_buffer.remove(0, 1);
            continue;
        }
        m_buffer.remove(0, candidates.at(matched).size());

        if (matched == 0) {
            ++m_connects;
            // A connect is counted even when it goes unacknowledged.
            if (m_answerConnects && !m_silent)
                queueWrite(acknowledgement());
        } else if (matched == 1) {
            ++m_infoRequests;
            QByteArray payload = infoPayload(m_identity);
            // A length of 0 or less sends the whole payload. A length of 5, for example, keeps the
            // kind code, the 0x01 byte and the two bytes of hwId.
            if (m_infoLength > 0)
                payload.truncate(m_infoLength);
            if (!m_silent)
                answer(payload, false);
        } else {
            ++m_packetsReceived;
            const int index = matched == 2 ? m_next : m_next - 1;
            // With a limit of 3, the fourth packet is heard and counted but not answered. m_silent
            // then stays on for every later message until setSilent(false).
            if (m_silentAfter >= 0 && m_packetsAcked >= m_silentAfter)
                m_silent = true;
            // A silent sensor does not advance m_next, so the host's retry of the same packet
            // still matches as the next one.
            if (m_silent)
                continue;
            // Only a new packet moves the expected position on; a retry is acknowledged again
            // without it.
            if (matched == 2)
                ++m_next;
            ++m_packetsAcked;
            // Bad CRCs are used up one per packet answer; information answers never get one.
            const bool badCrc = m_badCrc > 0;
            if (badCrc)
                --m_badCrc;
            // The code is taken from the low nibble of the packet's first header byte.
            QByteArray payload = codeOfKind(quint8(m_packets.at(index).at(0)) & 0x0F);
            payload.append(char(0)); // status: programmed
            answer(payload, badCrc);
            // With a count of 2, the second acknowledged packet is answered and then unplug()
            // runs. A count of 0 or -1 never unplugs.
            if (m_unplugAfter > 0 && --m_unplugAfter == 0)
                unplug(); // after this answer has gone out
        }
    }
}

void UpdateSensorSimulator::answer(const QByteArray& payload, bool badCrc)
{
    // The scramble value advances before each frame. Starting from 0x5B, the first answer uses (91
    // * 5 + 17) mod 256 = 216, which is 0xD8.
    m_scramble = quint8(m_scramble * 5 + 17);
    QByteArray frame = answerFrame(payload, m_scramble);
    // Flipping bits in the last byte (the CRC's high byte) keeps the frame length unchanged.
    if (badCrc)
        frame[frame.size() - 1] = char(frame.at(frame.size() - 1) ^ 0x5A);
    if (m_split) {
        // For an odd size the extra byte goes in the delayed half. The 23-byte information answer,
        // for example, goes out as 11 bytes now and 12 bytes 30 ms later.
        const int half = frame.size() / 2;
        queueWrite(frame.left(half));
        m_delayed.append({m_nowMs + kSplitDelayMs, frame.mid(half)});
    } else {
        queueWrite(frame);
    }
}
