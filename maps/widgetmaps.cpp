/*
 * A map window that lays square images from its GPSMaps client on the Web-Mercator grid and draws
 * the track TrackBuilder makes into m_path, with a marker at the cursor time. m_posX and m_posY
 * place the world's pixel origin in the widget. translateMaps alone moves them, keeps the path's
 * offset in step and queues the grid cells that come into view. loadQueuedMaps asks for one cell
 * at a time, and mapLoaded or connectionFailed go on with the next. Zoom and provider changes drop
 * all pictures and queued cells, so callers follow them with translateMaps and loadQueuedMaps.
 */
#include "widgetmaps.h"

#include "config.h"
#include "gpsmaps.h"
#include "layoutjson.h"
#include "mapslog.h"
#include "sensors.h"
#include "telemetrydata.h"
#include "widgetmanager.h"
#include "widgetmapsproperties.h"

#include <QAction>
#include <QActionGroup>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>
#include <limits>

namespace {

// Drag data of this type carries a big-endian 32-bit sensor id and then an 8-bit parameter number,
// as dropEvent reads it.
const QString kGpsFormat = QStringLiteral("application/x-zevikadrel-gps");

int clampToInt(qint64 v)
{
    return int(qBound<qint64>(std::numeric_limits<int>::min(), v, std::numeric_limits<int>::max()));
}

int nearestInt(double v)
{
    // NaN becomes 0.
    if (std::isnan(v))
        return 0;
    // Bounded before the qint64 conversion so that it stays in range, then clamped to int; 1e20
    // gives INT_MAX.
    return clampToInt(qint64(qBound(-4.0e18, std::round(v), 4.0e18)));
}

bool isGpsLogger(quint32 sensorId)
{
    // True when ID_indextab gives 1 for the low 16 bits of the id.
    return ID_indextab(static_cast<unsigned short>(sensorId & 0xFFFF)) == 1;
}

void readPair(Vector<JsonKeyValue*>* members, const char* key, TelemetrySimplePair* pair)
{
    Vector<JsonValue*>* array = Json::findArray(key, members);
    // A layout pair is the array [id, param]; any other length or a missing int leaves the pair
    // unchanged, and the param keeps only its low 8 bits.
    if (!array || array->count() != 2)
        return;
    const int32_t* id = Json::findInt(0, array);
    const int32_t* param = Json::findInt(1, array);
    if (id && param)
        *pair = TelemetrySimplePair{quint32(*id), *param & 0xFF};
}

QString colorText(const QColor& c)
{
    return c.name(QColor::HexRgb);
}

} // namespace

WidgetMaps::WidgetMaps(QWidget* parent)
    : KadrelWidget<QWidget>(parent)
{
    m_dialog = new WidgetMapsProperties(this);
    setAcceptDrops(true);
    setMinimumSize(200, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setBackgroundRole(QPalette::Window);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::ClickFocus);

    Config* config = Config::getInstance();
    // The window starts at zoom 4; m_defaultZoom (bounded to kMinZoom..kMaxZoom) applies only when
    // a log or parameter arrives.
    m_zoom = 4;
    m_defaultZoom = qBound(MapsProjection::kMinZoom, config->mapZoom, MapsProjection::kMaxZoom);
    const QPoint origin = MapsProjection::getCoords(GPSPoint{config->mapLatitude, config->mapLongitude}, QPoint(0, 0), m_zoom);
    // The configured position ends up at the widget's top-left corner.
    m_posX = -origin.x();
    m_posY = -origin.y();

    m_maps = new GPSMaps(GPSMaps::Provider0, this);
    connect(m_maps, &GPSMaps::imageLoaded, this, &WidgetMaps::mapLoaded);
    connect(m_maps, &GPSMaps::connectionError, this, &WidgetMaps::connectionFailed);
    m_path.setMapClient(m_maps);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &WidgetMaps::customMenuRequested);
    connect(m_dialog, &WidgetMapsProperties::propertiesUpdated, this, &WidgetMaps::applyProperties);
    m_pathImage.setDataPath(m_path);
    m_wheel = 0;
}

WidgetMaps::~WidgetMaps()
{
    // The client goes first, so that no answer reaches a half-destroyed window.
    delete m_maps;
    m_maps = nullptr;
}

const TelemetryDataPackage* WidgetMaps::package() const
{
    // Null without a manager or its telemetry; every track step then sees no package.
    if (!m_manager || !m_manager->getTelemetry())
        return nullptr;
    return m_manager->getTelemetry()->getPackage();
}

