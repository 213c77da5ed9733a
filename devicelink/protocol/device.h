#ifndef DEVICE_H
#define DEVICE_H

#include "vector.h"

#include <QMetaType>
#include <QString>

#include <cstdint>

// Kind of a device in the registry's list.
enum DeviceType : uint32_t {
    BusDevice = 0,    // found on the TAVO Bus
    TerminalBox = 1,  // the terminal box in its taska mode
    Transmitter = 2,  // a transmitter mounted as a USB volume
    GpsLogger = 3     // the GPS logger
};

// Connection state of a device; travels as the `state` of deviceStateChanged.
enum DeviceState : uint32_t {
    Pending = 0,      // an extension port not identified yet, known by parent and port only
    Connected = 1,
    Disconnected = 2
};

// Result of DeviceStruct::addDevice.
enum DeviceStatus {
    DeviceOk = 0,
    DeviceRejected = 6
};

// Size of the name field, terminating NUL included.
constexpr int kDeviceNameSize = 20;
// The registry never holds more devices than this.
constexpr uint16_t kMaxDevices = 16;

// One device known to the program: a bus device or a device another part reports
// (terminal box, GPS logger, transmitter volume). Copied by value into lists and signals.
struct Device
{
    uint32_t id = 0;               // 0 while an extension-port device has not identified itself
    char name[kDeviceNameSize] = {};  // zero-terminated, at most 19 characters
    uint8_t numExt = 0;            // extension ports the device reported
    uint16_t versionHW = 0;
    uint8_t protocol = 0;          // nonzero: the version fields are valid
    uint32_t hash = 0;             // given by the reporting part; 0 for bus devices
    uint8_t sequence = 0;          // order of first identification, from 1
    uint32_t parentId = 0;         // device behind whose extension port this one sits
    uint8_t parentPort = 0;        // 1 .. parent's numExt, else 0
    int16_t pollElapsed = 0;       // ms since last polled or heard from
    int16_t pollInterval = 3000;   // ms between polls (1500 right after a disconnection)
    uint8_t versionL = 0;
    uint8_t versionH = 0;
    QString path;                  // mount path of a transmitter volume, else empty
    DeviceState state = Pending;
    DeviceType devType = BusDevice;
};

Q_DECLARE_METATYPE(Device)
Q_DECLARE_METATYPE(Vector<Device>)

#endif // DEVICE_H
