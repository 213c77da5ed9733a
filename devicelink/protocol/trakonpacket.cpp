/*
 * Builds request frames for the TRAKON logger and takes apart its answers. request() frames a
 * command with a 16-bit check that isGoodAnswer() verifies, AnswerCollector finds one answer in
 * the incoming byte stream, and parse() turns a whole answer into a TRAKON_NMEA_Packet.
 * TRAKONRecord::fromHeader() makes a track record from a parsed header answer, and prepareItems()
 * sizes its per-item vectors before a download. deviceFromVersion() fills a Device from a version
 * answer. The only state kept between calls is the byte buffer each AnswerCollector holds.
 */
#include "trakonpacket.h"

#include "array.h"
#include "device.h"
#include "imath.h"
#include "safecstring.h"

#include <cmath>

namespace TRAKON {

// Divides 8000000 by the baud and rounds: 9600 gives 833 and 115200 gives 69. Speeds below about
// 123 baud would exceed 16 bits and are clamped to 0xFFFF, and a zero or negative speed gives 0.
uint16_t bitTime(int baud)
{
    if (baud <= 0)
        return 0;
    const long value = std::lround(8000000.0 / baud);
    return uint16_t(qBound(0L, value, 0xFFFFL));
}

uint16_t check(const uint8_t* bytes, int length)
{
    // A negative length is treated as 0, so the check then covers no bytes.
    return getCrc16Init(bytes, uint32_t(qMax(0, length)), 0);
}

QByteArray request(uint8_t command, const QByteArray& data)
{
    QByteArray frame;
    frame.append(char(kRequestStart));
    frame.append(char(kProtocol));
    // The length byte counts the whole frame: start, protocol and length, the command, the data
    // and the two check bytes, so a request without data says 6. The value is kept to 8 bits.
    frame.append(char(uint8_t(3 + 1 + data.size() + 2)));
    frame.append(char(command));
    frame.append(data);
    // The check covers every byte before it, the length byte included, and is appended low byte
    // first.
    const uint16_t crc = check(reinterpret_cast<const uint8_t*>(frame.constData()), frame.size());
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    return frame;
}

bool isGoodAnswer(const QByteArray& frame)
{
    // A frame shorter than start, protocol, length and the two check bytes is refused before any
    // check is computed.
    return frame.size() >= kMinAnswerLength
           && check(reinterpret_cast<const uint8_t*>(frame.constData()), frame.size()) == 0;
}

bool deviceFromVersion(const QByteArray& answer, Device* dev)
{
    // A version answer of exactly 36 bytes is refused; any other length is read.
    if (answer.size() == 36)
        return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(answer.constData());
    const auto length = uint32_t(answer.size());
    const uint16_t hardware = Array::getValue<uint16_t>(bytes, length, 21);
    const uint8_t minor = Array::getValue<uint8_t>(bytes, length, 27);
    const uint8_t major = Array::getValue<uint8_t>(bytes, length, 28);
    const uint16_t idLow = Array::getValue<uint16_t>(bytes, length, 30);
    const uint16_t idHigh = Array::getValue<uint16_t>(bytes, length, 33);

    *dev = Device();
    // The word at offset 33 is the high half of the id and the word at 30 the low half.
    dev->id = (uint32_t(idHigh) << 16) | idLow;
    strcpy_safe(dev->name, sizeof(dev->name), "TRAKON");
    dev->versionHW = hardware;
    dev->versionL = minor;
    dev->versionH = major;
    dev->protocol = 1;
    dev->pollInterval = 3000;
    dev->devType = GpsLogger;
    return true;
}

AnswerCollector::Result AnswerCollector::feed(uint8_t byte)
{
    // Bytes stay buffered until an answer is complete; the loop drops leading bytes one at a time
    // until the buffer starts with '<' and the protocol byte.
    m_bytes.append(char(byte));
    while (m_bytes.size() >= kMinAnswerLength) {
        if (uint8_t(m_bytes[0]) != kAnswerStart || uint8_t(m_bytes[1]) != kProtocol) {
            m_bytes.remove(0, 1);
            continue;
        }
        // The length byte is signed on the logger; a length no answer can have means the
        // start was noise.
        const int length = int(int8_t(m_bytes[2]));
        // A buffer already longer than the claimed length cannot be this answer, so the candidate
        // start is dropped and the next byte is tried. A length byte of 0x90 reads as -112 and is
        // refused the same way.
        if (length < kMinAnswerLength || m_bytes.size() > length) {
            m_bytes.remove(0, 1);
            continue;
        }
        // With a length of 20 and 12 bytes held, collection goes on; at exactly 20 bytes the
        // answer is checked.
        if (m_bytes.size() < length)
            return More;
        // The bytes stay until clear(); one more byte would make the buffer longer than the length
        // and start the search again.
        return isGoodAnswer(m_bytes) ? Good : CheckError;
    }
    return More;
}

} // namespace TRAKON

