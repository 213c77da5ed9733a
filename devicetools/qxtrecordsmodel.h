#ifndef QXTRECORDSMODEL_H
#define QXTRECORDSMODEL_H

#include "recordstablemodel.h"
#include "sdcfat.h"

#include <QDateTime>

// The recordings on the terminal box's card: date, profile (the name field), size in
// bytes, and the check column.
class QXTRecordsModel : public RecordsTableModel
{
    Q_OBJECT

public:
    explicit QXTRecordsModel(QObject* parent = nullptr);

    void setRecords(const SoundFATVector& records);
    const SoundFATVector& records() const { return m_records; }

    // A FAT date-time word (date in the high half); a month or day of 0 counts as 1.
    static QDateTime decodeDateTime(uint32_t value);
    // The name field as Latin-1, up to its zero padding (the name a loaded log gets).
    static QString nameText(const SoundFatItem_t& item);

protected:
    int recordCount() const override { return m_records.size(); }
    QDateTime recordDate(int row) const override;
    QString recordName(int row) const override;
    QString recordSize(int row) const override;

private:
    SoundFATVector m_records;
};

#endif // QXTRECORDSMODEL_H
