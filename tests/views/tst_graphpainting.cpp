// The drawing of the graph: axis arithmetic, the curve summary that keeps long logs
// fluid, and the pixels of rendered frames (curves, gaps, fills, grid, cursor, themes,
// message marks), off screen and through the OpenGL widget.

#include <QtTest>

#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

#include "graphcurveindex.h"
#include "graphfixture.h"
#include "graphpainter.h"
#include "sensors.h"

using namespace GraphFixture;

namespace {

// Sensor id shared by every sensor these tests build; it is only used as a key to find the sensor
// and its curves again.
const quint32 kId = 0x0007A401u;
// Height in pixels of every rendered image and of the graph widget in OneCurve.
const int kHeight = 400;
// Row of the time axis base line that the pixel checks assume: 25 px above the bottom edge, so 375
// in a 400 px image. Value 0 maps here in yOf.
const int kBase = kHeight - 25;

// A strongly red pixel: the pure red curve where it is fully covered. Paler antialiased edges fail
// the green and blue limits below 90.
bool isRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 90 && qBlue(c) < 90;
}

// Near-white, as in the background of an exported image. Light grey grid lines and faint colours
// stay below 250 in some channel.
bool isWhite(QRgb c)
{
    return qRed(c) > 250 && qGreen(c) > 250 && qBlue(c) > 250;
}

// A graph of one curve (sensor kId, parameter 1) over the given samples, in red with a
// manual range of 0 to 100 unless autoRange, and a time window of 20 s from 0, sized so
// that the plot is exactly 600 px wide (20 s = 600 px).
struct OneCurve
{
    // Declared before the graph, so it is destroyed after it: members are destroyed in reverse
    // order.
    Bus bus;
    WidgetGraph graph;

    OneCurve(const QVector<Sample>& samples, bool autoRange = false,
             const QVector<TelemetryMessage>& messages = {})
    {
        // The sensors must be on the bus and the graph attached before dropParam, because var()
        // looks the parameter up through the bus.
        bus.setSensors({makeSensor(kId, "Probe", {makeVar(1, "Level", "m", samples)})}, messages);
        bus.attach(&graph);
        dropParam(&graph, var(bus, kId, 1));
        // curves().at(0) relies on the drop having added exactly this one curve. Its properties
        // are read back, restyled and written again, so the fields not set here keep their values.
        TelemetryProperties p = graph.curves().at(0);
        p.color = QColor(255, 0, 0);
        p.autoRange = autoRange;
        p.minimum = 0;
        p.maximum = 100;
        // A 3 px red line spans several fully red rows, so the isRed checks still find it after
        // antialiasing.
        p.lineWidth = 3;
        graph.updateProperties(p);
        // The width adds the current legend and axis column widths to 600, so the plot area alone
        // is 600 px. xAt and width() depend on this.
        graph.resize(plotLeft() + 600, kHeight);
        graph.setTimeSpan(0, 20000);
    }

    int plotLeft() const { return graph.legendWidth() + graph.axisColumnWidth(); }
    int width() const { return plotLeft() + 600; }
    // Integer arithmetic, so the result truncates: xAt(10000) = plotLeft + 300, and xAt(7500) =
    // plotLeft + 225.
    int xAt(long ms) const { return plotLeft() + int(ms * 600 / 20000); }
    // The tests' own model of where a value of the 0 to 100 range lands. The plot is kHeight - 41
    // = 359 px tall, using 99 % of it. For example, 50 gives 375 - 179.5 * 0.99 = 197.3, and 100
    // gives 19.6.
    static double yOf(double value) { return kBase - value * (kHeight - 41) / 100.0 * 0.99; }

    // Read-modify-write of the single curve's properties. The callback changes only what it names.
    void set(const std::function<void(TelemetryProperties&)>& change)
    {
        TelemetryProperties p = graph.curves().at(0);
        change(p);
        graph.updateProperties(p);
    }

    // The image is filled with the theme background first, so any pixel the graph leaves unpainted
    // still reads as background. The exporting flag is passed straight to renderBitmap; the cursor
    // tests show that exported frames carry no cursor marks.
    QImage render(bool exporting = false)
    {
        QImage image(width(), kHeight, QImage::Format_ARGB32);
        image.fill(graph.themeColors().background);
        QPainter painter(&image);
        graph.renderBitmap(painter, width(), kHeight, exporting);
        // The painter is ended before the image is returned, so all painting has landed in it.
        painter.end();
        return image;
    }
};

// Rows of column x (inside [top, bottom]) whose pixel passes the test.
QVector<int> rowsWhere(const QImage& image, int x, int top, int bottom, bool (*test)(QRgb))
{
    QVector<int> rows;
    // Both bounds are inclusive and rows come out top to bottom, so first() is the topmost hit and
    // last() the bottommost. The tests rely on this.
    for (int y = top; y <= bottom; ++y) {
        if (test(image.pixel(x, y)))
            rows.append(y);
    }
    return rows;
}

