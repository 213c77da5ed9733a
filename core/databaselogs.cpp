// Stored telemetry logs of the program database.

#include "database.h"

#include <QFile>
#include <QSqlQuery>
#include <QtDebug>

#include "corelog.h"
#include "filereplacer.h"
#include "modelfoldertree.h"
#include "treemodel.h"

// Packs on the calling thread and then runs the same UPDATE as updateLogFileBlob.
bool DatabaseManager::updateLogFile(int id, const QString& comment, const QDateTime& dateCreated,
                                    const QByteArray& data, qint64 lengthMs)
{
    return updateLogFileBlob(id, comment, dateCreated, compressBlob(data), lengthMs);
}

bool DatabaseManager::updateLogFileBlob(int id, const QString& comment, const QDateTime& dateCreated,
                                        const QByteArray& blob, qint64 lengthMs)
{
    QSqlQuery q(m_db);
    // Comment and date are overwritten along with the content. An id with no row matches nothing,
    // yet the statement still succeeds and true is returned.
    q.prepare(QStringLiteral("UPDATE logs SET comment = ?, dateCreated = ?, data = ?, lengthms = ? "
                             "WHERE id = ?"));
    q.addBindValue(comment.isNull() ? QStringLiteral("") : comment);
    q.addBindValue(dateTimeToText(dateCreated));
    q.addBindValue(blob);
    q.addBindValue(lengthMs);
    q.addBindValue(id);
    if (!q.exec()) {
        noteError(q.lastError());
        qCDebug(kadrelDb) << q.lastError().text();
        return false;
    }
    return true;
}

// An empty result cannot tell a missing row, a failed query or an empty log apart; exportLogFile
// uses getLogBlobById so that it can tell them apart.
QByteArray DatabaseManager::getLogFileById(int id, QDateTime* dateCreated, int* modelId)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT data, dateCreated, modelId FROM logs WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec()) {
        noteError(q.lastError());
        return QByteArray();
    }
    if (!q.next())
        return QByteArray();
    if (dateCreated)
        *dateCreated = dateTimeFromText(q.value(1).toString());
    // A NULL modelId gives 0.
    if (modelId)
        *modelId = q.value(2).isNull() ? 0 : q.value(2).toInt();
    return uncompressBlob(q.value(0).toByteArray());
}

bool DatabaseManager::existLogFileById(int id)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT 1 FROM logs WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec()) {
        noteError(q.lastError());
        return false;
    }
    return q.next();
}

int DatabaseManager::getModelIdForLog(int id)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT modelId FROM logs WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec()) {
        noteError(q.lastError());
        return 0;
    }
    // A NULL modelId also gives 0, the same as no row.
    return q.next() ? q.value(0).toInt() : 0;
}

QVector<int> DatabaseManager::findLog(const QDateTime& dateCreated)
{
    QVector<int> ids;
    if (!dateCreated.isValid())
        return ids;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // Matches the exact text written by dateTimeToText, down to the millisecond: logs stamped
    // 12:00:00.000 and 12:00:00.001 do not match each other.
    q.prepare(QStringLiteral("SELECT id FROM logs WHERE dateCreated = ?"));
    q.addBindValue(dateTimeToText(dateCreated));
    if (!q.exec()) {
        noteError(q.lastError());
        return ids;
    }
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids;
}

bool DatabaseManager::exportLogFile(int id, const QString& path)
{
    QByteArray blob;
    return getLogBlobById(id, &blob) && writeLogBlob(blob, path);
}

bool DatabaseManager::getLogBlobById(int id, QByteArray* blob)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT data FROM logs WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec()) {
        noteError(q.lastError());
        return false;
    }
    if (!q.next())
        return false;
    *blob = q.value(0).toByteArray();
    return true;
}

