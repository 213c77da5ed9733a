// Logs, models and layouts in the main window: log files recognised in the database,
// stored logs, switching models with their layouts, the layout at close and start-up,
// deleted models and logs, exporting the log shown, stored layouts through the menu.

#include <QtTest>

#include <QListWidget>
#include <QSqlQuery>
#include <QtEndian>

#include "database.h"
#include "dialogloadlayout.h"
#include "dialogsavelayout.h"
#include "filesizelimit.h"
#include "json_fs.h"
#include "kadrelwidgetfactory.h"
#include "mainwindowfixture.h"
#include "modalanswerer.h"
#include "modeltablemodel.h"
#include "shellregistry.h"
#include "simframes.h"
#include "testfiles.h"
#include "testwindow.h"
#include "treemodel.h"
#include "widgetcontainer.h"

using namespace Fixture;

namespace {

// Builds a layout document whose main container holds a single Graph item with the given Value.
// For example, layoutWithValue(5) ends in "Value":5}. Tests read that number back through
// graphValue() to tell which layout the window has built.
QByteArray layoutWithValue(int value)
{
    return QStringLiteral("{\"Main-Container\":{\"Type\":\"Container\",\"Vertical\":1,"
                          "\"Items\":[{\"Type\":\"Graph\",\"Value\":%1}]},\"Container\":[]}")
        .arg(value)
        .toUtf8();
}

DatabaseManager* db()
{
    return Config::db();
}

// Inserts a model row with the given name and layout, an empty filename and description, and both
// rx columns set to 0. It returns the new row id, or 0 when the insert fails.
int addModel(const QString& name, const QByteArray& layout)
{
    QSqlQuery q(db()->database());
    q.prepare(QStringLiteral("INSERT INTO models (filename, name, rx1, rx2, description, layout) "
                             "VALUES ('', ?, 0, 0, '', ?)"));
    q.addBindValue(name);
    q.addBindValue(layout);
    const int id = q.exec() ? q.lastInsertId().toInt() : 0;
    // Reselects the models table model so that the window's lookups see the new row. Without this,
    // loading the returned id could miss it.
    db()->getModelsModel()->select();
    return id;
}

// Sets a file's modification time. Tests use it to make a file on disk match or miss a stored
// log's creation time. It returns false if the file cannot be opened or the time cannot be set.
bool setModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

// Bytes of a native log of the given length.
QByteArray nativeLog(const QString& folder, long lengthMs)
{
    // Each call exports to the same tmp.log in the given folder and deletes it afterwards. Only
    // the returned bytes remain.
    const QString path = folder + QStringLiteral("/tmp.log");
    // On export failure the caller gets an empty array. The storeLog and writeFile checks that
    // follow are the only guard.
    if (!packageOfLength(lengthMs).exportDataToFile(path))
        return QByteArray();
    const QByteArray bytes = readFile(path);
    QFile::remove(path);
    return bytes;
}

void flushDeletes()
{
    // Delivers pending deleteLater events. Widgets of a replaced layout are then really gone, so
    // findChild in graphValue() cannot return a stale TestWindow.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A live telemetry record as the serial worker hands it on: receive time, lead byte and
// the frame.
QByteArray liveRecord(const QByteArray& frame)
{
    // Eight zero bytes are overwritten with the current epoch time in milliseconds, little-endian.
    // The 0x7E lead byte and the frame follow, so the record is 9 bytes plus the frame.
    QByteArray record(8, '\0');
    qToLittleEndian<qint64>(QDateTime::currentMSecsSinceEpoch(), record.data());
    return record + char(0x7E) + frame;
}

} // namespace

// Each slot builds a fresh MainWindow over emptied logs, folders, models and layouts tables. The
// ModalAnswerer records every dialog the window shows. cleanup() undoes the registry hook, the
// window and the saved layout file.
class TestMainWindowLogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void storedLogFoundByModificationTime();
    void fileWithOtherTimeIsReadItself();
    void firstOfTwoStoredLogsIsOpened();
    void switchingModelsKeepsEachLayout();
    void choosingCurrentModelAgainDoesNothing();
    void unusableModelLayoutGivesDefault();
    void missingModelGivesDefaultAndNoModel();
    void unreadableStoredLogIsReported();
    void fileIdZeroClosesLog();
    void closeStoresLayoutAndStartOpensModel();
    void closeOnFullDiskKeepsSettingsAndSays();
    void startWithDeletedModelShowsDefault();
    void deletedCurrentModelIsDropped();
    void deletedLogIsClosed();
    void modelBrowserSwitchIsQueued();
    void exportLogFile();
    void exportLogFileFailure();
    void saveAndLoadLayoutThroughDatabase();
    void clearUnmarksTheOpenStoredLog_data();
    void clearUnmarksTheOpenStoredLog();
    void telemetryUsesTheDatabaseDefaults();
    void loadedFileIsOfferedForStoring_data();
    void loadedFileIsOfferedForStoring();

private:
    // Returns the value of the first TestWindow in the central container, or -1 when no such
    // widget exists.
    int graphValue() const;
    void setGraphValue(int value);
    // Stores bytes as a new log named flight.log under the root folder (invalid index) for the
    // given model and creation time. It returns the new log id.
    int storeLog(int model, const QDateTime& created, const QByteArray& bytes);

