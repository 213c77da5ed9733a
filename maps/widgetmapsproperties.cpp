/*
 * Edits a MapProperties copy for the maps window: which latitude and longitude variables give the
 * position, whether to show only the last seconds of the route, and which value colours the line
 * through three stops. setProperties fills the combo boxes from the manager's telemetry data and
 * sets each widget with m_updating raised, so the handlers ignore those programmatic changes. Each
 * later user edit writes into m_properties at once and calls emitUpdate, so changes apply live.
 * Cancelling restores the copy taken when the dialog was filled (m_opening); cancelling a colour
 * dialog restores the colour that stop had when the dialog opened.
 */
#include "widgetmapsproperties.h"

#include "sensors.h"
#include "telemetrydata.h"
#include "widgetmanager.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Gives {0, 0} for a negative index (as when the combo is cleared) and for an item without a pair,
// such as the separator at index 1.
TelemetrySimplePair pairOf(const QComboBox* combo, int index)
{
    const QVariant data = combo->itemData(index);
    if (index < 0 || !data.canConvert<TelemetrySimplePair>())
        return TelemetrySimplePair{0, 0};
    return data.value<TelemetrySimplePair>();
}

// Only the low 16 bits of the sensor id are passed to ID_indextab; the result decides whether
// setGpsSensor fills in a validity pair.
bool isGpsLogger(quint32 sensorId)
{
    return ID_indextab(static_cast<unsigned short>(sensorId & 0xFFFF)) == 1;
}

// NaN becomes 0, and the value is clamped into int range before truncation so the conversion
// cannot overflow: 3.9 gives 3, -3.9 gives -3, 1e12 gives 2147483647.
int truncated(double v)
{
    if (std::isnan(v))
        return 0;
    return int(std::trunc(qBound(-2147483648.0, v, 2147483647.0)));
}

} // namespace

WidgetMapsProperties::WidgetMapsProperties(QWidget* parent)
    : QDialog(parent)
{
    // The meta types are registered before anything stores a TelemetrySimplePair in a QVariant,
    // and connectSignals runs after setupUI because it needs the widgets that setupUI creates.
    registerTelemetryMetaTypes();
    setWindowFlags(Qt::Dialog);
    setupUI();
    connectSignals();
}

