// The main window's device handling: tool commands that follow the device list, the
// window opened for an activated device by its kind, the one transmitter wizard, and
// records downloaded from a device coming back as logs.

#include <QtTest>

#include <QDialog>

#include "mainwindowfixture.h"
#include "modalanswerer.h"
#include "serialportwrapper.h"
#include "shellregistry.h"
#include "telemetryvar.h"
#include "widgetmanager.h"

using namespace Fixture;

namespace {

// What the registered device windows saw.
struct Seen
{
    // Each fake appends one entry per window or dialog it opens, so tests compare both the order
    // and the count; "config" and "params" tell the two bus windows apart and carry the device id,
    // and "wizard:" carries the transmitter path.
    QStringList opened;       // "params:<id>", "config:<id>", "taska", "trakon", "wizard:<path>"
    QStringList statusTexts;  // texts that reached a configuration window
    // The worker and parent are overwritten by every fake, so they hold only the arguments of the
    // last opener.
    SerialPortWrapper* worker = nullptr;
    QWidget* parent = nullptr;
};
// Reset to a fresh Seen in init before each test, because the fakes are free functions with no
// other way to report what they were given.
Seen g_seen;
// Runs while a tool dialog is open.
std::function<void()> g_whileDialogOpen;

// A top-level window (Qt::Window) that still has the main window as its parent, so findChildren on
// the main window finds it, and it deletes itself when closed.
class FakeBusWindow : public QWidget
{
    Q_OBJECT
public:
    FakeBusWindow(QWidget* parent) : QWidget(parent, Qt::Window)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowModality(Qt::ApplicationModal);
    }
public slots:
    // Records every text, so a test can count how many configuration windows received a status
    // broadcast.
    void setStatusMessage(QString text) { g_seen.statusTexts << text; }
};

// Shared by both bus hooks. Leaving showStatus empty for the parameter table is what makes
// busDeviceWindows expect no status texts for that row.
ShellRegistry::BusWindow busWindow(const Device& device, SerialPortWrapper* worker, QWidget* parent,
                                   bool parameterTable)
{
    // For example, device id 7 with parameterTable false records "config:7".
    g_seen.opened << QStringLiteral("%1:%2").arg(parameterTable ? "params" : "config").arg(device.id);
    g_seen.worker = worker;
    g_seen.parent = parent;
    auto* window = new FakeBusWindow(parent);
    window->setObjectName(QStringLiteral("BusWindow"));
    ShellRegistry::BusWindow opened;
    opened.window = window;
    // Only the configuration window shows status texts.
    if (!parameterTable)
        opened.showStatus = [window](const QString& text) { window->setStatusMessage(text); };
    return opened;
}

// The zero-delay timer fires inside the event loop that exec starts. g_whileDialogOpen therefore
// runs while this modal dialog is showing, and the accept then ends exec, so the call returns only
// after the dialog has finished.
void runDialog(const char* name, SerialPortWrapper* worker, QWidget* parent)
{
    g_seen.opened << QLatin1String(name);
    g_seen.worker = worker;
    g_seen.parent = parent;
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QLatin1String(name));
    // The dialog is the timer's context object, so the callback is dropped if the dialog is gone
    // before it fires.
    QTimer::singleShot(0, dialog, [dialog] {
        if (g_whileDialogOpen)
            g_whileDialogOpen();
        dialog->accept();
    });
    dialog->exec();
}

void terminalBox(SerialPortWrapper* worker, QWidget* parent) { runDialog("taska", worker, parent); }
void gpsLogger(SerialPortWrapper* worker, QWidget* parent) { runDialog("trakon", worker, parent); }

