#ifndef WIDGETDEVICETREE_H
#define WIDGETDEVICETREE_H

#include <QIcon>
#include <QModelIndex>
#include <QPoint>
#include <QTreeWidget>
#include <QVector>

#include "device.h"
#include "devicetreebuilder.h"
#include "kadrelwidget.h"
#include "transmitterautoopen.h"
#include "vector.h"

class QMenu;
class QTreeWidgetItem;
class WidgetManager;

// The window of kind "TAVOBusDevices": the devices the serial worker knows (bus devices
// with those behind their extension ports, the terminal box, the GPS logger, mounted
// transmitter volumes), each under its parent, with its connection state. A device is
// opened by double-click or from the context menu, which also asks for a new scan of the
// bus; a transmitter volume that shows up is opened by itself once per mount while the
// setting "AutoOpenTx" is on. The main window chooses the window for a device.
class WidgetDeviceTree : public KadrelWidget<QTreeWidget>
{
    Q_OBJECT

public:
    // Item data role of column 0 that holds the row's Device.
    static constexpr int kDeviceRole = Qt::UserRole;

    explicit WidgetDeviceTree(QWidget* parent = nullptr);
    ~WidgetDeviceTree() override;

    // The window keeps no layout keys.
    ErrorCode load(Vector<JsonKeyValue*>* members) override;
    ErrorCode save(Json* writer, bool isExport) override;
    void connectManager(WidgetManager* manager) override;

    // The context menu for a point of the viewport (the caller owns it); its entries act
    // on the device id under the point, looked up again when triggered.
    QMenu* createContextMenu(const QPoint& pos);
    // The row's device record; an empty record when the row has none.
    static Device deviceAt(const QModelIndex& index);

    const QIcon& connectedIcon() const { return m_connectedIcon; }
    const QIcon& disconnectedIcon() const { return m_disconnectedIcon; }

signals:
    void sensorsReset();
    // code 0: open the device's window; 1: a bus device's full parameter table.
    void deviceActivated(Device device, int code);

public slots:
    void updateItems(Vector<Device> devices);
    void customMenuRequested(QPoint pos);
    void resetSensors();
    void openProperties();
    void openParams();

private slots:
    void doubleClickedItem(QModelIndex model);
    void onDeviceStateChanged(int devId, int state);

private:
    QTreeWidgetItem* createItem(const Device& device, QTreeWidgetItem* parent);
    void updateStatus(const QModelIndex& parent, int devId, int state);
    // Emits deviceActivated for a device record unless it is empty or disconnected.
    void activate(const Device& device, int code);
    // Activates the device with this id and kind if a row still shows it (the menu runs
    // its own event loop, in which the tree may be rebuilt).
    void activateShown(uint32_t id, DeviceType kind, int code);
    // The first row holding the device with this id, null when none.
    QTreeWidgetItem* findItem(uint32_t id) const;
    // The records of every row, in display order.
    QVector<Device> shownDevices() const;
    void scheduleAutoOpen();
    void openDueTransmitters();

    QIcon m_disconnectedIcon;
    QIcon m_connectedIcon;
    QIcon m_refreshIcon;
    TransmitterAutoOpen m_autoOpen;
    bool m_autoOpenQueued = false;
};

#endif // WIDGETDEVICETREE_H
