// Replacing a file in one step: the new content arrives whole or the old file stays as
// it was, also when the disk fills up in the middle, and the caller learns of it; writers
// of the same file (in one process or in two) never take each other's staging file.

#include <QtTest>

#include <QTemporaryDir>

#include <memory>

#include <sys/file.h>
#include <unistd.h>

#include "childprocess.h"
#include "errorcode.h"
#include "filereplacer.h"
#include "filesizelimit.h"
#include "json.h"
#include "json_fs.h"
#include "jsonsavefile.h"
#include "stagingfile.h"
#include "stagingfiles.h"
#include "testfiles.h"

class TestFileReplacer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void replacesWhole_data();
    void replacesWhole();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void cancelAndDropKeepOldFile();
    void missingFolderFailsAtOpen();
    void linkAndPermissionsKept();
    void stagingNameNeverFollowed_data();
    void stagingNameNeverFollowed();
    void twoWritersNeverShareAStagingFile();
    void staleStagingFiles_data();
    void staleStagingFiles();
    void heldNamesOfThisProcessStay();
    void assignedNamesHeld_data();
    void assignedNamesHeld();
    void movedAsideFiles_data();
    void movedAsideFiles();
    void otherProcessMidSaveIsLeftAlone();
    void killedWriterLeavesTheOldFile();
    void devicesWrittenNeverReplaced();
    void jsonSaveFullDisk();

private:
    QString path(const QString& name = QStringLiteral("target.jsn")) const { return m_dir->filePath(name); }
    QStringList leftovers() const
    {
        return QDir(m_dir->path()).entryList({QStringLiteral("*") + FileReplacer::kSuffix}, QDir::Files);
    }

    QScopedPointer<QTemporaryDir> m_dir;
};

namespace {

const QByteArray kOld = "the user's old file\n";

QByteArray payload(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

} // namespace

void TestFileReplacer::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestFileReplacer::replacesWhole_data()
{
    QTest::addColumn<bool>("oldFile");
    QTest::addColumn<int>("size");
    QTest::newRow("new file") << false << 100;
    QTest::newRow("over an old file") << true << 100;
    QTest::newRow("empty content") << true << 0;
    QTest::newRow("large, in pieces") << true << 3 * 1024 * 1024 + 7;
}

void TestFileReplacer::replacesWhole()
{
    QFETCH(bool, oldFile);
    QFETCH(int, size);
    if (oldFile)
        QVERIFY(writeFile(path(), kOld));
    const QByteArray data = payload(size);
    FileReplacer out(path());
    QVERIFY(out.open());
    for (int at = 0; at < size; at += 65536)
        QCOMPARE(out.write(data.mid(at, 65536)), qint64(qMin(65536, size - at)));
    // Until the commit the old file is all there is.
    QCOMPARE(QFile::exists(path()), oldFile);
    if (oldFile)
        QCOMPARE(readFile(path()), kOld);
    QVERIFY2(out.commit(), qPrintable(out.errorString()));
    QCOMPARE(readFile(path()), data);
    QCOMPARE(leftovers(), QStringList());
}

void TestFileReplacer::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("size");
    QTest::newRow("no room at all") << 0 << 10;
    QTest::newRow("room for part") << 100 << 1000;
    QTest::newRow("one byte short") << 4095 << 4096;
    QTest::newRow("past a buffer") << 5000 << 200000;
}

void TestFileReplacer::fullDiskKeepsOldFile()
{
    QFETCH(int, limit);
    QFETCH(int, size);
    QVERIFY(writeFile(path(), kOld));
    bool committed = true;
    QString error;
    {
        FileSizeLimit full(rlim_t(limit) + 0);
        QVERIFY(full.isActive());
        FileReplacer out(path());
        QVERIFY(out.open());
        out.write(payload(size));
        committed = out.commit();
        error = out.errorString();
    }
    QVERIFY(!committed);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readFile(path()), kOld);
    QCOMPARE(leftovers(), QStringList());
}

