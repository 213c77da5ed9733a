// The map window end to end: a GPS log dropped on it shows its track over images served
// by the local HTTP server, later runs come from the disk cache, one request at a time,
// the view follows the time cursor, and layouts are read safely.

#include <QDataStream>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include "../views/viewsfixture.h"
#include "gpsmaps.h"
#include "mapsfixture.h"
#include "mapservices.h"
#include "shellregistry.h"
#include "testhttpserver.h"
#include "widgetmaps.h"

using namespace MapsFixture;

namespace {

// The path whose answer each test sets on the test server.
const QString kStaticPath = QStringLiteral("/maps/api/staticmap");
const quint32 kGpsId = 0x0001A401u;

// The drag payload is the 32-bit sensor id and then the 8-bit parameter number, big-endian: 5
// bytes in all.
QByteArray gpsDrag(quint32 id, quint8 param)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    stream << id << param;
    return data;
}

// Sends a drag-enter and then a drop at (10, 10); both carry the same MIME data and a copy action.
void drop(QWidget* window, quint32 id, quint8 param)
{
    QMimeData mime;
    mime.setData(QStringLiteral("application/x-zevikadrel-gps"), gpsDrag(id, param));
    // The drop goes to the widget that took the drag's entry.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

// Visits every pixel row by row and counts those that pass the test.
int countPixels(const QImage& image, const std::function<bool(QColor)>& test)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// Thresholds instead of an exact colour let shaded pixels along the track's edges count as well.
bool isTrackRed(QColor c)
{
    return c.red() > 200 && c.green() < 90 && c.blue() < 90;
}

// An exact match against the single colour of the images that init() has the server return.
bool isMapColour(QColor c)
{
    return c == QColor(Qt::darkCyan);
}

// NaN never equals itself, so two NaN values are counted as the same here.
bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Where two windows' tracks differ (empty: nowhere). Points are compared as made; the
// drawing cache on the world pixel grid (what is drawn, wherever each window is panned).
QString trackDifference(const WidgetMaps& live, const WidgetMaps& loaded)
{
    const DataPath& a = live.path();
    const DataPath& b = loaded.path();
    // The cheap checks come first (counts and the first valid index), then each point's fields,
    // then the drawing cache; the first difference found is returned as text for the failure
    // message.
    if (a.points().size() != b.points().size())
        return QStringLiteral("%1 points, loaded %2").arg(a.points().size()).arg(b.points().size());
    if (a.firstValidIndex() != b.firstValidIndex())
        return QStringLiteral("first valid point %1, loaded %2").arg(a.firstValidIndex()).arg(b.firstValidIndex());
    for (int i = 0; i < a.points().size(); ++i) {
        const MapsPointCombined& p = a.points()[i];
        const MapsPointCombined& q = b.points()[i];
        if (!same(p.position.latitude, q.position.latitude) || !same(p.position.longitude, q.position.longitude)
            || p.valid != q.valid || p.timestamp != q.timestamp || !same(p.value, q.value) || p.color != q.color)
            return QStringLiteral("point %1: %2,%3 valid %4 value %5, loaded %6,%7 valid %8 value %9")
                .arg(i)
                .arg(p.position.latitude, 0, 'f', 7)
                .arg(p.position.longitude, 0, 'f', 7)
                .arg(p.valid)
                .arg(p.value)
                .arg(q.position.latitude, 0, 'f', 7)
                .arg(q.position.longitude, 0, 'f', 7)
                .arg(q.valid)
                .arg(q.value);
    }
    // Both drawing caches are brought up to date the same way before they are compared.
    a.update(false);
    b.update(false);
    if (a.cache().size() != b.cache().size())
        return QStringLiteral("cache %1 entries, loaded %2").arg(a.cache().size()).arg(b.cache().size());
    // Cache points are relative to the path's offset and the window's pan, so adding offset minus
    // pan puts both windows on the world grid. For example, offset (500, 300) and pan (-200, -100)
    // shift every point by (700, 400).
    const QPointF toWorldA = QPointF(a.offset() - live.pan());
    const QPointF toWorldB = QPointF(b.offset() - loaded.pan());
    for (int i = 0; i < a.cache().size(); ++i) {
        const MapsCacheEntry& p = a.cache()[i];
        const MapsCacheEntry& q = b.cache()[i];
        // Positions may differ by at most 1e-6 in Manhattan length; timestamps and colours must
        // match exactly.
        if ((p.point + toWorldA - (q.point + toWorldB)).manhattanLength() > 1e-6 || p.timestamp != q.timestamp
            || p.color != q.color)
            return QStringLiteral("cache entry %1 differs").arg(i);
    }
    return QString();
}

bool allLoaded(const WidgetMaps& w)
{
    // An empty picture list counts as not loaded, so a wait on this cannot end before the first
    // cells exist.
    if (w.isLoading() || !w.queue().isEmpty() || w.pictures().isEmpty())
        return false;
    for (const MapPicture& p : w.pictures())
        if (p.pixmap.isNull())
            return false;
    return true;
}

} // namespace

