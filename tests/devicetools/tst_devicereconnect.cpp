// The way back after the USB adapter was pulled out, walked through the main window as a
// user does, with the simulated devices behind an adapter that is plugged in again under
// its name: the configuration window, the terminal-box dialog and the GPS-logger dialog
// (also pulled during a download) each recover without a restart of the program. A device
// that fails while the port stays open offers nothing to reconnect, and neither does the
// terminal-box dialog while its port works. The device windows and their boxes are
// dialogs of the main window for the window manager (kept above it).

#include "dialogsfixture.h"

#include "busdevicefixture.h"
#include "dialogqxtaska.h"
#include "dialogtrakon.h"
#include "dialogupdater.h"
#include "modalanswerer.h"
#include "qxtboxsim.h"
#include "selectabletableview.h"
#include "serialcombobox.h"
#include "serialparameters.h"
#include "simframes.h"
#include "telemetrydata.h"
#include "trakonsim.h"
#include "widgettavobusconfig.h"
#include "widgettavobusparams.h"

#include <QJSValue>
#include <QLabel>
#include <QQuickItem>
#include <QStatusBar>
#include <QWindow>

using namespace BusFixture;

namespace {

constexpr uint32_t kSensorId = 0x0001A401;

QByteArray dataRecord(uint8_t param, uint16_t raw, uint32_t time)
{
    const QByteArray frame = SimFrames::dataFrame(kSensorId, SimFrames::dataValue(param, 1, raw));
    return QxtCardBuilder::record(0xA0, frame.mid(1), time);
}

QxtCardImage card()
{
    QxtCardBuilder builder;
    QxtCardBuilder::Item flight;
    flight.name = "FLIGHT01.QXD";
    flight.content = dataRecord(1, 0x2064, 1000) + dataRecord(1, 0x20C8, 1500);
    flight.dateTime = QxtCardBuilder::fatDateTime(QDateTime(QDate(2026, 5, 17), QTime(14, 33, 42)));
    builder.addItem(4, flight);
    QxtCardBuilder::Item second = flight;
    second.name = "FLIGHT02";
    builder.addItem(4, second);
    return builder.build();
}

QLabel* portIcon(MainWindow* window)
{
    for (QLabel* label : window->statusBar()->findChildren<QLabel*>()) {
        if (label->toolTip().startsWith(QLatin1String("Serial port")))
            return label;
    }
    return nullptr;
}

// Picks `port` in the status bar's port chooser as the user does. A terminal is not among
// the ports the system lists: it is put in as such an item first.
bool choosePortInStatusBar(MainWindow* window, const QString& port)
{
    auto* chooser = window->statusBar()->findChild<SerialComboBox*>();
    if (!chooser)
        return false;
    chooser->addItem(port, QStringList{port, QStringLiteral("Simulated"), QStringLiteral("Kadrel tests")});
    const int index = chooser->count() - 1;
    chooser->setCurrentIndex(index);
    emit chooser->activated(index);
    return true;
}

// What the window manager needs to keep a window above the main window: a dialog of it,
// modal for the application.
QString aboveMainWindow(QWidget* window, QWidget* mainWindow)
{
    if (window->windowType() != Qt::Dialog)
        return QStringLiteral("window type %1").arg(int(window->windowType()));
    if (!window->windowHandle() || window->windowHandle()->transientParent() != mainWindow->windowHandle())
        return QStringLiteral("not transient for the main window");
    if (window->windowModality() != Qt::ApplicationModal && !window->isModal())
        return QStringLiteral("not modal");
    return QString();
}

// The same for a box over a device window.
QString aboveDeviceWindow(QWidget* box, QWidget* deviceWindow)
{
    if (box->windowType() != Qt::Dialog)
        return QStringLiteral("box type %1").arg(int(box->windowType()));
    if (!box->windowHandle() || !deviceWindow || box->windowHandle()->transientParent() != deviceWindow->windowHandle())
        return QStringLiteral("box not transient for its device window");
    return QString();
}

// The boxes the answerer met; the device windows, modal themselves, are left out.
QStringList boxTitles(const ModalAnswerer& answerer)
{
    QStringList titles;
    for (const ModalRecord& r : answerer.records) {
        if (r.kind == QLatin1String("box"))
            titles << r.title;
    }
    return titles;
}

// What a test says when the configuration window it waits on went: the program closes it
// on a device error, after a box that says which.
QString closedUnderTest(const ModalAnswerer& answerer)
{
    QStringList said;
    for (const ModalRecord& r : answerer.records) {
        if (r.kind == QLatin1String("box"))
            said << r.title + QStringLiteral(": ") + r.text;
    }
    return QStringLiteral("the configuration window closed under the test; boxes: %1")
        .arg(said.isEmpty() ? QStringLiteral("none") : said.join(QStringLiteral("; ")));
}

const ModalRecord* firstBox(const ModalAnswerer& answerer)
{
    for (const ModalRecord& r : answerer.records) {
        if (r.kind == QLatin1String("box"))
            return &r;
    }
    return nullptr;
}

// The device windows are the test's to drive; the answerer leaves them alone.
bool isDeviceWindow(QWidget* modal)
{
    return qobject_cast<DialogQXTaska*>(modal) || qobject_cast<DialogTRAKON*>(modal)
           || qobject_cast<DialogUpdater*>(modal) || qobject_cast<WidgetTavoBusConfig*>(modal)
           || qobject_cast<WidgetTavoBusParams*>(modal);
}

// Runs the steps of a walk on a dialog that runs modally; a walk that stopped short, or a
// load that did not end the dialog, closes it, so that the command that runs it returns.
template <typename Dialog, typename Steps>
void walkDialog(const QPointer<Dialog>& dialog, Steps steps)
{
    steps();
    if (!QTest::qWaitFor([&] { return dialog.isNull(); }, 20000) && dialog)
        dialog->close();
}

// Lets go of the port before the simulated device behind it goes, however the test ends:
// a device that goes under an open port is an adapter pulled out.
struct PortReleaser
{
    ~PortReleaser() { DialogsFixture::setPortAndWait(QString()); }
};

} // namespace

