/*
 * Tests how DatabaseManager stores layouts, models, logs and backups, using a fresh SQLite file
 * for each test. init opens and initializes that file in a temporary directory, and cleanup
 * destroys the manager before the directory. Results are checked two ways: through the manager's
 * own getters and item models, and through sqlitecli, a second reader of the same file that sees
 * only what was committed. Failures are forced with SQLite triggers that RAISE(ABORT).
 * DatabaseLogWriter runs on a QThread of its own while the main thread keeps processing events.
 */
#include <QtTest>

#include <QAbstractItemModelTester>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

#include "database.h"
#include "filesizelimit.h"
#include "modelfoldertree.h"
#include "modelproxymodel.h"
#include "modeltablemodel.h"
#include "sqlitecli.h"
#include "testfiles.h"
#include "treemodel.h"

#include <QThread>

namespace {

// Every item model runs under the model tester, failing the test function at once.
constexpr auto kReport = QAbstractItemModelTester::FailureReportingMode::QtTest;

// Fills the whole picture with one colour, then paints a blue rectangle from (1,1) that is half
// the width and height. An 8x8 red picture gets a 4x4 blue square. A round trip that lost the
// rectangle or swapped channels would then not compare equal.
QImage testPicture(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.fillRect(1, 1, width / 2, height / 2, Qt::blue);
    return image;
}

bool samePixels(const QImage& a, const QImage& b)
{
    // Both sides are converted to ARGB32 first. A picture decoded from stored PNG bytes may come
    // back in another format while holding the same pixels.
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// A date-time the database set is "now" in UTC.
bool isRecentUtc(const QDateTime& dt)
{
    // Allows two minutes either way for slow runs. A local-time value fails even if it names the
    // same instant, because the spec must be Qt::UTC.
    return dt.isValid() && dt.timeSpec() == Qt::UTC
           && qAbs(dt.secsTo(QDateTime::currentDateTimeUtc())) < 120;
}

// Builds two comment lines and two header lines, then `lines` data lines. Each data line's first
// field is i*100+1 padded to nine digits, so i = 2 gives "000000201". Its last value cycles
// through 1000..1036 as 1000 + i % 37. Each data line is 32 bytes, so 50000 lines come to about
// 1.6 MB.
QByteArray nativeLogText(int lines)
{
    QByteArray text("# Heli\n# first flight\n000000000;0000100002;0;CURR; \n"
                    "000000000;0000100002;1;Voltage;V\n");
    for (int i = 0; i < lines; ++i)
        text += QByteArray::number(i * 100 + 1).rightJustified(9, '0') + ";0000100002;1;1;2;"
                + QByteArray::number(1000 + i % 37) + "\n";
    return text;
}

} // namespace

// Each private slot runs against its own database, which init creates and cleanup removes. Slots
// ending in _data supply the rows for the slot of the same name.
class TestDatabaseRecords : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void itemModelsBuiltWithSchema();
    void addLayoutRefusesEmptyName();
    void layoutsListedByNameWithOrWithoutPicture();
    void deleteLayout();

    void missingModelIsEmptyRecord();
    void updateModelWritesChangeableColumnsOnly();
    void updateModelIdCases();
    void modelsOrderedByName();
    void recordsAreMetaTypes();

    void logStoredFoundByFileTimeAndFetched();
    void findLogMatchesExactDateTime();
    void logRowQueries();
    void exportLogFile_data();
    void exportLogFile();
    void exportOfContentThatDoesNotUnpack_data();
    void exportOfContentThatDoesNotUnpack();
    void storeNewLogUndoesRowWhenContentFails_data();
    void storeNewLogUndoesRowWhenContentFails();
    void storeNewLogUnderFolderOfFilter();
    void failedLogUpdateIsReported();
    void logWriterStoresOnItsThread_data();
    void logWriterStoresOnItsThread();
    void logWriterFailureLeavesNothing_data();
    void logWriterFailureLeavesNothing();
    void fileStaysReadableWithFullSyncJournal();
    void logWriterNotHeldByAListOfManyModels();

    void backupsStoredListedFetchedDeleted();
    void backupFileList_data();
    void backupFileList();
    void failedBackupInsertIsReported();

private:
    // The manager and sqlitecli both open this path, so the second reader sees the very file under
    // test.
    QString dbPath() const { return m_dir->filePath(QStringLiteral("data.sqlite")); }
    // Returns sqlitecli's single result as text, so counts are compared with strings such as "0",
    // not ints.
    QString sql(const QString& statement) const { return sqlitecli::value(dbPath(), statement); }
    int addModel(const QString& name);
    int insertLogRow(int modelId, const QDateTime& date);
    // DatabaseLogWriter::write on a thread of its own, as the program runs it.
    void writeOnThread(const NewLog& log, StoredLog* stored);

    // Members are destroyed in reverse order, so m_db goes before m_dir even without cleanup, and
    // the database is closed before its directory is removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DatabaseManager> m_db;
};

void TestDatabaseRecords::init()
{
    // A new directory per test, so no test sees another's file.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_db = std::make_unique<DatabaseManager>();
    // initializeDB comes after openDB: it builds the schema and the item models, and fails with no
    // file open (see itemModelsBuiltWithSchema).
    QVERIFY(m_db->openDB(dbPath()));
    QVERIFY(m_db->initializeDB());
}

void TestDatabaseRecords::cleanup()
{
    // Order matters: the connection must close before the directory and its file are removed.
    m_db.reset();
    m_dir.reset();
}

int TestDatabaseRecords::addModel(const QString& name)
{
    // Inserts straight through SQL, bypassing the manager, with fixed values: filename 'f', rx1 1,
    // rx2 2, description 'desc'. The update test checks these values later. Returns 0 when the
    // insert fails.
    QSqlQuery q(m_db->database());
    q.prepare(QStringLiteral("INSERT INTO models (filename, name, rx1, rx2, description) "
                             "VALUES ('f', ?, 1, 2, 'desc')"));
    q.addBindValue(name);
    return q.exec() ? q.lastInsertId().toInt() : 0;
}

// A log row as the folder tree makes it (content still to come).
int TestDatabaseRecords::insertLogRow(int modelId, const QDateTime& date)
{
    // The payload is not a folder (false) and has no parent (0). It is inserted at the top level
    // of the folders tree, as the tree would make a log row. The id is read from the payload after
    // insertRow has stored it.
    auto* payload = new ModelFolderTree(0, false, modelId, QStringLiteral("log"), QString(), date);
    if (!m_db->getFoldersModel()->insertRow(-1, payload))
        return 0;
    return payload->getId();
}

