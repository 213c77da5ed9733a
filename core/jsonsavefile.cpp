/*
 * Collects a JSON document in memory through a QBuffer that is open for writing from construction.
 * On commit, it writes the bytes to the target path through a FileReplacer.
 */
#include "jsonsavefile.h"

#include "corelog.h"
#include "filereplacer.h"

#include <QtDebug>

JsonSaveFile::JsonSaveFile(const QString& path)
    : m_path(path)
    , m_buffer(&m_data)
{
    m_buffer.open(QIODevice::WriteOnly);
}

ErrorCode JsonSaveFile::commit(ErrorCode writerResult)
{
    if (m_buffer.isOpen())
        m_buffer.close();
    if (writerResult != ERR_OK)
        return writerResult;

    FileReplacer file(m_path);
    if (!file.open())
        return ERR_NO_DEVICE;
    qCDebug(kadrelCore, "%s", qUtf8Printable(QStringLiteral("Open file ") + m_path));
    const bool written = file.write(m_data) == m_data.size();
    if (!written)
        qCCritical(kadrelCore, "File error");
    // The replacement is committed only after every byte was written. A short write leaves the old
    // file in place.
    const bool committed = written && file.commit();
    qCDebug(kadrelCore, "Close file");
    return committed ? ERR_OK : ERR_NO_DEVICE;
}
