// Opens a program database of many stored logs and expands every folder of the folder
// tree, timing it. The database holds a few models whose logs lie in "yyyy/MM/dd"
// folders, stored through the folder tree and DatabaseManager::updateLogFile as the
// program stores them.
//
//   build/benchmarks/bench_modeltree --build FILE [logs]   make the database (once)
//   build/benchmarks/bench_modeltree FILE [tree|proxy|view] [runs]
//
// tree:  walks the folder TreeModel as a tree view does when every row is expanded:
//        canFetchMore/fetchMore, hasChildren, rowCount, then index, parent, flags and
//        data (display, decoration, font) of every cell.
// proxy: the same walk through a sorting ModelProxyModel set to one model after the
//        other, as the model browser shows the tree (folders first, names without
//        regard to case).
// view:  a QTreeView over such a proxy, expandAll() and a paint for each model
//        (needs a display, or QT_QPA_PLATFORM=offscreen); the other modes need none.
// Each run opens the file anew with a new DatabaseManager. Prints the time of opening
// the database and of expanding, the median of the runs, and what the walk saw.

#include "benchclock.h"
#include "database.h"
#include "modelfoldertree.h"
#include "modelproxymodel.h"
#include "treemodel.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>
#include <QTreeView>

#include <algorithm>
#include <memory>

namespace {

const int kModels = 4;

// A small native log text: a description line and a few samples.
QByteArray smallLog(int n)
{
    QByteArray text("# Bench model\n# flight " + QByteArray::number(n) + "\n");
    for (int t = 0; t < 8; ++t)
        text += QByteArray::number(t * 100).rightJustified(9, '0') + ";0A40000001;1;1;2;"
                + QByteArray::number((n * 7 + t * 13) % 900) + "\n";
    return text;
}

// Inserts payload under parent through the tree (the payload writes the row) and
// returns the new row's index.
QModelIndex insert(TreeModel* tree, const QModelIndex& parent, ModelFolderTree* payload)
{
    if (!tree->insertRow(-1, payload, parent))
        return QModelIndex();
    return tree->index(tree->rowCount(parent) - 1, 0, parent);
}

int build(const QString& path, int logs)
{
    QTextStream out(stdout);
    if (QFileInfo::exists(path)) {
        out << path << " exists; remove it first\n";
        return 1;
    }
    DatabaseManager db;
    if (!db.openDB(path) || !db.initializeDB()) {
        out << "cannot create the database\n";
        return 1;
    }
    QSqlDatabase connection = db.database();
    // One transaction for the whole build, or it would take minutes of syncs.
    connection.transaction();
    QVector<int> models;
    for (int m = 0; m < kModels; ++m) {
        QSqlQuery q(connection);
        q.prepare(QStringLiteral("INSERT INTO models (filename, name, rx1, rx2, description) "
                                 "VALUES ('', ?, 0, 0, '')"));
        q.addBindValue(QStringLiteral("Model %1").arg(m + 1));
        if (!q.exec()) {
            out << "cannot add a model\n";
            return 1;
        }
        models << q.lastInsertId().toInt();
    }

    TreeModel* tree = db.getFoldersModel();
    // Folder index of each model's year, month and day, by their names.
    QVector<QHash<QString, QPersistentModelIndex>> folders(kModels);
    auto folder = [&](int m, const QString& key, const QString& name,
                      const QModelIndex& parent) -> QModelIndex {
        auto it = folders[m].constFind(key);
        if (it != folders[m].constEnd())
            return *it;
        const QModelIndex index = insert(
            tree, parent, new ModelFolderTree(0, true, models.at(m), name, QString(), QDateTime()));
        folders[m].insert(key, index);
        return index;
    };

    const QDateTime start(QDate(2021, 3, 1), QTime(9, 0, 0));
    for (int i = 0; i < logs; ++i) {
        const int m = i % kModels;
        const int k = i / kModels;
        // Three flights on a flying day, a flying day every other day or so.
        const QDateTime when = start.addDays(qint64(k / 3) * 2 + (k / 3) % 2).addSecs(k % 3 * 1800);
        const QDate d = when.date();
        const QString y = QString::number(d.year());
        const QString mo = y + QLatin1Char('/') + d.toString(QStringLiteral("MM"));
        const QString day = mo + QLatin1Char('/') + d.toString(QStringLiteral("dd"));
        const QModelIndex yearIndex = folder(m, y, y, QModelIndex());
        const QModelIndex monthIndex = folder(m, mo, d.toString(QStringLiteral("MM")), yearIndex);
        const QModelIndex dayIndex = folder(m, day, d.toString(QStringLiteral("dd")), monthIndex);
        if (!dayIndex.isValid()) {
            out << "cannot add a folder\n";
            return 1;
        }
        auto* payload = new ModelFolderTree(0, false, models.at(m),
                                            when.toString(QStringLiteral("hh-mm-ss")) + ".log",
                                            QStringLiteral("Flight %1\nwind calm").arg(k),
                                            when);
        if (!tree->insertRow(-1, payload, dayIndex)
            || !db.updateLogFile(payload->getId(), payload->getComment(), when, smallLog(i),
                                 qint64(60000 + i))) {
            out << "cannot store a log\n";
            return 1;
        }
    }
    if (!connection.commit()) {
        out << "cannot commit\n";
        return 1;
    }
    int folderCount = 0;
    for (const auto& f : folders)
        folderCount += f.size();
    out << "built " << path << ": " << kModels << " models, " << folderCount << " folders, "
        << logs << " logs\n";
    return 0;
}

struct Seen
{
    int folders = 0;
    int logs = 0;
    int cells = 0;
    // Changes folded together, so the work cannot be skipped.
    quint32 hash = 0;
};

void fold(Seen& seen, const QVariant& v)
{
    const QString text = v.toString();
    for (const QChar c : text)
        seen.hash = seen.hash * 31u + c.unicode();
    seen.hash = seen.hash * 31u + quint32(v.userType());
}

// What a tree view asks when every folder is expanded.
void walk(const QAbstractItemModel* model, const QModelIndex& parent, Seen& seen)
{
    auto* m = const_cast<QAbstractItemModel*>(model);
    if (m->canFetchMore(parent))
        m->fetchMore(parent);
    if (!m->hasChildren(parent))
        return;
    const int rows = m->rowCount(parent);
    const int columns = m->columnCount(parent);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = m->index(row, column, parent);
            if (m->parent(index) != parent)
                seen.hash ^= 0x80000000u;
            fold(seen, m->data(index, Qt::DisplayRole));
            fold(seen, m->data(index, Qt::DecorationRole));
            fold(seen, m->data(index, Qt::FontRole));
            seen.hash = seen.hash * 31u + quint32(m->flags(index));
            ++seen.cells;
        }
        const QModelIndex first = m->index(row, 0, parent);
        const bool hasChildren = m->hasChildren(first);
        if (m->data(m->index(row, ModelFolderTree::FolderValue, parent), Qt::UserRole).toBool())
            ++seen.folders;
        else
            ++seen.logs;
        if (hasChildren)
            walk(model, first, seen);
    }
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

} // namespace

