/*
 * Drives a QML round gauge through a QuickViewHost. The host loads the Dial view and passes on
 * drops, menu requests and focus, and this class writes the view's root properties. The chosen
 * sensor id and parameter are resolved to a TelemetryVar on each sensor update. dataAdded then
 * pushes either that variable's name, unit, range and newest value, or fixed values when nothing
 * is resolved. Cursor moves from the manager replace the shown value, except hover moves while
 * latest values are on. Display settings come from a layout entry or from the modal properties
 * dialog, which sends each change as it is made.
 */
#include "widgetdial.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QStyle>

#include <cmath>

#include "imath.h"
#include "latestvaluesmenu.h"
#include "layoutjson.h"
#include "quickviewhost.h"
#include "telemetrydata.h"
#include "viewslog.h"
#include "widgetdialproperties.h"
#include "widgetmanager.h"

namespace {

// Returns the fallback for NaN or an infinity, e.g. finiteOr(inf, 0.0) is 0.0, so range limits
// kept in m_properties and written to a layout stay finite numbers.
double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

} // namespace

WidgetDial::WidgetDial(QWidget* parent)
    : KadrelWidget<QQuickWidget>(parent)
{
    QuickViewHost::prepareSensorView(this);

    m_host = new QuickViewHost(this, true);
    connect(m_host, &QuickViewHost::sensorDropped, this, &WidgetDial::sensorDropped);
    connect(m_host, &QuickViewHost::popupMenu, this, &WidgetDial::popupMenu);
    connect(m_host, &QuickViewHost::setFocus, this, &WidgetDial::setFocus);
    // Every method that writes view properties first checks m_host->root() and does nothing while
    // it is null.
    m_host->load(QUrl(QStringLiteral("qrc:///Qml/Qml/Dial.qml")));
}

WidgetDial::~WidgetDial() = default;

QObject* WidgetDial::rootItem() const
{
    return m_host->root();
}

void WidgetDial::connectManager(WidgetManager* manager)
{
    // Stored even when null, so a null manager also detaches currentSensors() and setFocus() from
    // any earlier manager.
    m_manager = manager;
    if (!manager)
        return;
    connect(manager, &WidgetManager::updateSensorsRequest, this, &WidgetDial::sensorsUpdated);
    connect(manager, &WidgetManager::valueAddedRequest, this, &WidgetDial::dataAdded);
    connect(manager, &WidgetManager::mouseOverTimestampRequest, this, &WidgetDial::mouseOverTimestampMoved);
}

const QVector<TelemetrySensor>* WidgetDial::currentSensors() const
{
    // Null when there is no manager or no telemetry; sensorsUpdated then leaves m_var null and the
    // dial shows its empty state.
    if (!m_manager || !m_manager->getTelemetry())
        return nullptr;
    return m_manager->getTelemetry()->getConstData();
}

int32_t WidgetDial::hundredths(double value)
{
    // Layout form of a range limit, e.g. 12.34 becomes 1234, which load() divides by 100 again.
    return roundToInt32(value * 100.0);
}

ErrorCode WidgetDial::save(Json* writer, bool isExport)
{
    // An exported layout carries no keys of this window, matching the empty exportedKeys().
    if (isExport)
        return ERR_OK;
    LayoutJson::writeInt(writer, "Sensor", int32_t(m_sensorId));
    LayoutJson::writeInt(writer, "Param", m_param);
    writer->openObjectVar("Props");
    // Element order here is the index order load() reads: 0 auto range, 1 minimum, 2 maximum, 3
    // latest values.
    writer->openArray();
    writer->addInt(m_properties.autoRange ? 1 : 0);
    writer->addInt(hundredths(m_properties.minimum));
    writer->addInt(hundredths(m_properties.maximum));
    writer->addInt(m_properties.latestValues ? 1 : 0);
    writer->closeArray();
    writer->closeObjectVar();
    return ERR_OK;
}

ErrorCode WidgetDial::load(Vector<JsonKeyValue*>* members)
{
    const int32_t* sensor = Json::findInt("Sensor", members);
    const int32_t* param = Json::findInt("Param", members);
    // An entry without both "Sensor" and "Param" is ignored as a whole, and the current settings
    // stay.
    if (!sensor || !param)
        return ERR_OK;
    // The unsigned cast undoes save()'s signed cast, so ids above 0x7FFFFFFF survive the round
    // trip.
    m_sensorId = quint32(*sensor);
    m_param = *param;
    // Missing array elements leave the matching setting as it was.
    if (Vector<JsonValue*>* props = Json::findArray("Props", members)) {
        if (const int32_t* v = Json::findInt(0, props))
            m_properties.autoRange = *v != 0;
        if (const int32_t* v = Json::findInt(1, props))
            m_properties.minimum = *v / 100.0;
        if (const int32_t* v = Json::findInt(2, props))
            m_properties.maximum = *v / 100.0;
        if (const int32_t* v = Json::findInt(3, props))
            m_properties.latestValues = *v != 0;
    }
    // Resolving comes before setSensorLoaded so the view already holds the variable's values when
    // it is told a sensor is loaded; a 0/0 pair counts as no sensor.
    sensorsUpdated(currentSensors());
    setSensorLoaded(m_sensorId != 0 || m_param != 0, true);
    return ERR_OK;
}

void WidgetDial::sensorsUpdated(const QVector<TelemetrySensor>* sensorsAvailable)
{
    // Cleared first so a sensor missing from the new list leaves no pointer into an old list; the
    // first sensor with the id wins.
    m_var = nullptr;
    if (sensorsAvailable) {
        for (const TelemetrySensor& sensor : *sensorsAvailable) {
            if (sensor.getId() == m_sensorId) {
                m_var = sensor.getConstVar(m_param);
                break;
            }
        }
    }
    dataAdded(sensorsAvailable);
}

