#include "database.h"

#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QSqlQuery>
#include <QtEndian>

#include "corelog.h"
#include "logger.h"
#include "modelfoldertree.h"
#include "modeltablemodel.h"
#include "sensordefaults.h"
#include "treemodel.h"
#include "writefailure.h"

#include <cerrno>

namespace {

// SQLite's primary result codes for a full disk and a file it may not write.
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteFull = 13;

// The schema, in creation order; existing tables are left as they are.
const char* const kCreateStatements[] = {
    "create table IF NOT EXISTS sensors ("
    "id integer not null, "
    "param integer not null, "
    "label varchar (20), "
    "unit varchar (8), "
    "unitConversion varchar (8), "
    "defaultMin real, "
    "defaultMax real, "
    "defaultColor int, "
    "updated int not null default 0, "
    "primary key (id, param))",

    "create table IF NOT EXISTS layouts ("
    "id integer not null primary key, "
    "name text not null COLLATE NOCASE, "
    "description text not null, "
    "screenshot blob, "
    "data blob, "
    "dateCreated datetime)",

    "create table IF NOT EXISTS models ("
    "id integer not null primary key, "
    "filename text not null, "
    "name text not null COLLATE NOCASE, "
    "rx1 integer not null, "
    "rx2 integer not null, "
    "description text not null, "
    "screenshot blob, "
    "data blob, "
    "layout blob, "
    "dateCreated datetime, "
    "dateModified datetime)",

    "create table IF NOT EXISTS folders ("
    "id integer not null primary key, "
    "parentId integer null REFERENCES folders(id) ON DELETE CASCADE, "
    "modelId integer not null REFERENCES models(id) ON DELETE CASCADE, "
    "name text not null COLLATE NOCASE)",

    "create table IF NOT EXISTS logs ("
    "id integer not null primary key, "
    "modelId integer null REFERENCES models(id) ON DELETE CASCADE, "
    "folderId integer null REFERENCES folders(id) ON DELETE CASCADE, "
    "filename text not null COLLATE NOCASE, "
    "dateCreated datetime, "
    "lengthms integer not null, "
    "comment text not null, "
    "data blob)",

    "create table IF NOT EXISTS comments ("
    "id integer not null primary key, "
    "logId integer not null REFERENCES logs(id) ON DELETE CASCADE, "
    "timems integer not null, "
    "type integer not null, "
    "code integer not null, "
    "comment text not null)",

    "create table IF NOT EXISTS backups ("
    "id integer not null primary key, "
    "hwid integer not null, "
    "name text not null COLLATE NOCASE, "
    "description text, "
    "dateCreated datetime not null, "
    "size integer not null, "
    "fileList blob not null, "
    "data blob not null)",
};

// Indexes for the folder tree: opening a folder looks up its sub-folders by parentId
// and its logs by folderId, and deleting a folder cascades along the same columns.
// Created on every open, so files made before they existed get them too.
const char* const kIndexStatements[] = {
    "CREATE INDEX IF NOT EXISTS logs_folderId ON logs (folderId)",
    "CREATE INDEX IF NOT EXISTS folders_parentId ON folders (parentId)",
};

const QString kDateTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

// Deflate cannot shrink data by more than about 1032:1; a length beyond that
// cannot belong to the stream and would only make the reader allocate it.
constexpr quint64 kMaxInflateRatio = 1032;
constexpr quint64 kInflateSlack = 64;

} // namespace

DatabaseManager::DatabaseManager(QObject* parent)
    : QObject(parent)
    , m_sensorDefaults(new SensorDefaults(QLatin1String(QSqlDatabase::defaultConnection), this))
{
    registerSensorDataMetaTypes();
    registerDatabaseRecordMetaTypes();
    connect(m_sensorDefaults, &SensorDefaults::deletionRefused, this, [this](const QSqlError& error) {
        noteError(error);
        emit sensorsNotDeleted(refusalReason(error));
    });
}

DatabaseManager::~DatabaseManager()
{
    // Nobody is left to tell of a deletion refused now.
    disconnect(m_sensorDefaults, nullptr, this, nullptr);
    m_sensorDefaults->flush();
    // The table model holds the connection; it has to go before the connection does.
    destroyItemModels();
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    }
}