class TestWidgetMaps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void registeredKind();
    void newWindowShowsDefaultCentre();
    void droppedLogShowsTrackOverImages();
    void secondRunComesFromCache();
    void providerSwitchMidRequest();
    void failedCellsDoNotStallLoading();
    void withoutKeyTheWindowSaysSo();
    void zoomLimitsAndWheel();
    void panWrapsAndStops();
    void layoutRoundTrip();
    void layoutValuesAreClamped_data();
    void layoutValuesAreClamped();
    void playbackKeepsMarkerInView();
    void liveSamplesAreAppended();
    void liveTrackEqualsLoaded_data();
    void liveTrackEqualsLoaded();
    void gpsLoggerDropTakesItsParameters();

private:
    // Each window is attached to the current bus, kept in m_windows and deleted in cleanup().
    WidgetMaps* makeWindow(QSize size = QSize(800, 600));
    int requestsAtZoom(int zoom) const
    {
        // Matches "zoom=N&" with the ampersand, so a count for zoom 1 does not also count zoom=15.
        return m_server.requestLog().filter(QStringLiteral("zoom=%1&").arg(zoom)).size();
    }

    TestHttpServer m_server;
    // Made fresh by init() for every test and deleted in cleanup().
    ViewsFixture::Bus* m_bus = nullptr;
    QList<WidgetMaps*> m_windows;
};

void TestWidgetMaps::initTestCase()
{
    registerMapServices(ShellRegistry::instance());
    QVERIFY(m_server.start());
}

void TestWidgetMaps::init()
{
    // Each test starts with an empty disk cache and with the services pointed at the local server.
    QVERIFY(clearCacheFolder());
    QVERIFY(setServices(m_server.baseUrl()));
    TestHttpServer::Response answer;
    answer.body = png(Qt::darkCyan);
    answer.contentType = "image/png";
    answer.delayMs = 15; // long enough for overlapping requests to show
    m_server.setResponse(kStaticPath, answer);
    m_server.clearLog();
    m_bus = new ViewsFixture::Bus;
    // The default bus holds one GPS sensor with a 200-fix flight.
    m_bus->setSensors({gpsSensor(kGpsId, QStringLiteral("GPS"), flight(200))});
}

void TestWidgetMaps::cleanup()
{
    // The windows are deleted before the bus they were attached to.
    qDeleteAll(m_windows);
    m_windows.clear();
    delete m_bus;
    m_bus = nullptr;
}

WidgetMaps* TestWidgetMaps::makeWindow(QSize size)
{
    auto* window = new WidgetMaps;
    m_windows << window;
    window->resize(size);
    m_bus->attach(window);
    window->show();
    return window;
}

void TestWidgetMaps::registeredKind()
{
    // The factory looks up its creator by the name "Maps", and what it creates must be a
    // WidgetMaps.
    IWidgetCreator* creator = WidgetFactory::getCreator(QStringLiteral("Maps"));
    QVERIFY(creator);
    IZeviLeafWidget* window = creator->create(nullptr);
    QVERIFY(qobject_cast<WidgetMaps*>(window->asQWidget()));
    // create was given a null parent, so the widget is deleted here by hand.
    delete window->asQWidget();
}

void TestWidgetMaps::newWindowShowsDefaultCentre()
{
    WidgetMaps window;
    // Without data, a fresh window starts at zoom 4 with this fixed pan.
    QCOMPARE(window.zoom(), 4);
    QCOMPARE(window.pan(), QPoint(-1923, -1189));
}