void TestFileReplacer::cancelAndDropKeepOldFile()
{
    QVERIFY(writeFile(path(), kOld));
    {
        FileReplacer out(path());
        QVERIFY(out.open());
        out.write(payload(5000));
        out.cancel();
        QVERIFY(!out.commit());
    }
    QCOMPARE(readFile(path()), kOld);
    {
        // Gone without a commit: the same.
        FileReplacer out(path());
        QVERIFY(out.open());
        out.write(payload(5000));
    }
    QCOMPARE(readFile(path()), kOld);
    QCOMPARE(leftovers(), QStringList());
}

void TestFileReplacer::missingFolderFailsAtOpen()
{
    FileReplacer out(m_dir->filePath(QStringLiteral("no/such/folder/file.jsn")));
    QVERIFY(!out.open());
    QVERIFY(!out.errorString().isEmpty());
    QCOMPARE(out.write("x"), qint64(-1));
    QVERIFY(!out.commit());
}

void TestFileReplacer::linkAndPermissionsKept()
{
    QVERIFY(writeFile(path(QStringLiteral("real.jsn")), kOld));
    QVERIFY(QFile::setPermissions(path(QStringLiteral("real.jsn")), QFile::ReadOwner | QFile::WriteOwner));
    const QFile::Permissions permissions = QFile::permissions(path(QStringLiteral("real.jsn")));
    QVERIFY(QFile::link(path(QStringLiteral("real.jsn")), path(QStringLiteral("link.jsn"))));
    FileReplacer out(path(QStringLiteral("link.jsn")));
    QVERIFY(out.open());
    out.write("new");
    QVERIFY(out.commit());
    QVERIFY(QFileInfo(path(QStringLiteral("link.jsn"))).isSymLink());
    QCOMPARE(readFile(path(QStringLiteral("real.jsn"))), QByteArray("new"));
    QCOMPARE(QFile::permissions(path(QStringLiteral("real.jsn"))), permissions);
    QVERIFY(!(permissions & QFile::ReadOther));
}

// Something already under the name a replacer tries first (a link planted there, a file
// of someone else's): never written through nor removed; the replacer takes another name.
void TestFileReplacer::stagingNameNeverFollowed_data()
{
    QTest::addColumn<bool>("link");
    QTest::newRow("someone's file") << false;
    QTest::newRow("link out") << true;
}

void TestFileReplacer::stagingNameNeverFollowed()
{
    QFETCH(bool, link);
    QVERIFY(writeFile(path(), kOld));
    const QString outside = path(QStringLiteral("outside.txt"));
    QVERIFY(writeFile(outside, "not yours\n"));
    FileReplacer out(path());
    const QString taken = out.temporaryFileName();
    QVERIFY(taken.endsWith(FileReplacer::kSuffix));
    if (link)
        QVERIFY(QFile::link(outside, taken));
    else
        QVERIFY(writeFile(taken, "someone's half file"));
    QVERIFY2(out.open(), qPrintable(out.errorString()));
    QVERIFY(out.temporaryFileName() != taken);
    out.write("new");
    QVERIFY2(out.commit(), qPrintable(out.errorString()));
    QCOMPARE(readFile(path()), QByteArray("new"));
    QCOMPARE(readFile(outside), QByteArray("not yours\n"));
    QCOMPARE(QFileInfo(taken).isSymLink(), link);
    if (!link)
        QCOMPARE(readFile(taken), QByteArray("someone's half file"));
}

// Two writers of one file at the same time: each commits its own whole content (the
// second one last), neither fails, nothing is left beside the file.
void TestFileReplacer::twoWritersNeverShareAStagingFile()
{
    QVERIFY(writeFile(path(), kOld));
    const QByteArray first = payload(200000);
    const QByteArray second = QByteArray(150000, 'S');
    FileReplacer a(path());
    QVERIFY(a.open());
    QCOMPARE(a.write(first.left(100000)), qint64(100000));
    FileReplacer b(path());
    QVERIFY(b.open());
    QCOMPARE(b.write(second.left(50000)), qint64(50000));
    QCOMPARE(a.write(first.mid(100000)), qint64(100000));
    QVERIFY2(a.commit(), qPrintable(a.errorString()));
    QCOMPARE(readFile(path()), first);
    QCOMPARE(b.write(second.mid(50000)), qint64(100000));
    QVERIFY2(b.commit(), qPrintable(b.errorString()));
    QCOMPARE(readFile(path()), second);
    QCOMPARE(leftovers(), QStringList());
}

