// The device tree window on device lists made up here: the tree built from the parent
// ids (also from lists that are not sound), the texts of its rows, state changes, what a
// double-click and the context menu open, and the transmitter volumes it opens by itself.

#include <QtTest>

#include <QAction>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>

#include "config.h"
#include "devicetreebuilder.h"
#include "serialportwrapper.h"
#include "serialworkerhooks.h"
#include "viewsfixture.h"
#include "widgetdevicetree.h"

using namespace ViewsFixture;

namespace {

// Builds one device record for the test lists. The name is copied with qstrncpy, so a name longer
// than the field is cut to fit with a terminating zero. Parent 0 makes a top-level device in the
// builder cases below.
Device makeDevice(uint32_t id, const char* name, uint32_t parent = 0, DeviceType kind = BusDevice,
                  DeviceState state = Connected, uint32_t hash = 0)
{
    Device d;
    d.id = id;
    qstrncpy(d.name, name, sizeof(d.name));
    d.parentId = parent;
    d.devType = kind;
    d.state = state;
    d.hash = hash;
    return d;
}

// Copies a Qt vector into the Vector type that DeviceTreeBuilder::build and updateItems take,
// keeping the order, since several cases depend on the order in which devices are listed.
Vector<Device> listOf(const QVector<Device>& devices)
{
    Vector<Device> list;
    for (const Device& d : devices)
        list.append(d);
    return list;
}

// The rows as "name/depth" in display order.
QStringList shape(const QVector<DeviceTreeNode>& nodes)
{
    // node.parent is an index into nodes, negative for a top-level row. A mismatch adds an extra
    // "wrong parent" row, so the comparison with the expected rows fails and shows where.
    QStringList rows;
    for (const DeviceTreeNode& node : nodes) {
        rows << QStringLiteral("%1/%2").arg(QString::fromLatin1(node.device.name)).arg(node.depth);
        // A row's parent row holds its parent device.
        if (node.parent >= 0 && nodes.at(node.parent).device.id != node.device.parentId)
            rows << QStringLiteral("wrong parent");
    }
    return rows;
}

// The tree's rows as "name/depth" in display order.
QStringList shape(const QTreeWidget& tree)
{
    // QTreeWidgetItemIterator walks items in pre-order, parents before their children, which
    // matches the top-to-bottom display order. Depth is counted by walking up the parent chain, so
    // a top-level item is 0.
    QStringList rows;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++depth;
        rows << QStringLiteral("%1/%2").arg((*it)->text(0)).arg(depth);
    }
    return rows;
}

QTreeWidgetItem* rowOf(const QTreeWidget& tree, const QString& name, int occurrence = 0)
{
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
        // occurrence is decremented on each name match, so 0 returns the first match and 1 the
        // second. With two "S" rows, rowOf(tree, "S", 1) skips the first S (occurrence goes from 1
        // to 0) and returns the next; it returns null when there are fewer matches.
        if ((*it)->text(0) == name && occurrence-- == 0)
            return *it;
    }
    return nullptr;
}

Device recordOf(QTreeWidgetItem* item)
{
    // Reads the device record kept on the item under kDeviceRole in column 0; a null item yields a
    // default Device, so checks on a missing row fail on values instead of crashing.
    return item ? item->data(0, WidgetDeviceTree::kDeviceRole).value<Device>() : Device();
}

bool hasIcon(QTreeWidgetItem* item, const QIcon& icon)
{
    // Icons are compared by cacheKey, which copies of one QIcon share, so this tells whether the
    // row carries exactly the tree's connected or disconnected icon; a null item never matches.
    return item && item->icon(0).cacheKey() == icon.cacheKey();
}

QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << a->text();
    return texts;
}

// Returns the first action with exactly this text, or null when the menu has none.
QAction* actionNamed(const QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

// Parses "98:1 99:2:d": transmitter volumes by id and mount serial, ":d" disconnected.
Vector<Device> volumes(const QString& text)
{
    // Each space-separated part is id:hash with an optional third field. Missing fields read as
    // empty, so the id or hash becomes 0, and no third field means Connected. "98:1 99:2:d" yields
    // transmitter 98 with hash 1, connected, and transmitter 99 with hash 2, disconnected, both
    // named "Radio" and top-level.
    QVector<Device> devices;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList f = part.split(QLatin1Char(':'));
        devices << makeDevice(f.value(0).toUInt(), "Radio", 0, Transmitter,
                              f.value(2) == QLatin1String("d") ? Disconnected : Connected, f.value(1).toUInt());
    }
    return listOf(devices);
}

