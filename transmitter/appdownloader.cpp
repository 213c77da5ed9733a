#include "appdownloader.h"

#include "downloader.h"
#include "stagingfile.h"
#include "transferwatch.h"
#include "utils.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

bool upToDate(const QString& path, const File& file)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() == file.size
           && Cryptographic::validateFileHash(path, file.hash, QCryptographicHash::Sha1);
}

} // namespace

AppDownloader::AppDownloader(const LuaApp& app, const QString& rootPath, QObject* parent)
    : QObject(parent), m_root(rootPath), m_app(app)
{
}

AppDownloader::~AppDownloader()
{
    if (!m_finished) {
        dropQueue();
        removeCreated();
    }
}

void AppDownloader::download()
{
    if (m_finished || m_success)
        return;
    m_success = true;
    if (!m_volume.isSet())
        m_volume = VolumePresence(m_root.absolutePath());
    if (m_volume.isGone()) {
        fail(VolumePresence::lostMessage());
        emitFinish();
        return;
    }
    m_folders.setVolume(m_volume);
    m_watch = new TransferWatch(m_volume, this);
    connect(m_watch, &TransferWatch::volumeLost, this, [this]() { stop(VolumePresence::lostMessage()); });
    createFolderContents(m_root.absolutePath(), &m_app.rootFolder);
    if (!m_success) {
        dropQueue();
        removeCreated();
        emitFinish();
        return;
    }
    if (m_queue.isEmpty()) {
        emitFinish();
        return;
    }
    startNext();
}

bool AppDownloader::makeFolder(const QString& path)
{
    // Held where it can be (see VolumeFolders); without a handle what the job made there
    // is removed by its path, and only while the volume is there.
    if (QFileInfo(path).isDir()) {
        m_folders.hold(path);
        return true;
    }
    // Remember which folders are new, so that a failed job can take them away again.
    QStringList missing;
    QString probe = path;
    while (!probe.isEmpty() && !QFileInfo::exists(probe)) {
        missing.prepend(probe);
        const QString parent = QFileInfo(probe).absolutePath();
        if (parent == probe)
            break;
        probe = parent;
    }
    // Not into the folder a pulled-out transmitter leaves on the computer's disk. Each new
    // folder is held with the one it lies in, so that it can be taken away after a pull.
    if (!m_volume.isSameFolder())
        return false;
    m_folders.hold(probe);
    if (!QDir().mkpath(path))
        return false;
    m_createdFolders.append(missing);
    for (const QString& folder : qAsConst(missing))
        m_folders.hold(folder);
    return true;
}

void AppDownloader::createFolderContents(const QString& path, const Folder* folder)
{
    const QString relative = m_root.relativeFilePath(path + QLatin1Char('/') + folder->name);
    const QString directory = VolumePath::resolve(m_root.absolutePath(), relative);
    if (directory.isEmpty() || !makeFolder(directory)) {
        if (m_volume.isGone())
            fail(VolumePresence::lostMessage());
        else
            fail(tr("Unable to create folder %1.").arg(directory.isEmpty() ? path + QLatin1Char('/') + folder->name
                                                                            : QFileInfo(directory).absoluteFilePath()));
        return;
    }
    for (const FSItem* item : folder->getContents()) {
        if (m_finished || !m_success)
            return;
        if (item->isFolder()) {
            createFolderContents(directory, static_cast<const Folder*>(item));
            continue;
        }
        const File* file = static_cast<const File*>(item);
        // Only below the volume's "Apps" folder: an app never writes the configuration or
        // firmware.
        const QString appsFolder = QDir::cleanPath(m_root.absolutePath()) + QLatin1String("/Apps/");
        const QString target = VolumePath::isSafeDestination(file->destination)
                                   ? VolumePath::resolve(m_root.absolutePath(), file->destination)
                                   : QString();
        if (!target.startsWith(appsFolder)) {
            fail(tr("The destination \"%1\" lies outside the apps folder.").arg(file->destination));
            countFile();
            return;
        }
        // What a stopped job left beside the target goes; an old file it moved aside only
        // while the target is there.
        StagingFile::removeStaleAside(target, QLatin1String(kOldSuffix));
        if (upToDate(target, *file)) {
            countFile();
            continue;
        }
        FileToDownload entry;
        entry.file = file;
        entry.target = target;
        StagingFile::removeStale(target, QLatin1String(kStagingSuffix));
        StagingFile::removeStale(target, QLatin1String(SaveFileDownloader::kSuffix));
        // A destination may name a folder the walk did not make; its download then fails.
        m_folders.hold(QFileInfo(target).absolutePath());
        entry.staging = StagingName(target, QLatin1String(kStagingSuffix));
        entry.downloader = new SaveFileDownloader(file->url, entry.staging.path(), this);
        entry.downloader->setExpectedSha1(file->hash);
        entry.downloader->setMaxSize(file->size);
        entry.downloader->setStallTimeout(m_stallTimeoutMs);
        connect(entry.downloader, &AbstractDownloader::finished, this, &AppDownloader::onFileDownloaderFinished);
        m_queue.append(entry);
    }
}

void AppDownloader::startNext()
{
    // Another transmitter in its place is the same folder: the whole look.
    if (m_volume.isGone()) {
        stop(VolumePresence::lostMessage());
        return;
    }
    for (FileToDownload& entry : m_queue) {
        if (!entry.started) {
            entry.started = true;
            m_watch->watch(entry.downloader);
            entry.downloader->startDownload();
            return;
        }
    }
}

