/*
 * Edits a dial's range choice in a dialog with one check box and two spin boxes, and emits the
 * whole record after every change so the dial can preview it. Two records are kept: m_current,
 * which is edited and emitted, and m_saved, the record the dialog was opened or last set with,
 * which Cancel emits again. Values written from code go through show() with signals blocked, so
 * they never come back as user input. The manual maximum stays more than kMinGap above the
 * minimum, but only when a box changes or automatic range is switched off.
 */
#include "widgetdialproperties.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

WidgetDialProperties::WidgetDialProperties(const DialProperties& p, QWidget* parent)
    : QDialog(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setWindowTitle(tr("Dial properties"));

    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(tr("Dial properties"), this);
    auto* groupLayout = new QVBoxLayout(group);
    m_autoRange = new QCheckBox(tr("Automatic range"), group);
    groupLayout->addWidget(m_autoRange);
    auto* form = new QFormLayout;
    // Two decimals and a range of minus to plus kLimit. setProperties keeps the given limits as
    // they are in m_current, so a limit outside this range is kept there while its box shows it
    // clamped.
    const auto spinBox = [group]() {
        auto* box = new QDoubleSpinBox(group);
        box->setDecimals(2);
        box->setRange(-kLimit, kLimit);
        return box;
    };
    m_maximum = spinBox();
    m_minimum = spinBox();
    form->addRow(tr("Manual range: Maximum"), m_maximum);
    form->addRow(tr("Manual range: Minimum"), m_minimum);
    groupLayout->addLayout(form);
    layout->addWidget(group);
    layout->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Enter accepts the dialog.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &WidgetDialProperties::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &WidgetDialProperties::reject);
    connect(m_autoRange, &QCheckBox::toggled, this, &WidgetDialProperties::autoRangeChanged);
    connect(m_minimum, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &WidgetDialProperties::minChanged);
    connect(m_maximum, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &WidgetDialProperties::maxChanged);

    // Runs after the connections, but its writes are blocked, so the constructor emits nothing.
    setProperties(p);
}

void WidgetDialProperties::show(QDoubleSpinBox* box, double value)
{
    const QSignalBlocker block(box);
    box->setValue(value);
}

void WidgetDialProperties::setProperties(const DialProperties& p)
{
    m_current = p;
    // Both records are reset, so Cancel returns to these values and not to the ones the dialog was
    // built with.
    m_saved = p;
    {
        // Blocked so that setting the box does not call autoRangeChanged and emit.
        const QSignalBlocker block(m_autoRange);
        m_autoRange->setChecked(p.autoRange);
    }
    show(m_minimum, p.minimum);
    show(m_maximum, p.maximum);
    m_minimum->setEnabled(!p.autoRange);
    m_maximum->setEnabled(!p.autoRange);
}

void WidgetDialProperties::autoRangeChanged(bool val)
{
    m_current.autoRange = val;
    m_minimum->setEnabled(!val);
    m_maximum->setEnabled(!val);
    // Only when automatic range is switched off is a range that is too narrow widened, e.g. 5 to 5
    // becomes 5 to 5.1.
    if (!val && m_current.maximum - m_current.minimum <= kMinGap) {
        m_current.maximum = m_current.minimum + kMinGap;
        show(m_maximum, m_current.maximum);
    }
    emit propertiesChanged(m_current);
}

void WidgetDialProperties::minChanged(double val)
{
    // A minimum typed too close to the maximum is pulled back, e.g. maximum 10 and input 9.95 give
    // a minimum of 9.9, written back to the box.
    if (m_current.maximum - val <= kMinGap) {
        m_current.minimum = m_current.maximum - kMinGap;
        show(m_minimum, m_current.minimum);
    } else {
        m_current.minimum = val;
    }
    emit propertiesChanged(m_current);
}

void WidgetDialProperties::maxChanged(double val)
{
    // A maximum too close to the minimum is pushed up, e.g. minimum 2 and input 2.05 give 2.1.
    if (val - m_current.minimum <= kMinGap) {
        m_current.maximum = m_current.minimum + kMinGap;
        show(m_maximum, m_current.maximum);
    } else {
        m_current.maximum = val;
    }
    emit propertiesChanged(m_current);
}

void WidgetDialProperties::accept()
{
    // Sent once more so the final record reaches listeners even without an earlier edit.
    emit propertiesChanged(m_current);
    QDialog::accept();
}

void WidgetDialProperties::reject()
{
    // The dial returns to the saved record, undoing every previewed change.
    m_current = m_saved;
    emit propertiesChanged(m_current);
    QDialog::reject();
}
