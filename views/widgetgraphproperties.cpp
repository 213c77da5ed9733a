/*
 * Implements the curve settings dialog. buildControls creates the controls and connects each one
 * to a slot; unless a load is running, the slot copies the new value into m_edited and sends the
 * whole record through changed(). setProperties fills the controls while m_loading is raised, so
 * the slots ignore the signals this causes. If a preview was sent for the previous curve, it first
 * sends that curve's loaded record back. Ok can write the settings to the parameter's database row
 * as defaults and then emits the edited record, while Cancel emits m_loaded. Both then set the key
 * to 0, 0. A modeless colour chooser previews colours live and is closed without signals whenever
 * the dialog loads or finishes.
 */
#include "widgetgraphproperties.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

#include "config.h"
#include "database.h"
#include "sensordata.h"
#include "sensors.h"

namespace {

// The narrowest manual range the dialog leaves.
const double kMinSpan = 0.1;

// Builds a right-aligned decimal spin box with no parent; the form or layout it is added to
// becomes its parent.
QDoubleSpinBox* spinBox(int decimals, double minimum, double maximum, double step, const QString& suffix)
{
    auto* box = new QDoubleSpinBox;
    box->setDecimals(decimals);
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    box->setAlignment(Qt::AlignRight);
    return box;
}

bool sameRgb(const QColor& a, const QColor& b)
{
    // Compares only the red, green and blue bytes, so a colour that differs only in alpha still
    // matches. An invalid colour on either side never matches, which is why an invalid refused
    // colour refuses nothing.
    return a.isValid() && b.isValid() && (a.rgb() & 0x00FFFFFFu) == (b.rgb() & 0x00FFFFFFu);
}

} // namespace

WidgetGraphProperties::WidgetGraphProperties(const TelemetryProperties& p, const QString& name, QWidget* parent)
    : QDialog(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The controls must exist before setProperties writes the record into them.
    buildControls();
    setProperties(p, name);
}

WidgetGraphProperties::~WidgetGraphProperties()
{
    closeColorDialog();
}

