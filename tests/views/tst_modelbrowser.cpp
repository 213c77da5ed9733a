// The model browser on the program database: models and folders created, models chosen
// by name, logs renamed, moved, exported and deleted, menus that outlive their row.

#include <QtTest>

#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTextEdit>

#include "browserfixture.h"
#include "config.h"
#include "deletabletreeview.h"
#include "dialogeditlog.h"
#include "kadrelresources.h"
#include "modalanswerer.h"
#include "modelproxymodel.h"
#include "sqlitecli.h"
#include "telemetrydata.h"
#include "testfiles.h"
#include "viewsfixture.h"
#include "widgetmodel.h"

using namespace BrowserFixture;

namespace {

// The log is one sensor with one variable of 51 samples, t = 0, 100, …, 5000, each item built with
// t / 10 and t as its last two arguments (t = 2500 gives 250 and 2500). storeLog stores these
// bytes and the export test compares the written file with a fresh call, so both sides must come
// from this one function.
QByteArray logText()
{
    TelemetryDataPackage package;
    TelemetrySensor sensor(0x0001A401u, QStringLiteral("Vario"));
    TelemetryVar var(1, QStringLiteral("Altitude"), QStringLiteral("m"));
    for (int t = 0; t <= 5000; t += 100)
        var.addItem(TelemetryItem(1, 0, t / 10, t), true);
    sensor.addVariable(var, false);
    package.getData()->append(sensor);
    package.setMaxTimestamp(5000);
    return package.exportData();
}

// Stores a log with the fixed comment "comment", the current time, the bytes of logText and 5000,
// and returns the id from storeNewLog; tests check it with > 0. Without a folder argument an
// invalid index is passed.
int storeLog(int modelId, const QString& name, const QModelIndex& folder = QModelIndex())
{
    return db()->storeNewLog(folder, modelId, name, QStringLiteral("comment"), QDateTime::currentDateTime(), logText(),
                             5000);
}

// Looks for an exact, case-sensitive name in the "name" column of the shared models model and
// builds the index from the view's model at the same row and column. That index points at the
// right model only while both list rows in the same order. The first match wins on duplicate
// names; an invalid index comes back when none matches.
QModelIndex modelRow(WidgetModel* window, const QString& name)
{
    ModelTableModel* models = db()->getModelsModel();
    const int column = models->fieldIndex(QStringLiteral("name"));
    for (int row = 0; row < models->rowCount(); ++row) {
        if (models->index(row, column).data().toString() == name)
            return window->modelView()->model()->index(row, column);
    }
    return QModelIndex();
}

// Reads one value of a statement from the database file through sqlitecli, so checks see what was
// written to disk rather than what the window's models hold. Results are text: counts compare as
// "1" or "3", and two counts joined give "00".
QString sql(const QString& statement)
{
    return sqlitecli::value(dbPath(), statement);
}

// Types `text` into the next input dialog and accepts it.
ModalAnswerer::Handler typeInto(const QString& text)
{
    // The text is captured by value, so the handler still holds it when a dialog opens after
    // typeInto has returned. Anything that is not a QInputDialog gets false and is left as it is.
    return [text](QWidget* modal, const ModalRecord&) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        if (!input)
            return false;
        input->setTextValue(text);
        input->accept();
        return true;
    };
}

ModalAnswerer::Handler answerYes()
{
    // True only when the modal is a QMessageBox and clickButton reports that it pressed the button
    // titled "Yes".
    return [](QWidget* modal, const ModalRecord&) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        return box && ModalAnswerer::clickButton(box, QStringLiteral("Yes"));
    };
}

} // namespace