// The track export's parameter choice and writer.
struct TrackCall
{
    // Holds the variable names passed to the writer, not pointers. The -1 defaults mark range
    // values that were never set.
    QString path;
    QString latitude, longitude, altitude;
    int departure = -1;
    int finish = -1;
};
bool g_chooseAccepts = true;
// Copied out in the order latitude, longitude, altitude. trackExport sets all three for each data
// row.
TelemetrySimplePair g_choice[3] = {};
bool g_writeSucceeds = true;
QList<TrackCall> g_tracks;
// Counted even when the chooser refuses, so trackExportNeedsItsParts can show the chooser was
// never reached.
int g_choices = 0;

// Counts the call first, then refuses on a null manager or parent without filling chosen.
// Otherwise it copies all three pairs and returns g_chooseAccepts, so a cancelled choice still
// fills the array.
bool chooseParameters(WidgetManager* manager, QWidget* parent, TelemetrySimplePair chosen[3])
{
    ++g_choices;
    if (!manager || !parent)
        return false;
    for (int i = 0; i < 3; ++i)
        chosen[i] = g_choice[i];
    return g_chooseAccepts;
}

// Reads each name through getName, so every pointer it gets must be non-null. It writes no file
// and only returns g_writeSucceeds.
bool writeTrack(const QString& path, const TelemetryVar* latitude, const TelemetryVar* longitude,
                const TelemetryVar* altitude, int departure, int finish)
{
    g_tracks << TrackCall{path, latitude->getName(), longitude->getName(), altitude->getName(), departure, finish};
    return g_writeSucceeds;
}

// The "path" property lets tests tell which transmitter a wizard was made for. The object name is
// what wizards() and cleanup look for.
QWidget* wizard(const Device& transmitter, QWidget* parent)
{
    g_seen.opened << QStringLiteral("wizard:") + transmitter.path;
    auto* window = new QWidget(parent, Qt::Window);
    window->setObjectName(QStringLiteral("Wizard"));
    window->setProperty("path", transmitter.path);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    return window;
}

// The id defaults to 0 and the path to empty, for kinds that do not need them.
Device device(DeviceType kind, DeviceState state, uint32_t id = 0, const QString& path = QString())
{
    Device d;
    d.id = id;
    d.devType = kind;
    d.state = state;
    d.path = path;
    return d;
}

// Only the model name is set; tests read it back to see which package became the live one.
TelemetryDataPackage package(const QString& model)
{
    TelemetryDataPackage p;
    p.setModelName(model);
    return p;
}

// QApplication::topLevelWidgets returns every window, including windows that have a parent, so
// wizards parented to the main window are found here.
QList<QWidget*> wizards()
{
    QList<QWidget*> list;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("Wizard"))
            list << w;
    }
    return list;
}

// Delivers pending DeferredDelete events, so windows closed with WA_DeleteOnClose are really gone
// before the next check; without this a closed wizard would still be listed.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestMainWindowDevices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void toolCommandsFollowDevicesAndPort();
    void busDeviceWindows_data();
    void busDeviceWindows();
    void toolDialogsByKindAndCommand();
    void wizardFromCommand();
    void inactiveTransmitterOpensNothing();
    void oneWizardAtATime();
    void wizardWaitsBehindModalWindow();
    void windowBusActivatesDevice();
    void downloadedLogs_data();
    void downloadedLogs();
    void severalLogsGoToTheStoringDialog();
    void trackExport_data();
    void trackExport();
    void trackExportNeedsItsParts();

private:
    MainWindow* m_window = nullptr;
    ModalAnswerer* m_answerer = nullptr;
};

// Runs once for the whole test run. It replaces every device and track-export hook in the registry
// with the recording fakes. The two bus hooks differ only in the parameterTable flag.
void TestMainWindowDevices::initTestCase()
{
    ShellRegistry& registry = ShellRegistry::instance();
    registry.devices.busConfiguration = [](const Device& device, SerialPortWrapper* worker, QWidget* parent) {
        return busWindow(device, worker, parent, false);
    };
    registry.devices.busParameterTable = [](const Device& device, SerialPortWrapper* worker, QWidget* parent) {
        return busWindow(device, worker, parent, true);
    };
    registry.devices.terminalBox = terminalBox;
    registry.devices.gpsLogger = gpsLogger;
    registry.devices.transmitterWizard = wizard;
    registry.trackExport.chooseParameters = chooseParameters;
    registry.trackExport.writeTrack = writeTrack;
    // The fixture's setUp must succeed before any window is built.
    QVERIFY(setUp());
}

