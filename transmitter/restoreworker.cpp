#include "restoreworker.h"

#include "handover.h"
#include "json.h"
#include "json_fs.h"
#include "stagingfile.h"
#include "transmitterlog.h"
#include "writefailure.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <quazip.h>
#include <quazipfile.h>

#include <cerrno>
#include <mutex>

#include <unistd.h>

namespace {

std::mutex s_dataMutex;

} // namespace

RestoreWorker::RestoreWorker(const QString& rootPath, const BackupSource& source)
    : m_rootPath(rootPath)
    , m_source(source)
{
    // The job's signals reach the page queued from the job's thread; before anything connects.
    HandOver::markEmissions(this);
    qRegisterMetaType<RestoreWorker::ErrorType>("RestoreWorker::ErrorType");
}

RestoreWorker::~RestoreWorker()
{
    stopJob();
}

void RestoreWorker::setBackupData(const QByteArray& data)
{
    std::lock_guard<std::mutex> lock(s_dataMutex);
    m_data = data;
}

QString RestoreWorker::safeEntryPath(const QString& name)
{
    QString path = name;
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')))
        return QString();
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(path).hasMatch())
        return QString();
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QString();
    }
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return QString();
    }
    const QString clean = QDir::cleanPath(path);
    if (clean.isEmpty() || clean == QLatin1String(".") || clean.startsWith(QLatin1Char('/'))
        || clean.startsWith(QLatin1String("../")) || clean == QLatin1String(".."))
        return QString();
    return clean;
}

void RestoreWorker::writeRestoreStatus(QByteArray* out, bool successful)
{
    out->clear();
    QBuffer buffer(out);
    buffer.open(QIODevice::WriteOnly);
    Json json;
    json.openFile(WriteBuffer, &buffer);
    json.openObject();
    json.openObjectVar("restore-successful");
    json.addInt(successful ? 1 : 0);
    json.closeObjectVar();
    json.closeObject();
    json.closeFile();
}

bool RestoreWorker::makeFolders(const QString& relative) const
{
    QString path = m_rootPath;
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        if (info.isSymLink())
            return false;
        if (info.exists()) {
            if (!info.isDir())
                return false;
            continue;
        }
        if (!volume().isSameFolder() || !QDir().mkdir(path))
            return false;
    }
    return true;
}

bool RestoreWorker::makeParentFolders(const QString& relative) const
{
    const int slash = relative.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 || makeFolders(relative.left(slash));
}

bool RestoreWorker::restoreFolder(const QString& relative)
{
    // The folders above first: through a link on the way, the name below would be an
    // outside file, which must not be removed.
    if (!makeParentFolders(relative))
        return false;
    const QString full = m_rootPath + QLatin1Char('/') + relative;
    const QFileInfo info(full);
    if (info.isSymLink() || (info.exists() && !info.isDir())) {
        QFile::remove(full);
        const QFileInfo again(full);
        if (again.exists() || again.isSymLink())
            return false;
    }
    return makeFolders(relative);
}

bool RestoreWorker::readFromZip(QuaZip& zip, QFile* file, qint64* unwritten)
{
    if (unwritten)
        *unwritten = 0;
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    if (m_buffer.size() != kChunkSize)
        m_buffer.resize(kChunkSize);
    const qint64 size = entry.usize();
    qint64 done = 0;
    bool ok = true;
    while (!isAborted()) {
        const qint64 got = entry.read(m_buffer.data(), kChunkSize);
        if (got == 0)
            break;
        if (got < 0) {
            ok = false;
            break;
        }
        const qint64 put = file->write(m_buffer.constData(), got);
        if (put != got) {
            // What the entry still needed: a disk with less room than that is full for it.
            done += qMax<qint64>(put, 0);
            if (unwritten)
                *unwritten = size > done ? size - done : got - qMax<qint64>(put, 0);
            ok = false;
            break;
        }
        done += put;
    }
    entry.close();
    // The checksum is compared when the whole entry was read.
    return ok && !isAborted() && entry.getZipError() == UNZ_OK;
}

bool RestoreWorker::writeFailed(const QString& folder, int errorCode, const QString& text, qint64 needed)
{
    // Asked while what failed is still there: a partly written file keeps a full disk full.
    m_failure = WriteFailure::writeReason(folder, errorCode, text, needed);
    m_diskRefuses = WriteFailure::diskRefuses(folder, errorCode, needed);
    return false;
}

