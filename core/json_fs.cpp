/*
 * Connects a QIODevice to the JSON reader and writer callbacks. Each call moves one buffer through
 * the device and reports a byte count, 0, or -1 for an error.
 */
#include "json_fs.h"

#include "corelog.h"

#include <QIODevice>
#include <QtGlobal>

int ReadChunk(unsigned char* buffer, int capacity, bool flag, QIODevice* device)
{
    Q_UNUSED(flag)
    if (!device || !device->isReadable())
        return -1;
    if (capacity <= 0 || !buffer)
        return 0;
    // read may return fewer bytes than capacity. A result of 0 at the end of data is what makes
    // getByte end the input for good.
    const qint64 count = device->read(reinterpret_cast<char*>(buffer), capacity);
    if (count < 0) {
        qCCritical(kadrelCore, "File error");
        return -1;
    }
    return static_cast<int>(count);
}

int WriteBuffer(const unsigned char* buffer, int length, bool first, bool last, QIODevice* device)
{
    Q_UNUSED(first)
    Q_UNUSED(last)
    if (!device || !device->isWritable())
        return -1;
    if (length <= 0 || !buffer)
        return 0;
    const qint64 written = device->write(reinterpret_cast<const char*>(buffer), length);
    if (written != length) {
        qCCritical(kadrelCore, "File error");
        return -1;
    }
    return static_cast<int>(written);
}