    // Created in init() and deleted in cleanup(), so each test starts from a new window.
    MainWindow* m_window = nullptr;
    // Records each modal the window opens (title, text, buttons, kind) and answers it. Handlers
    // set in a test decide the answer.
    ModalAnswerer* m_answerer = nullptr;
    // One temporary folder for the whole test case; log files written by the tests go here.
    QTemporaryDir m_dir;
};

int TestMainWindowLogs::graphValue() const
{
    const TestWindow* graph = m_window->centralContainer()->findChild<TestWindow*>();
    return graph ? graph->value : -1;
}

void TestMainWindowLogs::setGraphValue(int value)
{
    if (TestWindow* graph = m_window->centralContainer()->findChild<TestWindow*>())
        graph->value = value;
}

int TestMainWindowLogs::storeLog(int model, const QDateTime& created, const QByteArray& bytes)
{
    return db()->storeNewLog(QModelIndex(), model, QStringLiteral("flight.log"), QString(), created, bytes, 4000);
}

void TestMainWindowLogs::initTestCase()
{
    // Registers TestWindow under "Graph" so every layout item of that type becomes a widget
    // graphValue() can find. This must happen before any window loads a layout.
    QVERIFY(WidgetFactory::getInstance().registerWindow<TestWindow>("Graph"));
    QVERIFY(setUp());
    QVERIFY(m_dir.isValid());
}