// QRect's right() and bottom() are inclusive: QRect(x, 100, 3, 250) scans columns x to x+2 and
// rows 100 to 349.
int countWhere(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// Every sample from series() carries the same raw value, which gives a flat line.
QVector<Sample> constant(long from, long to, long step, int value)
{
    return series(from, to, step, [value](long) { return value; });
}

// Two parameters of `samples` samples every 10 ms: 20000 of them are far more than an
// 800 px graph has columns.
QVector<TelemetrySensor> longLog(int samples)
{
    // Sample i lies at i * 10 ms with a sine of amplitude 1000. Parameter 2 swings half as fast as
    // parameter 1. For 20000 samples, the log covers 0 to 199990 ms.
    auto values = [samples](int param) {
        QVector<Sample> result;
        result.reserve(samples);
        for (int i = 0; i < samples; ++i)
            result.append({long(i) * 10, int(1000 * std::sin(i / (50.0 * param)))});
        return result;
    };
    return {makeSensor(kId, "Probe", {makeVar(1, "Level", "m", values(1)), makeVar(2, "Speed", "m/s", values(2))})};
}

// The polylines of a curve with many samples in view as a plain scan of every sample
// gives them: the samples from the one before the last at or before the start to the
// first at or after the end, one bucket per pixel column (and one each before and after
// the plot), each reduced to its first smallest and first largest value in time order;
// a gap before a bucket ends the piece, gaps inside one split it before the first and
// after the last.
QVector<QPolygonF> scannedPolylines(const TelemetryVar* v, const GraphCurveMapping& m)
{
    // A reference scan kept independent of GraphCurveIndex. reducedCurveEqualsAFullScan compares
    // the index's polylines with these bit for bit.
    const QVector<TelemetryItem>& items = *v->getConstItems();
    const int count = items.size();
    // Returns the first index in [from, to) whose timestamp is at least ms, using a binary search.
    // This assumes times are sorted within the searched range.
    auto lowerBound = [&](int from, int to, double ms) {
        return int(std::lower_bound(items.constBegin() + from, items.constBegin() + to, ms,
                                    [](const TelemetryItem& item, double t) { return double(item.getTimestamp()) < t; })
                   - items.constBegin());
    };
    // A jump of more than 3500 ms from the previous sample counts as a gap. A 4 s gap qualifies;
    // the 20 ms steps of the test data do not.
    auto isGap = [&](int i) { return i > 0 && items.at(i).getTimestamp() - items.at(i - 1).getTimestamp() > 3500; };
    // Clamped at 0, so a span starting before the first sample begins at index 0.
    const int first = qMax(v->getIndexByTimestamp(long(m.timeFrom)) - 1, 0);
    // The first sample at or after the end of the span, or the last sample if none reaches it.
    const int last = qMin(lowerBound(first, count, double(m.timeFrom) + m.timeWindow), count - 1);
    // At least one column. For a plotWidth of 777, each column covers timeWindow / 777 ms; in the
    // "middle" rows that is 987654.5 / 777 ≈ 1271.1 ms.
    const double columns = std::ceil(qMax(m.plotWidth, 1.0));
    const double msPerColumn = m.timeWindow / columns;

    QVector<QPolygonF> out;
    QPolygonF line;
    // Only non-empty pieces are stored, so two gaps in a row never produce an empty polyline.
    auto close = [&]() {
        if (!line.isEmpty())
            out.append(line);
        line.clear();
    };
    // Reduces samples a..b to their first smallest and first largest raw value. The strict
    // comparisons keep the earlier index on ties. Points are emitted in index order and use the
    // converted value getDouble. When one sample is both extreme, or a == b, a single point is
    // added.
    auto add = [&](int a, int b) {
        if (a > b)
            return;
        int low = a;
        int high = a;
        for (int i = a + 1; i <= b; ++i) {
            if (items.at(i).getRawDouble() < items.at(low).getRawDouble())
                low = i;
            if (items.at(i).getRawDouble() > items.at(high).getRawDouble())
                high = i;
        }
        for (int i : {qMin(low, high), qMax(low, high)}) {
            line.append(QPointF(m.x(items.at(i).getTimestamp()), m.y(items.at(i).getDouble(v))));
            if (low == high)
                break;
        }
    };
    for (int i = first; i <= last;) {
        // Picks the bucket of sample i. Column -1 collects samples before the span and column
        // `columns` those after it. For example, with 1271.1 ms per column, a sample 2600 ms after
        // timeFrom lands in column 2.
        const double column = qBound(-1.0, std::floor(double(items.at(i).getTimestamp() - m.timeFrom) / msPerColumn),
                                     columns);
        int j = last;
        // The bucket ends at the last sample before the column's right boundary. For column -1
        // that boundary is timeFrom itself. The after-the-plot bucket takes everything up to last.
        if (column < columns)
            j = lowerBound(i, last + 1, double(m.timeFrom) + (column < 0 ? 0.0 : (column + 1.0) * msPerColumn)) - 1;
        // Because the search starts at i, j is at least i - 1. Raising it to i guarantees that
        // every pass consumes at least one sample.
        j = qMax(j, i);
        // The check is skipped for the first bucket, since the sample before `first` is not drawn.
        if (i > first && isGap(i))
            close();
        QVector<int> gaps;
        for (int g = i + 1; g <= j; ++g) {
            if (isGap(g))
                gaps.append(g);
        }
        if (gaps.isEmpty()) {
            add(i, j);
        } else {
            add(i, gaps.first() - 1);
            close();
            if (gaps.size() > 1) {
                add(gaps.first(), gaps.last() - 1);
                close();
            }
            add(gaps.last(), j);
        }
        i = j + 1;
    }
    close();
    return out;
}

// Equal to the last bit, which QPointF's own comparison is not.
bool samePolylines(const QVector<QPolygonF>& a, const QVector<QPolygonF>& b, QString* why)
{
    if (a.size() != b.size()) {
        *why = QStringLiteral("%1 pieces, expected %2").arg(a.size()).arg(b.size());
        return false;
    }
    // Pieces are compared one by one, first by size and then point by point. `why` must point to a
    // string, which receives the first mismatch found.
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i).size() != b.at(i).size()) {
            *why = QStringLiteral("piece %1: %2 points, expected %3").arg(i).arg(a.at(i).size()).arg(b.at(i).size());
            return false;
        }
        for (int k = 0; k < a.at(i).size(); ++k) {
            const QPointF p = a.at(i).at(k);
            const QPointF q = b.at(i).at(k);
            if (p.x() != q.x() || p.y() != q.y()) {
                *why = QStringLiteral("piece %1 point %2: (%3, %4), expected (%5, %6)")
                           .arg(i).arg(k).arg(p.x(), 0, 'g', 17).arg(p.y(), 0, 'g', 17)
                           .arg(q.x(), 0, 'g', 17).arg(q.y(), 0, 'g', 17);
                return false;
            }
        }
    }
    return true;
}

// A parameter of `count` samples: sample i at time(i), of value raw(i) with decimals(i).
TelemetryVar makeItems(int count, const std::function<long(int)>& time, const std::function<int(int)>& raw,
                       const std::function<int(int)>& decimals = [](int) { return 0; }, int type = 1)
{
    TelemetryVar v(1, QStringLiteral("P"), QStringLiteral("m"));
    for (int i = 0; i < count; ++i)
        v.addItem(TelemetryItem(type, decimals(i), raw(i), time(i)), true);
    v.setSensorID(kId);
    return v;
}

} // namespace

// QtTest runs the private slots in their declared order, each _data slot feeding the function of
// the same name. initTestCase runs once before all of them.
class TestGraphPainting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void timeSteps_data();
    void timeSteps();
    void labelSpacing();
    void timeLabels_data();
    void timeLabels();
    void valueSteps_data();
    void valueSteps();

    void summaryReducesLikeAScan();
    void summaryFollowsALiveLog();
    void summariesAreReadyBeforeThePaint_data();
    void summariesAreReadyBeforeThePaint();
    void replacedLogIsSummarisedAnew();
    void columnsKeepEveryPeak();
    void piecesBreakAtGaps();
    void fewSamplesAreDrawnOneByOne();
    void reducedCurveEqualsAFullScan_data();
    void reducedCurveEqualsAFullScan();
    void keptCurveFollowsChanges_data();
    void keptCurveFollowsChanges();
    void framesAfterAChangeShowIt_data();
    void framesAfterAChangeShowIt();

    void curveLandsAtItsValue();
    void equalLimitsDrawOnTheBaseLine();
    void samplesBeforeTheSpanDrawNoCurve();
    void singleSampleDrawsNothing();
    void gapIsBridgedFaintly();
    void fillCoversTheAreaBelow();
    void timeGridAtTheTicks();
    void cursorMarkWhereTheCursorIs();
    void themes();
    void messageMarks();
    void denseCurveShowsEveryPeak();
    void swingingCurveDrawsWithoutAntialiasing();
    void openGLFrameShowsTheCurve();
};

void TestGraphPainting::initTestCase()
{
    // Runs once before every other test function in this class.
    openDatabase();
}

// Maps a visible window in ms to the spacing of the time ticks. 20 s gives 1 s ticks, and at 25 s
// the step jumps to 5 s. Even a window of 1e300 still yields a finite step of 1e15.
void TestGraphPainting::timeSteps_data()
{
    QTest::addColumn<double>("window");
    QTest::addColumn<qint64>("step");
    QTest::newRow("20 s") << 20000.0 << qint64(1000);
    QTest::newRow("25 s") << 25000.0 << qint64(5000);
    QTest::newRow("60 s") << 60000.0 << qint64(5000);
    QTest::newRow("61 s") << 61000.0 << qint64(10000);
    QTest::newRow("16 min") << 960000.0 << qint64(60000);
    QTest::newRow("1 h") << 3600000.0 << qint64(120000);
    QTest::newRow("4 h") << 14400000.0 << qint64(300000);
    QTest::newRow("8 h") << 28800000.0 << qint64(1200000);
    QTest::newRow("1 day") << 86400000.0 << qint64(5760000);
    QTest::newRow("beyond any window") << 1.0e300 << qint64(1.0e15);
}

void TestGraphPainting::timeSteps()
{
    QFETCH(double, window);
    QFETCH(qint64, step);
    QCOMPARE(GraphPainter::timeStep(window), step);
}

