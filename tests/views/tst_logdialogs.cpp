// The log storing dialogs on the program database: the live log (recorded or read from a
// file) stored under a model and folder, several downloaded logs stored together, stores
// that fail and are tried again.

#include <QtTest>

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextEdit>

#include "browserfixture.h"
#include "config.h"
#include "deletabletreeview.h"
#include "dialogloadlog.h"
#include "dialogloadlogs.h"
#include "kadrelresources.h"
#include "modalanswerer.h"
#include "modelproxymodel.h"
#include "shellregistry.h"
#include "sqlitecli.h"
#include "telemetryviews.h"
#include "viewsfixture.h"
#include "widgetmodel.h"

using namespace BrowserFixture;

namespace {

// Builds a test package with one sensor and one variable, and a fixed log date and time that the
// description checks below expect to see. The package's maximum timestamp is the given length in
// milliseconds.
TelemetryDataPackage makeLog(const QString& modelName, const QString& logName, const QString& comment, long lengthMs)
{
    TelemetryDataPackage package;
    TelemetrySensor sensor(0x0001A401u, QStringLiteral("Vario"));
    TelemetryVar var(1, QStringLiteral("Altitude"), QStringLiteral("m"));
    // Adds a sample every 250 ms from 0 up to and including lengthMs, each with the value t / 50.
    // For example, 1000 ms gives five items at 0, 250, 500, 750 and 1000, with values 0, 5, 10, 15
    // and 20.
    for (long t = 0; t <= lengthMs; t += 250)
        var.addItem(TelemetryItem(1, 0, int(t / 50), t), true);
    sensor.addVariable(var, false);
    package.getData()->append(sensor);
    package.setMaxTimestamp(lengthMs);
    package.setModelName(modelName);
    package.setLogName(logName);
    package.setComment(comment);
    package.setLogDateTime(QDateTime(QDate(2025, 6, 1), QTime(10, 20, 30)));
    return package;
}

// Runs one statement with sqlitecli against the test database file and returns the single result
// as text. The tests compare that text with strings such as "2".
QString sql(const QString& statement)
{
    return sqlitecli::value(dbPath(), statement);
}

// The storing dialogs are modal themselves: the answerer leaves them to the test and
// answers what they open.
ModalAnswerer::Handler leavingDialogs(ModalAnswerer::Handler inner = {})
{
    // Returns true for DialogLoadLog and DialogLoadLogs, so the answerer leaves those two dialogs
    // to the test. Every other modal goes to the inner handler, and the result is false when no
    // inner handler is given.
    return [inner](QWidget* modal, const ModalRecord& record) {
        if (qobject_cast<DialogLoadLog*>(modal) || qobject_cast<DialogLoadLogs*>(modal))
            return true;
        return inner && inner(modal, record);
    };
}

// Takes the first QDialogButtonBox found among the dialog's children and returns its Ok button.
QPushButton* okButton(QDialog* dialog)
{
    return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

} // namespace

// Each test starts with an empty database, no refusing trigger, a new bus and a new answerer. This
// keeps logs, models and open dialogs from leaking from one test into the next.
class TestLogDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void storeLiveLog_data();
    void storeLiveLog();
    void modelNameChoosesOrAsks_data();
    void modelNameChoosesOrAsks();
    void failedStoreLeavesNoRow();
    void storeWaitsForTheDiskWithoutFreezing();
    void severalLogsRetryStoresEachOnce();
    void registrySlotsOpenTheDialogs();

private:
    // Holds the data and the manager handed to DialogLoadLog. It is created again for every test.
    std::unique_ptr<ViewsFixture::Bus> m_bus;
    // Records every modal that opens (title and text) and answers it through the current handler.
    std::unique_ptr<ModalAnswerer> m_answerer;
    // Holds the exported log file in the from-file case of storeLiveLog.
    QTemporaryDir m_dir;
};

// Resources and the database are opened once for the whole run. The test stops early if the
// database is not ready or the temporary directory could not be made.
void TestLogDialogs::initTestCase()
{
    initKadrelResources();
    ViewsFixture::openDatabase();
    QVERIFY(Config::isDatabaseReady());
    QVERIFY(m_dir.isValid());
}

void TestLogDialogs::init()
{
    clearDatabase();
    // A test that failed while the trigger was in place would leave later stores refused, so the
    // trigger is dropped before each test.
    QVERIFY(sqlitecli::exec(dbPath(), QStringLiteral("DROP TRIGGER IF EXISTS refuse")));
    m_bus = std::make_unique<ViewsFixture::Bus>();
    m_answerer = std::make_unique<ModalAnswerer>();
    m_answerer->setHandler(leavingDialogs());
}

