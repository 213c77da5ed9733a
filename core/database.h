#ifndef DATABASE_H
#define DATABASE_H

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QModelIndex>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVector>

#include "databaserecords.h"
#include "databaselogwriter.h"
#include "sensordata.h"

class ModelTableModel;
class QSqlQuery;
class SensorDefaults;
class TreeModel;

// The program database "data.sqlite": one SQLite connection on Qt's default
// connection name, owned by the GUI thread; its schema; the sensor display defaults.
// New logs may also be written by a DatabaseLogWriter on a connection of its own in another
// thread.
//
// Usage: construct, openDB(path), initializeDB(). The sensor lookups and additions
// may be called from any thread (they are served from memory, see SensorDefaults);
// everything else runs on the thread that owns the manager.
//
// Every operation runs its statements with bound values; failures are reported by the
// result (false, 0, an empty record, list or byte array).
class DatabaseManager : public QObject
{
    Q_OBJECT

public:
    explicit DatabaseManager(QObject* parent = nullptr);
    // Writes pending sensor defaults, destroys the item models and closes the connection.
    ~DatabaseManager() override;

    // Opens (SQLite creates) the file at path on the default connection. Reopening
    // destroys the item models of the former file.
    bool openDB(const QString& path);
    // Switches foreign keys on, completes the schema, adds the folder tree's indexes
    // when they are missing, loads the sensor defaults and builds the two shared item
    // models. False when the connection is not open or a step failed.
    bool initializeDB();
    // The connection (for list models that run their own queries on it).
    QSqlDatabase database() const { return m_db; }
    // The error of the last statement of this manager that failed, else the
    // connection's own last error.
    QSqlError lastError() const;

    // Sensor display defaults; addSensorData and getSensorDataById work on any thread.
    bool addSensorData(const SensorData& data);
    bool getSensorDataById(quint32 id, quint8 param, SensorData& data) const;
    bool updateSensorData(const SensorData& data);
    // Deletes every stored sensor default (see SensorDefaults::clear). False when the file
    // refused it: lastError() says so, and reason (when given) why, in the user's words.
    bool deleteSensors(QString* reason = nullptr);
    SensorDefaults* sensorDefaults() const { return m_sensorDefaults; }

    // The shared item models; null until they are built.
    ModelTableModel* getModelsModel() const { return m_modelsModel; }
    TreeModel* getFoldersModel() const { return m_foldersModel; }

    // Layouts (databasemodels.cpp). addLayout refuses an empty name; a null picture is
    // stored as no screenshot, and such a layout is still listed (with a null picture).
    bool addLayout(const QImage& picture, const QByteArray& json, const QString& name,
                   const QString& description);
    QVector<LayoutData> getLayouts();
    bool deleteLayout(int id);

    // Models (databasemodels.cpp). Models are added, renamed and deleted through the
    // model list model; updateModel writes rx1, rx2, data, layout and the picture.
    // It refuses id 0 and a record read before its model was deleted in this run.
    ModelData getModelById(int id);
    QVector<ModelData> getModels();
    bool updateModel(const ModelData& model);

