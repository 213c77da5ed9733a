/*
 * Tests the program's database layer against its SQLite file. It covers the schema the layer
 * creates and repairs, and the sensor-defaults cache with its additions, updates and deletions
 * from the owning thread and from other threads. It also covers the compressed blob format and the
 * date-time text form. Most tests open a manager on a fresh file in the temporary folder made by
 * init, act through its methods, then read the file back with the sqlite3 command-line tool, so
 * the check does not pass through the program's own connection. Helpers in the anonymous namespace
 * run that tool, hold the file from a second connection, probe whether a writer waits to commit,
 * capture Qt's message log and push rows in from worker threads.
 */
#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "database.h"
#include "failingdisk.h"
#include "filesizelimit.h"
#include "handover.h"
#include "logger.h"
#include "sensordata.h"
#include "sensordefaults.h"

#include <time.h>

namespace {

// The sqlite3 command-line tool: an independent reader and writer of the file.
struct Sqlite
{
    // Stays -1 when the tool did not finish within the wait or did not end normally, so a test
    // that compares it with 0 fails instead of reading empty output as success.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the tool with -batch and -bail, so it stops at the first failing statement and its exit
// code reports that. Extra options go before the file name. The SQL text is one argument, so
// several statements separated by semicolons run in order in one process.
Sqlite sqlite3(const QString& file, const QString& sql, const QStringList& options = {})
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"),
            QStringList{QStringLiteral("-batch"), QStringLiteral("-bail")} + options
                + QStringList{file, sql});
    Sqlite r;
    // Waits at most 30 seconds; on timeout the result keeps exit code -1 and empty output.
    if (!p.waitForFinished(30000))
        return r;
    // A crash counts as failure even if the exit code read afterwards happens to be zero.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// One entry per output row, with empty lines dropped; in the tool's default list mode the columns
// of a row come joined by '|', as in "integer|5". On failure the list holds a single marker line
// with the tool's error text, so a QCOMPARE against the expected rows fails and prints why.
QStringList sqliteLines(const QString& file, const QString& sql)
{
    const Sqlite r = sqlite3(file, sql);
    if (r.exitCode != 0)
        return {QStringLiteral("<sqlite3 failed: %1>").arg(QString::fromUtf8(r.err))};
    return QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// With -json the tool prints the rows as a JSON array of objects keyed by column name. A failing
// run gives no parsable array, so the result is then an empty array, the same as for no rows.
QJsonArray sqliteJson(const QString& file, const QString& sql)
{
    const Sqlite r = sqlite3(file, sql, {QStringLiteral("-json")});
    return QJsonDocument::fromJson(r.out).array();
}

SensorData sensorFromJson(const QJsonObject& o)
{
    SensorData d;
    d.id = quint32(o.value(QStringLiteral("id")).toDouble());
    d.param = quint8(o.value(QStringLiteral("param")).toInt());
    d.label = o.value(QStringLiteral("label")).toString();
    d.unit = o.value(QStringLiteral("unit")).toString();
    d.unitConversion = o.value(QStringLiteral("unitConversion")).toString();
    d.defaultMin = o.value(QStringLiteral("defaultMin")).toDouble();
    d.defaultMax = o.value(QStringLiteral("defaultMax")).toDouble();
    d.defaultColor = quint32(o.value(QStringLiteral("defaultColor")).toDouble());
    // The column is compared against zero, so any non-zero stored value reads as true.
    d.updated = o.value(QStringLiteral("updated")).toInt() != 0;
    return d;
}

// The stored rows of (id, param) as the independent reader sees them.
QJsonArray storedSensorRows(const QString& file, quint32 id, quint8 param)
{
    // SELECT * brings every column, so sensorFromJson finds each field; the key numbers are put
    // into the text with arg, which is enough for integers.
    return sqliteJson(file, QStringLiteral("SELECT * FROM sensors WHERE id = %1 AND param = %2")
                                .arg(id).arg(param));
}

// Sets every field explicitly, so two rows built from the same arguments compare equal whatever
// SensorData's own member defaults are; tests can name just the key and the label and leave the
// rest empty or zero.
SensorData sensor(quint32 id, quint8 param, const QString& label, const QString& unit = {},
                  const QString& conversion = {}, double min = 0, double max = 0,
                  quint32 color = 0, bool updated = false)
{
    SensorData d;
    d.id = id;
    d.param = param;
    d.label = label;
    d.unit = unit;
    d.unitConversion = conversion;
    d.defaultMin = min;
    d.defaultMax = max;
    d.defaultColor = color;
    d.updated = updated;
    return d;
}

// The file change counter of the database header (bytes 24 to 27, big-endian). In the
// rollback journal mode the program uses, SQLite adds one for every write transaction
// that commits, so the difference of two readings counts the transactions (and syncs).
quint32 changeCounter(const QString& file)
{
    // Returns 0 when the file cannot be opened or is shorter than the 28 bytes that reach the
    // counter; tests that use the counter first check that a reading is above zero.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = f.read(100);
    if (header.size() < 28)
        return 0;
    // Example: the four bytes 00 00 00 0C at offset 24 read as 12.
    return qFromBigEndian<quint32>(header.constData() + 24);
}

// The column names an index of table covers, for each index made by CREATE INDEX.
QStringList createdIndexColumns(const QString& file, const QString& table)
{
    return sqliteLines(file, QStringLiteral("SELECT (SELECT group_concat(name) FROM "
                                            "pragma_index_info(l.name)) FROM pragma_index_list('%1') "
                                            "AS l WHERE l.origin = 'c' ORDER BY 1")
                                 .arg(table));
}

// Runs the system Python 3 with the given arguments and stores its standard output. Returns -1 on
// timeout or abnormal end, else the script's exit status. On timeout the output is left untouched.
int python(const QStringList& args, QByteArray* out)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), args);
    if (!p.waitForFinished(30000))
        return -1;
    *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Another connection to the file, on the test's thread, that holds it (as another program
// would) until released: its write lock, or a read (no one can write the file then, but a
// writer may get as far as its commit and wait there).
class FileLock
{
public:
    // Write takes the reserved lock at once with BEGIN IMMEDIATE. Read opens a deferred
    // transaction and reads from sensors, which takes a shared lock that lasts until COMMIT.
    enum Hold { Write, Read };

    // The inner block ends the QSqlDatabase and QSqlQuery handles before the destructor calls
    // removeDatabase, while the connection itself stays open in Qt's registry under kName.
    explicit FileLock(const QString& file, Hold hold = Write)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
            db.setDatabaseName(file);
            // m_held follows each step in turn: the open, then the transaction, then for Read a
            // row actually fetched, because SQLite only takes the shared lock at the first read.
            m_held = db.open();
            QSqlQuery q(db);
            if (hold == Write)
                m_held = m_held && q.exec(QStringLiteral("BEGIN IMMEDIATE"));
            else
                m_held = m_held && q.exec(QStringLiteral("BEGIN"))
                         && q.exec(QStringLiteral("SELECT count(*) FROM sensors")) && q.next();
        }
    }
    // Commits first, then drops the connection from Qt's registry, so the name is free for the
    // next FileLock.
    ~FileLock()
    {
        release();
        QSqlDatabase::removeDatabase(kName);
    }
    bool isHeld() const { return m_held; }
    // Ends the transaction with COMMIT and closes the connection, which lets other connections
    // take locks again. Calling it a second time, or on a lock that was never held, does nothing.
    // The connection is fetched with open set to false so that it is not reopened.
    void release()
    {
        if (m_held) {
            QSqlDatabase db = QSqlDatabase::database(kName, false);
            QSqlQuery(db).exec(QStringLiteral("COMMIT"));
            db.close();
            m_held = false;
        }
    }

private:
    // Every FileLock uses this one connection name, so only one can live at a time: a second
    // addDatabase under the same name would replace the first connection.
    static constexpr const char* kName = "lock holder";
    bool m_held = false;
};

// Whether a writer waits to commit: it has written its rows into its transaction and
// holds the file against new readers, so that a read without waiting is refused.
bool writerWaitsToCommit(const QString& file)
{
    const QString name = QStringLiteral("commit probe");
    bool waits = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // A busy timeout of zero makes the probe fail at once instead of waiting for the lock, so
        // the answer reflects this moment.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            // In rollback journal mode a writer that waits to commit holds a pending lock, which
            // keeps new readers out, while an idle or merely reserved writer lets this read
            // through. SQLite keeps the primary result code in the low byte of an extended code,
            // and only the busy code counts, so an error of any other kind reads as not waiting.
            waits = !q.exec(QStringLiteral("SELECT count(*) FROM sensors"))
                    && (q.lastError().nativeErrorCode().toInt() & 0xff) == 5;
        }
        db.close();
    }
    // The handles ended with the block above, so the name can be removed now.
    QSqlDatabase::removeDatabase(name);
    return waits;
}

// The lines of Qt's message log (also those of other threads) while it lives.
class MessageLog
{
public:
    // Clears the lines of any earlier log and installs note as the handler, keeping the handler it
    // replaced so that messages still reach it. The lines and the previous handler are static
    // because a message handler is a plain function without an object; all instances share them.
    MessageLog()
    {
        std::lock_guard<std::mutex> guard(s_lock);
        s_lines.clear();
        m_previous = qInstallMessageHandler(&MessageLog::note);
        s_previous = m_previous;
    }
    // Puts the replaced handler back; the lines noted so far stay in s_lines until the next
    // MessageLog clears them.
    ~MessageLog() { qInstallMessageHandler(m_previous); }
    // Returns the lines that contain the text, case-sensitively. It takes the lock because other
    // threads may be adding lines at the same moment.
    QStringList lines(const QString& containing) const
    {
        std::lock_guard<std::mutex> guard(s_lock);
        return s_lines.filter(containing);
    }

private:
    // Runs on whichever thread logs. The lock covers only the append, and the previous handler is
    // called outside it, so s_lock is not held while other code runs.
    static void note(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        {
            std::lock_guard<std::mutex> guard(s_lock);
            s_lines << text;
        }
        if (s_previous)
            s_previous(type, context, text);
    }

    QtMessageHandler m_previous = nullptr;
    static std::mutex s_lock;
    static QStringList s_lines;
    static QtMessageHandler s_previous;
};

std::mutex MessageLog::s_lock;
QStringList MessageLog::s_lines;
QtMessageHandler MessageLog::s_previous = nullptr;

// Adds the rows on a thread of their own and hands them to the database's writer thread
// (through the owning thread's event loop, run here).
bool addOnOtherThread(DatabaseManager* manager, const QVector<SensorData>& rows)
{
    // The lambda captures rows by copy, so the thread iterates its own vector; it ignores the
    // return values of the additions.
    std::unique_ptr<QThread> worker(QThread::create([manager, rows] {
        for (const SensorData& row : rows)
            manager->addSensorData(row);
    }));
    worker->start();
    // A thread that has not finished within 20 seconds makes the helper report false.
    if (!worker->wait(20000))
        return false;
    // processEvents runs the events already posted to this thread, which is where the queued
    // hand-over waits; sendPostedEvents then delivers any that were posted while those ran. The
    // rows have left this thread's queue by the time the helper returns.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    return true;
}

// The file refuses every deletion of sensor rows ("refused by the test") until the
// trigger "refuse" is dropped; the status of the sqlite3 tool.
int refuseDeletions(const QString& file)
{
    // BEFORE DELETE with RAISE(ABORT) makes every DELETE on sensors fail with that message and
    // undo the statement, while inserts and updates still go through. Returns 0 when the tool
    // created the trigger.
    return sqlite3(file, QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON sensors "
                                        "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;"))
        .exitCode;
}

// Rows added on another thread while another program's reader holds the file: true once
// the writer thread has written them into its transaction and waits there to commit.
bool writerHeldAtCommit(DatabaseManager* manager, const FileLock& reader, const QVector<SensorData>& rows)
{
    // Three steps in this order: the reader must already hold its shared lock, then the rows go to
    // the writer thread, then the probe is polled for up to 20 seconds until the writer holds the
    // pending lock. Because the reader holds the file, the writer cannot commit and stays at that
    // point until the reader is released.
    return reader.isHeld() && addOnOtherThread(manager, rows)
           && QTest::qWaitFor([&] { return writerWaitsToCommit(manager->database().databaseName()); }, 20000);
}