class TestDeviceReconnect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void configurationWindowAfterPull_data();
    void configurationWindowAfterPull();
    void terminalBoxDialogAfterPull_data();
    void terminalBoxDialogAfterPull();
    void gpsLoggerDialogAfterPull_data();
    void gpsLoggerDialogAfterPull();
    void deviceErrorWithPortOpen_data();
    void deviceErrorWithPortOpen();
    void otherDeviceWindowsStayAbove_data();
    void otherDeviceWindowsStayAbove();

private:
    // Waits until the worker lists the bus device as connected (again).
    bool waitForDevice(Bus& bus);

    MainWindow* m_window = nullptr;
    ModalAnswerer* m_answerer = nullptr;
};

void TestDeviceReconnect::initTestCase()
{
    DeviceSettings::setProgramLanguage("en");
    QVERIFY(DialogsFixture::setUp());
    m_window = new MainWindow;
    QVERIFY(m_window->isInitialised());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestDeviceReconnect::cleanupTestCase()
{
    delete m_window;
}

void TestDeviceReconnect::init()
{
    m_answerer = new ModalAnswerer;
    m_answerer->setHandler([](QWidget* modal, const ModalRecord&) { return isDeviceWindow(modal); });
}

void TestDeviceReconnect::cleanup()
{
    // The test's handler may hold what the test had on its stack.
    m_answerer->setHandler([](QWidget* modal, const ModalRecord&) { return isDeviceWindow(modal); });
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<WidgetTavoBusConfig*>(w) || qobject_cast<WidgetTavoBusParams*>(w))
            w->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(DialogsFixture::setPortAndWait(QString()));
    delete m_answerer;
    m_answerer = nullptr;
    QVERIFY(!QApplication::overrideCursor());
}

bool TestDeviceReconnect::waitForDevice(Bus& bus)
{
    Device found;
    QObject context;
    connect(SerialWorkerRelay::of(serialWorker()), &SerialWorkerRelay::deviceAdded, &context,
            [&](const Vector<Device>& devices) {
                for (const Device& d : devices) {
                    if (d.id == tuner().id && d.state == Connected)
                        found = d;
                }
            });
    if (!QTest::qWaitFor([&] { return found.id != 0; }, 20000))
        return false;
    bus.device = found;
    return true;
}

