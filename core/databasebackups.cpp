// Transmitter backups of the program database.

#include "database.h"

#include "corelog.h"

#include <QSqlQuery>
#include <QtDebug>

// Only the file list is packed with compressBlob; the archive is stored as given, and size is its
// byte count. dateCreated is set by SQLite as UTC text, which getBackups reads back with
// databaseTimeFromText.
bool DatabaseManager::insertBackup(int hwid, const QString& name, const QString& description,
                                   const QStringList& fileList, const QByteArray& backup)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO backups (hwid, name, description, dateCreated, size, "
                             "fileList, data) VALUES (?, ?, ?, datetime('now'), ?, ?, ?)"));
    q.addBindValue(hwid);
    // A null name would be bound as SQL NULL; an empty text is stored instead.
    q.addBindValue(name.isNull() ? QStringLiteral("") : name);
    q.addBindValue(description);
    q.addBindValue(qint64(backup.size()));
    q.addBindValue(compressBlob(fileList.join(QLatin1Char('\n')).toUtf8()));
    // An empty archive is an empty blob, not NULL.
    q.addBindValue(backup.isNull() ? QByteArray("") : backup);
    if (!q.exec()) {
        noteError(q.lastError());
        qCDebug(kadrelDb) << "SQLite error:" << q.lastError().text()
                          << ", SQLite error code:" << q.lastError().nativeErrorCode();
        return false;
    }
    return true;
}

bool DatabaseManager::deleteBackup(int id)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM backups WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec()) {
        noteError(q.lastError());
        return false;
    }
    return true;
}

// The archive comes back as stored. An empty result can mean no such backup, a failed query or an
// archive stored empty.
QByteArray DatabaseManager::getBackupFileById(int id)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT data FROM backups WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec()) {
        noteError(q.lastError());
        return QByteArray();
    }
    return q.next() ? q.value(0).toByteArray() : QByteArray();
}

QStringList DatabaseManager::getBackupFileListById(int id)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT fileList FROM backups WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec()) {
        noteError(q.lastError());
        return QStringList();
    }
    if (!q.next())
        return QStringList();
    // A short or broken blob unpacks as empty. Anything from the first zero byte on is dropped
    // before decoding.
    QByteArray text = uncompressBlob(q.value(0).toByteArray());
    const int zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    // For example, "a\nb" gives ["a", "b"], while an empty text gives one empty entry [""].
    return QString::fromUtf8(text).split(QLatin1Char('\n'));
}

QVector<BackupData> DatabaseManager::getBackups()
{
    QVector<BackupData> backups;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // Backups made in the same second are ordered by id, so the later insert comes first.
    if (!q.exec(QStringLiteral("SELECT id, hwid, name, description, dateCreated, size FROM backups "
                               "ORDER BY dateCreated DESC, id DESC"))) {
        noteError(q.lastError());
        return backups;
    }
    while (q.next()) {
        BackupData b;
        b.id = q.value(0).toInt();
        b.hwid = q.value(1).toInt();
        b.name = q.value(2).toString();
        b.description = q.value(3).toString();
        b.dateCreated = databaseTimeFromText(q.value(4).toString());
        b.size = q.value(5).toLongLong();
        backups.append(b);
    }
    return backups;
}
