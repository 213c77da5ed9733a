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
    // As the loader left it (a copy shares the samples until either changes).
    TelemetryDataPackage package;
};

// Reads an open device: its first headBytes on the loading thread, then blocks of
// blockBytes on threads threads; with the sensor defaults given (none: null).
inline Reading read(QIODevice* device, int headBytes, int blockBytes, int threads,
                    SensorDefaults* defaults = nullptr)
{
    TelemetryDataPackage package;
    CSVLogLoader loader(device);
    loader.setSensorDefaults(defaults);
    loader.setReading(headBytes, blockBytes, threads);
    const bool loaded = loader.loadLog(&package);
    return {loaded, loader.endedEarly(), std::move(package)};
}

// The head of a spread reading, read on the loading thread: it ends anywhere in the
// input, so that the workers often get lines of data after whole descriptions, as in a
// log, and the lines after a head cut inside the descriptions are read in order.
inline int headBytes(size_t size)
{
    return 1 + int(size % 97) * int(size) / 97;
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

inline bool sameItems(const QVector<TelemetryItem>& a, const QVector<TelemetryItem>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].getTimestamp() != b[i].getTimestamp() || a[i].getType() != b[i].getType()
            || a[i].getDecimals() != b[i].getDecimals() || a[i].getRawInt() != b[i].getRawInt())
            return false;
    }
    return true;
}

// The same sensors, parameters and samples, in the same order, with the same texts (the
// same bytes were read).
inline bool sameSensors(const TelemetryDataPackage& a, const TelemetryDataPackage& b)
{
    const QVector<TelemetrySensor>& sa = *a.getConstData();
    const QVector<TelemetrySensor>& sb = *b.getConstData();
    if (sa.size() != sb.size())
        return false;
    for (int i = 0; i < sa.size(); ++i) {
        const QVector<TelemetryVar>& va = *sa[i].getConstVariables();
        const QVector<TelemetryVar>& vb = *sb[i].getConstVariables();
        if (sa[i].getId() != sb[i].getId() || sa[i].getName() != sb[i].getName() || va.size() != vb.size())
            return false;
        for (int j = 0; j < va.size(); ++j) {
            if (va[j].getParam() != vb[j].getParam() || va[j].getName() != vb[j].getName()
                || va[j].getRawUnit() != vb[j].getRawUnit() || !sameItems(*va[j].getConstItems(), *vb[j].getConstItems()))
                return false;
        }
    }
    return true;
}

// Stops the run, saying what differs, unless the two readings are the same.
inline void expectSame(const Reading& single, const Reading& spread)
{
    const TelemetryDataPackage& a = single.package;
    const TelemetryDataPackage& b = spread.package;
    if (single.loaded != spread.loaded || single.endedEarly != spread.endedEarly
        || a.getFirstTimestamp() != b.getFirstTimestamp()
        || !sameMessages(*a.getConstMessages(), *b.getConstMessages())) {
        std::fprintf(stderr, "spread reading: loaded %d/%d, ended early %d/%d, first time %ld/%ld, %d/%d messages\n",
                     single.loaded, spread.loaded, single.endedEarly, spread.endedEarly, a.getFirstTimestamp(),
                     b.getFirstTimestamp(), a.getConstMessages()->size(), b.getConstMessages()->size());
        abort();
    }
    if (!sameSensors(a, b) || a.getModelName() != b.getModelName() || a.getComment() != b.getComment()) {
        std::fprintf(stderr, "spread reading: sensors, samples, model or comment differ\n");
        const logfuzz::Content ca = logfuzz::content(a);
        const logfuzz::Content cb = logfuzz::content(b);
        if (!(ca == cb))
            logfuzz::printDifference(ca, cb);
        abort();
    }
}

} // namespace nativelogfuzz

#endif // NATIVELOGFUZZ_H
