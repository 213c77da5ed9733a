/*
 * Plots several telemetry parameters in an OpenGL widget on one shared time axis, measured in
 * milliseconds. m_properties holds one display record per curve, keyed by sensor id and parameter.
 * m_sensors holds the variables resolved for those records, in display order, which is also the
 * order of the axis columns and of the context-menu indices. m_curveIndex holds summaries that
 * syncSummaries keeps in step with the samples. Manager signals drive updates: a sensor update
 * resolves the variables again, new values extend the summaries, a loaded log resets the time
 * span, and cursor moves from other windows are followed. A 50 ms timer scrolls the view while
 * logging at the end and repaints when m_dirty is set. The mouse and wheel pan and zoom the time
 * axis or one curve's value axis.
 */
#include "widgetgraph.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QSet>
#include <QStyle>
#include <QSurfaceFormat>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

#include "config.h"
#include "database.h"
#include "imath.h"
#include "layoutjson.h"
#include "sensordata.h"
#include "sensorlookup.h"
#include "sensormimedata.h"
#include "telemetrydata.h"
#include "telemetryvar.h"
#include "widgetgraphexport.h"
#include "widgetgraphproperties.h"
#include "widgetmanager.h"

namespace {

// 50 ms gives 20 timer ticks a second. The default window is 30000 ms, which is 30 s, and lines
// are at most 100 wide.
const int kTimerMs = 50;
const double kDefaultTimeWindow = 30000.0;
const double kMaxLineWidth = 100.0;
// Colours of this many newest curves are not chosen again for a new curve.
const int kRecentColors = 8;

// A range limit exactly, as text: the integer form (hundredths) cannot hold every value
// a user reaches.
QByteArray exactText(double value)
{
    return QByteArray::number(value, 'g', 17);
}

// Whether the integer form of a range limit (hundredths) reads back as the same value.
bool fitsHundredths(double value)
{
    // For example 0.5 gives 50 and reads back as 0.5, but 0.125 gives 12.5, which rounds to a
    // whole number and cannot read back as 0.125.
    return double(roundToInt32(value * 100.0)) / 100.0 == value;
}

bool readExact(const String* text, double* value)
{
    // Returns false and leaves *value unchanged when the text is missing, does not parse, or is
    // not finite, so the hundredths value read before stays.
    if (!text)
        return false;
    bool ok = false;
    const double parsed = QByteArray(text->c_str(), int(text->length())).toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QPixmap loadPixmap(const char* name, bool alert)
{
    QPixmap pixmap(QStringLiteral(":/Icons/Program/Resources/") + QLatin1String(name));
    if (!pixmap.isNull())
        return pixmap;
    // Stand-in mark for a build without the icon set.
    pixmap = QPixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (alert) {
        painter.setBrush(QColor(255, 170, 0));
        const QPointF triangle[3] = {QPointF(16, 2), QPointF(30, 29), QPointF(2, 29)};
        painter.drawPolygon(triangle, 3);
    } else {
        painter.setBrush(QColor(40, 110, 220));
        painter.drawEllipse(QRectF(3, 3, 26, 26));
        painter.setPen(QPen(Qt::white, 3));
        painter.drawLine(QPointF(16, 13), QPointF(16, 24));
        painter.drawPoint(QPointF(16, 8));
    }
    return pixmap;
}

} // namespace

WidgetGraph::WidgetGraph(QWidget* parent)
    : KadrelWidget<QOpenGLWidget>(parent)
{
    QSurfaceFormat surface = format();
    // Four-sample multisampling is requested through setFormat, which a QOpenGLWidget needs before
    // its context is created.
    surface.setSamples(4);
    setFormat(surface);
    setMinimumSize(200, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    setAcceptDrops(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setBackgroundRole(QPalette::Window);
    // No background fill, because the plot is painted by OpenGL.
    setAutoFillBackground(false);

    m_colors = GraphTheme::forIndex(ThemeWhite);

    connect(&m_timer, &QTimer::timeout, this, &WidgetGraph::animate);
    m_timer.start(kTimerMs);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &WidgetGraph::customMenuRequested);

    // Each drawn curve gets one axis column of this width, and the legend strip of m_legendWidth
    // comes before the columns; plotLeft() adds them up.
    m_axisWidth = QFontMetrics(font()).boundingRect(QStringLiteral(" +12357.9")).width() + 1;
    QFont bold = font();
    bold.setBold(true);
    m_legendWidth = QFontMetrics(bold).boundingRect(QStringLiteral("Example sensor [X]")).width() + 1;

    m_infoPixmap = loadPixmap("help32x32.png", false);
    m_alertPixmap = loadPixmap("alert32x32.png", true);
}

WidgetGraph::~WidgetGraph()
{
    m_timer.stop();
    // The dialog lives beside the top-level window; it has nothing to edit without us.
    delete m_propertiesDialog.data();
}

const TelemetryDataPackage* WidgetGraph::package() const
{
    if (!m_manager || !m_manager->getTelemetry())
        return nullptr;
    return m_manager->getTelemetry()->getPackage();
}

void WidgetGraph::makeActive()
{
    if (m_manager)
        m_manager->setActive(this);
}

// ---------------------------------------------------------------------------------------
// Window bus and layout

void WidgetGraph::connectManager(WidgetManager* manager)
{
    // A null manager is ignored and any earlier manager stays.
    if (!manager)
        return;
    m_manager = manager;
    connect(manager, &WidgetManager::addSensorRequest, this, &WidgetGraph::addData);
    connect(manager, &WidgetManager::setLogStatusRequest, this, &WidgetGraph::setLogging);
    connect(manager, &WidgetManager::updateSensorsRequest, this, &WidgetGraph::sensorsUpdated);
    connect(manager, &WidgetManager::logFileLoadedRequest, this, &WidgetGraph::logFileLoaded);
    connect(manager, &WidgetManager::mouseOverTimestampRequest, this, &WidgetGraph::externalTimestampMoved);
    connect(manager, &WidgetManager::valueAddedRequest, this, &WidgetGraph::dataUpdated);
    // Logging changes also come straight from the telemetry object, not only through the manager.
    if (const TelemetryData* telemetry = manager->getTelemetry())
        connect(telemetry, &TelemetryData::loggingStatusChanged, this, &WidgetGraph::setLogging);
    connect(this, &WidgetGraph::gotFocus, manager, &WidgetManager::focusUpdated);
    connect(this, &WidgetGraph::mouseOverTimestamp, manager, &WidgetManager::mouseOverTimestampMoved);
    connect(this, &WidgetGraph::unitChanged, manager, &WidgetManager::unitChanged);
    connect(this, &WidgetGraph::removeTelemetryBeforeTimestamp, manager,
            &WidgetManager::removeTelemetryBeforeTimestamp);
    connect(this, &WidgetGraph::removeTelemetryAfterTimestamp, manager,
            &WidgetManager::removeTelemetryAfterTimestamp);

    const TelemetryDataPackage* data = package();
    // Takes the current logging state, so following the end works from the start.
    setLogging(data && data->isTelemetryLogging());
}

ErrorCode WidgetGraph::save(Json* writer, bool isExport)
{
    // These three display keys are written even in an exported layout; the time span and curves
    // are not.
    LayoutJson::writeInt(writer, "ShowMessages", m_showMessages ? 1 : 0);
    LayoutJson::writeInt(writer, "ShowGrid", m_showGrid ? 1 : 0);
    LayoutJson::writeInt(writer, "Theme", m_theme);
    if (isExport)
        return ERR_OK;

    // The window is stored in whole seconds and capped at 3600, e.g. 90500 ms becomes 91.
    LayoutJson::writeInt(writer, "TimeWindow", roundToInt32(qMin(std::round(m_timeWindow / 1000.0), 3600.0)));
    LayoutJson::writeInt(writer, "TimeFrom", roundToInt32(double(qMax<qint64>(m_timeFrom / 1000, 0))));

    writer->openObjectVar("Sensors");
    writer->openArray();
    for (const TelemetryProperties& p : m_properties.items()) {
        writer->openArray();
        writer->addInt(int32_t(p.sensorId));
        writer->addInt(p.param);
        writer->addInt(p.autoRange ? 1 : 0);
        writer->addInt(p.lockY ? 1 : 0);
        writer->addInt(p.yGrid ? 1 : 0);
        writer->addInt(roundToInt32(p.minimum * 100.0));
        writer->addInt(roundToInt32(p.maximum * 100.0));
        // The colour is stored opaque: the RGB bits with alpha forced to FF, which shows as a
        // negative int32.
        writer->addInt(int32_t(0xFF000000u | (p.color.rgb() & 0x00FFFFFFu)));
        // Element 8 is always 0, and load() does not read it.
        writer->addInt(0);
        writer->addInt(p.fill ? 1 : 0);
        writer->addInt(p.alpha);
        // Stored in tenths, e.g. a width of 1.5 becomes 15.
        writer->addInt(roundToInt32(p.lineWidth * 10.0));
        // A range that hundredths cannot hold (a zoomed-out or very fine one) follows once
        // more, exactly; readers that know only the first 12 values ignore these.
        if (!fitsHundredths(p.minimum) || !fitsHundredths(p.maximum)) {
            writer->addString(exactText(p.minimum).constData());
            writer->addString(exactText(p.maximum).constData());
        }
        writer->closeArray();
    }
    writer->closeArray();
    writer->closeObjectVar();
    return ERR_OK;
}

ErrorCode WidgetGraph::load(Vector<JsonKeyValue*>* members)
{
    // Every curve is dropped first, so a layout without "Sensors" leaves the graph empty.
    m_properties.clear();
    m_sensors.clear();
    m_curveIndex.clear();

    if (const int32_t* value = Json::findInt("ShowMessages", members))
        m_showMessages = *value != 0;
    if (const int32_t* value = Json::findInt("ShowGrid", members))
        m_showGrid = *value != 0;
    if (const int32_t* value = Json::findInt("Theme", members))
        setTheme(*value == ThemeBlack || *value == ThemeGray ? *value : ThemeWhite);
    const int32_t* window = Json::findInt("TimeWindow", members);
    m_timeWindow = window ? double(*window) * 1000.0 : kDefaultTimeWindow;
    // The saved "TimeFrom" is not read; every loaded layout starts at time 0.
    m_timeFrom = 0;
    m_lastTickTime = nowMs();

    if (Vector<JsonValue*>* sensors = Json::findArray("Sensors", members)) {
        // At most LayoutJson::kMaxPairs records are taken.
        for (int i = 0; i < sensors->count() && m_properties.size() < LayoutJson::kMaxPairs; ++i) {
            Vector<JsonValue*>* element = Json::findArray(i, sensors);
            const int32_t* id = Json::findInt(0, element);
            const int32_t* param = Json::findInt(1, element);
            if (!id || !param)
                continue;
            TelemetryProperties p(quint32(*id), *param);
            // Only the first entry for a sensor and parameter pair is kept.
            if (m_properties.contains(p.key()))
                continue; // one record per curve
            if (const int32_t* v = Json::findInt(2, element))
                p.autoRange = *v != 0;
            if (const int32_t* v = Json::findInt(3, element))
                p.lockY = *v != 0;
            if (const int32_t* v = Json::findInt(4, element))
                p.yGrid = *v != 0;
            if (const int32_t* v = Json::findInt(5, element))
                p.minimum = *v / 100.0;
            if (const int32_t* v = Json::findInt(6, element))
                p.maximum = *v / 100.0;
            if (const int32_t* v = Json::findInt(7, element))
                p.color = QColor(QRgb(quint32(*v)));
            if (const int32_t* v = Json::findInt(9, element))
                p.fill = *v != 0;
            if (const int32_t* v = Json::findInt(10, element))
                p.alpha = quint8(*v);
            // Clamped to 0 to 100, e.g. 1500 becomes 150 and is cut to 100.
            if (const int32_t* v = Json::findInt(11, element))
                p.lineWidth = qBound(0.0, *v / 10.0, kMaxLineWidth);
            // When exact texts follow, they replace the hundredths limits read above.
            readExact(Json::findString(12, element), &p.minimum);
            readExact(Json::findString(13, element), &p.maximum);
            m_properties.append(p);
        }
    }
    // Layout colours that match the background get a random colour so the curve stays visible.
    recolorHiddenCurves();

    const TelemetryDataPackage* data = package();
    // Resolves the records against the current sensors, which also builds the summaries.
    sensorsUpdated(data ? data->getConstData() : nullptr);
    return ERR_OK;
}

// ---------------------------------------------------------------------------------------
// Curves

QColor WidgetGraph::randomColor() const
{
    // The RGB values, alpha masked off, of up to the 8 newest records. Palette entries among these
    // and the background colour are skipped, and one of the rest is drawn at random with uniform
    // chance.
    QVector<QRgb> recent;
    for (int i = qMax(0, m_properties.size() - kRecentColors); i < m_properties.size(); ++i)
        recent.append(m_properties.at(i).color.rgb() & 0x00FFFFFFu);
    QVector<QRgb> candidates;
    for (QRgb color : GRAPH_COLORS) {
        if (!recent.contains(color & 0x00FFFFFFu) && !isBackgroundColor(QColor(color)))
            candidates.append(color);
    }
    if (candidates.isEmpty()) // cannot happen: 8 recent colours and the background leave 6
        candidates.append(isBackgroundColor(QColor(GRAPH_COLORS[0])) ? GRAPH_COLORS[4] : GRAPH_COLORS[0]);
    return QColor(candidates.at(int(QRandomGenerator::global()->bounded(quint32(candidates.size())))));
}

void WidgetGraph::applyDefaultRange(const TelemetryVar* var, TelemetryProperties* p) const
{
    // Rules in order: names A1 and A2 get 0 to 9, the unit % gets 0 to 100, and a degree unit
    // (U+00B0) on a non-GPS value gets -180 to 180 when its minimum is negative, else 0 to 360.
    // Anything else gets an automatic range with the limits left as they are. The raw unit is
    // tested, not the converted one.
    const QString name = var->getName();
    const QString unit = var->getRawUnit();
    const QString degree(QChar(0x00B0));
    const bool gps = var->getType() == TelemetryItem::TypeGPS;
    if (name == QLatin1String("A1") || name == QLatin1String("A2")) {
        p->minimum = 0;
        p->maximum = 9;
    } else if (unit == QLatin1String("%")) {
        p->minimum = 0;
        p->maximum = 100;
    } else if (unit == degree && !gps && var->getMinDouble() < 0) {
        p->minimum = -180;
        p->maximum = 180;
    } else if (unit == degree && !gps) {
        p->minimum = 0;
        p->maximum = 360;
    } else {
        p->autoRange = true;
        return;
    }
    p->autoRange = false;
}

void WidgetGraph::addCurve(const TelemetryVar* var)
{
    TelemetryProperties p(var->getSensorID(), var->getParam());
    const TelemetrySimplePair key = p.key();
    // Any earlier record and drawn variable for the same pair are removed, so adding a curve again
    // moves it to the end with fresh defaults.
    m_properties.remove(key);
    // The loop runs backwards so removeAt does not skip the next entry.
    for (int i = m_sensors.size() - 1; i >= 0; --i) {
        const TelemetryVar* shown = m_sensors.at(i);
        if (shown == var || (shown->getSensorID() == key.sensorId && shown->getParam() == key.param))
            m_sensors.removeAt(i);
    }

    DatabaseManager* db = Config::db();
    SensorData row;
    // A database row is used only when its updated flag is set; the parameter is narrowed to
    // quint8 for the lookup. Equal default limits mean an automatic range.
    if (db && db->getSensorDataById(key.sensorId, quint8(key.param), row) && row.updated) {
        p.color = QColor(QRgb(row.defaultColor));
        p.minimum = row.defaultMin;
        p.maximum = row.defaultMax;
        p.unit = row.unitConversion;
        p.autoRange = GraphPainter::fuzzyEqual(row.defaultMin, row.defaultMax);
        if (isBackgroundColor(p.color))
            p.color = randomColor();
    } else {
        p.color = randomColor();
        p.unit = var->getUnit();
        applyDefaultRange(var, &p);
    }

    m_properties.append(p);
    m_sensors.append(var);
    m_curveIndex[key].sync(var);
    // Jumps to time 0 and widens the window to cover the new variable's whole time span; the
    // window never shrinks here.
    m_timeFrom = 0;
    m_timeWindow = qMax(m_timeWindow, double(var->getMaxTime()));
    markDirty();
}

void WidgetGraph::addData(const TelemetryVar* var)
{
    // Only the active window takes a curve from the manager's add request.
    if (!var || !m_manager || m_manager->getActiveWidget() != this)
        return;
    addCurve(var);
}

void WidgetGraph::sensorsUpdated(const QVector<TelemetrySensor>* sensors)
{
    // No sensors also resets the view to time 0.
    if (!sensors || sensors->isEmpty())
        m_timeFrom = 0;
    m_sensors.clear();
    const SensorLookup lookup(sensors);
    // m_sensors is rebuilt in record order. A record whose sensor is absent is kept but not drawn,
    // and a drawn record's unit is refreshed.
    m_properties.forEach([this, &lookup](TelemetryProperties& p) {
        if (const TelemetryVar* var = lookup.find(p.key())) {
            p.unit = var->getUnit();
            m_sensors.append(var);
        }
    });
    m_carriedSummaries.clear();
    // Collects the pairs whose summary sync returns false, so logFileLoaded can start those
    // summaries over.
    syncSummaries(&m_carriedSummaries);
    markDirty();
}

void WidgetGraph::syncSummaries(QVector<TelemetrySimplePair>* carried)
{
    QSet<TelemetrySimplePair> drawn;
    drawn.reserve(m_sensors.size());
    for (const TelemetryVar* var : qAsConst(m_sensors))
        drawn.insert(TelemetrySimplePair{var->getSensorID(), var->getParam()});
    // Summaries of pairs no longer drawn are dropped first. operator[] below then creates a
    // summary for any new pair before syncing it.
    for (auto it = m_curveIndex.begin(); it != m_curveIndex.end();) {
        if (drawn.contains(it.key()))
            ++it;
        else
            it = m_curveIndex.erase(it);
    }
    for (const TelemetryVar* var : qAsConst(m_sensors)) {
        const TelemetrySimplePair key{var->getSensorID(), var->getParam()};
        if (!m_curveIndex[key].sync(var) && carried)
            carried->append(key);
    }
}

const GraphCurveIndex* WidgetGraph::curveSummary(const TelemetrySimplePair& key) const
{
    // The pointer is into m_curveIndex and is valid only until the hash changes next.
    const auto it = m_curveIndex.constFind(key);
    return it == m_curveIndex.constEnd() ? nullptr : &it.value();
}

void WidgetGraph::dataUpdated(const QVector<TelemetrySensor>*)
{
    // A live log grows: only the new samples are added to the summaries.
    syncSummaries();
    markDirty();
}

void WidgetGraph::removeSensor()
{
    const auto* action = qobject_cast<const QAction*>(sender());
    if (action)
        removeSensorAt(action->data().toInt());
}

void WidgetGraph::removeSensorAt(int index)
{
    // An index of -1 clears every curve. Other indices outside m_sensors change nothing, and the
    // index counts drawn curves only.
    if (index == -1) {
        m_properties.clear();
        m_sensors.clear();
        m_curveIndex.clear();
        m_carriedSummaries.clear();
    } else if (index >= 0 && index < m_sensors.size()) {
        const TelemetryVar* var = m_sensors.at(index);
        const TelemetrySimplePair key{var->getSensorID(), var->getParam()};
        m_properties.remove(key);
        m_sensors.removeAt(index);
        m_curveIndex.remove(key);
    }
    markDirty();
}

void WidgetGraph::toggleAutoRange()
{
    const auto* action = qobject_cast<const QAction*>(sender());
    if (action)
        toggleAutoRangeAt(action->data().toInt());
}

void WidgetGraph::toggleAutoRangeAt(int index)
{
    if (index < 0 || index >= m_sensors.size())
        return;
    const TelemetryVar* var = m_sensors.at(index);
    TelemetryProperties* p = findProperties(TelemetrySimplePair{var->getSensorID(), var->getParam()});
    if (!p)
        return;
    // When leaving automatic range with stored limits narrower than 0.1, e.g. 0 and 0, the
    // variable's current range is taken so the curve does not collapse.
    if (p->autoRange && p->maximum - p->minimum < 0.1) {
        p->minimum = var->getMinDouble();
        p->maximum = var->getMaxDouble();
    }
    p->autoRange = !p->autoRange;
    p->offset = 0;
    markDirty();
}

void WidgetGraph::updateProperties(const TelemetryProperties& p)
{
    TelemetryProperties* curve = findProperties(p.key());
    if (!curve)
        return;
    // The manager may answer the unit change with a sensor update at once.
    if (p.unit != curve->unit)
        emit unitChanged(p.key(), p.unit);
    // The unit change may have come back as a sensor update already; the record is
    // looked up again.
    curve = findProperties(p.key());
    if (!curve)
        return;
    const QColor kept = curve->color;
    *curve = p;
    // A colour equal to the background is refused, and the previous colour stays.
    if (isBackgroundColor(p.color))
        curve->color = kept;
    markDirty();
}

bool WidgetGraph::isBackgroundColor(const QColor& color) const
{
    // A curve without a colour of its own (a layout entry without one) is drawn black.
    return (color.rgb() & 0x00FFFFFFu) == (m_colors.background.rgb() & 0x00FFFFFFu);
}

void WidgetGraph::recolorHiddenCurves()
{
    // Run after load() and after a theme change, so no curve matches the new background.
    m_properties.forEach([this](TelemetryProperties& p) {
        if (isBackgroundColor(p.color))
            p.color = randomColor();
    });
}

void WidgetGraph::sensorProperties()
{
    const auto* action = qobject_cast<const QAction*>(sender());
    if (action)
        showPropertiesAt(action->data().toInt());
}

void WidgetGraph::showPropertiesAt(int index)
{
    if (index < 0 || index >= m_sensors.size())
        return;
    const TelemetryVar* var = m_sensors.at(index);
    const TelemetryProperties* curve = findProperties(TelemetrySimplePair{var->getSensorID(), var->getParam()});
    if (!curve)
        return;
    // Taken before the dialog loads: undoing another curve's preview may change a unit,
    // and the sensor update that follows rebuilds the parameter list.
    const TelemetryProperties original = *curve;
    const QString name = var->getName();
    TelemetryProperties copy = original;
    if (copy.autoRange) {
        // Switching the automatic range off in the dialog starts from what is shown.
        copy.minimum = var->getMinDouble();
        copy.maximum = var->getMaxDouble();
    }
    // A single dialog is reused. When it is already open it switches to this curve, and its
    // connections are made only once, when it is created.
    if (m_propertiesDialog) {
        m_propertiesDialog->setProperties(copy, name);
    } else {
        m_propertiesDialog = new WidgetGraphProperties(copy, name, window());
        connect(m_propertiesDialog, &WidgetGraphProperties::propertiesChanged, this, &WidgetGraph::updateProperties);
        connect(m_propertiesDialog, &QDialog::finished, this, &WidgetGraph::unlockAxes);
    }
    // Cancel gives the curve back exactly as it was, its own manual range included.
    m_propertiesDialog->setCancelRecord(original);
    m_propertiesDialog->setRefusedColor(m_colors.background);
    m_propertiesDialog->show();
    m_propertiesDialog->raise();
    m_propertiesDialog->activateWindow();
    // Axis drags and wheel zoom on value axes are ignored until the dialog finishes, so the values
    // it shows stay current.
    m_axesLocked = true;
}

WidgetGraphProperties* WidgetGraph::propertiesDialog() const
{
    return m_propertiesDialog.data();
}

void WidgetGraph::exportBitmap()
{
    // Window-modal; it deletes itself when it closes, and this window may be gone by
    // the time exec() returns: nothing is touched after it.
    auto* dialog = new WidgetGraphExport(this, window());
    dialog->exec();
}

void WidgetGraph::unlockAxes()
{
    m_axesLocked = false;
    markDirty();
}

void WidgetGraph::setShowMessages(bool show)
{
    m_showMessages = show;
    markDirty();
}

void WidgetGraph::setShowGrid(bool show)
{
    m_showGrid = show;
    markDirty();
}

void WidgetGraph::setTheme(int theme)
{
    // Any unknown theme number becomes white.
    m_theme = (theme == ThemeBlack || theme == ThemeGray) ? theme : ThemeWhite;
    m_colors = GraphTheme::forIndex(m_theme);
    recolorHiddenCurves();
    // An open dialog is told to refuse the new background colour.
    if (m_propertiesDialog)
        m_propertiesDialog->setRefusedColor(m_colors.background);
    m_clearColorDirty = true;
    markDirty();
    update();
}

void WidgetGraph::setTimeMarker(long)
{
}

// ---------------------------------------------------------------------------------------
// Time window, live follow and the shared cursor

int WidgetGraph::plotLeft() const
{
    // For example a legend of 120, columns of 60 and 3 curves give 300.
    return m_legendWidth + m_sensors.size() * m_axisWidth;
}

double WidgetGraph::xForTime(double ms, int width) const
{
    const double window = m_timeWindow > 0 ? m_timeWindow : kDefaultTimeWindow;
    const int left = plotLeft();
    // For example width 1000, left 300, m_timeFrom 10000 and a window of 35000 put 27500 ms at 300
    // + 17500 * 700 / 35000 = 650.
    return left + (ms - double(m_timeFrom)) * (width - left) / window;
}

double WidgetGraph::timeForX(double x, int width) const
{
    const double window = m_timeWindow > 0 ? m_timeWindow : kDefaultTimeWindow;
    const int left = plotLeft();
    const double plot = width - left;
    // With no plot width left, m_timeFrom is returned instead of dividing by zero.
    if (plot <= 0)
        return double(m_timeFrom);
    return double(m_timeFrom) + (x - left) * window / plot;
}

void WidgetGraph::setTimeSpan(qint64 from, double window)
{
    m_timeFrom = from;
    m_timeWindow = window;
    checkStickToEnd();
    markDirty();
    update();
}

long WidgetGraph::getMaxTime() const
{
    long result = 0;
    // The newest time among the drawn variables only, and 0 when none are drawn.
    for (const TelemetryVar* var : m_sensors)
        result = qMax(result, var->getMaxTime());
    return result;
}

void WidgetGraph::logFileLoaded()
{
    m_timeFrom = 0;
    const TelemetryDataPackage* data = package();
    // Shows the whole loaded log from time 0.
    m_timeWindow = data ? double(data->getMaxTimestamp()) : 0.0;
    // The log replaced the samples, and the sensor update that came with it has built
    // the summaries that no longer fitted. One it carried on may still describe the
    // previous log's samples, if both logs begin and end alike: it starts over.
    for (const TelemetrySimplePair& key : qAsConst(m_carriedSummaries))
        m_curveIndex[key].clear();
    m_carriedSummaries.clear();
    syncSummaries();
    markDirty();
}

void WidgetGraph::resetTimeline()
{
    m_timeFrom = 0;
    // The window spans the drawn curves, unlike logFileLoaded, which uses the whole package.
    m_timeWindow = double(getMaxTime());
    markDirty();
}

void WidgetGraph::setLogging(bool logging)
{
    m_logging = logging;
    checkStickToEnd();
    markDirty();
}

void WidgetGraph::checkStickToEnd()
{
    // The view follows only while logging and its right edge reaches the newest sample. For
    // example, from 0 with a window of 30000 and newest 25000 it follows; panned back so that it
    // ends at 20000, it does not.
    m_stickToEnd = m_logging && double(m_timeFrom) + m_timeWindow >= double(getMaxTime());
}

void WidgetGraph::animate()
{
    const qint64 now = nowMs();
    // An override cursor or not following only keeps the tick time current.
    if (!m_stickToEnd || m_cursorOverride) {
        m_lastTickTime = now;
        m_scrolling = false;
    } else if (m_scrolling || double(getMaxTime()) > double(m_timeFrom) + 0.75 * m_timeWindow) {
        m_timeFrom += now - m_lastTickTime;
        m_scrolling = true;
        m_dirty = true;
        // Every 10th tick, about every 500 ms, the time under a still pointer is sent again,
        // because the plot moves beneath it.
        if (m_tickCounter % 10 == 0) {
            const QPoint pointer = mapFromGlobal(QCursor::pos());
            if (rect().contains(pointer))
                emit mouseOverTimestamp(long(timeForX(pointer.x(), width())), false);
        }
        m_lastTickTime = now;
    } else {
        // Armed but not yet due: scrolling starts from the moment it becomes due.
        m_lastTickTime = now;
    }
    ++m_tickCounter;
    // Repaints only when m_dirty is set.
    if (m_dirty) {
        m_dirty = false;
        update();
    }
}

void WidgetGraph::externalTimestampMoved(long timestamp, bool override)
{
    m_cursorOverride = override;
    m_cursorTime = timestamp;
    // An override cursor pans the view to keep itself between 25% and 75% of the window. For
    // example, from 0 with a window of 30000, t = 40000 moves the start to 17500 if later data
    // exists; moving back stops at 0.
    if (override) {
        const double t = double(timestamp);
        if (t > double(m_timeFrom) + 0.75 * m_timeWindow
            && double(m_timeFrom) + m_timeWindow < double(getMaxTime())) {
            m_timeFrom = qint64(std::llround(t - 0.75 * m_timeWindow));
        } else if (t < double(m_timeFrom) + 0.25 * m_timeWindow && m_timeFrom > 0) {
            m_timeFrom = qMax<qint64>(qint64(std::llround(t - 0.25 * m_timeWindow)), 0);
        }
    }
    markDirty();
}

// ---------------------------------------------------------------------------------------
// Mouse, wheel and drops

int WidgetGraph::axisAt(int x) const
{
    for (int i = 0; i < m_sensors.size(); ++i) {
        const int left = m_legendWidth + i * m_axisWidth;
        // The 4 px at each edge of a column are excluded, so a press on a border between columns
        // selects no axis.
        if (left + 4 < x && x < left + m_axisWidth - 4)
            return i;
    }
    return -1;
}

void WidgetGraph::valueRange(const TelemetryVar* var, const TelemetryProperties& p, double* minimum,
                             double* maximum) const
{
    if (p.autoRange) {
        *minimum = var->getMinDouble();
        *maximum = var->getMaxDouble();
    } else {
        *minimum = p.minimum;
        *maximum = p.maximum;
    }
}

void WidgetGraph::mousePressEvent(QMouseEvent* event)
{
    // Becomes the active window even when it has no curves.
    makeActive();
    if (m_sensors.isEmpty())
        return;
    m_lastMouse = event->pos();
    // Only a left press is remembered; (-1, -1) makes the release ignore it.
    m_pressPos = event->button() == Qt::LeftButton ? event->pos() : QPoint(-1, -1);
    m_selectedAxis = -1;
    const int y = event->pos().y();
    // An axis can be selected only inside the plot's vertical band.
    if (kPlotTop < y && y < height() - kBaseMargin)
        m_selectedAxis = axisAt(event->pos().x());
    markDirty();
}

void WidgetGraph::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_sensors.isEmpty())
        return;
    const QPoint press = m_pressPos;
    // Only a click with the left button in the plot sets the cursor: not on an axis, moved at most
    // 3 px, not while logging, and not in the bottom 24 px. It is sent as an override.
    if (m_selectedAxis != -1 || press.x() < 1 || press.y() < 1)
        return;
    if ((event->pos() - press).manhattanLength() > 3 || m_logging)
        return;
    if (press.x() < plotLeft() || press.y() < kPlotTop || press.y() >= height() - 24)
        return;
    emit mouseOverTimestamp(long(timeForX(press.x(), width())), true);
}