QStringList storedLabels(const QString& file)
{
    // Sorted by key (id, then param), so tests can compare whole lists such as {"stored", "being
    // written"}; a failing read gives the marker line instead.
    return sqliteLines(file, QStringLiteral("SELECT label FROM sensors ORDER BY id, param"));
}

} // namespace

// Each private slot is one Qt Test function; a slot with a _data partner runs once for each row
// that partner adds. init and cleanup run around every test function and every data row, so each
// run starts with an empty folder and a new application log.
class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void freshFileGetsSchemaInOrder();
    void tableColumns_data();
    void tableColumns();
    void nameColumnsIgnoreCase();
    void pragmasAndCascades();
    void reopen_data();
    void reopen();
    void failingCreateIsLogged();
    void unopenedOrUnreadableFile();
    void olderFileGetsFolderIndexes();

    void sensorOperations_data();
    void sensorOperations();
    void labelsStoredVerbatim_data();
    void labelsStoredVerbatim();
    void unsignedValuesRoundTrip_data();
    void unsignedValuesRoundTrip();
    void deleteSensorsEmptiesFileAndMemory();
    void sensorDataIsMetaType();

    // The tests from here to the deletion tests have rows added from threads other than the
    // manager's owning thread, and they drive that thread's event loop by hand to choose when the
    // hand-over runs.
    void otherThreadIsServedFromMemory();
    void updateAfterOtherThreadAddition();
    void otherThreadAdditionsDoNotWaitForTheFile();
    void pendingAdditionsWrittenAtDestruction();
    void concurrentAdditionsKeepFileAndMemoryEqual();
    void sensorAdditionsCommitOnce_data();
    void sensorAdditionsCommitOnce();
    void failedSensorFlushStoresNothing_data();
    void failedSensorFlushStoresNothing();
    void updateInsideBatchIsStored();
    void deletedRowsNeverComeBack_data();
    void deletedRowsNeverComeBack();
    void rowsBeingWrittenAtDeletion_data();
    void rowsBeingWrittenAtDeletion();
    void waitingDeletionRefusedSaysSo();
    void refusedDeletionBesideWaitingAddition();
    void refusedDeletionReported_data();
    void refusedDeletionReported();
    void writerFailureRetriedOrReported_data();
    void writerFailureRetriedOrReported();

    void compressedBlob_data();
    void compressedBlob();
    void brokenBlobsReadEmpty_data();
    void brokenBlobsReadEmpty();

    void dateTimeText_data();
    void dateTimeText();
    void dateTimeTextMatchesDriverBinding();
    void dateTimeFromOtherForms_data();
    void dateTimeFromOtherForms();
    void storedFormReadsAsGeneralParser_data();
    void storedFormReadsAsGeneralParser();

private:
    // The database file every test opens; it lives in the per-run temporary folder, so nothing
    // carries over between tests or data rows.
    QString dbPath() const { return m_dir->filePath(QStringLiteral("data.sqlite")); }
    // Application log entries written so far, time stamps stripped.
    QStringList logEntries() const;
    // Opens and then initializes a manager on dbPath and returns null if either step fails, so a
    // test needs only one QVERIFY on the result.
    std::unique_ptr<DatabaseManager> openManager();

    // Recreated by init and reset by cleanup; a QTemporaryDir removes its folder with all files
    // when destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDatabase::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The global logger writes into the temporary folder, so logEntries sees only this run's
    // entries.
    logger = new Logger(m_dir->filePath(QStringLiteral("Application.log")));
}

void TestDatabase::cleanup()
{
    // The logger goes before the folder that holds its file.
    delete logger; // clears the global pointer
    // Checks that the destructor did reset the global, so nothing after this test writes through
    // the deleted object.
    QVERIFY(!logger);
    m_dir.reset();
}

QStringList TestDatabase::logEntries() const
{
    QFile f(m_dir->filePath(QStringLiteral("Application.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Each entry starts with a date of the form dd.MM.yyyy, then " | ", then a time hh:mm:ss.
    // Group 1 keeps what follows the time and its space, e.g. "... Database reinitialization".
    // Lines that do not match, such as the empty text after the last newline, are skipped.
    static const QRegularExpression entry(
        QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\| \\d\\d:\\d\\d:\\d\\d (.*)$"));
    QStringList entries;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = entry.match(line);
        if (m.hasMatch())
            entries << m.captured(1);
    }
    return entries;
}

std::unique_ptr<DatabaseManager> TestDatabase::openManager()
{
    auto db = std::make_unique<DatabaseManager>();
    // openDB comes first; initializeDB works on the connection that openDB opened.
    if (!db->openDB(dbPath()) || !db->initializeDB())
        return nullptr;
    return db;
}

void TestDatabase::freshFileGetsSchemaInOrder()
{
    DatabaseManager db;
    // A file that does not exist: openDB creates it. initializeDB then writes one reinitialization
    // entry and creates the tables.
    QVERIFY(db.openDB(dbPath()));
    QVERIFY(QFile::exists(dbPath()));
    QVERIFY(db.initializeDB());
    QCOMPARE(logEntries(), QStringList{QStringLiteral("... Database reinitialization")});
    // sqlite_master's rowid grows as objects are created, so ordering by it gives the creation
    // order, which must equal the order of tableNames.
    QCOMPARE(sqliteLines(dbPath(), QStringLiteral("SELECT name FROM sqlite_master "
                                                  "WHERE type = 'table' ORDER BY rowid")),
             DatabaseManager::tableNames());
    // Pins the list itself, so a change of names or order in tableNames fails here as well.
    QCOMPARE(DatabaseManager::tableNames(),
             QStringList({"sensors", "layouts", "models", "folders", "logs", "comments",
                          "backups"}));
}

void TestDatabase::tableColumns_data()
{
    // PRAGMA table_info: cid|name|type|notnull|dflt_value|pk, and
    // PRAGMA foreign_key_list: from|table|to|on_delete.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("foreignKeys");

    // In sensors, id and param form a two-column primary key (pk 1 and 2). updated is NOT NULL
    // with default 0, and it is the only column in any of the tables with a default.
    QTest::newRow("sensors") << "sensors"
        << QStringList{"0|id|integer|1||1", "1|param|integer|1||2", "2|label|varchar (20)|0||0",
                       "3|unit|varchar (8)|0||0", "4|unitConversion|varchar (8)|0||0",
                       "5|defaultMin|real|0||0", "6|defaultMax|real|0||0",
                       "7|defaultColor|int|0||0", "8|updated|int|1|0|0"}
        << QStringList{};
    QTest::newRow("layouts") << "layouts"
        << QStringList{"0|id|integer|1||1", "1|name|text|1||0", "2|description|text|1||0",
                       "3|screenshot|blob|0||0", "4|data|blob|0||0", "5|dateCreated|datetime|0||0"}
        << QStringList{};
    QTest::newRow("models") << "models"
        << QStringList{"0|id|integer|1||1", "1|filename|text|1||0", "2|name|text|1||0",
                       "3|rx1|integer|1||0", "4|rx2|integer|1||0", "5|description|text|1||0",
                       "6|screenshot|blob|0||0", "7|data|blob|0||0", "8|layout|blob|0||0",
                       "9|dateCreated|datetime|0||0", "10|dateModified|datetime|0||0"}
        << QStringList{};
    // folders refers to itself through parentId, so folders can nest. Both of its keys delete in
    // cascade, so removing a model or a parent folder removes the folders below it.
    QTest::newRow("folders") << "folders"
        << QStringList{"0|id|integer|1||1", "1|parentId|integer|0||0", "2|modelId|integer|1||0",
                       "3|name|text|1||0"}
        << QStringList{"modelId|models|id|CASCADE", "parentId|folders|id|CASCADE"};
    QTest::newRow("logs") << "logs"
        << QStringList{"0|id|integer|1||1", "1|modelId|integer|0||0", "2|folderId|integer|0||0",
                       "3|filename|text|1||0", "4|dateCreated|datetime|0||0",
                       "5|lengthms|integer|1||0", "6|comment|text|1||0", "7|data|blob|0||0"}
        << QStringList{"folderId|folders|id|CASCADE", "modelId|models|id|CASCADE"};
    QTest::newRow("comments") << "comments"
        << QStringList{"0|id|integer|1||1", "1|logId|integer|1||0", "2|timems|integer|1||0",
                       "3|type|integer|1||0", "4|code|integer|1||0", "5|comment|text|1||0"}
        << QStringList{"logId|logs|id|CASCADE"};
    QTest::newRow("backups") << "backups"
        << QStringList{"0|id|integer|1||1", "1|hwid|integer|1||0", "2|name|text|1||0",
                       "3|description|text|0||0", "4|dateCreated|datetime|1||0",
                       "5|size|integer|1||0", "6|fileList|blob|1||0", "7|data|blob|1||0"}
        << QStringList{};
}

void TestDatabase::tableColumns()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, foreignKeys);
    // Only the created file matters here: the manager returned is a temporary that is destroyed at
    // the end of the statement.
    QVERIFY(openManager());
    // SQLite reports some declared types in its own letter case.
    const QString actual = sqliteLines(dbPath(), QStringLiteral("PRAGMA table_info(%1)").arg(table))
                               .join(QLatin1Char('\n'));
    // Lowercasing both sides compares names and declared types without regard to case.
    QCOMPARE(actual.toLower(), columns.join(QLatin1Char('\n')).toLower());
    // from, table and to are quoted because they are SQL keywords; ordering by from gives a stable
    // list to compare.
    QCOMPARE(sqliteLines(dbPath(), QStringLiteral("SELECT \"from\", \"table\", \"to\", on_delete "
                                                  "FROM pragma_foreign_key_list('%1') "
                                                  "ORDER BY \"from\"").arg(table)),
             foreignKeys);
    // The id of every table but "sensors" is the row id: the database assigns it (no
    // index of its own for the key; the folder tree's lookup indexes are no key).
    if (table != QLatin1String("sensors")) {
        // origin other than 'c' means an index made for a primary key or a UNIQUE constraint; a
        // count of 0 means the integer primary key is the rowid itself.
        QCOMPARE(sqliteLines(dbPath(), QStringLiteral("SELECT count(*) FROM pragma_index_list('%1') "
                                                      "WHERE origin <> 'c'")
                                           .arg(table)),
                 QStringList{"0"});
    }
}

void TestDatabase::nameColumnsIgnoreCase()
{
    QVERIFY(openManager());
    // Each row fills only the NOT NULL columns, hence the empty blobs x'' in backups. folders and
    // logs take modelId 1, the model inserted first.
    const Sqlite fill = sqlite3(dbPath(), QStringLiteral(
        "INSERT INTO models (filename, name, rx1, rx2, description) VALUES ('abc', 'abc', 0, 0, '');"
        "INSERT INTO layouts (name, description) VALUES ('abc', '');"
        "INSERT INTO folders (modelId, name) VALUES (1, 'abc');"
        "INSERT INTO logs (modelId, filename, lengthms, comment) VALUES (1, 'abc', 0, '');"
        "INSERT INTO backups (hwid, name, dateCreated, size, fileList, data) "
        "VALUES (1, 'abc', datetime('now'), 0, x'', x'');"));
    QCOMPARE(fill.exitCode, 0);
    // The six counts come in the order of the SELECT. Upper-case lookups find the lower-case rows
    // in every name and filename column except models.filename, which compares case-sensitively.
    QCOMPARE(sqliteLines(dbPath(), QStringLiteral(
                 "SELECT (SELECT count(*) FROM models WHERE name = 'ABC'),"
                 " (SELECT count(*) FROM models WHERE filename = 'ABC'),"
                 " (SELECT count(*) FROM layouts WHERE name = 'ABC'),"
                 " (SELECT count(*) FROM folders WHERE name = 'ABC'),"
                 " (SELECT count(*) FROM logs WHERE filename = 'ABC'),"
                 " (SELECT count(*) FROM backups WHERE name = 'ABC')")),
             QStringList{"1|0|1|1|1|1"});
}

void TestDatabase::pragmasAndCascades()
{
    auto db = openManager();
    QVERIFY(db);
    // auto_vacuum is a property of the file; foreign keys one of the connection.
    QCOMPARE(sqliteLines(dbPath(), QStringLiteral("PRAGMA auto_vacuum")), QStringList{"1"});
    {
        // QSqlDatabase::database() with no name gives the default connection, which this test uses
        // as the manager's. The cascades below need foreign keys, and those are set per
        // connection.
        QSqlQuery q(QSqlDatabase::database());
        QVERIFY(q.exec(QStringLiteral("PRAGMA foreign_keys")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);

        // Two models, each with a folder, a sub-folder in it and two logs: one log in the
        // sub-folder and one with no folder. One comment hangs on a log of each model. The ids are
        // given so that the checks can name them.
        const QStringList fill = {
            "INSERT INTO models (id, filename, name, rx1, rx2, description) VALUES (1, '', 'a', 0, 0, '')",
            "INSERT INTO models (id, filename, name, rx1, rx2, description) VALUES (2, '', 'b', 0, 0, '')",
            "INSERT INTO folders (id, parentId, modelId, name) VALUES (10, NULL, 1, 'top')",
            "INSERT INTO folders (id, parentId, modelId, name) VALUES (11, 10, 1, 'sub')",
            "INSERT INTO folders (id, parentId, modelId, name) VALUES (20, NULL, 2, 'other')",
            "INSERT INTO folders (id, parentId, modelId, name) VALUES (21, 20, 2, 'other sub')",
            "INSERT INTO logs (id, modelId, folderId, filename, lengthms, comment) VALUES (100, 1, 11, 'l', 0, '')",
            "INSERT INTO logs (id, modelId, folderId, filename, lengthms, comment) VALUES (101, 1, NULL, 'l', 0, '')",
            "INSERT INTO logs (id, modelId, folderId, filename, lengthms, comment) VALUES (200, 2, 21, 'l', 0, '')",
            "INSERT INTO logs (id, modelId, folderId, filename, lengthms, comment) VALUES (201, 2, NULL, 'l', 0, '')",
            "INSERT INTO comments (logId, timems, type, code, comment) VALUES (100, 0, 0, 0, 'c')",
            "INSERT INTO comments (logId, timems, type, code, comment) VALUES (201, 0, 0, 0, 'c')",
        };
        for (const QString& sql : fill)
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));

        // Deleting model 1 cascades to folders 10 and 11, to logs 100 and 101 through modelId, and
        // to the comment of log 100 through logId; the rows of model 2 remain.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM models WHERE id = 1")));
        QCOMPARE(sqliteLines(dbPath(), QStringLiteral(
                     "SELECT group_concat(id) FROM (SELECT id FROM folders ORDER BY id)")),
                 QStringList{"20,21"});
        QCOMPARE(sqliteLines(dbPath(), QStringLiteral(
                     "SELECT group_concat(id) FROM (SELECT id FROM logs ORDER BY id)")),
                 QStringList{"200,201"});
        QCOMPARE(sqliteLines(dbPath(), QStringLiteral("SELECT logId FROM comments")),
                 QStringList{"201"});

        // A folder takes its sub-folders and all their logs with it.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM folders WHERE id = 20")));
        // Folder 20 takes folder 21 through parentId and log 200 through folderId. Log 201 has no
        // folder and stays, so the row reads count 0 and ids "201".
        QCOMPARE(sqliteLines(dbPath(), QStringLiteral(
                     "SELECT (SELECT count(*) FROM folders), group_concat(id) FROM logs")),
                 QStringList{"0|201"});
    }
}

