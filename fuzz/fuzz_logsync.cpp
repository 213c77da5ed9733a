// Fuzz target of the log import's reading of a transmitter log: the model name from the
// first line (read with its size limit) and the worker's load and packing of the log.
//
// Input: the bytes of one log file on the volume ("Log/yyyyMMdd/hh-mm-ss.log").
//
// The model name is never longer than the first-line limit and has no white space at its
// ends; a log the worker accepts packs into a blob that unpacks to its text.
//   fuzz_logsync fuzz/corpus/logsync

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include "database.h"
#include "syncworker.h"
#include "transmitterlogsmodel.h"

namespace {

QCoreApplication* app()
{
    static int argc = 1;
    static char name[] = "fuzz_logsync";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    app();
    static QTemporaryDir dir;
    if (!dir.isValid())
        abort();
    const QString folder = dir.filePath(QStringLiteral("Log/20260101"));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/10-00-00.log");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            abort();
    }
    const QString model = TransmitterLogsModel::readLogModel(path);
    if (model.toUtf8().size() > TransmitterLogsModel::kFirstLineLimit || model != model.trimmed())
        abort();
    SyncWorker::Item item{path, TransmitterLogsModel::logDateTime(path)};
    SyncWorker::LoadedLog log;
    QString message;
    if (SyncWorker::loadLog(item, &log, &message)) {
        if (log.name != QStringLiteral("10-00-00") || log.modelName != model)
            abort();
        if (DatabaseManager::uncompressBlob(log.blob).isEmpty())
            abort();
    }
    return 0;
}
