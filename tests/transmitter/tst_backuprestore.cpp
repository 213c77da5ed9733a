// Backups of a fake transmitter volume into the database and into a zip file, read back by
// independent readers (python3's zipfile, unzip -t), and restores from them: the tree comes
// back, unsafe entry names are refused, a damaged entry is not swapped in, and the stored
// backups are listed and deleted.

#include "backupsmodel.h"
#include "backupworker.h"
#include "childprocess.h"
#include "config.h"
#include "database.h"
#include "failingdisk.h"
#include "fakevolume.h"
#include "filesizelimit.h"
#include "restoreworker.h"
#include "stagingfiles.h"
#include "testfiles.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <cerrno>

#include <unistd.h>

namespace {

// The volume's paths in the order of the backup page's walk: a folder before its content,
// folders first, then names.
QStringList volumePaths(const QString& folder)
{
    QStringList out;
    QDir dir(folder);
    // The sort flags put folders before files and order names without regard to case; backupToFile
    // compares the archive's entry order against this list, so the flags must match the order in
    // which the backup walks the volume.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        out << entry.absoluteFilePath();
        // A linked folder is listed but not entered, so a link pointing out of the volume never
        // pulls the target's content into the list.
        if (entry.isDir() && !entry.isSymLink())
            out << volumePaths(entry.absoluteFilePath());
    }
    return out;
}

// Turns absolute paths into archive entry names relative to root, adding '/' to folders as zip
// folder entries have it; for example, m_volume + "/Model/Sub folder" becomes "Model/Sub folder/".
QStringList entryNames(const QString& root, const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names << QDir(root).relativeFilePath(path) + (QFileInfo(path).isDir() ? "/" : "");
    return names;
}

// Checks the archive with python3's zipfile against the volume: names in order, every
// CRC and content. Returns the names, or "ERROR ..." lines.
QString pythonCheck(const QString& zipPath, const QString& root)
{
    // testzip reports the first entry whose CRC fails. Folder entries must hold no data, and each
    // file entry must be deflated and must match the volume's file both by CRC and by decompressed
    // bytes. The names are printed last, so a clean archive prints exactly the entry names, one
    // per line.
    const char* script = R"PY(
import sys, zipfile, zlib, os
z = zipfile.ZipFile(sys.argv[1])
bad = z.testzip()
if bad is not None:
    print("ERROR crc " + bad)
for info in z.infolist():
    if info.filename.endswith("/"):
        if info.file_size != 0:
            print("ERROR folder with data " + info.filename)
        continue
    if info.compress_type != zipfile.ZIP_DEFLATED:
        print("ERROR method " + info.filename)
    data = open(os.path.join(sys.argv[2], info.filename), "rb").read()
    if zlib.crc32(data) != info.CRC or z.read(info) != data:
        print("ERROR content " + info.filename)
print("\n".join(z.namelist()))
)PY";
    QProcess process;
    // The archive is passed as argv[1] and the volume root as argv[2], which the script joins with
    // each entry name to find the original file.
    process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), zipPath, root});
    // After 60 seconds without an exit the result reads as an error line rather than blocking the
    // test.
    if (!process.waitForFinished(60000))
        return QStringLiteral("ERROR python did not finish");
    // Standard error is appended to standard output, so a Python traceback shows up in the failed
    // comparison instead of as an empty string. trimmed() drops the final newline that print adds.
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
}

// Runs unzip's integrity test in quiet mode. It passes only when unzip ends normally within 60
// seconds with exit code 0, so a crash or timeout counts as a failure.
bool unzipTest(const QString& zipPath)
{
    QProcess process;
    process.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), zipPath});
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Runs a worker to its end, answering item errors with `answer` ("abort", "retry",
// "ignore"); records the errors, the processed files and the progress. The job emits on
// its own thread: everything is received queued in the test's thread.
template <typename Worker>
struct Run
{
    // Each error is stored as its type, cast to int, and its text, in the order the worker emitted
    // them.
    QList<QPair<int, QString>> errors;
    QStringList processed;
    QList<int> progress;
    // What a restore said it left out.
    QList<QStringList> incomplete;
    // This is set only by the finished signal, so tests expect it to stay false after a fatal
    // error or an Abort.
    bool finished = false;
    // Chooses the answer to each item error when set.
    std::function<QString()> answerFor;

    // answer is taken by value so that answerFor can replace it error by error while the worker
    // runs.
    bool exec(Worker& worker, QString answer = QStringLiteral("ignore"))
    {
        // The connections are bound to this local object and end when exec returns. The lambdas
        // capture the locals by reference, and a signal delivered later could otherwise reach a
        // dead answer.
        QObject context;
        QObject::connect(&worker, &Worker::error, &context, [&](typename Worker::ErrorType type, const QString& text) {
            errors << qMakePair(int(type), text);
            // Only item errors wait for a reply. Fatal and other errors are recorded and left
            // unanswered.
            if (type != Worker::ItemError)
                return;
            if (answerFor)
                answer = answerFor();
            if (answer == "retry")
                worker.Retry();
            else if (answer == "abort")
                worker.Abort();
            else
                worker.Continue();
        });
        // The finished, processedFile and progressChanged signals come from the AbstractFileWorker
        // base, so a single connection covers both worker types.
        QObject::connect(&worker, &AbstractFileWorker::finished, &context, [&] { finished = true; });
        QObject::connect(&worker, &AbstractFileWorker::processedFile, &context,
                         [&](const QString& file) { processed << file; });
        QObject::connect(&worker, &AbstractFileWorker::progressChanged, &context, [&](int value) { progress << value; });
        // restoreIncomplete exists only on RestoreWorker. if constexpr drops this connect for
        // BackupWorker, so the template still compiles for both types.
        if constexpr (std::is_same<Worker, RestoreWorker>::value)
            QObject::connect(&worker, &RestoreWorker::restoreIncomplete, &context,
                             [&](const QStringList& skipped) { incomplete << skipped; });
        worker.start();
        // qWaitFor keeps the event loop turning while it waits, so the queued error signals arrive
        // and the worker gets its Retry, Abort or Continue. The run returns false if the thread
        // has not ended after 60 seconds.
        if (!QTest::qWaitFor([&] { return worker.getThread()->isFinished(); }, 60000))
            return false;
        worker.waitForFinished();
        // Signals queued just before the thread ended, finished among them, are delivered here,
        // before the caller reads the recorded results.
        QCoreApplication::processEvents();
        return true;
    }
};

// Creates a zip with these entries (name, data; a name ending in '/' is a folder).
bool makeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
    // mdCreate starts a new archive at the path.
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto& entry : entries) {
        QuaZipFile file(&zip);
        // Only a name is given for each entry. A trailing '/' makes QuaZip treat the entry as a
        // folder.
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)))
            return false;
        // A short write counts as failure, so a test never runs against an archive that is missing
        // data.
        if (file.write(entry.second) != entry.second.size())
            return false;
        file.close();
        // Closing the entry writes its local header data; QuaZip reports any failure there through
        // getZipError rather than through a return value.
        if (file.getZipError() != ZIP_OK)
            return false;
    }
    zip.close();
    // The central directory is written on close, so the archive is usable only if this last close
    // reports ZIP_OK.
    return zip.getZipError() == ZIP_OK;
}

