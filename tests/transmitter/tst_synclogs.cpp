// The transmitter log import on a fake volume with the test's own database: the log list
// (stored flag, model guess), the import into "yyyy/MM/dd" folders checked with the sqlite3
// tool, a database failure answered with Retry, the volume pulled out mid-import, and the
// page ids of the wizard.

#include "../core/sqlitecli.h"
#include "../shell/modalanswerer.h"
#include "config.h"
#include "database.h"
#include "fakevolume.h"
#include "modelfoldertree.h"
#include "modeltablemodel.h"
#include "serialworkerhooks.h"
#include "serialworkerrelay.h"
#include "shellregistry.h"
#include "synclogspages.h"
#include "transmitterlogsmodel.h"
#include "transmitterlogsview.h"
#include "transmitterservices.h"
#include "transmitterwizard.h"
#include "treemodel.h"

#include <QAbstractButton>
#include <QCommandLinkButton>
#include <QScopeGuard>
#include <QIcon>
#include <QImage>
#include <QProgressBar>
#include <QSqlQuery>
#include <QtTest>

namespace {

// A small native log naming its model on the first line.
QByteArray nativeLog(const QString& model, int seed)
{
    // Header lines name the model and "flight", two definition lines follow, then 20 data lines at
    // times 100 to 2000, padded to 9 digits. Only the last field depends on the seed: seed 3 at t
    // = 1 gives (21 + 1) % 300 = 22, so neighbouring logs differ in content.
    QByteArray text = "# " + model.toUtf8() + "\n# flight\n";
    text += "000000000;4200000001;0;Sensor; \n000000000;4200000001;1;Speed;km/h\n";
    for (int t = 1; t <= 20; ++t)
        text += QByteArray::number(t * 100).rightJustified(9, '0') + ";4200000001;1;1;0;"
                + QByteArray::number((seed * 7 + t) % 300) + "\n";
    return text;
}

// The day folder is named yyyyMMdd under Log, and the file is named for a time counted in minutes
// from 10:00: minute 65 gives 11:05:00 and the file "11-05-00.log".
QString logPath(const QString& volume, const QDate& day, int minute)
{
    return QStringLiteral("%1/Log/%2/%3.log")
        .arg(volume, day.toString(QStringLiteral("yyyyMMdd")),
             QTime(10 + minute / 60, minute % 60, 0).toString(QStringLiteral("hh-mm-ss")));
}

// What the boxes said, in order (the wizard itself is application-modal too).
QList<ModalRecord> boxes(const ModalAnswerer& answerer)
{
    // Only "box" records are kept, so the wizard's own modal record is left out.
    QList<ModalRecord> list;
    for (const ModalRecord& record : answerer.records) {
        if (record.kind == "box")
            list << record;
    }
    return list;
}

// The titles of those boxes, in the order they were shown.
QStringList boxTitles(const ModalAnswerer& answerer)
{
    QStringList titles;
    for (const ModalRecord& record : boxes(answerer))
        titles << record.title;
    return titles;
}

} // namespace

// Each test gets a fresh fake volume and device in init. m_wizard is a QPointer, so it turns null
// once the wizard deletes itself, and cleanup deletes only a wizard that is still alive.
class TestSyncLogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pageIds();
    void listShowsStoredAndModels();
    void importsEachLogOnce();
    void importTakesTickedLogsNotStored();
    void importIntoTopLevelFolder_data();
    void importIntoTopLevelFolder();
    void databaseFailureThenRetry();
    void refusedModelEndsTheImport();
    void importWaitsForTheDiskWithoutFreezing();
    void volumeRemovedMidImport();
    void volumePulledMidImport();
    void closeDuringImport();
    void linksOutOfVolumeNotWalked();
    void logRowsIcon();
    void perLogProgress();
    void workerDeletedWhileRunning();

private:
    SyncLogsSyncPage* openSyncPage();
    // Writes days x perDay logs; even ones name "Alpha", odd ones "Beta".
    bool writeLogs(int days, int perDay);
    bool checkAll(SyncLogsSyncPage* page);
    // The file of the application's own database connection, so the sqlite3 tool checks exactly
    // what the import wrote.
    QString dbFile() const { return Config::db()->database().databaseName(); }

    FakeVolume::MountedVolume* m_volume = nullptr;
    Device m_device;
    QPointer<TransmitterWizard> m_wizard;
};

// All of this must be in place before any wizard opens: the serial worker behind the percentage,
// the config folder and database, and the transmitter services the registry hands out.
void TestSyncLogs::initTestCase()
{
    // The main window's percentage is the serial worker's; it runs here without a port.
    installSerialWorker();
    QDir().mkpath(Config::configLocation());
    QVERIFY(Config::initializeDb());
    registerTransmitterServices(ShellRegistry::instance());
}

void TestSyncLogs::init()
{
    m_volume = new FakeVolume::MountedVolume(673);
    QVERIFY(m_volume->isValid());
    // The wizard finds the volume mounted, as the watcher reported it.
    TransmitterWatcher::setSystemRoot(m_volume->systemRoot());
    QVERIFY(m_volume->device(&m_device));
    // The volume's own sample log is no log; the tests write theirs.
    QVERIFY(QDir(m_volume->volume() + "/Log").removeRecursively());
    // Every test starts with one stored model, "Alpha", and no logs or folders; "Beta" is created
    // only by imports. The models and folders models are reloaded so the views match the emptied
    // tables.
    QVERIFY(sqlitecli::exec(dbFile(), "DELETE FROM logs; DELETE FROM folders; DELETE FROM models;"
                                      "INSERT INTO models (filename, name, rx1, rx2, description) "
                                      "VALUES ('', 'Alpha', 0, 0, '');"));
    Config::db()->getModelsModel()->select();
    Config::db()->getFoldersModel()->refresh();
}

