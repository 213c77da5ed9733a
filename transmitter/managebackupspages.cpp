/*
 * Provides a one-page wizard group for viewing and deleting backups. ManageBackupsManagePage shows
 * a BackupsModel through a view and a sort/filter proxy made by BackupsModel::createView. It fills
 * a read-only description from the current row and, after a confirmation, removes a row chosen
 * from a context menu. ManageBackupsPages is a function-local singleton that names the group and
 * creates its page.
 */
#include "managebackupspages.h"

#include "backupsmodel.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWizard>

ManageBackupsManagePage::ManageBackupsManagePage(QWidget* parent)
    : QWizardPage(parent)
{
    setTitle(tr("Backups viewer"));
    setButtonText(QWizard::FinishButton, tr("Close"));
    setFinalPage(true);

    auto* layout = new QVBoxLayout(this);
    m_model = new BackupsModel(this);
    // createView also sets m_proxy, which deleteRow uses to map view rows back to the model.
    m_view = BackupsModel::createView(m_model, &m_proxy, this);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_view, 1);
    layout->addSpacing(10);
    layout->addWidget(new QLabel(tr("Description"), this));
    m_description = new QPlainTextEdit(this);
    m_description->setReadOnly(true);
    layout->addWidget(m_description);

    connect(m_view, &QWidget::customContextMenuRequested, this, &ManageBackupsManagePage::onCustomMenuRequested);
    // The description follows the current row's description column and is cleared when no row is
    // current.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    m_description->setPlainText(
                        current.sibling(current.row(), BackupsModel::ColumnDescription).data().toString());
                else
                    m_description->clear();
            });
}

void ManageBackupsManagePage::initializePage()
{
    // Shows Back on this final page; cleanupPage hides it again when the user leaves backward.
    if (QWizard* owner = wizard())
        owner->setOption(QWizard::NoBackButtonOnLastPage, false);
    // The backups are reread each time the page is entered, with no row selected.
    m_model->refresh();
    m_view->clearSelection();
    m_description->clear();
}

void ManageBackupsManagePage::cleanupPage()
{
    if (QWizard* owner = wizard())
        owner->setOption(QWizard::NoBackButtonOnLastPage, true);
}

bool ManageBackupsManagePage::deleteRow(const QModelIndex& viewIndex)
{
    if (!viewIndex.isValid())
        return false;
    if (QMessageBox::question(this, tr("Delete backup"), tr("Do you really want to permanently remove the backup?"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    // Sorting and filtering change row numbers, so the view index is mapped to the source row
    // before removal.
    const QModelIndex source = m_proxy->mapToSource(viewIndex);
    if (!m_model->removeRows(source.row(), 1)) {
        QMessageBox::critical(this, tr("Error"), tr("There was an error while removing the backup."));
        return false;
    }
    m_description->clear();
    return true;
}

void ManageBackupsManagePage::onCustomMenuRequested(QPoint point)
{
    const QModelIndex index = m_view->indexAt(point);
    if (!index.isValid())
        return;
    QMenu menu(this);
    QAction* remove = menu.addAction(style()->standardIcon(QStyle::SP_BrowserStop), tr("Delete backup"));
    // exec returns null when the menu is dismissed, so only the delete action removes a row.
    if (menu.exec(m_view->viewport()->mapToGlobal(point)) == remove)
        deleteRow(index);
}

ManageBackupsPages::ManageBackupsPages()
    : m_intent(tr("View backups"))
    , m_description(tr("Browse and remove transmitter backups in database."))
{
}

ManageBackupsPages& ManageBackupsPages::getInstance()
{
    // A function-local static: it is built on the first call and shared after that.
    static ManageBackupsPages instance;
    return instance;
}

std::vector<QWizardPage*> ManageBackupsPages::createPages(QWidget* parent)
{
    // Each call builds a new page owned by `parent`.
    return {new ManageBackupsManagePage(parent)};
}
