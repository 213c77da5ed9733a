// The update worker and the update wizard pages on a fake transmitter volume, with the
// update catalogue and its files served by the local HTTP server; and the app manager page.

#include "../shell/modalanswerer.h"
#include "appdownloader.h"
#include "appmanagerpages.h"
#include "appsfixture.h"
#include "othersstaging.h"
#include "appslistmodel.h"
#include "appsmanager.h"
#include "backuppages.h"
#include "config.h"
#include "fakevolume.h"
#include "filejobpage.h"
#include "filesizelimit.h"
#include "intropage.h"
#include "opendescriptors.h"
#include "transmitterwizard.h"
#include "updaterpages.h"
#include "updateworker.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QMessageBox>
#include <QPushButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QScopeGuard>
#include <QtTest>

#include <quazip.h>

#include <atomic>
#include <cerrno>

#include <unistd.h>

using namespace AppsFixture;

namespace {

// Builds the catalogue entry for one file and makes the server serve it under
// "/srv/<destination>". The digest and size always come from `content`, while the body served is
// `served` unless that is null, so a test can serve a body that differs from what the catalogue
// promises. The name is the text after the last '/': "Audio/de/new/voice.wav" gives "voice.wav",
// and "x" gives "x", since lastIndexOf returns -1 and mid(0) keeps the whole string.
File catalogueFile(TestHttpServer& server, const QString& destination, const QByteArray& content,
                   const QByteArray& served = QByteArray(), int flags = File::Standard)
{
    const QString path = "/srv/" + destination;
    // Only a null array means "serve the content". An empty but non-null array is served as an
    // empty body.
    server.setBody(path, served.isNull() ? content : served);
    File file;
    file.url = server.url(path);
    // The digest is taken over `content`, not over the served body. This is what lets a different
    // `served` body fail the digest check.
    file.hash = sha1(content);
    file.size = content.size();
    file.destination = destination;
    file.name = destination.mid(destination.lastIndexOf('/') + 1);
    file.flags = flags;
    return file;
}

// Formats one object for the catalogue's "files" array, with `update` as its idUpdate. The
// multi-argument arg() calls fill the lowest remaining placeholders in turn: %1 is the update, %2
// and %3 the URL and the digest, %4 the size, and %5 to %7 the destination, the flag word and the
// name.
QString fileEntry(const File& file, int update)
{
    // Indexed by file.flags, so each flag value picks the word at that position and must lie in
    // 0..4. The description "About <name>" is what overviewFlagsAndTypes later reads back from the
    // description box.
    static const char* const words[] = {"forceRewrite", "optional", "downloadOnly", "optionalUnchecked", "standard"};
    return QStringLiteral("{\"idUpdate\": %1, \"url\": \"%2\", \"hash\": \"%3\", \"size\": %4, \"destination\": "
                          "\"%5\", \"flags\": \"%6\", \"description\": \"About %7\"}")
        .arg(update)
        .arg(file.url.toString(), file.hash.toUpper())
        .arg(file.size)
        .arg(file.destination, QLatin1String(words[file.flags]), file.name);
}

// Answers the boxes titled `title` with `button`; the wizard, application-modal too, and
// other boxes are left as they are.
void answerBoxes(ModalAnswerer* answerer, const QPointer<TransmitterWizard>* wizard, const QString& title,
                 const QString& button)
{
    // `wizard` is a pointer to the QPointer, copied into the lambda. The handler therefore
    // compares against whatever the QPointer holds when a modal appears, not when the handler is
    // set. This matters because pulledMidDownload and closedMidDownload call this before
    // openWizard assigns m_wizard.
    answerer->setHandler([=](QWidget* modal, const ModalRecord& record) {
        if (modal == wizard->data())
            return true;
        auto* box = qobject_cast<QMessageBox*>(modal);
        // Reports the box as handled only when it is a QMessageBox, its title matches and
        // clickButton reports that the named button was clicked. Any other modal gets false.
        return box && record.title == title && ModalAnswerer::clickButton(box, button);
    });
}

// The message boxes the answerer saw, as "title: text".
QStringList boxesSeen(const ModalAnswerer& answerer)
{
    // Keeps only the records of kind "box", in the order the answerer recorded them. Tests compare
    // the whole list, so one extra box fails them.
    QStringList boxes;
    for (const ModalRecord& record : answerer.records) {
        if (record.kind == "box")
            boxes << record.title + ": " + record.text;
    }
    return boxes;
}

// Runs a worker to its end, answering each item error from `answers` (Continue when they
// run out); returns the errors seen.
struct WorkerRun
{
    // One pair per error signal: the error type as an int and the message. Fatal errors are
    // recorded here too, although run does not answer them.
    QList<QPair<int, QString>> errors;
    // Every progressChanged value in the order it arrived. An empty job gives just {0}; four files
    // give {0, 25, 50, 75, 100}.
    QList<int> progress;
    // The processedFile messages, such as "already up-to-date" lines and "Downloading" lines.
    QStringList processed;
    // Set only by the finished signal. It stays false when the job stops on a fatal error, on
    // Abort or when the worker is deleted, and tests rely on that.
    bool finished = false;
};

} // namespace

// Qt Test runs initTestCase once, then wraps each private slot below in init and cleanup. Each
// test therefore gets a freshly built volume mounted at m_root and an empty request log, while the
// server and the configuration database last for the whole run.
class TestUpdater : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyListFinishes();
    void writesAndSkipsUpToDate();
    void failuresKeepInstalledFile_data();
    void failuresKeepInstalledFile();
    void stalledTransferGivenUpOrAborted();
    void stagingNameIsLink_data();
    void stagingNameIsLink();
    void deletedWhileDownloading();
    void folderInTheWay();
    void refusedDestination();
    void removedTransmitterIsOneError();
    void pulledMidUpdate();
    void pulledMidDownload_data();
    void pulledMidDownload();

    void updateWithoutBackup();
    void updateWithBackup();
    void overviewFlagsAndTypes();
    void nothingSelected();
    void catalogueErrorClosesWizard();
    void noServerSaysSo();
    void appManagerPage();
    void fullVolumeNamesTheFile();
    void closedMidDownload();
    void appInstallPulledAtCommit();

private:
    // Drives a worker to its end from this thread. `answers` is consumed one entry per non-fatal
    // error, and `beforeAnswer` runs just before each answer is given.
    WorkerRun run(UpdateWorker* worker, QList<AbstractFileWorker::Answer> answers = {},
                  const std::function<void()>& beforeAnswer = {});
    // Creates and shows the wizard for m_device and keeps it in m_wizard. That pointer turns null
    // once the wizard deletes itself, which several tests wait for.
    TransmitterWizard* openWizard();
    // Serves update.json with every file under update id 7, plus the release notes page and
    // apps.json built from `apps`.
    void serveCatalogue(const QVector<File>& files, const QStringList& apps = {});
    // The catalogue offers a firmware whose transfer sends part of the body and then stays
    // silent with the connection open.
    void serveStalledFirmware();
    // From the intro page to the update of that firmware, until part of its body is in the
    // staging file.
    void startStalledDownload(TransmitterWizard* wizard);
    // Walks from the intro page to the overview (page 56), either skipping the backup or writing a
    // zip backup to "before-update.zip" in m_dir.
    void goToOverview(TransmitterWizard* wizard, bool backup);
    // What this process still holds open on the volume, wherever it is now; empty when
    // nothing keeps it busy.
    QString openOnVolume() const;

    // Started once in initTestCase and shared by all tests. Responses set by one test stay until
    // another test replaces or removes them.
    TestHttpServer m_server;
    // Fresh for each test and deleted in cleanup, which also removes the volume and any "outside"
    // files a test made beside it.
    QTemporaryDir* m_dir = nullptr;
    // The volume's directory inside m_dir. Files named in catalogue destinations are resolved
    // below it.
    QString m_root;
    // The volume watcher's view: a transmitter disk mounted at m_root.
    FakeVolume::MountedVolume* m_mount = nullptr;
    // What the wizard is opened with. versionH 5 and versionL 3 appear on the check page as
    // "5.03", and versionHW 673 matches the catalogue's hw list [673, 674].
    Device m_device;
    // Becomes null when the wizard is deleted. cleanup deletes whatever is still there, and
    // deleting null is harmless.
    QPointer<TransmitterWizard> m_wizard;
};