void WidgetGraph::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->pos();
    if (event->buttons() & Qt::LeftButton) {
        if (m_selectedAxis < 0) {
            const double plot = width() - plotLeft();
            if (plot > 0) {
                // A drag with no axis selected pans time, e.g. 70 px right over a 700 px plot with
                // a 35000 ms window moves the start back by 3500.
                m_timeFrom -= qint64(std::llround((pos.x() - m_lastMouse.x()) / plot * m_timeWindow));
            }
            m_lastMouse = pos;
            checkStickToEnd();
            update();
            markDirty();
            return;
        }
        if (m_selectedAxis >= m_sensors.size() || m_axesLocked)
            return;
        const TelemetryVar* var = m_sensors.at(m_selectedAxis);
        TelemetryProperties* p = findProperties(TelemetrySimplePair{var->getSensorID(), var->getParam()});
        if (!p || p->lockY)
            return;
        const double span = height() - 41;
        if (span <= 0)
            return;
        if (p->autoRange) {
            const double delta = (pos.y() - m_lastMouse.y()) / span * (var->getMaxDouble() - var->getMinDouble());
            p->offset -= delta;
        } else {
            // Dragging an axis shifts its range by the moved share of the plot height (height
            // minus 41), e.g. 40 px down over 400 px on 0 to 100 gives 10 to 110. An automatic
            // range moves its offset instead.
            const double delta = (pos.y() - m_lastMouse.y()) / span * (p->maximum - p->minimum);
            p->minimum += delta;
            p->maximum += delta;
        }
        m_lastMouse = pos;
        markDirty();
        update();
        return;
    }
    if (event->buttons() != Qt::NoButton)
        return;

    QRect markRect;
    const int message = m_showMessages ? messageAt(pos, &markRect) : -1;
    if (message >= 0) {
        const TelemetryMessage& m = package()->getConstMessages()->at(message);
        if (m.getTimestamp() != m_lastTooltipTime)
            QToolTip::showText(event->globalPos(), m.getMessage(), this, markRect, 5000);
        m_lastTooltipTime = m.getTimestamp();
    } else {
        m_lastTooltipTime = 0;
    }

    // Hover times are not sent while an override cursor holds.
    if (m_cursorOverride)
        return;
    if (pos.x() >= plotLeft() && 15 < pos.y() && pos.y() < height() - 24) {
        const long t = long(std::llround(timeForX(pos.x(), width())));
        // A hover time is sent only after a move of more than 100 ms, and leaving the plot sends
        // -1 once.
        if (std::labs(t - m_lastHoverTime) > 100) {
            m_lastHoverTime = t;
            emit mouseOverTimestamp(t, false);
        }
    } else if (m_lastHoverTime != -1) {
        emit mouseOverTimestamp(-1, false);
        m_lastHoverTime = -1;
    }
}