// Each row changes a file the manager made and then reopens it. change is SQL for the tool;
// reinitialized says whether the opening must write a reinitialization entry; tablesAfter lists
// the table names in creation order.
void TestDatabase::reopen_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("reinitialized");
    QTest::addColumn<QStringList>("tablesAfter");

    const QStringList seven = DatabaseManager::tableNames();
    QTest::newRow("seven tables") << QString() << false << seven;
    // A view is listed in sqlite_master but not as a table, so the file still counts as complete.
    QTest::newRow("a view is no table") << "CREATE VIEW v AS SELECT 1;" << false << seven;
    // An unknown table makes the opening reinitialize too, yet the table and its row are kept.
    QTest::newRow("extra table") << "CREATE TABLE extra (a); INSERT INTO extra VALUES (42);"
                                 << true << seven + QStringList{"extra"};
    // A dropped table is created again, so it moves to the end of the creation order, e.g. backups
    // after comments.
    QStringList withBackupsLast = seven;
    withBackupsLast.removeAll(QStringLiteral("backups"));
    withBackupsLast << QStringLiteral("backups");
    QTest::newRow("backups missing") << "DROP TABLE backups;" << true << withBackupsLast;
    QStringList withSensorsLast = seven;
    withSensorsLast.removeAll(QStringLiteral("sensors"));
    withSensorsLast << QStringLiteral("sensors");
    QTest::newRow("sensors missing") << "DROP TABLE sensors;" << true << withSensorsLast;
    // Here the missing table causes the reinitialization, and sensors keeps its widened
    // definition, as reopen's comparison of its SQL shows.
    QTest::newRow("backups missing, sensors widened")
        << "DROP TABLE backups; ALTER TABLE sensors ADD COLUMN note text;" << true
        << withBackupsLast;
}

void TestDatabase::reopen()
{
    QFETCH(QString, change);
    QFETCH(bool, reinitialized);
    QFETCH(QStringList, tablesAfter);

    const SensorData kept = sensor(5, 1, QStringLiteral("Volt"), QStringLiteral("V"));
    {
        // The first manager stores a row and is destroyed before the tool changes the file, so no
        // connection of the program is open then.
        auto db = openManager();
        QVERIFY(db);
        QVERIFY(db->addSensorData(kept));
    }
    // The model row is added in the same run as change, so every data row also checks that
    // existing rows survive.
    QCOMPARE(sqlite3(dbPath(), QStringLiteral(
                 "INSERT INTO models (filename, name, rx1, rx2, description) "
                 "VALUES ('', 'kept', 0, 0, '');") + change).exitCode, 0);
    // Kept to show that the reopening does not recreate sensors, not even when a column was added
    // to it.
    const QStringList sensorsSqlBefore =
        sqliteLines(dbPath(), QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'sensors'"));
    // Only the entries written by the second opening are compared.
    const int entriesBefore = logEntries().size();

    auto db = openManager();
    QVERIFY(db);
    const QStringList newEntries = logEntries().mid(entriesBefore);
    QCOMPARE(newEntries, reinitialized ? QStringList{"... Database reinitialization"}
                                       : QStringList{});
    QCOMPARE(sqliteLines(dbPath(), QStringLiteral("SELECT name FROM sqlite_master "
                                                  "WHERE type = 'table' ORDER BY rowid")),
             tablesAfter);
    // Existing tables keep their rows and their definition.
    QCOMPARE(sqliteLines(dbPath(), QStringLiteral("SELECT name FROM models")), QStringList{"kept"});
    if (change.contains(QLatin1String("extra")))
        QCOMPARE(sqliteLines(dbPath(), QStringLiteral("SELECT a FROM extra")), QStringList{"42"});
    // Only a dropped sensors table loses the stored row; otherwise the reopened manager finds it
    // with all its fields.
    if (!change.contains(QLatin1String("DROP TABLE sensors"))) {
        QCOMPARE(sqliteLines(dbPath(), QStringLiteral("SELECT sql FROM sqlite_master "
                                                      "WHERE name = 'sensors'")),
                 sensorsSqlBefore);
        SensorData out;
        QVERIFY(db->getSensorDataById(5, 1, out));
        QCOMPARE(out, kept);
    } else {
        SensorData out;
        QVERIFY(!db->getSensorDataById(5, 1, out));
    }
}

void TestDatabase::failingCreateIsLogged()
{
    // An index named like a table makes that table's create statement fail.
    QCOMPARE(sqlite3(dbPath(), QStringLiteral("CREATE TABLE x (a); CREATE INDEX layouts ON x (a);"))
                 .exitCode, 0);
    DatabaseManager db;
    QVERIFY(db.openDB(dbPath()));
    // The table x is unknown to the program, so the opening reinitializes; creating layouts then
    // fails because the index already holds that name.
    QVERIFY(!db.initializeDB());
    const QStringList entries = logEntries();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0), QStringLiteral("... Database reinitialization"));
    QVERIFY2(entries.at(1).startsWith(QLatin1String("| System ... ")), qPrintable(entries.at(1)));
    QVERIFY2(entries.at(1).contains(QLatin1String("layouts")), qPrintable(entries.at(1)));
    QVERIFY(db.lastError().text().contains(QLatin1String("layouts")));
    // The tables before the failing one stay; the later ones are not attempted.
    QCOMPARE(sqliteLines(dbPath(), QStringLiteral("SELECT name FROM sqlite_master "
                                                  "WHERE type = 'table' ORDER BY rowid")),
             QStringList({"x", "sensors"}));
    // After a failed initialization the manager refuses additions.
    QVERIFY(!db.addSensorData(sensor(1, 1, QStringLiteral("a"))));
}

void TestDatabase::unopenedOrUnreadableFile()
{
    {
        // Neither a manager that never opened a file nor one whose folder does not exist gets
        // anything done, and neither writes a log entry.
        DatabaseManager db;
        QVERIFY(!db.initializeDB());
        QVERIFY(!db.openDB(m_dir->filePath(QStringLiteral("missing/folder/data.sqlite"))));
        QVERIFY(!db.initializeDB());
        QVERIFY(!db.addSensorData(sensor(1, 1, QStringLiteral("a"))));
        SensorData out;
        QVERIFY(!db.getSensorDataById(1, 1, out));
        QVERIFY(db.getModelsModel() == nullptr);
        QVERIFY(db.getFoldersModel() == nullptr);
    }
    QCOMPARE(logEntries(), QStringList{});

    // A file that is no database: an error under "System", no crash.
    QFile junk(dbPath());
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of one letter carry no SQLite header, so the first statement on the file fails.
    junk.write(QByteArray(4096, 'j'));
    junk.close();
    DatabaseManager db;
    // The result of openDB is not checked: the failure is expected to show up in initializeDB.
    db.openDB(dbPath());
    QVERIFY(!db.initializeDB());
    const QStringList entries = logEntries();
    QCOMPARE(entries.size(), 1);
    QVERIFY2(entries.at(0).startsWith(QLatin1String("| System ... ")), qPrintable(entries.at(0)));
    // The file keeps its size, so the failed initialization did not write over it.
    QCOMPARE(junk.size(), qint64(4096));
}

