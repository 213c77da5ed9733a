#ifndef QXTRECORDSMODEL_H
#define QXTRECORDSMODEL_H

#include "sdcfat.h"
#include "selectabletablemodel.h"

#include <QDateTime>

// The recordings on the terminal box's card: date, profile (the 12-character name field
// as stored), size in bytes, and the check column.
class QXTRecordsModel : public SelectableTableModel
{
    Q_OBJECT

public:
    enum Column { ColumnDate = 0, ColumnProfile = 1, ColumnSize = 2, DataColumns = 3 };

    explicit QXTRecordsModel(QObject* parent = nullptr);

    void setRecords(const SoundFATVector& records);
    const SoundFATVector& records() const { return m_records; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // A FAT date-time word (date in the high half); a month or day of 0 counts as 1.
    static QDateTime decodeDateTime(uint32_t value);
    // The name field, all 12 characters as Latin-1.
    static QString nameText(const SoundFatItem_t& item);

private:
    SoundFATVector m_records;
};

#endif // QXTRECORDSMODEL_H
