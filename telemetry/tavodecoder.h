#ifndef TAVODECODER_H
#define TAVODECODER_H

#include <QtGlobal>

// Layout of a live TAVO telemetry frame and the decoding of the values of a data frame;
// the model side lives in TelemetryData::parseTavoTelemetry (tavotelemetry.cpp).
//
// Frame bytes: 0 lead byte (0x7E from the bus, 0x00 from the terminal box), 1 frame
// marker, 2 kind (bits 7-6) and length L (bits 5-0, bytes 3 up to the check byte),
// 3-6 sensor id (little-endian), 7 reserved, 8.. payload, last the check byte.
namespace Tavo {

constexpr int kTimeBytes = 8;          // receive time in front of the frame
constexpr uchar kLeadTerminalBox = 0x00;
constexpr uchar kAlarmMark = 0x23;     // '#' in byte 2 of an alarm frame
constexpr uchar kPlainIdByte = 0xA4;   // byte 4 of a sensor that does not scramble
constexpr int kPayload = 8;            // first payload byte
constexpr int kWorkingCopy = 96;       // bytes of the descrambling copy
constexpr int kMaxValues = 15;         // values of one data frame
constexpr int kMaxName = 14;           // characters kept of a name
constexpr int kMaxUnit = 4;            // characters kept of a unit

enum Kind { KindText = 0, KindData = 1, KindMessage = 2 };

// One value of a data frame.
struct Value
{
    int param = 0;     // parameter number (0 only from a corrupt extended number)
    int type = 0;      // wire type 0 to 15
    int decimals = 0;  // with the date, longitude and south/west flags of the layouts
    qint32 raw = 0;
    int next = 0;      // frame offset of the following value
};

enum class ValueResult {
    Ok,
    Truncated,  // the header was read, the value's bytes run past the frame: raw and decimals 0
    NoHeader    // the header byte or the extended number lies past the frame
};

// Bytes a value of the type occupies after its header.
int valueSize(int type);

// Decodes the value whose header is frame[offset]; the frame holds length bytes and
// nothing outside them is read. Truncated and NoHeader write the critical log line
// "Reading outside array bounds!".
ValueResult decodeValue(const uchar* frame, int length, int offset, Value* value);

} // namespace Tavo

#endif // TAVODECODER_H