void TestMainWindowDevices::init()
{
    // Clearing the callback matters: a leftover one from an earlier test would fire inside the
    // next test's tool dialogs.
    g_seen = Seen();
    g_whileDialogOpen = nullptr;
    m_answerer = new ModalAnswerer;
    m_window = new MainWindow;
    QVERIFY(m_window->isInitialised());
}

// Wizards and bus windows are closed and their deferred deletes delivered while the main window
// still exists. After the window is deleted, the deletions its teardown posted are drained before
// the answerer is deleted last.
void TestMainWindowDevices::cleanup()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("Wizard") || w->objectName() == QLatin1String("BusWindow"))
            w->close();
    }
    flushDeletes();
    delete m_window;
    flushDeletes();
    delete m_answerer;
}

void TestMainWindowDevices::toolCommandsFollowDevicesAndPort()
{
    QAction* taska = action(m_window, "actionQUIBEX_taska");
    QAction* tx = action(m_window, "actionTransmitter_Wizard");
    QAction* trakon = action(m_window, "actionTRAKON_Import");
    QVERIFY(!taska->isEnabled());
    QVERIFY(!tx->isEnabled());

    // The trakon command follows the serial port status alone, not the device list.
    m_window->serialStatusChanged(true);
    QVERIFY(trakon->isEnabled());
    m_window->serialStatusChanged(false);
    QVERIFY(!trakon->isEnabled());

    Vector<Device> devices;
    devices.append(device(BusDevice, Connected, 7));
    devices.append(device(TerminalBox, Connected, 9));
    devices.append(device(Transmitter, Connected, 98, "/media/tx"));
    // The list holds a bus device (7), a terminal box (9) and a transmitter (98); the last two
    // enable their commands.
    m_window->updateDevices(devices);
    QVERIFY(taska->isEnabled());
    QVERIFY(tx->isEnabled());

    // Both go when their devices are no longer active.
    Vector<Device> gone;
    // The same ids in inactive states, Disconnected and Pending, both count as gone.
    gone.append(device(TerminalBox, Disconnected, 9));
    gone.append(device(Transmitter, Pending, 98, "/media/tx"));
    m_window->updateDevices(gone);
    QVERIFY(!taska->isEnabled());
    QVERIFY(!tx->isEnabled());
    // The action's defaultTransmitter property is cleared as well, so a later trigger has no
    // transmitter to open.
    QVERIFY(!tx->property("defaultTransmitter").isValid());
}

// The code is the second argument of activateDevice. Code 1 picks the parameter table, while 0 and
// any other value, such as 5, open the configuration window.
void TestMainWindowDevices::busDeviceWindows_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("getsStatus");
    QTest::newRow("double click") << 0 << "config:7" << true;
    QTest::newRow("parameter table") << 1 << "params:7" << false;
    QTest::newRow("other code") << 5 << "config:7" << true;
}

void TestMainWindowDevices::busDeviceWindows()
{
    QFETCH(int, code);
    QFETCH(QString, opened);
    QFETCH(bool, getsStatus);

    // Activated twice to show that a second activation does not reuse the first window.
    m_window->activateDevice(device(BusDevice, Connected, 7), code);
    m_window->activateDevice(device(BusDevice, Connected, 7), code);
    // Each activation opens a window of its own, shown, over the main window.
    QCOMPARE(g_seen.opened, QStringList({opened, opened}));
    QCOMPARE(g_seen.parent, static_cast<QWidget*>(m_window));
    QCOMPARE(g_seen.worker, serialWorker());
    const QList<QWidget*> windows = m_window->findChildren<QWidget*>("BusWindow");
    QCOMPARE(windows.size(), 2);
    for (QWidget* w : windows)
        QVERIFY(w->isVisible());

    // One broadcast reaches every configuration window's showStatus: two windows give two texts,
    // and parameter tables give none.
    emit m_window->telemetry()->statusChanged(QStringLiteral("Recording"));
    QCOMPARE(g_seen.statusTexts.size(), getsStatus ? 2 : 0);
}

