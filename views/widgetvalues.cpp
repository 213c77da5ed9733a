/*
 * Keeps m_chosen, the (sensor id, parameter) pairs the layout stores, and mirrors the pairs the
 * current log resolves into the SensorModel that the QML cards show. Manager signals bring add
 * requests, new sensor lists and cursor times; the QML host brings drops, menu requests, focus and
 * card moves. Every edit (append, move, remove) changes both m_chosen and the model so their
 * orders match. A timer refreshes the newest values every kRefreshMs while latest values are
 * shown. load() resolves through the manager, so before connectManager() it finds no sensors.
 */
#include "widgetvalues.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QQmlContext>
#include <QSet>
#include <QStyle>

#include "latestvaluesmenu.h"
#include "layoutjson.h"
#include "quickviewhost.h"
#include "sensorlookup.h"
#include "telemetrydata.h"
#include "widgetmanager.h"
#include "widgetvaluesmodel.h"

WidgetValuesQuick::WidgetValuesQuick(QWidget* parent)
    : KadrelWidget<QQuickWidget>(parent)
{
    QuickViewHost::prepareSensorView(this);

    m_host = new QuickViewHost(this, true);
    connect(m_host, &QuickViewHost::sensorDropped, this, &WidgetValuesQuick::sensorDropped);
    connect(m_host, &QuickViewHost::popupMenuAt, this, &WidgetValuesQuick::popupMenu);
    connect(m_host, &QuickViewHost::setFocus, this, &WidgetValuesQuick::setFocus);

    m_timer = new QTimer(this);
    m_timer->setInterval(kRefreshMs);
    connect(m_timer, &QTimer::timeout, this, &WidgetValuesQuick::timeout);
    m_timer->start();

    // Made before the context property and the QML load, so the view binds to an existing
    // dataModel.
    m_model = new SensorModel(this);
    connect(m_model, &SensorModel::sensorMoved, this, &WidgetValuesQuick::sensorMoved);
    rootContext()->setContextProperty(QStringLiteral("dataModel"), m_model);
    m_host->load(QUrl(QStringLiteral("qrc:///Qml/Qml/Values.qml")));
}

WidgetValuesQuick::~WidgetValuesQuick()
{
    // The view goes before the model it shows.
    setSource(QUrl());
}

QObject* WidgetValuesQuick::rootItem() const
{
    return m_host->root();
}

void WidgetValuesQuick::connectManager(WidgetManager* manager)
{
    m_manager = manager;
    if (!manager)
        return;
    // Without a telemetry object the model gets a null package.
    m_model->setPackage(manager->getTelemetry() ? manager->getTelemetry()->getPackage() : nullptr);
    connect(manager, &WidgetManager::addSensorRequest, this, &WidgetValuesQuick::addData);
    connect(manager, &WidgetManager::updateSensorsRequest, this, &WidgetValuesQuick::sensorsUpdated);
    connect(manager, &WidgetManager::mouseOverTimestampRequest, this, &WidgetValuesQuick::mouseOverTimestampMoved);
}

const QVector<TelemetrySensor>* WidgetValuesQuick::currentSensors() const
{
    if (!m_manager || !m_manager->getTelemetry())
        return nullptr;
    return m_manager->getTelemetry()->getConstData();
}

ErrorCode WidgetValuesQuick::save(Json* writer, bool isExport)
{
    // DisplayLatest goes into exports too; Sensors only into full layouts, matching
    // exportedKeys().
    LayoutJson::writeInt(writer, "DisplayLatest", m_latest ? 1 : 0);
    if (isExport)
        return ERR_OK;
    LayoutJson::writePairList(writer, "Sensors", m_chosen);
    return ERR_OK;
}

ErrorCode WidgetValuesQuick::load(Vector<JsonKeyValue*>* members)
{
    // An absent key keeps the current choice, true by default.
    if (const int32_t* latest = Json::findInt("DisplayLatest", members)) {
        m_latest = *latest != 0;
        m_model->setDisplayLatest(m_latest);
    }
    // Seeded with the current list, so loading adds to it, skips duplicates, and counts existing
    // pairs towards kMaxPairs.
    QSet<TelemetrySimplePair> chosen(m_chosen.cbegin(), m_chosen.cend());
    for (const TelemetrySimplePair& pair : LayoutJson::readPairList(members, "Sensors")) {
        // One card per parameter: a repeated entry would show twice and move oddly.
        if (m_chosen.size() >= LayoutJson::kMaxPairs)
            break;
        if (!chosen.contains(pair)) {
            chosen.insert(pair);
            m_chosen.append(pair);
        }
    }
    sensorsUpdated(currentSensors());
    return ERR_OK;
}

void WidgetValuesQuick::sensorsUpdated(const QVector<TelemetrySensor>* sensorsAvailable)
{
    // Keeps m_chosen's order and skips what the log lacks: chosen [A, B, C] with B missing gives
    // rows [A, C].
    QVector<const TelemetryVar*> rows;
    const SensorLookup lookup(sensorsAvailable);
    for (const TelemetrySimplePair& pair : qAsConst(m_chosen)) {
        if (const TelemetryVar* var = lookup.find(pair))
            rows.append(var);
    }
    m_model->setSensors(rows);
    // start() restarts the interval.
    m_timer->start();
}