// init clears the database and builds a new answerer and window for every test, and cleanup
// destroys them, so ids, rows and spies never carry over. The temporary directory lives for the
// whole run and holds exported files.
class TestModelBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newModelNames_data();
    void newModelNames();
    void setCurrentModelIgnoresCase();
    void newFolderNames_data();
    void newFolderNames();
    void logRenamedMovedExportedDeleted();
    void editAfterRefreshFindsLogById_data();
    void editAfterRefreshFindsLogById();
    void exportOfBrokenContentFails();
    void modelDeletedWhileMenuOpen_data();
    void modelDeletedWhileMenuOpen();
    void deletingCurrentModelResetsIt();
    void editingDisabledLeavesOnlyDelete();
    void returnWhileRenamingCommitsOnly();
    void headerMenuNeverHidesFirstColumn();

private:
    // Tests that click, open menus or use visualRect call this first, since those need a window
    // that is shown and exposed.
    void showWindow();

    std::unique_ptr<WidgetModel> m_window;
    std::unique_ptr<ModalAnswerer> m_answerer;
    QTemporaryDir m_dir;
};

void TestModelBrowser::initTestCase()
{
    initKadrelResources();
    // Before the database is opened the shared models do not exist: the window says so
    // and does nothing, the program goes on.
    {
        // The expected messages are registered before the window is built. The block's scope
        // destroys that window before the database is opened below.
        QTest::ignoreMessage(QtCriticalMsg, "Database not initialized!");
        QTest::ignoreMessage(QtCriticalMsg, "Could not get ModelData model!");
        WidgetModel window;
        QVERIFY(!window.isUsable());
        auto* message = window.findChild<QLabel*>(QStringLiteral("unavailableMessage"));
        QVERIFY(message);
        QVERIFY(!message->text().isEmpty());
        QVERIFY(!window.findChild<QSplitter*>()->isEnabled());
        QVERIFY(!window.newTelemetryFile(QStringLiteral("x"), QString(), QDateTime()));
    }
    // Opening the database only after the check above lets that check see the window without
    // shared models.
    ViewsFixture::openDatabase();
    QVERIFY(Config::isDatabaseReady());
    QVERIFY(m_dir.isValid());
}

void TestModelBrowser::init()
{
    // Clearing first makes the counts and the ORDER BY id queries below start from an empty
    // database. The answerer is created before the window.
    clearDatabase();
    m_answerer = std::make_unique<ModalAnswerer>();
    m_window = std::make_unique<WidgetModel>();
}

void TestModelBrowser::cleanup()
{
    // The window goes first, so the answerer it may use outlives it.
    m_window.reset();
    m_answerer.reset();
}

void TestModelBrowser::showWindow()
{
    m_window->resize(400, 500);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// No trimming: an empty answer becomes the default name, three blanks are stored as three blanks.
void TestModelBrowser::newModelNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << "" << "[New model]";
    QTest::newRow("blanks kept") << "   " << "   ";
    QTest::newRow("name") << "Glider" << "Glider";
}

void TestModelBrowser::newModelNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // Two models exist before the new one, so the count must reach 3. Zeta and Alpha sort on both
    // sides of most names, which is why the choice is checked by id and not by row.
    addModel(QStringLiteral("Zeta"));
    addModel(QStringLiteral("Alpha"));
    QSignalSpy selected(m_window.get(), &WidgetModel::modelSelected);
    m_answerer->setHandler(typeInto(typed));
    m_window->newModel();
    QCOMPARE(m_answerer->titles(), QStringList{"New model"});
    // The newest row is found by highest id, so this depends on ids growing with each insert.
    QCOMPARE(sql("SELECT name FROM models ORDER BY id DESC LIMIT 1"), stored);
    QCOMPARE(sql("SELECT count(*) FROM models"), QStringLiteral("3"));
    // The default layout goes with the new model.
    QVERIFY(sql("SELECT length(layout) FROM models ORDER BY id DESC LIMIT 1").toInt() > 100);
    const int id = sql("SELECT max(id) FROM models").toInt();
    // The new model is the chosen one, wherever the sorted list put it.
    QCOMPARE(m_window->selectedModelId(), id);
    QVERIFY(!selected.isEmpty());
    QCOMPARE(selected.last().at(0).toInt(), id);
}