// What lies beside the file under a staging name when it is saved: only the files of
// writers that are provably gone (their process ended, or it is this one and no job holds
// the name; nobody holds their lock) go, and only under names exactly of the form writers
// make, with the program's mark: the user's look-alikes and older runs' unmarked names stay.
void TestFileReplacer::staleStagingFiles_data()
{
    const QString dead = QString::number(ChildProcess::endedProcessId());
    const QString live = QString::number(qint64(::getppid()));
    const QString own = QString::number(QCoreApplication::applicationPid());
    const QString target = QStringLiteral("target.jsn");
    const QString save = QLatin1String(FileReplacer::kSuffix);
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // file, locked file, link or folder
    QTest::addColumn<bool>("removed");
    QTest::newRow("ended writer") << stagingName(target, dead, 7, save) << "file" << true;
    QTest::newRow("ended writer, staging of a staging file")
        << stagingName(stagingName(target, dead, 3, ".zknew"), dead, 4, save) << "file" << true;
    QTest::newRow("running writer") << stagingName(target, live, 7, save) << "file" << false;
    QTest::newRow("ended number, locked (a writer elsewhere)") << stagingName(target, dead, 8, save) << "locked file"
                                                             << false;
    QTest::newRow("ended writer's name, a link") << stagingName(target, dead, 9, save) << "link" << false;
    QTest::newRow("ended writer's name, a folder") << stagingName(target, dead, 10, save) << "folder" << false;
    QTest::newRow("no writer's name") << "target.jsn.xkadrel-" + dead + "-1.zksave" << "file" << false;
    QTest::newRow("the shared name of old") << "target.jsn.zksave" << "file" << false;
    QTest::newRow("another file's") << stagingName("other.jsn", dead, 1, save) << "file" << false;
    QTest::newRow("another kind") << stagingName(target, dead, 1, ".zkdownload") << "file" << false;
    QTest::newRow("this process, a stopped writer's") << stagingName(target, own, 900001, save) << "file" << true;
    QTest::newRow("this process, staging of a stopped writer's staging file")
        << stagingName(stagingName(target, own, 900002, ".zknew"), own, 900003, save) << "file" << true;
    QTest::newRow("marked, a date: no process has that number") << "target.jsn.kadrel-20240612-1.zksave" << "file"
                                                                << false;
    QTest::newRow("marked, a number with a leading zero") << "target.jsn.kadrel-0" + dead + "-7.zksave" << "file"
                                                          << false;
    QTest::newRow("marked, no number after the process") << "target.jsn.kadrel-" + dead + ".zksave" << "file" << false;
    QTest::newRow("staging of a name not a writer's") << "target.jsn.x.kadrel-" + dead + "-4.zksave" << "file" << false;
    QTest::newRow("staging of a name beyond the process numbers")
        << "target.jsn.kadrel-20240612-1.zknew.kadrel-" + dead + "-4.zksave" << "file" << false;
    QTest::newRow("staging of an unmarked name") << "target.jsn." + dead + "-3.zknew.kadrel-" + dead + "-4.zksave"
                                                 << "file" << false;
    // Names without the mark: the user's own files that look like the form writers make,
    // and what older runs left; none is taken for a writer's.
    QTest::newRow("a year and month") << "target.jsn.2023-11.zksave" << "file" << false;
    QTest::newRow("another year and month") << "target.jsn.1998-4.zksave" << "file" << false;
    QTest::newRow("a date") << "target.jsn.20240612-1.zksave" << "file" << false;
    QTest::newRow("a date with dashes") << "target.jsn.2024-06-12.zksave" << "file" << false;
    QTest::newRow("a version") << "target.jsn.2-1.zksave" << "file" << false;
    QTest::newRow("a version with a prefix") << "target.jsn.v2." + dead + "-06.zksave" << "file" << false;
    QTest::newRow("a version of three numbers") << "target.jsn.1.4-2.zksave" << "file" << false;
    QTest::newRow("the mark's word alone") << "target.jsn.kadrel-2023.zksave" << "file" << false;
    QTest::newRow("an older run's name, ended") << "target.jsn." + dead + "-7.zksave" << "file" << false;
    QTest::newRow("an older run's staging of a staging file")
        << "target.jsn." + dead + "-3.zknew." + dead + "-4.zksave" << "file" << false;
    QTest::newRow("unmarked, with this process's number") << "target.jsn." + own + "-900005.zksave" << "file"
                                                          << false;
}

