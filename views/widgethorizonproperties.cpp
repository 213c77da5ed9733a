/*
 * Lets the user pick a roll and a pitch parameter for the horizon display in a modal dialog with
 * two combo boxes. Each box starts with "Not set", stored as the pair (0, 0), and a separator.
 * setSelectedSensors then appends every integer-typed parameter of the attached telemetry and
 * selects the entries that match the given pairs. setTelemetry must come before setSelectedSensors
 * for any parameters to be listed. On OK, accept reads both boxes and emits selectedSensorsChanged
 * only when a choice differs from the pairs last passed in.
 */
#include "widgethorizonproperties.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "telemetrydata.h"

namespace {

// A box with no current item, or whose data does not hold a TelemetrySimplePair, reads as (0, 0),
// the same value "Not set" stores.
TelemetrySimplePair pairOf(const QComboBox* box)
{
    const QVariant data = box->currentData();
    if (!data.canConvert<TelemetrySimplePair>())
        return TelemetrySimplePair{0, 0};
    return data.value<TelemetrySimplePair>();
}

// Only the five integer widths from 8 to 40 bits count. Parameters of any other type are left out
// of both lists.
bool isNumeric(const TelemetryVar& var)
{
    switch (var.getType()) {
    case TelemetryItem::TypeInt8:
    case TelemetryItem::TypeInt16:
    case TelemetryItem::TypeInt24:
    case TelemetryItem::TypeInt32:
    case TelemetryItem::TypeInt40:
        return true;
    default:
        return false;
    }
}

} // namespace

WidgetHorizonProperties::WidgetHorizonProperties(QWidget* parent)
    : QDialog(parent)
{
    // Runs before any combo box stores a TelemetrySimplePair inside a QVariant, including the "Not
    // set" entries added a few lines below.
    registerTelemetryMetaTypes();
    setWindowTitle(tr("Horizon properties"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    // With a fixed-size constraint the dialog follows its contents, so the adjustSize after each
    // refill shrinks or grows it to the new lists.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* group = new QGroupBox(tr("Selected sensors"), this);
    auto* form = new QFormLayout(group);
    m_rollBox = new QComboBox(group);
    m_pitchBox = new QComboBox(group);
    auto* rollLabel = new QLabel(tr("Roll"), group);
    rollLabel->setBuddy(m_rollBox);
    auto* pitchLabel = new QLabel(tr("Pitch"), group);
    pitchLabel->setBuddy(m_pitchBox);
    form->addRow(rollLabel, m_rollBox);
    form->addRow(pitchLabel, m_pitchBox);
    initCombobox(m_rollBox);
    initCombobox(m_pitchBox);
    layout->addWidget(group);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &WidgetHorizonProperties::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    adjustSize();
}

void WidgetHorizonProperties::initCombobox(QComboBox* box)
{
    box->addItem(tr("Not set"), QVariant::fromValue(TelemetrySimplePair{0, 0}));
    box->insertSeparator(box->count());
}

// Clears and refills both boxes, so it can be called again whenever the log changes. If no pair
// matches an entry, the current index stays on "Not set". For example, roll (3, 2) selects the
// entry of sensor 3, parameter 2 in the roll box only.
void WidgetHorizonProperties::setSelectedSensors(const TelemetrySimplePair& roll, const TelemetrySimplePair& pitch)
{
    m_roll = roll;
    m_pitch = pitch;
    m_rollBox->clear();
    m_pitchBox->clear();
    initCombobox(m_rollBox);
    initCombobox(m_pitchBox);
    if (m_telemetry) {
        for (const TelemetrySensor& sensor : *m_telemetry->getConstData()) {
            for (const TelemetryVar& var : *sensor.getConstVariables()) {
                if (!isNumeric(var))
                    continue;
                const TelemetrySimplePair pair{sensor.getId(), var.getParam()};
                const QString text = QStringLiteral("%1: %2").arg(sensor.getName(), var.getName());
                for (QComboBox* box : {m_rollBox, m_pitchBox}) {
                    box->addItem(text, QVariant::fromValue(pair));
                    if (pair == (box == m_rollBox ? m_roll : m_pitch))
                        box->setCurrentIndex(box->count() - 1);
                }
            }
        }
    }
    adjustSize();
}

// The stored pairs are not updated here, so a later accept compares against the values from the
// last setSelectedSensors call.
void WidgetHorizonProperties::accept()
{
    const TelemetrySimplePair roll = pairOf(m_rollBox);
    const TelemetrySimplePair pitch = pairOf(m_pitchBox);
    if (roll != m_roll || pitch != m_pitch)
        emit selectedSensorsChanged(roll, pitch);
    QDialog::accept();
}
