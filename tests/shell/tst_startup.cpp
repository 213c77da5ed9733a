// Start-up and shutdown of the whole program in this process: the real settings, serial
// worker, database, application log and main window, with a private data folder per
// case and a scripted answer to every modal box. The built executable is started as well,
// and the whole program runs in a process of its own to be ended by signals.

#include <QtTest>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStatusBar>
#include <QtEndian>

#include <csignal>
#include <memory>
#include <unistd.h>

#include "busdevicesim.h"
#include "childprocess.h"
#include "config.h"
#include "kadrelwidgetfactory.h"
#include "mainwindow.h"
#include "modalanswerer.h"
#include "simframes.h"
#include "startup.h"
#include "testfiles.h"
#include "testwindow.h"
#include "widgetcontainer.h"

namespace {

QStringList sqliteTables(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"),
            {QStringLiteral("-batch"), file, QStringLiteral("select name from sqlite_master where type='table' order by name")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {QStringLiteral("<sqlite3 failed>")};
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Top-level keys of a settings file in the order they appear.
QStringList keysInOrder(const QByteArray& text)
{
    static const QStringList keys = {
        "Version", "Opendir", "Exportdir", "Port", "Win-State", "Win-Size", "Joy-GUID",
        "Bmp-Export-Path", "Bmp-Export-Width", "Bmp-Export-Height", "AutoUpdate", "Model-ID",
        "CheckDev", "AppSources", "AutoOpenTx", "Language", "Theme"};
    QVector<QPair<int, QString>> found;
    for (const QString& key : keys) {
        const int at = text.indexOf('"' + key.toUtf8() + "\":");
        if (at >= 0)
            found.append({at, key});
    }
    std::sort(found.begin(), found.end());
    QStringList order;
    for (const auto& entry : found)
        order << entry.second;
    return order;
}

// The graph window of the workspace (the test kind registered under "Graph").
TestWindow* graphWindow(MainWindow* window)
{
    const QList<TestWindow*> windows = window->centralContainer()->findChildren<TestWindow*>();
    return windows.size() == 1 ? windows.first() : nullptr;
}

QStringList g_debug;
QStringList g_quits; // the shell's "Quitting on signal" lines
QtMessageHandler g_previous = nullptr;

void captureDebug(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtInfoMsg && text.startsWith(QLatin1String("Quitting on signal")))
        g_quits << text;
    if (type == QtDebugMsg)
        g_debug << text;
    else if (g_previous)
        g_previous(type, context, text);
}

const QByteArray kBanner(80, '#');

// The built program, started with its data folder below home; its output to the
// test's stderr.
bool startProgram(QProcess& program, const QString& executable, const QString& home, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", home);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.start(executable, arguments);
    return program.waitForStarted();
}

// The program's own window is on the screen: its title and the program's window class.
bool programWindowShown()
{
    QProcess xwininfo;
    xwininfo.start("xwininfo", {"-root", "-tree"});
    xwininfo.waitForFinished(10000);
    return xwininfo.readAllStandardOutput().contains("\"ZEVI Kadrel\": (\"ZEVIKadrel\"");
}

} // namespace

// --- a whole run in a process of its own, quit by a signal

namespace SignalRun {

// What the run changes, for the test to find in the files afterwards.
constexpr int kGraphValue = 31;
const char* const kOpenFolder = "/chosen/in/this/run";

// The helper's state; it lives in the helper's main() only.
std::unique_ptr<BusDeviceSimulator> g_device;
QByteArray g_mode;
int g_closes = 0;

class CloseCounter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            ++g_closes;
        return QObject::eventFilter(watched, event);
    }
};

// Once the main window shows: the port and a window of the layout are changed, then the
// test hears "ready" (from inside a question box's own event loop in the mode "question").
void changeWhenShown()
{
    MainWindow* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* main = qobject_cast<MainWindow*>(widget))
            window = main;
    }
    const QString port = g_device->portName();
    if (!window || !window->isVisible() || !graphWindow(window)) {
        QTimer::singleShot(20, &changeWhenShown);
        return;
    }
    if (Config::getInstance()->serialPortName() != port) {
        static bool asked = false;
        if (!asked)
            Config::setSerialPort(port);
        asked = true;
        QTimer::singleShot(20, &changeWhenShown);
        return;
    }
    graphWindow(window)->value = kGraphValue;
    Config::getInstance()->lastDir = QLatin1String(kOpenFolder);
    // A layout that cannot be saved: the box that says so at "Exit" would wait for nobody.
    if (g_mode == "unwritable")
        QDir().mkpath(Config::configLocation() + QStringLiteral("/layout.jsn"));
    window->installEventFilter(new CloseCounter(window));
    if (g_mode == "question") {
        QTimer::singleShot(0, [] { ChildProcess::say("ready " + g_device->portName().toUtf8()); });
        const auto answer = QMessageBox::question(window, QStringLiteral("Question"), QStringLiteral("Go on?"));
        ChildProcess::say("answer " + QByteArray::number(int(answer)));
    } else {
        ChildProcess::say("ready " + port.toUtf8());
    }
}

