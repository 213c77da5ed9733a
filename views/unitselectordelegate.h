#ifndef UNITSELECTORDELEGATE_H
#define UNITSELECTORDELEGATE_H

#include <QStyledItemDelegate>

// Editor of the sensor list's unit column: a combo box of the display units the
// parameter's raw unit converts to. A choice applies as soon as it is made.
class UnitSelectorDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit UnitSelectorDelegate(QObject* parent = nullptr);

    // Only for a parameter row whose raw unit has conversions; null otherwise.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    // Hands the editor's current text to the model with the edit role.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

#endif // UNITSELECTORDELEGATE_H
