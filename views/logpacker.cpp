#include "logpacker.h"

#include <QPersistentModelIndex>
#include <QThread>

#include <atomic>
#include <memory>

#include "config.h"
#include "database.h"
#include "handover.h"
#include "workwait.h"

namespace {

// Runs job on a thread of its own while the window waits (WorkWait); the job counts what
// it has done in *done and stops early once *cancelled is set. Cancel is offered only when
// cancellable. Returns once the thread has ended; false when the user cancelled.
bool runWaiting(QWidget* parent, const QString& label, int count, bool cancellable,
                const std::function<void(const std::atomic<bool>& cancelled, std::atomic<int>& done)>& job)
{
    struct Shared
    {
        std::atomic<bool> cancelled{false};
        std::atomic<int> done{0};
    };
    auto shared = std::make_shared<Shared>();
    std::unique_ptr<QThread> thread(QThread::create([shared, job] { job(shared->cancelled, shared->done); }));
    HandOver::markThread(thread.get());
    {
        WorkWait wait(parent, label);
        if (count > 1)
            wait.setProgress([shared, count] { return shared->done * 100 / count; });
        if (cancellable)
            wait.setCancel([shared] { shared->cancelled = true; });
        QThread* running = thread.get();
        wait.setDone([running] { return running->isFinished(); });
        QObject::connect(running, &QThread::finished, &wait, &WorkWait::finish);
        thread->start();
        wait.exec();
    }
    // Left early only when the application quits.
    if (!thread->isFinished() && cancellable)
        shared->cancelled = true;
    thread->wait();
    HandOver::acquire(thread.get());
    return !shared->cancelled;
}

} // namespace

QByteArray LogPacker::packOne(const TelemetryDataPackage& package)
{
    return DatabaseManager::compressBlob(package.exportData());
}

bool LogPacker::pack(QWidget* parent, const QString& label, const QVector<TelemetryDataPackage>& packages,
                     QVector<QByteArray>* blobs)
{
    blobs->clear();
    auto packed = std::make_shared<QVector<QByteArray>>();
    // The packages' data are shared with the caller's, not copied; nothing changes them
    // while the window waits.
    const QVector<TelemetryDataPackage> copies = packages;
    const bool done = runWaiting(parent, label, packages.size(), true,
                                 [packed, copies](const std::atomic<bool>& cancelled, std::atomic<int>& count) {
                                     for (const TelemetryDataPackage& package : copies) {
                                         if (cancelled)
                                             return;
                                         packed->append(packOne(package));
                                         ++count;
                                     }
                                 });
    if (!done || packed->size() != packages.size())
        return false;
    *blobs = *packed;
    return true;
}

QVector<StoredLog> LogPacker::store(QWidget* parent, const QString& label, const QModelIndex& folder,
                                    const QVector<NewLog>& logs)
{
    DatabaseManager* db = Config::db();
    if (!db || logs.isEmpty())
        return {};
    auto results = std::make_shared<QVector<StoredLog>>();
    const QString path = db->databasePath();
    runWaiting(parent, label, logs.size(), false,
               [results, path, logs](const std::atomic<bool>&, std::atomic<int>& count) {
                   DatabaseLogWriter writer(path);
                   for (const NewLog& log : logs) {
                       results->append(writer.write(log));
                       if (!results->last().ok())
                           return;
                       ++count;
                   }
               });
    const QPersistentModelIndex parentRow(folder);
    for (int i = 0; i < results->size() && results->at(i).ok(); ++i)
        db->addStoredLog(parentRow, logs.at(i), results->at(i));
    return *results;
}
