/*
 * Writes a new log, and when asked its model and a top-level folder, over a named SQLite
 * connection that is separate from the GUI thread's default one. The constructor opens that
 * connection with foreign keys on and full synchronous. write then takes the write lock with BEGIN
 * IMMEDIATE, makes the model and folder as needed, checks that a given folder belongs to the
 * model, inserts the row, fills its content with a second UPDATE and commits. Any failure after
 * BEGIN rolls back through one lambda and returns a StoredLog that holds the failure kind and the
 * database's text. Dates go through DatabaseManager::dateTimeToText, so that hasLog compares the
 * same text the GUI side stores.
 */
#include "databaselogwriter.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QtDebug>

#include <atomic>

#include "corelog.h"
#include "database.h"

namespace {

// Qt keeps connections by name for the whole process; the atomic increment gives each writer, on
// whichever thread it is made, a name of its own.
std::atomic<quint64> g_connections{0};

// A null QString would be bound as SQL NULL; the empty text is stored instead.
QString notNull(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

DatabaseLogWriter::DatabaseLogWriter(const QString& databasePath)
    : m_name(QStringLiteral("kadrel-log-writer-%1").arg(++g_connections))
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(databasePath);
    // The writer counts as open only when all three steps succeed. Otherwise write returns
    // LogFailed with the connection's error, and hasLog returns false.
    m_open = m_db.open() && exec(QStringLiteral("PRAGMA foreign_keys = ON"))
             && exec(QStringLiteral("PRAGMA synchronous = FULL"));
    if (!m_open)
        qCWarning(kadrelDb) << "Log writer not ready:" << m_db.lastError().text();
}

DatabaseLogWriter::~DatabaseLogWriter()
{
    // The handle is dropped before removeDatabase, because Qt cannot release a connection that a
    // QSqlDatabase still refers to.
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

bool DatabaseLogWriter::exec(const QString& statement)
{
    QSqlQuery q(m_db);
    return q.exec(statement);
}

int DatabaseLogWriter::makeModel(const ModelData& model, QString* error)
{
    // The columns the model list writes for a new model.
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO models (filename, name, rx1, rx2, description, layout) "
                             "VALUES (?, ?, ?, ?, ?, ?)"));
    q.addBindValue(notNull(model.filename));
    q.addBindValue(notNull(model.name));
    q.addBindValue(model.rx1);
    q.addBindValue(model.rx2);
    q.addBindValue(notNull(model.description));
    q.addBindValue(model.layout);
    if (!q.exec()) {
        *error = q.lastError().text();
        return 0;
    }
    // The new model's rowid; write reports a result of 0 as ModelFailed.
    return q.lastInsertId().toInt();
}

int DatabaseLogWriter::findOrMakeFolder(int modelId, const NewLog& log, bool* created, QString* error)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // With several top-level folders of the same name, the oldest one (lowest id) is used.
    q.prepare(QStringLiteral("SELECT id FROM folders WHERE parentId IS NULL AND modelId = ? AND name = ? "
                             "ORDER BY id LIMIT 1"));
    q.addBindValue(modelId);
    q.addBindValue(log.folderName);
    if (!q.exec()) {
        *error = q.lastError().text();
        return 0;
    }
    if (q.next())
        return q.value(0).toInt();
    // Releases the SELECT's statement before the insert runs on the same connection.
    q.finish();
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral("INSERT INTO folders (parentId, modelId, name) VALUES (NULL, ?, ?)"));
    insert.addBindValue(modelId);
    insert.addBindValue(log.folderName);
    if (!insert.exec()) {
        *error = insert.lastError().text();
        return 0;
    }
    *created = true;
    return insert.lastInsertId().toInt();
}

bool DatabaseLogWriter::hasLog(const QDateTime& dateCreated)
{
    if (!m_open || !dateCreated.isValid())
        return false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT 1 FROM logs WHERE dateCreated = ? LIMIT 1"));
    q.addBindValue(DatabaseManager::dateTimeToText(dateCreated));
    if (!q.exec()) {
        qCWarning(kadrelDb) << "Log writer cannot look up a log:" << q.lastError().text();
        return false;
    }
    return q.next();
}

