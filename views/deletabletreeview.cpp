/*
 * Turns the Delete key and Return/Enter on the current row into signals, and lets an open editor
 * still take Return/Enter to commit. edit() sets an editor flag when the base view opens an
 * editor, and closeEditor and editorDestroyed clear it; keyPressEvent reads that flag. When
 * enabled, a context menu on the header lists every column as a checkable action that hides or
 * shows it.
 */
#include "deletabletreeview.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

DeletableTreeView::DeletableTreeView(QWidget* parent)
    : QTreeView(parent)
{
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The header widget raises this request, so pos is in the header viewport's coordinates, which
    // is why the menu maps it through header()->viewport().
    connect(header(), &QWidget::customContextMenuRequested, this, &DeletableTreeView::onCustomHeaderMenuRequest);
}

void DeletableTreeView::editorDestroyed(QObject* editor)
{
    m_editorOpen = false;
    QTreeView::editorDestroyed(editor);
}

void DeletableTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    m_editorOpen = false;
    QTreeView::closeEditor(editor, hint);
}

bool DeletableTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool opened = QTreeView::edit(index, trigger, event);
    // A refused edit leaves an editor that is already open as it was.
    if (opened)
        m_editorOpen = true;
    return opened;
}

void DeletableTreeView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Delete:
        // The key is accepted even when there is no current row, so the base view never handles
        // Delete.
        event->accept();
        if (currentIndex().isValid())
            emit deleteEvent(currentIndex());
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With an editor open the key commits it.
        if (m_editorOpen)
            break;
        event->accept();
        if (currentIndex().isValid())
            emit viewEnterEvent(currentIndex());
        return;
    default:
        break;
    }
    QTreeView::keyPressEvent(event);
}

void DeletableTreeView::onCustomHeaderMenuRequest(QPoint pos)
{
    // Does nothing until setHeaderMenuEnabled(true) or while no model is set.
    if (!m_headerMenuEnabled || !model())
        return;
    QMenu menu(this);
    const int columns = model()->columnCount(rootIndex());
    for (int column = 0; column < columns; ++column) {
        QAction* action = menu.addAction(model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        action->setCheckable(true);
        action->setChecked(!isColumnHidden(column));
        // Column 0 cannot be toggled from this menu, so the menu itself never hides it.
        action->setEnabled(column != 0);
        if (column == 0)
            action->setStatusTip(tr("The first column always stays shown"));
        connect(action, &QAction::toggled, this, [this, column](bool shown) { setColumnHidden(column, !shown); });
    }
    menu.exec(header()->viewport()->mapToGlobal(pos));
}
