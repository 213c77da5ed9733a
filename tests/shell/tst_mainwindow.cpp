// The main window's frame: form, menus and their commands, commands not part of this
// build, status bar, serial port errors, data windows, the layout document and layout
// files, opening logs from the menu and by drop.

#include <QtTest>

#include <QScreen>

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QMetaEnum>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStatusBar>

#include "busdevicesim.h"
#include "database.h"
#include "formabout.h"
#include "json_fs.h"
#include "kadrelwidgetfactory.h"
#include "mainwindowfixture.h"
#include "modalanswerer.h"
#include "serialcombobox.h"
#include "serialparameters.h"
#include "serialportwrapper.h"
#include "testfiles.h"
#include "testwindow.h"
#include "widgetcontainer.h"

using namespace Fixture;

namespace {

// Flattens a menu into the order it shows its entries, using each action's text and "-" for a
// separator, so that a whole menu can be checked against one QStringList literal.
QStringList entries(QMenu* menu)
{
    QStringList list;
    for (QAction* a : menu->actions())
        list << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return list;
}

// Collects the top-level widgets named "DataWindow" that are not hidden. Counting only shown ones
// lets a test check the visible result of a layout change before deferred deletes have run.
QList<QMainWindow*> dataWindows()
{
    QList<QMainWindow*> list;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("DataWindow") && !w->isHidden())
            list << qobject_cast<QMainWindow*>(w);
    }
    return list;
}

// Runs every pending deleteLater() request at once. Checks that look for removed children would
// otherwise still see objects that are only scheduled for deletion, because the test does not
// return to an event loop in between.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Passes layout text through the same Json parser used for files, reading it chunk by chunk
// through a buffer, then hands the parsed tree to loadJson and returns that call's error code
// unchanged.
ErrorCode applyLayout(MainWindow* window, const QByteArray& text)
{
    // QBuffer takes a non-const byte array, so the const input is copied first.
    QByteArray copy = text;
    QBuffer buffer(&copy);
    Json json;
    json.Parse(ReadChunk, nullptr, &buffer);
    return window->loadJson(json);
}

// Stands in for a catalogue that names other help pages.
class PageTranslator : public QTranslator
{
public:
    // Source string in the MainWindow context mapped to the text returned for it. A string not in
    // the map yields an empty QString, which leaves the original text in use.
    QHash<QString, QString> pages;
    // Reports itself as non-empty although no catalogue file is loaded, because the test requires
    // installTranslator to succeed.
    bool isEmpty() const override { return false; }
    // Answers only for the MainWindow context and ignores the disambiguation and plural arguments.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        return qstrcmp(context, "MainWindow") == 0 ? pages.value(QString::fromUtf8(source)) : QString();
    }
};

// Registered with QDesktopServices::setUrlHandler under the slot name "open", so URLs of that
// scheme come here instead of going to the desktop. Each URL is kept in the order it arrived.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

} // namespace

// Each test function gets a new MainWindow and ModalAnswerer from init() and loses them in
// cleanup(). Data-driven tests take their rows from the matching _data function, and the serial
// tests share the fixture's single serial worker.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void form();
    void menus();
    void actions_data();
    void actions();
    void commandsNotInThisBuild();
    void devicesSetDefaultTransmitter();
    void statusBar();
    void statusMessageTimesOut();
    void resetToolbars();
    void newDataWindows();
    void layoutDocument();
    void layoutDataWindowsBounded();
    void dataWindowsSavedInOrder();
    void refusedLayoutChangesNothing_data();
    void refusedLayoutChangesNothing();
    void exportAndImportLayout();
    void openLogFileFromMenu();
    void dropOpensFirstFile();
    void helpPages();
    void helpPageNotShown_data();
    void helpPageNotShown();
    void externalProgramMissing();
    void externalProgramFailsToStart();
    void aboutBox();
    void serialErrorOneBoxAtATime();
    void serialErrorReconnect();
    void pulledAdapterSaysSo_data();
    void pulledAdapterSaysSo();
    void laterRefusedDeletionSaysSo();
    void percentEncoding_data();
    void percentEncoding();

private:
    // Built again for every test function, so no window state carries over between tests. It is
    // owned here and deleted in cleanup().
    MainWindow* m_window = nullptr;
    // Created before the window so that boxes and file dialogs raised by the window are answered
    // and recorded instead of blocking. Its records are what most tests compare.
    ModalAnswerer* m_answerer = nullptr;
};

// Runs once for the whole class, before the first init().
void TestMainWindow::initTestCase()
{
    // Registers TestWindow under the kind "Graph" before any window is built. Layout documents
    // refer to it by that name, and menus() expects its label at the end of the Tools menu.
    QVERIFY(WidgetFactory::getInstance().registerWindow<TestWindow>("Graph"));
    QVERIFY(setUp());
}

void TestMainWindow::init()
{
    m_answerer = new ModalAnswerer;
    m_window = new MainWindow;
    // If the window failed to initialise, every later check would be meaningless, so the test
    // stops here.
    QVERIFY(m_window->isInitialised());
}

void TestMainWindow::cleanup()
{
    // The window is deleted and its deferred deletes are run while the answerer still exists. Only
    // then does the answerer go.
    delete m_window;
    flushDeletes();
    delete m_answerer;
    // Removes the layout file that saveWindowState writes into the configuration folder, so a
    // layout saved by one test cannot be read by the next.
    QFile::remove(QDir(Config::configLocation()).filePath("layout.jsn"));
}

void TestMainWindow::form()
{
    QCOMPARE(m_window->objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("ZEVI Kadrel"));
    QCOMPARE(m_window->size(), QSize(741, 447));
    QVERIFY(m_window->acceptDrops());
    // The central widget must be the workspace container itself, not a wrapper around it.
    QCOMPARE(m_window->centralWidget(), m_window->centralContainer());
    // The replaced central widget is only gone from the children once deferred deletes have run,
    // so they are flushed before the check below.
    flushDeletes();
    QVERIFY(!m_window->findChild<QWidget*>("centralWidget")); // replaced by the workspace
    QVERIFY(m_window->findChild<QToolBar*>("mainToolBar"));
    QCOMPARE(m_window->toolBarArea(m_window->findChild<QToolBar*>("Playback-Toolbar")), Qt::TopToolBarArea);
    // The window's manager must be the object that WidgetContainer::Manager refers to.
    QCOMPARE(WidgetContainer::Manager, m_window->manager());
}

