/*
 * Builds the KML export dialog: a form of three combo boxes, each listing every parameter of every
 * sensor from the widget manager's telemetry, with the first parameter that fitsKind accepts for
 * that box's kind made current. Each item carries the sensor id and parameter number as a
 * TelemetrySimplePair, which getSelectedParam reads back. Ok starts enabled only if all three
 * boxes got a proposal. After any index change, checkEnabled enables it whenever all three boxes
 * have a current item.
 */
#include "dialogkmlexport.h"

#include "sensors.h"
#include "telemetrydata.h"
#include "widgetmanager.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Latitude and longitude both need type 9 and are told apart by isGPSLat. Altitude on a sensor
// whose low id passes ID_IsTRAKON is chosen by parameter number 6 or 9 alone. Any other altitude
// needs raw unit "m" and a name containing one of the words in any case, e.g. "Altitude" matches
// "alti".
bool fitsKind(const TelemetrySensor& sensor, const TelemetryVar& var, int kind)
{
    switch (kind) {
    case DialogKMLExport::KindLatitude:
        return var.getType() == 9 && var.isGPSLat();
    case DialogKMLExport::KindLongitude:
        return var.getType() == 9 && !var.isGPSLat();
    case DialogKMLExport::KindAltitude: {
        if (ID_IsTRAKON(sensor.getIdLow()))
            return var.getParam() == 6 || var.getParam() == 9;
        if (var.getRawUnit() != QLatin1String("m"))
            return false;
        const QString name = var.getName();
        for (const char* word : {"alti", "hoehe", "vyska", "alt."})
            if (name.contains(QLatin1String(word), Qt::CaseInsensitive))
                return true;
        return false;
    }
    default:
        return false;
    }
}

} // namespace

DialogKMLExport::DialogKMLExport(WidgetManager* manager, QWidget* parent)
    : QDialog(parent)
{
    // Runs before fillCombobox stores TelemetrySimplePair values as item data.
    registerTelemetryMetaTypes();
    setObjectName(QStringLiteral("DialogKMLExport"));
    resize(400, 288);
    setWindowTitle(tr("KML Export Properties"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto* group = new QGroupBox(tr("Coordinate properties"), this);
    group->setObjectName(QStringLiteral("groupBox"));
    auto* form = new QFormLayout(group);
    form->setObjectName(QStringLiteral("formLayout"));
    // The texts are only marked here and translated by tr in the loop; the object names keep each
    // widget findable by name.
    const char* labels[3] = {QT_TR_NOOP("GPS Latitude"), QT_TR_NOOP("GPS Longitude"), QT_TR_NOOP("Altitude")};
    const char* labelNames[3] = {"label", "label_2", "label_3"};
    const char* comboNames[3] = {"comboLat", "comboLon", "comboAlt"};
    QComboBox* combos[3];
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(tr(labels[i]), group);
        label->setObjectName(QLatin1String(labelNames[i]));
        combos[i] = new QComboBox(group);
        combos[i]->setObjectName(QLatin1String(comboNames[i]));
        form->addRow(label, combos[i]);
    }
    m_lat = combos[0];
    m_lon = combos[1];
    m_alt = combos[2];
    layout->addWidget(group);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Without a manager or telemetry, sensors stays null, every box stays empty and Ok starts
    // disabled.
    const QVector<TelemetrySensor>* sensors =
        manager && manager->getTelemetry() ? manager->getTelemetry()->getConstData() : nullptr;
    bool allPicked = true;
    // Each box is filled before its signal is connected, so index changes made while filling do
    // not reach checkEnabled. Putting fillCombobox first in the && makes it run for every kind
    // even after one fails.
    for (int kind : {int(KindAltitude), int(KindLatitude), int(KindLongitude)}) {
        QComboBox* box = combo(kind);
        allPicked = fillCombobox(sensors, box, kind) && allPicked;
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DialogKMLExport::checkEnabled);
    }
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(allPicked);
}

// Any value other than the three kinds gives null, which getSelectedParam checks for.
QComboBox* DialogKMLExport::combo(int kind) const
{
    switch (kind) {
    case KindLatitude:
        return m_lat;
    case KindLongitude:
        return m_lon;
    case KindAltitude:
        return m_alt;
    default:
        return nullptr;
    }
}

// A null or empty variable gets the cancel icon; otherwise only the variable's type number picks
// the icon.
QIcon DialogKMLExport::getIcon(const TelemetryVar* var) const
{
    if (!var || var->isEmpty())
        return QIcon(QStringLiteral(":/Icons/Program/Resources/cancel16x16.png"));
    if (var->getType() == 9)
        return QIcon(QStringLiteral(":/Icons/Program/Resources/globe16x16.png"));
    if (var->getType() == 5)
        return QIcon(QStringLiteral(":/Icons/Program/Resources/clock16x16.png"));
    return QIcon(QStringLiteral(":/Icons/Program/Resources/chart16x16.png"));
}

// Item text is the sensor prefix, the parameter number right-aligned to width 2, then name and
// unit, or "Param" when unnamed. For example, sensor "GPS", parameter 3, name "Alt", unit "m"
// gives "GPS:  3. Alt\t[m]". Only the first fitting item is made current.
bool DialogKMLExport::fillCombobox(const QVector<TelemetrySensor>* sensors, QComboBox* box, int kind)
{
    bool picked = false;
    if (!sensors)
        return false;
    for (int s = 0; s < sensors->size(); ++s) {
        const TelemetrySensor& sensor = sensors->at(s);
        const QString prefix = sensor.getName().isEmpty() ? QString() : sensor.getName() + QStringLiteral(": ");
        for (const TelemetryVar& var : *sensor.getConstVariables()) {
            const QString number = QStringLiteral("%1").arg(var.getParam(), 2, 10, QLatin1Char(' '));
            const QString text = var.getName().isEmpty()
                                     ? tr("%1%2. Param").arg(prefix, number)
                                     : tr("%1%2. %3\t[%4]").arg(prefix, number, var.getName(), var.getRawUnit());
            box->addItem(getIcon(&var), text, QVariant::fromValue(TelemetrySimplePair{sensor.getId(), var.getParam()}));
            if (!picked && fitsKind(sensor, var, kind)) {
                box->setCurrentIndex(box->count() - 1);
                picked = true;
            }
        }
        // Separators go between sensors, never after the last one.
        if (s + 1 < sensors->size())
            box->insertSeparator(box->count());
    }
    return picked;
}

TelemetrySimplePair DialogKMLExport::getSelectedParam(int kind) const
{
    const QComboBox* box = combo(kind);
    if (!box)
        return TelemetrySimplePair{0, 0};
    // An empty box has current index -1 and invalid data, so it also yields (0, 0).
    const QVariant data = box->currentData();
    if (!data.canConvert<TelemetrySimplePair>())
        return TelemetrySimplePair{0, 0};
    return data.value<TelemetrySimplePair>();
}

void DialogKMLExport::checkEnabled()
{
    // Any current item counts, whether or not it was the proposed one.
    m_buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(m_lat->currentIndex() >= 0 && m_lon->currentIndex() >= 0 && m_alt->currentIndex() >= 0);
}