// The files of this process's own running jobs stay: a staging file being written (locked)
// and a file waiting under a held name for its rename (not locked); a copy of the name
// holds it too. Once the last holder lets it go, a file left under it is stale.
void TestFileReplacer::heldNamesOfThisProcessStay()
{
    QVERIFY(writeFile(path(), kOld));
    auto held = std::make_unique<StagingName>(path(), QLatin1String(FileReplacer::kSuffix));
    QVERIFY(writeFile(held->path(), "waiting for its rename"));
    StagingName copy = *held;
    StagingFile writing(path(), QLatin1String(FileReplacer::kSuffix));
    QFile file;
    QVERIFY(writing.open(&file, QIODevice::WriteOnly));
    QVERIFY(file.write("being written") > 0 && file.flush());
    const auto save = [this](const QByteArray& content) {
        FileReplacer out(path());
        return out.open() && out.write(content) == content.size() && out.commit();
    };
    QVERIFY(save("first"));
    held.reset();
    QVERIFY(save("second"));
    QCOMPARE(readFile(copy.path()), QByteArray("waiting for its rename"));
    QCOMPARE(readFile(writing.fileName()), QByteArray("being written"));

    const QString left = copy.path();
    copy = StagingName();
    QVERIFY(save("third"));
    QVERIFY(!QFileInfo::exists(left));
    QCOMPARE(readFile(writing.fileName()), QByteArray("being written"));
    QCOMPARE(readFile(path()), QByteArray("third"));
}

// A name given by assignment is held as a constructed one is (an app install keeps its
// queued downloads and the files it moves aside only so), while the name it had before is
// let go: a file waiting under the name survives the clean-up of another job of this
// process, a file under the name let go does not.
void TestFileReplacer::assignedNamesHeld_data()
{
    QTest::addColumn<bool>("move");
    QTest::newRow("copy-assigned") << false;
    QTest::newRow("move-assigned") << true;
}

void TestFileReplacer::assignedNamesHeld()
{
    QFETCH(bool, move);
    const QString suffix = QLatin1String(FileReplacer::kSuffix);
    QVERIFY(writeFile(path(), kOld));
    const auto otherJobSaves = [this] {
        FileReplacer out(path());
        return out.open() && out.write("saved") == 5 && out.commit();
    };
    const auto assign = [move](StagingName& to, StagingName& from) {
        if (move)
            to = std::move(from);
        else
            to = from;
    };

    StagingName waiting; // a queued download's, named once it is queued
    {
        StagingName made(path(), suffix);
        assign(waiting, made);
    }
    QVERIFY(!waiting.isNull());
    QVERIFY(writeFile(waiting.path(), "downloaded, waiting for its move"));
    QVERIFY(otherJobSaves());
    QCOMPARE(readFile(waiting.path()), QByteArray("downloaded, waiting for its move"));

    // Given another name: that one is held, the one before let go.
    const QString before = waiting.path();
    {
        StagingName next(path(), suffix);
        assign(waiting, next);
    }
    QVERIFY(waiting.path() != before);
    QVERIFY(writeFile(waiting.path(), "the next download"));
    QVERIFY(otherJobSaves());
    QVERIFY2(!QFileInfo::exists(before), qPrintable(before));
    QCOMPARE(readFile(waiting.path()), QByteArray("the next download"));

    // Given the name it holds, or that of another holder of it: still held.
    StagingName& same = waiting;
    waiting = same;
    StagingName second = waiting;
    assign(waiting, second);
    second = StagingName();
    QVERIFY(otherJobSaves());
    QCOMPARE(readFile(waiting.path()), QByteArray("the next download"));

    // Given no name: the last one is let go.
    const QString last = waiting.path();
    StagingName none;
    assign(waiting, none);
    QVERIFY(waiting.isNull());
    QVERIFY(otherJobSaves());
    QVERIFY2(!QFileInfo::exists(last), qPrintable(last));
    QCOMPARE(readFile(path()), QByteArray("saved"));
}