// Whole names are matched without regard to case: "HELI" chooses Heli and emits {heli, 0}, while
// the prefix "Hel" fails and leaves Heli chosen.
void TestModelBrowser::setCurrentModelIgnoresCase()
{
    const int heli = addModel(QStringLiteral("Heli"));
    addModel(QStringLiteral("glider"));
    QSignalSpy selected(m_window.get(), &WidgetModel::modelSelected);
    QVERIFY(m_window->setCurrentModel(QStringLiteral("HELI")));
    QCOMPARE(m_window->selectedModelId(), heli);
    QCOMPARE(selected.last(), (QVariantList{heli, 0}));
    QVERIFY(!m_window->setCurrentModel(QStringLiteral("Hel")));
    QCOMPARE(m_window->selectedModelId(), heli);
}

void TestModelBrowser::newFolderNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // The default folder name is capitalised differently from the default model name, and both are
    // compared exactly.
    QTest::newRow("empty") << "" << "[New Folder]";
    QTest::newRow("name") << "Summer" << "Summer";
}

void TestModelBrowser::newFolderNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    const int model = addModel(QStringLiteral("Heli"));
    QVERIFY(m_window->setCurrentModel(QStringLiteral("Heli")));
    m_answerer->setHandler(typeInto(typed));
    m_window->newFolder();
    // One row is expected, its name, model id and parent joined by '|', with 'top' for a null
    // parent; a model with id 7 and the name Summer gives "Summer|7|top".
    QCOMPARE(sql(QStringLiteral("SELECT name || '|' || modelId || '|' || ifnull(parentId, 'top') FROM folders")),
             QStringLiteral("%1|%2|top").arg(stored).arg(model));

    // With that folder current, a new folder goes under it.
    const QModelIndex folder = m_window->proxy()->index(0, 0);
    m_window->folderView()->setCurrentIndex(folder);
    m_answerer->setHandler(typeInto(QStringLiteral("inner")));
    m_window->newFolder();
    // The self-join counts only an "inner" folder whose parentId names an existing folder, so 1
    // proves the nesting.
    QCOMPARE(sql("SELECT count(*) FROM folders f JOIN folders p ON f.parentId = p.id WHERE f.name = 'inner'"),
             QStringLiteral("1"));
}