// The wizard goes before the volume, so no page outlives the files it lists. The trigger that some
// tests add is dropped here, and the result is ignored because most tests create none.
void TestSyncLogs::cleanup()
{
    delete m_wizard.data();
    TransmitterWatcher::setSystemRoot(QString());
    delete m_volume;
    m_volume = nullptr;
    sqlitecli::exec(dbFile(), "DROP TRIGGER IF EXISTS refuse;");
}

// Days count from 2026-03-01 and minutes from 10:00. n = d × perDay + i alternates the model, so 5
// × 100 gives 250 of each, 50 of each per day. The first failed write ends the loop with false.
bool TestSyncLogs::writeLogs(int days, int perDay)
{
    for (int d = 0; d < days; ++d) {
        for (int i = 0; i < perDay; ++i) {
            const int n = d * perDay + i;
            if (!FakeVolume::writeFile(logPath(m_volume->volume(), QDate(2026, 3, 1 + d), i),
                                       nativeLog(n % 2 ? "Beta" : "Alpha", n)))
                return false;
        }
    }
    return true;
}

// Builds the wizard through the registry and shows it, then clicks the fourth command link on page
// 1, which leads to the sync page. It returns null when there are fewer than four links or the
// page that opens is not a sync page.
SyncLogsSyncPage* TestSyncLogs::openSyncPage()
{
    m_wizard = qobject_cast<TransmitterWizard*>(ShellRegistry::instance().devices.transmitterWizard(m_device, nullptr));
    if (!m_wizard)
        return nullptr;
    m_wizard->show();
    const QList<QCommandLinkButton*> links = m_wizard->page(1)->findChildren<QCommandLinkButton*>();
    if (links.size() < 4)
        return nullptr;
    links.at(3)->click();
    return qobject_cast<SyncLogsSyncPage*>(m_wizard->currentPage());
}

// Ticking the whole "Log" folder covers every day folder and log beneath it, listed or not; the
// result is false when the folder row is missing or setData refuses.
bool TestSyncLogs::checkAll(SyncLogsSyncPage* page)
{
    TransmitterLogsModel* model = page->logsModel();
    const QModelIndex log = model->index(m_volume->volume() + "/Log");
    return log.isValid() && model->setData(log, Qt::Checked, Qt::CheckStateRole);
}

// The sync page is id 40, and its finish page 41 has no next page. The commit button starts the
// import: with nothing ticked it shows only the note, stays on 40 and starts no worker; with one
// log ticked it reaches 41, drops the worker and stores one row.
void TestSyncLogs::pageIds()
{
    SyncLogsSyncPage* page = openSyncPage();
    QVERIFY(page);
    QCOMPARE(m_wizard->currentId(), 40);
    QVERIFY(m_wizard->pageIds().contains(40));
    QVERIFY(qobject_cast<SyncLogsFinishPage*>(m_wizard->page(41)));
    QCOMPARE(m_wizard->page(41)->nextId(), -1);
    const QList<QCommandLinkButton*> links = m_wizard->page(1)->findChildren<QCommandLinkButton*>();
    QCOMPARE(links.at(3)->text(), QString("Synchronize log files"));
    QCOMPARE(links.at(3)->description(), QString("Synchronize the transmitter log files with ZEVI Kadrel."));
    QTRY_VERIFY(page->isComplete());
    QCOMPARE(m_wizard->button(QWizard::CommitButton)->text(), QString("Synchronize"));

    // Nothing ticked: a note, and the page stays.
    ModalAnswerer answerer;
    answerer.setHandler([this](QWidget* modal, const ModalRecord&) { return modal == m_wizard; });
    m_wizard->button(QWizard::CommitButton)->click();
    QTRY_COMPARE(boxTitles(answerer), QStringList({"No log file selected."}));
    QCOMPARE(m_wizard->currentId(), 40);
    QVERIFY(!page->worker());

    // One log: the import moves on to the finish page.
    QVERIFY(writeLogs(1, 1));
    // The log is written after the page opened, and ticking "Log" still reaches it.
    QVERIFY(checkAll(page));
    m_wizard->button(QWizard::CommitButton)->click();
    QTRY_COMPARE(m_wizard->currentId(), 41);
    QTRY_VERIFY(!page->worker());
    QCOMPARE(sqlitecli::value(dbFile(), "SELECT count(*) FROM logs"), QString("1"));
}