// Opens the tree's context menu at pos as the user does and runs `whileOpen` with it.
void withContextMenu(WidgetDeviceTree* tree, const QPoint& pos, std::function<void(QMenu*)> whileOpen)
{
    // The single-shot timer is queued before the signal is emitted, so it fires while the menu
    // that customContextMenuRequested makes the tree open is the active popup. whileOpen then runs
    // with the menu really open, and closing the menu lets the emit return. ran stays false if no
    // popup was active when the timer fired.
    bool ran = false;
    QTimer::singleShot(0, tree, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu) {
            ran = true;
            whileOpen(menu);
            menu->close();
        }
    });
    emit tree->customContextMenuRequested(pos);
    QVERIFY(ran);
}

} // namespace

// Each private slot is a test run by QTEST_MAIN; each _data slot feeds the rows of the test with
// the same name, and init runs before every test.
class TestDeviceTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void build_data();
    void build();
    void texts_data();
    void texts();

    void treeOfReceiverAndSensors();
    void cyclicListShowsWhatLeadsToTheHost();
    void stateChanges();
    void doubleClick_data();
    void doubleClick();
    void menuEntries_data();
    void menuEntries();
    void menuActsOnTheTreeAsItIsThen_data();
    void menuActsOnTheTreeAsItIsThen();
    void refreshSensors();
    void windowBus();

    void autoOpen_data();
    void autoOpen();
    void autoOpenAfterTheRebuild();
    void autoOpenSkipsVolumeGoneMeanwhile();

private:
    // The fixture's serial worker, shared by all tests; tests emit its deviceStateChanged signal
    // in place of real state reports.
    SerialPortWrapper* m_worker = nullptr;
};

void TestDeviceTree::initTestCase()
{
    // Registers Device for QVariant and queued signal arguments, which the QFETCH columns, the
    // QSignalSpy values and the worker's signals need.
    qRegisterMetaType<Device>("Device");
    // The tree follows the serial worker's state changes; the worker runs without a port.
    installSerialWorker();
    openDatabase();
    m_worker = serialWorker();
    QVERIFY(m_worker);
}

void TestDeviceTree::init()
{
    // Config is one shared instance and some tests turn autoOpenTx off; resetting it here makes
    // each test start with automatic opening on.
    Config::getInstance()->autoOpenTx = true;
}

void TestDeviceTree::build_data()
{
    QTest::addColumn<QVector<Device>>("devices");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("receiver with two sensors")
        << QVector<Device>{makeDevice(100, "Receiver"), makeDevice(200, "Vario", 100), makeDevice(300, "Gps", 100)}
        << QStringList{"Receiver/0", "Vario/1", "Gps/1"};
    // A child listed before its parent still ends up below it, and the other top-level device
    // keeps its place after that subtree.
    QTest::newRow("children listed before their parent")
        << QVector<Device>{makeDevice(200, "Vario", 100), makeDevice(100, "Receiver"), makeDevice(7, "Box")}
        << QStringList{"Receiver/0", "Vario/1", "Box/0"};
    // A device whose parent id is absent from the list has no path to a top-level device and is
    // left out.
    QTest::newRow("parent not in the list") << QVector<Device>{makeDevice(5, "Lost", 77), makeDevice(6, "Host")}
                                            << QStringList{"Host/0"};
    // A device with id 0 is left out even though its parent is listed.
    QTest::newRow("pending port without id") << QVector<Device>{makeDevice(100, "Hub"), makeDevice(0, "Port", 100)}
                                             << QStringList{"Hub/0"};
    // Two devices that are each other's parent never reach a top-level device, so the tree is
    // empty.
    QTest::newRow("cycle away from the host")
        << QVector<Device>{makeDevice(1, "A", 2), makeDevice(2, "B", 1)} << QStringList();
    // Self has id 5 and parent 5; only the first device with id 5, which is top-level, appears.
    QTest::newRow("device its own parent") << QVector<Device>{makeDevice(5, "Hub"), makeDevice(5, "Self", 5)}
                                           << QStringList{"Hub/0"};
    // "Again" reuses id 1 with parent 2, so following parents goes 1, 2, 1 without end; A and B
    // are expected once and Again is dropped.
    QTest::newRow("cycle through a repeated id")
        << QVector<Device>{makeDevice(1, "A"), makeDevice(2, "B", 1), makeDevice(1, "Again", 2)}
        << QStringList{"A/0", "B/1"};
    // Both devices with id 3 are kept, one under each parent, each inside its parent's subtree.
    QTest::newRow("one id below two parents")
        << QVector<Device>{makeDevice(1, "P1"), makeDevice(2, "P2"), makeDevice(3, "S", 1), makeDevice(3, "S", 2)}
        << QStringList{"P1/0", "S/1", "P2/0", "S/1"};

    // A chain longer than the registry can hold stops at the depth limit.
    QVector<Device> chain;
    QStringList chainRows;
    // D1 has parent 0 and is top-level, and each Di is the child of D(i-1) at depth i-1. Rows are
    // expected only up to D(kMaxDepth) at depth kMaxDepth-1, so the rest of the chain is left out.
    for (uint32_t i = 1; i <= 20; ++i) {
        chain << makeDevice(i, qPrintable(QStringLiteral("D%1").arg(i)), i - 1);
        if (int(i) <= DeviceTreeBuilder::kMaxDepth)
            chainRows << QStringLiteral("D%1/%2").arg(i).arg(i - 1);
    }
    QTest::newRow("chain beyond the depth limit") << chain << chainRows;
}

