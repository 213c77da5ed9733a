// Lua apps on a fake transmitter volume: the app downloader (install, update, failures,
// cancel, refused destinations), the merged app list with its filters, and item painting.

#include "appdownloader.h"
#include "appsfixture.h"
#include "appslistdelegate.h"
#include "appslistmodel.h"
#include "appsmanager.h"
#include "childprocess.h"
#include "../shell/modalanswerer.h"
#include "config.h"
#include "fakevolume.h"
#include "filesizelimit.h"
#include "opendescriptors.h"
#include "othersstaging.h"
#include "updatessource.h"
#include "volumepresence.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QCheckBox>
#include <QDirIterator>
#include <QListView>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QtTest>

#include <cerrno>
#include <memory>

#include <unistd.h>

using namespace AppsFixture;

// A Qt Test object: each private slot is run as one test, a slot ending in _data supplies the rows
// of the test of the same name, and init runs before every test, so each test starts with its own
// freshly built volume and an empty request log on the one shared server.
class TestApps : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test; the server and the configured update address then stay the
    // same for every test.
    void initTestCase();
    // Runs before each test, and before each data row of a data-driven test.
    void init();

    void installAndSkipUpToDate();
    void failedUpdateKeepsOldApp_data();
    void failedUpdateKeepsOldApp();
    void failedSwapPutsOldFilesBack();
    void stagingNameIsLink();
    void movedAsideFilesOfStoppedInstalls();
    void stalledTransferEnds_data();
    void stalledTransferEnds();
    void destinationOutsideAppsRefused_data();
    void destinationOutsideAppsRefused();
    void folderCannotBeCreated();
    void pulledMidInstall();

    void modelMergesSources();
    void modelStateCachedUntilRefresh();
    void filters_data();
    void filters();
    void previewIcons();
    void delegate();

    void managerInstallUpdateUninstall();
    void managerFailedUpdateKeepsOldApp();
    void managerFilterBoxes();
    void managerFullVolumeNamesTheFile();
    void managerPulledTransmitter();
    void managerStoppedMidFile_data();
    void managerStoppedMidFile();

private:
    // Parses a catalogue holding just the given app entry; a refused entry comes back as a default
    // LuaApp.
    LuaApp parseOne(const QString& appJson);
    // Starts the download and waits for its one finished signal; true when it came within
    // timeoutMs.
    bool runDownload(AppDownloader* downloader, int timeoutMs = 5000);
    // Installs version 1 of the app "Tool": tool.lua, tool/a.txt and tool/b.txt.
    bool installVersionOne();

    // Shared by all tests; its responses set in one test can remain for later ones, so tests set
    // every path they rely on.
    TestHttpServer m_server;
    // Held by pointer so init can throw away the last test's folder and make a new one; the
    // temporary folder is deleted with its contents when replaced.
    std::unique_ptr<QTemporaryDir> m_volume;
    // The volume's path, kept apart so tests need not go through m_volume each time.
    QString m_root;
};

void TestApps::initTestCase()
{
    // Nothing else can run without the server; a failure here fails the whole run.
    QVERIFY(m_server.start());
    // The tests serve the default catalogue at /files/update-corvo/apps.json on this server, and
    // the model and manager are expected to load it from there.
    Config::getInstance()->updateServer = m_server.baseUrl();
}

void TestApps::init()
{
    // Assigning a new pointer destroys the previous QTemporaryDir, which removes the previous
    // test's volume.
    m_volume = std::make_unique<QTemporaryDir>();
    m_root = m_volume->path();
    // buildVolume fills the folder with the volume the tests expect, such as Config/Config.jsn and
    // update/CORVOA.BIN.
    QVERIFY(buildVolume(m_root));
    // Tests compare request counts and the whole log, such as the empty log expected when a
    // destination is refused, so each starts from none.
    m_server.clearLog();
}

LuaApp TestApps::parseOne(const QString& appJson)
{
    // The catalogue's own address is passed as the base, against which the entries' file paths are
    // resolved.
    QVector<LuaApp> apps;
    AppsSource::parseApps(catalogue({appJson}), m_server.url("/apps.json"), nullptr, &apps);
    // QVector::value returns a default-constructed LuaApp when nothing was parsed, which is how
    // destinationOutsideAppsRefused sees a refused entry (an empty name).
    return apps.value(0);
}

bool TestApps::runDownload(AppDownloader* downloader, int timeoutMs)
{
    // The spy is made before download() because a download with nothing to fetch finishes inside
    // that call, and a spy made after it would miss the signal.
    QSignalSpy finished(downloader, &AppDownloader::finished);
    downloader->download();
    // count() already 1 covers that synchronous finish; otherwise wait() returns false if no
    // signal comes within the time-out.
    return finished.count() == 1 || finished.wait(timeoutMs);
}

bool TestApps::installVersionOne()
{
    // Every later update test compares against these three contents, v1 main, v1 a and v1 b.
    const LuaApp old = parseOne(AppsFixture::app(
        "Tool", {serveFile(m_server, "Apps/tool.lua", "v1 main"), serveFile(m_server, "Apps/tool/a.txt", "v1 a"),
                 serveFile(m_server, "Apps/tool/b.txt", "v1 b")}));
    // The downloader is on the stack, so any file it still held is released when this function
    // returns.
    AppDownloader install(old, m_root);
    return runDownload(&install) && install.isSuccess();
}

void TestApps::installAndSkipUpToDate()
{
    // One file at the apps folder's top level and two below the app's folder, one of them two
    // levels deep, so nested folders must be created.
    const LuaApp app = parseOne(
        AppsFixture::app("Tool", {serveFile(m_server, "Apps/tool.lua", "print(1)"),
                                  serveFile(m_server, "Apps/tool/data.txt", QByteArray(5000, 'd')),
                                  serveFile(m_server, "Apps/tool/img/a.bmp", "BMP")}));
    // The count includes files in sub-folders: tool.lua, data.txt and img/a.bmp give 3.
    QCOMPARE(LuaApp::getAllFilesPrivate(app.rootFolder).size(), 3);
    QVERIFY(!app.isInstalled(m_root));

    AppDownloader first(app, m_root);
    QSignalSpy progress(&first, &AppDownloader::filesDownloaded);
    QVERIFY(runDownload(&first));
    QVERIFY2(first.isSuccess(), qPrintable(first.errorText()));
    // One filesDownloaded emission per file: 3 files, 3 signals.
    QCOMPARE(progress.count(), 3);
    QCOMPARE(readFile(m_root + "/Apps/tool.lua"), QByteArray("print(1)"));
    QCOMPARE(readFile(m_root + "/Apps/tool/img/a.bmp"), QByteArray("BMP"));
    QVERIFY(app.isInstalled(m_root));
    // No staging names (the .zknew, .zkdownload and .zkold kinds) may remain beside the installed
    // files.
    QVERIFY(leftovers(m_root).isEmpty());
    // The volume is not kept busy once the job has ended (the user may eject it then).
    QCOMPARE(OpenDescriptors::openBelow({m_root}), QString());

    // Everything up to date: nothing fetched, finished during download().
    const int requests = m_server.requestLog().size();
    // A second job for the same, now installed, app.
    AppDownloader again(app, m_root);
    QSignalSpy finished(&again, &AppDownloader::finished);
    QSignalSpy counted(&again, &AppDownloader::filesDownloaded);
    // Called directly rather than through runDownload to show that finished is already emitted
    // when download() returns.
    again.download();
    QCOMPARE(finished.count(), 1);
    // Files that are already up to date still count in the progress, so the count reaches 3 as it
    // did when they were fetched.
    QCOMPARE(counted.count(), 3);
    QVERIFY(again.isSuccess());
    // Compared with the count taken before this job: an up-to-date app costs no request at all.
    QCOMPARE(m_server.requestLog().size(), requests);
    QCOMPARE(OpenDescriptors::openBelow({m_root}), QString());
}