bool DatabaseManager::openDB(const QString& path)
{
    const QString name = QLatin1String(QSqlDatabase::defaultConnection);
    if (m_db.isValid()) {
        m_sensorDefaults->flush();
        destroyItemModels();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    m_db.setDatabaseName(path);
    return m_db.open();
}

QStringList DatabaseManager::tableNames()
{
    return {QStringLiteral("sensors"), QStringLiteral("layouts"), QStringLiteral("models"),
            QStringLiteral("folders"), QStringLiteral("logs"), QStringLiteral("comments"),
            QStringLiteral("backups")};
}

bool DatabaseManager::initializeDB()
{
    if (!m_db.isOpen())
        return false;

    // SQLite table names ignore letter case, so the comparison does too.
    QSet<QString> missing;
    for (const QString& table : tableNames())
        missing.insert(table);
    bool foreignTable = false;
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
            noteError(q.lastError());
            Logger::log(QStringLiteral("System"), q.lastError().text());
            return false;
        }
        while (q.next()) {
            if (!missing.remove(q.value(0).toString().toLower()))
                foreignTable = true;
        }
    }
    const bool create = !missing.isEmpty() || foreignTable;

    if (!exec(QStringLiteral("PRAGMA foreign_keys = ON"))
        || !exec(QStringLiteral("PRAGMA auto_vacuum = FULL;")))
        return false;

    if (create) {
        Logger::log(QString(), tr("Database reinitialization"));
        for (const char* statement : kCreateStatements) {
            QSqlQuery q(m_db);
            if (!q.exec(QLatin1String(statement))) {
                noteError(q.lastError());
                Logger::log(QStringLiteral("System"), q.lastError().text());
                return false;
            }
        }
    }

    // Only speed depends on the indexes: a file that cannot take them (read only,
    // say) still opens.
    for (const char* statement : kIndexStatements) {
        QSqlQuery q(m_db);
        if (!q.exec(QLatin1String(statement)))
            qCWarning(kadrelDb) << "Index not created:" << q.lastError().text();
    }

    if (!m_sensorDefaults->load()) {
        noteError(m_sensorDefaults->lastError());
        Logger::log(QStringLiteral("System"), m_sensorDefaults->lastError().text());
        return false;
    }

    if (!m_foldersModel)
        m_foldersModel = new TreeModel(ModelFolderTree::getHeaders(),
                                       ModelFolderTree::folderLoader(), this);
    if (!m_modelsModel) {
        m_modelsModel = new ModelTableModel(this, this);
        connect(m_modelsModel, &ModelTableModel::modelRemoved, this,
                [this](int id) { modelRemoved(id); });
    }
    return true;
}

void DatabaseManager::destroyItemModels()
{
    delete m_modelsModel;
    m_modelsModel = nullptr;
    delete m_foldersModel;
    m_foldersModel = nullptr;
}

void DatabaseManager::modelRemoved(int id)
{
    ++m_modelGenerations[id];
    if (m_foldersModel) {
        m_foldersModel->forgetRows(QModelIndex(), [id](const TreeItemData* payload) {
            return payload->getUserValue(ModelFolderTree::ModelIdValue).toInt() == id;
        });
    }
}

QSqlError DatabaseManager::lastError() const
{
    if (m_lastError.type() != QSqlError::NoError)
        return m_lastError;
    return m_db.lastError();
}

bool DatabaseManager::exec(const QString& statement)
{
    QSqlQuery q(m_db);
    if (q.exec(statement))
        return true;
    noteError(q.lastError());
    return false;
}

void DatabaseManager::noteError(const QSqlError& error)
{
    m_lastError = error;
}

bool DatabaseManager::addSensorData(const SensorData& data)
{
    return m_sensorDefaults->add(data);
}

bool DatabaseManager::getSensorDataById(quint32 id, quint8 param, SensorData& data) const
{
    return m_sensorDefaults->lookup(id, param, data);
}

bool DatabaseManager::updateSensorData(const SensorData& data)
{
    return m_sensorDefaults->update(data);
}