void TestMainWindowDevices::toolDialogsByKindAndCommand()
{
    // The terminal box with code 0 and the GPS logger with code 1 both open their dialog.
    // DeviceType(7) is not a known kind.
    m_window->activateDevice(device(TerminalBox, Connected, 9), 0);
    m_window->activateDevice(device(GpsLogger, Connected, 10), 1);
    m_window->activateDevice(device(DeviceType(7), Connected, 11), 0); // unknown kind: nothing
    // Enabled by hand because no terminal box is in the device list; trakon is enabled through
    // serialStatusChanged(true) instead.
    action(m_window, "actionQUIBEX_taska")->setEnabled(true);
    action(m_window, "actionQUIBEX_taska")->trigger();
    m_window->serialStatusChanged(true);
    action(m_window, "actionTRAKON_Import")->trigger();
    m_window->serialStatusChanged(false);
    // Each dialog runs to completion inside exec before the next call, so the order matches the
    // calls exactly.
    QCOMPARE(g_seen.opened, QStringList({"taska", "trakon", "taska", "trakon"}));
    QCOMPARE(g_seen.parent, static_cast<QWidget*>(m_window));
    QCOMPARE(g_seen.worker, serialWorker());
}

void TestMainWindowDevices::wizardFromCommand()
{
    QAction* tx = action(m_window, "actionTransmitter_Wizard");
    Vector<Device> devices;
    devices.append(device(Transmitter, Connected, 98, "/media/first"));
    devices.append(device(Transmitter, Connected, 99, "/media/second"));
    // Both transmitters are active; the action's default becomes the later entry, 99.
    m_window->updateDevices(devices);
    tx->trigger();
    // The last active transmitter of the list.
    QCOMPARE(g_seen.opened, QStringList({"wizard:/media/second"}));
    QCOMPARE(wizards().size(), 1);
    QVERIFY(wizards().first()->isVisible());

    // Called directly, not by the action: nothing.
    m_window->on_actionTransmitter_Wizard_triggered();
    QCOMPARE(g_seen.opened.size(), 1);
}

void TestMainWindowDevices::inactiveTransmitterOpensNothing()
{
    QAction* tx = action(m_window, "actionTransmitter_Wizard");
    Vector<Device> devices;
    devices.append(device(Transmitter, Disconnected, 98, "/media/tx"));
    m_window->updateDevices(devices);
    QVERIFY(!tx->isEnabled());
    // A property left by someone else that is not an active transmitter does nothing.
    tx->setEnabled(true);
    // Three unusable values follow: an inactive transmitter, an active device that is not a
    // transmitter, and a variant that holds no Device. None of them may open a wizard.
    tx->setProperty("defaultTransmitter", QVariant::fromValue(device(Transmitter, Disconnected, 98, "/x")));
    tx->trigger();
    tx->setProperty("defaultTransmitter", QVariant::fromValue(device(TerminalBox, Connected, 98, "/y")));
    tx->trigger();
    tx->setProperty("defaultTransmitter", QStringLiteral("text"));
    tx->trigger();
    QVERIFY(g_seen.opened.isEmpty());
    QVERIFY(wizards().isEmpty());
}

