// The device tree in the main window's workspace with the real serial worker: a bus
// device simulated on a pseudo-terminal shows up and is opened through the main window,
// and is shown disconnected at once when its adapter is pulled out; a transmitter volume
// in a fake /sys and /proc tree is opened by itself once per mount, also across "Refresh
// sensors".

#include <QtTest>

#include <QMenu>

#include "busdevicesim.h"
#include "fakesystem.h"
#include "kadrelwidgetfactory.h"
#include "mainwindowfixture.h"
#include "modalanswerer.h"
#include "serialportwrapper.h"
#include "serialworkerhooks.h"
#include "shellregistry.h"
#include "telemetryviews.h"
#include "transmitterchecker.h"
#include "widgetdevicetree.h"

using namespace FakeVolumes;

namespace {

// What the main window opened through the registered device windows.
QStringList g_opened;

ShellRegistry::BusWindow busWindow(const Device& device, bool parameterTable)
{
    g_opened << QStringLiteral("%1:%2").arg(parameterTable ? "params" : "config").arg(device.id);
    return ShellRegistry::BusWindow();
}

QWidget* wizard(const Device& transmitter, QWidget* parent)
{
    g_opened << QStringLiteral("wizard:") + transmitter.path;
    auto* window = new QWidget(parent, Qt::Window);
    window->setObjectName(QStringLiteral("Wizard"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

void closeWizards()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("Wizard"))
            w->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTreeWidgetItem* rowOf(const QTreeWidget* tree, const QString& name)
{
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
        if ((*it)->text(0) == name)
            return *it;
    }
    return nullptr;
}

// The index of the first device list from `from` on that holds (or lacks) the device; -1
// when there is none.
int listing(const QSignalSpy& spy, int from, uint32_t id, bool present)
{
    for (int i = from; i < spy.count(); ++i) {
        bool found = false;
        for (const Device& d : spy.at(i).at(0).value<Vector<Device>>())
            found = found || d.id == id;
        if (found == present)
            return i;
    }
    return -1;
}

bool lists(const QSignalSpy& spy, int from, uint32_t id, bool present)
{
    return listing(spy, from, id, present) >= 0;
}

// Activations of transmitters among the manager's requests.
int transmitterRequests(const QSignalSpy& spy)
{
    int count = 0;
    for (const QList<QVariant>& args : spy)
        count += args.at(0).value<Device>().devType == Transmitter ? 1 : 0;
    return count;
}

// Opens the tree's context menu at pos as the user does and triggers the entry.
bool triggerMenuEntry(WidgetDeviceTree* tree, const QPoint& pos, const QString& entry)
{
    bool triggered = false;
    QTimer::singleShot(0, tree, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions()) {
            if (a->text() == entry) {
                a->trigger();
                triggered = true;
            }
        }
        menu->close();
    });
    emit tree->customContextMenuRequested(pos);
    return triggered;
}

void doubleClick(QTreeWidget* tree, QTreeWidgetItem* item)
{
    const QPoint pos = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
}

} // namespace

class TestDeviceTreeDevices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void busDeviceShownAndOpened();
    void pulledAdapterShowsItsDevicesDisconnected();
    void transmitterOpenedOncePerMount();

private:
    FakeSystem* m_fake = nullptr;
    QString m_volume;
    ModalAnswerer* m_answerer = nullptr;
    MainWindow* m_window = nullptr;
    WidgetDeviceTree* m_tree = nullptr;
};

void TestDeviceTreeDevices::initTestCase()
{
    // The volume watcher starts with the serial worker and reads this root from then on.
    m_fake = new FakeSystem;
    m_fake->addDisk(QStringLiteral("sdb"));
    m_volume = m_fake->addVolume(QStringLiteral("media/CORVO"), config("4.5", 673));
    m_fake->setMounts({});
    TransmitterWatcher::setSystemRoot(m_fake->root());

    ShellRegistry& registry = ShellRegistry::instance();
    registry.devices.busConfiguration = [](const Device& device, SerialPortWrapper*, QWidget*) {
        return busWindow(device, false);
    };
    registry.devices.busParameterTable = [](const Device& device, SerialPortWrapper*, QWidget*) {
        return busWindow(device, true);
    };
    registry.devices.transmitterWizard = wizard;
    registerTelemetryViews(registry);
    QVERIFY(Fixture::setUp());
}

