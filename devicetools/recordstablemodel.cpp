/*
 * Lays out the three data columns of the record tables and fills their cells from the subclass's
 * record accessors. The check column is left to SelectableTableModel.
 */
#include "recordstablemodel.h"

#include "datetime.h"

#include <QLocale>

RecordsTableModel::RecordsTableModel(QObject* parent)
    : SelectableTableModel(parent)
{
    // The column count must come first, because setHeaderData refuses any section at or beyond it
    // and would drop the three titles.
    setColumnCount(DataColumns);
    setHeaderData(ColumnDate, Qt::Horizontal, tr("Date"));
    setHeaderData(ColumnProfile, Qt::Horizontal, tr("Profile"));
    setHeaderData(ColumnSize, Qt::Horizontal, tr("Size"));
}

int RecordsTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : recordCount();
}

QVariant RecordsTableModel::data(const QModelIndex& index, int role) const
{
    // The check column and any row past the records go to the base, which answers only the check
    // state.
    if (!index.isValid() || index.row() >= recordCount() || index.column() >= DataColumns)
        return SelectableTableModel::data(index, role);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case ColumnDate: {
        const QLocale locale;
        return locale.toString(recordDate(index.row()), DateTime::shortDateTimeFormat(locale));
    }
    case ColumnProfile:
        return recordName(index.row());
    case ColumnSize:
        return recordSize(index.row());
    }
    return QVariant();
}

Qt::ItemFlags RecordsTableModel::flags(const QModelIndex& index) const
{
    if (index.isValid() && index.column() < DataColumns)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return SelectableTableModel::flags(index);
}