void TestMainWindow::menus()
{
    // Every menu bar action must carry a menu. Its object name and text are joined so that both
    // are checked in one comparison, in bar order.
    const QList<QAction*> bar = m_window->menuBar()->actions();
    QStringList titles;
    for (QAction* a : bar)
        titles << a->menu()->objectName() + ":" + a->text();
    QCOMPARE(titles, QStringList({"menuFile:File", "menuLayout:Layout", "menuPlayback:Playback", "menuTools:Tools",
                                  "menuHelp:Help"}));
    auto menu = [this](const char* name) { return m_window->findChild<QMenu*>(name); };
    // Separators appear as "-", produced by entries().
    QCOMPARE(entries(menu("menuFile")),
             QStringList({"Open log file", "Close log file", "Export log file", "-", "Reset toolbars",
                          "Configuration...", "Exit"}));
    QCOMPARE(entries(menu("menuLayout")),
             QStringList({"Load layout", "Save layout", "-", "Export layout...", "Import layout..."}));
    QCOMPARE(entries(menu("menuPlayback")),
             QStringList({"Play/Pause", "Stop", "-", "Next Step", "Previous Step", "-", "Increase Rate",
                          "Decrease Rate", "Reset Rate", "-", "Start Real-Time Recording"}));
    // One entry per registered window kind after the tools.
    QCOMPARE(entries(menu("menuTools")),
             QStringList({"Device Updater", "Corvo-EF Emulator", "Appkiln", "Transmitter Wizard", "QUIBEX taska",
                          "TRAKON Import", "-", WidgetFactory::knownLabel(WidgetFactory::knownKind("Graph"))}));
    QCOMPARE(entries(menu("menuHelp")), QStringList({"Help contents", "Changelog", "-", "Check for updates", "About"}));
}

// One row per action: its object name, status tip, shortcut text, and whether it is enabled in a
// freshly built window with no log open. An empty shortcut string gives an empty QKeySequence, and
// an empty tip means no status tip is set.
void TestMainWindow::actions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("open") << "actionOpen_log_file" << "Select & open log file" << "Ctrl+O" << true;
    // Starts disabled because no log is open and nothing is being recorded in a new window.
    QTest::newRow("close") << "actionClose_log_file" << "Closes the log shown; available while a log is open or being recorded" << "Ctrl+F4" << false;
    QTest::newRow("reset") << "actionReset_windows" << "Reset toolbars to the default state" << "" << true;
    QTest::newRow("configuration") << "actionConfiguration" << "Opens configuraiton dialog" << "" << true;
    QTest::newRow("exit") << "actionExit" << "Exits the application" << "Ctrl+Q" << true;
    QTest::newRow("export layout") << "actionExport_layout" << "Export current layout to file" << "" << true;
    QTest::newRow("import layout") << "actionImport_layout" << "Import layout from file" << "" << true;
    // The playback commands all start disabled for the same reason. Their shortcuts include Space
    // and ".".
    QTest::newRow("play") << "actionPlay_Pause" << "Plays or pauses the open log; available once a log is open" << "Space" << false;
    QTest::newRow("stop") << "actionStop" << "Stops playback; available once a log is open" << "." << false;
    QTest::newRow("next") << "actionNext_Step" << "Moves playback forward; available once a log is open" << "Ctrl+Right" << false;
    QTest::newRow("previous") << "actionPrevious_Step" << "Moves playback back; available once a log is open" << "Ctrl+Left" << false;
    QTest::newRow("faster") << "actionIncrease_Rate" << "Plays the log faster; available once a log is open" << "Ctrl+Up" << false;
    QTest::newRow("slower") << "actionDecrease_Rate" << "Plays the log slower; available once a log is open" << "Ctrl+Down" << false;
    QTest::newRow("rate") << "actionReset_Rate" << "Plays the log at its own speed; available once a log is open" << "Ctrl+R" << false;
    // Recording starts enabled because no recording runs yet.
    QTest::newRow("record") << "actionStartRecord" << "Records live telemetry; not available while a recording runs" << "Ctrl+Shift+R" << true;
    QTest::newRow("help") << "actionHelp_contents" << "" << "F1" << true;
    QTest::newRow("emulator") << "actionCorvo_EF_Emulator" << "" << "" << true;
    QTest::newRow("check for updates") << "actionCheck_for_updates" << "" << "" << true;
    QTest::newRow("about") << "actionAbout" << "" << "" << true;
}

void TestMainWindow::actions()
{
    QFETCH(QString, name);
    QFETCH(QString, tip);
    QFETCH(QString, shortcut);
    QFETCH(bool, enabled);
    // A null action means no action of that name exists for the window. The test stops here rather
    // than dereferencing it.
    QAction* a = action(m_window, name);
    QVERIFY(a);
    QCOMPARE(a->statusTip(), tip);
    QCOMPARE(a->shortcut(), QKeySequence(shortcut));
    QCOMPARE(a->isEnabled(), enabled);
    // Each listed action is a plain command, not a toggle, and is owned by the main window itself
    // rather than by a menu or toolbar.
    QVERIFY(!a->isCheckable());
    QCOMPARE(a->parent(), m_window);
}

// Four Tools commands must stay disabled whatever the window's state. allDisabled returns the name
// of the first one found enabled, so a failure shows which command it was.
void TestMainWindow::commandsNotInThisBuild()
{
    const QStringList pending = {"actionDevice_Updater", "actionTransmitter_Wizard",
                                 "actionQUIBEX_taska", "actionTRAKON_Import"};
    auto allDisabled = [&]() {
        for (const QString& name : pending) {
            if (action(m_window, name)->isEnabled())
                return name;
        }
        return QString();
    };
    // An empty string means all four are disabled.
    QCOMPARE(allDisabled(), QString());

    // What would enable them leaves them disabled: an open port, devices, a loaded log.
    m_window->serialStatusChanged(true);
    // One connected terminal box and one connected transmitter are passed to updateDevices
    // together.
    Vector<Device> devices;
    Device box;
    box.state = Connected;
    box.devType = TerminalBox;
    Device transmitter;
    transmitter.state = Connected;
    transmitter.devType = Transmitter;
    devices.append(box);
    devices.append(transmitter);
    m_window->updateDevices(devices);
    // A package of length 5000 from packageOfLength is set as the telemetry data.
    m_window->telemetry()->setDataPackage(packageOfLength(5000));
    QCOMPARE(allDisabled(), QString());
    // Puts the port status back to closed before the test ends.
    m_window->serialStatusChanged(false);
}