// An old file a stopped job moved aside goes once its target is there again (whole: put
// there by a rename); without the target it is the only copy and stays.
void TestFileReplacer::movedAsideFiles_data()
{
    const QString dead = QString::number(ChildProcess::endedProcessId());
    const QString live = QString::number(qint64(::getppid()));
    const QString own = QString::number(QCoreApplication::applicationPid());
    const QString target = QStringLiteral("target.jsn");
    const QString old = QStringLiteral(".jsold");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("targetThere");
    QTest::addColumn<bool>("removed");
    QTest::newRow("ended job, target there") << stagingName(target, dead, 1, old) << true << true;
    QTest::newRow("stopped job of this process, target there") << stagingName(target, own, 900004, old) << true
                                                               << true;
    QTest::newRow("running job") << stagingName(target, live, 2, old) << true << false;
    QTest::newRow("ended job, target missing") << stagingName(target, dead, 3, old) << false << false;
    QTest::newRow("not a job's name") << "target.jsn.20240612-1.jsold" << true << false;
    QTest::newRow("a year and month") << "target.jsn.2023-11.jsold" << true << false;
    QTest::newRow("an older run's, without the mark") << "target.jsn." + dead + "-3.jsold" << true << false;
}

void TestFileReplacer::movedAsideFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, targetThere);
    QFETCH(bool, removed);
    if (targetThere)
        QVERIFY(writeFile(path(), "the new file"));
    QVERIFY(writeFile(path(name), kOld));
    StagingFile::removeStaleAside(path(), QStringLiteral(".jsold"));
    QCOMPARE(QFileInfo::exists(path(name)), !removed);
    QCOMPARE(readFile(path()), targetThere ? QByteArray("the new file") : QByteArray("<missing>"));
}

void TestFileReplacer::staleStagingFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, removed);
    QVERIFY(!name.contains("-0-")); // a process number was found
    QVERIFY(writeFile(path(), kOld));
    const QString outside = path(QStringLiteral("outside.txt"));
    QVERIFY(writeFile(outside, "not yours\n"));
    const QString beside = path(name);
    QFile locked(beside);
    if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(outside, beside));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(beside));
    } else {
        QVERIFY(writeFile(beside, "half a file"));
        if (kind == QLatin1String("locked file")) {
            QVERIFY(locked.open(QIODevice::ReadOnly));
            QCOMPARE(::flock(locked.handle(), LOCK_EX | LOCK_NB), 0);
        }
    }
    FileReplacer out(path());
    QVERIFY2(out.open(), qPrintable(out.errorString()));
    out.write("new");
    QVERIFY2(out.commit(), qPrintable(out.errorString()));
    QCOMPARE(readFile(path()), QByteArray("new"));
    QCOMPARE(QFileInfo::exists(beside) || QFileInfo(beside).isSymLink(), !removed);
    QCOMPARE(readFile(outside), QByteArray("not yours\n"));
    if (kind == QLatin1String("file") && !removed)
        QCOMPARE(readFile(beside), QByteArray("half a file"));
}

// Another copy of the program in the middle of saving the same file: a save here neither
// removes nor takes its staging file, and its commit then goes through whole.
void TestFileReplacer::otherProcessMidSaveIsLeftAlone()
{
    QVERIFY(writeFile(path(), kOld));
    QProcess other;
    QVERIFY(ChildProcess::startSelf(&other, {QStringLiteral("--hold"), path()}));
    const qint64 pid = other.processId();
    const QString staging = ChildProcess::readLine(&other);
    QVERIFY2(staging.endsWith(FileReplacer::kSuffix), qPrintable(staging));
    QVERIFY(QFileInfo::exists(staging));
    for (int i = 0; i < 3; ++i) {
        FileReplacer out(path());
        QVERIFY(out.open());
        out.write("saved here " + QByteArray::number(i));
        QVERIFY2(out.commit(), qPrintable(out.errorString()));
        QCOMPARE(readFile(path()), "saved here " + QByteArray::number(i));
        QCOMPARE(readFile(staging), QByteArray("the other's first half|"));
    }
    other.write("commit\n");
    QCOMPARE(ChildProcess::readLine(&other), QStringLiteral("committed"));
    QVERIFY(other.waitForFinished(ChildProcess::kTimeoutMs));
    const QString ended = ChildProcess::exitProblem(other, pid);
    QVERIFY2(ended.isEmpty(), qPrintable(ended));
    QCOMPARE(readFile(path()), QByteArray("the other's first half|the other's second half\n"));
    QCOMPARE(leftovers(), QStringList());
}

