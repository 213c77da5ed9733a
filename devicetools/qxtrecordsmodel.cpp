#include "qxtrecordsmodel.h"

#include "datetime.h"

#include <QLocale>

QXTRecordsModel::QXTRecordsModel(QObject* parent)
    : SelectableTableModel(parent)
{
    setColumnCount(DataColumns);
    setHeaderData(ColumnDate, Qt::Horizontal, tr("Date"));
    setHeaderData(ColumnProfile, Qt::Horizontal, tr("Profile"));
    setHeaderData(ColumnSize, Qt::Horizontal, tr("Size"));
}

void QXTRecordsModel::setRecords(const SoundFATVector& records)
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

int QXTRecordsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_records.size();
}

QVariant QXTRecordsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size() || index.column() >= DataColumns)
        return SelectableTableModel::data(index, role);
    const SoundFatItem_t& item = m_records.at(index.row());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case ColumnDate: {
        const QLocale locale;
        return locale.toString(decodeDateTime(item.dateTime), DateTime::shortDateTimeFormat(locale));
    }
    case ColumnProfile:
        return nameText(item);
    case ColumnSize:
        return QStringLiteral("%1 B").arg(item.len);
    }
    return QVariant();
}

Qt::ItemFlags QXTRecordsModel::flags(const QModelIndex& index) const
{
    if (index.isValid() && index.column() < DataColumns)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return SelectableTableModel::flags(index);
}

QDateTime QXTRecordsModel::decodeDateTime(uint32_t value)
{
    const int year = 1980 + int((value >> 25) & 0x7F);
    const int month = qMax(1, int((value >> 21) & 0x0F));
    const int day = qMax(1, int((value >> 16) & 0x1F));
    const int hour = int((value >> 11) & 0x1F);
    const int minute = int((value >> 5) & 0x3F);
    const int second = 2 * int(value & 0x1F);
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

QString QXTRecordsModel::nameText(const SoundFatItem_t& item)
{
    return QString::fromLatin1(item.name, int(sizeof item.name));
}
