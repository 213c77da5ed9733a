#ifndef BACKUPWORKER_H
#define BACKUPWORKER_H

#include "abstractfileworker.h"

#include <QByteArray>
#include <QDir>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <functional>

class QFile;
class QuaZip;

// Where a backup goes: location 0 not chosen, 1 the program database (hardware id, name,
// description), 2 a zip file (hardware id, file path).
struct BackupInfo
{
    int location = 0;
    int hwid = -1;
    QString name;
    QString description;
    QString filePath;
};
Q_DECLARE_METATYPE(BackupInfo)

// Copies the selected files and folders of the transmitter volume into a zip archive, one
// entry per path in the order given (names relative to the volume root, '/' after a folder,
// files deflated). For the database the archive is built in a temporary file and handed to
// the page as bytes; for a file it is built beside the target as "<target>.kadrel-<pid>-<n>.part"
// (see StagingFile) and renamed over the target only once it is complete and read back, so
// a failed backup keeps an older file; an archive its disk did not take is reported with
// the reason (a full or read-only disk, or the system's text). A transmitter pulled out
// stops the job at the first file that cannot be read, with one message.
class BackupWorker : public AbstractFileWorker
{
    Q_OBJECT

public:
    enum ErrorType
    {
        FatalError = 0,
        ItemError = 1
    };
    Q_ENUM(ErrorType)

    // An archive whose files add up to more than this gets zip64 records.
    static constexpr qint64 kZip64Threshold = Q_INT64_C(0xF0000000);
    static constexpr int kZip64EntryThreshold = 65000;
    // Suffix of the archive while it is built beside its target file.
    static constexpr const char* kPartSuffix = ".part";

    // tempFile: the temporary archive's path without the "NN_" prefix the job adds.
    BackupWorker(const QString& rootPath, const QStringList& paths, const QString& tempFile,
                 const BackupInfo& info);
    ~BackupWorker() override;

    // Creates the first free "NN_<name>" (NN from 00 to 99) beside `path`, exclusively, and
    // returns its path; empty when none could be created.
    static QString createNumberedFile(const QString& path);

    // Adds one entry for the file or folder to the open archive; false when it could not be
    // read or written (the archive is then unusable), or on an abort.
    bool addToZip(QuaZip& zip, QFile* file, const QDir& root);

    // What the job wrote, relative to the root, folders without '/' (after the job).
    QStringList writtenFiles() const { return m_fileList; }

    // Test seam: runs on the worker thread once the archive is written, before it is read
    // back (its path).
    void setBeforeCheckHook(std::function<void(const QString&)> hook) { m_beforeCheck = std::move(hook); }
    // The fatal error of a job that stopped because the transmitter was pulled out.
    static QString lostMessage();
    QString volumeLostMessage() const override { return lostMessage(); }

signals:
    void error(BackupWorker::ErrorType error, QString message);
    void insertBackupDbRequest(int hwid, QString name, QString description, QStringList fileList,
                               QByteArray backup);

protected:
    void startWorker() override;

private:
    bool insideRoot(const QString& path) const;
    bool writeArchive(QuaZip& zip);
    bool checkArchive(const QString& path) const;
    bool fatal(const QString& message);

    const QString m_rootPath;
    const QStringList m_paths;
    const QString m_tempFile;
    const BackupInfo m_info;
    QString m_canonicalRoot;
    QStringList m_entryNames;
    QStringList m_fileList;
    QByteArray m_buffer;
    QString m_writeError;
    bool m_volumeLost = false;
    std::function<void(const QString&)> m_beforeCheck;
};

#endif // BACKUPWORKER_H
