/*
 * Tests a lazily loaded tree model twice: first over an in-memory store reached through a global
 * pointer, whose payload can be switched to refuse inserts, moves, renames or deletes, then over
 * the program's SQLite database of models, folders and logs. Each test builds a fresh tree, mostly
 * under QAbstractItemModelTester, and drives it through the item-model API: insertRow, removeRows,
 * moveRows, setData, drag data and drops, and the current index. It then compares the visible
 * structure, written as text by shape, with what the store or the file holds. init resets the
 * store to a fixed six-row tree and makes a fresh temporary directory, and cleanup releases the
 * tree pointer, the database manager, the directory and the store in that order. Database rows are
 * added through the tree itself or behind its back with the sqlitecli helper, which also reads
 * values back by file path for checks.
 */
#include <QtTest>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDataStream>
#include <QMimeData>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <memory>

#include "database.h"
#include "logger.h"
#include "modelfoldertree.h"
#include "modelproxymodel.h"
#include "sqlitecli.h"
#include "treemodel.h"

namespace {

// Every item model runs under the model tester, failing the test function at once.
constexpr auto kReport = QAbstractItemModelTester::FailureReportingMode::QtTest;

// ---------------------------------------------------------------------------------
// An in-memory "database" behind a generic payload, with faults to switch on.

struct FakeRow
{
    int id;
    // Parent id 0 means top level: the root that fakeLoader makes has id 0, so its children are
    // exactly the rows whose parent is 0.
    int parent;
    bool folder;
    QString name;
};

// Holds the rows plus the counters and refusal switches that FakeData and fakeLoader reach through
// the global store pointer; init makes one per test function.
struct FakeStore
{
    QVector<FakeRow> rows;
    // Ids handed out by insertToDb start here, above every id in the initial rows, so insertRow
    // can check a new row's id as nextId - 1.
    int nextId = 100;
    QHash<int, int> loads; // node id -> loader calls (folders only; logs read nothing)
    // Counts every loader call for a real node, folder or log alike, whereas loads counts folder
    // reads only.
    int loaderCalls = 0;
    // Each switch makes the matching FakeData method return false before it touches rows, so a
    // refused call leaves the store exactly as it was.
    bool failInsert = false;
    bool failMove = false;
    bool failSet = false;
    // Checked by id in removeFromDb, so a refused folder keeps its whole subtree in the store as
    // well.
    QSet<int> failRemove; // ids whose delete fails

    // Linear search by id; returns -1 when no row has that id.
    int indexOf(int id) const
    {
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).id == id)
                return i;
        }
        return -1;
    }
    // Descendants go first, depth first, then the row itself. The loop walks a copy because each
    // recursive call shrinks rows while it is being visited.
    void removeWithChildren(int id)
    {
        for (const FakeRow& row : QVector<FakeRow>(rows)) {
            if (row.parent == id)
                removeWithChildren(row.id);
        }
        const int i = indexOf(id);
        if (i >= 0)
            rows.remove(i);
    }
    // Each entry is id:parent:name, for example 3:2:x. Sorting makes the list independent of where
    // in the vector a row sits, since inserts append and moves only rewrite parent fields.
    QStringList dump() const
    {
        QStringList out;
        for (const FakeRow& r : rows)
            out << QStringLiteral("%1:%2:%3").arg(r.id).arg(r.parent).arg(r.name);
        out.sort();
        return out;
    }
};

// Set by init and cleared by cleanup; FakeData and fakeLoader have no other way to reach the
// current test's store, so no tree may be used outside a test function.
FakeStore* store = nullptr;

// Payload of the generic tree: two columns, name and id, and every database write goes straight to
// the global store, returning false when its switch is on.
class FakeData : public TreeItemData
{
public:
    FakeData(int id, bool folder, const QString& name)
        : TreeItemData(id, folder)
        , name(name)
    {
    }
    int columnCount() const override { return 2; }
    // Column 0 shows the name and column 1 the id; any other column gives an invalid variant.
    QVariant value(int column, const TreeItem* owner) const override
    {
        Q_UNUSED(owner)
        return column == 0 ? QVariant(name) : column == 1 ? QVariant(id) : QVariant();
    }
    // User role gives the id in column 0 and the folder flag in column 1, nothing elsewhere.
    QVariant getUserValue(int column) const override
    {
        return column == 0 ? QVariant(id) : column == 1 ? QVariant(folder) : QVariant();
    }
    // Only column 0 is writable. On success the shown name and the stored row change together, so
    // a test can read the new name from either.
    bool setValue(int column, const QVariant& value) override
    {
        if (store->failSet || column != 0)
            return false;
        name = value.toString();
        store->rows[store->indexOf(id)].name = name;
        return true;
    }
    // Ids listed in failRemove leave the store and the id untouched. Otherwise the row and its
    // whole subtree leave the store and the id drops to 0.
    bool removeFromDb() override
    {
        if (store->failRemove.contains(id))
            return false;
        store->removeWithChildren(id);
        id = 0;
        return true;
    }
    // Records the new parent's id as this row's parent; a move to the top level writes the root's
    // id 0.
    bool updateParent(TreeItemData* newParent) override
    {
        if (store->failMove)
            return false;
        store->rows[store->indexOf(id)].parent = newParent->getId();
        return true;
    }
    // Called on the payload of the new parent: the child takes the next store id, and this
    // payload's id becomes the stored row's parent.
    bool insertToDb(TreeItemData* child) override
    {
        if (store->failInsert)
            return false;
        auto* c = static_cast<FakeData*>(child);
        c->setId(store->nextId++);
        store->rows.append({c->getId(), id, c->isFolder(), c->name});
        return true;
    }
    // Writes only the id, as a qint32.
    void mimeData(QDataStream& stream) const override { stream << qint32(id); }

    // Shown in column 0 and copied into the store row on every accepted rename.
    QString name;
};

// Without a node it makes the root, a folder with id 0, and counts nothing. For a real node it
// counts the call and returns no rows for a log; for a folder it also counts a load of that id and
// returns one new item per store row naming it as parent, in store order, each created with node
// as its parent. For example, loading A (id 1) gives A1 then y.
QList<TreeItem*> fakeLoader(TreeItem* node)
{
    if (!node)
        return {new TreeItem(new FakeData(0, true, QStringLiteral("root")))};
    ++store->loaderCalls;
    if (!node->itemData()->isFolder())
        return {};
    const int id = node->itemData()->getId();
    ++store->loads[id];
    QList<TreeItem*> children;
    for (const FakeRow& r : store->rows) {
        if (r.parent == id)
            children << new TreeItem(new FakeData(r.id, r.folder, r.name), node);
    }
    return children;
}

// The first row named name anywhere (column 0); invalid for an empty name.
QModelIndex byName(const QAbstractItemModel& model, const QString& name,
                   const QModelIndex& parent = QModelIndex())
{
    if (name.isEmpty())
        return QModelIndex();
    // Depth first, pre-order: a row is checked before its children. Asking rowCount loads each
    // folder it passes, so a search moves the store's load counters. An empty name in the data
    // tables therefore means the top level.
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex i = model.index(r, 0, parent);
        if (i.data().toString() == name)
            return i;
        const QModelIndex found = byName(model, name, i);
        if (found.isValid())
            return found;
    }
    return QModelIndex();
}

// The tree as text: name(children...), siblings separated by ','.
QString shape(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex())
{
    // Visits every row, so every folder gets loaded. Parentheses appear only when rowCount is
    // above 0, so empty folders and logs both print as bare names; the initial store gives
    // A(A1(x),y),B,z.
    QStringList parts;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex i = model.index(r, 0, parent);
        QString part = i.data().toString();
        if (model.rowCount(i) > 0)
            part += QLatin1Char('(') + shape(model, i) + QLatin1Char(')');
        parts << part;
    }
    return parts.join(QLatin1Char(','));
}

// True only when the font role holds a font of bold weight; an unset role counts as not bold.
bool isBold(const QModelIndex& index)
{
    const QVariant font = index.data(Qt::FontRole);
    return font.isValid() && font.value<QFont>().weight() == QFont::Bold;
}

// Ways to spoil genuine drag data (magic, token, pid, key: 4 + 8 + 8 + 8 bytes).
enum class Forgery { None, Magic, Token, Pid, UnknownKey, Truncated, Trailing, Empty, Address };

