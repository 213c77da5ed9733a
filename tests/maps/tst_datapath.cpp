// The track path: projection, densified drawing cache, colour scale, live appends, and
// the tiles that draw it, down to the broken tracks that real logs hold.

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <limits>

#include "datapath.h"
#include "datapathimage.h"
#include "gpsmaps.h"
#include "mapsprojection.h"

// Lets GPSPoint, and vectors of it, serve as test data columns.
Q_DECLARE_METATYPE(GPSPoint)

namespace {

// The position is derived from the pixel point, 1 + y / 1e6 and 1 + x / 1e6, so every distinct
// point also has a distinct position.
MapsPointCombined at(double x, double y, int time, bool valid = true, double value = 0.0)
{
    MapsPointCombined p;
    p.point = QPointF(x, y);
    p.position = GPSPoint{1.0 + y / 1e6, 1.0 + x / 1e6};
    p.timestamp = time;
    p.valid = valid;
    p.value = value;
    return p;
}

// Points every 4 px (or less) on the line from a to b, both ends included.
QVector<QPointF> line(QPointF a, QPointF b)
{
    // Step count is length / 4, rounded up: 10,40 to 400,40 is 390 px, so 98 steps of about 3.98
    // px.
    const int steps = int(std::ceil(std::hypot(b.x() - a.x(), b.y() - a.y()) / 4.0));
    QVector<QPointF> points;
    for (int i = 0; i <= steps; ++i)
        points.append(a + (b - a) * (double(i) / steps));
    return points;
}

// A wandering flight around (50, 14) with a few invalid fixes, coloured by time.
void addFlight(DataPath& path, int points)
{
    // Values run 0 to points - 1, so the colour follows time, green at a third of the way.
    path.maxValue = points;
    path.midValue = points / 3;
    for (int i = 0; i < points; ++i) {
        const double t = i / 60.0;
        MapsPointCombined p;
        // A slow loop with a small fast wobble at 13 times the rate, so the track bends at every
        // zoom.
        p.position = GPSPoint{50.0 + 0.004 * std::sin(t) + 0.0004 * std::sin(t * 13.0), 14.0 + 0.006 * std::cos(t * 0.7)};
        p.timestamp = i * 100;
        p.value = i;
        // Fixes 5, 102, 199 and so on are invalid.
        p.valid = i % 97 != 5;
        path.append(p);
    }
}

// Where two tiles' runs differ (empty: nowhere).
QString runsDifference(const DataPathImage& a, const DataPathImage& b, int cells)
{
    if (a.tileCount() != b.tileCount())
        return QStringLiteral("%1 tiles, fresh %2").arg(a.tileCount()).arg(b.tileCount());
    for (int i = 0; i < cells; ++i) {
        const DataPathImage::DataPathImageTile* p = a.tile(i);
        const DataPathImage::DataPathImageTile* q = b.tile(i);
        // True where only one of the two tiles exists, or both exist with different runs.
        if (!p != !q || (p && p->runs != q->runs))
            return QStringLiteral("tile %1: %2 runs, fresh %3").arg(i).arg(p ? p->runs.size() : -1).arg(q ? q->runs.size() : -1);
    }
    // Empty means the tiles agree; callers test it with isEmpty.
    return QString();
}

// The path's tiles painted over a white image of that size.
QImage painted(DataPathImage& image, QSize size)
{
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    QPainter painter(&target);
    image.paintPath(painter, size);
    return target;
}

int logLines(const QStringList& lines, const QString& text)
{
    return int(std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); }));
}

QStringList g_log;
// Keeps every message text, whatever its type, for longGapIsBounded to count.
void collect(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_log << text;
}

} // namespace

class TestDataPath : public QObject
{
    Q_OBJECT

private slots:
    void projection_data();
    void projection();
    void inverse_data();
    void inverse();
    void densification_data();
    void densification();
    void longGapIsBounded();
    void colorScale_data();
    void colorScale();
    void findCachePosition();
    void liveAppendsMatchRebuild_data();
    void liveAppendsMatchRebuild();
    void zoomReprojects();
    void brokenTracksDrawSafely_data();
    void brokenTracksDrawSafely();
    void tileLayout();
    void movedWindowRendersOnlyTouchedTiles();
    void tilesDrawTheTrack();
    void remadeEndIsDrawnAgain();
    void trackCrossesTileBordersWithoutGaps_data();
    void trackCrossesTileBordersWithoutGaps();
    void growingTrackDrawsAsFresh_data();
    void growingTrackDrawsAsFresh();
    void zoomBackAndForthKeepsTrack();
    void zoomedTrackDrawsAsFresh_data();
    void zoomedTrackDrawsAsFresh();
    void liveRunsMatchFresh_data();
    void liveRunsMatchFresh();
    void liveSampleWalksOnlyItsEntries();
    void tileOrderIsFixed();
    void firstEntryHasNoSegmentBefore();
};

