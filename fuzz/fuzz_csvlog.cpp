// Fuzz target of the native log reader: any bytes must load without reading outside
// them; what loads must be a well-formed log that, written as a native log and read
// again, is the same log. Read in small blocks on several threads, the same bytes give
// the same package as on one thread.
//   fuzz_csvlog <corpus folder>     (a seed corpus is in fuzz/corpus/csvlog)

#include "csvlogloader.h"
#include "logfuzz.h"

namespace {

struct Reading
{
    bool loaded;
    bool endedEarly;
    long firstTimestamp;
    logfuzz::Content content;
    QVector<TelemetryMessage> messages;
};

Reading readSpread(const QByteArray& bytes, int headBytes, int blockBytes, int threads)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    TelemetryDataPackage package;
    CSVLogLoader loader(&buffer);
    loader.setReading(headBytes, blockBytes, threads);
    const bool loaded = loader.loadLog(&package);
    return {loaded, loader.endedEarly(), package.getFirstTimestamp(), logfuzz::content(package),
            *package.getConstMessages()};
}

bool sameMessages(const QVector<TelemetryMessage>& a, const QVector<TelemetryMessage>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].getTimestamp() != b[i].getTimestamp() || a[i].getSensorId() != b[i].getSensorId()
            || a[i].getText() != b[i].getText() || a[i].getMessageClass() != b[i].getMessageClass()
            || a[i].getMessageType() != b[i].getMessageType())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    logfuzz::setUp("fuzz_csvlog");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    TelemetryData model;
    model.setSensorDefaults(logfuzz::programDefaults());
    if (logfuzz::load(&model, data, size, TelemetryData::NativeLog))
        logfuzz::checkRoundTrip(model, true);

    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const Reading single = readSpread(bytes, 1 << 30, 1 << 20, 1);
    const Reading spread = readSpread(bytes, 1 + int(size % 97), 1 + int(size % 61), 3);
    if (single.loaded != spread.loaded || single.endedEarly != spread.endedEarly
        || single.firstTimestamp != spread.firstTimestamp || !sameMessages(single.messages, spread.messages)) {
        std::fprintf(stderr, "spread reading: loaded %d/%d, ended early %d/%d, first time %ld/%ld, %d/%d messages\n",
                     single.loaded, spread.loaded, single.endedEarly, spread.endedEarly, single.firstTimestamp,
                     spread.firstTimestamp, single.messages.size(), spread.messages.size());
        abort();
    }
    if (!(single.content == spread.content)) {
        logfuzz::printDifference(single.content, spread.content);
        abort();
    }
    return 0;
}