// One-time setup: start the server, create the configuration location and database, and point the
// update server at the local server.
void TestUpdater::initTestCase()
{
    QVERIFY(m_server.start());
    QDir().mkpath(Config::configLocation());
    QVERIFY(Config::initializeDb());
    // Every catalogue request goes to the local server. cleanup sets this again because
    // noServerSaysSo clears it.
    Config::getInstance()->updateServer = m_server.baseUrl();
    // catalogueErrorClosesWizard switches this on only while its wizard is built. Every other test
    // reads the catalogue served under "/files/update-corvo/".
    Config::getInstance()->checkDev = false;
}

// Builds a new volume for hardware 673, mounts it at m_root and points the transmitter watcher at
// that mount. Each test thus starts from the same contents.
void TestUpdater::init()
{
    m_dir = new QTemporaryDir;
    m_root = m_dir->filePath("CORVO");
    // 673 is the same hardware number given to m_device and listed in the catalogue's first
    // update. A mismatch would leave the check page with no update to offer.
    QVERIFY(FakeVolume::build(m_root, 673));
    m_mount = new FakeVolume::MountedVolume(m_root);
    QVERIFY(m_mount->isValid());
    // Without this the watcher would not see the fake mount as the transmitter's disk. cleanup
    // resets it to an empty root.
    TransmitterWatcher::setSystemRoot(m_mount->systemRoot());
    // Resets every field first, so nothing from the previous test's device survives.
    m_device = Device();
    // goToOverview checks that the transmitter label contains this name.
    qstrcpy(m_device.name, "ZEVI Corvo-A");
    m_device.versionHW = 673;
    m_device.versionH = 5;
    m_device.versionL = 3;
    m_device.protocol = 1;
    m_device.path = m_root;
    // Clears the server's request log at the start of each test. Requests within one test still
    // add up: stalledTransferGivenUpOrAborted waits for a fourth request after its first block
    // made three.
    m_server.clearLog();
}

// Tears down in dependency order. The wizard, which works on the volume, goes first. The watcher's
// root is cleared before the mount it refers to is deleted, and the temporary directory that holds
// the mount point is removed last.
void TestUpdater::cleanup()
{
    // Undoes noServerSaysSo's cleared server, so the next test finds the local server again.
    Config::getInstance()->updateServer = m_server.baseUrl();
    delete m_wizard.data();
    TransmitterWatcher::setSystemRoot(QString());
    delete m_mount;
    m_mount = nullptr;
    delete m_dir;
    m_dir = nullptr;
}

// `context` owns every connection made here and is destroyed when run returns. This is needed
// because the lambdas capture `result` and `answers` by reference; without it, a late signal would
// write into a dead stack frame.
WorkerRun TestUpdater::run(UpdateWorker* worker, QList<AbstractFileWorker::Answer> answers,
                           const std::function<void()>& beforeAnswer)
{
    WorkerRun result;
    QObject context;
    connect(worker, &AbstractFileWorker::progressChanged, &context, [&](int p) { result.progress << p; });
    connect(worker, &AbstractFileWorker::processedFile, &context, [&](const QString& f) { result.processed << f; });
    connect(worker, &AbstractFileWorker::finished, &context, [&]() { result.finished = true; });
    // Fatal errors are only recorded. Every other error gets exactly one answer: Retry, Abort or,
    // once `answers` is used up, Continue.
    connect(worker, &UpdateWorker::error, &context, [&](UpdateWorker::ErrorType type, const QString& message) {
        result.errors << qMakePair(int(type), message);
        if (type == UpdateWorker::FatalError)
            return;
        // folderInTheWay uses this hook to empty the folder before its Retry, as a user would.
        if (beforeAnswer)
            beforeAnswer();
        const AbstractFileWorker::Answer answer = answers.isEmpty() ? AbstractFileWorker::AnswerContinue
                                                                     : answers.takeFirst();
        if (answer == AbstractFileWorker::AnswerRetry)
            worker->Retry();
        else if (answer == AbstractFileWorker::AnswerAbort)
            worker->Abort();
        else
            worker->Continue();
    });
    // The wait below processes events, so the error lambda runs and answers the worker while the
    // test waits.
    worker->start();
    // A worker still running after 20 seconds only logs a warning. The test's own comparisons then
    // report what went wrong.
    if (!QTest::qWaitFor([&]() { return worker->getThread()->isFinished(); }, 20000))
        qWarning("worker did not end");
    // Flushes signals the worker posted just before its thread ended, such as the last progress
    // value and finished, so they reach `result` before it is returned.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return result;
}

// An empty file list still reports a single progress value of 0 and finishes without errors.
void TestUpdater::emptyListFinishes()
{
    UpdateWorker worker(m_root, {});
    const WorkerRun result = run(&worker);
    QCOMPARE(result.progress, QList<int>{0});
    QVERIFY(result.finished);
    QVERIFY(result.errors.isEmpty());
}

// Four files give progress steps of 100 / 4 = 25. The firmware equals the installed file, so it is
// never requested; the other three are downloaded.
void TestUpdater::writesAndSkipsUpToDate()
{
    const QByteArray firmware = readFile(m_root + "/update/CORVOA.BIN");
    QVector<File> files{catalogueFile(m_server, "update/CORVOA.BIN", firmware),
                        catalogueFile(m_server, "Audio/de/new/voice.wav", "voice"),
                        catalogueFile(m_server, "Config/extra.jsn", "{}"),
                        catalogueFile(m_server, "Img/logo.bmp", "new logo")};
    // The digest is given in upper case. The "already up-to-date" message and the zero request
    // count show that it still matches the installed file.
    files[0].hash = files[0].hash.toUpper();
    UpdateWorker worker(m_root, files);
    const WorkerRun result = run(&worker);
    QVERIFY(result.finished);
    QVERIFY(result.errors.isEmpty());
    QCOMPARE(result.progress, (QList<int>{0, 25, 50, 75, 100}));
    // Up-to-date files are named by their full path on the volume, while downloads are named by
    // their catalogue destination.
    QCOMPARE(result.processed.first(),
             QStringLiteral("File \"%1\" already up-to-date and valid.").arg(m_root + "/update/CORVOA.BIN"));
    QCOMPARE(result.processed.at(1), QStringLiteral("Downloading \"Audio/de/new/voice.wav\""));
    QCOMPARE(m_server.requestCount("/srv/update/CORVOA.BIN"), 0);
    QCOMPARE(readFile(m_root + "/Audio/de/new/voice.wav"), QByteArray("voice"));
    QCOMPARE(readFile(m_root + "/Img/logo.bmp"), QByteArray("new logo"));
    QVERIFY(worker.skippedFiles().isEmpty());
    // leftovers lists staging files still on the volume. Every completed download must have been
    // moved into place.
    QCOMPARE(leftovers(m_root), QStringList());
    // The volume is not kept busy once the job has ended (the user may eject it then).
    QCOMPARE(openOnVolume(), QString());
}