void TestLogDialogs::cleanup()
{
    // The answerer goes first, then the bus. Posted deferred deletes are then run, so widgets
    // closed with deleteLater are gone before the next test starts.
    m_answerer.reset();
    m_bus.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestLogDialogs::storeLiveLog_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<bool>("logRowCurrent");
    // The first row selects the folder itself. The second reads the log back from a file and
    // selects an existing log row inside the folder.
    QTest::newRow("recorded log, folder chosen") << false << false;
    QTest::newRow("log file, a log of the folder chosen") << true << true;
}

void TestLogDialogs::storeLiveLog()
{
    QFETCH(bool, fromFile);
    QFETCH(bool, logRowCurrent);
    const int heli = addModel(QStringLiteral("Heli"));
    addModel(QStringLiteral("Glider"));
    const QPersistentModelIndex folder = addFolder(heli, QStringLiteral("Summer"));
    const int folderId = db()->getFoldersModel()->getFolderId(folder);
    // An existing log in the folder gives the second row something to select. It also makes the
    // expected row count at the end two.
    const int older = db()->storeNewLog(folder, heli, QStringLiteral("older"), QString(), QDateTime::currentDateTime(),
                                        "x", 1);
    QVERIFY(older > 0);

    // A comment that looks like markup is the log's text, not markup.
    const QString comment = QStringLiteral("<b>gusty</b> & <i>cold</i>");
    // The model name is lower case while the stored model is "Heli", so choosing the model
    // automatically has to ignore letter case.
    TelemetryDataPackage live = makeLog(QStringLiteral("heli"), QStringLiteral("morning"), comment, 90000);
    if (fromFile) {
        const QString path = m_dir.filePath(QStringLiteral("flight.log"));
        // The package is exported, then loaded back into the bus. The model name and comment are
        // set again on the loaded package before the dialog reads it.
        QVERIFY(live.exportDataToFile(path));
        QVERIFY(m_bus->data.loadData(path));
        m_bus->data.getPackage()->setModelName(QStringLiteral("heli"));
        m_bus->data.getPackage()->setComment(comment);
    } else {
        m_bus->data.setDataPackage(live);
    }
    const TelemetryDataPackage* package = m_bus->data.getPackage();
    // The expected blob comes from the package the dialog will actually store, after any file
    // round trip.
    const QByteArray expected = package->exportData();

    auto* dialog = new DialogLoadLog(&m_bus->manager, nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<DialogLoadLog> guard(dialog);
    QSignalSpy activated(dialog, &DialogLoadLog::modelActivated);
    auto* description = dialog->findChild<QTextEdit*>(QStringLiteral("description"));
    // The description is the comment as plain text, two line breaks, then the log date in d-M-yyyy
    // hh:mm:ss form. The markup characters appear literally.
    QCOMPARE(description->toPlainText(),
             comment + QStringLiteral("\n\n") + package->getLogDateTime().toString(QStringLiteral("d-M-yyyy hh:mm:ss")));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("name"));
    // The proposed name joins the package's model name, as written, with the log name.
    QCOMPARE(name->text(), QStringLiteral("heli: ") + package->getLogName());
    // OK stays disabled until showDialog has chosen a model.
    QVERIFY(!okButton(dialog)->isEnabled());
    dialog->showDialog();
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isModal());
    // The model of the log's name, letter case aside.
    QCOMPARE(dialog->chooser()->selectedModelId(), heli);
    QVERIFY(okButton(dialog)->isEnabled());
    QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("hintLabel"))->text().isEmpty());

    WidgetModel* chooser = dialog->chooser();
    // The view shows the proxy, so the source index is mapped through it. Either a log row or the
    // folder row is made current, and both must store into the folder.
    const QModelIndex target = logRowCurrent ? db()->getFoldersModel()->findIndex(older) : QModelIndex(folder);
    chooser->folderView()->setCurrentIndex(chooser->proxy()->mapFromSource(target));
    name->setText(QStringLiteral("stored flight"));
    okButton(dialog)->click();

    // The dialog deletes itself on close, so the guard turning null shows that it was accepted and
    // closed.
    QTRY_VERIFY(guard.isNull());
    // Any modal other than the store's own progress window, such as an error box, fails here.
    for (const ModalRecord& record : m_answerer->records)
        QCOMPARE(record.title, QStringLiteral("Save log file to database"));
    QCOMPARE(activated.size(), 1);
    // modelActivated carries the model id first and the new log id second.
    const int logId = activated.first().at(1).toInt();
    QCOMPARE(activated.first().at(0).toInt(), heli);
    // Joins the columns with '|' so one query checks them all. lengthms must equal the maximum
    // timestamp, 90000 in the recorded case.
    QCOMPARE(sql(QStringLiteral("SELECT modelId || '|' || folderId || '|' || filename || '|' || lengthms FROM logs "
                                "WHERE id = %1")
                     .arg(logId)),
             QStringLiteral("%1|%2|stored flight|%3").arg(heli).arg(folderId).arg(package->getMaxTimestamp()));
    // Line breaks are replaced by '/', so the two breaks between comment and date read as "//".
    QCOMPARE(sql(QStringLiteral("SELECT replace(comment, char(10), '/') FROM logs WHERE id = %1").arg(logId)),
             comment + QStringLiteral("//") + package->getLogDateTime().toString(QStringLiteral("d-M-yyyy hh:mm:ss")));
    bool ok = false;
    // Reads the data column as hex and inflates it, with ok set to false on failure. The result
    // must equal the exported package byte for byte.
    const QByteArray stored =
        sqlitecli::inflatedBlob(dbPath(), QStringLiteral("SELECT hex(data) FROM logs WHERE id = %1").arg(logId), &ok);
    QVERIFY(ok);
    QCOMPARE(stored, expected);
    // Two rows: the older log and the new one.
    QCOMPARE(sql("SELECT count(*) FROM logs"), QStringLiteral("2"));
    // The tree shows it under the folder.
    QCOMPARE(db()->getFoldersModel()->findIndex(logId).parent(), QModelIndex(folder));
}

