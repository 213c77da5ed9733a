#ifndef JSONSAVEFILE_H
#define JSONSAVEFILE_H

#include "errorcode.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

// Writes one JSON document into memory and then replaces the file in one step (a
// temporary file beside it, renamed over it): a save that fails or is interrupted leaves
// the previous file whole.
//
//     JsonSaveFile file(path);
//     json.openFile(WriteBuffer, file.device());
//     ... write the document ...
//     ErrorCode result = file.commit(json.closeFile());
class JsonSaveFile
{
public:
    explicit JsonSaveFile(const QString& path);

    // The memory device for Json::openFile, open for writing.
    QIODevice* device() { return &m_buffer; }

    // Call with the writer's result. When it is 0 the document goes to the file: 0 when
    // the file was replaced, else ERR_NO_DEVICE and the old file is untouched. A writer
    // error is handed back as it is, and nothing is written.
    ErrorCode commit(ErrorCode writerResult);

    QString fileName() const { return m_path; }

private:
    QString m_path;
    QByteArray m_data;
    QBuffer m_buffer;
};

#endif // JSONSAVEFILE_H
