/*
 * Turns a flat device list into depth-first tree rows and words the text columns of a row. build()
 * starts the walk at parent id 0 with an empty ancestor path. addChildren scans the whole list at
 * each level for devices whose parent id matches. It appends each row before recursing, so its
 * children follow it, and pushes and pops the device's id around the recursion.
 */
#include "devicetreebuilder.h"

#include "telemetrydatapackage.h"

#include <cstring>

QVector<DeviceTreeNode> DeviceTreeBuilder::build(const Vector<Device>& devices)
{
    QVector<DeviceTreeNode> nodes;
    QVector<uint32_t> ancestors;
    addChildren(devices, 0, -1, 0, &ancestors, &nodes);
    return nodes;
}

void DeviceTreeBuilder::addChildren(const Vector<Device>& devices, uint32_t parentId, int parentRow,
                                    int depth, QVector<uint32_t>* ancestors, QVector<DeviceTreeNode>* nodes)
{
    if (depth >= kMaxDepth)
        return;
    for (const Device& device : devices) {
        if (device.id == 0 || device.parentId != parentId || ancestors->contains(device.id))
            continue;
        DeviceTreeNode node;
        node.device = device;
        node.parent = parentRow;
        node.depth = depth;
        nodes->append(node);
        // The row just appended, which its children record as their parent; for A (id 1, parent 0)
        // and B (id 2, parent 1), A is row 0 with parent -1 and B is row 1 with parent 0.
        const int row = nodes->size() - 1;
        ancestors->append(device.id);
        addChildren(devices, device.id, row, depth + 1, ancestors, nodes);
        ancestors->removeLast();
    }
}

QString DeviceTreeBuilder::displayName(const Device& device)
{
    // strnlen stops at the array's end, so a name filling the whole field without a terminator is
    // still read only within it.
    const int length = int(strnlen(device.name, sizeof(device.name)));
    const QString name = QString::fromLatin1(device.name, length);
    return name.isEmpty() ? tr("Device") : name;
}

QString DeviceTreeBuilder::infoText(const Device& device)
{
    if (device.devType == Transmitter) {
        const QString version = QStringLiteral("%1.%2")
                                    .arg(device.versionH)
                                    .arg(device.versionL, 2, 10, QLatin1Char('0'));
        return tr("Version %1").arg(version);
    }
    // versionH is the high byte: versionH 2 and versionL 5 give 517.
    const ushort firmware = ushort(device.versionH * 256 + device.versionL);
    return tr("ID: [%1:%2], Version %3, HW %4")
        .arg(device.id & 0xFFFF, 5, 10, QLatin1Char('0'))
        .arg(device.id >> 16, 5, 10, QLatin1Char('0'))
        .arg(TelemetryDataPackage::formatID(firmware))
        .arg(TelemetryDataPackage::formatID(device.versionHW));
}