void TestLogDialogs::modelNameChoosesOrAsks_data()
{
    QTest::addColumn<QString>("modelName");
    QTest::addColumn<QStringList>("asked");
    // "Glider" is not added in this test, so the dialog asks for a new model. An empty name asks
    // nothing and leaves the choice to the user.
    QTest::newRow("unknown model") << "Glider" << QStringList{"New model"};
    QTest::newRow("no model name") << "" << QStringList();
}

void TestLogDialogs::modelNameChoosesOrAsks()
{
    QFETCH(QString, modelName);
    QFETCH(QStringList, asked);
    addModel(QStringLiteral("Heli"));
    m_bus->data.setDataPackage(makeLog(modelName, QStringLiteral("log"), QString(), 1000));
    QString offeredName;
    // Captures the name offered in the input dialog and rejects it, which cancels making the
    // model.
    m_answerer->setHandler(leavingDialogs([&](QWidget* modal, const ModalRecord&) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        if (!input)
            return false;
        offeredName = input->textValue();
        input->reject();
        return true;
    }));
    // Kept on the stack without delete-on-close, so it is destroyed at the end of the test.
    DialogLoadLog dialog(&m_bus->manager, nullptr);
    // An empty comment: the description starts with the two line breaks.
    QVERIFY(dialog.findChild<QTextEdit*>(QStringLiteral("description"))->toPlainText().startsWith(QStringLiteral("\n\n1-6-2025 10:20:30")));
    dialog.showDialog();
    QStringList titles = m_answerer->titles();
    // Removing the store's own title leaves only the questions that were asked.
    titles.removeAll(QStringLiteral("Save log file to database"));
    QCOMPARE(titles, asked);
    // In the empty-name row no input dialog opens, so offeredName stays empty and still matches.
    QCOMPARE(offeredName, modelName);
    // Cancelled: still open, nothing chosen, the hint shown.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.chooser()->selectedModelId(), 0);
    QVERIFY(!okButton(&dialog)->isEnabled());
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("hintLabel"))->text(), QStringLiteral("Hint: Select a model first."));
    // The cancelled question created no model, so only Heli exists.
    QCOMPARE(sql("SELECT count(*) FROM models"), QStringLiteral("1"));
}

