/*
 * Shows the devices the serial worker reports as a tree, storing each item's Device record under
 * kDeviceRole in column 0. Double clicks and menu choices become deviceActivated signals for the
 * manager. Each new device list clears and rebuilds the tree. When the list holds a transmitter,
 * one queued pass opens the transmitter mounts that TransmitterAutoOpen finds due. State changes
 * from the worker update the icon and the stored record in place, so later activation and
 * auto-open checks see the current state.
 */
#include "widgetdevicetree.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QTreeWidgetItemIterator>

#include "config.h"
#include "queuedcall.h"
#include "serialportwrapper.h"
#include "serialworkerhooks.h"
#include "serialworkerrelay.h"
#include "widgetmanager.h"

WidgetDeviceTree::WidgetDeviceTree(QWidget* parent)
    : KadrelWidget<QTreeWidget>(parent)
    , m_disconnectedIcon(QStringLiteral(":/Icons/Program/Resources/cancel16x16.png"))
    , m_connectedIcon(QStringLiteral(":/Icons/Program/Resources/li-fw16x16.png"))
    , m_refreshIcon(style()->standardIcon(QStyle::SP_BrowserReload))
{
    setColumnCount(2);
    setHeaderLabels({tr("Device"), tr("Info")});
    header()->setSectionResizeMode(QHeaderView::Interactive);
    setExpandsOnDoubleClick(false);
    setRootIsDecorated(false);
    setMinimumSize(200, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &WidgetDeviceTree::customMenuRequested);
    // Double clicks go to activate with code 0, the same as the menu's main entry.
    connect(this, &QAbstractItemView::doubleClicked, this, &WidgetDeviceTree::doubleClickedItem);
    // From the worker's thread through its relay, queued.
    if (SerialWorkerRelay* relay = SerialWorkerRelay::of(serialWorker()))
        connect(relay, &SerialWorkerRelay::deviceStateChanged, this, &WidgetDeviceTree::onDeviceStateChanged);
}

WidgetDeviceTree::~WidgetDeviceTree() = default;

ErrorCode WidgetDeviceTree::load(Vector<JsonKeyValue*>*)
{
    // The tree keeps nothing in the layout, because its contents come from the worker.
    return ERR_OK;
}

ErrorCode WidgetDeviceTree::save(Json*, bool)
{
    return ERR_OK;
}

void WidgetDeviceTree::connectManager(WidgetManager* manager)
{
    if (!manager)
        return;
    connect(manager, &WidgetManager::deviceAddedRequest, this, &WidgetDeviceTree::updateItems);
    connect(this, &WidgetDeviceTree::sensorsReset, manager, &WidgetManager::sensorsReset);
    connect(this, &WidgetDeviceTree::deviceActivated, manager, &WidgetManager::deviceActivated);
    // The worker keeps its registry and sends the whole list again, so a new window fills
    // at once.
    queueCall(serialWorker(), &SerialPortWrapper::resetDevices, false);
}

Device WidgetDeviceTree::deviceAt(const QModelIndex& index)
{
    // Reading column 0 lets a click in the Info column resolve to the same device. Rows without a
    // record give a default Device.
    const QVariant value = index.siblingAtColumn(0).data(kDeviceRole);
    return value.canConvert<Device>() ? value.value<Device>() : Device();
}

void WidgetDeviceTree::updateItems(Vector<Device> devices)
{
    // The whole tree is rebuilt, so item pointers from before this call do not outlive it.
    clear();
    const QVector<DeviceTreeNode> nodes = DeviceTreeBuilder::build(devices);
    QVector<QTreeWidgetItem*> items;
    items.reserve(nodes.size());
    bool transmitter = false;
    for (const DeviceTreeNode& node : nodes) {
        // items is filled in node order, so a node's parent index must refer to an earlier node. A
        // negative parent makes a top-level item.
        items.append(createItem(node.device, node.parent < 0 ? nullptr : items.at(node.parent)));
        transmitter = transmitter || node.device.devType == Transmitter;
    }
    resizeColumnToContents(0);
    if (transmitter)
        scheduleAutoOpen();
}

QTreeWidgetItem* WidgetDeviceTree::createItem(const Device& device, QTreeWidgetItem* parent)
{
    QTreeWidgetItem* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setData(0, kDeviceRole, QVariant::fromValue(device));
    item->setIcon(0, device.state == Disconnected ? m_disconnectedIcon : m_connectedIcon);
    item->setText(0, DeviceTreeBuilder::displayName(device));
    item->setText(1, DeviceTreeBuilder::infoText(device));
    item->setExpanded(true);
    return item;
}

// Opening the wizard may run event loops of its own, in which a new list can arrive:
// the transmitters are opened after the rebuild, from the tree as it then stands.
void WidgetDeviceTree::scheduleAutoOpen()
{
    // Several rebuilds before the queued call runs share one pass.
    if (m_autoOpenQueued)
        return;
    m_autoOpenQueued = true;
    QMetaObject::invokeMethod(this, [this] { openDueTransmitters(); }, Qt::QueuedConnection);
}

