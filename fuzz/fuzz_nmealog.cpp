// Fuzz target of the NMEA log reader: any bytes must load or fail cleanly; what loads
// must be one GPS sensor with well-formed parameters that, written as a native log and
// read again, is the same log (no value may wrap on the way).
//   fuzz_nmealog <corpus folder>    (a seed corpus is in fuzz/corpus/nmealog)

#include "logfuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    logfuzz::setUp("fuzz_nmealog");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    TelemetryData model;
    model.setSensorDefaults(logfuzz::programDefaults());
    if (!logfuzz::load(&model, data, size, TelemetryData::NmeaLog))
        return 0;
    const QVector<TelemetrySensor>* sensors = model.getConstData();
    if (sensors->size() != 1 || sensors->first().getId() != 1)
        abort();
    for (const TelemetryVar& var : *sensors->first().getConstVariables()) {
        const int p = var.getParam();
        if (!((p >= 1 && p <= 3) || p == 5 || p == 6 || p == 14 || (p >= 15 && p <= 20)))
            abort();
    }
    logfuzz::checkRoundTrip(model, false);
    return 0;
}
