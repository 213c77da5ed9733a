/*
 * Builds a unit combo box for a sensor-list cell from the conversions of the row's raw unit. Each
 * selection is written straight back to the model through setModelData, without waiting for the
 * editor to close.
 */
#include "unitselectordelegate.h"

#include <QComboBox>
#include <QMetaProperty>
#include <QPersistentModelIndex>
#include <QPointer>

#include "sensors.h"
#include "sensorsmodel.h"
#include "telemetryvar.h"

UnitSelectorDelegate::UnitSelectorDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QWidget* UnitSelectorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const
{
    const auto* model = qobject_cast<const SensorsModel*>(index.model());
    const TelemetryVar* var = model ? model->varAt(index) : nullptr;
    // Without a SensorsModel or a variable at the row, no editor opens.
    if (!var)
        return nullptr;
    const QStringList units = GetConvertList(var->getRawUnit());
    if (units.isEmpty())
        return nullptr;

    auto* combo = new QComboBox(parent);
    combo->addItems(units);
    const int current = combo->findText(index.data(Qt::EditRole).toString());
    // If the current unit is not in the list, the first entry stays selected.
    if (current >= 0)
        combo->setCurrentIndex(current);

    // Every change is written through at once. The write resets the model (the unit
    // change returns as a sensor update), so the index is held persistently.
    const QPersistentModelIndex target(index);
    QAbstractItemModel* writable = const_cast<QAbstractItemModel*>(index.model());
    QPointer<QAbstractItemModel> guard(writable);
    // The combo is the connection's context, so writes stop once the editor is destroyed. The
    // guard skips a model deleted in the meantime.
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), combo,
            [this, combo, target, guard](int) {
                if (guard && target.isValid())
                    setModelData(combo, guard.data(), target);
            });
    return combo;
}

void UnitSelectorDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                        const QModelIndex& index) const
{
    if (!editor || !model)
        return;
    // The text comes from the editor's user property, which is currentText for a combo box. An
    // editor without a user property writes an empty string.
    const QMetaProperty property = editor->metaObject()->userProperty();
    const QString text = property.isValid() ? property.read(editor).toString() : QString();
    model->setData(index, text, Qt::EditRole);
}