void TestDataPath::projection_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("expected");
    // At zoom 1 the world is 512 px wide, so latitude and longitude 0 project to its centre, 256,
    // 256.
    QTest::newRow("origin z1") << 0.0 << 0.0 << 1 << QPoint(256, 256);
    QTest::newRow("west edge z1") << 0.0 << -180.0 << 1 << QPoint(0, 256);
    // At zoom 21 the world is 536870912 px, and its centre is half of that.
    QTest::newRow("origin z21") << 0.0 << 0.0 << 21 << QPoint(268435456, 268435456);
    QTest::newRow("default centre z4") << 60.0 << -11.0 << 4 << QPoint(1923, 1189);
}

void TestDataPath::projection()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(int, zoom);
    QFETCH(QPoint, expected);
    QCOMPARE(MapsProjection::gpsToPoint(GPSPoint{latitude, longitude}, zoom), expected);
    // getCoords is the projected point plus the offset.
    QCOMPARE(MapsProjection::getCoords(GPSPoint{latitude, longitude}, QPoint(-5, 7), zoom), expected + QPoint(-5, 7));
    QCOMPARE(MapsProjection::mapSize(1), 512);
    QCOMPARE(MapsProjection::mapSize(21), 536870912);
    // A pole gives an infinite y; it must not become an undefined integer.
    const QPoint pole = MapsProjection::gpsToPoint(GPSPoint{90.0, 0.0}, zoom);
    // Either the minimum int or another negative y is accepted.
    QVERIFY(pole.y() == std::numeric_limits<int>::min() || pole.y() < 0);
}

void TestDataPath::inverse_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<double>("longitude");
    QTest::newRow("centre") << 256 << 0.0;
    // At zoom 1, x = 512 is one world east of 0, and so longitude -180.
    QTest::newRow("right edge wraps") << 512 << -180.0;
    // 640 is 512 + 128, a quarter world past the edge: -90.
    QTest::newRow("quarter beyond") << 640 << -90.0;
    QTest::newRow("one world east") << 768 << 0.0;
}

void TestDataPath::inverse()
{
    QFETCH(int, x);
    QFETCH(double, longitude);
    const GPSPoint p = MapsProjection::adjustCoords(x, 256, 1);
    // y = 256 is the equator at zoom 1.
    QVERIFY(std::abs(p.latitude) < 1e-9);
    QVERIFY2(std::abs(p.longitude - longitude) < 1e-9, qPrintable(QString::number(p.longitude)));
}

void TestDataPath::densification_data()
{
    QTest::addColumn<QVector<QPointF>>("points");
    QTest::addColumn<int>("cacheSize");
    QTest::newRow("two points") << QVector<QPointF>{{0, 0}, {30, 0}} << 2;
    // With three points only the first and the last gap exist, and neither is filled.
    QTest::newRow("three, last gap bare") << QVector<QPointF>{{0, 0}, {30, 0}, {60, 0}} << 3;
    // distance 30, s = 10: nine points between points 1 and 2.
    QTest::newRow("four points") << QVector<QPointF>{{0, 0}, {30, 0}, {60, 0}, {90, 0}} << 4 + 9;
    // (1, 1) lies within 2 px of the point before it and is dropped.
    QTest::newRow("within 2 px dropped") << QVector<QPointF>{{0, 0}, {1, 1}, {30, 0}} << 2;
    // A single point makes no cache entries; equal points make one.
    QTest::newRow("one point") << QVector<QPointF>{{5, 5}} << 0;
    QTest::newRow("all equal") << QVector<QPointF>{{5, 5}, {5, 5}, {5, 5}, {5, 5}} << 1;
}

void TestDataPath::densification()
{
    QFETCH(QVector<QPointF>, points);
    QFETCH(int, cacheSize);
    DataPath path;
    for (int i = 0; i < points.size(); ++i)
        path.append(at(points[i].x(), points[i].y(), i * 1000));
    path.update(false);
    QCOMPARE(path.cache().size(), cacheSize);
    // Interpolated points lie in time order between their ends and are not valid.
    for (int i = 1; i < path.cache().size(); ++i)
        QVERIFY(path.cache()[i - 1].timestamp <= path.cache()[i].timestamp);
}

void TestDataPath::longGapIsBounded()
{
    g_log.clear();
    // The handler and debug category are in place before update, and the old handler returns
    // before any comparison can report.
    const QtMessageHandler old = qInstallMessageHandler(collect);
    QLoggingCategory::setFilterRules(QStringLiteral("kadrel.maps.debug=true"));
    DataPath path;
    path.append(at(0, 0, 0));
    path.append(at(30, 0, 1000));
    // A 6000 px gap in the middle: the expected cache holds 999 added entries and one warning
    // line.
    path.append(at(6030, 0, 2000));
    path.append(at(6060, 0, 3000));
    path.update(false);
    qInstallMessageHandler(old);
    QCOMPARE(path.cache().size(), 4 + 999);
    QCOMPARE(logLines(g_log, QStringLiteral("Possibly invalid path")), 1);
    // A cleared track keeps no memory.
    path.clear();
    // Clearing releases the vectors' memory, not only their contents.
    QCOMPARE(path.points().capacity(), 0);
    QCOMPARE(path.cache().capacity(), 0);
}