void TestDatabase::olderFileGetsFolderIndexes()
{
    // An older build made the same seven tables without the folder tree's indexes:
    // take the table statements of a current file and build a file from them alone.
    const QString current = m_dir->filePath(QStringLiteral("current.sqlite"));
    {
        DatabaseManager db;
        QVERIFY(db.openDB(current));
        QVERIFY(db.initializeDB());
    }
    // Every table statement with a trailing semicolon, one per line, so the joined list runs as
    // one script in the tool.
    const QStringList tables = sqliteLines(
        current, QStringLiteral("SELECT sql || ';' FROM sqlite_master WHERE type = 'table' "
                                "ORDER BY rowid"));
    QCOMPARE(tables.size(), 7);
    // A folder and a log inside it give the indexes rows to cover.
    QCOMPARE(sqlite3(dbPath(), tables.join(QLatin1Char('\n')) + QStringLiteral(
                 "INSERT INTO models (filename, name, rx1, rx2, description) VALUES ('', 'm', 0, 0, '');"
                 "INSERT INTO folders (parentId, modelId, name) VALUES (NULL, 1, 'f');"
                 "INSERT INTO logs (modelId, folderId, filename, lengthms, comment) "
                 "VALUES (1, 1, 'a.log', 0, '');")).exitCode,
             0);
    // Before any opening, neither table has an index of its own.
    QCOMPARE(createdIndexColumns(dbPath(), QStringLiteral("logs")), QStringList{});
    QCOMPARE(createdIndexColumns(dbPath(), QStringLiteral("folders")), QStringList{});
    const int entriesBefore = logEntries().size();

    // Opened twice: the first opening adds the indexes, and the second must find them and add no
    // more; a duplicate would show as a second line from createdIndexColumns.
    for (int open = 0; open < 2; ++open) {
        auto db = openManager();
        QVERIFY(db);
        QCOMPARE(createdIndexColumns(dbPath(), QStringLiteral("logs")), QStringList{"folderId"});
        QCOMPARE(createdIndexColumns(dbPath(), QStringLiteral("folders")), QStringList{"parentId"});
    }
    // Not a reinitialization: the tables and their rows are as they were.
    QCOMPARE(logEntries().size(), entriesBefore);
    // Each table statement is the same as before, line for line.
    QCOMPARE(sqliteLines(dbPath(), QStringLiteral("SELECT sql || ';' FROM sqlite_master "
                                                  "WHERE type = 'table' ORDER BY rowid")),
             tables);
    QCOMPARE(sqliteLines(dbPath(), QStringLiteral("SELECT filename FROM logs WHERE folderId = 1")),
             QStringList{"a.log"});
    // The lookups of an opening folder use them.
    const QString plan = sqliteLines(dbPath(), QStringLiteral(
        "EXPLAIN QUERY PLAN SELECT id FROM logs WHERE folderId = 1 UNION ALL "
        "SELECT id FROM folders WHERE parentId = 1")).join(QLatin1Char('\n'));
    // EXPLAIN QUERY PLAN names a table with USING when an index serves the lookup and with SCAN
    // when the whole table is read, so both lookups must go through an index.
    QVERIFY2(plan.contains(QLatin1String("logs USING")) && plan.contains(QLatin1String("folders USING"))
                 && !plan.contains(QLatin1String("SCAN")),
             qPrintable(plan));
}

void TestDatabase::sensorOperations_data()
{
    // Starting rows: P (7, 1) changed by the user, Z (0, 5) with sensor id 0.
    QTest::addColumn<SensorData>("input");
    // The input is added, or updated when isUpdate is set. expected is the call's result,
    // rowExpected says whether (id, param) is found afterwards, and expectedRow is the row then
    // found.
    QTest::addColumn<bool>("isUpdate");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<bool>("rowExpected");
    QTest::addColumn<SensorData>("expectedRow");

    // p is what (7, 1) holds after the setup's update; a change by the user sets updated to true.
    const SensorData p = sensor(7, 1, "Alt", "m", "ft", -5.5, 250.25, 0xFF445566, true);
    const SensorData z = sensor(0, 5, "Zero", "V", "", 1, 2, 0xFF000001, false);

    // A new row is stored with updated false whatever the input says.
    QTest::newRow("add new") << sensor(9, 2, "Speed", "km/h", "m/s", 0, 200, 0xFF00FF00, true)
                             << false << true << true
                             << sensor(9, 2, "Speed", "km/h", "m/s", 0, 200, 0xFF00FF00, false);
    // Sensor id 0 is accepted with param 3, so id 0 alone is no reason to refuse; with param 0 it
    // is refused.
    QTest::newRow("add id 0 param 3") << sensor(0, 3, "Zero3", "A") << false << true << true
                                      << sensor(0, 3, "Zero3", "A");
    QTest::newRow("add id 0 param 0") << sensor(0, 0, "Nothing", "A") << false << false << false
                                      << SensorData();
    // An empty label is refused on addition.
    QTest::newRow("add empty label") << sensor(9, 3, "", "A") << false << false << false
                                     << SensorData();
    // Adding a key that exists returns true but leaves the stored row p as it was.
    QTest::newRow("add existing keeps row") << sensor(7, 1, "New", "km", "mi", 1, 2, 3) << false
                                            << true << true << p;
    // An update takes unitConversion, min, max and color from the input, keeps the stored label
    // and unit ("Alt" and "m" rather than "Other" and "X"), and sets updated.
    QTest::newRow("update existing")
        << sensor(7, 1, "Other", "X", "m", 10, 20.5, 0xFF0A0B0C) << true << true << true
        << sensor(7, 1, "Alt", "m", "m", 10, 20.5, 0xFF0A0B0C, true);
    // Updates of sensor id 0 are refused, so z stays as it was.
    QTest::newRow("update id 0") << sensor(0, 5, "Zero", "V", "mV", 3, 4, 5) << true << false
                                 << true << z;
    QTest::newRow("update id 0 param 0") << sensor(0, 0, "Zero", "V", "mV") << true << false
                                         << false << SensorData();
    // An update with an empty label is refused, and p stays.
    QTest::newRow("update empty label") << sensor(7, 1, "", "m", "km", 3, 4, 5) << true << false
                                        << true << p;
    // An update of a key that is not stored returns true but creates no row.
    QTest::newRow("update missing row") << sensor(11, 1, "New", "m", "km", 3, 4, 5) << true
                                        << true << false << SensorData();
}

void TestDatabase::sensorOperations()
{
    QFETCH(SensorData, input);
    QFETCH(bool, isUpdate);
    QFETCH(bool, expected);
    QFETCH(bool, rowExpected);
    QFETCH(SensorData, expectedRow);

    {
        // The manager lives in this block, so the checks after it read the file only once it is
        // destroyed.
        auto db = openManager();
        QVERIFY(db);
        // The addition followed by the update gives (7, 1) the updated flag of p.
        QVERIFY(db->addSensorData(sensor(7, 1, "Alt", "m", "", 0, 100, 0xFF112233)));
        QVERIFY(db->updateSensorData(sensor(7, 1, "Alt", "m", "ft", -5.5, 250.25, 0xFF445566)));
        QVERIFY(db->addSensorData(sensor(0, 5, "Zero", "V", "", 1, 2, 0xFF000001)));

        QCOMPARE(isUpdate ? db->updateSensorData(input) : db->addSensorData(input), expected);

        // Filled with values no row uses, so a failed lookup is seen to leave out unchanged.
        const SensorData sentinel = sensor(99, 99, "untouched", "u", "c", 1, 2, 3, true);
        SensorData out = sentinel;
        QCOMPARE(db->getSensorDataById(input.id, input.param, out), rowExpected);
        QCOMPARE(out, rowExpected ? expectedRow : sentinel);
    }

    // What the file holds, read independently, and what a new run loads from it.
    const QJsonArray rows = storedSensorRows(dbPath(), input.id, input.param);
    QCOMPARE(rows.size(), rowExpected ? 1 : 0);
    if (rowExpected)
        QCOMPARE(sensorFromJson(rows.at(0).toObject()), expectedRow);
    // A second manager loads the file anew, so the row must come from the file and not from the
    // first manager's memory.
    auto db = openManager();
    QVERIFY(db);
    SensorData out;
    QCOMPARE(db->getSensorDataById(input.id, input.param, out), rowExpected);
    if (rowExpected)
        QCOMPARE(out, expectedRow);
}

void TestDatabase::labelsStoredVerbatim_data()
{
    // Texts that would change a statement if pasted into SQL, or that a text conversion could
    // alter.
    QTest::addColumn<QString>("text");
    QTest::newRow("statement break") << "x'); DROP TABLE sensors; --";
    QTest::newRow("quotes") << "it's \"quoted\" ''";
    QTest::newRow("placeholders") << "? :id @p $x %1 %s";
    QTest::newRow("escapes") << "back\\slash;\\n";
    // Non-ASCII text given as UTF-8 bytes.
    QTest::newRow("unicode") << QString::fromUtf8("V\xc3\xbd\xc5\xa1ka \xc2\xb0 \xc2\xb5 \xe9\xab\x98");
    QTest::newRow("line break") << "line1\nline2";
    QTest::newRow("blanks") << "  spaced  ";
}

