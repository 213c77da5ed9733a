// Replacing a file in one step: the new content arrives whole or the old file stays as
// it was, also when the disk fills up in the middle, and the caller learns of it.

#include <QtTest>

#include <QTemporaryDir>

#include "errorcode.h"
#include "filereplacer.h"
#include "filesizelimit.h"
#include "json.h"
#include "json_fs.h"
#include "jsonsavefile.h"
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

// What lies under the staging name: a stale file from a killed run is replaced, a link
// planted there is refused and neither it nor the file behind it is touched.
void TestFileReplacer::stagingNameNeverFollowed_data()
{
    QTest::addColumn<bool>("link");
    QTest::newRow("stale file") << false;
    QTest::newRow("link out") << true;
}

void TestFileReplacer::stagingNameNeverFollowed()
{
    QFETCH(bool, link);
    QVERIFY(writeFile(path(), kOld));
    const QString staging = path() + FileReplacer::kSuffix;
    const QString outside = path(QStringLiteral("outside.txt"));
    QVERIFY(writeFile(outside, "not yours\n"));
    if (link)
        QVERIFY(QFile::link(outside, staging));
    else
        QVERIFY(writeFile(staging, "half a file from a killed run"));
    FileReplacer out(path());
    QCOMPARE(out.open(), !link);
    out.write("new");
    QCOMPARE(out.commit(), !link);
    QCOMPARE(readFile(path()), link ? kOld : QByteArray("new"));
    QCOMPARE(readFile(outside), QByteArray("not yours\n"));
    QCOMPARE(QFileInfo(staging).isSymLink(), link);
    if (!link)
        QVERIFY(!QFileInfo::exists(staging));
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
        QVERIFY(!QFileInfo::exists(path + FileReplacer::kSuffix));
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

QTEST_GUILESS_MAIN(TestFileReplacer)
#include "tst_filereplacer.moc"