void TestGraphPainting::labelSpacing()
{
    // 500 px of plot showing 60 s: 5 s ticks 41.7 px apart, every one labelled.
    QCOMPARE(GraphPainter::labelSpacing(5000.0 * 500 / 60000), 1);
    // Below 40 px between ticks only every second tick is labelled, below 20 px every fifth, and
    // below 10 px every tenth.
    QCOMPARE(GraphPainter::labelSpacing(39.9), 2);
    QCOMPARE(GraphPainter::labelSpacing(19.9), 5);
    QCOMPARE(GraphPainter::labelSpacing(9.9), 10);
    // firstTick rounds up to the next multiple of the step: -1500 becomes -1000, 1500 becomes
    // 2000, and a value already on a multiple stays unchanged.
    QCOMPARE(GraphPainter::firstTick(-1500, 1000), qint64(-1000));
    QCOMPARE(GraphPainter::firstTick(1500, 1000), qint64(2000));
    QCOMPARE(GraphPainter::firstTick(2000, 1000), qint64(2000));
}

void TestGraphPainting::timeLabels_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    // Hours switch the label to h:mm:ss. For example, 3909000 ms is 1 h 5 min 9 s.
    QTest::newRow("hours") << qint64(3909000) << "1:05:09";
    QTest::newRow("minutes") << qint64(309000) << "05:09";
    // 1500 ms rounds up to 2 s. A negative time is labelled with its magnitude after a minus sign.
    QTest::newRow("rounded") << qint64(1500) << "00:02";
    QTest::newRow("negative") << qint64(-65000) << "-01:05";
    QTest::newRow("zero") << qint64(0) << "00:00";
}

void TestGraphPainting::timeLabels()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(GraphPainter::timeLabel(ms), text);
}

void TestGraphPainting::valueSteps_data()
{
    QTest::addColumn<double>("range");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("gps");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals");

    // The scale of 3.5541 px per unit equals 359 px * 0.99 / 100, which is OneCurve's 0 to 100
    // range. Steps of 10 then lie 35.5 px apart.
    QTest::newRow("0 to 100 on 359 px") << 100.0 << 3.5541 << false << 10.0 << 1;
    QTest::newRow("0 to 100, no scale") << 100.0 << 0.0 << false << 10.0 << 1;
    // Each row gives the smallest step that lies at least 20 px apart. For example, 0.02 * 1000 =
    // 20 px, 0.0002 * 100000 = 20 px, and 3000 * 0.007 = 21 px, where 2000 would give only 14 px.
    QTest::newRow("small range") << 0.3 << 1000.0 << false << 0.02 << 2;
    QTest::newRow("GPS") << 0.002 << 100000.0 << true << 0.0002 << 3;
    QTest::newRow("large range") << 5000.0 << 0.07 << false << 1000.0 << 0;
    QTest::newRow("large range, dense") << 5000.0 << 0.007 << false << 3000.0 << 0;
    // An infinite range gives no step (0) and no decimals.
    QTest::newRow("infinite range") << HUGE_VAL << 1.0 << false << 0.0 << 0;
}

void TestGraphPainting::valueSteps()
{
    QFETCH(double, range);
    QFETCH(double, scale);
    QFETCH(bool, gps);
    QFETCH(double, step);
    QFETCH(int, decimals);
    double gotStep = -1;
    int gotDecimals = -1;
    GraphPainter::valueStep(range, scale, gps, &gotStep, &gotDecimals);
    // The step is compared within 1e-9 because decimal steps such as 0.02 are not exact in binary.
    QVERIFY2(std::fabs(gotStep - step) < 1e-9, qPrintable(QString::number(gotStep)));
    QCOMPARE(gotDecimals, decimals);
    // Whenever both the scale and the expected step are positive, the chosen step must keep tick
    // labels at least 20 px apart.
    if (scale > 0 && step > 0)
        QVERIFY(gotStep * scale >= 20.0);
}

void TestGraphPainting::summaryReducesLikeAScan()
{
    // A fixed seed makes the random log and the chosen ranges the same on every run.
    QRandomGenerator random(4711);
    QVector<Sample> samples;
    long t = 0;
    // Times rise by 1 to 20 ms per sample, and values lie between -1000000 and 999999, so ties are
    // rare but possible.
    for (int i = 0; i < 100000; ++i) {
        t += 1 + int(random.bounded(20));
        samples.append({t, int(random.bounded(2000000)) - 1000000});
    }
    const TelemetrySensor sensor = makeSensor(kId, "S", {makeVar(1, "P", "m", samples)});
    const TelemetryVar* v = &sensor.getConstVariables()->at(0);
    GraphCurveIndex index;
    index.sync(v);
    // 100000 samples must yield at least four summary levels, so the reductions below really pass
    // through the summary.
    QVERIFY(index.levels() >= 4);
    const QVector<TelemetryItem>& items = *v->getConstItems();
    for (int round = 0; round < 2000; ++round) {
        int a = int(random.bounded(items.size()));
        int b = int(random.bounded(items.size()));
        // Every fourth round uses a short range of at most 40 samples, which checks the edges
        // inside the smallest blocks. The other rounds mostly span large parts of the log.
        if (round % 4 == 0)
            b = qMin(items.size() - 1, a + int(random.bounded(40)));
        if (a > b)
            std::swap(a, b);
        // A linear scan with strict comparisons, so on ties the first index wins. reduce() must
        // return the same index, not just the same value.
        int scanMin = a;
        int scanMax = a;
        for (int i = a + 1; i <= b; ++i) {
            if (items.at(i).getRawDouble() < items.at(scanMin).getRawDouble())
                scanMin = i;
            if (items.at(i).getRawDouble() > items.at(scanMax).getRawDouble())
                scanMax = i;
        }
        int minIndex = -1;
        int maxIndex = -1;
        index.reduce(items, a, b, &minIndex, &maxIndex);
        QCOMPARE(minIndex, scanMin);
        QCOMPARE(maxIndex, scanMax);
    }
}

void TestGraphPainting::summaryFollowsALiveLog()
{
    TelemetrySensor sensor = makeSensor(kId, "S", {makeVar(1, "P", "m", {})});
    TelemetryVar* v = &(*sensor.getVariables())[0];
    GraphCurveIndex live;
    QRandomGenerator random(99);
    long t = 0;
    for (int chunk = 0; chunk < 50; ++chunk) {
        // Chunks of 1 to 700 samples are added between syncs, so the summary grows across block
        // boundaries at arbitrary points.
        const int count = 1 + int(random.bounded(700));
        for (int i = 0; i < count; ++i) {
            // About one step in a hundred jumps 5 s instead of 100 ms. The fixed seed makes sure
            // some such jumps exist, and gaps() is checked to be non-empty.
            t += (random.bounded(100) == 0) ? 5000 : 100; // now and then a gap
            v->addItem(TelemetryItem(1, 0, int(random.bounded(100000)), t), true);
        }
        // New samples make the summary stale until it is synced.
        QVERIFY(!live.isCurrent(v));
        // Only the first sync starts from nothing; later ones add the new samples.
        QCOMPARE(live.sync(v), chunk == 0);
        QVERIFY(live.isCurrent(v));
    }
    GraphCurveIndex fresh;
    fresh.sync(v);
    QCOMPARE(live.gaps(), fresh.gaps());
    QVERIFY(!live.gaps().isEmpty());
    const QVector<TelemetryItem>& items = *v->getConstItems();
    // A start every 997 samples, always up to the last sample, compares the grown summary with one
    // built in a single pass.
    for (int a = 0; a < items.size(); a += 997) {
        int lmin, lmax, fmin, fmax;
        live.reduce(items, a, items.size() - 1, &lmin, &lmax);
        fresh.reduce(items, a, items.size() - 1, &fmin, &fmax);
        QCOMPARE(lmin, fmin);
        QCOMPARE(lmax, fmax);
    }

    // Trimming the front changes the samples in place: the summary starts over.
    v->removeBeforeTimestamp(items.at(items.size() / 2).getTimestamp());
    QVERIFY(!live.isCurrent(v));
    QVERIFY(live.sync(v));
    // fresh is cleared, so it too is rebuilt from nothing and serves as the reference for the
    // trimmed log.
    fresh.clear();
    fresh.sync(v);
    QCOMPARE(live.gaps(), fresh.gaps());
    int lmin, lmax, fmin, fmax;
    live.reduce(*v->getConstItems(), 0, v->count() - 1, &lmin, &lmax);
    fresh.reduce(*v->getConstItems(), 0, v->count() - 1, &fmin, &fmax);
    QCOMPARE(lmin, fmin);
    QCOMPARE(lmax, fmax);
}

