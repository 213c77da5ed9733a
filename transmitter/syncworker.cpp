#include "syncworker.h"

#include "database.h"
#include "telemetrydata.h"
#include "transmitterlog.h"
#include "transmitterlogsmodel.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

SyncWorker::SyncWorker(const QVector<Item>& items)
    : m_items(items)
{
    qRegisterMetaType<SyncWorker::ErrorType>("SyncWorker::ErrorType");
    qRegisterMetaType<SyncWorker::LoadedLog>("SyncWorker::LoadedLog");
}

SyncWorker::~SyncWorker()
{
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
    bytes.reserve(int(qMin<qint64>(size, 1 << 30)));
    while (true) {
        const QByteArray chunk = file.read(kChunkSize);
        if (chunk.isEmpty())
            break;
        bytes.append(chunk);
        if (progress && size > 0)
            progress(int(qMin<qint64>(bytes.size(), size) * 100 / size));
        if (aborted && aborted())
            return false;
    }
    if (file.error() != QFileDevice::NoError) {
        qCDebug(lcTransmitter) << "Unable to open logfile: " << item.path;
        *message = tr("%1: %2").arg(tr("Unable to open the log file"), item.path);
        return false;
    }
    file.close();

    QDateTime dateTime = item.dateTime;
    if (!dateTime.isValid()) {
        qCDebug(lcTransmitter, "Unexpected log datetime.");
        dateTime = QFileInfo(item.path).lastModified();
    }
    const QString name = QFileInfo(item.path).completeBaseName();
    // Made, used and dropped on this thread; nothing listens to it.
    TelemetryData telemetry;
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
    const int count = m_items.size();
    int i = 0;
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
            answer = ask([&] { emit logCreated(i, log); });
        } else {
            if (isAborted())
                break;
            answer = ask([&] { emit error(ItemError, message); });
        }
        emit currentLogProgress(100);
        if (answer == AnswerAbort)
            break;
        if (answer == AnswerRetry)
            continue;
        emit progressChanged(int((qint64(i) + 1) * 100 / count));
        ++i;
    }
    if (!isAborted())
        emit finished();
}