    // Logs (databaselogs.cpp). A log row is created through the folder tree; its
    // content is written with updateLogFile. storeNewLog does both at once.
    bool updateLogFile(int id, const QString& comment, const QDateTime& dateCreated,
                       const QByteArray& data, qint64 lengthMs);
    // As updateLogFile with content already packed by compressBlob (which may run on
    // any thread), so that a large log is not packed on the thread of the database.
    bool updateLogFileBlob(int id, const QString& comment, const QDateTime& dateCreated,
                           const QByteArray& blob, qint64 lengthMs);
    QByteArray getLogFileById(int id, QDateTime* dateCreated = nullptr, int* modelId = nullptr);
    bool existLogFileById(int id);
    int getModelIdForLog(int id);
    QVector<int> findLog(const QDateTime& dateCreated);
    // Writes the stored log unpacked to path. False, and no file, when there is no such
    // log or its content does not unpack (only a log stored empty exports as empty).
    bool exportLogFile(int id, const QString& path);
    // The two halves of exportLogFile, so that unpacking and writing a large log can run
    // on another thread: the stored content as it is (false when there is no such log),
    // and writing it unpacked (any thread).
    bool getLogBlobById(int id, QByteArray* blob);
    static bool writeLogBlob(const QByteArray& blob, const QString& path);
    // Stores a new log under parent (an index of the folder tree, or of a
    // ModelProxyModel over it; invalid for the model's top level): the tree row and
    // the database row, then its content. When the content cannot be written, the row
    // is taken back out of the database and the tree, so a retry does not duplicate.
    // Returns the new log's id, 0 on failure.
    int storeNewLog(const QModelIndex& parent, int modelId, const QString& fileName,
                    const QString& comment, const QDateTime& dateCreated,
                    const QByteArray& data, qint64 lengthMs);
    // As storeNewLog with content already packed by compressBlob.
    int storeNewLogBlob(const QModelIndex& parent, int modelId, const QString& fileName,
                        const QString& comment, const QDateTime& dateCreated,
                        const QByteArray& blob, qint64 lengthMs);
    // The file path, for a DatabaseLogWriter on another thread.
    QString databasePath() const { return m_db.databaseName(); }
    // Shows in the folder tree what a DatabaseLogWriter stored: the folder it made, if any, under
    // parent (an index of the tree or of a proxy over it; invalid for the top level), and
    // the log in it. Nothing is added under a folder whose rows are not loaded yet: they
    // come from the database when they are, nor under a parent that is not the log's
    // folder (or, for a folder made, the top level). Returns the log's row, when shown.
    QModelIndex addStoredLog(const QModelIndex& parent, const NewLog& log, const StoredLog& stored);

    // Backups (databasebackups.cpp).
    bool insertBackup(int hwid, const QString& name, const QString& description,
                      const QStringList& fileList, const QByteArray& backup);
    bool deleteBackup(int id);
    QByteArray getBackupFileById(int id);
    QStringList getBackupFileListById(int id);
    // Every backup without archive and file list, newest first.
    QVector<BackupData> getBackups();

    // The seven tables of the schema, in the order they are created.
    static QStringList tableNames();

    // Compressed blob: 4-byte big-endian length, then a zlib stream at the default
    // level. Empty data gives four zero bytes; a short or broken blob reads as empty.
    static QByteArray compressBlob(const QByteArray& data);
    static QByteArray uncompressBlob(const QByteArray& blob);

    // The stored text of a date-time value: local time as "yyyy-MM-ddTHH:mm:ss.zzz";
    // an invalid date-time gives a null text (stored as NULL).
    static QString dateTimeToText(const QDateTime& dateTime);
    // Reads a stored date-time text back (also the database's own
    // "yyyy-MM-dd HH:mm:ss" and other ISO 8601 forms); invalid when it does not parse.
    static QDateTime dateTimeFromText(const QString& text);
    // Reads a time the database set itself (datetime('now'): UTC "yyyy-MM-dd HH:mm:ss")
    // as a UTC date-time; other forms as dateTimeFromText.
    static QDateTime databaseTimeFromText(const QString& text);

signals:
    // A deletion deleteSensors() took could not be made after all (it waited for the
    // file): why, in the user's words.
    void sensorsNotDeleted(const QString& reason);

private:
    bool exec(const QString& statement);
    void noteError(const QSqlError& error);
    // Why the file refused a write, in the user's words.
    QString refusalReason(const QSqlError& error) const;
    void destroyItemModels();
    // A model row was deleted: its id starts a new incarnation and the folder tree
    // forgets the model's folders and logs (the database dropped them by cascade).
    void modelRemoved(int id);
    ModelData readModel(const QSqlQuery& query, bool* ok) const;

    QSqlDatabase m_db;
    ModelTableModel* m_modelsModel = nullptr;
    TreeModel* m_foldersModel = nullptr;
    SensorDefaults* m_sensorDefaults = nullptr;
    QSqlError m_lastError;
    // Model id -> number of times a model of that id was deleted in this run.
    QHash<int, int> m_modelGenerations;
};

#endif // DATABASE_H
