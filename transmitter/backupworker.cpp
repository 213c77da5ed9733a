#include "backupworker.h"

#include "handover.h"
#include "stagingfile.h"
#include "transmitterlog.h"
#include "writefailure.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <cerrno>

#include <unistd.h>

namespace {

const char kCreateError[] = "Could not create backup file, backup process will be aborted. Try again later.";
const char kDatabaseError[] = "There was an error during creating backup in database. Database might be corrupted. "
                              "Try again later.";
const char kFileError[] = "There was an error during creating backup file";

// Another transmitter plugged in where this one was shows readable files: the volume is
// looked at between files at most this often (a look reads several system files), and once
// more before the archive is kept.
constexpr qint64 kVolumeLookMs = 100;

} // namespace

BackupWorker::BackupWorker(const QString& rootPath, const QStringList& paths, const QString& tempFile,
                           const BackupInfo& info)
    : m_rootPath(rootPath)
    , m_paths(paths)
    , m_tempFile(tempFile)
    , m_info(info)
{
    // The job's signals reach the page queued from the job's thread; before anything connects.
    HandOver::markEmissions(this);
    qRegisterMetaType<BackupWorker::ErrorType>("BackupWorker::ErrorType");
}

BackupWorker::~BackupWorker()
{
    stopJob();
}

QString BackupWorker::createNumberedFile(const QString& path)
{
    const QFileInfo info(path);
    for (int n = 0; n < 100; ++n) {
        const QString candidate = info.absoluteDir().filePath(
            QStringLiteral("%1_%2").arg(n, 2, 10, QLatin1Char('0')).arg(info.fileName()));
        QFile file(candidate);
        // Created exclusively: a second job never shares the file.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return candidate;
        if (!file.exists())
            return QString(); // the folder is not writable
    }
    return QString();
}

bool BackupWorker::insideRoot(const QString& path) const
{
    // A symbolic link on the volume must not lead out of it.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !m_canonicalRoot.isEmpty() && !canonical.isEmpty()
           && (canonical == m_canonicalRoot || canonical.startsWith(m_canonicalRoot + QLatin1Char('/')));
}

bool BackupWorker::addToZip(QuaZip& zip, QFile* file, const QDir& root)
{
    const QFileInfo info(file->fileName());
    const bool folder = info.isDir();
    QString name = root.relativeFilePath(info.absoluteFilePath());
    if (folder)
        name += QLatin1Char('/');

    QuaZipFile entry(&zip);
    const QuaZipNewInfo newInfo(name, info.absoluteFilePath());
    if (!entry.open(QIODevice::WriteOnly, newInfo, nullptr, 0, folder ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION)) {
        m_writeError = QStringLiteral("zip error %1").arg(entry.getZipError());
        return false;
    }
    emit processedFile(name);
    bool ok = true;
    if (!folder) {
        if (m_buffer.size() != kChunkSize)
            m_buffer.resize(kChunkSize);
        while (!isAborted()) {
            const qint64 got = file->read(m_buffer.data(), kChunkSize);
            if (got == 0)
                break;
            if (got < 0) {
                m_writeError = file->errorString();
                ok = false;
                break;
            }
            if (entry.write(m_buffer.constData(), got) != got) {
                m_writeError = QStringLiteral("zip error %1").arg(entry.getZipError());
                ok = false;
                break;
            }
        }
    }
    entry.close();
    if (ok && entry.getZipError() != ZIP_OK) {
        m_writeError = QStringLiteral("zip error %1").arg(entry.getZipError());
        ok = false;
    }
    if (ok && !isAborted()) {
        m_entryNames << name;
        if (folder)
            name.chop(1);
        m_fileList << name;
    }
    return ok && !isAborted();
}

bool BackupWorker::writeArchive(QuaZip& zip)
{
    const QDir root(m_rootPath);
    QElapsedTimer sinceLook;
    sinceLook.start();
    return runItems(
        int(m_paths.size()),
        [&](int i) {
            if (sinceLook.hasExpired(kVolumeLookMs)) {
                sinceLook.restart();
                if (volumeGone()) {
                    m_volumeLost = true;
                    return ItemStop;
                }
            }
            const QString& path = m_paths.at(i);
            const QFileInfo info(path);
            QFile file(path);
            if (!info.exists() || !insideRoot(path) || (!info.isDir() && !file.open(QIODevice::ReadOnly))) {
                // Every file after a pulled-out transmitter fails: one message, not one
                // question per file.
                if (volumeGone()) {
                    m_volumeLost = true;
                    return ItemStop;
                }
                return ItemFailed;
            }
            // An entry once begun cannot be taken back out of the archive: a failure
            // within it ends the job.
            if (addToZip(zip, &file, root) || isAborted())
                return ItemDone;
            m_volumeLost = volumeGone();
            return ItemStop;
        },
        [&](int i) {
            emit error(ItemError, tr("Unable to open the file") + QStringLiteral(":\n")
                                      + QFileInfo(m_paths.at(i)).absoluteFilePath());
        });
}

