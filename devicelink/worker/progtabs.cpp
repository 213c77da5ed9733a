/*
 * Reads the firmware update database, a read-only SQLite file in the configuration folder. Each
 * CProgTabs opens its own named connection, bound to the thread that first opened it. getDatabase
 * and deleteDatabase use no member state and share the connection named Updater, bound to a thread
 * in the same way. setCurrentHwId must run first: it loads the list of updates for a hardware id,
 * which getUpdateAt, getAvailableUpdateStrings and getData index into. getData reads an image blob
 * only when first asked and keeps it in the list entry.
 */
#include "progtabs.h"

#include "config.h"
#include "telemetrydatapackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <atomic>

const char* const DEV_UPDATE_FILE = "updates.sqlite";

namespace {

const QString kDriver = QStringLiteral("QSQLITE");
const QString kConnection = QStringLiteral("Updater");
const QString kReadOnly = QStringLiteral("QSQLITE_OPEN_READONLY");

// The thread that registered the connection "Updater"; a connection is only ever used
// in the thread that made it.
std::atomic<QThread*> s_updaterThread{nullptr};
// Numbers each instance's connection name (Updater-1, Updater-2, ...), so two instances never
// share a connection.
std::atomic<int> s_instanceCount{0};

// Column name of the descriptions in the user's language ("desc_en", "desc_cz", ...):
// one of a fixed set of codes, so it may be written into the statement.
QString localeColumn()
{
    return QStringLiteral("desc_") + Config::getUpdatesDBLanguageCode(QLocale());
}

QString describe(const QSqlQuery& query)
{
    const QString local = query.value(1).toString();
    // Returns the localised description when it has text, otherwise the default one in column 0.
    return local.isEmpty() ? query.value(0).toString() : local;
}

} // namespace

CProgTabs::CProgTabs() = default;

CProgTabs::~CProgTabs()
{
    if (!m_registered || m_thread != QThread::currentThread())
        return; // another thread's connection cannot be touched from here
    closeConnection();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString CProgTabs::getUpdFileLocation()
{
    return QDir::toNativeSeparators(Config::configLocation() + QDir::separator()
                                    + QLatin1String(DEV_UPDATE_FILE));
}

bool CProgTabs::databaseExists()
{
    return QFileInfo(getUpdFileLocation()).isFile();
}

QSqlDatabase CProgTabs::getDatabase()
{
    if (!databaseExists())
        return QSqlDatabase();
    // An existing shared connection is handed out only in the thread that registered it.
    if (QSqlDatabase::contains(kConnection)) {
        if (s_updaterThread.load() != QThread::currentThread())
            return QSqlDatabase();
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        if (!db.isOpen())
            db.setDatabaseName(getUpdFileLocation()); // the data folder may have moved
        return db;
    }
    // The connection is registered here but not opened.
    QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, kConnection);
    s_updaterThread = QThread::currentThread();
    db.setConnectOptions(kReadOnly);
    db.setDatabaseName(getUpdFileLocation());
    return db;
}

bool CProgTabs::deleteDatabase()
{
    if (QSqlDatabase::contains(kConnection) && s_updaterThread.load() == QThread::currentThread()) {
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        if (db.isOpen())
            db.close();
    }
    // Only this thread's shared connection is closed first; a per-instance connection is closed by
    // its owner, as setCurrentHwId does.
    return QFile::remove(getUpdFileLocation());
}

QSqlDatabase CProgTabs::openConnection(bool reopen)
{
    if (!databaseExists()) {
        // A vanished file closes any open connection, so no query runs on a stale handle.
        closeConnection();
        return QSqlDatabase();
    }
    if (!m_registered) {
        m_connectionName = QStringLiteral("Updater-%1").arg(++s_instanceCount);
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, m_connectionName);
        db.setConnectOptions(kReadOnly);
        m_registered = true;
        m_thread = QThread::currentThread();
    } else if (m_thread != QThread::currentThread()) {
        return QSqlDatabase();
    }
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    // Reopening picks up a database that was replaced since the last list.
    if (reopen && db.isOpen())
        db.close();
    if (!db.isOpen()) {
        db.setDatabaseName(getUpdFileLocation());
        if (!db.open())
            return QSqlDatabase();
    }
    return db;
}

void CProgTabs::closeConnection()
{
    if (!m_registered || m_thread != QThread::currentThread())
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen())
        db.close();
}

