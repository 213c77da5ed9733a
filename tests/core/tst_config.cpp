// The settings: "config.jsn" read and written (independent JSON reader), defaults, themes,
// the serial worker reached only through the installed hooks and queued calls, the
// one-step save (also with two copies of the program saving, or killed while saving),
// and the worker thread's end.

#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <mutex>

#include "childprocess.h"
#include "config.h"
#include "database.h"
#include "json.h"
#include "json_fs.h"
#include "jsonsavefile.h"
#include "serialworkerinterface.h"
#include "stagingfile.h"
#include "kadrelresources.h"
#include "testfiles.h"

namespace {

// A serial worker that does nothing.
class IdleWorker : public SerialWorkerInterface
{
    Q_OBJECT

public:
    // The idle worker has no current port, so the "Port" a save writes from it is empty; with
    // portExists always false, any stored port counts as absent.
    QString currentPortName() const override { return QString(); }
    bool portExists(const QString&) const override { return false; }
public slots:
    // Every slot is an empty override, so the worker thread stays up with nothing to do;
    // BlockedWorker replaces start with a long busy loop.
    void start() override {}
    void setSerialPort(QString) override {}
    void setJoystick(QString) override {}
    void detectJoysticks() override {}
};

// A stand-in serial worker: records every call it gets, with the thread it ran in.
class FakeWorker : public SerialWorkerInterface
{
    Q_OBJECT

public:
    // One delivered slot call: its name, its argument (empty for detectJoysticks) and the thread
    // it ran in, so a test can tell that queued calls reached the worker's thread and not the
    // caller's.
    struct Call
    {
        QString slot;
        QString argument;
        QThread* thread;
    };

    // Guards calls, port and startedIn: the slots write them in the worker thread while the test
    // thread reads them.
    static std::mutex mutex;
    // Every call in arrival order; a later call being present proves the earlier queued ones were
    // delivered.
    static QVector<Call> calls;
    // The name the last setSerialPort gave, returned by currentPortName.
    static QString port;
    // The thread start ran in; null until start runs.
    static QThread* startedIn;

    // Called from init before each test: the members are static, so records from an earlier
    // Config's worker would otherwise carry over.
    static void clear()
    {
        std::lock_guard<std::mutex> locker(mutex);
        calls.clear();
        port.clear();
        startedIn = nullptr;
    }
    // Polled with QTRY_COMPARE, because start runs in the worker thread some time after the Config
    // is made.
    static QThread* startThread()
    {
        std::lock_guard<std::mutex> locker(mutex);
        return startedIn;
    }
    static QVector<Call> recorded()
    {
        // A copy of its own, made under the lock: a shared one would be copied again
        // outside it while the worker changes the list.
        std::lock_guard<std::mutex> locker(mutex);
        QVector<Call> copy = calls;
        copy.detach();
        return copy;
    }

    // What a save writes as "Port": the last name setSerialPort took, not what the settings file
    // held.
    QString currentPortName() const override
    {
        std::lock_guard<std::mutex> locker(mutex);
        return port;
    }
    // Only the fake port, given by name or by system location, exists; this decides which stored
    // ports loading passes on.
    bool portExists(const QString& name) const override
    {
        return name == QLatin1String("ttyFAKE0") || name == QLatin1String("/dev/ttyFAKE0");
    }

public slots:
    // start is recorded apart from calls so that the call list holds only setSerialPort,
    // setJoystick and detectJoysticks.
    void start() override
    {
        std::lock_guard<std::mutex> locker(mutex);
        startedIn = QThread::currentThread();
    }
    // An empty name is recorded too; joystickCallsOnlyOnChange uses one as the marker of its last
    // call.
    void setSerialPort(QString name) override
    {
        std::lock_guard<std::mutex> locker(mutex);
        calls.append({QStringLiteral("setSerialPort"), name, QThread::currentThread()});
        port = name;
    }
    void setJoystick(QString guid) override
    {
        std::lock_guard<std::mutex> locker(mutex);
        calls.append({QStringLiteral("setJoystick"), guid, QThread::currentThread()});
    }
    void detectJoysticks() override
    {
        std::lock_guard<std::mutex> locker(mutex);
        calls.append({QStringLiteral("detectJoysticks"), QString(), QThread::currentThread()});
    }
};

// The static members are declared in the class and defined once here.
std::mutex FakeWorker::mutex;
QVector<FakeWorker::Call> FakeWorker::calls;
QString FakeWorker::port;
QThread* FakeWorker::startedIn = nullptr;

// A worker that ignores every request (the serial worker before joysticks exist).
class PlainWorker : public IdleWorker
{
    Q_OBJECT
};

// A worker caught in a long blocking exchange when the program ends: it gives up only when
// its thread is asked to stop (or after a long while).
class BlockedWorker : public IdleWorker
{
    Q_OBJECT
public:
    // Atomic, since the worker thread sets it and the test thread polls it.
    static std::atomic<bool> busy;
public slots:
    // Sleeps in 10 ms steps until its thread is asked to stop or 8000 ms pass. The test allows
    // 5000 ms for destruction, so it passes only when the request to stop comes before the wait
    // for the thread.
    void start() override
    {
        busy = true;
        QElapsedTimer timer;
        timer.start();
        // The 8000 ms cap ends the loop even when no one asks the thread to stop.
        while (!QThread::currentThread()->isInterruptionRequested() && timer.elapsed() < 8000)
            QThread::msleep(10);
        busy = false;
    }
};
std::atomic<bool> BlockedWorker::busy{false};

// The 17 top-level keys in the order a save writes them; keysInOrder uses the list both as what to
// look for and, in tests, as the expected order. "AppSources" is written only when sources exist
// (16 keys otherwise).
const QStringList kKeyOrder = {
    "Version", "Opendir", "Exportdir", "Port", "Win-State", "Win-Size", "Joy-GUID",
    "Bmp-Export-Path", "Bmp-Export-Width", "Bmp-Export-Height", "AutoUpdate", "Model-ID",
    "CheckDev", "AppSources", "AutoOpenTx", "Language", "Theme"};

// Warnings caught by captureWarnings; init clears them, workerWithoutJoystickSlots expects none.
QStringList g_warnings;
// The handler that was installed before, called after capture so messages still reach the output.
QtMessageHandler g_previous = nullptr;

// Only QtWarningMsg is captured; every message type is passed on to the previous handler when
// there is one.
void captureWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
    if (g_previous)
        g_previous(type, context, text);
}

