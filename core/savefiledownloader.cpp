#include "downloader.h"

#include "corelog.h"
#include "utils.h"
#include "writefailure.h"

#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <cerrno>
#include <cstring>
#include <unistd.h>

SaveFileDownloader::SaveFileDownloader(const QUrl& url, const QString& targetPath, QObject* parent)
    : AbstractDownloader(url, parent)
    , m_file(new CheckedFile)
    , m_targetPath(targetPath)
    , m_staging(targetPath, QLatin1String(kSuffix))
{
    m_file->setFileName(m_staging.fileName());
}

SaveFileDownloader::~SaveFileDownloader()
{
    dropReply();
    removeTemporary();
    delete m_file;
}

QString SaveFileDownloader::temporaryPath() const
{
    return m_file->fileName();
}

QIODevice* SaveFileDownloader::getDevice()
{
    return m_file;
}

QString SaveFileDownloader::getDeviceOpenFailedMsg() const
{
    return writeFailedMsg();
}

QString SaveFileDownloader::writeFailedMsg() const
{
    // The user knows the file by its target's name, not by the temporary one.
    return tr("Unable to write \"%1\": %2").arg(m_targetPath, m_writeFailure);
}

void SaveFileDownloader::attemptStarting()
{
    m_hashMismatch = false;
    m_writeFailure.clear();
}

bool SaveFileDownloader::openDevice()
{
    // Truncating would follow a link planted under the temporary name. Unbuffered: each
    // write reaches the disk at once, so that a failed one keeps its errno (CheckedFile).
    removeTemporary();
    errno = 0;
    if (m_staging.open(m_file, QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        m_created = m_staging.fileName();
        return true;
    }
    const bool attempted = m_file->error() != QFileDevice::NoError;
    const int code = attempted ? errno : 0;
    m_writeFailure = WriteFailure::creationReason(QFileInfo(m_staging.fileName()).absolutePath(), code,
                                                  attempted ? m_file->errorString() : QString());
    return false;
}

bool SaveFileDownloader::storeBytes(const QByteArray& bytes, QString* failure)
{
    if (m_file->write(bytes) == bytes.size())
        return true;
    // A write that took nothing and said nothing: the disk had no room for it.
    const int code = m_file->writeErrorCode();
    m_writeFailure = code != 0 ? WriteFailure::reason(code) : WriteFailure::reason(ENOSPC);
    *failure = writeFailedMsg();
    return false;
}

void SaveFileDownloader::removeTemporary()
{
    if (m_file->isOpen())
        m_file->close();
    if (m_staging.remove())
        m_created.clear();
}

void SaveFileDownloader::networkError()
{
    removeTemporary();
}

bool SaveFileDownloader::networkReplyFinishedSuccess()
{
    // Everything on the disk before the file may replace the target.
    bool written = true;
    int code = 0;
    if (m_file->isOpen()) {
        written = m_file->flush();
        if (written && ::fsync(m_file->handle()) != 0) {
            code = errno;
            written = false;
        }
        m_file->close();
    }
    written = written && m_file->error() == QFileDevice::NoError;
    if (!written) {
        qCCritical(kadrelNet) << "Unable to write file" << m_file->fileName() << m_file->errorString();
        m_writeFailure = code != 0 ? WriteFailure::reason(code) : m_file->errorString();
        removeTemporary();
        fail(writeFailedMsg());
        return false;
    }

    if (!m_expectedSha1.isEmpty()
        && !Cryptographic::validateFileHash(m_file->fileName(), m_expectedSha1, QCryptographicHash::Sha1)) {
        m_hashMismatch = true;
        removeTemporary();
        fail(tr("Downloaded file hash does not match."));
        return false;
    }

    // One step: a reader of the target sees either the old file or the new one.
    if (!m_staging.renameTo(m_targetPath)) {
        const int code = errno;
        qCCritical(kadrelNet, "Unable to rename file '%s'!", qUtf8Printable(m_file->fileName()));
        qCCritical(kadrelNet, "%s", std::strerror(code));
        removeTemporary();
        fail(tr("Unable to save output file '%1'.").arg(m_targetPath));
        return false;
    }
    m_created.clear();
    return true;
}