void TestDatabaseRecords::itemModelsBuiltWithSchema()
{
    // The shared manager is dropped, so this test's own manager is the only one and can be checked
    // from before openDB onward.
    m_db.reset();
    // Static, because the handler must be a lambda without captures to convert to a
    // QtMessageHandler function pointer.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& message) {
            // Debug output is ignored; any warning or worse collected here makes the comparison at
            // the end fail.
            if (type != QtDebugMsg)
                warnings << message;
        });
    {
        DatabaseManager db;
        // Before openDB there are no models, and initializeDB fails without creating them.
        QVERIFY(!db.getModelsModel() && !db.getFoldersModel());
        QVERIFY(!db.initializeDB());
        QVERIFY(!db.getModelsModel() && !db.getFoldersModel());
        QVERIFY(db.openDB(dbPath()));
        QVERIFY(db.initializeDB());
        QVERIFY(db.getModelsModel() && db.getFoldersModel());
        // Both models are children of the manager, so they are deleted with it at the end of this
        // scope.
        QCOMPARE(static_cast<QObject*>(db.getModelsModel())->parent(), &db);
        QCOMPARE(static_cast<QObject*>(db.getFoldersModel())->parent(), &db);
        QCOMPARE(db.getFoldersModel()->columnCount(), 3);
        QCOMPARE(db.getModelsModel()->tableName(), QStringLiteral("models"));

        // Another file: the models of the former one go, new ones come with the schema.
        QPointer<ModelTableModel> former = db.getModelsModel();
        QVERIFY(db.openDB(m_dir->filePath(QStringLiteral("other.sqlite"))));
        // The QPointer turned null, so opening another file deleted the former model instead of
        // leaving it on the old connection.
        QVERIFY(former.isNull());
        // After openDB and before initializeDB there are no models at all.
        QVERIFY(!db.getModelsModel() && !db.getFoldersModel());
        QVERIFY(db.initializeDB());
        QVERIFY(db.getModelsModel() && db.getFoldersModel());
    }
    // The old handler is restored before comparing, so QtTest's own messages are not collected.
    qInstallMessageHandler(previous);
    // The models never outlive the connection they read.
    QCOMPARE(warnings, QStringList());
}

void TestDatabaseRecords::addLayoutRefusesEmptyName()
{
    // A null name and an empty name are both refused.
    QVERIFY(!m_db->addLayout(testPicture(8, 8, Qt::red), "{}", QString(), QStringLiteral("d")));
    QVERIFY(!m_db->addLayout(testPicture(8, 8, Qt::red), "{}", QStringLiteral(""), QStringLiteral("d")));
    // The refused calls left no row behind.
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM layouts")), QStringLiteral("0"));
    QVERIFY(m_db->getLayouts().isEmpty());
}

void TestDatabaseRecords::layoutsListedByNameWithOrWithoutPicture()
{
    const QImage gammaPicture = testPicture(40, 30, Qt::green);
    const QImage betaPicture = testPicture(12, 20, QColor(10, 20, 30, 128));
    QVERIFY(m_db->addLayout(gammaPicture, "{\"g\":1}", QStringLiteral("gamma"), QStringLiteral("G")));
    // A layout with a null picture and an empty description.
    QVERIFY(m_db->addLayout(QImage(), "{\"a\":1}", QStringLiteral("alpha"), QString()));
    // Lowercase "alpha" and "gamma" around a capitalized "Beta" test the order of the list.
    QVERIFY(m_db->addLayout(betaPicture, "{\"b\":1}", QStringLiteral("Beta"), QStringLiteral("B")));
    // A screenshot that is no picture at all.
    QVERIFY(sqlitecli::exec(dbPath(), QStringLiteral(
        "INSERT INTO layouts (name, description, screenshot, data) VALUES ('delta', '', x'00010203', x'7B7D')")));

    const QVector<LayoutData> layouts = m_db->getLayouts();
    QStringList names;
    for (const LayoutData& l : layouts)
        names << l.name;
    // "Beta" sorts between "alpha" and "delta", so the list is sorted without regard to case.
    // Plain byte order would put "Beta" first.
    QCOMPARE(names, QStringList({"alpha", "Beta", "delta", "gamma"}));

    // A null picture comes back null; the undecodable bytes of "delta" also read as a null
    // picture, without dropping the row.
    QVERIFY(layouts[0].screenshot.isNull());
    QCOMPARE(layouts[0].data, QByteArray("{\"a\":1}"));
    QCOMPARE(layouts[0].description, QString());
    QVERIFY(samePixels(layouts[1].screenshot, betaPicture));
    QCOMPARE(layouts[1].description, QStringLiteral("B"));
    QVERIFY(layouts[2].screenshot.isNull());
    QVERIFY(samePixels(layouts[3].screenshot, gammaPicture));
    QCOMPARE(layouts[3].data, QByteArray("{\"g\":1}"));
    // "delta" is skipped: the raw insert gave it no dateCreated.
    for (int i : {0, 1, 3})
        QVERIFY(isRecentUtc(layouts[i].dateCreated));

    // As the independent reader sees the file: PNG bytes, or NULL without a picture,
    // and the database's own time text.
    QCOMPARE(sqlitecli::lines(dbPath(), QStringLiteral(
                 "SELECT name, CASE WHEN screenshot IS NULL THEN 'NULL' ELSE hex(substr(screenshot, 1, 8)) END "
                 "FROM layouts "
                 "WHERE name <> 'delta' ORDER BY name")),
             QStringList({"alpha|NULL", "Beta|89504E470D0A1A0A", "gamma|89504E470D0A1A0A"}));
    // Layout times are stored as "YYYY-MM-DD HH:MM:SS", with a space and no milliseconds. Log
    // times later in this file use a 'T' and milliseconds.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                .match(sql(QStringLiteral("SELECT dateCreated FROM layouts WHERE name = 'alpha'")))
                .hasMatch());
}

void TestDatabaseRecords::deleteLayout()
{
    QVERIFY(m_db->addLayout(QImage(), "{}", QStringLiteral("no picture"), QString()));
    QVERIFY(m_db->addLayout(testPicture(4, 4, Qt::red), "{}", QStringLiteral("picture"), QString()));
    const QVector<LayoutData> layouts = m_db->getLayouts();
    QCOMPARE(layouts.size(), 2);
    // Sorted by name, "no picture" comes before "picture", so index 0 is the row without a
    // picture.
    QVERIFY(m_db->deleteLayout(layouts[0].id));
    QCOMPARE(sql(QStringLiteral("SELECT group_concat(name) FROM layouts")), QStringLiteral("picture"));
    QCOMPARE(m_db->getLayouts().size(), 1);
    // Deleting an id that has no row still returns true and removes nothing.
    QVERIFY(m_db->deleteLayout(12345));
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM layouts")), QStringLiteral("1"));
}