bool BackupWorker::checkArchive(const QString& path) const
{
    // Read back: the central directory must list exactly what was written.
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    const QStringList names = zip.getFileNameList();
    zip.close();
    return names == m_entryNames;
}

QString BackupWorker::lostMessage()
{
    return tr("The transmitter is no longer connected. The backup was stopped.");
}

bool BackupWorker::fatal(const QString& message)
{
    emit error(FatalError, message);
    return false;
}

void BackupWorker::startWorker()
{
    m_canonicalRoot = QFileInfo(m_rootPath).canonicalFilePath();
    m_entryNames.clear();
    m_fileList.clear();
    m_volumeLost = false;
    if (useVolume(m_rootPath).isGone()) {
        fatal(lostMessage());
        return;
    }
    const bool toFile = m_info.location == 2;
    const QString target = m_info.filePath;

    // Unbuffered: a write the disk cuts short or refuses keeps its errno, which tells a full
    // disk that still shows a little room.
    CheckedFile file;
    // Beside the target under a name of this job's own: another copy of the program backing
    // up to the same file keeps its own. What a killed job left is removed.
    StagingFile part(target, QLatin1String(kPartSuffix));
    if (toFile) {
        if (!part.open(&file, QIODevice::ReadWrite | QIODevice::Unbuffered)) {
            fatal(tr(kCreateError));
            return;
        }
    } else {
        const QString temp = createNumberedFile(m_tempFile);
        file.setFileName(temp);
        if (temp.isEmpty() || !file.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered)) {
            fatal(tr(kCreateError));
            return;
        }
    }
    const QString archivePath = file.fileName();
    const auto discard = [&] {
        file.close();
        if (toFile)
            part.remove();
        else if (!QFile::remove(archivePath))
            qCDebug(lcTransmitter, "Failed to remove temporary backup file.");
    };

    qint64 total = 0;
    for (const QString& path : m_paths) {
        const QFileInfo info(path);
        if (info.isFile())
            total += info.size();
    }
    QuaZip zip(&file);
    zip.setAutoClose(false);
    zip.setUtf8Enabled(true);
    zip.setZip64Enabled(total > kZip64Threshold || m_paths.size() > kZip64EntryThreshold);
    if (!zip.open(QuaZip::mdCreate)) {
        discard();
        fatal(tr(kCreateError));
        return;
    }

    m_writeError.clear();
    const bool written = writeArchive(zip);
    zip.close();
    const bool closed = zip.getZipError() == ZIP_OK;
    const bool flushed = file.flush() && file.error() == QFileDevice::NoError;
    if (isAborted()) {
        discard();
        return;
    }
    // Read from another transmitter, or cut short by a pull: not this transmitter's backup.
    if (m_volumeLost || volumeGone()) {
        discard();
        fatal(lostMessage());
        return;
    }
    const QString failure = toFile ? tr(kFileError) + QStringLiteral(": ") + target : tr(kDatabaseError);
    // Why the archive's disk did not take it; asked before the partial archive goes, which
    // may free the disk.
    const QString folder = QFileInfo(archivePath).absolutePath();
    const auto failed = [&](int errorCode) {
        const QString text = file.error() != QFileDevice::NoError ? file.errorString() : QString();
        if (file.writeFailed())
            errorCode = file.writeErrorCode();
        return WriteFailure::withReason(
            failure, WriteFailure::writeReason(folder, errorCode, text, file.unwrittenBytes()));
    };
    if (m_beforeCheck)
        m_beforeCheck(archivePath);
    if (!written || !closed || !flushed || !checkArchive(archivePath)) {
        if (!m_writeError.isEmpty())
            qCWarning(lcTransmitter).noquote() << "Backup not written:" << m_writeError;
        // Only a write of the archive itself says why: a file of the volume that could not
        // be read leaves the archive's file without an error.
        const bool refused = file.writeFailed() || file.error() != QFileDevice::NoError;
        const QString message = refused ? failed(0) : failure;
        discard();
        fatal(message);
        return;
    }

    if (toFile) {
        // On the disk before it replaces the older backup.
        bool done = ::fsync(file.handle()) == 0;
        int code = done ? 0 : errno;
        file.close();
        done = done && file.error() == QFileDevice::NoError;
        if (done && !part.renameTo(target)) {
            code = errno;
            done = false;
        }
        if (!done) {
            const QString message = failed(code);
            part.remove();
            fatal(message);
            return;
        }
    } else {
        const qint64 size = file.size();
        QByteArray bytes;
        if (file.seek(0))
            bytes = file.readAll();
        discard();
        if (bytes.size() != size || size == 0) {
            fatal(failure);
            return;
        }
        emit insertBackupDbRequest(m_info.hwid, m_info.name, m_info.description, m_fileList, bytes);
    }
    emit finished();
}