void TestDeviceTree::build()
{
    QFETCH(QVector<Device>, devices);
    QFETCH(QStringList, rows);
    // The builder output is checked for order and depth and, through shape, for each node's parent
    // index pointing at its parent device.
    QCOMPARE(shape(DeviceTreeBuilder::build(listOf(devices))), rows);
}

void TestDeviceTree::texts_data()
{
    QTest::addColumn<Device>("device");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("info");

    Device sensor = makeDevice(0x0001A401u, "Vario");
    sensor.versionH = 1;
    sensor.versionL = 2;
    sensor.versionHW = 0x0100;
    // The expected info shows the id split into its 16-bit halves, low half first, each as five
    // decimal digits: 0x0001A401 gives 41985 and 1.
    QTest::newRow("bus device") << sensor << "Vario" << "ID: [41985:00001], Version  1.02, HW  1.00";

    // In these rows the version bytes show in hexadecimal: versionH 0x12 and versionL 0xAB give
    // "12.AB", and versionHW 0x0A0B gives " A.0B". Id 0xFFFF0007 gives 00007 and 65535, and an
    // empty name is shown as "Device".
    Device box = makeDevice(0xFFFF0007u, "", 0, TerminalBox);
    box.versionH = 0x12;
    box.versionL = 0xAB;
    box.versionHW = 0x0A0B;
    QTest::newRow("terminal box without a name") << box << "Device" << "ID: [00007:65535], Version 12.AB, HW  A.0B";

    // A transmitter row shows only "Version", with no id or hardware part.
    Device radio = makeDevice(98, "Unknown Transmitter", 0, Transmitter);
    radio.versionH = 4;
    radio.versionL = 5;
    QTest::newRow("transmitter volume") << radio << "Unknown Transmitter" << "Version 4.05";
    // versionL 27 shows as "27", so a transmitter's minor version is expected in decimal, padded
    // to two digits as 5 becomes "05".
    radio.versionL = 27;
    QTest::newRow("two-digit minor") << radio << "Unknown Transmitter" << "Version 4.27";

    Device full = makeDevice(3, "");
    memset(full.name, 'x', sizeof(full.name)); // no terminating zero
    // The displayed name is expected to stop after kDeviceNameSize characters even though no zero
    // ends it.
    QTest::newRow("name without end") << full << QString(kDeviceNameSize, QLatin1Char('x'))
                                      << "ID: [00003:00000], Version  0.00, HW  0.00";
}