void WidgetGraph::wheelEvent(QWheelEvent* event)
{
    event->accept();
    m_wheelAccumulator += event->angleDelta().y();
    // Deltas add up until one full notch of 120, so finer wheels act only after several events;
    // the sum is reset after acting.
    if (std::abs(m_wheelAccumulator) < 120 || m_sensors.isEmpty())
        return;
    makeActive();

    const QPoint pos = event->position().toPoint();
    const int left = plotLeft();
    const bool overAxes = kPlotTop < pos.y() && pos.y() < height() - kBaseMargin && pos.x() < left;
    if (overAxes) {
        // Over the legend or between the columns nothing happens.
        const int axis = axisAt(pos.x());
        TelemetryProperties* p = nullptr;
        const TelemetryVar* var = axis >= 0 ? m_sensors.at(axis) : nullptr;
        if (var)
            p = findProperties(TelemetrySimplePair{var->getSensorID(), var->getParam()});
        if (p && !p->lockY && !m_axesLocked) {
            // Zooming an automatic axis first turns it into a manual range, with the drag offset
            // folded in.
            if (p->autoRange) {
                p->autoRange = false;
                p->minimum = var->getMinDouble() - p->offset;
                p->maximum = var->getMaxDouble() - p->offset;
                p->offset = 0;
            }
            const double range = p->maximum - p->minimum;
            double centre;
            if (range < 0.01)
                centre = (p->maximum + p->minimum) / 2.0;
            else
                centre = (height() - kBaseMargin - pos.y()) / ((height() - 41) / range * 0.99) + p->minimum;
            if (m_wheelAccumulator > 0) {
                // Zooming in divides the distances from the centre by 1.5, e.g. 0 to 90 with
                // centre 30 becomes 10 to 70.
                p->maximum = centre + (p->maximum - centre) / 1.5;
                p->minimum = centre + (p->minimum - centre) / 1.5;
            } else {
                const double maximum = centre + (p->maximum - centre) * 1.5;
                const double minimum = centre + (p->minimum - centre) * 1.5;
                // Zooming out stops where the range would no longer be drawable.
                if (std::isfinite(maximum - minimum) && std::fabs(maximum - minimum) <= kMaxValueRange) {
                    p->maximum = maximum;
                    p->minimum = minimum;
                }
            }
            p->offset = 0;
        }
    } else {
        const double plot = width() - left;
        // b is the pointer's offset in time from the plot's left edge. Zooming in moves the start
        // by b/3 and zooming out moves it back by b/2, so the time under the pointer stays where
        // it was.
        const double b = plot > 0 ? (pos.x() - left) / plot * m_timeWindow : 0.0;
        if (m_wheelAccumulator > 0) {
            if (m_timeWindow / 1.5 > kMinTimeWindow) {
                m_timeWindow /= 1.5;
                m_timeFrom += qint64(std::llround(b / 3.0));
            }
        } else if (m_timeWindow * 1.5 < kMaxTimeWindow) {
            m_timeFrom -= qint64(std::llround(b / 2.0));
            m_timeWindow *= 1.5;
        }
        checkStickToEnd();
    }
    markDirty();
    update();
    m_wheelAccumulator = 0;
}