void TestDatabase::labelsStoredVerbatim()
{
    QFETCH(QString, text);
    // The same text goes into label, unit and conversion, and the update doubles the conversion,
    // so both the insert and the update paths are seen to keep text as given.
    const SensorData d = sensor(0x1234, 2, text, text, text, 1, 2, 3);
    {
        auto db = openManager();
        QVERIFY(db);
        QVERIFY(db->addSensorData(d));
        SensorData changed = d;
        changed.unitConversion = text + text;
        QVERIFY(db->updateSensorData(changed));
    }
    const QJsonArray rows = storedSensorRows(dbPath(), d.id, d.param);
    QCOMPARE(rows.size(), 1);
    const SensorData stored = sensorFromJson(rows.at(0).toObject());
    QCOMPARE(stored.label, text);
    QCOMPARE(stored.unit, text);
    QCOMPARE(stored.unitConversion, text + text);
    // Still seven tables: the text that breaks a statement did not run as SQL.
    QCOMPARE(sqliteLines(dbPath(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")),
             QStringList{"7"});
    auto db = openManager();
    QVERIFY(db);
    SensorData out;
    QVERIFY(db->getSensorDataById(d.id, d.param, out));
    QCOMPARE(out, stored);
}

void TestDatabase::unsignedValuesRoundTrip_data()
{
    // Ids and colors at and around 2^31, where reading 32 bits as signed would turn the value
    // negative.
    QTest::addColumn<quint32>("id");
    QTest::addColumn<quint32>("color");
    QTest::addColumn<quint32>("newColor");
    QTest::newRow("2^31") << 0x80000000u << 0xFF00A5FFu << 0xFEDCBA98u;
    QTest::newRow("all ones") << 0xFFFFFFFFu << 0xFFFFFFFFu << 0x80000000u;
    QTest::newRow("2^31 - 1") << 0x7FFFFFFFu << 0x80000000u << 0xFFFFFFFFu;
    QTest::newRow("small") << 1u << 0u << 0xFF000000u;
}

void TestDatabase::unsignedValuesRoundTrip()
{
    QFETCH(quint32, id);
    QFETCH(quint32, color);
    QFETCH(quint32, newColor);
    // Each row must read integer for both types and print the unsigned value, e.g. 2147483648 for
    // 0x80000000 rather than a negative number.
    const QString select = QStringLiteral("SELECT typeof(id), id, typeof(defaultColor), defaultColor "
                                          "FROM sensors WHERE param = 4");
    {
        auto db = openManager();
        QVERIFY(db);
        QVERIFY(db->addSensorData(sensor(id, 4, "Big", "", "", 0, 0, color)));
        QCOMPARE(sqliteLines(dbPath(), select),
                 QStringList{QStringLiteral("integer|%1|integer|%2").arg(id).arg(color)});
        SensorData changed = sensor(id, 4, "Big", "", "", 0, 0, newColor);
        QVERIFY(db->updateSensorData(changed));
    }
    QCOMPARE(sqliteLines(dbPath(), select),
             QStringList{QStringLiteral("integer|%1|integer|%2").arg(id).arg(newColor)});
    auto db = openManager();
    QVERIFY(db);
    SensorData out;
    QVERIFY(db->getSensorDataById(id, 4, out));
    QCOMPARE(out.id, id);
    QCOMPARE(out.defaultColor, newColor);
    // The update set the flag, and a fresh manager reads it back.
    QVERIFY(out.updated);
}

void TestDatabase::deleteSensorsEmptiesFileAndMemory()
{
    auto db = openManager();
    QVERIFY(db);
    QVERIFY(db->addSensorData(sensor(1, 1, "a")));
    QVERIFY(db->addSensorData(sensor(2, 1, "b")));
    // Afterwards both memory and the file are empty.
    db->deleteSensors();
    SensorData out;
    QVERIFY(!db->getSensorDataById(1, 1, out));
    QCOMPARE(sqliteLines(dbPath(), QStringLiteral("SELECT count(*) FROM sensors")), QStringList{"0"});
    // A row can be added again afterwards, with its new values.
    QVERIFY(db->addSensorData(sensor(1, 1, "again")));
    QVERIFY(db->getSensorDataById(1, 1, out));
    QCOMPARE(out.label, QStringLiteral("again"));
    QCOMPARE(sqliteLines(dbPath(), QStringLiteral("SELECT label FROM sensors")), QStringList{"again"});
}

void TestDatabase::sensorDataIsMetaType()
{
    // A manager is constructed before the checks; the test expects both type names to be known to
    // QMetaType by then.
    DatabaseManager db;
    QVERIFY(QMetaType::type("SensorData") != QMetaType::UnknownType);
    QVERIFY(QMetaType::type("QVector<SensorData>") != QMetaType::UnknownType);
    const SensorDataVector list{sensor(1, 2, "a"), sensor(3, 4, "b", "", "", 0, 0, 0xFFFFFFFF, true)};
    // The vector is stored in a QVariant and read back unchanged.
    QCOMPARE(QVariant::fromValue(list).value<SensorDataVector>(), list);
}

void TestDatabase::otherThreadIsServedFromMemory()
{
    auto db = openManager();
    QVERIFY(db);
    const SensorData known = sensor(42, 1, "Alt", "m", "ft", 1, 2, 0xFF010203);
    QVERIFY(db->addSensorData(known));
    // The update sets the updated flag, so the worker must see knownUpdated rather than known.
    QVERIFY(db->updateSensorData(known));
    // The worker adds this many rows under param 3, with ids 1000 to 1199.
    const int count = 200;

    // Filled in by the worker and read only after it ends. invalidAdd starts true, so a refused
    // addition shows as a change to false.
    struct Seen
    {
        bool knownFound = false;
        SensorData knownRow;
        bool existingAdd = false;
        bool invalidAdd = true;
        int added = 0;
        int foundAfterAdd = 0;
        bool onOtherThread = false;
    } seen;

    DatabaseManager* manager = db.get();
    QThread* gui = QThread::currentThread();
    // The worker reads a stored row, adds an existing key, adds the invalid key (0, 0), then adds
    // each new row and looks it up at once.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        seen.onOtherThread = QThread::currentThread() != gui;
        seen.knownFound = manager->getSensorDataById(42, 1, seen.knownRow);
        seen.existingAdd = manager->addSensorData(sensor(42, 1, "Changed", "km"));
        seen.invalidAdd = manager->addSensorData(sensor(0, 0, "bad"));
        for (int i = 0; i < count; ++i) {
            if (manager->addSensorData(sensor(1000 + quint32(i), 3, QStringLiteral("w%1").arg(i))))
                ++seen.added;
            SensorData out;
            if (manager->getSensorDataById(1000 + quint32(i), 3, out)
                && out.label == QStringLiteral("w%1").arg(i))
                ++seen.foundAfterAdd;
        }
    }));
    // What the worker saw is read after its end: wait() orders it, unseen by the thread
    // sanitizer when the thread has ended before the wait.
    HandOver::markThread(worker.get());
    worker->start();
    // The GUI thread blocks here: the worker must not need it.
    QVERIFY(worker->wait(20000));
    HandOver::acquire(worker.get());

    QVERIFY(seen.onOtherThread);
    QVERIFY(seen.knownFound);
    SensorData knownUpdated = known;
    knownUpdated.updated = true;
    QCOMPARE(seen.knownRow, knownUpdated);
    QVERIFY(seen.existingAdd);
    QVERIFY(!seen.invalidAdd);
    QCOMPARE(seen.added, count);
    QCOMPARE(seen.foundAfterAdd, count);
    // The worker never touched the connection: its rows reach the file through the
    // GUI thread's event loop.
    QCOMPARE(sqliteLines(dbPath(), QStringLiteral("SELECT count(*) FROM sensors WHERE param = 3")),
             QStringList{"0"});
    // The last row is already found from this thread, from memory.
    SensorData out;
    QVERIFY(db->getSensorDataById(1000 + count - 1, 3, out));

    // QTRY_COMPARE runs the event loop while it polls, which lets the hand-over through until all
    // 200 rows are stored.
    QTRY_COMPARE(sqliteLines(dbPath(), QStringLiteral("SELECT count(*) FROM sensors WHERE param = 3")),
                 QStringList{QString::number(count)});
    // Rows from another thread are stored with updated 0, e.g. "w7|0" for id 1007.
    QCOMPARE(sqliteLines(dbPath(), QStringLiteral("SELECT label, updated FROM sensors WHERE id = 1007")),
             QStringList{"w7|0"});
    // The worker's addition of the existing key did not overwrite (42, 1).
    QCOMPARE(sensorFromJson(storedSensorRows(dbPath(), 42, 1).at(0).toObject()), knownUpdated);
}

void TestDatabase::updateAfterOtherThreadAddition()
{
    auto db = openManager();
    QVERIFY(db);
    DatabaseManager* manager = db.get();
    bool added = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        added = manager->addSensorData(sensor(77, 2, "Temp", "C"));
    }));
    HandOver::markThread(worker.get());
    worker->start();
    QVERIFY(worker->wait(20000));
    HandOver::acquire(worker.get());
    QVERIFY(added);

    // Changed before the event loop wrote the addition: the change must stick.
    QVERIFY(db->updateSensorData(sensor(77, 2, "Temp", "C", "F", -10, 90, 0xFFABCDEF)));
    const SensorData expected = sensor(77, 2, "Temp", "C", "F", -10, 90, 0xFFABCDEF, true);
    // The file holds the updated row right after the update, while the queued addition still
    // waits.
    QCOMPARE(sensorFromJson(storedSensorRows(dbPath(), 77, 2).at(0).toObject()), expected);
    // Runs the queued addition now; it must not replace the updated row with the worker's plain
    // one, so one row equal to expected remains.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    const QJsonArray rows = storedSensorRows(dbPath(), 77, 2);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(sensorFromJson(rows.at(0).toObject()), expected);
    SensorData out;
    QVERIFY(db->getSensorDataById(77, 2, out));
    QCOMPARE(out, expected);
}

// Additions of another thread are written by a thread of the database's own: the owning
// (GUI) thread hands them over without waiting for the file, even while another program
// holds it; they reach the file once it is free.
void TestDatabase::otherThreadAdditionsDoNotWaitForTheFile()
{
    auto db = openManager();
    QVERIFY(db);
    DatabaseManager* manager = db.get();
    const QString otherName = QStringLiteral("another writer");
    {
        // A second connection takes the reserved lock with BEGIN IMMEDIATE, so no other connection
        // can write until its COMMIT.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), otherName);
        other.setDatabaseName(dbPath());
        QVERIFY(other.open());
        QSqlQuery hold(other);
        QVERIFY(hold.exec(QStringLiteral("BEGIN IMMEDIATE")));
        std::unique_ptr<QThread> worker(QThread::create([&] {
            for (quint32 i = 0; i < 5; ++i)
                manager->addSensorData(sensor(600 + i, 4, QStringLiteral("w")));
        }));
        worker->start();
        QVERIFY(worker->wait(20000));
        // Delivers the queued hand-over now, while the other connection still holds the file.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        // Nothing failed on this thread: the rows are still known, none was given up.
        for (quint32 i = 0; i < 5; ++i) {
            SensorData out;
            QVERIFY(db->getSensorDataById(600 + i, 4, out));
        }
        // The cache recorded no error while the file was held.
        QVERIFY2(!db->sensorDefaults()->lastError().isValid(), qPrintable(db->sensorDefaults()->lastError().text()));
        // Frees the file, so the writer thread can store the five rows.
        QVERIFY(hold.exec(QStringLiteral("COMMIT")));
    }
    QSqlDatabase::removeDatabase(otherName);
    // Polls for up to 20 seconds until all five rows of param 4 are in the file.
    QTRY_COMPARE_WITH_TIMEOUT(sqliteLines(dbPath(), QStringLiteral("SELECT count(*) FROM sensors WHERE param = 4")),
                              QStringList{"5"}, 20000);
}

void TestDatabase::pendingAdditionsWrittenAtDestruction()
{
    auto db = openManager();
    QVERIFY(db);
    DatabaseManager* manager = db.get();
    std::unique_ptr<QThread> worker(QThread::create([&] {
        for (quint32 i = 1; i <= 5; ++i)
            manager->addSensorData(sensor(i, 9, "p"));
    }));
    worker->start();
    QVERIFY(worker->wait(20000));
    db.reset(); // no event loop ran in between
    // The rows still waited in this thread's event queue; destroying the manager must write them,
    // so the file holds all five right after.
    QCOMPARE(sqliteLines(dbPath(), QStringLiteral("SELECT count(*) FROM sensors WHERE param = 9")),
             QStringList{"5"});
}

void TestDatabase::concurrentAdditionsKeepFileAndMemoryEqual()
{
    auto db = openManager();
    QVERIFY(db);
    DatabaseManager* manager = db.get();
    // Four workers and this thread add the same 300 keys (ids 1 to 300, param 1) with different
    // labels. Since adding an existing key keeps the row, whichever addition comes first stays;
    // the test checks only that file and memory agree on each row.
    const quint32 keys = 300;
    // The workers spin until go is set, so their additions start at about the same time as this
    // thread's.
    std::atomic<bool> go{false};
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back(QThread::create([&, t] {
            while (!go)
                QThread::yieldCurrentThread();
            for (quint32 i = 0; i < keys; ++i) {
                manager->addSensorData(sensor(i + 1, 1, QStringLiteral("t%1").arg(t)));
                SensorData out;
                manager->getSensorDataById(i + 1, 1, out);
            }
        }));
        workers.back()->start();
    }
    go = true;
    for (quint32 i = 0; i < keys; ++i)
        QVERIFY(db->addSensorData(sensor(i + 1, 1, QStringLiteral("gui"))));
    for (auto& w : workers)
        QVERIFY(w->wait(20000));
    // The workers' additions reach the file through the writer thread.
    QTRY_COMPARE_WITH_TIMEOUT(sqliteJson(dbPath(), QStringLiteral("SELECT * FROM sensors")).size(), int(keys),
                              20000);

    // Each stored row, whoever added it, must equal what memory returns.
    const QJsonArray rows = sqliteJson(dbPath(), QStringLiteral("SELECT * FROM sensors ORDER BY id"));
    QCOMPARE(rows.size(), int(keys));
    for (const QJsonValue& v : rows) {
        const SensorData stored = sensorFromJson(v.toObject());
        SensorData out;
        QVERIFY(db->getSensorDataById(stored.id, stored.param, out));
        QCOMPARE(out, stored);
    }
}

void TestDatabase::sensorAdditionsCommitOnce_data()
{
    QTest::addColumn<int>("batches"); // nested batches around the additions
    QTest::addColumn<int>("rows");
    // commits is the expected rise of the file change counter: one per addition without a batch,
    // and one in all inside a batch, nested or not.
    QTest::addColumn<quint32>("commits");
    QTest::newRow("one by one") << 0 << 12 << quint32(12);
    // 244 rows over 16 params per id use ids 0xA4010000 to 0xA401000F.
    QTest::newRow("a batch of a log's 244 new parameters") << 1 << 244 << quint32(1);
    QTest::newRow("nested batches") << 2 << 40 << quint32(1);
}