void TestModelBrowser::logRenamedMovedExportedDeleted()
{
    showWindow();
    const int model = addModel(QStringLiteral("Heli"));
    // A persistent index, because storing and moving logs shifts rows after this point.
    const QPersistentModelIndex folder = addFolder(model, QStringLiteral("Summer"));
    QVERIFY(folder.isValid());
    const int folderId = db()->getFoldersModel()->getFolderId(folder);
    const int logId = storeLog(model, QStringLiteral("flight"));
    QVERIFY(logId > 0);
    QVERIFY(m_window->setCurrentModel(QStringLiteral("Heli")));
    TreeModel* tree = db()->getFoldersModel();

    // Renamed with a comment that looks like markup: it is kept as typed.
    {
        // The dialog reads its fields from the tree row found by the log id; accept writes them
        // back, as the query after the block shows.
        DialogEditLog dialog(tree, tree->findIndex(logId), m_window.get());
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("name"));
        auto* description = dialog.findChild<QTextEdit*>(QStringLiteral("description"));
        QCOMPARE(name->text(), QStringLiteral("flight"));
        QCOMPARE(description->toPlainText(), QStringLiteral("comment"));
        name->setText(QStringLiteral("morning flight"));
        // A comment with markup characters must be stored verbatim and come back through
        // toPlainText unchanged, not be read as rich text.
        description->setPlainText(QStringLiteral("<b>gusty</b> & cold"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(sql(QStringLiteral("SELECT filename || '|' || comment FROM logs WHERE id = %1").arg(logId)),
             QStringLiteral("morning flight|<b>gusty</b> & cold"));
    {
        // Shown again as the same plain text.
        DialogEditLog dialog(tree, tree->findIndex(logId), m_window.get());
        QCOMPARE(dialog.findChild<QTextEdit*>(QStringLiteral("description"))->toPlainText(),
                 QStringLiteral("<b>gusty</b> & cold"));
    }

    // Moved into the folder.
    const QModelIndex log = tree->findIndex(logId);
    // -1 is passed as the destination row inside the folder; the query confirms the move reached
    // the database.
    QVERIFY(tree->moveRows(log.parent(), log.row(), 1, folder, -1));
    QCOMPARE(sql(QStringLiteral("SELECT folderId FROM logs WHERE id = %1").arg(logId)), QString::number(folderId));

    // Exported from its menu: the bytes that were stored.
    const QModelIndex shown = m_window->proxy()->mapFromSource(tree->findIndex(logId));
    QVERIFY(shown.isValid());
    m_window->folderView()->expand(shown.parent());
    m_window->folderView()->scrollTo(shown);
    const QString path = m_dir.filePath(QStringLiteral("exported.log"));
    // The path is what the save dialog will answer; "Save as Log file" must then be the only modal
    // shown.
    m_answerer->setNextFile(path);
    // Besides its effects, the export is checked on the list runMenu returns, which must match the
    // four entries of a log's menu in order.
    const QStringList offered = runMenu(m_window->folderView(), m_window->folderView()->visualRect(shown).center(),
                                        [this] { return m_window->openMenu(); }, QStringLiteral("Export log file"));
    QCOMPARE(offered, QStringList({"Open", "Export log file", "Edit", "Delete file"}));
    QCOMPARE(m_answerer->titles(), QStringList{"Save as Log file"});
    QCOMPARE(readFile(path), logText());
    // The export also records the directory of the file it wrote.
    QCOMPARE(Config::getInstance()->lastDir, m_dir.path());

    // Deleted with the Delete key after a Yes.
    QSignalSpy deleted(m_window.get(), &WidgetModel::modelFolderDeleted);
    // Focus and a current index on the log's row are set so the Delete key reaches the view and
    // acts on that row; the index is mapped again after the changes above.
    m_window->folderView()->setFocus();
    m_window->folderView()->setCurrentIndex(m_window->proxy()->mapFromSource(tree->findIndex(logId)));
    m_answerer->setHandler(answerYes());
    QTest::keyClick(m_window->folderView(), Qt::Key_Delete);
    QCOMPARE(m_answerer->records.last().title, QStringLiteral("Delete file"));
    QCOMPARE(m_answerer->records.last().text, QStringLiteral("Really delete the log file?"));
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM logs WHERE id = %1").arg(logId)), QStringLiteral("0"));
    QCOMPARE(deleted.size(), 1);
    // For a log the signal carries zeros for model and folder and the log id third.
    QCOMPARE(deleted.first(), (QVariantList{0, 0, logId}));
    QVERIFY(!tree->findIndex(logId).isValid());
}

// Two cases: the tree is only rebuilt, or the log is removed before the rebuild.
void TestModelBrowser::editAfterRefreshFindsLogById_data()
{
    QTest::addColumn<bool>("deleteLog");
    QTest::newRow("tree rebuilt") << false;
    QTest::newRow("log deleted meanwhile") << true;
}

void TestModelBrowser::editAfterRefreshFindsLogById()
{
    QFETCH(bool, deleteLog);
    const int model = addModel(QStringLiteral("Heli"));
    const int first = storeLog(model, QStringLiteral("first"));
    const int logId = storeLog(model, QStringLiteral("second"));
    TreeModel* tree = db()->getFoldersModel();
    // The dialog is on the heap with WA_DeleteOnClose, as accept may delete it; the QPointer below
    // tells whether it is gone.
    auto* dialog = new DialogEditLog(tree, tree->findIndex(logId), m_window.get());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("renamed"));
    if (deleteLog) {
        const QModelIndex row = tree->findIndex(logId);
        QVERIFY(tree->removeRows(row.row(), 1, row.parent()));
    }
    // refresh rebuilds the tree after the dialog took its index, so on accept the dialog must find
    // the log by its id. The rename then reaches "second" only; when that log was removed, an
    // "Edit log file" message appears and just "first" is left.
    tree->refresh();
    QPointer<DialogEditLog> guard(dialog);
    dialog->accept();
    QVERIFY(guard.isNull() || !guard->isVisible());
    QCOMPARE(sql(QStringLiteral("SELECT filename FROM logs WHERE id = %1").arg(first)), QStringLiteral("first"));
    if (deleteLog) {
        QCOMPARE(m_answerer->titles(), QStringList{"Edit log file"});
        QCOMPARE(sql("SELECT count(*) FROM logs"), QStringLiteral("1"));
    } else {
        QVERIFY(m_answerer->records.isEmpty());
        QCOMPARE(sql(QStringLiteral("SELECT filename FROM logs WHERE id = %1").arg(logId)), QStringLiteral("renamed"));
    }
}

void TestModelBrowser::exportOfBrokenContentFails()
{
    showWindow();
    const int model = addModel(QStringLiteral("Heli"));
    const int logId = storeLog(model, QStringLiteral("flight"));
    // Declares 1000 bytes, holds a cut-off stream.
    QVERIFY(sqlitecli::exec(dbPath(), QStringLiteral("UPDATE logs SET data = X'000003E8789C4B4C' WHERE id = %1").arg(logId)));
    QVERIFY(m_window->setCurrentModel(QStringLiteral("Heli")));
    const QModelIndex shown = m_window->proxy()->mapFromSource(db()->getFoldersModel()->findIndex(logId));
    QVERIFY(shown.isValid());
    const QString path = m_dir.filePath(QStringLiteral("broken.log"));
    // A leftover file is removed first, so the final check proves the failed export wrote nothing.
    QFile::remove(path);
    m_answerer->setNextFile(path);
    runMenu(m_window->folderView(), m_window->folderView()->visualRect(shown).center(),
            [this] { return m_window->openMenu(); }, QStringLiteral("Export log file"));
    // The save dialog is answered first; the error message follows with this exact text.
    QCOMPARE(m_answerer->titles(), QStringList({"Save as Log file", "Error"}));
    QCOMPARE(m_answerer->records.last().text,
             QStringLiteral("<b>Unable to export log file</b><br>Error writing to disk"));
    QVERIFY(!QFile::exists(path));
}

// With reselect the models are read again after the row is removed; without it only removeRow
// runs.
void TestModelBrowser::modelDeletedWhileMenuOpen_data()
{
    QTest::addColumn<bool>("reselect");
    QTest::newRow("list reloaded") << true;
    QTest::newRow("row left blank") << false;
}

void TestModelBrowser::modelDeletedWhileMenuOpen()
{
    QFETCH(bool, reselect);
    showWindow();
    const int alpha = addModel(QStringLiteral("Alpha"));
    const int beta = addModel(QStringLiteral("Beta"));
    storeLog(beta, QStringLiteral("kept"));
    // Alpha must sit in row 0, since the action below removes row 0 and lets Beta take its place.
    const QModelIndex row = modelRow(m_window.get(), QStringLiteral("Alpha"));
    QCOMPARE(row.row(), 0);
    m_answerer->setHandler(answerYes());
    QSignalSpy deleted(m_window.get(), &WidgetModel::modelFolderDeleted);
    // The last argument runs while the menu is open. Choosing "Delete model" afterwards must not
    // touch Beta or its log: no question is asked, no deletion is emitted, and Beta's id and its
    // one log remain.
    const QStringList offered = runMenu(
        m_window->modelView(), m_window->modelView()->visualRect(row).center(), [this] { return m_window->openMenu(); },
        QStringLiteral("Delete model"), [reselect] {
            // Elsewhere (another browser, the main window) Alpha goes: Beta moves up into
            // the row the menu was opened on.
            ModelTableModel* models = db()->getModelsModel();
            QVERIFY(models->removeRow(0));
            if (reselect)
                models->select();
        });
    QCOMPARE(offered, QStringList({"Create model...", "Edit model...", "Delete model"}));
    QCOMPARE(sql("SELECT group_concat(id) FROM models"), QString::number(beta));
    QCOMPARE(sql("SELECT count(*) FROM logs"), QStringLiteral("1"));
    // Nothing was asked or announced for a model that is gone.
    QVERIFY(m_answerer->records.isEmpty());
    QVERIFY(deleted.isEmpty());
    // alpha is kept only to show that Alpha existed before Beta.
    Q_UNUSED(alpha);
}

void TestModelBrowser::deletingCurrentModelResetsIt()
{
    showWindow();
    const int alpha = addModel(QStringLiteral("Alpha"));
    const int beta = addModel(QStringLiteral("Beta"));
    const int betaLog = storeLog(beta, QStringLiteral("open"));
    TreeModel* tree = db()->getFoldersModel();
    ModelTableModel* models = db()->getModelsModel();

    // Another model deleted: the open log stays marked.
    models->setCurrentID(quint32(beta));
    tree->setCurrentIndex(tree->findIndex(betaLog));
    m_answerer->setHandler(answerYes());
    QSignalSpy deleted(m_window.get(), &WidgetModel::modelFolderDeleted);
    QSignalSpy selected(m_window.get(), &WidgetModel::modelSelected);
    m_window->modelView()->setFocus();
    m_window->modelView()->setCurrentIndex(modelRow(m_window.get(), QStringLiteral("Alpha")));
    QTest::keyClick(m_window->modelView(), Qt::Key_Delete);
    QCOMPARE(m_answerer->records.last().title, QStringLiteral("Delete model"));
    // Deleting Alpha emits {alpha, 0, 0} and a selection of {0, 0}, yet the current model stays
    // Beta and the current log stays betaLog.
    QCOMPARE(deleted.last(), (QVariantList{alpha, 0, 0}));
    QCOMPARE(selected.last(), (QVariantList{0, 0}));
    QCOMPARE(models->getCurrentID(), quint32(beta));
    QCOMPARE(tree->getFileId(tree->getCurrentIndex()), betaLog);

    // The current model deleted: no current model any more, its logs gone.
    m_window->modelView()->setCurrentIndex(modelRow(m_window.get(), QStringLiteral("Beta")));
    QTest::keyClick(m_window->modelView(), Qt::Key_Delete);
    QCOMPARE(deleted.last(), (QVariantList{beta, 0, 0}));
    QCOMPARE(models->getCurrentID(), 0u);
    // Each count comes back as text, so "0" joined to "0" gives "00": both tables are empty.
    QCOMPARE(sql("SELECT count(*) FROM models") + sql("SELECT count(*) FROM logs"), QStringLiteral("00"));
}

void TestModelBrowser::editingDisabledLeavesOnlyDelete()
{
    showWindow();
    const int model = addModel(QStringLiteral("Heli"));
    const int logId = storeLog(model, QStringLiteral("flight"));
    // Editing is turned off before the model is chosen; a double click then emits no
    // folderActivated.
    m_window->setEditingEnabled(false);
    QVERIFY(m_window->setCurrentModel(QStringLiteral("Heli")));
    QSignalSpy activated(m_window.get(), &WidgetModel::folderActivated);
    QSignalSpy modelActivated(m_window.get(), &WidgetModel::modelActivated);
    const QModelIndex shown = m_window->proxy()->mapFromSource(db()->getFoldersModel()->findIndex(logId));
    const QPoint centre = m_window->folderView()->visualRect(shown).center();
    QTest::mouseDClick(m_window->folderView()->viewport(), Qt::LeftButton, {}, centre);
    QVERIFY(activated.isEmpty());
    // An empty name is passed, so no entry is meant to be chosen; only the offered list is
    // checked.
    const QStringList offered =
        runMenu(m_window->folderView(), centre, [this] { return m_window->openMenu(); }, QString());
    QCOMPARE(offered, QStringList{"Delete file"});
    // Empty space: only a new top-level folder.
    const QStringList empty = runMenu(m_window->folderView(), QPoint(5, m_window->folderView()->viewport()->height() - 5),
                                      [this] { return m_window->openMenu(); }, QString());
    QCOMPARE(empty, QStringList{"Create folder..."});

    // Enabled again: a double click opens the log.
    m_window->setEditingEnabled(true);
    QTest::mouseDClick(m_window->folderView()->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.first(), (QVariantList{model, logId}));
    QVERIFY(modelActivated.isEmpty());
}

void TestModelBrowser::returnWhileRenamingCommitsOnly()
{
    showWindow();
    const int heli = addModel(QStringLiteral("Heli"));
    QSignalSpy activated(m_window.get(), &WidgetModel::modelActivated);
    DeletableTreeView* list = m_window->modelView();
    list->setFocus();
    list->setCurrentIndex(modelRow(m_window.get(), QStringLiteral("Heli")));
    // F2 opens the name editor; Return inside the editor must commit and close it without opening
    // the model.
    QTest::keyClick(list, Qt::Key_F2);
    QTRY_VERIFY(list->isEditorOpen());
    auto* editor = list->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Helicopter"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!list->isEditorOpen());
    QVERIFY(activated.isEmpty());
    // Stored once the model list writes the row (another row current, or submit).
    db()->getModelsModel()->submitAll();
    QCOMPARE(sql(QStringLiteral("SELECT name FROM models WHERE id = %1").arg(heli)), QStringLiteral("Helicopter"));

    // Without an editor Return opens the model.
    list->setCurrentIndex(modelRow(m_window.get(), QStringLiteral("Helicopter")));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.first().at(0).toInt(), heli);
}

