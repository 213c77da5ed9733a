#include "downloader.h"

#include "corelog.h"
#include "utils.h"

#include <QFile>
#include <QtDebug>

#include <cerrno>
#include <cstring>
#include <unistd.h>

SaveFileDownloader::SaveFileDownloader(const QUrl& url, const QString& targetPath, QObject* parent)
    : AbstractDownloader(url, parent)
    , m_file(new QFile)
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
    return tr("Unable to open output file: %1. Download failed.").arg(m_file->fileName());
}

bool SaveFileDownloader::openDevice()
{
    // Truncating would follow a link planted under the temporary name.
    return m_staging.open(m_file, QIODevice::ReadWrite);
}

void SaveFileDownloader::removeTemporary()
{
    if (m_file->isOpen())
        m_file->close();
    m_staging.remove();
}

void SaveFileDownloader::networkError()
{
    removeTemporary();
}

bool SaveFileDownloader::networkReplyFinishedSuccess()
{
    // Everything on the disk before the file may replace the target.
    bool written = true;
    if (m_file->isOpen()) {
        written = m_file->flush() && ::fsync(m_file->handle()) == 0;
        m_file->close();
    }
    written = written && m_file->error() == QFileDevice::NoError;
    if (!written) {
        qCCritical(kadrelNet) << "Unable to write file" << m_file->fileName() << m_file->errorString();
        removeTemporary();
        fail(tr("Unable to save output file '%1'.").arg(m_targetPath));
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
    return true;
}