// There are five rows for the day: three plain logs, an empty one at minute 10, and one at minute
// 11 whose model line reads "  alpha  ". The empty log gets no check box. The model name shows
// without its blanks, but its model id stays 0 while row 0's "Alpha" has a stored id, so models
// are matched with letter case.
void TestSyncLogs::listShowsStoredAndModels()
{
    QVERIFY(writeLogs(1, 3));
    // An empty log and one naming a model that differs only in letter case, with blanks.
    QVERIFY(FakeVolume::writeFile(logPath(m_volume->volume(), QDate(2026, 3, 1), 10), QByteArray()));
    QVERIFY(FakeVolume::writeFile(logPath(m_volume->volume(), QDate(2026, 3, 1), 11), nativeLog("  alpha  ", 9)));
    const QString dayPath = m_volume->volume() + "/Log/20260301";

    SyncLogsSyncPage* page = openSyncPage();
    QVERIFY(page);
    TransmitterLogsModel* model = page->logsModel();
    QModelIndex day = model->index(dayPath);
    QVERIFY(day.isValid());
    model->fetchMore(day);
    QTRY_COMPARE(model->rowCount(day), 5);
    auto row = [&](int minute) { return model->index(logPath(m_volume->volume(), QDate(2026, 3, 1), minute)); };
    QVERIFY(model->flags(row(0)).testFlag(Qt::ItemIsUserCheckable));
    QVERIFY(!model->flags(row(10)).testFlag(Qt::ItemIsUserCheckable));
    QCOMPARE(model->data(row(0), Qt::DisplayRole).toString(), QString("10:00:00"));
    const QModelIndex lower = row(11).sibling(row(11).row(), TransmitterLogsModel::ModelColumn);
    QCOMPARE(lower.data(Qt::DisplayRole).toString(), QString("alpha"));
    QCOMPARE(lower.data(TransmitterLogsModel::ModelDataRole).value<ModelData>().id, 0);
    const QModelIndex stored = row(0).sibling(row(0).row(), TransmitterLogsModel::ModelColumn);
    QVERIFY(stored.data(TransmitterLogsModel::ModelDataRole).value<ModelData>().id > 0);

    // The import stores minutes 0, 1, 2 and 11, skips the empty log, and creates "alpha" as a
    // model of its own beside "Alpha".
    QVERIFY(checkAll(page));
    m_wizard->button(QWizard::CommitButton)->click();
    QTRY_COMPARE(m_wizard->currentId(), 41);
    // Imported rows lose their check box at once.
    for (int minute : {0, 1, 2, 11})
        QVERIFY2(!model->flags(row(minute)).testFlag(Qt::ItemIsUserCheckable), qPrintable(QString::number(minute)));
    QCOMPARE(sqlitecli::value(dbFile(), "SELECT count(*) FROM logs"), QString("4"));
    QCOMPARE(sqlitecli::value(dbFile(), "SELECT count(*) FROM models WHERE name = 'alpha' COLLATE BINARY"), QString("1"));
    QTRY_VERIFY(!page->worker());

    // A new list knows them as stored from the database, once, when the rows arrive.
    delete m_wizard.data();
    // A new wizard learns from the database which logs are stored: none of the five rows, the
    // empty one included, is checkable or carries a check state.
    page = openSyncPage();
    QVERIFY(page);
    model = page->logsModel();
    day = model->index(dayPath);
    model->fetchMore(day);
    QTRY_COMPARE(model->rowCount(day), 5);
    for (int minute : {0, 1, 2, 10, 11}) {
        QVERIFY(!model->flags(row(minute)).testFlag(Qt::ItemIsUserCheckable));
        QVERIFY(!model->data(row(minute), Qt::CheckStateRole).isValid());
    }
}

// There are 500 logs over five days. One row per log and 500 distinct dates show that none went in
// twice. Each model gets one top-level folder per day, named "2026/03/0d", holding 50 logs; the
// empty last field in each expected line is the NULL parentId.
void TestSyncLogs::importsEachLogOnce()
{
    QVERIFY(writeLogs(5, 100));
    SyncLogsSyncPage* page = openSyncPage();
    QVERIFY(page);
    QTRY_VERIFY(page->isComplete());
    QVERIFY(checkAll(page));
    m_wizard->button(QWizard::CommitButton)->click();
    // The five-minute time-out covers importing all 500 logs.
    QTRY_COMPARE_WITH_TIMEOUT(m_wizard->currentId(), 41, 300000);
    QTRY_VERIFY(!page->worker());

    const QString file = dbFile();
    QCOMPARE(sqlitecli::value(file, "SELECT count(*) FROM logs"), QString("500"));
    QCOMPARE(sqlitecli::value(file, "SELECT count(DISTINCT dateCreated) FROM logs"), QString("500"));
    // "Beta" was proposed by 250 logs and created once; the model list shows it.
    QCOMPARE(sqlitecli::value(file, "SELECT count(*) FROM models"), QString("2"));
    ModelTableModel* models = Config::db()->getModelsModel();
    QCOMPARE(models->rowCount(), 2);
    QCOMPARE(models->index(1, models->fieldIndex("name")).data().toString(), QString("Beta"));
    QStringList expected;
    for (int d = 1; d <= 5; ++d) {
        for (const char* model : {"Alpha", "Beta"})
            expected << QStringLiteral("2026/03/0%1|%2|50|").arg(d).arg(model);
    }
    // Requiring f.modelId = l.modelId counts only logs filed under a folder of their own model.
    QCOMPARE(sqlitecli::lines(file, "SELECT f.name, m.name, count(*), f.parentId FROM logs l "
                                    "JOIN folders f ON l.folderId = f.id JOIN models m ON l.modelId = m.id "
                                    "WHERE f.modelId = l.modelId GROUP BY f.id ORDER BY f.name, m.name"),
             expected);
    // Named by the file, dated by the folder and the file.
    QCOMPARE(sqlitecli::value(file, "SELECT filename || '|' || substr(dateCreated, 1, 19) FROM logs "
                                    "WHERE dateCreated LIKE '2026-03-04T11:05%'"),
             QString("11-05-00|2026-03-04T11:05:00"));
    // The log at minute 65 of day 4 has filename "11-05-00", without extension, and a date taken
    // from the day folder and the file name. The stored data, once inflated, still holds the log's
    // text.
    bool ok = false;
    const QByteArray text = sqlitecli::inflatedBlob(
        file, "SELECT hex(data) FROM logs WHERE dateCreated LIKE '2026-03-04T11:05%'", &ok);
    QVERIFY(ok);
    QVERIFY(text.contains("Speed"));
}