void TestDatabaseRecords::missingModelIsEmptyRecord()
{
    // A model exists, so the miss below cannot come from an empty table.
    addModel(QStringLiteral("Heli"));
    // An unknown id gives a default record with id 0, not an error.
    const ModelData m = m_db->getModelById(999);
    QCOMPARE(m.id, 0);
    QVERIFY(m.name.isEmpty() && m.filename.isEmpty() && m.description.isEmpty());
    QVERIFY(m.picture.isNull());
    QVERIFY(m.layout.isEmpty());
}

void TestDatabaseRecords::updateModelWritesChangeableColumnsOnly()
{
    const int id = addModel(QStringLiteral("Heli"));
    ModelData m = m_db->getModelById(id);
    QCOMPARE(m.id, id);
    QCOMPARE(m.name, QStringLiteral("Heli"));
    QCOMPARE(m.filename, QStringLiteral("f"));
    QCOMPARE(m.description, QStringLiteral("desc"));
    QCOMPARE(m.rx1, 1);
    QCOMPARE(m.rx2, 2);
    // addModel set no dateModified, so it reads back invalid.
    QVERIFY(!m.dateModified.isValid());

    const QImage picture = testPicture(16, 9, Qt::yellow);
    m.picture = picture;
    m.layout = QByteArray("{\"Main-Container\":{}}");
    m.data = QByteArray("\x00\x01\x02", 3);
    m.rx1 = 10;
    m.rx2 = 20;
    m.name = QStringLiteral("Renamed");
    m.description = QStringLiteral("changed");
    // The expected row keeps "Heli", "f" and "desc" even though name and description were changed.
    // Only rx1, rx2, data, layout, screenshot and dateModified are written. Hex 000102 shows the
    // zero bytes of data stored whole, and the screenshot starts with the PNG signature.
    QVERIFY(m_db->updateModel(m));
    QCOMPARE(sqlitecli::lines(dbPath(), QStringLiteral(
                 "SELECT name, filename, description, rx1, rx2, hex(data), layout, "
                 "hex(substr(screenshot, 1, 4)), dateModified IS NOT NULL FROM models")),
             QStringList{"Heli|f|desc|10|20|000102|{\"Main-Container\":{}}|89504E47|1"});

    // Read again: the picture survives, re-encoded on the next store.
    ModelData again = m_db->getModelById(id);
    // The picture comes back with equal pixels, and the update set dateModified to the current UTC
    // time.
    QVERIFY(samePixels(again.picture, picture));
    QVERIFY(isRecentUtc(again.dateModified));
    // Storing the decoded picture again re-encodes it without changing the pixels.
    QVERIFY(m_db->updateModel(again));
    QVERIFY(samePixels(m_db->getModelById(id).picture, picture));

    // Without a picture the screenshot becomes NULL.
    again.picture = QImage();
    // A null picture stores NULL, which coalesce reports as 'NULL', rather than an empty blob.
    QVERIFY(m_db->updateModel(again));
    QCOMPARE(sql(QStringLiteral("SELECT coalesce(screenshot, 'NULL') FROM models")), QStringLiteral("NULL"));
    QVERIFY(m_db->getModelById(id).picture.isNull());
}

void TestDatabaseRecords::updateModelIdCases()
{
    ModelData none;
    // A record with id 0 is refused.
    QVERIFY(!m_db->updateModel(none));
    ModelData missing;
    missing.id = 4711;
    // An unknown nonzero id succeeds and inserts nothing, as the count of 0 shows.
    QVERIFY(m_db->updateModel(missing));
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM models")), QStringLiteral("0"));
}

void TestDatabaseRecords::modelsOrderedByName()
{
    addModel(QStringLiteral("b"));
    addModel(QStringLiteral("A"));
    addModel(QStringLiteral("c"));
    QStringList names;
    for (const ModelData& m : m_db->getModels())
        names << m.name;
    // "A" < "b" < "c" also holds in plain byte order, so this alone does not show whether case is
    // ignored.
    QCOMPARE(names, QStringList({"A", "b", "c"}));
}

void TestDatabaseRecords::recordsAreMetaTypes()
{
    // Lookup by type name works only for registered types; these records are expected to travel in
    // QVariant.
    QVERIFY(QMetaType::type("ModelData") != QMetaType::UnknownType);
    QVERIFY(QMetaType::type("QVector<ModelData>") != QMetaType::UnknownType);
    QVERIFY(QMetaType::type("LayoutData") != QMetaType::UnknownType);
    ModelData m;
    m.id = 3;
    m.name = QStringLiteral("x");
    // A vector of records round-trips through QVariant with its fields intact.
    const QVariant v = QVariant::fromValue(QVector<ModelData>{m});
    QCOMPARE(v.value<QVector<ModelData>>().first().name, QStringLiteral("x"));
}

