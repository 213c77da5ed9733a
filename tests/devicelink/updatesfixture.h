#ifndef UPDATESFIXTURE_H
#define UPDATESFIXTURE_H

// Builds small firmware databases ("updates.sqlite") for the tests, written through a
// read-write connection of their own that is removed again before returning.

#include <QDebug>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>

struct FirmwareRow
{
    int hwId = 0;
    int swId = 0;
    int variant = 0;
    QString name;
    QByteArray data;
    QString descEn;
    QString descDe;
};

// Runs the statements on the database file at path (created when missing); each row
// becomes a row of the table "files" when `rows` is not null. False on any failure.
inline bool editUpdatesDb(const QString& path, const QStringList& statements,
                          const QVector<FirmwareRow>* rows = nullptr)
{
    static int serial = 0;
    const QString name = QStringLiteral("fixture-%1").arg(++serial);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            if (ok && !query.exec(statement)) {
                qWarning() << "fixture:" << statement << query.lastError().text();
                ok = false;
            }
        }
        if (ok && rows) {
            for (const FirmwareRow& row : *rows) {
                QSqlQuery insert(db);
                insert.prepare(QStringLiteral(
                    "insert into files (hw_id, sw_id, variant, name, date, data, desc_en, desc_cz, desc_fr, desc_de) "
                    "values (?, ?, ?, ?, '2026-01-01', ?, ?, '', '', ?)"));
                insert.addBindValue(row.hwId);
                insert.addBindValue(row.swId);
                insert.addBindValue(row.variant);
                insert.addBindValue(row.name);
                insert.addBindValue(row.data);
                insert.addBindValue(row.descEn);
                insert.addBindValue(row.descDe);
                if (!insert.exec()) {
                    qWarning() << "fixture insert:" << insert.lastError().text();
                    ok = false;
                    break;
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// A new database at path holding the table "files" with these rows.
inline bool writeUpdatesDb(const QString& path, const QVector<FirmwareRow>& rows)
{
    QFile::remove(path);
    return editUpdatesDb(path,
                         {QStringLiteral("create table files (hw_id integer, sw_id integer, variant integer, "
                                         "name text, date text, data blob, desc_en text, desc_cz text, "
                                         "desc_fr text, desc_de text)")},
                         &rows);
}

#endif // UPDATESFIXTURE_H