void TestDeviceReconnect::configurationWindowAfterPull_data()
{
    QTest::addColumn<bool>("reconnectInBox");
    QTest::newRow("same port chosen again") << false;
    QTest::newRow("Reconnect in the device error box") << true;
}

void TestDeviceReconnect::configurationWindowAfterPull()
{
    QFETCH(bool, reconnectInBox);
    Bus bus;
    PortReleaser releaser;
    QVERIFY(bus.start(true));
    DeviceSettings::setDefinitionFolder(bus.folder.devices);
    const QString adapter = bus.sim.adapterName();
    QCOMPARE(serialWorker()->parameters()->portName(), adapter);

    m_window->activateDevice(bus.device, 0);
    QPointer<WidgetTavoBusConfig> config = topLevel<WidgetTavoBusConfig>();
    QVERIFY(config && config->isVisible() && config->rootObject());
    const QString windowPlacement = aboveMainWindow(config, m_window);
    // The program closes the window on a device error: the wait then ends with a failure.
    QTRY_IMPL(!config || percentLoaded(config) == 100, 10000);
    QVERIFY2(config, qPrintable(closedUnderTest(*m_answerer)));
    QCOMPARE(percentLoaded(config), 100);

    QString boxPlacement = QStringLiteral("no box");
    m_answerer->setHandler([&](QWidget* modal, const ModalRecord& record) {
        if (isDeviceWindow(modal))
            return true;
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || record.title != QLatin1String("Device error"))
            return false;
        boxPlacement = aboveDeviceWindow(box, config);
        if (!reconnectInBox)
            return false; // Close
        // Plugged in again while the box is open.
        if (!bus.sim.plugBackIn())
            return false;
        return ModalAnswerer::clickButton(box, QStringLiteral("Reconnect"));
    });

    bus.sim.unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!config, 10000);
    QCOMPARE(boxTitles(*m_answerer), QStringList{"Device error"});
    QCOMPARE(firstBox(*m_answerer)->text, QStringLiteral("TAVO Bus: Device disconnected"));
    QStringList buttons = firstBox(*m_answerer)->buttons;
    buttons.sort();

    if (!reconnectInBox) {
        QTRY_VERIFY(!serialWorker()->parameters()->isOpen());
        QTRY_COMPARE(portIcon(m_window)->toolTip(), QStringLiteral("Serial port closed"));
        // Plugged in again; the same port is chosen in the status bar.
        QVERIFY2(bus.sim.plugBackIn(), qPrintable(bus.sim.errorString()));
        QCOMPARE(bus.sim.adapterName(), adapter);
        QVERIFY(choosePortInStatusBar(m_window, adapter));
    }
    QTRY_VERIFY_WITH_TIMEOUT(serialWorker()->parameters()->isOpen(), 10000);
    QTRY_COMPARE(portIcon(m_window)->toolTip(), QStringLiteral("Serial port connected"));
    QCOMPARE(serialWorker()->parameters()->portName(), adapter);

    // The device is back: its window opens and shows what the device holds.
    QVERIFY(waitForDevice(bus));
    m_window->activateDevice(bus.device, 0);
    config = topLevel<WidgetTavoBusConfig>();
    QVERIFY(config && config->isVisible() && config->rootObject());
    QTRY_IMPL(!config || percentLoaded(config) == 100, 10000);
    QVERIFY2(config, qPrintable(closedUnderTest(*m_answerer)));
    QCOMPARE(percentLoaded(config), 100);
    QTRY_IMPL(!config || pageItem(config, 2)->property("pValue").toInt() == -1200, 30000);
    QVERIFY2(config, qPrintable(closedUnderTest(*m_answerer)));
    QCOMPARE(pageItem(config, 2)->property("pValue").toInt(), -1200);
    QPointer<QQuickItem> mode = pageItem(config, 1)->findChild<QQuickItem*>(QStringLiteral("selectCombo"));
    QVERIFY(mode);
    QTRY_IMPL(!config || mode->property("currentText").toString() == QLatin1String("Slow"), 30000);
    QVERIFY2(config, qPrintable(closedUnderTest(*m_answerer)));
    QCOMPARE(mode->property("currentText").toString(), QStringLiteral("Slow"));
    config->writeParam(2, 321);
    QTRY_COMPARE_WITH_TIMEOUT(bus.sim.parameterBytes(257, 2), le(321, 2), 5000);
    // One box for the one failure, none of the main window's.
    QCOMPARE(boxTitles(*m_answerer), QStringList{"Device error"});
    QVERIFY2(config, qPrintable(closedUnderTest(*m_answerer)));
    config->close();
    QCOMPARE(buttons, QStringList({"Close", "Reconnect"}));
    QCOMPARE(windowPlacement, QString());
    QCOMPARE(boxPlacement, QString());
}

