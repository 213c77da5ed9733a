#ifndef LOGGER_H
#define LOGGER_H

#include <QFile>
#include <QString>

// The application log: a text file that every run appends to, with a start banner,
// one line per entry and an exit entry. One instance per run, reached through `logger`.
// Used on the GUI thread only.
//
// The file is opened when it is first written: when its folder does not exist yet (the
// very first run creates the data folder only after the log object), every later write
// tries again, and the first one that succeeds writes the banner with the start time
// first. The log never creates folders; while the file cannot be opened nothing is
// written.
class Logger
{
public:
    // Opens `path` for appending (creating it) and writes the start banner; when that is
    // not possible yet, both wait for the first write that succeeds.
    explicit Logger(const QString& path);
    // Writes the exit entry and closes the file; clears `logger` when it points here.
    ~Logger();

    // Appends "<stamp>[ | <category>] ... <message>" through the current `logger`;
    // does nothing without one. The entry is on disk when the call returns.
    static void log(const QString& category, const QString& message);

private:
    Q_DISABLE_COPY(Logger)

    // Opens the file on demand and writes the pending banner; false while it cannot.
    bool ensureOpen();
    void write(const QString& text);

    QFile m_file;
    QString m_startStamp;
    bool m_bannerWritten = false;
};

extern Logger* logger;

#endif // LOGGER_H
