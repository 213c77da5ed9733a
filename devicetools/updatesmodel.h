#ifndef UPDATESMODEL_H
#define UPDATESMODEL_H

#include <QSqlDatabase>
#include <QSqlQueryModel>

// The overview of the firmware database: one row per device (hardware id) and variant,
// with the name of its newest firmware, the highest version and the descriptions of the
// group joined by line feeds, in the given language and in English.
//
// Columns: 0 hardware id, 1 name, 2 version (shown decoded), 3 description in the
// language, 4 English description.
class UpdatesModel : public QSqlQueryModel
{
    Q_OBJECT

public:
    enum Column { ColumnHwId = 0, ColumnName = 1, ColumnVersion = 2, ColumnDescription = 3, ColumnDefault = 4 };

    explicit UpdatesModel(QObject* parent = nullptr);

    // Runs the overview on the database for a language code of the database's columns
    // ("en", "cz", "fr" or "de"; anything else reads as "en") and fetches every row.
    // False when the query failed.
    bool load(const QSqlDatabase& database, const QString& languageCode);

    // The version column decoded; everything else as the query gives it.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Four binary-coded decimal digits, two before and two after the point: 0x0312 is
    // "3.12", 0x1205 "12.05".
    static QString decodeVersion(quint16 version);
    static QString queryText(const QString& languageCode);
};

#endif // UPDATESMODEL_H