void TestDeviceReconnect::terminalBoxDialogAfterPull_data()
{
    QTest::addColumn<bool>("retryInBox");
    QTest::newRow("Reconnect in the dialog") << false;
    QTest::newRow("Retry in the box") << true;
}

void TestDeviceReconnect::terminalBoxDialogAfterPull()
{
    QFETCH(bool, retryInBox);
    QxtBoxSimulator sim;
    PortReleaser releaser;
    sim.setCard(card());
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QVERIFY(DialogsFixture::setPortAndWait(sim.adapterName()));
    QAction* command = Fixture::action(m_window, QStringLiteral("actionQUIBEX_taska"));
    QTRY_VERIFY_WITH_TIMEOUT(command->isEnabled(), 15000);

    QString dialogPlacement = QStringLiteral("not open");
    QString boxPlacement = QStringLiteral("no box");
    QStringList boxButtons;
    bool reconnectShown = false;
    bool reconnectWhileWorking = true;
    bool reconnectWhenBack = true;
    bool loadWithoutPort = true;
    bool busyWithoutPort = true;
    int listedAgain = -1;
    DialogsFixture::WhenModal<DialogQXTaska> walk([&](DialogQXTaska* dialog) {
        QPointer<DialogQXTaska> guard(dialog);
        walkDialog(guard, [&] {
            dialogPlacement = aboveMainWindow(dialog, m_window);
            auto* view = dialog->findChild<SelectableTableView*>();
            QPushButton* load = DialogsFixture::button(dialog, QStringLiteral("Load"));
            QPushButton* reconnect = DialogsFixture::button(dialog, QStringLiteral("Reconnect"));
            if (!QTest::qWaitFor([&] { return view->model()->rowCount() == 2 && load->isEnabled(); }, 20000))
                return;
            // Open and working, the port needs no way back.
            reconnectWhileWorking = !reconnect || reconnect->isVisible();
            m_answerer->setHandler([&, guard](QWidget* modal, const ModalRecord& record) {
                if (isDeviceWindow(modal))
                    return true;
                auto* box = qobject_cast<QMessageBox*>(modal);
                if (!box || record.title != QLatin1String("QUIBEX taska Error"))
                    return false;
                boxPlacement = aboveDeviceWindow(box, guard);
                boxButtons = record.buttons;
                if (!retryInBox)
                    return ModalAnswerer::clickButton(box, QStringLiteral("OK"));
                return sim.plugBackIn() && ModalAnswerer::clickButton(box, QStringLiteral("Retry"));
        });

        sim.unplug();
        const bool answered = QTest::qWaitFor(
            [&] {
                return firstBox(*m_answerer) && !qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            },
            15000);
        if (!answered || !guard)
            return;
        if (!retryInBox) {
            // The dialog waits for its port; nothing to load, nothing busy.
            reconnectShown = reconnect && reconnect->isVisible();
            loadWithoutPort = load->isEnabled();
            busyWithoutPort = QApplication::overrideCursor() != nullptr;
            if (!reconnect || !sim.plugBackIn())
                return;
            reconnect->click();
        }
        // The card is read anew and loads.
        const bool listed =
            QTest::qWaitFor([&] { return !guard || (load->isEnabled() && view->model()->rowCount() == 2); }, 20000);
        if (!listed || !guard)
            return;
        listedAgain = view->model()->rowCount();
        reconnectWhenBack = reconnect->isVisible();
        const QPoint at = view->visualRect(view->model()->index(0, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        load->click();
        });
    });
    command->trigger(); // runs the dialog to its end
    QVERIFY(walk.ran());
    QCOMPARE(boxTitles(*m_answerer), QStringList{"QUIBEX taska Error"});
    if (!retryInBox) {
        QVERIFY(reconnectShown);
        QVERIFY(!loadWithoutPort);
        QVERIFY(!busyWithoutPort);
    }
    QCOMPARE(listedAgain, 2);
    QVERIFY(!reconnectWhileWorking);
    QVERIFY(!reconnectWhenBack);
    // Loaded: the recording is the main window's log, and the dialog is gone.
    QCOMPARE(m_window->telemetry()->getPackage()->getLogName(), QStringLiteral("FLIGHT01.QXD"));
    QVERIFY(!m_window->findChild<DialogQXTaska*>());
    QVERIFY(serialWorker()->parameters()->isOpen());
    boxButtons.sort();
    QCOMPARE(boxButtons, QStringList({"OK", "Retry"}));
    QCOMPARE(dialogPlacement, QString());
    QCOMPARE(boxPlacement, QString());
}

void TestDeviceReconnect::gpsLoggerDialogAfterPull_data()
{
    QTest::addColumn<bool>("duringDownload");
    QTest::addColumn<bool>("ownBattery");
    QTest::newRow("pulled while the tracks are listed") << false << false;
    // The line runs at the transfer speed then. A logger powered through the adapter starts
    // again at its own speed; one on its own battery is still at the transfer speed.
    QTest::newRow("pulled during a download") << true << false;
    QTest::newRow("pulled during a download, logger on its own battery") << true << true;
}

void TestDeviceReconnect::gpsLoggerDialogAfterPull()
{
    QFETCH(bool, duringDownload);
    QFETCH(bool, ownBattery);
    TrakonSimulator sim;
    PortReleaser releaser;
    sim.setTracks({TrakonSimulator::flightTrack(5, 20), TrakonSimulator::flightTrack(6, 60)});
    sim.setOwnBattery(ownBattery);
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QVERIFY(DialogsFixture::setPortAndWait(sim.adapterName()));
    QAction* command = Fixture::action(m_window, QStringLiteral("actionTRAKON_Import"));
    QTRY_VERIFY(command->isEnabled());

    QString dialogPlacement = QStringLiteral("not open");
    QString boxPlacement = QStringLiteral("no box");
    int listedAgain = -1;
    DialogsFixture::WhenModal<DialogTRAKON> walk([&](DialogTRAKON* dialog) {
        QPointer<DialogTRAKON> guard(dialog);
        walkDialog(guard, [&] {
            dialogPlacement = aboveMainWindow(dialog, m_window);
            auto* view = dialog->findChild<SelectableTableView*>();
            QPushButton* load = DialogsFixture::button(dialog, QStringLiteral("Load"));
            const auto clickRow = [view](int row) {
                const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            };
            if (!QTest::qWaitFor([&] { return view->model()->rowCount() == 2 && load->isEnabled(); }, 20000))
                return;
            m_answerer->setHandler([&, guard](QWidget* modal, const ModalRecord& record) {
                if (isDeviceWindow(modal))
                    return true;
                auto* box = qobject_cast<QMessageBox*>(modal);
                if (!box || record.title != QLatin1String("Error"))
                    return false;
                boxPlacement = aboveDeviceWindow(box, guard);
                // Plugged in again while the box is open.
                if (sim.isUnplugged() && !sim.plugBackIn())
                    return false;
                return ModalAnswerer::clickButton(box, QStringLiteral("Retry"));
            });
            if (duringDownload) {
                sim.setUnplugAfterItems(30);
                clickRow(1);
                // Pulled out in the transfer (track memory is read at the transfer speed only).
                load->click();
            } else {
                sim.unplug();
            }
            const bool listed = QTest::qWaitFor(
                [&] {
                    return !guard || (firstBox(*m_answerer) && view->model()->rowCount() == 2 && load->isEnabled());
                },
                30000);
            if (!listed || !guard)
                return;
            listedAgain = view->model()->rowCount();
            clickRow(0);
            load->click();
        });
    });
    command->trigger();
    QVERIFY(walk.ran());
    // One box, the pull's: Retry finds the logger again at once.
    QCOMPARE(boxTitles(*m_answerer), QStringList{"Error"});
    QCOMPARE(firstBox(*m_answerer)->text, QStringLiteral("USB adapter not found"));
    QCOMPARE(listedAgain, 2);
    QCOMPARE(m_window->telemetry()->getPackage()->getLogName(), QStringLiteral("2022-06-12_0000_005"));
    QVERIFY(!m_window->findChild<DialogTRAKON*>());
    QVERIFY(serialWorker()->parameters()->isOpen());
    QCOMPARE(dialogPlacement, QString());
    QCOMPARE(boxPlacement, QString());
}

void TestDeviceReconnect::deviceErrorWithPortOpen_data()
{
    QTest::addColumn<int>("code"); // 0: configuration window, 1: parameter table
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("configuration window, device falls silent") << 0 << "silent" << "TAVO Bus: Device disconnected";
    QTest::newRow("configuration window, reads refused") << 0 << "read" << "TAVO Bus: Error reading device";
    QTest::newRow("parameter table, device falls silent") << 1 << "silent" << "TAVO Bus: Device disconnected";
}

void TestDeviceReconnect::deviceErrorWithPortOpen()
{
    QFETCH(int, code);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    Bus bus;
    PortReleaser releaser;
    QVERIFY(bus.start(true));
    DeviceSettings::setDefinitionFolder(bus.folder.devices);
    m_window->activateDevice(bus.device, code);
    QPointer<QWidget> window;
    if (code == 1)
        window = topLevel<WidgetTavoBusParams>();
    else
        window = topLevel<WidgetTavoBusConfig>();
    QVERIFY(window && window->isVisible());

    bool portOpenAtBox = false;
    m_answerer->setHandler([&](QWidget* modal, const ModalRecord& record) {
        if (isDeviceWindow(modal))
            return true;
        if (record.title == QLatin1String("Device error"))
            portOpenAtBox = serialWorker()->parameters()->isOpen();
        return false; // the first of Close, Cancel, No, OK that it has
    });
    if (fault == QLatin1String("silent"))
        bus.sim.setSilent(true);
    else
        bus.sim.setReadStatus(1);
    QTRY_VERIFY_WITH_TIMEOUT(!window, 20000);

    // The device failed, not the port: nothing to reconnect, the box only tells.
    QCOMPARE(boxTitles(*m_answerer), QStringList{"Device error"});
    QCOMPARE(firstBox(*m_answerer)->text, message);
    QVERIFY(portOpenAtBox);
    QCOMPARE(firstBox(*m_answerer)->buttons, QStringList{"OK"});
    QVERIFY(serialWorker()->parameters()->isOpen());
    QCOMPARE(serialWorker()->parameters()->portName(), bus.sim.adapterName());
}

void TestDeviceReconnect::otherDeviceWindowsStayAbove_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("parameter table") << "params";
    QTest::newRow("firmware updater") << "updater";
}

void TestDeviceReconnect::otherDeviceWindowsStayAbove()
{
    QFETCH(QString, window);
    if (window == QLatin1String("params")) {
        Bus bus;
        PortReleaser releaser;
        QVERIFY(bus.start(true));
        DeviceSettings::setDefinitionFolder(bus.folder.devices);
        m_window->activateDevice(bus.device, 1);
        QPointer<WidgetTavoBusParams> table = topLevel<WidgetTavoBusParams>();
        QVERIFY(table && table->isVisible());
        QCOMPARE(aboveMainWindow(table, m_window), QString());
        QString boxPlacement = QStringLiteral("no box");
        m_answerer->setHandler([&](QWidget* modal, const ModalRecord&) {
            if (isDeviceWindow(modal))
                return true;
            if (qobject_cast<QMessageBox*>(modal))
                boxPlacement = aboveDeviceWindow(modal, table);
            return false;
        });
        bus.sim.unplug();
        QTRY_VERIFY_WITH_TIMEOUT(!table, 10000);
        QCOMPARE(boxTitles(*m_answerer), QStringList{"Device error"});
        QCOMPARE(boxPlacement, QString());
        return;
    }
    QString placement = QStringLiteral("not open");
    DialogsFixture::WhenModal<DialogUpdater> check([&](DialogUpdater* dialog) {
        placement = aboveMainWindow(dialog, m_window);
        dialog->close();
    });
    Fixture::action(m_window, QStringLiteral("actionDevice_Updater"))->trigger();
    QVERIFY(check.ran());
    QCOMPARE(placement, QString());
}

QTEST_MAIN(TestDeviceReconnect)
#include "tst_devicereconnect.moc"