// Style sheets come from Qt resources, so the expected sheet is read from the same path and
// compared as text.
QString resourceText(const QString& path)
{
    return QString::fromUtf8(readFile(path));
}

// The top-level keys of a written settings file in the order they appear.
QStringList keysInOrder(const QByteArray& text)
{
    // Byte offset and key for each key found; sorting the pairs gives the order in the file.
    // Example: offsets 1 for "Version" and 300 for "Theme" sort to Version, Theme.
    QVector<QPair<int, QString>> found;
    for (const QString& key : kKeyOrder) {
        // A quoted key directly followed by a colon, as the compact output writes member names;
        // keys absent from the text are left out.
        const int at = text.indexOf('"' + key.toUtf8() + "\":");
        if (at >= 0)
            found.append({at, key});
    }
    // Pairs compare by offset first, and each key sits at its own offset, so the key never decides
    // the order.
    std::sort(found.begin(), found.end());
    QStringList keys;
    for (const auto& entry : found)
        keys << entry.second;
    return keys;
}

// Empty when the settings text is one whole file of the saving copies (below): JSON, and
// the folder's length matching the width saved with it; else what is wrong.
QString wholeSettings(const QByteArray& text)
{
    // A parse error catches a file cut short or spliced from two writes.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QStringLiteral("%1 bytes, not one whole document: %2").arg(text.size()).arg(error.errorString());
    const QJsonObject o = document.object();
    // Each saving copy writes a folder of length n with width 200 + n. Example: a folder of 57
    // characters goes with width 257; one copy's folder with the other's width gives "two saves
    // mixed". The seeded file, empty folder and 200, passes: 0 + 200 = 200.
    if (o.value("Opendir").toString().size() + 200 != o.value("Bmp-Export-Width").toInt())
        return QStringLiteral("two saves mixed");
    return QString();
}

// The staging files left beside the settings, except those of writers whose process
// number is in use again (their files cannot be told from a live writer's).
QStringList settingsLeftovers()
{
    // The settings path lets writerOf match staging names to this file.
    const QString settings = Config::configLocation() + QStringLiteral("/config.jsn");
    QStringList found;
    // The pattern needs a dot after "config.jsn", so the settings file itself is not listed.
    const QStringList names = QDir(Config::configLocation()).entryList({QStringLiteral("config.jsn.*")}, QDir::Files);
    for (const QString& name : names) {
        // The process number StagingFile::writerOf reads from a staging name, given the settings
        // path and the ".zksave" suffix.
        const qint64 writer = StagingFile::writerOf(name, settings, QStringLiteral(".zksave"));
        if (!ChildProcess::isRunning(writer))
            found << name;
    }
    return found;
}

// Starts two copies that save their settings `saves` times each (0: until killed) once
// both are ready, so that their saves overlap.
bool startSavingCopies(QProcess (&copies)[2], int saves)
{
    // Each copy is this binary started with "--save-loop <saves>", which main routes to saveLoop.
    for (QProcess& copy : copies) {
        if (!ChildProcess::startSelf(&copy, {QStringLiteral("--save-loop"), QString::number(saves)}))
            return false;
    }
    for (QProcess& copy : copies) {
        // A copy that does not start or says anything but "ready" makes the start fail; waiting
        // for both before any "go" starts their loops close together.
        if (ChildProcess::readLine(&copy) != QLatin1String("ready"))
            return false;
    }
    // "go" goes to both only after both are ready, so their saves overlap from the first.
    for (QProcess& copy : copies)
        copy.write("go\n");
    return true;
}

} // namespace

// Each test makes a fresh Config through restart, kept in m_config and deleted in cleanup.
class TestConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void missingFileGivesDefaults();
    void unusableFileGivesDefaults_data();
    void unusableFileGivesDefaults();
    void values_data();
    void values();
    void appSourcesStopAtFirstNonString();
    void storedPortOnlyWhenPresent_data();
    void storedPortOnlyWhenPresent();
    void joystickCallsOnlyOnChange();
    void workerWithoutJoystickSlots();
    void roundTrip();
    void saveFailureKeepsOldFile_data();
    void saveFailureKeepsOldFile();
    void writerErrorWritesNothing();
    void twoCopiesSavingNeverCutTheFile();
    void killedCopiesLeaveAWholeFile();
    void themes();
    void setLastDir_data();
    void setLastDir();
    void languageCodes_data();
    void languageCodes();
    void sharedObjects();
    void destructionStopsWorkerThread();
    void destructionStopsBlockedWorker();