void TestSyncLogs::importIntoTopLevelFolder_data()
{
    QTest::addColumn<bool>("topLevelToo");
    QTest::newRow("only a deeper folder of that name") << false;
    QTest::newRow("a deeper one made before the top-level one") << true;
}

// A log goes into the folder named for its day at its model's top level, never into a
// folder of that name further down, even one made earlier.
void TestSyncLogs::importIntoTopLevelFolder()
{
    // Alpha always has a top-level "Older" with a child "2026/03/01", and the second row adds a
    // top-level "2026/03/01" made after it. The import must use that top-level folder when it
    // exists (same id) and otherwise create exactly one, and no log may land in a nested folder.
    QFETCH(bool, topLevelToo);
    QVERIFY(writeLogs(1, 2)); // 2026/03/01: one log of "Alpha", one of "Beta"
    const QString file = dbFile();
    QString sql = "INSERT INTO folders (parentId, modelId, name) SELECT NULL, id, 'Older' FROM models "
                  "WHERE name = 'Alpha';"
                  "INSERT INTO folders (parentId, modelId, name) SELECT id, modelId, '2026/03/01' FROM folders "
                  "WHERE name = 'Older';";
    if (topLevelToo)
        sql += "INSERT INTO folders (parentId, modelId, name) SELECT NULL, id, '2026/03/01' FROM models "
               "WHERE name = 'Alpha';";
    QVERIFY(sqlitecli::exec(file, sql));
    // The folders model reloads so the tree knows the folders inserted directly into the database.
    Config::db()->getFoldersModel()->refresh();
    const QString topLevel = sqlitecli::value(file, "SELECT id FROM folders WHERE parentId IS NULL AND name = '2026/03/01'");
    QCOMPARE(topLevel.isEmpty(), !topLevelToo);

    SyncLogsSyncPage* page = openSyncPage();
    QVERIFY(page);
    QTRY_VERIFY(page->isComplete());
    QVERIFY(checkAll(page));
    m_wizard->button(QWizard::CommitButton)->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_wizard->currentId(), 41, 60000);
    QTRY_VERIFY(!page->worker());

    const QString alpha = "SELECT f.id FROM logs l JOIN folders f ON l.folderId = f.id JOIN models m ON l.modelId = m.id "
                          "WHERE m.name = 'Alpha' AND f.modelId = m.id AND f.parentId IS NULL AND f.name = '2026/03/01'";
    QCOMPARE(sqlitecli::lines(file, alpha).size(), 1);
    if (topLevelToo)
        QCOMPARE(sqlitecli::value(file, alpha), topLevel);
    QCOMPARE(sqlitecli::value(file, "SELECT count(*) FROM folders f JOIN models m ON f.modelId = m.id "
                                    "WHERE m.name = 'Alpha' AND f.parentId IS NULL AND f.name = '2026/03/01'"),
             QString("1"));
    QCOMPARE(sqlitecli::value(file, "SELECT count(*) FROM logs WHERE folderId IN "
                                    "(SELECT id FROM folders WHERE parentId IS NOT NULL)"),
             QString("0"));
    // The folder tree shows the log under the top-level folder.
    DatabaseManager* db = Config::db();
    TreeModel* tree = db->getFoldersModel();
    // Finds the top-level row named for the day whose model id value is Alpha's, fetches all its
    // children, and expects the one Alpha log.
    QModelIndex day;
    for (int row = 0; row < tree->rowCount(); ++row) {
        const QModelIndex index = tree->index(row, 0);
        if (index.data().toString() == "2026/03/01" && tree->getItem(index)->itemData()->isFolder()
            && tree->getItem(index)->itemData()->getUserValue(ModelFolderTree::ModelIdValue).toInt()
                   == sqlitecli::value(file, "SELECT id FROM models WHERE name = 'Alpha'").toInt())
            day = index;
    }
    QVERIFY(day.isValid());
    while (tree->canFetchMore(day))
        tree->fetchMore(day);
    QCOMPARE(tree->rowCount(day), 1);
}