// Changes a copy of genuine drag bytes in one way per Forgery value. The overwriting cases open a
// stream on the array for reading and writing, seek to the field's offset and write over it in
// place, so the length stays the same; the other cases change the length or replace the content.
QByteArray forge(QByteArray bytes, Forgery how)
{
    switch (how) {
    case Forgery::None:
        break;
    case Forgery::Magic:
        // Flips one bit of the first magic byte.
        bytes[0] = char(bytes[0] ^ 0x01);
        break;
    case Forgery::Token:
        // Byte 7 lies inside the token, which spans bytes 4 to 11.
        bytes[7] = char(bytes[7] ^ 0x40);
        break;
    case Forgery::Pid: {
        QDataStream s(&bytes, QIODevice::ReadWrite);
        // Offset 12 skips magic and token; the pid written differs from this process's pid by one.
        s.device()->seek(12);
        s << qint64(QCoreApplication::applicationPid() + 1);
        break;
    }
    case Forgery::UnknownKey: {
        QDataStream s(&bytes, QIODevice::ReadWrite);
        // Offset 20 is the start of the key, after magic, token and pid.
        s.device()->seek(20);
        s << quint64(0x7fffffffffffULL);
        break;
    }
    case Forgery::Truncated:
        bytes.chop(1);
        break;
    case Forgery::Trailing:
        bytes.append('\0');
        break;
    case Forgery::Empty:
        bytes.clear();
        break;
    case Forgery::Address: {
        // A bare 64-bit number, as a drag carrying a node's address would be.
        bytes.clear();
        QDataStream s(&bytes, QIODevice::WriteOnly);
        // The local array's own address gives a pointer-sized value of the right width.
        s << qint64(reinterpret_cast<quintptr>(&bytes));
        break;
    }
    }
    return bytes;
}

} // namespace

// Lets Forgery serve as a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Forgery)

class TestTreeModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // The generic tree over an in-memory store.
    void loadsLazilyOncePerNode();
    void insertRow_data();
    void insertRow();
    void removeRows_data();
    void removeRows();
    void moveRows_data();
    void moveRows();
    void mimeDataNeedsExactlyOneValidIndex();
    void dropMovesOneRowAndReportsFalse_data();
    void dropMovesOneRowAndReportsFalse();
    void forgedDragDataMovesNothing_data();
    void forgedDragDataMovesNothing();
    void dragDataOfOtherTreeOrGoneNodeMovesNothing();
    void flags();
    void currentRowAndAncestorsBold();
    void currentIndexNeverStale();
    void findIndexSkipsFolders();
    void setDataThroughPayload();
    void headerData();
    void idHelpers();

    // The folder and log tree of the program database.
    void folderTreeLoadsEveryModelAndProxyFilters();
    void loadingLeavesTheFileFree();
    void folderShowsCountsLogShowsComment();
    void setValueColumns();
    void editCommentWritesDatabase();
    void moveLogToTopLevelOrOtherModel();
    void moveFolderIntoItsOwnSubtreeRefused();
    void newLogRowAndFolderRow();
    void insertRefusesForeignOrMisplacedChild_data();
    void insertRefusesForeignOrMisplacedChild();
    void removeFolderCascades();
    void failedDeleteKeepsRow();
    void removeFromDbWithoutIdRunsNoStatement();
    void proxySortsFoldersFirst();
    void findIndexWhenFolderAndLogShareId();
    void dragAndDropThroughProxy();
    void payloadMimeData();

private:
    // Generic tree.
    std::unique_ptr<TreeModel> makeFakeTree();
    // Owns the store for one test function; the global store points into it.
    std::unique_ptr<FakeStore> m_store;

    // Program database.
    bool openDatabase();
    // Returns the new model's id, or 0 when the insert fails.
    int addModel(const QString& name);
    // A new folder or log of modelId under parent (an index of the tree or a proxy).
    bool addFolder(int modelId, const QString& name, const QModelIndex& parent = QModelIndex());
    bool addLog(int modelId, const QString& name, const QString& comment,
                const QModelIndex& parent = QModelIndex());
    // Each test function gets its own file inside the fresh temporary directory.
    QString dbPath() const { return m_dir->filePath(QStringLiteral("data.sqlite")); }
    // Reads one value by opening the file by its path rather than through the manager, so checks
    // see what is stored in the file.
    QString sql(const QString& statement) const { return sqlitecli::value(dbPath(), statement); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DatabaseManager> m_db;
    // Taken from m_db and never deleted here; it is cleared before m_db is reset.
    TreeModel* m_tree = nullptr;
};

void TestTreeModel::initTestCase()
{
    // QSignalSpy can only record layoutChanged when its argument types are registered.
    qRegisterMetaType<QList<QPersistentModelIndex>>();
    qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
}

void TestTreeModel::init()
{
    // Fixed start for every test: A(A1(x),y),B,z with ids A 1, A1 2, x 3, y 4, B 5 and z 6.
    m_store = std::make_unique<FakeStore>();
    m_store->rows = {{1, 0, true, "A"}, {2, 1, true, "A1"}, {3, 2, false, "x"},
                     {4, 1, false, "y"}, {5, 0, true, "B"},  {6, 0, false, "z"}};
    store = m_store.get();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestTreeModel::cleanup()
{
    // The order matters: the borrowed tree pointer goes first, the manager closes its file before
    // the directory holding it is removed, and the global pointer is cleared before the store it
    // points at is freed.
    m_tree = nullptr;
    m_db.reset();
    m_dir.reset();
    store = nullptr;
    m_store.reset();
}

std::unique_ptr<TreeModel> TestTreeModel::makeFakeTree()
{
    // Two columns headed Name and Id; the loader reads the global store.
    return std::make_unique<TreeModel>(QStringList{"Name", "Id"}, &fakeLoader);
}

void TestTreeModel::loadsLazilyOncePerNode()
{
    auto tree = makeFakeTree();
    // Building the tree loads nothing. The first rowCount reads the root's children once, and a
    // second call reuses them.
    QCOMPARE(store->loaderCalls, 0);
    QCOMPARE(tree->rowCount(), 3);
    QCOMPARE(store->loads.value(0), 1);
    QCOMPARE(tree->rowCount(), 3);
    QCOMPARE(store->loads.value(0), 1);
    QCOMPARE(store->loaderCalls, 1);

    // A closed folder costs nothing until asked.
    QCOMPARE(store->loads.value(1), 0);
    const QModelIndex a = tree->index(0, 0);
    QCOMPARE(tree->rowCount(a), 2);
    QCOMPARE(store->loads.value(1), 1);
    QCOMPARE(tree->rowCount(a), 2);
    QCOMPARE(store->loads.value(1), 1);

    // A log: asked once, reads nothing, has no rows.
    const QModelIndex z = tree->index(2, 0);
    const int before = store->loaderCalls;
    // Two rowCount calls on the log cost one loader call between them, so an empty answer is kept
    // like any other.
    QCOMPARE(tree->rowCount(z), 0);
    QCOMPARE(tree->rowCount(z), 0);
    QCOMPARE(store->loaderCalls, before + 1);
    // Only the root, id 0, and A, id 1, were read as folders.
    QCOMPARE(store->loads.size(), 2);
    // Only column 0 has children.
    QCOMPARE(tree->rowCount(tree->index(0, 1)), 0);

    // The tester reads the model as soon as it is built, so attaching it earlier would have
    // changed the load counts checked above.
    QAbstractItemModelTester tester(tree.get(), kReport);
    QCOMPARE(shape(*tree), QStringLiteral("A(A1(x),y),B,z"));
}

void TestTreeModel::insertRow_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("failInsert");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("shape");

    // Row -1 appends. The row beyond the end uses 4 at the top, where 3 rows exist and 3 is the
    // last insert position, so it is refused.
    QTest::newRow("append at top") << "" << -1 << false << false << true << "A(A1(x),y),B,z,new";
    QTest::newRow("first at top") << "" << 0 << true << false << true << "new,A(A1(x),y),B,z";
    QTest::newRow("append into folder") << "A" << -1 << false << false << true
                                        << "A(A1(x),y,new),B,z";
    // B has never been asked for its rows before this insert, yet afterwards shows exactly the new
    // row.
    QTest::newRow("into unloaded empty folder") << "B" << 0 << false << false << true
                                                << "A(A1(x),y),B(new),z";
    QTest::newRow("database refuses") << "A" << -1 << false << true << false << "A(A1(x),y),B,z";
    // A log takes no children, so the insert is refused and the store stays the same.
    QTest::newRow("under a log") << "z" << -1 << false << false << false << "A(A1(x),y),B,z";
    QTest::newRow("row beyond the end") << "" << 4 << false << false << false << "A(A1(x),y),B,z";
}

void TestTreeModel::insertRow()
{
    QFETCH(QString, parent);
    QFETCH(int, row);
    QFETCH(bool, folder);
    QFETCH(bool, failInsert);
    QFETCH(bool, result);
    QFETCH(QString, shape);

    auto tree = makeFakeTree();
    QAbstractItemModelTester tester(tree.get(), kReport);
    // Only the size is used, to show that the store grows by exactly one row on success.
    const QStringList storedBefore = store->dump();
    store->failInsert = failInsert;
    QSignalSpy inserted(tree.get(), &QAbstractItemModel::rowsInserted);

    // The payload starts with id 0; the store's insertToDb assigns the real id.
    QCOMPARE(tree->insertRow(row, new FakeData(0, folder, QStringLiteral("new")),
                             byName(*tree, parent)),
             result);
    QCOMPARE(::shape(*tree), shape);
    // One rowsInserted signal per accepted insert, none for a refused one.
    QCOMPARE(inserted.count(), result ? 1 : 0);
    QCOMPARE(store->rows.size(), storedBefore.size() + (result ? 1 : 0));
    if (result) {
        // The row carries the id the database gave it.
        const QModelIndex added = byName(*tree, QStringLiteral("new"));
        // Column 1 shows the id, so the id the store handed out is visible through the model.
        QCOMPARE(added.siblingAtColumn(1).data().toInt(), store->nextId - 1);
    }
}