int main(int argc, char* argv[])
{
    // Widgets only for the view: the other modes run without a display.
    const bool widgets = argc > 2 && QByteArray(argv[2]) == "view";
    std::unique_ptr<QCoreApplication> app(widgets ? new QApplication(argc, argv)
                                                  : new QCoreApplication(argc, argv));
    qInstallMessageHandler(bench::dropMessages);
    QTextStream out(stdout);
    const QStringList args = app->arguments().mid(1);
    if (args.size() >= 2 && args.at(0) == QLatin1String("--build"))
        return build(args.at(1), args.size() > 2 ? args.at(2).toInt() : 5000);
    if (args.isEmpty() || !QFileInfo::exists(args.at(0))) {
        out << "usage: bench_modeltree --build FILE [logs] | FILE [tree|proxy|view] [runs]\n";
        return 2;
    }
    const QString path = args.at(0);
    const QString mode = args.size() > 1 ? args.at(1) : QStringLiteral("tree");
    const int runs = args.size() > 2 ? qMax(1, args.at(2).toInt()) : 1;
    if (mode != QLatin1String("tree") && mode != QLatin1String("proxy")
        && mode != QLatin1String("view")) {
        out << "unknown mode " << mode << "\n";
        return 2;
    }

    QVector<double> tOpen, tExpand;
    Seen seen;
    for (int run = 0; run < runs; ++run) {
        const double t0 = bench::wallSeconds();
        auto db = std::make_unique<DatabaseManager>();
        if (!db->openDB(path) || !db->initializeDB()) {
            out << "cannot open " << path << "\n";
            return 1;
        }
        TreeModel* tree = db->getFoldersModel();
        tree->setIcons(QIcon(), QIcon());
        const double t1 = bench::wallSeconds();

        seen = Seen();
        double untimed = 0;
        if (mode == QLatin1String("tree")) {
            walk(tree, QModelIndex(), seen);
        } else {
            QVector<int> models;
            QSqlQuery q(db->database());
            q.exec(QStringLiteral("SELECT id FROM models ORDER BY id"));
            while (q.next())
                models << q.value(0).toInt();
            // One filter, and for the view one tree view, shown model after model as
            // the model browser shows them.
            ModelProxyModel proxy;
            proxy.setSourceModel(tree);
            proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
            std::unique_ptr<QTreeView> view;
            if (mode == QLatin1String("view")) {
                view = std::make_unique<QTreeView>();
                view->resize(600, 800);
                view->setModel(&proxy);
                view->setSortingEnabled(true);
                view->sortByColumn(0, Qt::AscendingOrder);
                view->show();
            } else {
                proxy.sort(0, Qt::AscendingOrder);
            }
            for (const int id : qAsConst(models)) {
                proxy.setModel(id);
                if (view) {
                    view->expandAll();
                    // Lays out and paints what shows.
                    QApplication::processEvents();
                    // Only to count what the view showed; not timed.
                    const double w0 = bench::wallSeconds();
                    walk(&proxy, QModelIndex(), seen);
                    untimed += bench::wallSeconds() - w0;
                } else {
                    walk(&proxy, QModelIndex(), seen);
                }
            }
        }
        const double t2 = bench::wallSeconds();
        tOpen << (t1 - t0) * 1000;
        tExpand << (t2 - t1 - untimed) * 1000;
    }

    out << "mode " << mode << ", " << runs << " run(s): " << seen.folders << " folders, "
        << seen.logs << " logs, " << seen.cells << " cells, hash " << Qt::hex << seen.hash
        << Qt::dec << "\n";
    out << QStringLiteral("open %1 ms, expand every folder %2 ms (median)\n")
               .arg(median(tOpen), 0, 'f', 1)
               .arg(median(tExpand), 0, 'f', 1);
    return 0;
}
