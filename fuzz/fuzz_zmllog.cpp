// Fuzz target of the XML log reader: any bytes must load or fail cleanly; what loads
// must be a well-formed log that, written as a native log and read again, is the same
// log (sensors, parameters, samples, messages, model name and comment).
//
//   fuzz_zmllog -max_len=16384 <corpus folder>     (a seed corpus is in fuzz/corpus/zmllog)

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
    if (logfuzz::load(&model, data, size, TelemetryData::XmlLog))
        logfuzz::checkRoundTrip(model, true);
    return 0;
}