bool TRAKON_NMEA_Packet::parse(const uint8_t* frame, int frameLength)
{
    *this = TRAKON_NMEA_Packet();
    // Reading starts from a default packet, so a refused frame leaves every field 0. The length
    // byte must equal the frame's size, so a frame over 255 bytes never parses.
    if (!frame || frameLength < 3 || frame[2] != frameLength || frameLength == 3)
        return false;
    const auto length = uint32_t(frameLength);
    // Every field read only when it lies wholly inside the frame; the rest stays 0.
    auto fits = [length](uint32_t offset, uint32_t size) { return offset + size <= length; };
    this->length = frame[2];
    if (!fits(3, 1))
        return true;
    byte3 = frame[3];
    if (!fits(4, 4))
        return true;
    address = Array::getValue<uint32_t>(frame, length, 4);
    if (!fits(8, 4))
        return true;
    count = Array::getValue<uint32_t>(frame, length, 8);
    if (!fits(12, 1))
        return true;
    byte12 = frame[12];
    if (!fits(13, 1))
        return true;
    byte13 = frame[13];
    if (!fits(14, 1))
        return true;
    textLength = frame[14];
    if (!fits(15, 2))
        return true;
    trackNumber = Array::getValue<uint16_t>(frame, length, 15);
    if (!fits(17, 2))
        return true;
    value = Array::getValue<uint16_t>(frame, length, 17);
    if (!fits(19, 1))
        return true;
    day = frame[19];
    if (!fits(20, 1))
        return true;
    month = frame[20];
    if (!fits(21, 1))
        return true;
    year = frame[21];
    // The text ends before the frame's two check bytes.
    const uint32_t textEnd = uint32_t(TRAKON::kPacketHeaderSize) + textLength;
    // With a text length of 50 the text ends at 78 and is taken only when the frame has at least
    // 80 bytes; at most 82 characters are kept.
    if (textLength > 0 && textEnd + 2 <= length)
        text = QByteArray(reinterpret_cast<const char*>(frame) + TRAKON::kPacketHeaderSize,
                          qMin(int(textLength), TRAKON::kMaxTextLength));
    return true;
}

QString TRAKONRecord::makeName(uint16_t year, uint8_t month, uint8_t day, uint16_t trackNumber)
{
    // Hour and minute are always written as 0000, so track number 7 ends the name in _0000_007.
    return QString::asprintf("%04u-%02u-%02u_%02u%02u_%03u", unsigned(year), unsigned(month),
                             unsigned(day), 0u, 0u, unsigned(trackNumber));
}

bool TRAKONRecord::fromHeader(const TRAKON_NMEA_Packet& packet, TRAKONRecord* record)
{
    // The end marker and an empty packet make no record. The range test below keeps address plus
    // count within 32 bits: with 16 items, any address above 0xFFFFFFEF is refused.
    if (packet.length == 0 || packet.isEndMarker())
        return false;
    // Nothing is sized from a count the program would not take, and an item range must
    // lie inside the logger's 32-bit address space.
    if (packet.count > TRAKON::kMaxTrackItems || packet.address > 0xFFFFFFFFu - packet.count)
        return false;
    TRAKONRecord r;
    const uint16_t year = uint16_t(2000 + packet.year);
    r.name = makeName(year, packet.month, packet.day, packet.trackNumber);
    r.firstAddress = packet.address;
    r.items = packet.count;
    // Every item counts as missing until it is received.
    r.missing = packet.count;
    r.trackNumber = packet.trackNumber;
    r.value = packet.value;
    r.byte13 = packet.byte13;
    // The time is the six characters after '$GPGGA,', read as hhmmss; the size test makes sure
    // those characters exist.
    if (packet.text.size() > 12 && packet.text.startsWith("$GPGGA")) {
        const QDate date(year, packet.month, packet.day);
        const QTime time = QTime::fromString(QString::fromLatin1(packet.text.mid(7, 6)),
                                             QStringLiteral("hhmmss"));
        r.dateTime = QDateTime(date, time, Qt::LocalTime);
    }
    *record = r;
    return true;
}

void TRAKONRecord::prepareItems()
{
    // Vectors already of the right size keep their received items and missing count, so calling it
    // again loses nothing; otherwise both are rebuilt empty and every item is missing again.
    if (uint32_t(texts.size()) != items) {
        texts = QVector<QByteArray>(int(items));
        values = QVector<int>(int(items), 0);
        missing = items;
    }
}

void TRAKONRecord::dropItems()
{
    texts.clear();
    values.clear();
    missing = items;
}

QByteArray TRAKONRecord::joinedText() const
{
    QByteArray joined;
    for (const QByteArray& text : texts)
        joined.append(text);
    return joined;
}