void registration(ShellRegistry&)
{
    WidgetFactory::getInstance().registerWindow<TestWindow>("Graph");
    g_device = std::make_unique<BusDeviceSimulator>();
    if (!g_device->start())
        ChildProcess::say("no device");
    QTimer::singleShot(0, &changeWhenShown);
}

// "--session <mode>": the program as main() runs it.
int run(int argc, char** argv)
{
    g_mode = argv[2];
    const int exitCode = runKadrel(argc, argv, &registration);
    ChildProcess::say("closes " + QByteArray::number(g_closes));
    g_device.reset();
    return exitCode;
}

} // namespace SignalRun

class TestStartUp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void testSwitch_data();
    void testSwitch();
    void systemLanguage_data();
    void systemLanguage();
    void languageArgument_data();
    void languageArgument();
    void logFileArgument_data();
    void logFileArgument();
    void languageStep_data();
    void languageStep();

    void firstRunThenSecondRun();
    void unreadableSettingsShowBox();
    void dataFolderCannotBeCreated();
    void databaseCannotBeOpened();
    void telemetryWithoutDatabase();
    void testSwitchesPersist_data();
    void testSwitchesPersist();
    void logFileFromCommandLine_data();
    void logFileFromCommandLine();
    void closingWithUnwritableFiles();
    void executableShowsWindow();
    void executableReportsBadLogs_data();
    void executableReportsBadLogs();
    void quitSignalsSaveTheSession_data();
    void quitSignalsSaveTheSession();
    void signalOfAnEndedStartUp();
    void executableQuitsOnSignal_data();
    void executableQuitsOnSignal();

private:
    struct Session
    {
        bool initialised = false;
        int exitCode = -1;
    };
    // One run of the program: start-up with the arguments, `whileShown` once the event
    // loop runs, then the window is closed and everything torn down as at exit.
    Session run(const QStringList& arguments, const std::function<void(MainWindow*)>& whileShown = {});
    QString dataFolder() const { return Config::configLocation(); }
    QString dataFile(const QString& name) const { return QDir(dataFolder()).filePath(name); }

    QTemporaryDir* m_home = nullptr;
    ModalAnswerer* m_answerer = nullptr;
};

void TestStartUp::initTestCase()
{
    // The workspace's windows: a test kind stands in for the graph.
    QVERIFY(WidgetFactory::getInstance().registerWindow<TestWindow>("Graph"));
    g_previous = qInstallMessageHandler(captureDebug);
}

void TestStartUp::init()
{
    // Every case starts without a data folder.
    delete m_home;
    m_home = new QTemporaryDir;
    QVERIFY(m_home->isValid());
    qputenv("XDG_DATA_HOME", m_home->path().toLocal8Bit());
    delete m_answerer;
    m_answerer = new ModalAnswerer;
    g_debug.clear();
}

TestStartUp::Session TestStartUp::run(const QStringList& arguments, const std::function<void(MainWindow*)>& whileShown)
{
    QList<QByteArray> storage{QCoreApplication::applicationFilePath().toLocal8Bit()};
    for (const QString& argument : arguments)
        storage << argument.toLocal8Bit();
    QVector<char*> argv;
    for (QByteArray& argument : storage)
        argv << argument.data();
    argv << nullptr;

    Session session;
    {
        StartUp startUp(*qApp, storage.size(), argv.data());
        session.initialised = startUp.initialise();
        if (session.initialised) {
            MainWindow* window = startUp.mainWindow();
            QTimer::singleShot(0, window, [window, whileShown] {
                // A failed check inside whileShown returns from it; the window is closed
                // in every case, so the event loop always ends.
                const bool exposed = QTest::qWaitForWindowExposed(window);
                QTest::qVerify(exposed, "exposed", "the main window was never shown", __FILE__, __LINE__);
                if (exposed && whileShown)
                    whileShown(window);
                window->close();
            });
            session.exitCode = startUp.exec();
        } else {
            session.exitCode = 1;
        }
    }
    // The application object's end: the settings go, and with them the serial thread.
    QPointer<QThread> serialThread = Config::getInstance()->serialThread();
    delete Config::getInstance();
    QTest::qVerify(serialThread.isNull(), "serialThread.isNull()", "the serial thread outlived the settings",
                   __FILE__, __LINE__);
    return session;
}