private:
    // Deletes the current Config and asks getInstance for a new one, which reads config.jsn again;
    // used for a fresh start and to reload what was saved.
    Config* restart();
    QString settingsPath() const { return Config::configLocation() + QStringLiteral("/config.jsn"); }
    void installFakeHooks();

    // A QPointer turns null once its Config is destroyed, so a second delete in cleanup or restart
    // deletes a null pointer and does nothing.
    QPointer<Config> m_config;
};

// The handler is installed once for the whole run; the folder must exist, as most tests write
// config.jsn into it.
void TestConfig::initTestCase()
{
    initKadrelResources();
    g_previous = qInstallMessageHandler(captureWarnings);
    QVERIFY(QDir().mkpath(Config::configLocation()));
}

// Config makes its serial worker through hooks.create; the lambda ignores the parent it is given
// and returns a new FakeWorker.
void TestConfig::installFakeHooks()
{
    Config::SerialWorkerHooks hooks;
    hooks.create = [](QObject*) -> SerialWorkerInterface* { return new FakeWorker; };
    Config::setSerialWorkerHooks(hooks);
}

// Each test starts with no settings file, no style sheet applied, the C locale and the fake hooks,
// because some tests replace the hooks or change the locale.
void TestConfig::init()
{
    installFakeHooks();
    FakeWorker::clear();
    g_warnings.clear();
    QFile::remove(settingsPath());
    // Cleared so a test sees only the style sheet its own Config applied.
    QCoreApplication::instance()->setProperty("styleSheet", QString());
    // languageCodes changes the default locale; this puts it back for the next test.
    QLocale::setDefault(QLocale::c());
}

// Deleting the Config here also ends its worker thread before the next test makes another.
void TestConfig::cleanup()
{
    delete m_config;
}

void TestConfig::cleanupTestCase()
{
    // Empty hooks, so nothing made later gets a FakeWorker.
    Config::setSerialWorkerHooks({});
}

Config* TestConfig::restart()
{
    delete m_config;
    m_config = Config::getInstance();
    return m_config;
}

// With no file: defaults, the red style sheet applied, nothing written until save.
void TestConfig::missingFileGivesDefaults()
{
    Config* config = restart();
    QVERIFY(!config->isSettingsLoaded());
    QCOMPARE(config->themeIndex, 0u);
    QCOMPARE(QCoreApplication::instance()->property("styleSheet").toString(),
             resourceText(":/Data/Resources/Style_red.css"));
    QVERIFY(config->autoUpdate);
    QVERIFY(config->autoOpenTx);
    QVERIFY(!config->checkDev);
    QCOMPARE(config->pngExportWidth, 640);
    QCOMPARE(config->pngExportHeight, 480);
    QCOMPARE(config->modelId, 0);
    QCOMPARE(config->exportDir, Config::configLocation() + QDir::separator() + "Export");
    QCOMPARE(config->mapLatitude, 60.0);
    QCOMPARE(config->mapLongitude, -11.0);
    QCOMPARE(config->mapZoom, 15);
    QVERIFY(config->language.isEmpty());
    QCOMPARE(config->settingsFile(), QDir::toNativeSeparators(settingsPath()));
    QVERIFY(!QFile::exists(settingsPath())); // loading writes nothing

    // Saving the defaults: one line, 16 keys in their order (no "AppSources").
    QCOMPARE(config->save(), 0);
    const QByteArray text = readFile(settingsPath());
    // The saved text is compact: no line breaks and no spaces.
    QVERIFY(!text.contains('\n') && !text.contains(' '));
    QStringList expected = kKeyOrder;
    expected.removeOne("AppSources");
    QCOMPARE(keysInOrder(text), expected);
    const QJsonObject o = QJsonDocument::fromJson(text).object();
    QCOMPARE(o.size(), 16);
    // The version a save writes, whatever the file it was loaded from held.
    QCOMPARE(o.value("Version").toString(), QStringLiteral("1.1.4"));
    QCOMPARE(o.value("Opendir").toString(), QString());
    QCOMPARE(o.value("Exportdir").toString(), config->exportDir);
    QCOMPARE(o.value("Port").toString(), QString());
    QCOMPARE(o.value("Bmp-Export-Width").toInt(), 640);
    QCOMPARE(o.value("Bmp-Export-Height").toInt(), 480);
    QCOMPARE(o.value("AutoUpdate").toInt(), 1);
    QCOMPARE(o.value("Model-ID").toInt(), 0);
    QCOMPARE(o.value("CheckDev").toInt(), 0);
    QCOMPARE(o.value("AutoOpenTx").toInt(), 1);
    QCOMPARE(o.value("Language").toString(), QString());
    QCOMPARE(o.value("Theme").toInt(), 0);
    // No ".tmp" file is left beside the settings after a save.
    QVERIFY(!QFileInfo::exists(settingsPath() + ".tmp"));
}

// Each row is a file that cannot be used as settings: not JSON, a root that is not an object, or
// text cut short.
void TestConfig::unusableFileGivesDefaults_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("Theme = 1");
    QTest::newRow("root is an array") << QByteArray("[{\"Theme\":1}]");
    QTest::newRow("cut short") << QByteArray("{\"Theme\":1,\"AutoUpdate\":0");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("root is a string") << QByteArray("\"Theme\"");
}