void TestDeviceTree::texts()
{
    QFETCH(Device, device);
    QFETCH(QString, name);
    QFETCH(QString, info);
    QCOMPARE(DeviceTreeBuilder::displayName(device), name);
    QCOMPARE(DeviceTreeBuilder::infoText(device), info);

    // The window's row says the same.
    WidgetDeviceTree tree;
    // A list with one top-level device gives exactly one top-level row, whose two columns carry
    // the same texts as the builder functions.
    tree.updateItems(listOf({device}));
    QCOMPARE(tree.topLevelItemCount(), 1);
    QCOMPARE(tree.topLevelItem(0)->text(0), name);
    QCOMPARE(tree.topLevelItem(0)->text(1), info);
}

void TestDeviceTree::treeOfReceiverAndSensors()
{
    WidgetDeviceTree tree;
    // The header texts, no root decoration, no expanding on double-click and a custom context menu
    // policy are all expected from the constructor.
    QCOMPARE(tree.headerItem()->text(0), QStringLiteral("Device"));
    QCOMPARE(tree.headerItem()->text(1), QStringLiteral("Info"));
    QVERIFY(!tree.rootIsDecorated());
    QVERIFY(!tree.expandsOnDoubleClick());
    QCOMPARE(tree.contextMenuPolicy(), Qt::CustomContextMenu);

    const Device receiver = makeDevice(100, "Receiver");
    tree.updateItems(listOf({receiver, makeDevice(200, "Vario", 100, BusDevice, Disconnected),
                             makeDevice(300, "Gps", 100)}));
    QCOMPARE(shape(tree), QStringList({"Receiver/0", "Vario/1", "Gps/1"}));
    QTreeWidgetItem* top = tree.topLevelItem(0);
    // Parents are shown expanded, and each row's icon follows its own device state.
    QVERIFY(top->isExpanded());
    QVERIFY(hasIcon(top, tree.connectedIcon()));
    QVERIFY(hasIcon(top->child(0), tree.disconnectedIcon()));
    QVERIFY(hasIcon(top->child(1), tree.connectedIcon()));
    // deviceAt works from a model index; here row 0, column 1 (the Receiver row's info cell) still
    // yields the stored Receiver record.
    const Device stored = WidgetDeviceTree::deviceAt(tree.model()->index(0, 1));
    QCOMPARE(stored.id, receiver.id);
    QCOMPARE(QString::fromLatin1(stored.name), QStringLiteral("Receiver"));

    // A new list replaces the tree.
    tree.updateItems(listOf({makeDevice(7, "Box", 0, TerminalBox)}));
    QCOMPARE(shape(tree), QStringList({"Box/0"}));
    // An empty list clears every row.
    tree.updateItems(Vector<Device>());
    QCOMPARE(tree.topLevelItemCount(), 0);
}

void TestDeviceTree::cyclicListShowsWhatLeadsToTheHost()
{
    WidgetDeviceTree tree;
    // A, B and C form a cycle with no top-level device, and Loop reuses id 9 as its own parent;
    // only Host and its child Below remain.
    tree.updateItems(listOf({makeDevice(1, "A", 3), makeDevice(2, "B", 1), makeDevice(3, "C", 2),
                             makeDevice(9, "Host"), makeDevice(9, "Loop", 9), makeDevice(4, "Below", 9)}));
    QCOMPARE(shape(tree), QStringList({"Host/0", "Below/1"}));
}

void TestDeviceTree::stateChanges()
{
    WidgetDeviceTree tree;
    // The same id 3 appears under P1 and under P2, so one state change must reach both rows.
    tree.updateItems(listOf({makeDevice(1, "P1"), makeDevice(2, "P2"), makeDevice(3, "S", 1), makeDevice(3, "S", 2)}));
    QTreeWidgetItem* first = rowOf(tree, "S", 0);
    QTreeWidgetItem* second = rowOf(tree, "S", 1);
    QVERIFY(first && second && first->parent() != second->parent());

    // As the serial worker reports them, from its thread.
    emit m_worker->deviceStateChanged(3, Disconnected);
    // QTRY waits until the change has been delivered. Both S rows change, P1 is untouched, and the
    // stored record's state follows.
    QTRY_VERIFY(hasIcon(first, tree.disconnectedIcon()) && hasIcon(second, tree.disconnectedIcon()));
    QVERIFY(hasIcon(rowOf(tree, "P1"), tree.connectedIcon()));
    QCOMPARE(recordOf(first).state, Disconnected);

    // Pending is expected to show the connected icon again.
    emit m_worker->deviceStateChanged(3, Pending);
    QTRY_VERIFY(hasIcon(first, tree.connectedIcon()) && hasIcon(second, tree.connectedIcon()));
    // A change for P2 leaves its child S row as it was.
    emit m_worker->deviceStateChanged(2, Disconnected);
    QTRY_VERIFY(hasIcon(rowOf(tree, "P2"), tree.disconnectedIcon()));
    QVERIFY(hasIcon(second, tree.connectedIcon()));
}