void TestApps::failedUpdateKeepsOldApp_data()
{
    QTest::addColumn<int>("fault"); // 0 digest mismatch, 1 missing on the server, 2 cut short
    // How often a.txt must be asked for; each row expects 3, the first try and the retries, before
    // the job gives up.
    QTest::addColumn<int>("attempts");
    QTest::newRow("digest mismatch three times") << 0 << 3;
    QTest::newRow("network error three times") << 1 << 3;
    QTest::newRow("connection cut") << 2 << 3;
}

void TestApps::failedUpdateKeepsOldApp()
{
    QFETCH(int, fault);
    QFETCH(int, attempts);
    QVERIFY(installVersionOne());
    const QByteArray oldMain = readFile(m_root + "/Apps/tool.lua");

    // Version 2: the main file is fine, the second file fails, the third is never asked for.
    QString broken;
    if (fault == 0) {
        // The fourth argument makes the served bytes and the catalogue's digest disagree, as the
        // expected hash validation error below shows.
        broken = serveFile(m_server, "Apps/tool/a.txt", "v2 a", "v2 A");
    } else {
        // The entry is listed in the catalogue, but the server's response for it is then removed,
        // so every request for it fails.
        broken = serveFile(m_server, "Apps/tool/a.txt", "v2 a");
        if (fault == 1) {
            m_server.removeResponse("/srv/Apps/tool/a.txt");
        } else {
            // A response whose body is cut short, so the transfer breaks off before the whole file
            // arrives.
            TestHttpServer::Response cut;
            cut.body = QByteArray("v2 a");
            cut.truncateAfter = 2;
            m_server.setResponse("/srv/Apps/tool/a.txt", cut);
        }
    }
    // Catalogue order is main file, then the failing a.txt, then b.txt, which is why b.txt is
    // expected never to be requested.
    const LuaApp update = parseOne(AppsFixture::app(
        "Tool", {serveFile(m_server, "Apps/tool.lua", "v2 main"), broken, serveFile(m_server, "Apps/tool/b.txt", "v2 b")}));
    // Only the requests of the update itself are counted below, not those of installVersionOne.
    m_server.clearLog();
    AppDownloader downloader(update, m_root);
    QVERIFY(runDownload(&downloader));
    QVERIFY(!downloader.isSuccess());
    QVERIFY(!downloader.errorText().isEmpty());
    if (fault == 0)
        QCOMPARE(downloader.errorText(), QStringLiteral("File \"a.txt\" hash validation failed."));
    // Each try is one request, so three tries give a count of 3.
    QCOMPARE(m_server.requestCount("/srv/Apps/tool/a.txt"), attempts);
    // The job stops at the first file that fails for good and fetches nothing after it.
    QCOMPARE(m_server.requestCount("/srv/Apps/tool/b.txt"), 0);
    // The installed app is byte-identical and nothing half-written is left.
    QCOMPARE(readFile(m_root + "/Apps/tool.lua"), oldMain);
    QCOMPARE(readFile(m_root + "/Apps/tool/a.txt"), QByteArray("v1 a"));
    QCOMPARE(readFile(m_root + "/Apps/tool/b.txt"), QByteArray("v1 b"));
    QCOMPARE(leftovers(m_root), QStringList());
    QCOMPARE(OpenDescriptors::openBelow({m_root}), QString());
}

// Every file arrived, but one of them cannot take its place: the files already swapped go
// back, so the app is not left half old, half new.
void TestApps::failedSwapPutsOldFilesBack()
{
    // Version 1 installs tool.lua, a.txt and b.txt; the update below replaces those and adds c.txt
    // and d.txt.
    QVERIFY(installVersionOne());
    // Where version 2 puts a new file, after a.txt and b.txt, a folder with content stands.
    QVERIFY(writeFile(m_root + "/Apps/tool/c.txt/user.txt", "user file"));

    // Every file downloads correctly; only c.txt cannot be swapped in because a non-empty folder
    // holds its name.
    const LuaApp update = parseOne(AppsFixture::app(
        "Tool", {serveFile(m_server, "Apps/tool.lua", "v2 main"), serveFile(m_server, "Apps/tool/a.txt", "v2 a"),
                 serveFile(m_server, "Apps/tool/b.txt", "v2 b"), serveFile(m_server, "Apps/tool/c.txt", "v2 c"),
                 serveFile(m_server, "Apps/tool/d.txt", "v2 d")}));
    AppDownloader downloader(update, m_root);
    QVERIFY(runDownload(&downloader));
    QVERIFY(!downloader.isSuccess());
    // The message carries the full path of the file that could not be put in place.
    QCOMPARE(downloader.errorText(), QStringLiteral("Unable to write file %1.").arg(m_root + "/Apps/tool/c.txt"));
    QCOMPARE(readFile(m_root + "/Apps/tool.lua"), QByteArray("v1 main"));
    QCOMPARE(readFile(m_root + "/Apps/tool/a.txt"), QByteArray("v1 a"));
    QCOMPARE(readFile(m_root + "/Apps/tool/b.txt"), QByteArray("v1 b"));
    // d.txt comes after c.txt and is never put in place, so no new file of the half-made version
    // remains.
    QVERIFY(!QFileInfo::exists(m_root + "/Apps/tool/d.txt"));
    // The user's file inside the folder that blocked c.txt is left as it was.
    QCOMPARE(readFile(m_root + "/Apps/tool/c.txt/user.txt"), QByteArray("user file"));
    QCOMPARE(leftovers(m_root), QStringList());
    QCOMPARE(OpenDescriptors::openBelow({m_root}), QString());

    // Once the folder is gone, the same update swaps every file.
    QVERIFY(QDir(m_root + "/Apps/tool/c.txt").removeRecursively());
    // The same LuaApp is reused; a new downloader starts from nothing left by the failed job.
    AppDownloader again(update, m_root);
    QVERIFY(runDownload(&again));
    QVERIFY2(again.isSuccess(), qPrintable(again.errorText()));
    QCOMPARE(readFile(m_root + "/Apps/tool.lua"), QByteArray("v2 main"));
    QCOMPARE(readFile(m_root + "/Apps/tool/a.txt"), QByteArray("v2 a"));
    QCOMPARE(readFile(m_root + "/Apps/tool/c.txt"), QByteArray("v2 c"));
    QCOMPARE(leftovers(m_root), QStringList());
}

// Staging names beside an app file taken by others: links (under the shared name of old and
// an ended job's name) are never written through nor removed, a running job's file stays,
// an ended job's files go; the installed file never becomes a link.
void TestApps::stagingNameIsLink()
{
    // A separate temporary folder, so the links planted below point outside the volume.
    QTemporaryDir outsideDir;
    const QString outside = outsideDir.filePath("outside.lua");
    QVERIFY(writeFile(outside, "outside, not to be touched"));
    const QString target = m_root + "/Apps/tool.lua";
    OthersStaging others;
    // Links, a running job's file, ended jobs' files and look-alike user files are placed beside
    // tool.lua before the download.
    QVERIFY(others.plant(target, outside));
    const LuaApp app = parseOne(AppsFixture::app("Tool", {serveFile(m_server, "Apps/tool.lua", "main")}));
    AppDownloader downloader(app, m_root);
    QVERIFY(runDownload(&downloader));
    QVERIFY2(downloader.isSuccess(), qPrintable(downloader.errorText()));
    // The outside file keeps its text, so the download wrote through none of the links.
    QCOMPARE(readFile(outside), QByteArray("outside, not to be touched"));
    // The download replaced the target with a regular file, not with one of the planted links.
    QVERIFY(!QFileInfo(target).isSymLink());
    QCOMPARE(readFile(target), QByteArray("main"));
    // misplaced() reports what was wrongly kept, changed or removed, then deletes the remaining
    // planted files so leftovers() below can expect none.
    QCOMPARE(others.misplaced(), QString());
    QCOMPARE(leftovers(m_root), QStringList());
}

