#ifndef RESTOREWORKER_H
#define RESTOREWORKER_H

#include "abstractfileworker.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <functional>

class QFile;
class QuaZip;

// Which backup to restore: type 0 not chosen, 1 the database (value: the backup's id), 2 a
// zip file (value: its path); a firmware-only backup holds just the firmware file.
struct BackupSource
{
    int type = 0;
    int firmwareOnly = 0;
    QString value;
};
Q_DECLARE_METATYPE(BackupSource)

// Writes the entries of a backup archive back onto the transmitter volume. Each file goes
// to "<target>.kadrel-<pid>-<n>.jsnew" first and is swapped in (through a ".jsold" name of the
// same form) only after its checksum and its flush were checked; what a stopped job left
// beside the target goes, a moved-aside old file once the target is whole again. Entry
// names that would lead out of the volume are refused. While a full restore runs
// "Config/Backup.jsn" says so; it reads successful only when every entry was restored. It
// is replaced whole each time (written beside it and renamed), never written through a
// symbolic link. A full or read-only volume stops the job at the first entry it does not
// take, with one message and the reason. The job stops, with one message, as soon as the
// transmitter is pulled out: nothing is written into the folder its volume leaves behind
// on the computer's disk.
class RestoreWorker : public AbstractFileWorker
{
    Q_OBJECT

public:
    enum ErrorType
    {
        FatalError = 0,
        ItemError = 1
    };
    Q_ENUM(ErrorType)

    static constexpr const char* kStatusFile = "Config/Backup.jsn";
    static constexpr const char* kNewSuffix = ".jsnew";
    static constexpr const char* kOldSuffix = ".jsold";

    RestoreWorker(const QString& rootPath, const BackupSource& source);
    ~RestoreWorker() override;

    // The archive read from the database; the page stores it while the job waits for it.
    void setBackupData(const QByteArray& data);

    // The entry name as a clean path relative to the volume, without a trailing '/'; empty
    // when the name is refused: absolute, with "..", a drive letter, a backslash or a
    // control character, or empty.
    static QString safeEntryPath(const QString& name);
    // The status file's content.
    static void writeRestoreStatus(QByteArray* out, bool successful);

    // Copies the archive's current entry into the open file; false on a read or write error,
    // a checksum mismatch or an abort. `unwritten`, when given, is the bytes of the entry
    // that the file did not take when a write failed or was cut short, else 0 (a short write
    // sets no error on the file).
    bool readFromZip(QuaZip& zip, QFile* file, qint64* unwritten = nullptr);

    // Entries that were passed over (after the job).
    QStringList skippedEntries() const { return m_skipped; }
    // The fatal error of a job that stopped because the transmitter was pulled out.
    static QString lostMessage();
    QString volumeLostMessage() const override { return lostMessage(); }

    // Test seam: runs on the worker thread once an entry's data is in its staging file,
    // before the file takes the target's place (the staging file's path).
    void setEntryWrittenHook(std::function<void(const QString&)> hook) { m_entryWritten = std::move(hook); }

signals:
    void error(RestoreWorker::ErrorType error, QString message);
    void requestBackupFromDb(int backupId);
    // Before finished(): some entries were not restored, the status stays unsuccessful.
    void restoreIncomplete(QStringList skipped);

protected:
    void startWorker() override;

private:
    // Creates the folders of `relative` below the root one by one; false when one of them
    // is a symbolic link or a file, or the volume has gone, so that nothing is ever
    // written or removed outside the volume.
    bool makeFolders(const QString& relative) const;
    // The same for the folders above `relative`.
    bool makeParentFolders(const QString& relative) const;
    bool restoreFolder(const QString& relative);
    bool restoreFile(QuaZip& zip, const QString& relative);
    QString statusPath() const;
    // Replaces the status file; false when it cannot be written or is a symbolic link.
    bool writeStatus(bool successful);
    // The fatal error of a status file that could not be written, with the reason.
    QString statusFailure() const;
    // Notes why a write into `folder` failed (`needed`: the bytes it still had to put there),
    // and whether the volume takes no other entry: the disk's state (full, read-only) first,
    // else errorCode's text, else `text`. False, for the caller to return.
    bool writeFailed(const QString& folder, int errorCode, const QString& text, qint64 needed = 0);

    const QString m_rootPath;
    const BackupSource m_source;
    QByteArray m_data;
    QByteArray m_buffer;
    QStringList m_skipped;
    // Why the last write failed (empty: not known), and whether the volume takes no write.
    QString m_failure;
    bool m_diskRefuses = false;
    std::function<void(const QString&)> m_entryWritten;
};

#endif // RESTOREWORKER_H