// Builds the expected status file bytes with the same writer the restore uses, so the tests
// compare against it without depending on the file's format.
QByteArray statusText(bool successful)
{
    QByteArray text;
    RestoreWorker::writeRestoreStatus(&text, successful);
    return text;
}

// Type 2 is the source that names an archive file. restoreFromDatabase uses type 1 with a row id
// as the value instead. firmwareOnly defaults to 0; firmwareOnlyLeavesStatus passes 1.
BackupSource fileSource(const QString& path, int firmwareOnly = 0)
{
    BackupSource source;
    source.type = 2;
    source.firmwareOnly = firmwareOnly;
    source.value = path;
    return source;
}

} // namespace

class TestBackupRestore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void backupToFile();
    void backupToDatabase();
    void failedCopyKeepsOlderFile();
    void backupToFillingDisk_data();
    void backupToFillingDisk();
    void missingFileRetriedAndIgnored();
    void linkOutOfVolumeIsRefused();
    void numberedTemporaryFiles();

    void restoreReproducesTree();
    void restoreFromDatabase();
    void refusedEntryNames_data();
    void refusedEntryNames();
    void unsafeEntriesNeverLeaveVolume();
    void archiveWithoutFolderEntries();
    void damagedEntryKeepsOldFile();
    void firmwareOnlyLeavesStatus();
    void statusEntryNeverRestored();
    void statusFileNeverThroughLink_data();
    void statusFileNeverThroughLink();
    void statusFileStaysWholeWhenWriteFails();
    void partlyRefusedRestore_data();
    void partlyRefusedRestore();
    void abortOnFullVolumeSaysNothing();
    void stagingFilesOfOthersLeftAlone();
    void linkedParentNeverFollowed_data();
    void linkedParentNeverFollowed();
    void folderEntryReplacesFile();

    void manyBackupsListedAndDeleted();

private:
    // All tests share this folder. m_volume is built in it once and reused by every backup test,
    // so a test that adds a file to the volume removes it again.
    QTemporaryDir m_dir;
    QString m_volume;
};

void TestBackupRestore::initTestCase()
{
    // The folder was created when the fixture was constructed; if that failed, no test can run.
    QVERIFY(m_dir.isValid());
    m_volume = m_dir.filePath("volume");
    QVERIFY(FakeVolume::build(m_volume));
    // The configuration folder is made before the database is initialized. Every later
    // Config::db() call uses the database opened here.
    QDir().mkpath(Config::configLocation());
    QVERIFY(Config::initializeDb());
}

void TestBackupRestore::backupToFile()
{
    const QStringList paths = volumePaths(m_volume);
    // With location 2 the archive is written to info.filePath. The path passed as the third
    // constructor argument is not where the result lands.
    const QString target = m_dir.filePath("backup.zip");
    BackupInfo info;
    info.location = 2;
    info.hwid = 673;
    info.filePath = target;
    BackupWorker worker(m_volume, paths, m_dir.filePath("unused.zip"), info);
    Run<BackupWorker> run;
    QVERIFY(run.exec(worker));
    // value(0) returns an empty pair when there are no errors, so the failure message is safe to
    // build either way.
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.value(0).second));
    QVERIFY(run.finished);
    QCOMPARE(run.progress.last(), 100);
    // processedFile fires once per path, folders included, so the count equals the full walk.
    QCOMPARE(run.processed.size(), paths.size());

    const QStringList names = entryNames(m_volume, paths);
    // The comparison is exact, so the entry order, each CRC and each file's content must all agree
    // with the volume.
    QCOMPARE(pythonCheck(target, m_volume), names.join('\n'));
    QVERIFY(unzipTest(target));
    // No ".part" staging file is left beside the finished archive.
    QCOMPARE(stagingFilesOf(target, ".part"), QStringList());
    QVERIFY(names.contains("Empty folder/"));
    QVERIFY(names.contains("Model/Sub folder/deep.jsn"));
}

void TestBackupRestore::backupToDatabase()
{
    const QStringList paths = volumePaths(m_volume);
    BackupInfo info;
    info.location = 1;
    info.hwid = 675;
    info.name = "Before the flight";
    info.description = "two\nlines";
    BackupWorker worker(m_volume, paths, m_dir.filePath("db.zip"), info);
    DatabaseManager* db = Config::db();
    bool inserted = false;
    // The worker emits from its own thread. With this as context the slot runs queued in the
    // test's thread, which the QVERIFY inside checks.
    connect(&worker, &BackupWorker::insertBackupDbRequest, this,
            [&](int hwid, const QString& name, const QString& description, const QStringList& files,
                const QByteArray& bytes) {
                QVERIFY(QThread::currentThread() == thread());
                inserted = db->insertBackup(hwid, name, description, files, bytes);
            });
    Run<BackupWorker> run;
    QVERIFY(run.exec(worker));
    QVERIFY(run.errors.isEmpty());
    QVERIFY(run.finished);
    QVERIFY(inserted);
    // The temporary archive is gone.
    QCOMPARE(QDir(m_dir.path()).entryList({"*db.zip"}).size(), 0);

    const QVector<BackupData> backups = db->getBackups();
    QVERIFY(!backups.isEmpty());
    const BackupData stored = backups.first();
    QCOMPARE(stored.name, info.name);
    QCOMPARE(stored.hwid, 675);
    QStringList expected = entryNames(m_volume, paths);
    const QString archive = m_dir.filePath("fromdb.zip");
    // Writing the stored blob back to a file lets the same outside readers check it that checked
    // the file backup.
    QVERIFY(writeFile(archive, db->getBackupFileById(stored.id)));
    QCOMPARE(pythonCheck(archive, m_volume), expected.join('\n'));
    QVERIFY(unzipTest(archive));
    // The stored file list names folders without the '/' that zip folder entries carry, so the
    // expected names are trimmed before comparing.
    for (QString& name : expected) {
        if (name.endsWith('/'))
            name.chop(1);
    }
    QCOMPARE(db->getBackupFileListById(stored.id), expected);
}