void TestMainWindowDevices::oneWizardAtATime()
{
    m_window->activateDevice(device(Transmitter, Connected, 98, "/media/first"), 0);
    QCOMPARE(wizards().size(), 1);
    QWidget* first = wizards().first();
    // The wizard is hidden first, so the next activation can be seen to show it again.
    first->hide();
    // A second transmitter shows the open wizard, still for the first one.
    m_window->activateDevice(device(Transmitter, Connected, 99, "/media/second"), 0);
    QCOMPARE(wizards(), QList<QWidget*>({first}));
    QVERIFY(first->isVisible());
    QCOMPARE(first->property("path").toString(), QStringLiteral("/media/first"));
    QCOMPARE(g_seen.opened, QStringList({"wizard:/media/first"}));

    // Once closed (it deletes itself), the next activation makes a new one.
    first->close();
    flushDeletes();
    QVERIFY(wizards().isEmpty());
    m_window->activateDevice(device(Transmitter, Connected, 99, "/media/second"), 0);
    QCOMPARE(wizards().size(), 1);
    QCOMPARE(wizards().first()->property("path").toString(), QStringLiteral("/media/second"));
}

void TestMainWindowDevices::wizardWaitsBehindModalWindow()
{
    bool hiddenWhileOpen = false;
    int wizardsWhileOpen = 0;
    g_whileDialogOpen = [&] {
        // This runs inside the terminal box dialog's exec, so the wizard is created while a modal
        // dialog is open. It must exist but stay hidden, and it is still hidden after the dialog
        // ends.
        m_window->activateDevice(device(Transmitter, Connected, 98, "/media/tx"), 0);
        wizardsWhileOpen = wizards().size();
        hiddenWhileOpen = wizardsWhileOpen == 1 && !wizards().first()->isVisible();
    };
    m_window->activateDevice(device(TerminalBox, Connected, 9), 0);
    QCOMPARE(wizardsWhileOpen, 1);
    QVERIFY(hiddenWhileOpen);
    QVERIFY(!wizards().first()->isVisible());

    // Activated again after the dialog has gone, it appears.
    g_whileDialogOpen = nullptr;
    // Delivers the deferred deletions left by the finished dialog before the transmitter is
    // activated again.
    flushDeletes();
    m_window->activateDevice(device(Transmitter, Connected, 98, "/media/tx"), 0);
    QCOMPARE(wizards().size(), 1);
    QVERIFY(wizards().first()->isVisible());
    // There is only one wizard entry, because the second activation showed the existing wizard
    // instead of calling the factory again.
    QCOMPARE(g_seen.opened, QStringList({"taska", "wizard:/media/tx"}));
}

void TestMainWindowDevices::windowBusActivatesDevice()
{
    // Activation from the window bus takes the same path as activateDevice: code 1 on bus device 7
    // gives the parameter table, and the GPS logger gives trakon.
    m_window->manager()->deviceActivated(device(BusDevice, Connected, 7), 1);
    m_window->manager()->deviceActivated(device(GpsLogger, Connected, 10), 0);
    QCOMPARE(g_seen.opened, QStringList({"params:7", "trakon"}));
}

void TestMainWindowDevices::downloadedLogs_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("modelAfter");
    QTest::addColumn<QStringList>("boxes");
    // A nonzero result (4) keeps the live package even with one log, and zero logs change nothing.
    // With the log store hook left at its default, two logs show a box titled Error and keep the
    // live package.
    QTest::newRow("failed download") << 4 << 1 << "before" << QStringList();
    QTest::newRow("nothing downloaded") << 0 << 0 << "before" << QStringList();
    QTest::newRow("one log") << 0 << 1 << "log 0" << QStringList();
    QTest::newRow("two logs") << 0 << 2 << "before" << QStringList({"Error"});
}