void TestSyncLogs::importTakesTickedLogsNotStored()
{
    // Day 1 is never opened in the tree; one of its logs is stored already. Day 2 is
    // listed, with one log unticked. The import's thread walks the volume and asks the
    // database about the logs the tree has not listed.
    QVERIFY(writeLogs(2, 3));
    // Marks 10:01 of day 1 as stored, without a folder, for each model, which here is Alpha alone.
    QVERIFY(sqlitecli::exec(dbFile(), "INSERT INTO logs (modelId, folderId, filename, comment, lengthms, dateCreated) "
                                      "SELECT id, NULL, '10-01-00', '', 0, '2026-03-01T10:01:00.000' FROM models;"));
    SyncLogsSyncPage* page = openSyncPage();
    QVERIFY(page);
    QTRY_VERIFY(page->isComplete());
    TransmitterLogsModel* model = page->logsModel();
    // Both days listed first: a row listed later would take the state of a half-ticked "Log".
    QTRY_COMPARE(model->rowCount(model->index(m_volume->volume() + "/Log")), 2);
    const QModelIndex day2 = model->index(m_volume->volume() + "/Log/20260302");
    QVERIFY(day2.isValid());
    model->fetchMore(day2);
    QTRY_COMPARE(model->rowCount(day2), 3);
    QVERIFY(checkAll(page));
    QVERIFY(model->setData(model->index(logPath(m_volume->volume(), QDate(2026, 3, 2), 1)), Qt::Unchecked,
                           Qt::CheckStateRole));
    // Day 1 still has no rows in the model, so its logs reach the import only through the thread's
    // own walk of the volume.
    QCOMPARE(model->rowCount(model->index(m_volume->volume() + "/Log/20260301")), 0);

    ModalAnswerer answerer;
    answerer.setHandler([this](QWidget* modal, const ModalRecord&) { return modal == m_wizard; });
    m_wizard->button(QWizard::CommitButton)->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_wizard->currentId(), 41, 60000);
    QTRY_VERIFY(!page->worker());
    QCOMPARE(boxTitles(answerer), QStringList());
    // Rows are ordered by id: the stored 10:01 first, then day 1's 10:00 and 10:02 (10:01 skipped
    // as stored), then day 2's 10:00 and 10:02 (10:01 left unticked), and no box appeared at all.
    QCOMPARE(sqlitecli::lines(dbFile(), "SELECT filename || '|' || substr(dateCreated, 1, 16) FROM logs ORDER BY id")
                 .join(' '),
             QStringLiteral("10-01-00|2026-03-01T10:01 10-00-00|2026-03-01T10:00 10-02-00|2026-03-01T10:02 "
                            "10-00-00|2026-03-02T10:00 10-02-00|2026-03-02T10:02"));
    // The listed rows that were imported lose their check box; the unticked one keeps it.
    QVERIFY(!model->flags(model->index(logPath(m_volume->volume(), QDate(2026, 3, 2), 0)))
                 .testFlag(Qt::ItemIsUserCheckable));
    QVERIFY(model->flags(model->index(logPath(m_volume->volume(), QDate(2026, 3, 2), 1)))
                .testFlag(Qt::ItemIsUserCheckable));

    // Only logs already stored or unticked left: the note, and the page stays.
    delete m_wizard.data();
    // Day 1's three logs are all stored now, and day 2 is unticked as a whole below.
    page = openSyncPage();
    QVERIFY(page);
    QTRY_VERIFY(page->isComplete());
    QVERIFY(checkAll(page));
    model = page->logsModel();
    QVERIFY(model->setData(model->index(m_volume->volume() + "/Log/20260302"), Qt::Unchecked, Qt::CheckStateRole));
    m_wizard->button(QWizard::CommitButton)->click();
    QTRY_COMPARE(boxTitles(answerer), QStringList({"No log file selected."}));
    QCOMPARE(m_wizard->currentId(), 40);
    QTRY_VERIFY(!page->worker());
    QVERIFY(page->isComplete());
}

void TestSyncLogs::databaseFailureThenRetry()
{
    QVERIFY(writeLogs(1, 3));
    // The trigger makes any UPDATE of logs fail, and the import runs into it with the first log.
    QVERIFY(sqlitecli::exec(dbFile(), "CREATE TRIGGER refuse BEFORE UPDATE ON logs "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    SyncLogsSyncPage* page = openSyncPage();
    QVERIFY(page);
    QTRY_VERIFY(page->isComplete());
    QVERIFY(checkAll(page));
    ModalAnswerer answerer;
    int retries = 0;
    // Boxes offering Retry are answered with Retry. The trigger is dropped at the second one, so a
    // count of two shows that the first retry still failed and asked again.
    answerer.setHandler([&](QWidget* modal, const ModalRecord& record) {
        if (modal == m_wizard)
            return true;
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || !record.buttons.contains("Retry"))
            return false;
        ++retries;
        if (retries == 2)
            sqlitecli::exec(dbFile(), "DROP TRIGGER refuse;");
        return ModalAnswerer::clickButton(box, "Retry");
    });
    m_wizard->button(QWizard::CommitButton)->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_wizard->currentId(), 41, 30000);
    QCOMPARE(retries, 2);
    QVERIFY2(boxes(answerer).first().text.startsWith("Unable to save the log file to database: 10-00-00.log"),
             qPrintable(boxes(answerer).first().text));
    // Each log is stored exactly once, so the failed attempts left no extra rows.
    QCOMPARE(sqlitecli::lines(dbFile(), "SELECT filename, count(*) FROM logs GROUP BY filename ORDER BY filename"),
             QStringList({"10-00-00|1", "10-01-00|1", "10-02-00|1"}));
}

