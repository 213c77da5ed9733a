#ifndef SELECTABLEHEADERWIDGET_H
#define SELECTABLEHEADERWIDGET_H

#include <QHeaderView>
#include <QRect>

namespace SelectableTableWidgetPrivate {

// The horizontal header of a SelectableTableView: the last section (the check column)
// carries a check box that selects or clears every row.
class SelectableHeaderWidget : public QHeaderView
{
    Q_OBJECT

public:
    explicit SelectableHeaderWidget(Qt::Orientation orientation, QWidget* parent = nullptr);

    bool isChecked() const { return m_checked; }
    // Sets the box without emitting (the view keeps it in step with the selection).
    void setChecked(bool checked);
    // Where the box was last painted (empty before).
    QRect checkBoxRect() const { return m_checkBoxRect; }

signals:
    // The user clicked the box: select all rows (true) or none.
    void itemsSelectionChanged(bool selected);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Painting is const in the base class; the place painted is remembered for clicks.
    mutable QRect m_checkBoxRect;
    bool m_checked = false;
};

} // namespace SelectableTableWidgetPrivate

#endif // SELECTABLEHEADERWIDGET_H
