// Fuzz target of the GPS logger's answers: the bytes behind the echo as the link
// collects them, the answers taken as track headers and then as items of the first
// track, and that track converted into a package. Nothing may crash, hang or grow past
// the limits the importer sets to what the logger reports.
//   fuzz_trakon <corpus folder>    (a seed corpus is in fuzz/corpus/trakon)
// The first byte chooses how the rest is cut into answers: even, by the link's own
// collector (answers need a good check); odd, by each answer's length byte alone, so
// that the parsing behind the check is reached too.

#include "logfuzz.h"

#include "device.h"
#include "trakonimporter.h"
#include "trakonpacket.h"

#include <cstring>

namespace {

QVector<QByteArray> answersOf(const uint8_t* data, size_t size, bool checked)
{
    QVector<QByteArray> answers;
    if (checked) {
        TRAKON::AnswerCollector collector;
        for (size_t i = 0; i < size; ++i) {
            const TRAKON::AnswerCollector::Result result = collector.feed(data[i]);
            if (result == TRAKON::AnswerCollector::More)
                continue;
            const QByteArray& frame = collector.bytes();
            if (frame.size() < TRAKON::kMinAnswerLength || frame.size() > TRAKON::kMaxAnswerLength
                || uint8_t(frame[2]) != frame.size())
                abort();
            if (result == TRAKON::AnswerCollector::Good) {
                if (!TRAKON::isGoodAnswer(frame))
                    abort();
                answers.append(frame);
            }
            collector.clear();
        }
        return answers;
    }
    size_t at = 0;
    while (at + 3 <= size) {
        const size_t length = qMax<size_t>(3, data[at + 2]);
        if (at + length > size)
            break;
        answers.append(QByteArray(reinterpret_cast<const char*>(data + at), int(length)));
        at += length;
    }
    return answers;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    logfuzz::setUp("fuzz_trakon");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 15)
        return 0;
    const QVector<QByteArray> answers = answersOf(data + 1, size - 1, (data[0] & 1) == 0);

    TRAKONImporter importer(nullptr);
    int next = 0;
    // Headers up to the end marker.
    for (; next < answers.size() && next < TRAKON::kMaxHeaders; ++next) {
        TRAKON_NMEA_Packet packet;
        packet.parse(answers[next]);
        if (packet.text.size() > TRAKON::kMaxTextLength)
            abort();
        Device dev;
        TRAKON::deviceFromVersion(answers[next], &dev);
        if (packet.isEndMarker()) {
            ++next;
            break;
        }
        importer.append_HeadFromResponse(packet);
    }
    const TRAKONRecords& records = importer.records();
    for (const TRAKONRecord& record : records) {
        if (record.items > TRAKON::kMaxTrackItems || !record.texts.isEmpty()
            || record.firstAddress > 0xFFFFFFFFu - record.items)
            abort();
    }
    if (records.isEmpty())
        return 0;

    // The rest as items of the first track, some of them placed outside it.
    const uint32_t first = records[0].firstAddress;
    const uint32_t items = records[0].items;
    for (; next < answers.size(); ++next) {
        TRAKON_NMEA_Packet packet;
        packet.parse(answers[next]);
        const uint32_t address = first + packet.count % (items + 2) - (packet.byte3 & 1);
        importer.add_TraceFromResponse(0, address, packet);
    }
    const TRAKONRecord& record = importer.records()[0];
    if (record.missing > record.items)
        abort();
    for (const QByteArray& text : record.texts) {
        if (text.size() > TRAKON::kMaxTextLength)
            abort();
    }

    Device logger;
    logger.id = 0x00421234;
    std::strcpy(logger.name, "TRAKON");
    const TelemetryDataPackage package = TRAKONImporter::convertRecord(record, logger);
    if (package.getConstData()->size() > 1)
        abort();
    return 0;
}