void TestSyncLogs::refusedModelEndsTheImport()
{
    // The second log proposes "Beta", which the database refuses: the import ends with the
    // note, and the log that would have gone to it is not stored either.
    QVERIFY(writeLogs(1, 3));
    // Any INSERT into models fails, so "Beta" cannot be created.
    QVERIFY(sqlitecli::exec(dbFile(), "CREATE TRIGGER refuse BEFORE INSERT ON models "
                                      "BEGIN SELECT RAISE(ABORT, 'no model'); END;"));
    SyncLogsSyncPage* page = openSyncPage();
    QVERIFY(page);
    QTRY_VERIFY(page->isComplete());
    QVERIFY(checkAll(page));
    ModalAnswerer answerer;
    answerer.setHandler([this](QWidget* modal, const ModalRecord&) { return modal == m_wizard; });
    m_wizard->button(QWizard::CommitButton)->click();
    // After the error, the wizard ends hidden or deleted.
    QTRY_VERIFY_WITH_TIMEOUT(!m_wizard || !m_wizard->isVisible(), 30000);
    QCOMPARE(boxTitles(answerer), QStringList({"Error"}));
    QCOMPARE(boxes(answerer).first().text, QString("There was an error during creating a model in database."));
    // Only log 0 is stored; log 2, though it belongs to Alpha, came after the refusal.
    QCOMPARE(sqlitecli::lines(dbFile(), "SELECT l.filename || '|' || m.name FROM logs l JOIN models m ON l.modelId = m.id"),
             QStringList({"10-00-00|Alpha"}));
    // Models stays at one row both in the database and in the table model.
    QCOMPARE(sqlitecli::value(dbFile(), "SELECT count(*) FROM models"), QString("1"));
    QCOMPARE(Config::db()->getModelsModel()->rowCount(), 1);
}

namespace {

// The top-level folders of the folder tree with their log counts, and the same after the
// tree was loaded again from the database.
QStringList treeRows(TreeModel* tree)
{
    // One line per top-level row: its name and its current row count, joined by a colon.
    QStringList rows;
    for (int r = 0; r < tree->rowCount(); ++r)
        rows << tree->index(r, 0).data().toString() + ":" + QString::number(tree->rowCount(tree->index(r, 0)));
    return rows;
}

} // namespace

void TestSyncLogs::importWaitsForTheDiskWithoutFreezing()
{
    QVERIFY(writeLogs(2, 3));
    SyncLogsSyncPage* page = openSyncPage();
    QVERIFY(page);
    QTRY_VERIFY(page->isComplete());
    QVERIFY(checkAll(page));
    // Another writer holds the database, as a slow disk would, and lets go once the
    // window's event loop turns again.
    const QString holderName = QStringLiteral("holder");
    {
        // The block lets the local handles go before removeDatabase runs at the end, since Qt
        // removes a connection cleanly only when nothing still uses it. BEGIN IMMEDIATE takes the
        // write lock at once.
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName);
        holder.setDatabaseName(dbFile());
        QVERIFY(holder.open());
        QSqlQuery begin(holder);
        QVERIFY(begin.exec(QStringLiteral("BEGIN IMMEDIATE")));
    }
    bool released = false;
    // Let go also when the test fails, so the next ones find the database free.
    const auto cleanup = qScopeGuard([&] {
        if (!released) {
            QSqlQuery commit(QSqlDatabase::database(holderName));
            commit.exec(QStringLiteral("COMMIT"));
        }
        QSqlDatabase::removeDatabase(holderName);
    });
    // The commit runs from a timer, so it happens only if this thread's event loop keeps turning
    // while the import waits for the lock.
    QTimer release;
    release.setSingleShot(true);
    release.setInterval(300);
    connect(&release, &QTimer::timeout, [&] {
        QSqlQuery commit(QSqlDatabase::database(holderName));
        released = commit.exec(QStringLiteral("COMMIT"));
    });
    ModalAnswerer answerer;
    answerer.setHandler([&](QWidget* modal, const ModalRecord&) { return modal == m_wizard; });
    m_wizard->button(QWizard::CommitButton)->click();
    release.start();
    // Waits for whichever comes first: the wizard gone, the finish page, or any box; after that,
    // no box may have appeared.
    QTRY_VERIFY_WITH_TIMEOUT(!m_wizard || m_wizard->currentId() == 41 || !boxes(answerer).isEmpty(), 60000);
    const QList<ModalRecord> said = boxes(answerer);
    QVERIFY2(said.isEmpty(), qPrintable(said.isEmpty() ? QString() : said.first().text));
    QVERIFY(released);
    QVERIFY(m_wizard);
    QTRY_VERIFY(!page->worker());
    QCOMPARE(sqlitecli::value(dbFile(), "SELECT count(*) FROM logs"), QString("6"));
    // The tree shows what the database holds: each day's folder of each model once.
    TreeModel* tree = Config::db()->getFoldersModel();
    const QStringList shown = treeRows(tree);
    // Two days times two models make four top-level folders, and a refresh from the database shows
    // the same rows, so the tree built during the import matches the tables.
    QCOMPARE(shown.size(), 4);
    tree->refresh();
    QCOMPARE(treeRows(tree), shown);
}

