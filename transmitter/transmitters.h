#ifndef TRANSMITTERS_H
#define TRANSMITTERS_H

#include "device.h"

#include <QString>

// The transmitter models the program knows: hardware id, display name and firmware file
// on the transmitter volume, in tables paired by index. Lookups scan the ids from the
// first index, so the first match wins.
class Transmitters
{
public:
    static constexpr int kCount = 12;

    // Hardware ids ("hw" of the volume's configuration file, versionHW of the Device).
    static const int transmittersIds[kCount];
    // Display names, paired with the ids by index.
    static const char* const transmittersNames[kCount];
    // Firmware file on the volume of each model, paired by index (several share one).
    static const char* const transmittersFirmware[kCount];

    // Name shown for a hardware id that is not in the table.
    static const char* const unknownName;

    // Index of the first entry with this hardware id, -1 when none.
    static int indexOf(int hardwareId);
    // Display name of a hardware id, "Unknown Transmitter" when it is not in the table.
    static QString getName(int hardwareId);
    // Firmware file name of a hardware id; empty when it is not in the table.
    static QString getFirmwareFile(int hardwareId);
    // Firmware version of a transmitter device as "major.minor", the minor version in
    // at least two digits (5.03, 10.12).
    static QString getVersionFormated(const Device& device);

    Transmitters() = delete;
};

#endif // TRANSMITTERS_H