void TestDeviceTree::doubleClick_data()
{
    QTest::addColumn<int>("listedState");
    QTest::addColumn<int>("changedTo"); // -1: no state change
    QTest::addColumn<bool>("activated");
    // Activation depends on the state the row has when it is clicked. A device listed connected
    // that then stops answering is not opened; one listed disconnected that answers again is.
    QTest::newRow("connected") << int(Connected) << -1 << true;
    QTest::newRow("disconnected") << int(Disconnected) << -1 << false;
    QTest::newRow("stopped answering") << int(Connected) << int(Disconnected) << false;
    QTest::newRow("answering again") << int(Disconnected) << int(Connected) << true;
}

void TestDeviceTree::doubleClick()
{
    QFETCH(int, listedState);
    QFETCH(int, changedTo);
    QFETCH(bool, activated);

    WidgetDeviceTree tree;
    tree.resize(400, 200);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    tree.updateItems(listOf({makeDevice(100, "Receiver"),
                             makeDevice(200, "Vario", 100, BusDevice, DeviceState(listedState))}));
    QSignalSpy spy(&tree, &WidgetDeviceTree::deviceActivated);
    QTreeWidgetItem* vario = rowOf(tree, "Vario");
    if (changedTo >= 0) {
        emit m_worker->deviceStateChanged(200, changedTo);
        QTRY_COMPARE(int(recordOf(vario).state), changedTo);
    }

    // On the info column: the row counts.
    const QRect rect = tree.visualItemRect(vario);
    // A point 5 pixels into the info column, at the height of the Vario row.
    const QPoint info(tree.header()->sectionPosition(1) + 5, rect.center().y());
    // The first click of a double-click arrives as a press of its own.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, info);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, info);
    QCOMPARE(spy.count(), activated ? 1 : 0);
    // The receiver row stays expanded through the clicks.
    QVERIFY(rowOf(tree, "Receiver")->isExpanded());
    if (activated) {
        // The activation carries the record with id 200 and code 0.
        QCOMPARE(spy.at(0).at(0).value<Device>().id, 200u);
        QCOMPARE(spy.at(0).at(1).toInt(), 0);
    }

    // The current row through the slots.
    tree.setCurrentItem(vario);
    // openProperties and openParams act on the current row, each adding one activation for a
    // connected device. The spy then holds three: double-click 0, properties 0, params 1.
    tree.openProperties();
    tree.openParams();
    QCOMPARE(spy.count(), activated ? 3 : 0);
    if (activated)
        QCOMPARE(spy.at(2).at(1).toInt(), 1);

    // Double-click on empty space, no current row: nothing.
    spy.clear();
    // 3 pixels above the viewport's bottom lies below the two rows, so no item is hit.
    const QPoint empty(5, tree.viewport()->height() - 3);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, empty);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, empty);
    // With no current item, openProperties must not emit either.
    tree.setCurrentItem(nullptr);
    tree.openProperties();
    QCOMPARE(spy.count(), 0);
}

void TestDeviceTree::menuEntries_data()
{
    // -1 puts the click on empty space; the device is still listed, made with kind value 0.
    QTest::addColumn<int>("kind"); // -1: empty space
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("tips");
    const QString refresh = QStringLiteral("Refresh sensors");
    const QString refreshTip = QStringLiteral("Refresh sensor list");
    // A bus device gets two entries of its own and each other kind shown gets one dialog entry;
    // every menu ends with the refresh entry.
    QTest::newRow("bus device") << int(BusDevice)
                                << QStringList{"Edit properties...", "Show all registers", refresh}
                                << QStringList{"Opens device properties dialog", "Displays all device registers",
                                               refreshTip};
    QTest::newRow("terminal box") << int(TerminalBox) << QStringList{"Open device dialog...", refresh}
                                  << QStringList{"Opens device dialog", refreshTip};
    QTest::newRow("transmitter") << int(Transmitter) << QStringList{"Open device dialog...", refresh}
                                 << QStringList{"Opens device dialog", refreshTip};
    QTest::newRow("GPS logger") << int(GpsLogger) << QStringList{"Open device dialog...", refresh}
                                << QStringList{"Opens device dialog", refreshTip};
    QTest::newRow("empty space") << -1 << QStringList{refresh} << QStringList{refreshTip};
}

