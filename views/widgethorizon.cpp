/*
 * Drives the QML attitude view from one roll and one pitch telemetry parameter. load or the
 * properties dialog sets the two pairs through setSensors. When the manager has telemetry,
 * setSensors turns the pairs into variables through sensorsUpdated, which then redraws at the
 * stored cursor. Cursor moves read both variables at the cursor time, new data shows their last
 * items, and a missing or NaN value levels the view. Dropping a sensor opens the properties dialog
 * instead of assigning the sensor.
 */
#include "widgethorizon.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

#include <cmath>

#include "kadrelresources.h"
#include "layoutjson.h"
#include "quickviewhost.h"
#include "sensormimedata.h"
#include "telemetrydata.h"
#include "widgethorizonproperties.h"
#include "widgetmanager.h"

namespace {

// Reads a two-element [id, param] array. A missing array or element leaves that field of *pair
// unchanged, so load keeps the current sensors for absent keys.
void readPair(const char* key, Vector<JsonKeyValue*>* members, TelemetrySimplePair* pair)
{
    Vector<JsonValue*>* array = Json::findArray(key, members);
    if (!array)
        return;
    if (const int32_t* id = Json::findInt(0, array))
        pair->sensorId = quint32(*id);
    if (const int32_t* param = Json::findInt(1, array))
        pair->param = *param;
}

} // namespace

WidgetHorizon::WidgetHorizon(QWidget* parent)
    : KadrelWidget<QQuickWidget>(parent)
{
    // The resources must be registered before the qrc view below is loaded.
    initKadrelResources();
    setAcceptDrops(true);
    setResizeMode(QQuickWidget::SizeRootObjectToView);
    m_host = new QuickViewHost(this, false);
    m_host->load(QUrl(QStringLiteral("qrc:///Qml/Qml/Horizon.qml")));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &WidgetHorizon::showContextMenu);
    // The view starts level until sensors and a cursor are known.
    clear();
}

WidgetHorizon::~WidgetHorizon() = default;

QObject* WidgetHorizon::rootItem() const
{
    return m_host->root();
}

void WidgetHorizon::connectManager(WidgetManager* manager)
{
    m_manager = manager;
    if (!manager)
        return;
    connect(manager, &WidgetManager::updateSensorsRequest, this, &WidgetHorizon::sensorsUpdated);
    connect(manager, &WidgetManager::valueAddedRequest, this, &WidgetHorizon::dataAdded);
    connect(manager, &WidgetManager::mouseOverTimestampRequest, this, &WidgetHorizon::mouseOverTimestampMoved);
}

ErrorCode WidgetHorizon::save(Json* writer, bool isExport)
{
    // An exported layout gets no entries from this widget, which matches the empty exportedKeys().
    if (isExport)
        return ERR_OK;
    LayoutJson::writePair(writer, "RollSensor", m_roll);
    LayoutJson::writePair(writer, "PitchSensor", m_pitch);
    return ERR_OK;
}

ErrorCode WidgetHorizon::load(Vector<JsonKeyValue*>* members)
{
    TelemetrySimplePair roll = m_roll;
    TelemetrySimplePair pitch = m_pitch;
    readPair("RollSensor", members, &roll);
    readPair("PitchSensor", members, &pitch);
    setSensors(roll, pitch);
    return ERR_OK;
}

void WidgetHorizon::setSensors(TelemetrySimplePair roll, TelemetrySimplePair pitch)
{
    m_roll = roll;
    m_pitch = pitch;
    // Without telemetry the variables are dropped and the view is levelled; otherwise the
    // variables are resolved from the current sensor list.
    if (m_manager && m_manager->getTelemetry()) {
        sensorsUpdated(m_manager->getTelemetry()->getConstData());
    } else {
        m_rollVar = nullptr;
        m_pitchVar = nullptr;
        clear();
    }
}