void TestTreeModel::removeRows_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("failingIds");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QStringList>("stored");

    // Every row as dump writes them, for the cases that change nothing.
    const QStringList all{"1:0:A", "2:1:A1", "3:2:x", "4:1:y", "5:0:B", "6:0:z"};
    QTest::newRow("folder with its subtree") << "" << 0 << 1 << QList<int>() << true << "B,z"
                                             << QStringList{"5:0:B", "6:0:z"};
    QTest::newRow("two rows") << "" << 1 << 2 << QList<int>() << true << "A(A1(x),y)"
                              << QStringList{"1:0:A", "2:1:A1", "3:2:x", "4:1:y"};
    // Removing x leaves A1 as an empty folder, printed without parentheses.
    QTest::newRow("nested log") << "A1" << 0 << 1 << QList<int>() << true << "A(A1,y),B,z"
                                << QStringList{"1:0:A", "2:1:A1", "4:1:y", "5:0:B", "6:0:z"};
    // Zero rows is a success that changes nothing.
    QTest::newRow("zero rows") << "" << 1 << 0 << QList<int>() << true << "A(A1(x),y),B,z" << all;
    // Rows 2 and 3 at the top, where only rows 0 to 2 exist, so the range runs past the end and
    // nothing goes.
    QTest::newRow("beyond the children") << "" << 2 << 2 << QList<int>() << false
                                         << "A(A1(x),y),B,z" << all;
    QTest::newRow("negative row") << "" << -1 << 1 << QList<int>() << false << "A(A1(x),y),B,z"
                                  << all;
    // Id 1 is A; its refused delete keeps A and its whole subtree.
    QTest::newRow("delete refused") << "" << 0 << 1 << QList<int>{1} << false << "A(A1(x),y),B,z"
                                    << all;
    // Rows go one by one; the first refused delete stops there and that row stays.
    QTest::newRow("second of three refused") << "" << 0 << 3 << QList<int>{5} << false << "B,z"
                                             << QStringList{"5:0:B", "6:0:z"};
}

void TestTreeModel::removeRows()
{
    QFETCH(QString, parent);
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(QList<int>, failingIds);
    QFETCH(bool, result);
    QFETCH(QString, shape);
    QFETCH(QStringList, stored);

    auto tree = makeFakeTree();
    QAbstractItemModelTester tester(tree.get(), kReport);
    // Ids listed in the data make removeFromDb refuse those rows.
    for (int id : failingIds)
        store->failRemove.insert(id);
    QCOMPARE(tree->removeRows(row, count, byName(*tree, parent)), result);
    QCOMPARE(::shape(*tree), shape);
    QCOMPARE(store->dump(), stored);
}

void TestTreeModel::moveRows_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<int>("destinationRow");
    QTest::addColumn<bool>("failMove");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("shape");

    // Starting shape, expected after every refused move.
    const QString same = QStringLiteral("A(A1(x),y),B,z");
    // Destination row -1 appends into B.
    QTest::newRow("log into folder") << "z" << 1 << "B" << -1 << false << true << "A(A1(x),y),B(z)";
    // A1 goes first at the top level and takes x with it.
    QTest::newRow("folder to top, first") << "A1" << 1 << "" << 0 << false << true
                                          << "A1(x),A(y),B,z";
    // x leaves A1 and lands at row 1 of A, between A1 and y.
    QTest::newRow("nested log into other folder") << "x" << 1 << "A" << 1 << false << true
                                                  << "A(A1,x,y),B,z";
    // Only single-row moves are accepted.
    QTest::newRow("two rows") << "A" << 2 << "B" << -1 << false << false << same;
    // A move inside the same parent is refused even to another position.
    QTest::newRow("within own parent") << "B" << 1 << "" << 0 << false << false << same;
    QTest::newRow("onto itself") << "A" << 1 << "A" << -1 << false << false << same;
    QTest::newRow("into own child") << "A" << 1 << "A1" << -1 << false << false << same;
    QTest::newRow("under a log") << "z" << 1 << "y" << -1 << false << false << same;
    QTest::newRow("payload refuses") << "z" << 1 << "B" << -1 << true << false << same;
    // A has 2 children, so row 3 lies past the append position 2.
    QTest::newRow("row beyond the end") << "z" << 1 << "A" << 3 << false << false << same;
}

void TestTreeModel::moveRows()
{
    QFETCH(QString, source);
    QFETCH(int, count);
    QFETCH(QString, destination);
    QFETCH(int, destinationRow);
    QFETCH(bool, failMove);
    QFETCH(bool, result);
    QFETCH(QString, shape);

    auto tree = makeFakeTree();
    QAbstractItemModelTester tester(tree.get(), kReport);
    store->failMove = failMove;
    const QStringList storedBefore = store->dump();
    // Every source name exists in the starting tree.
    const QModelIndex moved = byName(*tree, source);
    QVERIFY(moved.isValid());
    QCOMPARE(tree->moveRows(moved.parent(), moved.row(), count, byName(*tree, destination),
                            destinationRow),
             result);
    QCOMPARE(::shape(*tree), shape);
    // A refused move leaves every parent field in the store as it was.
    if (!result) {
        QCOMPARE(store->dump(), storedBefore);
    } else {
        // Looked up again, because the old index pointed at the row's former position.
        const int id = byName(*tree, source).siblingAtColumn(1).data().toInt();
        // The top level is parent id 0 in the store.
        const int parentId = destination.isEmpty()
                                 ? 0
                                 : byName(*tree, destination).siblingAtColumn(1).data().toInt();
        QCOMPARE(store->rows.at(store->indexOf(id)).parent, parentId);
    }
}

void TestTreeModel::mimeDataNeedsExactlyOneValidIndex()
{
    auto tree = makeFakeTree();
    // Two rows, an invalid index or no index at all each give no drag data.
    QVERIFY(!tree->mimeData({tree->index(0, 0), tree->index(1, 0)}));
    QVERIFY(!tree->mimeData({QModelIndex()}));
    QVERIFY(!tree->mimeData({}));
    // One valid row gives drag data in the tree's single format.
    std::unique_ptr<QMimeData> data(tree->mimeData({tree->index(2, 0)}));
    QVERIFY(data);
    QCOMPARE(data->formats(), QStringList{"application/x-zevikadrel-treeview"});
    QCOMPARE(tree->mimeTypes(), QStringList{"application/x-zevikadrel-treeview"});
    // Moving is the only drop action offered.
    QCOMPARE(tree->supportedDropActions(), Qt::MoveAction);
}

void TestTreeModel::dropMovesOneRowAndReportsFalse_data()
{
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("shape");

    // Starting shape, expected whenever a drop is refused.
    const QString same = QStringLiteral("A(A1(x),y),B,z");
    // A folder target with row -1 appends into it, so z ends after y.
    QTest::newRow("onto a folder") << "z" << int(Qt::MoveAction) << -1 << -1 << "A" << false
                                   << "A(A1(x),y,z),B";
    // Row 1 of A puts z between A1 and y.
    QTest::newRow("between rows of a folder") << "z" << int(Qt::MoveAction) << 1 << 0 << "A"
                                              << false << "A(A1(x),z,y),B";
    // An invalid parent with row -1 appends at the top level, taking x out of A1.
    QTest::newRow("empty area") << "x" << int(Qt::MoveAction) << -1 << -1 << "" << false
                                << "A(A1,y),B,z,x";
    // The ignore action is accepted with true and moves nothing.
    QTest::newRow("ignore action") << "z" << int(Qt::IgnoreAction) << -1 << -1 << "A" << true
                                   << same;
    // Drops aimed at column 1 are refused.
    QTest::newRow("column 1") << "z" << int(Qt::MoveAction) << -1 << 1 << "A" << false << same;
    QTest::newRow("folder into its own subfolder")
        << "A" << int(Qt::MoveAction) << -1 << -1 << "A1" << false << same;
    QTest::newRow("folder onto itself") << "A" << int(Qt::MoveAction) << -1 << -1 << "A" << false
                                        << same;
    QTest::newRow("onto a log") << "z" << int(Qt::MoveAction) << -1 << -1 << "y" << false << same;
    // z is already at the top level, so a drop at row 0 there is a move within its own parent and
    // is refused.
    QTest::newRow("within its own parent") << "z" << int(Qt::MoveAction) << 0 << 0 << "" << false
                                           << same;
}