void TestConfig::unusableFileGivesDefaults()
{
    QFETCH(QByteArray, content);
    QVERIFY(writeFile(settingsPath(), content));
    Config* config = restart();
    QVERIFY(!config->isSettingsLoaded());
    QCOMPARE(config->themeIndex, 0u);
    QCOMPARE(QCoreApplication::instance()->property("styleSheet").toString(),
             resourceText(":/Data/Resources/Style_red.css"));
    QVERIFY(config->autoUpdate);
    // A file that fails to load is not overwritten by loading.
    QCOMPARE(readFile(settingsPath()), content); // left alone
}

void TestConfig::values_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("autoUpdate");
    QTest::addColumn<int>("theme");
    QTest::addColumn<QString>("styleSheet"); // resource, or empty for none applied

    // Width 100 is raised to 200 and height 149 to 150; theme 7 leaves the index at 0 and applies
    // no sheet.
    QTest::newRow("sizes raised to their minimums, theme 7 applies nothing")
        << QByteArray("{\"Bmp-Export-Width\":100,\"Bmp-Export-Height\":149,\"Theme\":7}")
        << 200 << 150 << true << 0 << QString();
    QTest::newRow("sizes kept, blue theme")
        << QByteArray("{\"Bmp-Export-Width\":1024,\"Bmp-Export-Height\":768,\"Theme\":1}")
        << 1024 << 768 << true << 1 << QStringLiteral(":/Data/Resources/Style_blue.css");
    // Key names are matched whatever their case.
    QTest::newRow("keys in lower case")
        << QByteArray("{\"bmp-export-width\":300,\"BMP-EXPORT-HEIGHT\":200,\"autoupdate\":0,\"theme\":1}")
        << 300 << 200 << false << 1 << QStringLiteral(":/Data/Resources/Style_blue.css");
    // A string where a number is expected counts as missing, so the defaults stay: 640, 480,
    // updates on, red theme.
    QTest::newRow("wrong kinds count as missing")
        << QByteArray("{\"Bmp-Export-Width\":\"300\",\"AutoUpdate\":\"0\",\"Theme\":\"1\"}")
        << 640 << 480 << true << 0 << QStringLiteral(":/Data/Resources/Style_red.css");
    // Theme -1 applies no sheet; AutoUpdate 5 reads as true.
    QTest::newRow("negative theme applies nothing")
        << QByteArray("{\"Theme\":-1,\"AutoUpdate\":5}") << 640 << 480 << true << 0 << QString();
    // Comments in the settings file are skipped when it is read.
    QTest::newRow("comments are allowed")
        << QByteArray("// settings\n{\"AutoUpdate\":0 // off\n}") << 640 << 480 << false << 0
        << QStringLiteral(":/Data/Resources/Style_red.css");
}

void TestConfig::values()
{
    QFETCH(QByteArray, content);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, autoUpdate);
    QFETCH(int, theme);
    QFETCH(QString, styleSheet);

    QVERIFY(writeFile(settingsPath(), content));
    Config* config = restart();
    QVERIFY(config->isSettingsLoaded());
    QCOMPARE(config->pngExportWidth, width);
    QCOMPARE(config->pngExportHeight, height);
    QCOMPARE(config->autoUpdate, autoUpdate);
    QCOMPARE(config->themeIndex, unsigned(theme));
    const QString applied = QCoreApplication::instance()->property("styleSheet").toString();
    QCOMPARE(applied, styleSheet.isEmpty() ? QString() : resourceText(styleSheet));
    // fileVersion is 0.0.0 when the file has no "Version".
    QCOMPARE(config->fileVersion, QVersionNumber(0, 0, 0)); // no "Version"
}

void TestConfig::appSourcesStopAtFirstNonString()
{
    QVERIFY(writeFile(settingsPath(), "{\"AppSources\":[\"http://a/apps.json\",\"http://b/apps.json\",3,\"http://c\"],"
                                      "\"Version\":\"1.0.9\"}"));
    Config* config = restart();
    QCOMPARE(config->appSources, QStringList({"http://a/apps.json", "http://b/apps.json"}));
    QCOMPARE(config->fileVersion, QVersionNumber(1, 0, 9));
    QCOMPARE(config->save(), 0);
    const QJsonObject o = QJsonDocument::fromJson(readFile(settingsPath())).object();
    QCOMPARE(o.value("AppSources").toArray(), QJsonArray({"http://a/apps.json", "http://b/apps.json"}));
    // With sources present, a save writes all 17 keys in order.
    QCOMPARE(keysInOrder(readFile(settingsPath())), kKeyOrder);
}

void TestConfig::storedPortOnlyWhenPresent_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("passed");
    QTest::newRow("port name") << "ttyFAKE0" << true;
    QTest::newRow("system location") << "/dev/ttyFAKE0" << true;
    QTest::newRow("port not present") << "ttyGONE3" << false;
    QTest::newRow("empty") << "" << false;
}

