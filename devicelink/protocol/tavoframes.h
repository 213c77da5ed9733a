#ifndef TAVOFRAMES_H
#define TAVOFRAMES_H

#include <QtGlobal>

#include <cstdint>

// TAVO Bus frames. Every frame, in both directions:
//   start byte, frame type, L (total length, start byte to last check byte), body,
//   CRC-16/KERMIT over bytes 0 .. L-3, low byte first.
// A frame is good when the CRC over all L bytes, check bytes included, is 0.

// Start bytes.
constexpr uchar kStartChannelFrame = 0x3E;  // '>' host channel frame
constexpr uchar kStartRequestFrame = 0x3D;  // '=' host request frame
constexpr uchar kStartDeviceFrame = 0x3B;   // ';' device frame
constexpr uchar kStartDeviceFrameAlt = 0x3C; // '<' device frame

// Frame types: 1 and 3 have one length byte, 2 (the terminal box's long frame) two.
constexpr uchar kFrameTypeSingle = 0x01;
constexpr uchar kFrameTypeLong = 0x02;
constexpr uchar kFrameTypeFollowed = 0x03;  // a channel frame followed by a request frame

// Channel value block marker and values (1/8 microsecond of servo pulse).
constexpr uchar kChannelBlockMarker = 0x31;
constexpr uint16_t kChannelNeutral = 12000;
constexpr int kMaxChannels = 8;

// Frame sizes. L is one byte (the splitter takes L from byte 2 for every type), so no
// frame is longer than 255 bytes. The longest write of a bus-master tick is 59 bytes:
// an 8-channel frame of 24 bytes and a request frame of 35.
constexpr int kMaxFrameLength = 255;
constexpr int kMinFrameLength = 8;
constexpr int kMaxBusWrite = 59;

// Requests: packet id, letter, length byte (counting the bytes after it), body.
constexpr int kMaxRequestLength = 30;
// Bodies of device frames (bytes 3 .. L-3) taken by the registry.
constexpr int kMinAnswerBody = 2;
constexpr int kMaxAnswerBody = 30;

// Request and answer letters (byte 1 of a request or answer body).
enum DeviceCommand : uchar {
    ScanCommand = '@',       // identification: scan, and the answer to a scan or poll
    TelemetryCommand = ':',  // telemetry request and answer
    PollCommand = 'P',
    ReadCommand = 'W',       // parameter read
    WriteCommand = 'T',      // parameter write or command
    AssistAnswer = '1'       // traced only, the request stays pending
};

// Lead byte of a live telemetry record before the payload of a ':' answer.
constexpr uchar kTelemetryLeadByte = 0x7E;
// A ':' answer body holds at most 27 payload bytes; with the lead byte the telemetry
// output of the registry needs at most 28 bytes.
constexpr int kMaxTelemetryPayload = kMaxAnswerBody - 3;
constexpr int kMaxTelemetryRecord = kMaxTelemetryPayload + 1;

// Writes the whole write of one bus-master tick into `out` and returns its length, or 0
// when it does not fit `outSize` or an argument is wrong (nothing is written past
// `outSize`).
//   channels: channelCount values (2 without a joystick, 8 with one); null sends neutral.
//   request: the request the registry gives for this tick (packet id, letter, length
//   byte, body; 2 .. 30 bytes) or null / length 0 for none.
// No request: a type-1 channel frame with packet id 0. A poll, read or write is embedded
// in the channel frame (byte 3 = its packet id, then its bytes from the letter on); any
// other request (scan, telemetry request) goes in a request frame behind a type-3
// channel frame with packet id 0.
int composeBusFrame(uchar* out, int outSize, const uint16_t* channels, int channelCount,
                    const uchar* request, uchar requestLength);

// Channel value of a joystick axis position (-32768 .. 32767):
// 12000 + axis x 4000 / 32767, truncated toward zero (8000 .. 16000).
uint16_t channelFromAxis(int axis);

// Appends the CRC of `length` bytes at buffer[length], low byte first.
void appendFrameCrc(uchar* buffer, int length);
// True when the frame's CRC over all its bytes, check bytes included, is 0.
bool isFrameCrcValid(const uchar* frame, int length);

// Identification answer ('@') body, read with length checks:
//   0 packet id, 1 '@', 2 length, 3-6 id, 7-8 versionHW, 9 protocol, 10 numExt,
//   11-22 name (zero-terminated in a 12-byte field), 23 versionL, 24 versionH.
// The body needs 12 bytes; the name is taken from the bytes present (at most 12, up to
// the first NUL); the versions only from a body of 25 bytes or more, else 0.
struct TavoIdentification
{
    uint32_t id = 0;
    uint16_t versionHW = 0;
    uint8_t protocol = 0;
    uint8_t numExt = 0;
    char name[13] = {};
    uint8_t versionL = 0;
    uint8_t versionH = 0;
};
constexpr int kMinIdentificationBody = 12;
constexpr int kFullIdentificationBody = 25;
bool parseIdentification(const uchar* body, int length, TavoIdentification* out);

// The received-stream splitter: fed one byte at a time, it finds frames by their start
// byte, type and length byte and checks their CRC.
//   Idle: 0x3B or 0x3C starts a device frame, 0x3D or 0x3E a host frame; other bytes
//   are skipped. A type other than 1, 2, 3 and an L of 7 or less drop the frame
//   silently. For a type-2 frame the second length byte is stored but L is byte 2.
// feed returns DeviceFrame or HostFrame for a frame with a good CRC and CrcError for a
// complete frame with a bad one; the frame then stays readable through frame() and
// length() until the next feed. The splitter does not trace: the caller traces
// "CRC Error: " with frame() and length(), and dispatches the frames.
class TavoFrameSplitter
{
public:
    enum Result { None, DeviceFrame, HostFrame, CrcError };

    Result feed(uchar byte);
    // Back to Idle with an empty buffer (mode change, serial time-out).
    void reset();

    // The frame bytes collected so far (the whole frame after a result).
    const uchar* frame() const { return m_buffer; }
    int length() const { return m_length; }
    // Body of the frame after a DeviceFrame result: from byte 3, length L-5 (what the
    // registry takes in bus-master mode). bodyLength is 0 while fewer than 8 bytes are held.
    const uchar* body() const { return m_buffer + 3; }
    int bodyLength() const { return m_length >= kMinFrameLength ? m_length - 5 : 0; }

private:
    enum State { Idle, Type, Length, Body };

    uchar m_buffer[kMaxFrameLength + 1] = {};
    int m_length = 0;
    State m_state = Idle;
    bool m_device = false;
    int m_lengthBytes = 0;   // length bytes the frame type demands
    int m_headerCount = 0;   // length bytes received
    int m_remaining = 0;     // body and check bytes still to come
};

#endif // TAVOFRAMES_H
