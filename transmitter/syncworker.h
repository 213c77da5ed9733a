#ifndef SYNCWORKER_H
#define SYNCWORKER_H

#include "abstractfileworker.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVector>

// Reads the chosen transmitter logs one after another, loads each into a private telemetry
// package and hands it, packed for the database, to the page, which files it. The worker
// knows its logs by item number only; the page keeps what they mean in its own models.
// After each log (or a failed one) it waits for the page's Continue, Retry or Abort.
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

    explicit SyncWorker(const QVector<Item>& items);
    ~SyncWorker() override;

    int itemCount() const { return m_items.size(); }

    // Loads one log file; false with the reason in *message when it cannot be read or is
    // no log. `progress` hears the percentage of the file read after each chunk. Runs on
    // any thread.
    static bool loadLog(const Item& item, LoadedLog* log, QString* message,
                        const std::function<bool()>& aborted = {},
                        const std::function<void(int)>& progress = {});

signals:
    void error(SyncWorker::ErrorType error, QString message);
    // Item `item` is loaded; the page stores it and answers.
    void logCreated(int item, SyncWorker::LoadedLog log);
    // Percent of the current log file read.
    void currentLogProgress(int progress);

protected:
    void startWorker() override;

private:
    const QVector<Item> m_items;
};

Q_DECLARE_METATYPE(SyncWorker::LoadedLog)

#endif // SYNCWORKER_H
