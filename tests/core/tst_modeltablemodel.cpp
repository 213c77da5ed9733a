/*
 * Checks the models table model that the database manager provides, over a fresh SQLite file in a
 * temporary folder for each test. Records go in through the table model. Results are read back
 * both through the model and from the file by path with the sqlitecli helpers, which shows that
 * writes reach disk. The folder tree and its proxy come from the same manager, so deletions can be
 * followed across tables. A model tester watches each item model for broken contracts. Several
 * tests also follow the current id, which marks one row bold and is cleared when that row is
 * deleted.
 */
#include <QtTest>

#include <QAbstractItemModelTester>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <memory>

#include "database.h"
#include "kadrelresources.h"
#include "modelfoldertree.h"
#include "modelproxymodel.h"
#include "modeltablemodel.h"
#include "sqlitecli.h"
#include "treemodel.h"

namespace {

// Every item model runs under the model tester, failing the test function at once.
constexpr auto kReport = QAbstractItemModelTester::FailureReportingMode::QtTest;

// A new model as the log import adds one: these fields only, the rest left to the table.
QSqlRecord newModelRecord(const QString& name, int rx1 = 0)
{
    QSqlRecord record;
    // The field types come from the values: strings for filename, name and description, integers
    // for rx1 and rx2, a byte array for layout. id, screenshot and the dates are left out for the
    // table to fill, as addRenameDelete checks.
    const QList<QPair<QString, QVariant>> fields{
        {QStringLiteral("filename"), QStringLiteral("")},
        {QStringLiteral("name"), name},
        {QStringLiteral("rx1"), rx1},
        {QStringLiteral("rx2"), 0},
        {QStringLiteral("description"), QStringLiteral("d")},
        {QStringLiteral("layout"), QByteArray("{}")}};
    for (const auto& f : fields) {
        QSqlField field(f.first, f.second.type());
        field.setValue(f.second);
        record.append(field);
    }
    return record;
}

bool isBold(const QModelIndex& index)
{
    const QVariant font = index.data(Qt::FontRole);
    // A row with no font role, or with any other weight, counts as not bold.
    return font.isValid() && font.value<QFont>().weight() == QFont::Bold;
}

} // namespace

class TestModelTableModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sortedByNameIgnoringCase();
    void headerData_data();
    void headerData();
    void flagsAndIds();
    void currentModelBold();
    void nameColumnHasModelIcon();
    void addRenameDelete();
    void deleteCascadesToFoldersAndLogs();
    void deletedCurrentModelIsNeverWrittenAgain();
    void failedDeleteKeepsRow();

private:
    QString dbPath() const { return m_dir->filePath(QStringLiteral("data.sqlite")); }
    // Reads the result by file path through sqlitecli, not through the model's own connection.
    QString sql(const QString& statement) const { return sqlitecli::value(dbPath(), statement); }
    int addModel(const QString& name);
    int rowOf(const QString& name) const;
    int nameColumn() const { return m_models->fieldIndex(QStringLiteral("name")); }

    // Members are destroyed in reverse order of declaration: the tester first, then the manager,
    // then the folder that holds the file, the same order cleanup uses.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DatabaseManager> m_db;
    // Not deleted here; cleanup only clears it.
    ModelTableModel* m_models = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void TestModelTableModel::initTestCase()
{
    initKadrelResources();
    // QSignalSpy on layoutChanged needs these argument types registered before it can record
    // emissions.
    qRegisterMetaType<QList<QPersistentModelIndex>>();
    qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
}

void TestModelTableModel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_db = std::make_unique<DatabaseManager>();
    // Each test starts on a newly created and initialised file, so ids and row counts begin from
    // an empty models table.
    QVERIFY(m_db->openDB(dbPath()));
    QVERIFY(m_db->initializeDB());
    m_models = m_db->getModelsModel();
    QVERIFY(m_models);
    // From here on, any model signal that breaks the item model rules fails the running test.
    m_tester = std::make_unique<QAbstractItemModelTester>(m_models, kReport);
}