void TestMainWindowDevices::downloadedLogs()
{
    QFETCH(int, result);
    QFETCH(int, count);
    QFETCH(QString, modelAfter);
    QFETCH(QStringList, boxes);

    m_window->telemetry()->setDataPackage(package(QStringLiteral("before")));
    QVector<TelemetryDataPackage> logs;
    for (int i = 0; i < count; ++i)
        logs << package(QStringLiteral("log %1").arg(i));
    // As the serial worker delivers them: queued, across the metatype.
    QVERIFY(QMetaObject::invokeMethod(m_window, "LogItemsLoaded", Qt::QueuedConnection, Q_ARG(int, result),
                                      Q_ARG(QVector<TelemetryDataPackage>, logs)));
    // Waits until the queued call has been delivered.
    QTRY_COMPARE(m_window->telemetry()->getPackage()->getModelName(), modelAfter);
    // Gives any message box time to appear and be answered before the titles are compared. The
    // model name is then checked again to show that nothing changed it later.
    QTest::qWait(100);
    QCOMPARE(m_answerer->titles(), boxes);
    QCOMPARE(m_window->telemetry()->getPackage()->getModelName(), modelAfter);
}

void TestMainWindowDevices::severalLogsGoToTheStoringDialog()
{
    QVector<TelemetryDataPackage> offered;
    QWidget* parent = nullptr;
    ShellRegistry::LogStore::Stored stored;
    // Captures the logs, the parent and the completion callback instead of showing a dialog.
    ShellRegistry::instance().logs.storeLogs = [&](const QVector<TelemetryDataPackage>& logs, QWidget* p,
                                                   ShellRegistry::LogStore::Stored done) {
        offered = logs;
        parent = p;
        stored = std::move(done);
    };
    m_window->telemetry()->setDataPackage(package(QStringLiteral("before")));
    QVector<TelemetryDataPackage> logs{package(QStringLiteral("log 0")), package(QStringLiteral("log 1")),
                                       package(QStringLiteral("log 2"))};
    // A direct, synchronous call, so the hook has already run when it returns.
    m_window->LogItemsLoaded(0, logs);
    // The hook is reset before the checks. A failing QCOMPARE returns early, and that would leave
    // a hook holding references to this function's locals.
    ShellRegistry::instance().logs = ShellRegistry::LogStore();
    QCOMPARE(offered.size(), 3);
    QCOMPARE(offered.at(2).getModelName(), QStringLiteral("log 2"));
    QCOMPARE(parent, static_cast<QWidget*>(m_window));
    QVERIFY(m_answerer->records.isEmpty());
    // The live log is left alone.
    QCOMPARE(m_window->telemetry()->getPackage()->getModelName(), QStringLiteral("before"));
    QVERIFY(stored);
}

void TestMainWindowDevices::trackExport_data()
{
    QTest::addColumn<bool>("choose");
    QTest::addColumn<bool>("chooseFile");
    QTest::addColumn<quint32>("latitudeSensor");
    QTest::addColumn<int>("longitudeParam");
    QTest::addColumn<bool>("writeOk");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("finish"); // -1: nothing written
    const QString save = QStringLiteral("Save as KML file");
    // Expected titles are the file dialog, then any error box. 0xDEADu matches no sensor in the
    // log. A longitudeParam of 3 selects the Empty variable, which has no samples. Finish is 3
    // whenever the writer is reached.
    QTest::newRow("written") << true << true << 0x0001A401u << 1 << true << QStringList({save}) << 3;
    QTest::newRow("choice cancelled") << false << true << 0x0001A401u << 1 << true << QStringList() << -1;
    QTest::newRow("file cancelled") << true << false << 0x0001A401u << 1 << true << QStringList({save}) << -1;
    QTest::newRow("no such sensor") << true << true << 0xDEADu << 1 << true << QStringList({save, "Sensor Error"})
                                    << -1;
    QTest::newRow("longitude without samples")
        << true << true << 0x0001A401u << 3 << true << QStringList({save, "Sensor Error"}) << -1;
    // The writer is still called with finish 3; its failure then brings a KML Export Error box
    // whose text names the path, checked below.
    QTest::newRow("file not written") << true << true << 0x0001A401u << 1 << false
                                      << QStringList({save, "KML Export Error"}) << 3;
}