void TestDatabaseRecords::logStoredFoundByFileTimeAndFetched()
{
    const int model = addModel(QStringLiteral("Heli"));
    const QByteArray text = nativeLogText(500);
    const QString path = m_dir->filePath(QStringLiteral("flight.log"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        // The file is opened again because setFileTime only works on an open file.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // A leap day, one and a quarter seconds before midnight, with milliseconds set.
        QVERIFY(file.setFileTime(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123)),
                                 QFileDevice::FileModificationTime));
    }
    // The time is read back as the file system kept it, since it may hold less precision than was
    // set. All later checks use this value.
    const QDateTime modified = QFileInfo(path).lastModified();

    // Before storing, no log matches this time.
    QVERIFY(m_db->findLog(modified).isEmpty());
    // An invalid parent index stores the log at the top level. 49901 is the length in
    // milliseconds.
    const int id = m_db->storeNewLog(QModelIndex(), model, QStringLiteral("flight.log"),
                                     QStringLiteral("first flight"), modified, text, 49901);
    QVERIFY(id > 0);

    // Found again by the file's modification time, read again from a fresh look at it.
    QCOMPARE(m_db->findLog(QFileInfo(path).lastModified()), QVector<int>{id});
    // The local and UTC forms of the same instant both find the log.
    QCOMPARE(m_db->findLog(QFileInfo(path).lastModified().toUTC()), QVector<int>{id});
    QDateTime date;
    int modelId = -1;
    // Returns the unpacked text, and fills in the date and model id through the pointers.
    QCOMPARE(m_db->getLogFileById(id, &date, &modelId), text);
    QCOMPARE(date, modified);
    QCOMPARE(modelId, model);
    QCOMPARE(m_db->getModelIdForLog(id), model);
    QVERIFY(m_db->existLogFileById(id));

    // The independent readers: the row as stored, and the blob inflated by zlib itself.
    QCOMPARE(sqlitecli::lines(dbPath(), QStringLiteral(
                 "SELECT modelId, coalesce(folderId, 'NULL'), filename, comment, lengthms, dateCreated, "
                 "hex(substr(data, 1, 4)) FROM logs")),
             QStringList{QStringLiteral("%1|NULL|flight.log|first flight|49901|%2|%3")
                             .arg(model)
                             .arg(DatabaseManager::dateTimeToText(modified))
                             .arg(QString::fromLatin1(
                                 QByteArray::number(text.size(), 16).rightJustified(8, '0').toUpper()))});
    // The row check above expects the blob's first four bytes to be the unpacked size, most
    // significant first. A 300-byte text would give 0000012C.
    bool ok = false;
    QCOMPARE(sqlitecli::inflatedBlob(dbPath(), QStringLiteral("SELECT hex(data) FROM logs"), &ok), text);
    QVERIFY(ok);

    // The tree shows the new row.
    const QModelIndex row = m_db->getFoldersModel()->findIndex(id);
    QVERIFY(row.isValid());
    QCOMPARE(row.data().toString(), QStringLiteral("flight.log"));
}

void TestDatabaseRecords::findLogMatchesExactDateTime()
{
    const int model = addModel(QStringLiteral("Heli"));
    // Half a second past the full second, to test precision.
    const QDateTime when(QDate(2022, 10, 30), QTime(2, 30, 0, 500));
    const int a = m_db->storeNewLog(QModelIndex(), model, "a", "", when, "a", 1);
    const int b = m_db->storeNewLog(QModelIndex(), model, "b", "", when, "b", 1);
    const int c = m_db->storeNewLog(QModelIndex(), model, "c", "", when.addSecs(60), "c", 1);
    QVERIFY(a && b && c);
    // Both logs with the same time are returned, in the order they were stored.
    QCOMPARE(m_db->findLog(when), QVector<int>({a, b}));
    QVERIFY(m_db->findLog(when.addSecs(1)).isEmpty());
    // One millisecond off is no match, so the comparison is exact to the millisecond.
    QVERIFY(m_db->findLog(when.addMSecs(1)).isEmpty());
    // An invalid date matches nothing.
    QVERIFY(m_db->findLog(QDateTime()).isEmpty());
    QCOMPARE(m_db->findLog(when.addSecs(60)), QVector<int>{c});
}

void TestDatabaseRecords::logRowQueries()
{
    const int model = addModel(QStringLiteral("Heli"));
    const QDateTime when(QDate(2021, 1, 2), QTime(3, 4, 5));
    // A row made by the tree, which still has no content.
    const int id = insertLogRow(model, when);
    QVERIFY(id > 0);
    // No content yet: empty bytes, but date and model are given.
    QDateTime date;
    int modelId = 0;
    QCOMPARE(m_db->getLogFileById(id, &date, &modelId), QByteArray());
    QCOMPARE(date, when);
    QCOMPARE(modelId, model);
    // Until content arrives, lengthms is 0 and data is NULL.
    QCOMPARE(sql(QStringLiteral("SELECT lengthms || '|' || coalesce(data, 'NULL') FROM logs")),
             QStringLiteral("0|NULL"));

    // A missing row leaves the outputs alone.
    const QDateTime untouched(QDate(2000, 1, 1), QTime(0, 0));
    date = untouched;
    modelId = 42;
    // Only one log exists, so id + 1 has no row.
    QCOMPARE(m_db->getLogFileById(id + 1, &date, &modelId), QByteArray());
    QCOMPARE(date, untouched);
    QCOMPARE(modelId, 42);
    QVERIFY(!m_db->existLogFileById(id + 1));
    // A log that does not exist reports model id 0.
    QCOMPARE(m_db->getModelIdForLog(id + 1), 0);

    // updateLogFile on an id without row changes nothing and succeeds.
    QVERIFY(m_db->updateLogFile(id + 1, "c", when, "x", 5));
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM logs")), QStringLiteral("1"));
}

void TestDatabaseRecords::exportLogFile_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("fileExpected");
    // An older file of that name, and room on the disk for so many bytes (-1: no limit).
    QTest::addColumn<bool>("oldFile");
    QTest::addColumn<int>("room");

    // A plain export into a new file.
    QTest::newRow("stored log") << true << "out.log" << true << true << false << -1;
    // Success must replace an older file completely.
    QTest::newRow("over an older file") << true << "out.log" << true << true << true << -1;
    // id + 1 has no row, so no file may appear.
    QTest::newRow("no such log") << false << "out.log" << false << false << false << -1;
    // The parent directory does not exist, so the file cannot be created.
    QTest::newRow("folder missing") << true << "missing/out.log" << false << false << false << -1;
    // /dev/full accepts the open but fails every write for lack of space. It exists before and
    // after, hence fileExpected true with result false.
    QTest::newRow("full disk") << true << "/dev/full" << false << true << false << -1;
    // Only 10000 bytes of room for a text of about 1.6 MB. The export fails and the older file
    // must stay as it was.
    QTest::newRow("disk fills up, older file kept") << true << "out.log" << false << true << true << 10000;
}

