// Fuzz target of the XML log reader: any bytes must load or fail cleanly, and what loads
// must be a well-formed log.
//   fuzz_zmllog <corpus folder>     (a seed corpus is in fuzz/corpus/zmllog)

#include "logfuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    logfuzz::setUp("fuzz_zmllog");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    TelemetryData model;
    model.setSensorDefaults(logfuzz::programDefaults());
    logfuzz::load(&model, data, size, TelemetryData::XmlLog);
    return 0;
}