void TestModelBrowser::headerMenuNeverHidesFirstColumn()
{
    showWindow();
    DeletableTreeView* tree = m_window->folderView();
    QStringList titles;
    QList<bool> enabled;
    bool modelListMenu = false;
    // A popup menu runs its own event loop, so this timer polls for it every 10 ms from inside
    // that loop. The first menu seen gives its titles and enabled states, triggers its second
    // entry to hide column 1 and closes; any later menu only sets modelListMenu and closes.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        if (!titles.isEmpty()) {
            modelListMenu = true;
            menu->close();
            return;
        }
        for (QAction* action : menu->actions()) {
            titles << action->text();
            enabled << action->isEnabled();
        }
        // "Details" hidden from the menu.
        menu->actions().at(1)->trigger();
        menu->close();
    });
    poll.start();
    // The signal is emitted directly instead of a right click; the menu's loop runs before the
    // emit returns, so the results are ready on the next line. "File" is disabled, which keeps
    // column 0 from being hidden.
    emit tree->header()->customContextMenuRequested(QPoint(5, 5));
    QCOMPARE(titles, QStringList({"File", "Details", "Date"}));
    QCOMPARE(enabled, QList<bool>({false, true, true}));
    QVERIFY(tree->isColumnHidden(1));
    QVERIFY(!tree->isColumnHidden(0));
    // The model list offers none (a menu would run its loop, and be seen, before the
    // request returns).
    emit m_window->modelView()->header()->customContextMenuRequested(QPoint(5, 5));
    QVERIFY(!modelListMenu);
}

// QTEST_MAIN supplies main, which builds the application object and runs every private slot in
// declaration order.
QTEST_MAIN(TestModelBrowser)
#include "tst_modelbrowser.moc"