// The wizard action keeps the chosen transmitter in its dynamic property "defaultTransmitter",
// stored as a Device in a QVariant.
void TestMainWindow::devicesSetDefaultTransmitter()
{
    QAction* wizard = action(m_window, "actionTransmitter_Wizard");
    Vector<Device> devices;
    Device first;
    first.state = Connected;
    first.devType = Transmitter;
    first.path = QStringLiteral("/media/first");
    // The copies share state and type with first. second differs only in path, and gone also
    // differs in state.
    Device second = first;
    second.path = QStringLiteral("/media/second");
    Device gone = first;
    gone.state = Disconnected;
    gone.path = QStringLiteral("/media/gone");
    devices.append(first);
    devices.append(second);
    devices.append(gone);
    m_window->updateDevices(devices);
    QVERIFY(wizard->property("defaultTransmitter").canConvert<Device>());
    // With first, second and gone in that order, the property holds second. The disconnected entry
    // after it is not taken, even though it comes last.
    QCOMPARE(wizard->property("defaultTransmitter").value<Device>().path, QStringLiteral("/media/second"));

    Vector<Device> onlyGone;
    onlyGone.append(gone);
    m_window->updateDevices(onlyGone);
    // With no connected transmitter left, the property is cleared to an invalid QVariant rather
    // than left pointing at the earlier device.
    QVERIFY(!wizard->property("defaultTransmitter").isValid());
}

void TestMainWindow::statusBar()
{
    QStatusBar* bar = m_window->statusBar();
    // The progress bar, port box and port icon are all found among the status bar's children. The
    // icon is told apart from other labels by its tooltip prefix.
    auto* progress = bar->findChild<QProgressBar*>();
    auto* portBox = bar->findChild<SerialComboBox*>();
    QLabel* icon = nullptr;
    for (QLabel* label : bar->findChildren<QLabel*>()) {
        if (label->toolTip().startsWith("Serial port"))
            icon = label;
    }
    QVERIFY(progress && portBox && icon);
    // The port box works on the same serial worker that the fixture hands out.
    QCOMPARE(portBox->serial(), serialWorker());
    QVERIFY(progress->isHidden());
    QCOMPARE(progress->minimumWidth(), 200);
    QCOMPARE(progress->maximumWidth(), 200);
    QVERIFY(!progress->isTextVisible());
    QCOMPARE(icon->toolTip(), QStringLiteral("Serial port closed"));

    // Positions and visibility are only meaningful once the window is shown and exposed.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Permanent widgets from left to right: progress bar, port box, port icon.
    m_window->serialPercentageChanged(42);
    QVERIFY(progress->isVisible());
    QCOMPARE(progress->value(), 42);
    // Permanent widgets are placed left to right in the order they were added, so comparing x
    // coordinates checks that order.
    QVERIFY(progress->x() < portBox->x());
    QVERIFY(portBox->x() < icon->x());
    // At 100 the bar hides again, so a finished transfer leaves no bar behind.
    m_window->serialPercentageChanged(100);
    QVERIFY(progress->isHidden());

    m_window->serialStatusChanged(true);
    QCOMPARE(icon->toolTip(), QStringLiteral("Serial port connected"));
    m_window->serialStatusChanged(false);
    QCOMPARE(icon->toolTip(), QStringLiteral("Serial port closed"));
}

void TestMainWindow::statusMessageTimesOut()
{
    // The elapsed time decides below whether the middle check still applies.
    QElapsedTimer clock;
    clock.start();
    m_window->setStatusMessage(QStringLiteral("Sensor added"));
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Sensor added"));
    // Waits three quarters of the time-out. If kStatusTimeoutMs were 4000, this waits 3000 ms, and
    // the message is then required only if less than 3600 ms have passed.
    QTest::qWait(MainWindow::kStatusTimeoutMs * 3 / 4);
    // Still shown, unless a loaded machine held the test past the time-out (a coarse timer
    // may fire 5 % early).
    if (clock.elapsed() < MainWindow::kStatusTimeoutMs * 9 / 10)
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Sensor added"));
    // Afterwards, polls for up to 10 s until the status bar is empty.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->statusBar()->currentMessage(), QString(), 10000);
}

void TestMainWindow::resetToolbars()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    auto* recording = m_window->findChild<QToolBar*>("mainToolBar");
    auto* playback = m_window->findChild<QToolBar*>("Playback-Toolbar");
    // Both toolbars are moved to the bottom area in reversed order and hidden, which is the
    // opposite of the default in area, order and visibility.
    m_window->addToolBar(Qt::BottomToolBarArea, playback);
    m_window->addToolBar(Qt::BottomToolBarArea, recording);
    recording->hide();
    playback->hide();
    // The reset must undo all three.
    action(m_window, "actionReset_windows")->trigger();
    QCOMPARE(m_window->toolBarArea(recording), Qt::TopToolBarArea);
    QCOMPARE(m_window->toolBarArea(playback), Qt::TopToolBarArea);
    QVERIFY(recording->isVisible() && playback->isVisible());
    // Polled because the toolbar layout is settled by later events. The recording toolbar must end
    // up left of playback.
    QTRY_VERIFY(recording->geometry().left() < playback->geometry().left()); // recording first
}