void TestWidgetMaps::droppedLogShowsTrackOverImages()
{
    WidgetMaps* window = makeWindow();
    drop(window, kGpsId, 1);
    // Dropping parameter 1 fills both the latitude (1) and the longitude (2) from the same sensor.
    QCOMPARE(window->properties().latitude, (TelemetrySimplePair{kGpsId, 1}));
    QCOMPARE(window->properties().longitude, (TelemetrySimplePair{kGpsId, 2}));
    QCOMPARE(window->zoom(), 15);
    QCOMPARE(window->path().points().size(), 200);
    QTRY_VERIFY_WITH_TIMEOUT(allLoaded(*window), 20000);
    // The server never saw two requests at the same time: images are fetched one after another.
    QCOMPARE(m_server.maxRequestsInFlight(), 1);
    // One request per cell of the track's view (the first view's request may have been
    // under way when the log came).
    QCOMPARE(requestsAtZoom(15), window->pictures().size());
    // Every loaded picture is stored on disk, and the first view may have added more files.
    QVERIFY(cachedFiles() >= window->pictures().size());

    const QImage shot = window->grab().toImage();
    // More than half of the window shows map colour, and more than 200 pixels are track red.
    QVERIFY(countPixels(shot, isMapColour) > shot.width() * shot.height() / 2);
    QVERIFY(countPixels(shot, isTrackRed) > 200);
    // Centred on the track's first point.
    const QPoint first = window->markerPosition();
    // The marker lies within 2 pixels of (400, 300), the centre of the 800 x 600 window.
    QVERIFY(qAbs(first.x() - 400) <= 2 && qAbs(first.y() - 300) <= 2);
    // A drag of another kind is refused; a drop of an unknown parameter changes nothing.
    drop(window, 0x0BADu, 1);
    QCOMPARE(window->path().points().size(), 200);
}

void TestWidgetMaps::secondRunComesFromCache()
{
    {
        // The block only limits the pointer's scope; the window itself is deleted by the cleanup()
        // call below.
        WidgetMaps* window = makeWindow();
        drop(window, kGpsId, 2);
        QTRY_VERIFY_WITH_TIMEOUT(allLoaded(*window), 20000);
    }
    QVERIFY(requestsAtZoom(15) > 0);
    // A later run: new windows, the cache kept.
    cleanup();
    m_bus = new ViewsFixture::Bus;
    m_bus->setSensors({gpsSensor(kGpsId, QStringLiteral("GPS"), flight(200))});
    m_server.clearLog();
    WidgetMaps* again = makeWindow();
    drop(again, kGpsId, 2);
    QTRY_VERIFY_WITH_TIMEOUT(allLoaded(*again), 20000);
    // No zoom-15 request reaches the server, so every image comes from the disk cache.
    QCOMPARE(requestsAtZoom(15), 0);
    QVERIFY(countPixels(again->grab().toImage(), isTrackRed) > 200);
}

void TestWidgetMaps::providerSwitchMidRequest()
{
    TestHttpServer::Response slow;
    slow.body = png(Qt::darkCyan);
    slow.contentType = "image/png";
    // The switch follows at once: the answer must not come before it, on a loaded machine
    // either. The window waits for the old answer and drops it.
    slow.delayMs = 3000;
    m_server.setResponse(kStaticPath, slow);
    WidgetMaps* window = makeWindow();
    drop(window, kGpsId, 1);
    // Waits until the first image request is in flight before switching.
    QTRY_COMPARE(m_server.requestsInFlight(), 1);
    // The provider goes in the bits above the low byte and the type in the low byte: here provider
    // 1, type 1.
    window->setMap((1 << 8) | 1);
    QCOMPARE(window->mapClient()->providerIndex(), 1);
    QCOMPARE(window->mapClient()->typeIndex(), 1);
    // The old answer is dropped; the second service knows no path here (404): every
    // cell fails once and loading ends.
    QTRY_VERIFY_WITH_TIMEOUT(!window->isLoading() && window->queue().isEmpty(), 20000);
    QCOMPARE(cachedFiles(), 0);
    // Even across the switch, at most one request was ever in flight.
    QCOMPARE(m_server.maxRequestsInFlight(), 1);
    for (const MapPicture& p : window->pictures())
        QVERIFY(p.pixmap.isNull());
}

void TestWidgetMaps::failedCellsDoNotStallLoading()
{
    int served = 0;
    // Every other request fails: the window goes on with the next cell.
    TestHttpServer::Response bad;
    bad.status = 503;
    m_server.setResponse(kStaticPath, bad);
    WidgetMaps* window = makeWindow(QSize(600, 400));
    drop(window, kGpsId, 1);
    // Loading ends with nothing queued even though no image ever arrived.
    QTRY_VERIFY_WITH_TIMEOUT(!window->isLoading() && window->queue().isEmpty(), 20000);
    served = requestsAtZoom(15);
    // Each cell was asked for once at zoom 15; a failed cell is not requested again.
    QCOMPARE(served, window->pictures().size());
    QCOMPARE(cachedFiles(), 0);
}

