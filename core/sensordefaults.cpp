#include "sensordefaults.h"

#include "corelog.h"
#include "queuedcall.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <chrono>
#include <mutex>

void registerSensorDataMetaTypes()
{
    qRegisterMetaType<SensorData>("SensorData");
    qRegisterMetaType<SensorDataVector>("SensorDataVector");
    qRegisterMetaType<SensorDataVector>("QVector<SensorData>");
}

namespace {

// The writer thread waits this long for a file another program holds, then pauses and
// tries again: a flush of the owning thread, which waits for a write under way, never
// waits long for it.
constexpr int kWriterBusyTimeoutMs = 1000;
constexpr auto kWriterRetryPause = std::chrono::milliseconds(1000);

// Unsigned 32-bit values are stored as their non-negative value; a value stored
// negative by an older writer reads back as the same 32 bits.
quint32 toUInt32(const QVariant& value)
{
    return quint32(value.toLongLong());
}

SensorData rowFrom(const QSqlQuery& q)
{
    SensorData d;
    d.id = toUInt32(q.value(0));
    d.param = quint8(q.value(1).toLongLong());
    d.label = q.value(2).toString();
    d.unit = q.value(3).toString();
    d.unitConversion = q.value(4).toString();
    d.defaultMin = q.value(5).toDouble();
    d.defaultMax = q.value(6).toDouble();
    d.defaultColor = toUInt32(q.value(7));
    d.updated = q.value(8).toLongLong() != 0;
    return d;
}

const char kInsert[] =
    "INSERT OR IGNORE INTO sensors (id, param, label, unit, unitConversion, defaultMin, "
    "defaultMax, defaultColor, updated) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)";

void bindRow(QSqlQuery& q, const SensorData& data)
{
    q.bindValue(0, qint64(data.id));
    q.bindValue(1, int(data.param));
    q.bindValue(2, data.label);
    q.bindValue(3, data.unit);
    q.bindValue(4, data.unitConversion);
    q.bindValue(5, data.defaultMin);
    q.bindValue(6, data.defaultMax);
    q.bindValue(7, qint64(data.defaultColor));
}

const char kSelectColumns[] =
    "SELECT id, param, label, unit, unitConversion, defaultMin, defaultMax, defaultColor, "
    "updated FROM sensors";

// A deletion of every row when clearFirst, then all rows, in one transaction on db, or
// nothing; alreadyStored receives the rows the file held before.
bool insertRowsInto(const QSqlDatabase& db, const QVector<SensorData>& rows, bool clearFirst,
                    QVector<SensorData>* alreadyStored, QSqlError* error)
{
    if (!db.isOpen()) {
        *error = QSqlError(QString(), QStringLiteral("The database is not open"), QSqlError::ConnectionError);
        return false;
    }
    // A savepoint rather than BEGIN: it works inside a transaction of someone else too.
    QSqlQuery control(db);
    if (!control.exec(QStringLiteral("SAVEPOINT sensor_defaults"))) {
        *error = control.lastError();
        return false;
    }
    bool ok = true;
    if (clearFirst) {
        ok = control.exec(QStringLiteral("DELETE FROM sensors"));
        if (!ok)
            *error = control.lastError();
    }
    QSqlQuery q(db);
    if (ok && !rows.isEmpty()) {
        ok = q.prepare(QLatin1String(kInsert));
        for (int i = 0; ok && i < rows.size(); ++i) {
            bindRow(q, rows.at(i));
            ok = q.exec();
            if (ok && q.numRowsAffected() == 0)
                alreadyStored->append(rows.at(i));
        }
        if (!ok)
            *error = q.lastError();
    }
    q.finish();
    if (ok) {
        if (control.exec(QStringLiteral("RELEASE sensor_defaults")))
            return true;
        *error = control.lastError();
        // Only the release of the outermost savepoint can fail: it is the commit, and the
        // transaction this function's own. Left open, it would hold the file against every
        // other writer and take the connection's later statements with it.
        control.exec(QStringLiteral("ROLLBACK"));
    } else {
        // Nothing half-written: take back what this transaction wrote (also inside a
        // transaction of someone else), and end it when it is this one's own and its
        // commit fails.
        control.exec(QStringLiteral("ROLLBACK TO sensor_defaults"));
        if (!control.exec(QStringLiteral("RELEASE sensor_defaults")))
            control.exec(QStringLiteral("ROLLBACK"));
    }
    alreadyStored->clear();
    return false;
}

// Another connection holds the file (SQLITE_BUSY, SQLITE_LOCKED): the same write may
// succeed later.
bool isBusy(const QSqlError& error)
{
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number) & 0xff;
    return number && (code == 5 || code == 6);
}