void TestMainWindowDevices::trackExport()
{
    QFETCH(bool, choose);
    QFETCH(bool, chooseFile);
    QFETCH(quint32, latitudeSensor);
    QFETCH(int, longitudeParam);
    QFETCH(bool, writeOk);
    QFETCH(QStringList, titles);
    QFETCH(int, finish);

    // A log with latitude, longitude (three samples) and altitude, and an empty parameter.
    TelemetryDataPackage log;
    TelemetrySensor sensor(0x0001A401u, QStringLiteral("GPS"));
    const char* names[] = {"Latitude", "Longitude", "Altitude", "Empty"};
    for (int p = 0; p < 4; ++p) {
        TelemetryVar var(p, QLatin1String(names[p]), QString());
        // The p < 3 condition leaves parameter 3, Empty, without items, while the first three get
        // three items each.
        for (int i = 0; p < 3 && i < 3; ++i)
            var.addItem(TelemetryItem(1, 0, 10 + i, i * 1000), true);
        sensor.addVariable(var, false);
    }
    log.getData()->append(sensor);
    log.setMaxTimestamp(2000);
    m_window->telemetry()->setDataPackage(log);

    g_choices = 0;
    g_tracks.clear();
    g_chooseAccepts = choose;
    g_writeSucceeds = writeOk;
    g_choice[0] = TelemetrySimplePair{latitudeSensor, 0};
    // Any longitudeParam other than 1 selects parameter 3, the empty one.
    g_choice[1] = TelemetrySimplePair{0x0001A401u, longitudeParam == 1 ? 1 : 3};
    g_choice[2] = TelemetrySimplePair{0x0001A401u, 2};

    // The folder and the file written into it are removed when the QTemporaryDir goes out of
    // scope.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("track.kml"));
    if (chooseFile)
        m_answerer->setNextFile(path);
    // Kept, to show that the remembered folder changes only when both the choice and the file were
    // accepted.
    const QString lastDir = Config::getInstance()->lastDir;

    // Asked for by the sensor list or the map through the window bus.
    m_window->manager()->GPSExport();
    // The chooser is asked exactly once in every row, including the cancelled ones.
    QCOMPARE(g_choices, 1);
    QCOMPARE(m_answerer->titles(), titles);
    QCOMPARE(g_tracks.size(), finish < 0 ? 0 : 1);
    if (finish >= 0) {
        const TrackCall& call = g_tracks.first();
        QCOMPARE(call.path, path);
        QCOMPARE(QStringList({call.latitude, call.longitude, call.altitude}),
                 QStringList({"Latitude", "Longitude", "Altitude"}));
        QCOMPARE(call.departure, 0);
        QCOMPARE(call.finish, finish);
    }
    if (!writeOk)
        QVERIFY(m_answerer->records.last().text.contains(path));
    // The chosen file's folder is remembered for the next file dialog.
    if (choose && chooseFile)
        QCOMPARE(QDir(Config::getInstance()->lastDir), QDir(folder.path()));
    else
        QCOMPARE(Config::getInstance()->lastDir, lastDir);
}

void TestMainWindowDevices::trackExportNeedsItsParts()
{
    // With no writer hook, the export must stop before even asking for parameters. The hook is
    // restored right after the call, before any check can return early, so later tests keep the
    // fake.
    ShellRegistry::instance().trackExport.writeTrack = nullptr;
    g_choices = 0;
    m_window->manager()->GPSExport();
    ShellRegistry::instance().trackExport.writeTrack = writeTrack;
    QCOMPARE(g_choices, 0);
    QVERIFY(m_answerer->records.isEmpty());
}

// The moc include is needed because classes with Q_OBJECT are defined in this .cpp file.
QTEST_MAIN(TestMainWindowDevices)
#include "tst_mainwindowdevices.moc"