// A stored port reaches the worker only when portExists accepts it; the call is queued to the
// worker thread.
void TestConfig::storedPortOnlyWhenPresent()
{
    QFETCH(QString, stored);
    QFETCH(bool, passed);
    QVERIFY(writeFile(settingsPath(), "{\"Port\":\"" + stored.toUtf8() + "\"}"));
    Config* config = restart();
    QVERIFY(config->serialWorker());
    QThread* workerThread = config->serialThread();
    QTRY_COMPARE(FakeWorker::startThread(), workerThread); // started by the thread's start

    // Queued calls are delivered in order: a later call proves the earlier ones arrived.
    Config::detectJoysticks();
    QTRY_VERIFY(!FakeWorker::recorded().isEmpty() && FakeWorker::recorded().last().slot == "detectJoysticks");
    QVector<FakeWorker::Call> calls = FakeWorker::recorded();
    // Drops the marker call, leaving only what loading sent.
    calls.removeLast();
    if (passed) {
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.at(0).slot, QStringLiteral("setSerialPort"));
        QCOMPARE(calls.at(0).argument, stored);
        QCOMPARE(calls.at(0).thread, workerThread);
    } else {
        QCOMPARE(calls.size(), 0);
    }

    // "Port" is written from the worker's current port, not from what was stored.
    QCOMPARE(config->save(), 0);
    const QJsonObject o = QJsonDocument::fromJson(readFile(settingsPath())).object();
    // The worker took the port only when it was passed on, so only then does the save write it.
    QCOMPARE(o.value("Port").toString(), passed ? stored : QString());
}

// Loading passes the stored GUID to the worker once; later GUIDs are passed only when they differ
// from the current one.
void TestConfig::joystickCallsOnlyOnChange()
{
    QVERIFY(writeFile(settingsPath(), "{\"Joy-GUID\":\"030000005e040000\"}"));
    Config* config = restart();
    QCOMPARE(config->joystickGuid, QStringLiteral("030000005e040000"));
    Config::setJoystick(QStringLiteral("030000005e040000")); // the stored one: no call
    // A different GUID is passed on and becomes joystickGuid.
    Config::setJoystick(QStringLiteral("0300000045e0000"));
    // An empty port as the last queued call: once it arrives, both joystick calls have arrived.
    Config::setSerialPort(QString());
    QTRY_VERIFY(!FakeWorker::recorded().isEmpty() && FakeWorker::recorded().last().slot == "setSerialPort");
    const QVector<FakeWorker::Call> calls = FakeWorker::recorded();
    // Three calls: the stored GUID passed while loading, the new one, and the port marker;
    // repeating the stored GUID made none.
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls.at(0).slot, QStringLiteral("setJoystick"));
    QCOMPARE(calls.at(0).argument, QStringLiteral("030000005e040000"));
    QCOMPARE(calls.at(1).argument, QStringLiteral("0300000045e0000"));
    QCOMPARE(config->joystickGuid, QStringLiteral("0300000045e0000"));
    for (const FakeWorker::Call& call : calls)
        QCOMPARE(call.thread, config->serialThread());
}

// PlainWorker answers every request with nothing; no call to it may log a warning, and without any
// hooks there is no worker at all.
void TestConfig::workerWithoutJoystickSlots()
{
    Config::SerialWorkerHooks hooks;
    hooks.create = [](QObject*) -> SerialWorkerInterface* { return new PlainWorker; };
    Config::setSerialWorkerHooks(hooks);
    Config* config = restart();
    Config::setJoystick(QStringLiteral("abc"));
    Config::detectJoysticks();
    QCOMPARE(config->joystickGuid, QStringLiteral("abc"));
    // setSerialPort returns 0 even though this worker never takes the port.
    QCOMPARE(Config::setSerialPort(QStringLiteral("ttyFAKE0")), 0);
    // Gives the queued calls time to be delivered, so any warning their delivery logs is caught
    // before the check.
    QTest::qWait(50);
    QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join('\n')));

    // Without any worker everything still works.
    Config::setSerialWorkerHooks({});
    config = restart();
    QVERIFY(!config->serialWorker());
    Config::setJoystick(QStringLiteral("def"));
    QCOMPARE(Config::setSerialPort(QStringLiteral("ttyFAKE0")), 0);
    // With no worker there is no current port, so "Port" is saved empty.
    QCOMPARE(config->serialPortName(), QString());
    QCOMPARE(config->save(), 0);
    QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join('\n')));
}