bool readRowFrom(const QSqlDatabase& db, quint32 id, quint8 param, SensorData& out, QSqlError* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QLatin1String(kSelectColumns) + QLatin1String(" WHERE id = ? AND param = ?"));
    q.addBindValue(qint64(id));
    q.addBindValue(int(param));
    if (!q.exec()) {
        *error = q.lastError();
        return false;
    }
    if (!q.next())
        return false;
    out = rowFrom(q);
    return true;
}

} // namespace

SensorDefaults::Batch::Batch(SensorDefaults* defaults)
    : m_defaults(defaults && defaults->onOwnerThread() ? defaults : nullptr)
{
    if (m_defaults)
        ++m_defaults->m_batchDepth;
}

SensorDefaults::Batch::~Batch()
{
    if (m_defaults && --m_defaults->m_batchDepth == 0)
        m_defaults->flush();
}

SensorDefaults::SensorDefaults(const QString& connectionName, QObject* parent)
    : QObject(parent)
    , m_connectionName(connectionName)
{
    registerSensorDataMetaTypes();
}

SensorDefaults::~SensorDefaults()
{
    {
        std::lock_guard<std::shared_mutex> lock(m_lock);
        m_stopping = true;
    }
    m_writerChanged.notify_all();
    // The writer writes what it was handed before it ends.
    if (m_writer.joinable())
        m_writer.join();
    if (onOwnerThread())
        flush();
}

bool SensorDefaults::onOwnerThread() const
{
    return QThread::currentThread() == thread();
}

bool SensorDefaults::isLoaded() const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    return m_loaded;
}

QSqlError SensorDefaults::lastError() const
{
    return m_lastError;
}

void SensorDefaults::noteError(const QSqlError& error)
{
    m_lastError = error;
}

bool SensorDefaults::load()
{
    if (!onOwnerThread())
        return false;
    flush();

    QHash<quint64, SensorData> rows;
    if (!readAllRows(rows))
        return false;
    // The writer thread opens the same file; a database in memory is not shared.
    const QString path = QSqlDatabase::database(m_connectionName, false).databaseName();
    const bool shared = !path.isEmpty() && !path.startsWith(QLatin1Char(':')) && !path.contains(QLatin1String("mode=memory"));

    std::lock_guard<std::shared_mutex> lock(m_lock);
    if (!m_writer.joinable())
        m_path = shared ? path : QString();
    // Additions made on other threads since the flush above stay and are written later,
    // as do those the writer thread holds for a busy file.
    QVector<quint64> stillPending;
    for (const quint64 k : qAsConst(m_pending)) {
        const auto it = m_rows.constFind(k);
        if (it != m_rows.constEnd() && !rows.contains(k)) {
            rows.insert(k, *it);
            stillPending.append(k);
        }
    }
    for (const SensorData& d : qAsConst(m_handed)) {
        if (!rows.contains(key(d.id, d.param)))
            rows.insert(key(d.id, d.param), d);
    }
    m_rows = rows;
    m_pending = stillPending;
    m_loaded = true;
    return true;
}

bool SensorDefaults::lookup(quint32 id, quint8 param, SensorData& out) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const auto it = m_rows.constFind(key(id, param));
    if (it == m_rows.constEnd())
        return false;
    out = *it;
    return true;
}