bool DatabaseManager::deleteSensors(QString* reason)
{
    if (m_sensorDefaults->clear())
        return true;
    const QSqlError error = m_sensorDefaults->lastError();
    noteError(error);
    if (reason)
        *reason = refusalReason(error);
    return false;
}

QString DatabaseManager::refusalReason(const QSqlError& error) const
{
    // A full or read-only disk by name, as the program's other writes say it; SQLite
    // reports a write past the room left as an I/O error of its own.
    const QString path = m_db.databaseName();
    if (!path.isEmpty() && !path.startsWith(QLatin1Char(':'))) {
        const QString disk = WriteFailure::diskReason(QFileInfo(path).absolutePath());
        if (!disk.isEmpty())
            return disk;
    }
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number) & 0xff;
    if (number && code == kSqliteFull)
        return WriteFailure::reason(ENOSPC);
    if (number && code == kSqliteReadOnly)
        return WriteFailure::reason(EROFS);
    // Anything else in the database's own words.
    return error.databaseText().isEmpty() ? error.text().trimmed() : error.databaseText().trimmed();
}

QByteArray DatabaseManager::compressBlob(const QByteArray& data)
{
    if (data.isEmpty())
        return QByteArray(4, '\0');
    return qCompress(data);
}

QByteArray DatabaseManager::uncompressBlob(const QByteArray& blob)
{
    if (blob.size() <= 4)
        return QByteArray();
    const quint64 declared = qFromBigEndian<quint32>(blob.constData());
    if (declared > quint64(blob.size() - 4) * kMaxInflateRatio + kInflateSlack)
        return QByteArray();
    return qUncompress(blob);
}

QString DatabaseManager::dateTimeToText(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return QString();
    return QLocale::c().toString(dateTime.toLocalTime(), kDateTimeFormat);
}

namespace {

// The digits at text[pos, pos + count) as a number; -1 when any is no ASCII digit.
int digits(const QString& text, int pos, int count)
{
    int value = 0;
    for (int i = pos; i < pos + count; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The stored form "yyyy-MM-ddTHH:mm:ss.zzz" read directly: the general parser takes
// tens of microseconds a text (the folder tree reads one per log). Invalid when text
// is not exactly in that form, or names a local time that does not exist as written
// (the general parser then decides).
QDateTime storedFormFromText(const QString& text)
{
    if (text.size() != 23 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-')
        || text.at(10) != QLatin1Char('T') || text.at(13) != QLatin1Char(':')
        || text.at(16) != QLatin1Char(':') || text.at(19) != QLatin1Char('.'))
        return QDateTime();
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    const int ms = digits(text, 20, 3);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || ms < 0)
        return QDateTime();
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, ms);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    const QDateTime dt(date, time, Qt::LocalTime);
    if (!dt.isValid() || dt.date() != date || dt.time() != time)
        return QDateTime();
    return dt;
}

} // namespace

QDateTime DatabaseManager::dateTimeFromText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QDateTime();
    QDateTime dt = storedFormFromText(trimmed);
    if (dt.isValid())
        return dt;
    dt = QLocale::c().toDateTime(trimmed, kDateTimeFormat);
    if (dt.isValid())
        return dt;
    // Forms written by others: with a time zone, without milliseconds, or SQLite's own.
    dt = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (dt.isValid())
        return dt;
    dt = QLocale::c().toDateTime(trimmed, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (dt.isValid())
        return dt;
    return QLocale::c().toDateTime(trimmed, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QDateTime DatabaseManager::databaseTimeFromText(const QString& text)
{
    // Date and time are read apart: as one local date-time, an hour that local time
    // skips would not parse.
    const QString trimmed = text.trimmed();
    if (trimmed.size() == 19 && trimmed.at(10) == QLatin1Char(' ')) {
        const QDate date = QDate::fromString(trimmed.left(10), QStringLiteral("yyyy-MM-dd"));
        const QTime time = QTime::fromString(trimmed.mid(11), QStringLiteral("HH:mm:ss"));
        if (date.isValid() && time.isValid())
            return QDateTime(date, time, Qt::UTC);
    }
    return dateTimeFromText(text);
}