void AppDownloader::onFileDownloaderFinished()
{
    auto* sender = qobject_cast<SaveFileDownloader*>(QObject::sender());
    int index = -1;
    for (int i = 0; i < m_queue.size(); ++i) {
        if (m_queue[i].downloader == sender)
            index = i;
    }
    if (index < 0 || m_finished)
        return;
    FileToDownload& entry = m_queue[index];
    // Held on until the file was moved over its target or removed.
    const StagingName staging = entry.staging;
    QString failure;
    bool retry = false;
    if (!sender->writeFailure().isEmpty()) {
        // A full or read-only disk stays so: no retry. Named as the user knows the file.
        failure = tr("Unable to write \"%1\" to the transmitter: %2")
                      .arg(entry.file->destination, sender->writeFailure());
    } else if (!sender->reply()) {
        failure = sender->lastError();
    } else if (!sender->lastError().isEmpty()) {
        failure = sender->hashMismatch() ? tr("File \"%1\" hash validation failed.").arg(entry.file->name)
                                         : sender->lastError();
        retry = true;
    } else if (QFileInfo(staging.path()).size() != entry.file->size) {
        m_folders.removeFile(staging.path());
        failure = tr("File \"%1\" hash validation failed.").arg(entry.file->name);
        retry = true;
    }
    if (!failure.isEmpty()) {
        qDebug() << "App file download failed:" << entry.file->destination << failure;
        if (m_volume.isGone()) {
            stop(VolumePresence::lostMessage());
            return;
        }
        if (retry && entry.retriesLeft > 0) {
            --entry.retriesLeft;
            sender->startDownload();
            return;
        }
    } else {
        m_staged.append(qMakePair(staging, entry.target));
    }
    m_queue.removeAt(index);
    m_watch->watch(nullptr);
    sender->disconnect(this);
    sender->deleteLater();
    countFile();
    if (!failure.isEmpty()) {
        stop(failure);
        return;
    }
    if (!m_queue.isEmpty()) {
        startNext();
        return;
    }
    if (m_volume.isGone()) {
        stop(VolumePresence::lostMessage());
        return;
    }
    if (m_beforeCommit)
        m_beforeCommit();
    commit();
    emitFinish();
}

void AppDownloader::stop(const QString& failure)
{
    fail(failure);
    dropQueue();
    removeCreated();
    emitFinish();
}

void AppDownloader::commit()
{
    // Each old file goes aside before the new one takes its name; when one step fails, what
    // was moved is put back, so the app stays all old or becomes all new.
    QVector<QPair<QString, StagingName>> moved; // target, its old file's name aside (null: none)
    QString failed;
    for (const auto& pair : qAsConst(m_staged)) {
        const QString& target = pair.second;
        const QFileInfo info(target);
        // Only an empty folder in the way is removed.
        if (info.isDir() && !info.isSymLink() && !QDir().rmdir(target)) {
            failed = target;
            break;
        }
        StagingName aside;
        if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) {
            aside = StagingName(target, QLatin1String(kOldSuffix));
            if (!renameFile(target, aside.path())) {
                failed = target;
                break;
            }
        }
        if (!renameFile(pair.first.path(), target)) {
            if (!aside.isNull() && !renameFile(aside.path(), target))
                qWarning().noquote() << "Could not put back" << target;
            failed = target;
            break;
        }
        moved.append(qMakePair(target, aside));
    }
    if (failed.isEmpty()) {
        for (const auto& pair : qAsConst(moved)) {
            if (!pair.second.isNull())
                QFile::remove(pair.second.path());
            // What a stopped install moved aside is no longer the only copy.
            StagingFile::removeStaleAside(pair.first, QLatin1String(kOldSuffix));
        }
        m_staged.clear();
        return;
    }
    for (int i = moved.size() - 1; i >= 0; --i) {
        const QString& target = moved[i].first;
        const QString aside = moved[i].second.path();
        if (aside.isEmpty())
            QFile::remove(target);
        else if (!renameFile(aside, target))
            qWarning().noquote() << "Could not put back" << target;
    }
    // Pulled while the files were moved in: that is what failed.
    fail(m_volume.isGone() ? VolumePresence::lostMessage() : tr("Unable to write file %1.").arg(failed));
    removeCreated();
}

bool AppDownloader::renameFile(const QString& from, const QString& to)
{
    // rename() replaces the file at `to` in one step, a link there included.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void AppDownloader::cancel()
{
    if (m_finished)
        return;
    m_success = false;
    m_errorText = tr("Download aborted.");
    dropQueue();
    removeCreated();
    emitFinish();
}

void AppDownloader::fail(const QString& text)
{
    if (m_success)
        m_errorText = text;
    m_success = false;
}

void AppDownloader::dropQueue()
{
    if (m_watch)
        m_watch->watch(nullptr);
    for (int i = m_queue.size() - 1; i >= 0; --i) {
        SaveFileDownloader* downloader = m_queue[i].downloader;
        downloader->disconnect(this);
        downloader->abort();
        // The downloader removes its temporary file by its path, which after a pull no
        // longer leads to the volume.
        m_folders.removeFile(downloader->createdPath());
        delete downloader;
    }
    m_queue.clear();
}

void AppDownloader::removeCreated()
{
    for (const auto& pair : qAsConst(m_staged))
        m_folders.removeFile(pair.first.path());
    m_staged.clear();
    for (int i = m_createdFolders.size() - 1; i >= 0; --i)
        m_folders.removeFolder(m_createdFolders[i]); // only when empty
    m_createdFolders.clear();
}

void AppDownloader::countFile()
{
    ++m_filesDone;
    emit filesDownloaded(m_filesDone);
}

void AppDownloader::emitFinish()
{
    if (m_finished)
        return;
    m_finished = true;
    // The volume is no longer kept busy by this job.
    m_folders.release();
    emit finished();
}