// Old files that stopped installs moved aside: beside an installed file they go; beside a
// file that is missing they are its only copy and stay until the file is there again.
void TestApps::movedAsideFilesOfStoppedInstalls()
{
    QVERIFY(installVersionOne());
    // The id of a process that has ended, so names carrying it belong to no running job.
    const QString dead = QString::number(ChildProcess::endedProcessId());
    // This process's id; with numbers as high as 900001 no job of this run has used, such names
    // count as stopped jobs of this process.
    const QString own = QString::number(QCoreApplication::applicationPid());
    // Two old copies beside tool.lua, which is installed, so they are no longer needed.
    const QStringList besideInstalled{stagingName(m_root + "/Apps/tool.lua", dead, 9, ".zkold"),
                                      stagingName(m_root + "/Apps/tool.lua", own, 900001, ".zkold")};
    for (const QString& name : besideInstalled)
        QVERIFY(writeFile(name, "older main"));
    // Stopped between moving b.txt aside and putting the new one in its place.
    const QString onlyCopy = stagingName(m_root + "/Apps/tool/b.txt", dead, 10, ".zkold");
    // b.txt is moved to an old-copy name, as a job stopped in mid-swap leaves it: the staging file
    // is now b.txt's only copy.
    QVERIFY(QFile::rename(m_root + "/Apps/tool/b.txt", onlyCopy));

    // An update that fails: b.txt is still missing.
    const LuaApp broken = parseOne(AppsFixture::app(
        "Tool", {serveFile(m_server, "Apps/tool.lua", "v2 main"), serveFile(m_server, "Apps/tool/a.txt", "v2 a", "bad"),
                 serveFile(m_server, "Apps/tool/b.txt", "v2 b")}));
    // This update fails on a.txt's digest, so b.txt is never put back by it.
    AppDownloader failing(broken, m_root);
    QVERIFY(runDownload(&failing));
    QVERIFY(!failing.isSuccess());
    // Old copies beside installed files are removed even though the job itself failed.
    for (const QString& name : besideInstalled)
        QVERIFY2(!QFileInfo::exists(name), qPrintable(name));
    // The only copy of the missing b.txt is kept, with its version 1 content.
    QCOMPARE(readFile(onlyCopy), QByteArray("v1 b"));

    const LuaApp update = parseOne(AppsFixture::app(
        "Tool", {serveFile(m_server, "Apps/tool.lua", "v2 main"), serveFile(m_server, "Apps/tool/a.txt", "v2 a"),
                 serveFile(m_server, "Apps/tool/b.txt", "v2 b")}));
    // Succeeds: b.txt is installed again, and only then may its old copy go.
    AppDownloader downloader(update, m_root);
    QVERIFY(runDownload(&downloader));
    QVERIFY2(downloader.isSuccess(), qPrintable(downloader.errorText()));
    QCOMPARE(readFile(m_root + "/Apps/tool/b.txt"), QByteArray("v2 b"));
    // With b.txt in place, its old copy is removed.
    QVERIFY(!QFileInfo::exists(onlyCopy));
    QCOMPARE(leftovers(m_root), QStringList());
}

void TestApps::stalledTransferEnds_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("stall time-out") << false;
    QTest::newRow("cancel") << true;
}