void TestBackupRestore::failedCopyKeepsOlderFile()
{
    // The older content written here must survive a copy that fails.
    const QString target = m_dir.filePath("kept.zip");
    QVERIFY(writeFile(target, "the older backup"));
    BackupInfo info;
    info.location = 2;
    info.filePath = target;
    BackupWorker worker(m_volume, volumePaths(m_volume), m_dir.filePath("unused.zip"), info);
    Run<BackupWorker> run;
    {
        // The limit applies only inside this block. The archive grows past 20000 bytes, so its
        // write fails, and the checks below run after the limit has ended.
        FileSizeLimit limit(20000);
        QVERIFY(limit.isActive());
        QVERIFY(run.exec(worker));
    }
    QVERIFY(!run.finished);
    // Exactly one fatal error, naming the target, with nothing asked item by item.
    QCOMPARE(run.errors.size(), 1);
    QCOMPARE(run.errors.first().first, int(BackupWorker::FatalError));
    QVERIFY(run.errors.first().second.contains(target));
    QCOMPARE(readFile(target), QByteArray("the older backup"));
    // The partial ".part" file is removed even though the write failed.
    QCOMPARE(stagingFilesOf(target, ".part"), QStringList());
}

void TestBackupRestore::backupToFillingDisk_data()
{
    // Row values are location 1 for the database path and 2 for a file, matching
    // BackupInfo::location as the other tests use it.
    QTest::addColumn<int>("location"); // 1: the database, through a temporary archive; 2: a file
    QTest::addColumn<long long>("shownFree"); // the room the disk shows once full (-1: none)
    // The rows with 71 kB shown cover a disk that reports free room it cannot actually take; the
    // reason must still be "disk full".
    QTest::newRow("file") << 2 << -1LL;
    QTest::newRow("database") << 1 << -1LL;
    QTest::newRow("file, a little room shown") << 2 << 71LL * 1024;
    QTest::newRow("database, a little room shown") << 1 << 71LL * 1024;
}

// An archive that its disk has no room for. Removing the partial archive gives its room back,
// as on a real disk, so the reason must be read while the archive is still there: "disk full",
// never the file's own text. The older backup stays and nothing is left beside it.
void TestBackupRestore::backupToFillingDisk()
{
    QFETCH(int, location);
    QFETCH(long long, shownFree);
    // A folder of its own, so that the listing at the end sees only what this backup left behind.
    QTemporaryDir out;
    const QString target = out.filePath("radio.zip");
    QVERIFY(writeFile(target, "the older backup"));
    BackupInfo info;
    info.location = location;
    info.hwid = 673;
    info.filePath = target;
    BackupWorker worker(m_volume, volumePaths(m_volume), out.filePath("temporary.zip"), info);
    QObject receiver;
    int inserted = 0;
    connect(&worker, &BackupWorker::insertBackupDbRequest, &receiver, [&] { ++inserted; });
    Run<BackupWorker> run;
    {
        // The failing disk is active only inside this block. It takes 3000 bytes of writes under
        // out.path() before writes fail.
        failingdisk::Scope disk;
        failingdisk::FullDisk full;
        full.room = 3000;
        full.shownFree = shownFree;
        full.removalFreesRoom = true;
        QVERIFY(failingdisk::setFull(out.path(), full));
        QVERIFY(run.exec(worker));
    }
    // The message prefix depends on the location, but both rows must end in the same reason text.
    const QString failure = location == 2 ? "There was an error during creating backup file: " + target
                                          : QString("There was an error during creating backup in database. "
                                                    "Database might be corrupted. Try again later.");
    const QList<QPair<int, QString>> expected{{int(BackupWorker::FatalError), failure + "\nReason: disk full"}};
    QCOMPARE(run.errors, expected);
    QVERIFY(!run.finished);
    // No insert request is sent for a database backup whose archive failed.
    QCOMPARE(inserted, 0);
    QCOMPARE(readFile(target), QByteArray("the older backup"));
    // Hidden and system files are listed too, so neither the temporary archive nor a staging file
    // may remain beside radio.zip.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList({"radio.zip"}));
}

void TestBackupRestore::missingFileRetriedAndIgnored()
{
    const QString late = m_volume + "/Model/late.jsn";
    const QString gone = m_volume + "/Model/gone.jsn";
    // Only two files are missing when the run starts: late.jsn and gone.jsn.
    const QStringList paths = {m_volume + "/Config", m_volume + "/Config/Config.jsn", late, gone};
    const QString target = m_dir.filePath("retry.zip");
    BackupInfo info;
    info.location = 2;
    info.filePath = target;
    // An empty temporary path is given; a file backup does not need one.
    BackupWorker worker(m_volume, paths, QString(), info);
    Run<BackupWorker> run;
    int asked = 0;
    // late.jsn appears before the first Retry; gone.jsn is retried once, then ignored.
    run.answerFor = [&]() -> QString {
        ++asked;
        if (asked == 1)
            return writeFile(late, "late") ? "retry" : "abort";
        return asked == 2 ? "retry" : "ignore";
    };
    QVERIFY(run.exec(worker));
    // Removed from the shared volume so that later calls to volumePaths do not see it.
    QFile::remove(late);
    QVERIFY(run.finished);
    QCOMPARE(run.errors.size(), 3);
    QCOMPARE(run.errors.at(0).second, "Unable to open the file:\n" + late);
    QCOMPARE(run.errors.at(1).second, "Unable to open the file:\n" + gone);
    QCOMPARE(run.errors.at(2).second, "Unable to open the file:\n" + gone);
    // What the archive holds is what the stored file list names.
    QCOMPARE(worker.writtenFiles(), QStringList({"Config", "Config/Config.jsn", "Model/late.jsn"}));
    QVERIFY(unzipTest(target));
}

void TestBackupRestore::linkOutOfVolumeIsRefused()
{
    const QString outside = m_dir.filePath("secret.txt");
    QVERIFY(writeFile(outside, "not for the backup"));
    const QString link = m_volume + "/Model/link.jsn";
    // Clears a link left by an earlier interrupted run, because QFile::link does not overwrite an
    // existing file.
    QFile::remove(link);
    QVERIFY(QFile::link(outside, link));
    const QString target = m_dir.filePath("links.zip");
    BackupInfo info;
    info.location = 2;
    info.filePath = target;
    // The link sits between two ordinary paths, so the run must go on past the refused entry.
    BackupWorker worker(m_volume, {m_volume + "/Model", link, m_volume + "/Model/model1.jsn"}, QString(), info);
    Run<BackupWorker> run;
    QVERIFY(run.exec(worker, "ignore"));
    // The link is removed right after the run to keep the shared volume as it was built.
    QFile::remove(link);
    QCOMPARE(run.errors.size(), 1);
    QVERIFY(run.errors.first().second.endsWith("link.jsn"));
    QVERIFY(run.finished);
    // The refused link is not in the archive, and the content of the file it points to never
    // enters it either.
    QCOMPARE(worker.writtenFiles(), QStringList({"Model", "Model/model1.jsn"}));
    QCOMPARE(pythonCheck(target, m_volume), QString("Model/\nModel/model1.jsn"));
}