// --- command line

void TestStartUp::testSwitch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("result");
    QTest::newRow("none") << QStringList() << -1;
    QTest::newRow("enable") << QStringList{"-enabletest"} << 1;
    QTest::newRow("disable") << QStringList{"-disabletest"} << 0;
    QTest::newRow("first decides") << QStringList{"-disabletest", "-enabletest"} << 0;
    QTest::newRow("first decides, other order") << QStringList{"x.log", "-enabletest", "-disabletest"} << 1;
    QTest::newRow("exact match only") << QStringList{"-EnableTest", "--enabletest", "-enabletests"} << -1;
}

void TestStartUp::testSwitch()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, result);
    QCOMPARE(StartUp::testSwitch(arguments), result);
}

void TestStartUp::systemLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::newRow("German") << "de_DE" << "de";
    QTest::newRow("Czech") << "cs_CZ" << "cs";
    QTest::newRow("C locale") << "C" << "en";
    QTest::newRow("C with a code set") << "C.UTF-8" << "en";
    QTest::newRow("POSIX") << "POSIX" << "en";
    QTest::newRow("none") << "" << "en";
    QTest::newRow("c in small letters") << "c" << "en";
    QTest::newRow("c with a code set in small letters") << "c.utf8" << "en";
    QTest::newRow("language with code set and modifier") << "de_AT.UTF-8@euro" << "de";
    QTest::newRow("language alone") << "fr" << "fr";
    QTest::newRow("not a language code") << "C1" << "en";
}

// A first start under the C locale (no LANG) runs in English and looks for no "c"
// catalogue.
void TestStartUp::systemLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QCOMPARE(StartUp::systemLanguage(locale), language);
}

void TestStartUp::languageArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("code");
    QTest::newRow("none") << QStringList{"-enabletest"} << false << "";
    QTest::newRow("-lde") << QStringList{"-lde"} << true << "de";
    QTest::newRow("-lDE keeps its case here") << QStringList{"-lDE"} << true << "DE";
    QTest::newRow("-l alone") << QStringList{"-l"} << true << "";
    QTest::newRow("-language") << QStringList{"-language"} << true << "an";
    QTest::newRow("first counts") << QStringList{"-lfr", "-lde"} << true << "fr";
    QTest::newRow("case-sensitive") << QStringList{"-Lde"} << false << "";
}

void TestStartUp::languageArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, found);
    QFETCH(QString, code);
    QString result;
    QCOMPARE(StartUp::languageArgument(arguments, &result), found);
    QCOMPARE(result, code);
}

void TestStartUp::logFileArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::newRow("none") << QStringList{"-enabletest", "-lde"} << "";
    QTest::newRow("any case") << QStringList{"FLIGHT.LOG"} << "FLIGHT.LOG";
    QTest::newRow("first of several") << QStringList{"a.txt", "b.log"} << "a.txt";
    QTest::newRow("xml and nmea") << QStringList{"-l", "/tmp/x.ZML", "y.nmea"} << "/tmp/x.ZML";
    QTest::newRow("nmea") << QStringList{"track.Nmea"} << "track.Nmea";
    QTest::newRow("suffix must end the argument") << QStringList{"a.log.bak", "logtxt"} << "";
}

void TestStartUp::logFileArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QCOMPARE(StartUp::logFileArgument(arguments), file);
}

void TestStartUp::languageStep_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("tried"); // the file named by the debug line
    QTest::newRow("stored wins over -l") << "fr" << QStringList{"-lde"} << "fr_FR" << "ZEVIKadrel_fr";
    QTest::newRow("-lDE without stored") << "" << QStringList{"-lDE"} << "de_DE" << "ZEVIKadrel_de";
    QTest::newRow("-l alone") << "" << QStringList{"-l"} << QLocale(QString()).name() << "ZEVIKadrel_";
    QTest::newRow("stored in upper case") << "CS" << QStringList() << "cs_CZ" << "ZEVIKadrel_cs";
    // English needs no catalogue: nothing is tried, no error line.
    QTest::newRow("English") << "en" << QStringList() << "en_US" << "";
}

