/*
 * Table model of the QXT sound records: it holds the record list and supplies each row's date,
 * name and size in bytes to the shared records table.
 */
#include "qxtrecordsmodel.h"

#include "qxtmanager.h"

QXTRecordsModel::QXTRecordsModel(QObject* parent)
    : RecordsTableModel(parent)
{
}

void QXTRecordsModel::setRecords(const SoundFATVector& records)
{
    replaceRecords(m_records, records);
}

QDateTime QXTRecordsModel::recordDate(int row) const
{
    return decodeDateTime(m_records.at(row).dateTime);
}

QString QXTRecordsModel::recordName(int row) const
{
    return nameText(m_records.at(row));
}

QString QXTRecordsModel::recordSize(int row) const
{
    return QStringLiteral("%1 B").arg(m_records.at(row).len);
}

// Unpacks a DOS/FAT-style time stamp. Bits 25–31 hold years after 1980, 21–24 the month, 16–20 the
// day, 11–15 the hour, 5–10 the minute and 0–4 half the seconds. For example, fields 43, 6, 15,
// 10, 30, 10 give 2023-06-15 10:30:20.
QDateTime QXTRecordsModel::decodeDateTime(uint32_t value)
{
    const int year = 1980 + int((value >> 25) & 0x7F);
    // A month or day of 0 becomes 1, so the date stays valid.
    const int month = qMax(1, int((value >> 21) & 0x0F));
    const int day = qMax(1, int((value >> 16) & 0x1F));
    const int hour = int((value >> 11) & 0x1F);
    const int minute = int((value >> 5) & 0x3F);
    const int second = 2 * int(value & 0x1F);
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

QString QXTRecordsModel::nameText(const SoundFatItem_t& item)
{
    return QXTManager::itemName(item);
}