void TestModelTableModel::cleanup()
{
    // The tester goes first so that it never watches a model that has already gone away with the
    // manager.
    m_tester.reset();
    m_models = nullptr;
    m_db.reset();
    m_dir.reset();
}

int TestModelTableModel::addModel(const QString& name)
{
    // Appends the row through the model; 0 stands for failure, and the tests check for ids above
    // 0.
    if (!m_models->insertRecord(-1, newModelRecord(name)))
        return 0;
    // The id is looked up by name after the insert, so names must be unique within a test for this
    // to find the new row.
    return m_models->record(rowOf(name)).value(QStringLiteral("id")).toInt();
}

int TestModelTableModel::rowOf(const QString& name) const
{
    // A linear scan of the name column that returns -1 when no row has the name. Rows follow the
    // model's current order, so a row number can change after select().
    for (int row = 0; row < m_models->rowCount(); ++row) {
        if (m_models->index(row, nameColumn()).data().toString() == name)
            return row;
    }
    return -1;
}

void TestModelTableModel::sortedByNameIgnoringCase()
{
    // These rows are inserted behind the model's back, so select() is needed before they show.
    QVERIFY(sqlitecli::exec(dbPath(), QStringLiteral(
        "INSERT INTO models (filename, name, rx1, rx2, description) VALUES ('', 'b', 0, 0, '');"
        "INSERT INTO models (filename, name, rx1, rx2, description) VALUES ('', 'A', 0, 0, '');"
        "INSERT INTO models (filename, name, rx1, rx2, description) VALUES ('', 'c', 0, 0, '');")));
    QVERIFY(m_models->select());
    QCOMPARE(m_models->rowCount(), 3);
    QStringList names;
    for (int row = 0; row < 3; ++row)
        names << m_models->index(row, nameColumn()).data().toString();
    QCOMPARE(names, QStringList({"A", "b", "c"}));
    // Eleven columns, one for each header label checked below.
    QCOMPARE(m_models->columnCount(), 11);
}

void TestModelTableModel::headerData_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");

    // Labels exist only for horizontal sections 0 to 10 in the display role; any other section,
    // orientation or role gives an empty QVariant.
    const QStringList labels{"ID", "Filename", "Model", "Rx1", "Rx2", "Description", "Screenshot",
                             "Model Data", "Layout", "Created", "Modified"};
    for (int i = 0; i < labels.size(); ++i)
        QTest::addRow("section %d", i) << i << int(Qt::Horizontal) << int(Qt::DisplayRole)
                                       << QVariant(labels.at(i));
    QTest::newRow("section 11") << 11 << int(Qt::Horizontal) << int(Qt::DisplayRole) << QVariant();
    QTest::newRow("section -1") << -1 << int(Qt::Horizontal) << int(Qt::DisplayRole) << QVariant();
    QTest::newRow("vertical") << 0 << int(Qt::Vertical) << int(Qt::DisplayRole) << QVariant();
    QTest::newRow("edit role") << 2 << int(Qt::Horizontal) << int(Qt::EditRole) << QVariant();
}

void TestModelTableModel::headerData()
{
    QFETCH(int, section);
    QFETCH(int, orientation);
    QFETCH(int, role);
    QFETCH(QVariant, expected);
    QCOMPARE(m_models->headerData(section, Qt::Orientation(orientation), role), expected);
}

void TestModelTableModel::flagsAndIds()
{
    const int id = addModel(QStringLiteral("Heli"));
    QVERIFY(id > 0);
    QCOMPARE(m_models->flags(QModelIndex()), Qt::NoItemFlags);
    // Every column, the id included, is editable.
    for (int column = 0; column < m_models->columnCount(); ++column)
        QVERIFY(m_models->flags(m_models->index(0, column)) & Qt::ItemIsEditable);
    // The invalid index gives id 0 and no flags; any column of a row, here column 5, gives that
    // row's id.
    QCOMPARE(m_models->getId(QModelIndex()), 0);
    QCOMPARE(m_models->getId(m_models->index(0, 5)), id);
}