void TestDatabase::sensorAdditionsCommitOnce()
{
    QFETCH(int, batches);
    QFETCH(int, rows);
    QFETCH(quint32, commits);
    auto db = openManager();
    QVERIFY(db);
    SensorDefaults* defaults = db->sensorDefaults();
    // Row i gets id 0xA4010000 plus i / 16 and param i % 16 + 1, so keys never repeat; e.g. i = 17
    // gives id 0xA4010001 and param 2.
    auto row = [](int i) {
        return sensor(0xA4010000u + quint32(i / 16), quint8(i % 16 + 1), QStringLiteral("p%1").arg(i),
                      QStringLiteral("V"));
    };
    const QString count = QStringLiteral("SELECT count(*) FROM sensors");
    const quint32 before = changeCounter(dbPath());
    // A reading above zero shows the header was read; creating the tables already committed.
    QVERIFY(before > 0);
    {
        // The outer batch is made before the inner one and destroyed after it; the file is
        // expected to change only when the outermost batch ends.
        std::unique_ptr<SensorDefaults::Batch> outer;
        if (batches > 0)
            outer = std::make_unique<SensorDefaults::Batch>(defaults);
        {
            std::unique_ptr<SensorDefaults::Batch> inner;
            if (batches > 1)
                inner = std::make_unique<SensorDefaults::Batch>(defaults);
            for (int i = 0; i < rows; ++i)
                QVERIFY(db->addSensorData(row(i)));
        }
        if (batches > 0) {
            // Waiting for the outermost batch, and already seen by lookups.
            QCOMPARE(sqliteLines(dbPath(), count), QStringList{"0"});
            SensorData out;
            QVERIFY(db->getSensorDataById(row(rows - 1).id, row(rows - 1).param, out));
            QCOMPARE(out, row(rows - 1));
        }
    }
    QCOMPARE(sqliteLines(dbPath(), count), QStringList{QString::number(rows)});
    // The difference of two unsigned readings, e.g. 12 for twelve additions one by one.
    QCOMPARE(changeCounter(dbPath()) - before, commits);
    const QJsonArray stored = sqliteJson(dbPath(), QStringLiteral("SELECT * FROM sensors"));
    for (const QJsonValue& v : stored) {
        const SensorData d = sensorFromJson(v.toObject());
        SensorData out;
        QVERIFY(db->getSensorDataById(d.id, d.param, out));
        QCOMPARE(out, d);
    }

    // Additions of another thread, written by the queued flush: one commit as well.
    DatabaseManager* manager = db.get();
    std::unique_ptr<QThread> worker(QThread::create([&] {
        for (int i = 0; i < 100; ++i)
            manager->addSensorData(sensor(0xB0000000u + quint32(i), 1, QStringLiteral("w")));
    }));
    // Read before the worker starts, so that the single commit of the queued flush is all that can
    // follow.
    const quint32 beforeWorker = changeCounter(dbPath());
    worker->start();
    QVERIFY(worker->wait(20000));
    // QTRY_COMPARE runs the event loop, which hands the 100 rows over.
    QTRY_COMPARE(sqliteLines(dbPath(), count), QStringList{QString::number(rows + 100)});
    QCOMPARE(changeCounter(dbPath()) - beforeWorker, quint32(1));
}

void TestDatabase::failedSensorFlushStoresNothing_data()
{
    QTest::addColumn<bool>("otherThread");
    // The index of the row the trigger refuses: the first, the middle or the last of ten.
    QTest::addColumn<int>("refused"); // the row the file refuses
    QTest::newRow("batch, first row") << false << 0;
    QTest::newRow("batch, middle row") << false << 5;
    QTest::newRow("batch, last row") << false << 9;
    // In the other-thread case the queued rows are flushed by hand once the worker has ended.
    QTest::newRow("other thread, middle row") << true << 5;
}

void TestDatabase::failedSensorFlushStoresNothing()
{
    QFETCH(bool, otherThread);
    QFETCH(int, refused);
    auto db = openManager();
    QVERIFY(db);
    const SensorData kept = sensor(3, 1, QStringLiteral("kept"), QStringLiteral("m"));
    QVERIFY(db->addSensorData(kept));
    // The trigger aborts any insert with label 'bad', the label that row(refused) gets.
    QCOMPARE(sqlite3(dbPath(), QStringLiteral(
                 "CREATE TRIGGER refuse BEFORE INSERT ON sensors WHEN NEW.label = 'bad' "
                 "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;")).exitCode,
             0);
    // Rows with ids 500 to 509 and param 2, labelled 'bad' at the refused index and 'ok'
    // elsewhere.
    auto row = [refused](int i) {
        return sensor(500 + quint32(i), 2, i == refused ? QStringLiteral("bad") : QStringLiteral("ok"));
    };
    // Another program stores one of the rows behind the manager's back.
    QCOMPARE(sqlite3(dbPath(), QStringLiteral("INSERT INTO sensors (id, param, label) "
                                              "VALUES (507, 2, 'outside');")).exitCode,
             0);

    SensorDefaults* defaults = db->sensorDefaults();
    if (otherThread) {
        DatabaseManager* manager = db.get();
        std::unique_ptr<QThread> worker(QThread::create([&] {
            for (int i = 0; i < 10; ++i)
                manager->addSensorData(row(i));
        }));
        worker->start();
        QVERIFY(worker->wait(20000));
        // The event loop has not run, so the rows are still queued; the flush on this thread meets
        // the refused row and fails.
        QVERIFY(!defaults->flush());
    } else {
        // The ten additions succeed in memory; ending the batch writes them, and the refusal makes
        // that write fail.
        SensorDefaults::Batch batch(defaults);
        for (int i = 0; i < 10; ++i)
            QVERIFY(db->addSensorData(row(i)));
    }

    // Nothing of the batch in the file, nor in memory, which still equals the file.
    QCOMPARE(sqliteLines(dbPath(), QStringLiteral("SELECT id, label FROM sensors ORDER BY id")),
             QStringList({"3|kept", "507|outside"}));
    for (int i = 0; i < 10; ++i) {
        SensorData out;
        // Only index 7, key (507, 2), is found, with the other program's label; memory dropped the
        // nine rows of the failed batch.
        QCOMPARE(db->getSensorDataById(row(i).id, row(i).param, out), i == 7);
    }
    SensorData outside;
    QVERIFY(db->getSensorDataById(507, 2, outside));
    QCOMPARE(outside.label, QStringLiteral("outside"));
    SensorData out;
    QVERIFY(db->getSensorDataById(kept.id, kept.param, out));
    QCOMPARE(out, kept);
    QVERIFY2(defaults->lastError().text().contains(QLatin1String("refused by the test")),
             qPrintable(defaults->lastError().text()));
    // No transaction is left open: another writer gets the file, and the next addition
    // (the refused rows too, once the file takes them) is stored.
    QCOMPARE(sqlite3(dbPath(), QStringLiteral("DROP TRIGGER refuse;")).exitCode, 0);
    // With the trigger gone, the refused row is stored at once on this thread, giving two rows
    // with id 500 or more: it and 507.
    QVERIFY(db->addSensorData(row(refused)));
    QCOMPARE(sqliteLines(dbPath(), QStringLiteral("SELECT count(*) FROM sensors WHERE id >= 500")),
             QStringList{"2"});
    // Runs pending events to show that no queued work of the failed batch comes back: the total
    // stays three.
    QCoreApplication::processEvents();
    QCOMPARE(sqliteLines(dbPath(), QStringLiteral("SELECT count(*) FROM sensors")),
             QStringList{"3"});
}

void TestDatabase::updateInsideBatchIsStored()
{
    auto db = openManager();
    QVERIFY(db);
    const SensorData changed = sensor(8, 3, "Temp", "C", "F", -10, 90, 0xFF102030, true);
    {
        SensorDefaults::Batch batch(db->sensorDefaults());
        QVERIFY(db->addSensorData(sensor(8, 3, "Temp", "C")));
        QVERIFY(db->addSensorData(sensor(8, 4, "Other", "C")));
        // The change writes the waiting row first, so it has a row to change.
        QVERIFY(db->updateSensorData(changed));
        // Checked inside the batch: the update has already reached the file.
        QCOMPARE(sensorFromJson(storedSensorRows(dbPath(), 8, 3).at(0).toObject()), changed);
    }
    const QJsonArray rows = storedSensorRows(dbPath(), 8, 3);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(sensorFromJson(rows.at(0).toObject()), changed);
    SensorData out;
    QVERIFY(db->getSensorDataById(8, 3, out));
    QCOMPARE(out, changed);
    // The batch's other row is stored once, when the batch ends.
    QCOMPARE(storedSensorRows(dbPath(), 8, 4).size(), 1);
}

void TestDatabase::deletedRowsNeverComeBack_data()
{
    QTest::addColumn<bool>("addedAfter"); // rows added while the deletion still waits
    QTest::newRow("rows handed to the writer") << false;
    QTest::newRow("rows added after the deletion") << true;
}

// "Delete cache" while the writer thread waits for a file another program holds: the
// rows it was handed are deleted too once it has written them, and never come back;
// rows added after the deletion are stored after it.
void TestDatabase::deletedRowsNeverComeBack()
{
    QFETCH(bool, addedAfter);
    auto db = openManager();
    QVERIFY(db);
    QVERIFY(db->addSensorData(sensor(1, 1, "stored")));
    QCOMPARE(storedLabels(dbPath()), QStringList{"stored"});
    // Two rows handed to the writer thread while the lock is held, so it cannot store them yet.
    const QVector<SensorData> handed{sensor(2, 1, "handed"), sensor(2, 2, "handed")};
    const SensorData ownAfter = sensor(3, 1, "own after");
    const SensorData otherAfter = sensor(3, 2, "other after");
    {
        // The write lock; the writer thread waits for the file while holding the handed rows.
        FileLock lock(dbPath());
        QVERIFY(lock.isHeld());
        QVERIFY(addOnOtherThread(db.get(), handed));
        // The deletion comes while the handed rows wait; the stored row and the handed rows must
        // leave memory at once.
        db->deleteSensors();
        SensorData out;
        QVERIFY(!db->getSensorDataById(1, 1, out));
        QVERIFY(!db->getSensorDataById(2, 1, out));
        if (addedAfter) {
            QVERIFY(db->addSensorData(ownAfter));
            QVERIFY(addOnOtherThread(db.get(), {otherAfter}));
            QVERIFY(db->getSensorDataById(3, 1, out));
            QVERIFY(db->getSensorDataById(3, 2, out));
        }
        // Freed before the FileLock is destroyed, so the writer thread can go on.
        lock.release();
    }
    // The later rows in key order: (3, 1) "own after", then (3, 2) "other after".
    const QStringList expected = addedAfter ? QStringList{"own after", "other after"} : QStringList();
    if (addedAfter) {
        // The writer thread writes the later rows after the deletion.
        QTRY_COMPARE_WITH_TIMEOUT(storedLabels(dbPath()), expected, 20000);
    }
    // Whatever the writer thread was given is in the file once this returns.
    QVERIFY2(db->sensorDefaults()->flush(), qPrintable(db->sensorDefaults()->lastError().text()));
    QCOMPARE(storedLabels(dbPath()), expected);
    SensorData out;
    QVERIFY(!db->getSensorDataById(2, 2, out));
    QCOMPARE(db->getSensorDataById(3, 2, out), addedAfter);

    // The next start.
    db.reset();
    QCOMPARE(storedLabels(dbPath()), expected);
    // A fresh manager must load nothing that was deleted.
    db = openManager();
    QVERIFY(db);
    QVERIFY(!db->getSensorDataById(1, 1, out));
    QVERIFY(!db->getSensorDataById(2, 1, out));
    QCOMPARE(db->getSensorDataById(3, 1, out), addedAfter);
}

void TestDatabase::rowsBeingWrittenAtDeletion_data()
{
    QTest::addColumn<bool>("ownThreadMeetsTheFile"); // the owning thread writes before the file is free
    QTest::newRow("file freed while the writer waits") << false;
    QTest::newRow("the owning thread too meets the held file") << true;
}