void TestConfig::roundTrip()
{
    Config* config = restart();
    // A path with non-ASCII characters, given as UTF-8 bytes, to check that text survives the save
    // and reload.
    const QString unicodeDir = QString::fromUtf8("/home/pil\xc3\xb3t/lety \xe2\x82\xac");
    config->lastDir = unicodeDir;
    // Quotes and a backslash must be escaped in the written JSON and read back unchanged.
    config->exportDir = QStringLiteral("/tmp/export \"quoted\"\\x");
    // Window state and geometry are kept percent-encoded; these bytes include '%', a zero byte,
    // 0xFF and a line break.
    config->windowState = QByteArray("AAAA%00%FF%0A").toPercentEncoding();
    config->windowGeometry = QByteArray::fromHex("01d9d0cb00030000").toPercentEncoding();
    Config::setJoystick(QStringLiteral("guid-1"));
    // Sets the export path, width and height together.
    Config::setPngExportProperties(QStringLiteral("/tmp/png"), 1920, 1080);
    config->autoUpdate = false;
    config->modelId = 42;
    config->checkDev = true;
    config->appSources = QStringList({"https://apps.example/a.json"});
    config->autoOpenTx = false;
    config->language = QStringLiteral("de");
    Config::setCurrentThemeIndex(1);
    Config::setSerialPort(QStringLiteral("ttyFAKE0")); // the worker takes it, save reads it back
    // The port reaches the worker by a queued call, so the check waits until currentPortName
    // reports it.
    QTRY_COMPARE(config->serialPortName(), QStringLiteral("ttyFAKE0"));
    QCOMPARE(config->save(), 0);

    const QByteArray text = readFile(settingsPath());
    QCOMPARE(keysInOrder(text), kKeyOrder);
    const QJsonObject o = QJsonDocument::fromJson(text).object();
    QCOMPARE(o.value("Opendir").toString(), unicodeDir);
    QCOMPARE(o.value("Port").toString(), QStringLiteral("ttyFAKE0"));
    QCOMPARE(o.value("Theme").toInt(), 1);
    QCOMPARE(o.value("CheckDev").toInt(), 1);

    config = restart();
    QVERIFY(config->isSettingsLoaded());
    QCOMPARE(config->lastDir, unicodeDir);
    QCOMPARE(config->exportDir, QStringLiteral("/tmp/export \"quoted\"\\x"));
    QCOMPARE(QByteArray::fromPercentEncoding(config->windowState), QByteArray("AAAA%00%FF%0A"));
    QCOMPARE(QByteArray::fromPercentEncoding(config->windowGeometry), QByteArray::fromHex("01d9d0cb00030000"));
    QCOMPARE(config->joystickGuid, QStringLiteral("guid-1"));
    QCOMPARE(config->pngExportPath, QStringLiteral("/tmp/png"));
    QCOMPARE(config->pngExportWidth, 1920);
    QCOMPARE(config->pngExportHeight, 1080);
    QVERIFY(!config->autoUpdate);
    QCOMPARE(config->modelId, 42);
    QVERIFY(config->checkDev);
    QCOMPARE(config->appSources, QStringList({"https://apps.example/a.json"}));
    QVERIFY(!config->autoOpenTx);
    QCOMPARE(config->language, QStringLiteral("de"));
    QCOMPARE(config->themeIndex, 1u);
    // fileVersion now comes from the "Version" the save wrote.
    QCOMPARE(config->fileVersion, QVersionNumber(1, 1, 4));
    QCOMPARE(QCoreApplication::instance()->property("styleSheet").toString(),
             resourceText(":/Data/Resources/Style_blue.css"));
}

// Two ways the file cannot be replaced: its folder is gone, or a folder stands where the file
// should be.
void TestConfig::saveFailureKeepsOldFile_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("data folder missing") << "missing";
    QTest::newRow("settings file is a folder") << "folder";
}

