#ifndef DEVICETREEBUILDER_H
#define DEVICETREEBUILDER_H

#include <QCoreApplication>
#include <QString>
#include <QVector>

#include "device.h"
#include "vector.h"

// One row of the device tree: a device and the row it hangs below.
struct DeviceTreeNode
{
    Device device;
    int parent = -1; // index of the parent row in the node list, -1 for a top-level row
    int depth = 0;   // 0 for a device attached to the host
};

// Arranges the device list as the device tree shows it and words its rows. Pure
// computation, no widgets.
class DeviceTreeBuilder
{
    Q_DECLARE_TR_FUNCTIONS(DeviceTreeBuilder)

public:
    // The registry never holds more devices than this, so a deeper chain can only come
    // from a list that is not sound.
    static constexpr int kMaxDepth = kMaxDevices;

    // The rows in display order (depth first): the devices attached to the host in list
    // order, each followed by the devices whose parent id is its id. Devices with id 0
    // and devices that do not lead down to the host are left out. The same id may hang
    // below two parents; a device whose id already appears among its own ancestors is
    // left out there, and nothing is placed deeper than kMaxDepth, so a list with
    // cycles in its parent ids still ends.
    static QVector<DeviceTreeNode> build(const Vector<Device>& devices);

    // The name shown in the first column; "Device" for an empty name.
    static QString displayName(const Device& device);
    // The text of the "Info" column: the version of a transmitter volume, else the bus
    // id, firmware and hardware version.
    static QString infoText(const Device& device);

private:
    static void addChildren(const Vector<Device>& devices, uint32_t parentId, int parentRow, int depth,
                            QVector<uint32_t>* ancestors, QVector<DeviceTreeNode>* nodes);
};

#endif // DEVICETREEBUILDER_H