bool DatabaseManager::writeLogBlob(const QByteArray& blob, const QString& path)
{
    const QByteArray bytes = uncompressBlob(blob);
    // A blob that does not unpack is no empty log: nothing is written for it.
    if (bytes.isEmpty() && blob != compressBlob(QByteArray()))
        return false;
    // A short write (a full disk) is a failure, not an export, and leaves an older file
    // of that name as it was.
    FileReplacer file(path);
    if (!file.open())
        return false;
    // commit runs only after every byte was written; the && stops before it otherwise.
    return file.write(bytes) == bytes.size() && file.commit();
}

int DatabaseManager::storeNewLog(const QModelIndex& parent, int modelId, const QString& fileName,
                                 const QString& comment, const QDateTime& dateCreated,
                                 const QByteArray& data, qint64 lengthMs)
{
    return storeNewLogBlob(parent, modelId, fileName, comment, dateCreated, compressBlob(data), lengthMs);
}

int DatabaseManager::storeNewLogBlob(const QModelIndex& parent, int modelId, const QString& fileName,
                                     const QString& comment, const QDateTime& dateCreated,
                                     const QByteArray& blob, qint64 lengthMs)
{
    // Without the folder tree no row can be made, so 0 is returned.
    if (!m_foldersModel)
        return 0;
    // Row and content in one transaction where possible; otherwise the row is deleted
    // again when its content cannot be written.
    const bool transaction = m_db.transaction();
    auto* payload = new ModelFolderTree(0, false, modelId, fileName, comment, dateCreated);
    // insertRow adds the tree row and the database row; the id read next comes from that insert.
    if (!m_foldersModel->insertRow(-1, payload, parent)) {
        if (transaction)
            m_db.rollback();
        return 0;
    }
    // The model owns the payload now; it lives while its row does.
    const int id = payload->getId();
    // An id of 0 means the insert gave no row, which counts as a failure.
    bool stored = id != 0 && updateLogFileBlob(id, comment, dateCreated, blob, lengthMs);
    // A failed commit also counts as a failure and falls into the cleanup below.
    if (stored && transaction && !m_db.commit()) {
        noteError(m_db.lastError());
        stored = false;
    }
    if (stored)
        return id;

    // The index is looked up before the rollback or forgetRows, while the payload is still in the
    // tree.
    const QModelIndex row = m_foldersModel->indexOfPayload(parent, payload);
    if (transaction) {
        m_db.rollback();
        // The database never kept the row; the tree must not either.
        m_foldersModel->forgetRows(parent,
                                   [payload](const TreeItemData* item) { return item == payload; });
    } else if (row.isValid()) {
        // Without a transaction the row exists in the database, so it is removed through the
        // model. This takes it out of both the tree and the file.
        m_foldersModel->removeRows(row.row(), 1, row.parent());
    }
    return 0;
}

QModelIndex DatabaseManager::addStoredLog(const QModelIndex& parent, const NewLog& log, const StoredLog& stored)
{
    // The folder made is a top-level one; parent must be the row the log went into.
    if (!m_foldersModel || !stored.ok()
        || m_foldersModel->getFolderId(parent) != (stored.folderCreated ? 0 : stored.folderId))
        return QModelIndex();
    if (stored.folderCreated) {
        // The folder's payload has no comment and an invalid date.
        const QModelIndex folder = m_foldersModel->addStoredRow(
            new ModelFolderTree(stored.folderId, true, log.modelId, log.folderName, QString(), QDateTime()), parent);
        // A new folder's rows come from the database, which has the log already.
        for (int row = 0; folder.isValid() && row < m_foldersModel->rowCount(folder); ++row) {
            const QModelIndex child = m_foldersModel->index(row, 0, folder);
            if (!m_foldersModel->isFolder(child) && m_foldersModel->getFileId(child) == stored.logId)
                return child;
        }
        return QModelIndex();
    }
    // addStoredRow may add nothing, for example under a folder whose rows are not loaded yet.
    return m_foldersModel->addStoredRow(
        new ModelFolderTree(stored.logId, false, log.modelId, log.fileName, log.comment, log.dateCreated), parent);
}
