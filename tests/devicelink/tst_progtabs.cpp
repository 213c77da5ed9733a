// The firmware database reader: the shared read-only connection, deletion, the list of
// images for a hardware id, descriptions, images, and broken databases.

#include <QtTest>

#include "config.h"
#include "handover.h"
#include "progtabs.h"
#include "updatesfixture.h"

#include <QDir>
#include <QThread>

#include <atomic>
#include <cstdio>

namespace {

// Atomic because Qt calls the message handler in whichever thread logs, including the worker
// thread of readerInWorkerThread; init resets it and cleanup requires it to be zero after each
// test.
std::atomic<int> g_threadWarnings{0};
// The handler that was active before watchMessages, kept so that every message is still passed on.
QtMessageHandler g_previousHandler = nullptr;

// Counts Qt's complaints about a connection used from a thread it does not belong to.
void watchMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Matched by substring of the message text, so any Qt message containing either phrase counts,
    // whatever its type.
    if (text.contains(QLatin1String("does not belong")) || text.contains(QLatin1String("in use")))
        ++g_threadWarnings;
    // Passes every message on, counted or not, so the test output is unchanged.
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// Builds one firmware row for writeUpdatesDb. An empty English description becomes the name plus "
// en", e.g. name "b" gives "b en", which descriptionHistory compares against; the German one stays
// empty unless given.
FirmwareRow row(int hwId, int swId, int variant, const QString& name, const QByteArray& data = "image",
                const QString& descEn = QString(), const QString& descDe = QString())
{
    FirmwareRow r;
    r.hwId = hwId;
    r.swId = swId;
    r.variant = variant;
    r.name = name;
    r.data = data;
    r.descEn = descEn.isEmpty() ? name + QStringLiteral(" en") : descEn;
    r.descDe = descDe;
    return r;
}

QByteArray bytes(const unsigned char* data, int length)
{
    // A null pointer from getData gives an empty array whatever the length, so a failed lookup
    // compares equal to QByteArray().
    return data ? QByteArray(reinterpret_cast<const char*>(data), length) : QByteArray();
}

// The image of row i as getData gives it. The pointer is read only after the call that sets
// it: as two arguments of one call the compiler may read it first.
QByteArray imageAt(CProgTabs& tabs, int i)
{
    // Starts null so a call that leaves it unset still reads as no image.
    const unsigned char* data = nullptr;
    const int length = tabs.getData(i, data);
    return bytes(data, length);
}

} // namespace

// Each slot runs between init and cleanup, so every test starts without a database file, in an
// English locale, with the warning count at zero.
class TestProgTabs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void missingDatabase();
    void sharedConnectionIsReadOnly();
    void deleteClosesConnection();
    void listOrderAndLines();
    void descriptionsInUserLanguage();
    void brokenDatabaseIsDeleted_data();
    void brokenDatabaseIsDeleted();
    void sameHardwareIdIsNotReadAgain();
    void replacedDatabaseIsReadAgain();
    void imageReadOnceAndMissingImage();
    void descriptionHistory();
    void rowsOutsideTheList();
    void readerInWorkerThread();

private:
    // Path of the updates database, taken once from CProgTabs in initTestCase and written or
    // removed by every test.
    QString m_path;
};

void TestProgTabs::initTestCase()
{
    // The database path lies inside the configuration directory, which must exist before
    // writeUpdatesDb can create the file there.
    QVERIFY(QDir().mkpath(Config::configLocation()));
    m_path = CProgTabs::getUpdFileLocation();
    QCOMPARE(m_path, QDir::toNativeSeparators(Config::configLocation() + QStringLiteral("/updates.sqlite")));
    // Installed for the whole run, so warnings from any test and any thread reach
    // g_threadWarnings.
    g_previousHandler = qInstallMessageHandler(watchMessages);
}

void TestProgTabs::init()
{
    // English is the default language for descriptions; descriptionsInUserLanguage switches to
    // German for its own run.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // The result is not checked: usually no file is left, as cleanup deletes it.
    QFile::remove(m_path);
    g_threadWarnings = 0;
}

void TestProgTabs::cleanup()
{
    // Closes the shared connection as well as removing the file; it returns false when there is no
    // file, which is not checked here.
    CProgTabs::deleteDatabase();
    // A test fails if Qt reported a connection used from the wrong thread during it.
    QCOMPARE(g_threadWarnings.load(), 0);
}

