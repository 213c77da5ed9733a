#ifndef SIMFRAMES_H
#define SIMFRAMES_H

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>

// Frame code of the simulated bus device, written apart from the program's own frame code
// so that each checks the other.
namespace SimFrames {

// CRC-16/KERMIT (reflected polynomial 0x8408, initial value 0, no final XOR).
uint16_t crc16(const uint8_t* bytes, int length);
uint16_t crc16(const QByteArray& bytes);

// A device frame: start byte (0x3B or 0x3C), type 1, total length, body, CRC low byte first.
QByteArray deviceFrame(const QByteArray& body, uint8_t startByte = 0x3B);

// A host frame as the bus master writes it, for tests of the simulator itself.
QByteArray hostFrame(uint8_t startByte, uint8_t type, const QByteArray& body);

// Identification answer body: packet id, '@', 22, id, hardware version, protocol, number of
// extension ports, 12-byte zero-filled name, firmware version low and high.
QByteArray identificationBody(uint8_t packetId, uint32_t id, uint16_t versionHW, uint8_t protocol,
                              uint8_t numExt, const QByteArray& name, uint8_t versionL,
                              uint8_t versionH);

// Telemetry answer body: packet id, ':', payload length, payload.
QByteArray telemetryBody(uint8_t packetId, const QByteArray& payload);

// Telemetry frames as the ':' answer carries them: the frame without its 0x7E lead byte,
// that is frame byte 1 (0x9F), byte 2 (kind and length), the sensor id, a spare byte, the
// payload of the kind and a closing check byte (which the host does not check).
QByteArray textFrame(uint32_t sensorId, uint8_t param, const QByteArray& name, const QByteArray& unit);
QByteArray dataFrame(uint32_t sensorId, const QByteArray& values);
QByteArray messageFrame(uint32_t sensorId, uint8_t type, uint8_t messageClass, const QByteArray& utf8Text);
QByteArray alarmFrame(char alarm);

// One value of a data frame: header byte (parameter number in the high nibble, or 0 and
// the number in a second byte above 15, type in the low nibble), then the value's bytes
// little-endian, as many as the type takes (1, 2, 3, 4 or 5).
QByteArray dataValue(uint8_t param, uint8_t type, uint64_t rawBits);
int dataValueSize(uint8_t type);

// Scrambles a telemetry frame (as returned above) in place the way a scrambling device
// does: frame bytes 2 to the end go through the shared running-key scrambler. Alarm frames
// and sensors whose id carries 0xA4 in its second byte are never scrambled.
void scramble(QByteArray& frame);

// One request the host sent, taken apart.
struct HostRequest
{
    uint8_t packetId = 0;
    char letter = 0;
    QByteArray body; // the bytes after the length byte
    bool embedded = false; // carried in the channel frame
};

// Result of parsing one host frame.
struct HostFrame
{
    uint8_t start = 0;
    uint8_t type = 0;
    QVector<uint16_t> channels; // channel frames only
    bool hasRequest = false;
    HostRequest request;
    bool wellFormed = true; // lengths inside the frame agree
};

// Splits host frames off the front of `stream`. Returns true with one frame in `frame` and
// removes its bytes; skips bytes that cannot start a frame and frames with a bad CRC
// (counted in *crcErrors); false when more bytes are needed.
bool takeHostFrame(QByteArray& stream, HostFrame& frame, int* crcErrors, int* skippedBytes);

} // namespace SimFrames

#endif // SIMFRAMES_H
