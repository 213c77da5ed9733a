#ifndef SELECTABLETABLEVIEW_H
#define SELECTABLETABLEVIEW_H

#include <QItemSelection>
#include <QTableView>

// A table whose rows are picked by clicking alone: every click toggles its row without
// touching the others, dragging toggles the rows passed over, and the header's check box
// selects or clears all. Meant for a SelectableTableModel, whose last column shows the
// check states. A double click is reported only for a row that is the one selected.
class SelectableTableView : public QTableView
{
    Q_OBJECT

public:
    static constexpr int kCheckColumnWidth = 30;

    explicit SelectableTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void setSelectionModel(QItemSelectionModel* selectionModel) override;

signals:
    void itemDoubleClicked(QModelIndex index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private slots:
    void selectAllItems(bool selected);
    void onColumnCountChanged(Qt::Orientation orientation, int first, int last);
    void updateHeaderCheckstate(const QItemSelection& selected, const QItemSelection& deselected);
    void onSelectionChenged(const QItemSelection& selected, const QItemSelection& deselected);

private:
    // Clicks toggle: Shift goes, Control comes.
    static void toggleModifiers(QMouseEvent* event);

    bool m_doubleClickAllowed = false;
};

#endif // SELECTABLETABLEVIEW_H