void WidgetValuesQuick::mouseOverTimestampMoved(long timestamp, bool overriden)
{
    // A fixed display shows the cursor's time; a latest display does so only when overridden, and
    // a negative timestamp returns it to the newest values.
    if (!m_latest || overriden)
        m_model->valuesUpdated(timestamp, false);
    if (timestamp < 0 && m_latest)
        m_model->valuesUpdated(-1, true);
    // Restarting delays the next refresh by a full interval, so it does not overwrite the cursor's
    // values at once.
    m_timer->start();
}

void WidgetValuesQuick::timeout()
{
    if (m_latest)
        m_model->valuesUpdated();
}

void WidgetValuesQuick::append(const TelemetryVar* var)
{
    // Removed first, so adding a shown parameter moves it to the end instead of showing it twice.
    const TelemetrySimplePair pair{var->getSensorID(), var->getParam()};
    m_model->removeSensor(var);
    m_model->addSensor(var);
    m_chosen.removeAll(pair);
    m_chosen.append(pair);
}

void WidgetValuesQuick::addData(const TelemetryVar* sensorValue)
{
    // Only the active window answers, so one request adds to one window.
    if (!sensorValue || !m_manager || m_manager->getActiveWidget() != this)
        return;
    append(sensorValue);
}

void WidgetValuesQuick::sensorDropped(int id, int paramid)
{
    const TelemetryData* telemetry = m_manager ? m_manager->getTelemetry() : nullptr;
    if (telemetry) {
        // An unknown sensor or parameter adds nothing, but the window still becomes active.
        const TelemetrySensor* sensor = telemetry->getPackage()->getConstSensor(uint(id));
        if (const TelemetryVar* var = sensor ? sensor->getConstVar(paramid) : nullptr)
            append(var);
    }
    if (m_manager)
        m_manager->setActive(this);
}

void WidgetValuesQuick::sensorMoved(const TelemetryVar* moved, const TelemetryVar* target)
{
    if (!moved || !target)
        return;
    const TelemetrySimplePair from{moved->getSensorID(), moved->getParam()};
    const TelemetrySimplePair to{target->getSensorID(), target->getParam()};
    const int source = m_chosen.indexOf(from);
    if (source < 0 || m_chosen.indexOf(to) < 0)
        return;
    // The same move as the cards': the parameters the log lacks keep their places.
    const bool down = source < m_chosen.indexOf(to);
    // With chosen [A, X, B, C], X absent from the cards, moving A onto B: source 0, B at 2, so
    // down; removal gives [X, B, C], B at 1, A goes to 2: [X, B, A, C].
    m_chosen.remove(source);
    const int at = m_chosen.indexOf(to);
    m_chosen.insert(down ? at + 1 : at, from);
}

void WidgetValuesQuick::removeSensor(const TelemetryVar* var)
{
    if (!var)
        return;
    m_chosen.removeAll(TelemetrySimplePair{var->getSensorID(), var->getParam()});
    m_model->removeSensor(var);
}

void WidgetValuesQuick::removeSensor()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    // The row stored by popupMenu(); -1 marks "Remove all".
    const int row = action->data().toInt();
    if (row < 0) {
        m_model->deleteAll();
        m_chosen.clear();
        return;
    }
    // A row without a sensor gives null, which removeSensor(var) ignores.
    removeSensor(m_model->getSensor(row));
}

void WidgetValuesQuick::displayLatest()
{
    auto* action = qobject_cast<QAction*>(sender());
    // Without an action sender the display returns to latest values.
    m_latest = action ? action->data().toInt() != 0 : true;
    update();
    m_model->setDisplayLatest(m_latest);
}

void WidgetValuesQuick::setFocus()
{
    if (m_manager)
        m_manager->setActive(this);
}

void WidgetValuesQuick::popupMenu(int index)
{
    // The previous menu lives until here so lastMenu() can still reach it.
    delete m_menu;
    m_menu = new QMenu(this);

    LatestValuesMenu::add(m_menu, m_latest, this, &WidgetValuesQuick::displayLatest);

    const QIcon stop = style()->standardIcon(QStyle::SP_BrowserStop);
    if (const TelemetryVar* var = m_model->getSensor(index)) {
        QAction* remove = m_menu->addAction(stop, tr("Remove \"%1\"").arg(var->getName()));
        remove->setData(index);
        connect(remove, &QAction::triggered, this,
                static_cast<void (WidgetValuesQuick::*)()>(&WidgetValuesQuick::removeSensor));
    }
    QAction* all = m_menu->addAction(stop, tr("Remove all"));
    all->setData(-1);
    connect(all, &QAction::triggered, this,
            static_cast<void (WidgetValuesQuick::*)()>(&WidgetValuesQuick::removeSensor));

    m_menu->popup(QCursor::pos());
}

bool WidgetValuesQuick::event(QEvent* event)
{
    // m_host is checked because a style change can arrive before the constructor creates it.
    if (event->type() == QEvent::StyleChange && m_host)
        m_host->applyTheme();
    return KadrelWidget<QQuickWidget>::event(event);
}