void WidgetMaps::connectManager(WidgetManager* manager)
{
    m_manager = manager;
    m_dialog->setManager(manager);
    connect(manager, &WidgetManager::addSensorRequest, this, &WidgetMaps::addData);
    connect(manager, &WidgetManager::updateSensorsRequest, this, &WidgetMaps::sensorsUpdated);
    connect(manager, &WidgetManager::mouseOverTimestampRequest, this, &WidgetMaps::externalTimestampMoved);
    connect(manager, &WidgetManager::logFileLoadedRequest, this, &WidgetMaps::logFileLoaded);
    connect(manager, &WidgetManager::valueAddedRequest, this, &WidgetMaps::dataUpdated);
    connect(this, &WidgetMaps::exportGPSRequest, manager, &WidgetManager::GPSExport);
}

void WidgetMaps::makeActive()
{
    if (m_manager)
        m_manager->setActive(this);
}

// --- Layout

ErrorCode WidgetMaps::save(Json* writer, bool isExport)
{
    LayoutJson::writeInt(writer, "Zoom", m_zoom);
    LayoutJson::writeInt(writer, "Width", width());
    LayoutJson::writeInt(writer, "Height", height());
    LayoutJson::writeInt(writer, "posX", m_posX);
    LayoutJson::writeInt(writer, "posY", m_posY);
    LayoutJson::writeInt(writer, "MapProvider", m_maps->providerIndex());
    LayoutJson::writeInt(writer, "MapType", m_maps->typeIndex());
    // An export keeps only the view and the map choice, without the parameters and the track
    // style.
    if (isExport)
        return ERR_OK;
    LayoutJson::writePair(writer, "Sensor-Lat", m_properties.latitude);
    LayoutJson::writePair(writer, "Sensor-Lon", m_properties.longitude);
    LayoutJson::writePair(writer, "Sensor-Valid", m_properties.validity);
    LayoutJson::writePair(writer, "Sensor-Alti", m_properties.value);
    LayoutJson::writePair(writer, "Sensor-Azim", m_properties.azimuth);
    LayoutJson::writeInt(writer, "RestrictRoute", m_properties.restrictRoute ? 1 : 0);
    LayoutJson::writeInt(writer, "RestrictedTime", m_properties.restrictedTime);
    LayoutJson::writeInt(writer, "CustomLineColor", m_properties.customLineColor ? 1 : 0);
    // Six entries, a colour's text and then its value for min, mid and max; load reads them at 2i
    // and 2i+1.
    writer->openObjectVar("Colors");
    writer->openArray();
    writer->addString(colorText(m_properties.minColor).toLatin1().constData());
    writer->addInt(m_properties.minValue);
    writer->addString(colorText(m_properties.midColor).toLatin1().constData());
    writer->addInt(m_properties.midValue);
    writer->addString(colorText(m_properties.maxColor).toLatin1().constData());
    writer->addInt(m_properties.maxValue);
    writer->closeArray();
    return writer->closeObjectVar();
}

