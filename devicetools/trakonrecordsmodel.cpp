/*
 * Feeds the GPS logger's track headers to the shared records table, showing each one's item count
 * as its size.
 */
#include "trakonrecordsmodel.h"

TRAKONRecordsModel::TRAKONRecordsModel(QObject* parent)
    : RecordsTableModel(parent)
{
}

void TRAKONRecordsModel::setRecords(const QVector<TRAKONRecord>& records)
{
    replaceRecords(m_records, records);
}

QString TRAKONRecordsModel::recordSize(int row) const
{
    return tr("%1 Items").arg(m_records.at(row).items);
}