void WidgetMapsProperties::setupUI()
{
    setWindowTitle(tr("Map properties"));
    setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QVBoxLayout(this);

    auto* position = new QGroupBox(tr("Position sensor"), this);
    auto* grid = new QGridLayout(position);
    m_latitude = new QComboBox(position);
    m_latitude->setMinimumWidth(80);
    m_latitude->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_longitude = new QComboBox(position);
    m_longitude->setMinimumWidth(80);
    m_longitude->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    grid->addWidget(new QLabel(tr("Latitude"), position), 0, 0);
    grid->addWidget(m_latitude, 0, 1);
    grid->setColumnStretch(2, 1);
    grid->addWidget(new QLabel(tr("Longitude"), position), 0, 3);
    grid->addWidget(m_longitude, 0, 4);
    m_restrict = new QCheckBox(tr("Restrict displayed route"), position);
    grid->addWidget(m_restrict, 1, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Display only last"), position), 1, 3);
    m_seconds = new QSpinBox(position);
    m_seconds->setRange(0, 999);
    m_seconds->setSuffix(QStringLiteral("s"));
    m_seconds->setAlignment(Qt::AlignRight);
    grid->addWidget(m_seconds, 1, 4);
    layout->addWidget(position);

    auto* line = new QGroupBox(tr("Line color"), this);
    auto* lineLayout = new QVBoxLayout(line);
    auto* row = new QHBoxLayout;
    m_lineColor = new QCheckBox(tr("Change line color"), line);
    row->addWidget(m_lineColor);
    row->addStretch();
    row->addWidget(new QLabel(tr("Sensor"), line));
    m_value = new QComboBox(line);
    m_value->setMinimumWidth(80);
    row->addWidget(m_value);
    lineLayout->addLayout(row);
    auto* stops = new QGridLayout;
    stops->addWidget(new QLabel(tr("Color"), line), 0, 0);
    stops->addWidget(new QLabel(tr("Value"), line), 1, 0);
    // The three stops sit in columns 2, 4 and 6, with stretch columns 1, 3 and 5 between them and
    // the row labels in column 0.
    for (int i = 0; i < 3; ++i) {
        stops->setColumnStretch(2 * i + 1, 1);
        m_colorButtons[i] = new QPushButton(line);
        m_colorButtons[i]->setMinimumHeight(20);
        stops->addWidget(m_colorButtons[i], 0, 2 * i + 2);
        m_valueBoxes[i] = new QSpinBox(line);
        m_valueBoxes[i]->setRange(-1000000, 1000000);
        m_valueBoxes[i]->setMinimumWidth(100);
        m_valueBoxes[i]->setAlignment(Qt::AlignRight);
        // Routes key presses through eventFilter so that the keypad Enter key commits the typed
        // value.
        m_valueBoxes[i]->installEventFilter(this);
        stops->addWidget(m_valueBoxes[i], 1, 2 * i + 2);
    }
    lineLayout->addLayout(stops);
    layout->addWidget(line);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &WidgetMapsProperties::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &WidgetMapsProperties::reject);
    layout->addWidget(buttons);
    // SetFixedSize makes the dialog follow its contents as the combo boxes adjust to their item
    // texts.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void WidgetMapsProperties::connectSignals()
{
    connect(m_latitude, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &WidgetMapsProperties::setLatitudeSensor);
    connect(m_longitude, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &WidgetMapsProperties::setLongitudeSensor);
    // Every handler returns early while m_updating is set, so setProperties can set widgets
    // without writing back into m_properties or emitting.
    connect(m_restrict, &QCheckBox::toggled, this, [this](bool checked) {
        if (m_updating)
            return;
        m_seconds->setEnabled(checked);
        m_properties.restrictRoute = checked;
        emitUpdate();
    });
    connect(m_seconds, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int value) {
        if (m_updating)
            return;
        // The spin box counts seconds and the property holds milliseconds: 30 becomes 30000.
        m_properties.restrictedTime = value * 1000;
        emitUpdate();
    });
    connect(m_value, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &WidgetMapsProperties::setAltitudeSensor);
    connect(m_lineColor, &QCheckBox::toggled, this, [this](bool checked) {
        if (m_updating)
            return;
        m_properties.customLineColor = checked;
        // updateColorButtons reads the checkbox state, so it must run after the checkbox has
        // changed.
        updateColorButtons(m_properties);
        emitUpdate();
    });
    connect(m_colorButtons[0], &QPushButton::clicked, this, &WidgetMapsProperties::openMinColorDialog);
    connect(m_colorButtons[1], &QPushButton::clicked, this, &WidgetMapsProperties::openMidColorDialog);
    connect(m_colorButtons[2], &QPushButton::clicked, this, &WidgetMapsProperties::openMaxColorDialog);
    connect(m_valueBoxes[0], &QSpinBox::editingFinished, this, &WidgetMapsProperties::setMinColorValue);
    connect(m_valueBoxes[1], &QSpinBox::editingFinished, this, &WidgetMapsProperties::setMidColorValue);
    connect(m_valueBoxes[2], &QSpinBox::editingFinished, this, &WidgetMapsProperties::setMaxColorValue);
}

const TelemetryVar* WidgetMapsProperties::valueParameter() const
{
    // Returns null without a manager or telemetry; otherwise the variable is looked up in the
    // current package by the chosen value pair.
    if (!m_manager || !m_manager->getTelemetry())
        return nullptr;
    return m_manager->getTelemetry()->getPackage()->getConstParamById(m_properties.value);
}

void WidgetMapsProperties::setUnitSuffix()
{
    if (const TelemetryVar* var = valueParameter())
        for (QSpinBox* box : m_valueBoxes)
            box->setSuffix(QStringLiteral(" ") + var->getUnit());
}