void TestDeviceTree::menuEntries()
{
    QFETCH(int, kind);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, tips);

    Config::getInstance()->autoOpenTx = false;
    WidgetDeviceTree tree;
    tree.resize(400, 200);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    // qMax turns -1 into 0, so a device row exists in every case.
    tree.updateItems(listOf({makeDevice(5, "Dev", 0, DeviceType(qMax(kind, 0)))}));
    const QPoint pos = kind < 0 ? QPoint(5, tree.viewport()->height() - 3)
                                : tree.visualItemRect(tree.topLevelItem(0)).center();

    // createContextMenu returns a menu the test owns; the scoped pointer deletes it.
    QScopedPointer<QMenu> menu(tree.createContextMenu(pos));
    QCOMPARE(menu->title(), QStringLiteral("Connected devices"));
    QCOMPARE(actionTexts(menu.data()), texts);
    QStringList seenTips;
    for (const QAction* a : menu->actions())
        seenTips << a->statusTip();
    QCOMPARE(seenTips, tips);
    // The first entry is bold only when the click is on a row; on empty space the only entry,
    // refresh, is not bold.
    QCOMPARE(menu->actions().first()->font().bold(), kind >= 0);
    // The refresh entry, last in every case, carries an icon.
    QVERIFY(!menu->actions().last()->icon().isNull());

    // The same entries in the menu the tree opens itself.
    QStringList shown;
    // A real context-menu request at the same point shows the same entries.
    withContextMenu(&tree, pos, [&](QMenu* open) { shown = actionTexts(open); });
    QCOMPARE(shown, texts);
}

void TestDeviceTree::menuActsOnTheTreeAsItIsThen_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("change"); // what happens while the menu is open
    QTest::addColumn<QString>("expected"); // "" nothing, else "<name>:<code>"
    // The entry is triggered after the change, while the menu is still open. The result follows
    // the tree at that moment: a device that is gone, disconnected or now of a kind without that
    // entry yields no activation.
    QTest::newRow("open") << "Edit properties..." << "" << "Vario:0";
    QTest::newRow("registers") << "Show all registers" << "" << "Vario:1";
    // Renamed keeps id 200 but is now top-level; the activation reports id 200 with the new name.
    QTest::newRow("rebuilt with the device") << "Edit properties..." << "renamed" << "Renamed:0";
    QTest::newRow("rebuilt without the device") << "Show all registers" << "gone" << "";
    QTest::newRow("stopped answering") << "Edit properties..." << "disconnected" << "";
    QTest::newRow("id now another kind") << "Show all registers" << "other kind" << "";
}

void TestDeviceTree::menuActsOnTheTreeAsItIsThen()
{
    QFETCH(QString, entry);
    QFETCH(QString, change);
    QFETCH(QString, expected);

    Config::getInstance()->autoOpenTx = false;
    WidgetDeviceTree tree;
    tree.resize(400, 200);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    tree.updateItems(listOf({makeDevice(100, "Receiver"), makeDevice(200, "Vario", 100)}));
    QSignalSpy spy(&tree, &WidgetDeviceTree::deviceActivated);

    const QPoint pos = tree.visualItemRect(rowOf(tree, "Vario")).center();
    // The change is made from inside the open menu, before the entry is triggered.
    withContextMenu(&tree, pos, [&](QMenu* menu) {
        if (change == QLatin1String("renamed"))
            tree.updateItems(listOf({makeDevice(200, "Renamed"), makeDevice(100, "Receiver")}));
        else if (change == QLatin1String("gone"))
            tree.updateItems(listOf({makeDevice(100, "Receiver")}));
        else if (change == QLatin1String("disconnected"))
            emit m_worker->deviceStateChanged(200, Disconnected);
        else if (change == QLatin1String("other kind"))
            tree.updateItems(listOf({makeDevice(200, "Vario", 0, GpsLogger)}));
        // The state report may arrive through the event loop, so wait until the row's record shows
        // it before triggering.
        if (change == QLatin1String("disconnected"))
            QTRY_COMPARE(recordOf(rowOf(tree, "Vario")).state, Disconnected);
        QAction* action = actionNamed(menu, entry);
        QVERIFY(action);
        action->trigger();
    });

    if (expected.isEmpty()) {
        QCOMPARE(spy.count(), 0);
        return;
    }
    QCOMPARE(spy.count(), 1);
    const Device device = spy.at(0).at(0).value<Device>();
    // Compared as "name:code", e.g. "Vario:1" for Show all registers on the unchanged tree.
    QCOMPARE(QStringLiteral("%1:%2").arg(QString::fromLatin1(device.name)).arg(spy.at(0).at(1).toInt()), expected);
    QCOMPARE(device.id, 200u);
}

