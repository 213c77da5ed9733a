/*
 * Narrows the folder and log tree to one model's rows and puts folders before logs in the name
 * column. The model id and the row kind come from the source's user-role values in columns
 * ModelIdValue and FolderValue. setModel re-runs the filter at once, while the editing switch only
 * changes the flags given from then on.
 */
#include "modelproxymodel.h"

#include "modelfoldertree.h"

ModelProxyModel::ModelProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
}

void ModelProxyModel::setModel(int id)
{
    modelId = id;
    invalidateFilter();
}

void ModelProxyModel::setEditingEnabled(bool enabled)
{
    editingEnabled = enabled;
}

Qt::ItemFlags ModelProxyModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QSortFilterProxyModel::flags(index);
    if (!editingEnabled)
        result &= ~Qt::ItemIsEditable;
    return result;
}

bool ModelProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QAbstractItemModel* source = sourceModel();
    if (!source)
        return false;
    // A row whose cell in that column has no user value never passes, whatever model is set.
    const QModelIndex cell = source->index(sourceRow, ModelFolderTree::ModelIdValue, sourceParent);
    const QVariant owner = cell.data(Qt::UserRole);
    return owner.isValid() && owner.toInt() == modelId;
}

bool ModelProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (left.column() == 0 && sourceModel()) {
        const QAbstractItemModel* source = sourceModel();
        const int column = ModelFolderTree::FolderValue;
        const bool leftFolder =
            source->index(left.row(), column, left.parent()).data(Qt::UserRole).toInt() != 0;
        const bool rightFolder =
            source->index(right.row(), column, right.parent()).data(Qt::UserRole).toInt() != 0;
        // Example: a folder against a log returns true for the folder, so ascending order puts it
        // first; two folders or two logs fall through to the base comparison.
        if (leftFolder != rightFolder)
            return leftFolder;
    }
    return QSortFilterProxyModel::lessThan(left, right);
}