void TestDatabaseRecords::exportLogFile()
{
    QFETCH(bool, existing);
    QFETCH(QString, target);
    QFETCH(bool, result);
    QFETCH(bool, fileExpected);
    QFETCH(bool, oldFile);
    QFETCH(int, room);

    const int model = addModel(QStringLiteral("Heli"));
    // 50000 lines at 32 bytes each, far beyond the 10000-byte limit of the last row.
    const QByteArray text = nativeLogText(50000);
    const int id = m_db->storeNewLog(QModelIndex(), model, "x", "", QDateTime::currentDateTime(), text, 1);
    QVERIFY(id > 0);
    // Absolute targets such as /dev/full are used as they are; all others go under the temporary
    // directory.
    const QString path = target.startsWith(QLatin1Char('/')) ? target : m_dir->filePath(target);
    // Skips on systems without the device.
    if (target.startsWith(QLatin1Char('/')) && !QFileInfo::exists(path))
        QSKIP("no such device here");
    const QByteArray old = "the user's older log\n";
    if (oldFile)
        QVERIFY(writeFile(path, old));
    {
        // The limit exists only inside these braces, so it covers only the export call. It is gone
        // before the checks below read the file.
        std::unique_ptr<FileSizeLimit> full;
        if (room >= 0)
            full = std::make_unique<FileSizeLimit>(rlim_t(room));
        // existing false uses id + 1, which has no row.
        QCOMPARE(m_db->exportLogFile(existing ? id : id + 1, path), result);
    }
    QCOMPARE(QFileInfo::exists(path), fileExpected);
    // A failure over an older file must leave it unchanged, byte for byte.
    if (oldFile && !result)
        QCOMPARE(readFile(path), old);
    // On success the file holds exactly the text, with nothing of an older file left.
    if (result) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), text);
    }
}

void TestDatabaseRecords::exportOfContentThatDoesNotUnpack_data()
{
    QTest::addColumn<QString>("content"); // SQL value of the data column
    QTest::addColumn<bool>("result");
    QTest::newRow("cut-off stream") << "X'000003E8789C4B4C'" << false;
    QTest::newRow("not a stream") << "X'0000000A0102030405060708'" << false;
    QTest::newRow("no content") << "NULL" << false;
    // Fewer bytes than the four-byte size prefix.
    QTest::newRow("too short") << "X'0001'" << false;
    // Four zero bytes: by the prefix layout checked in logStoredFoundByFileTimeAndFetched, a
    // stored size of zero. Export succeeds and writes an empty file.
    QTest::newRow("a log stored empty") << "X'00000000'" << true;
}

void TestDatabaseRecords::exportOfContentThatDoesNotUnpack()
{
    QFETCH(QString, content);
    QFETCH(bool, result);
    const int model = addModel(QStringLiteral("Heli"));
    const int id = m_db->storeNewLog(QModelIndex(), model, "x", "", QDateTime::currentDateTime(), "text", 1);
    QVERIFY(id > 0);
    // The content is overwritten by the second reader, so the manager's packing is bypassed.
    QVERIFY(sqlitecli::exec(dbPath(), QStringLiteral("UPDATE logs SET data = %1 WHERE id = %2").arg(content).arg(id)));
    const QString path = m_dir->filePath(QStringLiteral("out.log"));
    const QByteArray old = "the user's older log\n";
    // An older file sits at the target, so the failing rows can show it survives.
    QVERIFY(writeFile(path, old));
    QCOMPARE(m_db->exportLogFile(id, path), result);
    // A failure keeps the older file; only a log stored empty exports as empty.
    QCOMPARE(readFile(path), result ? QByteArray() : old);
}

void TestDatabaseRecords::storeNewLogUndoesRowWhenContentFails_data()
{
    QTest::addColumn<bool>("callerTransaction");
    QTest::newRow("own transaction") << false;
    QTest::newRow("inside the caller's transaction") << true;
}

void TestDatabaseRecords::storeNewLogUndoesRowWhenContentFails()
{
    QFETCH(bool, callerTransaction);
    const int model = addModel(QStringLiteral("Heli"));
    TreeModel* tree = m_db->getFoldersModel();
    // The tester checks every signal the tree emits, including those for a row added and then
    // taken back.
    QAbstractItemModelTester tester(tree, kReport);
    // The trigger lets the log row be inserted but aborts any update of its data column, so
    // storing fails between its two steps.
    QVERIFY(sqlitecli::exec(dbPath(), QStringLiteral(
        "CREATE TRIGGER no_content BEFORE UPDATE OF data ON logs BEGIN SELECT RAISE(ABORT, 'full'); END")));
    const QDateTime when(QDate(2023, 7, 8), QTime(9, 10, 11));

    // With a transaction already open on the manager's connection, storeNewLog runs inside it and
    // must still take its row back.
    if (callerTransaction)
        QVERIFY(m_db->database().transaction());
    // The manager must log the SQLite error at debug level; an expected message that never arrives
    // fails the test.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("full")));
    // A failed store returns 0.
    QCOMPARE(m_db->storeNewLog(QModelIndex(), model, "a.log", "c", when, "data", 10), 0);
    // Committing the caller's transaction must not bring back the row.
    if (callerTransaction)
        QVERIFY(m_db->database().commit());
    // The tree row added for the log was removed again.
    QCOMPARE(tree->rowCount(), 0);
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM logs")), QStringLiteral("0"));
    QVERIFY(m_db->findLog(when).isEmpty());

    // The retry stores exactly one log.
    QVERIFY(sqlitecli::exec(dbPath(), QStringLiteral("DROP TRIGGER no_content")));
    // With the trigger gone, the same call stores exactly one log.
    const int id = m_db->storeNewLog(QModelIndex(), model, "a.log", "c", when, "data", 10);
    QVERIFY(id > 0);
    QCOMPARE(tree->rowCount(), 1);
    QCOMPARE(sql(QStringLiteral("SELECT count(*) || '|' || max(lengthms) FROM logs")), QStringLiteral("1|10"));
    QCOMPARE(m_db->findLog(when), QVector<int>{id});

    // A first step the tree refuses (no model) stores nothing.
    QCOMPARE(m_db->storeNewLog(QModelIndex(), 0, "b.log", "", when, "data", 10), 0);
    // Model id 0 is refused at the first step, so the table and the tree keep their single log.
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM logs")), QStringLiteral("1"));
    QCOMPARE(tree->rowCount(), 1);
}

void TestDatabaseRecords::storeNewLogUnderFolderOfFilter()
{
    const int model = addModel(QStringLiteral("Heli"));
    TreeModel* tree = m_db->getFoldersModel();
    // A folder of this model at the top level of the tree.
    QVERIFY(tree->insertRow(-1, new ModelFolderTree(0, true, model, QStringLiteral("F"), {}, {})));
    ModelProxyModel proxy;
    proxy.setSourceModel(tree);
    // The proxy shows only this model's rows, so row 0 is folder F.
    proxy.setModel(model);
    QAbstractItemModelTester tester(&proxy, kReport);
    // Passes a proxy index; the manager must map it to the tree to find the folder.
    const int id = m_db->storeNewLog(proxy.index(0, 0), model, "in folder", "", QDateTime::currentDateTime(),
                                     "x", 1);
    QVERIFY(id > 0);
    // The new log shows under F through the proxy.
    QCOMPARE(proxy.rowCount(proxy.index(0, 0)), 1);
    // Only one folder exists, so the subquery yields its id.
    QCOMPARE(sql(QStringLiteral("SELECT folderId = (SELECT id FROM folders) FROM logs")), QStringLiteral("1"));
}

