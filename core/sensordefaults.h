#ifndef SENSORDEFAULTS_H
#define SENSORDEFAULTS_H

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSqlError>
#include <QString>
#include <QVector>

#include "sensordata.h"

#include <condition_variable>
#include <shared_mutex>
#include <thread>

// The sensor display defaults of the table "sensors", mirrored in memory.
//
// The database connection belongs to the thread this object lives in (the GUI
// thread). Lookups and additions may come from any thread and never wait for
// that thread: they work on the in-memory table under a read/write lock. The
// additions made on other threads are gathered by a queued call to the owning
// thread, which hands them to a writer thread with a connection of its own: the
// owning thread does not wait for the disk while a log loads (a sync of the file
// can take hundreds of milliseconds on a busy disk); an addition made on the
// owning thread is written at once,
// unless a Batch is open on that thread, which keeps it waiting until the batch
// ends. Waiting additions are written by flush(), all in one transaction: a log
// load meets hundreds of new parameters, and a transaction each would sync the
// file hundreds of times. Changes and deletion are made on the owning thread only.
//
// When another program holds the file longer than a write waits, the writer thread
// tries again after a pause, and memory keeps the rows meanwhile; any other failure
// is tried once more on the owning thread and then reported (a warning and
// lastError()), memory keeping of those rows only what the file holds. A deletion
// comes after every row handed over before it: while the writer thread still writes
// those, the deletion is left to it, and additions of the owning thread wait behind
// it, so that nothing deleted is written again.
class SensorDefaults : public QObject
{
    Q_OBJECT

public:
    // Owning thread: while a batch lives, additions made on the owning thread wait in
    // memory (lookups see them) and are written by one flush when the outermost batch
    // ends. Batches nest. Opened on another thread, or on null, a batch does nothing.
    class Batch
    {
    public:
        explicit Batch(SensorDefaults* defaults);
        ~Batch();

    private:
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        QPointer<SensorDefaults> m_defaults; // null when the batch does nothing
    };

    explicit SensorDefaults(const QString& connectionName, QObject* parent = nullptr);
    // Writes the additions still waiting for the owning thread.
    ~SensorDefaults() override;

    // Owning thread: reads the whole table into memory; from then on the other
    // operations work. False when the table cannot be read.
    bool load();
    bool isLoaded() const;
    // Owning thread: the error of the last statement that failed.
    QSqlError lastError() const;

    // Any thread: copies the defaults of (id, param) into out; false, with out
    // untouched, when there are none.
    bool lookup(quint32 id, quint8 param, SensorData& out) const;
    // Any thread: adds the defaults of one parameter unless they exist (then true,
    // nothing changed). False for id 0 with param 0, for an empty label, before
    // load(), or when the owning thread's own statement fails (inside a batch that
    // shows only when the batch is written).
    bool add(const SensorData& data);
    // Owning thread: stores the user's display choices (unit conversion, range,
    // colour) of an existing parameter and marks it updated. False for id 0, an
    // empty label, on another thread, when the waiting additions cannot be written
    // first, or when the statement fails; a missing row is not created.
    bool update(const SensorData& data);
    // Owning thread: deletes every row, in memory at once. In the file at once too,
    // unless the writer thread is writing or waiting for the file: it then deletes them
    // once it is done. False, with lastError() and a warning, when the file refused
    // the deletion; memory then shows what the file holds. A deletion left to the
    // writer thread that the file then refuses is told by deletionRefused().
    bool clear();
    // Owning thread: writes the waiting additions (and a deletion the writer thread has
    // not made yet, first) now, in one transaction. When another program holds the file,
    // they stay waiting for the writer thread and memory keeps them. When it fails
    // otherwise nothing of it stays in the file, the in-memory table keeps of those rows
    // only what the file holds (a later addition tries again), and a warning says so.
    // Either way the error is kept for lastError() and false is returned.
    bool flush();
    // Any thread: whether the writer thread has nothing it may do now (tests wait for it).
    bool writerIdle() const;

signals:
    // Owning thread: a deletion clear() took (true) could not be made after all; memory
    // shows what the file holds again.
    void deletionRefused(const QSqlError& error);

private:
    static quint64 key(quint32 id, quint8 param) { return (quint64(id) << 8) | param; }

    bool onOwnerThread() const;
    bool insertRow(const SensorData& data, int* rowsAffected);
    bool readRow(quint32 id, quint8 param, SensorData& out);
    // Every row the file holds, into rows; false (the error noted) when it cannot be read.
    bool readAllRows(QHash<quint64, SensorData>& rows);
    // Owning thread: memory takes the whole table as the file holds it.
    void reloadRows();
    void noteError(const QSqlError& error);
    // Owning thread: hands the waiting additions to the writer thread (written here
    // when there is no file for a second connection, or inside a batch: its end).
    void writeAside();
    // With m_lock held: starts the writer thread unless it runs; false without a file
    // for it or while stopping.
    bool startWriterLocked();
    bool clearWaitingLocked() const { return m_clears != m_clearsDone; }
    void writerLoop();
    // flush(); a deletion the file refuses is told by deletionRefused() when tellRefusal
    // (not to clear(), which returns it).
    bool write(bool tellRefusal);

    const QString m_connectionName;
    // A standard lock rather than Qt's, so that the thread sanitizer sees it.
    mutable std::shared_mutex m_lock;
    // Guarded by m_lock.
    QHash<quint64, SensorData> m_rows;
    QVector<quint64> m_pending;
    bool m_flushQueued = false;
    bool m_loaded = false;
    // The writer thread's work, guarded by m_lock: the file, the rows handed to it, and
    // whether it is writing some now.
    QString m_path;
    QVector<SensorData> m_handed;
    bool m_writing = false;
    bool m_retrying = false; // the file was busy: the writer tries again after a pause
    bool m_stopping = false;
    // Deletions asked for and those the file has had; the rows handed over after a
    // deletion are written after it.
    quint64 m_clears = 0;
    quint64 m_clearsDone = 0;
    // The file refused the writer thread's deletion: the owning thread's flush tries it
    // once more and says how it went; the writer leaves it alone meanwhile.
    bool m_deletionToOwner = false;
    std::condition_variable_any m_writerChanged;
    std::thread m_writer;
    // Owning thread only.
    QSqlError m_lastError;
    int m_batchDepth = 0;
};

#endif // SENSORDEFAULTS_H