void TestSyncLogs::volumeRemovedMidImport()
{
    // With 300 logs, the import is still running when the volume goes at the first progress step.
    QVERIFY(writeLogs(3, 100));
    SyncLogsSyncPage* page = openSyncPage();
    QVERIFY(page);
    QTRY_VERIFY(page->isComplete());
    QVERIFY(checkAll(page));
    ModalAnswerer answerer;
    answerer.setHandler([this](QWidget* modal, const ModalRecord&) { return modal == m_wizard; });
    bool removed = false;
    // Pulled out while the worker waits for the page to file a log.
    connect(page->progressBar(), &QProgressBar::valueChanged, this, [&](int value) {
        if (value > 0 && !removed) {
            removed = true;
            QDir(m_volume->volume()).removeRecursively();
        }
    });
    m_wizard->button(QWizard::CommitButton)->click();
    QTRY_VERIFY_WITH_TIMEOUT(boxTitles(answerer).contains("Error"), 30000);
    QVERIFY(removed);
    // Exactly one Error box carries the disconnect text. The page stays on 40, incomplete, with
    // its view disabled, and Cancel then reads "Close".
    QCOMPARE(boxes(answerer).last().text, QString("Transmitter disconnected. Aborting synchronization."));
    QTRY_VERIFY(!page->worker());
    QCOMPARE(m_wizard->currentId(), 40);
    QVERIFY(!page->isComplete());
    QVERIFY(!page->view()->isEnabled());
    QCOMPARE(m_wizard->button(QWizard::CancelButton)->text(), QString("Close"));
    const int stored = sqlitecli::value(dbFile(), "SELECT count(*) FROM logs").toInt();
    // Some logs, but not all 300, are stored, and none of them twice.
    QVERIFY(stored >= 1 && stored < 300);
    QCOMPARE(sqlitecli::value(dbFile(), "SELECT count(DISTINCT dateCreated) FROM logs").toInt(), stored);
    QCOMPARE(boxTitles(answerer).count("Error"), 1);
}

