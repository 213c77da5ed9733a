#ifndef APPDOWNLOADER_H
#define APPDOWNLOADER_H

#include "appssource.h"
#include "stagingfile.h"
#include "volumefolders.h"
#include "volumepresence.h"

#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class SaveFileDownloader;
class TransferWatch;

// Puts the files of one Lua app onto the transmitter volume. Files already there with the
// catalogue's digest and size are skipped; the others are downloaded one at a time, each
// checked against its digest and size by the downloader (up to three attempts), into a
// staging file beside its target. Only when every file arrived whole are the staging files
// moved over their targets, all of them or, when one cannot be, none (the old files moved
// aside meanwhile go back), so a failed or cancelled install or update leaves the installed
// app as it was; what this job created (staging files, new folders) is removed again, and
// so is what a stopped job left beside a target (an old file it moved aside only once the
// target is there again). The first file that fails stops the job, and so does a
// transmitter pulled out, also in the middle of a file (nothing is written into the folder
// its volume leaves behind on the computer's disk, and what the job made is taken away on
// the volume itself where it can still be reached).
class AppDownloader : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* kStagingSuffix = ".zknew";
    // An installed file's name while the new one takes its place.
    static constexpr const char* kOldSuffix = ".zkold";

    struct FileToDownload
    {
        const File* file = nullptr; // in the downloader's own copy of the app
        QString target;
        StagingName staging; // of this job's own, beside the target
        SaveFileDownloader* downloader = nullptr;
        int retriesLeft = 2;
        bool started = false;
    };

    AppDownloader(const LuaApp& app, const QString& rootPath, QObject* parent = nullptr);
    ~AppDownloader() override;

    const LuaApp& app() const { return m_app; }
    bool isSuccess() const { return m_success; }
    bool isFinished() const { return m_finished; }
    QString errorText() const { return m_errorText; }
    int filesDone() const { return m_filesDone; }
    // Time without data after which one transfer is given up (for slow test servers).
    void setStallTimeout(int ms) { m_stallTimeoutMs = ms; }
    // The volume as the wizard found it; without it the job takes the volume as it finds
    // it when download() starts.
    void setVolume(const VolumePresence& volume) { m_volume = volume; }
    // Test seam: runs once every file has arrived, before they are moved over their targets.
    void setBeforeCommitHook(std::function<void()> hook) { m_beforeCommit = std::move(hook); }

public slots:
    void download();
    void cancel();

signals:
    void filesDownloaded(int files);
    void finished();

private slots:
    void onFileDownloaderFinished();

private:
    void createFolderContents(const QString& path, const Folder* folder);
    bool makeFolder(const QString& path);
    void fail(const QString& text);
    // Fails the job with `failure`: nothing more is fetched, what it made is taken away.
    void stop(const QString& failure);
    void startNext();
    void commit();
    static bool renameFile(const QString& from, const QString& to);
    void dropQueue();
    void removeCreated();
    void countFile();
    void emitFinish();

    QDir m_root;
    VolumePresence m_volume;
    // The folders the job makes files and folders in, from the first one on.
    VolumeFolders m_folders;
    // Watches the running transfer for a pull (made by download()).
    TransferWatch* m_watch = nullptr;
    LuaApp m_app;
    QVector<FileToDownload> m_queue;
    // Staging files that arrived whole, with their targets, in queue order.
    QVector<QPair<StagingName, QString>> m_staged;
    QStringList m_createdFolders;
    bool m_finished = false;
    bool m_success = false;
    QString m_errorText;
    int m_filesDone = 0;
    int m_stallTimeoutMs = 10000;
    std::function<void()> m_beforeCommit;
};

#endif // APPDOWNLOADER_H