void TestStartUp::languageStep()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, arguments);
    QFETCH(QString, locale);
    QFETCH(QString, tried);
    QVERIFY(QDir().mkpath(dataFolder()));
    if (!stored.isEmpty())
        QVERIFY(writeFile(dataFile("config.jsn"), "{\"Language\":\"" + stored.toUtf8() + "\"}"));

    QList<QByteArray> storage{"kadrel"};
    for (const QString& argument : arguments)
        storage << argument.toLocal8Bit();
    QVector<char*> argv;
    for (QByteArray& argument : storage)
        argv << argument.data();
    setupLanguage(*qApp, argv.size(), argv.data());
    delete Config::getInstance();
    const QLocale chosen;
    QLocale::setDefault(QLocale::c());

    QCOMPARE(chosen.name(), locale);
    // This test carries no catalogues (tst_languages runs with the real ones): the debug
    // line names the last file tried.
    if (tried.isEmpty()) {
        for (const QString& line : qAsConst(g_debug))
            QVERIFY2(!line.contains("Error loading language"), qPrintable(line));
    } else {
        QVERIFY2(g_debug.contains("Error loading language " + tried), qPrintable(g_debug.join('\n')));
    }
}

// --- whole runs

void TestStartUp::firstRunThenSecondRun()
{
    QVERIFY(!QFileInfo::exists(dataFolder()));
    Session first = run({}, [this](MainWindow* window) {
        // The first run creates the folder, the database with its seven tables and the
        // log with its banner; no box; the built-in default layout is shown.
        QVERIFY(window->isFirstRun());
        QVERIFY(QFileInfo(dataFolder()).isDir());
        QVERIFY(!QFileInfo::exists(dataFile("Export")));
        QCOMPARE(sqliteTables(dataFile("data.sqlite")),
                 QStringList({"backups", "comments", "folders", "layouts", "logs", "models", "sensors"}));
        const QByteArray log = readFile(dataFile("Application.log"));
        QVERIFY2(log.startsWith(kBanner + '\n'), log.constData());
        QVERIFY(log.contains("Database reinitialization"));
        QCOMPARE(window->windowTitle(), QStringLiteral("ZEVI Kadrel"));
        QVERIFY(window->isVisible());
        TestWindow* graph = graphWindow(window);
        QVERIFY(graph);
        QVERIFY(graph->loads > 0);
        // Changes that the next run must find again.
        graph->value = 77;
        window->resize(900, 600);
        QTRY_COMPARE(window->size(), QSize(900, 600));
    });
    QVERIFY(first.initialised);
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(m_answerer->records.size(), 0);

    // Closing wrote the settings (keys in order), the layout and the exit entry.
    const QByteArray settings = readFile(dataFile("config.jsn"));
    QStringList keys = keysInOrder(settings);
    QCOMPARE(keys.size(), 16);
    QCOMPARE(keys.first(), QStringLiteral("Version"));
    QCOMPARE(keys.last(), QStringLiteral("Theme"));
    const QJsonObject o = QJsonDocument::fromJson(settings).object();
    QVERIFY(!o.value("Win-Size").toString().isEmpty());
    QVERIFY(!o.value("Win-State").toString().isEmpty());
    QCOMPARE(o.value("Exportdir").toString(), dataFolder() + "/Export");
    const QJsonObject layout = QJsonDocument::fromJson(readFile(dataFile("layout.jsn"))).object();
    QVERIFY(layout.value("Main-Container").isObject());
    QCOMPARE(layout.value("Container").toArray(), QJsonArray());
    QVERIFY(readFile(dataFile("layout.jsn")).contains("{\"Type\":\"Graph\",\"Value\":77}"));
    const QByteArray log = readFile(dataFile("Application.log"));
    QVERIFY2(log.endsWith("Application exit\n\n\n"), log.constData());
    QCOMPARE(log.count(kBanner + '\n'), 2); // one banner: two border lines

    // The second run reads everything back.
    Session second = run({}, [this](MainWindow* window) {
        QVERIFY(!window->isFirstRun());
        QVERIFY(QFileInfo(dataFile("Export")).isDir());
        QVERIFY(Config::getInstance()->isSettingsLoaded());
        QCOMPARE(window->size(), QSize(900, 600));
        TestWindow* graph = graphWindow(window);
        QVERIFY(graph);
        QCOMPARE(graph->value, 77);
    });
    QVERIFY(second.initialised);
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(m_answerer->records.size(), 0);
    const QByteArray log2 = readFile(dataFile("Application.log"));
    QVERIFY(log2.startsWith(log));
    QCOMPARE(log2.count("Application exit"), 2);
    QVERIFY(!log2.mid(log.size()).contains("Database reinitialization"));
}