void TestProgTabs::missingDatabase()
{
    QVERIFY(!CProgTabs::databaseExists());
    QVERIFY(!CProgTabs::getDatabase().isValid());
    QVERIFY(!CProgTabs::deleteDatabase());

    CProgTabs tabs;
    // Fails and leaves the current hardware id at 0, as checked below.
    QVERIFY(!tabs.setCurrentHwId(0x0101));
    QCOMPARE(tabs.count(), 0);
    QCOMPARE(tabs.currentHwId(), quint16(0));
    QVERIFY(tabs.getAvailableUpdateStrings().isEmpty());
    QVERIFY(tabs.getDescriptionList(0x0101, 0x0100, 1).isEmpty());
}

void TestProgTabs::sharedConnectionIsReadOnly()
{
    QVERIFY(writeUpdatesDb(m_path, {row(0, 0x0001, 0, QStringLiteral("Database 2026-01")),
                                    row(0x0101, 0x0100, 1, QStringLiteral("Fw"))}));
    QVERIFY(CProgTabs::databaseExists());
    QSqlDatabase db = CProgTabs::getDatabase();
    QVERIFY(db.isValid());
    QCOMPARE(db.connectionName(), QStringLiteral("Updater"));
    QCOMPARE(db.databaseName(), m_path);
    // The connection is opened read-only, so the write further down is expected to fail.
    QVERIFY(db.connectOptions().contains(QStringLiteral("QSQLITE_OPEN_READONLY")));
    QVERIFY(db.open());

    // The dialog reads the database's own rows (hw_id 0) through it.
    QSqlQuery info(db);
    QVERIFY(info.exec(QStringLiteral("select name from files where hw_id = 0")));
    QVERIFY(info.next());
    QCOMPARE(info.value(0).toString(), QStringLiteral("Database 2026-01"));

    QSqlQuery write(db);
    // Refused because of the read-only option.
    QVERIFY(!write.exec(QStringLiteral("delete from files")));
    // The same registered connection again.
    QVERIFY(CProgTabs::getDatabase().isOpen());
}

