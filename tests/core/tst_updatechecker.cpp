// The update checker against a local update server: the feeds, the version comparison,
// which results a check reports, and the download of the definition database.
#include "config.h"
#include "stagingfiles.h"
#include "testfiles.h"
#include "testhttpserver.h"
#include "updatechecker.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <mutex>

namespace {

// Paths of the three feeds and the database below the server's base URL. The release and testing
// feeds differ only in their first segment, and serverFromSettingsFile checks that the checker
// builds the same paths.
const char* const kRelease = "/zevikadrel/linux_x64/Updates.xml";
const char* const kTesting = "/zevikadreldev/linux_x64/Updates.xml";
const char* const kDefinition = "/files/update/Updates.xml";
const char* const kDatabase = "/files/update/updates.sqlite";

// Builds a program feed with one PackageUpdate that carries the given version. The version is
// spliced in without escaping, so a row can pass an empty string and get an empty Version element.
QByteArray programFeed(const QString& version)
{
    return "<Updates><ApplicationName>{AnyApplication}</ApplicationName>"
           "<ApplicationVersion>1.0.0</ApplicationVersion><Checksum>true</Checksum>"
           "<PackageUpdate><Name>kadrel</Name><DisplayName>Kadrel</DisplayName><Version>"
           + version.toUtf8() + "</Version><ReleaseDate>2026-01-02</ReleaseDate></PackageUpdate></Updates>";
}

// Builds a definition record with Date, Url and SHA1 in that order. Values go in without escaping,
// so an empty url gives an empty Url element, as the "no url" and "incomplete" rows need.
QByteArray definitionFeed(const QString& date, const QString& url, const QString& sha1)
{
    return "<DevUpdate><Date>" + date.toUtf8() + "</Date><Url>" + url.toUtf8() + "</Url><SHA1>" + sha1.toUtf8()
           + "</SHA1></DevUpdate>";
}

// Everything a checker reported.
struct Results : QObject
{
    // Each signal is connected to a lambda that appends to a list or bumps a counter, so a test
    // can compare whole sequences afterwards. Because the lambdas use this as context, the
    // connections end when either object is destroyed. A detection is stored as version plus
    // "/testing" or "/release" by its flag: "1.2" with dev false becomes "1.2/release", the form
    // checks_data lists.
    explicit Results(UpdateChecker* checker)
    {
        connect(checker, &UpdateChecker::kadrelUpdateDetected, this,
                [this](const QString& v, bool dev) { detected << v + (dev ? "/testing" : "/release"); });
        connect(checker, &UpdateChecker::devicesUpdateDetected, this,
                [this](const DeviceDefinitionInfo& info) { devices << info; });
        connect(checker, &UpdateChecker::updateNotFound, this, [this](bool ok) { notFound << ok; });
        connect(checker, &UpdateChecker::downloadDeviceStatus, this, [this](int v) { status << v; });
        connect(checker, &UpdateChecker::deviceDefinitionReplaced, this, [this] { ++replaced; });
        connect(checker, &UpdateChecker::noUpdateServer, this, [this] { ++noServer; });
    }
    QStringList detected;
    QList<DeviceDefinitionInfo> devices;
    // The flag of each updateNotFound, in arrival order. checks expects either no entry or exactly
    // one.
    QList<bool> notFound;
    QList<int> status;
    int replaced = 0;
    int noServer = 0;
};

} // namespace

class TestUpdateChecker : public QObject
{
    Q_OBJECT

private:
    // Shared by every slot. init clears its log and removes the per-path responses before each
    // function and each data row, so requestCount starts at zero every time.
    TestHttpServer m_server;
    // Two different contents, so the file's bytes show whether a download replaced it. A local
    // file holding m_oldDatabase never matches a feed that announces the digest of m_database.
    const QByteArray m_database = "SQLite format 3 -- the published database";
    const QByteArray m_oldDatabase = "SQLite format 3 -- the database in place";

    // The database file the checker compares and replaces, inside the config directory that
    // initTestCase creates.
    QString databasePath() const
    {
        return Config::configLocation() + QDir::separator() + QStringLiteral("updates.sqlite");
    }

