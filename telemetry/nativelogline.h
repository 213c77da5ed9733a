#ifndef NATIVELOGLINE_H
#define NATIVELOGLINE_H

#include "logfileloader.h"
#include "logtext.h"
#include "telemetryitem.h"
#include "telemetrysensor.h"

#include <cstring>
#include <limits>

// The reading of one line of the native log, apart from where its contents go: the
// loader reads into the package itself, the worker threads of a large log into runs of
// samples of their own that are appended to the package afterwards. Both go through
// these functions, so that they read every line alike.
namespace NativeLogLine {

// Times further than this from 0 (36 million years) cannot come from a real log; a line
// carrying one is skipped, so that the arithmetic on times never overflows.
constexpr qint64 kTimeBound = qint64(1) << 60;
// The message mark in a value's type field.
constexpr qint64 kMessageType = 16;
// Parameter numbers are 8-bit wherever they are kept (frames, sensor defaults); 0 names
// the sensor itself.
constexpr qint64 kMaxParam = 255;

// What a line turned out to be.
using Kind = LogFileLoader::LineKind;
constexpr Kind InvalidLine = LogFileLoader::InvalidLine;
constexpr Kind DescriptionLine = LogFileLoader::DescriptionLine;
constexpr Kind DataLine = LogFileLoader::DataLine;
constexpr Kind MessageLine = LogFileLoader::MessageLine;

inline const char* fieldStop(const char* begin, const char* end)
{
    const void* separator = std::memchr(begin, ';', size_t(end - begin));
    return separator ? static_cast<const char*>(separator) : end;
}

// The field at begin as a number (0 when it is none, and then *valid is cleared);
// returns the start of the next field, past end when there is none. Inline: the reader
// calls it for every field.
inline const char* readNumber(const char* begin, const char* end, qint64* value, bool* valid)
{
    // The usual field: an optional '-' and up to 18 digits, read while looking for its end.
    const char* p = begin;
    const bool negative = p < end && *p == '-';
    p += negative;
    const char* const digits = p;
    quint64 result = 0;
    while (p < end) {
        const unsigned digit = unsigned(uchar(*p)) - '0';
        if (digit > 9)
            break;
        result = result * 10 + digit;
        ++p;
    }
    if ((p == end || *p == ';') && p > digits && p - digits <= 18) {
        *value = negative ? -qint64(result) : qint64(result);
        return p + 1;
    }
    // Anything else (white space, '+', long numbers, text) as QString reads it.
    const char* const stop = fieldStop(p, end);
    if (!LogFileLoader::parseInteger(begin, stop, value)) {
        *value = 0;
        *valid = false;
    }
    return stop + 1;
}

inline const char* readNumber(const char* begin, const char* end, qint64* value)
{
    bool ignored = true;
    return readNumber(begin, end, value, &ignored);
}

inline int toInt(qint64 value)
{
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return 0;
    return int(value);
}

// A raw value field: 32 bits, read in their signed or their unsigned form.
inline qint32 toRaw(qint64 value)
{
    if (value < std::numeric_limits<qint32>::min() || value > qint64(std::numeric_limits<quint32>::max()))
        return 0;
    return qint32(quint32(quint64(value)));
}

// The first two fields of a record: its time and its sensor id.
struct Head
{
    qint64 time = 0;
    quint32 id = 0;
    bool valid = true;   // both are numbers
    const char* rest;    // the start of the third field
};

// False when the line is no record whatever follows: one field only, or a time no
// log can hold.
inline bool readHead(const char* begin, const char* end, Head* head)
{
    const char* next = readNumber(begin, end, &head->time, &head->valid);
    if (head->time > kTimeBound || head->time < -kTimeBound)
        return false;
    if (next > end)
        return false;
    const char* idEnd = fieldStop(next, end);
    head->id = LogFileLoader::parseSensorId(next, idEnd, &head->valid);
    head->rest = idEnd + 1;
    return head->rest <= end;
}

// The values of a record with time != 0: groups of parameter, type, decimals and
// value (an incomplete last group is dropped), or a message. cut: the line was cut
// after its last field (a file cut inside its last line), so that a message's class
// counts without its type. The target holds the
// sensors and parameters known so far and takes the samples and messages:
//   Sensor* findSensor(quint32 id)          null for an unknown sensor
//   Var* findVar(Sensor*, qint64 param)     null for an unknown parameter
//   void addItem(Var*, const TelemetryItem&) a sample (its time counts as read)
//   void addMessage(const TelemetryMessage&) a message (its time counts as read)
//   void noteTime(long)                     a time of a whole value
template <class Target>
Kind readValues(Target& target, quint32 id, long time, bool headValid, const char* next,
                const char* end, bool cut = false)
{
    auto* sensor = target.findSensor(id);
    Kind kind = InvalidLine;
    for (bool firstGroup = true; next <= end; firstGroup = false) {
        qint64 param = 0;
        qint64 type = 0;
        qint64 decimals = 0;
        bool valid = headValid;
        const char* p = readNumber(next, end, &param, &valid);
        if (p > end)
            return kind;
        p = readNumber(p, end, &type, &valid);
        if (p > end)
            return kind;
        p = readNumber(p, end, &decimals, &valid);
        if (p > end)
            return kind;

        if (type == kMessageType) {
            const char* textEnd = fieldStop(p, end);
            const QString text = LogText::fieldFromUtf8(p, textEnd);
            // Class and message type when both fields follow.
            const char* classField = textEnd + 1;
            const char* typeField = classField <= end ? fieldStop(classField, end) + 1 : classField;
            if (typeField <= end) {
                qint64 messageClass = 0;
                qint64 messageType = 0;
                readNumber(classField, end, &messageClass);
                readNumber(typeField, end, &messageType);
                target.addMessage(TelemetryMessage(id, time, text, uchar(messageType),
                                                   TelemetryMessage::MessageClass(toInt(messageClass))));
            } else if (cut && classField <= end) {
                // The cut went through the type: the class before it is whole.
                qint64 messageClass = 0;
                readNumber(classField, end, &messageClass);
                target.addMessage(TelemetryMessage(id, time, text, 0,
                                                   TelemetryMessage::MessageClass(toInt(messageClass))));
            } else {
                target.addMessage(TelemetryMessage(id, time, text));
            }
            return firstGroup && valid ? MessageLine : kind;
        }

        qint64 value = 0;
        next = readNumber(p, end, &value, &valid);
        if (firstGroup && valid && param > 0 && param <= kMaxParam) {
            // A whole value: the line counts, and its time is one of the log's times
            // even when nothing describes its sensor or parameter.
            kind = DataLine;
            target.noteTime(time);
        }
        if (!sensor || param <= 0 || param > kMaxParam)
            continue;
        auto* var = target.findVar(sensor, param);
        if (!var)
            continue;
        // The type as the sample keeps it decides the narrowing (a type that does not
        // fit reads as 0, like any malformed number).
        const int itemType = toInt(type);
        qint32 raw = toRaw(value);
        if (itemType == TelemetryItem::TypeInt8)
            raw = qint8(raw);
        else if (itemType == TelemetryItem::TypeInt16)
            raw = qint16(raw);
        target.addItem(var, TelemetryItem(itemType, toInt(decimals), raw, time));
    }
    return kind;
}

// Splits [begin, end), whole lines each ending with '\n', and calls
//   bool line(const char* begin, const char* end, bool mayHoldZero, bool mayHoldReturn)
// for each line up to maxLineBytes long (without its line end), overlong() for each
// longer one. Zero bytes and carriage returns are rare: mayHoldZero and mayHoldReturn
// are set only for the lines of a block that has one. Returns the start of the line
// for which line() gave false (the rest is left), null when every line was handed out.
template <class Line, class Overlong>
const char* forEachLine(const char* begin, const char* end, int maxLineBytes, Line&& line, Overlong&& overlong)
{
    const bool blockHasZero = std::memchr(begin, '\0', size_t(end - begin)) != nullptr;
    const bool blockHasReturn = std::memchr(begin, '\r', size_t(end - begin)) != nullptr;
    for (const char* start = begin; start < end;) {
        const char* newline = static_cast<const char*>(std::memchr(start, '\n', size_t(end - start)));
        if (!newline)
            newline = end;
        if (newline - start > maxLineBytes)
            overlong();
        else if (!line(start, newline, blockHasZero, blockHasReturn))
            return start;
        start = newline + 1;
    }
    return nullptr;
}

// A zero byte stands in a field that must be a number (not in a label, unit or
// message text): the line was damaged.
bool hasZeroInNumbers(const char* begin, const char* end);

// Drops carriage returns (as text mode does); may point begin and end at a copy in
// scratch.
void dropCarriageReturns(const char** begin, const char** end, QByteArray* scratch);

} // namespace NativeLogLine

#endif // NATIVELOGLINE_H
