/*
 * Keeps a combo-box editor open in the model column of each checkable, enabled log row. drawRow
 * opens the persistent editor the first time such a row is painted and closes it once the row
 * loses its check box; m_opened tracks the open cells and setModel clears it. The delegate's combo
 * lists stored models (id > 0) with their list positions as item data. It commits on every
 * selection change, so setModelData writes the chosen position through the model's EditRole.
 */
#include "transmitterlogsview.h"

#include "databaserecords.h"
#include "transmitterlogsmodel.h"

#include <QEvent>
#include <QHBoxLayout>

bool FilteredComboBox::event(QEvent* event)
{
    // The wheel event is ignored so that scrolling over an open combo scrolls the tree instead of
    // changing a log's model.
    if (event->type() == QEvent::Wheel) {
        event->ignore();
        return false;
    }
    return QComboBox::event(event);
}

ComboBoxItemDelegate::ComboBoxItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

static FilteredComboBox* comboOf(QWidget* editor)
{
    // The editor is a wrapper widget, so the combo is found among its children.
    return editor ? editor->findChild<FilteredComboBox*>() : nullptr;
}

QWidget* ComboBoxItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    Q_UNUSED(option)
    auto* editor = new QWidget(parent);
    auto* layout = new QHBoxLayout(editor);
    // One pixel above and below keeps the combo inside the row.
    layout->setContentsMargins(0, 1, 0, 1);
    auto* combo = new FilteredComboBox(editor);
    combo->setEditable(false);
    layout->addWidget(combo);
    const QVector<ModelData> models = index.data(TransmitterLogsModel::ModelListRole).value<QVector<ModelData>>();
    for (int i = 0; i < models.size(); ++i) {
        // Proposed models (id 0) are not offered; the position is kept as item data because it is
        // what setData expects.
        if (models.at(i).id > 0)
            combo->addItem(models.at(i).name, i);
    }
    return editor;
}

void ComboBoxItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    FilteredComboBox* combo = comboOf(editor);
    if (!combo)
        return;
    const QString name = index.data(Qt::DisplayRole).toString();
    int found = combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The blocker keeps loading the current value from emitting currentIndexChanged and committing
    // it back.
    const QSignalBlocker blocker(combo);
    // A proposed model is not among the items, so it is added at the top with the row's position
    // and shown as current.
    if (found < 0) {
        combo->insertItem(0, name, index.data(Qt::EditRole));
        found = 0;
    }
    combo->setCurrentIndex(found);
    combo->setEnabled(index.flags().testFlag(Qt::ItemIsEnabled));
    auto* self = const_cast<ComboBoxItemDelegate*>(this);
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), self,
            [self, editor] { emit self->commitData(editor); }, Qt::UniqueConnection);
}

void ComboBoxItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (FilteredComboBox* combo = comboOf(editor))
        model->setData(index, combo->currentData(), Qt::EditRole);
}

TransmitterLogsView::TransmitterLogsView(QWidget* parent)
    : QTreeView(parent)
    , m_delegate(new ComboBoxItemDelegate(this))
{
    // Editing happens only through the persistent editors that drawRow opens.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegateForColumn(TransmitterLogsModel::ModelColumn, m_delegate);
}

void TransmitterLogsView::setModel(QAbstractItemModel* model)
{
    m_opened.clear();
    QTreeView::setModel(model);
}

void TransmitterLogsView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.isValid()) {
        const QModelIndex first = index.sibling(index.row(), TransmitterLogsModel::DateColumn);
        const QModelIndex cell = index.sibling(index.row(), TransmitterLogsModel::ModelColumn);
        const Qt::ItemFlags flags = first.flags();
        const QPersistentModelIndex key(cell);
        // The row lost its check box (stored), so its open editor is closed.
        if (m_opened.contains(key) && !flags.testFlag(Qt::ItemIsUserCheckable)) {
            // Imported meanwhile: the model shows as text from now on.
            m_opened.remove(key);
            const_cast<TransmitterLogsView*>(this)->closePersistentEditor(cell);
        } else if (flags.testFlag(Qt::ItemIsUserCheckable) && flags.testFlag(Qt::ItemIsEnabled)
            && cell.flags().testFlag(Qt::ItemIsEditable) && !m_opened.contains(QPersistentModelIndex(cell))) {
            m_opened.insert(QPersistentModelIndex(cell));
            const_cast<TransmitterLogsView*>(this)->openPersistentEditor(cell);
        }
    }
    QTreeView::drawRow(painter, option, index);
}