void WidgetGraphProperties::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    // SetFixedSize makes the window follow the layout's size hint, so the window shrinks when the
    // unit row is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* look = new QGroupBox(tr("Visual appearance"));
    auto* lookForm = new QFormLayout(look);
    m_colorButton = new QPushButton(tr("Set color..."));
    m_colorButton->setObjectName(QStringLiteral("colorButton"));
    m_colorButton->setIconSize(QSize(32, 16));
    m_colorButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    lookForm->addRow(tr("Color"), m_colorButton);
    m_lineWidth = spinBox(1, 0.5, 10.0, 0.1, tr("px"));
    m_lineWidth->setObjectName(QStringLiteral("lineWidth"));
    lookForm->addRow(tr("Line width"), m_lineWidth);
    m_fill = new QCheckBox(tr("Fill chart"));
    m_fill->setObjectName(QStringLiteral("fill"));
    // Transparency is shown in whole percent but stored as alpha 0..255; transparencyChanged
    // converts between the two.
    m_transparency = spinBox(0, 0, 100, 1, tr("%"));
    m_transparency->setObjectName(QStringLiteral("transparency"));
    // The checkbox takes the label column, so the fill switch and its transparency share one row.
    lookForm->addRow(m_fill, m_transparency);
    layout->addWidget(look);

    auto* axis = new QGroupBox(tr("[Y] axis properties"));
    auto* axisLayout = new QVBoxLayout(axis);
    m_grid = new QCheckBox(tr("Show grid"));
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setToolTip(tr("Shows grid on Y axis"));
    m_lock = new QCheckBox(tr("Lock [Y] axis"));
    m_lock->setObjectName(QStringLiteral("lock"));
    m_lock->setStatusTip(tr("Lock the range against accidental changes"));
    m_autoRange = new QCheckBox(tr("Automatic range"));
    m_autoRange->setObjectName(QStringLiteral("autoRange"));
    axisLayout->addWidget(m_grid);
    axisLayout->addWidget(m_lock);
    axisLayout->addWidget(m_autoRange);
    auto* rangeForm = new QFormLayout;
    m_maximum = spinBox(2, -1000000.0, 1000000.0, 1.0, QString());
    m_maximum->setObjectName(QStringLiteral("maximum"));
    m_minimum = spinBox(2, -1000000.0, 1000000.0, 1.0, QString());
    m_minimum->setObjectName(QStringLiteral("minimum"));
    rangeForm->addRow(tr("Manual range: Maximum"), m_maximum);
    rangeForm->addRow(tr("Manual range: Minimum"), m_minimum);
    m_unit = new QComboBox;
    m_unit->setObjectName(QStringLiteral("unit"));
    m_unit->setStatusTip(tr("Set the units to be displayed"));
    m_unitLabel = new QLabel(tr("Convert to unit"));
    rangeForm->addRow(m_unitLabel, m_unit);
    axisLayout->addLayout(rangeForm);
    layout->addWidget(axis);

    m_setDefault = new QCheckBox(tr("Set as default sensor properties"));
    m_setDefault->setObjectName(QStringLiteral("setDefault"));
    // Only the constructor checks this box and setProperties never touches it, so the user's
    // choice holds for every curve later loaded into the same dialog.
    m_setDefault->setChecked(true);
    layout->addWidget(m_setDefault);
    layout->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    layout->addWidget(buttons);

    // Owned by this dialog and shown beside it, without modality, so that the curve
    // changes while the user picks.
    m_colorDialog = new QColorDialog(this);
    m_colorDialog->setOption(QColorDialog::DontUseNativeDialog);
    m_colorDialog->setModal(false);

    connect(m_colorButton, &QPushButton::clicked, this, &WidgetGraphProperties::openColorDialog);
    // Direct: a queued change could land after the chooser moved on to another curve.
    connect(m_colorDialog, &QColorDialog::currentColorChanged, this, &WidgetGraphProperties::setColor);
    // colorSelected comes from the chooser's Ok; acceptColor makes that colour the one a later
    // chooser cancel returns to.
    connect(m_colorDialog, &QColorDialog::colorSelected, this, &WidgetGraphProperties::acceptColor);
    connect(m_colorDialog, &QDialog::rejected, this, &WidgetGraphProperties::rejectColor);
    connect(m_lineWidth, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &WidgetGraphProperties::lineWidthChanged);
    connect(m_fill, &QCheckBox::toggled, this, &WidgetGraphProperties::fillChartChanged);
    connect(m_transparency, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &WidgetGraphProperties::transparencyChanged);
    connect(m_grid, &QCheckBox::toggled, this, &WidgetGraphProperties::showGridChanged);
    connect(m_lock, &QCheckBox::toggled, this, &WidgetGraphProperties::fixedRangeChanged);
    connect(m_autoRange, &QCheckBox::toggled, this, &WidgetGraphProperties::autoRangeChanged);
    connect(m_minimum, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &WidgetGraphProperties::minChanged);
    connect(m_maximum, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &WidgetGraphProperties::maxChanged);
    // clear() and addItems() in setProperties also fire this signal, but m_loading makes
    // unitChanged drop those calls.
    connect(m_unit, &QComboBox::currentTextChanged, this, &WidgetGraphProperties::unitChanged);
    connect(buttons, &QDialogButtonBox::accepted, this, &WidgetGraphProperties::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &WidgetGraphProperties::reject);
}

QColorDialog* WidgetGraphProperties::colorDialog() const
{
    return m_colorDialog.data();
}

void WidgetGraphProperties::setProperties(const TelemetryProperties& p, const QString& name)
{
    // The chooser and the preview belong to the curve loaded so far.
    closeColorDialog();
    // Only a curve whose preview was sent is restored. Key 0, 0 means the last load already ended
    // with Ok or Cancel, and these sent their own records.
    if (m_previewed && m_edited.key() != TelemetrySimplePair{0, 0})
        emit propertiesChanged(m_loaded);
    m_previewed = false;

    // Stays raised until all controls hold the new record, so the setValue and setChecked calls
    // below emit signals that the slots drop.
    m_loading = true;
    m_edited = p;
    m_loaded = p;
    m_returnColor = p.color;
    m_name = name;
    setWindowTitle(tr("Chart properties: %1").arg(name));

    m_lineWidth->setValue(p.lineWidth);
    m_fill->setChecked(p.fill);
    // Example: alpha 128 gives 128 / 255 * 100 ≈ 50.2, which the box's zero decimals show as 50.
    m_transparency->setValue(p.alpha / 255.0 * 100.0);
    m_transparency->setEnabled(p.fill);
    m_grid->setChecked(p.yGrid);
    m_lock->setChecked(p.lockY);
    m_autoRange->setChecked(p.autoRange);
    m_minimum->setValue(p.minimum);
    m_maximum->setValue(p.maximum);
    // The two boxes place no limits on each other, so a loaded range is shown as stored. The
    // kMinSpan rule applies only when the user edits.
    m_minimum->setEnabled(!p.autoRange);
    m_maximum->setEnabled(!p.autoRange);

    DatabaseManager* db = Config::db();
    SensorData row;
    // Without a database or a row for this parameter the list stays empty and m_unitIndex becomes
    // -1; the row's visibility is not changed.
    const bool hasRow = db && db->getSensorDataById(p.sensorId, quint8(p.param), row);
    m_unit->clear();
    if (hasRow) {
        const QStringList units = GetConvertList(row.unit);
        if (units.isEmpty()) {
            m_unit->setVisible(false);
            m_unitLabel->setVisible(false);
            m_unitIndex = -1;
        } else {
            m_unit->addItems(units);
            // A stored unit that is not in the list leaves the first entry selected, since
            // addItems on an empty box selects index 0. m_edited.unit keeps the stored text.
            const int current = m_unit->findText(p.unit);
            if (current >= 0)
                m_unit->setCurrentIndex(current);
            m_unit->setVisible(true);
            m_unitLabel->setVisible(true);
            m_unitIndex = m_unit->currentIndex();
        }
    } else {
        m_unitIndex = -1;
    }

    drawSwatch();
    m_loading = false;
}