void TestStartUp::unreadableSettingsShowBox()
{
    // A first run leaves a layout with a changed graph; then the settings file breaks.
    run({}, [](MainWindow* window) { graphWindow(window)->value = 5; });
    QVERIFY(writeFile(dataFile("config.jsn"), "{ this is not JSON"));
    Session session = run({}, [](MainWindow* window) {
        TestWindow* graph = graphWindow(window);
        QVERIFY(graph);
        QCOMPARE(graph->value, 0); // the default layout replaced "layout.jsn"
    });
    QVERIFY(session.initialised);
    QCOMPARE(m_answerer->titles(), QStringList({"Error"}));
    QCOMPARE(m_answerer->records.first().text, QStringLiteral("<b>Configuration not loaded</b><br><br>Reinitializing..."));
    // The close wrote a good settings file again.
    QVERIFY(QJsonDocument::fromJson(readFile(dataFile("config.jsn"))).isObject());
}

void TestStartUp::dataFolderCannotBeCreated()
{
    const QString blocker = m_home->filePath("plain-file");
    QVERIFY(writeFile(blocker, "x"));
    qputenv("XDG_DATA_HOME", blocker.toLocal8Bit());
    Session session = run({"a.log"});
    QVERIFY(!session.initialised);
    QCOMPARE(session.exitCode, 1);
    QCOMPARE(m_answerer->records.size(), 1); // and no box about the log file
    QCOMPARE(m_answerer->records.first().title, QStringLiteral("Error"));
    QCOMPARE(m_answerer->records.first().text, QStringLiteral("Error creating user data"));
    QCOMPARE(QFileInfo(blocker).size(), qint64(1));
    QVERIFY(!QFileInfo::exists(dataFile("config.jsn")));
}

void TestStartUp::databaseCannotBeOpened()
{
    QVERIFY(QDir().mkpath(dataFile("data.sqlite"))); // a folder where the file belongs
    Session session = run({});
    QVERIFY(!session.initialised);
    QCOMPARE(session.exitCode, 1);
    QCOMPARE(m_answerer->titles(), QStringList{"Error"});
    QCOMPARE(m_answerer->records.first().text, QStringLiteral("<b>Error loading database</b><br><br>Exiting..."));
    QVERIFY(!QFileInfo::exists(dataFile("config.jsn")));
    QVERIFY(!QFileInfo::exists(dataFile("layout.jsn")));
}

void TestStartUp::telemetryWithoutDatabase()
{
    // Records that reach the window while the database error box is up are decoded
    // without sensor defaults, and each one notes the missing database.
    QVERIFY(QDir().mkpath(dataFile("data.sqlite")));
    const quint32 id = 0x0001A401u;
    const auto record = [](const QByteArray& frame) {
        QByteArray bytes(8, '\0');
        qToLittleEndian<qint64>(QDateTime::currentMSecsSinceEpoch(), bytes.data());
        return bytes + char(0x7E) + frame;
    };
    {
        MainWindow window;
        QVERIFY(!window.isInitialised());
        QCOMPARE(m_answerer->titles(), QStringList{"Error"});
        TelemetryData* data = window.telemetry();
        QCOMPARE(data->sensorDefaults(), nullptr);
        data->setLogging(true);
        QTest::ignoreMessage(QtCriticalMsg, "Database not initialized!");
        window.readResponse(record(SimFrames::textFrame(id, 1, "Alt", "m")));
        QTest::ignoreMessage(QtCriticalMsg, "Database not initialized!");
        window.readResponse(record(SimFrames::dataFrame(id, SimFrames::dataValue(1, 1, 0x2064))));
        const TelemetryDataPackage* package = data->getPackage();
        QVERIFY(package->getConstSensor(id));
        QCOMPARE(package->getConstSensor(id)->getName(), QString("Sensor"));
        QVERIFY(package->getConstParamById(id, 1));
        QCOMPARE(package->getConstParamById(id, 1)->count(), 1);
    }
    QPointer<QThread> serialThread = Config::getInstance()->serialThread();
    delete Config::getInstance();
    QVERIFY(serialThread.isNull());
}

