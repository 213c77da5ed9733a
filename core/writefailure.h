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
    // The reason a file could not be created in `folder`: a read-only or full disk when
    // the folder says so, else errorCode's text, else `fallback` (a file's own error text).
    static QString creationReason(const QString& folder, int errorCode, const QString& fallback);
};

#endif // WRITEFAILURE_H
