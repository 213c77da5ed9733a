// Fuzz target of the live telemetry decoder: any sequence of records must decode without
// reading outside them, and whatever the model keeps must stay well formed.
//   fuzz_tavotelemetry <corpus folder>
//
// Input: one flag byte (bit 0 recording, bit 1 bulk loading, bit 2 scramble the frames
// as a sensor would before they are decoded), then records, each as one length byte n
// followed by 8 bytes of receive time and n frame bytes (the last record takes what is
// left). Every record is handed over in a buffer of exactly its size.
//
// The sensor defaults live in a database in a temporary folder (on /dev/shm when there is
// one, since the decoder adds rows); KADREL_FUZZ_NODB=1 runs without a database.

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "config.h"
#include "cryptdata.h"
#include "database.h"
#include "logfuzz.h"
#include "telemetrydata.h"

namespace {

void setUp()
{
    logfuzz::setUp("fuzz_tavotelemetry");
    if (!Config::isDatabaseReady())
        return;
    // Defaults of a few sensors, so that data frames can create sensors and parameters.
    for (quint32 id : {0x0001A401u, 0x0002B201u, 0x0000A401u}) {
        for (int p = 0; p < 24; ++p) {
            SensorData row;
            row.id = id;
            row.param = quint8(p);
            row.label = QStringLiteral("P%1").arg(p);
            row.unit = p % 2 ? QStringLiteral("m") : QString();
            row.unitConversion = p % 4 == 1 ? QStringLiteral("ft.") : QString();
            Config::db()->addSensorData(row);
        }
    }
}

void check(const TelemetryData& data, int messagesBefore)
{
    const TelemetryDataPackage* package = data.getPackage();
    for (const TelemetrySensor& sensor : *package->getConstData()) {
        for (const TelemetryVar& var : *sensor.getConstVariables()) {
            if (var.getParam() <= 0 || var.getParam() > 255 || var.getName().size() > 14
                || var.getRawUnit().size() > 4 || var.getSensorID() != sensor.getId())
                abort();
            for (const TelemetryItem& item : *var.getConstItems()) {
                if (item.getType() < 0 || item.getType() > 15 || item.getDecimals() < 0
                    || item.getDecimals() > 3)
                    abort();
            }
        }
    }
    if (package->getConstMessages()->size() < messagesBefore)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    const uint8_t flags = data[0];
    const bool scramble = flags & 4;

    TelemetryData model;
    model.setSensorDefaults(logfuzz::programDefaults());
    int changeSignals = 0;
    QObject::connect(&model, &TelemetryData::sensorsChanged, [&changeSignals] { ++changeSignals; });
    QObject::connect(&model, &TelemetryData::valueAdded, [&changeSignals] { ++changeSignals; });
    QObject::connect(&model, &TelemetryData::statusChanged, [&changeSignals] { ++changeSignals; });
    if (flags & 2)
        model.loadingStarted();
    else if (flags & 1)
        model.setLogging(true);
    changeSignals = 0;

    size_t at = 1;
    while (at < size) {
        const size_t frameBytes = data[at++];
        const size_t length = qMin(size - at, 8 + frameBytes);
        std::unique_ptr<char[]> exact(new char[length ? length : 1]);
        std::memcpy(exact.get(), data + at, length);
        at += length;
        if (scramble && length > 10)
            crypt_data(reinterpret_cast<uchar*>(exact.get()) + 10, uchar(qMin<size_t>(length - 10, 255)));
        const int messages = model.getPackage()->getConstMessages()->size();
        model.parseTavoTelemetry(QByteArray::fromRawData(exact.get(), int(length)));
        check(model, messages);
    }
    // A bulk load stays silent.
    if ((flags & 2) && changeSignals != 0)
        abort();
    if (flags & 2)
        model.loadingFinished();
    return 0;
}
