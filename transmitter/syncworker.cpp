/*
 * Runs a log import on the job's thread. When built with a collector, it first gathers the logs,
 * passing the collector a check against the database. It then loads each file in turn with
 * loadLog, emits it to the page and waits for the answer. The page's target arrives through
 * storeInto into a one-slot mailbox guarded by m_targetMutex; startWorker empties it before each
 * logCreated and reads it back with takeTarget, so only a target posted for the current item
 * number is used. The worker writes the log through its own DatabaseLogWriter and reports the
 * result with logStored.
 */
#include "syncworker.h"

#include "database.h"
#include "handover.h"
#include "synclogcollector.h"
#include "telemetrydata.h"
#include "transmitterlog.h"
#include "transmitterlogsmodel.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <memory>

SyncWorker::SyncWorker(const QVector<Item>& items, const QString& databasePath)
    : m_items(items)
    , m_databasePath(databasePath)
{
    // The job's signals reach the page queued from the job's thread; before anything connects.
    HandOver::markEmissions(this);
    // Queued signals copy their arguments through the meta-type system, so every argument type the
    // signals carry is registered by name before the job can emit.
    qRegisterMetaType<QVector<SyncWorker::Item>>("QVector<SyncWorker::Item>");
    qRegisterMetaType<SyncWorker::ErrorType>("SyncWorker::ErrorType");
    qRegisterMetaType<SyncWorker::LoadedLog>("SyncWorker::LoadedLog");
    qRegisterMetaType<NewLog>("NewLog");
    qRegisterMetaType<StoredLog>("StoredLog");
}

// m_items starts empty here and is filled by the collection at the start of startWorker.
SyncWorker::SyncWorker(const SyncLogCollector& collector, const QString& databasePath)
    : SyncWorker(QVector<Item>(), databasePath)
{
    // The worker owns a copy of the collector, which the job's thread reads later.
    m_collector = std::make_unique<SyncLogCollector>(collector);
}

void SyncWorker::storeInto(int item, const Target& target)
{
    {
        // The target is posted under the lock before Continue(), so the job, once its wait
        // returns, already finds it with takeTarget.
        std::lock_guard<std::mutex> lock(m_targetMutex);
        m_targetItem = item;
        m_target = target;
    }
    Continue();
}

bool SyncWorker::takeTarget(int item, Target* target)
{
    // The slot is emptied on every call, matching or not, so a posted target can be taken at most
    // once; for example, a target posted for item 3 is dropped when item 4 asks.
    std::lock_guard<std::mutex> lock(m_targetMutex);
    const bool found = m_targetItem == item;
    if (found && target)
        *target = m_target;
    m_targetItem = -1;
    return found;
}

SyncWorker::~SyncWorker()
{
    // The job is stopped first because the job's thread reads the items, the collector and the
    // mailbox.
    stopJob();
}

bool SyncWorker::loadLog(const Item& item, LoadedLog* log, QString* message,
                         const std::function<bool()>& aborted, const std::function<void(int)>& progress)
{
    QFile file(item.path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcTransmitter) << "Unable to open logfile: " << item.path;
        *message = tr("%1: %2").arg(tr("Unable to open the log file"), item.path);
        return false;
    }
    const qint64 size = file.size();
    QByteArray bytes;
    // The reservation is capped at 1 << 30 bytes because QByteArray sizes are int; a 3 GiB file
    // reserves 1 GiB and grows from there.
    bytes.reserve(int(qMin<qint64>(size, 1 << 30)));
    while (true) {
        const QByteArray chunk = file.read(kChunkSize);
        if (chunk.isEmpty())
            break;
        bytes.append(chunk);
        // Empty files report no percentage, which avoids a division by zero; the qMin keeps a file
        // that grows while it is read at 100 or below, e.g. 250 of 1000 bytes gives 25.
        if (progress && size > 0)
            progress(int(qMin<qint64>(bytes.size(), size) * 100 / size));
        // An abort returns false without setting a message, so the caller can tell it apart from a
        // failure by checking isAborted.
        if (aborted && aborted())
            return false;
    }
    // A read error also ends the loop with an empty chunk, so it is only caught here, after the
    // loop.
    if (file.error() != QFileDevice::NoError) {
        qCDebug(lcTransmitter) << "Unable to open logfile: " << item.path;
        *message = tr("%1: %2").arg(tr("Unable to open the log file"), item.path);
        return false;
    }
    file.close();

    // The item's date-time wins; an invalid one falls back to the file's modification time.
    QDateTime dateTime = item.dateTime;
    if (!dateTime.isValid()) {
        qCDebug(lcTransmitter, "Unexpected log datetime.");
        dateTime = QFileInfo(item.path).lastModified();
    }
    // For example, "09-15-30.log" gives "09-15-30".
    const QString name = QFileInfo(item.path).completeBaseName();
    // Made, used and dropped on this thread; nothing listens to it.
    TelemetryData telemetry;
    // The whole file is already in memory, so it is parsed from a buffer instead of the file.
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)
        || !telemetry.loadData(&buffer, TelemetryData::NativeLog, name, dateTime)) {
        qCDebug(lcTransmitter) << "Unable to load log: " << item.path;
        *message = tr("%1: %2").arg(tr("Unable to load the log file"), item.path);
        return false;
    }
    TelemetryDataPackage* package = telemetry.getPackage();
    const QString comment = QLocale::system().toString(dateTime, QLocale::LongFormat);
    package->setLogName(name);
    package->setLogDateTime(dateTime);
    package->setComment(comment);
    log->name = name;
    // This opens the file again just to read its first line.
    log->modelName = TransmitterLogsModel::readLogModel(item.path);
    log->comment = comment;
    log->dateTime = dateTime;
    // Packed here so that the page's thread only writes it.
    log->blob = DatabaseManager::compressBlob(package->exportData());
    log->lengthMs = package->getMaxTimestamp();
    return true;
}