void TestTreeModel::dropMovesOneRowAndReportsFalse()
{
    QFETCH(QString, dragged);
    QFETCH(int, action);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, target);
    QFETCH(bool, result);
    QFETCH(QString, shape);

    auto tree = makeFakeTree();
    QAbstractItemModelTester tester(tree.get(), kReport);
    std::unique_ptr<QMimeData> data(tree->mimeData({byName(*tree, dragged)}));
    QVERIFY(data);
    const QModelIndex parent = byName(*tree, target);
    // A case expects a move exactly when its expected shape differs from the starting one, and
    // canDropMimeData must agree.
    const bool moves = shape != ::shape(*tree);
    // canDropMimeData is checked only for move actions aimed at column 0 or -1; the ignore and
    // column-1 cases go straight to dropMimeData.
    if (action == Qt::MoveAction && column < 1)
        QCOMPARE(tree->canDropMimeData(data.get(), Qt::MoveAction, row, column, parent), moves);
    // Move cases expect false here even when the row moved; only the shape shows whether it did.
    QCOMPARE(tree->dropMimeData(data.get(), Qt::DropAction(action), row, column, parent), result);
    QCOMPARE(::shape(*tree), shape);
}

void TestTreeModel::forgedDragDataMovesNothing_data()
{
    QTest::addColumn<Forgery>("forgery");
    QTest::newRow("genuine") << Forgery::None;
    QTest::newRow("wrong magic") << Forgery::Magic;
    QTest::newRow("another run's token") << Forgery::Token;
    QTest::newRow("another process") << Forgery::Pid;
    QTest::newRow("no such node") << Forgery::UnknownKey;
    QTest::newRow("truncated") << Forgery::Truncated;
    QTest::newRow("trailing bytes") << Forgery::Trailing;
    QTest::newRow("empty") << Forgery::Empty;
    QTest::newRow("bare address") << Forgery::Address;
}

void TestTreeModel::forgedDragDataMovesNothing()
{
    QFETCH(Forgery, forgery);
    auto tree = makeFakeTree();
    QAbstractItemModelTester tester(tree.get(), kReport);
    // Genuine bytes for z come from the tree itself before one forge case changes them.
    std::unique_ptr<QMimeData> genuine(tree->mimeData({byName(*tree, QStringLiteral("z"))}));
    QMimeData data;
    // The test's mime data carries only the tree's own format.
    data.setData(TreeModel::MimeType, forge(genuine->data(TreeModel::MimeType), forgery));
    const QModelIndex target = byName(*tree, QStringLiteral("B"));
    const bool genuineData = forgery == Forgery::None;

    // Only unchanged bytes may be accepted as a drop onto B.
    QCOMPARE(tree->canDropMimeData(&data, Qt::MoveAction, -1, -1, target), genuineData);
    // Even the genuine drop returns false; the shape below tells whether z moved.
    QVERIFY(!tree->dropMimeData(&data, Qt::MoveAction, -1, -1, target));
    QCOMPARE(shape(*tree), genuineData ? QStringLiteral("A(A1(x),y),B(z)")
                                       : QStringLiteral("A(A1(x),y),B,z"));
}

void TestTreeModel::dragDataOfOtherTreeOrGoneNodeMovesNothing()
{
    auto tree = makeFakeTree();
    auto other = makeFakeTree();
    QAbstractItemModelTester tester(tree.get(), kReport);
    const QString same = QStringLiteral("A(A1(x),y),B,z");
    const QModelIndex b = byName(*tree, QStringLiteral("B"));

    // A node of another tree in this program.
    std::unique_ptr<QMimeData> foreign(other->mimeData({byName(*other, QStringLiteral("z"))}));
    // Both trees show the same rows with the same ids, yet the other tree's drag is refused and
    // neither tree changes.
    QVERIFY(!tree->canDropMimeData(foreign.get(), Qt::MoveAction, -1, -1, b));
    QVERIFY(!tree->dropMimeData(foreign.get(), Qt::MoveAction, -1, -1, b));
    QCOMPARE(shape(*tree), same);
    QCOMPARE(shape(*other), same);

    // A node removed while its drag data still exists.
    std::unique_ptr<QMimeData> gone(tree->mimeData({byName(*tree, QStringLiteral("x"))}));
    // Removing x also removes it from the store, so the drag data outlives its node.
    const QModelIndex x = byName(*tree, QStringLiteral("x"));
    QVERIFY(tree->removeRows(x.row(), 1, x.parent()));
    QVERIFY(!tree->canDropMimeData(gone.get(), Qt::MoveAction, -1, -1, b));
    QVERIFY(!tree->dropMimeData(gone.get(), Qt::MoveAction, -1, -1, b));
    QCOMPARE(shape(*tree), QStringLiteral("A(A1,y),B,z"));

    // Every node is new after a refresh: older drag data names none of them.
    std::unique_ptr<QMimeData> before(tree->mimeData({byName(*tree, QStringLiteral("z"))}));
    // refresh rebuilds every node from the store, so the drag data taken just before names none of
    // them.
    tree->refresh();
    QVERIFY(!tree->dropMimeData(before.get(), Qt::MoveAction, -1, -1,
                                byName(*tree, QStringLiteral("B"))));
    QCOMPARE(shape(*tree), QStringLiteral("A(A1,y),B,z"));
}