void TestMainWindow::newDataWindows()
{
    QAction* graph = nullptr;
    // Looks for the Tools entry by the label registered for "Graph", not by object name.
    for (QAction* a : m_window->findChild<QMenu*>("menuTools")->actions()) {
        if (a->text() == WidgetFactory::knownLabel(WidgetFactory::knownKind("Graph")))
            graph = a;
    }
    QVERIFY(graph);
    // Two triggers must give two separate windows, not reuse one.
    graph->trigger();
    graph->trigger();
    const QList<QMainWindow*> windows = dataWindows();
    QCOMPARE(windows.size(), 2);
    for (QMainWindow* window : windows) {
        QCOMPARE(window->parent(), m_window);
        QVERIFY(window->isWindow());
        QCOMPARE(window->windowTitle(), QStringLiteral("ZEVI Kadrel: Data Window"));
        QCOMPARE(window->size(), QSize(640, 480));
        // Each window holds exactly one TestWindow, and the two TestWindows must be different
        // objects.
        QCOMPARE(window->findChildren<TestWindow*>().size(), 1);
    }
    QVERIFY(windows.at(0)->findChild<TestWindow*>() != windows.at(1)->findChild<TestWindow*>());

    // Both are saved with the layout while visible; a hidden one is not.
    windows.at(0)->findChild<TestWindow*>()->value = 31;
    // Different values let the saved text show which window was written.
    windows.at(1)->findChild<TestWindow*>()->value = 32;
    // saveWindowState writes layout.jsn into the configuration folder, and the data windows become
    // its "Container" array.
    QCOMPARE(m_window->saveWindowState(), ERR_OK);
    QJsonArray saved = QJsonDocument::fromJson(readFile(QDir(Config::configLocation()).filePath("layout.jsn")))
                           .object().value("Container").toArray();
    QCOMPARE(saved.size(), 2);
    for (const QJsonValue& value : saved) {
        const QJsonObject o = value.toObject();
        // QJsonObject returns its keys sorted, so this is the complete key set of each entry:
        // position, size and the container's own data.
        QCOMPARE(o.keys(), QStringList({"Container-Data", "Height", "Width", "X", "Y"}));
        QCOMPARE(o.value("Width").toInt(), 640);
        QCOMPARE(o.value("Height").toInt(), 480);
    }
    // After the first window is hidden, only the second, holding 32, is written.
    windows.at(0)->hide();
    QCOMPARE(m_window->saveWindowState(), ERR_OK);
    saved = QJsonDocument::fromJson(readFile(QDir(Config::configLocation()).filePath("layout.jsn")))
                .object().value("Container").toArray();
    QCOMPARE(saved.size(), 1);
    // Compact output has no spaces, so the member appears exactly as "Value":32.
    QVERIFY(QJsonDocument(saved).toJson(QJsonDocument::Compact).contains("\"Value\":32"));
}

void TestMainWindow::layoutDocument()
{
    // The Main-Container holds a Graph with value 4. Of the Container entries, the first is
    // complete at 40,60 with size 500x300, the second has no "X", the third is a bare number, and
    // the fourth has no size at all.
    const QByteArray text =
        "{\"Main-Container\":{\"Type\":\"Container\",\"Vertical\":1,\"Items\":[{\"Type\":\"Graph\",\"Value\":4}]},"
        "\"Container\":["
        "{\"Width\":500,\"Height\":300,\"X\":40,\"Y\":60,\"Container-Data\":{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Graph\",\"Value\":5}]}},"
        "{\"Width\":500,\"Height\":300,\"Y\":60,\"Container-Data\":{\"Type\":\"Container\",\"Items\":[]}},"
        "7,"
        "{\"Container-Data\":{\"Type\":\"Container\"}}]}";
    WidgetContainer* before = m_window->centralContainer();
    QCOMPARE(applyLayout(m_window, text), ERR_OK);
    // Loading a Main-Container replaces the central container object rather than refilling the old
    // one.
    QVERIFY(m_window->centralContainer() != before);
    QCOMPARE(m_window->centralContainer()->findChild<TestWindow*>()->value, 4);
    QList<QMainWindow*> windows = dataWindows();
    QCOMPARE(windows.size(), 2); // the list ends at the number
    QMainWindow* placed = nullptr;
    for (QMainWindow* window : windows) {
        if (window->findChild<TestWindow*>())
            placed = window;
    }
    QVERIFY(placed);
    QCOMPARE(placed->findChild<TestWindow*>()->value, 5);
    // The size of the complete entry is applied as given.
    QCOMPARE(placed->geometry().size(), QSize(500, 300));
    for (QMainWindow* window : windows) {
        if (window != placed)
            QVERIFY(window->size() != QSize(500, 300)); // without "X": default geometry
    }

    // "Container": [] takes the data windows away; so does a document without it.
    QCOMPARE(applyLayout(m_window, "{\"Container\":[]}"), ERR_OK);
    // An empty "Container" array hides the data windows at once.
    QCOMPARE(dataWindows().size(), 0);
    flushDeletes();
    // After deferred deletes, not even a hidden data window remains among the children.
    QCOMPARE(m_window->findChildren<QMainWindow*>("DataWindow").size(), 0);
    QCOMPARE(m_window->centralContainer()->findChild<TestWindow*>()->value, 4); // kept
}

// A layout from another machine or a broken file: data windows far off the screens or
// larger than them, or with content that asks for more room than a screen has (the pane
// of an unknown kind with a long name), come up on a screen, and a flood of them is cut
// to a sane number.
void TestMainWindow::layoutDataWindowsBounded()
{
    // The first entry is far larger than any screen, and its position lies near the int limits.
    // The second holds a pane whose type is 400 W characters, which is not a registered kind. Then
    // 200 plain entries follow, 202 in all.
    QByteArray text = "{\"Container\":["
                      "{\"Width\":200000,\"Height\":90000,\"X\":-2000000000,\"Y\":2000000000,"
                      "\"Container-Data\":{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Graph\",\"Value\":5}]}},"
                      "{\"Width\":300,\"Height\":200,\"X\":10,\"Y\":10,\"Container-Data\":{\"Type\":\"Container\","
                      "\"Items\":[{\"Type\":\"" + QByteArray(400, 'W') + "\"}]}}";
    for (int i = 0; i < 200; ++i)
        text += ",{\"Width\":300,\"Height\":200,\"X\":10,\"Y\":10,\"Container-Data\":{\"Type\":\"Container\"}}";
    text += "]}";
    QCOMPARE(applyLayout(m_window, text), ERR_OK);
    const QList<QMainWindow*> windows = dataWindows();
    // Of the 202 entries, only 32 windows are made.
    QCOMPARE(windows.size(), 32);
    // The union of every screen's available area. Each window's geometry must fit inside it, and
    // the failure message prints that geometry.
    QRect screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens |= screen->availableGeometry();
    for (QMainWindow* window : windows)
        QVERIFY2(screens.contains(window->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                     .arg(window->x()).arg(window->y()).arg(window->width()).arg(window->height())));
    // Removes the 32 windows before cleanup.
    QCOMPARE(applyLayout(m_window, "{\"Container\":[]}"), ERR_OK);
}

