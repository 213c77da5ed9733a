#ifndef TRANSMITTERAUTOOPEN_H
#define TRANSMITTERAUTOOPEN_H

#include <QHash>
#include <QVector>

#include "device.h"

#include <cstdint>

// Which transmitter volumes the device tree opens by itself: every mount once. A mount
// is told by the volume's id and its mount serial (the `hash` the volume watcher gives):
// a volume that drops out of the list and comes back with the same serial, as after the
// registry was emptied by "Refresh sensors", is not opened again; mounted anew, it is.
class TransmitterAutoOpen
{
public:
    // The transmitter volumes among the rows that are due to be opened: not opened for
    // their mount yet and not disconnected. Each id at most once, in row order.
    QVector<Device> due(const QVector<Device>& listed) const;
    // Notes the device's mount as opened.
    void markOpened(const Device& device);
    bool isOpened(const Device& device) const;

private:
    // Volume id -> mount serial of the mount last opened. Ids are disk letters, so this
    // stays small.
    QHash<uint32_t, uint32_t> m_opened;
};

#endif // TRANSMITTERAUTOOPEN_H