void TestUpdater::failuresKeepInstalledFile_data()
{
    QTest::addColumn<int>("fault"); // 0 digest mismatch, 1 not found, 2 cut short, 3 too long
    QTest::newRow("three digest mismatches") << 0;
    QTest::newRow("three network failures") << 1;
    QTest::newRow("three cut transfers") << 2;
    QTest::newRow("longer than the catalogue says") << 3;
}

// Each row makes every attempt at the firmware fail in one way: row 0 serves 30000 'X' against a
// digest of 30000 'N', row 1 serves nothing, row 2 cuts the body after 1000 bytes, and row 3
// serves 30004 bytes where the catalogue says 30000.
void TestUpdater::failuresKeepInstalledFile()
{
    QFETCH(int, fault);
    const QByteArray before = readFile(m_root + "/update/CORVOA.BIN");
    const QByteArray fresh(30000, 'N');
    File file = catalogueFile(m_server, "update/CORVOA.BIN", fresh,
                              fault == 0 ? QByteArray(30000, 'X') : (fault == 3 ? fresh + "tail" : QByteArray()));
    if (fault == 1)
        m_server.removeResponse("/srv/update/CORVOA.BIN");
    if (fault == 2) {
        TestHttpServer::Response cut;
        cut.body = fresh;
        cut.truncateAfter = 1000;
        m_server.setResponse("/srv/update/CORVOA.BIN", cut);
    }
    const File other = catalogueFile(m_server, "Img/next.bmp", "next");
    UpdateWorker worker(m_root, {file, other});
    const WorkerRun result = run(&worker);
    // Three attempts give one error, of type 1, which run answers with Continue. The worker
    // retries on its own before asking.
    QCOMPARE(result.errors.size(), 1);
    QCOMPARE(result.errors[0].first, 1);
    QVERIFY(result.errors[0].second.startsWith("Updater error.\n"));
    if (fault == 0)
        QVERIFY(result.errors[0].second.contains("SHA1 for file \"update/CORVOA.BIN\" does not match!"));
    // Exactly three requests: a fourth would mean more retries, fewer would mean giving up early.
    QCOMPARE(m_server.requestCount("/srv/update/CORVOA.BIN"), 3);
    // Ignore goes on with the next file and the job still ends.
    QVERIFY(result.finished);
    QCOMPARE(readFile(m_root + "/Img/next.bmp"), QByteArray("next"));
    // Two items, but only 0 and 100 are reported. No intermediate value is emitted for the skipped
    // firmware.
    QCOMPARE(result.progress, (QList<int>{0, 100}));
    // The skipped destination is listed as the catalogue names it, not as a path on the volume.
    QCOMPARE(worker.skippedFiles(), QStringList{"update/CORVOA.BIN"});
    // The installed firmware is byte-identical and nothing temporary is left.
    QCOMPARE(readFile(m_root + "/update/CORVOA.BIN"), before);
    QCOMPARE(leftovers(m_root), QStringList());
    QCOMPARE(openOnVolume(), QString());
}

// The server sends 5000 of 200000 bytes and then holds the connection open without sending more.
void TestUpdater::stalledTransferGivenUpOrAborted()
{
    const QByteArray body(200000, 'S');
    File file = catalogueFile(m_server, "update/CORVOA.BIN", body);
    TestHttpServer::Response stall;
    stall.body = body;
    stall.stallAfter = 5000;
    m_server.setResponse("/srv/update/CORVOA.BIN", stall);
    const QByteArray before = readFile(m_root + "/update/CORVOA.BIN");

    // A transfer that stalls is given up after the stall time, three times: well before
    // three default time-outs of ten seconds, also on a loaded machine.
    {
        UpdateWorker worker(m_root, {file});
        // 250 ms of silence ends an attempt. Three attempts take well under a second of stall
        // time, far below the 10000 ms bound checked below.
        worker.setStallTimeout(250);
        QElapsedTimer clock;
        clock.start();
        const WorkerRun result = run(&worker);
        // Given up, not waited out: bounded with room for a loaded machine.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(result.errors.size(), 1);
        // The message names the destination and states that the server stopped answering, rather
        // than reporting a generic network error.
        QCOMPARE(result.errors[0].second, QStringLiteral("Updater error.\nError downloading update/CORVOA.BIN: "
                                                         "The server stopped answering."));
        QCOMPARE(m_server.requestCount("/srv/update/CORVOA.BIN"), 3);
        QCOMPARE(openOnVolume(), QString());
    }
    // Abort while a transfer stalls: the job ends at once, not when the transfer's
    // ten-second stall time-out runs out.
    UpdateWorker worker(m_root, {file});
    bool finished = false;
    connect(&worker, &AbstractFileWorker::finished, this, [&]() { finished = true; });
    worker.start();
    // Four because the first block already made three requests in this test. The fourth is this
    // worker's first transfer.
    QTRY_COMPARE(m_server.requestCount("/srv/update/CORVOA.BIN"), 4);
    // Gives the transfer time to receive its 5000 bytes and fall silent before Abort is sent.
    QTest::qWait(200);
    QElapsedTimer clock;
    clock.start();
    worker.Abort();
    // The thread must end within 8 seconds. An aborted job does not emit finished, and it leaves
    // neither staging files nor changes to the installed firmware.
    QVERIFY(worker.getThread()->wait(8000));
    QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
    QCoreApplication::processEvents();
    QVERIFY(!finished);
    QCOMPARE(readFile(m_root + "/update/CORVOA.BIN"), before);
    QCOMPARE(leftovers(m_root), QStringList());
    QCOMPARE(openOnVolume(), QString());
}

void TestUpdater::stagingNameIsLink_data()
{
    QTest::addColumn<bool>("digestMatches");
    QTest::newRow("good download") << true;
    QTest::newRow("digest mismatch") << false;
}

// Staging names beside the file taken by others: links (under the shared name of old and
// an ended job's name) are never written through nor removed, a running job's file stays,
// an ended job's files go; the installed file never becomes a link.
void TestUpdater::stagingNameIsLink()
{
    QFETCH(bool, digestMatches);
    const QString outside = m_dir->filePath("outside.bin");
    QVERIFY(writeFile(outside, "outside, not to be touched"));
    const QString target = m_root + "/update/CORVOA.BIN";
    const QByteArray before = readFile(target);
    OthersStaging others;
    QVERIFY(others.plant(target, outside));
    const QByteArray fresh(3000, 'N');
    // With digestMatches false, 'X' bytes are served against the digest of 'N' bytes, so every
    // attempt fails and the target keeps its old content.
    const File file = catalogueFile(m_server, "update/CORVOA.BIN", fresh, digestMatches ? fresh : QByteArray(3000, 'X'));
    UpdateWorker worker(m_root, {file});
    const WorkerRun result = run(&worker);
    QCOMPARE(result.errors.size(), digestMatches ? 0 : 1);
    if (!digestMatches)
        QVERIFY(result.errors[0].second.startsWith("Updater error.\n"));
    QVERIFY(result.finished);
    QCOMPARE(readFile(outside), QByteArray("outside, not to be touched"));
    QVERIFY(!QFileInfo(target).isSymLink());
    QCOMPARE(readFile(target), digestMatches ? fresh : before);
    QCOMPARE(others.misplaced(), QString());
    // Only the update folder is checked. OthersStaging's files elsewhere, if any, are its own to
    // account for.
    QCOMPARE(AppsFixture::leftovers(m_root + "/update"), QStringList());
}

