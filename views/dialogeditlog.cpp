/*
 * Lets the user rename and recomment one stored log through an item model that may be a chain of
 * proxies over a TreeModel. The constructor keeps persistent indices to the row's first two cells
 * and the log id read from the tree model, then fills the fields from them. On OK, logRow() finds
 * the row again, and accept() writes the name and comment back with setData.
 */
#include "dialogeditlog.h"

#include "ui_dialogeditlog.h"

#include <QAbstractProxyModel>
#include <QMessageBox>
#include <QPointer>

#include "modelfoldertree.h"
#include "treemodel.h"

namespace {

// The tree model under model (through proxies); null when there is none.
TreeModel* treeOf(QAbstractItemModel* model)
{
    while (model) {
        if (auto* tree = qobject_cast<TreeModel*>(model))
            return tree;
        auto* proxy = qobject_cast<QAbstractProxyModel*>(model);
        // A model that is neither a tree model nor a proxy ends the search with null.
        model = proxy ? proxy->sourceModel() : nullptr;
    }
    return nullptr;
}

// index mapped through the proxies onto the tree model.
QModelIndex toTree(QModelIndex index)
{
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(index.model()))
        index = proxy->mapToSource(index);
    return index;
}

} // namespace

DialogEditLog::DialogEditLog(QAbstractItemModel* model, QModelIndex index, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
    , ui(new Ui::DialogEditLog)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &DialogEditLog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &DialogEditLog::reject);
    // An invalid index or one from another model leaves the fields empty and the id 0, so OK later
    // only closes the dialog.
    if (!index.isValid() || index.model() != model)
        return;
    m_nameCell = index.sibling(index.row(), 0);
    m_detailsCell = index.sibling(index.row(), 1);
    if (TreeModel* tree = treeOf(model))
        m_logId = tree->getFileId(m_nameCell);
    ui->name->setText(m_nameCell.data(Qt::DisplayRole).toString());
    // The stored comment may come from a log file: plain text, never taken as markup.
    if (TreeModel* tree = treeOf(model)) {
        // getItem needs an index of the tree model itself, so the name cell is mapped down through
        // the proxies first.
        const TreeItem* item = tree->getItem(toTree(m_nameCell));
        if (item && item->itemData())
            ui->description->setPlainText(item->itemData()->getUserValue(ModelFolderTree::CommentValue).toString());
    }
}

DialogEditLog::~DialogEditLog()
{
    delete ui;
}

QModelIndex DialogEditLog::logRow() const
{
    TreeModel* tree = treeOf(m_model);
    // The kept index is used only while it still points at the same log id; with no tree model
    // there is no id to check, so a valid index is trusted as it is.
    if (m_nameCell.isValid() && (!tree || tree->getFileId(m_nameCell) == m_logId))
        return m_nameCell;
    // The tree was rebuilt or the row moved: the same log, by its id.
    if (!tree || m_logId == 0 || tree != m_model)
        return QModelIndex();
    return tree->findIndex(m_logId);
}

void DialogEditLog::accept()
{
    const QModelIndex row = logRow();
    if (!row.isValid()) {
        // A dialog that never had a log closes silently; only a log that went missing is reported.
        if (m_logId != 0)
            QMessageBox::warning(this, tr("Edit log file"),
                                 tr("<b>The log file could not be found</b><br>It was deleted or moved meanwhile; "
                                    "nothing was changed."));
        QDialog::accept();
        return;
    }
    // If the dialog is destroyed during the setData calls, self becomes null and nothing further
    // touches it.
    QPointer<DialogEditLog> self(this);
    const bool renamed = m_model->setData(row.sibling(row.row(), 0), ui->name->text(), Qt::EditRole);
    const bool commented = m_model->setData(row.sibling(row.row(), 1), ui->description->toPlainText(), Qt::EditRole);
    if (!self)
        return;
    // The dialog stays open after a failed write, so the user can try again.
    if (!renamed || !commented) {
        QMessageBox::critical(this, tr("Error"), tr("<b>Unable to save the log file's properties</b>"));
        return;
    }
    QDialog::accept();
}