void TestProgTabs::deleteClosesConnection()
{
    QVERIFY(writeUpdatesDb(m_path, {row(0x0101, 0x0100, 1, QStringLiteral("Fw"))}));
    QVERIFY(CProgTabs::getDatabase().open());
    QVERIFY(CProgTabs::deleteDatabase());
    QVERIFY(!QFile::exists(m_path));
    // database() with open set to false only looks up the registered connection, so this checks
    // that it is closed without reopening it.
    QVERIFY(!QSqlDatabase::database(QStringLiteral("Updater"), false).isOpen());
    // After deletion no valid connection is handed out until a file exists again.
    QVERIFY(!CProgTabs::getDatabase().isValid());
    QVERIFY(!CProgTabs::deleteDatabase());

    // A new download is opened afresh.
    QVERIFY(writeUpdatesDb(m_path, {row(0x0101, 0x0200, 1, QStringLiteral("Fw2"))}));
    QSqlDatabase db = CProgTabs::getDatabase();
    QVERIFY(db.open());
    QSqlQuery query(db);
    QVERIFY(query.exec(QStringLiteral("select sw_id from files")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 0x0200);
}

void TestProgTabs::listOrderAndLines()
{
    // Rows for another sensor (0x0202) and the database's own row (hw_id 0) must not appear in the
    // list for 0x0101.
    QVERIFY(writeUpdatesDb(m_path, {row(0x0101, 0x0310, 2, QStringLiteral("Vario B")),
                                    row(0x0101, 0x0310, 1, QStringLiteral("Vario")),
                                    row(0x0202, 0x0999, 1, QStringLiteral("Other sensor")),
                                    row(0, 0x0001, 0, QStringLiteral("Database")),
                                    row(0x0101, 0x0312, 1, QStringLiteral("Vario")),
                                    row(0x0101, 0x1005, 2, QStringLiteral("Vario B"))}));
    CProgTabs tabs;
    QVERIFY(tabs.setCurrentHwId(0x0101));
    QCOMPARE(tabs.currentHwId(), quint16(0x0101));
    // Four of the six rows carry hardware id 0x0101.
    QCOMPARE(tabs.count(), 4);
    // Ordered by variant ascending, then by software id descending within a variant: 0x0312 before
    // 0x0310 for variant 1, 0x1005 before 0x0310 for variant 2.
    const QVector<QPair<int, int>> expected = {{1, 0x0312}, {1, 0x0310}, {2, 0x1005}, {2, 0x0310}};
    for (int i = 0; i < expected.size(); ++i) {
        const DeviceUpdate* update = tabs.getUpdateAt(i);
        QVERIFY(update);
        QCOMPARE(update->hwId, quint16(0x0101));
        QCOMPARE(update->variant, expected.at(i).first);
        QCOMPARE(int(update->swId), expected.at(i).second);
        // Listing loads no images; getData fetches them later.
        QVERIFY(update->data.isEmpty());
    }
    // Each line is its position from 1, the name and the software id as a version: 0x0312 shows as
    // 3.12 and 0x1005 as 10.05, the part before the point padded to two places.
    QCOMPARE(tabs.getAvailableUpdateStrings(),
             QStringList({QStringLiteral("1. Vario Version  3.12"), QStringLiteral("2. Vario Version  3.10"),
                          QStringLiteral("3. Vario B Version 10.05"), QStringLiteral("4. Vario B Version  3.10")}));

    // A hardware id without images: read, but nothing to offer.
    QVERIFY(tabs.setCurrentHwId(0x0303));
    QCOMPARE(tabs.count(), 0);
    // Reading an id with no rows leaves the database in place, unlike the broken files below.
    QVERIFY(CProgTabs::databaseExists());
}

void TestProgTabs::descriptionsInUserLanguage()
{
    QVERIFY(writeUpdatesDb(m_path, {row(0x0101, 0x0310, 1, QStringLiteral("A"), "x", QStringLiteral("english A"),
                                        QStringLiteral("deutsch A")),
                                    row(0x0101, 0x0300, 1, QStringLiteral("B"), "x", QStringLiteral("english B"))}));
    // German locale: a row's German description is used where it has one, the English one
    // otherwise.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CProgTabs tabs;
    QVERIFY(tabs.setCurrentHwId(0x0101));
    QCOMPARE(tabs.count(), 2);
    QCOMPARE(tabs.getUpdateAt(0)->description, QStringLiteral("deutsch A"));
    // Row B has no German text and falls back to English.
    QCOMPARE(tabs.getUpdateAt(1)->description, QStringLiteral("english B"));
    // Both rows are listed, newest software id first, with the same language choice.
    QCOMPARE(tabs.getDescriptionList(0x0101, 0x0310, 1),
             QStringList({QStringLiteral("deutsch A"), QStringLiteral("english B")}));
}

void TestProgTabs::brokenDatabaseIsDeleted_data()
{
    QTest::addColumn<QByteArray>("content");
    // SQL run on the written file afterwards, turning it into a valid database with the wrong
    // schema.
    QTest::addColumn<QStringList>("statements");

    // A zero-length file, which the reader must treat as broken.
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("not a database") << QByteArray(4096, 'Z') << QStringList();
    // The empty file becomes a database through the statement, but one without the files table.
    QTest::newRow("no table files") << QByteArray()
                                    << QStringList({QStringLiteral("create table images (hw_id integer)")});
    QByteArray truncated;
    {
        // The first page of a real database only: its schema points past the end.
        const QString full = m_path + QStringLiteral(".full");
        QVector<FirmwareRow> rows;
        // 50 rows of 3000 bytes each make a file far longer than the 1024 bytes kept below.
        for (int i = 0; i < 50; ++i)
            rows.append(row(0x0101, 0x0100 + i, 1, QStringLiteral("Fw"), QByteArray(3000, char(i))));
        QVERIFY(writeUpdatesDb(full, rows));
        QFile file(full);
        QVERIFY(file.open(QIODevice::ReadOnly));
        truncated = file.read(1024);
        file.close();
        QFile::remove(full);
    }
    QTest::newRow("truncated download") << truncated << QStringList();
}

void TestProgTabs::brokenDatabaseIsDeleted()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, statements);
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Only the "no table files" row runs statements.
    if (!statements.isEmpty())
        QVERIFY(editUpdatesDb(m_path, statements));

    CProgTabs tabs;
    // Each broken file makes the read fail and the file be deleted, as checked below.
    QVERIFY(!tabs.setCurrentHwId(0x0101));
    QCOMPARE(tabs.count(), 0);
    QCOMPARE(tabs.currentHwId(), quint16(0));
    QVERIFY(!QFile::exists(m_path));
    // Preset to a non-null pointer so the test sees getData clear it.
    const unsigned char* data = reinterpret_cast<const unsigned char*>("x");
    QCOMPARE(tabs.getData(0, data), 0);
    QVERIFY(!data);

    // The next download is read at the next call for the same sensor.
    QVERIFY(writeUpdatesDb(m_path, {row(0x0101, 0x0100, 1, QStringLiteral("Fw"))}));
    // The hardware id was left at 0 after the failure, so asking for 0x0101 again is a fresh read
    // of the new file.
    QVERIFY(tabs.setCurrentHwId(0x0101));
    QCOMPARE(tabs.count(), 1);
}