void TestStartUp::testSwitchesPersist_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("checkDev");
    QTest::newRow("-disabletest -enabletest") << QStringList{"-disabletest", "-enabletest"} << 0;
    QTest::newRow("-enabletest") << QStringList{"-enabletest"} << 1;
}

void TestStartUp::testSwitchesPersist()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, checkDev);
    QVERIFY(QDir().mkpath(dataFolder()));
    QVERIFY(writeFile(dataFile("config.jsn"), checkDev ? "{\"CheckDev\":0}" : "{\"CheckDev\":1}"));
    QString message;
    run(arguments, [&message](MainWindow* window) { message = window->statusBar()->currentMessage(); });
    QCOMPARE(QJsonDocument::fromJson(readFile(dataFile("config.jsn"))).object().value("CheckDev").toInt(), checkDev);
    QCOMPARE(message, checkDev ? QStringLiteral("Checking for testing builds is enabled! Start with \"-disabletest\" parameter to disable.")
                               : QString());

    // Without a switch the stored value stays.
    run({});
    QCOMPARE(QJsonDocument::fromJson(readFile(dataFile("config.jsn"))).object().value("CheckDev").toInt(), checkDev);
}

void TestStartUp::logFileFromCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("opened");
    const QString programFolder = QCoreApplication::applicationDirPath();
    QTest::newRow("relative to the program's folder") << QStringList{"FLIGHT.LOG"} << programFolder + "/FLIGHT.LOG";
    QTest::newRow("absolute") << QStringList{"/tmp/kadrel-missing/a.log"} << "/tmp/kadrel-missing/a.log";
    QTest::newRow("only the first") << QStringList{"missing-a.txt", "missing-b.log"} << programFolder + "/missing-a.txt";
}

void TestStartUp::logFileFromCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, opened);
    // The files do not exist: the load fails with its box, which names the path tried.
    const QString workingFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_home->path()));
    Session session = run(arguments);
    QDir::setCurrent(workingFolder);
    QVERIFY(session.initialised);
    QCOMPARE(session.exitCode, 0);
    QString seen;
    for (const ModalRecord& r : m_answerer->records)
        seen += r.kind + "|" + r.title + "|" + r.text + "|" + r.buttons.join(',') + "\n";
    QVERIFY2(m_answerer->records.size() == 1, qPrintable(seen));
    QCOMPARE(m_answerer->titles(), QStringList({"Error"}));
    QCOMPARE(m_answerer->records.first().text,
             QStringLiteral("<b>Unable to load the logfile:</b><ul><li>%1</li></ul>").arg(opened));
}