void TestDeviceTree::refreshSensors()
{
    // Attaching links the tree with bus.manager, whose deviceAdded fills the tree.
    Bus bus;
    WidgetDeviceTree tree;
    bus.attach(&tree);
    QSignalSpy resets(&bus.manager, &WidgetManager::resetSensorsRequest);
    bus.manager.deviceAdded(listOf({makeDevice(100, "Receiver"), makeDevice(200, "Vario", 100)}));
    QCOMPARE(shape(tree), QStringList({"Receiver/0", "Vario/1"}));

    // A point outside the viewport hits no row; the refresh entry is still offered there.
    QScopedPointer<QMenu> menu(tree.createContextMenu(QPoint(-10, -10)));
    actionNamed(menu.data(), QStringLiteral("Refresh sensors"))->trigger();
    // Refresh clears the tree at once and sends exactly one reset request to the manager.
    QCOMPARE(tree.topLevelItemCount(), 0);
    QCOMPARE(resets.count(), 1);
}

void TestDeviceTree::windowBus()
{
    Bus bus;
    WidgetDeviceTree tree;
    bus.attach(&tree);
    // Through the bus, activating the current row reaches the manager as activateDeviceRequest,
    // with the device and code 1 for openParams.
    QSignalSpy requests(&bus.manager, &WidgetManager::activateDeviceRequest);
    bus.manager.deviceAdded(listOf({makeDevice(9, "Logger", 0, GpsLogger)}));
    tree.setCurrentItem(tree.topLevelItem(0));
    tree.openParams();
    QCOMPARE(requests.count(), 1);
    QCOMPARE(requests.at(0).at(0).value<Device>().devType, GpsLogger);
    QCOMPARE(requests.at(0).at(1).toInt(), 1);

    // Layout: nothing of its own.
    QCOMPARE(QJsonDocument::fromJson(saveEntry(&tree, "TAVOBusDevices")).object(),
             QJsonObject({{"Type", "TAVOBusDevices"}}));
    // Loading an entry with an extra member x still succeeds.
    Entry entry(QByteArray("{\"Type\":\"TAVOBusDevices\",\"x\":1}"));
    QCOMPARE(tree.load(entry.members()), ErrorCode(ERR_OK));
}

void TestDeviceTree::autoOpen_data()
{
    QTest::addColumn<QStringList>("lists"); // volumes per list; "off " before: setting off
    QTest::addColumn<QList<int>>("opened"); // activations after each list

    // The opened counts are cumulative spy counts: mount serial 1 seen three times opens once.
    QTest::newRow("once per mount") << QStringList{"98:1", "98:1", "98:1"} << QList<int>{1, 1, 1};
    // An empty list in between does not make the same mount open again.
    QTest::newRow("same mount after an empty list")
        << QStringList{"98:1", "", "98:1"} << QList<int>{1, 1, 1};
    // A new serial for the same id counts as a new mount and opens once more.
    QTest::newRow("mounted again") << QStringList{"98:1", "", "98:2", "98:2"} << QList<int>{1, 1, 2, 2};
    // 99 with serial 2 appearing beside 98 opens only 99, for a total of 2.
    QTest::newRow("other volume beside it") << QStringList{"98:1", "98:1 99:2"} << QList<int>{1, 2};
    QTest::newRow("two at once") << QStringList{"98:1 99:2"} << QList<int>{2};
    QTest::newRow("setting off") << QStringList{"off 98:1", "off 98:1"} << QList<int>{0, 0};
    // A mount first seen while the setting was off still opens once the setting is on, and then
    // not again.
    QTest::newRow("setting switched on") << QStringList{"off 98:1", "98:1", "98:1"} << QList<int>{0, 1, 1};
    // A disconnected volume is not opened; it is opened once it is listed as connected.
    QTest::newRow("disconnected volume") << QStringList{"98:1:d", "98:1:d", "98:1"} << QList<int>{0, 0, 1};
}

