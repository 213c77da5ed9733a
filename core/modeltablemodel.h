#ifndef MODELTABLEMODEL_H
#define MODELTABLEMODEL_H

#include <QIcon>
#include <QSqlTableModel>
#include <QStringList>

class DatabaseManager;

// The table "models" as every model list of the program shows it: sorted by name
// (ignoring letter case), the name column with the model icon, the current model's
// row in bold, every cell editable. Rows are added, edited and removed through the
// base class; an edited row is written when another row becomes current or on submit,
// an inserted or removed row at once.
//
// A removed row whose delete fails stays as it was; a removed row that went stays
// blank until the next select(). When the current model is removed, the current id
// becomes 0 before modelRemoved is emitted.
class ModelTableModel : public QSqlTableModel
{
    Q_OBJECT

public:
    ModelTableModel(DatabaseManager* manager, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    // Reads every row at once: a page left unread keeps the database's read lock, and a
    // log stored meanwhile on another connection could not commit.
    bool select() override;

    // The "id" of the index's row; 0 for an invalid index.
    int getId(const QModelIndex& index) const;
    quint32 getCurrentID() const { return currentId; }
    // Makes id the current model (0: none); the views repaint the bold row.
    void setCurrentID(quint32 id);

signals:
    // The model row id was deleted from the database (its folders and logs with it).
    void modelRemoved(int id);

protected:
    bool deleteRowFromTable(int row) override;

private:
    QStringList headers;
    quint32 currentId = 0;
    mutable QIcon modelIcon;
};

#endif // MODELTABLEMODEL_H
