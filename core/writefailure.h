#ifndef WRITEFAILURE_H
#define WRITEFAILURE_H

#include <QCoreApplication>
#include <QString>

// Why a file could not be created or written, in the user's words: a full disk and a
// read-only one by name, anything else in the system's own text (never "Unknown error").
class WriteFailure
{
    Q_DECLARE_TR_FUNCTIONS(WriteFailure)

public:
    // The reason for an errno value.
    static QString reason(int errorCode);
    // Why no write to the disk of `folder` can succeed now: a read-only or a full disk;
    // empty while the disk takes writes.
    static QString diskReason(const QString& folder);
    // The reason a file in `folder` could not be written: a read-only or full disk when the
    // folder says so, else errorCode's text, else `text` (a file's own error text; empty
    // when none is known). Ask while the failed file is still there: removing it may free
    // the disk.
    static QString writeReason(const QString& folder, int errorCode, const QString& text);
    // The same for a file that could not be created, never empty.
    static QString creationReason(const QString& folder, int errorCode, const QString& fallback);
    // A message with the reason on a line of its own; the message alone without a reason.
    static QString withReason(const QString& message, const QString& reason);
};

#endif // WRITEFAILURE_H
