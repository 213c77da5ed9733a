#ifndef FILEREPLACER_H
#define FILEREPLACER_H

#include <QFile>
#include <QIODevice>
#include <QString>

#include "stagingfile.h"

// Replaces a file in one step. Everything is written, unbuffered and checked write by
// write, to a temporary file beside the target under a name of this writer's own (its name,
// the writer's process and number, ".zksave": see StagingFile), so that two copies of the
// program saving the same file never cut it; commit() then forces the data to the disk and
// renames the temporary file over the target. On any failure, on cancel() and when the
// object goes without a commit, the temporary file is removed and the old file stays
// exactly as it was. A full disk is seen at the write that
// hits it, not reported as success at the end. A target that exists but is not a regular
// file (a device, a pipe) is written directly, never replaced; a folder is refused.
//
//     FileReplacer out(path);
//     if (!out.open()) ...;
//     out.write(...);            // or hand &out to any writer of a QIODevice
//     if (!out.commit()) ... out.errorString() ...;
class FileReplacer : public QIODevice
{
    Q_OBJECT

public:
    static constexpr const char* kSuffix = ".zksave";

    explicit FileReplacer(const QString& path, QObject* parent = nullptr);
    // Cancels when not committed.
    ~FileReplacer() override;

    // Creates the temporary file; false (with errorString) when it cannot be created.
    bool open();
    // Writes the rest to the disk and replaces the target; false, with the old file kept
    // and errorString set, when any write failed or the replacement did not happen.
    bool commit();
    // Drops what was written; the old file stays. A later commit() fails.
    void cancel();

    // The file that is replaced, and the temporary file beside it (before open() the name
    // tried first).
    QString fileName() const { return m_path; }
    QString temporaryFileName() const { return m_direct ? m_path : m_staging.fileName(); }
    // False once a write failed; nothing more is written after that.
    bool isGood() const { return !m_failed; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    // Opened only through open() above, which stages the file.
    using QIODevice::open;

    bool fail(const QString& reason);
    void removeStaging();

    QString m_path;
    StagingFile m_staging;
    QFile m_temp;
    bool m_failed = false;
    bool m_finished = false;
    bool m_direct = false; // writing straight into a device or pipe
};

#endif // FILEREPLACER_H
