// Shared parts of the fuzz targets that read and write JSON documents: parsing a byte
// array and writing a document into one.

#ifndef JSONFUZZ_H
#define JSONFUZZ_H

#include <QBuffer>
#include <QByteArray>

#include <cstdlib>

#include "json.h"
#include "json_fs.h"

namespace jsonfuzz {

inline ErrorCode parse(Json& json, const QByteArray& bytes, JsonElementCallback callback = nullptr,
                       void* user = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    return json.Parse(ReadChunk, callback, &buffer, user);
}

// The document that `body` writes with the writer; a writer that cannot open or close
// its output is a fault of the target itself.
template <typename Body>
QByteArray write(Body body)
{
    QBuffer out;
    Json writer;
    if (writer.openFile(WriteBuffer, &out) != ERR_OK)
        abort();
    body(writer);
    if (writer.closeFile() != ERR_OK)
        abort();
    return out.data();
}

} // namespace jsonfuzz

#endif // JSONFUZZ_H