void TestStartUp::closingWithUnwritableFiles()
{
    run({});
    const QByteArray settings = readFile(dataFile("config.jsn"));
    QVERIFY(!settings.isEmpty());
    // Both files fail to save: two boxes, the close goes on, the old settings stay whole.
    Session session = run({}, [this](MainWindow*) {
        QVERIFY(QFile::remove(dataFile("layout.jsn")));
        QVERIFY(QDir().mkpath(dataFile("layout.jsn")));
        QFile::setPermissions(dataFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    });
    const bool readOnlyHonoured = ::geteuid() != 0;
    QFile::setPermissions(dataFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(session.exitCode, 0);
    if (readOnlyHonoured) {
        QCOMPARE(m_answerer->titles(), QStringList({"Error while closing", "Error while closing"}));
        QCOMPARE(m_answerer->records.at(1).text, QStringLiteral("Unable to save configuration"));
        QCOMPARE(readFile(dataFile("config.jsn")), settings);
    } else {
        // Running as root ignores the folder's permissions: only the layout fails.
        QCOMPARE(m_answerer->titles(), QStringList({"Error while closing"}));
    }
    QCOMPARE(m_answerer->records.at(0).text, QStringLiteral("Unable to save application data"));
    QVERIFY(QFileInfo(dataFile("layout.jsn")).isDir());
}

void TestStartUp::executableShowsWindow()
{
#ifndef KADREL_EXECUTABLE
    QSKIP("the program is not built");
#else
    if (QStandardPaths::findExecutable("xwininfo").isEmpty())
        QSKIP("xwininfo (x11-utils) is needed to see the program's window");
    QProcess program;
    QVERIFY(startProgram(program, QStringLiteral(KADREL_EXECUTABLE), m_home->path(), {}));

    const QString folder = m_home->path() + "/ZEVIKadrel";
    const auto stop = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
    });
    QTRY_VERIFY_WITH_TIMEOUT(programWindowShown(), 30000);
    QVERIFY2(QFileInfo::exists(folder + "/data.sqlite"),
             qPrintable(QDir(m_home->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ')));
    QVERIFY(readFile(folder + "/Application.log").startsWith(kBanner + '\n'));
    QCOMPARE(program.state(), QProcess::Running);
#endif
}

void TestStartUp::executableReportsBadLogs_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("line"); // what the program writes to its stderr; %1 the path
    const QByteArray log = "# Heli\n# \n000000000;0000100002;0;CURR; \n000000000;0000100002;1;Voltage;V\n"
                           "000000001;0000100002;1;1;1;120\n000000501;0000100002;1;1;1;118\n";
    QByteArray binary(20000, '\0');
    quint32 state = 3;
    for (char& byte : binary) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    // Refused: the load error box, and its warning line.
    QTest::newRow("binary file") << binary << "kadrel.shell: Unable to load the log file %1";
    // Loaded without its cut last line: the note in the status bar, and its warning line.
    QTest::newRow("cut log") << log + "000001001;0000100002;1;1;"
                             << "kadrel.telemetry: Log %1 ends early: the incomplete end of its last line was left out";
}

void TestStartUp::executableReportsBadLogs()
{
#ifndef KADREL_EXECUTABLE
    QSKIP("the program is not built");
#else
    QFETCH(QByteArray, content);
    QFETCH(QString, line);
    const QString path = m_home->filePath("flight.log");
    QVERIFY(writeFile(path, content));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", m_home->path());
    // Warnings of the shell and the telemetry library in Qt's own form, whatever rules
    // and pattern this test was started with.
    environment.insert("QT_LOGGING_RULES", "kadrel.shell.warning=true;kadrel.telemetry.warning=true");
    environment.remove("QT_MESSAGE_PATTERN");
    program.setProcessEnvironment(environment);
    program.setStandardOutputFile(QProcess::nullDevice());
    QByteArray diagnostics;
    connect(&program, &QProcess::readyReadStandardError, this,
            [&program, &diagnostics] { diagnostics += program.readAllStandardError(); });
    program.start(QStringLiteral(KADREL_EXECUTABLE), {path});
    QVERIFY(program.waitForStarted());
    const auto stop = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
    });
    const QByteArray expected = line.arg(path).toUtf8();
    QTRY_VERIFY2_WITH_TIMEOUT(diagnostics.contains(expected), diagnostics.constData(), 30000);
    // The program goes on (behind the box, or with the log shown).
    QCOMPARE(program.state(), QProcess::Running);
#endif
}


void TestStartUp::quitSignalsSaveTheSession_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QVector<int>>("signalsSent");
    QTest::newRow("SIGTERM") << "plain" << QVector<int>{SIGTERM};
    QTest::newRow("SIGINT") << "plain" << QVector<int>{SIGINT};
    QTest::newRow("SIGHUP") << "plain" << QVector<int>{SIGHUP};
    QTest::newRow("SIGTERM while a question box waits") << "question" << QVector<int>{SIGTERM};
    QTest::newRow("SIGHUP and SIGTERM at once") << "plain" << QVector<int>{SIGHUP, SIGTERM};
    QTest::newRow("SIGTERM, layout not writable") << "unwritable" << QVector<int>{SIGTERM};
}