void TestBackupRestore::numberedTemporaryFiles()
{
    // The base name contains dots and dashes; only a two-digit prefix is added in front of the
    // file name.
    const QString base = m_dir.filePath("tmp/ZEVI-Corvo-A_5.3.zip");
    QVERIFY(QDir().mkpath(m_dir.filePath("tmp")));
    const QString first = BackupWorker::createNumberedFile(base);
    // The first file still exists, so the second call takes the next number, which shows each call
    // creates its file.
    const QString second = BackupWorker::createNumberedFile(base);
    QCOMPARE(QFileInfo(first).fileName(), QString("00_ZEVI-Corvo-A_5.3.zip"));
    QCOMPARE(QFileInfo(second).fileName(), QString("01_ZEVI-Corvo-A_5.3.zip"));
    QVERIFY(QFile::remove(first));
    // With 00 gone, the next call takes 00 again even though 01 exists: the lowest free number is
    // chosen, not the one after the highest.
    QCOMPARE(QFileInfo(BackupWorker::createNumberedFile(base)).fileName(), QString("00_ZEVI-Corvo-A_5.3.zip"));
}

void TestBackupRestore::restoreReproducesTree()
{
    const QString archive = m_dir.filePath("tree.zip");
    BackupInfo info;
    info.location = 2;
    info.filePath = archive;
    // A full backup of the shared volume, used as the source for both restores below.
    BackupWorker backup(m_volume, volumePaths(m_volume), QString(), info);
    Run<BackupWorker> backupRun;
    QVERIFY(backupRun.exec(backup));
    QVERIFY(backupRun.finished);

    // A freshly formatted volume: not even "Config".
    const QString fresh = m_dir.filePath("fresh");
    QVERIFY(QDir().mkpath(fresh));
    // fileSource uses type 2, a restore from the archive file.
    RestoreWorker restore(fresh, fileSource(archive));
    Run<RestoreWorker> run;
    QVERIFY(run.exec(restore));
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.value(0).second));
    QVERIFY(run.finished);
    QCOMPARE(run.incomplete.count(), 0);
    // A clean restore writes the status file as successful. It is removed afterwards so the diff
    // covers only the restored tree.
    QCOMPARE(readFile(fresh + "/Config/Backup.jsn"), statusText(true));
    QVERIFY(QFile::remove(fresh + "/Config/Backup.jsn"));
    QCOMPARE(FakeVolume::diff(m_volume, fresh), QString());

    // Again over the restored files: each is swapped, nothing is left beside them.
    QVERIFY(writeFile(fresh + "/Model/model1.jsn", "changed on the transmitter"));
    RestoreWorker again(fresh, fileSource(archive));
    Run<RestoreWorker> againRun;
    QVERIFY(againRun.exec(again));
    QVERIFY(againRun.finished);
    QVERIFY(QFile::remove(fresh + "/Config/Backup.jsn"));
    QCOMPARE(FakeVolume::diff(m_volume, fresh), QString());
    // The staging names used while swapping a file must all be gone after a clean restore.
    QDirIterator it(fresh, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QVERIFY2(!path.endsWith(".jsnew") && !path.endsWith(".jsold"), qPrintable(path));
    }
}

void TestBackupRestore::restoreFromDatabase()
{
    const QString archive = m_dir.filePath("small.zip");
    // The archive's folder entry "Config/" has no data. The stored file list names it without the
    // slash, as a backup does.
    QVERIFY(makeZip(archive, {{"Config/", {}}, {"Config/Config.jsn", FakeVolume::config(673)}, {"Model/a.jsn", "a"}}));
    DatabaseManager* db = Config::db();
    QVERIFY(db->insertBackup(673, "db", "", {"Config", "Config/Config.jsn", "Model/a.jsn"}, readFile(archive)));
    // getBackups returns the newest row first here, because the id read is the one just inserted.
    const int id = db->getBackups().first().id;

    const QString volume = m_dir.filePath("fromdb");
    QVERIFY(QDir().mkpath(volume));
    BackupSource source;
    source.type = 1;
    source.value = QString::number(id);
    RestoreWorker restore(volume, source);
    // The worker asks for the archive bytes by row id and waits. The reply gives the data, then
    // Continue lets the worker go on.
    connect(&restore, &RestoreWorker::requestBackupFromDb, this, [&](int backupId) {
        restore.setBackupData(db->getBackupFileById(backupId));
        restore.Continue();
    });
    Run<RestoreWorker> run;
    QVERIFY(run.exec(restore));
    QVERIFY(run.finished);
    QCOMPARE(readFile(volume + "/Model/a.jsn"), QByteArray("a"));

    // The row vanished between the choice and the restore.
    QVERIFY(db->deleteBackup(id));
    RestoreWorker vanished(volume, source);
    connect(&vanished, &RestoreWorker::requestBackupFromDb, this, [&](int backupId) {
        vanished.setBackupData(db->getBackupFileById(backupId));
        vanished.Continue();
    });
    Run<RestoreWorker> vanishedRun;
    QVERIFY(vanishedRun.exec(vanished));
    QVERIFY(!vanishedRun.finished);
    QCOMPARE(vanishedRun.errors.size(), 1);
    // One error ends the run, before any entry is restored.
    QCOMPARE(vanishedRun.errors.first().second, QString("There was an error during reading backup from database."));
}

void TestBackupRestore::refusedEntryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    // safeEntryPath returns the relative path to write, or an empty string to refuse the name.
    // Folders lose their trailing '/' and "." parts are dropped.
    QTest::newRow("plain") << "Model/a.jsn" << "Model/a.jsn";
    QTest::newRow("folder") << "Model/" << "Model";
    QTest::newRow("dot inside") << "Model/./a.jsn" << "Model/a.jsn";
    QTest::newRow("parent") << "../a.jsn" << "";
    QTest::newRow("parent inside") << "Model/../../a.jsn" << "";
    // Any ".." part is refused, even one that would resolve to a path inside the volume.
    QTest::newRow("parent that stays inside") << "Model/../a.jsn" << "";
    QTest::newRow("absolute") << "/etc/a" << "";
    QTest::newRow("drive letter") << "C:/a.jsn" << "";
    QTest::newRow("drive letter relative") << "c:a.jsn" << "";
    // A backslash is refused as it stands, so no platform can read it as a separator.
    QTest::newRow("backslash") << "Model\\..\\..\\a" << "";
    QTest::newRow("control character") << QString("Model/a\nb") << "";
    QTest::newRow("empty") << "" << "";
    // A name that reduces to nothing once "." is dropped is refused like an empty name.
    QTest::newRow("only a dot") << "./" << "";
}

void TestBackupRestore::refusedEntryNames()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(RestoreWorker::safeEntryPath(name), path);
}

