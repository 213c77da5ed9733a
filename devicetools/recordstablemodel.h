#ifndef RECORDSTABLEMODEL_H
#define RECORDSTABLEMODEL_H

#include "selectabletablemodel.h"

#include <QDateTime>

// A list of records read from a device as a read-only table: date, name and size, right
// aligned, beside the check column. Subclasses hold the records and give each column's
// text.
class RecordsTableModel : public SelectableTableModel
{
    Q_OBJECT

public:
    enum Column { ColumnDate = 0, ColumnProfile = 1, ColumnSize = 2, DataColumns = 3 };

    explicit RecordsTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    virtual int recordCount() const = 0;
    virtual QDateTime recordDate(int row) const = 0;
    virtual QString recordName(int row) const = 0;
    virtual QString recordSize(int row) const = 0;

    // Replaces the held records (and forgets the checks of the old ones).
    template <class Records>
    void replaceRecords(Records& held, const Records& records)
    {
        if (!held.isEmpty()) {
            beginRemoveRows(QModelIndex(), 0, held.size() - 1);
            held.clear();
            clearCheckStates();
            endRemoveRows();
        }
        if (!records.isEmpty()) {
            beginInsertRows(QModelIndex(), 0, records.size() - 1);
            held = records;
            endInsertRows();
        }
    }
};

#endif // RECORDSTABLEMODEL_H
