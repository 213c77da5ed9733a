/*
 * Narrows a device list to transmitters whose current mount has not been opened yet, keeping the
 * last opened mount serial for each volume id.
 */
#include "transmitterautoopen.h"

QVector<Device> TransmitterAutoOpen::due(const QVector<Device>& listed) const
{
    QVector<Device> result;
    QVector<uint32_t> ids;
    for (const Device& device : listed) {
        if (device.devType != Transmitter || device.id == 0 || device.state == Disconnected)
            continue;
        if (isOpened(device) || ids.contains(device.id))
            continue;
        ids.append(device.id);
        result.append(device);
    }
    return result;
}

void TransmitterAutoOpen::markOpened(const Device& device)
{
    m_opened.insert(device.id, device.hash);
}

bool TransmitterAutoOpen::isOpened(const Device& device) const
{
    const auto found = m_opened.constFind(device.id);
    // An id stored with a different serial, e.g. 7 stored against 9 now, counts as not opened.
    return found != m_opened.constEnd() && found.value() == device.hash;
}