ErrorCode WidgetMaps::load(Vector<JsonKeyValue*>* members)
{
    const String* type = Json::findString("Type", members);
    // The type is compared case-insensitively, and any other type is rejected before anything
    // changes.
    if (!type || QString::fromUtf8(type->c_str(), int(type->length())).compare(QLatin1String("Maps"), Qt::CaseInsensitive) != 0)
        return ERR_WRONG_ENTRY;

    const int32_t* w = Json::findInt("Width", members);
    const int32_t* h = Json::findInt("Height", members);
    if (w && h)
        resize(qBound(minimumWidth(), int(*w), kMaxSide), qBound(minimumHeight(), int(*h), kMaxSide));
    const int32_t* provider = Json::findInt("MapProvider", members);
    const int32_t* mapType = Json::findInt("MapType", members);
    if (provider && mapType) {
        m_maps->setFormat(*provider, *mapType);
        // Pictures of the old provider are dropped; the zoom and position step below queues the
        // new cells.
        removeMaps();
    }
    const int32_t* zoom = Json::findInt("Zoom", members);
    const int32_t* x = Json::findInt("posX", members);
    const int32_t* y = Json::findInt("posY", members);
    // Zoom and position are restored only together, and posX and posY become the pan itself.
    if (zoom && x && y)
        setZoomAndCenter(*zoom, *x, *y);

    readPair(members, "Sensor-Lat", &m_properties.latitude);
    readPair(members, "Sensor-Lon", &m_properties.longitude);
    readPair(members, "Sensor-Valid", &m_properties.validity);
    readPair(members, "Sensor-Alti", &m_properties.value);
    readPair(members, "Sensor-Azim", &m_properties.azimuth);
    if (const int32_t* v = Json::findInt("RestrictRoute", members))
        m_properties.restrictRoute = *v != 0;
    if (const int32_t* v = Json::findInt("RestrictedTime", members))
        m_properties.restrictedTime = qBound(0, int(*v), 999000);
    if (const int32_t* v = Json::findInt("CustomLineColor", members))
        m_properties.customLineColor = *v != 0;
    if (Vector<JsonValue*>* colors = Json::findArray("Colors", members)) {
        QColor* stops[3] = {&m_properties.minColor, &m_properties.midColor, &m_properties.maxColor};
        int* values[3] = {&m_properties.minValue, &m_properties.midValue, &m_properties.maxValue};
        for (int i = 0; i < 3; ++i) {
            if (const String* text = Json::findString(2 * i, colors)) {
                QColor c(QString::fromUtf8(text->c_str(), int(text->length())));
                // Stops are opaque: the layout stores red, green and blue only.
                if (c.isValid()) {
                    c.setAlpha(255);
                    *stops[i] = c;
                }
            }
            if (const int32_t* v = Json::findInt(2 * i + 1, colors))
                *values[i] = *v;
        }
    }
    // The path takes the loaded style; the track itself is not rebuilt here.
    copySettingsToPath();
    return ERR_OK;
}

// --- Panning, zoom and images

void WidgetMaps::translateMaps(int dx, int dy)
{
    const qint64 S = MapsProjection::mapSize(m_zoom);
    const qint64 W = width();
    const qint64 H = height();
    // When the world is smaller than one image, e is half the difference; otherwise it is 0.
    const qint64 e = S < kImageSize ? (kImageSize - S) / 2 : 0;

    qint64 y = qint64(m_posY) + dy;
    // Vertical panning stops when the world's bottom would rise above the widget's bottom or its
    // top would sink below e.
    if (y - H < -S - e)
        y = H - S - e;
    if (y > e)
        y = e;
    // The world wraps horizontally; a pan longer than the world wraps as often as needed.
    qint64 x = qint64(m_posX) + dx;
    if (x <= -S || x > 0) {
        // With S = 512, x = 100 gives -412 and x = -1200 gives -176, because the C++ remainder
        // keeps the sign. x always ends in -S+1..0.
        x %= S;
        if (x > 0)
            x -= S;
        if (x <= -S)
            x += S;
    }
    // The path moves by the change actually made, after clamping and wrapping.
    m_path.addOffset(int(x - m_posX), int(y - m_posY));
    m_posX = int(x);
    m_posY = int(y);

    const qint64 yLimit = qMin(H, S + y - e);
    // Columns start at x mod kImageSize, which is at or left of the widget's edge since x is at
    // most 0. Cells are stored in world pixels (cx - x), so they stay valid across later pans.
    // Rows stop at the bottom of the world or of the widget.
    for (qint64 cx = x % kImageSize; cx <= W - 1; cx += kImageSize) {
        for (qint64 cy = (y - e) % kImageSize; cy < yLimit; cy += kImageSize) {
            const QPoint cell(int(cx - x), int(cy - y));
            // A cell already queued or holding a picture, even an empty one left by a failure, is
            // not queued again.
            bool known = m_queue.contains(cell);
            for (int i = 0; !known && i < m_pictures.size(); ++i)
                known = m_pictures.at(i).position == cell;
            if (!known)
                m_queue.append(cell);
        }
    }
    update();
}

void WidgetMaps::loadQueuedMaps()
{
    // Cache hits and failures answer inside loadMapImage; the loop (not recursion) goes
    // on with the next cell.
    if (m_inLoadLoop)
        return;
    // A nested call from an answer given inside loadMapImage returns at once, and this outer loop
    // goes on.
    m_inLoadLoop = true;
    while (!m_loading && !m_queue.isEmpty()) {
        const QPoint cell = m_queue.takeFirst();
        const GPSPoint centre = MapsProjection::adjustCoords(cell.x() + kImageSize / 2, cell.y() + kImageSize / 2, m_zoom);
        // Written with ! so that NaN is skipped too; cells whose centre lies outside the latitude
        // or longitude range are never requested.
        if (!(std::abs(centre.latitude) <= 90.0) || !(std::abs(centre.longitude) <= 180.0))
            continue;
        // The placeholder is appended before the request so that the answer finds its cell by
        // position and translateMaps does not queue the cell again.
        m_pictures.append(MapPicture{QPixmap(), centre, cell});
        // Set before the call because a cache hit is answered inside it and clears the flag again,
        // letting the loop take the next cell.
        m_loading = true;
        m_maps->loadMapImage(kImageSize, kImageSize, centre, m_zoom, cell.x(), cell.y());
    }
    m_inLoadLoop = false;
}