void TestDatabaseRecords::failedLogUpdateIsReported()
{
    const int model = addModel(QStringLiteral("Heli"));
    // The row is made before the trigger exists, so only the update fails.
    const int id = insertLogRow(model, QDateTime::currentDateTime());
    QVERIFY(sqlitecli::exec(dbPath(), QStringLiteral(
        "CREATE TRIGGER no_content BEFORE UPDATE ON logs BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("refused")));
    // updateLogFile returns false when the database refuses the update.
    QVERIFY(!m_db->updateLogFile(id, "c", QDateTime::currentDateTime(), "data", 1));
    // lastError keeps the text given to RAISE.
    QVERIFY(m_db->lastError().text().contains(QStringLiteral("refused")));
}

// The writer opens its own connection by path on a new thread; the result is written through
// stored.
void TestDatabaseRecords::writeOnThread(const NewLog& log, StoredLog* stored)
{
    const QString path = dbPath();
    // The lambda captures path and log by value, so it does not read the caller's locals.
    std::unique_ptr<QThread> thread(QThread::create([stored, path, log] {
        DatabaseLogWriter writer(path);
        *stored = writer.write(log);
    }));
    // The main thread waits in 10 ms slices and processes events between them, so events posted to
    // it are handled while the writer works.
    thread->start();
    // The window's thread keeps turning meanwhile.
    while (!thread->wait(10))
        QCoreApplication::processEvents();
}

// The model list reads the table in pages; a page left unread would hold the window's read
// lock, and the writer's commit on its own connection would wait it out and fail.
void TestDatabaseRecords::logWriterNotHeldByAListOfManyModels()
{
    // Names are padded to three digits ("Model 007"), so name order matches insert order; model
    // ends as the last id.
    int model = 0;
    for (int i = 0; i < 600; ++i)
        model = addModel(QStringLiteral("Model %1").arg(i, 3, 10, QLatin1Char('0')));
    // A separate table model on the manager's connection, as a window would hold it.
    ModelTableModel models(m_db.get());
    // A count of all 600 rows means the table was read to the end.
    QCOMPARE(models.rowCount(), 600);
    NewLog log;
    log.modelId = model;
    log.fileName = QStringLiteral("10-00-00");
    log.dateCreated = QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0));
    // The blob is packed on the caller's side before it reaches the writer.
    log.blob = DatabaseManager::compressBlob(nativeLogText(10));
    StoredLog stored;
    writeOnThread(log, &stored);
    QVERIFY2(stored.ok(), qPrintable(stored.error));
    // select runs the query again, which reads all 600 rows once more before the second write.
    QVERIFY(models.select());
    QCOMPARE(models.rowCount(), 600);
    writeOnThread(log, &stored);
    QVERIFY2(stored.ok(), qPrintable(stored.error));
    // Two writes of the same log give two rows.
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM logs")), QStringLiteral("2"));
}

void TestDatabaseRecords::logWriterStoresOnItsThread_data()
{
    QTest::addColumn<QString>("where");
    // Log at the top level, no folder.
    QTest::newRow("top level") << "top";
    // The folder is given by its id.
    QTest::newRow("folder by id") << "id";
    // The folder is named but missing, so the writer makes it.
    QTest::newRow("folder by name, made") << "new name";
    // The folder is named and already exists.
    QTest::newRow("folder by name, existing") << "name";
    // The writer makes both the model and the folder.
    QTest::newRow("new model, folder made") << "new model";
}

void TestDatabaseRecords::logWriterStoresOnItsThread()
{
    QFETCH(QString, where);
    const int model = addModel(QStringLiteral("Heli"));
    TreeModel* tree = m_db->getFoldersModel();
    QAbstractItemModelTester tester(tree, kReport);
    // A folder of another model with the same name is not the one.
    const int other = addModel(QStringLiteral("Plane"));
    // Another model's folder with the very name used below sits at row 0, so a lookup by name must
    // also match the model.
    QVERIFY(tree->insertRow(-1, new ModelFolderTree(0, true, other, QStringLiteral("2024/05/01"), {}, {})));
    int folder = 0;
    // The own folder is inserted after the other one, so it is at row 1.
    if (where == "id" || where == "name") {
        QVERIFY(tree->insertRow(-1, new ModelFolderTree(0, true, model, QStringLiteral("2024/05/01"), {}, {})));
        folder = tree->getFolderId(tree->index(1, 0));
        QVERIFY(folder > 0);
    }

    const QByteArray text = nativeLogText(2000);
    NewLog log;
    // A new model is asked for with modelId 0 and createModel; the newModel fields matter only
    // then.
    log.modelId = where == "new model" ? 0 : model;
    log.createModel = where == "new model";
    log.newModel.name = QStringLiteral("Glider");
    log.newModel.description = QStringLiteral("proposed");
    log.newModel.rx2 = 7;
    log.newModel.layout = "{\"docks\":[]}";
    log.folderId = where == "id" ? folder : 0;
    // contains("name") matches "new name" and "name" but not "new model", which is therefore
    // listed on its own.
    log.folderName = where.contains("name") || where == "new model" ? QStringLiteral("2024/05/01") : QString();
    log.fileName = QStringLiteral("10-00-00");
    log.comment = QStringLiteral("first flight");
    log.dateCreated = QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0));
    log.blob = DatabaseManager::compressBlob(text);
    log.lengthMs = 199901;
    StoredLog stored;
    writeOnThread(log, &stored);
    QVERIFY2(stored.ok(), qPrintable(stored.error));
    // The folder is made for "new name" and "new model". For "name" the existing row-1 folder is
    // reused; for "top" there is none, and folderId stays 0.
    const bool madeFolder = where == "new name" || where == "new model";
    QCOMPARE(stored.folderCreated, madeFolder);
    if (madeFolder)
        QVERIFY(stored.folderId > 0 && stored.folderId != folder);
    else
        QCOMPARE(stored.folderId, folder);
    QCOMPARE(stored.modelCreated, where == "new model");
    if (where == "new model") {
        // Ids grow, so the new model's id is above the last model added.
        QVERIFY(stored.modelId > other);
        // The stored model has an empty filename and rx1 0, since these were not set; the layout
        // is cast to text for comparison.
        QCOMPARE(sql(QStringLiteral("SELECT name || '|' || filename || '|' || description || '|' || rx1 || '|' || rx2 "
                                    "|| '|' || CAST(layout AS TEXT) FROM models WHERE id = %1")
                         .arg(stored.modelId)),
                 QStringLiteral("Glider||proposed|0|7|{\"docks\":[]}"));
        // The log now names the real model, so addStoredLog sees the model that was stored.
        log.modelId = stored.modelId;
    } else {
        QCOMPARE(stored.modelId, model);
    }

    // An independent reader sees the committed row and its content.
    QCOMPARE(sql(QStringLiteral("SELECT modelId || '|' || ifnull(folderId, 'top') || '|' || filename || '|' || comment "
                                "|| '|' || lengthms || '|' || dateCreated FROM logs")),
             QStringLiteral("%1|%2|10-00-00|first flight|199901|2024-05-01T10:00:00.000")
                 .arg(stored.modelId)
                 .arg(stored.folderId ? QString::number(stored.folderId) : QStringLiteral("top")));
    bool ok = false;
    QCOMPARE(sqlitecli::inflatedBlob(dbPath(), QStringLiteral("SELECT hex(data) FROM logs"), &ok), text);
    QVERIFY(ok);
    // Each case except "top" leaves this model with one folder: reused or made.
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM folders WHERE modelId = %1").arg(stored.modelId)),
             where == "top" ? QStringLiteral("0") : QStringLiteral("1"));

    // The tree shows it as the database has it, without storing anything itself.
    const int rows = tree->rowCount();
    // A log at the top level, or a log in a newly made folder, goes in under the root; otherwise
    // it goes under the existing row-1 folder.
    const QModelIndex parent = where == "top" || madeFolder ? QModelIndex() : tree->index(1, 0);
    // addStoredLog only shows in the tree what the writer stored.
    const QModelIndex row = m_db->addStoredLog(parent, log, stored);
    QVERIFY(row.isValid());
    QCOMPARE(tree->getFileId(row), stored.logId);
    QCOMPARE(row.data().toString(), QStringLiteral("10-00-00"));
    // The top level gains one row, the log or the new folder; a log added into the existing folder
    // adds no top-level row.
    QCOMPARE(tree->rowCount(), rows + (where == "top" || madeFolder ? 1 : 0));
    QCOMPARE(tree->getFolderId(row), stored.folderId);
    // Adding to the tree stored no second log.
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM logs")), QStringLiteral("1"));
    const QByteArray shown = m_db->getLogFileById(tree->getFileId(row));
    QCOMPARE(shown, text);
    // Reloaded from the database, the tree looks the same.
    QStringList before;
    for (int r = 0; r < tree->rowCount(); ++r)
        before << tree->index(r, 0).data().toString() + ":" + QString::number(tree->rowCount(tree->index(r, 0)));
    // refresh reloads the tree from the database; the same names and child counts show the tree
    // matched the file.
    tree->refresh();
    QStringList after;
    for (int r = 0; r < tree->rowCount(); ++r)
        after << tree->index(r, 0).data().toString() + ":" + QString::number(tree->rowCount(tree->index(r, 0)));
    QCOMPARE(after, before);
}

