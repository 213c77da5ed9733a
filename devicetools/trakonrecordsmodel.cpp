#include "trakonrecordsmodel.h"

#include "datetime.h"

#include <QLocale>

TRAKONRecordsModel::TRAKONRecordsModel(QObject* parent)
    : SelectableTableModel(parent)
{
    setColumnCount(DataColumns);
    setHeaderData(ColumnDate, Qt::Horizontal, tr("Date"));
    setHeaderData(ColumnProfile, Qt::Horizontal, tr("Profile"));
    setHeaderData(ColumnSize, Qt::Horizontal, tr("Size"));
}

void TRAKONRecordsModel::setRecords(const QVector<TRAKONRecord>& records)
{
    if (!m_records.isEmpty()) {
        beginRemoveRows(QModelIndex(), 0, m_records.size() - 1);
        m_records.clear();
        clearCheckStates();
        endRemoveRows();
    }
    if (!records.isEmpty()) {
        beginInsertRows(QModelIndex(), 0, records.size() - 1);
        m_records = records;
        endInsertRows();
    }
}

int TRAKONRecordsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_records.size();
}

QVariant TRAKONRecordsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size() || index.column() >= DataColumns)
        return SelectableTableModel::data(index, role);
    const TRAKONRecord& record = m_records.at(index.row());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case ColumnDate: {
        const QLocale locale;
        return locale.toString(record.dateTime, DateTime::shortDateTimeFormat(locale));
    }
    case ColumnProfile:
        return record.name;
    case ColumnSize:
        return tr("%1 Items").arg(record.items);
    }
    return QVariant();
}

Qt::ItemFlags TRAKONRecordsModel::flags(const QModelIndex& index) const
{
    if (index.isValid() && index.column() < DataColumns)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return SelectableTableModel::flags(index);
}
