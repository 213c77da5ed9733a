// Program updates in the main window against a local update server: the offers, the
// answers and what follows them, and the start of the maintenance tool.

#include <QtTest>

#include <QMessageBox>
#include <QStatusBar>

#include "mainwindowfixture.h"
#include "deviceupdater.h"
#include "modalanswerer.h"
#include "serialportwrapper.h"
#include "testfiles.h"
#include "testhttpserver.h"
#include "updatechecker.h"

using namespace Fixture;

namespace {

// Paths on the test server for the release feed, the testing feed, the device-update definition
// and the database it points to.
const char* const kRelease = "/zevikadrel/linux_x64/Updates.xml";
const char* const kTesting = "/zevikadreldev/linux_x64/Updates.xml";
const char* const kDefinition = "/files/update/Updates.xml";
const char* const kDatabase = "/files/update/updates.sqlite";
// Title of every update box.
const QString kTitle = QStringLiteral("ZEVI Kadrel Update");

// Builds a minimal feed with one package and the given version.
QByteArray programFeed(const QByteArray& version)
{
    return "<Updates><PackageUpdate><Name>kadrel</Name><Version>" + version + "</Version></PackageUpdate></Updates>";
}

// Whether the firmware updater of the serial worker has been told that its database was
// replaced (asked in the worker's own thread).
bool updaterToldOfReplacement()
{
    SerialPortWrapper* worker = serialWorker();
    DeviceUpdater* updater = worker ? worker->findChild<DeviceUpdater*>() : nullptr;
    if (!updater)
        return false;
    bool told = false;
    // Runs the lambda in the updater's thread and blocks until it returns, so the local told is
    // written before it is read. The updater must live in a thread other than the caller's.
    QMetaObject::invokeMethod(
        updater, [&] { told = updater->progTabs().isReplaced(); }, Qt::BlockingQueuedConnection);
    return told;
}

} // namespace

class TestMainWindowUpdates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandEnabled();
    void nothingNewer();
    void connectionError();
    void newVersionDeclined();
    void newVersionAccepted_data();
    void newVersionAccepted();
    void updaterMissing();
    void definitionDownloaded();
    void definitionDeclined();
    void definitionFails();
    void automaticCheckIsSilent();
    void noServerSaysSo();

private:
    // Lists only records of kind "box", each as title, colon, text. File dialogs and other modals
    // are left out.
    QStringList updateBoxes() const
    {
        QStringList texts;
        for (const ModalRecord& r : m_answerer->records) {
            if (r.kind == QLatin1String("box"))
                texts << r.title + QLatin1String(": ") + r.text;
        }
        return texts;
    }
    void serveLatest();
    QString databasePath() const { return Config::configLocation() + QStringLiteral("/updates.sqlite"); }
    QString toolPath() const { return QCoreApplication::applicationDirPath() + QStringLiteral("/maintenancetool"); }

    // Local HTTP server serving the feeds; it counts requests per path.
    TestHttpServer m_server;
    MainWindow* m_window = nullptr;
    ModalAnswerer* m_answerer = nullptr;
    // Button pressed on question boxes.
    QString m_answer = QStringLiteral("No");
    // Both contents only need distinct SHA-1 digests. serveLatest publishes the digest of the one
    // in place.
    const QByteArray m_database = "SQLite format 3 -- the published database";
    const QByteArray m_oldDatabase = "SQLite format 3 -- the database in place";
};

void TestMainWindowUpdates::initTestCase()
{
    QVERIFY(setUp());
    // Started once for the whole test case; init() only resets its responses and request log.
    QVERIFY(m_server.start());
    // Removes any maintenance tool left behind, so updaterMissing finds none.
    QFile::remove(toolPath());
}