void TestWidgetMaps::withoutKeyTheWindowSaysSo()
{
    // With the second argument false, the window shows a notice and sends no request at all.
    QVERIFY(setServices(m_server.baseUrl(), false));
    WidgetMaps* window = makeWindow();
    drop(window, kGpsId, 1);
    QVERIFY(!window->serviceNotice().isEmpty());
    QVERIFY(!window->isLoading());
    QCOMPARE(m_server.requestLog().size(), 0);
    // Restoring the services clears the notice without a new drop.
    QVERIFY(setServices(m_server.baseUrl()));
    QVERIFY(window->serviceNotice().isEmpty());
    QVERIFY(!window->serviceNotice().contains(key0()));
}

void TestWidgetMaps::zoomLimitsAndWheel()
{
    WidgetMaps* window = makeWindow(QSize(400, 300));
    // Sends a vertical wheel of the given delta at the window's centre, (200, 150).
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(200, 150), window->mapToGlobal(QPoint(200, 150)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window, &event);
    };
    const int start = window->zoom();
    // Two steps of 60 add up to one notch of 120: the first does nothing and the second zooms in
    // by one. A delta of 240 then zooms in by only one more level, and -120 goes back one.
    wheel(60);
    QCOMPARE(window->zoom(), start);
    wheel(60);
    QCOMPARE(window->zoom(), start + 1);
    wheel(240);
    QCOMPARE(window->zoom(), start + 2);
    wheel(-120);
    QCOMPARE(window->zoom(), start + 1);
    // The world point under the mouse stays there.
    const QPoint before = window->pan();
    window->zoomIn(100, 50);
    // Zooming in doubles the world, so the pan doubles and moves by the mouse offset; with pan y =
    // -300 and the mouse at y = 50, the new pan y is -650.
    QCOMPARE(window->pan().y(), 2 * before.y() - 50);
    window->setZoomAndCenter(21, -1000, -1000);
    // Zoom 21 is the upper end and zoom 1 the lower end; stepping past either leaves the zoom
    // unchanged.
    window->zoomIn(10, 10);
    QCOMPARE(window->zoom(), 21);
    window->setZoomAndCenter(1, 0, 0);
    window->zoomOut(10, 10);
    QCOMPARE(window->zoom(), 1);
    QTest::keyClick(window, Qt::Key_Plus);
    QCOMPARE(window->zoom(), 2);
    QTest::keyClick(window, Qt::Key_Minus);
    QCOMPARE(window->zoom(), 1);
}

void TestWidgetMaps::panWrapsAndStops()
{
    WidgetMaps* window = makeWindow(QSize(400, 300));
    // S is the world's width in pixels at this zoom; horizontal pans are kept in (-S, 0].
    const int S = MapsProjection::mapSize(window->zoom());
    const QPoint start = window->pan();
    window->translateMaps(-start.x() + 100, 0);
    // Panning to x = +100 wraps by one world, to 100 - S.
    QCOMPARE(window->pan().x(), 100 - S);
    // Vertically nothing wraps: a huge move down stops at 0, and a huge move up stops at 300 - S,
    // the window height minus the world height.
    window->translateMaps(0, 1000000);
    QCOMPARE(window->pan().y(), 0);
    window->translateMaps(0, -100000000);
    QCOMPARE(window->pan().y(), 300 - S);
    // A pan of many worlds stays inside one world.
    window->translateMaps(std::numeric_limits<int>::max(), 0);
    QVERIFY(window->pan().x() <= 0 && window->pan().x() > -S);
}