void TestConfig::saveFailureKeepsOldFile()
{
    QFETCH(QString, obstacle);
    const QString location = Config::configLocation();
    Config* config = restart();
    if (obstacle == QLatin1String("missing")) {
        QVERIFY(QDir(location).removeRecursively());
        // save reports 19 and does not recreate the missing folder.
        QCOMPARE(config->save(), 19);
        QVERIFY(!QFileInfo::exists(location));
        QVERIFY(QDir().mkpath(location));
    } else {
        // A folder at the settings path, so nothing can be renamed over it.
        QVERIFY(QDir().mkpath(settingsPath()));
        QCOMPARE(config->save(), 19);
        QVERIFY(QFileInfo(settingsPath()).isDir());
        QVERIFY(QDir(settingsPath()).removeRecursively());
    }
    // No file, hidden staging files included, is left in the folder after a failed save.
    QCOMPARE(QDir(location).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// JsonSaveFile hands the writer a device and commit gets the writer's result; as checked here, the
// file is replaced only when that result is ERR_OK.
void TestConfig::writerErrorWritesNothing()
{
    // The one-step save: a document the writer refuses never reaches the file, and a
    // good one replaces it whole.
    const QString path = Config::configLocation() + QStringLiteral("/one-step.jsn");
    QVERIFY(writeFile(path, "{\"old\":1}"));
    {
        JsonSaveFile file(path);
        Json json;
        json.openFile(WriteBuffer, file.device());
        json.openObject();
        json.openObjectVar("new");
        json.closeObjectVar(); // a member without value: the writer reports an error
        // commit returns the writer's error and leaves the old file in place.
        QCOMPARE(file.commit(json.closeFile()), ERR_SYNTAX);
    }
    QCOMPARE(readFile(path), QByteArray("{\"old\":1}"));
    {
        JsonSaveFile file(path);
        Json json;
        json.openFile(WriteBuffer, file.device());
        json.openObject();
        json.openObjectVar("new");
        json.addInt(2);
        json.closeObjectVar();
        json.closeObject();
        QCOMPARE(file.commit(json.closeFile()), ERR_OK);
    }
    QCOMPARE(readFile(path), QByteArray("{\"new\":2}"));
    // Only the target file remains: the staging copy is gone after both the refused and the
    // accepted commit.
    QCOMPARE(QDir(Config::configLocation()).entryList(QDir::Files | QDir::Hidden), QStringList({"one-step.jsn"}));
    QFile::remove(path);
}

// Two copies of the program saving their settings at the same time: every save succeeds,
// and a reader meanwhile always finds one whole file, one copy's or the other's.
void TestConfig::twoCopiesSavingNeverCutTheFile()
{
    // The seeded file already passes wholeSettings (0 + 200 = 200), so reads before the first save
    // count as whole.
    QVERIFY(writeFile(settingsPath(), "{\"Opendir\":\"\",\"Bmp-Export-Width\":200}"));
    QProcess copies[2];
    // 300 saves each, so at least that many overlapping saves are read against.
    QVERIFY(startSavingCopies(copies, 300));
    // The process numbers are kept now: QProcess reports 0 once a process is no longer running,
    // and exitProblem needs them after the end.
    const qint64 pids[2] = {copies[0].processId(), copies[1].processId()};
    int reads = 0;
    int cut = 0;
    QString firstCut;
    QElapsedTimer timer;
    timer.start();
    // The file is read as fast as possible for as long as either copy runs.
    while (copies[0].state() != QProcess::NotRunning || copies[1].state() != QProcess::NotRunning) {
        // A copy still running after 240000 ms fails the test instead of hanging it.
        QVERIFY2(timer.elapsed() < 240000, "the saving copies did not end");
        const QString problem = wholeSettings(readFile(settingsPath()));
        ++reads;
        // Every bad read is counted; only the first one's text is kept for the message.
        if (!problem.isEmpty() && cut++ == 0)
            firstCut = problem;
        // With no event loop here, a 1 ms wait lets each QProcess notice that its child ended and
        // update state().
        for (QProcess& copy : copies)
            copy.waitForFinished(1);
    }
    QStringList failed;
    for (int i = 0; i < 2; ++i) {
        // Empty when the copy ended normally; otherwise how it ended, with its process number.
        const QString ended = ChildProcess::exitProblem(copies[i], pids[i]);
        QVERIFY2(ended.isEmpty(), qPrintable(ended));
        // The copy's last output line is its "failed saves: N" report.
        failed << QString::fromUtf8(copies[i].readAllStandardOutput().trimmed().split('\n').last());
    }
    QVERIFY2(cut == 0 && failed == QStringList({"failed saves: 0", "failed saves: 0"}),
             qPrintable(QStringLiteral("%1; cut in %2 of %3 reads: %4").arg(failed.join(", ")).arg(cut).arg(reads).arg(firstCut)));
    QCOMPARE(wholeSettings(readFile(settingsPath())), QString());
    // After both copies end normally, no staging file of theirs remains.
    QCOMPARE(settingsLeftovers(), QStringList());
}

// Two copies killed while they save: the file is whole each time, and what they left
// beside it goes with the next save.
void TestConfig::killedCopiesLeaveAWholeFile()
{
    QVERIFY(writeFile(settingsPath(), "{\"Opendir\":\"\",\"Bmp-Export-Width\":200}"));
    // Six rounds, each with two new copies killed in mid-loop.
    for (int round = 0; round < 6; ++round) {
        QProcess copies[2];
        QVERIFY(startSavingCopies(copies, 0));
        // Killed at a different point of a save each round: after a few saves, unevenly.
        for (int k = 0; k < 2; ++k) {
            // Each "saved" line marks 10 saves, so copy k is killed after 10 × (1 + (round + k) %
            // 3) saves. Example: round 0 kills after 10 and 20, round 1 after 20 and 30, round 2
            // after 30 and 10.
            for (int saves = 0; saves < 1 + (round + k) % 3; ++saves)
                QVERIFY(ChildProcess::readLine(&copies[k]).startsWith(QLatin1String("saved")));
        }
        // kill gives the copies no chance to clean up, so staging files may be left behind.
        for (QProcess& copy : copies)
            copy.kill();
        for (QProcess& copy : copies)
            QVERIFY(copy.waitForFinished(ChildProcess::kTimeoutMs));
        const QString problem = wholeSettings(readFile(settingsPath()));
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(problem)));
    }
    Config* config = restart();
    QVERIFY(config->isSettingsLoaded());
    // A normal save afterwards removes what the killed writers left, since their processes no
    // longer run.
    QCOMPARE(config->save(), 0);
    QCOMPARE(settingsLeftovers(), QStringList());
}

// Two themes, red at 0 and blue at 1; setCurrentThemeIndex applies the theme's style sheet at
// once.
void TestConfig::themes()
{
    Config* config = restart();
    QCOMPARE(Config::availableThemes(), QStringList({"Red", "Blue"}));
    QCOMPARE(Config::getCurrentThemeColor(), QStringLiteral("#DDff4248"));
    Config::setCurrentThemeIndex(1);
    QCOMPARE(config->themeIndex, 1u);
    QCOMPARE(Config::getCurrentThemeColor(), QStringLiteral("#DD4F6CAB"));
    const QString blue = resourceText(":/Data/Resources/Style_blue.css");
    // A rule only the blue sheet holds, so a match means the real resource was read.
    QVERIFY(blue.contains("WidgetContainer:focus"));
    QCOMPARE(QCoreApplication::instance()->property("styleSheet").toString(), blue);
    // Index 2 is past the two themes: index and sheet stay as they were.
    Config::setCurrentThemeIndex(2); // no such theme: nothing changes
    QCOMPARE(config->themeIndex, 1u);
    QCOMPARE(QCoreApplication::instance()->property("styleSheet").toString(), blue);
    Config::setCurrentThemeIndex(0);
    QCOMPARE(QCoreApplication::instance()->property("styleSheet").toString(),
             resourceText(":/Data/Resources/Style_red.css"));
}