void WidgetMapsProperties::setProperties(const MapProperties& properties)
{
    m_updating = true;
    m_properties = properties;
    // The snapshot that reject restores.
    m_opening = properties;
    const QVector<TelemetrySensor>* sensors =
        m_manager && m_manager->getTelemetry() ? m_manager->getTelemetry()->getConstData() : nullptr;
    fillCombobox(sensors, m_latitude, Latitude);
    fillCombobox(sensors, m_longitude, Longitude);
    fillCombobox(sensors, m_value, Value);

    // An index above 0 means a sensor was picked; the route limit is offered only when both
    // coordinates are set.
    m_restrict->setEnabled(m_latitude->currentIndex() > 0 && m_longitude->currentIndex() > 0);
    m_restrict->setChecked(properties.restrictRoute);
    m_seconds->setEnabled(m_restrict->isEnabled() && m_restrict->isChecked());
    // Milliseconds are shown as whole seconds within the spin box range: 1500000 gives 1500, shown
    // as 999.
    m_seconds->setValue(qBound(0, properties.restrictedTime / 1000, 999));
    m_lineColor->setEnabled(m_value->currentIndex() > 0);
    m_lineColor->setChecked(properties.customLineColor);
    for (int i = 0; i < 3; ++i) {
        if (m_colorDialogs[i])
            m_colorDialogs[i]->setCurrentColor(stopColor(i));
    }
    // When the value variable cannot be found, the stop boxes keep their previous numbers and
    // units.
    if (valueParameter()) {
        for (int i = 0; i < 3; ++i)
            m_valueBoxes[i]->setValue(stopValue(i));
        setUnitSuffix();
    }
    updateColorButtons(properties);
    m_updating = false;
}

// Rebuilds one combo with signals blocked: index 0 is "Not set", index 1 is a separator, and
// matching variables follow. Latitude takes type 9 variables with isGPSLat set, longitude type 9
// without it, and the value combo any type except 9 and 16. The last item equal to the stored pair
// is selected; if none matches, "Not set" is shown while m_properties keeps its old pair.
void WidgetMapsProperties::fillCombobox(const QVector<TelemetrySensor>* sensors, QComboBox* combo, Sensor kind)
{
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItem(tr("Not set"), QVariant::fromValue(TelemetrySimplePair{0, 0}));
    combo->insertSeparator(1);
    const TelemetrySimplePair current =
        kind == Latitude ? m_properties.latitude : (kind == Longitude ? m_properties.longitude : m_properties.value);
    int chosen = 0;
    if (sensors) {
        for (const TelemetrySensor& sensor : *sensors) {
            for (const TelemetryVar& var : *sensor.getConstVariables()) {
                const int type = var.getType();
                const bool fits = kind == Latitude    ? type == 9 && var.isGPSLat()
                                  : kind == Longitude ? type == 9 && !var.isGPSLat()
                                                      : type != 9 && type != 16;
                if (!fits)
                    continue;
                const TelemetrySimplePair pair{sensor.getId(), var.getParam()};
                combo->addItem(QStringLiteral("%1: %2").arg(sensor.getName(), var.getName()), QVariant::fromValue(pair));
                if (pair == current && current != TelemetrySimplePair{0, 0})
                    chosen = combo->count() - 1;
            }
        }
    }
    combo->setCurrentIndex(chosen);
}

void WidgetMapsProperties::setLatitudeSensor(int comboIndex)
{
    if (m_updating)
        return;
    setGpsSensor(comboIndex, true);
}

void WidgetMapsProperties::setLongitudeSensor(int comboIndex)
{
    if (m_updating)
        return;
    setGpsSensor(comboIndex, false);
}