bool SensorDefaults::add(const SensorData& data)
{
    if ((data.id == 0 && data.param == 0) || data.label.isEmpty())
        return false;

    SensorData row = data;
    row.updated = false;
    const quint64 k = key(row.id, row.param);
    const bool owner = onOwnerThread();
    // The batch depth belongs to the owning thread: read it there only.
    const bool inBatch = owner && m_batchDepth > 0;
    bool waits = !owner || inBatch;
    bool queueFlush = false;
    {
        std::lock_guard<std::shared_mutex> lock(m_lock);
        if (!m_loaded)
            return false;
        if (m_rows.contains(k))
            return true; // the stored defaults, with the user's choices, stay
        m_rows.insert(k, row);
        // Written at once it could come before a deletion the writer thread still has to
        // make, and go with it: it waits behind it.
        if (owner && !inBatch && clearWaitingLocked())
            waits = true;
        if (waits)
            m_pending.append(k);
        if (waits && !inBatch) {
            queueFlush = !m_flushQueued;
            m_flushQueued = true;
        }
    }

    if (queueFlush)
        queueWork(this, [this] { writeAside(); });
    if (waits)
        return true;

    int affected = 0;
    if (!insertRow(row, &affected)) {
        std::lock_guard<std::shared_mutex> lock(m_lock);
        m_rows.remove(k);
        return false;
    }
    if (affected == 0) {
        // The file already held this row: keep memory equal to it.
        SensorData stored;
        if (readRow(row.id, row.param, stored)) {
            std::lock_guard<std::shared_mutex> lock(m_lock);
            m_rows.insert(k, stored);
        }
    }
    return true;
}

bool SensorDefaults::update(const SensorData& data)
{
    if (data.id == 0 || data.label.isEmpty())
        return false;
    if (!onOwnerThread() || !isLoaded())
        return false;
    // A row added on another thread and not yet written must exist before it is changed
    // (and a deletion not yet made must not take the change with it).
    if (!flush())
        return false;

    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    q.prepare(QStringLiteral("UPDATE sensors SET unitConversion = ?, defaultMin = ?, "
                             "defaultMax = ?, defaultColor = ?, updated = 1 "
                             "WHERE id = ? AND param = ?"));
    q.addBindValue(data.unitConversion);
    q.addBindValue(data.defaultMin);
    q.addBindValue(data.defaultMax);
    q.addBindValue(qint64(data.defaultColor));
    q.addBindValue(qint64(data.id));
    q.addBindValue(int(data.param));
    if (!q.exec()) {
        noteError(q.lastError());
        return false;
    }
    if (q.numRowsAffected() <= 0)
        return true;

    const quint64 k = key(data.id, data.param);
    {
        std::lock_guard<std::shared_mutex> lock(m_lock);
        const auto it = m_rows.find(k);
        if (it != m_rows.end()) {
            it->unitConversion = data.unitConversion;
            it->defaultMin = data.defaultMin;
            it->defaultMax = data.defaultMax;
            it->defaultColor = data.defaultColor;
            it->updated = true;
            return true;
        }
    }
    SensorData stored;
    if (readRow(data.id, data.param, stored)) {
        std::lock_guard<std::shared_mutex> lock(m_lock);
        m_rows.insert(k, stored);
    }
    return true;
}

bool SensorDefaults::clear()
{
    if (!onOwnerThread())
        return false;
    {
        std::lock_guard<std::shared_mutex> lock(m_lock);
        const bool writerBusy = m_writing || m_retrying || !m_handed.isEmpty() || clearWaitingLocked();
        // What was added before the deletion goes with it, also what waits for the writer.
        m_rows.clear();
        m_pending.clear();
        m_handed.clear();
        ++m_clears;
        if (writerBusy && m_writer.joinable()) {
            // The rows the writer thread writes now would come back after a deletion made
            // here: it deletes once it is done with them.
            m_writerChanged.notify_all();
            return true;
        }
    }
    // This deletion takes in any earlier one that waits: its caller hears how it went.
    if (write(false))
        return true;
    // Left to the writer thread when the file was busy.
    std::shared_lock<std::shared_mutex> lock(m_lock);
    return clearWaitingLocked();
}

bool SensorDefaults::writerIdle() const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    return !m_writing && !m_retrying && (m_deletionToOwner || (m_handed.isEmpty() && !clearWaitingLocked()));
}

void SensorDefaults::writeAside()
{
    if (m_batchDepth > 0)
        return; // the batch's end writes them
    bool aside = false;
    {
        std::lock_guard<std::shared_mutex> lock(m_lock);
        if (!m_path.isEmpty() && !m_stopping) {
            m_flushQueued = false;
            for (const quint64 k : qAsConst(m_pending)) {
                const auto it = m_rows.constFind(k);
                if (it != m_rows.constEnd())
                    m_handed.append(*it);
            }
            m_pending.clear();
            // A deletion the file refused the writer is the owning thread's to try now.
            aside = !m_deletionToOwner && ((m_handed.isEmpty() && !clearWaitingLocked()) || startWriterLocked());
        }
    }
    if (aside) {
        m_writerChanged.notify_all();
        return;
    }
    flush();
}

