/*
 * Paints a check box into the header's last section and turns clicks on it into a request to
 * select or clear all rows. Painting stores where the box was drawn. The next mouse release is
 * tested against that rectangle, and a hit flips the state and emits itemsSelectionChanged.
 */
#include "selectableheaderwidget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace SelectableTableWidgetPrivate {

namespace {

// The size of a default check box's indicator, taken once for the program's run.
QSize indicatorSize(const QWidget* widget)
{
    // The size is computed on the first call only, with that widget's style; a style that gives no
    // usable indicator rectangle falls back to 13 by 13.
    static const QSize size = [widget] {
        QStyleOptionButton option;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const QRect rect = style->subElementRect(QStyle::SE_CheckBoxIndicator, &option, widget);
        return rect.size().isValid() && !rect.size().isEmpty() ? rect.size() : QSize(13, 13);
    }();
    return size;
}

} // namespace

SelectableHeaderWidget::SelectableHeaderWidget(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
}

void SelectableHeaderWidget::setChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    viewport()->update();
}

void SelectableHeaderWidget::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();

    if (!model() || logicalIndex != model()->columnCount() - 1)
        return;
    const QSize size = indicatorSize(this);
    QStyleOptionButton option;
    // The box sits 2 pixels in from the section's left edge and is centred on the header's full
    // height.
    option.rect = QRect(QPoint(rect.left() + 2, (height() - size.height()) / 2), size);
    option.state = QStyle::State_Enabled | QStyle::State_Active
                   | (m_checked ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter, this);
    m_checkBoxRect = option.rect;
}

void SelectableHeaderWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handling runs first, and a release outside the last painted box changes nothing.
    QHeaderView::mouseReleaseEvent(event);
    if (!m_checkBoxRect.contains(event->pos()))
        return;
    m_checked = !m_checked;
    viewport()->update();
    emit itemsSelectionChanged(m_checked);
}

} // namespace SelectableTableWidgetPrivate
