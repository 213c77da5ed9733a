#ifndef DATABASERECORDS_H
#define DATABASERECORDS_H

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QMetaType>
#include <QString>
#include <QVector>

// One row of the table "layouts": a stored window layout.
struct LayoutData
{
    int id = 0;
    QString name;
    QString description;
    QImage screenshot;   // thumbnail; null when the row has none or it does not decode
    QByteArray data;     // the layout JSON document
    QDateTime dateCreated; // set by the database (UTC)
};

// One row of the table "models". id 0 means no model.
struct ModelData
{
    int id = 0;
    QString name;
    QString filename;
    QString description;
    int rx1 = 0;
    int rx2 = 0;
    QImage picture;      // decoded from the screenshot column; null when there is none
    QByteArray data;     // kept with the model and written back unchanged
    QByteArray layout;   // the model's own window layout JSON
    QDateTime dateCreated;
    QDateTime dateModified; // set by the database at each updateModel (UTC)

    // Which incarnation of the row id this record was read from. A row deleted in this
    // run may have its id given to a new model; updateModel refuses a record read
    // before the deletion, so nothing lands in the newcomer. Set by the reads of
    // DatabaseManager; a record made by hand carries 0 (the id's first incarnation).
    int generation = 0;
};

// One row of the table "backups" without its archive and file list.
struct BackupData
{
    int id = 0;
    int hwid = 0;
    QString name;
    QString description;
    QDateTime dateCreated; // set by the database (UTC)
    qint64 size = 0;       // archive bytes
};

Q_DECLARE_METATYPE(LayoutData)
Q_DECLARE_METATYPE(ModelData)
Q_DECLARE_METATYPE(QVector<ModelData>)

// Registers the record types for queued connections; safe to call repeatedly.
void registerDatabaseRecordMetaTypes();

#endif // DATABASERECORDS_H