void TestBackupRestore::unsafeEntriesNeverLeaveVolume()
{
    const QString base = m_dir.filePath("slip");
    const QString volume = base + "/volume";
    QVERIFY(QDir().mkpath(volume));
    // A link on the volume that points out of it.
    QVERIFY(QDir().mkpath(base + "/outside"));
    // A folder link named Linked points to a sibling of the volume, so "Linked/evil6.txt" would
    // land outside if the link were followed.
    QVERIFY(QFile::link(base + "/outside", volume + "/Linked"));
    const QString archive = m_dir.filePath("slip.zip");
    QVERIFY(makeZip(archive, {{"Config/Config.jsn", FakeVolume::config(673)},
                              {"../evil.txt", "x"},
                              {"Model/../../evil2.txt", "x"},
                              {"/tmp/evil3.txt", "x"},
                              {"C:/evil4.txt", "x"},
                              {"Model\\..\\..\\evil5.txt", "x"},
                              {"Linked/evil6.txt", "x"},
                              {"Model/good.jsn", "good"}}));
    RestoreWorker restore(volume, fileSource(archive));
    Run<RestoreWorker> run;
    QVERIFY(run.exec(restore, "ignore"));
    QVERIFY(run.finished);
    // Six entries are refused (the five unsafe names and the one under the link), each as an item
    // error answered with ignore.
    QCOMPARE(run.errors.size(), 6);
    for (const auto& error : run.errors)
        QVERIFY(error.second.startsWith("Unable to recover:\n"));
    QCOMPARE(readFile(volume + "/Model/good.jsn"), QByteArray("good"));
    QCOMPARE(QDir(base + "/outside").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // Nothing new appears beside the volume either: only the two folders made above.
    QCOMPARE(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"outside", "volume"}));
    QVERIFY(!QFile::exists("/tmp/evil3.txt"));
    QCOMPARE(run.incomplete.count(), 1);
    // The restore reports the refused entries once, as one list of six names.
    QCOMPARE(run.incomplete.first().size(), 6);
    // Not every entry is on the volume: the status stays unsuccessful.
    QCOMPARE(readFile(volume + "/Config/Backup.jsn"), statusText(false));
}

void TestBackupRestore::archiveWithoutFolderEntries()
{
    const QString volume = m_dir.filePath("nofolders");
    QVERIFY(QDir().mkpath(volume));
    const QString archive = m_dir.filePath("nofolders.zip");
    // No folder entries at all: the restore must create every parent folder from the file names
    // themselves.
    QVERIFY(makeZip(archive, {{"Config/Config.jsn", FakeVolume::config(673)},
                              {"Model/Sub/Deeper/deep.jsn", "deep"},
                              {"Audio/en/beep.wav", "beep"}}));
    RestoreWorker restore(volume, fileSource(archive));
    Run<RestoreWorker> run;
    QVERIFY(run.exec(restore));
    QVERIFY(run.errors.isEmpty());
    QVERIFY(run.finished);
    QCOMPARE(readFile(volume + "/Model/Sub/Deeper/deep.jsn"), QByteArray("deep"));
    QCOMPARE(readFile(volume + "/Audio/en/beep.wav"), QByteArray("beep"));
    QCOMPARE(readFile(volume + "/Config/Backup.jsn"), statusText(true));
}

void TestBackupRestore::damagedEntryKeepsOldFile()
{
    const QString archive = m_dir.filePath("damaged.zip");
    QVERIFY(makeZip(archive, {{"Config/Config.jsn", FakeVolume::config(673)},
                              {"Model/a.jsn", FakeVolume::content(5000, 7)},
                              {"Model/b.jsn", "b"}}));
    // Flip a byte of a.jsn's CRC in the central directory.
    QByteArray bytes = readFile(archive);
    int at = -1;
    // Every central header is visited, and at keeps the CRC offset of the header whose name
    // matches.
    for (int pos = bytes.indexOf("PK\x01\x02"); pos >= 0; pos = bytes.indexOf("PK\x01\x02", pos + 4)) {
        const int nameLength = uchar(bytes[pos + 28]) | (uchar(bytes[pos + 29]) << 8);
        if (bytes.mid(pos + 46, nameLength) == "Model/a.jsn")
            at = pos + 16;
    }
    // pos is at least 0, so a match always gives at least 16; -1 means the name was never found.
    QVERIFY(at > 0);
    bytes[at] = char(bytes[at] ^ 0x5a);
    QVERIFY(writeFile(archive, bytes));

    const QString volume = m_dir.filePath("damaged");
    // An older a.jsn sits on the volume; the entry failing its check must not replace it.
    QVERIFY(FakeVolume::writeFile(volume + "/Model/a.jsn", "the file before"));
    RestoreWorker restore(volume, fileSource(archive));
    Run<RestoreWorker> run;
    QVERIFY(run.exec(restore, "ignore"));
    // Only a.jsn fails; b.jsn is still restored after the ignored error.
    QCOMPARE(run.errors.size(), 1);
    QCOMPARE(run.errors.first().second, QString("Unable to recover:\nModel/a.jsn"));
    QCOMPARE(readFile(volume + "/Model/a.jsn"), QByteArray("the file before"));
    // Neither staging name of the refused file may remain beside it.
    QCOMPARE(stagingFilesOf(volume + "/Model/a.jsn", ".jsnew"), QStringList());
    QCOMPARE(stagingFilesOf(volume + "/Model/a.jsn", ".jsold"), QStringList());
    QCOMPARE(readFile(volume + "/Model/b.jsn"), QByteArray("b"));
    QCOMPARE(run.incomplete.count(), 1);
    QCOMPARE(run.incomplete.first(), QStringList({"Model/a.jsn"}));
    // An ignored entry leaves the status unsuccessful even though the run finished.
    QCOMPARE(readFile(volume + "/Config/Backup.jsn"), statusText(false));
}

void TestBackupRestore::firmwareOnlyLeavesStatus()
{
    const QString volume = m_dir.filePath("firmware");
    // The old status file holds plain text, so any rewrite of it would show.
    QVERIFY(FakeVolume::writeFile(volume + "/Config/Backup.jsn", "untouched"));
    const QString archive = m_dir.filePath("firmware.zip");
    QVERIFY(makeZip(archive, {{"update/", {}}, {"update/CORVOA.BIN", "firmware"}}));
    // A firmwareOnly value of 1 restores the entries but must leave the status file alone.
    RestoreWorker restore(volume, fileSource(archive, 1));
    Run<RestoreWorker> run;
    QVERIFY(run.exec(restore));
    QVERIFY(run.finished);
    QCOMPARE(readFile(volume + "/update/CORVOA.BIN"), QByteArray("firmware"));
    QCOMPARE(readFile(volume + "/Config/Backup.jsn"), QByteArray("untouched"));
}

