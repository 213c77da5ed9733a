#ifndef BACKUPSMODEL_H
#define BACKUPSMODEL_H

#include <QSqlQueryModel>

// The backups stored in the program database: columns id, name, hwid, description,
// dateCreated and size, with display texts for the transmitter, the date (local time) and
// the size; the user role gives values that sort (time, number). Every row is loaded, not
// only the first batch SQLite hands out.
class QSortFilterProxyModel;
class QTreeView;

class BackupsModel : public QSqlQueryModel
{
    Q_OBJECT

public:
    static constexpr const char* kQuery =
        "SELECT id, name, hwid, description, dateCreated, size FROM backups";
    enum Column
    {
        ColumnId,
        ColumnName,
        ColumnHwid,
        ColumnDescription,
        ColumnDate,
        ColumnSize
    };

    explicit BackupsModel(QObject* parent = nullptr);

    // Runs the query again (a model reset); "Database not initialized!" when the database is
    // not ready.
    void refresh();

    // The list as the backup pages show it, over a sorting proxy of model (given to the
    // proxy's parent): newest first, id and description hidden, the name stretched.
    static QTreeView* createView(BackupsModel* model, QSortFilterProxyModel** proxy, QWidget* parent);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Deletes the backups of the rows from the database. The list is read again afterwards
    // (a model reset), so it shows exactly what is stored; false when a deletion failed.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

private:
    int m_rowCount = 0;
};

#endif // BACKUPSMODEL_H