void WidgetGraphProperties::setCancelRecord(const TelemetryProperties& p)
{
    // Only a record with the loaded key replaces it, so a call meant for another curve cannot
    // change what Cancel restores.
    if (p.key() == m_loaded.key())
        m_loaded = p;
}

void WidgetGraphProperties::drawSwatch()
{
    QPixmap swatch(64, 32);
    // An invalid colour is shown as black, the same fallback openColorDialog gives the chooser.
    swatch.fill(m_edited.color.isValid() ? m_edited.color : QColor(Qt::black));
    m_colorButton->setIcon(QIcon(swatch));
}

void WidgetGraphProperties::changed()
{
    // Tells setProperties that this curve's loaded record must be sent back before another curve
    // is loaded.
    m_previewed = true;
    emit propertiesChanged(m_edited);
}

void WidgetGraphProperties::openColorDialog()
{
    if (m_loading || !m_colorDialog)
        return;
    m_colorDialog->setCurrentColor(m_edited.color.isValid() ? m_edited.color : QColor(Qt::black));
    m_colorDialog->show();
    m_colorDialog->raise();
    m_colorDialog->activateWindow();
}

void WidgetGraphProperties::setColor(const QColor& color)
{
    // The background's colour would hide the curve: the curve keeps its colour.
    if (!color.isValid() || sameRgb(color, m_refusedColor) || color == m_edited.color)
        return;
    // Only a new, valid, allowed colour gets this far. During a load the swatch still updates, but
    // nothing is sent.
    m_edited.color = color;
    drawSwatch();
    if (!m_loading)
        changed();
}

void WidgetGraphProperties::acceptColor(const QColor& color)
{
    setColor(color);
    // If the chosen colour was refused, m_edited keeps its earlier colour, and that colour becomes
    // the return colour.
    m_returnColor = m_edited.color;
}

void WidgetGraphProperties::rejectColor()
{
    // Goes back to the colour from the load or from the chooser's last Ok. setColor sends it as a
    // change if it differs from the current colour.
    setColor(m_returnColor);
}

void WidgetGraphProperties::lineWidthChanged(double width)
{
    if (m_loading)
        return;
    m_edited.lineWidth = width;
    changed();
}

void WidgetGraphProperties::fillChartChanged(bool fill)
{
    if (m_loading)
        return;
    m_edited.fill = fill;
    m_transparency->setEnabled(fill);
    changed();
}

void WidgetGraphProperties::transparencyChanged(double percent)
{
    if (m_loading)
        return;
    // Example: 50% gives 127.5, which lround makes 128, and 100% gives 255. qBound keeps the
    // result inside one byte.
    m_edited.alpha = quint8(qBound(0L, std::lround(percent / 100.0 * 255.0), 255L));
    changed();
}

void WidgetGraphProperties::showGridChanged(bool show)
{
    if (m_loading)
        return;
    m_edited.yGrid = show;
    changed();
}

void WidgetGraphProperties::fixedRangeChanged(bool locked)
{
    if (m_loading)
        return;
    m_edited.lockY = locked;
    changed();
}

