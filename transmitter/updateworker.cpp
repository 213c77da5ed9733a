#include "updateworker.h"

#include "downloader.h"
#include "handover.h"
#include "stagingfile.h"
#include "transferwatch.h"
#include "utils.h"
#include "volumefolders.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

const int kErrorTypeId = qRegisterMetaType<UpdateWorker::ErrorType>("UpdateWorker::ErrorType");

bool upToDate(const QString& path, const File& file)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() == file.size
           && Cryptographic::validateFileHash(path, file.hash, QCryptographicHash::Sha1);
}

} // namespace

UpdateWorker::UpdateWorker(const QString& root, const QVector<File>& files) : m_root(root), m_files(files)
{
    // The job's signals reach the page queued from the job's thread; before anything connects.
    HandOver::markEmissions(this);
    Q_UNUSED(kErrorTypeId);
}

UpdateWorker::~UpdateWorker()
{
    stopJob();
}

void UpdateWorker::startWorker()
{
    useVolume(m_root);
    emit progressChanged(0);
    if (isAborted())
        return;
    if (m_files.isEmpty()) {
        emit finished();
        return;
    }
    const bool done = runItems(
        m_files.size(), [this](int i) { return processFile(i); },
        [this](int i) {
            m_skipped.removeAll(m_files[i].destination);
            // Counted as skipped until the answer says otherwise (Retry takes it off again).
            m_skipped.append(m_files[i].destination);
            emit error(ItemError, m_message);
        });
    if (done)
        emit finished();
}

AbstractFileWorker::ItemResult UpdateWorker::processFile(int index)
{
    const File& file = m_files[index];
    m_skipped.removeAll(file.destination);
    if (volumeGone())
        return lost();
    const QString target =
        VolumePath::isSafeDestination(file.destination) ? VolumePath::resolve(m_root, file.destination) : QString();
    if (target.isEmpty()) {
        m_message = tr("The destination \"%1\" lies outside the transmitter volume. It was not written.")
                        .arg(file.destination);
        return ItemFailed;
    }
    const QFileInfo info(target);
    if (info.isDir() && !QDir().rmdir(target)) {
        m_message = tr("A folder with the same name as the file \"%1\" exist. This folder can't be removed "
                       "automatically. Please remove the folder manually and try again later.")
                        .arg(info.absoluteFilePath());
        return ItemFailed;
    }
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir() && (!volume().isSameFolder() || !QDir().mkpath(folder))) {
        if (volumeGone())
            return lost();
        m_message = tr("Can't create path \"%1\" on the device.").arg(folder);
        return ItemFailed;
    }
    if (upToDate(target, file)) {
        const QString text = tr("File \"%1\" already up-to-date and valid.").arg(info.absoluteFilePath());
        emit processedFile(text);
        qDebug().noquote() << text;
        return ItemDone;
    }
    if (isAborted())
        return ItemStop;
    const QString announce = QStringLiteral("Downloading \"%1\"").arg(file.destination);
    emit processedFile(announce);
    qDebug().noquote() << announce;

    // Staged under a name of this job's own, held until the file took the target's place;
    // what a stopped job left beside the target goes.
    StagingFile::removeStale(target, QLatin1String(kStagingSuffix));
    StagingFile::removeStale(target, QLatin1String(SaveFileDownloader::kSuffix));
    const StagingName held(target, QLatin1String(kStagingSuffix));
    const QString staging = held.path();
    // What comes in is removed on the volume itself, also once it was pulled out.
    VolumeFolders folders;
    folders.setVolume(volume());
    folders.hold(folder);
    QString failure;
    bool local = false;
    bool gone = false;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (!volume().isSameFolder())
            return lost();
        failure = downloadOnce(file, staging, &folders, &local, &gone);
        if (isAborted()) {
            folders.removeFile(staging);
            return ItemStop;
        }
        if (gone)
            return lost();
        if (failure.isEmpty())
            break;
        qDebug().noquote() << failure;
        if (volumeGone()) {
            folders.removeFile(staging);
            return lost();
        }
        // A full or read-only disk stays so: no second attempt.
        if (local)
            break;
    }
    if (failure.isEmpty()) {
        // The whole file is here and checked: it replaces the old one in one step.
        if (!volume().isSameFolder()) {
            folders.removeFile(staging);
            return lost();
        }
        if (std::rename(QFile::encodeName(staging).constData(), QFile::encodeName(target).constData()) != 0)
            failure = tr("Unable to write file \"%1\".").arg(target);
    }
    if (!failure.isEmpty()) {
        folders.removeFile(staging);
        if (volumeGone())
            return lost();
        m_message = QStringLiteral("%1\n%2").arg(tr("Updater error."), failure);
        return ItemFailed;
    }
    return ItemDone;
}

QString UpdateWorker::lostMessage()
{
    return tr("The transmitter is no longer connected. The update was stopped.");
}

AbstractFileWorker::ItemResult UpdateWorker::lost()
{
    // The transmitter was unplugged: one fatal error, not one per remaining file.
    emit error(FatalError, lostMessage());
    return ItemStop;
}

QString UpdateWorker::downloadOnce(const File& file, const QString& staging, const VolumeFolders* folders,
                                   bool* local, bool* lost)
{
    *local = false;
    *lost = false;
    SaveFileDownloader downloader(file.url, staging);
    downloader.setExpectedSha1(file.hash);
    downloader.setMaxSize(file.size);
    downloader.setStallTimeout(m_stallTimeoutMs);
    QEventLoop loop;
    QObject::connect(&downloader, &AbstractDownloader::finished, &loop, &QEventLoop::quit);
    // The page's Abort only sets a flag: looked at while the transfer runs. A pulled or
    // swapped transmitter ends the transfer too.
    TransferWatch watch(volume());
    watch.setStopFlag([this]() { return isAborted(); });
    watch.watch(&downloader);
    bool ended = false;
    QObject::connect(&downloader, &AbstractDownloader::finished, &loop, [&ended]() { ended = true; });
    downloader.startDownload();
    if (!ended)
        loop.exec();
    *lost = watch.isLost();
    const bool failed = !downloader.reply() || !downloader.lastError().isEmpty();
    if (*lost || failed) {
        // The downloader removes its temporary file by its path, which after a pull no
        // longer leads to the volume (the job's Abort may come first, when the wizard saw
        // the pull before this watch did).
        folders->removeFile(downloader.createdPath());
    }
    if (*lost) {
        folders->removeFile(staging);
        return QString();
    }
    if (failed) {
        folders->removeFile(staging);
        if (!downloader.writeFailure().isEmpty()) {
            // Named as the user knows the file, not by its staging name.
            *local = true;
            return tr("Unable to write \"%1\" to the transmitter: %2").arg(file.destination, downloader.writeFailure());
        }
        if (downloader.hashMismatch())
            return tr("SHA1 for file \"%1\" does not match! Expected: %2").arg(file.destination, file.hash);
        return tr("Error downloading %1: %2").arg(file.destination, downloader.lastError());
    }
    if (QFileInfo(staging).size() != file.size) {
        folders->removeFile(staging);
        return tr("Size of file \"%1\" does not match! Expected: %2").arg(file.destination).arg(file.size);
    }
    return QString();
}
