/*
 * Plays a GPS logger on a pseudo-terminal. `received()` logs each host write, may cut its tail,
 * echoes it, and either counts it as noise (the host's speed differs from the logger's) or buffers
 * it. It then cuts whole request frames (0x3E 0x01, length, command, …, CRC) off the buffer and
 * hands each to `handleRequest()`. `handleRequest()` gets the answer from `answerTo()`, lets the
 * filter replace it, queues it and then applies any new bit time. All state sits behind `m_mutex`;
 * each method takes the lock itself and drops it before calling another that locks, because
 * `std::mutex` cannot be locked twice by one thread.
 */
#include "trakonsim.h"

#include "imath.h"

#include <QThread>

#include <cmath>
#include <mutex>

namespace {

// Track 0 starts here. Track k starts at this address plus the item counts of all earlier tracks;
// `trackAddress`, `findItem` and the 0x12 listing all compute it this way.
constexpr uint32_t kFirstAddress = 0x1000;
// Cap on the entries kept in `m_requests` and `m_heardSpeeds`; the oldest entries are removed
// first.
constexpr int kMaxLog = 2000;

// Writes little-endian into existing bytes; the caller must have sized the array to hold offset +
// 2.
void putU16(QByteArray& bytes, int offset, uint16_t value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char(value >> 8);
}

void putU32(QByteArray& bytes, int offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

// `received()` accepts a frame only when this CRC, taken over the whole frame with its two
// trailing check bytes, comes out 0.
uint16_t crcOf(const QByteArray& bytes)
{
    return getCrc16Init(reinterpret_cast<const uint8_t*>(bytes.constData()), uint32_t(bytes.size()), 0);
}

// The speed a bit time in 1/8 microseconds stands for, snapped to the usual rates.
int speedOfBitTime(uint16_t bitTime)
{
    // The bit time is in 1/8 µs, so baud = 8,000,000 / bitTime. For example, 208 gives 38461.5,
    // snapped to 38400, and 69 gives 115942, snapped to 115200. A bit time of 0 returns 0, which
    // `handleRequest()` ignores. On a tie the earlier rate in the list wins, because the
    // comparison is strict.
    if (bitTime == 0)
        return 0;
    const double baud = 8000000.0 / bitTime;
    static const int rates[] = {9600, 19200, 38400, 57600, 115200, 125000, 230400, 250000, 500000};
    int best = rates[0];
    for (int rate : rates) {
        if (std::fabs(rate - baud) < std::fabs(best - baud))
            best = rate;
    }
    return best;
}

QByteArray nmeaField(double degrees, bool longitude)
{
    const double a = std::fabs(degrees);
    const int whole = int(a);
    const double minutes = (a - whole) * 60.0;
    return QString::asprintf(longitude ? "%03d%07.4f" : "%02d%07.4f", whole, minutes).toLatin1();
}

} // namespace

TrakonSimulator::TrakonSimulator() = default;

TrakonSimulator::~TrakonSimulator()
{
    stop();
}

// The length byte counts the whole frame: 3 header bytes, the payload and 2 CRC bytes. A 1-byte
// payload gives 6. The CRC covers header and payload and is appended low byte first. Payloads over
// 250 bytes wrap the length byte.
QByteArray TrakonSimulator::answerFrame(const QByteArray& payload)
{
    QByteArray frame;
    frame.append(char(0x3C));
    frame.append(char(0x01));
    frame.append(char(uint8_t(3 + payload.size() + 2)));
    frame.append(payload);
    const uint16_t crc = crcOf(frame);
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    return frame;
}

// Payload index i is frame offset i + 3. Index 9 (offset 12) stays zero, and index 11 holds the
// text length cut to one byte.
QByteArray TrakonSimulator::packetFrame(uint8_t byte3, uint32_t address, uint32_t count, uint8_t byte13,
                                        uint16_t track, uint16_t value, uint8_t day, uint8_t month,
                                        uint8_t year, const QByteArray& text)
{
    // Offsets 3 to 27 of the answer, then the text.
    QByteArray payload(25, '\0');
    payload[0] = char(byte3);
    putU32(payload, 1, address);
    putU32(payload, 5, count);
    payload[10] = char(byte13);
    payload[11] = char(uint8_t(text.size()));
    putU16(payload, 12, track);
    putU16(payload, 14, value);
    payload[16] = char(day);
    payload[17] = char(month);
    payload[18] = char(year);
    payload.append(text);
    return answerFrame(payload);
}

// The payload is `versionLength` − 5 bytes, so the whole frame is exactly `versionLength` bytes
// long. The default of 37 keeps all 32 field bytes. A shorter length cuts fields off the end, a
// longer one pads with zeros, and anything under 5 gives an empty payload.
QByteArray TrakonSimulator::versionFrame(const Identity& identity)
{
    // Offsets 3 to 34 hold the fields; the frame is cut or padded to the asked length.
    QByteArray payload(32, '\0');
    payload[0] = char(0x02);
    putU16(payload, 21 - 3, identity.versionHW);
    payload[27 - 3] = char(identity.versionL);
    payload[28 - 3] = char(identity.versionH);
    putU16(payload, 30 - 3, identity.idLow);
    putU16(payload, 33 - 3, identity.idHigh);
    const int payloadSize = qMax(0, identity.versionLength - 5);
    payload = payloadSize <= payload.size() ? payload.left(payloadSize)
                                            : payload + QByteArray(payloadSize - payload.size(), '\0');
    return answerFrame(payload);
}

// Fix i is timed from its index: minute i / 60, second i % 60. Latitude, longitude and altitude
// grow linearly with i.
TrakonSimulator::Track TrakonSimulator::flightTrack(uint16_t number, int items)
{
    Track t;
    t.number = number;
    t.day = 12;
    t.month = 6;
    t.year = 22;
    for (int i = 0; i < items; ++i) {
        Item item;
        item.text = gga(9, i / 60, i % 60, 49.5 + i * 0.0001, 16.25 + i * 0.0002, 300.0 + i);
        t.items.append(item);
    }
    return t;
}

// The check is the XOR of every byte between '$' and '*', written as two upper-case hex digits.
// Fix quality is fixed at 1 and HDOP at 0.9.
QByteArray TrakonSimulator::gga(int hh, int mm, int ss, double latitude, double longitude, double altitude,
                                int satellites)
{
    const QByteArray body = "GPGGA," + QString::asprintf("%02d%02d%02d.00", hh, mm, ss).toLatin1() + ","
                            + nmeaField(latitude, false) + (latitude < 0 ? ",S," : ",N,")
                            + nmeaField(longitude, true) + (longitude < 0 ? ",W," : ",E,") + "1,"
                            + QByteArray::number(satellites) + ",0.9,"
                            + QString::asprintf("%.1f", altitude).toLatin1() + ",M,0.0,M,,";
    uint8_t sum = 0;
    for (char c : body)
        sum ^= uint8_t(c);
    return "$" + body + "*" + QString::asprintf("%02X", sum).toLatin1() + "\r\n";
}

void TrakonSimulator::setTracks(const QVector<Track>& tracks)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_tracks = tracks;
}