void TestWidgetMaps::layoutRoundTrip()
{
    WidgetMaps* window = makeWindow(QSize(640, 480));
    drop(window, kGpsId, 1);
    MapProperties p = window->properties();
    // Values other than the defaults, and provider 1, give the round trip something to carry.
    p.restrictRoute = true;
    p.restrictedTime = 42000;
    p.customLineColor = true;
    p.value = TelemetrySimplePair{kGpsId, 3};
    p.minColor = QColor(1, 2, 3);
    p.maxValue = 900;
    window->applyProperties(p);
    window->setMap(1 << 8);

    const QByteArray text = ViewsFixture::saveEntry(window, "Maps");
    QVERIFY(text.contains("\"Colors\""));
    // With true, saveEntry gives the exported form, which leaves out the sensor binding and the
    // colour settings but keeps the size, view and map choice.
    const QByteArray exported = ViewsFixture::saveEntry(window, "Maps", true);
    for (const char* key : {"Sensor-Lat", "RestrictRoute", "Colors", "CustomLineColor"})
        QVERIFY2(!exported.contains(key), key);
    for (const char* key : {"Zoom", "Width", "Height", "posX", "posY", "MapProvider", "MapType"})
        QVERIFY2(exported.contains(key), key);

    WidgetMaps* copy = makeWindow(QSize(300, 200));
    ViewsFixture::Entry entry(text);
    // Loading into a window of another size restores its properties, size, zoom, pan and provider.
    QCOMPARE(copy->load(entry.members()), ERR_OK);
    QCOMPARE(copy->properties(), window->properties());
    QCOMPARE(copy->size(), QSize(640, 480));
    QCOMPARE(copy->zoom(), window->zoom());
    QCOMPARE(copy->pan(), window->pan());
    QCOMPARE(copy->mapClient()->providerIndex(), 1);

    ViewsFixture::Entry wrong(QByteArray("{\"Type\":\"Graph\",\"Zoom\":3}"));
    QCOMPARE(copy->load(wrong.members()), ERR_WRONG_ENTRY);
    // The type is matched without regard to letter case.
    ViewsFixture::Entry lower(QByteArray("{\"Type\":\"mAPs\",\"Zoom\":3,\"posX\":0,\"posY\":0}"));
    QCOMPARE(copy->load(lower.members()), ERR_OK);
    QCOMPARE(copy->zoom(), 3);
}

void TestWidgetMaps::layoutValuesAreClamped_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("provider");
    QTest::addColumn<int>("type");
    QTest::addColumn<QSize>("size");
    // Zoom 99 clamps to 21 and -7 to 1; provider 9 falls back to 0 but keeps type 2; type 3 of
    // provider 1 falls back to 0; the width clamps to 16384 and a height of -5 to 100; a missing
    // zoom stays at 4.
    QTest::newRow("zoom too far in") << QByteArray("\"Zoom\":99,\"posX\":-5,\"posY\":-5") << 21 << 0 << 0 << QSize(300, 200);
    QTest::newRow("zoom 0 and negative") << QByteArray("\"Zoom\":-7,\"posX\":2147483647,\"posY\":-2147483648") << 1 << 0 << 0 << QSize(300, 200);
    QTest::newRow("unknown provider") << QByteArray("\"MapProvider\":9,\"MapType\":2") << 4 << 0 << 2 << QSize(300, 200);
    QTest::newRow("empty type slot") << QByteArray("\"MapProvider\":1,\"MapType\":3") << 4 << 1 << 0 << QSize(300, 200);
    QTest::newRow("huge window") << QByteArray("\"Width\":2000000000,\"Height\":-5") << 4 << 0 << 0 << QSize(16384, 100);
}

void TestWidgetMaps::layoutValuesAreClamped()
{
    QFETCH(QByteArray, text);
    QFETCH(int, zoom);
    QFETCH(int, provider);
    QFETCH(int, type);
    QFETCH(QSize, size);
    WidgetMaps* window = makeWindow(QSize(300, 200));
    // The row's members are put into an entry of type Maps.
    ViewsFixture::Entry entry("{\"Type\":\"Maps\"," + text + "}");
    QVERIFY(entry.members());
    QCOMPARE(window->load(entry.members()), ERR_OK);
    QCOMPARE(window->zoom(), zoom);
    QCOMPARE(window->mapClient()->providerIndex(), provider);
    QCOMPARE(window->mapClient()->typeIndex(), type);
    QCOMPARE(window->size(), size);
    const int S = MapsProjection::mapSize(window->zoom());
    // Whatever posX and posY were stored, the pan ends within one world horizontally and at or
    // above 0 vertically.
    QVERIFY(window->pan().x() <= 0 && window->pan().x() > -S);
    QVERIFY(window->pan().y() <= 0);
}