// The application keeps its windows in a hash: a layout saved from that order came out
// shuffled, so saving an unchanged workspace changed the file.
void TestMainWindow::dataWindowsSavedInOrder()
{
    // Twelve windows, each with a distinct X of 10 + 20 * i and a Value of 100 + i, so the saved
    // order can be read back. For example, entry 5 has X 110 and Value 105.
    QByteArray text = "{\"Container\":[";
    for (int i = 0; i < 12; ++i) {
        text += (i ? "," : "") + QStringLiteral("{\"Width\":300,\"Height\":200,\"X\":%1,\"Y\":10,\"Container-Data\":"
                                               "{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Graph\",\"Value\":%2}]}}")
                                    .arg(10 + 20 * i).arg(100 + i).toUtf8();
    }
    text += "]}";
    QCOMPARE(applyLayout(m_window, text), ERR_OK);
    QCOMPARE(m_window->saveWindowState(), ERR_OK);
    const QString path = QDir(Config::configLocation()).filePath("layout.jsn");
    const QByteArray first = readFile(path);
    const QJsonArray saved = QJsonDocument::fromJson(first).object().value("Container").toArray();
    QCOMPARE(saved.size(), 12);
    // The saved order must match the loaded order entry by entry.
    for (int i = 0; i < saved.size(); ++i) {
        const QJsonObject o = saved.at(i).toObject();
        QCOMPARE(o.value("X").toInt(), 10 + 20 * i);
        QCOMPARE(o.value("Container-Data").toObject().value("Items").toArray().at(0).toObject().value("Value").toInt(),
                 100 + i);
    }
    // Loaded from its own file and saved again: the same bytes.
    QCOMPARE(applyLayout(m_window, first), ERR_OK);
    // Windows from the first load are deleted first, so the next save sees only the windows of the
    // reload.
    flushDeletes();
    QCOMPARE(m_window->saveWindowState(), ERR_OK);
    // The bytes must be identical, not merely equivalent JSON.
    QCOMPARE(readFile(path), first);
    QCOMPARE(applyLayout(m_window, "{\"Container\":[]}"), ERR_OK);
}

// Each row is a layout that loadJson must refuse, together with the exact error code it must
// return, stored as an int.
void TestMainWindow::refusedLayoutChangesNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");
    // A JSON array as the root, even one that contains a valid-looking object.
    QTest::newRow("root is an array") << QByteArray("[{\"Main-Container\":{}}]") << 19;
    QTest::newRow("not JSON") << QByteArray("{\"Main-Container\":") << 19;
    // A Main-Container whose type is a pane kind, not a container.
    QTest::newRow("main container of the wrong type")
        << QByteArray("{\"Main-Container\":{\"Type\":\"Graph\"},\"Container\":[]}") << 6;
    // A data window entry with a size but no Container-Data.
    QTest::newRow("data window without its container")
        << QByteArray("{\"Main-Container\":{\"Type\":\"Container\"},\"Container\":[{\"Width\":1}]}") << 6;
    // The error lies two levels down, in a nested container with a negative entry in Sizes, inside
    // an otherwise valid data window.
    QTest::newRow("bad container inside a data window")
        << QByteArray("{\"Container\":[{\"Container-Data\":{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Container\",\"Sizes\":[-5]}]}}]}")
        << 6;
}

void TestMainWindow::refusedLayoutChangesNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(int, result);
    // Starts from a known state: a central Graph with value 8 and one data window.
    QCOMPARE(applyLayout(m_window,
                         "{\"Main-Container\":{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Graph\",\"Value\":8}]},"
                         "\"Container\":[{\"Container-Data\":{\"Type\":\"Container\"}}]}"),
             ERR_OK);
    WidgetContainer* central = m_window->centralContainer();
    QCOMPARE(dataWindows().size(), 1);
    // ErrorCode is cast to int to match the column type.
    QCOMPARE(int(applyLayout(m_window, text)), result);
    // Nothing may change: the same central container object, the same value and the same single
    // data window. A refusal must leave no partial change, even when the fault lies in a data
    // window.
    QCOMPARE(m_window->centralContainer(), central);
    QCOMPARE(central->findChild<TestWindow*>()->value, 8);
    QCOMPARE(dataWindows().size(), 1);
}

void TestMainWindow::exportAndImportLayout()
{
    // The temporary folder and everything written into it are removed when the test returns.
    QTemporaryDir dir;
    // A file name containing a space checks that the path is used as given.
    const QString path = dir.filePath("my layout.jsn");
    QCOMPARE(applyLayout(m_window, "{\"Main-Container\":{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Graph\",\"Value\":9,\"Text\":\"bound\"}]}}"),
             ERR_OK);
    // The answerer returns this path from the next file dialog it sees.
    m_answerer->setNextFile(path);
    action(m_window, "actionExport_layout")->trigger();
    QCOMPARE(m_answerer->records.size(), 1);
    QCOMPARE(m_answerer->records.first().kind, QStringLiteral("file"));
    QCOMPARE(m_answerer->records.first().title, QStringLiteral("Save layout as"));
    // Export stores the full path of the written file in exportDir.
    QCOMPARE(Config::getInstance()->exportDir, path);
    const QByteArray saved = readFile(path);
    QVERIFY(QJsonDocument::fromJson(saved).object().value("Main-Container").isObject());
    QVERIFY(saved.contains("\"Value\":9"));
    QVERIFY(!saved.contains("bound")); // exported layouts leave out data-bound members

    // Setting the value to 1 shows whether the import really restores 9.
    m_window->centralContainer()->findChild<TestWindow*>()->value = 1;
    m_answerer->setNextFile(path);
    action(m_window, "actionImport_layout")->trigger();
    QCOMPARE(m_answerer->records.last().title, QStringLiteral("Import layout"));
    QCOMPARE(m_window->centralContainer()->findChild<TestWindow*>()->value, 9);

    // An unusable file: the box names it and the workspace stays.
    const QString broken = dir.filePath("broken <1>.jsn");
    // A Main-Container of type Window, which the import must refuse.
    QVERIFY(writeFile(broken, "{\"Main-Container\":{\"Type\":\"Window\"}}"));
    m_answerer->setNextFile(broken);
    action(m_window, "actionImport_layout")->trigger();
    QCOMPARE(m_answerer->records.last().title, QStringLiteral("Layout error"));
    // The path is HTML-escaped in the box because this file name holds "<" and ">".
    QCOMPARE(m_answerer->records.last().text,
             QStringLiteral("<b>Unable to import layout file:</b><ul><li>%1</li></ul>").arg(broken.toHtmlEscaped()));
    QCOMPARE(m_window->centralContainer()->findChild<TestWindow*>()->value, 9);

    // Cancelled dialogs change nothing.
    const int seen = m_answerer->records.size();
    // With no next file set, the dialog is cancelled. One more record appears, but exportDir still
    // names the broken file, which shows that import also stores its chosen path there.
    action(m_window, "actionExport_layout")->trigger();
    QCOMPARE(m_answerer->records.size(), seen + 1);
    QCOMPARE(Config::getInstance()->exportDir, broken);
}

