#ifndef TRAKONRECORDSMODEL_H
#define TRAKONRECORDSMODEL_H

#include "recordstablemodel.h"
#include "trakonpacket.h"

// The track headers of the GPS logger: date, name, number of items, and the check column.
class TRAKONRecordsModel : public RecordsTableModel
{
    Q_OBJECT

public:
    explicit TRAKONRecordsModel(QObject* parent = nullptr);

    void setRecords(const QVector<TRAKONRecord>& records);
    const QVector<TRAKONRecord>& records() const { return m_records; }

protected:
    int recordCount() const override { return m_records.size(); }
    QDateTime recordDate(int row) const override { return m_records.at(row).dateTime; }
    QString recordName(int row) const override { return m_records.at(row).name; }
    QString recordSize(int row) const override;

private:
    QVector<TRAKONRecord> m_records;
};

#endif // TRAKONRECORDSMODEL_H