// "Delete cache" while the writer thread is in the middle of writing rows, held up by a
// reader of another program: the rows it was writing never come back after the deletion,
// the deletion reaches the file once it is free, and the connections are left free for
// later rows (none stays inside a transaction holding the file).
void TestDatabase::rowsBeingWrittenAtDeletion()
{
    QFETCH(bool, ownThreadMeetsTheFile);
    auto db = openManager();
    QVERIFY(db);
    QVERIFY(db->addSensorData(sensor(1, 1, "stored")));
    QCOMPARE(storedLabels(dbPath()), QStringList{"stored"});
    {
        // A shared lock of another program: the writer thread can write its transaction but cannot
        // commit it.
        FileLock reader(dbPath(), FileLock::Read);
        QVERIFY(writerHeldAtCommit(db.get(), reader, {sensor(2, 1, "being written"), sensor(2, 2, "being written")}));
        // deleteSensors returns true here: the deletion is taken even though the file cannot be
        // written yet.
        QVERIFY(db->deleteSensors());
        SensorData out;
        QVERIFY(!db->getSensorDataById(1, 1, out));
        QVERIFY(!db->getSensorDataById(2, 1, out));
        if (ownThreadMeetsTheFile) {
            // Something of the owning thread writes now: the deletion is its to make, and
            // the file is held.
            QVERIFY(!db->sensorDefaults()->flush());
        }
        reader.release();
    }
    // The deletion reaches the file without any more help of the owning thread.
    QTRY_COMPARE_WITH_TIMEOUT(storedLabels(dbPath()), QStringList(), 20000);
    // Later rows of either thread are stored.
    QVERIFY(db->addSensorData(sensor(3, 1, "own after")));
    QVERIFY(addOnOtherThread(db.get(), {sensor(3, 2, "other after")}));
    QTRY_COMPARE_WITH_TIMEOUT(storedLabels(dbPath()), QStringList({"own after", "other after"}), 20000);
    // Destroying the manager leaves the file as it is, and a fresh manager loads only the two
    // later rows.
    db.reset();
    const QStringList after{"own after", "other after"};
    QCOMPARE(storedLabels(dbPath()), after);
    db = openManager();
    QVERIFY(db);
    SensorData out;
    QVERIFY(!db->getSensorDataById(1, 1, out));
    QVERIFY(!db->getSensorDataById(2, 1, out));
    QVERIFY(!db->getSensorDataById(2, 2, out));
    QVERIFY(db->getSensorDataById(3, 2, out));
}

// "Delete cache" taken while the writer thread waits for a file another program holds, and
// refused by the file once it is free: the program says so then, once, with the reason, and
// memory shows what the file still holds.
void TestDatabase::waitingDeletionRefusedSaysSo()
{
    auto db = openManager();
    QVERIFY(db);
    QVERIFY(db->addSensorData(sensor(1, 1, "stored")));
    QCOMPARE(storedLabels(dbPath()), QStringList{"stored"});
    QCOMPARE(refuseDeletions(dbPath()), 0);
    // Records each sensorsNotDeleted signal with its arguments; the first argument carries the
    // reason.
    QSignalSpy refused(db.get(), &DatabaseManager::sensorsNotDeleted);
    {
        FileLock reader(dbPath(), FileLock::Read);
        QVERIFY(writerHeldAtCommit(db.get(), reader, {sensor(2, 1, "being written")}));
        QString why;
        // Taken: the writer thread makes it once it is done.
        QVERIFY2(db->deleteSensors(&why), qPrintable(why));
        // No refusal yet: the deletion has not met the file.
        QCOMPARE(refused.count(), 0);
        reader.release();
    }
    // Polled until the writer thread has met the trigger and the signal has come, once.
    QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 1, 20000);
    QCOMPARE(refused.first().first().toString(), QStringLiteral("refused by the test"));
    // The rows being written when the deletion came were written or dropped with it.
    const QStringList stored = storedLabels(dbPath());
    // Either outcome is accepted for the row that was being written, but memory must match the
    // file: key (2, 1) is found exactly when its label is stored.
    QVERIFY2(stored == QStringList{"stored"} || stored == QStringList({"stored", "being written"}),
             qPrintable(stored.join(", ")));
    SensorData out;
    QVERIFY(db->getSensorDataById(1, 1, out));
    QCOMPARE(db->getSensorDataById(2, 1, out), stored.size() == 2);
    // Said once; a later deletion the file takes is no refusal.
    QVERIFY(db->sensorDefaults()->flush());
    QCOMPARE(sqlite3(dbPath(), QStringLiteral("DROP TRIGGER refuse;")).exitCode, 0);
    // With the file free and no trigger, this deletion succeeds on this thread, and no second
    // signal follows.
    QVERIFY(db->deleteSensors());
    QCOMPARE(storedLabels(dbPath()), QStringList());
    QCOMPARE(refused.count(), 1);
}

// As above, while an addition of another thread waits for the owning thread to hand it
// over: the writer thread, refused, is idle before the hand-over runs; the refusal is still
// told, and a later deletion left to the writer thread is made.
void TestDatabase::refusedDeletionBesideWaitingAddition()
{
    auto db = openManager();
    QVERIFY(db);
    SensorDefaults* defaults = db->sensorDefaults();
    QVERIFY(db->addSensorData(sensor(1, 1, "stored")));
    QCOMPARE(refuseDeletions(dbPath()), 0);
    QSignalSpy refused(db.get(), &DatabaseManager::sensorsNotDeleted);
    {
        FileLock reader(dbPath(), FileLock::Read);
        QVERIFY(writerHeldAtCommit(db.get(), reader, {sensor(2, 1, "being written")}));
        // Its hand-over waits in this thread's events, which do not run until the end.
        std::thread other([&db] { db->addSensorData(sensor(2, 2, "waits")); });
        other.join();
        QVERIFY(db->deleteSensors());
        reader.release();
        // Polled without running the event loop, so the hand-over stays queued while the writer
        // thread becomes idle.
        QDeadlineTimer deadline(20000);
        while (!defaults->writerIdle() && !deadline.hasExpired())
            QThread::msleep(10);
        QVERIFY(defaults->writerIdle());
    }
    // QTRY_COMPARE now runs events, so the queued hand-over runs and the refusal is signalled.
    QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 1, 20000);
    const QStringList stored = storedLabels(dbPath());
    SensorData out;
    QVERIFY(db->getSensorDataById(1, 1, out));
    // Memory must agree with the file about the row that was being written.
    QCOMPARE(db->getSensorDataById(2, 1, out), stored.contains(QStringLiteral("being written")));

    // Second round without the trigger: the deletion left to the writer thread empties the file,
    // and no new refusal is signalled.
    QCOMPARE(sqlite3(dbPath(), QStringLiteral("DROP TRIGGER refuse;")).exitCode, 0);
    {
        FileLock reader(dbPath(), FileLock::Read);
        QVERIFY(writerHeldAtCommit(db.get(), reader, {sensor(3, 1, "being written")}));
        QVERIFY(db->deleteSensors());
        reader.release();
    }
    QTRY_COMPARE_WITH_TIMEOUT(storedLabels(dbPath()), QStringList(), 20000);
    QCOMPARE(refused.count(), 1);
}

void TestDatabase::refusedDeletionReported_data()
{
    QTest::addColumn<QString>("refusal"); // "trigger", "full disk" or "read-only disk"
    // The text deleteSensors reports through its out parameter.
    QTest::addColumn<QString>("reason");
    QTest::newRow("refused by the file") << "trigger" << "refused by the test";
    QTest::newRow("full disk") << "full disk" << "disk full";
    QTest::newRow("read-only disk") << "read-only disk" << "read-only disk";
}

// A deletion the file refuses is reported with its reason; the rows stay, in the file and
// in memory alike, the connection is left free, and a later deletion goes through.
void TestDatabase::refusedDeletionReported()
{
    QFETCH(QString, refusal);
    QFETCH(QString, reason);
    auto db = openManager();
    QVERIFY(db);
    QVERIFY(db->addSensorData(sensor(1, 1, "a")));
    QVERIFY(db->addSensorData(sensor(2, 1, "b")));
    if (refusal == QLatin1String("trigger"))
        QCOMPARE(refuseDeletions(dbPath()), 0);
    QString why;
    bool deleted = true;
    {
        // A full disk: the database's writes fail, and the disk says it has no room.
        std::unique_ptr<FileSizeLimit> full;
        // failingdisk and FileSizeLimit are set only in their own case, and both end with this
        // block, before the checks that follow.
        failingdisk::Scope disk;
        if (refusal == QLatin1String("full disk")) {
            // A file size limit of 0 goes with the full disk; isActive is checked so the row
            // cannot pass without the limit in force.
            full = std::make_unique<FileSizeLimit>(0);
            QVERIFY(full->isActive());
            QVERIFY(failingdisk::setFull(m_dir->path(), 0));
        } else if (refusal == QLatin1String("read-only disk")) {
            QVERIFY(failingdisk::setReadOnly(m_dir->path()));
        }
        // The reason reaches why; the block ends right after, so the later steps run on a normal
        // disk.
        deleted = db->deleteSensors(&why);
    }
    QVERIFY(!deleted);
    QCOMPARE(why, reason);
    QVERIFY(db->lastError().isValid());
    // The rows stay in the file and in memory alike.
    QCOMPARE(storedLabels(dbPath()), QStringList({"a", "b"}));
    SensorData out;
    QVERIFY(db->getSensorDataById(1, 1, out));
    QVERIFY(db->getSensorDataById(2, 1, out));
    // Not left inside a transaction that holds the file: another program writes.
    QCOMPARE(sqlite3(dbPath(), QStringLiteral("DROP TRIGGER IF EXISTS refuse;")).exitCode, 0);

    // Nothing holds the file now, so the second deletion succeeds; destroying the manager
    // afterwards writes nothing back.
    QVERIFY2(db->deleteSensors(&why), qPrintable(why));
    QCOMPARE(storedLabels(dbPath()), QStringList());
    QVERIFY(!db->getSensorDataById(1, 1, out));
    db.reset();
    QCOMPARE(storedLabels(dbPath()), QStringList());
}

void TestDatabase::writerFailureRetriedOrReported_data()
{
    QTest::addColumn<bool>("busy");       // another program holds the file, else it refuses a row
    QTest::addColumn<QString>("report");  // the line that says what happened
    QTest::addColumn<QStringList>("stored");
    // Busy: the trigger's WHEN ends in AND 0, which turns it off, so once the lock goes every row
    // except "mine" is stored. In key order the labels are "outside", "w", "w", "bad".
    QTest::newRow("file busy: written once it is free")
        << true << "Sensor defaults: the database is busy"
        << QStringList({"outside", "w", "w", "bad"});
    // Refused: the 'bad' row aborts the writer's insert, so only the other program's row stays.
    QTest::newRow("row refused: reported, none stored")
        << false << "Sensor defaults not stored" << QStringList({"outside"});
}

// Rows the writer thread cannot store: while another program holds the file they wait in
// memory and are written once it is free (the window does not wait for that); when the
// file refuses them, that is said and memory keeps what the file holds. A row another
// program stored after the load keeps its label either way.
void TestDatabase::writerFailureRetriedOrReported()
{
    QFETCH(bool, busy);
    QFETCH(QString, report);
    QFETCH(QStringList, stored);
    auto db = openManager();
    QVERIFY(db);
    // %1 becomes 0 for busy, which turns the trigger off, and 1 otherwise. The other program's row
    // (10, 1) is stored after the manager loaded the file, so the manager does not know it, and
    // the row "mine" with the same key must not replace it.
    QCOMPARE(sqlite3(dbPath(), QStringLiteral(
                 "INSERT INTO sensors (id, param, label) VALUES (10, 1, 'outside');"
                 "CREATE TRIGGER refuse BEFORE INSERT ON sensors WHEN NEW.label = 'bad' AND %1 "
                 "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;").arg(busy ? 0 : 1)).exitCode,
             0);
    const QVector<SensorData> rows{sensor(10, 1, "mine"), sensor(11, 1, "w"), sensor(11, 2, "w"),
                                   sensor(12, 1, "bad")};
    // Captures log lines from every thread, the writer thread's report included.
    MessageLog log;
    {
        std::unique_ptr<FileLock> lock;
        if (busy) {
            // Held with the write lock while the rows are handed over.
            lock = std::make_unique<FileLock>(dbPath());
            QVERIFY(lock->isHeld());
        }
        QVERIFY(addOnOtherThread(db.get(), rows));
        // Waits up to 30 seconds for the writer thread's report, while the lock may still be held.
        QTRY_VERIFY_WITH_TIMEOUT(!log.lines(report).isEmpty(), 30000);
        if (busy) {
            // Still known while they wait.
            SensorData out;
            QVERIFY(db->getSensorDataById(11, 2, out));
        }
    }
    // Once the lock is gone, busy rows reach the file without help from this thread.
    QTRY_COMPARE_WITH_TIMEOUT(storedLabels(dbPath()), stored, 30000);
    // flush returns true once nothing is left to write.
    QVERIFY(db->sensorDefaults()->flush());
    QCOMPARE(storedLabels(dbPath()), stored);
    for (const SensorData& row : rows) {
        SensorData out;
        // Busy: every key is known; refused: only (10, 1), which the other program stored.
        QCOMPARE(db->getSensorDataById(row.id, row.param, out), busy || row.id == 10);
    }
    SensorData outside;
    // (10, 1) keeps the other program's label "outside", not "mine".
    QVERIFY(db->getSensorDataById(10, 1, outside));
    QCOMPARE(outside.label, QStringLiteral("outside"));
    if (busy) {
        // A busy file is not reported as rows not stored.
        QVERIFY(log.lines(QStringLiteral("not stored")).isEmpty());
    } else {
        QVERIFY2(db->sensorDefaults()->lastError().text().contains(QLatin1String("refused by the test")),
                 qPrintable(db->sensorDefaults()->lastError().text()));
    }
}