void TestApps::stalledTransferEnds()
{
    QFETCH(bool, cancel);
    // 100000 bytes, far more than is sent before the response stalls.
    const QByteArray body(100000, 's');
    const QString entry = serveFile(m_server, "Apps/big.lua", body);
    TestHttpServer::Response stall;
    stall.body = body;
    // The response is set to stop sending partway through the body.
    stall.stallAfter = 1000;
    m_server.setResponse("/srv/Apps/big.lua", stall);
    // big.lua is listed first, so the stall happens before x.txt is ever asked for.
    const LuaApp app = parseOne(AppsFixture::app("Big", {entry, serveFile(m_server, "Apps/big/x.txt", "x")}));

    AppDownloader downloader(app, m_root);
    // The stall time-out counts from the request, before it reaches the server: time for a
    // connection on a loaded machine in a sanitizer build, and for three attempts.
    downloader.setStallTimeout(cancel ? 60000 : 2000);
    QSignalSpy finished(&downloader, &AppDownloader::finished);
    downloader.download();
    // The clock below should start only once the request has reached the server, not while the job
    // is still connecting.
    QTRY_VERIFY(m_server.requestCount("/srv/Apps/big.lua") >= 1);
    QElapsedTimer clock;
    clock.start();
    if (cancel) {
        // Lets the stalled transfer get under way before it is cancelled.
        QTest::qWait(100);
        clock.restart();
        downloader.cancel();
        // A second cancel must not emit finished again or change the error: the count stays 1.
        downloader.cancel();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(downloader.errorText(), QStringLiteral("Download aborted."));
    } else {
        // Three attempts of two seconds each; the server never goes on.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    }
    // Given up, not waited out: bounded with room for a loaded machine.
    QVERIFY2(clock.elapsed() < (cancel ? 10000 : 60000), qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!downloader.isSuccess());
    // A short wait catches a late second finished signal from the abandoned transfer.
    QTest::qWait(100);
    QCOMPARE(finished.count(), 1);
    // Neither the app's main file nor its folder is left behind after a transfer that never
    // completed.
    QVERIFY(!QFileInfo::exists(m_root + "/Apps/big.lua"));
    QVERIFY(!QFileInfo::exists(m_root + "/Apps/big"));
    QCOMPARE(leftovers(m_root), QStringList());
    QCOMPARE(OpenDescriptors::openBelow({m_root}), QString());
}

void TestApps::destinationOutsideAppsRefused_data()
{
    QTest::addColumn<QString>("destination");
    // Paths outside the Apps folder that must be refused whether or not they exist on the volume.
    QTest::newRow("configuration") << "Config/Config.jsn";
    QTest::newRow("firmware") << "update/CORVOA.BIN";
    // Starts inside Apps but leads out of it through "..".
    QTest::newRow("climbs out") << "Apps/../Config/Config.jsn";
    // An absolute path, refused even though it names the Apps folder.
    QTest::newRow("absolute") << "/Apps/x.lua";
}

void TestApps::destinationOutsideAppsRefused()
{
    QFETCH(QString, destination);
    // Kept to show afterwards that the configuration was not overwritten.
    const QByteArray config = readFile(m_root + "/Config/Config.jsn");
    // The catalogue reader refuses it...
    QVERIFY(parseOne(AppsFixture::app("Bad", {serveFile(m_server, destination, "evil")})).name.isEmpty());
    // ...and so does the downloader for an app built some other way.
    LuaApp app;
    // An app built by hand, bypassing the catalogue reader, so the downloader's own check is what
    // must refuse it.
    app.name = "Bad";
    File file;
    file.url = m_server.url("/srv/" + destination);
    // Digest and size (4 bytes) match "evil", so nothing but the destination could make the job
    // fail.
    file.hash = sha1("evil");
    file.size = 4;
    file.destination = destination;
    file.name = "x.lua";
    app.rootFolder.addItem(file);
    AppDownloader downloader(app, m_root);
    QVERIFY(runDownload(&downloader));
    QVERIFY(!downloader.isSuccess());
    // The error text names the refused destination as given.
    QVERIFY(downloader.errorText().contains(destination));
    // Refused before any request is made.
    QCOMPARE(m_server.requestLog(), QStringList());
    QCOMPARE(readFile(m_root + "/Config/Config.jsn"), config);
    // The firmware file keeps the 4000 bytes of F that buildVolume wrote.
    QCOMPARE(readFile(m_root + "/update/CORVOA.BIN"), QByteArray(4000, 'F'));
    QCOMPARE(OpenDescriptors::openBelow({m_root}), QString());
}

void TestApps::folderCannotBeCreated()
{
    // A file where the apps folder belongs: the folder cannot be made.
    QVERIFY(QDir(m_root).rmdir("Apps"));
    // A plain file now holds the name Apps, so creating the folder must fail.
    QVERIFY(writeFile(m_root + "/Apps", "not a folder"));
    const LuaApp app = parseOne(AppsFixture::app("Tool", {serveFile(m_server, "Apps/tool.lua", "x")}));
    AppDownloader downloader(app, m_root);
    QSignalSpy finished(&downloader, &AppDownloader::finished);
    downloader.download();
    // The job fails inside download() itself, before any network activity.
    QCOMPARE(finished.count(), 1);
    // The folder is named by its absolute path in the message.
    QCOMPARE(downloader.errorText(), QStringLiteral("Unable to create folder %1.").arg(QDir(m_root).absolutePath() + "/Apps"));
    // Nothing is requested when the folder cannot be made.
    QCOMPARE(m_server.requestLog(), QStringList());
}

// The transmitter pulled out between two files: the install stops with that reason and
// nothing is made in the empty mount point it leaves on the computer's disk.
void TestApps::pulledMidInstall()
{
    // A fake system root showing the volume as a mounted removable disk, so the downloader can
    // tell when it goes away.
    FakeVolume::MountedVolume volume(673);
    QVERIFY(volume.isValid());
    // Pointed at the fake root so the watcher looks there instead of at the real system.
    TransmitterWatcher::setSystemRoot(volume.systemRoot());
    // Restores the default root even when a check below returns from the test early.
    const auto restoreRoot = qScopeGuard([] { TransmitterWatcher::setSystemRoot(QString()); });
    const LuaApp app = parseOne(AppsFixture::app("Tool", {serveFile(m_server, "Apps/tool.lua", "main"),
                                                          serveFile(m_server, "Apps/tool/a.txt", "a"),
                                                          serveFile(m_server, "Apps/tool/b.txt", "b")}));
    // The job writes to the fake mount point rather than to m_root.
    AppDownloader downloader(app, volume.volume());
    bool pulled = false;
    // The lambda runs as the signal is emitted, after the first file, so the pull happens before
    // the next file is requested.
    connect(&downloader, &AppDownloader::filesDownloaded, this, [&](int files) {
        if (files == 1)
            pulled = volume.pull();
    });
    QVERIFY(runDownload(&downloader));
    // The pull itself must have worked, or the checks below would prove nothing.
    QVERIFY(pulled);
    QVERIFY(!downloader.isSuccess());
    QCOMPARE(downloader.errorText(), QStringLiteral("The transmitter is no longer connected."));
    // The mount point left on the computer's disk must stay empty: nothing of the app was created
    // in it after the pull.
    QCOMPARE(QDir(volume.volume()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    // Only the one file finished before the pull was fetched.
    QCOMPARE(m_server.requestLog().size(), 1);
    // Nothing holds on to the detached volume either.
    QCOMPARE(OpenDescriptors::openBelow({volume.volume(), volume.pulledVolume()}), QString());
}

void TestApps::modelMergesSources()
{
    // The default catalogue with apps A and B.
    m_server.setBody("/files/update-corvo/apps.json",
                     catalogue({AppsFixture::app("A", {serveFile(m_server, "Apps/a.lua", "a")}),
                                AppsFixture::app("B", {serveFile(m_server, "Apps/b.lua", "b")})}));
    // A second source with app C.
    m_server.setBody("/second/apps.json", catalogue({AppsFixture::app("C", {serveFile(m_server, "Apps/c.lua", "c")})}));
    // A2 claims the same file as A already does, Apps/a.lua; D is otherwise fine.
    m_server.setBody("/clash/apps.json", catalogue({AppsFixture::app("A2", {serveFile(m_server, "Apps/a.lua", "a")}),
                                                    AppsFixture::app("D", {serveFile(m_server, "Apps/d.lua", "d")})}));
    // E and E2 claim the same file within one catalogue.
    m_server.setBody("/twice/apps.json", catalogue({AppsFixture::app("E", {serveFile(m_server, "Apps/e.lua", "e")}),
                                                    AppsFixture::app("E2", {serveFile(m_server, "Apps/e.lua", "e")})}));
    AppsListModel model;
    QSignalSpy errors(&model, &AppsListModel::error);
    // Five addresses are given: the relative one and the one with a bare scheme are dropped, so
    // with the default first, 4 sources remain.
    model.setCustomAppSources({m_server.url("/second/apps.json").toString(), "relative/apps.json", "not a url:",
                               m_server.url("/clash/apps.json").toString(), m_server.url("/twice/apps.json").toString()});
    QCOMPARE(model.sources().size(), 4);
    QCOMPARE(model.sources()[0]->url(), UpdatesSource::defaultAppsUrl());
    QVERIFY(model.canFetchMore(QModelIndex()));
    // Loads every source; canFetchMore turns false once all have answered.
    model.fetchMore(QModelIndex());
    QTRY_VERIFY(!model.canFetchMore(QModelIndex()));
    // The clash source and the twice source each raise one error, 2 in all.
    QTRY_COMPARE(errors.count(), 2);
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.index(row).data().toString());
    // Only the rows of the default and second sources are listed: a source with a clash adds none
    // of its apps, so D and E are absent.
    QCOMPARE(names, (QStringList{"A", "B", "C"}));
    // findRow finds the app by its content, giving the row it came from.
    QCOMPARE(model.findRow(*model.app(2)), 2);

    // The default address given as the same text is not loaded twice.
    model.setCustomAppSources({UpdatesSource::defaultAppsUrl().toString()});
    // Setting the sources clears the loaded rows, and the default's address given again is not
    // added as a second source, leaving 1.
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.sources().size(), 1);
}

void TestApps::modelStateCachedUntilRefresh()
{
    // The served content "current" decides what counts as up to date.
    const QString main = serveFile(m_server, "Apps/a.lua", "current");
    m_server.setBody("/files/update-corvo/apps.json", catalogue({AppsFixture::app("A", {main})}));
    AppsListModel model;
    model.setRootPath(m_root);
    // An empty list leaves only the default source.
    model.setCustomAppSources({});
    model.fetchMore(QModelIndex());
    QTRY_COMPARE(model.rowCount(), 1);
    const QModelIndex index = model.index(0);
    // Nothing exists on the volume yet, so the app is neither installed nor up to date.
    QCOMPARE(index.data(AppsListModel::InstalledRole).toBool(), false);
    QCOMPARE(index.data(AppsListModel::UpToDateRole).toBool(), false);

    // A file at the app's path with content other than what is served.
    QVERIFY(writeFile(m_root + "/Apps/a.lua", "older"));
    // Worked out once: the file appearing is seen only after a refresh.
    QCOMPARE(index.data(AppsListModel::InstalledRole).toBool(), false);
    QSignalSpy changed(&model, &AppsListModel::dataChanged);
    // refreshRow works out the state again and emits one dataChanged for the row.
    model.refreshRow(0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(index.data(AppsListModel::InstalledRole).toBool(), true);
    // Installed because the file exists, not up to date because its content differs from
    // "current".
    QCOMPARE(index.data(AppsListModel::UpToDateRole).toBool(), false);
    QVERIFY(writeFile(m_root + "/Apps/a.lua", "current"));
    // The content now matches the served file, so the row becomes up to date.
    model.refreshRow(0);
    QCOMPARE(index.data(AppsListModel::UpToDateRole).toBool(), true);
    // A role the model does not know gives an invalid QVariant.
    QVERIFY(!index.data(AppsListModel::UpToDateRole + 10).isValid());
}

void TestApps::filters_data()
{
    QTest::addColumn<int>("hw");
    QTest::addColumn<QString>("firmware");
    // Shows only apps for hw and, where they name one, with a minimum firmware not above the given
    // one.
    QTest::addColumn<bool>("compatible");
    QTest::addColumn<bool>("installed");
    // Shows only installed apps whose files differ from the catalogue; the row using it sets
    // installed too.
    QTest::addColumn<bool>("updatable");
    // A case-insensitive wildcard; the "search author" row shows it is matched against more than
    // the app's name.
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("shown");

    // Catalogue order, the order the rows keep when nothing is filtered out.
    const QStringList all{"Any", "ForA", "New", "Inst", "Old"};
    QTest::newRow("no filter") << 673 << "5.2" << false << false << false << "" << all;
    // Any names no model and drops out once compatibility is required.
    QTest::newRow("compatible 5.2") << 673 << "5.2" << true << false << false << ""
                                    << QStringList{"ForA", "New", "Inst", "Old"};
    // Versions compare by number: 5.10 is above 5.2, so New with minimum firmware 5.2 stays.
    QTest::newRow("compatible 5.10") << 673 << "5.10" << true << false << false << ""
                                     << QStringList{"ForA", "New", "Inst", "Old"};
    // 5.1 is below New's minimum of 5.2, so New drops out.
    QTest::newRow("compatible 5.1") << 673 << "5.1" << true << false << false << ""
                                    << QStringList{"ForA", "Inst", "Old"};
    // No app lists 676, not even ForA with 673 and 674, so nothing is compatible.
    QTest::newRow("other model") << 676 << "9.0" << true << false << false << "" << QStringList{};
    QTest::newRow("installed") << 673 << "5.2" << false << true << false << "" << QStringList{"Inst", "Old"};
    // Inst's file equals the served one; Old's file, "old", differs from the served "new", so only
    // Old can be updated.
    QTest::newRow("updatable") << 673 << "5.2" << false << true << true << "" << QStringList{"Old"};
    // "ne" occurs in New's name only.
    QTest::newRow("search name") << 673 << "5.2" << false << false << false << "ne" << QStringList{"New"};
    QTest::newRow("search author") << 673 << "5.2" << false << false << false << "author i"
                                   << QStringList{"Inst"};
}

void TestApps::filters()
{
    QFETCH(int, hw);
    QFETCH(QString, firmware);
    QFETCH(bool, compatible);
    QFETCH(bool, installed);
    QFETCH(bool, updatable);
    QFETCH(QString, search);
    QFETCH(QStringList, shown);

    // Inst is installed and current; Old is installed with content that differs from the
    // catalogue's.
    QVERIFY(writeFile(m_root + "/Apps/inst.lua", "inst"));
    QVERIFY(writeFile(m_root + "/Apps/old.lua", "old"));
    m_server.setBody("/files/update-corvo/apps.json",
                     catalogue({AppsFixture::app("Any", {serveFile(m_server, "Apps/any.lua", "any")}),
                                AppsFixture::app("ForA", {serveFile(m_server, "Apps/fora.lua", "a")}, ", \"hw\": [673, 674]"),
                                AppsFixture::app("New", {serveFile(m_server, "Apps/new.lua", "n")},
                                                 ", \"hw\": 673, \"minfw\": \"5.2\""),
                                AppsFixture::app("Inst", {serveFile(m_server, "Apps/inst.lua", "inst")}, ", \"hw\": 673"),
                                AppsFixture::app("Old", {serveFile(m_server, "Apps/old.lua", "new")}, ", \"hw\": 673")}));
    // The filter settings are applied before any row is loaded, so rows are filtered as they
    // arrive.
    AppsListModel model;
    model.setRootPath(m_root);
    AppsSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy.setCurrentTransmitter(hw);
    proxy.setCurrentTransmitterFW(QVersionNumber::fromString(firmware));
    proxy.setFilterCompatible(compatible);
    proxy.setFilterInstalled(installed);
    proxy.setFilterUpdatable(updatable);
    proxy.setFilterWildcard(search);
    model.setCustomAppSources({});
    model.fetchMore(QModelIndex());
    // Waits on the source model for all 5 rows; the proxy is read only after that.
    QTRY_COMPARE(model.rowCount(), 5);
    QStringList names;
    for (int row = 0; row < proxy.rowCount(); ++row)
        names.append(proxy.index(row, 0).data().toString());
    QCOMPARE(names, shown);
}

void TestApps::previewIcons()
{
    // Encodes a filled image of the given size as PNG bytes.
    auto png = [](int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    // A 48×48 icon, expected to be shown at that size.
    m_server.setBody("/icons/good.png", png(48, 48));
    // A decodable icon of 5000×2 pixels, which the model does not show.
    m_server.setBody("/icons/wide.png", png(5000, 2));
    // Two MiB of bytes that are not an image, which the model does not show.
    m_server.setBody("/icons/huge.png", QByteArray(2 * 1024 * 1024, 'x'));
    // Three apps with icon paths and N with none.
    m_server.setBody("/files/update-corvo/apps.json",
                     catalogue({AppsFixture::app("G", {serveFile(m_server, "Apps/g.lua", "g")},
                                                 ", \"previewIcon\": \"/icons/good.png\""),
                                AppsFixture::app("W", {serveFile(m_server, "Apps/w.lua", "w")},
                                                 ", \"previewIcon\": \"/icons/wide.png\""),
                                AppsFixture::app("H", {serveFile(m_server, "Apps/h.lua", "h")},
                                                 ", \"previewIcon\": \"/icons/huge.png\""),
                                AppsFixture::app("N", {serveFile(m_server, "Apps/n.lua", "n")})}));
    AppsListModel model;
    model.setCustomAppSources({});
    model.fetchMore(QModelIndex());
    QTRY_COMPARE(model.rowCount(), 4);
    QSignalSpy changed(&model, &AppsListModel::dataChanged);
    // No icon is ready on first read; asking for it starts the fetch in the background.
    for (int row = 0; row < 4; ++row)
        QVERIFY(model.index(row).data(Qt::DecorationRole).value<QPixmap>().isNull());
    // Once loaded, the good icon is given at its own size.
    QTRY_COMPARE(model.index(0).data(Qt::DecorationRole).value<QPixmap>().size(), QSize(48, 48));
    QTRY_COMPARE(m_server.requestCount("/icons/huge.png"), 1);
    // Gives the other icons time to arrive; only the good one emitted dataChanged, so the count
    // stays 1.
    QTest::qWait(300);
    QCOMPARE(changed.count(), 1);
    QVERIFY(model.index(1).data(Qt::DecorationRole).value<QPixmap>().isNull());
    QVERIFY(model.index(2).data(Qt::DecorationRole).value<QPixmap>().isNull());
    // A failed icon is not asked for again.
    model.index(2).data(Qt::DecorationRole);
    QTest::qWait(100);
    // No new request follows: a failed icon stays failed.
    QCOMPARE(m_server.requestCount("/icons/huge.png"), 1);
}

void TestApps::delegate()
{
    // The test expects 673 and 674 together to give one name.
    QCOMPARE(AppsListDelegate::getSupportedTransmittersString({673, 674}), QStringLiteral("Corvo-A"));
    // Here the expected text lists two names for three values.
    QCOMPARE(AppsListDelegate::getSupportedTransmittersString({3858, 673, 1}), QStringLiteral("Corvo-A, Corvo-C II"));
    // An empty list gives 11 names joined by ", ".
    QCOMPARE(AppsListDelegate::getSupportedTransmittersString({}).split(", ").size(), 11);

    m_server.setBody("/files/update-corvo/apps.json",
                     catalogue({AppsFixture::app("A", {serveFile(m_server, "Apps/a.lua", "a")}),
                                AppsFixture::app("B", {serveFile(m_server, "Apps/b.lua", "b")})}));
    // a.lua installed, so the two rows differ in state while painted.
    QVERIFY(writeFile(m_root + "/Apps/a.lua", "a"));
    AppsListModel model;
    model.setRootPath(m_root);
    QListView view;
    view.setModel(&model);
    // Parented to the view, which deletes it with itself.
    auto* delegate = new AppsListDelegate(&view);
    view.setItemDelegate(delegate);
    view.resize(400, 400);
    model.setCustomAppSources({});
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_COMPARE(model.rowCount(), 2);
    // The height of an unselected row, the one later compared against.
    const int shortHeight = view.visualRect(model.index(0)).height();
    QVERIFY(shortHeight >= 32);
    view.setCurrentIndex(model.index(0));
    // The selected row grows to at least 64 pixels; QTRY allows for the relayout to happen later.
    QTRY_VERIFY(view.visualRect(model.index(0)).height() >= 64);
    QVERIFY(view.visualRect(model.index(0)).height() > shortHeight);
    view.setCurrentIndex(model.index(1));
    // Once another row is selected, row 0 shrinks back to its first height.
    QTRY_COMPARE(view.visualRect(model.index(0)).height(), shortHeight);
    // Painting the whole view must succeed with the delegate installed.
    QVERIFY(!view.grab().isNull());
}

void TestApps::managerInstallUpdateUninstall()
{
    m_server.setBody("/files/update-corvo/apps.json",
                     catalogue({AppsFixture::app("Tool", {serveFile(m_server, "Apps/tool.lua", "main"),
                                                          serveFile(m_server, "Apps/tool/sub/a.txt", "a")},
                                                 ", \"hw\": 673"),
                                AppsFixture::app("Flat", {serveFile(m_server, "Apps/flat.lua", "flat")},
                                                 ", \"hw\": 673")}));
    // A user file inside the app's folder that no install, update or uninstall may remove.
    QVERIFY(writeFile(m_root + "/Apps/tool/mine.txt", "user file"));
    AppsManager manager;
    QSignalSpy status(&manager, &AppsManager::statusChanged);
    // The one-argument form of the signal carries the same texts.
    QSignalSpy shortForm(&manager, SIGNAL(statusChanged(QString)));
    QVERIFY(shortForm.isValid());
    // The transmitter's path and model are given before the sources, so the list is filtered for
    // hw 673 from the start.
    manager.setTransmitterPath(m_root);
    manager.setTransmitter(673, QVersionNumber(5, 3));
    manager.setCustomAppsSources({});
    manager.resize(800, 500);
    manager.show();
    QTRY_COMPARE(manager.model()->rowCount(), 2);
    // The status text counts the rows loaded.
    QTRY_COMPARE(status.last().at(0).toString(), QStringLiteral("2 applications found."));
    // No row is selected yet, so there is nothing to install.
    QVERIFY(!manager.installButton()->isEnabled());

    // Proxy row 0 is Tool, which maps to source row 0.
    manager.view()->setCurrentIndex(manager.proxy()->index(0, 0));
    QCOMPARE(manager.selectedRow(), 0);
    QVERIFY(manager.installButton()->isEnabled());
    QVERIFY(!manager.uninstallButton()->isEnabled());
    manager.installButton()->click();
    // The uninstall button turns on only once the install has finished.
    QTRY_VERIFY(manager.uninstallButton()->isEnabled());
    QCOMPARE(readFile(m_root + "/Apps/tool/sub/a.txt"), QByteArray("a"));
    QVERIFY(manager.model()->index(0).data(AppsListModel::UpToDateRole).toBool());
    QCOMPARE(status.last().at(0).toString(), QStringLiteral("Tool has been successfully installed."));
    // Every status change was also emitted through the one-argument form.
    QCOMPARE(shortForm.count(), status.count());
    QCOMPARE(shortForm.last().at(0).toString(), QStringLiteral("Tool has been successfully installed."));

    // A new version on the server: the update rewrites what changed.
    m_server.setBody("/files/update-corvo/apps.json",
                     catalogue({AppsFixture::app("Tool", {serveFile(m_server, "Apps/tool.lua", "main 2"),
                                                          serveFile(m_server, "Apps/tool/sub/a.txt", "a")},
                                                 ", \"hw\": 673")}));
    // Reloading the sources clears the selection, so the buttons turn off.
    manager.setCustomAppsSources({});
    QCOMPARE(manager.selectedRow(), -1);
    QVERIFY(!manager.installButton()->isEnabled());
    // The sources are fetched again to pick up the catalogue with Tool's new main file.
    manager.model()->fetchMore(QModelIndex());
    QTRY_COMPARE(manager.model()->rowCount(), 1);
    QVERIFY(!manager.model()->index(0).data(AppsListModel::UpToDateRole).toBool());
    // Updates source row 0 without going through a button.
    manager.updateApp(0);
    QTRY_VERIFY(manager.model()->index(0).data(AppsListModel::UpToDateRole).toBool());
    // Only tool.lua's content changed, and the update wrote it.
    QCOMPARE(readFile(m_root + "/Apps/tool.lua"), QByteArray("main 2"));

    // Uninstall: the app's files and its emptied folders go, other files stay.
    manager.view()->setCurrentIndex(manager.proxy()->index(0, 0));
    // The selected app is installed, so it can be uninstalled.
    QVERIFY(manager.uninstallButton()->isEnabled());
    manager.uninstallButton()->click();
    QVERIFY(!QFileInfo::exists(m_root + "/Apps/tool.lua"));
    // The sub folder emptied by removing a.txt goes; tool/ stays because mine.txt remains in it.
    QVERIFY(!QFileInfo::exists(m_root + "/Apps/tool/sub"));
    QCOMPARE(readFile(m_root + "/Apps/tool/mine.txt"), QByteArray("user file"));
    QVERIFY(QFileInfo::exists(m_root + "/Config/Config.jsn"));
    QVERIFY(manager.installButton()->isEnabled());
    QCOMPARE(status.last().at(0).toString(), QStringLiteral("Tool has been successfully uninstalled."));

    // With the user's file gone too, the emptied folders go up to, not past, the volume.
    QVERIFY(QFile::remove(m_root + "/Apps/tool/mine.txt"));
    // Removal straight through doRemoveApp, which returns whether it succeeded.
    QVERIFY(manager.doRemoveApp(*manager.model()->app(0)));
    // Apps was emptied too and is removed.
    QVERIFY(!QFileInfo::exists(m_root + "/Apps"));
    QVERIFY(QFileInfo::exists(m_root + "/Config/Config.jsn"));
    // Removal of emptied folders stops at the volume's root.
    QVERIFY(QFileInfo::exists(m_root));

    // A folder of the app that is a symbolic link out of the volume: nothing behind it goes.
    QTemporaryDir outside;
    QVERIFY(writeFile(outside.path() + "/sub/a.txt", "not the app's"));
    QVERIFY(QDir().mkpath(m_root + "/Apps"));
    // Apps/tool is now a link to a folder outside the volume that holds a file at the same
    // relative path the app uses.
    QVERIFY(QFile::link(outside.path(), m_root + "/Apps/tool"));
    QVERIFY(manager.doRemoveApp(*manager.model()->app(0)));
    // The file behind the link is untouched, and doRemoveApp still reported success.
    QCOMPARE(readFile(outside.path() + "/sub/a.txt"), QByteArray("not the app's"));
}

void TestApps::managerFailedUpdateKeepsOldApp()
{
    // An installed version written directly, which the failed update must leave as it is.
    QVERIFY(writeFile(m_root + "/Apps/tool.lua", "old main"));
    QVERIFY(writeFile(m_root + "/Apps/tool/a.txt", "old a"));
    m_server.setBody("/files/update-corvo/apps.json",
                     catalogue({AppsFixture::app("Tool", {serveFile(m_server, "Apps/tool.lua", "new main"),
                                                          serveFile(m_server, "Apps/tool/a.txt", "new a", "bad a")},
                                                 ", \"hw\": 673")}));
    AppsManager manager;
    manager.setTransmitterPath(m_root);
    manager.setTransmitter(673, QVersionNumber(5, 3));
    manager.setCustomAppsSources({});
    manager.show();
    QTRY_COMPARE(manager.model()->rowCount(), 1);
    // The progress dialog shows too when the download takes longer than its minimum
    // duration (a loaded or sanitized run): it is left to close by itself.
    ModalAnswerer answerer;
    // Handles progress dialogs only; message boxes go through the answerer's usual path and are
    // recorded.
    answerer.setHandler([](QWidget* modal, const ModalRecord&) { return qobject_cast<QProgressDialog*>(modal) != nullptr; });
    // Only message boxes are counted, not the progress dialogs the answerer saw.
    const auto boxes = [&answerer] {
        QList<ModalRecord> found;
        for (const ModalRecord& record : answerer.records) {
            if (record.kind == QLatin1String("box"))
                found << record;
        }
        return found;
    };
    manager.updateApp(0);
    // One error box for the failed update.
    QTRY_COMPARE(boxes().size(), 1);
    QCOMPARE(boxes()[0].title, QStringLiteral("Error"));
    // The box names the app, then the downloader's error on the next line.
    QCOMPARE(boxes()[0].text, QStringLiteral("Failed to install Tool.\nFile \"a.txt\" hash validation failed."));
    QCOMPARE(readFile(m_root + "/Apps/tool.lua"), QByteArray("old main"));
    QCOMPARE(readFile(m_root + "/Apps/tool/a.txt"), QByteArray("old a"));
    // No staging file of the failed update remains.
    QCOMPARE(leftovers(m_root), QStringList());
}

// A volume that takes no more data: the box names the app's file as the catalogue does and
// the system's reason, not a staging file or "Unknown error"; it is not fetched again.
void TestApps::managerFullVolumeNamesTheFile()
{
    m_server.setBody("/files/update-corvo/apps.json",
                     catalogue({AppsFixture::app("Big", {serveFile(m_server, "Apps/big.lua", "main"),
                                                         serveFile(m_server, "Apps/big/data.bin", QByteArray(300000, 'd'))},
                                                ", \"hw\": 673")}));
    AppsManager manager;
    manager.setTransmitterPath(m_root);
    manager.setTransmitter(673, QVersionNumber(5, 3));
    manager.setCustomAppsSources({});
    manager.show();
    QTRY_COMPARE(manager.model()->rowCount(), 1);
    ModalAnswerer answerer;
    // The install has ended when the box shows: the user may eject the volume then.
    QStringList openAtBox;
    // Records what is open below the volume at the first box only, then lets the box be answered
    // as usual.
    answerer.setHandler([&](QWidget*, const ModalRecord& record) {
        if (record.kind == QLatin1String("box") && openAtBox.isEmpty())
            openAtBox << OpenDescriptors::openBelow({m_root});
        return false;
    });
    {
        // No file grows beyond 100000 bytes meanwhile: a write past it fails (EFBIG).
        FileSizeLimit limit(100000);
        // If the limit could not be set, the full-volume case would not occur.
        QVERIFY(limit.isActive());
        manager.updateApp(0);
        // The limit is lifted at the end of this block, after the box was seen.
        QTRY_COMPARE_WITH_TIMEOUT(answerer.records.size(), 1, 20000);
    }
    QCOMPARE(answerer.records[0].title, QStringLiteral("Error"));
    // The box names the catalogue's path and the system's text for EFBIG.
    QCOMPARE(answerer.records[0].text,
             QStringLiteral("Failed to install Big.\nUnable to write \"Apps/big/data.bin\" to the transmitter: %1")
                 .arg(qt_error_string(EFBIG)));
    // A write failure is not retried: data.bin is requested once.
    QCOMPARE(m_server.requestCount("/srv/Apps/big/data.bin"), 1);
    // big.lua, which fitted, is not left as half an app.
    QVERIFY(!QFileInfo::exists(m_root + "/Apps/big.lua"));
    QCOMPARE(leftovers(m_root), QStringList());
    // One look taken, and it found nothing held open below the volume.
    QCOMPARE(openAtBox, QStringList{QString()});
}

// Installing and removing once the transmitter was pulled out: the boxes say why, and the
// empty mount point left on the computer's disk stays empty.
void TestApps::managerPulledTransmitter()
{
    FakeVolume::MountedVolume volume(673);
    QVERIFY(volume.isValid());
    // An installed app, so its removal after the pull can be tried.
    QVERIFY(writeFile(volume.volume() + "/Apps/old.lua", "installed"));
    TransmitterWatcher::setSystemRoot(volume.systemRoot());
    const auto restoreRoot = qScopeGuard([] { TransmitterWatcher::setSystemRoot(QString()); });
    m_server.setBody("/files/update-corvo/apps.json",
                     catalogue({AppsFixture::app("Tool", {serveFile(m_server, "Apps/tool.lua", "main"),
                                                          serveFile(m_server, "Apps/tool/a.txt", "a")},
                                                 ", \"hw\": 673"),
                                AppsFixture::app("Old", {serveFile(m_server, "Apps/old.lua", "installed")},
                                                 ", \"hw\": 673")}));
    AppsManager manager;
    // As the wizard's page hands it over: the volume as the wizard found it.
    manager.setTransmitterPath(volume.volume());
    // The manager is told which volume it works on, so it can tell when that volume is gone.
    manager.setVolume(VolumePresence(volume.volume()));
    manager.setTransmitter(673, QVersionNumber(5, 3));
    manager.setCustomAppsSources({});
    manager.show();
    QTRY_COMPARE(manager.model()->rowCount(), 2);
    // Pulled before either action, so both must fail.
    QVERIFY(volume.pull());
    ModalAnswerer answerer;
    // The row of Tool is found by its name rather than by an assumed order.
    const int tool = manager.model()->index(0).data().toString() == "Tool" ? 0 : 1;
    // Installing must fail before any file is requested.
    manager.installApp(tool);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.records.size(), 1, 20000);
    QCOMPARE(answerer.records[0].text, QStringLiteral("Failed to install Tool.\nThe transmitter is no longer connected."));
    // The other row is Old, installed before the pull.
    manager.removeApp(1 - tool);
    QTRY_COMPARE(answerer.records.size(), 2);
    QCOMPARE(answerer.records[1].text, QStringLiteral("Failed to uninstall Old.\nThe transmitter is no longer connected."));
    // Neither action wrote anything into the empty mount point.
    QCOMPARE(QDir(volume.volume()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    // The removal did not touch the pulled volume's copy of old.lua.
    QCOMPARE(readFile(volume.pulledVolume() + "/Apps/old.lua"), QByteArray("installed"));
    // No file of Tool was requested.
    QCOMPARE(m_server.requestCount("/srv/Apps/tool.lua") + m_server.requestCount("/srv/Apps/tool/a.txt"), 0);
}

// The sizes of every file below a folder.
static qint64 bytesBelow(const QString& folder)
{
    // Only file sizes are added: Files, Hidden and System include hidden and system files, and
    // folders add nothing.
    qint64 bytes = 0;
    // Subdirectories makes the walk go through every level below folder.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}

void TestApps::managerStoppedMidFile_data()
{
    QTest::addColumn<QString>("stop"); // "pull", "swap" or "cancel"
    // The volume is pulled out while big.bin is still coming in.
    QTest::newRow("pulled") << "pull";
    // Another transmitter's filesystem takes the same mount point mid-file.
    QTest::newRow("another transmitter in its place") << "swap";
    // The user closes the progress window.
    QTest::newRow("progress window closed") << "cancel";
}

// An install stopped while a file is coming in slowly: the transmitter pulled out, another
// one plugged in its place, or the progress window closed. The install stops with one box
// at once, not when the file has arrived: the server would go on sending for 100 s and the
// transfer never stalls. The progress window, due to show a few seconds after the install
// began, does not come up over the box. Nothing is written at the mount point after a
// pull, and what the install made (the file that arrived whole, the one coming in, the
// app's folder) is gone from the volume, wherever the volume is now.
void TestApps::managerStoppedMidFile()
{
    QFETCH(QString, stop);
    // The mounted volume is built at media/CORVO under the fake root.
    FakeVolume::MountedVolume volume(673);
    QVERIFY(volume.isValid());
    QTemporaryDir copies;
    const QString pristine = copies.filePath("pristine");
    const QString other = copies.filePath("other");
    // build uses fixed seeds, so the same hw gives a byte-identical tree: pristine is exactly the
    // volume as first built.
    QVERIFY(FakeVolume::build(pristine, 673));
    // Likewise, what swapDisk(3857) builds at the mount point.
    QVERIFY(FakeVolume::build(other, 3857));
    TransmitterWatcher::setSystemRoot(volume.systemRoot());
    const auto restoreRoot = qScopeGuard([] { TransmitterWatcher::setSystemRoot(QString()); });

    // One million bytes of compressible content.
    const QByteArray big = FakeVolume::content(1000000, 90);
    const QString bigEntry = serveFile(m_server, "Apps/tool/big.bin", big);
    TestHttpServer::Response slow;
    slow.body = big;
    // 1000 bytes every 100 ms is 10000 bytes a second, so the whole million takes 100 s, and the
    // transfer never pauses long enough to stall.
    slow.chunkSize = 1000;
    slow.chunkIntervalMs = 100;
    m_server.setResponse("/srv/Apps/tool/big.bin", slow);
    // In name order: a.lua arrives whole, then big.bin comes in; tool.lua waits its turn.
    m_server.setBody("/files/update-corvo/apps.json",
                     catalogue({AppsFixture::app("Tool", {serveFile(m_server, "Apps/tool.lua", "main"),
                                                          serveFile(m_server, "Apps/tool/a.lua", "a"), bigEntry},
                                                 ", \"hw\": 673")}));
    AppsManager manager;
    manager.setTransmitterPath(volume.volume());
    // Marked as a transmitter disk, so the manager watches for it going.
    manager.setVolume(VolumePresence(volume.volume(), VolumePresence::TransmitterDisk));
    manager.setTransmitter(673, QVersionNumber(5, 3));
    manager.setCustomAppsSources({});
    manager.show();
    QTRY_COMPARE(manager.model()->rowCount(), 1);
    ModalAnswerer answerer;
    // Each record as "title: text", in the order shown.
    const auto boxes = [&answerer] {
        QStringList found;
        for (const ModalRecord& record : answerer.records)
            found << record.title + ": " + record.text;
        return found;
    };
    // The manager's single progress dialog, looked up so its visibility can be checked.
    auto* progress = manager.findChild<QProgressDialog*>();
    QVERIFY(progress);
    // The box is left open until after the progress window would have shown.
    QElapsedTimer sinceInstall;
    // Goes null when the box is deleted, which is how the test learns the box was closed.
    QPointer<QMessageBox> box;
    bool progressOverBox = false;
    // The install has ended when the box shows: the user may eject the volume then.
    QStringList openAtBox;
    // The first box found is kept and the files open below both folders recorded; while it shows,
    // the handler notes whether the progress window is also visible, and it clicks OK only once
    // more than the progress window's minimum duration plus 1000 ms has passed since the install
    // began.
    answerer.setHandler([&](QWidget* modal, const ModalRecord& record) {
        if (record.kind == QLatin1String("box") && !box) {
            box = qobject_cast<QMessageBox*>(modal);
            openAtBox << OpenDescriptors::openBelow({volume.volume(), volume.pulledVolume()});
        }
        if (box && box->isVisible()) {
            progressOverBox = progressOverBox || progress->isVisible();
            if (sinceInstall.elapsed() > progress->minimumDuration() + 1000)
                ModalAnswerer::clickButton(box, QStringLiteral("OK"));
        }
        return true;
    });

    manager.view()->setCurrentIndex(manager.proxy()->index(0, 0));
    // Started just before the click, so the handler's timing is counted from the install's start.
    sinceInstall.start();
    manager.installButton()->click();
    // a.lua and part of big.bin are on the volume.
    QTRY_VERIFY(bytesBelow(volume.volume() + "/Apps/tool") > 5000);
    if (stop == "cancel") {
        // The user closes the progress window, once it shows.
        QTRY_VERIFY(progress->isVisible());
        // Fewer bytes than big.bin's size: the file is still coming in when the window closes.
        QVERIFY(bytesBelow(volume.volume() + "/Apps/tool") < big.size());
        progress->close();
    } else {
        // Pulled or swapped while big.bin is still arriving; the call must itself succeed.
        QVERIFY(stop == "swap" ? volume.swapDisk(3857) : volume.pull());
    }
    // Far sooner than the transfer (100 s) or a stall (10 s) would end it.
    QTRY_COMPARE_WITH_TIMEOUT(boxes().size(), 1, 5000);
    // A closed window gives the abort text, the other two the disconnection text.
    QCOMPARE(boxes()[0], QStringLiteral("Error: Failed to install Tool.\n%1")
                             .arg(stop == "cancel" ? QStringLiteral("Download aborted.")
                                                   : QStringLiteral("The transmitter is no longer connected.")));
    // The transfer was given up, not left running.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsInFlight(), 0, 5000);
    // big.bin was requested only once, not retried after the stop.
    QCOMPARE(m_server.requestCount("/srv/Apps/tool/big.bin"), 1);
    // tool.lua, waiting its turn, was never requested.
    QCOMPARE(m_server.requestCount("/srv/Apps/tool.lua"), 0);
    // The handler clicked OK, so the box is gone.
    QTRY_VERIFY(!box);
    QTest::qWait(300);
    // No second box appeared after the first was closed.
    QCOMPARE(boxes().size(), 1);
    // The progress window never showed while the box was visible.
    QVERIFY(!progressOverBox);
    QVERIFY(!progress->isVisible());
    // At the box, no file below the mount point or the pulled folder was held open.
    QCOMPARE(openAtBox, QStringList{QString()});
    if (stop == "cancel") {
        // The volume is the same as when it was built: a.lua, the partial big.bin and the tool
        // folder are gone.
        QCOMPARE(FakeVolume::diff(pristine, volume.volume()), QString());
        return;
    }
    if (stop == "swap")
        QCOMPARE(FakeVolume::diff(other, volume.volume()), QString());
    else
        QCOMPARE(QDir(volume.volume()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    // The files the install made were removed from the detached volume as well.
    QCOMPARE(FakeVolume::diff(pristine, volume.pulledVolume()), QString());
}

void TestApps::managerFilterBoxes()
{
    AppsManager manager;
    const auto boxes = manager.findChildren<QCheckBox*>();
    QCheckBox* installed = nullptr;
    QCheckBox* updatable = nullptr;
    QCheckBox* compatible = nullptr;
    // The three boxes are found by their labels.
    for (QCheckBox* box : boxes) {
        if (box->text() == "Show only installed")
            installed = box;
        else if (box->text() == "Show only updatable")
            updatable = box;
        else if (box->text() == "Show only compatible")
            compatible = box;
    }
    QVERIFY(installed && updatable && compatible);
    // Compatible is on from the start.
    QVERIFY(compatible->isChecked());
    updatable->setChecked(true);
    // Turning on updatable turns on installed as well.
    QVERIFY(installed->isChecked());
    installed->setChecked(false);
    // Turning off installed turns off updatable.
    QVERIFY(!updatable->isChecked());
    installed->setChecked(true);
    // Turning installed back on does not bring updatable back.
    QVERIFY(!updatable->isChecked());
}

// Creates the application object the widget tests need and runs every test slot in order.
QTEST_MAIN(TestApps)
#include "tst_apps.moc"