void TestDeviceTreeDevices::init()
{
    g_opened.clear();
    Config::getInstance()->autoOpenTx = true;
    m_answerer = new ModalAnswerer;
    m_window = new MainWindow;
    QVERIFY(m_window->isInitialised());
    QVERIFY(m_window->loadDefaultLayout());
    m_window->resize(1400, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // The built-in layout has one device tree.
    const QList<WidgetDeviceTree*> trees = m_window->findChildren<WidgetDeviceTree*>();
    QCOMPARE(trees.size(), 1);
    m_tree = trees.first();
    QVERIFY(m_window->manager()->getWidgets().contains(m_tree));
}

void TestDeviceTreeDevices::cleanup()
{
    Config::setSerialPort(QString());
    // What the worker still reports of this test's port (a device pulled out at its end)
    // reaches this test's window and answerer, not the next test's.
    QMetaObject::invokeMethod(serialWorker(), [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::processEvents();
    m_fake->setMounts({});
    closeWizards();
    delete m_window;
    m_window = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_answerer;
}

void TestDeviceTreeDevices::cleanupTestCase()
{
    delete m_fake;
}

void TestDeviceTreeDevices::busDeviceShownAndOpened()
{
    BusDeviceSimulator sim;
    const BusDeviceSimulator::Identity me = sim.identity();
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QSignalSpy requests(m_window->manager(), &WidgetManager::activateDeviceRequest);
    QSignalSpy devices(m_window->manager(), &WidgetManager::deviceAddedRequest);

    Config::setSerialPort(sim.portName());
    const QString name = QString::fromLatin1(me.name);
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(m_tree, name), 20000);
    QTreeWidgetItem* row = rowOf(m_tree, name);
    QCOMPARE(row->text(1), QStringLiteral("ID: [41985:00001], Version  3.12, HW  1.05"));
    QCOMPARE(row->icon(0).cacheKey(), m_tree->connectedIcon().cacheKey());

    // A tree opened now gets the list at once, and the registry is kept.
    const int listsBefore = devices.count();
    QScopedPointer<IZeviLeafWidget> second(WidgetFactory::getCreator(QStringLiteral("TAVOBusDevices"))->create(nullptr));
    auto* other = qobject_cast<WidgetDeviceTree*>(second->asQWidget());
    QVERIFY(other);
    other->connectManager(m_window->manager());
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(other, name), 20000);
    QVERIFY(lists(devices, listsBefore, me.id, true));
    QVERIFY(!lists(devices, listsBefore, me.id, false));
    second.reset();

    // Double-click: the main window opens the configuration window.
    row = rowOf(m_tree, name);
    doubleClick(m_tree, row);
    QTRY_COMPARE(requests.count(), 1);
    QCOMPARE(requests.at(0).at(0).value<Device>().id, me.id);
    QCOMPARE(requests.at(0).at(1).toInt(), 0);

    // The context menu's registers: the parameter table.
    QVERIFY(triggerMenuEntry(m_tree, m_tree->visualItemRect(rowOf(m_tree, name)).center(),
                             QStringLiteral("Show all registers")));
    QCOMPARE(requests.count(), 2);
    QCOMPARE(requests.at(1).at(0).value<Device>().id, me.id);
    QCOMPARE(requests.at(1).at(1).toInt(), 1);
    QCOMPARE(g_opened, QStringList({QStringLiteral("config:%1").arg(me.id), QStringLiteral("params:%1").arg(me.id)}));

    // Silent: shown disconnected, and no longer opened.
    sim.setSilent(true);
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(m_tree, name)
                                 && rowOf(m_tree, name)->icon(0).cacheKey() == m_tree->disconnectedIcon().cacheKey(),
                             30000);
    doubleClick(m_tree, rowOf(m_tree, name));
    QVERIFY(triggerMenuEntry(m_tree, m_tree->visualItemRect(rowOf(m_tree, name)).center(),
                             QStringLiteral("Edit properties...")));
    QCoreApplication::processEvents();
    QCOMPARE(requests.count(), 2);
    QCOMPARE(g_opened.size(), 2);
    sim.stop();
}