void TestDataPath::colorScale_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QColor>("expected");
    // Values map red at and below 0, green at midValue, blue at maxValue and above.
    QTest::newRow("below") << -5.0 << QColor(Qt::red);
    // 25 is half way from red to green: 127.5 per channel, rounded to 128.
    QTest::newRow("half way, halves away from zero") << 25.0 << QColor(128, 128, 0);
    QTest::newRow("middle") << 50.0 << QColor(Qt::green);
    QTest::newRow("at maximum") << 100.0 << QColor(Qt::blue);
    QTest::newRow("above") << 1e300 << QColor(Qt::blue);
    // A NaN value takes the colour of the low end.
    QTest::newRow("NaN") << std::nan("") << QColor(Qt::red);
}

void TestDataPath::colorScale()
{
    QFETCH(double, value);
    QFETCH(QColor, expected);
    DataPath path;
    path.midValue = 50;
    path.maxValue = 100;
    QCOMPARE(path.getColor(value), expected);
    // Every colour is fully opaque.
    QCOMPARE(path.getColor(value).alpha(), 255);
}

void TestDataPath::findCachePosition()
{
    DataPath path;
    // An empty path answers position 0 and a point at 0, 0.
    QCOMPARE(path.findCachePosition(100), 0);
    QCOMPARE(path.findPoint(100).point, QPointF(0, 0));
    path.append(at(0, 0, 1000));
    path.append(at(30, 0, 2000));
    path.append(at(60, 0, 3000));
    path.update(false);
    QCOMPARE(path.findCachePosition(0), 0);
    // The entry at or before the time: 2500 falls between 2000 and 3000, so entry 1.
    QCOMPARE(path.findCachePosition(2500), 1);
    QCOMPARE(path.findCachePosition(3000), 2);
    // Times past the end give the last entry.
    QCOMPARE(path.findCachePosition(99999), 2);
    path.addOffset(10, 20);
    // The offset is added to the point: 30, 0 plus 10, 20 is 40, 20.
    QCOMPARE(path.findPoint(2000).point, QPointF(40, 20));
    // The bounding rect includes the offset: x from 10 to 70 at y 20.
    QCOMPARE(path.boundingRect(), QRect(QPoint(10, 20), QPoint(70, 20)));
}

void TestDataPath::liveAppendsMatchRebuild_data()
{
    // The last `open` points of each batch are first appended wrong (moved, all valid),
    // then dropped and appended as they are, as live points whose samples came late.
    QTest::addColumn<int>("batch");
    QTest::addColumn<int>("open");
    QTest::newRow("one by one") << 1 << 0;
    QTest::newRow("batches of 7") << 7 << 0;
    QTest::newRow("one by one, 3 made again") << 1 << 3;
    QTest::newRow("batches of 7, 20 made again") << 7 << 20;
}

void TestDataPath::liveAppendsMatchRebuild()
{
    QFETCH(int, batch);
    QFETCH(int, open);
    // A wandering track with still phases, invalid fixes and a jump.
    QVector<MapsPointCombined> track;
    for (int i = 0; i < 400; ++i) {
        // Each run of 50 points starts with 10 fixes standing still at x 100.
        const double x = (i % 50 < 10) ? 100.0 : 100.0 + 12.0 * i + 40.0 * std::sin(i / 7.0);
        // Point 250 jumps 9000 px south and back.
        const double y = 200.0 + 25.0 * std::cos(i / 11.0) + (i == 250 ? 9000.0 : 0.0);
        // Fixes 5, 42, 79 and so on are invalid.
        track.append(at(x, y, i * 100, i % 37 != 5, i));
    }
    DataPath live;
    live.maxValue = 400;
    DataPath whole;
    whole.maxValue = 400;
    int final = 0;
    for (int i = 0; i < track.size(); ++i) {
        // Acts only at the end of each batch and at the last point.
        if ((i + 1) % batch != 0 && i + 1 != track.size())
            continue;
        // Points before this index are final; with batches of 7 and 20 open, the first batch gives
        // qMax(0, -13) = 0, so all seven are appended moved.
        const int settled = i + 1 == track.size() ? track.size() : qMax(final, i + 1 - open);
        // The points not yet final are dropped and appended again from there.
        live.truncate(final);
        for (int k = final; k <= i; ++k) {
            MapsPointCombined p = track[k];
            if (k >= settled) {
                p.point += QPointF(5, 7);
                p.valid = true;
            }
            live.append(p);
        }
        final = settled;
        // update(false) takes in only what changed; the rebuilt track uses update(true).
        live.update(false);
    }
    for (const MapsPointCombined& p : track)
        whole.append(p);
    whole.update(true);
    QCOMPARE(live.cache().size(), whole.cache().size());
    for (int i = 0; i < whole.cache().size(); ++i) {
        QCOMPARE(live.cache()[i].point, whole.cache()[i].point);
        QCOMPARE(live.cache()[i].timestamp, whole.cache()[i].timestamp);
        QCOMPARE(live.cache()[i].color, whole.cache()[i].color);
    }
    QCOMPARE(live.boundingRect(), whole.boundingRect());
}