bool SensorDefaults::startWriterLocked()
{
    if (m_path.isEmpty() || m_stopping)
        return false;
    if (!m_writer.joinable())
        m_writer = std::thread([this] { writerLoop(); });
    return true;
}

void SensorDefaults::writerLoop()
{
    const QString name = QStringLiteral("sensor-defaults-writer-%1").arg(quintptr(this), 0, 16);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kWriterBusyTimeoutMs));
        std::unique_lock<std::shared_mutex> lock(m_lock);
        db.setDatabaseName(m_path);
        // Rows handed over after a deletion the owning thread has to try again wait for it.
        const auto hasWork = [this] { return !m_deletionToOwner && (!m_handed.isEmpty() || clearWaitingLocked()); };
        for (;;) {
            if (m_retrying) {
                // Once the pause is over, or at once when told to stop; a flush or a
                // deletion of the owning thread may take the work meanwhile.
                m_writerChanged.wait_for(lock, kWriterRetryPause, [&] { return m_stopping || !hasWork(); });
            } else {
                m_writerChanged.wait(lock, [&] { return m_stopping || hasWork(); });
            }
            if (!hasWork()) {
                m_retrying = false;
                if (m_stopping)
                    break;
                continue;
            }
            QVector<SensorData> rows;
            rows.swap(m_handed);
            const quint64 clears = m_clears;
            const bool clearFirst = clearWaitingLocked();
            m_writing = true;
            lock.unlock();

            QVector<SensorData> alreadyStored;
            QVector<SensorData> stored;
            QSqlError error;
            // Opened for each batch: the file the program uses then.
            bool written = db.open();
            if (!written)
                error = db.lastError();
            else
                written = insertRowsInto(db, rows, clearFirst, &alreadyStored, &error);
            // The file already held these rows: memory takes them as the file has them.
            for (const SensorData& row : qAsConst(alreadyStored)) {
                SensorData inFile;
                QSqlError readError;
                if (readRowFrom(db, row.id, row.param, inFile, &readError))
                    stored.append(inFile);
            }
            db.close();

            lock.lock();
            m_writing = false;
            // A deletion asked for meanwhile took these rows out of memory: they stay out.
            const bool current = m_clears == clears;
            const bool retry = !written && isBusy(error) && !m_stopping;
            if (written) {
                if (clearFirst)
                    m_clearsDone = clears;
                if (current) {
                    for (const SensorData& row : qAsConst(stored))
                        m_rows.insert(key(row.id, row.param), row);
                }
            } else if (retry) {
                if (!m_retrying)
                    qCInfo(kadrelDb).noquote() << QStringLiteral("Sensor defaults: the database is busy, %1 rows "
                                                                 "are written again after a pause: %2")
                                                      .arg(rows.size())
                                                      .arg(error.text());
                if (current)
                    m_handed = rows + m_handed;
            } else {
                // The owning thread tries again, and says why when that fails too.
                if (clearFirst && current)
                    m_deletionToOwner = true;
                if (current) {
                    for (const SensorData& row : qAsConst(rows))
                        m_pending.append(key(row.id, row.param));
                }
                if (!m_flushQueued && !m_stopping) {
                    m_flushQueued = true;
                    queueWork(this, [this] { flush(); });
                }
            }
            m_retrying = retry;
            m_writerChanged.notify_all();
            // What is left is the owning thread's own last flush's.
            if (!written && m_stopping)
                break;
        }
        lock.unlock();
    }
    QSqlDatabase::removeDatabase(name);
}

bool SensorDefaults::flush()
{
    return write(true);
}