void WidgetMaps::mapLoaded()
{
    // An empty answer or one for an earlier zoom is dropped, and the cell keeps its empty picture.
    if (!m_maps->imageBytes().isEmpty() && m_maps->requestZoom() == m_zoom) {
        const QPoint position(m_maps->requestX(), m_maps->requestY());
        for (MapPicture& picture : m_pictures) {
            if (picture.position == position) {
                picture.pixmap = m_maps->getImage();
                update();
                break;
            }
        }
    }
    // The client's bytes are cleared once used.
    m_maps->clearImage();
    m_loading = false;
    pruneOffscreen();
    loadQueuedMaps();
}

void WidgetMaps::connectionFailed()
{
    // The cell keeps its empty picture (not asked again) and the next one is asked.
    m_loading = false;
    update();
    loadQueuedMaps();
}

void WidgetMaps::pruneOffscreen()
{
    // Nothing is pruned up to kMaxPictures; above that, every picture wholly outside the widget is
    // removed, walking backward so that removals skip nothing.
    if (m_pictures.size() <= kMaxPictures)
        return;
    const qint64 W = width();
    const qint64 H = height();
    for (int i = m_pictures.size() - 1; i >= 0; --i) {
        const QPoint p = m_pictures.at(i).position;
        const qint64 x = qint64(m_posX) + p.x();
        const qint64 y = qint64(m_posY) + p.y();
        if (x < -(kImageSize - 1) || x > W - 1 || y < -(kImageSize - 1) || y > H - 1)
            m_pictures.remove(i);
    }
}

void WidgetMaps::removeMaps()
{
    m_pictures.clear();
    m_queue.clear();
}

void WidgetMaps::changeZoom(int zoom)
{
    m_zoom = qBound(MapsProjection::kMinZoom, zoom, MapsProjection::kMaxZoom);
    // Pictures of the old zoom are dropped, and the path is projected again around the current
    // pan.
    removeMaps();
    m_path.zoom(QPoint(m_posX, m_posY), m_zoom);
    m_pathImage.clearTiles();
}

void WidgetMaps::zoomIn(int x, int y)
{
    if (m_zoom >= MapsProjection::kMaxZoom)
        return;
    changeZoom(m_zoom + 1);
    // Keeps the world point under (x, y) fixed. With posX -1000 and x 200, world pixel 1200
    // becomes 2400, so posX moves by -1200 to -2200, and 200 - 2400 = -2200.
    translateMaps(clampToInt(qint64(m_posX) - x), clampToInt(qint64(m_posY) - y));
    loadQueuedMaps();
}

void WidgetMaps::zoomOut(int x, int y)
{
    if (m_zoom <= MapsProjection::kMinZoom)
        return;
    changeZoom(m_zoom - 1);
    // With posX -1000 and x 200, world pixel 1200 becomes 600, so posX moves by (200 + 1000) / 2 =
    // 600 to -400, and 200 - 600 = -400.
    translateMaps(clampToInt((qint64(x) - m_posX) / 2), clampToInt((qint64(y) - m_posY) / 2));
    loadQueuedMaps();
}

void WidgetMaps::setZoomAndCenter(int zoom, int x, int y)
{
    changeZoom(zoom);
    // Moves the pan to (x, y) itself, subject to wrapping and clamping, which is how load restores
    // posX and posY.
    translateMaps(clampToInt(qint64(x) - m_posX), clampToInt(qint64(y) - m_posY));
    loadQueuedMaps();
}

void WidgetMaps::setCenter(const GPSPoint& p)
{
    // c is p's widget position; the translation below brings it to the widget's centre.
    const QPoint c = MapsProjection::getCoords(p, QPoint(m_posX, m_posY), m_zoom);
    translateMaps(clampToInt(qint64(width() / 2) - c.x()), clampToInt(qint64(height() / 2) - c.y()));
    loadQueuedMaps();
}