void TestDataPath::zoomReprojects()
{
    GPSMaps maps(GPSMaps::Provider0);
    DataPath path;
    path.setMapClient(&maps);
    MapsPointCombined a;
    a.position = GPSPoint{50.0, 14.0};
    a.valid = true;
    MapsPointCombined b = a;
    b.position = GPSPoint{50.1, 14.1};
    b.timestamp = 1000;
    path.append(a);
    path.append(b);
    path.addOffset(3, 4);
    // Zooming projects every position anew at zoom 10, adds the pan and resets the offset added
    // before.
    path.zoom(QPoint(100, 200), 10);
    QCOMPARE(path.offset(), QPoint(0, 0));
    QCOMPARE(path.points()[0].point, QPointF(MapsProjection::gpsToPoint(a.position, 10) + QPoint(100, 200)));
    // Two fixes far apart give no filled-in points: only the first and the last gap exist.
    QCOMPARE(path.cache().size(), 2);
}

void TestDataPath::brokenTracksDrawSafely_data()
{
    QTest::addColumn<QVector<GPSPoint>>("positions");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("drawn");
    // Rows marked false must draw no red pixel and must not fail; the last row is drawn.
    QTest::newRow("one point") << QVector<GPSPoint>{{50.0, 14.0}} << 21 << false;
    QTest::newRow("all equal") << QVector<GPSPoint>{{50.0, 14.0}, {50.0, 14.0}, {50.0, 14.0}} << 21 << false;
    QTest::newRow("a fix a continent away") << QVector<GPSPoint>{{50.0, 14.0}, {50.0001, 14.0001}, {-33.9, 151.2}, {50.0002, 14.0002}, {50.0003, 14.0003}}
                                          << 21 << false;
    QTest::newRow("a pole and a zero fix") << QVector<GPSPoint>{{50.0, 14.0}, {90.0, 0.0}, {0.0, 0.0}, {50.0002, 14.0002}, {50.0003, 14.0}}
                                         << 18 << false;
    QTest::newRow("a short flight") << QVector<GPSPoint>{{50.0, 14.0}, {50.0001, 14.0001}, {50.0002, 14.0002}, {50.0003, 14.0003}}
                                    << 18 << true;
}

void TestDataPath::brokenTracksDrawSafely()
{
    QFETCH(QVector<GPSPoint>, positions);
    QFETCH(int, zoom);
    QFETCH(bool, drawn);
    GPSMaps maps(GPSMaps::Provider0);
    DataPath path;
    path.setMapClient(&maps);
    const QPoint first = MapsProjection::gpsToPoint(positions.first(), zoom);
    // Puts the first fix at 300, 200 in the 600 x 400 image.
    const QPoint pan = QPoint(300, 200) - first;
    for (int i = 0; i < positions.size(); ++i) {
        MapsPointCombined p;
        p.position = positions[i];
        p.valid = true;
        p.timestamp = i * 1000;
        // NaN values take the low end's colour, red, which the pixel search looks for.
        p.value = std::nan("");
        path.append(p);
    }
    path.zoom(pan, zoom);
    DataPathImage image;
    image.setDataPath(path);
    QImage target(600, 400, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        image.paintPath(painter, target.size());
        // A second paint with the track a whole world to the east must stay within bounds too.
        path.addOffset(MapsProjection::mapSize(zoom), 0);
        image.paintPath(painter, target.size());
    }
    // Even a jump across continents keeps the tile count within kMaxTiles.
    QVERIFY(image.tileCount() <= DataPathImage::kMaxTiles);
    bool red = false;
    for (int y = 0; y < target.height() && !red; ++y)
        for (int x = 0; x < target.width() && !red; ++x)
            red = qRed(target.pixel(x, y)) > 200 && qGreen(target.pixel(x, y)) < 80;
    QCOMPARE(red, drawn);
}