    // Announces a database on the same server under kDatabase. The fixed date 2021-03-05 7:4:9 is
    // what checks expects in a detected definition.
    void serveDefinition(const QString& digest)
    {
        m_server.setBody(kDefinition, definitionFeed("2021-03-05 7:4:9", m_server.url(kDatabase).toString(), digest),
                         "text/xml");
    }

private slots:
    // A failed start aborts the whole run. The directory must exist before writeFile can put a
    // database into it.
    void initTestCase()
    {
        QVERIFY(m_server.start());
        QVERIFY(QDir().mkpath(Config::configLocation()));
        Config::getInstance()->updateServer = m_server.baseUrl();
    }

    // Resets what earlier slots change, such as the server address set by serverFromSettingsFile
    // and untrustedServer, and the checkDev flag set by checks. After the responses are removed,
    // any feed a row does not serve is unreachable; that is the "-" of checks_data.
    void init()
    {
        Config::getInstance()->updateServer = m_server.baseUrl();
        Config::getInstance()->checkDev = false;
        m_server.clearLog();
        for (const char* path : {kRelease, kTesting, kDefinition, kDatabase})
            m_server.removeResponse(path);
    }

    // From these rows: the version comes from the first direct-child PackageUpdate that has a
    // Version. Element names are matched with their case, deeper nesting is ignored, and entities
    // are decoded. Non-XML or empty input gives an empty string. In the second row the first
    // PackageUpdate has no Version and Other is not a PackageUpdate, so "2.0" wins.
    void parseVersion_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("version");
        QTest::newRow("feed") << programFeed("1.2.3") << "1.2.3";
        QTest::newRow("first with a version wins")
            << QByteArray("<U><PackageUpdate><Name>a</Name></PackageUpdate><Other><Version>9</Version></Other>"
                          "<PackageUpdate><Version>2.0</Version></PackageUpdate>"
                          "<PackageUpdate><Version>3.0</Version></PackageUpdate></U>")
            << "2.0";
        QTest::newRow("tag case matters")
            << QByteArray("<U><packageupdate><Version>2.0</Version></packageupdate></U>") << "";
        QTest::newRow("nested deeper") << QByteArray("<U><X><PackageUpdate><Version>2.0</Version></PackageUpdate></X></U>")
                                       << "";
        QTest::newRow("not xml") << QByteArray("<html><body>gateway") << "";
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("entities") << QByteArray("<U><PackageUpdate><Version>1.2&lt;b&gt;</Version></PackageUpdate></U>")
                                  << "1.2<b>";
    }

    void parseVersion()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, version);
        QCOMPARE(UpdateCheckerWorker::parseVersion(xml), version);
    }

    // From these rows: element names match in any case, and a repeated element gives its last
    // value. The date accepts single digits or leading zeros. Each field is read on its own, so a
    // bad date still leaves url and digest filled. isComplete is false for a null date, an empty
    // or file url, or a three-character digest.
    void getDevInfo_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("digest");
        QTest::addColumn<bool>("complete");
        // Used only as a digest that getDevInfo keeps as given.
        const QString digest = sha1("x");
        const QDateTime date(QDate(2021, 3, 5), QTime(7, 4, 9));
        QTest::newRow("record") << definitionFeed("2021-03-05 7:4:9", "http://h/u.sqlite", digest) << date
                                << "http://h/u.sqlite" << digest << true;
        QTest::newRow("leading zeros") << definitionFeed("2021-03-05 07:04:09", "http://h/u", digest) << date
                                       << "http://h/u" << digest << true;
        QTest::newRow("any letter case, last wins")
            << QByteArray("<R><date>2021-03-05 7:4:9</date><URL>http://a/1</URL><sha1>" + digest.toLatin1()
                          + "</sha1><Url>https://b/2</Url></R>")
            << date << "https://b/2" << digest << true;
        QTest::newRow("bad date") << definitionFeed("5.3.2021", "http://h/u", digest) << QDateTime() << "http://h/u"
                                  << digest << false;
        QTest::newRow("no url") << definitionFeed("2021-03-05 7:4:9", "", digest) << date << "" << digest << false;
        QTest::newRow("file url") << definitionFeed("2021-03-05 7:4:9", "file:///etc/passwd", digest) << date
                                  << "file:///etc/passwd" << digest << false;
        QTest::newRow("short digest") << definitionFeed("2021-03-05 7:4:9", "http://h/u", "abc") << date
                                      << "http://h/u" << "abc" << false;
        QTest::newRow("not xml") << QByteArray("nothing") << QDateTime() << "" << "" << false;
    }

    void getDevInfo()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QDateTime, date);
        QFETCH(QString, url);
        QFETCH(QString, digest);
        QFETCH(bool, complete);
        const DeviceDefinitionInfo info = UpdateCheckerWorker::getDevInfo(xml);
        QCOMPARE(info.date, date);
        QCOMPARE(info.url.toString(), url);
        QCOMPARE(info.sha1, digest);
        QCOMPARE(info.isComplete(), complete);
    }

    // The rows behave as if the running version compares as 1.1.4. Comparison is numeric by
    // segment: 1.1.10 beats 1.1.4, and any extra segment wins, even 1.1.4.0. Text after the digits
    // of a segment is dropped, so 1.1.5-beta counts as 1.1.5 and 1.1.4rc1 equals 1.1.4. An empty
    // or textual version is never newer.
    void isNewer_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("newer");
        QTest::newRow("same") << "1.1.4" << false;
        QTest::newRow("one more segment") << "1.1.4.1" << true;
        QTest::newRow("trailing zero segment") << "1.1.4.0" << true;
        QTest::newRow("minor") << "1.2" << true;
        QTest::newRow("numbers, not text") << "1.1.10" << true;
        QTest::newRow("older") << "1.1.3.99" << false;
        QTest::newRow("shorter older") << "1.1" << false;
        QTest::newRow("major") << "2" << true;
        QTest::newRow("suffix ignored") << "1.1.5-beta" << true;
        QTest::newRow("suffix on same") << "1.1.4rc1" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("text") << "latest" << false;
    }

    void isNewer()
    {
        QFETCH(QString, version);
        QFETCH(bool, newer);
        QCOMPARE(UpdateCheckerWorker::isNewer(version), newer);
    }

    // Only http or https with a host and no path is kept. A trailing slash is dropped and a port
    // is kept; anything else becomes an empty string.
    void serverSetting_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("setting");
        QTest::newRow("http") << "http://updates.example" << "http://updates.example";
        QTest::newRow("https, port, slash") << "https://updates.example:8443/" << "https://updates.example:8443";
        QTest::newRow("ftp") << "ftp://updates.example" << "";
        QTest::newRow("path") << "http://updates.example/x" << "";
        QTest::newRow("no host") << "http://" << "";
        QTest::newRow("text") << "updates" << "";
    }

    // The second comparison does not use the row's data, so every row repeats it.
    void serverSetting()
    {
        QFETCH(QString, address);
        QFETCH(QString, setting);
        QCOMPARE(Config::normalizeUpdateServer(address), setting);
        // The build's address, if it gives one, is a usable one.
        QCOMPARE(Config::normalizeUpdateServer(Config::defaultUpdateServer()), Config::defaultUpdateServer());
    }

    // The address comes from "config.jsn"; the feeds hang below it.
    void serverFromSettingsFile()
    {
        Config* config = Config::getInstance();
        const QString saved = config->updateServer;
        // A trailing slash in the file is removed on load, as the next compare shows.
        QVERIFY(writeFile(config->settingsFile(), "{\"UpdateServer\":\"https://u.example/\"}"));
        QCOMPARE(config->load(), 0);
        QCOMPARE(config->updateServer, QStringLiteral("https://u.example"));
        QCOMPARE(UpdateChecker::getKadrelUpdateUrl(), QStringLiteral("https://u.example/zevikadrel/linux_x64/Updates.xml"));
        QCOMPARE(UpdateChecker::getKadrelDevUpdateUrl(),
                 QStringLiteral("https://u.example/zevikadreldev/linux_x64/Updates.xml"));
        QCOMPARE(UpdateChecker::getDevicesUpdateUrl(), QStringLiteral("https://u.example/files/update/Updates.xml"));
        // Saving writes the normalized address back, without its slash.
        QCOMPARE(config->save(), 0);
        QVERIFY(readFile(config->settingsFile()).contains("\"UpdateServer\":\"https://u.example\""));
        // With the default set beforehand, the compare after load shows that an unusable scheme
        // leaves the default in place.
        QVERIFY(writeFile(config->settingsFile(), "{\"UpdateServer\":\"gopher://x\"}"));
        config->updateServer = Config::defaultUpdateServer();
        QCOMPARE(config->load(), 0);
        QCOMPARE(config->updateServer, Config::defaultUpdateServer());
        QCOMPARE(config->save(), 0);
        // With the address at the default, save writes no UpdateServer key at all.
        QVERIFY(!readFile(config->settingsFile()).contains("UpdateServer"));
        // Removing the file and restoring the address keep later slots from loading this address;
        // init also resets it.
        QFile::remove(config->settingsFile());
        config->updateServer = saved;
    }

    // notFound -1 means no updateNotFound at all; silent rows never get one. Otherwise true means
    // nothing new was found and false means a feed failed or was incomplete. Rows with a detection
    // get none either. testingRead says whether the testing feed was requested exactly once.
    void checks_data()
    {
        QTest::addColumn<QString>("release");     // version, "-" unreachable
        QTest::addColumn<QString>("testing");     // version, "-" unreachable
        QTest::addColumn<bool>("checkDev");
        QTest::addColumn<QString>("local");       // "same", "SAME" (upper-case digest), "other", "none"
        QTest::addColumn<QString>("definition");  // "ok", "-" unreachable, "incomplete"
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QStringList>("detected");
        QTest::addColumn<bool>("devices");
        QTest::addColumn<int>("notFound");        // -1 none, 0 false, 1 true
        QTest::addColumn<bool>("testingRead");
        const QStringList none;
        // Testing "9" would be newer, but with checkDev false that feed is never requested.
        QTest::newRow("latest") << "1.1.4" << "9" << false << "same" << "ok" << false << none << false << 1 << false;
        QTest::newRow("latest, silent") << "1.1.4" << "9" << false << "same" << "ok" << true << none << false << -1
                                        << false;
        QTest::newRow("older") << "1.1.3.99" << "9" << false << "same" << "ok" << false << none << false << 1 << false;
        // A newer release is reported without reading the testing feed, even with checkDev on.
        QTest::newRow("newer release") << "1.1.4.1" << "9" << true << "same" << "ok" << false
                                       << QStringList{"1.1.4.1/release"} << false << -1 << false;
        QTest::newRow("newer release, silent") << "1.2" << "9" << true << "same" << "ok" << true
                                               << QStringList{"1.2/release"} << false << -1 << false;
        QTest::newRow("testing newer") << "1.1.4" << "1.1.5" << true << "same" << "ok" << false
                                       << QStringList{"1.1.5/testing"} << false << -1 << true;
        QTest::newRow("testing not newer") << "1.1.4" << "1.1.4" << true << "same" << "ok" << false << none << false
                                           << 1 << true;
        QTest::newRow("testing unreachable") << "1.1.4" << "-" << true << "same" << "ok" << false << none << false
                                             << 0 << true;
        // An unreachable release feed stops the check before the testing feed, whether silent or
        // not.
        QTest::newRow("release unreachable") << "-" << "9" << true << "same" << "ok" << false << none << false << 0
                                             << false;
        QTest::newRow("release unreachable, silent") << "-" << "9" << true << "same" << "ok" << true << none << false
                                                     << -1 << false;
        // An empty release version is reported as a failure when not silent, and the testing feed
        // is skipped. In the silent row below, the testing feed is read and its version reported.
        QTest::newRow("no version") << "" << "9" << true << "same" << "ok" << false << none << false << 0 << false;
        QTest::newRow("no version, silent, testing newer")
            << "" << "1.3" << true << "same" << "ok" << true << QStringList{"1.3/testing"} << false << -1 << true;
        // The feed's digest differs from the local one only in letter case and still counts as the
        // same.
        QTest::newRow("definition in other case") << "1.1.4" << "9" << false << "SAME" << "ok" << false << none
                                                  << false << 1 << false;
        QTest::newRow("definition differs") << "1.1.4" << "9" << false << "other" << "ok" << false << none << true
                                            << -1 << false;
        // A missing local database counts as differing, and the definition is reported even in a
        // silent check.
        QTest::newRow("no local definition, silent") << "1.1.4" << "9" << false << "none" << "ok" << true << none
                                                     << true << -1 << false;
        QTest::newRow("definition unreachable") << "1.1.4" << "9" << false << "same" << "-" << false << none << false
                                                << 0 << false;
        QTest::newRow("definition incomplete") << "1.1.4" << "9" << false << "none" << "incomplete" << false << none
                                               << false << 0 << false;
        QTest::newRow("definition incomplete, silent") << "1.1.4" << "9" << false << "none" << "incomplete" << true
                                                       << none << false << -1 << false;
    }

    void checks()
    {
        QFETCH(QString, release);
        QFETCH(QString, testing);
        QFETCH(bool, checkDev);
        QFETCH(QString, local);
        QFETCH(QString, definition);
        QFETCH(bool, silent);
        QFETCH(QStringList, detected);
        QFETCH(bool, devices);
        QFETCH(int, notFound);
        QFETCH(bool, testingRead);

        // For "-" no response is set, and init already removed any earlier one, so the path is
        // unreachable.
        if (release != "-")
            m_server.setBody(kRelease, programFeed(release), "text/xml");
        if (testing != "-")
            m_server.setBody(kTesting, programFeed(testing), "text/xml");
        QFile::remove(databasePath());
        if (local != "none")
            QVERIFY(writeFile(databasePath(), local == "other" ? m_oldDatabase : m_database));
        // Only the announced digest changes between "same" and "SAME"; the file holds m_database
        // in both.
        const QString digest = local == "SAME" ? sha1(m_database).toUpper() : sha1(m_database);
        if (definition == "ok")
            serveDefinition(digest);
        else if (definition == "incomplete")
            m_server.setBody(kDefinition, definitionFeed("2021-03-05 7:4:9", "", digest), "text/xml");
        Config::getInstance()->checkDev = checkDev;

        UpdateChecker checker;
        Results results(&checker);
        checker.checkForUpdates(silent);
        // The release and definition feeds are requested exactly once in every row, so these waits
        // also show the check has run.
        QTRY_COMPARE(m_server.requestCount(kRelease), 1);
        QTRY_COMPARE(m_server.requestCount(kDefinition), 1);
        if (testingRead)
            QTRY_COMPARE(m_server.requestCount(kTesting), 1);
        // The waits use >= so they end once the expected signals are in. After the pause below,
        // the exact comparisons catch any surplus signal.
        QTRY_VERIFY(results.detected.size() >= detected.size());
        QTRY_VERIFY(results.devices.size() >= (devices ? 1 : 0));
        QTRY_VERIFY(results.notFound.size() >= (notFound >= 0 ? 1 : 0));
        // Whatever else would come has come by now.
        QTest::qWait(300);
        QCOMPARE(results.detected, detected);
        QCOMPARE(results.devices.size(), devices ? 1 : 0);
        if (devices) {
            QCOMPARE(results.devices.first().sha1, digest);
            QCOMPARE(results.devices.first().date, QDateTime(QDate(2021, 3, 5), QTime(7, 4, 9)));
        }
        QCOMPARE(results.notFound, notFound < 0 ? QList<bool>() : QList<bool>{notFound == 1});
        // The exact count shows that the testing feed was not requested in rows where testingRead
        // is false.
        QCOMPARE(m_server.requestCount(kTesting), testingRead ? 1 : 0);
    }

    // Without an update server nothing is looked for: the automatic check at start says
    // nothing, a check the user asked for is told once that no server is set, and no feed
    // is asked for. Each is followed by a check with the server, which the worker answers
    // after it: whatever the check without a server brought has come by then.
    void noServer()
    {
        m_server.setBody(kRelease, programFeed("1.1.4"), "text/xml");
        QVERIFY(writeFile(databasePath(), m_database));
        serveDefinition(sha1(m_database));
        // These are static because the handler is a captureless lambda turned into a function
        // pointer and can reach only statics. The mutex covers calls from whichever thread logs.
        static std::mutex lock;
        static QStringList lines;
        lines.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            std::lock_guard<std::mutex> guard(lock);
            lines << text;
        });
        // Restores the previous handler on every return, including the early returns of a failed
        // QCOMPARE.
        const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        Config* config = Config::getInstance();
        UpdateChecker checker;
        Results results(&checker);

        // The automatic check.
        config->updateServer.clear();
        checker.checkForUpdates(true);
        config->updateServer = m_server.baseUrl();
        checker.checkForUpdates(false);
        QTRY_COMPARE(results.notFound, QList<bool>{true});
        QCOMPARE(results.noServer, 0);
        // One request per feed means the serverless check asked for nothing.
        QCOMPARE(m_server.requestCount(kRelease), 1);
        QCOMPARE(m_server.requestCount(kDefinition), 1);

        // The check the user asked for.
        config->updateServer.clear();
        checker.checkForUpdates(false);
        QTRY_COMPARE(results.noServer, 1);
        config->updateServer = m_server.baseUrl();
        checker.checkForUpdates(false);
        QTRY_COMPARE(results.notFound, (QList<bool>{true, true}));
        QCOMPARE(results.noServer, 1);
        QCOMPARE(m_server.requestCount(kRelease), 2);
        QCOMPARE(m_server.requestCount(kDefinition), 2);
        QVERIFY(results.detected.isEmpty() && results.devices.isEmpty());
        std::lock_guard<std::mutex> guard(lock);
        // No log line about a failed download, so the serverless checks did not try one.
        QCOMPARE(lines.filter(QStringLiteral("could not be downloaded")), QStringList());
    }

    // Certificates are checked: a server whose certificate is not trusted fails the
    // checks.
    void untrustedServer()
    {
        TestHttpServer tls;
        QVERIFY(tls.startTls());
        tls.setBody(kRelease, programFeed("9.9"));
        // init restores the local server's address afterwards.
        Config::getInstance()->updateServer = tls.baseUrl();
        UpdateChecker checker;
        Results results(&checker);
        checker.checkForUpdates();
        // The wait is raised above the default five seconds of QTRY_COMPARE. A false flag means a
        // feed failed.
        QTRY_COMPARE_WITH_TIMEOUT(results.notFound, QList<bool>{false}, 10000);
        QVERIFY(results.detected.isEmpty());
    }

    void download_data()
    {
        // A digest mismatch leads to three requests, a 404 or a truncated body to one, and an
        // incomplete record to none.
        QTest::addColumn<QString>("answer");  // "good", "mismatch", "404", "truncated", "incomplete"
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("requests");
        QTest::newRow("good") << "good" << true << 1;
        QTest::newRow("good, none in place") << "good" << false << 1;
        QTest::newRow("digest never matches") << "mismatch" << true << 3;
        QTest::newRow("digest never matches, none in place") << "mismatch" << false << 3;
        QTest::newRow("not found") << "404" << true << 1;
        QTest::newRow("truncated") << "truncated" << true << 1;
        QTest::newRow("incomplete record") << "incomplete" << true << 0;
    }

    // Only a database whose digest matched replaces the one in place.
    void download()
    {
        QFETCH(QString, answer);
        QFETCH(bool, existing);
        QFETCH(int, requests);
        QFile::remove(databasePath());
        if (existing)
            QVERIFY(writeFile(databasePath(), m_oldDatabase));
        TestHttpServer::Response response;
        response.body = m_database;
        if (answer == "404")
            response.status = 404;
        // The server cuts the body short, so the bytes received cannot match the digest.
        if (answer == "truncated")
            response.truncateAfter = 10;
        m_server.setResponse(kDatabase, response);
        DeviceDefinitionInfo info;
        info.date = QDateTime::currentDateTime();
        info.url = m_server.url(kDatabase);
        // The digest of a different string, so no download can ever match it.
        info.sha1 = answer == "mismatch" ? sha1("another") : sha1(m_database);
        if (answer == "incomplete")
            info.sha1.clear();

        UpdateChecker checker;
        Results results(&checker);
        checker.downloadDeviceDefinition(info);
        const bool ok = answer == "good";
        // Waits for the end, either a -1 status or a replacement. The pause lets any further
        // attempts reach the server before the count is checked.
        QTRY_VERIFY(!results.status.isEmpty() && (results.status.last() == -1 || results.replaced > 0));
        QTest::qWait(200);
        QCOMPARE(m_server.requestCount(kDatabase), requests);
        QCOMPARE(results.status.last(), ok ? 100 : -1);
        // Exactly one -1 is reported, even after three attempts.
        QCOMPARE(results.status.count(-1), ok ? 0 : 1);
        QCOMPARE(results.replaced, ok ? 1 : 0);
        // On failure the old database stays. If none was in place, the file must still be absent,
        // which is expected here as the "<missing>" value.
        QCOMPARE(readFile(databasePath()), ok ? m_database : existing ? m_oldDatabase : QByteArray("<missing>"));
        // No ".zkdownload" staging file is left behind, whatever the outcome.
        QCOMPARE(stagingFilesOf(databasePath(), ".zkdownload"), QStringList());
    }

    // The checker's end while a feed is on its way does not wait for the feed.
    void destroyedDuringCheck()
    {
        TestHttpServer::Response slow;
        slow.body = programFeed("9");
        // Delays the feed ten seconds, well past the six-second limit below.
        slow.delayMs = 10000;
        m_server.setResponse(kRelease, slow);
        auto* checker = new UpdateChecker;
        checker->checkForUpdates();
        // Waiting for the request ensures the delete happens while the feed is still pending.
        QTRY_COMPARE(m_server.requestCount(kRelease), 1);
        QElapsedTimer clock;
        clock.start();
        delete checker;
        // Well before the feed, with room for a loaded machine.
        QVERIFY2(clock.elapsed() < 6000, qPrintable(QString::number(clock.elapsed())));
    }

    // The checker's end while the database is on its way: the transfer is dropped, its
    // temporary file removed and the database in place untouched.
    void destroyedDuringDownload()
    {
        QVERIFY(writeFile(databasePath(), m_oldDatabase));
        TestHttpServer::Response slow;
        slow.body = QByteArray(40000, 'x');
        slow.chunkSize = 1000;
        slow.chunkIntervalMs = 250; // ten seconds in all
        m_server.setResponse(kDatabase, slow);
        DeviceDefinitionInfo info;
        info.date = QDateTime::currentDateTime();
        info.url = m_server.url(kDatabase);
        // The digest would match a complete transfer, so the old file staying proves the transfer
        // was dropped.
        info.sha1 = sha1(slow.body);
        auto* checker = new UpdateChecker;
        Results results(checker);
        checker->downloadDeviceDefinition(info);
        // A staging file and a status signal together show that the transfer is underway before
        // the delete.
        QTRY_VERIFY(stagingFilesOf(databasePath(), ".zkdownload").size() == 1 && !results.status.isEmpty());
        QElapsedTimer clock;
        clock.start();
        delete checker;
        QVERIFY2(clock.elapsed() < 6000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(stagingFilesOf(databasePath(), ".zkdownload"), QStringList());
        QCOMPARE(readFile(databasePath()), m_oldDatabase);
        QCOMPARE(results.replaced, 0);
    }
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestUpdateChecker)
#include "tst_updatechecker.moc"