void TestProgTabs::sameHardwareIdIsNotReadAgain()
{
    QVERIFY(writeUpdatesDb(m_path, {row(0x0101, 0x0100, 1, QStringLiteral("Old"))}));
    CProgTabs tabs;
    QVERIFY(tabs.setCurrentHwId(0x0101));
    QCOMPARE(tabs.count(), 1);

    // Replaced as the update checker does it: a new file under the same name.
    const QString fresh = m_path + QStringLiteral(".new");
    QVERIFY(writeUpdatesDb(fresh, {row(0x0101, 0x0200, 1, QStringLiteral("New")),
                                   row(0x0101, 0x0300, 1, QStringLiteral("Newer")),
                                   row(0x0202, 0x0100, 1, QStringLiteral("Other"))}));
    // Replaces the file in one step under the same path.
    QVERIFY(std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(m_path).constData()) == 0);

    // Same id as the list already held: the list is kept, so it still shows only "Old".
    QVERIFY(tabs.setCurrentHwId(0x0101));
    QCOMPARE(tabs.count(), 1);
    QCOMPARE(tabs.getUpdateAt(0)->name, QStringLiteral("Old"));

    // Another sensor reads the database as it is now.
    QVERIFY(tabs.setCurrentHwId(0x0202));
    QCOMPARE(tabs.count(), 1);
    QCOMPARE(tabs.getUpdateAt(0)->name, QStringLiteral("Other"));
    QVERIFY(tabs.setCurrentHwId(0x0101));
    // Back to 0x0101 after another id: read anew, now with "New" and "Newer".
    QCOMPARE(tabs.count(), 2);

    // No sensor: the list empties.
    QVERIFY(!tabs.setCurrentHwId(0));
    QCOMPARE(tabs.count(), 0);
    QCOMPARE(tabs.currentHwId(), quint16(0));
}

// Once told that the database was replaced, the next read of the same sensor takes the
// new file; the list shown until then keeps reading the file it came from.
void TestProgTabs::replacedDatabaseIsReadAgain()
{
    QVERIFY(writeUpdatesDb(m_path, {row(0x0101, 0x0100, 1, QStringLiteral("Old"), "old image")}));
    CProgTabs tabs;
    QVERIFY(tabs.setCurrentHwId(0x0101));
    QCOMPARE(tabs.count(), 1);

    const QString fresh = m_path + QStringLiteral(".new");
    QVERIFY(writeUpdatesDb(fresh, {row(0x0101, 0x0200, 1, QStringLiteral("New"), "new image"),
                                   row(0x0101, 0x0300, 1, QStringLiteral("Newer"), "newer image")}));
    QVERIFY(std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(m_path).constData()) == 0);
    // Marks the held list as stale; the next selection of the same id reads the file again instead
    // of keeping the list.
    tabs.databaseReplaced();

    // The row on show still gives its own image.
    QCOMPARE(imageAt(tabs, 0), QByteArray("old image"));

    QVERIFY(tabs.setCurrentHwId(0x0101));
    QCOMPARE(tabs.count(), 2);
    // 0x0300 is above 0x0200, so "Newer" comes first.
    QCOMPARE(tabs.getUpdateAt(0)->name, QStringLiteral("Newer"));
    // Row 1 is "New", whose image comes from the new file.
    QCOMPARE(imageAt(tabs, 1), QByteArray("new image"));
    // Read once: the same sensor again does not read it anew.
    QVERIFY(tabs.setCurrentHwId(0x0101));
    QCOMPARE(tabs.count(), 2);

    // Deleted (the settings dialog): the same sensor is offered nothing any more.
    QVERIFY(QFile::remove(m_path));
    tabs.databaseReplaced();
    // The file is gone, so the read fails and the list is emptied.
    QVERIFY(!tabs.setCurrentHwId(0x0101));
    QCOMPARE(tabs.count(), 0);
}