// A writer killed in the middle of a save: the file stays as it was, whole; the staging
// file it left goes with the next save.
void TestFileReplacer::killedWriterLeavesTheOldFile()
{
    QVERIFY(writeFile(path(), kOld));
    QProcess other;
    QVERIFY(ChildProcess::startSelf(&other, {QStringLiteral("--hold"), path()}));
    const QString staging = ChildProcess::readLine(&other);
    QVERIFY2(staging.endsWith(FileReplacer::kSuffix), qPrintable(staging));
    const qint64 pid = other.processId();
    other.kill();
    QVERIFY(other.waitForFinished(ChildProcess::kTimeoutMs));
    QCOMPARE(other.exitStatus(), QProcess::CrashExit);
    QCOMPARE(readFile(path()), kOld);
    QCOMPARE(leftovers(), QStringList({QFileInfo(staging).fileName()}));
    QCOMPARE(StagingFile::writerOf(staging, path(), FileReplacer::kSuffix), pid);
    if (ChildProcess::isRunning(pid))
        QSKIP("the killed writer's process number is in use again already");

    FileReplacer out(path());
    QVERIFY(out.open());
    out.write("new");
    QVERIFY(out.commit());
    QCOMPARE(readFile(path()), QByteArray("new"));
    QCOMPARE(leftovers(), QStringList());
}

// A device is written straight, never renamed over; a folder is refused.
void TestFileReplacer::devicesWrittenNeverReplaced()
{
    for (const char* device : {"/dev/null", "/dev/full"}) {
        const QString path = QLatin1String(device);
        if (!QFileInfo::exists(path))
            continue;
        FileReplacer out(path);
        QVERIFY(out.open());
        out.write(payload(100));
        QCOMPARE(out.commit(), path == QLatin1String("/dev/null"));
        QVERIFY(!QFileInfo(path).isFile());
        const QString name = QFileInfo(path).fileName();
        QCOMPARE(QDir(QStringLiteral("/dev")).entryList({name + QStringLiteral(".*") + FileReplacer::kSuffix}),
                 QStringList());
    }
    FileReplacer folder(m_dir->path());
    QVERIFY(!folder.open());
    QVERIFY(!folder.commit());
    QVERIFY(QFileInfo(m_dir->path()).isDir());
}

// The settings, the layouts and the exported layouts are written through JsonSaveFile: on
// a full disk it reports the failure and the old file stays.
void TestFileReplacer::jsonSaveFullDisk()
{
    QVERIFY(writeFile(path(), kOld));
    ErrorCode result = ERR_OK;
    {
        FileSizeLimit full(8);
        JsonSaveFile file(path());
        Json json;
        json.openFile(WriteBuffer, file.device());
        json.openObject();
        json.openObjectVar("Opendir");
        json.addString(payload(300).constData());
        json.closeObjectVar();
        json.closeObject();
        result = file.commit(json.closeFile());
    }
    QCOMPARE(result, ErrorCode(ERR_NO_DEVICE));
    QCOMPARE(readFile(path()), kOld);
    QCOMPARE(leftovers(), QStringList());
}

namespace {

// The other copy of the program: opens a replacer of the file, writes half, says the name
// of its staging file and waits; on "commit" it writes the rest and commits.
int holdStaging(const QString& path)
{
    FileReplacer out(path);
    if (!out.open()) {
        ChildProcess::say("failed");
        return 1;
    }
    out.write("the other's first half|");
    ChildProcess::say(out.temporaryFileName().toUtf8());
    if (ChildProcess::hear() != "commit")
        return 2;
    out.write("the other's second half\n");
    const bool committed = out.commit();
    ChildProcess::say(committed ? "committed" : "failed");
    return committed ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--hold") == 0)
        return holdStaging(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestFileReplacer test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_filereplacer.moc"