void WidgetGraphProperties::autoRangeChanged(bool automatic)
{
    if (m_loading)
        return;
    m_edited.autoRange = automatic;
    // Leaving the automatic range also resets the record's offset to 0.
    if (!automatic)
        m_edited.offset = 0;
    m_minimum->setEnabled(!automatic);
    m_maximum->setEnabled(!automatic);
    // Example: minimum 5 and maximum 5.05 give a span of 0.05 ≤ 0.1, so the maximum becomes 5.1.
    // The blocker keeps maxChanged from running on this write.
    if (!automatic && m_edited.maximum - m_edited.minimum <= kMinSpan) {
        m_edited.maximum = m_edited.minimum + kMinSpan;
        const QSignalBlocker blocker(m_maximum);
        m_maximum->setValue(m_edited.maximum);
    }
    changed();
}

void WidgetGraphProperties::minChanged(double value)
{
    if (m_loading)
        return;
    // A minimum within kMinSpan of the maximum is pushed down. Example: maximum 10 with 9.95 typed
    // gives minimum 9.9. The box is rewritten under a blocker so that minChanged is not entered
    // again.
    if (m_edited.maximum - value <= kMinSpan) {
        m_edited.minimum = m_edited.maximum - kMinSpan;
        const QSignalBlocker blocker(m_minimum);
        m_minimum->setValue(m_edited.minimum);
    } else {
        m_edited.minimum = value;
    }
    changed();
}

void WidgetGraphProperties::maxChanged(double value)
{
    if (m_loading)
        return;
    // Mirrors minChanged. Example: minimum 0 with 0.05 typed gives maximum 0.1.
    if (value - m_edited.minimum <= kMinSpan) {
        m_edited.maximum = m_edited.minimum + kMinSpan;
        const QSignalBlocker blocker(m_maximum);
        m_maximum->setValue(m_edited.maximum);
    } else {
        m_edited.maximum = value;
    }
    changed();
}

void WidgetGraphProperties::unitChanged(const QString& unit)
{
    if (m_loading)
        return;
    m_edited.unit = unit;
    m_unitIndex = m_unit->currentIndex();
    changed();
}

void WidgetGraphProperties::storeDefaults() const
{
    DatabaseManager* db = Config::db();
    SensorData row;
    // With no database or no row for the parameter, nothing is stored and nothing is reported.
    if (!db || !db->getSensorDataById(m_edited.sensorId, quint8(m_edited.param), row))
        return;
    // The default colour is stored fully opaque: the curve's alpha is dropped and 0xFF is put in
    // the top byte.
    row.defaultColor = 0xFF000000u | (m_edited.color.rgb() & 0x00FFFFFFu);
    // Equal limits: the next new curve of this parameter keeps the automatic range.
    row.defaultMin = m_edited.autoRange ? 0.0 : m_edited.minimum;
    row.defaultMax = m_edited.autoRange ? 0.0 : m_edited.maximum;
    // A unit the user did not change keeps the stored conversion.
    if (m_unitIndex >= 0 && !m_edited.unit.isEmpty() && m_edited.unit != m_loaded.unit)
        row.unitConversion = m_edited.unit;
    // A failed update is only logged; the dialog still closes.
    if (!db->updateSensorData(row))
        qWarning("Unable to store the display defaults of sensor %u parameter %d", row.id, int(row.param));
}

void WidgetGraphProperties::accept()
{
    if (m_setDefault->isChecked() && m_edited.key() != TelemetrySimplePair{0, 0})
        storeDefaults();
    // Emitted before the key is cleared, so the receiver still sees the curve's real key.
    emit propertiesChanged(m_edited);
    // With key 0, 0, later signals and the next setProperties treat the dialog as naming no curve.
    m_edited.sensorId = 0;
    m_edited.param = 0;
    m_previewed = false;
    QDialog::accept();
}

void WidgetGraphProperties::reject()
{
    if (m_edited.key() != TelemetrySimplePair{0, 0}) {
        // Sends the whole record as loaded, which undoes every preview, the colour included.
        m_edited = m_loaded;
        emit propertiesChanged(m_edited);
    }
    m_edited.sensorId = 0;
    m_edited.param = 0;
    m_previewed = false;
    QDialog::reject();
}

void WidgetGraphProperties::done(int result)
{
    // Runs for Ok, Cancel and closing the window, so the chooser never stays open after the
    // dialog.
    closeColorDialog();
    QDialog::done(result);
}

void WidgetGraphProperties::closeColorDialog()
{
    if (!m_colorDialog || !m_colorDialog->isVisible())
        return;
    // What the chooser shows stays: Ok keeps it, Cancel restores the loaded record anyway.
    const QSignalBlocker blocker(m_colorDialog.data());
    // With signals blocked, rejected does not reach rejectColor, which would otherwise send
    // m_returnColor as a new preview.
    m_colorDialog->reject();
}
