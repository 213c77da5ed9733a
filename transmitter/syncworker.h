#ifndef SYNCWORKER_H
#define SYNCWORKER_H

#include "abstractfileworker.h"
#include "databaselogwriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVector>

#include <memory>
#include <mutex>

class SyncLogCollector;

// Reads the chosen transmitter logs one after another, loads each into a private telemetry
// package and hands it, packed for the database, to the page, which says where it goes
// (storeInto); the worker then writes it into the database over a connection of its own,
// so that the commit's flush to the disk does not hold up the window, and reports it to
// the page. The worker knows its logs by item number only; the page keeps what they mean
// in its own models. After each log (or a failed one) it waits for the page's Continue,
// Retry or Abort.
class SyncWorker : public AbstractFileWorker
{
    Q_OBJECT

public:
    enum ErrorType
    {
        FatalError = 0,
        ItemError = 1
    };
    Q_ENUM(ErrorType)

    // One log to import.
    struct Item
    {
        QString path;
        QDateTime dateTime;
    };

    // One loaded log, ready to be stored.
    struct LoadedLog
    {
        QString name;       // the file's base name
        QString modelName;  // the model named on the log's first line
        QString comment;    // the date-time in the system locale's long format
        QDateTime dateTime;
        QByteArray blob;    // the log as native text, packed by DatabaseManager::compressBlob
        qint64 lengthMs = 0;
    };

    // Where a loaded log is filed: see NewLog.
    struct Target
    {
        int modelId = 0;
        int folderId = 0;
        QString folderName;
        bool createModel = false; // a proposed model, made with the log
        ModelData newModel;
    };

    // databasePath: the program database the logs are written into.
    explicit SyncWorker(const QVector<Item>& items, const QString& databasePath = QString());
    // Collects its logs first (on its own thread, the database checks over its own
    // connection) and tells them with collected() before the first log is loaded; with
    // none it ends without finished().
    SyncWorker(const SyncLogCollector& collector, const QString& databasePath);
    ~SyncWorker() override;

    // The page's answer to logCreated(item): write the log to target (the worker then
    // emits logStored and waits for the next answer). Any thread.
    void storeInto(int item, const Target& target);

    // Loads one log file; false with the reason in *message when it cannot be read or is
    // no log. `progress` hears the percentage of the file read after each chunk. Runs on
    // any thread.
    static bool loadLog(const Item& item, LoadedLog* log, QString* message,
                        const std::function<bool()>& aborted = {},
                        const std::function<void(int)>& progress = {});

signals:
    // The logs this import goes through, in order: item numbers index into them.
    void collected(QVector<SyncWorker::Item> items);
    void error(SyncWorker::ErrorType error, QString message);
    // Item `item` is loaded; the page answers with storeInto, or with Continue, Retry or
    // Abort after an error.
    void logCreated(int item, SyncWorker::LoadedLog log);
    // Item `item` was written as `log` (without its content), or failed (see `stored`);
    // the page answers Continue, or Retry, Continue or Abort after a failure.
    void logStored(int item, NewLog log, StoredLog stored);
    // Percent of the current log file read.
    void currentLogProgress(int progress);

protected:
    void startWorker() override;

private:
    // The target posted for item, taken out of the mailbox; false when there is none.
    bool takeTarget(int item, Target* target);

    QVector<Item> m_items; // set before the job starts, or by the job's collection
    std::unique_ptr<SyncLogCollector> m_collector;
    const QString m_databasePath;
    std::mutex m_targetMutex;
    int m_targetItem = -1;
    Target m_target;
};

Q_DECLARE_METATYPE(SyncWorker::LoadedLog)
Q_DECLARE_METATYPE(QVector<SyncWorker::Item>)
Q_DECLARE_METATYPE(NewLog)

#endif // SYNCWORKER_H