void TestDatabaseRecords::logWriterFailureLeavesNothing_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("otherModelsFolder");
    QTest::addColumn<int>("failure");
    QTest::newRow("content refused") << "CREATE TRIGGER refuse BEFORE UPDATE OF data ON logs BEGIN "
                                        "SELECT RAISE(ABORT, 'disk full'); END"
                                     << false << int(StoredLog::LogFailed);
    QTest::newRow("folder refused") << "CREATE TRIGGER refuse BEFORE INSERT ON folders BEGIN "
                                       "SELECT RAISE(ABORT, 'no folder'); END"
                                    << false << int(StoredLog::FolderFailed);
    // No trigger: the folder id belongs to the other model, and the log is refused.
    QTest::newRow("folder of another model") << QString() << true << int(StoredLog::LogFailed);
    QTest::newRow("new model refused") << "CREATE TRIGGER refuse BEFORE INSERT ON models BEGIN "
                                          "SELECT RAISE(ABORT, 'no model'); END"
                                       << false << int(StoredLog::ModelFailed);
    // The model is made, then the content is refused; the model must go too.
    QTest::newRow("new model, content refused") << "CREATE TRIGGER refuse BEFORE UPDATE OF data ON logs BEGIN "
                                                   "SELECT RAISE(ABORT, 'disk full'); END"
                                                << false << int(StoredLog::LogFailed);
}

void TestDatabaseRecords::logWriterFailureLeavesNothing()
{
    QFETCH(QString, trigger);
    QFETCH(bool, otherModelsFolder);
    QFETCH(int, failure);
    const int model = addModel(QStringLiteral("Heli"));
    const int other = addModel(QStringLiteral("Plane"));
    TreeModel* tree = m_db->getFoldersModel();
    QVERIFY(tree->insertRow(-1, new ModelFolderTree(0, true, other, QStringLiteral("theirs"), {}, {})));
    if (!trigger.isEmpty())
        QVERIFY(sqlitecli::exec(dbPath(), trigger));
    // Folder count before the write, compared with the count after it.
    const QString folders = sql(QStringLiteral("SELECT count(*) FROM folders"));
    // The data tag decides whether a new model is asked for.
    const bool newModel = QByteArray(QTest::currentDataTag()).startsWith("new model");

    NewLog log;
    log.modelId = newModel ? 0 : model;
    log.createModel = newModel;
    log.newModel.name = QStringLiteral("Glider");
    // Row 0 is the only folder, the other model's "theirs".
    log.folderId = otherModelsFolder ? tree->getFolderId(tree->index(0, 0)) : 0;
    log.folderName = otherModelsFolder ? QString() : QStringLiteral("2024/05/01");
    log.fileName = QStringLiteral("a");
    log.dateCreated = QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0));
    log.blob = DatabaseManager::compressBlob("data");
    StoredLog stored;
    writeOnThread(log, &stored);
    QVERIFY(!stored.ok());
    QCOMPARE(int(stored.failure), failure);
    // The folder and the model made for the log went with it.
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM logs")), QStringLiteral("0"));
    // Only "Heli" and "Plane" remain; no "Glider" was kept.
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM models")), QStringLiteral("2"));
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM folders")), folders);
    // A failed result gives an invalid index and adds no row.
    QVERIFY(!m_db->addStoredLog(QModelIndex(), log, stored).isValid());
    // The tree still holds only "theirs".
    QCOMPARE(tree->rowCount(), 1);
}