void WidgetGraph::dragEnterEvent(QDragEnterEvent* event)
{
    if (SensorMimeData::hasSensor(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WidgetGraph::dragMoveEvent(QDragMoveEvent* event)
{
    if (SensorMimeData::hasSensor(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WidgetGraph::dropEvent(QDropEvent* event)
{
    TelemetrySimplePair key{0, 0};
    if (!SensorMimeData::readSensor(event->mimeData(), &key)) {
        event->ignore();
        return;
    }
    const TelemetryDataPackage* data = package();
    // A dropped pair is added even when this window is not active; an unknown pair adds nothing
    // but is still accepted.
    if (const TelemetryVar* var = data ? data->getConstParamById(key) : nullptr)
        addCurve(var);
    makeActive();
    event->acceptProposedAction();
}

// ---------------------------------------------------------------------------------------
// Context menu

QMenu* WidgetGraph::createContextMenu()
{
    // The caller owns the menu. Curve entries carry their index in m_sensors as data, which the
    // slots read from their sender.
    auto* menu = new QMenu(tr("Visualization menu"), this);
    const TelemetryDataPackage* data = package();
    const int messages = data ? data->getConstMessages()->size() : 0;

    QAction* action = menu->addAction(tr("Show alarms (%1 items)").arg(messages));
    action->setCheckable(true);
    action->setChecked(m_showMessages);
    connect(action, &QAction::toggled, this, &WidgetGraph::setShowMessages);

    action = menu->addAction(tr("Show time grid"));
    action->setCheckable(true);
    action->setChecked(m_showGrid);
    connect(action, &QAction::toggled, this, &WidgetGraph::setShowGrid);

    action = menu->addAction(tr("Reset timeline"));
    connect(action, &QAction::triggered, this, &WidgetGraph::resetTimeline);

    action = menu->addAction(tr("Export image..."));
    connect(action, &QAction::triggered, this, &WidgetGraph::exportBitmap);

    QMenu* themes = menu->addMenu(tr("Theme"));
    const QString names[3] = {tr("White"), tr("Black"), tr("Gray")};
    for (int i = 0; i < 3; ++i) {
        action = themes->addAction(names[i]);
        action->setCheckable(true);
        action->setChecked(m_theme == i);
        connect(action, &QAction::triggered, this, [this, i] { setTheme(i); });
    }

    menu->addSeparator();
    const QIcon removeIcon = style()->standardIcon(QStyle::SP_BrowserStop);
    for (int i = 0; i < m_sensors.size(); ++i) {
        const TelemetryVar* var = m_sensors.at(i);
        const TelemetryProperties* p = findProperties(TelemetrySimplePair{var->getSensorID(), var->getParam()});
        QPixmap swatch(16, 16);
        // The swatch is black when a drawn curve has no record.
        swatch.fill(p ? p->color : QColor(Qt::black));
        QMenu* curve = menu->addMenu(QIcon(swatch), var->getName());

        action = curve->addAction(tr("Properties..."));
        action->setData(i);
        connect(action, &QAction::triggered, this, &WidgetGraph::sensorProperties);

        action = curve->addAction(tr("Auto zoom"));
        action->setCheckable(true);
        action->setChecked(p && p->autoRange);
        action->setData(i);
        connect(action, &QAction::triggered, this, &WidgetGraph::toggleAutoRange);

        action = curve->addAction(removeIcon, tr("Remove"));
        action->setData(i);
        connect(action, &QAction::triggered, this, &WidgetGraph::removeSensor);
    }
    action = menu->addAction(removeIcon, tr("Remove all"));
    action->setData(-1);
    connect(action, &QAction::triggered, this, &WidgetGraph::removeSensor);
    return menu;
}

void WidgetGraph::customMenuRequested(const QPoint& pos)
{
    QMenu* menu = createContextMenu();
    // exec() blocks until the menu closes, and the menu is deleted right after.
    menu->exec(mapToGlobal(pos));
    delete menu;
}