void TestMainWindow::openLogFileFromMenu()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("flight.dat");
    // The file exists but holds text that is not a log, so the file dialog is followed by an error
    // box.
    QVERIFY(writeFile(path, "not a log"));
    m_answerer->setNextFile(path);
    action(m_window, "actionOpen_log_file")->trigger();
    QCOMPARE(m_answerer->titles(), QStringList({"Open ZEVI Corvo log file", "Error"}));
    QCOMPARE(m_answerer->records.last().text,
             QStringLiteral("<b>Unable to load the logfile:</b><ul><li>%1</li></ul>").arg(path));
    // lastDir is set to the folder of the chosen file even though loading failed.
    QCOMPARE(Config::getInstance()->lastDir, dir.path());

    action(m_window, "actionOpen_log_file")->trigger(); // cancelled: nothing more
    QCOMPARE(m_answerer->titles(), QStringList({"Open ZEVI Corvo log file", "Error", "Open ZEVI Corvo log file"}));
}

void TestMainWindow::dropOpensFirstFile()
{
    // Text without URLs is refused at drag enter.
    QMimeData text;
    text.setText("plain");
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &refused);
    QVERIFY(!refused.isAccepted());

    QMimeData files;
    // Three paths in a folder that does not exist. The first has a suffix different from the other
    // two.
    files.setUrls({QUrl::fromLocalFile("/tmp/kadrel-none/one.xyz"), QUrl::fromLocalFile("/tmp/kadrel-none/two.log"),
                   QUrl::fromLocalFile("/tmp/kadrel-none/three.log")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &enter);
    QVERIFY(enter.isAccepted());
    // A single error box names the first file, so the other dropped files are not tried after it
    // fails.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &drop);
    QCOMPARE(m_answerer->titles(), QStringList({"Error"}));
    QVERIFY(m_answerer->records.first().text.contains("/tmp/kadrel-none/one.xyz"));
}

void TestMainWindow::helpPages()
{
    UrlCatcher catcher;
    // File URLs go to the catcher, so no viewer opens and the opened URLs can be compared.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    action(m_window, "actionHelp_contents")->trigger();
    action(m_window, "actionRelease_Notes")->trigger();
    // The handler is removed before the catcher goes out of scope.
    QDesktopServices::unsetUrlHandler("file");
    // Help pages are looked up in a Help folder beside the executable. Without a translator, the
    // English file names are used as given.
    const QString help = QCoreApplication::applicationDirPath() + "/Help/";
    QCOMPARE(catcher.urls, QList<QUrl>({QUrl::fromLocalFile(help + "index-en.html"),
                                        QUrl::fromLocalFile(help + "changelog-en.html")}));
}

// The desktop cannot show the page (here: its handler has no such method, so opening
// fails): a box names the page and says whether it is missing or cannot be shown.
void TestMainWindow::helpPageNotShown_data()
{
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("present");
    QTest::newRow("help contents, present") << "actionHelp_contents" << "index-en.html" << true;
    QTest::newRow("changelog, present") << "actionRelease_Notes" << "changelog-en.html" << true;
    // Only help contents is tried with the page absent.
    QTest::newRow("help contents, missing") << "actionHelp_contents" << "index-en.html" << false;
}

void TestMainWindow::helpPageNotShown()
{
    QFETCH(QString, actionName);
    QFETCH(QString, source);
    QFETCH(bool, present);
    // The process id keeps parallel runs apart. For example, pid 4242 with index-en.html gives
    // kadrel-test-4242-index-en.html.
    const QString page = QStringLiteral("kadrel-test-%1-%2.html").arg(QCoreApplication::applicationPid()).arg(source);
    PageTranslator translator;
    // The translator makes the window ask for this page instead of the usual one.
    translator.pages.insert(source, page);
    QVERIFY(QCoreApplication::installTranslator(&translator));
    const QString folder = QCoreApplication::applicationDirPath() + "/Help";
    const QString path = folder + "/" + page;
    // Remembered so that the guard removes the Help folder only if this test created it.
    const bool folderMade = !QFileInfo::exists(folder);
    if (present) {
        QVERIFY(QDir().mkpath(folder));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("<html></html>") > 0);
    }
    UrlCatcher catcher;
    // Names a slot the catcher lacks, so opening the URL fails and Qt prints a warning.
    QDesktopServices::setUrlHandler("file", &catcher, "noSuchMethod");
    // Restores the handler and translator and removes the page and folder, even when a check fails
    // partway through.
    const auto restore = qScopeGuard([&] {
        QDesktopServices::unsetUrlHandler("file");
        QCoreApplication::removeTranslator(&translator);
        QFile::remove(path);
        if (folderMade)
            QDir().rmdir(folder);
    });

    // The expected warning from the failed call is declared so that it does not count as
    // unexpected output.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No such method"));
    action(m_window, actionName.toLatin1().constData())->trigger();
    QCOMPARE(m_answerer->titles(), QStringList({"Error"}));
    const QString text = m_answerer->records.first().text;
    QVERIFY2(text.contains("<b>Unable to open the help page:</b>"), qPrintable(text));
    QVERIFY2(text.contains(path), qPrintable(text));
    // "was not found" must appear exactly when the page is absent.
    QCOMPARE(text.contains("was not found"), !present);
}

void TestMainWindow::externalProgramMissing()
{
    // Both commands start programs from the executable's folder, and neither file exists there in
    // this test.
    action(m_window, "actionCorvo_EF_Emulator")->trigger();
    action(m_window, "actionAppkiln")->trigger();
    // Each start leaves a QProcess child of the window, found in the order the children were
    // created.
    const QList<QProcess*> processes = m_window->findChildren<QProcess*>();
    QCOMPARE(processes.size(), 2);
    QCOMPARE(processes.at(0)->program(), QCoreApplication::applicationDirPath() + "/corvo-sim");
    QCOMPARE(processes.at(1)->program(), QCoreApplication::applicationDirPath() + "/Appkiln");
    // The failure is reported asynchronously, so the state is polled.
    QTRY_COMPARE(processes.at(0)->state(), QProcess::NotRunning);
    // Not silent: one box per start, naming the file that was looked for.
    QTRY_COMPARE(m_answerer->records.size(), 2);
    const QString folder = QCoreApplication::applicationDirPath();
    QStringList named;
    // The boxes may arrive in either order, so each one is matched to the program it names and the
    // names are sorted before comparing.
    for (const ModalRecord& box : qAsConst(m_answerer->records)) {
        QCOMPARE(box.kind, QStringLiteral("box"));
        QCOMPARE(box.title, QStringLiteral("Error"));
        QVERIFY2(box.text.contains("<b>Unable to start the program:</b>"), qPrintable(box.text));
        for (const char* name : {"/corvo-sim", "/Appkiln"}) {
            if (box.text.contains("The program file " + folder + name + " was not found."))
                named << QLatin1String(name);
        }
    }
    named.sort();
    QCOMPARE(named, QStringList({"/Appkiln", "/corvo-sim"}));
}