void TestGraphPainting::summariesAreReadyBeforeThePaint_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("log loaded under the curves") << "load";
    QTest::newRow("curves dropped on a loaded log") << "drop";
    QTest::newRow("layout read on a loaded log") << "layout";
    QTest::newRow("live samples announced") << "live";
    QTest::newRow("front of the log trimmed") << "trim";
}

void TestGraphPainting::summariesAreReadyBeforeThePaint()
{
    QFETCH(QString, how);
    // The graph is never shown nor rendered: its summaries are what the bus made of them.
    Bus bus;
    WidgetGraph graph;
    graph.resize(800, 400);
    // For "load", the curves are dropped on a 10-sample log, and the 20000-sample log only arrives
    // afterwards.
    bus.setSensors(longLog(how == "load" ? 10 : 20000));
    bus.attach(&graph);
    if (how == "layout") {
        // For "layout", the curves are dropped on a second graph, saved as an entry and loaded
        // into the checked graph, which restores them from the saved layout.
        WidgetGraph source;
        bus.attach(&source);
        for (int param : {1, 2})
            dropParam(&source, var(bus, kId, param));
        Entry entry(saveEntry(&source, "Graph"));
        QVERIFY(entry.members());
        graph.load(entry.members());
    } else {
        for (int param : {1, 2})
            dropParam(&graph, var(bus, kId, param));
    }

    if (how == "load") {
        bus.setSensors(longLog(20000));
    } else if (how == "live") {
        TelemetrySensor* sensor = bus.data.getPackage()->getSensor(kId);
        // Both parameters grow to 25000 samples, and only then is valueAdded emitted once for the
        // whole package.
        for (int param : {1, 2}) {
            TelemetryVar* v = sensor->getVar(param);
            for (int i = v->count(); i < 25000; ++i)
                v->addItem(TelemetryItem(1, 0, i % 700, long(i) * 10), true);
        }
        emit bus.data.valueAdded(bus.data.getPackage()->getConstData());
    } else if (how == "trim") {
        // The log spans 0 to 199990 ms at 10 ms, so removing what precedes 50000 ms leaves 15000
        // samples. This is why at least 15000 are required below.
        bus.data.removeDataBeforeTimestamp(50000);
    }

    // Each of the two curves must already have a summary that is current and has at least 3
    // levels, built by the bus signals alone and without any paint.
    QCOMPARE(graph.resolvedSensors().size(), 2);
    for (const TelemetryVar* v : graph.resolvedSensors()) {
        QVERIFY(v->count() >= 15000);
        const GraphCurveIndex* summary = graph.curveSummary(TelemetrySimplePair{v->getSensorID(), v->getParam()});
        QVERIFY(summary);
        QVERIFY(summary->isCurrent(v));
        QVERIFY(summary->levels() >= 3);
    }
}

void TestGraphPainting::replacedLogIsSummarisedAnew()
{
    Bus bus;
    WidgetGraph graph;
    graph.resize(800, 400);
    bus.setSensors(longLog(20000));
    bus.attach(&graph);
    dropParam(&graph, var(bus, kId, 1));

    // Another log read into the same storage whose samples begin and end as before: only
    // the samples between differ, here by a peak in the middle. The model then announces
    // it as after any load.
    TelemetryVar* v = bus.data.getPackage()->getSensor(kId)->getVar(1);
    QVector<TelemetryItem>& items = *v->getItems();
    // The new value of 100000 is far above the log's ±1000 sine, so this sample must be the unique
    // maximum. The timestamp is kept, so count and time range stay unchanged.
    items[12345] = TelemetryItem(1, 0, 100000, items.at(12345).getTimestamp());
    v->updateMinMax();
    emit bus.data.sensorsChanged(bus.data.getPackage()->getConstData());
    emit bus.data.logFileLoaded(0);

    const GraphCurveIndex* summary = graph.curveSummary(TelemetrySimplePair{kId, 1});
    QVERIFY(summary);
    QVERIFY(summary->isCurrent(v));
    int low = -1;
    int high = -1;
    // Only a summary rebuilt after the load signal can find this peak. One kept from the old
    // samples would report another index.
    summary->reduce(items, 0, items.size() - 1, &low, &high);
    QCOMPARE(high, 12345);
}

void TestGraphPainting::columnsKeepEveryPeak()
{
    // One million samples in view on 600 px: at most two points per column, and every
    // column's extremes are among them.
    QVector<Sample> samples;
    samples.reserve(1000000);
    QRandomGenerator random(7);
    // Sample i lies at i ms, so the window of 1000000 ms spans about 1666.7 samples per 600 px
    // column.
    for (int i = 0; i < 1000000; ++i)
        samples.append({long(i), int(random.bounded(1000000))});
    samples[123457].raw = 5000000;  // a single peak
    samples[765431].raw = -5000000; // and a single dip
    const TelemetrySensor sensor = makeSensor(kId, "S", {makeVar(1, "P", "m", samples)});
    const TelemetryVar* v = &sensor.getConstVariables()->at(0);

    GraphCurveMapping m;
    m.timeFrom = 0;
    m.timeWindow = 1000000;
    m.plotLeft = 100;
    m.plotWidth = 600;
    m.width = 700;
    m.baseY = 375;
    m.minimum = -5000000;
    // With minimum -5000000 and scale 1e-5, the planted peak and dip lie exactly 100 px apart, at
    // the top and bottom of the drawn values.
    m.scale = 1.0e-5;
    GraphCurveIndex index;
    QVector<QPolygonF> lines;
    index.polylines(v, m, &lines);
    QCOMPARE(lines.size(), 1);
    const QPolygonF& line = lines.at(0);
    // The bound assumes 600 columns plus the buckets before and after the plot, each contributing
    // at most two points.
    QVERIFY2(line.size() <= 2 * 602, qPrintable(QString::number(line.size())));
    QVERIFY(line.size() >= 600);
    double top = 1e9;
    double bottom = -1e9;
    for (const QPointF& point : line) {
        top = qMin(top, point.y());
        bottom = qMax(bottom, point.y());
    }
    QCOMPARE(top, m.y(5000000));
    QCOMPARE(bottom, m.y(-5000000));
    for (int i = 1; i < line.size(); ++i)
        QVERIFY(line.at(i).x() >= line.at(i - 1).x()); // in time order

    // Column by column, the points are the extremes of the samples in that column.
    const double msPerColumn = 1000000.0 / 600;
    int point = 1; // the first point is the sample before the span... here sample 0
    // Only every 37th column is checked, to keep the brute-force scan short.
    for (int column = 0; column < 600 && point < line.size(); column += 37) {
        // Column c holds the samples with times from c * 1666.67 up to before (c + 1) * 1666.67.
        // For example, column 1 covers samples 1667 to 3333.
        const int first = int(std::ceil(column * msPerColumn));
        const int last = int(std::ceil((column + 1) * msPerColumn)) - 1;
        double low = 1e18;
        double high = -1e18;
        for (int i = first; i <= last; ++i) {
            low = qMin(low, double(samples.at(i).raw));
            high = qMax(high, double(samples.at(i).raw));
        }
        QVector<double> ys;
        for (const QPointF& p : line) {
            if (p.x() >= m.x(first) && p.x() <= m.x(last))
                ys.append(p.y());
        }
        QCOMPARE(ys.size(), 2);
        // After sorting, the smaller y is higher on screen, so ys[0] belongs to the column's
        // largest value and ys[1] to its smallest.
        std::sort(ys.begin(), ys.end());
        QCOMPARE(ys.at(0), m.y(high));
        QCOMPARE(ys.at(1), m.y(low));
    }
}