// Deleting a worker whose download runs stops its job before the worker's own members go.
void TestUpdater::deletedWhileDownloading()
{
    const QByteArray body(200000, 'S');
    const File file = catalogueFile(m_server, "update/CORVOA.BIN", body);
    TestHttpServer::Response stall;
    stall.body = body;
    stall.stallAfter = 5000;
    m_server.setResponse("/srv/update/CORVOA.BIN", stall);
    const QByteArray before = readFile(m_root + "/update/CORVOA.BIN");
    auto* worker = new UpdateWorker(m_root, {file, catalogueFile(m_server, "Img/next.bmp", "next")});
    bool finished = false;
    connect(worker, &AbstractFileWorker::finished, this, [&]() { finished = true; });
    worker->start();
    QTRY_COMPARE(m_server.requestCount("/srv/update/CORVOA.BIN"), 1);
    delete worker;
    QCoreApplication::processEvents();
    QVERIFY(!finished);
    QCOMPARE(readFile(m_root + "/update/CORVOA.BIN"), before);
    QVERIFY(!QFileInfo::exists(m_root + "/Img/next.bmp"));
    QCOMPARE(leftovers(m_root), QStringList());
    QCOMPARE(openOnVolume(), QString());
}

// An empty folder in a file's place is cleared without asking. A folder with contents raises one
// error, which is answered with Retry after it has been emptied.
void TestUpdater::folderInTheWay()
{
    QVERIFY(QDir().mkpath(m_root + "/Img/empty.bmp"));
    QVERIFY(writeFile(m_root + "/Img/full.bmp/inside.txt", "x"));
    UpdateWorker worker(m_root, {catalogueFile(m_server, "Img/empty.bmp", "E"), catalogueFile(m_server, "Img/full.bmp", "F")});
    const WorkerRun result = run(&worker, {AbstractFileWorker::AnswerRetry}, [this]() {
        // The user empties the folder before choosing Retry.
        QFile::remove(m_root + "/Img/full.bmp/inside.txt");
    });
    // Only the full folder is reported: the empty one produced no error.
    QCOMPARE(result.errors.size(), 1);
    QCOMPARE(result.errors[0].second,
             QStringLiteral("A folder with the same name as the file \"%1\" exist. This folder can't be removed "
                            "automatically. Please remove the folder manually and try again later.")
                 .arg(m_root + "/Img/full.bmp"));
    QVERIFY(result.finished);
    QCOMPARE(readFile(m_root + "/Img/empty.bmp"), QByteArray("E"));
    QCOMPARE(readFile(m_root + "/Img/full.bmp"), QByteArray("F"));
    QVERIFY(worker.skippedFiles().isEmpty());
}

// A relative destination that climbs out of the root and an absolute one are both refused, each
// with its own error. Neither is written anywhere.
void TestUpdater::refusedDestination()
{
    File outside = catalogueFile(m_server, "x", "evil");
    outside.destination = "../outside.txt";
    File absolute = catalogueFile(m_server, "y", "evil");
    absolute.destination = m_dir->filePath("abs.txt");
    UpdateWorker worker(m_root, {outside, absolute});
    const WorkerRun result = run(&worker);
    QCOMPARE(result.errors.size(), 2);
    QVERIFY(result.errors[0].second.contains("../outside.txt"));
    QVERIFY(result.finished);
    QVERIFY(!QFileInfo::exists(m_dir->filePath("outside.txt")));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("abs.txt")));
    // An empty request log shows that destinations are checked before anything is downloaded.
    QCOMPARE(m_server.requestLog(), QStringList());
    QCOMPARE(worker.skippedFiles(), (QStringList{"../outside.txt", m_dir->filePath("abs.txt")}));
}

// The root is deleted before the job starts. Five files then yield a single error of type 0, and
// the job does not finish.
void TestUpdater::removedTransmitterIsOneError()
{
    QVector<File> files;
    for (int i = 0; i < 5; ++i)
        files << catalogueFile(m_server, QStringLiteral("Img/f%1.bmp").arg(i), "f");
    QVERIFY(QDir(m_root).removeRecursively());
    UpdateWorker worker(m_root, files);
    const WorkerRun result = run(&worker);
    QCOMPARE(result.errors.size(), 1);
    QCOMPARE(result.errors[0].first, 0);
    QVERIFY(!result.finished);
    // The worker does not create the missing root again.
    QVERIFY(!QFileInfo::exists(m_root));
}

