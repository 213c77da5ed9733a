/*
 * Shows the layouts stored in the program database as a grid of thumbnails with a description
 * pane, and returns the chosen one. The constructor builds the widgets and calls initData, which
 * copies the records into m_layouts and adds one list item per record in the same order, so a list
 * row is also an index into m_layouts; each item also carries the record's id for deleting.
 * Selection changes fill the description and enable Delete. accept records the current row in
 * m_selected, which getCurrentItem reads once the dialog has closed.
 */
#include "dialogloadlayout.h"

#include "config.h"
#include "database.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QIcon>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

DialogLoadLayout::DialogLoadLayout(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Select layout"));
    setWindowIcon(QIcon(QStringLiteral(":/Icons/Program/Resources/favicon.ico")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(640, 480);

    auto* group = new QGroupBox(tr("Select layout from the list"), this);
    m_list = new QListWidget(group);
    m_list->setObjectName(QStringLiteral("layoutList"));
    m_list->setFrameShape(QFrame::StyledPanel);
    m_list->setFrameShadow(QFrame::Sunken);
    // Icon mode with static movement lays the thumbnails out in a grid whose items cannot be
    // dragged around, and Adjust lays them out again when the dialog is resized.
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(320, 240));
    m_list->setMovement(QListView::Static);
    m_list->setSpacing(12);
    m_list->setResizeMode(QListView::Adjust);
    m_description = new QTextBrowser(group);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setMaximumWidth(200);
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(m_list);
    groupLayout->addWidget(m_description);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_deleteButton = buttons->addButton(tr("Delete layout"), QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &DialogLoadLayout::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DialogLoadLayout::reject);
    connect(m_deleteButton, &QPushButton::clicked, this, &DialogLoadLayout::deleteLayout);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &DialogLoadLayout::on_layoutList_itemSelectionChanged);
    // A double click goes through accept, so it closes the dialog only on a valid row, as OK does.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &DialogLoadLayout::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);

    initData();
}

void DialogLoadLayout::initData()
{
    // Reset before the rebuild so that a row from the old list cannot be returned after the list
    // changes.
    m_selected = -1;
    m_list->clear();
    m_deleteButton->setEnabled(false);
    m_layouts = Config::db()->getLayouts();
    for (const LayoutData& layout : qAsConst(m_layouts)) {
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(layout.screenshot)), layout.name);
        item->setData(Qt::UserRole, layout.id);
        item->setTextAlignment(Qt::AlignHCenter);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setToolTip(tr("Date: %1<br>%2")
                             .arg(layout.dateCreated.toLocalTime().toString(tr("d-M-yyyy")), layout.description));
        m_list->addItem(item);
    }
}

void DialogLoadLayout::on_layoutList_itemSelectionChanged()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // No selection gives -1, which falls into the branch below and clears the pane.
    const int row = selected.isEmpty() ? -1 : m_list->row(selected.first());
    if (row < 0 || row >= m_layouts.size()) {
        m_description->clear();
        m_deleteButton->setEnabled(false);
        return;
    }
    const LayoutData& layout = m_layouts.at(row);
    m_description->setHtml(tr("<b>%1</b><br>%2<br><br><i>Created: %3</i>")
                               .arg(layout.name.toHtmlEscaped(), layout.description.toHtmlEscaped(),
                                    layout.dateCreated.toLocalTime().toString(tr("d-M-yyyy"))));
    m_deleteButton->setEnabled(true);
}

void DialogLoadLayout::accept()
{
    // This uses the current row, not the selection; with no valid row the dialog stays open.
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_layouts.size())
        return;
    m_selected = row;
    QDialog::accept();
}

void DialogLoadLayout::deleteLayout()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        m_description->clear();
        return;
    }
    const int row = m_list->row(selected.first());
    // The database id, not the row, names the record to delete.
    const int id = selected.first()->data(Qt::UserRole).toInt();
    if (row < 0 || row >= m_layouts.size()) {
        m_description->clear();
        return;
    }
    if (QMessageBox::question(this, tr("Confirmation"), tr("Really delete layout?"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Only a successful delete rebuilds the list, which also drops the selection and disables
    // Delete again; on failure the list is left as it was.
    if (Config::db()->deleteLayout(id))
        initData();
}

LayoutData DialogLoadLayout::getCurrentItem() const
{
    // Without an accepted row, for instance after Cancel, an empty record comes back.
    if (m_selected < 0 || m_selected >= m_layouts.size())
        return LayoutData();
    return m_layouts.at(m_selected);
}
