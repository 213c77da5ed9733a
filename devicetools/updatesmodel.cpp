/*
 * Loads the firmware database overview into an SQL query model and shows the version column as a
 * decimal number. load builds the query for the chosen language column, runs it and fetches every
 * batch so that later filtering sees all rows. data changes only the version's display text.
 */
#include "updatesmodel.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

UpdatesModel::UpdatesModel(QObject* parent)
    : QSqlQueryModel(parent)
{
}

QString UpdatesModel::queryText(const QString& languageCode)
{
    // The code names a column: only the database's own languages get through.
    static const QStringList known = {QStringLiteral("en"), QStringLiteral("cz"), QStringLiteral("fr"),
                                      QStringLiteral("de")};
    const QString code = known.contains(languageCode) ? languageCode : QStringLiteral("en");
    // The inner query orders each hardware id newest first, and SQLite takes the bare name column
    // from the row holding MAX(sw_id).
    return QStringLiteral("SELECT hw_id, name, MAX(sw_id) AS version, group_concat(desc_%1, char(10)) AS desc_%1, "
                          "group_concat(desc_en, char(10)) AS desc_default FROM (SELECT * FROM files ORDER BY "
                          "hw_id, sw_id DESC, variant) GROUP BY hw_id, variant")
        .arg(code);
}

bool UpdatesModel::load(const QSqlDatabase& database, const QString& languageCode)
{
    setQuery(queryText(languageCode), database);
    if (lastError().isValid())
        return false;
    // SQLite gives its rows in batches; the filter must see them all.
    while (canFetchMore())
        fetchMore();
    return true;
}

QVariant UpdatesModel::data(const QModelIndex& index, int role) const
{
    // Only the displayed text is decoded; other roles keep the raw number.
    if (index.isValid() && index.column() == ColumnVersion && role == Qt::DisplayRole)
        return decodeVersion(quint16(QSqlQueryModel::data(index, role).toUInt()));
    return QSqlQueryModel::data(index, role);
}

QString UpdatesModel::decodeVersion(quint16 version)
{
    const int d3 = (version >> 12) & 0xF;
    const int d2 = (version >> 8) & 0xF;
    const int d1 = (version >> 4) & 0xF;
    const int d0 = version & 0xF;
    // Example: 0x0099 gives 0*10 + 0 + 99/100, shown as "0.99". The C locale keeps the point a dot
    // in every language.
    const double value = d3 * 10 + d2 + (d1 * 10 + d0) / 100.0;
    return QLocale::c().toString(value, 'f', 2);
}
