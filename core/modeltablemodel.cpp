/*
 * Shows the table "models" through QSqlTableModel with its own eleven headers, a cached icon on
 * the name column and a bold font for the row whose id equals currentId. Deletions go through
 * removeRows, which reverts a refused delete, and deleteRowFromTable, which clears the current id
 * and announces the removal; select reads every page so that no page is left unread.
 */
#include "modeltablemodel.h"

#include <QFont>
#include <QSqlRecord>

#include "database.h"

ModelTableModel::ModelTableModel(DatabaseManager* manager, QObject* parent)
    : QSqlTableModel(parent, manager ? manager->database() : QSqlDatabase())
{
    headers << QStringLiteral("ID") << tr("Filename") << tr("Model") << QStringLiteral("Rx1")
            << QStringLiteral("Rx2") << tr("Description") << tr("Screenshot") << tr("Model Data")
            << tr("Layout") << tr("Created") << tr("Modified");
    setTable(QStringLiteral("models"));
    setSort(fieldIndex(QStringLiteral("name")), Qt::AscendingOrder);
    select();
}

int ModelTableModel::columnCount(const QModelIndex& parent) const
{
    // Child indexes have no columns: the table is flat.
    return parent.isValid() ? 0 : headers.size();
}

QVariant ModelTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < headers.size())
        return headers.at(section);
    return QVariant();
}

QVariant ModelTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DecorationRole && index.column() == fieldIndex(QStringLiteral("name"))) {
        // Loaded on first use and kept in the mutable member, so every later call returns the same
        // icon.
        if (modelIcon.isNull())
            modelIcon = QIcon(QStringLiteral(":/Icons/Program/Resources/modelselect.png"));
        return modelIcon;
    }
    if (role == Qt::FontRole) {
        const QModelIndex idCell = this->index(index.row(), fieldIndex(QStringLiteral("id")));
        const QVariant id = QSqlTableModel::data(idCell, Qt::DisplayRole);
        // Example: with currentId 5 only the row whose id reads 5 is bold; with currentId 0 no row
        // is bold.
        if (currentId == 0 || !id.isValid() || id.toUInt() != currentId)
            return QVariant();
        QFont font;
        font.setWeight(QFont::Bold);
        return font;
    }
    return QSqlTableModel::data(index, role);
}

Qt::ItemFlags ModelTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return QSqlTableModel::flags(index) | Qt::ItemIsEditable;
}

bool ModelTableModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (QSqlTableModel::removeRows(row, count, parent))
        return true;
    // A delete the database refused must not stay pending: the row stays as it was.
    for (int r = row; r >= 0 && r < row + count && r < rowCount(); ++r) {
        if (isDirty(index(r, 0)))
            revertRow(r);
    }
    return false;
}

bool ModelTableModel::deleteRowFromTable(int row)
{
    // Read first, while the row still holds its values; an id of 0 skips both the current-id reset
    // and the signal.
    const int id = primaryValues(row).value(QStringLiteral("id")).toInt();
    if (!QSqlTableModel::deleteRowFromTable(row))
        return false;
    if (id != 0) {
        // Never current again: a new model may get this id.
        if (currentId == quint32(id))
            setCurrentID(0);
        emit modelRemoved(id);
    }
    return true;
}

int ModelTableModel::getId(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return 0;
    return record(index.row()).value(QStringLiteral("id")).toInt();
}

void ModelTableModel::setCurrentID(quint32 id)
{
    // The layout signals make the views ask for the data again, so the bold font moves to the new
    // row.
    emit layoutAboutToBeChanged();
    currentId = id;
    emit layoutChanged();
}

bool ModelTableModel::select()
{
    if (!QSqlTableModel::select())
        return false;
    while (canFetchMore())
        fetchMore();
    return true;
}
