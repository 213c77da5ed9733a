#ifndef SELECTABLETABLEMODEL_H
#define SELECTABLETABLEMODEL_H

#include <QAbstractTableModel>
#include <QHash>
#include <QItemSelection>
#include <QList>
#include <QVariant>

// Base of the record tables whose rows are picked by selection alone. A subclass gives N
// data columns (setColumnCount in its constructor) with rowCount, data and flags; the
// model adds a last column N holding each row's check state, which only mirrors the
// selection (selectionChanged). Readers of the choice use the selection, not the checks.
class SelectableTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit SelectableTableModel(QObject* parent = nullptr);

    // The number of data columns; set before any header.
    void setColumnCount(int n);
    int dataColumnCount() const { return m_columns; }

    // For the check column the check-state list first grows to the row (new rows
    // unchecked).
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    // The data columns and the check column.
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // The check column's check state; nothing else.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Stores a check state of the check column (no signal); anything else is refused.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Horizontal: what was stored for the section and role; the display role falls back
    // to the edit role.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Horizontal data columns only.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

public slots:
    // Mirrors a selection change into the check states.
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

protected:
    // Subclasses call it when their rows are replaced: the checks start over.
    void clearCheckStates() { m_checks.clear(); }

private:
    void setChecks(const QItemSelection& selection, Qt::CheckState state);

    int m_columns = 0;
    QList<QHash<int, QVariant>> m_headers;
    // Grows on demand from const index(), hence mutable.
    mutable QList<Qt::CheckState> m_checks;
};

#endif // SELECTABLETABLEMODEL_H