void TrakonSimulator::setIdentity(const Identity& identity)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_identity = identity;
}

// Sums the item counts of the tracks before k. A k past the last track gives the first address
// after all tracks.
uint32_t TrakonSimulator::trackAddress(int k) const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    uint32_t address = kFirstAddress;
    for (int i = 0; i < k && i < m_tracks.size(); ++i)
        address += uint32_t(m_tracks[i].items.size());
    return address;
}

void TrakonSimulator::setSilent(bool silent)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_silent = silent;
}

void TrakonSimulator::setEcho(bool echo)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_echo = echo;
}

void TrakonSimulator::setSilentAfterItems(int count)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_silentAfterItems = count;
}

void TrakonSimulator::setUnplugAfterItems(int count)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_unplugAfterItems = count;
}

// Replaces any earlier set. Each address gets its own counter, which `itemAnswer` counts down.
void TrakonSimulator::setCorruptItems(const QSet<uint32_t>& addresses, int times)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_corrupt.clear();
    for (uint32_t address : addresses)
        m_corrupt.insert(address, times);
}

void TrakonSimulator::setDroppedItems(const QSet<uint32_t>& addresses, int times)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_dropped.clear();
    for (uint32_t address : addresses)
        m_dropped.insert(address, times);
}

void TrakonSimulator::setEmptyItems(const QSet<uint32_t>& addresses)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_empty = addresses;
}

void TrakonSimulator::setIgnoreSpeedChange(bool ignore)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_ignoreSpeed = ignore;
}

void TrakonSimulator::setOwnBattery(bool ownBattery)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_ownBattery = ownBattery;
}

void TrakonSimulator::setMemoryDelay(int ms)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_memoryDelay = ms;
}

void TrakonSimulator::setAnswerFilter(AnswerFilter filter)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_filter = std::move(filter);
}

QVector<QByteArray> TrakonSimulator::requests() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return detachedCopy(m_requests);
}

// Byte 3 of a logged frame is its command; frames too short to have one are not counted.
int TrakonSimulator::requestCount(uint8_t command) const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    int count = 0;
    for (const QByteArray& frame : m_requests) {
        if (frame.size() > 3 && uint8_t(frame[3]) == command)
            ++count;
    }
    return count;
}

QByteArray TrakonSimulator::hostBytes() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return detachedCopy(m_hostBytes);
}

QVector<QPair<uint32_t, int>> TrakonSimulator::memoryReads() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return detachedCopy(m_memoryReads);
}