void WidgetHorizon::sensorsUpdated(const QVector<TelemetrySensor>* sensorsAvailable)
{
    // Reset first, so a sensor that is missing from the list leaves its variable null.
    m_rollVar = nullptr;
    m_pitchVar = nullptr;
    if (sensorsAvailable) {
        for (const TelemetrySensor& sensor : *sensorsAvailable) {
            if (sensor.getId() == m_roll.sensorId)
                m_rollVar = sensor.getConstVar(m_roll.param);
            if (sensor.getId() == m_pitch.sensorId)
                m_pitchVar = sensor.getConstVar(m_pitch.param);
        }
    }
    // overriden is true, so the needles are redrawn at the last cursor with the new variables.
    mouseOverTimestampMoved(long(m_cursor), true);
}

void WidgetHorizon::mouseOverTimestampMoved(long timestamp, bool overriden)
{
    m_cursor = timestamp;
    // Only an overriding move reads values; in every other case the view is levelled. Example:
    // timestamp 2500 ms reads both variables at 2.5 s with linear interpolation.
    if (m_host->root() && m_rollVar && m_pitchVar && overriden) {
        const double seconds = double(timestamp) / 1000.0;
        const double roll = m_rollVar->getRawDoubleAt(seconds, TelemetryVar::Linear);
        const double pitch = m_pitchVar->getRawDoubleAt(seconds, TelemetryVar::Linear);
        if (!std::isnan(roll) && !std::isnan(pitch)) {
            setAngles(roll, pitch);
            return;
        }
    }
    clear();
}

void WidgetHorizon::dataAdded(const QVector<TelemetrySensor>*)
{
    if (!m_rollVar || !m_pitchVar || !m_manager || !m_manager->getTelemetry() || !m_host->root())
        return;
    const TelemetryDataPackage* package = m_manager->getTelemetry()->getPackage();
    // Both parameters must be marked actual in the telemetry package; otherwise the view is left
    // as it is.
    if (!package->isTelemetryActual(m_rollVar->getSensorID(), uchar(m_rollVar->getParam()))
        || !package->isTelemetryActual(m_pitchVar->getSensorID(), uchar(m_pitchVar->getParam())))
        return;
    if (m_rollVar->isEmpty() || m_pitchVar->isEmpty())
        return;
    setAngles(m_rollVar->getConstItems()->last().getDouble(m_rollVar),
              m_pitchVar->getConstItems()->last().getDouble(m_pitchVar));
}

void WidgetHorizon::setAngles(double roll, double pitch)
{
    // Only finite angles reach the view.
    m_host->setRootProperty("rollDeg", std::isfinite(roll) ? roll : 0.0);
    m_host->setRootProperty("pitchDeg", std::isfinite(pitch) ? pitch : 0.0);
}

void WidgetHorizon::clear()
{
    setAngles(0.0, 0.0);
}

void WidgetHorizon::showContextMenu(QPoint point)
{
    // The menu is built on first use and reused afterwards.
    if (!m_menu) {
        m_menu = new QMenu(this);
        QAction* properties = m_menu->addAction(tr("Properties"));
        connect(properties, &QAction::triggered, this, &WidgetHorizon::openPropertiesWidnow);
    }
    m_menu->popup(mapToGlobal(point));
}

void WidgetHorizon::openPropertiesWidnow()
{
    auto* dialog = new WidgetHorizonProperties(this);
    // The dialog deletes itself when closed, which also ends its connection to setSensors.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (m_manager)
        dialog->setTelemetry(m_manager->getTelemetry());
    dialog->setSelectedSensors(m_roll, m_pitch);
    connect(dialog, &WidgetHorizonProperties::selectedSensorsChanged, this, &WidgetHorizon::setSensors);
    // open() shows the dialog window-modal and returns at once, so setSensors runs later through
    // the signal.
    dialog->open();
}

void WidgetHorizon::dragEnterEvent(QDragEnterEvent* event)
{
    // Uses the same test as dragMoveEvent, so an unsuitable drag is refused as soon as it enters.
    dragMoveEvent(event);
}

void WidgetHorizon::dragMoveEvent(QDragMoveEvent* event)
{
    if (SensorMimeData::hasSensor(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WidgetHorizon::dropEvent(QDropEvent* event)
{
    if (!SensorMimeData::hasSensor(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The dropped sensor is not read here; the dialog opens with the current roll and pitch pairs.
    openPropertiesWidnow();
}