void WidgetMaps::setMap(int mapType)
{
    // Splits the menu code (provider << 8) + type.
    m_maps->setFormat(mapType >> 8, mapType & 0xFF);
    removeMaps();
    // A zero translation queues again every cell in view.
    translateMaps(0, 0);
    loadQueuedMaps();
}

void WidgetMaps::clearMapCache()
{
    GPSMaps::clearImageCache();
    removeMaps();
    translateMaps(0, 0);
    loadQueuedMaps();
}

// --- Painting

QString WidgetMaps::serviceNotice() const
{
    // Empty while the current provider has an endpoint and a key.
    if (m_maps->hasService())
        return QString();
    return tr("No key for the map service %1 is set: only images already cached are shown.")
        .arg(m_maps->getSupportedProviders().value(m_maps->providerIndex()));
}

QPoint WidgetMaps::widgetPoint(const MapsPointCombined& p) const
{
    return QPoint(nearestInt(p.point.x() + m_path.offset().x()), nearestInt(p.point.y() + m_path.offset().y()));
}

QPoint WidgetMaps::markerPosition() const
{
    const MapsPointCombined p = m_path.findPoint(int(qMin<long>(m_cursorTime, std::numeric_limits<int>::max())));
    const int S = MapsProjection::mapSize(m_zoom);
    const int H = height();
    // A world shorter than the widget is centred vertically, with the same yOff as in paintEvent.
    const int yOff = H - 1 >= S ? (H - S) / 2 : 0;
    QPoint point(nearestInt(p.point.x()), nearestInt(p.point.y()));
    // A point at (0, 0) counts as no marker.
    if (point.isNull())
        return QPoint();
    return point + QPoint(0, yOff);
}

void WidgetMaps::paintMaps(QPainter& painter, int yOff)
{
    const qint64 W = width();
    const qint64 H = height();
    for (const MapPicture& picture : m_pictures) {
        if (picture.pixmap.isNull())
            continue;
        const qint64 x = qint64(m_posX) + picture.position.x();
        const qint64 y = qint64(m_posY) + picture.position.y();
        // Only pixmaps that overlap the widget are drawn, shifted down by yOff.
        if (x + picture.pixmap.width() > 0 && x <= W - 1 && y + picture.pixmap.height() > 0 && y <= H - 1)
            painter.drawPixmap(int(x), int(y + yOff), picture.pixmap);
    }
}

void WidgetMaps::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int S = MapsProjection::mapSize(m_zoom);
    const int W = width();
    const int H = height();
    const int yOff = H - 1 >= S ? (H - S) / 2 : 0;
    paintMaps(painter, yOff);

    // The offset includes yOff for the moment, so the track sits on the centred world; the shift
    // is undone after the loop.
    m_path.addOffset(0, yOff);
    const MapsPointCombined marker = m_path.findPoint(int(qMin<long>(m_cursorTime, std::numeric_limits<int>::max())));
    QPointF markerPoint = marker.point;
    qint64 sum = 0;
    // Copies are drawn S pixels apart until sum reaches S/2 + W. With S 512 and W 800, end is 1056
    // and copies go at 0, 512 and 1024; sum 1536 stops the loop.
    const qint64 end = qint64(S) / 2 + W;
    do {
        painter.save();
        if (!m_path.points().isEmpty())
            m_pathImage.paintPath(painter, size());
        // A marker point of (0, 0) means there is no marker.
        if (markerPoint.x() != 0.0 || markerPoint.y() != 0.0) {
            painter.setBrush(Qt::white);
            painter.setPen(QPen(QColor(79, 108, 171), 3));
            painter.drawEllipse(QRectF(markerPoint.x() + sum - 8, markerPoint.y() - 8, 16, 16));
        }
        m_path.addOffset(S, 0);
        painter.restore();
        sum += S;
    } while (sum < end);
    // Undoes every shift made by the loop and yOff, so the offset is as it was before painting.
    m_path.addOffset(int(-sum), -yOff);

    const QString notice = serviceNotice();
    if (!notice.isEmpty()) {
        const QRect box(8, 8, W - 16, painter.fontMetrics().height() * 3);
        painter.setPen(Qt::black);
        painter.fillRect(box, QColor(255, 255, 255, 200));
        painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, notice);
    }
}

// --- Track

void WidgetMaps::copySettingsToPath()
{
    // Assigns only the TrackStyle part of the properties to the path.
    static_cast<TrackStyle&>(m_path) = m_properties;
}