void TestDeviceTree::autoOpen()
{
    QFETCH(QStringList, lists);
    QFETCH(QList<int>, opened);

    WidgetDeviceTree tree;
    QSignalSpy spy(&tree, &WidgetDeviceTree::deviceActivated);
    for (int i = 0; i < lists.size(); ++i) {
        QString text = lists.at(i);
        // The setting is set before each list, so "off " applies only to that list.
        Config::getInstance()->autoOpenTx = !text.startsWith(QLatin1String("off "));
        text.remove(QStringLiteral("off "));
        tree.updateItems(volumes(text));
        // QTRY waits for the activations expected after this list. processEvents then lets any
        // further queued activation run, so an extra one would show.
        QTRY_COMPARE(spy.count(), opened.at(i));
        // Nothing more follows.
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), opened.at(i));
    }
    for (const QList<QVariant>& args : spy) {
        // Every automatic open is of a transmitter with code 0.
        QCOMPARE(args.at(0).value<Device>().devType, Transmitter);
        QCOMPARE(args.at(1).toInt(), 0);
    }
}

void TestDeviceTree::autoOpenAfterTheRebuild()
{
    WidgetDeviceTree tree;
    QStringList seenTree;
    bool inRebuild = false;
    // The slot records the tree as it is when the activation arrives, and fails if that happens
    // while updateItems is still running.
    connect(&tree, &WidgetDeviceTree::deviceActivated, &tree, [&](const Device&, int) {
        seenTree = shape(tree);
        QVERIFY(!inRebuild);
    });
    QSignalSpy spy(&tree, &WidgetDeviceTree::deviceActivated);
    inRebuild = true;
    tree.updateItems(listOf({makeDevice(98, "Radio", 0, Transmitter, Connected, 1), makeDevice(100, "Receiver"),
                             makeDevice(200, "Vario", 100)}));
    inRebuild = false;
    // No activation comes during updateItems; it comes later from the event loop, and the tree
    // seen then is the full rebuilt one, with Radio top-level before Receiver.
    QCOMPARE(spy.count(), 0);
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(seenTree, QStringList({"Radio/0", "Receiver/0", "Vario/1"}));
    QCOMPARE(spy.at(0).at(0).value<Device>().id, 98u);
}

void TestDeviceTree::autoOpenSkipsVolumeGoneMeanwhile()
{
    WidgetDeviceTree tree;
    QSignalSpy spy(&tree, &WidgetDeviceTree::deviceActivated);
    // Gone again before the queued open.
    tree.updateItems(volumes(QStringLiteral("98:1")));
    // The list without the volume arrives before the queued open runs, and the open is then
    // dropped.
    tree.updateItems(volumes(QString()));
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 0);
    // Then it comes: opened once.
    tree.updateItems(volumes(QStringLiteral("98:1")));
    QTRY_COMPARE(spy.count(), 1);

    // Two volumes due; opening the first lets a list in that no longer has the second.
    WidgetDeviceTree other;
    QVector<uint32_t> openedIds;
    connect(&other, &WidgetDeviceTree::deviceActivated, &other, [&](const Device& device, int) {
        openedIds << device.id;
        // Inside the first activation, the slot replaces the list with one without 99, so the open
        // due for 99 is dropped and only 98 is opened.
        other.updateItems(volumes(QStringLiteral("98:1")));
    });
    other.updateItems(volumes(QStringLiteral("98:1 99:2")));
    QTRY_VERIFY(!openedIds.isEmpty());
    QCoreApplication::processEvents();
    // processEvents gives any remaining queued open the chance to run before the check.
    QCOMPARE(openedIds, QVector<uint32_t>({98}));
}

QTEST_MAIN(TestDeviceTree)
#include "tst_devicetree.moc"
