// Fuzz target of the native log reader: any bytes must load without reading outside
// them; what loads must be a well-formed log that, written as a native log and read
// again, is the same log. Read in small blocks by the loading thread and a worker, the
// same bytes give the same package as on one thread (fuzz_csvlogfile reads its ranges
// on more workers).
//   fuzz_csvlog <corpus folder>     (a seed corpus is in fuzz/corpus/csvlog)

#include "nativelogfuzz.h"

#include <QBuffer>

namespace {

nativelogfuzz::Reading readBytes(const QByteArray& bytes, int headBytes, int blockBytes, int threads)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    return nativelogfuzz::read(&buffer, headBytes, blockBytes, threads);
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
    nativelogfuzz::expectSame(readBytes(bytes, 1 << 30, 1 << 20, 1),
                              readBytes(bytes, 1 + int(size % 97), nativelogfuzz::blockBytes(size), 2));
    return 0;
}