void TestGraphPainting::piecesBreakAtGaps()
{
    // Dense samples with two gaps of 4 s: three pieces in column mode as well.
    QVector<Sample> samples;
    for (long t = 0; t < 100000; t += 1)
        samples.append({t < 40000 ? t : (t < 70000 ? t + 4000 : t + 8000), int(t % 1000)});
    const TelemetrySensor sensor = makeSensor(kId, "S", {makeVar(1, "P", "m", samples)});
    const TelemetryVar* v = &sensor.getConstVariables()->at(0);
    GraphCurveMapping m;
    // 110000 ms over 500 px gives 220 ms per column, about 220 samples each, so the curve is drawn
    // reduced by column.
    m.timeWindow = 110000;
    m.plotWidth = 500;
    m.width = 600;
    m.scale = 0.1;
    m.baseY = 300;
    GraphCurveIndex index;
    QVector<QPolygonF> lines;
    index.polylines(v, m, &lines);
    QCOMPARE(lines.size(), 3);
    // A small tolerance is allowed on the first piece's end, because the x values are computed
    // from floating-point times.
    QVERIFY(lines.at(0).constLast().x() <= m.x(39999) + 1e-9);
    QCOMPARE(lines.at(1).constFirst().x(), m.x(44000));
    QCOMPARE(lines.at(2).constFirst().x(), m.x(78000));
}

void TestGraphPainting::fewSamplesAreDrawnOneByOne()
{
    const TelemetrySensor sensor = makeSensor(
        kId, "S", {makeVar(1, "P", "m", {{0, 1}, {1000, 2}, {2000, 3}, {9000, 4}, {10000, 5}, {30000, 6}})});
    const TelemetryVar* v = &sensor.getConstVariables()->at(0);
    GraphCurveMapping m;
    m.timeFrom = 1500;
    m.timeWindow = 9000;
    m.plotWidth = 500;
    m.width = 600;
    m.scale = 1;
    m.baseY = 100;
    GraphCurveIndex index;
    QVector<QPolygonF> lines;
    index.polylines(v, m, &lines);
    // From the sample before the last one at or before the start (index 0) to the first
    // at or after the end (index 5); the gaps of 7 s and 20 s split it.
    QCOMPARE(lines.size(), 3);
    // The pieces are samples 0 to 2000 ms, then 9000 and 10000 ms after the 7 s gap, and then
    // 30000 ms alone after the 20 s gap.
    QCOMPARE(lines.at(0).size(), 3);
    QCOMPARE(lines.at(1).size(), 2);
    QCOMPARE(lines.at(1).at(1), QPointF(m.x(10000), m.y(5)));
    QCOMPARE(lines.at(2).size(), 1);

    // This starts after the last sample, at 30000 ms, so nothing is drawn. The same index is
    // reused with new mapping values.
    m.timeFrom = 31000; // every sample before the span
    index.polylines(v, m, &lines);
    QVERIFY(lines.isEmpty());
}

void TestGraphPainting::reducedCurveEqualsAFullScan_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<double>("window"); // 0: the whole log
    QTest::addColumn<bool>("grown");    // the summary followed the log as it grew
    // Each data kind is tried over the whole log and over a window with an odd start and length
    // that does not fall on sample times.
    for (const char* data : {"smooth", "ties", "gaps", "disordered", "mixed decimals", "many decimals",
                             "negative decimals", "gps"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, whole log").arg(data))) << data << qint64(0) << 0.0 << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, middle").arg(data)))
            << data << qint64(1234567) << 987654.5 << false;
    }
    QTest::newRow("smooth, grown") << "smooth" << qint64(0) << 0.0 << true;
    // The grown "gaps" row starts 5 s before the first sample and reaches past the last.
    QTest::newRow("gaps, grown") << "gaps" << qint64(-5000) << 4100000.0 << true;
    // This window runs past the log's last sample, at about 4.0e6 ms, so the after-the-plot bucket
    // is empty.
    QTest::newRow("smooth, past the end") << "smooth" << qint64(3000000) << 5000000.0 << false;
}

void TestGraphPainting::reducedCurveEqualsAFullScan()
{
    QFETCH(QString, data);
    QFETCH(qint64, from);
    QFETCH(double, window);
    QFETCH(bool, grown);
    // 200000 samples at 20 ms span about 4.0e6 ms, many samples per column at 777 px, so the curve
    // is drawn reduced.
    const int count = 200000;
    QRandomGenerator random(31);
    QVector<int> noise(count);
    for (int& n : noise)
        n = int(random.bounded(2000)) - 1000;
    auto every20 = [](int i) { return long(i) * 20; };
    // A slow sine of amplitude 1000 with a fast ripple of 50 on top.
    auto smooth = [](int i) { return int(1000 * std::sin(i / 3000.0) + 50 * std::sin(i / 7.0)); };
    TelemetryVar v;
    if (data == "smooth")
        v = makeItems(count, every20, smooth);
    else if (data == "ties") // few values: the first of equal extremes counts
        v = makeItems(count, every20, [&](int i) { return noise.at(i) % 4; });
    else if (data == "gaps") // now and then 4 s without a sample, sometimes twice in a column
        v = makeItems(count, [](int i) { return long(i) * 20 + 4000L * (i / 997) + 4000L * (i / 1409); },
                      [&](int i) { return noise.at(i); });
    else if (data == "disordered") // times that go back now and then
        v = makeItems(count, [](int i) { return long(i) * 20 - (i % 13 == 0 ? 30 : 0); }, smooth);
    else if (data == "mixed decimals")
        v = makeItems(count, every20, [&](int i) { return noise.at(i); }, [](int i) { return i % 3 == 0 ? 1 : 0; });
    else if (data == "many decimals")
        v = makeItems(count, every20, [&](int i) { return noise.at(i); }, [](int) { return 9; });
    else if (data == "negative decimals")
        v = makeItems(count, every20, [&](int i) { return noise.at(i); }, [](int) { return -2; });
    else if (data == "gps")
        v = makeItems(count, every20, [&](int i) { return 0x00320000 + (noise.at(i) + 1000) * 7; },
                      [](int) { return 0; }, TelemetryItem::TypeGPS);
    QCOMPARE(v.count(), count);

    GraphCurveMapping m;
    m.timeFrom = from;
    // A window of 0 in the data means the whole log from time 0 to the last sample.
    m.timeWindow = window > 0 ? window : double(v.getMaxTime());
    // Uneven numbers keep the plot edges and column boundaries off round values, where rounding
    // differences between the two methods would stay hidden.
    m.plotLeft = 137;
    m.plotWidth = 777;
    m.width = 914;
    m.baseY = 575;
    m.minimum = -1000;
    m.offset = 3;
    m.scale = 0.27;

    GraphCurveIndex index;
    if (grown) {
        // The same samples arriving in chunks of growing, odd sizes.
        const QVector<TelemetryItem> all = *v.getConstItems();
        v.getItems()->clear();
        // Chunks grow by 37 samples: 1, 38, 75, and so on. Each is appended from where the log
        // ends and followed by a sync, so the summary is only ever extended.
        for (int chunk = 1; v.count() < count; chunk += 37) {
            *v.getItems() += all.mid(v.count(), chunk);
            index.sync(&v);
        }
    } else {
        index.sync(&v);
    }
    QVERIFY(index.isCurrent(&v));
    QVector<QPolygonF> lines;
    bool reduced = false;
    index.polylines(&v, m, &lines, &reduced);
    QVERIFY(reduced);
    const QVector<QPolygonF> expected = scannedPolylines(&v, m);
    QVERIFY(!expected.isEmpty());
    QString why;
    QVERIFY2(samePolylines(lines, expected, &why), qPrintable(why));
    // Kept for the next frame, and the same when read back.
    index.drawnPolylines(&v, m, &lines);
    QVERIFY(index.hasKeptPolylines());
    index.drawnPolylines(&v, m, &lines, &reduced);
    QVERIFY(reduced);
    QVERIFY2(samePolylines(lines, expected, &why), qPrintable(why));
}