void TestMainWindowLogs::init()
{
    // Resets the remembered model before the window is built. The constructor reads modelId, as
    // startWithDeletedModelShowsDefault shows.
    Config::getInstance()->modelId = 0;
    m_answerer = new ModalAnswerer;
    m_window = new MainWindow;
    QVERIFY(m_window->isInitialised());
    QSqlQuery q(db()->database());
    // Empties the tables each test uses, so ids, stored logs and layouts from an earlier test
    // cannot match modification times or lookups here.
    for (const char* table : {"logs", "folders", "models", "layouts"})
        QVERIFY(q.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
    // Reselects so the models table model drops the rows just deleted.
    db()->getModelsModel()->select();
}

void TestMainWindowLogs::cleanup()
{
    // Clears any storeLog hook installed by loadedFileIsOfferedForStoring, so later tests run
    // without a storing dialog.
    ShellRegistry::instance().logs = ShellRegistry::LogStore();
    delete m_window;
    m_window = nullptr;
    // Runs the deferred deletions queued while the window was torn down, before the answerer that
    // watched them goes.
    flushDeletes();
    delete m_answerer;
    // Removes the layout file written when a window closes, so the next window's start does not
    // pick it up.
    QFile::remove(QDir(Config::configLocation()).filePath("layout.jsn"));
}

void TestMainWindowLogs::storedLogFoundByModificationTime()
{
    // Plane is loaded first, so finding the log must switch the window to Heli.
    const int heli = addModel(QStringLiteral("Heli"), layoutWithValue(5));
    const int plane = addModel(QStringLiteral("Plane"), layoutWithValue(7));
    QVERIFY(m_window->loadModel(plane));
    QCOMPARE(graphValue(), 7);

    const QString path = m_dir.filePath("flight.log");
    const QDateTime modified(QDate(2024, 5, 17), QTime(9, 41, 12));
    // The log's creation time equals the file's modification time set below. That equality is what
    // loadLogFile matches on.
    const int id = storeLog(heli, modified, nativeLog(m_dir.path(), 4000));
    QVERIFY(id > 0);
    // The file itself is not read: what it holds now does not matter.
    QVERIFY(writeFile(path, "not a log at all"));
    QVERIFY(setModified(path, modified));

    m_window->loadLogFile(path);
    // A matching stored log opens silently, with no dialog.
    QCOMPARE(m_answerer->records.size(), 0);
    QCOMPARE(m_window->currentModel().id, heli);
    QCOMPARE(Config::getInstance()->modelId, heli);
    // The window, the configuration and the models table model all follow the switch to the log's
    // model.
    QCOMPARE(int(db()->getModelsModel()->getCurrentID()), heli);
    QCOMPARE(graphValue(), 5);
    const TelemetryDataPackage* package = m_window->telemetry()->getPackage();
    QCOMPARE(package->getLogId(), id);
    // The package carries the stored log's id and the 4000 ms length it was stored with, not the
    // text now in the file.
    QCOMPARE(package->getMaxTimestamp(), 4000);
    // The change flag stays clear because the log already sits in the database, so no storing
    // offer follows.
    QVERIFY(!package->isLogChanged());
    // The folder tree marks the opened stored log as current.
    QVERIFY(db()->getFoldersModel()->getCurrentIndex().isValid());
}

void TestMainWindowLogs::fileWithOtherTimeIsReadItself()
{
    const int heli = addModel(QStringLiteral("Heli"), layoutWithValue(5));
    const QDateTime stored(QDate(2024, 5, 17), QTime(9, 41, 12));
    QVERIFY(storeLog(heli, stored, nativeLog(m_dir.path(), 4000)) > 0);

    const QString path = m_dir.filePath("copy.log");
    QVERIFY(writeFile(path, nativeLog(m_dir.path(), 9000)));
    // A time one second off matches no stored log, so the file's own bytes are parsed.
    QVERIFY(setModified(path, stored.addSecs(1)));
    m_window->loadLogFile(path);
    QCOMPARE(m_answerer->records.size(), 0);
    // Log id 0 and no model: the 9000 ms length comes from the file itself, not from the stored
    // 4000 ms log.
    QCOMPARE(m_window->currentModel().id, 0);
    QCOMPARE(m_window->telemetry()->getPackage()->getLogId(), 0);
    QCOMPARE(m_window->telemetry()->getPackage()->getMaxTimestamp(), 9000);
}

void TestMainWindowLogs::firstOfTwoStoredLogsIsOpened()
{
    const int heli = addModel(QStringLiteral("Heli"), layoutWithValue(5));
    const int plane = addModel(QStringLiteral("Plane"), layoutWithValue(7));
    const QDateTime when(QDate(2023, 1, 2), QTime(3, 4, 5));
    // Both logs share a creation time. Plane's log is stored first and gets the lower id.
    const int first = storeLog(plane, when, nativeLog(m_dir.path(), 2000));
    QVERIFY(first > 0);
    QVERIFY(storeLog(heli, when, nativeLog(m_dir.path(), 3000)) > first);
    const QString path = m_dir.filePath("twice.log");
    QVERIFY(writeFile(path, "x"));
    QVERIFY(setModified(path, when));
    // The file's content "x" is never read; the match picks the first stored log, Plane's, and
    // switches to its layout.
    m_window->loadLogFile(path);
    QCOMPARE(m_window->telemetry()->getPackage()->getLogId(), first);
    QCOMPARE(m_window->currentModel().id, plane);
    QCOMPARE(graphValue(), 7);
}

void TestMainWindowLogs::switchingModelsKeepsEachLayout()
{
    const int heli = addModel(QStringLiteral("Heli"), layoutWithValue(5));
    const int plane = addModel(QStringLiteral("Plane"), layoutWithValue(7));
    QVERIFY(m_window->loadModel(heli));
    QCOMPARE(graphValue(), 5);
    // Leaving a model writes the window's current layout into that model's record. 11 is stored
    // for Heli when Plane loads, and 12 for Plane when Heli loads again.
    setGraphValue(11);
    QVERIFY(m_window->loadModel(plane));
    QCOMPARE(graphValue(), 7);
    QCOMPARE(Config::getInstance()->modelId, plane);
    setGraphValue(12);
    QVERIFY(m_window->loadModel(heli));
    QCOMPARE(graphValue(), 11);
    QVERIFY(m_window->loadModel(plane));
    QCOMPARE(graphValue(), 12);
    // The record holds the layout document of the window left.
    QVERIFY(db()->getModelById(heli).layout.contains("\"Value\":11"));
    QCOMPARE(m_answerer->records.size(), 0);
}

void TestMainWindowLogs::choosingCurrentModelAgainDoesNothing()
{
    const int heli = addModel(QStringLiteral("Heli"), layoutWithValue(5));
    QVERIFY(m_window->loadModel(heli));
    setGraphValue(13);
    const QByteArray before = db()->getModelById(heli).layout;
    // Loading the model already current returns true but neither rebuilds the layout (13 stays)
    // nor writes the record.
    QVERIFY(m_window->loadModel(heli));
    QCOMPARE(graphValue(), 13);
    QCOMPARE(db()->getModelById(heli).layout, before);
}

void TestMainWindowLogs::unusableModelLayoutGivesDefault()
{
    // "[1,2]" is valid JSON but not an object, so the layout cannot be built. The markup in the
    // name shows escaping in the error text.
    const int broken = addModel(QStringLiteral("Broken <1>"), QByteArray("[1,2]"));
    QVERIFY(m_window->loadModel(broken));
    QCOMPARE(m_answerer->titles(), QStringList{"Layout error"});
    QCOMPARE(m_answerer->records.first().text,
             QStringLiteral("<b>Unable to load layout for model:</b><ul><li>Broken &lt;1&gt;</li></ul>"
                            "Loading default layout now..."));
    // The model stays current even though its layout failed; only the layout falls back to the
    // default.
    QCOMPARE(m_window->currentModel().id, broken);
    QCOMPARE(graphValue(), 0); // the default layout's graph
    // Closing stores the default layout into that model.
    m_window->close();
    QVERIFY(db()->getModelById(broken).layout.contains("Main-Container"));
}

void TestMainWindowLogs::missingModelGivesDefaultAndNoModel()
{
    const int heli = addModel(QStringLiteral("Heli"), layoutWithValue(5));
    QVERIFY(m_window->loadModel(heli));
    // An id no row has: the window clears its model to 0, loads the default layout and shows no
    // dialog.
    QVERIFY(m_window->loadModel(heli + 100));
    QCOMPARE(m_window->currentModel().id, 0);
    QCOMPARE(Config::getInstance()->modelId, 0);
    QCOMPARE(graphValue(), 0);
    QCOMPARE(m_answerer->records.size(), 0);
}

void TestMainWindowLogs::unreadableStoredLogIsReported()
{
    const QByteArray unreadable;
    TelemetryData probe;
    // Confirms first that these bytes do not load, so the error below comes from reading the
    // stored log.
    QVERIFY(!probe.loadData(unreadable, QDateTime::currentDateTime(), 1));

    const int heli = addModel(QStringLiteral("Heli"), layoutWithValue(5));
    const int id = storeLog(heli, QDateTime(QDate(2022, 2, 2), QTime(2, 2)), unreadable);
    QVERIFY(id > 0);
    // The model switch succeeds (layout 5) while the log fails, so the package keeps log id 0.
    m_window->activateModelLogfile(heli, id);
    QCOMPARE(m_answerer->titles(), QStringList{"Error"});
    QCOMPARE(m_answerer->records.first().text, QStringLiteral("<b>Unable to load the logfile</b>"));
    QCOMPARE(m_window->currentModel().id, heli);
    QCOMPARE(graphValue(), 5);
    QCOMPARE(m_window->telemetry()->getPackage()->getLogId(), 0);
}

void TestMainWindowLogs::fileIdZeroClosesLog()
{
    const int heli = addModel(QStringLiteral("Heli"), layoutWithValue(5));
    m_window->telemetry()->setDataPackage(packageOfLength(3000));
    // A file id of -1 leaves the package in place (3000 ms stays). A file id of 0 empties it, and
    // both calls set the model.
    m_window->activateModelLogfile(heli, -1);
    QCOMPARE(m_window->telemetry()->getPackage()->getMaxTimestamp(), 3000);
    m_window->activateModelLogfile(heli, 0);
    QVERIFY(m_window->telemetry()->getPackage()->getData()->isEmpty());
    QCOMPARE(m_window->currentModel().id, heli);
}

// Closing on a full disk: "layout.jsn" and "config.jsn" stay as they were, byte for
// byte, and the user is told that they could not be saved.
void TestMainWindowLogs::closeOnFullDiskKeepsSettingsAndSays()
{
    const QString layout = QDir(Config::configLocation()).filePath(QStringLiteral("layout.jsn"));
    const QString settings = Config::getInstance()->settingsFile();
    const QByteArray oldLayout = layoutWithValue(7);
    // Saves the configuration first so the settings file exists and its exact bytes can be
    // compared after the failed close.
    QCOMPARE(Config::getInstance()->save(), 0);
    const QByteArray oldSettings = readFile(settings);
    // The settings exceed 64 bytes, so neither file can be rewritten within the limit set below.
    QVERIFY(oldSettings.size() > 64);
    QVERIFY(writeFile(layout, oldLayout));
    setGraphValue(21);
    {
        // The limit lasts only for this block, so the reads after it see the files as close left
        // them.
        FileSizeLimit full(64);
        QVERIFY(full.isActive());
        m_window->close();
    }
    const QStringList titles = m_answerer->titles();
    // Two "Error while closing" boxes, one for each of the two files named in the comment above.
    QCOMPARE(titles.count(QStringLiteral("Error while closing")), 2);
    QCOMPARE(readFile(layout), oldLayout);
    QCOMPARE(readFile(settings), oldSettings);
    // No file matching *.zksave is left behind in the configuration folder.
    QCOMPARE(QDir(Config::configLocation()).entryList({QStringLiteral("*.zksave")}), QStringList());
}

void TestMainWindowLogs::closeStoresLayoutAndStartOpensModel()
{
    const int heli = addModel(QStringLiteral("Heli"), layoutWithValue(5));
    QVERIFY(m_window->loadModel(heli));
    setGraphValue(21);
    m_window->close();
    // Closing writes the window's layout into the current model and remembers that model in the
    // configuration.
    QVERIFY(db()->getModelById(heli).layout.contains("\"Value\":21"));
    QCOMPARE(Config::getInstance()->modelId, heli);

    // "layout.jsn" holds another layout: the model's wins at start.
    delete m_window;
    flushDeletes();
    // A different layout in layout.jsn; the new window must prefer the remembered model's stored
    // layout (21) over it (3).
    QVERIFY(writeFile(QDir(Config::configLocation()).filePath("layout.jsn"), layoutWithValue(3)));
    // Clears the table model's current id, so the check below proves the new window set it.
    db()->getModelsModel()->setCurrentID(0);
    m_window = new MainWindow;
    QCOMPARE(m_window->currentModel().id, heli);
    QCOMPARE(int(db()->getModelsModel()->getCurrentID()), heli);
    QCOMPARE(graphValue(), 21);
}

void TestMainWindowLogs::startWithDeletedModelShowsDefault()
{
    const int heli = addModel(QStringLiteral("Heli"), layoutWithValue(5));
    delete m_window;
    flushDeletes();
    // Remembers an id that no row has; the window must fall back silently and clear the remembered
    // id.
    Config::getInstance()->modelId = heli + 50;
    m_window = new MainWindow;
    QCOMPARE(m_window->currentModel().id, 0);
    QCOMPARE(Config::getInstance()->modelId, 0);
    QCOMPARE(graphValue(), 0); // the default layout's graph
    QCOMPARE(m_answerer->records.size(), 0);
}

void TestMainWindowLogs::deletedCurrentModelIsDropped()
{
    // Glider is added so the table holds more than one row and the loop must actually search for
    // Heli's row by id.
    addModel(QStringLiteral("Glider"), layoutWithValue(1));
    const int heli = addModel(QStringLiteral("Heli"), layoutWithValue(5));
    QVERIFY(m_window->loadModel(heli));
    setGraphValue(30);

    ModelTableModel* models = db()->getModelsModel();
    int row = -1;
    for (int r = 0; r < models->rowCount(); ++r) {
        if (models->getId(models->index(r, 0)) == heli)
            row = r;
    }
    QVERIFY(row >= 0);
    // Removing the current model's row clears the window's model and the remembered id right away.
    QVERIFY(models->removeRows(row, 1));
    QCOMPARE(m_window->currentModel().id, 0);
    QCOMPARE(Config::getInstance()->modelId, 0);

    // A new model may get the same id; nothing of the deleted one goes into it.
    const int newcomer = addModel(QStringLiteral("Newcomer"), layoutWithValue(8));
    QCOMPARE(newcomer, heli); // the database gives the id out again
    m_window->close();
    // Closing writes no layout (the 30 set on Heli) into the newcomer that now has Heli's old id;
    // its record keeps value 8.
    QCOMPARE(db()->getModelById(newcomer).layout, layoutWithValue(8));
    QCOMPARE(m_answerer->records.size(), 0);
}

void TestMainWindowLogs::deletedLogIsClosed()
{
    const int heli = addModel(QStringLiteral("Heli"), layoutWithValue(5));
    const int keep = storeLog(heli, QDateTime(QDate(2021, 1, 1), QTime(1, 1)), nativeLog(m_dir.path(), 2000));
    const int gone = storeLog(heli, QDateTime(QDate(2021, 1, 2), QTime(1, 1)), nativeLog(m_dir.path(), 5000));
    QVERIFY(keep > 0 && gone > 0);
    m_window->activateModelLogfile(heli, gone);
    QCOMPARE(m_window->telemetry()->getPackage()->getLogId(), gone);

    // Another log deleted: the one shown stays.
    QSqlQuery q(db()->database());
    q.prepare(QStringLiteral("DELETE FROM logs WHERE id = ?"));
    q.addBindValue(keep);
    QVERIFY(q.exec());
    // Reports that a log other than the one shown was deleted; the shown log must stay open.
    m_window->manager()->modelFolderDeleted(heli, 0, keep);
    QCOMPARE(m_window->telemetry()->getPackage()->getLogId(), gone);

    q.prepare(QStringLiteral("DELETE FROM logs WHERE id = ?"));
    q.addBindValue(gone);
    QVERIFY(q.exec());
    // Now the deleted id matches the shown log, so the package is emptied and its id reset to 0.
    m_window->manager()->modelFolderDeleted(heli, 0, gone);
    QCOMPARE(m_window->telemetry()->getPackage()->getLogId(), 0);
    QVERIFY(m_window->telemetry()->getPackage()->getData()->isEmpty());
}

void TestMainWindowLogs::modelBrowserSwitchIsQueued()
{
    const int heli = addModel(QStringLiteral("Heli"), layoutWithValue(5));
    // Activating a model through the manager only queues the switch. It has not happened on
    // return, and it takes effect once the event loop runs.
    m_window->manager()->modelFolderActivated(heli, 0);
    QCOMPARE(m_window->currentModel().id, 0);
    QTRY_COMPARE(m_window->currentModel().id, heli);
    QCOMPARE(graphValue(), 5);
}

void TestMainWindowLogs::exportLogFile()
{
    m_window->telemetry()->setDataPackage(packageOfLength(6500));
    const QString path = m_dir.filePath("exported.log");
    // The answerer hands this path to the next save-file dialog.
    m_answerer->setNextFile(path);
    QAction* exportAction = action(m_window, "actionExport_log_file");
    QVERIFY(exportAction->isEnabled());
    exportAction->trigger();
    QCOMPARE(m_answerer->titles(), QStringList{"Save as Log file"});
    // The folder of the exported file becomes the last used folder.
    QCOMPARE(Config::getInstance()->lastDir, m_dir.path());
    TelemetryData reader;
    // Reading the export back gives the same 6500 ms length and a single data entry.
    QVERIFY(reader.loadData(path));
    QCOMPARE(reader.getPackage()->getMaxTimestamp(), 6500);
    QCOMPARE(reader.getPackage()->getData()->size(), 1);
}

void TestMainWindowLogs::exportLogFileFailure()
{
    m_window->telemetry()->setDataPackage(packageOfLength(6500));
    // A folder that does not exist makes the write fail after the file dialog, and an Error box
    // follows it.
    m_answerer->setNextFile(m_dir.filePath("no such folder/exported.log"));
    action(m_window, "actionExport_log_file")->trigger();
    QCOMPARE(m_answerer->titles(), QStringList({"Save as Log file", "Error"}));
    QCOMPARE(m_answerer->records.last().text,
             QStringLiteral("<b>Unable to export log file</b><br>Error writing to disk"));
}

void TestMainWindowLogs::saveAndLoadLayoutThroughDatabase()
{
    // Starts from the default layout and flushes the old widgets, so one TestWindow holds the
    // value 41 set below.
    QVERIFY(m_window->loadDefaultLayout());
    flushDeletes();
    m_window->resize(800, 400);
    setGraphValue(41);
    QCOMPARE(graphValue(), 41);
    // Names the layout in the save dialog and picks the first row in the load dialog; other modals
    // fall through to the default answer.
    m_answerer->setHandler([](QWidget* modal, const ModalRecord& record) {
        if (record.title == QLatin1String("Save layout to database")) {
            modal->findChild<QLineEdit*>(QStringLiteral("layoutName"))->setText(QStringLiteral("Field day"));
            static_cast<QDialog*>(modal)->accept();
            return true;
        }
        if (record.title == QLatin1String("Select layout")) {
            modal->findChild<QListWidget*>(QStringLiteral("layoutList"))->setCurrentRow(0);
            static_cast<QDialog*>(modal)->accept();
            return true;
        }
        return false;
    });
    action(m_window, "actionSave_layout")->trigger();
    const QVector<LayoutData> layouts = db()->getLayouts();
    QCOMPARE(layouts.size(), 1);
    QCOMPARE(layouts.first().name, QStringLiteral("Field day"));
    // With the window resized to 800 by 400, the stored screenshot is 320 by 160.
    QCOMPARE(layouts.first().screenshot.size(), QSize(320, 160));
    QVERIFY(layouts.first().data.contains("\"Value\":41"));

    setGraphValue(2);
    action(m_window, "actionLoad_layout")->trigger();
    QCOMPARE(m_answerer->titles(), QStringList({"Save layout to database", "Select layout"}));
    // Flushes the replaced layout's widgets before reading, so the value comes from the loaded
    // layout and not the one it replaced.
    flushDeletes();
    QCOMPARE(graphValue(), 41);

    // A stored layout that does not load.
    QVERIFY(db()->addLayout(QImage(), QByteArray("{\"Main-Container\":"), QStringLiteral("AAA <b>"), QString()));
    action(m_window, "actionLoad_layout")->trigger();
    QCOMPARE(m_answerer->records.last().title, QStringLiteral("Layout error"));
    QCOMPARE(m_answerer->records.last().text,
             QStringLiteral("<b>Unable to load layout:</b><ul><li>AAA &lt;b&gt;</li></ul>"));
}

void TestMainWindowLogs::clearUnmarksTheOpenStoredLog_data()
{
    QTest::addColumn<QString>("how");
    // Three ways to leave a stored log: clearing sensors, the close-log command, and starting a
    // new recording.
    QTest::newRow("model cleared") << "clear";
    QTest::newRow("close log command") << "close";
    QTest::newRow("new recording") << "record";
}

void TestMainWindowLogs::clearUnmarksTheOpenStoredLog()
{
    QFETCH(QString, how);
    QSqlQuery q(db()->database());
    QVERIFY(q.exec(QStringLiteral("INSERT INTO models (filename, name, rx1, rx2, description) "
                                  "VALUES ('f', 'Glider', 1, 2, '')")));
    const int model = q.lastInsertId().toInt();
    // Stores a small log under the root folder and marks it current in the folder tree. Each way
    // below must unmark it.
    const int logId = db()->storeNewLog(QModelIndex(), model, QStringLiteral("flight"), QString(),
                                        QDateTime::currentDateTime(), QByteArray("# x\n"), 10);
    QVERIFY(logId > 0);
    TreeModel* tree = db()->getFoldersModel();
    QVERIFY(tree);
    tree->setCurrentIndex(tree->findIndex(logId));
    QVERIFY(tree->getCurrentIndex().isValid());

    TelemetryData* data = m_window->telemetry();
    if (how == QLatin1String("clear")) {
        data->clearSensors();
    } else if (how == QLatin1String("close")) {
        m_window->on_actionClose_log_file_triggered();
    } else {
        // Stopping with true and then starting a new recording must also unmark the stored log.
        data->stopLogging(true);
        data->setLogging(true);
    }
    QVERIFY(!tree->getCurrentIndex().isValid());
}

void TestMainWindowLogs::telemetryUsesTheDatabaseDefaults()
{
    // The window hands the database's sensor defaults to its telemetry model: a log file
    // takes the stored unit choice and adds the defaults of what it describes, and so do
    // live frames.
    db()->deleteSensors();
    const quint32 vario = 0x0001A401u;
    SensorData chosen;
    chosen.id = vario;
    chosen.param = 1;
    chosen.label = QStringLiteral("Altitude");
    chosen.unit = QStringLiteral("m");
    chosen.unitConversion = QStringLiteral("ft.");
    // A stored choice for param 1 of this sensor: unit "m" with conversion "ft.".
    QVERIFY(db()->addSensorData(chosen));

    const QString path = m_dir.filePath("defaults.log");
    QVERIFY(writeFile(path, nativeLog(m_dir.path(), 4000)));
    m_window->loadLogFile(path);
    QCOMPARE(m_answerer->records.size(), 0);
    // The loaded log's variable for the same id and param 1 takes the stored conversion as its
    // unit.
    const TelemetryVar* altitude = m_window->telemetry()->getPackage()->getConstParamById(vario, 1);
    QVERIFY(altitude);
    QCOMPARE(altitude->getUnit(), QStringLiteral("ft."));
    SensorData row;
    // Loading also added this sensor's default row under param 0, labelled Vario.
    QVERIFY(db()->getSensorDataById(vario, 0, row));
    QCOMPARE(row.label, QStringLiteral("Vario"));

    const quint32 live = 0x0002A401u;
    // A live frame passed through readResponse adds a default row for its sensor in the same way,
    // labelled Speedo.
    m_window->readResponse(liveRecord(SimFrames::textFrame(live, 0, "Speedo", "")));
    QVERIFY(db()->getSensorDataById(live, 0, row));
    QCOMPARE(row.label, QStringLiteral("Speedo"));
}

QTEST_MAIN(TestMainWindowLogs)
#include "tst_mainwindowlogs.moc"

void TestMainWindowLogs::loadedFileIsOfferedForStoring_data()
{
    // Runs once with a storing hook installed and once without any.
    QTest::addColumn<bool>("withDialog");
    QTest::newRow("log storing dialog") << true;
    QTest::newRow("no dialog in this build") << false;
}

void TestMainWindowLogs::loadedFileIsOfferedForStoring()
{
    QFETCH(bool, withDialog);
    int offers = 0;
    WidgetManager* offeredManager = nullptr;
    QWidget* offeredParent = nullptr;
    ShellRegistry::LogStore::Stored stored;
    if (withDialog) {
        // The hook counts calls and keeps the manager, the parent and the callback it is handed.
        ShellRegistry::instance().logs.storeLog = [&](WidgetManager* manager, QWidget* parent,
                                                      ShellRegistry::LogStore::Stored done) {
            ++offers;
            offeredManager = manager;
            offeredParent = parent;
            stored = std::move(done);
        };
    }
    const int heli = addModel(QStringLiteral("Heli"), layoutWithValue(7));
    const QString path = m_dir.filePath("offered.log");
    QVERIFY(writeFile(path, nativeLog(m_dir.path(), 6000)));
    m_window->loadLogFile(path);
    QCOMPARE(m_window->telemetry()->getPackage()->getMaxTimestamp(), 6000);
    // Offered once; the flag is cleared either way, so it is not offered again.
    QVERIFY(!m_window->telemetry()->getPackage()->isLogChanged());
    // No dialog is shown in either case; with no hook the test ends here.
    QVERIFY(m_answerer->records.isEmpty());
    if (!withDialog)
        return;
    // The offer arrives later through the event loop, hence the retrying compare.
    QTRY_COMPARE(offers, 1);
    QCOMPARE(offeredManager, m_window->manager());
    QCOMPARE(offeredParent, static_cast<QWidget*>(m_window));
    QVERIFY(stored);

    // Once stored, the window switches to the model and opens the stored log.
    const int logId = storeLog(heli, QDateTime::currentDateTime(), nativeLog(m_dir.path(), 6000));
    QVERIFY(logId > 0);
    // Calling back with a model and a log id switches to that model and opens the stored log, also
    // asynchronously.
    stored(heli, logId);
    QTRY_COMPARE(Config::getInstance()->modelId, heli);
    QTRY_COMPARE(m_window->telemetry()->getPackage()->getLogId(), logId);
    QCOMPARE(graphValue(), 7);
}