void TestWidgetMaps::playbackKeepsMarkerInView()
{
    // A 600-fix flight replaces the default sensor before the window is made.
    m_bus->setSensors({gpsSensor(kGpsId, QStringLiteral("GPS"), flight(600, 0.08))});
    WidgetMaps* window = makeWindow(QSize(640, 480));
    drop(window, kGpsId, 1);
    const QRect view = window->rect();
    int moved = 0;
    QPoint lastPan = window->pan();
    for (long t = 0; t <= 600 * 200; t += 400) {
        // With the flag set, the window may pan to keep the cursor's marker in view; the marker
        // must stay inside at each 400 ms step, and the pan must change at more than five steps.
        m_bus->manager.mouseOverTimestampMoved(t, true);
        const QPoint marker = window->markerPosition();
        QVERIFY2(view.contains(marker), qPrintable(QStringLiteral("t=%1 marker %2,%3").arg(t).arg(marker.x()).arg(marker.y())));
        moved += window->pan() != lastPan ? 1 : 0;
        lastPan = window->pan();
    }
    QVERIFY(moved > 5);
    // Without override the view stays, the cursor still moves.
    const QPoint pan = window->pan();
    m_bus->manager.mouseOverTimestampMoved(0, false);
    QCOMPARE(window->pan(), pan);
    QCOMPARE(window->cursorTime(), 0L);
    // A negative time leaves the cursor time at 0.
    m_bus->manager.mouseOverTimestampMoved(-1, false);
    QCOMPARE(window->cursorTime(), 0L);
}

void TestWidgetMaps::liveSamplesAreAppended()
{
    const QVector<Fix> fixes = flight(300);
    // Only the first 100 fixes are on the bus at the drop; the rest are appended later.
    m_bus->setSensors({gpsSensor(kGpsId, QStringLiteral("GPS"), fixes.mid(0, 100))});
    WidgetMaps* window = makeWindow();
    drop(window, kGpsId, 1);
    QCOMPARE(window->path().points().size(), 100);
    TelemetrySensor* sensor = m_bus->data.getPackage()->getSensor(kGpsId);
    for (int i = 100; i < 300; ++i) {
        const Fix& f = fixes[i];
        sensor->getVar(1)->addItem(gpsItem(f.latitude, false, f.time), true);
        sensor->getVar(2)->addItem(gpsItem(f.longitude, true, f.time), true);
        // valueAdded is announced after i = 109, 119, ... 299, so every appended sample is covered
        // by some announcement.
        if (i % 10 == 9)
            m_bus->manager.valueAdded(m_bus->data.getConstData());
    }
    QCOMPARE(window->path().points().size(), 300);
    // The cursor follows the newest fix.
    QCOMPARE(window->cursorTime(), fixes.last().time);
    // The appended track is the one a rebuild makes.
    const QVector<MapsCacheEntry> live = window->path().cache();
    const QPointF liveOffset(window->path().offset());
    window->updatePath();
    const QPointF offset(window->path().offset());
    QCOMPARE(window->path().cache().size(), live.size());
    for (int i = 0; i < live.size(); ++i) {
        const QPointF d = window->path().cache()[i].point + offset - (live[i].point + liveOffset);
        QVERIFY2(d.manhattanLength() < 1e-6, qPrintable(QString::number(i)));
    }
    QVERIFY(window->markerPosition() != QPoint());
}

void TestWidgetMaps::liveTrackEqualsLoaded_data()
{
    // A log arriving frame by frame, one sample of each parameter per frame; a parameter
    // `lag` frames late gets in frame f its sample f - lag. The logger's validity may come
    // four times per fix (so falling behind). The track is chosen when `start` frames have
    // arrived. With `lostFix` the GPS has no fix at first and then broken ones: the fourth
    // sample has a latitude but no longitude, the fifth a longitude but no latitude. With the
    // latitude late, the fifth point is made with the fourth's latitude: the first valid
    // one, until its own latitude comes and the track starts at the sixth.
    QTest::addColumn<bool>("logger");
    QTest::addColumn<int>("latitudeLag");
    QTest::addColumn<int>("validityLag");
    QTest::addColumn<int>("valueLag");
    QTest::addColumn<int>("validityPerFix");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("lostFix");
    QTest::newRow("logger, chosen at one fix") << true << 0 << 0 << 0 << 1 << 1 << false;
    QTest::newRow("logger, chosen in flight") << true << 0 << 0 << 0 << 1 << 30 << false;
    QTest::newRow("logger, latitude, validity and value late") << true << 2 << 1 << 3 << 1 << 1 << false;
    QTest::newRow("logger, validity four times per fix") << true << 0 << 0 << 0 << 4 << 1 << false;
    QTest::newRow("latitude a frame late") << false << 1 << 0 << 0 << 1 << 10 << false;
    QTest::newRow("latitude three frames late") << false << 3 << 0 << 0 << 1 << 10 << false;
    QTest::newRow("latitude late, first fix lost again") << false << 1 << 0 << 0 << 1 << 2 << true;
    QTest::newRow("latitude late, first fix lost again, chosen then") << false << 1 << 0 << 0 << 1 << 5 << true;
}