void WidgetMaps::updatePath()
{
    // Tiles are cleared before the rebuild, since every point may change.
    m_pathImage.clearTiles();
    m_track.rebuild(m_path, package(), m_properties, pan(), m_zoom);
    m_path.update(false);
    update();
}

void WidgetMaps::updateColors()
{
    const TelemetryDataPackage* pkg = package();
    // Colours are only recomputed when the value parameter exists in the package.
    if (pkg && pkg->getConstParamById(m_properties.value))
        m_path.updateColors();
    update();
}

void WidgetMaps::validateSensors()
{
    const TelemetryDataPackage* pkg = package();
    if (pkg && pkg->getConstParamById(m_properties.value))
        return;
    // Without the value parameter, custom colours are switched off and the path gets the changed
    // style.
    m_properties.customLineColor = false;
    copySettingsToPath();
}

void WidgetMaps::centreOnTrack()
{
    if (m_path.points().isEmpty())
        return;
    // The cache is refreshed before its first position is read.
    m_path.update(false);
    if (!m_path.cache().isEmpty())
        setCenter(m_path.cache().first().position);
}

void WidgetMaps::logFileLoaded()
{
    if (m_zoom != m_defaultZoom)
        changeZoom(m_defaultZoom);
    updatePath();
    centreOnTrack();
}

void WidgetMaps::addData(const TelemetryVar* var)
{
    // Only the active window takes a parameter, and only while a package exists.
    if (!var || !m_manager || m_manager->getActiveWidget() != this || !package())
        return;
    const TelemetryDataPackage* pkg = package();
    const TelemetrySensor* sensor = pkg->getConstSensor(var->getSensorID());
    // For a parameter of type 9 with a known sensor: a logger sensor sets fixed parameters 3 and
    // 2, and parameters 4 and 9 only where validity or value is unset.
    if (var->getType() == 9 && sensor) {
        const quint32 id = sensor->getId();
        if (isGpsLogger(id)) {
            m_properties.longitude = TelemetrySimplePair{id, 3};
            m_properties.latitude = TelemetrySimplePair{id, 2};
            if (m_properties.validity == TelemetrySimplePair{0, 0})
                m_properties.validity = TelemetrySimplePair{id, 4};
            if (m_properties.value == TelemetrySimplePair{0, 0}) {
                m_properties.value = TelemetrySimplePair{id, 9};
                if (const TelemetryVar* v = pkg->getConstParamById(id, 9)) {
                    // Bounded to ±2e9 and truncated; the mid value is the integer halfway, so min
                    // -10 and max 35 give 12.
                    m_properties.minValue = nearestInt(std::trunc(qBound(-2.0e9, v->getMinDouble(), 2.0e9)));
                    m_properties.maxValue = nearestInt(std::trunc(qBound(-2.0e9, v->getMaxDouble(), 2.0e9)));
                    m_properties.midValue = int((qint64(m_properties.minValue) + m_properties.maxValue) / 2);
                }
            }
        } else {
            // A single latitude or longitude parameter; getSecondGPS supplies the partner when it
            // gives one.
            const TelemetryVar* second = sensor->getSecondGPS(var);
            const TelemetrySimplePair self{id, var->getParam()};
            if (var->isGPSLat()) {
                m_properties.latitude = self;
                if (second)
                    m_properties.longitude = TelemetrySimplePair{id, second->getParam()};
            } else {
                m_properties.longitude = self;
                if (second)
                    m_properties.latitude = TelemetrySimplePair{id, second->getParam()};
            }
        }
    }
    // Every parameter that reaches this point, GPS or not, resets the zoom, rebuilds the track and
    // centres on it.
    if (m_zoom != m_defaultZoom)
        changeZoom(m_defaultZoom);
    copySettingsToPath();
    updatePath();
    centreOnTrack();
}

void WidgetMaps::sensorsUpdated(const QVector<TelemetrySensor>*)
{
    validateSensors();
    updatePath();
    m_dialog->sensorsChanged();
}