void TestDeviceTreeDevices::pulledAdapterShowsItsDevicesDisconnected()
{
    Config::getInstance()->autoOpenTx = false;
    BusDeviceSimulator sim;
    const QString name = QString::fromLatin1(sim.identity().name);
    const QString radio = QStringLiteral("Unknown Transmitter");
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    m_fake->setMounts({{"/dev/sdb1", QFile::encodeName(m_volume)}});
    Config::setSerialPort(sim.portName());
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(m_tree, name) && rowOf(m_tree, radio), 20000);
    QCOMPARE(rowOf(m_tree, name)->icon(0).cacheKey(), m_tree->connectedIcon().cacheKey());
    QSignalSpy requests(m_window->manager(), &WidgetManager::activateDeviceRequest);

    // Without a port nothing is heard on the line: its device is gone at once, not after
    // the polls that can no longer be sent. The transmitter volume does not hang on it.
    sim.unplug();
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(m_tree, name)->icon(0).cacheKey() == m_tree->disconnectedIcon().cacheKey(),
                             10000);
    QCOMPARE(rowOf(m_tree, radio)->icon(0).cacheKey(), m_tree->connectedIcon().cacheKey());
    doubleClick(m_tree, rowOf(m_tree, name));
    QCoreApplication::processEvents();
    QCOMPARE(requests.count(), 0);
    // No device window is open: the main window tells of the failure.
    QTRY_VERIFY2(m_answerer->titles() == QStringList({"Critical Error"}), qPrintable(m_answerer->titles().join('|')));
}

void TestDeviceTreeDevices::transmitterOpenedOncePerMount()
{
    QSignalSpy requests(m_window->manager(), &WidgetManager::activateDeviceRequest);
    QSignalSpy devices(m_window->manager(), &WidgetManager::deviceAddedRequest);
    const QString radio = QStringLiteral("Unknown Transmitter");
    const QList<QPair<QByteArray, QByteArray>> mounted{{"/dev/sdb1", QFile::encodeName(m_volume)}};

    m_fake->setMounts(mounted);
    QTRY_COMPARE_WITH_TIMEOUT(transmitterRequests(requests), 1, 10000);
    QVERIFY(rowOf(m_tree, radio));
    QCOMPARE(rowOf(m_tree, radio)->text(1), QStringLiteral("Version 4.05"));
    const Device opened = requests.at(0).at(0).value<Device>();
    QCOMPARE(opened.path, m_volume);
    QCOMPARE(requests.at(0).at(1).toInt(), 0);
    QCOMPARE(g_opened, QStringList({QStringLiteral("wizard:") + m_volume}));
    closeWizards();

    // "Refresh sensors" empties the registry; the volume comes back, still the same mount.
    const int before = devices.count();
    QVERIFY(triggerMenuEntry(m_tree, QPoint(5, m_tree->viewport()->height() - 3),
                             QStringLiteral("Refresh sensors")));
    // The list that comes back may arrive in the same turn as the emptied one: look for it
    // after the emptied list, not after what has arrived so far.
    int emptied = -1;
    QTRY_VERIFY_WITH_TIMEOUT((emptied = listing(devices, before, opened.id, false)) >= 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(lists(devices, emptied + 1, opened.id, true) && rowOf(m_tree, radio), 10000);
    QCoreApplication::processEvents();
    QCOMPARE(transmitterRequests(requests), 1);

    // Unmounted and mounted again: a new mount, opened again.
    m_fake->setMounts({});
    QTRY_VERIFY_WITH_TIMEOUT(!rowOf(m_tree, radio), 10000);
    m_fake->setMounts(mounted);
    QTRY_COMPARE_WITH_TIMEOUT(transmitterRequests(requests), 2, 10000);
    QCOMPARE(g_opened.size(), 2);

    // With the setting off, a new mount is only listed.
    closeWizards();
    Config::getInstance()->autoOpenTx = false;
    m_fake->setMounts({});
    QTRY_VERIFY_WITH_TIMEOUT(!rowOf(m_tree, radio), 10000);
    m_fake->setMounts(mounted);
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(m_tree, radio), 10000);
    QCoreApplication::processEvents();
    QCOMPARE(transmitterRequests(requests), 2);

    // Opened by hand, it goes to the main window with code 0.
    doubleClick(m_tree, rowOf(m_tree, radio));
    QTRY_COMPARE(transmitterRequests(requests), 3);
    QCOMPARE(requests.last().at(1).toInt(), 0);
    QCOMPARE(g_opened.size(), 3);
}

QTEST_MAIN(TestDeviceTreeDevices)
#include "tst_devicetreedevices.moc"
