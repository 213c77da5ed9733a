#ifndef LOGGER_H
#define LOGGER_H

#include <QFile>
#include <QString>

// The application log: a text file that every run appends to, with a start banner,
// one line per entry and an exit entry. One instance per run, reached through `logger`.
// Used on the GUI thread only. When the file cannot be opened, nothing is ever written.
class Logger
{
public:
    // Opens `path` for appending (creating it) and writes the start banner.
    explicit Logger(const QString& path);
    // Writes the exit entry and closes the file; clears `logger` when it points here.
    ~Logger();

    // Appends "<stamp>[ | <category>] ... <message>" through the current `logger`;
    // does nothing without one. The entry is on disk when the call returns.
    static void log(const QString& category, const QString& message);

private:
    Q_DISABLE_COPY(Logger)

    void write(const QString& text);

    QFile m_file;
};

extern Logger* logger;

#endif // LOGGER_H