void TestGraphPainting::keptCurveFollowsChanges_data()
{
    QTest::addColumn<QString>("change");
    for (const char* change : {"nothing", "samples added", "front trimmed", "samples replaced", "span moved",
                               "span zoomed", "plot resized", "value scale", "offset", "unit", "other parameter",
                               "few samples in view"})
        QTest::newRow(change) << change;
}

void TestGraphPainting::keptCurveFollowsChanges()
{
    QFETCH(QString, change);
    // Each parameter has 50000 samples at 20 ms of a sine of amplitude 1000. The other parameter
    // is shifted by 350 samples, so its curve differs everywhere.
    auto makeVar = [](int phase) {
        return makeItems(50000, [](int i) { return long(i) * 20; },
                         [phase](int i) { return int(1000 * std::sin((i + phase) / 700.0)); });
    };
    TelemetryVar v = makeVar(0);
    TelemetryVar other = makeVar(350);
    GraphCurveMapping m;
    // The whole log over 600 px, about 83 samples per column, which is drawn reduced and kept.
    m.timeWindow = double(v.getMaxTime());
    m.plotLeft = 100;
    m.plotWidth = 600;
    m.width = 700;
    m.baseY = 375;
    m.minimum = -1000;
    m.scale = 0.15;
    GraphCurveIndex index;
    index.sync(&v);
    QVector<QPolygonF> before;
    bool reduced = false;
    index.drawnPolylines(&v, m, &before, &reduced);
    QVERIFY(reduced);
    QVERIFY(index.hasKeptPolylines());

    const TelemetryVar* drawn = &v;
    if (change == "samples added") {
        // 100 samples of 5000, far above the sine, so the grown curve visibly differs from the
        // kept one.
        for (int i = 50000; i < 50100; ++i)
            v.addItem(TelemetryItem(1, 0, 5000, long(i) * 20), true);
        m.timeWindow = double(v.getMaxTime());
        index.sync(&v);
    } else if (change == "front trimmed") {
        v.removeBeforeTimestamp(20000);
        index.sync(&v);
    } else if (change == "samples replaced") {
        // Another log in the same storage: the owner starts the summary over.
        (*v.getItems())[25000] = TelemetryItem(1, 0, 5000, 500000);
        index.clear();
        index.sync(&v);
    } else if (change == "span moved") {
        m.timeFrom += 7;
    } else if (change == "span zoomed") {
        m.timeWindow *= 0.9;
    } else if (change == "plot resized") {
        m.plotWidth = 601;
        m.width = 701;
    } else if (change == "value scale") {
        m.scale = 0.16;
    } else if (change == "offset") {
        m.offset = 10;
    } else if (change == "unit") {
        // A different unit conversion changes the values drawn without touching the samples or the
        // mapping.
        v.setConvertIndex(ConvertTemperature, 1);
    } else if (change == "other parameter") {
        index.sync(&other);
        drawn = &other;
    } else if (change == "few samples in view") {
        // A 5 s window holds about 250 samples for 600 px, too few to reduce. As the last check
        // shows, nothing is kept in that case.
        m.timeWindow = 5000;
    }

    QVector<QPolygonF> after;
    index.drawnPolylines(drawn, m, &after);
    // The reference is a summary built only for the final state, drawn without anything kept.
    GraphCurveIndex fresh;
    fresh.sync(drawn);
    QVector<QPolygonF> expected;
    fresh.polylines(drawn, m, &expected);
    QString why;
    QVERIFY2(samePolylines(after, expected, &why), qPrintable(why));
    if (change == "nothing") {
        QVERIFY(index.hasKeptPolylines());
    } else {
        // The change shows, so a curve kept from before it would have been caught.
        QVERIFY(!samePolylines(before, expected, &why));
    }
    // A curve is kept after every change except the one that leaves too few samples in view.
    QCOMPARE(index.hasKeptPolylines(), change != "few samples in view");
}

void TestGraphPainting::framesAfterAChangeShowIt_data()
{
    QTest::addColumn<QString>("change");
    for (const char* change : {"live samples", "span", "size", "offset", "log replaced"})
        QTest::newRow(change) << change;
}

void TestGraphPainting::framesAfterAChangeShowIt()
{
    // Two graphs on equal logs of 30000 samples (many per pixel column): one drew frames
    // before the change, the other draws its first after it. Both show the same.
    QFETCH(QString, change);
    // 30000 samples at 10 ms of 50 ± 40, about 50 per pixel column in a 300 s span.
    const QVector<Sample> samples = series(0, 299990, 10, [](long t) { return int(50 + 40 * std::sin(t / 9000.0)); });
    OneCurve drawn(samples);
    OneCurve fresh(samples);
    for (OneCurve* c : {&drawn, &fresh})
        c->graph.setTimeSpan(0, 300000);
    // The first render of `drawn` is compared with a second one, so the drawn graph has painted
    // frames, and a repeated frame matches the first.
    const QImage before = drawn.render(true);
    QCOMPARE(drawn.render(true), before);

    // Only the "size" change alters this width. The graphs keep their widget size, and the render
    // below simply paints 50 px narrower.
    int width = drawn.width();
    for (OneCurve* c : {&drawn, &fresh}) {
        if (change == "live samples") {
            TelemetryVar* v = c->bus.data.getPackage()->getSensor(kId)->getVar(1);
            for (long t = 300000; t < 310000; t += 10)
                v->addItem(TelemetryItem(1, 0, 95, t), true);
            emit c->bus.data.valueAdded(c->bus.data.getPackage()->getConstData());
            c->graph.setTimeSpan(0, 310000);
        } else if (change == "span") {
            c->graph.setTimeSpan(1000, 290000);
        } else if (change == "size") {
            width = c->width() - 50;
        } else if (change == "offset") {
            c->set([](TelemetryProperties& p) { p.offset = 5; });
        } else if (change == "log replaced") {
            QVector<Sample> other = samples;
            for (Sample& s : other)
                s.raw = 100 - s.raw;
            // The mirrored log (100 - value) starts and ends at the same times as before.
            c->bus.setSensors({makeSensor(kId, "Probe", {makeVar(1, "Level", "m", other)})});
            c->graph.setTimeSpan(0, 300000);
        }
    }
    auto render = [&](OneCurve& c) {
        QImage image(width, kHeight, QImage::Format_ARGB32);
        image.fill(c.graph.themeColors().background);
        QPainter painter(&image);
        c.graph.renderBitmap(painter, width, kHeight, true);
        painter.end();
        return image;
    };
    const QImage after = render(drawn);
    // The change must show in the image, whether through different pixels or a different size.
    QVERIFY(after != before || after.size() != before.size());
    // The graph that painted before the change must look exactly like one painting its first frame
    // after it.
    QCOMPARE(after, render(fresh));
}

void TestGraphPainting::curveLandsAtItsValue()
{
    OneCurve c(constant(0, 30000, 100, 50));
    const QImage image = c.render(true);
    // 50 lands near row 197, and the line may stray 3 px either way.
    const double y = OneCurve::yOf(50);
    for (int x : {c.xAt(1000), c.xAt(10000), c.xAt(19000)}) {
        const QVector<int> rows = rowsWhere(image, x, 16, kBase, isRed);
        QVERIFY2(!rows.isEmpty(), qPrintable(QString::number(x)));
        QVERIFY(rows.first() >= y - 3 && rows.last() <= y + 3);
    }
    // Clipped to the plot: nothing red right of the axis column's line and left of the plot.
    QCOMPARE(countWhere(image, QRect(c.plotLeft() - 3, 100, 3, 250), isRed), 0);
    // The legend names the sensor and the curve at the top left.
    QVERIFY(countWhere(image, QRect(10, 25, c.graph.legendWidth() - 10, 20), isRed) > 10);
}