void WidgetMaps::externalTimestampMoved(long timestamp, bool override)
{
    // Negative times are taken as 0, and t is the cursor time clamped to int.
    m_cursorTime = qMax(timestamp, 0L);
    const int t = int(qMin<long>(m_cursorTime, std::numeric_limits<int>::max()));
    if (override) {
        m_path.update(false);
        const QVector<MapsPointCombined>& cache = m_path.cache();
        int a = -1;
        if (cache.size() >= 2) {
            // Looks for the segment cache[a]..cache[a+1] around t, at the found position and the
            // one before it.
            int i = qMin(m_path.findCachePosition(t), cache.size() - 2);
            if (cache.at(i).timestamp <= t && t <= cache.at(i + 1).timestamp)
                a = i;
            else if (i > 0 && cache.at(i - 1).timestamp <= t && t <= cache.at(i).timestamp)
                a = i - 1;
        }
        if (a >= 0) {
            const QPoint p = widgetPoint(cache.at(a));
            const int W = width();
            const int H = height();
            // Moves a point half the way into the middle band between a quarter and three quarters
            // of the size; with W 800, p.x 100 gives dx 50.
            auto follow = [](int v, int size) {
                if (v < size / 4)
                    return (size / 4 - v) / 2;
                if (v > 3 * size / 4)
                    return (3 * size / 4 - v) / 2;
                return 0;
            };
            int dx = follow(p.x(), W);
            // With W 800, p.x -300 gives 250, which is still outside, so dx below becomes 200 +
            // 300 = 500.
            int dy = follow(p.y(), H);
            // Half the distance is not enough for a point outside the view: it goes to
            // the edge of the middle band at once.
            if (p.x() + dx < 0 || p.x() + dx >= W)
                dx = p.x() < W / 4 ? W / 4 - p.x() : 3 * W / 4 - p.x();
            if (p.y() + dy < 0 || p.y() + dy >= H)
                dy = p.y() < H / 4 ? H / 4 - p.y() : 3 * H / 4 - p.y();
            if (dx != 0 || dy != 0) {
                translateMaps(dx, dy);
                loadQueuedMaps();
            }
        }
    }
    // Only the track from restrictedTime before the cursor up to the cursor is shown; the lower
    // bound is kept at or above INT_MIN.
    m_pathImage.restrictPath(int(qMax<qint64>(qint64(t) - m_properties.restrictedTime, std::numeric_limits<int>::min())), t);
    update();
}

void WidgetMaps::dataUpdated(const QVector<TelemetrySensor>*)
{
    const TelemetryDataPackage* pkg = package();
    const TelemetryVar* latitude = pkg ? pkg->getConstParamById(m_properties.latitude) : nullptr;
    const TelemetryVar* longitude = pkg ? pkg->getConstParamById(m_properties.longitude) : nullptr;
    if (!latitude || !longitude)
        return;
    // Taken before the extension; the cursor moves to the newest sample afterwards.
    const long last = qMax(latitude->getMaxTime(), longitude->getMaxTime());
    switch (m_track.extend(m_path, pkg, m_properties, pan(), m_zoom)) {
    case TrackBuilder::Unchanged:
        return;
    case TrackBuilder::Extended:
        // Extended paths tell the path image they changed, while rebuilt ones drop all its tiles.
        m_pathImage.pathChanged();
        break;
    case TrackBuilder::Rebuilt:
        m_pathImage.clearTiles();
        break;
    }
    m_path.update(false);
    // Moving the cursor with override makes the marker and the view follow live data.
    externalTimestampMoved(last, true);
}

// --- Settings

void WidgetMaps::applyProperties(const MapProperties& properties)
{
    const MapProperties old = m_properties;
    m_properties = properties;
    // Bounded to 0..999000 ms, as in load.
    m_properties.restrictedTime = qBound(0, m_properties.restrictedTime, 999000);
    copySettingsToPath();
    const int t = int(qMin<long>(m_cursorTime, std::numeric_limits<int>::max()));
    m_pathImage.restrictPath(int(qMax<qint64>(qint64(t) - m_properties.restrictedTime, std::numeric_limits<int>::min())), t);
    validateSensors();
    // A new latitude, longitude or value rebuilds the track; changed colour stops only recolour
    // it.
    if (old.latitude != m_properties.latitude || old.longitude != m_properties.longitude || old.value != m_properties.value)
        updatePath();
    else if (old.minColor != m_properties.minColor || old.midColor != m_properties.midColor
             || old.maxColor != m_properties.maxColor || old.minValue != m_properties.minValue
             || old.midValue != m_properties.midValue || old.maxValue != m_properties.maxValue)
        updateColors();
    update();
}

void WidgetMaps::mapProperties()
{
    // The dialog gets a copy; its changes come back through propertiesUpdated into
    // applyProperties.
    m_dialog->setProperties(m_properties);
    m_dialog->show();
    m_dialog->raise();
}