void TestModelTableModel::currentModelBold()
{
    addModel(QStringLiteral("A"));
    const int b = addModel(QStringLiteral("b"));
    addModel(QStringLiteral("c"));
    QVERIFY(m_models->select());
    // The spy starts after select(), so it counts only the emissions from setCurrentID.
    QSignalSpy layout(m_models, &QAbstractItemModel::layoutChanged);

    m_models->setCurrentID(quint32(b));
    QCOMPARE(m_models->getCurrentID(), quint32(b));
    // One layoutChanged per call; setting the same id a second time emits again.
    QCOMPARE(layout.count(), 1);
    for (int row = 0; row < m_models->rowCount(); ++row) {
        for (int column = 0; column < m_models->columnCount(); ++column)
            QCOMPARE(isBold(m_models->index(row, column)), row == rowOf(QStringLiteral("b")));
    }
    m_models->setCurrentID(quint32(b));
    QCOMPARE(layout.count(), 2);

    // An id with no matching row leaves every row not bold.
    m_models->setCurrentID(999);
    for (int row = 0; row < m_models->rowCount(); ++row)
        QVERIFY(!isBold(m_models->index(row, nameColumn())));
    m_models->setCurrentID(0);
    QCOMPARE(m_models->getCurrentID(), 0u);
}

void TestModelTableModel::nameColumnHasModelIcon()
{
    addModel(QStringLiteral("Heli"));
    const QVariant icon = m_models->index(0, nameColumn()).data(Qt::DecorationRole);
    QVERIFY(icon.canConvert<QIcon>());
    QVERIFY(!icon.value<QIcon>().availableSizes().isEmpty());
    // Only the name column carries the icon; column 0 has no decoration.
    QVERIFY(!m_models->index(0, 0).data(Qt::DecorationRole).isValid());
}

void TestModelTableModel::addRenameDelete()
{
    const int id = addModel(QStringLiteral("Heli"));
    QVERIFY(id > 0);
    // Written at once, the columns the record left out take their defaults.
    QCOMPARE(sqlitecli::lines(dbPath(), QStringLiteral(
                 "SELECT id, filename, name, rx1, rx2, description, layout, "
                 "coalesce(dateCreated, 'NULL'), coalesce(screenshot, 'NULL') FROM models")),
             QStringList{QStringLiteral("%1||Heli|0|0|d|{}|NULL|NULL").arg(id)});
    QCOMPARE(m_db->getModelById(id).name, QStringLiteral("Heli"));

    const int glider = addModel(QStringLiteral("Glider"));
    QVERIFY(glider > 0 && glider != id);
    QCOMPARE(m_models->getId(m_models->index(rowOf(QStringLiteral("Glider")), 0)), glider);

    // Rename in place, written on submit.
    QVERIFY(m_models->setData(m_models->index(rowOf(QStringLiteral("Heli")), nameColumn()),
                              QStringLiteral("Zeppelin")));
    // setData changes the row in the model; the name is checked on disk only after submit.
    QVERIFY(m_models->submit());
    QCOMPARE(sql(QStringLiteral("SELECT name FROM models WHERE id = %1").arg(id)),
             QStringLiteral("Zeppelin"));
    QVERIFY(m_models->select());
    // After the reselect, Zeppelin sorts after Glider and moves to row 1.
    QCOMPARE(rowOf(QStringLiteral("Zeppelin")), 1);

    QSignalSpy removed(m_models, &ModelTableModel::modelRemoved);
    QVERIFY(m_models->removeRows(rowOf(QStringLiteral("Glider")), 1));
    QCOMPARE(removed.count(), 1);
    // The signal carries the id of the removed model.
    QCOMPARE(removed.at(0).at(0).toInt(), glider);
    QVERIFY(m_models->select());
    QCOMPARE(m_models->rowCount(), 1);
    QCOMPARE(sql(QStringLiteral("SELECT group_concat(name) FROM models")), QStringLiteral("Zeppelin"));
}