// A logout, a shutdown, Ctrl+C or a closed terminal quits as "Exit" does: the port chosen
// and the layout changed in this run are saved, the window closes once, the exit is logged.
void TestStartUp::quitSignalsSaveTheSession()
{
    QFETCH(QString, mode);
    QFETCH(QVector<int>, signalsSent);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", m_home->path());
    program.setProcessEnvironment(environment);
    QVERIFY(ChildProcess::startSelf(&program, {QStringLiteral("--session"), mode}));
    const qint64 pid = program.processId();
    const auto stop = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
    });
    const QString ready = ChildProcess::readLine(&program);
    QVERIFY2(ready.startsWith("ready /"), qPrintable(ready));
    const QString port = ready.mid(6);
    for (const int number : signalsSent)
        QCOMPARE(::kill(pid_t(program.processId()), number), 0);
    QVERIFY(program.waitForFinished(ChildProcess::kTimeoutMs));
    const QString ended = ChildProcess::exitProblem(program, pid);
    QVERIFY2(ended.isEmpty(), qPrintable(ended));
    QStringList said = QString::fromUtf8(program.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    if (mode == QLatin1String("question")) {
        // The box ended as if nobody answered; nothing was done with it.
        QVERIFY2(!said.isEmpty() && said.takeFirst() == QStringLiteral("answer %1").arg(int(QMessageBox::NoButton)),
                 qPrintable(said.join('|')));
    }
    QCOMPARE(said, QStringList{"closes 1"});

    const QJsonObject settings = QJsonDocument::fromJson(readFile(dataFile("config.jsn"))).object();
    QCOMPARE(settings.value("Port").toString(), port);
    QCOMPARE(settings.value("Opendir").toString(), QString::fromLatin1(SignalRun::kOpenFolder));
    QVERIFY(!settings.value("Win-State").toString().isEmpty());
    const QByteArray log = readFile(dataFile("Application.log"));
    QVERIFY2(log.endsWith("Application exit\n\n\n"), log.constData());
    QCOMPARE(log.count("Application exit"), 1);
    if (mode == QLatin1String("unwritable"))
        return; // and the settings were saved all the same
    const QByteArray layout = readFile(dataFile("layout.jsn"));
    QVERIFY2(layout.contains("{\"Type\":\"Graph\",\"Value\":" + QByteArray::number(SignalRun::kGraphValue) + "}"),
             layout.constData());
}

// Signals meant for a start-up that ended before reading them are not the next start-up's
// in the same process: one that came while its event loop did not turn, and one delivered
// through its handler that gets to write only once the next start-up runs (a handler late
// in another thread). The next start-up runs until a signal of its own quits it.
void TestStartUp::signalOfAnEndedStartUp()
{
    g_quits.clear();
    void (*firstHandler)(int) = nullptr;
    {
        QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
        char* argv[] = {program.data(), nullptr};
        StartUp first(*qApp, 1, argv);
        QVERIFY(first.initialise());
        struct sigaction current = {};
        QCOMPARE(::sigaction(SIGTERM, nullptr, &current), 0);
        firstHandler = current.sa_handler;
        QVERIFY(firstHandler && firstHandler != SIG_IGN);
        QCOMPARE(::raise(SIGHUP), 0);
    }
    delete Config::getInstance();
    QVERIFY(g_quits.isEmpty());

    bool shown = false;
    Session second = run({}, [&shown, firstHandler](MainWindow* window) {
        firstHandler(SIGTERM);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        shown = window->isVisible();
        QCOMPARE(g_quits, QStringList());
        QCOMPARE(::raise(SIGINT), 0);
        QTRY_VERIFY(!g_quits.isEmpty());
    });
    QVERIFY(second.initialised);
    QVERIFY(shown);
    QCOMPARE(g_quits, QStringList{QStringLiteral("Quitting on signal %1").arg(SIGINT)});
    QCOMPARE(second.exitCode, 0);
}

void TestStartUp::executableQuitsOnSignal_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// The built program: the switch given on its command line is saved when a signal ends it.
void TestStartUp::executableQuitsOnSignal()
{
#ifndef KADREL_EXECUTABLE
    QSKIP("the program is not built");
#else
    QFETCH(int, number);
    if (QStandardPaths::findExecutable("xwininfo").isEmpty())
        QSKIP("xwininfo (x11-utils) is needed to see the program's window");
    QProcess program;
    QVERIFY(startProgram(program, QStringLiteral(KADREL_EXECUTABLE), m_home->path(), {QStringLiteral("-enabletest")}));
    const qint64 pid = program.processId();
    const auto stop = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
    });
    QTRY_VERIFY_WITH_TIMEOUT(programWindowShown(), 30000);
    QCOMPARE(::kill(pid_t(program.processId()), number), 0);
    QVERIFY(program.waitForFinished(ChildProcess::kTimeoutMs));
    const QString ended = ChildProcess::exitProblem(program, pid);
    QVERIFY2(ended.isEmpty(), qPrintable(ended));
    const QString folder = m_home->path() + "/ZEVIKadrel";
    const QJsonObject settings = QJsonDocument::fromJson(readFile(folder + "/config.jsn")).object();
    QCOMPARE(settings.value("CheckDev").toInt(-1), 1);
    QVERIFY(QJsonDocument::fromJson(readFile(folder + "/layout.jsn")).object().value("Main-Container").isObject());
    QVERIFY(readFile(folder + "/Application.log").endsWith("Application exit\n\n\n"));
#endif
}

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--session") == 0)
        return SignalRun::run(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestStartUp test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
