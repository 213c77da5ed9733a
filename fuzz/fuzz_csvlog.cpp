// Fuzz target of the native log reader: any bytes must load without reading outside
// them; what loads must be a well-formed log that, written as a native log and read
// again, is the same log.
//   fuzz_csvlog <corpus folder>     (a seed corpus is in fuzz/corpus/csvlog)

#include "logfuzz.h"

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
    return 0;
}