void TestBackupRestore::statusEntryNeverRestored()
{
    const QString volume = m_dir.filePath("status");
    QVERIFY(QDir().mkpath(volume));
    const QString archive = m_dir.filePath("status.zip");
    // A status entry under another case is still recognized as the status file: it is skipped, and
    // the restore writes its own status instead.
    QVERIFY(makeZip(archive, {{"Config/Config.jsn", FakeVolume::config(673)}, {"CONFIG/backup.JSN", "stale"}}));
    RestoreWorker restore(volume, fileSource(archive));
    Run<RestoreWorker> run;
    QVERIFY(run.exec(restore));
    QVERIFY(run.finished);
    QCOMPARE(readFile(volume + "/Config/Backup.jsn"), statusText(true));
    // The skipped entry does not even create its folder under the archive's spelling.
    QVERIFY(!QFile::exists(volume + "/CONFIG"));
}

void TestBackupRestore::statusFileNeverThroughLink_data()
{
    QTest::addColumn<QString>("link"); // the name on the volume that is a link out of it
    QTest::addColumn<bool>("toFolder");
    QTest::newRow("status file") << "Config/Backup.jsn" << false;
    QTest::newRow("configuration folder") << "Config" << true;
}

void TestBackupRestore::statusFileNeverThroughLink()
{
    QFETCH(QString, link);
    QFETCH(bool, toFolder);
    // Each data row gets its own folder, named after the row tag with spaces replaced.
    const QString base = m_dir.filePath("statuslink/" + QString(QTest::currentDataTag()).replace(' ', '_'));
    const QString volume = base + "/volume";
    const QString outside = base + "/outside";
    QVERIFY(QDir().mkpath(volume + "/Config"));
    // For the folder case, the real Config is removed so the link can take its name; the outside
    // folder holds a Backup.jsn that following the link would overwrite.
    if (toFolder) {
        QVERIFY(QDir(volume).rmdir("Config"));
        QVERIFY(FakeVolume::writeFile(outside + "/Backup.jsn", "outside, not to be touched"));
    } else {
        QVERIFY(FakeVolume::writeFile(outside, "outside, not to be touched"));
    }
    QVERIFY(QFile::link(outside, volume + "/" + link));
    const QString archive = m_dir.filePath("statuslink.zip");
    QVERIFY(makeZip(archive, {{"Config/Config.jsn", FakeVolume::config(673)}, {"Model/a.jsn", "a"}}));

    RestoreWorker restore(volume, fileSource(archive));
    Run<RestoreWorker> run;
    QVERIFY(run.exec(restore));
    // The status must be written before any entry is restored; when it cannot be, the whole
    // restore stops with a fatal error.
    QVERIFY(!run.finished);
    QCOMPARE(run.errors.size(), 1);
    QCOMPARE(run.errors.first().first, int(RestoreWorker::FatalError));
    QCOMPARE(run.errors.first().second,
             QStringLiteral("Unable to create \"%1\" file. Can't proceed to restoration.").arg(volume + "/Config/Backup.jsn"));
    QCOMPARE(readFile(toFolder ? outside + "/Backup.jsn" : outside), QByteArray("outside, not to be touched"));
    // The link itself is neither replaced nor removed.
    QVERIFY(QFileInfo(volume + "/" + link).isSymLink());
    // Nothing restored before the status was written.
    QVERIFY(!QFileInfo::exists(volume + "/Model"));
}

void TestBackupRestore::statusFileStaysWholeWhenWriteFails()
{
    // A restore stopped at any point leaves a whole status file: here the write of the
    // status fails (a full volume), and the earlier status is still there.
    const QString volume = m_dir.filePath("statusfull");
    QVERIFY(FakeVolume::writeFile(volume + "/Config/Backup.jsn", statusText(true)));
    const QString archive = m_dir.filePath("statusfull.zip");
    QVERIFY(makeZip(archive, {{"Config/Config.jsn", FakeVolume::config(673)}}));
    RestoreWorker restore(volume, fileSource(archive));
    Run<RestoreWorker> run;
    {
        // Writes past 4 bytes fail while this block runs, so the new status cannot be written in
        // full.
        FileSizeLimit limit(4);
        QVERIFY(limit.isActive());
        QVERIFY(run.exec(restore));
    }
    QVERIFY(!run.finished);
    QCOMPARE(run.errors.size(), 1);
    QCOMPARE(run.errors.first().first, int(RestoreWorker::FatalError));
    QCOMPARE(readFile(volume + "/Config/Backup.jsn"), statusText(true));
    // The half-written status left no staging file in Config.
    QCOMPARE(QDir(volume + "/Config").entryList(QDir::Files), QStringList({"Backup.jsn"}));
}

void TestBackupRestore::partlyRefusedRestore_data()
{
    // Each errno is what writes return once the room is used. EIO counts as "disk full" only when
    // the entry is larger than the 71 kB the disk still shows.
    QTest::addColumn<int>("error"); // what every write gets once the volume's room is used
    QTest::addColumn<int>("soundSize"); // of the first entry the volume does not take whole
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("stops"); // the volume takes no other entry either: one message
    QTest::newRow("no space") << ENOSPC << 20000 << "disk full" << true;
    QTest::newRow("quota") << EDQUOT << 20000 << "disk full" << true;
    QTest::newRow("read-only") << EROFS << 20000 << "read-only disk" << true;
    // 200000 bytes is more than the 71 kB shown as free, so the I/O error is put down to a full
    // disk.
    QTest::newRow("input/output error, more than the room shown") << EIO << 200000 << "disk full" << true;
    QTest::newRow("input/output error within the room shown") << EIO << 20000 << qt_error_string(EIO) << true;
    // EFBIG concerns a file rather than the whole disk, so the restore goes on and asks about each
    // entry instead of stopping.
    QTest::newRow("file too large") << EFBIG << 20000 << qt_error_string(EFBIG) << false;
}