// Clearing one coordinate also unchecks and disables the route limit, with the checkbox blocked so
// its handler does not emit. When the chosen sensor differs from the other coordinate's sensor,
// the other combo jumps to its first item from that sensor. Picking "Not set" (sensor 0) therefore
// also moves the other combo to "Not set".
void WidgetMapsProperties::setGpsSensor(int comboIndex, bool latitudeChosen)
{
    QComboBox* own = latitudeChosen ? m_latitude : m_longitude;
    QComboBox* other = latitudeChosen ? m_longitude : m_latitude;
    TelemetrySimplePair& mine = latitudeChosen ? m_properties.latitude : m_properties.longitude;
    const TelemetrySimplePair& theirs = latitudeChosen ? m_properties.longitude : m_properties.latitude;
    mine = pairOf(own, comboIndex);

    if (mine == TelemetrySimplePair{0, 0}) {
        const QSignalBlocker blocker(m_restrict);
        m_restrict->setChecked(false);
        m_restrict->setEnabled(false);
        m_properties.restrictRoute = false;
    } else {
        m_restrict->setEnabled(true);
    }
    m_seconds->setEnabled(m_restrict->isEnabled() && m_restrict->isChecked());

    if (mine.sensorId != theirs.sensorId) {
        // The dialog's own signals are blocked while the other combo is switched, and its
        // currentIndexChanged re-enters this method. The nested call stores its pair but stops
        // here or at the next check, so only the outer call emits.
        if (signalsBlocked())
            return;
        blockSignals(true);
        for (int i = 0; i < other->count(); ++i) {
            if (other->itemData(i).canConvert<TelemetrySimplePair>() && pairOf(other, i).sensorId == mine.sensorId) {
                other->setCurrentIndex(i);
                break;
            }
        }
        blockSignals(false);
    }
    if (!signalsBlocked()) {
        // A validity pair with parameter 4 is set only for a nonzero sensor that isGpsLogger
        // accepts; otherwise it is cleared.
        m_properties.validity = isGpsLogger(mine.sensorId) && mine.sensorId != 0 ? TelemetrySimplePair{mine.sensorId, 4}
                                                                               : TelemetrySimplePair{0, 0};
        emitUpdate();
    }
}

// Picking a value enables the line colour and presets the stops from the variable's range. "Not
// set" unchecks the colour option with the checkbox blocked, so only this method emits.
void WidgetMapsProperties::setAltitudeSensor(int comboIndex)
{
    if (m_updating)
        return;
    m_properties.value = pairOf(m_value, comboIndex);
    if (m_properties.value != TelemetrySimplePair{0, 0}) {
        m_lineColor->setEnabled(true);
        presetColorSpinboxes();
    } else {
        const QSignalBlocker blocker(m_lineColor);
        m_lineColor->setChecked(false);
        m_lineColor->setEnabled(false);
        m_properties.customLineColor = false;
    }
    updateColorButtons(m_properties);
    emitUpdate();
}

void WidgetMapsProperties::presetColorSpinboxes()
{
    const TelemetryVar* var = valueParameter();
    if (!var)
        return;
    m_properties.minValue = truncated(var->getMinDouble());
    m_properties.maxValue = truncated(var->getMaxDouble());
    // The sum is taken in 64 bits so that extreme stops cannot overflow: a minimum of -10 and a
    // maximum of 31 give a midpoint of 10.
    m_properties.midValue = int((qint64(m_properties.minValue) + m_properties.maxValue) / 2);
    setUnitSuffix();
    // setValue fires valueChanged, but the stop handlers listen only to editingFinished, so no
    // extra update is sent here.
    for (int i = 0; i < 3; ++i)
        m_valueBoxes[i]->setValue(stopValue(i));
}

// The stops are editable only when the colour option is both checked and enabled. Disabled stops
// are drawn at half alpha so their colours stay visible but faded.
void WidgetMapsProperties::updateColorButtons(const MapProperties& properties)
{
    const bool enabled = m_lineColor->isChecked() && m_lineColor->isEnabled();
    const QColor colors[3] = {properties.minColor, properties.midColor, properties.maxColor};
    for (int i = 0; i < 3; ++i) {
        m_colorButtons[i]->setEnabled(enabled);
        m_valueBoxes[i]->setEnabled(enabled);
        QColor c = colors[i];
        c.setAlpha(enabled ? 255 : 127);
        m_colorButtons[i]->setStyleSheet(
            QStringLiteral("background-color: %1; border-style: none;").arg(c.name(QColor::HexArgb)));
    }
}

// Stop 0 is the minimum, stop 1 the midpoint and any other stop the maximum; the returned
// reference lets callers write through.
QColor& WidgetMapsProperties::stopColor(int stop)
{
    return stop == 0 ? m_properties.minColor : (stop == 1 ? m_properties.midColor : m_properties.maxColor);
}