bool RestoreWorker::restoreFile(QuaZip& zip, const QString& relative)
{
    if (!makeParentFolders(relative))
        return false;
    const QString target = m_rootPath + QLatin1Char('/') + relative;
    const QFileInfo targetInfo(target);
    if (targetInfo.isDir() && !targetInfo.isSymLink())
        return false;
    const QString folder = targetInfo.absolutePath();

    // Staged under names of this job's own (removed again unless renamed), so that
    // nothing else writing beside the target is ever taken for this job's.
    StagingFile staging(target, QLatin1String(kNewSuffix));
    // Unbuffered: a write the volume cuts short or refuses keeps its errno.
    CheckedFile out;
    if (!volume().isSameFolder())
        return false;
    if (!staging.open(&out, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return writeFailed(folder, errno, out.errorString());
    qint64 unwritten = 0;
    const bool copied = readFromZip(zip, &out, &unwritten);
    out.close();
    if (out.writeFailed() || out.error() != QFileDevice::NoError) {
        const QString text = out.error() != QFileDevice::NoError ? out.errorString() : QString();
        return writeFailed(folder, out.writeErrorCode(), text, qMax(unwritten, out.unwrittenBytes()));
    }
    if (!copied)
        return false;
    if (m_entryWritten)
        m_entryWritten(staging.fileName());
    if (!volume().isSameFolder())
        return false;

    if (targetInfo.isSymLink())
        QFile::remove(target);
    if (!QFileInfo::exists(target)) {
        // Also where a stopped restore had moved the target aside and was cut off there.
        if (!staging.renameTo(target))
            return writeFailed(folder, errno, QString());
    } else {
        const StagingName old(target, QLatin1String(kOldSuffix));
        QFile current(target);
        if (!current.rename(old.path()))
            return writeFailed(folder, 0, current.errorString());
        if (!staging.renameTo(target)) {
            const int code = errno;
            // Put the old file back rather than leave the target missing.
            if (!QFile::rename(old.path(), target))
                qCWarning(lcTransmitter).noquote() << "Could not put back" << target;
            return writeFailed(folder, code, QString());
        }
        if (!QFile::remove(old.path()))
            qCDebug(lcTransmitter).noquote() << "Could not remove" << old.path();
    }
    // What a stopped restore moved aside beside the target is no longer the only copy.
    StagingFile::removeStaleAside(target, QLatin1String(kOldSuffix));
    return true;
}

QString RestoreWorker::statusPath() const
{
    return m_rootPath + QLatin1Char('/') + QLatin1String(kStatusFile);
}

bool RestoreWorker::writeStatus(bool successful)
{
    m_failure.clear();
    // A freshly formatted volume has no "Config" yet.
    const QString path = statusPath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!makeParentFolders(QLatin1String(kStatusFile)))
        return writeFailed(m_rootPath, 0, QString());
    if (QFileInfo(path).isSymLink())
        return false;
    QByteArray content;
    writeRestoreStatus(&content, successful);
    const qint64 needed = content.size();
    // Written whole beside it and renamed over it: the file always holds one complete
    // status, whenever the job is stopped.
    StagingFile staging(path, QLatin1String(kNewSuffix));
    QFile file;
    if (!volume().isSameFolder())
        return false;
    if (!staging.open(&file, QIODevice::WriteOnly))
        return writeFailed(folder, errno, file.errorString());
    errno = 0;
    const bool written = file.write(content) == content.size() && file.flush() && ::fsync(file.handle()) == 0;
    const int code = written ? 0 : errno;
    file.close();
    if (!written || file.error() != QFileDevice::NoError)
        return writeFailed(folder, code, file.errorString(), needed);
    return staging.renameTo(path) || writeFailed(folder, errno, QString());
}

QString RestoreWorker::statusFailure() const
{
    return WriteFailure::withReason(
        tr("Unable to create \"%1\" file. Can't proceed to restoration.").arg(statusPath()), m_failure);
}

QString RestoreWorker::lostMessage()
{
    return tr("The transmitter is no longer connected. The recovery was stopped.");
}

void RestoreWorker::startWorker()
{
    m_skipped.clear();
    if (useVolume(m_rootPath).isGone()) {
        emit error(FatalError, lostMessage());
        return;
    }

    QBuffer buffer;
    QuaZip zip;
    if (m_source.type == 1) {
        bool isNumber = false;
        const int id = m_source.value.toInt(&isNumber);
        if (isNumber) {
            ask([&] { emit requestBackupFromDb(id); });
            if (isAborted())
                return;
        }
        QByteArray data;
        {
            std::lock_guard<std::mutex> lock(s_dataMutex);
            data = m_data;
        }
        if (!isNumber || data.isEmpty()) {
            emit error(FatalError, tr("There was an error during reading backup from database."));
            return;
        }
        buffer.setData(data);
        zip.setIoDevice(&buffer);
    } else {
        zip.setZipName(m_source.value);
    }
    if (!zip.open(QuaZip::mdUnzip)) {
        emit error(FatalError, tr("Unable to open the backup. If problem persists the backup is probably corrupted."));
        return;
    }

    const bool full = m_source.firmwareOnly == 0;
    if (!isAborted() && full && !writeStatus(false)) {
        zip.close();
        emit error(FatalError, volumeGone() ? lostMessage() : statusFailure());
        return;
    }

    const QStringList names = zip.getFileNameList();
    QVector<bool> failed(names.size(), false);
    int position = -1;
    bool unexpected = false;
    bool lost = false;
    int refused = -1; // the entry a full or read-only volume did not take
    // The entry and why it could not be written, when that is known.
    const auto recoverFailure = [&](int i) {
        return WriteFailure::withReason(tr("Unable to recover") + QStringLiteral(":\n") + names.at(i), m_failure);
    };
    runItems(
        int(names.size()),
        [&](int i) {
            // Once the transmitter is gone its mount point is a folder on the computer's
            // own disk: nothing more is written there.
            if (volumeGone()) {
                lost = true;
                return ItemStop;
            }
            const QString& name = names.at(i);
            // The entries are visited in order; a retry stays on the same one.
            if (position != i) {
                const bool positioned = i == 0 ? zip.goToFirstFile() : position == i - 1 && zip.goToNextFile();
                if (!positioned || zip.getCurrentFileName() != name) {
                    unexpected = true;
                    return ItemStop;
                }
                position = i;
            }
            if (name.compare(QLatin1String(kStatusFile), Qt::CaseInsensitive) == 0)
                return ItemDone;
            emit processedFile(name);
            const QString relative = safeEntryPath(name);
            bool ok = false;
            m_failure.clear();
            m_diskRefuses = false;
            if (relative.isEmpty())
                qCWarning(lcTransmitter).noquote() << "Entry refused, it leads out of the volume:" << name;
            else
                ok = name.endsWith(QLatin1Char('/')) ? restoreFolder(relative) : restoreFile(zip, relative);
            if (!ok && volumeGone()) {
                lost = true;
                return ItemStop;
            }
            // Stopped by Abort: the user asked for it, the volume is not to blame.
            if (!ok && isAborted())
                return ItemStop;
            // A folder that could not be made: the volume may refuse every write.
            if (!ok && !relative.isEmpty() && m_failure.isEmpty())
                writeFailed(m_rootPath, 0, QString());
            // A full or read-only volume takes no other entry either: said once.
            if (!ok && m_diskRefuses) {
                refused = i;
                return ItemStop;
            }
            failed[i] = !ok;
            return ok ? ItemDone : ItemFailed;
        },
        [&](int i) { emit error(ItemError, recoverFailure(i)); });
    zip.close();
    if (lost) {
        emit error(FatalError, lostMessage());
        return;
    }
    if (refused >= 0) {
        emit error(FatalError, recoverFailure(refused));
        return;
    }
    if (unexpected) {
        emit error(FatalError, tr("An unexpected error has occurred."));
        return;
    }
    if (isAborted())
        return;
    for (int i = 0; i < names.size(); ++i) {
        if (failed.at(i))
            m_skipped << names.at(i);
    }
    // "Successful" only when every entry is on the volume.
    if (full && m_skipped.isEmpty() && !writeStatus(true)) {
        emit error(FatalError, volumeGone() ? lostMessage() : statusFailure());
        return;
    }
    if (!m_skipped.isEmpty())
        emit restoreIncomplete(m_skipped);
    emit finished();
}