// The range is automatic and every sample has the same value, so minimum and maximum are equal.
void TestGraphPainting::equalLimitsDrawOnTheBaseLine()
{
    OneCurve c(constant(0, 30000, 100, 50), true); // auto range of one value
    const QImage image = c.render(true);
    // The line is clipped at the plot's bottom and shares its lowest row with the axis.
    const QVector<int> rows = rowsWhere(image, c.xAt(10500), 16, kHeight - 1, [](QRgb p) {
        return qRed(p) > 100 && qGreen(p) < 90 && qBlue(p) < 90;
    });
    QVERIFY(!rows.isEmpty());
    QVERIFY(rows.first() >= kBase - 3 && rows.last() <= kBase + 1);
}

void TestGraphPainting::samplesBeforeTheSpanDrawNoCurve()
{
    OneCurve c(constant(0, 30000, 100, 50));
    // A 20 s span from 40 s, while the samples end at 30 s.
    c.graph.setTimeSpan(40000, 20000);
    const QImage image = c.render(true);
    QCOMPARE(countWhere(image, QRect(c.plotLeft() + 2, 16, 590, 350), isRed), 0);
    // Legend and axis are still drawn.
    QVERIFY(!rowsWhere(image, c.plotLeft() - 5, 20, 360, isRed).isEmpty());
}

void TestGraphPainting::singleSampleDrawsNothing()
{
    // One sample has no neighbour to connect to, so no line is drawn in the plot.
    OneCurve c({{5000, 50}});
    const QImage image = c.render(true);
    QCOMPARE(countWhere(image, QRect(c.plotLeft() + 2, 16, 590, 350), isRed), 0);
}

void TestGraphPainting::gapIsBridgedFaintly()
{
    // No samples fall between 5 s and 10 s, longer than the gap limit. The two flat pieces lie at
    // 20 and 80.
    QVector<Sample> samples = constant(0, 5000, 100, 20) + constant(10000, 20000, 100, 80);
    OneCurve c(samples);
    c.set([](TelemetryProperties& p) { p.color = QColor(0, 0, 255); });
    const QImage image = c.render(true);
    // The middle of the bridge from (5 s, 20) to (10 s, 80) is a light, see-through blue.
    const int x = c.xAt(7500);
    const double y = OneCurve::yOf(50);
    bool faint = false;
    for (int dy = -3; dy <= 3; ++dy) {
        const QRgb pixel = image.pixel(x, int(std::round(y)) + dy);
        // Blue well above red, with red still above 120, means the blue is blended with the white
        // background.
        faint = faint || (qBlue(pixel) > qRed(pixel) + 30 && qRed(pixel) > 120);
    }
    QVERIFY(faint);
    // Both pieces are solid.
    for (int xs : {c.xAt(2500), c.xAt(15000)}) {
        const QVector<int> rows = rowsWhere(image, xs, 16, kBase, [](QRgb p) {
            return qBlue(p) > 200 && qRed(p) < 60;
        });
        QVERIFY(!rows.isEmpty());
    }
}

void TestGraphPainting::fillCoversTheAreaBelow()
{
    OneCurve c(constant(0, 30000, 100, 50));
    // Halfway between the curve (row 197) and the base line (375), a point that only the fill can
    // reach.
    const QPoint below(c.xAt(10500), int((OneCurve::yOf(50) + kBase) / 2));
    QVERIFY(isWhite(c.render(true).pixel(below)));
    c.set([](TelemetryProperties& p) { p.fill = true; p.alpha = 128; });
    const QRgb filled = c.render(true).pixel(below);
    // Red at alpha 128 over white comes out near (255, 127, 127).
    QVERIFY(qRed(filled) > 240);
    QVERIFY(qGreen(filled) > 100 && qGreen(filled) < 150);
    QVERIFY(qBlue(filled) > 100 && qBlue(filled) < 150);
}

void TestGraphPainting::timeGridAtTheTicks()
{
    // The curve sits at 95, near row 37, above the grid rows checked here.
    OneCurve c(constant(0, 30000, 100, 95)); // the curve near the top, out of the way
    auto isGrid = [](QRgb p) { return !isWhite(p) && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) > 200; };
    const QImage image = c.render(true);
    // A one-pixel-wide column of 200 rows, rows 120 to 319, moved to each tick.
    const QRect rows(0, 120, 1, 200);
    // 20 s on 600 px: a grid line every second, 30 px apart.
    for (int second = 1; second < 20; ++second) {
        const int x = c.xAt(second * 1000);
        // Two adjacent columns are counted, since the grid line may land on either side of the
        // truncated x.
        const int greyPixels = countWhere(image, rows.translated(x - 1, 0), isGrid)
                               + countWhere(image, rows.translated(x, 0), isGrid);
        QVERIFY2(greyPixels > 60, qPrintable(QString("%1: %2").arg(second).arg(greyPixels))); // dashed
        // 14 px right of a tick is about halfway to the next one, 30 px away, and must hold no
        // grid.
        QCOMPARE(countWhere(image, rows.translated(x + 14, 0), [](QRgb p) { return !isWhite(p); }), 0);
    }
    c.graph.setTimeSpan(0, 20000);
    // setShowGrid is invoked by name through the meta-object.
    QMetaObject::invokeMethod(&c.graph, "setShowGrid", Q_ARG(bool, false));
    const QImage plain = c.render(true);
    QCOMPARE(countWhere(plain, rows.translated(c.xAt(5000), 0), isGrid), 0);
}

void TestGraphPainting::cursorMarkWhereTheCursorIs()
{
    OneCurve c(constant(0, 30000, 100, 95));
    // The cursor moves to 5 s, which is inside the span, and the span stays where it is.
    c.bus.manager.mouseOverTimestampMoved(5000, true);
    QCOMPARE(c.graph.timeFrom(), qint64(0));
    const int x = c.xAt(5000) + 1;
    // A mid grey with equal red and green: the cursor mark, which neither the white background nor
    // the red curve matches.
    auto isMark = [](QRgb p) { return qRed(p) < 200 && qRed(p) > 140 && qRed(p) == qGreen(p); };
    const QImage image = c.render(false);
    QVERIFY(countWhere(image, QRect(x - 1, 100, 3, 200), isMark) > 100);
    QCOMPARE(countWhere(image, QRect(x + 30, 100, 3, 200), isMark), 0);
    // The triangle below the base line.
    QVERIFY(countWhere(image, QRect(x - 6, kHeight - 21, 13, 17), isMark) > 10);
    // An exported image has no cursor marks; no cursor (-1) has none either.
    QCOMPARE(countWhere(c.render(true), QRect(x - 1, 100, 3, 200), isMark), 0);
    c.bus.manager.mouseOverTimestampMoved(-1, true);
    QCOMPARE(countWhere(c.render(false), QRect(x - 1, 100, 3, 200), isMark), 0);
}

void TestGraphPainting::themes()
{
    OneCurve c(constant(0, 30000, 100, 50));
    c.graph.setTheme(WidgetGraph::ThemeBlack);
    QCOMPARE(c.graph.themeColors().background, QColor(Qt::black));
    const QImage screen = c.render(false);
    // The time axis in the foreground colour on black.
    bool axis = false;
    for (int y = kBase - 1; y <= kBase + 1; ++y) {
        const QRgb p = screen.pixel(c.xAt(10500), y);
        axis = axis || (qRed(p) > 100 && qRed(p) == qGreen(p));
    }
    QVERIFY(axis);
    // Row 60 lies above the curve (row 197), so it shows the bare black background.
    QCOMPARE(screen.pixel(c.xAt(10500), 60), qRgb(0, 0, 0));

    // An exported image is white underneath whatever the theme.
    const QImage exported = c.graph.renderPixmap(c.width(), kHeight);
    QCOMPARE(exported.format(), QImage::Format_RGB888);
    QVERIFY(isWhite(exported.pixel(c.xAt(10500), 60)));
    QVERIFY(isWhite(exported.pixel(c.width() - 1, 5)));
    QVERIFY(c.graph.renderPixmap(0, 10).isNull());
}