void TestMainWindowUpdates::init()
{
    Config* config = Config::getInstance();
    config->updateServer = m_server.baseUrl();
    // No automatic check, and the release feed only, unless a test changes them.
    config->autoUpdate = false;
    config->checkDev = false;
    // Each test serves only the responses it sets itself.
    for (const char* path : {kRelease, kTesting, kDefinition, kDatabase})
        m_server.removeResponse(path);
    m_server.clearLog();
    // The database in place matches the digest serveLatest publishes, so by default no download is
    // offered.
    QVERIFY(writeFile(databasePath(), m_oldDatabase));
    m_answer = QStringLiteral("No");
    m_answerer = new ModalAnswerer;
    // Only boxes that offer a Yes button get m_answer; other boxes are left to the default answer.
    m_answerer->setHandler([this](QWidget* modal, const ModalRecord& record) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box && record.buttons.contains(QLatin1String("Yes")))
            return ModalAnswerer::clickButton(box, m_answer);
        return false;
    });
    m_window = new MainWindow;
    QVERIFY(m_window->isInitialised());
    // Shown and exposed, because several tests check that Yes hides the window.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestMainWindowUpdates::cleanup()
{
    delete m_window;
    m_window = nullptr;
    delete m_answerer;
    m_answerer = nullptr;
    // Removes the fake maintenance tool that newVersionAccepted writes.
    QFile::remove(toolPath());
}

// Nothing newer anywhere: the program's version and the database in place.
void TestMainWindowUpdates::serveLatest()
{
    // Version 1.1.4, the version nothingNewer's box reports for the running program, so no program
    // update is offered.
    m_server.setBody(kRelease, programFeed("1.1.4"), "text/xml");
    // The definition's digest equals the database in place, so no definition update is offered
    // either.
    m_server.setBody(kDefinition,
                     "<DevUpdate><Date>2021-03-05 7:4:9</Date><Url>" + m_server.url(kDatabase).toEncoded()
                         + "</Url><SHA1>" + sha1(m_oldDatabase).toLatin1() + "</SHA1></DevUpdate>",
                     "text/xml");
}

void TestMainWindowUpdates::commandEnabled()
{
    QAction* check = action(m_window, QStringLiteral("actionCheck_for_updates"));
    QVERIFY(check);
    QVERIFY(check->isEnabled());
}

void TestMainWindowUpdates::nothingNewer()
{
    serveLatest();
    action(m_window, QStringLiteral("actionCheck_for_updates"))->trigger();
    QTRY_COMPARE(updateBoxes().size(), 1);
    // Waits further so a second box would show up in the comparison.
    QTest::qWait(200);
    QCOMPARE(updateBoxes(),
             QStringList{kTitle + ": <b>Update not available:</b> <ul><li>You are using the latest version of ZEVI "
                                  "Kadrel (1.1.4)</li><li>You have the lastest definition of device updates</li></ul>"});
}

void TestMainWindowUpdates::connectionError()
{
    // Only the definition feed answers.
    serveLatest();
    // With the release feed gone, the box reports only a connection error, and no line about the
    // definition.
    m_server.removeResponse(kRelease);
    action(m_window, QStringLiteral("actionCheck_for_updates"))->trigger();
    QTRY_COMPARE(updateBoxes().size(), 1);
    QCOMPARE(updateBoxes(),
             QStringList{kTitle + ": <b>Update not available:</b> <ul><li>Connection error</li></ul>"});
}

// The version from the server is shown as text, not markup.
void TestMainWindowUpdates::newVersionDeclined()
{
    serveLatest();
    // The feed's escaped markup is read as text and escaped again in the box, so no image tag
    // reaches the rich text.
    m_server.setBody(kRelease, programFeed("1.2&lt;img src=x&gt;"), "text/xml");
    action(m_window, QStringLiteral("actionCheck_for_updates"))->trigger();
    QTRY_COMPARE(updateBoxes().size(), 1);
    QTest::qWait(200);
    QCOMPARE(updateBoxes(),
             QStringList{kTitle + ": New version of ZEVI Kadrel is available: <b>1.2&lt;img src=x&gt;</b>.<br><br>"
                                  "Close the program and download the update?"});
    // Answered No, so the window stays visible.
    QCOMPARE(m_answerer->records.first().buttons, QStringList({"Yes", "No"}));
    QVERIFY(m_window->isVisible());
}

void TestMainWindowUpdates::newVersionAccepted_data()
{
    QTest::addColumn<bool>("testing");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("release") << false
                             << "New version of ZEVI Kadrel is available: <b>1.2</b>.<br><br>Close the program and "
                                "download the update?"
                             << QStringList{"--updater"};
    // A testing update adds a temporary repository pointing at the testing feed's folder on the
    // server.
    QTest::newRow("testing") << true
                             << "New <i>testing</i> version of ZEVI Kadrel is available: <b>1.2</b>.<br><br>Close "
                                "the program and download the update?"
                             << QStringList{"--updater", "--addTempRepository", "<server>/zevikadreldev/linux_x64"};
}