void TestProgTabs::imageReadOnceAndMissingImage()
{
    // 70000 bytes following i times 7 cut to one byte, so a shortened or shifted image fails the
    // comparison.
    QByteArray image(70000, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7);
    QVERIFY(writeUpdatesDb(m_path, {row(0x0101, 0x0312, 1, QStringLiteral("A"), image),
                                    row(0x0101, 0x0310, 1, QStringLiteral("B"), "second")}));
    CProgTabs tabs;
    QVERIFY(tabs.setCurrentHwId(0x0101));

    const unsigned char* data = nullptr;
    // The first call loads the image into the row and returns its length, with the pointer set to
    // it.
    QCOMPARE(tabs.getData(0, data), image.size());
    QCOMPARE(bytes(data, image.size()), image);
    QCOMPARE(tabs.getUpdateAt(0)->data, image);

    // Both images change in the database after the list was read: the kept image stays,
    // the deleted one is gone.
    QVERIFY(editUpdatesDb(m_path, {QStringLiteral("update files set data = x'00' where sw_id = 786"),
                                   QStringLiteral("delete from files where sw_id = 784")}));
    // In the statements above, sw_id 786 is 0x0312 (row A) and 784 is 0x0310 (row B).
    const unsigned char* again = nullptr;
    QCOMPARE(tabs.getData(0, again), image.size());
    // Same pointer: the kept image is returned without reading the changed database.
    QCOMPARE(again, data);

    const unsigned char* missing = reinterpret_cast<const unsigned char*>("x");
    // Row B's image was never loaded and its row is now deleted, so getData gives 0 and a null
    // pointer.
    QCOMPARE(tabs.getData(1, missing), 0);
    QVERIFY(!missing);
}

void TestProgTabs::descriptionHistory()
{
    QVERIFY(writeUpdatesDb(m_path, {row(0x0101, 0x0300, 1, QStringLiteral("a")),
                                    row(0x0101, 0x0312, 1, QStringLiteral("c")),
                                    row(0x0101, 0x0310, 1, QStringLiteral("b")),
                                    row(0x0101, 0x0305, 2, QStringLiteral("other variant")),
                                    row(0x0202, 0x0301, 1, QStringLiteral("other sensor"))}));
    CProgTabs tabs;
    // No connection yet: nothing.
    QVERIFY(tabs.getDescriptionList(0x0101, 0x0310, 1).isEmpty());
    QVERIFY(tabs.setCurrentHwId(0x0101));
    // Only variant 1 rows of 0x0101 at or below 0x0310 are listed, newest first; 0x0312, variant 2
    // and the other sensor are left out.
    QCOMPARE(tabs.getDescriptionList(0x0101, 0x0310, 1), QStringList({QStringLiteral("b en"), QStringLiteral("a en")}));
    // At 0x0312 all three variant 1 rows qualify.
    QCOMPARE(tabs.getDescriptionList(0x0101, 0x0312, 1).size(), 3);
    // No row lies at or below 0x0200.
    QVERIFY(tabs.getDescriptionList(0x0101, 0x0200, 1).isEmpty());
}

void TestProgTabs::rowsOutsideTheList()
{
    QVERIFY(writeUpdatesDb(m_path, {row(0x0101, 0x0300, 1, QStringLiteral("a"))}));
    CProgTabs tabs;
    QVERIFY(tabs.setCurrentHwId(0x0101));
    // With one row, both -1 and 1 lie outside the list.
    QVERIFY(!tabs.getUpdateAt(-1));
    QVERIFY(!tabs.getUpdateAt(1));
    const unsigned char* data = reinterpret_cast<const unsigned char*>("x");
    QCOMPARE(tabs.getData(1, data), 0);
    QVERIFY(!data);
    QCOMPARE(tabs.getData(-1, data), 0);
}

void TestProgTabs::readerInWorkerThread()
{
    // The dialog holds the shared connection open in this thread while the updater reads
    // in its own.
    QVERIFY(writeUpdatesDb(m_path, {row(0x0101, 0x0300, 1, QStringLiteral("a"), "firmware")}));
    // Opened in the test thread before the worker starts, so both threads use the database at the
    // same time.
    QVERIFY(CProgTabs::getDatabase().open());

    QByteArray read;
    // Stays -1 if the thread never sets it; -2 marks that the worker was handed the shared
    // connection.
    int count = -1;
    QThread* thread = QThread::create([&] {
        // A reader of the worker thread's own; count and read are written here and read only after
        // wait.
        CProgTabs tabs;
        tabs.setCurrentHwId(0x0101);
        count = tabs.count();
        const unsigned char* data = nullptr;
        const int length = tabs.getData(0, data);
        read = bytes(data, length);
        // The shared connection is not this thread's.
        if (CProgTabs::getDatabase().isValid())
            count = -2;
    });
    // A thread that has ended answers wait() without a lock the thread sanitizer sees.
    HandOver::markThread(thread);
    thread->start();
    QVERIFY(thread->wait(10000));
    // Called after the thread has finished and before it is deleted.
    HandOver::acquire(thread);
    delete thread;
    QCOMPARE(count, 1);
    QCOMPARE(read, QByteArray("firmware"));
    // The worker's reads left the test thread's connection open.
    QVERIFY(CProgTabs::getDatabase().isOpen());
}

QTEST_GUILESS_MAIN(TestProgTabs)
#include "tst_progtabs.moc"
