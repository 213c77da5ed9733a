// Fuzz target of the XML log reader: any bytes must load or fail cleanly; what loads
// must be a well-formed log that, written as a native log and read again, is the same
// log (sensors, parameters, samples, messages, model name and comment).
//
// Not checked: an XML log may hold two sensors of one id apart (same-id-twice.zml), or
// two parameters of one number in a sensor (same-parameter-twice.zml); a native log
// cannot, and reading it back joins them into one, with the name of the one and the unit
// of the other. That loss is known and reported; such packages skip the round trip so
// that the run goes on to other faults.
//   fuzz_zmllog -max_len=16384 <corpus folder>     (a seed corpus is in fuzz/corpus/zmllog)

#include <QSet>

#include "logfuzz.h"

namespace {

bool hasIdTwice(const TelemetryDataPackage& package)
{
    QSet<uint> ids;
    for (const TelemetrySensor& sensor : *package.getConstData()) {
        if (ids.contains(sensor.getId()))
            return true;
        ids.insert(sensor.getId());
        QSet<int> params;
        for (const TelemetryVar& var : *sensor.getConstVariables()) {
            if (params.contains(var.getParam()))
                return true;
            params.insert(var.getParam());
        }
    }
    return false;
}

} // namespace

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
    if (logfuzz::load(&model, data, size, TelemetryData::XmlLog) && !hasIdTwice(*model.getPackage()))
        logfuzz::checkRoundTrip(model, true);
    return 0;
}