void WidgetDial::setNumber(const char* name, double value)
{
    if (std::isfinite(value))
        m_host->setRootProperty(name, value);
}

// The list argument is unused; everything comes from m_var and m_properties. Without a resolved
// variable and with a manual range, the needle rests mid-range, e.g. 10 and 30 give 20. Halving
// each limit before adding keeps the sum finite near the limits of double.
void WidgetDial::dataAdded(const QVector<TelemetrySensor>*)
{
    if (!m_host->root())
        return;
    if (m_var && !m_var->isEmpty()) {
        m_host->setRootProperty("name", m_var->getName());
        m_host->setRootProperty("unit", m_var->getUnit());
        if (m_properties.autoRange) {
            setNumber("min", m_var->getMinDouble());
            setNumber("max", m_var->getMaxDouble());
        } else {
            setNumber("min", m_properties.minimum);
            setNumber("max", m_properties.maximum);
        }
        m_host->setRootProperty("autoRange", m_properties.autoRange);
        // Only in latest-values mode is the newest sample written; otherwise the value is set by
        // mouseOverTimestampMoved.
        if (m_properties.latestValues)
            setNumber("value", m_var->getConstItems()->last().getDouble(m_var));
        return;
    }
    if (m_properties.autoRange) {
        setNumber("min", 0.0);
        setNumber("max", 0.0);
        setNumber("value", 0.0);
    } else {
        setNumber("min", m_properties.minimum);
        setNumber("max", m_properties.maximum);
        setNumber("value", m_properties.minimum / 2.0 + m_properties.maximum / 2.0);
    }
    m_host->setRootProperty("autoRange", m_properties.autoRange);
}

void WidgetDial::mouseOverTimestampMoved(long timestamp, bool overriden)
{
    // In latest-values mode a hover move does not replace the newest value, but an override move
    // from a clicked cursor does.
    if (!m_var || !m_host->root() || (m_properties.latestValues && !overriden))
        return;
    // The timestamp is divided by 1000 before the lookup, e.g. 2500 becomes 2.5, and the value is
    // interpolated linearly.
    const double value = m_var->getDoubleAt(double(timestamp) / 1000.0, TelemetryVar::Linear);
    setNumber("value", value);
}

void WidgetDial::setSensorLoaded(bool loaded, bool firstLoadOff)
{
    if (!m_host->root())
        return;
    m_host->setRootProperty("sensorLoaded", loaded);
    // Only load() passes true; a drop leaves the view's firstLoad flag as it is.
    if (firstLoadOff)
        m_host->setRootProperty("firstLoad", false);
}

void WidgetDial::sensorDropped(int id, int param)
{
    qCDebug(lcViews) << "id:" << id;
    m_sensorId = quint32(id);
    m_param = param;
    sensorsUpdated(currentSensors());
    setSensorLoaded(m_sensorId != 0 || m_param != 0, false);
}

void WidgetDial::removeSensor()
{
    // Clears the choice and m_var so later data updates show the empty state.
    m_sensorId = 0;
    m_param = 0;
    m_var = nullptr;
    setSensorLoaded(false, false);
}

void WidgetDial::setProperties(DialProperties properties)
{
    // Limits come from the dialog, a log's range or a layout: kept finite.
    properties.minimum = finiteOr(properties.minimum, 0.0);
    properties.maximum = finiteOr(properties.maximum, 0.0);
    m_properties = properties;
    sensorsUpdated(currentSensors());
}

void WidgetDial::propertiesOpen()
{
    // With automatic range the variable's current range becomes the manual limits, so turning
    // automatic range off in the dialog starts from what the dial shows; Cancel then also restores
    // these limits.
    if (m_properties.autoRange && m_var) {
        m_properties.maximum = finiteOr(m_var->getMaxDouble(), 0.0);
        m_properties.minimum = finiteOr(m_var->getMinDouble(), 0.0);
    }
    WidgetDialProperties dialog(m_properties, window());
    connect(&dialog, &WidgetDialProperties::propertiesChanged, this, &WidgetDial::setProperties);
    // Modal; the dialog sends every edit through setProperties while it is open, so the dial
    // follows each change.
    dialog.exec();
}

void WidgetDial::displayLatest()
{
    auto* action = qobject_cast<QAction*>(sender());
    // A true action data value turns latest values on; a call without a sending action also turns
    // it on. Only a repaint follows, and the view gets new values with the next data update.
    m_properties.latestValues = action ? action->data().toInt() != 0 : true;
    update();
}

void WidgetDial::setFocus()
{
    if (m_manager)
        m_manager->setActive(this);
}

void WidgetDial::popupMenu()
{
    // The menu is shown without blocking, so it is kept in m_menu until the next request replaces
    // it.
    delete m_menu;
    m_menu = new QMenu(this);

    LatestValuesMenu::add(m_menu, m_properties.latestValues, this, &WidgetDial::displayLatest);

    QAction* properties = m_menu->addAction(tr("Properties..."));
    connect(properties, &QAction::triggered, this, &WidgetDial::propertiesOpen);

    QAction* remove = m_menu->addAction(style()->standardIcon(QStyle::SP_BrowserStop), tr("Remove sensor"));
    connect(remove, &QAction::triggered, this, &WidgetDial::removeSensor);

    m_menu->popup(QCursor::pos());
}

bool WidgetDial::event(QEvent* event)
{
    // The m_host check covers style events that arrive while m_host is still null.
    if (event->type() == QEvent::StyleChange && m_host)
        m_host->applyTheme();
    return KadrelWidget<QQuickWidget>::event(event);
}
