#ifndef STAGINGFILE_H
#define STAGINGFILE_H

#include <QIODevice>
#include <QString>

class QFile;

// A name of this writer's own beside a target, "<target>.kadrel-<pid>-<n><suffix>", held by
// a job of this process for as long as a file under it may be the job's: the clean-up of
// stale files (StagingFile::removeStale) never removes what lies under a held name, while
// it does remove what a stopped job of this process left under a name nobody holds. Hold
// the name before the file is made and let it go only after the file was renamed or
// removed. Copies hold the name too, and so does a name assigned (the name it had before
// is let go); it is let go when the last holder goes.
class StagingName
{
public:
    StagingName() = default;
    StagingName(const QString& target, const QString& suffix);
    StagingName(const StagingName& other);
    StagingName& operator=(const StagingName& other);
    ~StagingName();

    QString path() const { return m_path; }
    bool isNull() const { return m_path.isEmpty(); }

    // Whether a job of this process holds the name (a file name, without its folder).
    static bool isHeld(const QString& fileName);

private:
    void hold();
    void release();

    QString m_path;
};

// The new content of a file, written beside it under a name of this writer's own,
// "<target>.kadrel-<pid>-<n><suffix>", and then renamed over it. Two copies of the program
// (or two writers in one) replacing the same file never meet: each creates its own staging
// file new and exclusive, keeps it locked until it is renamed or removed, and removes only
// what it made. What a stopped writer left behind is removed by the next writer of the same
// target, once it is provably stale: its process no longer runs, or it is this process and
// no job here holds the name; and nobody holds its lock.
//
//     QFile file;
//     StagingFile staging(target, ".zksave");
//     if (!staging.open(&file, QIODevice::WriteOnly)) ... file.errorString() ...;
//     ... write, flush, fsync and close the file ...
//     if (!staging.renameTo(target)) ... errno ...;   // removed when this object goes
class StagingFile
{
public:
    StagingFile(const QString& target, const QString& suffix);
    // Removes the staging file while it is still this writer's.
    ~StagingFile();
    StagingFile(const StagingFile&) = delete;
    StagingFile& operator=(const StagingFile&) = delete;

    // Opens `file` (mode plus NewOnly) on a staging file made new: whatever already lies
    // under a name (a link, another writer's file) is left alone and another name taken, so
    // nothing is ever written through a link. Stale staging files of the target go first.
    // False when none could be made; the file's error string and errno say why.
    bool open(QFile* file, QIODevice::OpenMode mode);
    // The staging file's name; before open() the name it tries first.
    QString fileName() const { return m_name.path(); }
    // True from a successful open() until the file is renamed or removed.
    bool isOwned() const { return m_owned; }
    // Renames the staging file over `to` in one step; it is no longer this writer's then.
    // False, with errno set and the file still this writer's, when the rename failed.
    bool renameTo(const QString& to);
    // Removes the staging file when it is this writer's, and lets its lock go. False when
    // it was this writer's and its name could not be removed (its folder went, say).
    bool remove();

    // A fresh name of this writer's own for a staging file of target (not created, and not
    // held: see StagingName).
    static QString uniqueName(const QString& target, const QString& suffix);
    // Removes the stale staging files of target with that suffix: names exactly of the form
    // above (or staging names of such names,
    // "<target>.kadrel-<pid>-<n>.<kind>.kadrel-<pid>-<m><suffix>"), whatever else lies beside
    // the target stays: a user's file that only looks alike, and the unmarked names
    // "<target>.<pid>-<n><suffix>" of older runs.
    static void removeStale(const QString& target, const QString& suffix);
    // The same for the old files of target that a job moved aside under that suffix while
    // it put a new one in the target's place, but only while the target is there: a job
    // stopped in between left the only copy under the moved-aside name.
    static void removeStaleAside(const QString& target, const QString& suffix);
    // The process that made a staging file of target with that suffix (0: not a name of
    // that form, or a process number the system cannot have); for a staging file of one of
    // target's staging files, the process named last.
    static qint64 writerOf(const QString& path, const QString& target, const QString& suffix);

private:
    void unlock();

    QString m_target;
    QString m_suffix;
    StagingName m_name;
    int m_lock = -1; // a second descriptor of the file: the lock outlives the writer's close()
    bool m_owned = false;
};

#endif // STAGINGFILE_H