QSqlDatabase CProgTabs::connection() const
{
    if (!m_registered || m_thread != QThread::currentThread())
        return QSqlDatabase();
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    return db.isOpen() ? db : QSqlDatabase();
}

bool CProgTabs::setCurrentHwId(quint16 hwId)
{
    // 0 means no sensor: the list is emptied and false is returned.
    if (hwId == 0) {
        m_currentHwId = 0;
        m_updates.clear();
        return false;
    }
    // The same sensor again keeps the loaded list, with its cached images, unless m_replaced is
    // set.
    if (hwId == m_currentHwId && !m_replaced)
        return true;
    m_replaced = false;
    m_updates.clear();
    m_currentHwId = hwId;

    bool complete = false;
    {
        QSqlDatabase db = openConnection(true);
        if (db.isOpen()) {
            QSqlQuery tables(db);
            // A database counts as complete only when it has a table named files.
            if (tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = \"table\""))) {
                while (tables.next()) {
                    if (tables.value(0).toString() == QLatin1String("files"))
                        complete = true;
                }
            }
        }
    }
    if (!complete) {
        // A broken or partial download: remove it so that a new one is fetched.
        closeConnection();
        deleteDatabase();
        m_currentHwId = 0;
        return false;
    }

    QSqlQuery query(connection());
    // Rows come newest version first within each variant, with variants in ascending order; an
    // empty locale description falls back to desc_en.
    query.prepare(QStringLiteral("select sw_id, variant, name,desc_en as desc_default, %1 as desc_locale,date "
                                 "from files where hw_id = ? order by variant asc, sw_id desc")
                      .arg(localeColumn()));
    query.addBindValue(int(hwId));
    if (!query.exec()) {
        // Unreadable rows: nothing to offer; the next call tries again.
        m_currentHwId = 0;
        return false;
    }
    while (query.next()) {
        DeviceUpdate update;
        update.hwId = hwId;
        update.swId = quint16(query.value(0).toUInt());
        update.variant = query.value(1).toInt();
        update.name = query.value(2).toString();
        const QString local = query.value(4).toString();
        update.description = local.isEmpty() ? query.value(3).toString() : local;
        m_updates.append(update);
    }
    return true;
}

const DeviceUpdate* CProgTabs::getUpdateAt(int i) const
{
    if (i < 0 || i >= m_updates.size())
        return nullptr;
    return &m_updates.at(i);
}

QStringList CProgTabs::getAvailableUpdateStrings() const
{
    QStringList lines;
    for (int i = 0; i < m_updates.size(); ++i) {
        const DeviceUpdate& update = m_updates.at(i);
        // Entries are numbered from 1, followed by the name and the formatted version.
        lines.append(tr("%1. %2 Version %3")
                         .arg(QString::number(i + 1), update.name,
                              TelemetryDataPackage::formatID(update.swId)));
    }
    return lines;
}

QStringList CProgTabs::getDescriptionList(unsigned short hwId, unsigned short swId, int variant)
{
    QStringList descriptions;
    const QSqlDatabase db = connection();
    if (!db.isValid())
        return descriptions;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select desc_en as desc_default, %1 as desc_locale from files "
                                 "where hw_id = ? and variant = ? and sw_id <= ? order by sw_id desc")
                      .arg(localeColumn()));
    query.addBindValue(int(hwId));
    query.addBindValue(variant);
    query.addBindValue(int(swId));
    if (!query.exec())
        return descriptions;
    while (query.next())
        descriptions.append(describe(query));
    return descriptions;
}

int CProgTabs::getData(int i, const unsigned char*& data)
{
    data = nullptr;
    if (i < 0 || i >= m_updates.size())
        return 0;
    DeviceUpdate& update = m_updates[i];
    // The blob is read on first use and cached in the entry; the returned pointer stays valid
    // until setCurrentHwId clears or reloads the list.
    if (update.data.isEmpty()) {
        const QSqlDatabase db = connection();
        if (!db.isValid())
            return 0;
        QSqlQuery query(db);
        query.prepare(QStringLiteral("select data from files where hw_id = ? and variant = ? and sw_id = ?"));
        query.addBindValue(int(update.hwId));
        query.addBindValue(update.variant);
        query.addBindValue(int(update.swId));
        if (!query.exec() || !query.next())
            return 0;
        update.data = query.value(0).toByteArray();
    }
    // An empty blob counts as no image: the result is 0 with a null pointer.
    if (update.data.isEmpty())
        return 0;
    data = reinterpret_cast<const unsigned char*>(update.data.constData());
    return update.data.size();
}
