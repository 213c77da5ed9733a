// Fuzz target of the restore of a backup archive, the one outside input of the restore
// worker: the archive is written to a temporary folder and restored onto an empty volume
// folder beside it, every failed entry answered with Ignore.
//
// Input: the archive's bytes (a zip file).
//
// Whatever the entry names, nothing is ever written outside the volume folder, no
// ".jsnew" file stays behind, and every name the worker accepts is a clean relative path.
//   fuzz_restore fuzz/corpus/restore

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include "restoreworker.h"

namespace {

QCoreApplication* app()
{
    static int argc = 1;
    static char name[] = "fuzz_restore";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    app();
    QTemporaryDir dir;
    if (!dir.isValid())
        return 0;
    const QString archive = dir.filePath(QStringLiteral("backup.zip"));
    const QString volume = dir.filePath(QStringLiteral("volume"));
    QFile file(archive);
    if (!QDir().mkpath(volume) || !file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        return 0;
    file.close();

    BackupSource source;
    source.type = 2;
    source.value = archive;
    RestoreWorker worker(volume, source);
    // Answered on the worker thread at once: the answer waits for the job in its mailbox.
    QObject::connect(
        &worker, &RestoreWorker::error, &worker,
        [&worker](RestoreWorker::ErrorType type, const QString&) {
            if (type == RestoreWorker::ItemError)
                worker.Continue();
        },
        Qt::DirectConnection);
    worker.start();
    worker.getThread()->wait();

    // Only the archive and the volume in the folder; nothing half-written on the volume.
    const QStringList top = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (top != QStringList({QStringLiteral("backup.zip"), QStringLiteral("volume")}))
        abort();
    QDirIterator it(volume, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (it.next().endsWith(QLatin1String(RestoreWorker::kNewSuffix)))
            abort();
    }
    // A name taken is clean and relative.
    for (const QString& name : worker.skippedEntries()) {
        const QString path = RestoreWorker::safeEntryPath(name);
        if (!path.isEmpty() && (path.startsWith(QLatin1Char('/')) || path.split(QLatin1Char('/')).contains(QStringLiteral(".."))))
            abort();
    }
    return 0;
}
