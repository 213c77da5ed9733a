/*
 * Wires a QTableView to a SelectableTableModel and to its check-box header. A click on the header
 * box selects or clears all rows. Each selection change is copied into the model's check column,
 * and the header box is set again to show whether every row is selected. Mouse modifiers are
 * rewritten so that plain clicks and drags toggle rows, and a double click is passed on only while
 * a single row is selected.
 */
#include "selectabletableview.h"

#include "selectableheaderwidget.h"
#include "selectabletablemodel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPalette>

using SelectableTableWidgetPrivate::SelectableHeaderWidget;

SelectableTableView::SelectableTableView(QWidget* parent)
    : QTableView(parent)
{
    auto* header = new SelectableHeaderWidget(Qt::Horizontal, this);
    setHorizontalHeader(header);
    connect(header, &SelectableHeaderWidget::itemsSelectionChanged, this, &SelectableTableView::selectAllItems);

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFocusPolicy(Qt::NoFocus);

    // The selection looks the same when the window is not active.
    QPalette colours = palette();
    colours.setBrush(QPalette::Inactive, QPalette::Highlight, colours.brush(QPalette::Active, QPalette::Highlight));
    colours.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                     colours.brush(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);

    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionsClickable(false);

    // The flag comes from the last selection change handled by onSelectionChenged.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (m_doubleClickAllowed)
            emit itemDoubleClicked(index);
    });
}

void SelectableTableView::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    auto* selectable = qobject_cast<SelectableTableModel*>(model);
    if (!selectable)
        return;
    // The last section passed is the data column count, which is the check column's index, so
    // every section gets its resize mode now. Later header changes redo single sections. With
    // three data columns, sections 0 to 2 stretch and section 3 is fixed at 30 pixels.
    onColumnCountChanged(Qt::Horizontal, 0, selectable->dataColumnCount());
    connect(selectable, &QAbstractItemModel::headerDataChanged, this, &SelectableTableView::onColumnCountChanged);
    // These connections are made after the base setModel, so they attach to the selection model it
    // has just installed.
    if (QItemSelectionModel* selection = selectionModel()) {
        connect(selection, &QItemSelectionModel::selectionChanged, selectable, &SelectableTableModel::selectionChanged);
        connect(selection, &QItemSelectionModel::selectionChanged, this, &SelectableTableView::onSelectionChenged);
    }
}

void SelectableTableView::setSelectionModel(QItemSelectionModel* selectionModel)
{
    QTableView::setSelectionModel(selectionModel);
    if (selectionModel)
        connect(selectionModel, &QItemSelectionModel::selectionChanged, this,
                &SelectableTableView::updateHeaderCheckstate);
}

void SelectableTableView::mousePressEvent(QMouseEvent* event)
{
    toggleModifiers(event);
    QTableView::mousePressEvent(event);
}

void SelectableTableView::mouseMoveEvent(QMouseEvent* event)
{
    toggleModifiers(event);
    QTableView::mouseMoveEvent(event);
}

void SelectableTableView::toggleModifiers(QMouseEvent* event)
{
    // Under ExtendedSelection, Control makes a click toggle one row and keep the rest, and
    // dropping Shift stops range selection.
    event->setModifiers((event->modifiers() & ~Qt::ShiftModifier) | Qt::ControlModifier);
}

void SelectableTableView::selectAllItems(bool selected)
{
    if (!model())
        return;
    if (selected)
        selectAll();
    else
        clearSelection();
}

void SelectableTableView::onColumnCountChanged(Qt::Orientation orientation, int first, int last)
{
    if (!model() || orientation != Qt::Horizontal)
        return;
    const int checkColumn = model()->columnCount() - 1;
    QHeaderView* header = horizontalHeader();
    // The loop stays within the existing columns. The last column is kept fixed and narrow, and
    // the others share the width.
    for (int section = qMax(0, first); section <= last && section <= checkColumn; ++section) {
        if (section == checkColumn) {
            header->setSectionResizeMode(section, QHeaderView::Fixed);
            header->resizeSection(section, kCheckColumnWidth);
        } else {
            header->setSectionResizeMode(section, QHeaderView::Stretch);
        }
    }
}

void SelectableTableView::updateHeaderCheckstate(const QItemSelection& selected, const QItemSelection& deselected)
{
    Q_UNUSED(selected)
    Q_UNUSED(deselected)
    auto* header = qobject_cast<SelectableHeaderWidget*>(horizontalHeader());
    if (!header || !model() || !selectionModel())
        return;
    // selectedRows(0) counts rows whose every column is selected. With no rows, both counts are
    // zero and the box shows as checked.
    header->setChecked(selectionModel()->selectedRows(0).size() == model()->rowCount());
}

void SelectableTableView::onSelectionChenged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // For example, with four columns, a click that leaves one row selected adds four indexes and
    // allows the double click; a change that leaves two rows selected does not.
    Q_UNUSED(deselected)
    // One whole row just became the only selected row: its double click may load it.
    m_doubleClickAllowed = model() && selectionModel() && selectionModel()->selectedRows(0).size() == 1
                           && selected.indexes().size() == model()->columnCount();
}