StoredLog DatabaseLogWriter::write(const NewLog& log)
{
    StoredLog result;
    result.failure = StoredLog::LogFailed;
    if (!m_open) {
        result.error = m_db.lastError().text();
        return result;
    }
    // createModel with a nonzero modelId makes no model. For example, modelId 5 with createModel
    // set gives newModel false, and the log goes to model 5. modelId 0 without createModel is
    // refused before any transaction begins.
    const bool newModel = log.createModel && log.modelId == 0;
    if (log.modelId <= 0 && !newModel) {
        result.error = QStringLiteral("no model");
        return result;
    }
    // The write lock first: a read that became a write could not wait for another
    // writer (the database would answer busy at once).
    {
        QSqlQuery begin(m_db);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            result.error = begin.lastError().text();
            return result;
        }
    }
    // Rolling back undoes everything since BEGIN, so a model or folder made earlier in this call
    // disappears too. The returned StoredLog has logId 0.
    auto fail = [&](StoredLog::Failure failure, const QString& error) {
        m_db.rollback();
        qCDebug(kadrelDb) << error;
        StoredLog failed;
        failed.failure = failure;
        failed.error = error;
        return failed;
    };

    int modelId = log.modelId;
    if (newModel) {
        QString error;
        modelId = makeModel(log.newModel, &error);
        if (modelId <= 0)
            return fail(StoredLog::ModelFailed, error);
    }
    // A model made just now has no folders, so a given folderId is ignored for it; only folderName
    // can put the log in a folder.
    int folderId = newModel ? 0 : log.folderId;
    bool folderCreated = false;
    if (folderId == 0 && !log.folderName.isEmpty()) {
        QString error;
        folderId = findOrMakeFolder(modelId, log, &folderCreated, &error);
        if (folderId == 0)
            return fail(StoredLog::FolderFailed, error);
    } else if (folderId != 0) {
        // A folder holds logs of its own model only.
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT modelId FROM folders WHERE id = ?"));
        q.addBindValue(folderId);
        if (!q.exec())
            return fail(StoredLog::LogFailed, q.lastError().text());
        // A missing folder and a folder of another model both fail here.
        if (!q.next() || q.value(0).toInt() != modelId)
            return fail(StoredLog::LogFailed, QStringLiteral("no such folder of the model"));
    }

    // The row as the folder tree makes it, then its content, as DatabaseManager does.
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO logs (modelId, folderId, filename, comment, lengthms, dateCreated) "
                             "VALUES (?, ?, ?, ?, 0, ?)"));
    q.addBindValue(modelId);
    // A null Int variant, so the top level is stored as NULL and not as folder 0.
    q.addBindValue(folderId == 0 ? QVariant(QVariant::Int) : QVariant(folderId));
    q.addBindValue(notNull(log.fileName));
    q.addBindValue(notNull(log.comment));
    q.addBindValue(DatabaseManager::dateTimeToText(log.dateCreated));
    if (!q.exec())
        return fail(StoredLog::LogFailed, q.lastError().text());
    const int id = q.lastInsertId().toInt();
    if (id <= 0)
        return fail(StoredLog::LogFailed, QStringLiteral("no id"));
    QSqlQuery content(m_db);
    content.prepare(QStringLiteral("UPDATE logs SET comment = ?, dateCreated = ?, data = ?, lengthms = ? WHERE id = ?"));
    content.addBindValue(notNull(log.comment));
    content.addBindValue(DatabaseManager::dateTimeToText(log.dateCreated));
    content.addBindValue(log.blob);
    content.addBindValue(log.lengthMs);
    content.addBindValue(id);
    if (!content.exec())
        return fail(StoredLog::LogFailed, content.lastError().text());
    // A failed commit is also rolled back and reported as LogFailed.
    if (!m_db.commit())
        return fail(StoredLog::LogFailed, m_db.lastError().text());
    result.logId = id;
    result.modelId = modelId;
    result.modelCreated = newModel;
    result.folderId = folderId;
    result.folderCreated = folderCreated;
    result.failure = StoredLog::NoFailure;
    return result;
}
