/*
 * Reads blocks of native log lines on worker threads into per-parameter sample lists.
 * NativeLogSchema flattens the package's sensors and parameters into numbered slots once.
 * NativeLogChunk::read then walks a block line by line, and its Target gives
 * NativeLogLine::readValues the sensor lookup and the slot vectors to append to. Reading stops at
 * the first description line, since such a line could change what the slots mean.
 */
#include "nativelogchunk.h"

#include "logtext.h"
#include "nativelogline.h"
#include "telemetrydatapackage.h"

#include <cstring>

using namespace NativeLogLine;

NativeLogSchema::NativeLogSchema(TelemetryDataPackage* package)
{
    for (TelemetrySensor& sensor : *package->getData()) {
        Sensor entry;
        entry.id = sensor.getId();
        // A sensor's slots are consecutive from the current end of m_vars, so each slotOf entry is
        // stored relative to firstSlot. Example: a first sensor with parameters 1 and 3 takes
        // slots 0 and 1, and the next sensor starts at slot 2.
        entry.firstSlot = int(m_vars.size());
        std::fill(std::begin(entry.slotOf), std::end(entry.slotOf), kNoSlot);
        QVector<TelemetryVar>& vars = *sensor.getVariables();
        for (TelemetryVar& var : vars) {
            // The first parameter of a number is the one the loader finds.
            const int param = var.getParam();
            // Parameter numbers outside 1..kMaxParam get no entry, and a repeated number keeps the
            // slot of its first parameter.
            if (param <= 0 || param > kMaxParam || entry.slotOf[param] != kNoSlot)
                continue;
            entry.slotOf[param] = quint8(int(m_vars.size()) - entry.firstSlot);
            m_vars.push_back(&var);
        }
        m_sensors.push_back(entry);
    }
}

const NativeLogSchema::Sensor* NativeLogSchema::findSensor(quint32 id, int* hint) const
{
    // The last index found is tried before the linear search, which pays off when lines of one
    // sensor follow each other.
    if (*hint >= 0 && m_sensors[size_t(*hint)].id == id)
        return &m_sensors[size_t(*hint)];
    for (size_t i = 0; i < m_sensors.size(); ++i) {
        if (m_sensors[i].id == id) {
            *hint = int(i);
            return &m_sensors[i];
        }
    }
    return nullptr;
}

// The chunk as the target of NativeLogLine::readValues.
struct NativeLogChunk::Target
{
    NativeLogChunk& chunk;
    const NativeLogSchema& schema;
    int hint = -1;

    const NativeLogSchema::Sensor* findSensor(quint32 id) { return schema.findSensor(id, &hint); }
    QVector<TelemetryItem>* findVar(const NativeLogSchema::Sensor* sensor, qint64 param)
    {
        const quint8 slot = sensor->slotOf[param];
        // Slots index chunk.m_items, which read() sizes to the schema's slotCount, so firstSlot
        // plus the relative slot stays in range.
        return slot == NativeLogSchema::kNoSlot ? nullptr : &chunk.m_items[size_t(sensor->firstSlot + slot)];
    }
    void addItem(QVector<TelemetryItem>* items, const TelemetryItem& item)
    {
        items->append(item);
        noteTime(item.getTimestamp());
    }
    void addMessage(const TelemetryMessage& message)
    {
        chunk.m_messages.append(message);
        noteTime(message.getTimestamp());
    }
    void noteTime(long time)
    {
        // 0 stands for no time yet, so the first sample or message always sets it.
        if (chunk.m_firstTime == 0 || time < chunk.m_firstTime)
            chunk.m_firstTime = time;
    }
};

void NativeLogChunk::read(const char* begin, const char* end, const NativeLogSchema& schema,
                          int maxLineBytes)
{
    m_items.resize(size_t(schema.slotCount()));
    // Clearing rather than reassigning keeps each vector's capacity for the next block.
    for (QVector<TelemetryItem>& items : m_items)
        items.clear(); // keeps the memory for the next block
    m_messages.clear();
    m_comment.clear();
    m_firstTime = 0;
    m_records = 0;
    m_stoppedAt = nullptr;

    Target target{*this, schema};
    // The value forEachLine returns becomes stoppedAt(); readLine returns false only for a
    // description line, which is where the loader takes over.
    m_stoppedAt = forEachLine(
        begin, end, maxLineBytes,
        [this, &target](const char* lineBegin, const char* lineEnd, bool mayHoldZero, bool mayHoldReturn) {
            return readLine(lineBegin, lineEnd, mayHoldZero, mayHoldReturn, target);
        },
        [] {});
}

bool NativeLogChunk::readLine(const char* begin, const char* end, bool mayHoldZero, bool mayHoldReturn,
                              Target& target)
{
    if (mayHoldReturn)
        dropCarriageReturns(&begin, &end, &m_scratch);
    // Comment lines are gathered into m_comment and are not counted as records.
    if (begin < end && *begin == '#') {
        // A comment line ("# " and the text); the model name is the first line's, read
        // by the loader.
        m_comment += LogText::fieldFromUtf8(begin, end, 2);
        return true;
    }
    // The field-by-field check runs only when forEachLine says a zero byte is possible and memchr
    // finds one. A line that fails it is skipped, not counted, and does not stop the block.
    if (mayHoldZero && std::memchr(begin, '\0', size_t(end - begin)) && hasZeroInNumbers(begin, end))
        return true;
    Head head;
    if (!readHead(begin, end, &head))
        return true;
    // A nonzero time marks a value line. Only lines that readValues does not reject as InvalidLine
    // count as records.
    if (head.time != 0) {
        if (readValues(target, head.id, long(head.time), head.valid, head.rest, end) != InvalidLine)
            ++m_records;
        return true;
    }
    // Time 0: a description, unless it is too short or names a parameter number out of
    // range; then it changes nothing and is no record.
    int fields = 3;
    // This counts fields up to five by stepping over separators after the head. Example: rest
    // "2;Speed;km/h" reaches 5 fields with parameter 2, so the block stops here. "0;Engine" has 4
    // fields with parameter 0 and also stops it. "3;Temp" has only 4 fields with a nonzero
    // parameter, so it is skipped and reading goes on.
    for (const char* p = head.rest; fields < 5; ++fields) {
        p = fieldStop(p, end);
        if (p == end)
            break;
        ++p;
    }
    qint64 param = 0;
    readNumber(head.rest, fieldStop(head.rest, end), &param);
    return !(fields >= 4 && param >= 0 && param <= kMaxParam && (param == 0 || fields >= 5));
}