// A volume that stops taking writes while it still shows a little free room (71 kB), as a
// nearly full FAT volume does: a write is cut short and every write after it fails. The
// entry's message says why; a volume that takes nothing more stops the restore with one
// message; a failure of the file's own is asked about entry by entry, each with its reason.
// The files not taken stay as they were, nothing is left beside them and the status stays
// unsuccessful.
void TestBackupRestore::partlyRefusedRestore()
{
    QFETCH(int, error);
    QFETCH(int, soundSize);
    QFETCH(QString, reason);
    QFETCH(bool, stops);
    QTemporaryDir dir;
    const QString volume = dir.filePath("volume");
    const QString archive = dir.filePath("backup.zip");
    QVERIFY(makeZip(archive, {{"Config/", {}},
                              {"Config/Config.jsn", FakeVolume::config(673)},
                              {"Audio/", {}},
                              {"Audio/a.wav", FakeVolume::content(soundSize, 1)},
                              {"Audio/b.wav", FakeVolume::content(soundSize, 2)},
                              {"Model/", {}},
                              {"Model/m1.jsn", FakeVolume::content(3000, 3)},
                              {"Model/m2.jsn", FakeVolume::content(3000, 4)}}));
    // These four entries already exist on the volume with marked content, which must survive the
    // failed writes.
    const QStringList refused{"Audio/a.wav", "Audio/b.wav", "Model/m1.jsn", "Model/m2.jsn"};
    for (const QString& name : refused)
        QVERIFY(FakeVolume::writeFile(volume + "/" + name, "as before: " + name.toUtf8()));
    RestoreWorker restore(volume, fileSource(archive));
    Run<RestoreWorker> run;
    {
        failingdisk::Scope disk;
        failingdisk::FullDisk full;
        // Room for the status and the configuration; the first sound is cut short.
        full.room = 1000;
        // Every write past the 1000 bytes of room gets this errno.
        full.error = error;
        full.shownFree = 71 * 1024;
        QVERIFY(failingdisk::setFull(volume, full));
        QVERIFY(run.exec(restore, "ignore"));
    }
    // The message names the entry and ends with the reason from the data row.
    const auto message = [&](const QString& name) { return "Unable to recover:\n" + name + "\nReason: " + reason; };
    QList<QPair<int, QString>> expected;
    // A disk that takes nothing more gives one fatal error on the first sound; that sound is the
    // last entry reported as processed.
    if (stops) {
        expected << qMakePair(int(RestoreWorker::FatalError), message(refused.first()));
        QVERIFY(!run.finished);
        QCOMPARE(run.processed.last(), refused.first());
    } else {
        for (const QString& name : refused)
            expected << qMakePair(int(RestoreWorker::ItemError), message(name));
        QVERIFY(run.finished);
        // Each refused entry was ignored, and all four are reported in one incomplete list.
        QCOMPARE(run.incomplete, QList<QStringList>({refused}));
    }
    QCOMPARE(run.errors, expected);
    for (const QString& name : refused) {
        QCOMPARE(readFile(volume + "/" + name), "as before: " + name.toUtf8());
        QCOMPARE(stagingFilesOf(volume + "/" + name, ".jsnew"), QStringList());
        QCOMPARE(stagingFilesOf(volume + "/" + name, ".jsold"), QStringList());
    }
    // The configuration fit in the room and was restored.
    QCOMPARE(readFile(volume + "/Config/Config.jsn"), FakeVolume::config(673));
    QCOMPARE(readFile(volume + "/Config/Backup.jsn"), statusText(false));
}

// Abort while an entry goes onto a full volume: the entry stops for the Abort, and the
// full volume is not blamed for it with a box.
void TestBackupRestore::abortOnFullVolumeSaysNothing()
{
    QTemporaryDir dir;
    const QString volume = dir.filePath("volume");
    const QString archive = dir.filePath("backup.zip");
    QVERIFY(makeZip(archive, {{"Config/", {}},
                              {"Config/Config.jsn", FakeVolume::config(673)},
                              {"Model/m1.jsn", FakeVolume::content(3000, 3)}}));
    QVERIFY(FakeVolume::writeFile(volume + "/Model/m1.jsn", "as before"));
    RestoreWorker restore(volume, fileSource(archive));
    // The hook runs before each item. Aborting before item 2 stops the run while writes to the
    // full volume are failing.
    restore.setBeforeItemHook([&](int item) {
        if (item == 2)
            restore.Abort();
    });
    Run<RestoreWorker> run;
    {
        failingdisk::Scope disk;
        failingdisk::FullDisk full;
        full.room = 1000; // the status and the configuration, nothing more
        // The disk shows no free room at all, yet no full-disk message may appear for an entry
        // stopped by Abort.
        full.shownFree = 0;
        QVERIFY(failingdisk::setFull(volume, full));
        QVERIFY(run.exec(restore));
    }
    QVERIFY(!run.finished);
    // An Abort produces no error signal, not even for the write that was cut off.
    QCOMPARE(run.errors, (QList<QPair<int, QString>>()));
    QCOMPARE(readFile(volume + "/Model/m1.jsn"), QByteArray("as before"));
    QCOMPARE(stagingFilesOf(volume + "/Model/m1.jsn", ".jsnew"), QStringList());
}

// What lies beside the status file and a restored file under staging names: a running job's
// file and links (under the shared name of old and an ended job's name) stay untouched, an
// ended job's files go; the restore writes under names of its own.
void TestBackupRestore::stagingFilesOfOthersLeftAlone()
{
    const QString volume = m_dir.filePath("others");
    const QString outside = m_dir.filePath("others-outside.txt");
    QVERIFY(writeFile(outside, "outside, not to be touched"));
    QVERIFY(FakeVolume::writeFile(volume + "/Model/a.jsn", "the file before"));
    QVERIFY(QDir().mkpath(volume + "/Config"));
    // endedProcessId gives the id of a process that has already exited; the parent of the test is
    // still running, so its id stands for a live job.
    const QString dead = QString::number(ChildProcess::endedProcessId());
    const QString live = QString::number(qint64(::getppid()));
    const QString status = volume + "/Config/Backup.jsn";
    // These names are links to a file outside the volume. The plain ".jsnew" name and an ended
    // job's name must stay links, and the file they point to must not be written through them.
    const QStringList links{status + ".jsnew", stagingName(status, dead, 1, ".jsnew"), volume + "/Model/a.jsn.jsnew"};
    for (const QString& link : links)
        QVERIFY(QFile::link(outside, link));
    // Staging files of a running job: the restore must neither overwrite nor remove them.
    const QStringList running{stagingName(status, live, 2, ".jsnew"),
                              stagingName(volume + "/Model/a.jsn", live, 3, ".jsnew")};
    for (const QString& name : running)
        QVERIFY(writeFile(name, "a running job's"));
    // Staging files of an ended job: the restore removes them.
    const QStringList ended{stagingName(status, dead, 4, ".jsnew"), stagingName(volume + "/Model/a.jsn", dead, 5, ".jsnew")};
    for (const QString& name : ended)
        QVERIFY(writeFile(name, "an ended job's"));
    const QString archive = m_dir.filePath("others.zip");
    QVERIFY(makeZip(archive, {{"Config/Config.jsn", FakeVolume::config(673)}, {"Model/a.jsn", "restored"}}));

    RestoreWorker restore(volume, fileSource(archive));
    Run<RestoreWorker> run;
    QVERIFY(run.exec(restore));
    // None of the staging files or links beside the two targets causes an error; the restore
    // writes under names of its own.
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.value(0).second));
    QVERIFY(run.finished);
    QCOMPARE(readFile(status), statusText(true));
    QCOMPARE(readFile(volume + "/Model/a.jsn"), QByteArray("restored"));
    QCOMPARE(readFile(outside), QByteArray("outside, not to be touched"));
    for (const QString& link : links)
        QVERIFY2(QFileInfo(link).isSymLink(), qPrintable(link));
    for (const QString& name : running)
        QCOMPARE(readFile(name), QByteArray("a running job's"));
    for (const QString& name : ended)
        QVERIFY2(!QFileInfo::exists(name), qPrintable(name));
    // No ".jsold" file remains beside either swapped file.
    QCOMPARE(stagingFilesOf(status, ".jsold"), QStringList());
    QCOMPARE(stagingFilesOf(volume + "/Model/a.jsn", ".jsold"), QStringList());
}

