#ifndef TRAKONRECORDSMODEL_H
#define TRAKONRECORDSMODEL_H

#include "selectabletablemodel.h"
#include "trakonpacket.h"

// The track headers of the GPS logger: date, name, number of items, and the check column.
class TRAKONRecordsModel : public SelectableTableModel
{
    Q_OBJECT

public:
    enum Column { ColumnDate = 0, ColumnProfile = 1, ColumnSize = 2, DataColumns = 3 };

    explicit TRAKONRecordsModel(QObject* parent = nullptr);

    void setRecords(const QVector<TRAKONRecord>& records);
    const QVector<TRAKONRecord>& records() const { return m_records; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QVector<TRAKONRecord> m_records;
};

#endif // TRAKONRECORDSMODEL_H
