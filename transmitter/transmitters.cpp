/*
 * Fills the paired model tables and answers lookups by hardware id. indexOf scans for the first
 * matching id, and the name and firmware lookups read the entry at that index, falling back to a
 * fixed name or an empty string.
 */
#include "transmitters.h"

namespace {

const char kCorvoA[] = "CORVOA.BIN";
const char kCorvoC[] = "CORVOC.BIN";
const char kCorvoE[] = "CORVOE.BIN";
const char kCorvoG[] = "CORVOG.BIN";
const char kCorvoA2[] = "CORVOA2.BIN";
const char kCorvoD2[] = "CORVOD2.BIN";

} // namespace

// Entry i of the three tables describes the same model, so the tables must keep the same order.
const int Transmitters::transmittersIds[kCount] = {
    673, 674, 675, 676, 677, 678, 679, 680, 652, 653, 3857, 3858,
};

const char* const Transmitters::transmittersNames[kCount] = {
    "ZEVI Corvo-A", "ZEVI Corvo-A", "ZEVI Corvo-B",    "ZEVI Corvo-C",
    "ZEVI Corvo-D", "ZEVI Corvo-E", "ZEVI Corvo-F",    "ZEVI Corvo-G",
    "ZEVI Corvo-A II", "ZEVI Corvo-B II", "ZEVI Corvo-D II", "ZEVI Corvo-C II",
};

const char* const Transmitters::transmittersFirmware[kCount] = {
    kCorvoA, kCorvoA, kCorvoA, kCorvoC, kCorvoC, kCorvoE,
    kCorvoE, kCorvoG, kCorvoA2, kCorvoA2, kCorvoD2, kCorvoD2,
};

const char* const Transmitters::unknownName = "Unknown Transmitter";

// Linear scan from index 0, so with a repeated id the earlier entry wins; -1 means no entry has
// this id.
int Transmitters::indexOf(int hardwareId)
{
    for (int i = 0; i < kCount; ++i) {
        if (transmittersIds[i] == hardwareId)
            return i;
    }
    return -1;
}

QString Transmitters::getName(int hardwareId)
{
    const int index = indexOf(hardwareId);
    return QString::fromLatin1(index < 0 ? unknownName : transmittersNames[index]);
}

QString Transmitters::getFirmwareFile(int hardwareId)
{
    const int index = indexOf(hardwareId);
    return index < 0 ? QString() : QString::fromLatin1(transmittersFirmware[index]);
}

// versionH 5 and versionL 3 give "5.03": the minor part is padded with '0' to a width of two, and
// a minor of 12 prints as is.
QString Transmitters::getVersionFormated(const Device& device)
{
    return QStringLiteral("%1.%2").arg(int(device.versionH)).arg(int(device.versionL), 2, 10, QLatin1Char('0'));
}
