// Fuzz target of the native log reader: any bytes must load without reading outside
// them; what loads must be a well-formed log that, written as a native log and read
// again, is the same log. Read in small blocks by the loading thread and the workers,
// the same bytes give the same package as the model's reading on one thread
// (fuzz_csvlogfile reads its ranges on more workers).
//   fuzz_csvlog <corpus folder>     (a seed corpus is in fuzz/corpus/csvlog)

#include "nativelogfuzz.h"

#include <QBuffer>

#include <utility>

namespace {

// The input of the run, until the model's loader has compared its readings of it.
const QByteArray* g_input = nullptr;

nativelogfuzz::Reading readBytes(const QByteArray& bytes, int headBytes, int blockBytes, int threads)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    // With the defaults the model's reading met: a sensor named only by its parameters
    // takes its name from them.
    return nativelogfuzz::read(&buffer, headBytes, blockBytes, threads, logfuzz::programDefaults());
}

// The model's own loader: it reads on one thread, and before the model's load goes on
// with what it read, the same bytes read in small blocks by the loading thread and the
// workers must give the same.
class CheckedLoader : public CSVLogLoader
{
public:
    explicit CheckedLoader(QIODevice* device) : CSVLogLoader(device) { setReading(1 << 30, 1 << 20, 1); }

    bool loadLog(TelemetryDataPackage* package) override
    {
        const bool loaded = CSVLogLoader::loadLog(package);
        // The round trip's reading comes later, and is checked by its result.
        if (const QByteArray* input = std::exchange(g_input, nullptr)) {
            const size_t size = size_t(input->size());
            nativelogfuzz::expectSame({loaded, endedEarly(), *package},
                                      readBytes(*input, nativelogfuzz::headBytes(size),
                                                nativelogfuzz::blockBytes(size), 2));
        }
        return loaded;
    }
};

LogFileLoader* checkedLoader(QIODevice* device)
{
    return new CheckedLoader(device);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    logfuzz::setUp("fuzz_csvlog");
    TelemetryData::setLoaderFactory(TelemetryData::NativeLog, checkedLoader);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    TelemetryData model;
    model.setSensorDefaults(logfuzz::programDefaults());
    g_input = &input;
    const bool loaded = logfuzz::load(&model, data, size, TelemetryData::NativeLog);
    if (g_input)
        abort(); // the model's loader never read the input
    if (loaded)
        logfuzz::checkRoundTrip(model, true);
    return 0;
}