void TestWidgetMaps::liveTrackEqualsLoaded()
{
    QFETCH(bool, logger);
    QFETCH(int, latitudeLag);
    QFETCH(int, validityLag);
    QFETCH(int, valueLag);
    QFETCH(int, validityPerFix);
    QFETCH(int, start);
    QFETCH(bool, lostFix);
    QVERIFY(setServices(QString())); // the track alone, no images
    const quint32 id = logger ? 0x0003A801u : kGpsId;
    // The logger sensor has latitude and longitude at 2 and 3, the GPS sensor at 1 and 2.
    const int latParam = logger ? 2 : 1;
    const int lonParam = logger ? 3 : 2;
    QVector<Fix> fixes = flight(60);
    if (lostFix) {
        // With lostFix, the first three fixes have neither coordinate, the fourth has no longitude
        // and the fifth no latitude.
        for (int i = 0; i < 3; ++i)
            fixes[i].latitude = fixes[i].longitude = 0.0;
        fixes[3].longitude = 0.0;
        fixes[4].latitude = 0.0;
    }
    const int n = fixes.size();
    // The logger's fix is lost for a while at the start and once in flight; with several
    // validity samples per fix, only the one 100 ms after the fix says 1.
    auto validity = [&](int j) {
        const int i = j / validityPerFix;
        const bool decides = validityPerFix == 1 || j % validityPerFix == validityPerFix / 2;
        // Sample j belongs to fix j / validityPerFix and lies up to 200 ms after it; with 4 per
        // fix, j = 9 is fix 2 at 9 % 4 * 200 / 4 = 50 ms, and only j % 4 == 2 can say 1. Fixes 0
        // to 3 and 31 always say 0.
        return TelemetryItem(1, 0, (i < 4 || i == 31 || !decides) ? 0 : 1, fixes[i].time + j % validityPerFix * 200 / validityPerFix);
    };
    struct Stream
    {
        int param;
        int lag;
        int count;
        std::function<TelemetryItem(int)> sample;
    };
    // Logger rows add the validity at parameter 4 and a value at 9, the altitude times ten at one
    // decimal.
    QVector<Stream> streams{
        {latParam, latitudeLag, n, [&](int i) { return gpsItem(fixes[i].latitude, false, fixes[i].time); }},
        {lonParam, 0, n, [&](int i) { return gpsItem(fixes[i].longitude, true, fixes[i].time); }},
    };
    if (logger) {
        streams.append({4, validityLag, n * validityPerFix, validity});
        streams.append({9, valueLag, n, [&](int i) { return TelemetryItem(1, 1, fixes[i].altitude * 10, fixes[i].time); }});
    }
    TelemetrySensor sensor(id, QStringLiteral("GPS"));
    for (const Stream& stream : streams) {
        TelemetryVar var(stream.param, QStringLiteral("P%1").arg(stream.param), QString());
        // Frames before start are stored up front; frame f holds each stream's sample f - lag when
        // that sample exists, so a lag of 2 leaves the first two frames without that parameter.
        for (int f = 0; f < start; ++f)
            if (f - stream.lag >= 0 && f - stream.lag < stream.count)
                var.addItem(stream.sample(f - stream.lag), true);
        sensor.addVariable(var, false);
    }
    m_bus->setSensors({sensor});

    // Both windows get the same drop; then live is fed through valueAdded and loaded is rebuilt
    // with updatePath every frame, and the two must stay equal.
    WidgetMaps* live = makeWindow();
    drop(live, id, quint8(lonParam));
    WidgetMaps* loaded = makeWindow();
    drop(loaded, id, quint8(lonParam));
    QCOMPARE(live->properties(), loaded->properties());
    QCOMPARE(live->properties().validity, logger ? (TelemetrySimplePair{id, 4}) : (TelemetrySimplePair{0, 0}));

    TelemetrySensor* s = m_bus->data.getPackage()->getSensor(id);
    // Keeps the first valid index at the drop and then appends it only when it changes.
    QVector<int> firstValid{live->path().firstValidIndex()}; // of the live track, as it changed
    int frames = 0;
    for (const Stream& stream : streams)
        frames = qMax(frames, stream.count + stream.lag);
    for (int f = start; f < frames; ++f) {
        for (const Stream& stream : streams) {
            const int i = f - stream.lag;
            if (i >= 0 && i < stream.count)
                s->getVar(stream.param)->addItem(stream.sample(i), true);
        }
        m_bus->manager.valueAdded(m_bus->data.getConstData());
        loaded->updatePath();
        const QString difference = trackDifference(*live, *loaded);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("frame %1: %2").arg(f).arg(difference)));
        if (firstValid.last() != live->path().firstValidIndex())
            firstValid.append(live->path().firstValidIndex());
    }
    if (lostFix) {
        // The track started at the fifth point, lost it, and starts at the sixth.
        QStringList seen;
        for (int index : qAsConst(firstValid))
            seen << QString::number(index);
        // From the first 4 on, the sequence must read 4, then -1 (no valid point), then 5.
        QVERIFY2(firstValid.indexOf(4) >= 0 && firstValid.mid(firstValid.indexOf(4)) == QVector<int>({4, -1, 5}),
                 qPrintable(seen.join(", ")));
        QVERIFY(!live->path().points().at(4).valid);
        // The drawn track begins at the sixth fix's time.
        QCOMPARE(live->path().cache().first().timestamp, int(fixes[5].time));
    }
    QCOMPARE(live->path().points().size(), fixes.size());
    int valid = 0;
    for (const MapsPointCombined& p : live->path().points())
        valid += p.valid ? 1 : 0;
    // Of the 60 points, at most six may be invalid.
    QVERIFY2(valid >= fixes.size() - 6, qPrintable(QString::number(valid)));
}

