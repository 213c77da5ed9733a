/*
 * Shows the stored backups as a flat list. `refresh` reruns the fixed query and caches the row
 * count. `data` turns raw columns into display text or sortable values. `removeRows` deletes
 * through the database manager and then rereads. `createView` stacks a sorting proxy and a tree
 * view over the model. Views see only the cached `m_rowCount`, so the row count changes only
 * inside `refresh`.
 */
#include "backupsmodel.h"

#include "config.h"
#include "database.h"
#include "datetime.h"
#include "imath.h"
#include "transmitters.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QTreeView>

BackupsModel::BackupsModel(QObject* parent)
    : QSqlQueryModel(parent)
{
}

void BackupsModel::refresh()
{
    beginResetModel();
    // The base class's own notifications from setQuery and fetchMore are held back, so views get
    // only the surrounding begin/endResetModel pair.
    blockSignals(true);
    DatabaseManager* db = Config::db();
    // Without a database manager the query is given a default, invalid connection, so the list
    // comes out empty.
    setQuery(QString::fromLatin1(kQuery), db ? db->database() : QSqlDatabase());
    // SQLite hands rows out in batches: load them all.
    while (canFetchMore())
        fetchMore();
    // Cached once per reset, so rowCount stays fixed until the next refresh.
    m_rowCount = QSqlQueryModel::rowCount();
    blockSignals(false);
    endResetModel();
}

int BackupsModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: no item has children.
    return parent.isValid() ? 0 : m_rowCount;
}

QVariant BackupsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole) {
        const QVariant value = QSqlQueryModel::data(index, Qt::DisplayRole);
        switch (index.column()) {
        case ColumnDate: {
            const QDateTime time = DatabaseManager::databaseTimeFromText(value.toString()).toLocalTime();
            const QLocale locale;
            return locale.toString(time, DateTime::shortDateTimeFormat(locale));
        }
        case ColumnSize:
            return sizeToHumanReadable(value.toLongLong());
        case ColumnHwid:
            return Transmitters::getName(value.toInt());
        default:
            return value;
        }
    }
    // The user role gives the sort key: a time for dates, a number for sizes.
    if (role == Qt::UserRole) {
        const QVariant value = QSqlQueryModel::data(index, Qt::DisplayRole);
        if (index.column() == ColumnDate)
            return DatabaseManager::databaseTimeFromText(value.toString()).toLocalTime();
        if (index.column() == ColumnSize)
            return value.toLongLong();
        // Other columns sort by their display text, so the transmitter column sorts by name rather
        // than by hardware id.
        return data(index, Qt::DisplayRole);
    }
    if (role == Qt::TextAlignmentRole && index.column() == ColumnSize)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QSqlQueryModel::data(index, role);
}

QVariant BackupsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case ColumnName:
            return tr("Backup name");
        case ColumnHwid:
            return tr("Transmitter");
        case ColumnDate:
            return tr("Creation date");
        case ColumnSize:
            return tr("Size");
        default:
            break;
        }
    }
    return QSqlQueryModel::headerData(section, orientation, role);
}

bool BackupsModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // For example, with 4 rows, row 3 with count 2 reaches past the end and is refused.
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_rowCount)
        return false;
    QVector<int> ids;
    for (int r = row; r < row + count; ++r)
        ids << QSqlQueryModel::data(index(r, ColumnId)).toInt();
    bool ok = true;
    DatabaseManager* db = Config::db();
    // Deletion stops at the first failure; backups deleted before it stay deleted.
    for (const int id : ids) {
        if (!Config::isDatabaseReady() || !db || !db->deleteBackup(id)) {
            ok = false;
            break;
        }
    }
    // The rows leave the list only once the database has let them go.
    refresh();
    return ok;
}

QTreeView* BackupsModel::createView(BackupsModel* model, QSortFilterProxyModel** proxy, QWidget* parent)
{
    // The columns exist once the query ran: the view is set up after it.
    model->refresh();
    *proxy = new QSortFilterProxyModel(model->parent());
    (*proxy)->setSourceModel(model);
    (*proxy)->setSortRole(Qt::UserRole);
    auto* view = new QTreeView(parent);
    view->setStyleSheet(QStringLiteral("QTreeView::item { padding: 0px 6px; }"));
    view->setRootIsDecorated(false);
    view->setModel(*proxy);
    view->setColumnHidden(ColumnId, true);
    view->setColumnHidden(ColumnDescription, true);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(ColumnName, QHeaderView::Stretch);
    view->setSortingEnabled(true);
    view->sortByColumn(ColumnDate, Qt::DescendingOrder);
    return view;
}
