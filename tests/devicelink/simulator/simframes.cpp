/*
 * Builds the frames the simulated devices send, including the field encodings of telemetry values,
 * and splits host frames off an input stream. Device and host frames share envelope: start byte,
 * type, a one-byte total length, body, and a crc16 check. Telemetry frames end instead in a
 * one-byte sum. takeHostFrame returns request frames (start 0x3D) and channel frames (start 0x3E),
 * which may carry an embedded request, and marks a malformed body rather than dropping it.
 */
#include "simframes.h"

#include "cryptdata.h"

namespace SimFrames {

uint16_t crc16(const uint8_t* bytes, int length)
{
    uint16_t crc = 0;
    for (int i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0x8408) : uint16_t(crc >> 1);
    }
    return crc;
}

uint16_t crc16(const QByteArray& bytes)
{
    return crc16(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size());
}

static void appendU16(QByteArray& out, uint16_t value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

static void appendU32(QByteArray& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// The length counts the whole frame: start, type, length and two check bytes are 5, so a 10-byte
// body gives 15.
static QByteArray envelope(uint8_t startByte, uint8_t type, const QByteArray& body)
{
    QByteArray frame;
    frame.append(char(startByte));
    frame.append(char(type));
    frame.append(char(uint8_t(body.size() + 5)));
    frame.append(body);
    appendU16(frame, crc16(frame));
    return frame;
}

QByteArray deviceFrame(const QByteArray& body, uint8_t startByte)
{
    return envelope(startByte, 1, body);
}

QByteArray hostFrame(uint8_t startByte, uint8_t type, const QByteArray& body)
{
    return envelope(startByte, type, body);
}

// Byte 2 holds 22, the length of the fields after it: id 4, HW version 2, protocol, extension
// count, a 12-byte name and two version bytes. The name is cut to 11 bytes, so its field always
// ends in at least one zero.
QByteArray identificationBody(uint8_t packetId, uint32_t id, uint16_t versionHW, uint8_t protocol,
                              uint8_t numExt, const QByteArray& name, uint8_t versionL,
                              uint8_t versionH)
{
    QByteArray body;
    body.append(char(packetId));
    body.append('@');
    body.append(char(22));
    appendU32(body, id);
    appendU16(body, versionHW);
    body.append(char(protocol));
    body.append(char(numExt));
    QByteArray field = name.left(11);
    field.append(QByteArray(12 - field.size(), '\0'));
    body.append(field);
    body.append(char(versionL));
    body.append(char(versionH));
    return body;
}

QByteArray telemetryBody(uint8_t packetId, const QByteArray& payload)
{
    QByteArray body;
    body.append(char(packetId));
    body.append(':');
    body.append(char(uint8_t(payload.size())));
    body.append(payload);
    return body;
}

// Frame byte 1 .. byte 7 of a telemetry frame of `kind`, the payload, and the check byte.
static QByteArray telemetryFrame(uint8_t kind, uint32_t sensorId, const QByteArray& payload)
{
    // Length counts from the sensor id through the check byte.
    const int length = 4 + 1 + payload.size() + 1;
    QByteArray frame;
    frame.append(char(0x9F));
    // The kind sits in the top two bits and the length in the low six, so a 3-byte data payload
    // gives length 9 and the byte 0x49.
    frame.append(char(uint8_t((kind << 6) | (length & 0x3F))));
    appendU32(frame, sensorId);
    frame.append('\0');
    frame.append(payload);
    uint8_t check = 0;
    // The check is the byte sum, modulo 256, of everything before it, including 0x9F.
    for (char c : frame)
        check = uint8_t(check + uint8_t(c));
    frame.append(char(check));
    return frame;
}

QByteArray textFrame(uint32_t sensorId, uint8_t param, const QByteArray& name, const QByteArray& unit)
{
    QByteArray payload;
    payload.append(char(param));
    // The header byte holds the name length in five bits above the unit length in three; for
    // example, "Altitude" with "m" gives 0x41.
    payload.append(char(uint8_t(((name.size() & 0x1F) << 3) | (unit.size() & 0x07))));
    payload.append(name);
    payload.append(unit);
    return telemetryFrame(0, sensorId, payload);
}

QByteArray dataFrame(uint32_t sensorId, const QByteArray& values)
{
    return telemetryFrame(1, sensorId, values);
}

QByteArray messageFrame(uint32_t sensorId, uint8_t type, uint8_t messageClass, const QByteArray& utf8Text)
{
    QByteArray payload;
    payload.append(char(type));
    payload.append(char(uint8_t(((messageClass & 0x07) << 5) | (utf8Text.size() & 0x1F))));
    payload.append(utf8Text);
    return telemetryFrame(2, sensorId, payload);
}

QByteArray alarmFrame(char alarm)
{
    QByteArray frame;
    frame.append('\0');
    frame.append('#');
    frame.append(alarm);
    return frame;
}

// Only the low four bits of type select the width: 0 gives 1 byte, 1 to 3 give 2, 4 to 7 give 3, 8
// to 11 give 4, and the rest give 5.
int dataValueSize(uint8_t type)
{
    type &= 0x0F;
    if (type == 0)
        return 1;
    if (type <= 3)
        return 2;
    if (type <= 7)
        return 3;
    if (type <= 11)
        return 4;
    return 5;
}

QByteArray dataValue(uint8_t param, uint8_t type, uint64_t rawBits)
{
    QByteArray out;
    // Params 1 to 15 share one byte with the type, so dataValue(1, 1, 0x2064) gives 11 64 20;
    // other params take a separate byte after the type.
    if (param >= 1 && param <= 15) {
        out.append(char(uint8_t((param << 4) | (type & 0x0F))));
    } else {
        out.append(char(type & 0x0F));
        out.append(char(param));
    }
    const int size = dataValueSize(type);
    for (int i = 0; i < size; ++i)
        out.append(char((rawBits >> (8 * i)) & 0xFF));
    return out;
}

void scramble(QByteArray& frame)
{
    // Only frames whose first byte has the low nibble 0xF go to crypt_data, and not when byte 3 is
    // 0xA4; crypt_data gets every byte after the first.
    if (frame.size() < 2 || (uint8_t(frame[0]) & 0x0F) != 0x0F)
        return;
    if (frame.size() > 3 && uint8_t(frame[3]) == 0xA4)
        return;
    crypt_data(reinterpret_cast<uchar*>(frame.data()) + 1, uchar(frame.size() - 1));
}

// The fields are filled even when the declared length disagrees with the body; this function never
// sets wellFormed true.
static void parseRequest(const QByteArray& bytes, HostRequest& request, bool* wellFormed)
{
    // packet id, letter, length, body
    if (bytes.size() < 3) {
        *wellFormed = false;
        return;
    }
    request.packetId = uint8_t(bytes[0]);
    request.letter = bytes[1];
    const int length = uint8_t(bytes[2]);
    request.body = bytes.mid(3);
    if (request.body.size() != length)
        *wellFormed = false;
}

bool takeHostFrame(QByteArray& stream, HostFrame& frame, int* crcErrors, int* skippedBytes)
{
    for (;;) {
        int skip = 0;
        while (skip < stream.size() && uint8_t(stream[skip]) != 0x3E && uint8_t(stream[skip]) != 0x3D)
            ++skip;
        if (skip > 0) {
            if (skippedBytes)
                *skippedBytes += skip;
            stream.remove(0, skip);
        }
        if (stream.size() < 3)
            return false;
        const uint8_t type = uint8_t(stream[1]);
        const int length = uint8_t(stream[2]);
        // Only types 1 and 3 with a length of at least 8 are taken; otherwise one byte is dropped
        // and the search for a start byte begins again.
        if ((type != 1 && type != 3) || length < 8) {
            if (skippedBytes)
                ++*skippedBytes;
            stream.remove(0, 1);
            continue;
        }
        if (stream.size() < length)
            return false;
        // As in the box code, running the CRC over a frame that ends in its own check gives 0.
        if (crc16(reinterpret_cast<const uint8_t*>(stream.constData()), length) != 0) {
            if (crcErrors)
                ++*crcErrors;
            stream.remove(0, 1);
            continue;
        }
        const QByteArray bytes = stream.left(length);
        stream.remove(0, length);

        frame = HostFrame();
        frame.start = uint8_t(bytes[0]);
        frame.type = type;
        const QByteArray body = bytes.mid(3, length - 5);
        if (frame.start == 0x3D) {
            frame.hasRequest = true;
            parseRequest(body, frame.request, &frame.wellFormed);
            return true;
        }
        // Channel frame: packet id, 0x31, n, n bytes of channels, then an embedded request.
        if (body.size() < 3 || uint8_t(body[1]) != 0x31) {
            frame.wellFormed = false;
            return true;
        }
        // n must be even and must fit, and each pair is a little-endian channel value. Example:
        // body 05 31 04 E8 03 D0 07 gives channels 1000 and 2000, and with nothing after them, the
        // nonzero packet id marks the frame malformed.
        const int n = uint8_t(body[2]);
        if ((n % 2) != 0 || 3 + n > body.size()) {
            frame.wellFormed = false;
            return true;
        }
        for (int i = 0; i < n; i += 2)
            frame.channels.append(uint16_t(uint8_t(body[3 + i]) | (uint8_t(body[4 + i]) << 8)));
        const QByteArray rest = body.mid(3 + n);
        // An embedded request borrows the frame's packet id, which is put back in front so that
        // parseRequest sees the usual layout.
        if (!rest.isEmpty()) {
            frame.hasRequest = true;
            frame.request.embedded = true;
            QByteArray request;
            request.append(body[0]);
            request.append(rest);
            parseRequest(request, frame.request, &frame.wellFormed);
        } else if (uint8_t(body[0]) != 0) {
            // A packet id without a request.
            frame.wellFormed = false;
        }
        // Malformed frames are still returned as taken, so the caller can see and count them.
        return true;
    }
}

} // namespace SimFrames