void TestWidgetMaps::gpsLoggerDropTakesItsParameters()
{
    const quint32 logger = 0x0003A801u;
    TelemetrySensor sensor(logger, QStringLiteral("Logger"));
    TelemetryVar lat(2, QStringLiteral("Latitude"), QString());
    TelemetryVar lon(3, QStringLiteral("Longitude"), QString());
    TelemetryVar valid(4, QStringLiteral("Fix"), QString());
    TelemetryVar alt(9, QStringLiteral("Altitude"), QStringLiteral("m"));
    const QVector<Fix> fixes = flight(20);
    for (int i = 0; i < fixes.size(); ++i) {
        lat.addItem(gpsItem(fixes[i].latitude, false, fixes[i].time), true);
        lon.addItem(gpsItem(fixes[i].longitude, true, fixes[i].time), true);
        // Fixes 0 to 4 have validity 0 and the rest 1; the altitude raw 1000 + 10 * i at one
        // decimal reads 100.0 to 119.0.
        valid.addItem(TelemetryItem(1, 0, i < 5 ? 0 : 1, fixes[i].time), true);
        alt.addItem(TelemetryItem(1, 1, 1000 + 10 * i, fixes[i].time), true);
    }
    for (TelemetryVar* v : {&lat, &lon, &valid, &alt})
        sensor.addVariable(*v, false);
    m_bus->setSensors({sensor});
    WidgetMaps* window = makeWindow();
    // Dropping this sensor's longitude (3) fills the latitude, validity and value from the same
    // sensor.
    drop(window, logger, 3);
    QCOMPARE(window->properties().latitude, (TelemetrySimplePair{logger, 2}));
    QCOMPARE(window->properties().longitude, (TelemetrySimplePair{logger, 3}));
    QCOMPARE(window->properties().validity, (TelemetrySimplePair{logger, 4}));
    QCOMPARE(window->properties().value, (TelemetrySimplePair{logger, 9}));
    // The range comes from the altitude samples, 100 to 119, with 109 as the middle, just below
    // the midpoint 109.5.
    QCOMPARE(window->properties().minValue, 100);
    QCOMPARE(window->properties().maxValue, 119);
    QCOMPARE(window->properties().midValue, 109);
    // The first five fixes are not valid (the sample in force 100 ms later decides).
    QCOMPARE(window->path().firstValidIndex(), 5);
}

QTEST_MAIN(TestWidgetMaps)
#include "tst_widgetmaps.moc"