void TestMainWindow::externalProgramFailsToStart()
{
    // The file is there but cannot be run: the box names it and says why.
    const QString path = QCoreApplication::applicationDirPath() + "/Appkiln";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("not a program\n") > 0);
    file.close();
    // Read and write for the owner only, with no execute bit, so the file exists but cannot be
    // started.
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Removes the file even if a check fails, so externalProgramMissing and later runs do not find
    // it.
    const auto remove = qScopeGuard([&path] { QFile::remove(path); });
    action(m_window, "actionAppkiln")->trigger();
    QTRY_COMPARE(m_answerer->records.size(), 1);
    const ModalRecord& box = m_answerer->records.first();
    QCOMPARE(box.title, QStringLiteral("Error"));
    // The box gives the path, then the system's reason after the colon.
    QVERIFY2(box.text.contains(path + " could not be started: "), qPrintable(box.text));
    QVERIFY2(!box.text.contains("was not found"), qPrintable(box.text));
}

void TestMainWindow::aboutBox()
{
    QString text;
    // Reads the label while the box is open. Returning false leaves the box to the answerer's
    // usual handling.
    m_answerer->setHandler([&text](QWidget* modal, const ModalRecord&) {
        if (QLabel* label = modal->findChild<QLabel*>("lblAbout"))
            text = label->text();
        return false;
    });
    action(m_window, "actionAbout")->trigger();
    QCOMPARE(m_answerer->titles(), QStringList({"About"}));
    QVERIFY(text.contains("ZEVI Kadrel  <i>V 1.1.4</i>"));
    // QT_VERSION_STR is joined to the literal at compile time, so the text must name the Qt
    // version this test was built with.
    QVERIFY(text.contains("Compiled with Qt " QT_VERSION_STR ", "));
    // The program's own stamp, in the compiler's form.
    const QString date = FormAbout::buildDate();
    // The stamp must have a capitalised three-letter month, a two-character day whose first
    // character is a space or 1 to 3, and a four-digit year.
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z][a-z]{2} [ 123]\\d \\d{4}$")).match(date).hasMatch(),
             qPrintable(date));
    QVERIFY2(text.contains(date), qPrintable(text));
}

// A "Delete cache" that waited for the file and was refused once the file was free: a box
// says so and why, whatever window is in front then.
void TestMainWindow::laterRefusedDeletionSaysSo()
{
    // Emitted directly on the database object. The reason text must reach the box unchanged.
    emit Config::db()->sensorsNotDeleted(QStringLiteral("disk full"));
    // Polled because the box may be raised from a later event.
    QTRY_COMPARE(m_answerer->records.size(), 1);
    QCOMPARE(m_answerer->records.first().title, QStringLiteral("Error"));
    QCOMPARE(m_answerer->records.first().text, QStringLiteral("Unable to delete the cached sensors.\nReason: disk full"));
}

void TestMainWindow::serialErrorOneBoxAtATime()
{
    // The simulator provides a real port that the worker can open.
    BusDeviceSimulator sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SerialPortWrapper* worker = serialWorker();
    // Setting the port in the configuration makes the worker open it. The open is polled for up to
    // 10 s.
    Config::setSerialPort(sim.portName());
    QTRY_VERIFY_WITH_TIMEOUT(worker->parameters()->isOpen(), 10000);

    // The device goes away: one box. A second error while it is open goes to the status
    // bar; then the box is answered with Close, which lets the port go.
    bool secondErrorSent = false;
    // Captures the status message seen while the first box was still open.
    QString statusSeen;
    QPointer<QWidget> firstBox;
    // The handler acts only on critical error boxes and lets the answerer handle any other box.
    m_answerer->setHandler([&](QWidget* modal, const ModalRecord& record) {
        if (record.title != QLatin1String("Critical Error"))
            return false;
        if (firstBox && modal != firstBox) // a second box: wrong, but do not hang on it
            return ModalAnswerer::clickButton(qobject_cast<QMessageBox*>(modal), QStringLiteral("Close"));
        if (!secondErrorSent) {
            // On the first call, the box is kept open by returning true, and a port that does not
            // exist is set, which raises a second error while the box is up.
            firstBox = modal;
            secondErrorSent = true;
            Config::setSerialPort(QStringLiteral("/dev/kadrel-no-such-port"));
            return true;
        }
        const QString message = m_window->statusBar()->currentMessage();
        // Keeps the box open until the second error's message has reached the status bar, unless
        // more than one record has appeared.
        if (!message.contains(QLatin1String("kadrel-no-such-port")) && m_answerer->records.size() == 1)
            return true; // not there yet
        statusSeen = message;
        return ModalAnswerer::clickButton(qobject_cast<QMessageBox*>(modal), QStringLiteral("Close"));
    });
    // Stopping the simulator raises the first error.
    sim.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!statusSeen.isEmpty(), 20000);
    // Answering Close leaves the worker with no port name.
    QTRY_COMPARE(worker->parameters()->portName(), QString());
    // A short wait lets any late second box show up before the records are checked.
    QTest::qWait(200);
    QCOMPARE(m_answerer->titles(), QStringList({"Critical Error"}));
    QStringList buttons = m_answerer->records.first().buttons;
    buttons.sort();
    QCOMPARE(buttons, QStringList({"Close", "Reconnect"}));
    QVERIFY(!m_answerer->records.first().text.isEmpty());
    // mostOpenAtOnce of 1 shows that the boxes never overlapped.
    QCOMPARE(m_answerer->mostOpenAtOnce, 1);
    QVERIFY(statusSeen.contains("Unable to open serial port"));
}