bool SensorDefaults::write(bool tellRefusal)
{
    if (!onOwnerThread())
        return false;
    QVector<SensorData> rows;
    quint64 clearsDone = 0;
    bool clearFirst = false;
    {
        std::unique_lock<std::shared_mutex> lock(m_lock);
        // Rows the writer has not taken yet are written here; those it writes now are
        // in the file before this goes on (a change of one must find its row), or back
        // here when the file was busy.
        rows.swap(m_handed);
        m_writerChanged.wait(lock, [this] { return !m_writing; });
        rows += m_handed;
        m_handed.clear();
        m_retrying = false;
        // A deletion the writer has not made is made here, first; the writer must not
        // make it meanwhile.
        clearsDone = m_clearsDone;
        clearFirst = clearWaitingLocked();
        m_clearsDone = m_clears;
        m_deletionToOwner = false;
        m_flushQueued = false;
        for (const quint64 k : qAsConst(m_pending)) {
            const auto it = m_rows.constFind(k);
            if (it != m_rows.constEnd())
                rows.append(*it);
        }
        m_pending.clear();
    }
    if (rows.isEmpty() && !clearFirst)
        return true;

    QVector<SensorData> alreadyStored;
    QSqlError error;
    if (insertRowsInto(QSqlDatabase::database(m_connectionName, false), rows, clearFirst, &alreadyStored, &error)) {
        // The file already held these rows: keep memory equal to it.
        for (const SensorData& row : qAsConst(alreadyStored)) {
            SensorData stored;
            if (readRow(row.id, row.param, stored)) {
                std::lock_guard<std::shared_mutex> lock(m_lock);
                m_rows.insert(key(row.id, row.param), stored);
            }
        }
        return true;
    }
    noteError(error);
    if (isBusy(error)) {
        // Another program holds the file: the writer thread writes all of it once the
        // file is free, in the same order; memory keeps the rows meanwhile.
        std::lock_guard<std::shared_mutex> lock(m_lock);
        if (startWriterLocked()) {
            if (clearFirst)
                m_clearsDone = clearsDone;
            m_handed = rows + m_handed;
            m_writerChanged.notify_all();
            qCInfo(kadrelDb).noquote() << QStringLiteral("Sensor defaults: the database is busy, %1 rows%2 are "
                                                         "written later: %3")
                                              .arg(rows.size())
                                              .arg(clearFirst ? QStringLiteral(" and the deletion") : QString())
                                              .arg(error.text());
            return false;
        }
    }
    if (clearFirst)
        qCWarning(kadrelDb) << "Sensor defaults not deleted:" << error.text();
    if (!rows.isEmpty())
        qCWarning(kadrelDb) << "Sensor defaults not stored:" << rows.size() << "rows," << error.text();
    if (!clearFirst) {
        // Memory keeps what the file holds: mostly none of these rows, but another
        // program may have stored some of them meanwhile.
        for (const SensorData& row : qAsConst(rows)) {
            SensorData stored;
            const bool inFile = readRow(row.id, row.param, stored);
            std::lock_guard<std::shared_mutex> lock(m_lock);
            if (inFile)
                m_rows.insert(key(row.id, row.param), stored);
            else
                m_rows.remove(key(row.id, row.param));
        }
        m_lastError = error;
        return false;
    }
    // The deletion did not happen: memory shows what the file still holds.
    reloadRows();
    m_lastError = error;
    // A waiting deletion is one that clear() said it took.
    if (tellRefusal)
        emit deletionRefused(error);
    return false;
}

bool SensorDefaults::readAllRows(QHash<quint64, SensorData>& rows)
{
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    q.setForwardOnly(true);
    if (!q.exec(QLatin1String(kSelectColumns))) {
        noteError(q.lastError());
        return false;
    }
    while (q.next()) {
        const SensorData d = rowFrom(q);
        rows.insert(key(d.id, d.param), d);
    }
    return true;
}

void SensorDefaults::reloadRows()
{
    QHash<quint64, SensorData> rows;
    if (!readAllRows(rows))
        return;
    std::lock_guard<std::shared_mutex> lock(m_lock);
    // Additions made on other threads meanwhile stay.
    for (const quint64 k : qAsConst(m_pending)) {
        const auto it = m_rows.constFind(k);
        if (it != m_rows.constEnd() && !rows.contains(k))
            rows.insert(k, *it);
    }
    m_rows = rows;
}

bool SensorDefaults::insertRow(const SensorData& data, int* rowsAffected)
{
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    q.prepare(QLatin1String(kInsert));
    bindRow(q, data);
    if (!q.exec()) {
        noteError(q.lastError());
        return false;
    }
    if (rowsAffected)
        *rowsAffected = q.numRowsAffected();
    return true;
}

bool SensorDefaults::readRow(quint32 id, quint8 param, SensorData& out)
{
    QSqlError error;
    if (readRowFrom(QSqlDatabase::database(m_connectionName, false), id, param, out, &error))
        return true;
    if (error.isValid())
        noteError(error);
    return false;
}
