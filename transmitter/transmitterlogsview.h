#ifndef TRANSMITTERLOGSVIEW_H
#define TRANSMITTERLOGSVIEW_H

#include <QComboBox>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTreeView>

// A combo box that leaves the mouse wheel to the list it sits in: scrolling never changes
// a log's model.
class FilteredComboBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

protected:
    bool event(QEvent* event) override;
};

// The model column's editor: the stored models, and the proposed model a log names when it
// has no stored one.
class ComboBoxItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ComboBoxItemDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// The log tree: every importable log carries a model combo box from the first time its row
// is painted; stored and empty logs show the model name as text.
class TransmitterLogsView : public QTreeView
{
    Q_OBJECT

public:
    explicit TransmitterLogsView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    ComboBoxItemDelegate* m_delegate = nullptr;
    mutable QSet<QPersistentModelIndex> m_opened;
};

#endif // TRANSMITTERLOGSVIEW_H