// Pulled out, the volume leaves its mount point behind as an empty folder: the import
// stops at the first log it cannot read, with the one message, not a question per log.
void TestSyncLogs::volumePulledMidImport()
{
    // pull() leaves the mount folder empty, which is checked at the end, and the outcome is a
    // single Error box.
    QVERIFY(writeLogs(3, 100));
    SyncLogsSyncPage* page = openSyncPage();
    QVERIFY(page);
    QTRY_VERIFY(page->isComplete());
    QVERIFY(checkAll(page));
    ModalAnswerer answerer;
    answerer.setHandler([this](QWidget* modal, const ModalRecord&) { return modal == m_wizard; });
    bool pulled = false;
    connect(page->progressBar(), &QProgressBar::valueChanged, this, [&](int value) {
        if (value > 0 && !pulled)
            pulled = m_volume->pull();
    });
    m_wizard->button(QWizard::CommitButton)->click();
    QTRY_VERIFY_WITH_TIMEOUT(boxTitles(answerer).contains("Error"), 30000);
    QVERIFY(pulled);
    QTRY_VERIFY(!page->worker());
    QCOMPARE(boxTitles(answerer), QStringList({"Error"}));
    QCOMPARE(boxes(answerer).last().text, QString("Transmitter disconnected. Aborting synchronization."));
    QCOMPARE(m_wizard->currentId(), 40);
    QVERIFY(!page->isComplete());
    QVERIFY(!page->view()->isEnabled());
    const int stored = sqlitecli::value(dbFile(), "SELECT count(*) FROM logs").toInt();
    QVERIFY(stored >= 1 && stored < 300);
    QCOMPARE(QDir(m_volume->volume()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestSyncLogs::closeDuringImport()
{
    QVERIFY(writeLogs(3, 100));
    SyncLogsSyncPage* page = openSyncPage();
    QVERIFY(page);
    QTRY_VERIFY(page->isComplete());
    QVERIFY(checkAll(page));
    ModalAnswerer answerer;
    // Only the Confirmation box is answered, with Yes; the wizard itself is passed as handled.
    answerer.setHandler([this](QWidget* modal, const ModalRecord& record) {
        if (modal == m_wizard)
            return true;
        auto* box = qobject_cast<QMessageBox*>(modal);
        return box && record.title == "Confirmation" && ModalAnswerer::clickButton(box, "Yes");
    });
    QElapsedTimer closing;
    bool closed = false;
    // Closed while the worker waits for the page to file a log.
    connect(page->progressBar(), &QProgressBar::valueChanged, this, [&](int value) {
        if (value > 0 && !closed) {
            closed = true;
            closing.start();
            // The close is queued with a zero timer, so it runs from the event loop rather than
            // inside the progress slot.
            QTimer::singleShot(0, m_wizard.data(), [this] { m_wizard->close(); });
        }
    });
    m_wizard->button(QWizard::CommitButton)->click();
    // A null QPointer means the wizard was deleted, not only hidden.
    QTRY_VERIFY_WITH_TIMEOUT(m_wizard.isNull(), 30000);
    // Well before the worker's ten-second patience would run out.
    QVERIFY2(closing.elapsed() < 8000, qPrintable(QString::number(closing.elapsed())));
    QCOMPARE(boxTitles(answerer), QStringList({"Confirmation"}));
    const int stored = sqlitecli::value(dbFile(), "SELECT count(*) FROM logs").toInt();
    QVERIFY(stored >= 1 && stored < 300);
    QCOMPARE(sqlitecli::value(dbFile(), "SELECT count(DISTINCT dateCreated) FROM logs").toInt(), stored);
}

void TestSyncLogs::linksOutOfVolumeNotWalked()
{
    QVERIFY(writeLogs(1, 1));
    // Logs outside the volume, reached through a linked day folder and a linked log file.
    QTemporaryDir outside;
    QVERIFY(FakeVolume::writeFile(outside.filePath("20260305/10-00-00.log"), nativeLog("Alpha", 1)));
    QVERIFY(FakeVolume::writeFile(outside.filePath("10-05-00.log"), nativeLog("Alpha", 2)));
    // A linked day folder and a linked log inside the volume both point outside it, and
    // collectLogs returns only the real log.
    QVERIFY(QFile::link(outside.filePath("20260305"), m_volume->volume() + "/Log/20260305"));
    QVERIFY(QFile::link(outside.filePath("10-05-00.log"), m_volume->volume() + "/Log/20260301/10-05-00.log"));
    SyncLogsSyncPage* page = openSyncPage();
    QVERIFY(page);
    QTRY_VERIFY(page->isComplete());
    QVERIFY(checkAll(page));
    const QVector<SyncLogsSyncPage::Entry> entries = page->collectLogs();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().path, logPath(m_volume->volume(), QDate(2026, 3, 1), 0));
}

void TestSyncLogs::logRowsIcon()
{
    QVERIFY(writeLogs(1, 1));
    SyncLogsSyncPage* page = openSyncPage();
    QVERIFY(page);
    TransmitterLogsModel* model = page->logsModel();
    const QModelIndex day = model->index(m_volume->volume() + "/Log/20260301");
    QVERIFY(day.isValid());
    model->fetchMore(day);
    QTRY_COMPARE(model->rowCount(day), 1);
    const QModelIndex log = model->index(logPath(m_volume->volume(), QDate(2026, 3, 1), 0));
    // The log row's icon must match the chart resource pixel for pixel at 16 × 16. The expected
    // image is checked non-null first, so a missing resource cannot pass as two null images.
    const QImage expected = QIcon(":/Icons/Program/Resources/chart16x16.png").pixmap(16, 16).toImage();
    QVERIFY(!expected.isNull());
    QCOMPARE(model->data(log, Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage(), expected);
    // A folder keeps the file system's icon.
    QVERIFY(model->data(day, Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage() != expected);
}

void TestSyncLogs::perLogProgress()
{
    // One log of about 200 kB: read in several chunks.
    QByteArray text = nativeLog("Alpha", 1);
    // Lines continue from t = 21, after the 20 that nativeLog wrote, until the text reaches 200000
    // bytes.
    for (int t = 21; text.size() < 200000; ++t)
        text += QByteArray::number(t * 100).rightJustified(9, '0') + ";4200000001;1;1;0;" + QByteArray::number(t % 300)
                + "\n";
    QVERIFY(FakeVolume::writeFile(logPath(m_volume->volume(), QDate(2026, 3, 1), 0), text));
    // The relay of the main window's serial worker carries the percentage being recorded.
    SerialWorkerRelay* relay = SerialWorkerRelay::of(serialWorker());
    QVERIFY(relay);
    QList<int> percentages;
    QObject context;
    connect(relay, &SerialWorkerRelay::percentageChanged, &context, [&](int value) { percentages << value; });
    SyncLogsSyncPage* page = openSyncPage();
    QVERIFY(page);
    QTRY_VERIFY(page->isComplete());
    QVERIFY(checkAll(page));
    m_wizard->button(QWizard::CommitButton)->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_wizard->currentId(), 41, 30000);
    QTRY_VERIFY(!percentages.isEmpty() && percentages.last() == 100);
    // Chunks of 32 kB: the reading shows in steps on the way.
    int between = 0;
    // At about 200000 bytes in 32 kB chunks the log takes some seven reads, so at least four
    // values strictly between 0 and 100 are required. Values may only rise, except for a drop back
    // to 0.
    for (int value : qAsConst(percentages))
        between += value > 0 && value < 100 ? 1 : 0;
    QVERIFY2(between >= 4, qPrintable(QString::number(between)));
    for (int i = 1; i < percentages.size(); ++i)
        QVERIFY(percentages.at(i) >= percentages.at(i - 1) || percentages.at(i) == 0);
}

// Deleting a worker that runs stops its job before the worker's own members go.
void TestSyncLogs::workerDeletedWhileRunning()
{
    // Twenty logs, each item holding its path and the date logDateTime takes from it.
    QVERIFY(writeLogs(1, 20));
    QVector<SyncWorker::Item> items;
    for (int i = 0; i < 20; ++i) {
        const QString path = logPath(m_volume->volume(), QDate(2026, 3, 1), i);
        items.append({path, TransmitterLogsModel::logDateTime(path)});
    }
    // Each round answers the first `answered` logCreated signals with Continue and leaves the next
    // unanswered, so the worker is deleted while it waits on log 1, 2 or 3.
    for (int answered = 0; answered < 3; ++answered) {
        auto* worker = new SyncWorker(items);
        int created = 0;
        QObject context;
        // The worker pointer is captured by value, since the lambda only calls Continue before the
        // delete.
        connect(worker, &SyncWorker::logCreated, &context, [&, worker](int) {
            if (++created <= answered)
                worker->Continue();
        });
        worker->start();
        QTRY_COMPARE(created, answered + 1);
        delete worker;
        QCoreApplication::processEvents();
    }
}

QTEST_MAIN(TestSyncLogs)
#include "tst_synclogs.moc"