void TestDatabase::compressedBlob_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("a");
    QTest::newRow("repetitive") << QByteArray(100000, 'x');
    // A fixed-seed pseudo-random sequence fills 64 KiB, taking the top byte of each state, so the
    // data is the same on every run and does not shrink under compression.
    QByteArray noise(65536, '\0');
    quint32 state = 12345;
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        c = char(state >> 24);
    }
    QTest::newRow("noise") << noise;
    // Text shaped like a log, with a non-ASCII byte sequence in it.
    QTest::newRow("log text") << QByteArray("# Model\n# comment \xc3\xa9\n000000000;0100000000;0;1\n");
}

void TestDatabase::compressedBlob()
{
    QFETCH(QByteArray, data);
    const QByteArray blob = DatabaseManager::compressBlob(data);
    // Every blob starts with four bytes of length, even for empty data.
    QVERIFY(blob.size() >= 4);
    const quint32 n = quint32(data.size());
    // The length in big-endian order, e.g. 100000 bytes give 00 01 86 A0.
    const char header[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    QCOMPARE(blob.left(4), QByteArray(header, 4));
    // Empty data is just the four zero bytes; other data gives exactly what qCompress gives, whose
    // own prefix is that same length.
    if (data.isEmpty())
        QCOMPARE(blob, QByteArray(4, '\0'));
    else
        QCOMPARE(blob, qCompress(data));
    // qUncompress reads the blob too, so the manager's format and Qt's are one.
    QCOMPARE(qUncompress(blob), data);
    QCOMPARE(DatabaseManager::uncompressBlob(blob), data);

    // Independent reader and writer: python's zlib.
    QFile blobFile(m_dir->filePath(QStringLiteral("blob.bin")));
    QVERIFY(blobFile.open(QIODevice::WriteOnly));
    blobFile.write(blob);
    blobFile.close();
    QFile dataFile(m_dir->filePath(QStringLiteral("data.bin")));
    QVERIFY(dataFile.open(QIODevice::WriteOnly));
    dataFile.write(data);
    dataFile.close();

    QByteArray inflated;
    // The script reads the length, inflates the rest with zlib and checks that the length matches;
    // a blob of only four bytes gives empty data.
    QCOMPARE(python({"-c",
                     "import sys, zlib\n"
                     "d = open(sys.argv[1], 'rb').read()\n"
                     "n = int.from_bytes(d[:4], 'big')\n"
                     "out = zlib.decompress(d[4:]) if len(d) > 4 else b''\n"
                     "assert len(out) == n\n"
                     "sys.stdout.buffer.write(out)\n",
                     blobFile.fileName()},
                    &inflated),
             0);
    QCOMPARE(inflated, data);

    QByteArray written;
    // The other way round: Python writes the length and zlib.compress's output, and the manager
    // must read it.
    QCOMPARE(python({"-c",
                     "import sys, zlib\n"
                     "d = open(sys.argv[1], 'rb').read()\n"
                     "sys.stdout.buffer.write(len(d).to_bytes(4, 'big') + (zlib.compress(d) if d else b''))\n",
                     dataFile.fileName()},
                    &written),
             0);
    QCOMPARE(DatabaseManager::uncompressBlob(written), data);
    QCOMPARE(written, blob); // the same zlib default level
}

void TestDatabase::brokenBlobsReadEmpty_data()
{
    QTest::addColumn<QByteArray>("blob");
    // A valid blob of 5004 bytes, to cut and to alter below.
    const QByteArray good = DatabaseManager::compressBlob(QByteArray(5000, 'q') + "tail");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("three bytes") << QByteArray("\x00\x00\x01", 3);
    // A length of 5 with no stream after it.
    QTest::newRow("length only") << QByteArray("\x00\x00\x00\x05", 4);
    // A length of 5 followed by bytes that are not a zlib stream.
    QTest::newRow("not a stream") << QByteArray("\x00\x00\x00\x05hello", 9);
    // Half of a valid blob, so the stream ends early.
    QTest::newRow("cut stream") << good.left(good.size() / 2);
    QByteArray huge = good;
    // Changing the two top bytes of the length 0x0000138C gives 0x7FFF138C, about 2 GiB, far more
    // than the stream inflates to.
    huge[0] = char(0x7F);
    huge[1] = char(0xFF);
    QTest::newRow("impossible length") << huge;
}

void TestDatabase::brokenBlobsReadEmpty()
{
    QFETCH(QByteArray, blob);
    // Every broken form reads as empty data, not as part of the data.
    QCOMPARE(DatabaseManager::uncompressBlob(blob), QByteArray());
}

void TestDatabase::dateTimeText_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("text");
    // A local time with milliseconds; the text carries no zone.
    const QDateTime local(QDate(2021, 3, 4), QTime(5, 6, 7, 89), Qt::LocalTime);
    QTest::newRow("local") << local << "2021-03-04T05:06:07.089";
    // A UTC value of the same instant is stored as its local time, so both rows give the same
    // text.
    QTest::newRow("utc is stored as local time")
        << local.toUTC() << "2021-03-04T05:06:07.089";
    // Whole seconds still get three digits of milliseconds.
    QTest::newRow("whole second") << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::LocalTime)
                                  << "1999-12-31T23:59:59.000";
    // An invalid value gives a null string, which the test tells apart from an empty one.
    QTest::newRow("invalid") << QDateTime() << QString();
}

void TestDatabase::dateTimeText()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(QString, text);
    const QString stored = DatabaseManager::dateTimeToText(dateTime);
    QCOMPARE(stored, text);
    // Null must stay null, since a null string binds as SQL NULL, as
    // dateTimeTextMatchesDriverBinding shows.
    QCOMPARE(stored.isNull(), text.isNull());
    const QDateTime back = DatabaseManager::dateTimeFromText(stored);
    QCOMPARE(back.isValid(), dateTime.isValid());
    if (dateTime.isValid())
        QCOMPARE(back, dateTime);
}

void TestDatabase::dateTimeTextMatchesDriverBinding()
{
    // Rows written earlier through the driver's own binding of a date-time value
    // must be found with the pinned text.
    const QDateTime when(QDate(2022, 7, 1), QTime(12, 34, 56, 7), Qt::LocalTime);
    {
        // A connection of its own, named so as not to touch the default one; the table t exists
        // only in this run's file.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                       QStringLiteral("binding"));
        other.setDatabaseName(dbPath());
        QVERIFY(other.open());
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (d datetime)")));
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO t VALUES (?)")));
        // Bound as a QDateTime, so the driver writes its own text form.
        q.addBindValue(when);
        QVERIFY(q.exec());
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO t VALUES (?)")));
        // The null text of an invalid value is bound and must be stored as NULL.
        q.addBindValue(DatabaseManager::dateTimeToText(QDateTime()));
        QVERIFY(q.exec());
        QVERIFY(q.prepare(QStringLiteral("SELECT count(*) FROM t WHERE d = ?")));
        // The manager's text for the same value finds the row, so both forms agree character for
        // character.
        q.addBindValue(DatabaseManager::dateTimeToText(when));
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("binding"));
    // coalesce makes NULL visible: the tool prints an empty line for it, which sqliteLines would
    // drop.
    QCOMPARE(sqliteLines(dbPath(), QStringLiteral("SELECT coalesce(d, 'NULL') FROM t ORDER BY rowid")),
             QStringList({DatabaseManager::dateTimeToText(when), "NULL"}));
}

void TestDatabase::dateTimeFromOtherForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    // SQLite's own datetime() form, with a space and no milliseconds, is read as local time.
    QTest::newRow("database's own form")
        << "2021-03-04 05:06:07" << QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::LocalTime);
    // A trailing Z gives a UTC value.
    QTest::newRow("utc designator")
        << "2021-03-04T05:06:07Z" << QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC);
    QTest::newRow("no milliseconds")
        << "2021-03-04T05:06:07" << QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::LocalTime);
    // Unreadable or empty text gives an invalid value.
    QTest::newRow("garbage") << "yesterday" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

void TestDatabase::dateTimeFromOtherForms()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const QDateTime dt = DatabaseManager::dateTimeFromText(text);
    QCOMPARE(dt.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(dt, expected);
}

void TestDatabase::storedFormReadsAsGeneralParser_data()
{
    // Cases where a parser of the stored form could differ from Qt's: summer-time gaps and
    // overlaps in the zones tried, and fields that are out of range or malformed.
    QTest::addColumn<QString>("text");
    QTest::newRow("ordinary") << "2021-03-04T05:06:07.089";
    QTest::newRow("leap day") << "2020-02-29T23:59:59.999";
    QTest::newRow("midnight") << "2021-01-01T00:00:00.000";
    QTest::newRow("summer time") << "2021-07-01T12:00:00.500";
    QTest::newRow("hour that does not exist") << "2021-03-28T02:30:00.000";
    QTest::newRow("hour that exists twice") << "2021-10-31T02:30:00.000";
    QTest::newRow("no such day") << "2021-02-29T10:00:00.000";
    QTest::newRow("no such month") << "2021-13-01T10:00:00.000";
    QTest::newRow("hour 24") << "2021-01-01T24:00:00.000";
    QTest::newRow("minute 60") << "2021-01-01T10:60:00.000";
    QTest::newRow("year 0") << "0000-01-01T10:00:00.000";
    QTest::newRow("letter in milliseconds") << "2021-01-01T10:00:00.0x0";
    QTest::newRow("sign in year") << "+021-01-01T10:00:00.000";
}

void TestDatabase::storedFormReadsAsGeneralParser()
{
    // The stored form is read by a quick path; it must give what Qt's general parser
    // gives, in a zone with summer time too.
    QFETCH(QString, text);
    // The TZ variable is saved here and put back by the scope guard, so later tests run in the
    // zone they started in; tzset makes the C library read each change.
    const QByteArray zone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const auto restore = qScopeGuard([&] {
        if (hadZone)
            qputenv("TZ", zone);
        else
            qunsetenv("TZ");
        tzset();
    });
    // Three zones: one without summer time and two whose changes fall on different days.
    for (const char* tz : {"UTC", "Europe/Berlin", "America/New_York"}) {
        qputenv("TZ", tz);
        tzset();
        // Qt's parser with the exact stored pattern is the reference.
        const QDateTime general =
            QLocale::c().toDateTime(text, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
        // What the stored form's parser refuses is read as another ISO 8601 form.
        const QDateTime expected =
            general.isValid() ? general : QDateTime::fromString(text, Qt::ISODateWithMs);
        const QDateTime read = DatabaseManager::dateTimeFromText(text);
        QCOMPARE(read.isValid(), expected.isValid());
        if (expected.isValid()) {
            QCOMPARE(read, expected);
            // timeSpec is compared as well, because equal instants compare equal across different
            // specs.
            QCOMPARE(read.timeSpec(), expected.timeSpec());
        }
        if (general.isValid()) {
            QCOMPARE(read, general);
            QCOMPARE(read.timeSpec(), general.timeSpec());
            QCOMPARE(read.date(), general.date());
            QCOMPARE(read.time(), general.time());
            // Date, time and offset are compared separately, since equal instants alone would not
            // show a different wall-clock reading.
            QCOMPARE(read.offsetFromUtc(), general.offsetFromUtc());
        }
    }
}

// Runs the tests with a QCoreApplication and no GUI, which is enough for QProcess, event loops and
// threads.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