void TestDataPath::tileLayout()
{
    DataPath path;
    path.append(at(0, 0, 0));
    path.append(at(127, 127, 1000));
    DataPathImage image;
    image.setDataPath(path);
    QImage target(300, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    image.paintPath(painter, target.size());
    // From 0 to 127 is 128 px on each side.
    QCOMPARE(image.layoutSize(), QSize(128, 128));
    // (128 / 128 + 1) per side; only the tiles the track passes through exist.
    QVERIFY(image.tileCount() >= 1 && image.tileCount() <= 4);
    // The track starts in the top-left corner, so the first tile exists.
    QVERIFY(image.tile(0));
}

void TestDataPath::movedWindowRendersOnlyTouchedTiles()
{
    // 40 s eastward, one tile every 4 s.
    DataPath path;
    // At 32 px per second a 128 px tile covers 4 s of flight.
    for (int i = 0; i <= 40; ++i)
        path.append(at(i * 32.0, 10.0, i * 1000));
    // Only the time span given to restrictPath is drawn.
    path.restrictRoute = true;
    DataPathImage image;
    image.setDataPath(path);
    QImage target(1400, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    image.restrictPath(10000, 30000);
    image.paintPath(painter, target.size());
    const int before = image.renderCount();
    image.paintPath(painter, target.size());
    // A repaint with nothing changed renders no tile again.
    QCOMPARE(image.renderCount(), before);
    // Moving the span by 1 s changes only its two ends.
    image.restrictPath(11000, 31000);
    image.paintPath(painter, target.size());
    const int rendered = image.renderCount() - before;
    // The tiles around 10-11 s and 30-31 s, not the ones in between.
    QVERIFY2(rendered >= 2 && rendered <= 4, qPrintable(QString::number(rendered)));
}

void TestDataPath::tilesDrawTheTrack()
{
    DataPath path;
    // From x 20 to 420 at y 150, values rising from 0 to 100.
    for (int i = 0; i <= 20; ++i)
        path.append(at(20 + i * 20.0, 150.0, i * 1000, true, i * 5));
    DataPathImage image;
    image.setDataPath(path);
    QImage target(500, 300, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        image.paintPath(painter, target.size());
    }
    // Without customLineColor the line is red; 50 px above it the image stays white.
    QCOMPARE(QColor(target.pixel(200, 150)).red(), 255);
    QVERIFY(QColor(target.pixel(200, 150)).green() < 60);
    QCOMPARE(target.pixel(200, 100), qRgb(255, 255, 255));
    // Coloured by value: the far end blue.
    path.customLineColor = true;
    path.midValue = 50;
    path.maxValue = 100;
    // The cache is recoloured in place; the image is not told of any change.
    path.updateColors();
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        image.paintPath(painter, target.size());
    }
    const QColor end(target.pixel(410, 150));
    // The point at x 410 has a value near 100, so blue.
    QVERIFY2(end.blue() > 150 && end.red() < 100, qPrintable(end.name()));
}

void TestDataPath::remadeEndIsDrawnAgain()
{
    // A track inside one tile; its end is made again a pixel lower, which leaves the
    // tiles' runs as they were.
    DataPath path;
    path.append(at(0, 0, 0));
    // The second point drops to y 120 so that the tile covers the height the end later moves
    // within.
    path.append(at(3, 120, 100));
    for (int i = 2; i < 40; ++i)
        path.append(at(3.0 * i, 60.0, i * 100));
    DataPathImage image;
    image.setDataPath(path);
    painted(image, QSize(200, 200));
    const int tiles = image.tileCount();
    path.truncate(35);
    for (int i = 35; i < 40; ++i)
        path.append(at(3.0 * i, 61.0, i * 100));
    path.update(false);
    // Tells the image the path changed; its tiles are drawn again even where their runs stay the
    // same.
    image.pathChanged();
    const QImage drawn = painted(image, QSize(200, 200));
    DataPathImage fresh;
    fresh.setDataPath(path);
    QCOMPARE(image.tileCount(), tiles);
    // Drawn the same as a track drawn once with the new end.
    QVERIFY(drawn == painted(fresh, QSize(200, 200)));
}

void TestDataPath::trackCrossesTileBordersWithoutGaps_data()
{
    // Tracks given by their points; the tiles start at a track's top-left corner, so their
    // borders lie 128 px apart from there.
    QTest::addColumn<QVector<QPointF>>("points");
    QTest::newRow("east over column borders") << line({10, 40}, {400, 40});
    QTest::newRow("west over column borders") << line({400, 40}, {10, 40});
    QTest::newRow("south over row borders") << line({40, 10}, {40, 400});
    QTest::newRow("through tile corners") << line({10, 10}, {400, 400});
    QTest::newRow("just beside tile corners") << line({10, 10}, {400, 392});
    QTest::newRow("steep, back north") << line({300, 400}, {260, 10});
    // Two points: the segment is drawn as it is and crosses a whole tile.
    QTest::newRow("one long segment") << QVector<QPointF>{{10, 40}, {400, 60}};
    // The first and the last segment are drawn as they are.
    QTest::newRow("long first and last segments")
        << QVector<QPointF>{{10, 40}, {300, 44}} + line({304, 48}, {330, 60}) + QVector<QPointF>{{340, 400}};
}

void TestDataPath::trackCrossesTileBordersWithoutGaps()
{
    QFETCH(QVector<QPointF>, points);
    DataPath path;
    for (int i = 0; i < points.size(); ++i)
        path.append(at(points[i].x(), points[i].y(), i * 100));
    // Drawn shifted, so that the tile borders do not fall on the image's pixel grid.
    path.addOffset(33, 21);
    DataPathImage image;
    image.setDataPath(path);
    const QImage target = painted(image, QSize(500, 500));
    // At least one track must span more than one tile.
    QVERIFY(image.layoutSize().width() > 128 || image.layoutSize().height() > 128);
    // Every pixel under the line between two drawn points is red.
    const QVector<MapsCacheEntry>& cache = path.cache();
    QVERIFY(cache.size() >= 2);
    const QPointF shift(path.offset());
    for (int k = 1; k < cache.size(); ++k) {
        const QPointF p = cache[k - 1].point + shift;
        const QPointF q = cache[k].point + shift;
        // Samples every quarter pixel of Manhattan length, so no pixel the line crosses is
        // skipped.
        const int parts = int(std::ceil((q - p).manhattanLength() * 4));
        for (int i = 0; i <= parts; ++i) {
            const QPointF c = p + (q - p) * (double(i) / parts);
            // Floor picks the pixel that holds the sample.
            const QColor pixel(target.pixel(int(std::floor(c.x())), int(std::floor(c.y()))));
            QVERIFY2(pixel.red() > 200 && pixel.green() < 128,
                     qPrintable(QStringLiteral("gap at %1,%2: %3").arg(c.x()).arg(c.y()).arg(pixel.name())));
        }
    }
}

void TestDataPath::growingTrackDrawsAsFresh_data()
{
    // Where a live track grows, as steps of its points: its rectangle grows right and down
    // (the tiles' grid stays), or left and up (the grid moves, by whole tiles or not).
    QTest::addColumn<QPointF>("step");
    QTest::addColumn<bool>("gridStays");
    QTest::newRow("east") << QPointF(9, 1) << true;
    QTest::newRow("south") << QPointF(1, 7) << true;
    QTest::newRow("west") << QPointF(-9, 2) << false;
    QTest::newRow("north-west") << QPointF(-5, -6) << false;
    QTest::newRow("west by whole tiles") << QPointF(-128, 0) << false;
}

void TestDataPath::growingTrackDrawsAsFresh()
{
    QFETCH(QPointF, step);
    QFETCH(bool, gridStays);
    // Drawn where the window shows it, the growing track the same as drawn anew; the last
    // points are made again each time, as live points whose samples came late.
    const QSize size(900, 700);
    const QPointF start(450, 350);
    // Steps with a wobble of 20 and 15 px; a lift moves a point 3 px down.
    auto point = [&](int i, double lift) {
        return at(start.x() + step.x() * i + 20.0 * std::sin(i / 3.0), start.y() + step.y() * i + 15.0 * std::cos(i / 4.0) + lift,
                  i * 100, true, i);
    };
    DataPath live;
    live.customLineColor = true;
    live.maxValue = 40;
    live.midValue = 20;
    // The offset holds the track 40 px left and 30 px up throughout.
    live.addOffset(-40, -30);
    DataPathImage image;
    image.setDataPath(live);
    int kept = 0;
    // Drawn anew afterwards: the tiles of every path share one paint cycle count.
    QVector<QPair<QVector<MapsPointCombined>, QImage>> steps;
    for (int n = 4; n <= 40; n += 3) {
        // The previous step had n - 3 points; keeping n - 5 drops its two lifted points, which
        // come back unlifted.
        live.truncate(n - 5);
        for (int i = qMax(n - 5, 0); i < n; ++i)
            live.append(point(i, i >= n - 2 ? 3.0 : 0.0));
        live.update(false);
        image.pathChanged();
        const int tiles = image.tileCount();
        const int rendersBefore = image.renderCount();
        steps.append(qMakePair(live.points(), painted(image, size)));
        // Tiles this step did not render again: the count minus the renders during the paint.
        kept += qMax(0, tiles - (image.renderCount() - rendersBefore));
    }
    for (const auto& step : qAsConst(steps)) {
        DataPath whole;
        whole.customLineColor = true;
        whole.maxValue = 40;
        whole.midValue = 20;
        whole.addOffset(-40, -30);
        for (const MapsPointCombined& p : step.first)
            whole.append(p);
        DataPathImage fresh;
        // The fresh track takes the snapshot's points with no offset history, only the same
        // settings.
        fresh.setDataPath(whole);
        QVERIFY2(step.second == painted(fresh, size), qPrintable(QStringLiteral("after %1 points").arg(step.first.size())));
    }
    // Where the grid stays, tiles the new points leave alone are not drawn again.
    if (gridStays)
        QVERIFY2(kept > 0, qPrintable(QString::number(kept)));
}

void TestDataPath::zoomBackAndForthKeepsTrack()
{
    GPSMaps maps(GPSMaps::Provider0);
    DataPath path;
    path.setMapClient(&maps);
    path.customLineColor = true;
    path.maxValue = 300;
    for (int i = 0; i < 300; ++i) {
        MapsPointCombined p;
        // Longitude grows steadily while latitude swings, and every fix with i % 50 == 7 is
        // invalid.
        p.position = GPSPoint{50.0 + 0.01 * std::sin(i / 20.0), 14.0 + 0.0001 * i};
        p.timestamp = i * 100;
        p.value = i;
        p.valid = i % 50 != 7;
        path.append(p);
    }
    // The same pan is used at every zoom; only the track's contents are compared, wherever it
    // lands.
    const QPoint pan(-9000000, -5600000);
    const QSize size(1200, 800);
    path.zoom(pan, 16);
    const QVector<MapsCacheEntry> first = path.cache();
    const QRect box = path.boundingRect();
    DataPathImage image;
    image.setDataPath(path);
    const QImage drawn = painted(image, size);
    // At zoom 16 the gaps are filled, so there are more entries than points.
    QVERIFY(first.size() > 300);
    for (int zoom : {17, 18, 13, 16, 18, 16}) {
        path.zoom(pan, zoom);
        // The tiles are dropped so that each zoom renders anew from the cache.
        image.clearTiles();
        painted(image, size);
    }
    // Back at zoom 16 the cache, the box and the image are as they were before the other levels.
    QCOMPARE(path.cache().size(), first.size());
    for (int i = 0; i < first.size(); ++i) {
        QCOMPARE(path.cache()[i].point, first[i].point);
        QCOMPARE(path.cache()[i].timestamp, first[i].timestamp);
        QCOMPARE(path.cache()[i].color, first[i].color);
    }
    QCOMPARE(path.boundingRect(), box);
    QVERIFY(painted(image, size) == drawn);
}

void TestDataPath::zoomedTrackDrawsAsFresh_data()
{
    // One track taken through zoom levels: each drawn as a track made at that zoom at once
    // (the cache keeps its memory from the levels before).
    QTest::addColumn<QVector<int>>("zooms");
    QTest::addColumn<bool>("colour");
    QTest::addColumn<bool>("restricted");
    QTest::newRow("deeper step by step") << QVector<int>{12, 13, 14, 15, 16, 17, 18} << false << false;
    QTest::newRow("deeper, coloured") << QVector<int>{14, 16, 18} << true << false;
    QTest::newRow("out and in again") << QVector<int>{18, 12, 17, 13, 18} << true << false;
    QTest::newRow("route restricted") << QVector<int>{17, 15, 18} << true << true;
}

void TestDataPath::zoomedTrackDrawsAsFresh()
{
    QFETCH(QVector<int>, zooms);
    QFETCH(bool, colour);
    QFETCH(bool, restricted);
    GPSMaps maps(GPSMaps::Provider0);
    const QSize size(1000, 700);
    DataPath path;
    path.setMapClient(&maps);
    path.customLineColor = colour;
    path.restrictRoute = restricted;
    addFlight(path, 1500);
    DataPathImage image;
    image.setDataPath(path);
    // With 100 ms per point this is points 400 to 1100.
    image.restrictPath(40000, 110000);
    for (int zoom : zooms) {
        // Puts 50, 14 at the window's centre, 500, 350, at each zoom.
        const QPoint pan = QPoint(500, 350) - MapsProjection::gpsToPoint(GPSPoint{50.0, 14.0}, zoom);
        path.zoom(pan, zoom);
        image.clearTiles();
        const QImage drawn = painted(image, size);

        DataPath fresh;
        fresh.setMapClient(&maps);
        fresh.customLineColor = colour;
        fresh.restrictRoute = restricted;
        addFlight(fresh, 1500);
        fresh.zoom(pan, zoom);
        DataPathImage freshImage;
        freshImage.setDataPath(fresh);
        freshImage.restrictPath(40000, 110000);
        const QString where = QStringLiteral("zoom %1").arg(zoom);
        QVERIFY2(path.cache().size() == fresh.cache().size(), qPrintable(where));
        for (int i = 0; i < fresh.cache().size(); ++i) {
            const MapsCacheEntry& a = path.cache()[i];
            const MapsCacheEntry& b = fresh.cache()[i];
            QVERIFY2(a.point == b.point && a.timestamp == b.timestamp && a.color == b.color,
                     qPrintable(where + QStringLiteral(", entry %1").arg(i)));
        }
        QCOMPARE(path.boundingRect(), fresh.boundingRect());
        QVERIFY2(drawn == painted(freshImage, size), qPrintable(where));
        QImage blank(size, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::white);
        // The track must show at every zoom, so an empty picture cannot pass as equal.
        QVERIFY2(drawn != blank, qPrintable(where));
    }
}

void TestDataPath::liveRunsMatchFresh_data()
{
    // A live track as steps of its points, the last `open` points of each step made again
    // a little moved (their samples came late); the window panned by `pan` after each.
    QTest::addColumn<QPointF>("step");
    QTest::addColumn<int>("open");
    QTest::addColumn<QPoint>("pan");
    QTest::newRow("east, settled") << QPointF(11, 2) << 0 << QPoint(0, 0);
    QTest::newRow("east, end made again") << QPointF(11, 2) << 4 << QPoint(0, 0);
    QTest::newRow("south-east, long steps, made again") << QPointF(70, 45) << 3 << QPoint(0, 0);
    QTest::newRow("west by whole tiles") << QPointF(-128, 0) << 2 << QPoint(0, 0);
    QTest::newRow("north-west, panned") << QPointF(-9, -7) << 3 << QPoint(-17, 23);
    QTest::newRow("east, panned") << QPointF(13, -1) << 5 << QPoint(31, -5);
}

void TestDataPath::liveRunsMatchFresh()
{
    QFETCH(QPointF, step);
    QFETCH(int, open);
    QFETCH(QPoint, pan);
    const QSize size(900, 700);
    // Points made again move by 6, -5; fixes 7, 30, 53 and so on are invalid.
    auto point = [&](int i, bool moved) {
        return at(400 + step.x() * i + 30.0 * std::sin(i / 3.0) + (moved ? 6.0 : 0.0),
                  350 + step.y() * i + 25.0 * std::cos(i / 4.0) + (moved ? -5.0 : 0.0), i * 100, i % 23 != 7, i);
    };
    DataPath live;
    live.customLineColor = true;
    live.maxValue = 60;
    live.midValue = 30;
    live.restrictRoute = true;
    DataPathImage image;
    image.setDataPath(live);
    int settled = 0;
    for (int n = 3; n <= 60; n += 2) {
        // Drops the points not yet final, which were appended moved last time.
        live.truncate(settled);
        for (int i = settled; i < n; ++i)
            live.append(point(i, i >= n - open));
        // Never goes back, even where n - open lies before it.
        settled = qMax(settled, n - open);
        live.update(false);
        image.pathChanged();
        // The span grows with the track: from 40 ms per point of it to its last point.
        image.restrictPath(n * 40, n * 100);
        const QImage drawn = painted(image, size);

        DataPath whole;
        whole.customLineColor = true;
        whole.maxValue = 60;
        whole.midValue = 30;
        whole.restrictRoute = true;
        // The fresh track starts with the live one's offset, pans included.
        whole.addOffset(live.offset().x(), live.offset().y());
        for (const MapsPointCombined& p : live.points())
            whole.append(p);
        DataPathImage fresh;
        fresh.setDataPath(whole);
        fresh.restrictPath(n * 40, n * 100);
        const QImage expected = painted(fresh, size);
        const QSize layout = image.layoutSize();
        // Cells per side are width / 128 plus one: a 300 x 130 layout gives 3 x 2 = 6.
        const int cells = ((layout.width() >> 7) + 1) * ((layout.height() >> 7) + 1);
        const QString runs = runsDifference(image, fresh, cells);
        QVERIFY2(runs.isEmpty(), qPrintable(QStringLiteral("after %1 points: %2").arg(n).arg(runs)));
        QVERIFY2(drawn == expected, qPrintable(QStringLiteral("after %1 points").arg(n)));
        // The pan comes after the comparison, so the next step is drawn with a moved window.
        live.addOffset(pan.x(), pan.y());
    }
}

void TestDataPath::liveSampleWalksOnlyItsEntries()
{
    // A long track, then one point at a time: the tiles' runs take in the new entries
    // and the few made again, not the whole cache.
    DataPath path;
    for (int i = 0; i < 3000; ++i)
        path.append(at(10.0 + 5.0 * (i % 400), 10.0 + 6.0 * (i / 400) + 3.0 * std::sin(i / 5.0), i * 100));
    DataPathImage image;
    image.setDataPath(path);
    painted(image, QSize(800, 600));
    for (int i = 3000; i < 3020; ++i) {
        const qint64 before = image.entriesWalked();
        const int entries = path.cache().size();
        path.append(at(10.0 + 5.0 * (i % 400), 10.0 + 6.0 * (i / 400) + 3.0 * std::sin(i / 5.0), i * 100));
        path.update(false);
        image.pathChanged();
        painted(image, QSize(800, 600));
        const qint64 walked = image.entriesWalked() - before;
        // Each paint walks the new entries and no more than 8 others.
        QVERIFY2(walked > 0 && walked <= path.cache().size() - entries + 8, qPrintable(QString::number(walked)));
    }
}

void TestDataPath::tileOrderIsFixed()
{
    // A track with fewer tiles than the window has cells, in a colour that blends where
    // neighbouring tiles overlap: drawn the same whatever order a hash keeps its tiles in.
    DataPath path;
    path.customLineColor = true;
    path.maxValue = 200;
    path.midValue = 100;
    for (int i = 0; i <= 200; ++i)
        path.append(at(20.0 + 3.0 * i + 40.0 * std::sin(i / 9.0), 30.0 + 2.0 * i + 50.0 * std::cos(i / 7.0), i * 100, true, i));
    QImage first;
    for (int seed = 0; seed < 6; ++seed) {
        // Each seed gives the hash another iteration order; a fixed drawing order gives the same
        // image every time.
        qSetGlobalQHashSeed(seed);
        DataPathImage image;
        image.setDataPath(path);
        const QImage drawn = painted(image, QSize(1200, 900));
        if (seed == 0)
            first = drawn;
        QVERIFY2(drawn == first, qPrintable(QStringLiteral("seed %1").arg(seed)));
    }
    // -1 returns the hash to its default random seeding for the tests after this one.
    qSetGlobalQHashSeed(-1);
}

void TestDataPath::firstEntryHasNoSegmentBefore()
{
    // The track starts at the far corner of its rectangle, west along the bottom, then
    // north along the left side: the tiles inside it hold nothing, and no run reaches
    // before the first entry.
    DataPath path;
    int time = 0;
    for (int x = 900; x >= 500; x -= 4)
        path.append(at(x, 900, time++ * 100));
    for (int y = 896; y >= 500; y -= 4)
        path.append(at(500, y, time++ * 100));
    DataPathImage image;
    image.setDataPath(path);
    painted(image, QSize(1000, 1000));
    // From 500 to 900 is 401 px on each side.
    QCOMPARE(image.layoutSize(), QSize(401, 401));
    // 4 x 4 cells; the track passes the bottom row and the left column.
    for (int index : {5, 6, 10})
        QVERIFY2(!image.tile(index), qPrintable(QString::number(index)));
    for (int index = 0; index < 16; ++index) {
        if (const DataPathImage::DataPathImageTile* t = image.tile(index)) {
            for (const DataPathImage::Run& run : t->runs)
                QVERIFY2(run.first <= run.last || run.first > 0, qPrintable(QString::number(index)));
        }
    }
}

QTEST_MAIN(TestDataPath)
#include "tst_datapath.moc"
