#ifndef TRAKONPACKET_H
#define TRAKONPACKET_H

// Frames of the TRAKON GPS logger's line and the track records built from its answers.

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVector>

#include <cstdint>

struct Device;

namespace TRAKON {

constexpr uint8_t kRequestStart = 0x3E; // '>'
constexpr uint8_t kAnswerStart = 0x3C;  // '<'
constexpr uint8_t kProtocol = 0x01;

enum Command : uint8_t {
    CmdMode = 0x01,
    CmdVersion = 0x02,
    CmdSetVariable = 0x06,
    CmdReadHeaders = 0x12,
    CmdReadMemory = 0x13
};

constexpr uint8_t kModeConnect = 0xFF;
constexpr uint8_t kModeRecordingOff = 3;
constexpr uint8_t kVariableBitTime = 1;

// Offsets of an answer packet, counted from the '<'.
constexpr int kPacketHeaderSize = 28; // the NMEA text starts here
constexpr int kMaxTextLength = 82;    // longest NMEA text kept
// An answer's length byte is signed on the logger: no answer is longer than this.
constexpr int kMaxAnswerLength = 127;
constexpr int kMinAnswerLength = 5;   // start, protocol, length and the check

// Items of one read-track-memory request.
constexpr int kBlockItems = 16;
// Track headers taken from one header read.
constexpr int kMaxHeaders = 255;
// Items of one track the program takes: 72 hours of fixes at one a second. Headers that
// claim more are not listed.
constexpr uint32_t kMaxTrackItems = 1u << 18;

// The logger's bit time for a line speed: 8000000 / baud, rounded (1/8 microseconds).
uint16_t bitTime(int baud);
// A whole request frame: start, protocol, length, command, data and the check.
QByteArray request(uint8_t command, const QByteArray& data = QByteArray());
// The check of the frame's bytes, low byte first.
uint16_t check(const uint8_t* bytes, int length);
// True for an answer whose check over all its bytes, the check included, is zero.
bool isGoodAnswer(const QByteArray& frame);

// The logger's version answer as a device record; false for an answer that is not
// taken (exactly 36 bytes). Fields outside the answer read as 0.
bool deviceFromVersion(const QByteArray& answer, Device* dev);

// Finds the logger's answer in the bytes that follow the echo, byte by byte: bytes in
// front of a '<' and the protocol byte are skipped, and so is a start whose length byte
// no answer can have.
class AnswerCollector
{
public:
    enum Result { More, Good, CheckError };

    Result feed(uint8_t byte);
    // The collected bytes; after Good or CheckError the whole answer from its '<'.
    const QByteArray& bytes() const { return m_bytes; }
    void clear() { m_bytes.clear(); }

private:
    QByteArray m_bytes;
};

} // namespace TRAKON

// One answer of a header or track-memory read, parsed from a whole answer frame.
// Fields that do not lie wholly inside the frame stay 0.
struct TRAKON_NMEA_Packet
{
    uint8_t length = 0;       // total length of the frame
    uint8_t byte3 = 0;
    uint32_t address = 0;     // a header's first item address
    uint32_t count = 0;       // a header's items; in an item answer the items still to come
    uint8_t byte12 = 0;
    uint8_t byte13 = 0;
    uint8_t textLength = 0;
    uint16_t trackNumber = 0;
    uint16_t value = 0;       // in an item answer the impulse width in 1/8 microseconds
    uint8_t day = 0;
    uint8_t month = 0;
    uint8_t year = 0;         // year - 2000
    QByteArray text;          // NMEA text, at most 82 characters

    // False (and everything 0) unless the length byte equals the frame's length and is
    // not 3. The text is taken only when it lies wholly before the frame's check.
    bool parse(const uint8_t* frame, int frameLength);
    bool parse(const QByteArray& frame)
    {
        return parse(reinterpret_cast<const uint8_t*>(frame.constData()), frame.size());
    }
    // The answer that ends a header read.
    bool isEndMarker() const { return textLength == 0 && count == 0; }
};

// One track of the logger.
struct TRAKONRecord
{
    QDateTime dateTime;          // invalid unless the header carries a GGA sentence
    QString name;
    uint32_t missing = 0;        // items not received yet
    QVector<QByteArray> texts;   // one per item once the download began, empty until received
    QVector<int> values;         // one per item once the download began
    uint32_t firstAddress = 0;
    uint32_t items = 0;
    uint16_t trackNumber = 0;
    uint16_t value = 0;          // the header's value field
    uint8_t byte13 = 0;

    // A record from a header answer; false for the end marker and for headers whose
    // item count or address range the program does not take.
    static bool fromHeader(const TRAKON_NMEA_Packet& packet, TRAKONRecord* record);
    static QString makeName(uint16_t year, uint8_t month, uint8_t day, uint16_t trackNumber);

    // Sizes the item vectors for a download (they stay empty in a listed header).
    void prepareItems();
    // Forgets the received items: all missing again.
    void dropItems();
    // The items' texts joined without separator.
    QByteArray joinedText() const;
};

using TRAKONRecords = QVector<TRAKONRecord>;

Q_DECLARE_METATYPE(TRAKONRecord)
Q_DECLARE_METATYPE(TRAKONRecords)

#endif // TRAKONPACKET_H
