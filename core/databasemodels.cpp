// Layouts and models of the program database.

#include "database.h"

#include <QBuffer>
#include <QSqlQuery>
#include <QVariant>

namespace {

// PNG with Qt's default settings; no picture gives no bytes (stored as NULL).
QByteArray pngBytes(const QImage& picture)
{
    // A null picture returns these empty bytes without encoding anything, so blobOrNull stores
    // NULL for it.
    QByteArray bytes;
    if (picture.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed encoding also gives empty bytes, so the column gets NULL and never a partial PNG.
    if (!picture.save(&buffer, "PNG"))
        return QByteArray();
    return bytes;
}

QVariant blobOrNull(const QByteArray& bytes)
{
    // A null QVariant of type ByteArray binds SQL NULL rather than a zero-length blob, so a
    // missing picture and a failed encoding look the same when read back.
    return bytes.isEmpty() ? QVariant(QVariant::ByteArray) : QVariant(bytes);
}

// Decoded with format detection; null when the bytes are no picture.
QImage pictureFromBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QImage();
    return QImage::fromData(bytes);
}

// Both a NULL column and text that is not an integer give false; on failure *out may still have
// been overwritten, with 0 for text, so callers discard the record.
bool readInt(const QVariant& value, int* out)
{
    if (value.isNull())
        return false;
    bool ok = false;
    *out = value.toInt(&ok);
    return ok;
}

// readModel reads these columns by position (0 = id up to 10 = dateModified), so any change to
// this list must be matched there.
const char* const kModelColumns = "SELECT id, filename, name, rx1, rx2, description, screenshot, "
                                  "data, layout, dateCreated, dateModified FROM models";

} // namespace

// Needed before these types travel through queued signal connections between threads.
void registerDatabaseRecordMetaTypes()
{
    qRegisterMetaType<LayoutData>("LayoutData");
    qRegisterMetaType<ModelData>("ModelData");
    qRegisterMetaType<QVector<ModelData>>("QVector<ModelData>");
}

bool DatabaseManager::addLayout(const QImage& picture, const QByteArray& json, const QString& name,
                                const QString& description)
{
    // Refused before any query, so no row without a name is written.
    if (name.isEmpty())
        return false;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO layouts (name, description, data, screenshot, "
                             "dateCreated) VALUES (?, ?, ?, ?, datetime('now'))"));
    q.addBindValue(name);
    // A null description is stored as an empty string, not NULL.
    q.addBindValue(description.isNull() ? QStringLiteral("") : description);
    q.addBindValue(json);
    q.addBindValue(blobOrNull(pngBytes(picture)));
    if (!q.exec()) {
        noteError(q.lastError());
        return false;
    }
    return true;
}

QVector<LayoutData> DatabaseManager::getLayouts()
{
    QVector<LayoutData> layouts;
    QSqlQuery q(m_db);
    // Each row is read once, in order, so the query need not keep earlier rows.
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT id, name, description, screenshot, data, dateCreated "
                               "FROM layouts ORDER BY name"))) {
        noteError(q.lastError());
        return layouts;
    }
    while (q.next()) {
        LayoutData layout;
        // Rows with a missing or non-integer id, or a NULL name, are skipped rather than listed
        // with id 0.
        if (!readInt(q.value(0), &layout.id) || q.value(1).isNull())
            continue;
        layout.name = q.value(1).toString();
        layout.description = q.value(2).toString();
        // A layout without a usable picture is still listed, so it can be loaded and deleted.
        layout.screenshot = pictureFromBytes(q.value(3).toByteArray());
        layout.data = q.value(4).toByteArray();
        layout.dateCreated = databaseTimeFromText(q.value(5).toString());
        layouts.append(layout);
    }
    return layouts;
}

bool DatabaseManager::deleteLayout(int id)
{
    QSqlQuery q(m_db);
    // An id with no row still executes without error, so this returns true for it as well.
    q.prepare(QStringLiteral("DELETE FROM layouts WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec()) {
        noteError(q.lastError());
        return false;
    }
    return true;
}

ModelData DatabaseManager::readModel(const QSqlQuery& q, bool* ok) const
{
    // Valid only when id, rx1 and rx2 read as integers and the name is not NULL; otherwise the
    // caller gets a default record with id 0.
    ModelData m;
    *ok = readInt(q.value(0), &m.id) && readInt(q.value(3), &m.rx1) && readInt(q.value(4), &m.rx2)
          && !q.value(2).isNull();
    if (!*ok)
        return ModelData();
    m.filename = q.value(1).toString();
    m.name = q.value(2).toString();
    m.description = q.value(5).toString();
    m.picture = pictureFromBytes(q.value(6).toByteArray());
    m.data = q.value(7).toByteArray();
    m.layout = q.value(8).toByteArray();
    m.dateCreated = dateTimeFromText(q.value(9).toString());
    m.dateModified = databaseTimeFromText(q.value(10).toString());
    // An id missing from the generation map reads as 0, matching a record made by hand.
    m.generation = m_modelGenerations.value(m.id, 0);
    return m;
}

ModelData DatabaseManager::getModelById(int id)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QLatin1String(kModelColumns) + QStringLiteral(" WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec()) {
        noteError(q.lastError());
        return ModelData();
    }
    // No matching row, like a failed query, gives a record with id 0.
    if (!q.next())
        return ModelData();
    bool ok = false;
    // ok is not checked: a malformed row already comes back as the default record with id 0.
    return readModel(q, &ok);
}

QVector<ModelData> DatabaseManager::getModels()
{
    QVector<ModelData> models;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QLatin1String(kModelColumns) + QStringLiteral(" ORDER BY name"))) {
        noteError(q.lastError());
        return models;
    }
    while (q.next()) {
        bool ok = false;
        const ModelData m = readModel(q, &ok);
        if (ok)
            models.append(m);
    }
    return models;
}

bool DatabaseManager::updateModel(const ModelData& model)
{
    if (model.id == 0)
        return false;
    // A record of a model deleted since it was read: the id may belong to a new model.
    if (model.generation != m_modelGenerations.value(model.id, 0))
        return false;
    QSqlQuery q(m_db);
    // Only these columns change; name, filename and description stay as stored.
    q.prepare(QStringLiteral("UPDATE models SET rx1 = ?, rx2 = ?, data = ?, layout = ?, "
                             "screenshot = ?, dateModified = datetime('now') WHERE id = ?"));
    q.addBindValue(model.rx1);
    q.addBindValue(model.rx2);
    q.addBindValue(model.data);
    q.addBindValue(model.layout);
    // A null picture clears the stored screenshot to NULL.
    q.addBindValue(blobOrNull(pngBytes(model.picture)));
    q.addBindValue(model.id);
    if (!q.exec()) {
        noteError(q.lastError());
        return false;
    }
    // An id whose row no longer exists still executes without error, so true does not prove a row
    // changed.
    return true;
}