void TestDatabaseRecords::fileStaysReadableWithFullSyncJournal()
{
    const int model = addModel(QStringLiteral("Heli"));
    QVERIFY(m_db->storeNewLog(QModelIndex(), model, "a", "", QDateTime::currentDateTime(), "text", 1) > 0);
    // Every commit of the window's connection reaches the disk before it returns.
    QSqlQuery q(m_db->database());
    QVERIFY(q.exec(QStringLiteral("PRAGMA synchronous")) && q.next());
    // 2 is FULL.
    QCOMPARE(q.value(0).toInt(), 2);
    // finish ends the statement, so no query of this connection stays active while the other
    // reader runs.
    q.finish();
    // The file keeps its rollback journal, as older builds wrote it.
    QCOMPARE(sql(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
    // The second reader finds the file intact.
    QCOMPARE(sql(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    QCOMPARE(sql(QStringLiteral("SELECT filename FROM logs")), QStringLiteral("a"));
}

void TestDatabaseRecords::backupsStoredListedFetchedDeleted()
{
    // The explicit length keeps the final zero byte: the literal is 15 bytes long.
    QByteArray archive("PK\x03\x04 zip bytes\0", 15);
    archive += QByteArray(100000, 'z');
    const QStringList files{"Apps/a.lua", "Model/heli.jsn", "Logs/2024-01-01/x.log"};
    // 0x1234 reads back as 4660 in the row check below.
    QVERIFY(m_db->insertBackup(0x1234, QStringLiteral("First"), QStringLiteral("before update"),
                               files, archive));
    // An empty description is stored as NULL.
    QVERIFY(m_db->insertBackup(7, QStringLiteral("Second"), QString(), {"only.txt"}, "tiny"));

    // The list's order is not assumed; the two records are picked by name.
    const QVector<BackupData> backups = m_db->getBackups();
    QCOMPARE(backups.size(), 2);
    QSet<QString> names;
    for (const BackupData& b : backups) {
        names << b.name;
        QVERIFY(isRecentUtc(b.dateCreated));
    }
    QCOMPARE(names, QSet<QString>({"First", "Second"}));
    const BackupData first = backups[0].name == QLatin1String("First") ? backups[0] : backups[1];
    const BackupData second = backups[0].name == QLatin1String("First") ? backups[1] : backups[0];
    QCOMPARE(first.hwid, 0x1234);
    // size is the archive length, 15 + 100000 = 100015.
    QCOMPARE(first.size, qint64(archive.size()));
    QCOMPARE(first.description, QStringLiteral("before update"));
    QCOMPARE(m_db->getBackupFileById(first.id), archive);
    QCOMPARE(m_db->getBackupFileListById(first.id), files);
    QCOMPARE(m_db->getBackupFileById(second.id), QByteArray("tiny"));

    // The file as another reader sees it.
    QCOMPARE(sqlitecli::lines(dbPath(), QStringLiteral(
                 "SELECT hwid, name, coalesce(description, 'NULL'), size, length(data) FROM backups "
                 "ORDER BY id")),
             QStringList({QStringLiteral("4660|First|before update|%1|%1").arg(archive.size()),
                          QStringLiteral("7|Second|NULL|4|4")}));
    // The file list is stored packed, as the names joined by newlines in UTF-8.
    bool ok = false;
    QCOMPARE(sqlitecli::inflatedBlob(dbPath(), QStringLiteral("SELECT hex(fileList) FROM backups "
                                                              "WHERE name = 'First'"),
                                     &ok),
             files.join(QLatin1Char('\n')).toUtf8());
    QVERIFY(ok);

    QVERIFY(m_db->deleteBackup(first.id));
    QCOMPARE(sql(QStringLiteral("SELECT group_concat(name) FROM backups")), QStringLiteral("Second"));
    // A deleted backup gives empty bytes and an empty list.
    QCOMPARE(m_db->getBackupFileById(first.id), QByteArray());
    QCOMPARE(m_db->getBackupFileListById(first.id), QStringList());
    QCOMPARE(m_db->getBackups().size(), 1);
    // Deleting the same id again still returns true.
    QVERIFY(m_db->deleteBackup(first.id));
}

void TestDatabaseRecords::backupFileList_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("expected");
    // An empty list joins to an empty string, which splits back into one empty entry.
    QTest::newRow("empty list") << QStringList() << QStringList{""};
    // Empty entries, including a trailing one, keep their places.
    QTest::newRow("empty entries kept") << QStringList{"a", "", "b", ""}
                                        << QStringList{"a", "", "b", ""};
    // The zero byte ends the list: "b" is kept, while "c" and the entry "d" after it are lost.
    QTest::newRow("zero byte ends the list")
        << QStringList{"a", QStringLiteral("b") + QChar(0) + QStringLiteral("c"), "d"}
        << QStringList{"a", "b"};
    // Non-ASCII names survive the UTF-8 round trip.
    QTest::newRow("non-ASCII names") << QStringList{QStringLiteral("Modely/Větroň ž.jsn")}
                                     << QStringList{QStringLiteral("Modely/Větroň ž.jsn")};
}

void TestDatabaseRecords::backupFileList()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, expected);
    QVERIFY(m_db->insertBackup(1, QStringLiteral("b"), QStringLiteral("d"), files, "zip"));
    // The only backup, so its id is the single value.
    const int id = sql(QStringLiteral("SELECT id FROM backups")).toInt();
    QCOMPARE(m_db->getBackupFileListById(id), expected);
}

void TestDatabaseRecords::failedBackupInsertIsReported()
{
    QVERIFY(sqlitecli::exec(dbPath(), QStringLiteral(
        "CREATE TRIGGER no_backups BEFORE INSERT ON backups BEGIN SELECT RAISE(ABORT, 'no room'); END")));
    // The manager logs the error in this form, with the text given to RAISE.
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QStringLiteral("^SQLite error: .*no room.*, SQLite error code:")));
    // The refused insert returns false and leaves no backup to list.
    QVERIFY(!m_db->insertBackup(1, QStringLiteral("b"), QString(), {"a"}, "zip"));
    QVERIFY(m_db->getBackups().isEmpty());
}

// Creates the application object used for processEvents and painting, and runs every slot.
QTEST_MAIN(TestDatabaseRecords)
#include "tst_databaserecords.moc"