void TestLogDialogs::failedStoreLeavesNoRow()
{
    const int heli = addModel(QStringLiteral("Heli"));
    m_bus->data.setDataPackage(makeLog(QStringLiteral("Heli"), QStringLiteral("log"), QString(), 5000));
    // The trigger refuses the write of the data column. The later count of zero shows that no row
    // without data is kept.
    QVERIFY(sqlitecli::exec(dbPath(), QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF data ON logs "
                                                     "BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    auto* dialog = new DialogLoadLog(&m_bus->manager, nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<DialogLoadLog> guard(dialog);
    QSignalSpy activated(dialog, &DialogLoadLog::modelActivated);
    dialog->showDialog();
    QCOMPARE(dialog->chooser()->selectedModelId(), heli);
    okButton(dialog)->click();
    // The progress window comes first, then the error box.
    QCOMPARE(m_answerer->titles(), QStringList({"Save log file to database", "Error"}));
    QCOMPARE(m_answerer->records.last().text,
             QStringLiteral("<b>Unable to store the log file</b><br>The database refused it."));
    QVERIFY(guard && dialog->isVisible());
    QVERIFY(activated.isEmpty());
    QCOMPARE(sql("SELECT count(*) FROM logs"), QStringLiteral("0"));
    // The tree shows no log row either.
    QCOMPARE(dialog->chooser()->proxy()->rowCount(), 0);

    // Tried again once the database takes it: one log.
    QVERIFY(sqlitecli::exec(dbPath(), QStringLiteral("DROP TRIGGER refuse")));
    // The same dialog, clicked again after the refusal, stores exactly one log and emits once.
    okButton(dialog)->click();
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(activated.size(), 1);
    QCOMPARE(sql("SELECT count(*) FROM logs"), QStringLiteral("1"));
}

void TestLogDialogs::storeWaitsForTheDiskWithoutFreezing()
{
    const int heli = addModel(QStringLiteral("Heli"));
    m_bus->data.setDataPackage(makeLog(QStringLiteral("Heli"), QStringLiteral("log"), QString(), 5000));
    // Another writer holds the database, as a slow disk would: the store waits for it.
    const QString holderName = QStringLiteral("holder");
    bool holding = false;
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName);
        holder.setDatabaseName(dbPath());
        QVERIFY(holder.open());
        QSqlQuery begin(holder);
        // BEGIN IMMEDIATE takes the write lock, so the dialog's store has to wait until this
        // transaction commits.
        QVERIFY(begin.exec(QStringLiteral("BEGIN IMMEDIATE")));
        holding = true;
    }
    // Commits once only. The holding flag makes later calls, from the handler or the scope guard,
    // do nothing.
    auto release = [&] {
        if (!holding)
            return;
        holding = false;
        QSqlQuery commit(QSqlDatabase::database(holderName));
        commit.exec(QStringLiteral("COMMIT"));
    };
    // Let go also when the test fails, so the next ones find the database free.
    const auto cleanup = qScopeGuard([&] {
        release();
        QSqlDatabase::removeDatabase(holderName);
    });
    // The window shows the wait, so its event loop turns: the other writer lets go then.
    int waits = 0;
    // Each progress window counts one wait. Only the first one actually releases the lock.
    m_answerer->setHandler(leavingDialogs([&](QWidget* modal, const ModalRecord&) {
        if (!qobject_cast<QProgressDialog*>(modal))
            return false;
        ++waits;
        release();
        return true;
    }));
    auto* dialog = new DialogLoadLog(&m_bus->manager, nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<DialogLoadLog> guard(dialog);
    QSignalSpy activated(dialog, &DialogLoadLog::modelActivated);
    dialog->showDialog();
    QCOMPARE(dialog->chooser()->selectedModelId(), heli);
    okButton(dialog)->click();
    // The longer timeout leaves room for the store to wait for the lock before it succeeds.
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 20000);
    QVERIFY(waits > 0);
    QVERIFY(!m_answerer->titles().contains(QStringLiteral("Error")));
    QCOMPARE(activated.size(), 1);
    // One row whose length is the 5000 ms of the package.
    QCOMPARE(sql("SELECT count(*) || '|' || max(lengthms) FROM logs"), QStringLiteral("1|5000"));
    // The tree shows the stored log.
    const QModelIndex row = Config::db()->getFoldersModel()->findIndex(activated.first().at(1).toInt());
    QVERIFY(row.isValid());
}