// Yes starts the maintenance tool beside the program, from the program's folder, and
// closes the window.
void TestMainWindowUpdates::newVersionAccepted()
{
    QFETCH(bool, testing);
    QFETCH(QString, text);
    QFETCH(QStringList, arguments);
    // Replaces the placeholder with the actual server address.
    arguments.replaceInStrings(QStringLiteral("<server>"), m_server.baseUrl());

    QTemporaryDir out;
    const QString record = out.filePath(QStringLiteral("args.txt"));
    // The script writes its working folder and each argument to a .tmp file and then renames it,
    // so the record appears only once complete.
    QVERIFY(writeFile(toolPath(), "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > \"$KADREL_UPDATER_RECORD.tmp\"\n"
                                  "mv \"$KADREL_UPDATER_RECORD.tmp\" \"$KADREL_UPDATER_RECORD\"\n"));
    // Owner read, write and execute, so the program can start the script.
    QVERIFY(QFile::setPermissions(toolPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Tells the script where to write its record.
    qputenv("KADREL_UPDATER_RECORD", record.toLocal8Bit());

    serveLatest();
    Config::getInstance()->checkDev = testing;
    // In the testing row the release feed reports the current version, so only the testing feed
    // offers 1.2.
    m_server.setBody(kRelease, programFeed(testing ? "1.1.4" : "1.2"), "text/xml");
    m_server.setBody(kTesting, programFeed("1.2"), "text/xml");
    m_answer = QStringLiteral("Yes");
    action(m_window, QStringLiteral("actionCheck_for_updates"))->trigger();
    // Answering Yes closes the window.
    QTRY_VERIFY(!m_window->isVisible());
    QCOMPARE(updateBoxes(), QStringList{kTitle + ": " + text});
    QTRY_VERIFY(QFile::exists(record));
    const QStringList lines = QString::fromLocal8Bit(readFile(record)).split('\n', Qt::SkipEmptyParts);
    // The first line is the working folder: the application's folder.
    QCOMPARE(lines.value(0), QCoreApplication::applicationDirPath());
    QCOMPARE(lines.mid(1), arguments);
}

void TestMainWindowUpdates::updaterMissing()
{
    serveLatest();
    // No tool script exists here, so after Yes an error box follows and the window stays.
    m_server.setBody(kRelease, programFeed("2.0"), "text/xml");
    m_answer = QStringLiteral("Yes");
    action(m_window, QStringLiteral("actionCheck_for_updates"))->trigger();
    QTRY_COMPARE(updateBoxes().size(), 2);
    QCOMPARE(updateBoxes().at(1), QStringLiteral("Error: Unable to start the updater, please update manually."));
    QVERIFY(m_window->isVisible());
}

// Yes to a new definition downloads it in place of the old one; the progress shows in
// the status bar.
void TestMainWindowUpdates::definitionDownloaded()
{
    serveLatest();
    // The definition now names m_database's digest, which differs from the file in place, so a
    // download is offered. The box shows the date's fields without leading zeros.
    m_server.setBody(kDefinition,
                     "<DevUpdate><Date>2021-03-05 07:04:09</Date><Url>" + m_server.url(kDatabase).toEncoded()
                         + "</Url><SHA1>" + sha1(m_database).toLatin1() + "</SHA1></DevUpdate>",
                     "text/xml");
    m_server.setBody(kDatabase, m_database);
    m_answer = QStringLiteral("Yes");
    // Not told before the check, so the later result is caused by the download.
    QVERIFY(!updaterToldOfReplacement());
    action(m_window, QStringLiteral("actionCheck_for_updates"))->trigger();
    QTRY_COMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Downloading device updates: 100%"));
    QCOMPARE(updateBoxes(), QStringList{kTitle + ": New definition of device updates from <b>2021-03-05 7:4:9</b> is "
                                                 "available.<br><br>Download the definition?"});
    // Progress reaches 100 % before the file is moved into place.
    QTRY_COMPARE(readFile(databasePath()), m_database);
    // The firmware updater reads the new file at its next sensor.
    QTRY_VERIFY(updaterToldOfReplacement());
    QTest::qWait(200);
    // Only the offer box: no error or completion box follows a good download.
    QCOMPARE(updateBoxes().size(), 1);
}

void TestMainWindowUpdates::definitionDeclined()
{
    serveLatest();
    // The file in place no longer matches the published digest, so an offer appears. It is
    // answered No.
    QVERIFY(writeFile(databasePath(), "something else"));
    m_server.setBody(kDatabase, m_database);
    action(m_window, QStringLiteral("actionCheck_for_updates"))->trigger();
    QTRY_COMPARE(updateBoxes().size(), 1);
    QTest::qWait(300);
    // Declining requests nothing from the server and leaves the file as it was.
    QCOMPARE(m_server.requestCount(kDatabase), 0);
    QCOMPARE(readFile(databasePath()), QByteArray("something else"));
}

// A database whose digest never matches: a warning, and the database in place stays.
void TestMainWindowUpdates::definitionFails()
{
    serveLatest();
    QVERIFY(writeFile(databasePath(), "something else"));
    // The served database's digest differs from the published one, so no download can verify.
    m_server.setBody(kDatabase, m_database);
    m_answer = QStringLiteral("Yes");
    action(m_window, QStringLiteral("actionCheck_for_updates"))->trigger();
    QTRY_COMPARE(updateBoxes().size(), 2);
    QCOMPARE(updateBoxes().at(1), kTitle + QStringLiteral(": Error getting device updates"));
    // Three requests are made for the database before the error box.
    QCOMPARE(m_server.requestCount(kDatabase), 3);
    QCOMPARE(readFile(databasePath()), QByteArray("something else"));
}

// The automatic check 5 s after start reports only what it finds.
void TestMainWindowUpdates::automaticCheckIsSilent()
{
    // Replaces init()'s window with one built while autoUpdate is on.
    delete m_window;
    serveLatest();
    m_server.clearLog();
    Config::getInstance()->autoUpdate = true;
    QElapsedTimer clock;
    clock.start();
    m_window = new MainWindow;
    m_window->show();
    // Well before the 5 s, with room for a slow start of the window; a machine that held
    // the test past that point proves nothing either way (a coarse timer may fire 5 % early).
    QTest::qWait(3000);
    // Checks only when the wait ended early enough to mean something.
    if (clock.elapsed() < 4500)
        QCOMPARE(m_server.requestCount(kRelease), 0);
    // Both feeds are asked, one after the other.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount(kDefinition), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount(kRelease), 1, 20000);
    QTest::qWait(300);
    // The automatic check shows no box when nothing is newer.
    QCOMPARE(updateBoxes(), QStringList());
}

// Without an update server the check says so, once, and asks for nothing, also after a
// check with the server; a check with the server again, answered after it, shows that
// nothing more came of it.
void TestMainWindowUpdates::noServerSaysSo()
{
    serveLatest();
    const QString latest = kTitle + ": <b>Update not available:</b> <ul><li>You are using the latest version of "
                                    "ZEVI Kadrel (1.1.4)</li><li>You have the lastest definition of device "
                                    "updates</li></ul>";
    QAction* check = action(m_window, QStringLiteral("actionCheck_for_updates"));
    check->trigger();
    QTRY_COMPARE(updateBoxes().size(), 1);
    // With the server cleared the check shows its box and sends no request.
    Config::getInstance()->updateServer.clear();
    check->trigger();
    QTRY_COMPARE(updateBoxes().size(), 2);
    Config::getInstance()->updateServer = m_server.baseUrl();
    check->trigger();
    QTRY_COMPARE(updateBoxes().size(), 3);
    QCOMPARE(updateBoxes(),
             QStringList({latest, kTitle + ": <b>Update not available:</b> <ul><li>No update server is set.</li></ul>",
                          latest}));
    // Two requests per feed, one each from the first and third checks; the middle check asked
    // nothing.
    QCOMPARE(m_server.requestCount(kRelease), 2);
    QCOMPARE(m_server.requestCount(kDefinition), 2);
}

QTEST_MAIN(TestMainWindowUpdates)
#include "tst_mainwindowupdates.moc"
