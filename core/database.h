#ifndef DATABASE_H
#define DATABASE_H

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include "sensordata.h"

class ModelTableModel;
class SensorDefaults;
class TreeModel;

// The program database "data.sqlite": one SQLite connection on Qt's default
// connection name, owned by the GUI thread; its schema; the sensor display defaults.
//
// Usage: construct, openDB(path), initializeDB(). The sensor lookups and additions
// may be called from any thread (they are served from memory, see SensorDefaults);
// everything else runs on the thread that owns the manager.
class DatabaseManager : public QObject
{
    Q_OBJECT

public:
    explicit DatabaseManager(QObject* parent = nullptr);
    // Writes pending sensor defaults and closes the connection.
    ~DatabaseManager() override;

    // Opens (SQLite creates) the file at path on the default connection.
    bool openDB(const QString& path);
    // Switches foreign keys on, completes the schema and loads the sensor defaults.
    // False when the connection is not open or a step failed.
    bool initializeDB();
    // The error of the last statement of this manager that failed, else the
    // connection's own last error.
    QSqlError lastError() const;

    // Sensor display defaults; addSensorData and getSensorDataById work on any thread.
    bool addSensorData(const SensorData& data);
    bool getSensorDataById(quint32 id, quint8 param, SensorData& data) const;
    bool updateSensorData(const SensorData& data);
    void deleteSensors();
    SensorDefaults* sensorDefaults() const { return m_sensorDefaults; }

    // The shared item models; null until they are built.
    ModelTableModel* getModelsModel() const { return m_modelsModel; }
    TreeModel* getFoldersModel() const { return m_foldersModel; }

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

private:
    bool exec(const QString& statement);
    void noteError(const QSqlError& error);

    QSqlDatabase m_db;
    ModelTableModel* m_modelsModel = nullptr;
    TreeModel* m_foldersModel = nullptr;
    SensorDefaults* m_sensorDefaults = nullptr;
    QSqlError m_lastError;
};

#endif // DATABASE_H