// The transmitter pulled out between two files: one message, and nothing is made in the
// empty mount point it leaves on the computer's disk.
void TestUpdater::pulledMidUpdate()
{
    FakeVolume::MountedVolume volume(673);
    QVERIFY(volume.isValid());
    TransmitterWatcher::setSystemRoot(volume.systemRoot());
    // Restores the empty watcher root even when a comparison below returns early. cleanup would
    // also clear it, but only after this local volume has gone.
    const auto restoreRoot = qScopeGuard([] { TransmitterWatcher::setSystemRoot(QString()); });
    QVector<File> files;
    for (int i = 0; i < 4; ++i)
        files << catalogueFile(m_server, QStringLiteral("Sounds/new%1.wav").arg(i), "new sound");
    UpdateWorker worker(volume.volume(), files);
    // Atomic because the hook may run on the worker's thread while the test reads the value here.
    std::atomic<int> pulled{0}; // 1 pulled, -1 the fake volume could not be pulled
    // Pulls before item 2, the third file. new0 and new1 have then been written, and new2 must
    // never be requested.
    worker.setBeforeItemHook([&](int item) {
        if (item == 2 && pulled.load() == 0)
            pulled.store(volume.pull() ? 1 : -1);
    });
    const WorkerRun result = run(&worker);
    QCOMPARE(pulled.load(), 1);
    QCOMPARE(result.errors.size(), 1);
    QCOMPARE(result.errors[0].first, int(UpdateWorker::FatalError));
    QCOMPARE(result.errors[0].second, QStringLiteral("The transmitter is no longer connected. The update was stopped."));
    QVERIFY(!result.finished);
    QCOMPARE(QDir(volume.volume()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    // The files written before the pull are still on the pulled volume, so the pull did not lose
    // completed work.
    QCOMPARE(readFile(volume.pulledVolume() + "/Sounds/new1.wav"), QByteArray("new sound"));
    QCOMPARE(m_server.requestCount("/srv/Sounds/new2.wav"), 0);
    // Nothing holds on to the detached volume either.
    QCOMPARE(OpenDescriptors::openBelow({volume.volume(), volume.pulledVolume()}), QString());
}

void TestUpdater::pulledMidDownload_data()
{
    QTest::addColumn<bool>("swap");
    QTest::newRow("pulled") << false;
    QTest::newRow("another transmitter in its place") << true;
}

// The transmitter pulled out, or another one plugged in its place, while a file is being
// downloaded onto it: the download stops with one message, though the server would go on
// holding the transfer open, nothing is written at the mount point, and what came in is
// gone from the pulled volume too.
void TestUpdater::pulledMidDownload()
{
    QFETCH(bool, swap);
    const QString pristine = m_dir->filePath("pristine");
    QVERIFY(FakeVolume::build(pristine, 673));
    serveStalledFirmware();
    const QString other = m_dir->filePath("other");
    QVERIFY(FakeVolume::build(other, 3857));
    ModalAnswerer answerer;
    answerBoxes(&answerer, &m_wizard, "Error", "OK");
    TransmitterWizard* wizard = openWizard();
    // The transfer is never given up for want of data while the test waits.
    connect(qobject_cast<FileJobPage*>(wizard->page(57)), &FileJobPage::jobStarting, this,
            [](AbstractFileWorker* worker) { qobject_cast<UpdateWorker*>(worker)->setStallTimeout(24 * 3600 * 1000); },
            Qt::DirectConnection);
    startStalledDownload(wizard);
    QVERIFY(swap ? m_mount->swapDisk(3857) : m_mount->pull());
    // The lost-transmitter message closes the wizard. Up to 30 seconds are allowed.
    QTRY_VERIFY_WITH_TIMEOUT(!m_wizard, 30000);
    QCOMPARE(boxesSeen(answerer), QStringList({"Error: " + UpdateWorker::lostMessage()}));
    // One request only: losing the transmitter is not retried.
    QCOMPARE(m_server.requestCount("/srv/update/CORVOA.BIN"), 1);
    if (swap)
        QCOMPARE(FakeVolume::diff(other, m_root), QString());
    else
        QCOMPARE(QDir(m_root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    // The staging data that arrived is gone from the pulled volume too, and its firmware is
    // unchanged.
    QCOMPARE(FakeVolume::diff(pristine, m_mount->pulledVolume()), QString());
    QCOMPARE(openOnVolume(), QString());
}

QString TestUpdater::openOnVolume() const
{
    // Asks OpenDescriptors about both the mount point and the place the pulled volume now lives. A
    // descriptor kept across a pull would otherwise go unseen.
    return OpenDescriptors::openBelow({m_root, m_mount->pulledVolume()});
}

TransmitterWizard* TestUpdater::openWizard()
{
    // Stored in the QPointer before the wizard is shown, so answer handlers that compare against
    // m_wizard already match the wizard while it opens.
    m_wizard = new TransmitterWizard(m_device);
    m_wizard->show();
    return m_wizard;
}

// The general list holds update 7 for hardware 673 and 674, and update 8 for 676. Only update 7
// applies to m_device, which is why goToOverview expects a single row.
void TestUpdater::serveCatalogue(const QVector<File>& files, const QStringList& apps)
{
    QStringList entries;
    for (const File& file : files)
        entries << fileEntry(file, 7);
    m_server.setBody("/files/update-corvo/update.json",
                     QStringLiteral("{\"general\": [{\"hw\": [673, 674], \"id\": 7, \"update\": \"5.4\", \"releaseDate\": "
                                    "\"2026-01-01T00:00:00\", \"name\": {\"en\": \"Firmware 5.4\"}, \"description\": "
                                    "{\"en\": \"notes.html\"}}, {\"hw\": 676, \"id\": 8, \"update\": \"9\", "
                                    "\"releaseDate\": \"2026-01-01\", \"name\": {\"en\": \"Other\"}}], \"files\": [%1]}")
                         .arg(entries.join(','))
                         .toUtf8());
    // The notes named in update 7's description, served as HTML.
    m_server.setBody("/files/update-corvo/notes.html", "<h1>Notes</h1>", "text/html");
    // Apps offered alongside the files, built by the fixture's catalogue().
    m_server.setBody("/files/update-corvo/apps.json", catalogue(apps));
}

// A forced firmware of 200000 bytes whose transfer stops after 5000. The download therefore stays
// in progress until the test pulls, swaps or closes.
void TestUpdater::serveStalledFirmware()
{
    const QByteArray body(200000, 'S');
    // ForceRewrite makes the firmware download even though an installed file exists, and keeps it
    // selected on the overview.
    serveCatalogue({catalogueFile(m_server, "update/CORVOA.BIN", body, QByteArray(), File::ForceRewrite)});
    TestHttpServer::Response stall;
    stall.body = body;
    stall.stallAfter = 5000;
    m_server.setResponse("/srv/update/CORVOA.BIN", stall);
}

// Starts the job and returns once a staging file has appeared on the volume, that is, once part of
// the body is being written.
void TestUpdater::startStalledDownload(TransmitterWizard* wizard)
{
    goToOverview(wizard, false);
    wizard->button(QWizard::CommitButton)->click();
    QCOMPARE(wizard->currentId(), 57);
    // leftovers is not empty only while a download's staging file exists.
    QTRY_VERIFY_WITH_TIMEOUT(!leftovers(m_root).isEmpty(), 10000);
}

// The path the wizard must take is asserted step by step: 1, then 50, 51, 52 and either 56
// directly or 53, 54 and 56 after the backup.
void TestUpdater::goToOverview(TransmitterWizard* wizard, bool backup)
{
    // The fifth command link on the intro page starts the update path.
    wizard->page(1)->findChildren<QCommandLinkButton*>().at(4)->click();
    QCOMPARE(wizard->currentId(), 50);
    wizard->next();
    QCOMPARE(wizard->currentId(), 51);
    auto* check = qobject_cast<UpdateCheckPage*>(wizard->currentPage());
    QVERIFY(check);
    QVERIFY(check->transmitterLabel()->text().contains("ZEVI Corvo-A"));
    QVERIFY(check->transmitterLabel()->text().contains("5.03"));
    // Waits for the catalogue to load. Exactly one update applies to hardware 673.
    QTRY_COMPARE(check->statusLabel()->text(), QStringLiteral("Updates found:"));
    QCOMPARE(check->updateList()->count(), 1);
    // The check page stays incomplete until an update row is selected, so Next cannot proceed
    // without a choice.
    QVERIFY(!check->isComplete());
    check->updateList()->setCurrentRow(0);
    QVERIFY(check->isComplete());
    wizard->next();
    QCOMPARE(wizard->currentId(), 52);
    // The skip button exists only on the backup prompt. It must be hidden once the overview is
    // reached.
    QAbstractButton* skip = wizard->button(QWizard::CustomButton1);
    QTRY_VERIFY(skip->isVisible());
    QCOMPARE(skip->text(), QStringLiteral("Skip the backup"));
    if (!backup) {
        skip->click();
        QCOMPARE(wizard->currentId(), 56);
        QVERIFY(!skip->isVisible());
        // Back returns to the prompt, then on again.
        wizard->button(QWizard::BackButton)->click();
        QCOMPARE(wizard->currentId(), 52);
        QTRY_VERIFY(skip->isVisible());
        skip->click();
        QCOMPARE(wizard->currentId(), 56);
        return;
    }
    wizard->next();
    QCOMPARE(wizard->currentId(), 53);
    auto* selection = qobject_cast<BackupSelectionPage*>(wizard->currentPage());
    // The scope box starts as "Standard" once the page has filled it.
    QTRY_COMPARE(selection->scopeBox()->currentText(), QString("Standard"));
    wizard->next();
    QCOMPARE(wizard->currentId(), 54);
    auto* information = qobject_cast<BackupInformationPage*>(wizard->currentPage());
    information->fileButton()->setChecked(true);
    // The backup goes to a zip in m_dir, outside the volume. updateWithBackup opens this file
    // afterwards.
    information->pathEdit()->setText(m_dir->filePath("before-update.zip"));
    wizard->next();
    // Reaching page 56 means the backup was written. Up to 20 seconds are allowed.
    QTRY_COMPARE_WITH_TIMEOUT(wizard->currentId(), 56, 20000);
    // Back from the overview returns to the prompt, past the backup's pages, each time.
    for (int round = 0; round < 2; ++round) {
        wizard->button(QWizard::BackButton)->click();
        QCOMPARE(wizard->currentId(), 52);
        QTRY_VERIFY(skip->isVisible());
        skip->click();
        QCOMPARE(wizard->currentId(), 56);
    }
}

// Three files: a forced firmware, a sound and an image whose served body never matches its digest.
// Error boxes are answered with Ignore, so the image ends up skipped.
void TestUpdater::updateWithoutBackup()
{
    const File firmware = catalogueFile(m_server, "update/CORVOA.BIN", QByteArray(50000, 'V'), QByteArray(),
                                        File::ForceRewrite);
    const File sound = catalogueFile(m_server, "Audio/en/start.wav", "new start");
    // The catalogue promises "good" but the server serves "bad!", so every attempt fails the
    // digest check.
    const File broken = catalogueFile(m_server, "Img/broken.bmp", "good", "bad!");
    serveCatalogue({firmware, sound, broken});
    ModalAnswerer answerer;
    answerer.setHandler([this](QWidget* modal, const ModalRecord& record) {
        if (modal == m_wizard)
            return true; // the wizard itself stays open
        if (record.title == "Error") {
            ModalAnswerer::clickButton(qobject_cast<QMessageBox*>(modal), "Ignore");
            return true;
        }
        return false;
    });
    // What a download of this run that a pull stopped left on the transmitter: removed by
    // the update of the file.
    const QString own = QString::number(QCoreApplication::applicationPid());
    // A staging name built the way this process names its own downloads, holding 6000 bytes. The
    // run must remove it, which the final leftovers check confirms.
    const QString stopped =
        stagingName(stagingName(m_root + "/update/CORVOA.BIN", own, 900001, ".zknew"), own, 900002, ".zkdownload");
    QVERIFY(writeFile(stopped, QByteArray(6000, 'P')));
    TransmitterWizard* wizard = openWizard();
    goToOverview(wizard, false);
    auto* overview = qobject_cast<UpdateUpdateOverviewPage*>(wizard->currentPage());
    QVERIFY(overview);
    QCOMPARE(wizard->button(QWizard::CommitButton)->text(), QStringLiteral("Update"));
    wizard->button(QWizard::CommitButton)->click();
    QCOMPARE(wizard->currentId(), 57);
    auto* progress = qobject_cast<UpdateProgressPage*>(wizard->currentPage());
    // The progress page completes and then moves on to page 58 by itself.
    QTRY_VERIFY_WITH_TIMEOUT(progress->isComplete(), 20000);
    QTRY_COMPARE(wizard->currentId(), 58);
    QCOMPARE(readFile(m_root + "/update/CORVOA.BIN"), QByteArray(50000, 'V'));
    QCOMPARE(readFile(m_root + "/Audio/en/start.wav"), QByteArray("new start"));
    // The skipped image is not created, even though its bytes were downloaded.
    QVERIFY(!QFileInfo::exists(m_root + "/Img/broken.bmp"));
    // The skipped file is named on the finish page and in the log; no plain success.
    auto* finish = qobject_cast<UpdateFinishPage*>(wizard->currentPage());
    QVERIFY(finish->label()->text().contains("Img/broken.bmp"));
    QVERIFY(!finish->label()->text().contains("successfully"));
    QVERIFY(progress->detailsLog()->toPlainText().contains("Img/broken.bmp"));
    // The backup was skipped, so no zip exists.
    QVERIFY(!QFileInfo::exists(m_dir->filePath("before-update.zip")));
    QCOMPARE(leftovers(m_root), QStringList());
}

// Makes the zip backup, checks it holds the volume's configuration before the update is committed,
// then updates one sound.
void TestUpdater::updateWithBackup()
{
    const File sound = catalogueFile(m_server, "Audio/en/start.wav", "new start");
    serveCatalogue({sound});
    const QByteArray oldSound = readFile(m_root + "/Audio/en/start.wav");
    ModalAnswerer answerer;
    answerer.setHandler([this](QWidget* modal, const ModalRecord&) { return modal == m_wizard; });
    TransmitterWizard* wizard = openWizard();
    goToOverview(wizard, true);
    // The backup holds the volume as it was before the update.
    QuaZip zip(m_dir->filePath("before-update.zip"));
    // The zip exists and lists Config/Config.jsn before Commit is clicked, so the backup is taken
    // from the volume as it was.
    QVERIFY(zip.open(QuaZip::mdUnzip));
    QVERIFY(zip.getFileNameList().contains("Config/Config.jsn"));
    zip.close();
    wizard->button(QWizard::CommitButton)->click();
    QTRY_COMPARE_WITH_TIMEOUT(wizard->currentId(), 58, 20000);
    QCOMPARE(readFile(m_root + "/Audio/en/start.wav"), QByteArray("new start"));
    // Guards against a volume that already held the new content, which would make the comparison
    // above prove nothing.
    QVERIFY(oldSound != "new start");
    auto* finish = qobject_cast<UpdateFinishPage*>(wizard->currentPage());
    QVERIFY(finish->label()->text().contains("successfully"));
}

// Checks how the overview presents flags and apps, and that its selection is what gets sent on.
// Three installed apps test the app filter: a matching hardware and minimum firmware, a newer
// minimum and another model.
void TestUpdater::overviewFlagsAndTypes()
{
    serveCatalogue({catalogueFile(m_server, "update/CORVOA.BIN", "fw", QByteArray(), File::ForceRewrite),
                    catalogueFile(m_server, "Audio/en/beep.wav", "beep", QByteArray(), File::Optional),
                    catalogueFile(m_server, "Audio/fr/beep.wav", "beep", QByteArray(), File::Optional),
                    catalogueFile(m_server, "Audio/en/start.wav", "start", QByteArray(), File::OptionalUnchecked),
                    catalogueFile(m_server, "Img/extra.bmp", "extra", QByteArray(), File::DownloadOnly),
                    catalogueFile(m_server, "Img/logo.bmp", "logo")},
                   {AppsFixture::app("Fits", {serveFile(m_server, "Apps/fits.lua", "m"),
                                              serveFile(m_server, "Apps/fits/data.txt", "d")},
                                     ", \"hw\": 673, \"minfw\": \"5.3\""),
                    AppsFixture::app("Newer", {serveFile(m_server, "Apps/newer.lua", "n")},
                                     ", \"hw\": 673, \"minfw\": \"5.4\""),
                    AppsFixture::app("Other", {serveFile(m_server, "Apps/other.lua", "o")}, ", \"hw\": 676")});
    // The apps are already installed. Only Fits, whose minimum 5.3 equals the device's firmware,
    // may be offered again.
    QVERIFY(writeFile(m_root + "/Apps/other.lua", "installed but for another model"));
    QVERIFY(writeFile(m_root + "/Apps/newer.lua", "installed, needs newer firmware"));
    QVERIFY(writeFile(m_root + "/Apps/fits.lua", "installed, older"));
    TransmitterWizard* wizard = openWizard();
    goToOverview(wizard, false);
    auto* overview = qobject_cast<UpdateUpdateOverviewPage*>(wizard->currentPage());
    QTreeWidget* tree = overview->tree();
    QMap<QString, QTreeWidgetItem*> items;
    // Keys every tree item by its slash-joined path, built by walking up the parents: "beep.wav"
    // under "en" under "Audio" gives "Audio/en/beep.wav".
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QString path;
        for (QTreeWidgetItem* up = *it; up; up = up->parent())
            path = up->text(0) + (path.isEmpty() ? "" : "/" + path);
        items.insert(path, *it);
    }
    // Only the app that fits this transmitter (firmware 5.3, exactly the app's minimum) is
    // offered again.
    QVERIFY(items.contains("Apps/Fits"));
    QVERIFY(!items.contains("Apps/Newer"));
    QVERIFY(!items.contains("Apps/Other"));
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Apps"));
    // Only the en beep is shown, although both languages were listed with the same flag.
    QVERIFY(items.value("Audio/fr/beep.wav")->isHidden());
    QVERIFY(!items.value("Audio/en/beep.wav")->isHidden());
    QCOMPARE(items.value("Audio/en/beep.wav")->checkState(0), Qt::Checked);
    // OptionalUnchecked and DownloadOnly start unchecked in the Standard type; Optional starts
    // checked.
    QCOMPARE(items.value("Audio/en/start.wav")->checkState(0), Qt::Unchecked);
    QCOMPARE(items.value("Img/extra.bmp")->checkState(0), Qt::Unchecked);
    QTreeWidgetItem* firmware = items.value("update/CORVOA.BIN");
    QCOMPARE(firmware->checkState(0), Qt::Checked);
    // The forced firmware and its folder are checked and cannot be changed by the user.
    QVERIFY(!(firmware->flags() & Qt::ItemIsEnabled));
    QVERIFY(!(items.value("update")->flags() & Qt::ItemIsEnabled));
    QCOMPARE(overview->typeBox()->currentText(), QStringLiteral("Standard"));

    // The second type checks every optional file, including DownloadOnly and OptionalUnchecked
    // ones. Back at Standard, extra.bmp is unchecked again.
    overview->typeBox()->setCurrentIndex(1);
    QCOMPARE(items.value("Img/extra.bmp")->checkState(0), Qt::Checked);
    QCOMPARE(items.value("Audio/en/start.wav")->checkState(0), Qt::Checked);
    overview->typeBox()->setCurrentIndex(0);
    QCOMPARE(items.value("Img/extra.bmp")->checkState(0), Qt::Unchecked);
    // Unchecking the firmware in code is undone at once, so it stays checked.
    firmware->setCheckState(0, Qt::Unchecked);
    QCOMPARE(firmware->checkState(0), Qt::Checked);
    items.value("Img/logo.bmp")->setCheckState(0, Qt::Unchecked);
    // Any change by hand switches the type to "Custom". Img becomes unchecked because both its
    // children are now unchecked.
    QCOMPARE(overview->typeBox()->currentText(), QStringLiteral("Custom"));
    QCOMPARE(items.value("Img")->checkState(0), Qt::Unchecked);
    QCOMPARE(items.value("Audio/en/start.wav")->checkState(0), Qt::Unchecked);

    tree->setCurrentItem(items.value("Img/extra.bmp"));
    // The description box shows the catalogue's "About <name>" text for the current item.
    QCOMPARE(overview->descriptionBox()->toPlainText(), QStringLiteral("About extra.bmp"));

    QSignalSpy chosen(overview, &UpdateUpdateOverviewPage::filesToUpdateSelected);
    QVERIFY(overview->validatePage());
    QStringList destinations;
    for (const File& f : chosen.first().first().value<QVector<File>>())
        destinations << f.destination;
    // The chosen files in tree order: the app's files first, then the en beep, then the firmware.
    // The unchecked logo and images are absent.
    QCOMPARE(destinations, (QStringList{"Apps/fits/data.txt", "Apps/fits.lua", "Audio/en/beep.wav", "update/CORVOA.BIN"}));
}

// Only a DownloadOnly file, unchecked in Standard. Commit shows one "Nothing selected" box and
// stays on the overview.
void TestUpdater::nothingSelected()
{
    serveCatalogue({catalogueFile(m_server, "Img/extra.bmp", "extra", QByteArray(), File::DownloadOnly)});
    ModalAnswerer answerer;
    answerer.setHandler([this](QWidget* modal, const ModalRecord&) { return modal == m_wizard; });
    TransmitterWizard* wizard = openWizard();
    goToOverview(wizard, false);
    wizard->button(QWizard::CommitButton)->click();
    QTRY_COMPARE(answerer.titles().filter("Nothing selected").size(), 1);
    QCOMPARE(wizard->currentId(), 56);
}

// Both the normal and the testing catalogue are missing. The testing setting is on only while the
// wizard is built, yet the check page still shows the testing warning.
void TestUpdater::catalogueErrorClosesWizard()
{
    m_server.removeResponse("/files/update-corvo/update.json");
    m_server.setBody("/files/update-corvo/apps.json", catalogue({}));
    // Set before openWizard and cleared right after it, so the wizard must take its mode when it
    // is built.
    Config::getInstance()->checkDev = true;
    m_server.setBody("/files/update-corvo-dev/update.json", "{}");
    m_server.removeResponse("/files/update-corvo-dev/update.json");
    ModalAnswerer answerer;
    answerer.setHandler([this](QWidget* modal, const ModalRecord&) { return modal == m_wizard; });
    TransmitterWizard* wizard = openWizard();
    Config::getInstance()->checkDev = false;
    wizard->page(1)->findChildren<QCommandLinkButton*>().at(4)->click();
    wizard->next();
    auto* check = qobject_cast<UpdateCheckPage*>(wizard->currentPage());
    // Built in test mode: the warning is shown.
    QVERIFY(check->warningLabel());
    QCOMPARE(check->warningLabel()->text(), QStringLiteral("Warning: Checking for testing firmware only!"));
    // A box that does not block: the wizard closes once it is dismissed.
    QPointer<QMessageBox> box;
    // The error box is a child of the check page and is not modal. Dismissing it closes the
    // wizard.
    QTRY_VERIFY((box = check->findChild<QMessageBox*>()) && box->isVisible());
    QCOMPARE(box->windowTitle(), QStringLiteral("Error"));
    QVERIFY(!box->isModal());
    QVERIFY(box->text().startsWith(
        "There was an error during downloading the updates list. Try again later.\nError message:\n  "));
    box->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(!m_wizard);
}

// With no server set, the check fails at once with its own message and sends no request anywhere.
void TestUpdater::noServerSaysSo()
{
    Config::getInstance()->updateServer.clear();
    ModalAnswerer answerer;
    answerer.setHandler([this](QWidget* modal, const ModalRecord&) { return modal == m_wizard; });
    TransmitterWizard* wizard = openWizard();
    wizard->page(1)->findChildren<QCommandLinkButton*>().at(4)->click();
    wizard->next();
    auto* check = qobject_cast<UpdateCheckPage*>(wizard->currentPage());
    QVERIFY(check);
    QPointer<QMessageBox> box;
    QTRY_VERIFY((box = check->findChild<QMessageBox*>()) && box->isVisible());
    QVERIFY(box->text().endsWith("Error message:\n  No update server is set."));
    // Nothing was asked of any server.
    QVERIFY(m_server.requestLog().isEmpty());
    box->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(!m_wizard);
}

// The sixth intro link opens the app manager, page 60. Two rounds check that entering again works,
// that the page keeps a single manager, and that Back hides the status bar and empties the model.
void TestUpdater::appManagerPage()
{
    m_server.setBody("/files/update-corvo/apps.json",
                     catalogue({AppsFixture::app("Tool", {serveFile(m_server, "Apps/tool.lua", "tool")}, ", \"hw\": 673"),
                                AppsFixture::app("Other", {serveFile(m_server, "Apps/other.lua", "o")}, ", \"hw\": 676")}));
    TransmitterWizard* wizard = openWizard();
    for (int round = 0; round < 2; ++round) {
        wizard->page(1)->findChildren<QCommandLinkButton*>().at(5)->click();
        QCOMPARE(wizard->currentId(), 60);
        auto* page = qobject_cast<AppManagerPage*>(wizard->currentPage());
        QVERIFY(page && page->manager());
        QCOMPARE(page->findChildren<AppsManager*>().size(), 1);
        QVERIFY(page->statusBar()->isVisible());
        // The compatibility filter is on: the other model's app is hidden.
        QTRY_COMPARE(page->statusBar()->currentMessage(), QStringLiteral("1 applications found."));
        QCOMPARE(page->manager()->model()->rowCount(), 2);
        // Row 0 of the proxy is the one app passing the filter, Tool.
        page->manager()->view()->setCurrentIndex(page->manager()->proxy()->index(0, 0));
        page->manager()->installButton()->click();
        QTRY_VERIFY(page->manager()->uninstallButton()->isEnabled());
        QCOMPARE(readFile(m_root + "/Apps/tool.lua"), QByteArray("tool"));
        page->manager()->uninstallButton()->click();
        // Uninstall removes the file at once, with no wait.
        QVERIFY(!QFileInfo::exists(m_root + "/Apps/tool.lua"));
        QVERIFY(wizard->button(QWizard::BackButton)->isVisible());
        wizard->back();
        QCOMPARE(wizard->currentId(), 1);
        QVERIFY(!page->statusBar()->isVisible());
        QCOMPARE(page->manager()->model()->rowCount(), 0);
    }
}

// A volume that takes no more data: the box names the file as the catalogue does and the
// system's reason, not a staging file or "Unknown error"; it is not fetched again.
void TestUpdater::fullVolumeNamesTheFile()
{
    const File image = catalogueFile(m_server, "Img/big.bmp", QByteArray(300000, 'B'));
    const File sound = catalogueFile(m_server, "Audio/en/start.wav", "new start");
    serveCatalogue({image, sound});
    ModalAnswerer answerer;
    answerer.setHandler([this](QWidget* modal, const ModalRecord& record) {
        if (modal == m_wizard)
            return true;
        return record.title == "Error" && ModalAnswerer::clickButton(qobject_cast<QMessageBox*>(modal), "Ignore");
    });
    TransmitterWizard* wizard = openWizard();
    goToOverview(wizard, false);
    {
        // No file grows beyond 100000 bytes meanwhile: a write past it fails (EFBIG).
        FileSizeLimit limit(100000);
        QVERIFY(limit.isActive());
        wizard->button(QWizard::CommitButton)->click();
        QTRY_COMPARE_WITH_TIMEOUT(wizard->currentId(), 58, 20000);
    }
    QStringList errors;
    for (const ModalRecord& record : answerer.records) {
        if (record.title == "Error")
            errors << record.text;
    }
    QCOMPARE(errors, QStringList({QStringLiteral("Updater error.\nUnable to write \"Img/big.bmp\" to the transmitter: %1")
                                      .arg(qt_error_string(EFBIG))}));
    // One request: a write failure is not retried, unlike the three network attempts in
    // failuresKeepInstalledFile.
    QCOMPARE(m_server.requestCount("/srv/Img/big.bmp"), 1);
    QVERIFY(!QFileInfo::exists(m_root + "/Img/big.bmp"));
    QCOMPARE(readFile(m_root + "/Audio/en/start.wav"), QByteArray("new start"));
    QCOMPARE(leftovers(m_root), QStringList());
    QCOMPARE(openOnVolume(), QString());
}

// Closed while a file is being downloaded: the question, then the download is cancelled,
// the installed file stays and nothing is left behind. Run with freed memory poisoned (see
// CMakeLists.txt), so that a use of the job's memory after it was freed fails the test.
void TestUpdater::closedMidDownload()
{
    serveStalledFirmware();
    const QByteArray before = readFile(m_root + "/update/CORVOA.BIN");
    ModalAnswerer answerer;
    answerBoxes(&answerer, &m_wizard, "Confirmation", "Yes");
    TransmitterWizard* wizard = openWizard();
    startStalledDownload(wizard);
    wizard->button(QWizard::CancelButton)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_wizard, 20000);
    QCOMPARE(boxesSeen(answerer), QStringList({"Confirmation: Do you really want to abort the updating process?"}));
    QCOMPARE(readFile(m_root + "/update/CORVOA.BIN"), before);
    QCOMPARE(leftovers(m_root), QStringList());
    QCOMPARE(openOnVolume(), QString());
}

// Pulled after the app's last file has arrived, as the files are moved in: the install
// says that the transmitter is gone, not that a file could not be written.
void TestUpdater::appInstallPulledAtCommit()
{
    m_server.setBody("/files/update-corvo/apps.json",
                     catalogue({AppsFixture::app("Tool", {serveFile(m_server, "Apps/tool.lua", "tool"),
                                                          serveFile(m_server, "Apps/tool/a.txt", "a")},
                                                 ", \"hw\": 673")}));
    ModalAnswerer answerer;
    // The install has ended when the box shows: the user may eject the volume then.
    QStringList openAtBox;
    // Records what is open on the volume when the first error box appears. The list is filled
    // once, so a second box cannot overwrite it.
    answerer.setHandler([&](QWidget* modal, const ModalRecord& record) {
        if (modal == m_wizard.data())
            return true;
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || record.title != "Error")
            return false;
        if (openAtBox.isEmpty())
            openAtBox << openOnVolume();
        return ModalAnswerer::clickButton(box, "OK");
    });
    TransmitterWizard* wizard = openWizard();
    wizard->page(1)->findChildren<QCommandLinkButton*>().at(5)->click();
    auto* page = qobject_cast<AppManagerPage*>(wizard->currentPage());
    QVERIFY(page && page->manager());
    QTRY_COMPARE(page->statusBar()->currentMessage(), QStringLiteral("1 applications found."));
    page->manager()->view()->setCurrentIndex(page->manager()->proxy()->index(0, 0));
    page->manager()->installButton()->click();
    // The downloads have begun; they end only once this thread handles events again.
    auto* downloader = page->manager()->findChild<AppDownloader*>();
    QVERIFY(downloader);
    bool pulled = false;
    downloader->setBeforeCommitHook([&] { pulled = m_mount->pull(); });
    QTRY_COMPARE_WITH_TIMEOUT(answerer.titles().filter("Error").size(), 1, 20000);
    QVERIFY(pulled);
    // a.txt was fetched once, so all downloads completed and the pull hit the commit step.
    QCOMPARE(m_server.requestCount("/srv/Apps/tool/a.txt"), 1);
    QCOMPARE(boxesSeen(answerer),
             QStringList({"Error: Failed to install Tool.\nThe transmitter is no longer connected."}));
    // Nothing was created at the empty mount point when the move failed.
    QCOMPARE(QDir(m_root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    // Exactly one box was seen and nothing was open at that moment, so the install had released
    // the volume before reporting.
    QCOMPARE(openAtBox, QStringList{QString()});
    QCOMPARE(openOnVolume(), QString());
}

// Generates main() for TestUpdater. The moc include below is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_MAIN(TestUpdater)
#include "tst_updater.moc"