// --- Menu

QMenu* WidgetMaps::contextMenu()
{
    // Built on the first request and reused afterwards, so m_mapGroup is created once.
    if (!m_menu) {
        m_menu = new QMenu(this);
        setupContextMenu(m_menu);
    }
    return m_menu;
}

void WidgetMaps::setupContextMenu(QMenu* menu)
{
    QAction* exportAction = menu->addAction(QIcon(QStringLiteral(":/Icons/Program/Resources/export16x16.png")), tr("Export to KML..."));
    connect(exportAction, &QAction::triggered, this, &WidgetMaps::exportGPSRequest);
    QMenu* providers = menu->addMenu(tr("Map provider"));
    providers->setStatusTip(tr("Set map provider and map type"));
    m_mapGroup = new QActionGroup(this);
    m_mapGroup->setExclusive(true);
    const QStringList names = m_maps->getSupportedProviders();
    for (int provider = 0; provider < names.size(); ++provider) {
        QMenu* sub = providers->addMenu(names.at(provider));
        const QStringList formats = m_maps->getSupportedFormats(provider);
        for (int type = 0; type < formats.size(); ++type) {
            QAction* action = sub->addAction(formats.at(type));
            action->setCheckable(true);
            action->setChecked(provider == m_maps->providerIndex() && type == m_maps->typeIndex());
            m_mapGroup->addAction(action);
            // Provider 1 with type 2 gives 258, which setMap splits back with >> 8 and & 0xFF.
            const int code = (provider << 8) + type;
            connect(action, &QAction::triggered, this, [this, code]() { setMap(code); });
        }
    }
    connect(menu->addAction(tr("Clear map cache")), &QAction::triggered, this, &WidgetMaps::clearMapCache);
    connect(menu->addAction(tr("Properties")), &QAction::triggered, this, &WidgetMaps::mapProperties);
}

void WidgetMaps::customMenuRequested(QPoint pos)
{
    contextMenu()->popup(mapToGlobal(pos));
}

// --- Input

void WidgetMaps::mousePressEvent(QMouseEvent* event)
{
    m_lastMouse = event->pos();
    makeActive();
    QWidget::mousePressEvent(event);
}

void WidgetMaps::mouseMoveEvent(QMouseEvent* event)
{
    // Any held button drags, and the pan moves by the mouse step since the last event.
    if (event->buttons() != Qt::NoButton) {
        const QPoint delta = event->pos() - m_lastMouse;
        m_lastMouse = event->pos();
        translateMaps(delta.x(), delta.y());
        loadQueuedMaps();
    }
}

void WidgetMaps::wheelEvent(QWheelEvent* event)
{
    makeActive();
    // Qt reports 120 per wheel notch; smaller steps add up until they reach a notch, and the sum
    // resets after each zoom.
    m_wheel = clampToInt(qint64(m_wheel) + event->angleDelta().y());
    const QPoint at = event->position().toPoint();
    if (m_wheel >= 120) {
        zoomIn(at.x(), at.y());
        m_wheel = 0;
    } else if (m_wheel <= -120) {
        zoomOut(at.x(), at.y());
        m_wheel = 0;
    }
    event->accept();
}

void WidgetMaps::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Plus)
        zoomIn(width() / 2, height() / 2);
    else if (event->key() == Qt::Key_Minus)
        zoomOut(width() / 2, height() / 2);
    // Every key is passed on to QWidget as well.
    QWidget::keyPressEvent(event);
}

void WidgetMaps::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new size may uncover cells and changes the vertical limits.
    translateMaps(0, 0);
    loadQueuedMaps();
}

void WidgetMaps::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(kGpsFormat))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WidgetMaps::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(kGpsFormat))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WidgetMaps::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(kGpsFormat)) {
        event->ignore();
        return;
    }
    makeActive();
    const QByteArray data = event->mimeData()->data(kGpsFormat);
    // An id takes 4 bytes and a parameter 1; shorter data is accepted but changes nothing.
    if (data.size() >= 5) {
        QDataStream stream(data);
        stream.setByteOrder(QDataStream::BigEndian);
        quint32 id = 0;
        quint8 param = 0;
        stream >> id >> param;
        const TelemetryDataPackage* pkg = package();
        // A parameter that is not in the current package is ignored.
        if (const TelemetryVar* var = pkg ? pkg->getConstParamById(id, param) : nullptr)
            addData(var);
    }
    event->acceptProposedAction();
}