int& WidgetMapsProperties::stopValue(int stop)
{
    return stop == 0 ? m_properties.minValue : (stop == 1 ? m_properties.midValue : m_properties.maxValue);
}

void WidgetMapsProperties::openColorDialog(int stop)
{
    // Saved so that cancelling the colour dialog can restore this stop.
    m_remembered[stop] = stopColor(stop);
    // Made on first use (a colour dialog is costly to build), then kept.
    if (!m_colorDialogs[stop]) {
        auto* dialog = new QColorDialog(stopColor(stop), this);
        dialog->setOption(QColorDialog::DontUseNativeDialog);
        connect(dialog, &QColorDialog::currentColorChanged, this, [this, stop](const QColor& c) { setStopColor(stop, c); });
        connect(dialog, &QColorDialog::rejected, this, &WidgetMapsProperties::rejectColor);
        m_colorDialogs[stop] = dialog;
    }
    // The kept dialog is set to the stop's current colour again, because the colour may have
    // changed since it last closed.
    m_colorDialogs[stop]->setCurrentColor(stopColor(stop));
    m_colorDialogs[stop]->show();
}

void WidgetMapsProperties::setStopColor(int stop, const QColor& color)
{
    // Invalid colours are ignored.
    if (m_updating || !color.isValid())
        return;
    stopColor(stop) = color;
    updateColorButtons(m_properties);
    emitUpdate();
}

// Restores the remembered colour of whichever dialog sent the rejection. m_updating is cleared for
// the call so setStopColor is not skipped, then put back.
void WidgetMapsProperties::rejectColor()
{
    for (int i = 0; i < 3; ++i) {
        if (sender() == m_colorDialogs[i]) {
            const bool updating = m_updating;
            m_updating = false;
            setStopColor(i, m_remembered[i]);
            m_updating = updating;
        }
    }
}

// The stops are kept in order min ≤ mid ≤ max. A value past its neighbour snaps the box back to
// the neighbour and stores nothing: with min 0 and mid 50, typing 70 shows 50 while minValue stays
// 0.
void WidgetMapsProperties::setMinColorValue()
{
    if (m_updating)
        return;
    const int v = m_valueBoxes[0]->value();
    if (v > m_properties.midValue) {
        m_valueBoxes[0]->setValue(m_properties.midValue);
    } else if (v != m_properties.minValue) {
        m_properties.minValue = v;
        emitUpdate();
    }
}

void WidgetMapsProperties::setMidColorValue()
{
    if (m_updating)
        return;
    const int v = m_valueBoxes[1]->value();
    if (v > m_properties.maxValue) {
        m_valueBoxes[1]->setValue(m_properties.maxValue);
    } else if (v < m_properties.minValue) {
        m_valueBoxes[1]->setValue(m_properties.minValue);
    } else if (v != m_properties.midValue) {
        m_properties.midValue = v;
        emitUpdate();
    }
}

void WidgetMapsProperties::setMaxColorValue()
{
    if (m_updating)
        return;
    const int v = m_valueBoxes[2]->value();
    if (v < m_properties.midValue) {
        m_valueBoxes[2]->setValue(m_properties.midValue);
    } else if (v != m_properties.maxValue) {
        m_properties.maxValue = v;
        emitUpdate();
    }
}

bool WidgetMapsProperties::eventFilter(QObject* object, QEvent* event)
{
    // Qt::Key_Enter is the keypad key. The box commits its value and focus moves to the dialog;
    // returning true stops the key there, so the default Ok button is not pressed.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter) {
        if (auto* box = qobject_cast<QSpinBox*>(object)) {
            emit box->editingFinished();
            setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(object, event);
}

void WidgetMapsProperties::sensorsChanged()
{
    // Only the unit suffixes are refreshed; the combo contents stay as setProperties built them.
    setUnitSuffix();
}

void WidgetMapsProperties::accept()
{
    // The edits were already sent as they were made, so accepting only closes the dialog.
    QDialog::accept();
}

void WidgetMapsProperties::reject()
{
    // Restores the values from when the dialog was filled, reporting them only if something
    // changed.
    if (m_properties != m_opening) {
        m_properties = m_opening;
        emitUpdate();
    }
    QDialog::reject();
}