void TestModelTableModel::deleteCascadesToFoldersAndLogs()
{
    const int keep = addModel(QStringLiteral("Keep"));
    const int drop = addModel(QStringLiteral("Drop"));
    TreeModel* tree = m_db->getFoldersModel();
    QAbstractItemModelTester treeTester(tree, kReport);
    for (int model : {keep, drop}) {
        // For each model this builds F at top level with G under it, 'deep' under G and 'top' at
        // top level. That gives two top-level rows per model.
        QVERIFY(tree->insertRow(-1, new ModelFolderTree(0, true, model, QStringLiteral("F"), {}, {})));
        const QModelIndex folder = tree->index(tree->rowCount() - 1, 0);
        QVERIFY(tree->insertRow(-1, new ModelFolderTree(0, true, model, QStringLiteral("G"), {}, {}),
                                folder));
        QVERIFY(tree->insertRow(-1, new ModelFolderTree(0, false, model, QStringLiteral("deep"), {},
                                                        QDateTime::currentDateTime()),
                                tree->index(0, 0, folder)));
        QVERIFY(tree->insertRow(-1, new ModelFolderTree(0, false, model, QStringLiteral("top"), {},
                                                        QDateTime::currentDateTime())));
    }
    ModelProxyModel proxy;
    proxy.setSourceModel(tree);
    // The proxy shows only the chosen model's top-level rows, F and top.
    proxy.setModel(drop);
    QAbstractItemModelTester proxyTester(&proxy, kReport);
    QCOMPARE(proxy.rowCount(), 2);

    QVERIFY(m_models->removeRows(rowOf(QStringLiteral("Drop")), 1));
    // The deleted model leaves no folders and no logs, while the kept model still has two of each.
    QCOMPARE(sql(QStringLiteral("SELECT (SELECT count(*) FROM folders WHERE modelId = %1) || '/' || "
                                "(SELECT count(*) FROM logs WHERE modelId = %1)").arg(drop)),
             QStringLiteral("0/0"));
    QCOMPARE(sql(QStringLiteral("SELECT (SELECT count(*) FROM folders WHERE modelId = %1) || '/' || "
                                "(SELECT count(*) FROM logs WHERE modelId = %1)").arg(keep)),
             QStringLiteral("2/2"));
    // The tree forgets them as well, and keeps the other model's rows.
    QCOMPARE(proxy.rowCount(), 0);
    // Four top-level rows before the deletion and two after: only Drop's F and top have left the
    // tree.
    QCOMPARE(tree->rowCount(), 2);
    proxy.setModel(keep);
    QCOMPARE(proxy.rowCount(), 2);
}