void TestBackupRestore::linkedParentNeverFollowed_data()
{
    QTest::addColumn<QString>("entry");
    // Either the folder that is itself a link, or a link nested inside an ordinary folder.
    QTest::addColumn<QString>("linkAt");  // the volume's folder that links out of it
    QTest::newRow("file below a linked folder") << "Linked/evil.txt" << "Linked";
    QTest::newRow("folder below a linked folder") << "Linked/victim/" << "Linked";
    QTest::newRow("file deeper below") << "Linked/deeper/evil.txt" << "Linked";
    QTest::newRow("linked folder inside a folder") << "Model/Inner/victim/" << "Model/Inner";
    // Without a trailing '/', the entry is a file whose name matches the file in the outside
    // folder.
    QTest::newRow("file in a linked folder inside a folder") << "Model/Inner/victim" << "Model/Inner";
}

void TestBackupRestore::linkedParentNeverFollowed()
{
    QFETCH(QString, entry);
    QFETCH(QString, linkAt);
    const QString base = m_dir.filePath("linkedparent/" + QString(QTest::currentDataTag()).replace(' ', '_'));
    const QString volume = base + "/volume";
    const QString outside = base + "/outside";
    // Outside the volume: a file named like the entry's last part, which must survive.
    QVERIFY(FakeVolume::writeFile(outside + "/victim", "outside, not to be touched"));
    // The link's parent folder is made first; for "Model/Inner" that is Model.
    QVERIFY(QDir().mkpath(QFileInfo(volume + "/" + linkAt).absolutePath()));
    QVERIFY(QFile::link(outside, volume + "/" + linkAt));
    const QString archive = m_dir.filePath("linkedparent.zip");
    QVERIFY(makeZip(archive, {{"Config/Config.jsn", FakeVolume::config(673)},
                              {entry, entry.endsWith('/') ? QByteArray() : QByteArray("evil")},
                              {"Model/good.jsn", "good"}}));
    RestoreWorker restore(volume, fileSource(archive));
    Run<RestoreWorker> run;
    QVERIFY(run.exec(restore, "ignore"));
    QVERIFY(run.finished);
    QCOMPARE(run.errors.size(), 1);
    QCOMPARE(run.errors.first().second, "Unable to recover:\n" + entry);
    // The outside folder still holds only its one file, with its content unchanged.
    QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"victim"}));
    QCOMPARE(readFile(outside + "/victim"), QByteArray("outside, not to be touched"));
    QCOMPARE(readFile(volume + "/Model/good.jsn"), QByteArray("good"));
    // The link remains a link; the restore neither replaces nor removes it.
    QVERIFY(QFileInfo(volume + "/" + linkAt).isSymLink());
}

void TestBackupRestore::folderEntryReplacesFile()
{
    const QString volume = m_dir.filePath("folderfile");
    // A plain file sits where the archive has the Model folder.
    QVERIFY(FakeVolume::writeFile(volume + "/Model", "a file where a folder belongs"));
    const QString archive = m_dir.filePath("folderfile.zip");
    QVERIFY(makeZip(archive, {{"Config/Config.jsn", FakeVolume::config(673)}, {"Model/", {}}, {"Model/a.jsn", "a"}}));
    RestoreWorker restore(volume, fileSource(archive));
    Run<RestoreWorker> run;
    QVERIFY(run.exec(restore));
    QVERIFY(run.finished);
    // The file was replaced by the folder, so the entry below it could be written.
    QCOMPARE(readFile(volume + "/Model/a.jsn"), QByteArray("a"));
}

void TestBackupRestore::manyBackupsListedAndDeleted()
{
    DatabaseManager* db = Config::db();
    // Every earlier row is cleared, so the counts below cover only the 300 inserted here.
    for (const BackupData& backup : db->getBackups())
        QVERIFY(db->deleteBackup(backup.id));
    // All 300 inserts run in one transaction, which is committed once.
    QVERIFY(db->database().transaction());
    for (int i = 0; i < 300; ++i)
        QVERIFY(db->insertBackup(i % 2 ? 673 : 1, QStringLiteral("backup %1").arg(i), "", {"a"}, QByteArray(i + 1, 'x')));
    QVERIFY(db->database().commit());

    BackupsModel model;
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.refresh();
    // refresh reads all 300 rows, not only the first batch the query returns.
    QCOMPARE(model.rowCount(), 300);
    // Row 0 is i = 0, whose hwid 1 has no known name; row 1 is i = 1, hwid 673. The model keeps
    // insertion order.
    QCOMPARE(model.index(0, BackupsModel::ColumnHwid).data().toString(), QString("Unknown Transmitter"));
    QCOMPARE(model.index(1, BackupsModel::ColumnHwid).data().toString(), QString("ZEVI Corvo-A"));
    QCOMPARE(model.index(299, BackupsModel::ColumnName).data().toString(), QString("backup 299"));
    // Qt::UserRole gives the size as a number rather than as display text.
    QCOMPARE(model.index(299, BackupsModel::ColumnSize).data(Qt::UserRole).toLongLong(), 300LL);
    QCOMPARE(model.headerData(BackupsModel::ColumnDate, Qt::Horizontal).toString(), QString("Creation date"));

    // One in the middle, past the first batch SQLite hands out.
    const int id = model.index(280, BackupsModel::ColumnId).data().toInt();
    QVERIFY(model.removeRows(280, 1));
    QCOMPARE(model.rowCount(), 299);
    QVERIFY(db->getBackupFileById(id).isEmpty());
    // After the removal there are 299 rows (0 to 298), so row 299 is out of range. A negative row
    // and a count of 0 are refused too.
    QVERIFY(!model.removeRows(299, 1));
    QVERIFY(!model.removeRows(-1, 1));
    QVERIFY(!model.removeRows(0, 0));

    // The rest at once.
    QVERIFY(model.removeRows(0, 299));
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(db->getBackups().size(), 0);
    // refresh resets the model once, and each of the two removals adds at least one more reset.
    QVERIFY(reset.count() >= 3);
}

// This builds a QCoreApplication with no GUI, whose event loop carries the workers' queued
// signals.
QTEST_GUILESS_MAIN(TestBackupRestore)
#include "tst_backuprestore.moc"
