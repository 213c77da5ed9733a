// Fuzz target of the XML log reader: any bytes must load or fail cleanly; what loads
// must be a well-formed log that, written as a native log and read again, is the same
// log (sensors, parameters, samples, messages, model name and comment).
//
// Not checked, known and reported losses (such packages skip the round trip so that the
// run goes on to other faults):
// - an XML log may hold two sensors of one id apart (same-id-twice.zml), or two
//   parameters of one number in a sensor (same-parameter-twice.zml); a native log
//   cannot, and reading it back joins them into one, with the name of the one and the
//   unit of the other;
// - names and units are UTF-8 in an XML log but Windows-1250 in a native log: characters
//   the code page lacks come back as '?' (name-outside-codepage.zml);
// - the native reader trims its fields: blanks around a name or unit are lost
//   (name-with-blanks.zml).
//   fuzz_zmllog -max_len=16384 <corpus folder>     (a seed corpus is in fuzz/corpus/zmllog)

#include <QSet>
#include <QTextCodec>

#include "logfuzz.h"

namespace {

bool keptByNativeLog(const QString& text)
{
    static QTextCodec* codec = QTextCodec::codecForName("Windows-1250");
    return codec && codec->canEncode(text) && text == text.trimmed();
}

bool namesFitNativeLog(const TelemetryDataPackage& package)
{
    for (const TelemetrySensor& sensor : *package.getConstData()) {
        if (!keptByNativeLog(sensor.getName()))
            return false;
        for (const TelemetryVar& var : *sensor.getConstVariables()) {
            if (!keptByNativeLog(var.getName()) || !keptByNativeLog(var.getRawUnit()))
                return false;
        }
    }
    return true;
}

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
    if (logfuzz::load(&model, data, size, TelemetryData::XmlLog) && !hasIdTwice(*model.getPackage())
        && namesFitNativeLog(*model.getPackage()))
        logfuzz::checkRoundTrip(model, true);
    return 0;
}