void TestConfig::setLastDir_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    const QString location = Config::configLocation();
    // An existing folder is kept; a file gives its folder, even when that folder does not exist.
    QTest::newRow("existing folder") << location << location;
    QTest::newRow("file in it") << location + "/flight.log" << location;
    QTest::newRow("file in a missing folder") << "/nowhere/logs/a.log" << "/nowhere/logs";
}

void TestConfig::setLastDir()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    Config* config = restart();
    Config::setLastDir(path);
    QCOMPARE(config->lastDir, expected);
}

void TestConfig::languageCodes_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("updates");
    // Czech gives "cz", not the locale's "cs"; Polish gives "pl" for the language but "en" for
    // updates.
    QTest::newRow("Czech") << "cs_CZ" << "cz" << "cz";
    QTest::newRow("German") << "de_DE" << "de" << "de";
    QTest::newRow("French") << "fr_FR" << "fr" << "fr";
    QTest::newRow("English") << "en_GB" << "en" << "en";
    QTest::newRow("Polish") << "pl_PL" << "pl" << "en";
}

void TestConfig::languageCodes()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QFETCH(QString, updates);
    restart();
    // getLanguage takes the default locale, so it is set here; init puts the C locale back.
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(Config::getLanguage(), language);
    QCOMPARE(Config::getUpdatesDBLanguageCode(QLocale(locale)), updates);
}

void TestConfig::sharedObjects()
{
    Config* config = restart();
    QCOMPARE(config->parent(), QCoreApplication::instance());
    QVERIFY(config->networkManager());
    QCOMPARE(config->networkManager()->thread(), QThread::currentThread());
    QCOMPARE(config->serialWorker()->thread(), config->serialThread());
    // The worker lives in the serial thread; a QObject with a parent cannot be moved to another
    // thread, so it has none.
    QVERIFY(!config->serialWorker()->parent());
    QCOMPARE(config->serialThread()->priority(), QThread::HighPriority);
    QCOMPARE(Config::getInstance(), config); // one instance

    QVERIFY(!Config::isDatabaseReady());
    // db() logs a critical message when the database was not set up but still returns a pointer.
    QTest::ignoreMessage(QtCriticalMsg, "Database not initialized!");
    QVERIFY(Config::db());
}

// Destroying the Config ends its worker thread and deletes both thread and worker.
void TestConfig::destructionStopsWorkerThread()
{
    Config* config = restart();
    QPointer<QObject> worker = config->serialWorker();
    QPointer<QThread> thread = config->serialThread();
    // The thread starts asynchronously, so the check waits for it.
    QTRY_VERIFY(thread->isRunning());
    QElapsedTimer timer;
    timer.start();
    delete m_config;
    // Not the 30 s the settings would wait for a worker that does not end.
    QVERIFY2(timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!thread);  // a child of the settings
    QVERIFY(!worker);  // deleted when its thread finished
    // A new instance comes up cleanly afterwards.
    QTRY_VERIFY(restart()->serialThread()->isRunning());
}

// Destroying the Config while the worker's start is still running in its thread.
void TestConfig::destructionStopsBlockedWorker()
{
    Config::SerialWorkerHooks hooks;
    hooks.create = [](QObject*) -> SerialWorkerInterface* { return new BlockedWorker; };
    Config::setSerialWorkerHooks(hooks);
    restart();
    // Waits until start is actually running in the worker thread.
    QTRY_VERIFY(BlockedWorker::busy);
    QElapsedTimer timer;
    timer.start();
    delete m_config;
    // The worker is told to stop before it is waited for: no wait for its exchange to end.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    // busy is false, so start returned before the Config was gone.
    QVERIFY(!BlockedWorker::busy);
}

namespace {

// A copy of the program that saves its settings over and over once the test says "go",
// each time with a folder of another length and the width that goes with it; it says
// "saved <n>" now and then and, at the end, how many saves failed.
int saveLoop(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    initKadrelResources();
    // The saves to make; 0 loops until the process is killed.
    const int count = QByteArray(argv[2]).toInt();
    Config* config = Config::getInstance();
    ChildProcess::say("ready");
    // Anything but "go" ends the copy with 2, before any save.
    if (ChildProcess::hear() != "go")
        return 2;
    int failed = 0;
    // Seeded with the process number, so the two copies save folders of different lengths at the
    // same step.
    const quint32 seed = quint32(QCoreApplication::applicationPid());
    for (int i = 0; count == 0 || i < count; ++i) {
        // A folder length from 0 to 2999 that changes from save to save.
        const int length = int((quint32(i) * 2654435761u + seed) % 3000u);
        config->lastDir = QString(length, QLatin1Char('d'));
        // Width 200 + length, the pairing wholeSettings checks; from 200 to 3199.
        config->pngExportWidth = 200 + length;
        if (config->save() != 0)
            ++failed;
        // Every tenth save reports its count: i = 9 says "saved 10", i = 19 says "saved 20".
        if (i % 10 == 9)
            ChildProcess::say("saved " + QByteArray::number(i + 1));
    }
    ChildProcess::say("failed saves: " + QByteArray::number(failed));
    return 0;
}

} // namespace

// With exactly "--save-loop <count>" the binary runs as a saving copy; otherwise it runs the
// tests.
int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--save-loop") == 0)
        return saveLoop(argc, argv);
    // A QCoreApplication is enough: the tests read the style sheet as an application property.
    QCoreApplication app(argc, argv);
    TestConfig test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_config.moc"