void WidgetDeviceTree::openDueTransmitters()
{
    // Cleared first so that a rebuild during this pass can queue the next pass.
    m_autoOpenQueued = false;
    // With auto-open off nothing is marked, so turning it on later still opens the current mounts.
    if (!Config::getInstance()->autoOpenTx)
        return;
    const QVector<Device> due = m_autoOpen.due(shownDevices());
    // Emitting deviceActivated can run code that deletes this tree, and the guard ends the loop if
    // it does.
    QPointer<WidgetDeviceTree> self(this);
    for (const Device& device : due) {
        if (!self)
            return;
        // Still shown as it was when this pass began (an earlier activation may have let
        // a new list in).
        bool shown = false;
        for (const Device& now : shownDevices())
            shown = shown || (now.id == device.id && now.hash == device.hash && now.devType == Transmitter);
        if (!shown || m_autoOpen.isOpened(device))
            continue;
        // Marked before the signal so that a pass entered during the activation does not open the
        // same mount again.
        m_autoOpen.markOpened(device);
        emit deviceActivated(device, 0);
    }
}

QVector<Device> WidgetDeviceTree::shownDevices() const
{
    QVector<Device> devices;
    // Pre-order walk over every item. The const_cast only serves the iterator's constructor.
    for (QTreeWidgetItemIterator it(const_cast<WidgetDeviceTree*>(this)); *it; ++it) {
        const QVariant value = (*it)->data(0, kDeviceRole);
        if (value.canConvert<Device>())
            devices.append(value.value<Device>());
    }
    return devices;
}

QTreeWidgetItem* WidgetDeviceTree::findItem(uint32_t id) const
{
    for (QTreeWidgetItemIterator it(const_cast<WidgetDeviceTree*>(this)); *it; ++it) {
        const QVariant value = (*it)->data(0, kDeviceRole);
        // Returns the first item with that id in walk order.
        if (value.canConvert<Device>() && value.value<Device>().id == id)
            return *it;
    }
    return nullptr;
}

void WidgetDeviceTree::onDeviceStateChanged(int devId, int state)
{
    updateStatus(QModelIndex(), devId, state);
}

void WidgetDeviceTree::updateStatus(const QModelIndex& parent, int devId, int state)
{
    QAbstractItemModel* items = model();
    // Recurses into each row's children after checking the row, so matching rows below the top
    // level are updated too.
    for (int row = 0; row < items->rowCount(parent); ++row) {
        const QModelIndex index = items->index(row, 0, parent);
        const QVariant value = index.data(kDeviceRole);
        if (!value.canConvert<Device>())
            return;
        Device device = value.value<Device>();
        if (int(device.id) == devId) {
            items->setData(index, state == Disconnected ? m_disconnectedIcon : m_connectedIcon,
                           Qt::DecorationRole);
            // The row's record follows, so that a device that stopped answering is not
            // opened and one that came back can be.
            device.state = DeviceState(state);
            items->setData(index, QVariant::fromValue(device), kDeviceRole);
        }
        updateStatus(index, devId, state);
    }
}

void WidgetDeviceTree::activate(const Device& device, int code)
{
    // Id 0 and disconnected devices are never activated, whatever the source.
    if (device.id == 0 || device.state == Disconnected)
        return;
    emit deviceActivated(device, code);
}

void WidgetDeviceTree::activateShown(uint32_t id, DeviceType kind, int code)
{
    // The device is looked up again when the action fires, since the tree may have been rebuilt
    // while the menu was open. A device whose type has changed drops the request.
    QTreeWidgetItem* item = findItem(id);
    if (!item)
        return;
    const Device device = deviceAt(indexFromItem(item));
    if (device.devType == kind)
        activate(device, code);
}

void WidgetDeviceTree::doubleClickedItem(QModelIndex model)
{
    activate(deviceAt(model), 0);
}

void WidgetDeviceTree::openProperties()
{
    activate(deviceAt(currentIndex()), 0);
}

void WidgetDeviceTree::openParams()
{
    // Code 1 is the one the menu's "Show all registers" entry passes.
    activate(deviceAt(currentIndex()), 1);
}

QMenu* WidgetDeviceTree::createContextMenu(const QPoint& pos)
{
    auto* menu = new QMenu(tr("Connected devices"), this);
    const Device device = deviceAt(indexAt(pos));
    if (device.id != 0) {
        // Only the id and type are captured, not the item, which a rebuild would delete.
        const uint32_t id = device.id;
        const DeviceType kind = device.devType;
        const bool bus = kind == BusDevice;
        QAction* open = menu->addAction(bus ? tr("Edit properties...") : tr("Open device dialog..."));
        open->setStatusTip(bus ? tr("Opens device properties dialog") : tr("Opens device dialog"));
        QFont bold = open->font();
        bold.setBold(true);
        open->setFont(bold);
        connect(open, &QAction::triggered, this, [this, id, kind] { activateShown(id, kind, 0); });
        if (bus) {
            QAction* registers = menu->addAction(tr("Show all registers"));
            registers->setStatusTip(tr("Displays all device registers"));
            connect(registers, &QAction::triggered, this, [this, id, kind] { activateShown(id, kind, 1); });
        }
    }
    QAction* refresh = menu->addAction(m_refreshIcon, tr("Refresh sensors"));
    refresh->setStatusTip(tr("Refresh sensor list"));
    connect(refresh, &QAction::triggered, this, &WidgetDeviceTree::resetSensors);
    return menu;
}

void WidgetDeviceTree::customMenuRequested(QPoint pos)
{
    // The tree, and with it the menu, may be gone when exec returns.
    QPointer<QMenu> menu = createContextMenu(pos);
    menu->exec(viewport()->mapToGlobal(pos));
    // Deleting through the guarded pointer does nothing when the menu is already gone.
    delete menu.data();
}

void WidgetDeviceTree::resetSensors()
{
    // The tree empties at once and stays empty until the next device list arrives through
    // updateItems.
    clear();
    emit sensorsReset();
}