void SyncWorker::startWorker()
{
    // The writer lives in this function, so it is dropped when the job ends.
    std::unique_ptr<DatabaseLogWriter> writer;
    if (m_collector) {
        // Made on this thread, dropped with the job.
        if (!m_databasePath.isEmpty())
            writer = std::make_unique<DatabaseLogWriter>(m_databasePath);
        else
            qCCritical(lcTransmitter, "Database not initialized!");
        // Without a writer the check answers false, so no log counts as already stored.
        m_items = m_collector->collect([&](const QDateTime& created) { return writer && writer->hasLog(created); },
                                       [this] { return isAborted(); });
        // An abort during collection ends the job without collected() or finished().
        if (isAborted())
            return;
        emit collected(m_items);
        if (m_items.isEmpty())
            return;
    }
    const int count = m_items.size();
    int i = 0;
    // i only advances after an answer other than Retry or Abort, so Retry loads the same item
    // again.
    while (i < count && !isAborted()) {
        const Item& item = m_items.at(i);
        emit processedFile(QFileInfo(item.path).fileName());
        emit currentLogProgress(0);
        LoadedLog log;
        QString message;
        Answer answer;
        if (loadLog(
                item, &log, &message, [this] { return isAborted(); },
                [this](int percent) { emit currentLogProgress(percent); })) {
            // Clears any target left from an earlier round, so a stale storeInto cannot be taken
            // for this item.
            takeTarget(-1, nullptr);
            answer = ask([&] { emit logCreated(i, log); });
            Target target;
            // Continue without a matching target skips the log without writing it.
            if (answer == AnswerContinue && takeTarget(i, &target)) {
                // Made on this thread at the first write, dropped with the job.
                if (!writer)
                    writer = std::make_unique<DatabaseLogWriter>(m_databasePath);
                NewLog newLog;
                newLog.modelId = target.modelId;
                newLog.createModel = target.createModel;
                newLog.newModel = target.newModel;
                newLog.folderId = target.folderId;
                newLog.folderName = target.folderName;
                newLog.fileName = log.name;
                newLog.comment = log.comment;
                newLog.dateCreated = log.dateTime;
                newLog.blob = log.blob;
                newLog.lengthMs = log.lengthMs;
                // The loaded copy of the blob is released once newLog holds it, and newLog's copy
                // is released after the write, so logStored carries the log without its content.
                log.blob.clear();
                const StoredLog stored = writer->write(newLog);
                newLog.blob.clear();
                // On success the id of the model the writer used replaces the target's, which
                // matters when the model was created together with the log.
                if (stored.ok())
                    newLog.modelId = stored.modelId;
                bool told = false;
                answer = ask([&] {
                    told = true;
                    emit logStored(i, newLog, stored);
                });
                // Aborted meanwhile: a log that was committed is still shown.
                if (!told)
                    emit logStored(i, newLog, stored);
            }
        } else {
            // A load that failed because of an abort ends the loop without reporting an error.
            if (isAborted())
                break;
            answer = ask([&] { emit error(ItemError, message); });
        }
        emit currentLogProgress(100);
        if (answer == AnswerAbort)
            break;
        if (answer == AnswerRetry)
            continue;
        // This is computed in 64 bits; e.g. i = 1 of count = 4 gives 50.
        emit progressChanged(int((qint64(i) + 1) * 100 / count));
        ++i;
    }
    // finished() is emitted only on a run that was not aborted.
    if (!isAborted())
        emit finished();
}