void TestGraphPainting::messageMarks()
{
    // The first message has no sensor id. The other two are for this sensor and lie 50 ms (1.5 px)
    // apart.
    const QVector<TelemetryMessage> messages = {TelemetryMessage(4000, 'x'),
                                                TelemetryMessage(kId, 12000, "note"),
                                                TelemetryMessage(kId, 12050, "too close to draw")};
    OneCurve c(constant(0, 30000, 100, 95), false, messages);
    const QImage marked = c.render(true);
    QMetaObject::invokeMethod(&c.graph, "setShowMessages", Q_ARG(bool, false));
    const QImage plain = c.render(true);
    // The checked band is the 32 rows above kHeight - 41, rows 327 to 358, ±12 px around each
    // mark.
    const int top = kHeight - 41 - 32;
    auto differs = [&](int x) {
        int count = 0;
        for (int y = top; y < top + 32; ++y)
            for (int dx = -12; dx <= 12; ++dx)
                count += marked.pixel(x + dx, y) != plain.pixel(x + dx, y) ? 1 : 0;
        return count;
    };
    QVERIFY(differs(c.xAt(4000)) > 50);
    QVERIFY(differs(c.xAt(12000)) > 50);
    // At 8 s there is no message, so showing messages must not change any pixel there.
    QCOMPARE(differs(c.xAt(8000)), 0);
}

void TestGraphPainting::denseCurveShowsEveryPeak()
{
    // 200000 samples on 600 px: drawn by pixel column. A spike, a dip and a gap of 10 s.
    QVector<Sample> samples;
    // Two samples per millisecond, none from 60 to 70 s. Only the samples at 30 s and 80 s leave
    // 50.
    for (long t = 0; t < 100000; ++t) {
        if (t >= 60000 && t < 70000)
            continue;
        samples.append({t, t == 30000 ? 90 : (t == 80000 ? 10 : 50)});
        samples.append({t, 50});
    }
    OneCurve c(samples);
    c.graph.setTimeSpan(0, 100000);
    // The span is 100 s over 600 px, so 6 px per second.
    const auto xAt = [&](long ms) { return c.plotLeft() + int(ms * 600 / 100000); };
    QImage image = c.render(true);

    const QVector<int> spike = rowsWhere(image, xAt(30000), 16, kBase, isRed);
    QVERIFY(!spike.isEmpty());
    // The spike's column runs from the spike (90) down to the flat line (50).
    QVERIFY(std::abs(spike.first() - OneCurve::yOf(90)) <= 2);
    QVERIFY(std::abs(spike.last() - OneCurve::yOf(50)) <= 2);
    const QVector<int> dip = rowsWhere(image, xAt(80000), 16, kBase, isRed);
    QVERIFY(std::abs(dip.last() - OneCurve::yOf(10)) <= 2);
    const QVector<int> plain = rowsWhere(image, xAt(45000), 16, kBase, isRed);
    QVERIFY(!plain.isEmpty() && plain.last() - plain.first() <= 4);
    QCOMPARE(rowsWhere(image, xAt(65000), 16, kBase, isRed).size(), 0); // in the gap

    c.set([](TelemetryProperties& p) { p.fill = true; });
    image = c.render(true);
    const QRgb below = image.pixel(xAt(45000), int((OneCurve::yOf(50) + kBase) / 2));
    QVERIFY(qRed(below) > 240 && qGreen(below) > 100 && qGreen(below) < 150);
    // Above the curve, at 75, the fill must leave the background white.
    QVERIFY(isWhite(image.pixel(xAt(45000), int(OneCurve::yOf(75)))));
    // The fill must also leave the gap empty.
    QVERIFY(isWhite(image.pixel(xAt(65000), int((OneCurve::yOf(50) + kBase) / 2))));

    // The OpenGL widget draws the columns as one path: the same picture.
    c.set([](TelemetryProperties& p) { p.fill = false; });
    // The widget is shown and exposed before its OpenGL framebuffer can be grabbed.
    c.graph.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.graph));
    const QImage frame = c.graph.grabFramebuffer();
    const QVector<int> glSpike = rowsWhere(frame, xAt(30000), 16, kBase, isRed);
    QVERIFY(!glSpike.isEmpty());
    QVERIFY(std::abs(glSpike.first() - OneCurve::yOf(90)) <= 2);
    QCOMPARE(rowsWhere(frame, xAt(65000), 16, kBase, isRed).size(), 0);
}

void TestGraphPainting::swingingCurveDrawsWithoutAntialiasing()
{
    // Red with equal green and blue between 40 and 215: red blended with white, as at an
    // antialiased edge.
    auto pinkish = [](QRgb p) { // the soft edge of a red line on white
        return qRed(p) > 200 && qGreen(p) > 40 && qGreen(p) < 215 && std::abs(qGreen(p) - qBlue(p)) < 3;
    };
    const QRect plot(0, 20, 600, 340);

    // A calm curve keeps its soft edges.
    OneCurve calm(series(0, 20000, 40, [](long t) { return 50 + int(20 * std::sin(t / 2000.0)); }));
    const QImage soft = calm.render(true);
    QVERIFY(countWhere(soft, plot.translated(calm.plotLeft(), 0), pinkish) > 50);

    // 500 samples swinging between 10 and 90: the stroke is hundreds of times the plot's
    // size, and is drawn hard-edged, still reaching both extremes.
    OneCurve swinging(series(0, 20000, 40, [](long t) { return (t / 40) % 2 ? 90 : 10; }));
    const QImage hard = swinging.render(true);
    // Not a single soft pixel anywhere in the plot, which shows the stroke was drawn without
    // antialiasing.
    QCOMPARE(countWhere(hard, plot.translated(swinging.plotLeft(), 0), pinkish), 0);
    const QVector<int> rows = rowsWhere(hard, swinging.xAt(10000), 16, kBase, isRed);
    QVERIFY(!rows.isEmpty());
    QVERIFY(std::abs(rows.first() - OneCurve::yOf(90)) <= 3);
    QVERIFY(std::abs(rows.last() - OneCurve::yOf(10)) <= 3);
}

void TestGraphPainting::openGLFrameShowsTheCurve()
{
    OneCurve c(constant(0, 30000, 100, 50));
    c.graph.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.graph));
    // Size and span are set again after the window is shown, so the frame uses the 600 px plot and
    // 20 s window that xAt assumes.
    c.graph.resize(c.width(), kHeight);
    c.graph.setTimeSpan(0, 20000);
    // The wait lets the widget repaint before the frame is grabbed.
    QTest::qWait(150);
    const QImage frame = c.graph.grabFramebuffer();
    QVERIFY(!frame.isNull());
    // The framebuffer is in device pixels, so its width scales with the device pixel ratio.
    QCOMPARE(frame.width(), c.width() * c.graph.devicePixelRatio());
    const double y = OneCurve::yOf(50);
    const QVector<int> rows = rowsWhere(frame, c.xAt(10000), 16, kBase, isRed);
    QVERIFY2(!rows.isEmpty(), "no curve in the OpenGL frame");
    QVERIFY(rows.first() >= y - 4 && rows.last() <= y + 4);
    // 15 px right of 10 s lies between grid lines, and row 60 is above the curve, so the pixel
    // must be plain white.
    QVERIFY(isWhite(frame.pixel(c.xAt(10000) + 15, 60)));
}

// QTEST_MAIN creates the application object and runs the slots. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestGraphPainting)
#include "tst_graphpainting.moc"
