/*
 * Builds the common frame of the device dialogs: a fixed-width icon list on the left whose rows
 * pick the pages of a stacked widget, with a button row underneath. A caller creates the frame on
 * its dialog, adds icons and stack pages in the same order, because an icon's row is used as the
 * stack index, and then calls layOut once to install the layout. The static helpers build a
 * records page, read a table's selected rows, set the device window flags, and run message boxes
 * that stay valid if they are deleted while open.
 */
#include "devicedialogframe.h"

#include "selectabletableview.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

DeviceDialogFrame::DeviceDialogFrame(QDialog* dialog)
    : m_dialog(dialog), m_pages(new QListWidget(dialog)), m_stack(new QStackedWidget(dialog))
{
    // Static icon mode with 96-pixel icons in a 140-pixel column gives a fixed strip of page
    // buttons that cannot be dragged around.
    m_pages->setViewMode(QListView::IconMode);
    m_pages->setIconSize(QSize(96, 96));
    m_pages->setMovement(QListView::Static);
    m_pages->setFixedWidth(140);
    m_pages->setSpacing(12);
}

void DeviceDialogFrame::addPageIcon(const QString& icon, const QString& text)
{
    auto* item = new QListWidgetItem(QIcon(QStringLiteral(":/Icons/Program/Resources/") + icon), text, m_pages);
    item->setTextAlignment(Qt::AlignHCenter);
    // Without ItemIsEditable or drag flags, a caption cannot be renamed or moved, so row numbers
    // stay aligned with the stack.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

void DeviceDialogFrame::layOut(const QList<QPushButton*>& buttons)
{
    // Row 0 is selected before the connection exists; the stack already shows its first page
    // (index 0), so both start out matching.
    m_pages->setCurrentRow(0);
    QListWidget* pages = m_pages;
    QStackedWidget* stack = m_stack;
    QObject::connect(pages, &QListWidget::currentItemChanged, stack,
                     [pages, stack](QListWidgetItem* current, QListWidgetItem* previous) {
                         // current is null when the selection is cleared or its item removed; the
                         // previous item then keeps the shown page. With neither, the stack stays
                         // as it is.
                         QListWidgetItem* item = current ? current : previous;
                         if (item)
                             stack->setCurrentIndex(pages->row(item));
                     });

    auto* pagesRow = new QHBoxLayout;
    pagesRow->addWidget(m_pages);
    // Stretch 1 gives the stack all spare width, since the icon column has a fixed width.
    pagesRow->addWidget(m_stack, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    for (QPushButton* button : buttons)
        buttonRow->addWidget(button);
    // Passing the dialog installs this layout on it; a widget accepts only one layout, so layOut
    // is called once per dialog.
    auto* layout = new QVBoxLayout(m_dialog);
    layout->addLayout(pagesRow);
    layout->addSpacing(12);
    layout->addLayout(buttonRow);
}

DeviceDialogFrame::RecordsPage DeviceDialogFrame::recordsPage(QWidget* parent, QAbstractItemModel* model)
{
    // Every widget is a child of the page, and the row is returned so the caller can add its own
    // buttons or a stretch after Load.
    RecordsPage records;
    records.page = new QWidget(parent);
    records.view = new SelectableTableView(records.page);
    records.view->setModel(model);
    records.view->setShowGrid(false);
    records.view->setWordWrap(false);
    records.load = new QPushButton(tr("Load"), records.page);
    records.load->setEnabled(false);
    records.view->setEnabled(false);

    records.row = new QHBoxLayout;
    records.row->addWidget(records.load);
    auto* layout = new QVBoxLayout(records.page);
    layout->setContentsMargins(5, 0, 5, 0);
    layout->addWidget(records.view);
    layout->addLayout(records.row);
    return records;
}

QVector<int> DeviceDialogFrame::selectedRows(const SelectableTableView* view)
{
    QVector<int> rows;
    // selectedRows() lists only rows whose every column is selected, reported by their column-0
    // index.
    const QModelIndexList selected = view->selectionModel()->selectedRows();
    for (const QModelIndex& index : selected)
        rows.append(index.row());
    return rows;
}

void DeviceDialogFrame::setDeviceWindowFlags(QWidget* window)
{
    // CustomizeWindowHint drops the default decorations, so only the listed buttons appear and
    // there is no context-help button.
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
}

int DeviceDialogFrame::execWatched(QMessageBox::Icon icon, const QString& title, const QString& text,
                                   QMessageBox::StandardButtons buttons, QWidget* parent)
{
    // If the box is deleted during exec(), for example with its parent, the QPointer becomes null
    // and deleting its null data() does nothing.
    QPointer<QMessageBox> box = new QMessageBox(icon, title, text, buttons, parent);
    const int answer = box->exec();
    delete box.data();
    return answer;
}

bool DeviceDialogFrame::askWatched(QMessageBox::Icon icon, const QString& title, const QString& text,
                                   QMessageBox::StandardButtons buttons, const QString& action, QWidget* parent)
{
    QPointer<QMessageBox> box = new QMessageBox(icon, title, text, buttons, parent);
    QPushButton* actionButton = box->addButton(action, QMessageBox::ActionRole);
    box->exec();
    // clickedButton() is read only while the box still exists; a deleted box counts as not chosen.
    const bool chosen = box && box->clickedButton() == actionButton;
    delete box.data();
    return chosen;
}