void TestModelTableModel::deletedCurrentModelIsNeverWrittenAgain()
{
    addModel(QStringLiteral("First"));
    const int current = addModel(QStringLiteral("Second"));
    TreeModel* tree = m_db->getFoldersModel();
    QVERIFY(tree->insertRow(-1, new ModelFolderTree(0, false, current, QStringLiteral("old log"), {},
                                                    QDateTime::currentDateTime())));
    // The log becomes the tree's current item, so the deletion has to clear it.
    tree->setCurrentIndex(tree->index(0, 0));

    // The main window holds the current model's record and stores it at the end.
    m_models->setCurrentID(quint32(current));
    // A copy read while the model still exists; it becomes stale below.
    ModelData active = m_db->getModelById(current);
    QCOMPARE(active.id, current);

    QSignalSpy removed(m_models, &ModelTableModel::modelRemoved);
    QVERIFY(m_models->removeRows(rowOf(QStringLiteral("Second")), 1));
    // Deleting the current model resets the current id to 0, clears the tree's current index and
    // removes its rows from the tree.
    QCOMPARE(m_models->getCurrentID(), 0u);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toInt(), current);
    QVERIFY(!tree->getCurrentIndex().isValid());
    QCOMPARE(tree->rowCount(), 0);
    QVERIFY(m_models->select());

    // SQLite gives the highest id again to the next model.
    const int newcomer = addModel(QStringLiteral("Newcomer"));
    // First got id 1 and Second id 2; with 2 deleted, the next insert receives 2 again.
    QCOMPARE(newcomer, current);
    ModelProxyModel proxy;
    proxy.setSourceModel(tree);
    proxy.setModel(newcomer);
    QCOMPARE(proxy.rowCount(), 0); // the deleted model's log does not show up under it

    active.layout = QByteArray("{\"stale\":1}");
    active.rx1 = 77;
    // The stale copy carries an id that now names the newcomer. updateModel refuses it, and the
    // newcomer's rx1, layout and dateModified stay as inserted.
    QVERIFY(!m_db->updateModel(active));
    QCOMPARE(sql(QStringLiteral("SELECT rx1 || '|' || layout FROM models WHERE id = %1").arg(newcomer)),
             QStringLiteral("0|{}"));
    QCOMPARE(sql(QStringLiteral("SELECT coalesce(dateModified, 'NULL') FROM models WHERE id = %1")
                     .arg(newcomer)),
             QStringLiteral("NULL"));

    // A record read after the deletion is the newcomer's and is stored.
    ModelData fresh = m_db->getModelById(newcomer);
    fresh.rx1 = 5;
    QVERIFY(m_db->updateModel(fresh));
    QCOMPARE(sql(QStringLiteral("SELECT rx1 FROM models WHERE id = %1").arg(newcomer)),
             QStringLiteral("5"));
}

void TestModelTableModel::failedDeleteKeepsRow()
{
    addModel(QStringLiteral("A"));
    const int b = addModel(QStringLiteral("B"));
    // The trigger aborts every DELETE on models, so the removal fails in the database.
    QVERIFY(sqlitecli::exec(dbPath(), QStringLiteral(
        "CREATE TRIGGER keep_models BEFORE DELETE ON models BEGIN SELECT RAISE(ABORT, 'kept'); END")));
    m_models->setCurrentID(quint32(b));
    QSignalSpy removed(m_models, &ModelTableModel::modelRemoved);
    // A failed removal returns false, sends no modelRemoved and keeps the current id, the row, its
    // bold font and a clean model.
    QVERIFY(!m_models->removeRows(rowOf(QStringLiteral("B")), 1));
    QCOMPARE(removed.count(), 0);
    QCOMPARE(m_models->getCurrentID(), quint32(b));
    QCOMPARE(m_models->rowCount(), 2);
    QVERIFY(!m_models->isDirty());
    const int row = rowOf(QStringLiteral("B"));
    QCOMPARE(m_models->getId(m_models->index(row, 0)), b);
    QVERIFY(isBold(m_models->index(row, 0)));
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM models")), QStringLiteral("2"));

    // The model goes on working: another row can be edited and stored.
    QVERIFY(m_models->setData(m_models->index(rowOf(QStringLiteral("A")), nameColumn()),
                              QStringLiteral("A2")));
    QVERIFY(m_models->submit());
    // Ordered by id, A's row now reads A2 and B is unchanged.
    QCOMPARE(sql(QStringLiteral("SELECT group_concat(name) FROM (SELECT name FROM models ORDER BY id)")),
             QStringLiteral("A2,B"));
}

// QTEST_MAIN builds an application object, which the fonts and icons in the model's roles need.
QTEST_MAIN(TestModelTableModel)
#include "tst_modeltablemodel.moc"
