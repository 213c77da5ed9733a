// Shared parts of the native log fuzz targets: a reading by the native log reader with a
// given splitting of the input, and the comparison of a spread reading with the reading
// of one thread.

#ifndef NATIVELOGFUZZ_H
#define NATIVELOGFUZZ_H

#include "csvlogloader.h"
#include "logfuzz.h"

namespace nativelogfuzz {

struct Reading
{
    bool loaded;
    bool endedEarly;
    long firstTimestamp;
    logfuzz::Content content;
    QVector<TelemetryMessage> messages;
};

// Reads an open device: its first headBytes on the loading thread, then blocks of
// blockBytes on threads threads.
inline Reading read(QIODevice* device, int headBytes, int blockBytes, int threads)
{
    TelemetryDataPackage package;
    CSVLogLoader loader(device);
    loader.setReading(headBytes, blockBytes, threads);
    const bool loaded = loader.loadLog(&package);
    return {loaded, loader.endedEarly(), package.getFirstTimestamp(), logfuzz::content(package),
            *package.getConstMessages()};
}

// Blocks of a spread reading: a few bytes, so that the blocks fall anywhere in a line,
// and at most four blocks, so that the hand-overs to the workers do not make up the
// run.
inline int blockBytes(size_t size)
{
    return 1 + int(size % 61) + int(size / 4);
}

inline bool sameMessages(const QVector<TelemetryMessage>& a, const QVector<TelemetryMessage>& b)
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

// Stops the run, saying what differs, unless the two readings are the same.
inline void expectSame(const Reading& single, const Reading& spread)
{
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
}

} // namespace nativelogfuzz

#endif // NATIVELOGFUZZ_H