void TestMainWindow::serialErrorReconnect()
{
    // Reconnect asks for the same port again; it fails again and the next box may open.
    const QString missing = QStringLiteral("/dev/kadrel-no-such-port");
    // Counts the critical boxes the handler is asked about.
    int boxes = 0;
    // The first box is answered with Reconnect, and every later one with Close.
    m_answerer->setHandler([&](QWidget* modal, const ModalRecord& record) {
        if (record.title != QLatin1String("Critical Error"))
            return false;
        ++boxes;
        return ModalAnswerer::clickButton(qobject_cast<QMessageBox*>(modal),
                                          m_answerer->records.size() == 1 ? QStringLiteral("Reconnect")
                                                                          : QStringLiteral("Close"));
    });
    Config::setSerialPort(missing);
    // Two records are expected: the first failure and the failed retry.
    QTRY_COMPARE_WITH_TIMEOUT(m_answerer->records.size(), 2, 10000);
    // After Close, the worker is left with no port name.
    QTRY_COMPARE(serialWorker()->parameters()->portName(), QString());
    QCOMPARE(m_answerer->titles(), QStringList({"Critical Error", "Critical Error"}));
    QVERIFY(m_answerer->records.at(1).text.contains(missing)); // the same port was tried again
    QCOMPARE(m_answerer->mostOpenAtOnce, 1);
}

void TestMainWindow::pulledAdapterSaysSo_data()
{
    // How the port fails: the device pulled out (its node goes), or an error of the port
    // raised while its node is still there.
    QTest::addColumn<QString>("failure");
    // Whether the box must name disconnection as the cause.
    QTest::addColumn<bool>("disconnected");
    // The simulator removes the adapter's node.
    QTest::newRow("adapter pulled out") << "pull" << true;
    QTest::newRow("resource error") << "ResourceError" << true;
    QTest::newRow("device not found") << "DeviceNotFoundError" << true;
    // These errors are raised while the node is still there, so the box must not blame
    // disconnection.
    QTest::newRow("write error, device still there") << "WriteError" << false;
    QTest::newRow("unsupported operation, device still there") << "UnsupportedOperationError" << false;
}

void TestMainWindow::pulledAdapterSaysSo()
{
    QFETCH(QString, failure);
    QFETCH(bool, disconnected);
    BusDeviceSimulator sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SerialPortWrapper* worker = serialWorker();
    // The adapter name is the node the simulator can remove.
    const QString adapter = sim.adapterName();
    Config::setSerialPort(adapter);
    QTRY_VERIFY_WITH_TIMEOUT(worker->parameters()->isOpen(), 10000);

    // The first box is answered with Reconnect while the device is still out; the box of
    // that failed opening with Close.
    m_answerer->setHandler([&](QWidget* modal, const ModalRecord& record) {
        // Only critical error boxes are answered here. Reconnect is chosen only for the first box
        // of the pull row.
        if (record.title != QLatin1String("Critical Error"))
            return false;
        return ModalAnswerer::clickButton(qobject_cast<QMessageBox*>(modal),
                                          m_answerer->records.size() == 1 && failure == QLatin1String("pull")
                                              ? QStringLiteral("Reconnect")
                                              : QStringLiteral("Close"));
    });
    // The pull row removes the device. The other rows inject the named error into the worker.
    if (failure == QLatin1String("pull")) {
        sim.unplug();
    } else {
        // Turns the row's enumerator name into its QSerialPort value through the meta-enum, for
        // example "WriteError" into QSerialPort::WriteError.
        const QMetaEnum errors = QMetaEnum::fromType<QSerialPort::SerialPortError>();
        const auto error = QSerialPort::SerialPortError(errors.keyToValue(qPrintable(failure)));
        // As the port reports it: queued to the worker's private handler, in its thread.
        QVERIFY(QMetaObject::invokeMethod(worker, "handleError", Qt::QueuedConnection,
                                          Q_ARG(QSerialPort::SerialPortError, error)));
    }
    // Pulling gives the error box and then the box of the failed reopen, 2 in all. An injected
    // error gives one box, which is answered with Close.
    const int boxes = failure == QLatin1String("pull") ? 2 : 1;
    QTRY_COMPARE_WITH_TIMEOUT(m_answerer->records.size(), boxes, 10000);
    QTRY_COMPARE(worker->parameters()->portName(), QString());
    QCOMPARE(m_answerer->titles().count(QStringLiteral("Critical Error")), boxes);

    // What happened, then the system's own text.
    const QRegularExpression said(
        disconnected ? QStringLiteral("^<b>Serial port error:</b><br>The device or the USB adapter was disconnected\\.<br>"
                                      "\\((.+)\\)$")
                     : QStringLiteral("^<b>Serial port error:</b><br>(.+)$"));
    // Disconnection errors lead with the fixed sentence and wrap the system text in parentheses.
    // Other errors show the system text alone. Capture 1 holds that system text in both cases.
    const QRegularExpressionMatch match = said.match(m_answerer->records.first().text);
    QVERIFY2(match.hasMatch(), qPrintable(m_answerer->records.first().text));
    QVERIFY(!match.captured(1).trimmed().isEmpty());
    QVERIFY2(!match.captured(1).contains(QLatin1String("disconnected")), qPrintable(match.captured(1)));
    // Only the pull row reaches a second box.
    if (boxes == 2) {
        // Opened again while it is still out.
        const QString again = m_answerer->records.at(1).text;
        // The reopen box names the adapter and must carry error text after "Error: ".
        const QString start = QStringLiteral("Unable to open serial port %1.\nThe device or the USB adapter is not "
                                             "connected.\nError: ")
                                  .arg(adapter);
        QVERIFY2(again.startsWith(start) && again.size() > start.size(), qPrintable(again));
    }
    // No two boxes were ever open at the same time.
    QCOMPARE(m_answerer->mostOpenAtOnce, 1);
}

void TestMainWindow::percentEncoding_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("encoded");
    // Letters, digits, "-", ".", "_" and "~" pass through unchanged.
    QTest::newRow("kept") << QByteArray("Az09-._~") << QByteArray("Az09-._~");
    // Every other byte becomes "%" followed by two uppercase hex digits, including a zero byte and
    // "%" itself; for example, 0xff becomes %FF.
    QTest::newRow("binary") << QByteArray::fromHex("00ff0a25") << QByteArray("%00%FF%0A%25");
    // A space, a double quote and a slash are encoded as well.
    QTest::newRow("space and quote") << QByteArray(" \"/") << QByteArray("%20%22%2F");
}

void TestMainWindow::percentEncoding()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, encoded);
    QCOMPARE(MainWindow::percentEncode(data), encoded);
    // Decoding the expected text must give back the original bytes, so encoding and decoding undo
    // each other on these rows.
    QCOMPARE(MainWindow::percentDecode(encoded), data);
}

// Creates the application object and runs the test functions. The moc include is needed because
// this file declares Q_OBJECT classes itself.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