void TestTreeModel::flags()
{
    auto tree = makeFakeTree();
    // The invalid index is the top level: it takes drops but cannot be selected, edited or
    // dragged.
    QCOMPARE(tree->flags(QModelIndex()), Qt::ItemIsDropEnabled);
    const QModelIndex z = byName(*tree, QStringLiteral("z"));
    QCOMPARE(tree->flags(z), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable
                                 | Qt::ItemIsDragEnabled);
    const QModelIndex a = byName(*tree, QStringLiteral("A"));
    // A folder adds drop-enabled to a log's flags; column 1 of any row is only selectable and
    // enabled.
    QCOMPARE(tree->flags(a), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable
                                 | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    QCOMPARE(tree->flags(a.siblingAtColumn(1)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

void TestTreeModel::currentRowAndAncestorsBold()
{
    auto tree = makeFakeTree();
    QAbstractItemModelTester tester(tree.get(), kReport);
    // setCurrentIndex reports the change of bold rows with one layoutChanged per call.
    QSignalSpy layout(tree.get(), &QAbstractItemModel::layoutChanged);
    tree->setCurrentIndex(byName(*tree, QStringLiteral("x")));
    QCOMPARE(layout.count(), 1);
    QCOMPARE(tree->getCurrentIndex(), byName(*tree, QStringLiteral("x")));
    // The current row and every ancestor of it are bold; rows outside that chain are not.
    for (const char* name : {"A", "A1", "x"})
        QVERIFY2(isBold(byName(*tree, QString::fromLatin1(name))), name);
    for (const char* name : {"y", "B", "z"})
        QVERIFY2(!isBold(byName(*tree, QString::fromLatin1(name))), name);

    // The current row follows its move.
    const QModelIndex x = byName(*tree, QStringLiteral("x"));
    // Moves x to row 0 of B, so B becomes its only bold ancestor.
    QVERIFY(tree->moveRows(x.parent(), x.row(), 1, byName(*tree, QStringLiteral("B")), 0));
    QCOMPARE(tree->getCurrentIndex().data().toString(), QStringLiteral("x"));
    QVERIFY(isBold(byName(*tree, QStringLiteral("B"))));
    QVERIFY(!isBold(byName(*tree, QStringLiteral("A"))));
    QVERIFY(!isBold(byName(*tree, QStringLiteral("A1"))));

    // Clearing the current index sends a second layoutChanged and makes x plain again.
    tree->setCurrentIndex(QModelIndex());
    QCOMPARE(layout.count(), 2);
    QVERIFY(!isBold(byName(*tree, QStringLiteral("x"))));
}

void TestTreeModel::currentIndexNeverStale()
{
    auto tree = makeFakeTree();
    QAbstractItemModelTester tester(tree.get(), kReport);

    // Removing the current row (with its folder).
    tree->setCurrentIndex(byName(*tree, QStringLiteral("x")));
    // Row 0 is A, whose subtree holds the current row x.
    QVERIFY(tree->removeRows(0, 1));
    QVERIFY(!tree->getCurrentIndex().isValid());
    for (int r = 0; r < tree->rowCount(); ++r)
        QVERIFY(!isBold(tree->index(r, 0)));
    QCOMPARE(shape(*tree), QStringLiteral("B,z"));

    // A rebuilt tree has new nodes: the former current index names none of them.
    tree->setCurrentIndex(byName(*tree, QStringLiteral("z")));
    QVERIFY(isBold(byName(*tree, QStringLiteral("z"))));
    tree->refresh();
    QVERIFY(!tree->getCurrentIndex().isValid());
    QVERIFY(!isBold(byName(*tree, QStringLiteral("z"))));
    // With no current row, getFileId of the current index is 0.
    QCOMPARE(tree->getFileId(tree->getCurrentIndex()), 0);
}

void TestTreeModel::findIndexSkipsFolders()
{
    auto tree = makeFakeTree();
    QAbstractItemModelTester tester(tree.get(), kReport);
    // findIndex matches a log's id and gives an index of the tree itself.
    const QModelIndex x = tree->findIndex(3);
    QVERIFY(x.isValid());
    QCOMPARE(x.data().toString(), QStringLiteral("x"));
    QCOMPARE(x.model(), tree.get());
    QVERIFY(!tree->findIndex(2).isValid()); // only a folder has id 2
    QVERIFY(!tree->findIndex(99).isValid());

    // It loads the folders on the way.
    auto fresh = makeFakeTree();
    QVERIFY(fresh->findIndex(3).isValid());
    QVERIFY(store->loads.value(2) >= 1);
}

void TestTreeModel::setDataThroughPayload()
{
    auto tree = makeFakeTree();
    QAbstractItemModelTester tester(tree.get(), kReport);
    QSignalSpy changed(tree.get(), &QAbstractItemModel::dataChanged);
    const QModelIndex y = byName(*tree, QStringLiteral("y"));
    // Only the edit role, setData's default, is written; a display-role write is refused without a
    // signal.
    QVERIFY(!tree->setData(y, QStringLiteral("w"), Qt::DisplayRole));
    QCOMPARE(changed.count(), 0);
    QVERIFY(tree->setData(y, QStringLiteral("w")));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(y.data().toString(), QStringLiteral("w"));
    QCOMPARE(store->rows.at(store->indexOf(4)).name, QStringLiteral("w"));

    // A refused write sends no dataChanged and keeps the shown name.
    store->failSet = true;
    QVERIFY(!tree->setData(y, QStringLiteral("v")));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(y.data().toString(), QStringLiteral("w"));
}

void TestTreeModel::headerData()
{
    auto tree = makeFakeTree();
    QCOMPARE(tree->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(tree->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Id"));
    // Columns outside 0 and 1, vertical headers and roles other than display all give an invalid
    // variant.
    QVERIFY(!tree->headerData(2, Qt::Horizontal).isValid());
    QVERIFY(!tree->headerData(-1, Qt::Horizontal).isValid());
    QVERIFY(!tree->headerData(0, Qt::Vertical).isValid());
    QVERIFY(!tree->headerData(0, Qt::Horizontal, Qt::EditRole).isValid());
    QCOMPARE(tree->columnCount(), 2);
}

void TestTreeModel::idHelpers()
{
    auto tree = makeFakeTree();
    const QModelIndex a1 = byName(*tree, QStringLiteral("A1"));
    const QModelIndex x = byName(*tree, QStringLiteral("x"));
    const QModelIndex z = byName(*tree, QStringLiteral("z"));
    // getFolderId gives a folder's own id, or for a log the id of its parent folder; top-level
    // logs and the invalid index give 0.
    QCOMPARE(tree->getFolderId(a1), 2);
    QCOMPARE(tree->getFolderId(x), 2);
    QCOMPARE(tree->getFolderId(z), 0);
    QCOMPARE(tree->getFolderId(QModelIndex()), 0);
    // getFileId gives a log's id, and 0 for folders and for the invalid index.
    QCOMPARE(tree->getFileId(x), 3);
    QCOMPARE(tree->getFileId(a1), 0);
    QCOMPARE(tree->getFileId(QModelIndex()), 0);
    QVERIFY(tree->isFolder(a1));
    QVERIFY(!tree->isFolder(x));
    // The invalid index counts as a folder, the top level.
    QVERIFY(tree->isFolder(QModelIndex()));
    // The fake tree's rows report model id 0.
    QCOMPARE(tree->getModelId(x), 0);

    // Indexes of a filter over the tree are mapped onto it.
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(tree.get());
    const QModelIndex proxyX = byName(proxy, QStringLiteral("x"));
    QCOMPARE(tree->getFileId(proxyX), 3);
    QCOMPARE(tree->getFolderId(proxyX), 2);
    QVERIFY(!tree->isFolder(proxyX));
    // An index of an unrelated model is none of the tree's rows.
    QStandardItemModel unrelated(2, 2);
    QCOMPARE(tree->getFileId(unrelated.index(1, 1)), 0);
    QVERIFY(!tree->isFolder(unrelated.index(1, 1)));
    // The unrelated index also names no parent here, so nothing is removed.
    QVERIFY(!tree->removeRows(0, 1, unrelated.index(0, 0)));
    QCOMPARE(shape(*tree), QStringLiteral("A(A1(x),y),B,z"));
}

// ---------------------------------------------------------------------------------
// The folder and log tree of the program database.

bool TestTreeModel::openDatabase()
{
    // Makes a new manager each call. The folder tree is taken only after the file is opened and
    // its tables set up; false when either step fails or no tree is given.
    m_db = std::make_unique<DatabaseManager>();
    if (!m_db->openDB(dbPath()) || !m_db->initializeDB())
        return false;
    m_tree = m_db->getFoldersModel();
    return m_tree != nullptr;
}

int TestTreeModel::addModel(const QString& name)
{
    QSqlQuery q(m_db->database());
    // Only the name is bound; filename, the two numeric columns and description get fixed values.
    q.prepare(QStringLiteral("INSERT INTO models (filename, name, rx1, rx2, description) "
                             "VALUES ('', ?, 0, 0, '')"));
    q.addBindValue(name);
    return q.exec() ? q.lastInsertId().toInt() : 0;
}

bool TestTreeModel::addFolder(int modelId, const QString& name, const QModelIndex& parent)
{
    // Id 0 marks a payload not yet stored, and insertRow has the database assign one. A folder
    // takes no comment and no date.
    return m_tree->insertRow(-1, new ModelFolderTree(0, true, modelId, name, QString(), QDateTime()),
                             parent);
}

bool TestTreeModel::addLog(int modelId, const QString& name, const QString& comment,
                           const QModelIndex& parent)
{
    // A fixed date-time with milliseconds, so tests can compare stored and shown forms of one
    // known value; it is shown as 2023.04.05 06:07.
    const QDateTime when(QDate(2023, 4, 5), QTime(6, 7, 8, 9));
    return m_tree->insertRow(-1, new ModelFolderTree(0, false, modelId, name, comment, when),
                             parent);
}

void TestTreeModel::folderTreeLoadsEveryModelAndProxyFilters()
{
    QVERIFY(openDatabase());
    // Two models, so rows of both and a log of none can be stored together.
    const int m1 = addModel(QStringLiteral("Heli"));
    const int m2 = addModel(QStringLiteral("Glider"));
    // Rows stored behind the tree's back (another program run) appear after a refresh.
    QVERIFY(sqlitecli::exec(dbPath(),
        QStringLiteral("INSERT INTO folders (id, parentId, modelId, name) VALUES (1, NULL, %1, 'F1');"
                       "INSERT INTO folders (id, parentId, modelId, name) VALUES (2, 1, %1, 'F1a');"
                       "INSERT INTO folders (id, parentId, modelId, name) VALUES (3, NULL, %2, 'G1');"
                       "INSERT INTO logs (modelId, folderId, filename, lengthms, comment) "
                       "VALUES (%1, 2, 'deep', 0, '');"
                       "INSERT INTO logs (modelId, folderId, filename, lengthms, comment) "
                       "VALUES (%2, NULL, 'top', 0, '');"
                       "INSERT INTO logs (modelId, folderId, filename, lengthms, comment) "
                       "VALUES (NULL, NULL, 'orphan', 0, '');")
            .arg(m1).arg(m2)));
    // The rows were written by path, outside the manager, so only a reload shows them.
    m_tree->refresh();
    QAbstractItemModelTester tester(m_tree, kReport);
    // Every model's top level; a log without model is skipped.
    QCOMPARE(shape(*m_tree), QStringLiteral("F1(F1a(deep)),G1,top"));

    ModelProxyModel proxy;
    // The filter starts with model -1 and passes no rows until a model is chosen.
    QCOMPARE(proxy.getModel(), -1);
    proxy.setSourceModel(m_tree);
    QAbstractItemModelTester proxyTester(&proxy, kReport);
    QCOMPARE(shape(proxy), QString());
    proxy.setModel(m1);
    QCOMPARE(shape(proxy), QStringLiteral("F1(F1a(deep))"));
    proxy.setModel(m2);
    QCOMPARE(shape(proxy), QStringLiteral("G1,top"));
    // getModelId gives m2 for an index of the filter but 0 for the tree's own first row, F1.
    QCOMPARE(m_tree->getModelId(proxy.index(0, 0)), m2);
    QCOMPARE(m_tree->getModelId(m_tree->index(0, 0)), 0);

    // Rows added through the filter land in the tree and pass it.
    QVERIFY(addLog(m2, QStringLiteral("new"), QString(), proxy.index(0, 0)));
    QCOMPARE(shape(proxy), QStringLiteral("G1(new),top"));
}

namespace {
// Points at a list only around the reopen in loadingLeavesTheFileFree.
QStringList* capturedMessages = nullptr;
// Records every message text while a list is set and drops messages otherwise.
void captureMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (capturedMessages)
        capturedMessages->append(text);
}
} // namespace

void TestTreeModel::loadingLeavesTheFileFree()
{
    // The program's tree keeps its statements prepared from one folder to the next;
    // between loads they must hold no lock of the file and must read it as it is now.
    QVERIFY(openDatabase());
    const int m = addModel(QStringLiteral("Heli"));
    QVERIFY(sqlitecli::exec(dbPath(), QStringLiteral(
        "INSERT INTO folders (id, parentId, modelId, name) VALUES (1, NULL, %1, 'F');"
        "INSERT INTO folders (id, parentId, modelId, name) VALUES (2, 1, %1, 'S');"
        "INSERT INTO logs (modelId, folderId, filename, lengthms, comment) VALUES (%1, 2, 'a', 0, '');"
        "INSERT INTO logs (modelId, folderId, filename, lengthms, comment) VALUES (%1, 1, 'b', 0, '');")
        .arg(m)));
    m_tree->refresh();
    QCOMPARE(shape(*m_tree), QStringLiteral("F(S(a),b)"));

    // Another program writes right after every folder was read.
    QVERIFY(sqlitecli::exec(dbPath(), QStringLiteral(
        "INSERT INTO logs (modelId, folderId, filename, lengthms, comment) VALUES (%1, 2, 'c', 0, '');"
        "INSERT INTO folders (id, parentId, modelId, name) VALUES (3, NULL, %1, 'G');")
        .arg(m)));
    // A refresh reads the file again: the new log in S and the new top-level folder G both show.
    m_tree->refresh();
    QCOMPARE(shape(*m_tree), QStringLiteral("F(S(a,c),b),G"));

    // The statements go with the tree, before the connection: no warning of a
    // connection still in use when the manager opens another file or ends.
    QStringList messages;
    capturedMessages = &messages;
    // The previous handler is kept and put back before any check, so a failing check cannot leave
    // the capture installed.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    const bool reopened = m_db->openDB(m_dir->filePath(QStringLiteral("other.sqlite")))
                          && m_db->initializeDB();
    m_tree = reopened ? m_db->getFoldersModel() : nullptr;
    const QString otherShape = m_tree ? shape(*m_tree) : QStringLiteral("<no tree>");
    // The borrowed pointer is dropped before the manager that gave it goes.
    m_tree = nullptr;
    m_db.reset();
    qInstallMessageHandler(previous);
    capturedMessages = nullptr;
    QVERIFY(reopened);
    // The other file is new and empty, so its tree has no rows.
    QCOMPARE(otherShape, QString());
    QCOMPARE(messages, QStringList());
}

void TestTreeModel::folderShowsCountsLogShowsComment()
{
    QVERIFY(openDatabase());
    QAbstractItemModelTester tester(m_tree, kReport);
    const int m = addModel(QStringLiteral("Heli"));
    QVERIFY(addFolder(m, QStringLiteral("F")));
    const QModelIndex f = m_tree->index(0, 0);
    // Column 1 of a folder counts its direct subfolders and logs.
    QCOMPARE(f.siblingAtColumn(1).data().toString(), QStringLiteral("(0 folders, 0 logs)"));
    QSignalSpy changed(m_tree, &QAbstractItemModel::dataChanged);
    QVERIFY(addFolder(m, QStringLiteral("s1"), f));
    QVERIFY(addFolder(m, QStringLiteral("s2"), f));
    // Leading and trailing blanks, a blank line, a tab and a CRLF, to see how the shown comment is
    // collapsed while the stored one stays exact.
    const QString comment = QStringLiteral("  first line\n\nsecond  \t line \r\n");
    QVERIFY(addLog(m, QStringLiteral("l1"), comment, f));
    QVERIFY(addLog(m, QStringLiteral("l2"), QString(), f));
    QVERIFY(addLog(m, QStringLiteral("l3"), QString(), f));
    QCOMPARE(f.siblingAtColumn(1).data().toString(), QStringLiteral("(2 folders, 3 logs)"));
    // Views learn of the new counts.
    QVERIFY(changed.count() >= 5);

    const QModelIndex l1 = byName(*m_tree, QStringLiteral("l1"));
    // Runs of whitespace become one space and both ends are trimmed.
    QCOMPARE(l1.siblingAtColumn(1).data().toString(), QStringLiteral("first line second line"));
    // Column 2 shows the date to the minute; the seconds and milliseconds of the fixed time are
    // not shown.
    QCOMPARE(l1.siblingAtColumn(2).data().toString(), QStringLiteral("2023.04.05 06:07"));
    // Folders show no date.
    QCOMPARE(f.siblingAtColumn(2).data().toString(), QString());
    QCOMPARE(m_tree->headerData(0, Qt::Horizontal).toString(), QStringLiteral("File"));
    QCOMPARE(m_tree->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Details"));
    QCOMPARE(m_tree->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Date"));
    QVERIFY(!m_tree->headerData(3, Qt::Horizontal).isValid());

    // User role by column: id, folder flag, model id; column 3 is no column of the model,
    // the payload gives the comment as stored.
    QCOMPARE(l1.data(Qt::UserRole).toInt(), m_tree->getFileId(l1));
    QCOMPARE(l1.siblingAtColumn(1).data(Qt::UserRole).toBool(), false);
    QCOMPARE(f.siblingAtColumn(1).data(Qt::UserRole).toBool(), true);
    QCOMPARE(l1.siblingAtColumn(2).data(Qt::UserRole).toInt(), m);
    auto* node = m_tree->getItem(l1);
    QCOMPARE(node->itemData()->getUserValue(ModelFolderTree::CommentValue).toString(), comment);
    // The SQL builds the expected text with char() so control characters need no escaping;
    // SQLite's = yields 1 when both sides match.
    QCOMPARE(sql(QStringLiteral("SELECT comment = char(32,32) || 'first line' || char(10,10) || "
                                "'second  ' || char(9) || ' line ' || char(13,10) FROM logs "
                                "WHERE filename = 'l1'")),
             QStringLiteral("1"));
}

void TestTreeModel::setValueColumns()
{
    QVERIFY(openDatabase());
    const int m = addModel(QStringLiteral("Heli"));
    QVERIFY(addFolder(m, QStringLiteral("F")));
    QVERIFY(addLog(m, QStringLiteral("L"), QStringLiteral("c")));
    TreeItemData* folder = m_tree->getItem(byName(*m_tree, QStringLiteral("F")))->itemData();
    TreeItemData* log = m_tree->getItem(byName(*m_tree, QStringLiteral("L")))->itemData();
    // Folders have no writable column 1; column 2 and negative columns are refused for both kinds.
    QVERIFY(!folder->setValue(1, QStringLiteral("no comments on folders")));
    QVERIFY(!folder->setValue(2, QStringLiteral("x")));
    QVERIFY(!log->setValue(2, QStringLiteral("x")));
    QVERIFY(!log->setValue(-1, QStringLiteral("x")));
    QVERIFY(folder->setValue(0, QStringLiteral("F renamed")));
    QVERIFY(log->setValue(0, QStringLiteral("L renamed")));
    // Both renames reach the file, and the log's comment stays as it was.
    QCOMPARE(sql(QStringLiteral("SELECT name FROM folders")), QStringLiteral("F renamed"));
    QCOMPARE(sql(QStringLiteral("SELECT filename || '|' || comment FROM logs")),
             QStringLiteral("L renamed|c"));

    // A rename the database refuses leaves the shown name as it was.
    QVERIFY(sqlitecli::exec(dbPath(), QStringLiteral(
        "CREATE TRIGGER no_rename BEFORE UPDATE OF name ON folders BEGIN SELECT RAISE(ABORT, 'no'); END")));
    // The trigger aborts every update of a folder's name, so this rename fails in the database.
    const QModelIndex f = byName(*m_tree, QStringLiteral("F renamed"));
    QVERIFY(!m_tree->setData(f, QStringLiteral("other")));
    QCOMPARE(f.data().toString(), QStringLiteral("F renamed"));
}

void TestTreeModel::editCommentWritesDatabase()
{
    QVERIFY(openDatabase());
    QAbstractItemModelTester tester(m_tree, kReport);
    const int m = addModel(QStringLiteral("Heli"));
    QVERIFY(addLog(m, QStringLiteral("L"), QStringLiteral("old")));
    const QModelIndex details = m_tree->index(0, 1);
    // Column 1 is not editable in views, but the edit role writes it.
    QVERIFY(!(m_tree->flags(details) & Qt::ItemIsEditable));
    QVERIFY(m_tree->setData(details, QStringLiteral("new\ncomment")));
    // The stored comment keeps its line break.
    QCOMPARE(sql(QStringLiteral("SELECT comment = 'new' || char(10) || 'comment' FROM logs")),
             QStringLiteral("1"));
    // The shown comment joins the lines with a space.
    QCOMPARE(details.data().toString(), QStringLiteral("new comment"));
    QVERIFY(m_tree->setData(m_tree->index(0, 0), QStringLiteral("renamed.log")));
    QCOMPARE(sql(QStringLiteral("SELECT filename FROM logs")), QStringLiteral("renamed.log"));

    // Renamed through the model browser's filter, which sorts by name.
    QVERIFY(addLog(m, QStringLiteral("b.log"), QString()));
    ModelProxyModel proxy;
    proxy.setSourceModel(m_tree);
    proxy.setModel(m);
    QAbstractItemModelTester proxyTester(&proxy, kReport);
    // Sorts by column 0, the name.
    proxy.sort(0);
    QCOMPARE(shape(proxy), QStringLiteral("b.log,renamed.log"));
    // Row 1 is renamed.log; once renamed it sorts first.
    QVERIFY(proxy.setData(proxy.index(1, 0), QStringLiteral("a.log")));
    QCOMPARE(shape(proxy), QStringLiteral("a.log,b.log"));
    // Stored names in id order: the first log, renamed.log before, is now a.log.
    QCOMPARE(sql(QStringLiteral("SELECT group_concat(filename) FROM (SELECT filename FROM logs "
                                "ORDER BY id)")),
             QStringLiteral("a.log,b.log"));
}

void TestTreeModel::moveLogToTopLevelOrOtherModel()
{
    QVERIFY(openDatabase());
    QAbstractItemModelTester tester(m_tree, kReport);
    const int m1 = addModel(QStringLiteral("Heli"));
    const int m2 = addModel(QStringLiteral("Glider"));
    QVERIFY(addFolder(m1, QStringLiteral("F")));
    QVERIFY(addFolder(m2, QStringLiteral("G")));
    QVERIFY(addLog(m1, QStringLiteral("L"), QString(), byName(*m_tree, QStringLiteral("F"))));
    // folderId holds F's id.
    QCOMPARE(sql(QStringLiteral("SELECT folderId FROM logs")),
             sql(QStringLiteral("SELECT id FROM folders WHERE name = 'F'")));

    QModelIndex l = byName(*m_tree, QStringLiteral("L"));
    // L belongs to Heli and G to Glider, so the move is refused and the index l stays valid for
    // the next move.
    QVERIFY(!m_tree->moveRows(l.parent(), l.row(), 1, byName(*m_tree, QStringLiteral("G")), 0));
    QCOMPARE(shape(*m_tree), QStringLiteral("F(L),G"));

    QVERIFY(m_tree->moveRows(l.parent(), l.row(), 1, QModelIndex(), -1));
    QCOMPARE(shape(*m_tree), QStringLiteral("F,G,L"));
    // A top-level log stores NULL as folderId.
    QCOMPARE(sql(QStringLiteral("SELECT coalesce(folderId, 'NULL') FROM logs")), QStringLiteral("NULL"));

    // The same after a reload from the database.
    m_tree->refresh();
    QCOMPARE(shape(*m_tree), QStringLiteral("F,G,L"));
}

void TestTreeModel::moveFolderIntoItsOwnSubtreeRefused()
{
    QVERIFY(openDatabase());
    QAbstractItemModelTester tester(m_tree, kReport);
    const int m = addModel(QStringLiteral("Heli"));
    QVERIFY(addFolder(m, QStringLiteral("F")));
    QVERIFY(addFolder(m, QStringLiteral("F1"), byName(*m_tree, QStringLiteral("F"))));
    QVERIFY(addFolder(m, QStringLiteral("F2"), byName(*m_tree, QStringLiteral("F1"))));
    // Parent ids as text, to show afterwards that no refused move changed them.
    const QString parents = sql(QStringLiteral("SELECT group_concat(coalesce(parentId, 0)) FROM folders"));

    std::unique_ptr<QMimeData> data(m_tree->mimeData({byName(*m_tree, QStringLiteral("F"))}));
    // Each target is F itself or a folder inside it; drag checks, drops and moveRows are all
    // refused.
    for (const QString& target : QStringList{"F", "F1", "F2"}) {
        QVERIFY(!m_tree->canDropMimeData(data.get(), Qt::MoveAction, -1, -1, byName(*m_tree, target)));
        QVERIFY(!m_tree->dropMimeData(data.get(), Qt::MoveAction, -1, -1, byName(*m_tree, target)));
        const QModelIndex f = byName(*m_tree, QStringLiteral("F"));
        QVERIFY(!m_tree->moveRows(f.parent(), f.row(), 1, byName(*m_tree, target), 0));
    }
    QCOMPARE(shape(*m_tree), QStringLiteral("F(F1(F2))"));
    QCOMPARE(sql(QStringLiteral("SELECT group_concat(coalesce(parentId, 0)) FROM folders")), parents);
    m_tree->refresh();
    QCOMPARE(shape(*m_tree), QStringLiteral("F(F1(F2))"));
}

void TestTreeModel::newLogRowAndFolderRow()
{
    QVERIFY(openDatabase());
    const int m = addModel(QStringLiteral("Heli"));
    QVERIFY(addFolder(m, QStringLiteral("F")));
    const QModelIndex f = byName(*m_tree, QStringLiteral("F"));
    QVERIFY(addLog(m, QStringLiteral("L"), QStringLiteral("c"), f));
    const QDateTime when(QDate(2023, 4, 5), QTime(6, 7, 8, 9));
    // One row with the given model, folder, name and comment, length 0, the date as
    // DatabaseManager writes it, and data NULL.
    QCOMPARE(sqlitecli::lines(dbPath(), QStringLiteral(
                 "SELECT modelId, folderId, filename, comment, lengthms, dateCreated, "
                 "coalesce(data, 'NULL') FROM logs")),
             QStringList{QStringLiteral("%1|%2|L|c|0|%3|NULL")
                             .arg(m)
                             .arg(m_tree->getFolderId(f))
                             .arg(DatabaseManager::dateTimeToText(when))});
    // The folder row has no parent, the given model and its name.
    QCOMPARE(sqlitecli::lines(dbPath(), QStringLiteral(
                 "SELECT id, coalesce(parentId, 'NULL'), modelId, name FROM folders")),
             QStringList{QStringLiteral("%1|NULL|%2|F").arg(m_tree->getFolderId(f)).arg(m)});
    // The row is found by its date-time already.
    QCOMPARE(m_db->findLog(when), QVector<int>{m_tree->getFileId(byName(*m_tree, QStringLiteral("L")))});
}

void TestTreeModel::insertRefusesForeignOrMisplacedChild_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("model"); // 1 own model, 2 the other, 0 none
    QTest::addColumn<bool>("result");

    QTest::newRow("log at top level") << "" << false << 1 << true;
    // Any model may place a folder at the top level.
    QTest::newRow("folder of other model at top level") << "" << true << 2 << true;
    QTest::newRow("log without model") << "" << false << 0 << false;
    // The parent is F, so this tests a missing model under a folder.
    QTest::newRow("folder without model") << "F" << true << 0 << false;
    QTest::newRow("log into other model's folder") << "F" << false << 2 << false;
    QTest::newRow("folder into other model's folder") << "F" << true << 2 << false;
    QTest::newRow("log under a log") << "L" << false << 1 << false;
}

void TestTreeModel::insertRefusesForeignOrMisplacedChild()
{
    QFETCH(QString, parent);
    QFETCH(bool, folder);
    QFETCH(int, model);
    QFETCH(bool, result);

    QVERIFY(openDatabase());
    QAbstractItemModelTester tester(m_tree, kReport);
    // Braced initializers run in order, so Heli is created before Glider; index 0 holds 0 for no
    // model, so the model column picks from the array directly.
    const int models[] = {0, addModel(QStringLiteral("Heli")), addModel(QStringLiteral("Glider"))};
    QVERIFY(addFolder(models[1], QStringLiteral("F")));
    QVERIFY(addLog(models[1], QStringLiteral("L"), QString()));
    const QString before = shape(*m_tree);
    // Folder and log counts as one string, 1/1 after the setup.
    const QString counts = sql(QStringLiteral("SELECT (SELECT count(*) FROM folders) || '/' || "
                                              "(SELECT count(*) FROM logs)"));
    const bool ok = folder ? addFolder(models[model], QStringLiteral("new"), byName(*m_tree, parent))
                           : addLog(models[model], QStringLiteral("new"), QString(),
                                    byName(*m_tree, parent));
    QCOMPARE(ok, result);
    if (!result) {
        QCOMPARE(shape(*m_tree), before);
        QCOMPARE(sql(QStringLiteral("SELECT (SELECT count(*) FROM folders) || '/' || "
                                    "(SELECT count(*) FROM logs)")),
                 counts);
    }
}

void TestTreeModel::removeFolderCascades()
{
    QVERIFY(openDatabase());
    QAbstractItemModelTester tester(m_tree, kReport);
    const int m = addModel(QStringLiteral("Heli"));
    QVERIFY(addFolder(m, QStringLiteral("F")));
    QVERIFY(addFolder(m, QStringLiteral("F1"), byName(*m_tree, QStringLiteral("F"))));
    QVERIFY(addLog(m, QStringLiteral("a"), QString(), byName(*m_tree, QStringLiteral("F1"))));
    QVERIFY(addLog(m, QStringLiteral("b"), QString(), byName(*m_tree, QStringLiteral("F"))));
    QVERIFY(addLog(m, QStringLiteral("c"), QString()));
    // The top level holds F and c as rows 0 and 1, so rows 1 and 2 run past the end and nothing is
    // removed.
    QVERIFY(!m_tree->removeRows(1, 2));
    QCOMPARE(shape(*m_tree), QStringLiteral("F(F1(a),b),c"));

    // Removing F removes F1, a and b from the file too; only c remains.
    QVERIFY(m_tree->removeRows(0, 1));
    QCOMPARE(shape(*m_tree), QStringLiteral("c"));
    QCOMPARE(sql(QStringLiteral("SELECT (SELECT count(*) FROM folders) || '/' || "
                                "group_concat(filename) FROM logs")),
             QStringLiteral("0/c"));
}

void TestTreeModel::failedDeleteKeepsRow()
{
    QVERIFY(openDatabase());
    QAbstractItemModelTester tester(m_tree, kReport);
    const int m = addModel(QStringLiteral("Heli"));
    QVERIFY(addLog(m, QStringLiteral("a"), QString()));
    QVERIFY(addLog(m, QStringLiteral("b"), QString()));
    QVERIFY(sqlitecli::exec(dbPath(), QStringLiteral(
        "CREATE TRIGGER keep_b BEFORE DELETE ON logs WHEN old.filename = 'b' "
        "BEGIN SELECT RAISE(ABORT, 'kept'); END")));
    QSignalSpy removed(m_tree, &QAbstractItemModel::rowsRemoved);
    // Row 1 is b, which the trigger keeps, so no row is removed and no signal is sent.
    QVERIFY(!m_tree->removeRows(1, 1));
    QCOMPARE(removed.count(), 0);
    QCOMPARE(shape(*m_tree), QStringLiteral("a,b"));
    // Both asked: the first goes, the refused one stays in the view and the file.
    QVERIFY(!m_tree->removeRows(0, 2));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(shape(*m_tree), QStringLiteral("b"));
    QCOMPARE(sql(QStringLiteral("SELECT group_concat(filename) FROM logs")), QStringLiteral("b"));
    // The surviving row is still a working row.
    QVERIFY(m_tree->setData(m_tree->index(0, 0), QStringLiteral("b2")));
    QCOMPARE(sql(QStringLiteral("SELECT filename FROM logs")), QStringLiteral("b2"));
}

void TestTreeModel::removeFromDbWithoutIdRunsNoStatement()
{
    QVERIFY(openDatabase());
    const int m = addModel(QStringLiteral("Heli"));
    QVERIFY(sqlitecli::exec(dbPath(), QStringLiteral(
        "INSERT INTO logs (id, modelId, filename, lengthms, comment) VALUES (5, %1, 'L', 0, '');")
        .arg(m)));
    QVERIFY(sqlitecli::exec(dbPath(), QStringLiteral(
        "CREATE TRIGGER no_log_delete BEFORE DELETE ON logs BEGIN SELECT RAISE(ABORT, 'no'); END;"
        "CREATE TRIGGER no_folder_delete BEFORE DELETE ON folders BEGIN SELECT RAISE(ABORT, 'no'); END;")));
    // Payloads with id 0 were never stored; removeFromDb reports success for them although the
    // triggers abort every delete.
    ModelFolderTree log(0, false, 1, QStringLiteral("L"), QString(), QDateTime());
    ModelFolderTree folder(0, true, 1, QStringLiteral("F"), QString(), QDateTime());
    QVERIFY(log.removeFromDb());
    QVERIFY(folder.removeFromDb());
    // With an id the statement runs, and its failure is reported.
    ModelFolderTree stored(5, false, 1, QStringLiteral("L"), QString(), QDateTime());
    QVERIFY(!stored.removeFromDb());
    // The failed delete keeps the id.
    QCOMPARE(stored.getId(), 5);
}

void TestTreeModel::proxySortsFoldersFirst()
{
    QVERIFY(openDatabase());
    const int m = addModel(QStringLiteral("Heli"));
    QVERIFY(addLog(m, QStringLiteral("a"), QString()));
    QVERIFY(addFolder(m, QStringLiteral("b")));
    QVERIFY(addLog(m, QStringLiteral("C"), QString()));
    QVERIFY(addFolder(m, QStringLiteral("A")));
    ModelProxyModel proxy;
    proxy.setSourceModel(m_tree);
    QAbstractItemModelTester tester(&proxy, kReport);
    proxy.setModel(m);
    proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
    proxy.sort(0, Qt::AscendingOrder);
    // Folders sort before logs, each group by name without case: folders A, b, then logs a, C.
    QCOMPARE(shape(proxy), QStringLiteral("A,b,a,C"));
    // New rows take their sorted place.
    QVERIFY(addFolder(m, QStringLiteral("B0")));
    QVERIFY(addLog(m, QStringLiteral("B1"), QString()));
    // B0 takes its place among the folders after b, B1 among the logs after a.
    QCOMPARE(shape(proxy), QStringLiteral("A,b,B0,a,B1,C"));

    QVERIFY(proxy.flags(proxy.index(0, 0)) & Qt::ItemIsEditable);
    // Turning editing off drops only the editable flag; dragging stays.
    proxy.setEditingEnabled(false);
    QVERIFY(!(proxy.flags(proxy.index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(proxy.flags(proxy.index(0, 0)) & Qt::ItemIsDragEnabled);
}

void TestTreeModel::findIndexWhenFolderAndLogShareId()
{
    QVERIFY(openDatabase());
    const int m = addModel(QStringLiteral("Heli"));
    // Folder 7 and log 7 share an id, and the log sits in folder 8, inside folder 7.
    QVERIFY(sqlitecli::exec(dbPath(), QStringLiteral(
        "INSERT INTO folders (id, parentId, modelId, name) VALUES (7, NULL, %1, 'F');"
        "INSERT INTO folders (id, parentId, modelId, name) VALUES (8, 7, %1, 'G');"
        "INSERT INTO logs (id, modelId, folderId, filename, lengthms, comment) VALUES (7, %1, 8, 'L7', 0, '');")
        .arg(m)));
    m_tree->refresh();
    const QModelIndex found = m_tree->findIndex(7);
    QVERIFY(found.isValid());
    QCOMPARE(found.data().toString(), QStringLiteral("L7"));
    // Only a folder has id 8, so no log matches.
    QVERIFY(!m_tree->findIndex(8).isValid());
    // Attached after the search, the tester checks the tree that findIndex has loaded.
    QAbstractItemModelTester tester(m_tree, kReport);
}

void TestTreeModel::dragAndDropThroughProxy()
{
    QVERIFY(openDatabase());
    const int m = addModel(QStringLiteral("Heli"));
    QVERIFY(addFolder(m, QStringLiteral("F")));
    QVERIFY(addLog(m, QStringLiteral("L"), QString()));
    ModelProxyModel proxy;
    proxy.setSourceModel(m_tree);
    proxy.setModel(m);
    QAbstractItemModelTester tester(&proxy, kReport);
    QAbstractItemModelTester treeTester(m_tree, kReport);

    // As a view does it: drag data from the filter, dropped onto a folder row of it.
    std::unique_ptr<QMimeData> data(proxy.mimeData({byName(proxy, QStringLiteral("L"))}));
    QVERIFY(data);
    const QModelIndex f = byName(proxy, QStringLiteral("F"));
    // The filter maps the folder row onto the tree before the check.
    QVERIFY(proxy.canDropMimeData(data.get(), Qt::MoveAction, -1, -1, f));
    // The filter hands the drop on to the tree, which moves L into F and still returns false.
    QVERIFY(!proxy.dropMimeData(data.get(), Qt::MoveAction, -1, -1, f));
    QCOMPARE(shape(proxy), QStringLiteral("F(L)"));
    // The stored folderId is F's id.
    QCOMPARE(sql(QStringLiteral("SELECT folderId FROM logs")),
             QString::number(m_tree->getFolderId(byName(proxy, QStringLiteral("F")))));
    // And back out onto the empty area.
    data.reset(proxy.mimeData({byName(proxy, QStringLiteral("L"))}));
    // An invalid parent is the top level of the filter, so L moves out of F.
    QVERIFY(!proxy.dropMimeData(data.get(), Qt::MoveAction, -1, -1, QModelIndex()));
    QCOMPARE(shape(proxy), QStringLiteral("F,L"));
    QCOMPARE(sql(QStringLiteral("SELECT coalesce(folderId, 'NULL') FROM logs")), QStringLiteral("NULL"));
}

void TestTreeModel::payloadMimeData()
{
    // A log with id 12, model 3, a name and a comment, written to a stream on its own.
    ModelFolderTree log(12, false, 3, QStringLiteral("name"), QStringLiteral("comment"), QDateTime());
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        log.mimeData(out);
    }
    QDataStream in(bytes);
    // The kind comes first as a length-prefixed byte string: four bytes, the letters Log and a
    // closing zero, as QDataStream writes a C string.
    quint32 kindLength = 0;
    in >> kindLength;
    QCOMPARE(kindLength, 4u);
    QByteArray kind(4, '\0');
    in.readRawData(kind.data(), 4);
    QCOMPARE(kind, QByteArray("Log", 4));
    qint32 id = 0;
    qint32 model = 0;
    QString name;
    QString comment;
    in >> id >> name >> comment >> model;
    QCOMPARE(id, 12);
    QCOMPARE(name, QStringLiteral("name"));
    QCOMPARE(comment, QStringLiteral("comment"));
    QCOMPARE(model, 3);
    // Nothing follows the model id.
    QVERIFY(in.atEnd());
}

QTEST_MAIN(TestTreeModel)
#include "tst_treemodel.moc"
