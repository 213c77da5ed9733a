#ifndef WRITEFAILURE_H
#define WRITEFAILURE_H

#include <QCoreApplication>
#include <QFile>
#include <QString>

// Why a file could not be created or written, in the user's words: a full disk and a
// read-only one by name, anything else in the system's own text (never "Unknown error").
class WriteFailure
{
    Q_DECLARE_TR_FUNCTIONS(WriteFailure)

public:
    // The reason for an errno value.
    static QString reason(int errorCode);
    // Why no write of `needed` more bytes to the disk of `folder` can succeed now: a
    // read-only disk, or a full one (no room left, or less than `needed`); empty while the
    // disk takes them.
    static QString diskReason(const QString& folder, qint64 needed = 0);
    // The reason a file in `folder` could not be written (`needed`: the bytes it still had to
    // take): a read-only or full disk when the folder says so, else errorCode's text, else
    // `text` (a file's own error text; empty when none is known). Ask while the failed file is
    // still there: removing it may free the disk.
    static QString writeReason(const QString& folder, int errorCode, const QString& text, qint64 needed = 0);
    // Whether the disk of `folder` takes no other file either: it says it is read-only or
    // full, or the failed write's errno names the disk rather than the file (no room, a quota,
    // read-only, an input/output error).
    static bool diskRefuses(const QString& folder, int errorCode, qint64 needed = 0);
    // The same for a file that could not be created, never empty.
    static QString creationReason(const QString& folder, int errorCode, const QString& fallback);
    // A message with the reason on a line of its own; the message alone without a reason.
    static QString withReason(const QString& message, const QString& reason);
};

// A file that keeps what its first failed write said: QFile sets no error on a write the disk
// cut short, and keeps only the text of one it refused. Open it unbuffered, so that each write
// reaches the disk while its caller waits.
class CheckedFile : public QFile
{
public:
    using QFile::QFile;
    using QFile::open;

    // Opened again, the file starts with no failed write.
    bool open(OpenMode mode) override
    {
        m_failed = false;
        m_errorCode = 0;
        m_unwritten = 0;
        return QFile::open(mode);
    }

    // The errno of the first write that failed or was cut short; 0: none, or not known.
    int writeErrorCode() const { return m_errorCode; }
    // Whether a write failed or was cut short.
    bool writeFailed() const { return m_failed; }
    // The bytes the first failed write did not put on the disk.
    qint64 unwrittenBytes() const { return m_unwritten; }

protected:
    qint64 writeData(const char* data, qint64 length) override;

private:
    bool m_failed = false;
    int m_errorCode = 0;
    qint64 m_unwritten = 0;
};

#endif // WRITEFAILURE_H