int TrakonSimulator::deviceBaud() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return m_deviceBaud;
}

QVector<int> TrakonSimulator::heardSpeeds() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return detachedCopy(m_heardSpeeds);
}

int TrakonSimulator::misunderstoodBytes() const
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return m_misunderstood;
}

void TrakonSimulator::clearLog()
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_requests.clear();
    m_hostBytes.clear();
    m_memoryReads.clear();
    m_heardSpeeds.clear();
    m_misunderstood = 0;
}

void TrakonSimulator::setLoseTail(int bytes, int times)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_loseTail = bytes;
    m_loseTailTimes = times;
}

// `m_hostBytes` logs the write as the host sent it. The echo and the frame parser both see
// `bytes`, which may have lost its tail.
void TrakonSimulator::received(const QByteArray& heard)
{
    bool echo = false;
    QByteArray bytes = heard;
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        m_hostBytes.append(heard);
        if (m_hostBytes.size() > (1 << 16))
            m_hostBytes.remove(0, m_hostBytes.size() - (1 << 16));
        // A tail is lost only from a write longer than the tail, and only while `m_loseTailTimes`
        // lasts.
        if (m_loseTailTimes > 0 && bytes.size() > m_loseTail) {
            --m_loseTailTimes;
            bytes.chop(m_loseTail);
        }
        echo = m_echo;
        const int hostBaud = currentBaud();
        // Speeds are logged only when they change, so a run of writes at one speed appears once.
        if (m_heardSpeeds.isEmpty() || m_heardSpeeds.last() != hostBaud) {
            m_heardSpeeds.append(hostBaud);
            if (m_heardSpeeds.size() > kMaxLog)
                m_heardSpeeds.remove(0, m_heardSpeeds.size() - kMaxLog);
        }
        if (hostBaud != m_deviceBaud) {
            // At another speed the logger hears only noise.
            m_misunderstood += bytes.size();
            // The buffer is cleared as well, so a frame that began at the right speed cannot be
            // completed by noise.
            m_buffer.clear();
        } else {
            m_buffer.append(bytes);
        }
    }
    // Queued outside the lock; the echo goes out before any answer to this write.
    if (echo)
        queueWrite(bytes);

    // One frame per pass. The lock is released before `handleRequest()` because it and its callees
    // lock `m_mutex` themselves.
    while (true) {
        QByteArray frame;
        {
            std::unique_lock<std::mutex> locker(m_mutex);
            // Resynchronises by dropping bytes until 0x3E 0x01 is at the front. A single leftover
            // byte is kept, as it may begin the next frame.
            while (m_buffer.size() >= 2 && !(uint8_t(m_buffer[0]) == 0x3E && uint8_t(m_buffer[1]) == 0x01))
                m_buffer.remove(0, 1);
            if (m_buffer.size() < 3)
                return;
            const int length = uint8_t(m_buffer[2]);
            // Under 6 bytes there is no room for the header, the command and the CRC. Only one
            // byte is dropped, so a start pattern inside it is still found.
            if (length < 6) {
                m_buffer.remove(0, 1);
                continue;
            }
            if (m_buffer.size() < length)
                return;
            frame = m_buffer.left(length);
            // On a bad CRC only the first byte is dropped, so a real frame starting inside the
            // rejected bytes is still parsed.
            if (crcOf(frame) != 0) {
                m_buffer.remove(0, 1);
                continue;
            }
            m_buffer.remove(0, length);
            m_requests.append(frame);
            if (m_requests.size() > kMaxLog)
                m_requests.remove(0, m_requests.size() - kMaxLog);
        }
        handleRequest(frame);
    }
}

// A partial frame in the buffer is lost when the power goes.
void TrakonSimulator::powerCycled()
{
    std::unique_lock<std::mutex> locker(m_mutex);
    if (!m_ownBattery)
        m_deviceBaud = 38400;
    m_buffer.clear();
}

// The filter is copied under the lock and called without it, so it may run alongside setter calls
// from other threads.
void TrakonSimulator::handleRequest(const QByteArray& frame)
{
    AnswerFilter filter;
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        if (m_silent)
            return;
        filter = m_filter;
    }
    QByteArray answer = answerTo(frame);
    if (filter)
        answer = filter(frame, answer);
    if (!answer.isEmpty())
        queueWrite(answer);

    // A new bit time takes effect once the acknowledgement is out.
    if (uint8_t(frame[3]) == 0x06 && frame.size() >= 9 && uint8_t(frame[4]) == 1) {
        const uint16_t bitTime = uint16_t(uint8_t(frame[5]) | (uint8_t(frame[6]) << 8));
        std::unique_lock<std::mutex> locker(m_mutex);
        const int speed = speedOfBitTime(bitTime);
        if (!m_ignoreSpeed && speed > 0)
            m_deviceBaud = speed;
    }
}

