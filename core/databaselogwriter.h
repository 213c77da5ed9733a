#ifndef DATABASELOGWRITER_H
#define DATABASELOGWRITER_H

#include "databaserecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QSqlDatabase>
#include <QString>

// A new log for the program database, its content already packed by
// DatabaseManager::compressBlob.
struct NewLog
{
    int modelId = 0;
    // With createModel (and modelId 0) the model is made with the log, from the name,
    // file name, description, receivers and layout of newModel.
    bool createModel = false;
    ModelData newModel;
    // The folder the log goes into; 0 with an empty folderName for the model's top level,
    // 0 with a folderName for the model's top-level folder of that name (made when there
    // is none).
    int folderId = 0;
    QString folderName;
    QString fileName;
    QString comment;
    QDateTime dateCreated;
    QByteArray blob;
    qint64 lengthMs = 0;
};

// What DatabaseLogWriter::write did.
struct StoredLog
{
    enum Failure
    {
        NoFailure,
        FolderFailed, // the folder named by NewLog::folderName could not be made
        LogFailed,
        ModelFailed   // the new model could not be made
    };
    int logId = 0;     // 0 when nothing was stored
    int modelId = 0;   // the model the log went to
    bool modelCreated = false;
    int folderId = 0;  // the folder the log went into (0: the top level)
    bool folderCreated = false;
    Failure failure = NoFailure;
    QString error;     // the database's text of a failure

    bool ok() const { return logId != 0; }
};
Q_DECLARE_METATYPE(StoredLog)

// Writes new logs into the program database over a connection of its own, on the thread
// that made the writer, so that the flush of a large log's commit holds up that thread
// only. Row and content, and a folder made for them, go in one transaction: a failure
// leaves nothing behind. The commit is as durable as the GUI thread's (full
// synchronous). Another writer is waited for (the connection's busy timeout).
//
// The GUI thread then shows the stored rows in the folder tree with
// DatabaseManager::addStoredLog.
class DatabaseLogWriter
{
public:
    // Opens the connection on the calling thread; use and destroy the writer there.
    explicit DatabaseLogWriter(const QString& databasePath);
    ~DatabaseLogWriter();

    bool isOpen() const { return m_open; }
    StoredLog write(const NewLog& log);
    // Whether a log created at that time is stored (false when the database cannot say).
    bool hasLog(const QDateTime& dateCreated);

private:
    DatabaseLogWriter(const DatabaseLogWriter&) = delete;
    DatabaseLogWriter& operator=(const DatabaseLogWriter&) = delete;

    bool exec(const QString& statement);
    int findOrMakeFolder(int modelId, const NewLog& log, bool* created, QString* error);
    int makeModel(const ModelData& model, QString* error);

    QString m_name;
    QSqlDatabase m_db;
    bool m_open = false;
};

#endif // DATABASELOGWRITER_H