void TestLogDialogs::severalLogsRetryStoresEachOnce()
{
    const int heli = addModel(QStringLiteral("Heli"));
    QVector<TelemetryDataPackage> logs;
    // Lengths grow with the vector: A gets 3000, B gets 4000 and C gets 5000.
    for (const char* name : {"A", "B", "C"})
        logs << makeLog(QStringLiteral("Heli"), QLatin1String(name), QString(), 3000 + 1000 * logs.size());
    // Only the insert of B is refused, so A is stored, B fails and C is not reached.
    QVERIFY(sqlitecli::exec(dbPath(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON logs "
                                                     "WHEN NEW.filename = 'B' BEGIN SELECT RAISE(ABORT, 'no room'); END")));
    auto* dialog = new DialogLoadLogs(logs, nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<DialogLoadLogs> guard(dialog);
    QSignalSpy activated(dialog, &DialogLoadLogs::modelActivated);
    dialog->show();
    QVERIFY(dialog->isModal());
    QVERIFY(!okButton(dialog)->isEnabled());
    // Lower-case "heli" selects the model "Heli". Selecting it enables OK.
    QVERIFY(dialog->chooser()->setCurrentModel(QStringLiteral("heli")));
    QVERIFY(okButton(dialog)->isEnabled());

    okButton(dialog)->click();
    QCOMPARE(m_answerer->titles(), QStringList({"Save log file to database", "Error"}));
    // The message names the failed log and counts what was stored: 1 of 3.
    QCOMPARE(m_answerer->records.last().text,
             QStringLiteral("<b>Unable to store the log file B</b><br>The database refused it.<br>1 log file(s) of 3 stored."));
    QVERIFY(guard && dialog->isVisible());
    QVERIFY(activated.isEmpty());
    QCOMPARE(dialog->storedCount(), 1);
    QCOMPARE(sql("SELECT group_concat(filename) FROM logs"), QStringLiteral("A"));

    QVERIFY(sqlitecli::exec(dbPath(), QStringLiteral("DROP TRIGGER refuse")));
    // The retry must store B and C without storing A again. The filename list below would show a
    // second A.
    okButton(dialog)->click();
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(activated.size(), 1);
    // For several logs the signal carries the model id and 0 as the log id.
    QCOMPARE(activated.first(), (QVariantList{heli, 0}));
    QCOMPARE(sql("SELECT group_concat(filename || ':' || lengthms, ' ') FROM (SELECT * FROM logs ORDER BY filename)"),
             QStringLiteral("A:3000 B:4000 C:5000"));
    // Each comment is the log date in the system locale's long format. All three dates are equal,
    // so all three rows match.
    const QString described = QLocale::system().toString(logs.first().getLogDateTime(), QLocale::LongFormat);
    QCOMPARE(sql("SELECT count(*) FROM logs WHERE comment = '" + described + "'"), QStringLiteral("3"));
    for (int i = 0; i < logs.size(); ++i) {
        bool ok = false;
        const QByteArray stored = sqlitecli::inflatedBlob(
            dbPath(), QStringLiteral("SELECT hex(data) FROM logs WHERE filename = '%1'").arg(logs.at(i).getLogName()), &ok);
        QVERIFY(ok);
        QCOMPARE(stored, logs.at(i).exportData());
    }
}

void TestLogDialogs::registrySlotsOpenTheDialogs()
{
    ShellRegistry& registry = ShellRegistry::instance();
    // Registration fills both storeLog and storeLogs in the registry.
    registerTelemetryViews(registry);
    QVERIFY(registry.logs.storeLog);
    QVERIFY(registry.logs.storeLogs);
    const int heli = addModel(QStringLiteral("Heli"));
    m_bus->data.setDataPackage(makeLog(QStringLiteral("Heli"), QStringLiteral("log"), QString(), 2000));
    QWidget parent;
    QVector<QVariantList> calls;
    // The dialog is found as a child of parent. The callback receives the model id and the log id.
    registry.logs.storeLog(&m_bus->manager, &parent, [&](int model, int log) { calls.append({model, log}); });
    auto* dialog = parent.findChild<DialogLoadLog*>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QPointer<DialogLoadLog> guard(dialog);
    okButton(dialog)->click();
    QTRY_VERIFY(guard.isNull()); // deletes itself when closed
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().at(0).toInt(), heli);
    // The log id passed back is the newest row's id.
    QCOMPARE(calls.first().at(1).toInt(), sql("SELECT max(id) FROM logs").toInt());

    // Neither log has a model name, so the model is chosen by hand below.
    registry.logs.storeLogs({makeLog(QString(), "x", QString(), 1000), makeLog(QString(), "y", QString(), 1000)}, &parent,
                            [&](int model, int log) { calls.append({model, log}); });
    auto* several = parent.findChild<DialogLoadLogs*>();
    QVERIFY(several);
    QPointer<DialogLoadLogs> severalGuard(several);
    QVERIFY(several->chooser()->setCurrentModel(QStringLiteral("Heli")));
    okButton(several)->click();
    QTRY_VERIFY(severalGuard.isNull());
    QCOMPARE(calls.last(), (QVariantList{heli, 0}));
    // Three rows: one from storeLog and two from storeLogs.
    QCOMPARE(sql("SELECT count(*) FROM logs"), QStringLiteral("3"));
}

// Creates the application and runs the private slots. The moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(TestLogDialogs)
#include "tst_logdialogs.moc"