// 0x01 and 0x06 are acknowledged with the command byte as their only payload. Other unknown
// commands get an empty answer, which `handleRequest()` does not send.
QByteArray TrakonSimulator::answerTo(const QByteArray& frame)
{
    const uint8_t command = uint8_t(frame[3]);
    auto u32At = [&frame](int offset) {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(uint8_t(frame[offset + i])) << (8 * i);
        return value;
    };
    switch (command) {
    case 0x01:
    case 0x06:
        return answerFrame(QByteArray(1, char(command)));
    case 0x02: {
        std::unique_lock<std::mutex> locker(m_mutex);
        return versionFrame(m_identity);
    }
    // Lists every track with its first address and item count. The header text falls back to the
    // first item's text. The list ends with an all-zero packet.
    case 0x12: {
        std::unique_lock<std::mutex> locker(m_mutex);
        QByteArray answer;
        uint32_t address = kFirstAddress;
        for (const Track& track : qAsConst(m_tracks)) {
            const QByteArray text = !track.headerText.isEmpty() ? track.headerText
                                    : track.items.isEmpty()     ? QByteArray()
                                                                : track.items.first().text;
            answer += packetFrame(0x12, address, uint32_t(track.items.size()), track.byte13, track.number,
                                  track.value, track.day, track.month, track.year, text);
            address += uint32_t(track.items.size());
        }
        answer += packetFrame(0x12, 0, 0, 0, 0, 0, 0, 0, 0, QByteArray());
        return answer;
    }
    case 0x13: {
        // Address is little-endian at bytes 4–7 and count at bytes 8–9. Frames under 14 bytes get
        // no answer.
        if (frame.size() < 14)
            return QByteArray();
        const uint32_t address = u32At(4);
        const int count = uint8_t(frame[8]) | (uint8_t(frame[9]) << 8);
        {
            std::unique_lock<std::mutex> locker(m_mutex);
            m_memoryReads.append({address, count});
        }
        int delay = 0;
        {
            std::unique_lock<std::mutex> locker(m_mutex);
            delay = m_memoryDelay;
        }
        // The sleep runs without the lock, so getters and setters still work during the delay.
        if (delay > 0)
            QThread::msleep(ulong(delay));
        QByteArray answer;
        // Each item answer carries the number of items left, including itself, counting down from
        // `count` to 1. Items count as part of a block only when more than one was asked for. A
        // count of 0 yields no answer.
        for (int i = 0; i < count; ++i)
            answer += itemAnswer(address + uint32_t(i), uint32_t(count - i), count > 1);
        return answer;
    }
    default:
        return QByteArray();
    }
}

// The caller must hold `m_mutex`. The unsigned subtraction runs only after `address >= first`, so
// it cannot wrap.
bool TrakonSimulator::findItem(uint32_t address, int* track, int* item) const
{
    uint32_t first = kFirstAddress;
    for (int k = 0; k < m_tracks.size(); ++k) {
        const uint32_t n = uint32_t(m_tracks[k].items.size());
        if (address >= first && address - first < n) {
            *track = k;
            *item = int(address - first);
            return true;
        }
        first += n;
    }
    return false;
}

QByteArray TrakonSimulator::itemAnswer(uint32_t address, uint32_t remaining, bool inBlock)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    // A value of 0 means the limit has already been reached, so every later item answer is empty,
    // including the rest of the current block.
    if (m_silentAfterItems == 0)
        return QByteArray();
    // The answer that brings the counter to 0 is still sent; `m_silent` then stops all further
    // requests in `handleRequest()`.
    if (m_silentAfterItems > 0 && --m_silentAfterItems == 0)
        m_silent = true;
    if (m_unplugAfterItems > 0 && --m_unplugAfterItems == 0)
        unplug(); // after this answer has gone out
    // Each drop spends one of the address's uses. An address with no counter reads as 0 and is
    // answered normally.
    if (m_dropped.value(address) > 0) {
        --m_dropped[address];
        return QByteArray();
    }
    int track = -1;
    int item = -1;
    QByteArray text;
    uint16_t value = 0;
    uint16_t number = 0;
    // Addresses outside every track, and empty addresses, are still answered, with no text and
    // with track number and value 0.
    if (findItem(address, &track, &item) && !m_empty.contains(address)) {
        text = m_tracks[track].items[item].text;
        value = m_tracks[track].items[item].value;
        number = m_tracks[track].number;
    }
    QByteArray frame = packetFrame(0x13, address, remaining, 0, number, value, 0, 0, 0, text);
    // Corruption is applied only inside a block. It flips bits of the last byte, the CRC's high
    // byte, so the check fails.
    if (inBlock && m_corrupt.value(address) > 0) {
        --m_corrupt[address];
        frame[frame.size() - 1] = char(frame[frame.size() - 1] ^ 0x5A);
    }
    return frame;
}
