// The graph window: curves dropped and added, their ranges and colours, the time window
// with pan, zoom and live follow, the shared time cursor, the context menu and the
// layout entry.

#include <QtTest>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPainter>
#include <QToolTip>

#include "database.h"
#include "graphfixture.h"
#include "layoutjson.h"

using namespace GraphFixture;

namespace {

// Matches the exact text, submenu titles included, and returns null when none matches, so callers
// check the result before use.
QAction* findAction(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Text that does not parse gives an empty object, whose values read as 0 or empty, so a broken
// entry fails a compare instead of crashing.
QJsonObject qtJson(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

class TestWidgetGraph : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void droppedParameterBecomesCurve();
    void dropsThatAddNothing_data();
    void dropsThatAddNothing();
    void addDataOnlyForTheActiveWindow();
    void readdingMovesToTheEndWithFreshSettings();
    void defaultRanges_data();
    void defaultRanges();
    void storedDefaultsWin();
    void newColourAvoidsTheLastEight();
    void missingParametersStayInTheList();

    void panMovesTheTimeWindow();
    void wheelZoomsTimeAroundThePointer();
    void wheelZoomLimits();
    void wheelNeedsAFullNotch();
    void wheelOverTheLegendDoesNothing();
    void wheelOverAnAxisZoomsItsRange();
    void axisDragMovesTheCurve();

    void clickSetsTheSharedCursor_data();
    void clickSetsTheSharedCursor();
    void hoverReportsTheTime();
    void overrideCursorStaysInTheMiddleHalf();
    void messageMarksShowTheirText();
    void liveFollowScrollsWithoutAJump();

    void contextMenu();
    void removeAndAutoRange();
    void propertiesUpdateAnnouncesUnit();

    void layoutRoundTrip();
    void layoutKeys();
    void layoutDefaultsAndOddEntries();
    void entryWithoutColourOnTheBlackTheme();
    void zoomedOutRangeSurvivesTheLayout();
    void oldLayoutRangesLoad();
    void rangeFormInTheLayout_data();
    void rangeFormInTheLayout();
    void longCurveListLoadsInLinearTime();
    void curveListIsCapped();
    void hostileLayoutsStillPaint_data();
    void hostileLayoutsStillPaint();
};

// Runs once; every GraphOnLog below needs the database ready.
void TestWidgetGraph::initTestCase()
{
    openDatabase();
    QVERIFY(Config::isDatabaseReady());
}

// Runs before every test function. Rows left by storedDefaultsWin would otherwise change the
// default colours and ranges other tests expect.
void TestWidgetGraph::init()
{
    Config::db()->deleteSensors();
}

// Before any curve the plot starts right after the legend; with one curve one axis column is
// added. The defaults are alpha 128 and a line width of 2.
void TestWidgetGraph::droppedParameterBecomesCurve()
{
    GraphOnLog g;
    QCOMPARE(g.graph.plotLeft(), g.graph.legendWidth());
    g.add(kVario, 1);
    QCOMPARE(g.graph.curves().size(), 1);
    QCOMPARE(g.graph.resolvedSensors().size(), 1);
    const TelemetryProperties& p = g.graph.curves().at(0);
    QCOMPARE(p.key(), (TelemetrySimplePair{kVario, 1}));
    QVERIFY(p.autoRange);
    QVERIFY(p.color.isValid());
    QCOMPARE(p.alpha, quint8(128));
    QCOMPARE(p.lineWidth, 2.0);
    // The window grows to the parameter's length; the drop makes the window active.
    QCOMPARE(g.graph.timeWindow(), 60000.0);
    QCOMPARE(g.graph.timeFrom(), qint64(0));
    QCOMPARE(g.bus.manager.getActiveWidget(), &g.graph);
    QCOMPARE(g.graph.plotLeft(), g.graph.legendWidth() + g.graph.axisColumnWidth());
}

// The sensor format takes exactly five bytes: the three-byte and six-byte rows are refused. Five
// bytes naming something absent from the log are accepted yet add no curve. JSON alone is not
// taken.
void TestWidgetGraph::dropsThatAddNothing_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("unknown sensor") << SensorMimeData::sensorFormat << QByteArray::fromHex("0000000909") << true;
    QTest::newRow("unknown parameter") << SensorMimeData::sensorFormat << QByteArray::fromHex("0001A40163") << true;
    QTest::newRow("too short") << SensorMimeData::sensorFormat << QByteArray::fromHex("0001A4") << false;
    QTest::newRow("too long") << SensorMimeData::sensorFormat << QByteArray::fromHex("0001A4010100") << false;
    QTest::newRow("empty") << SensorMimeData::sensorFormat << QByteArray() << false;
    QTest::newRow("json only") << SensorMimeData::jsonFormat << QByteArray("{\"Sensor\":107521,\"Param\":1}")
                               << false;
}

void TestWidgetGraph::dropsThatAddNothing()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);

    GraphOnLog g(false);
    QMimeData data;
    data.setData(format, bytes);
    // As a real drag delivers it: enter first, then the drop.
    QDragEnterEvent enter(QPoint(300, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Events start out accepted, so the flag is cleared first; otherwise the check would see that
    // default instead of the widget's answer.
    enter.setAccepted(false);
    QApplication::sendEvent(&g.graph, &enter);
    QCOMPARE(enter.isAccepted(), format == SensorMimeData::sensorFormat);
    QDropEvent drop(QPoint(300, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(&g.graph, &drop);
    QCOMPARE(drop.isAccepted(), accepted);
    QCOMPARE(g.graph.curves().size(), 0);
}

void TestWidgetGraph::addDataOnlyForTheActiveWindow()
{
    GraphOnLog g(false);
    WidgetGraph other;
    // Attaching a window makes it the active one, so addSensorToActiveWidget reaches only it until
    // setActive hands the role back.
    g.bus.attach(&other); // now the active window
    g.bus.manager.addSensorToActiveWidget(var(g.bus, kVario, 1));
    QCOMPARE(g.graph.curves().size(), 0);
    QCOMPARE(other.curves().size(), 1);
    g.bus.manager.setActive(&g.graph);
    g.bus.manager.addSensorToActiveWidget(var(g.bus, kVario, 6));
    QCOMPARE(g.graph.curves().size(), 1);
    // A null parameter adds nothing.
    g.graph.addData(nullptr);
    QCOMPARE(g.graph.curves().size(), 1);
}

// Adding a parameter the graph already shows moves its curve to the end with default settings:
// fill off and width 2. The resolved list follows the same order.
void TestWidgetGraph::readdingMovesToTheEndWithFreshSettings()
{
    GraphOnLog g(false);
    g.add(kVario, 1);
    g.add(kVario, 6);
    TelemetryProperties changed = g.graph.curves().at(0);
    changed.fill = true;
    changed.lineWidth = 5;
    g.graph.updateProperties(changed);
    QVERIFY(g.graph.curves().at(0).fill);

    g.add(kVario, 1);
    QCOMPARE(g.graph.curves().size(), 2);
    QCOMPARE(g.graph.curves().at(0).param, 6);
    QCOMPARE(g.graph.curves().at(1).param, 1);
    QVERIFY(!g.graph.curves().at(1).fill);
    QCOMPARE(g.graph.curves().at(1).lineWidth, 2.0);
    QCOMPARE(g.graph.resolvedSensors().at(1), var(g.bus, kVario, 1));
}

// A fixed range is chosen from the parameter's unit: percent 0 to 100, degrees 0 to 360, or -180
// to 180 when the values go below 0. GPS degrees and metres keep the automatic range.
void TestWidgetGraph::defaultRanges_data()
{
    QTest::addColumn<uint>("id");
    QTest::addColumn<int>("param");
    QTest::addColumn<bool>("autoRange");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");

    QTest::newRow("A1") << kVario << 2 << false << 0.0 << 9.0;
    QTest::newRow("percent") << kVario << 3 << false << 0.0 << 100.0;
    QTest::newRow("degrees below 0") << kVario << 4 << false << -180.0 << 180.0;
    QTest::newRow("degrees") << kVario << 5 << false << 0.0 << 360.0;
    QTest::newRow("GPS in degrees") << kGps << 1 << true << 0.0 << 0.0;
    QTest::newRow("metres") << kVario << 1 << true << 0.0 << 0.0;
}

void TestWidgetGraph::defaultRanges()
{
    QFETCH(uint, id);
    QFETCH(int, param);
    QFETCH(bool, autoRange);
    QFETCH(double, minimum);
    QFETCH(double, maximum);

    GraphOnLog g(false);
    g.add(id, param);
    const TelemetryProperties& p = g.graph.curves().at(0);
    QCOMPARE(p.autoRange, autoRange);
    QCOMPARE(p.minimum, minimum);
    QCOMPARE(p.maximum, maximum);
}

// Stored defaults beat those from the unit. Colour 0x12345678 loses its top byte and becomes
// 0x345678 with alpha 255.
void TestWidgetGraph::storedDefaultsWin()
{
    SensorData row;
    row.id = kVario;
    row.param = 1;
    row.label = QStringLiteral("Altitude");
    row.unit = QStringLiteral("m");
    row.defaultMin = -5;
    row.defaultMax = 500;
    row.defaultColor = 0x12345678;
    QVERIFY(Config::db()->addSensorData(row));
    row.unitConversion = QStringLiteral("ft.");
    QVERIFY(Config::db()->updateSensorData(row)); // now marked as the user's choice

    SensorData equal = row;
    equal.param = 6;
    equal.label = QStringLiteral("Constant");
    equal.defaultMin = equal.defaultMax = 7;
    QVERIFY(Config::db()->addSensorData(equal));
    QVERIFY(Config::db()->updateSensorData(equal));

    GraphOnLog g(false);
    g.add(kVario, 1);
    g.add(kVario, 6);
    const TelemetryProperties& p = g.graph.curves().at(0);
    QCOMPARE(p.color, QColor(0x34, 0x56, 0x78));
    QCOMPARE(p.color.alpha(), 255);
    QCOMPARE(p.minimum, -5.0);
    QCOMPARE(p.maximum, 500.0);
    QCOMPARE(p.unit, QStringLiteral("ft."));
    QVERIFY(!p.autoRange);
    QVERIFY(g.graph.curves().at(1).autoRange); // equal limits keep auto range on
}

// Forty adds cycle through params 1 to 6 (1 + round % 6). Re-adding moves an existing curve, so
// the list never grows past six, and each newest colour must come from GRAPH_COLORS and differ
// from up to eight curves before it.
void TestWidgetGraph::newColourAvoidsTheLastEight()
{
    GraphOnLog g(false);
    for (int round = 0; round < 40; ++round) {
        const int param = 1 + round % 6;
        g.add(kVario, param);
        const QVector<TelemetryProperties>& curves = g.graph.curves();
        const QColor newest = curves.constLast().color;
        bool inTable = false;
        for (QRgb color : GRAPH_COLORS)
            inTable = inTable || QColor(color) == newest;
        QVERIFY(inTable);
        for (int i = qMax(0, curves.size() - 9); i < curves.size() - 1; ++i)
            QVERIFY2(curves.at(i).color != newest, qPrintable(QString::number(round)));
    }
}

void TestWidgetGraph::missingParametersStayInTheList()
{
    GraphOnLog g(false);
    g.add(kVario, 1);
    g.add(kGps, 1);
    // A log without the GPS sensor: the curve is kept but not drawn nor listed.
    g.bus.setSensors({standardLog().at(0)});
    QCOMPARE(g.graph.curves().size(), 2);
    QCOMPARE(g.graph.resolvedSensors().size(), 1);
    QScopedPointer<QMenu> menu(g.graph.createContextMenu());
    int curveMenus = 0;
    for (QAction* action : menu->actions())
        curveMenus += action->menu() && action->text() != QStringLiteral("Theme") ? 1 : 0;
    QCOMPARE(curveMenus, 1);
    // It comes back with a log that has it.
    g.bus.setSensors(standardLog());
    QCOMPARE(g.graph.resolvedSensors().size(), 2);
    // An empty sensor list resets the start of the window.
    g.graph.setTimeSpan(5000, 10000);
    // Clearing the data resets the start of the window set just above back to 0.
    g.bus.data.clearSensors();
    QCOMPARE(g.graph.timeFrom(), qint64(0));
    QCOMPARE(g.graph.resolvedSensors().size(), 0);
    // Index -1 removes every curve, as the "Remove all" action's data shows in contextMenu.
    g.graph.removeSensorAt(-1);
    QCOMPARE(g.graph.curves().size(), 0);
}

// A drag shifts the window by the fraction of the plot width moved, each step measured from the
// previous point and rounded. With a 500 px plot and a 20000 ms window, 100 px left moves the
// start 4000 ms later.
void TestWidgetGraph::panMovesTheTimeWindow()
{
    GraphOnLog g;
    g.add(kVario, 1);
    g.graph.setTimeSpan(10000, 20000);
    const int plot = g.graph.width() - g.graph.plotLeft();
    press(&g.graph, QPoint(500, 200));
    moveHeld(&g.graph, QPoint(400, 200));
    QCOMPARE(g.graph.timeFrom(), qint64(10000 + qRound(100.0 / plot * 20000)));
    moveHeld(&g.graph, QPoint(600, 200));
    QCOMPARE(g.graph.timeFrom(), qint64(10000 + qRound(100.0 / plot * 20000) - qRound(200.0 / plot * 20000)));
    release(&g.graph, QPoint(600, 200));
    // Panning moves only the start; the window length stays 20000.
    QCOMPARE(g.graph.timeWindow(), 20000.0);
}

// One notch, 120, divides the window by 1.5 (30000 to 20000), and one back multiplies it again.
// The time under the pointer moves at most 1 ms, 2 ms after both steps.
void TestWidgetGraph::wheelZoomsTimeAroundThePointer()
{
    GraphOnLog g;
    g.add(kVario, 1);
    g.graph.setTimeSpan(0, 30000);
    const QPoint at(g.graph.plotLeft() + (g.graph.width() - g.graph.plotLeft()) / 2, 200);
    const double before = g.graph.timeForX(at.x(), g.graph.width());
    wheel(&g.graph, at, 120);
    QCOMPARE(g.graph.timeWindow(), 20000.0);
    QVERIFY(std::fabs(g.graph.timeForX(at.x(), g.graph.width()) - before) <= 1.0);
    wheel(&g.graph, at, -120);
    QCOMPARE(g.graph.timeWindow(), 30000.0);
    QVERIFY(std::fabs(g.graph.timeForX(at.x(), g.graph.width()) - before) <= 2.0);
    QCOMPARE(g.bus.manager.getActiveWidget(), &g.graph);
}

// Zooming in is refused if it would reach 100 ms: 150 / 1.5 = 100 is refused, while 151 / 1.5 is
// about 100.7 and goes through. Zooming out is refused at 7 days (604800000 ms): the window shown
// times 1.5 is exactly 7 days and stays put, one less ends just under.
void TestWidgetGraph::wheelZoomLimits()
{
    GraphOnLog g;
    g.add(kVario, 1);
    const QPoint at(600, 200);
    g.graph.setTimeSpan(0, 150); // 100 would be reached: refused
    wheel(&g.graph, at, 120);
    QCOMPARE(g.graph.timeWindow(), 150.0);
    g.graph.setTimeSpan(0, 151);
    wheel(&g.graph, at, 120);
    QVERIFY(g.graph.timeWindow() < 101);
    g.graph.setTimeSpan(0, 604800000.0 / 1.5); // 7 days would be reached: refused
    wheel(&g.graph, at, -120);
    QCOMPARE(g.graph.timeWindow(), 604800000.0 / 1.5);
    g.graph.setTimeSpan(0, 604800000.0 / 1.5 - 1);
    wheel(&g.graph, at, -120);
    QVERIFY(g.graph.timeWindow() > 604800000.0 - 2);
}

// Partial deltas add up: two halves of 60 make one notch and one zoom step.
void TestWidgetGraph::wheelNeedsAFullNotch()
{
    GraphOnLog g;
    g.add(kVario, 1);
    g.graph.setTimeSpan(0, 30000);
    wheel(&g.graph, QPoint(600, 200), 60);
    QCOMPARE(g.graph.timeWindow(), 30000.0);
    wheel(&g.graph, QPoint(600, 200), 60);
    QCOMPARE(g.graph.timeWindow(), 20000.0);
}

// A wheel over the legend changes neither the time window nor the curve's automatic range.
void TestWidgetGraph::wheelOverTheLegendDoesNothing()
{
    GraphOnLog g;
    g.add(kVario, 1);
    g.graph.setTimeSpan(0, 30000);
    wheel(&g.graph, QPoint(g.graph.legendWidth() / 2, 200), 120);
    QCOMPARE(g.graph.timeWindow(), 30000.0);
    QVERIFY(g.graph.curves().at(0).autoRange);
    // The delta was consumed: half a notch more does nothing either.
    wheel(&g.graph, QPoint(600, 200), 60);
    QCOMPARE(g.graph.timeWindow(), 30000.0);
}

// The pointer's value is found from the axis scale: a plot h - 41 px high, starting 25 px above
// the bottom, with the range filling 0.99 of it. Both limits then move toward that value by 1.5:
// from 0 to 100 around 50, they become about 16.7 and 83.3.
void TestWidgetGraph::wheelOverAnAxisZoomsItsRange()
{
    GraphOnLog g;
    g.add(kVario, 1);
    const TelemetryVar* altitude = var(g.bus, kVario, 1);
    const int axisX = g.graph.legendWidth() + g.graph.axisColumnWidth() / 2;
    const int h = g.graph.height();
    const int y = h / 2;
    wheel(&g.graph, QPoint(axisX, y), 120);
    const TelemetryProperties& p = g.graph.curves().at(0);
    QVERIFY(!p.autoRange);
    const double min0 = altitude->getMinDouble();
    const double max0 = altitude->getMaxDouble();
    const double centre = (h - 25 - y) / ((h - 41) / (max0 - min0) * 0.99) + min0;
    QVERIFY(qFuzzyCompare(p.maximum, centre + (max0 - centre) / 1.5));
    QVERIFY(qFuzzyCompare(p.minimum, centre + (min0 - centre) / 1.5));
    // A locked curve does not zoom.
    TelemetryProperties locked = p;
    locked.lockY = true;
    g.graph.updateProperties(locked);
    // With lockY set, zooming out leaves the range as it was.
    wheel(&g.graph, QPoint(axisX, y), -120);
    QCOMPARE(g.graph.curves().at(0).maximum, locked.maximum);
}

// The first curve keeps its automatic range, so a drag on its axis changes its offset. The second
// has the fixed percent range, whose two limits move together.
void TestWidgetGraph::axisDragMovesTheCurve()
{
    GraphOnLog g;
    g.add(kVario, 1); // auto range: the offset moves
    g.add(kVario, 3); // 0 to 100 %: the range moves
    const int h = g.graph.height();
    const QPoint axis1(g.graph.legendWidth() + g.graph.axisColumnWidth() / 2, 200);
    const QPoint axis2 = axis1 + QPoint(g.graph.axisColumnWidth(), 0);
    const TelemetryVar* altitude = var(g.bus, kVario, 1);
    const double span = altitude->getMaxDouble() - altitude->getMinDouble();

    press(&g.graph, axis1);
    QCOMPARE(g.graph.selectedAxis(), 0);
    moveHeld(&g.graph, axis1 + QPoint(0, 30));
    release(&g.graph, axis1 + QPoint(0, 30));
    // A 30 px drag down on a plot h - 41 px high shifts the offset by -30 / (h - 41) of the
    // altitude's span.
    QVERIFY(qFuzzyCompare(g.graph.curves().at(0).offset, -30.0 / (h - 41) * span));

    press(&g.graph, axis2);
    QCOMPARE(g.graph.selectedAxis(), 1);
    moveHeld(&g.graph, axis2 + QPoint(0, -20));
    // A 20 px drag up moves both limits by the same amount: at h = 400, 20 / 359 * 100 is about
    // 5.57, giving about -5.57 and 94.43.
    QVERIFY(qFuzzyCompare(g.graph.curves().at(1).minimum, -20.0 / (h - 41) * 100));
    QVERIFY(qFuzzyCompare(g.graph.curves().at(1).maximum, 100 - 20.0 / (h - 41) * 100));
    release(&g.graph, axis2);
    // The press on the axis is taken by the axis, so the time window is not panned.
    QCOMPARE(g.graph.timeFrom(), qint64(0)); // no pan while an axis is held
}

// The row names count a move as the sum of the two shifts: 2 + 1 = 3 still sets the cursor, 2 + 2
// = 4 does not. An x of -1 marks the axis column, filled in at run time; y 380 lies below the
// plot.
void TestWidgetGraph::clickSetsTheSharedCursor_data()
{
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<bool>("logging");
    QTest::addColumn<bool>("set");

    QTest::newRow("click") << QPoint(500, 200) << QPoint(500, 200) << false << true;
    QTest::newRow("3 px slack") << QPoint(500, 200) << QPoint(502, 201) << false << true;
    QTest::newRow("moved 4 px") << QPoint(500, 200) << QPoint(502, 202) << false << false;
    QTest::newRow("while logging") << QPoint(500, 200) << QPoint(500, 200) << true << false;
    QTest::newRow("on an axis") << QPoint(-1, 200) << QPoint(-1, 200) << false << false;
    QTest::newRow("below the plot") << QPoint(500, 380) << QPoint(500, 380) << false << false;
}

void TestWidgetGraph::clickSetsTheSharedCursor()
{
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, releaseAt);
    QFETCH(bool, logging);
    QFETCH(bool, set);

    GraphOnLog g;
    g.add(kVario, 1);
    // The -1 marker is replaced by the middle of the first axis column, known only once the graph
    // exists.
    if (pressAt.x() < 0) {
        pressAt.setX(g.graph.legendWidth() + g.graph.axisColumnWidth() / 2);
        releaseAt.setX(pressAt.x());
    }
    g.graph.setLogging(logging);
    QSignalSpy cursor(&g.bus.manager, &WidgetManager::mouseOverTimestampRequest);
    press(&g.graph, pressAt);
    release(&g.graph, releaseAt);
    // Hovering also emits requests with the second argument false; only those with true, which set
    // the shared cursor, are counted.
    QList<QVariantList> overrides;
    for (const QVariantList& call : cursor) {
        if (call.at(1).toBool())
            overrides.append(call);
    }
    QCOMPARE(overrides.size(), set ? 1 : 0);
    if (set) {
        // The time is taken at the press point and truncated to long.
        const long expected = long(g.graph.timeForX(pressAt.x(), g.graph.width()));
        QCOMPARE(overrides.at(0).at(0).value<long>(), expected);
        QVERIFY(g.graph.isCursorOverride());
        QCOMPARE(g.graph.cursorTime(), expected);
    }
}

void TestWidgetGraph::hoverReportsTheTime()
{
    GraphOnLog g;
    g.add(kVario, 1);
    // About 50 ms per pixel: 1 px further is under 100 ms and sends nothing new, while 20 px
    // (about 1000 ms) sends another report.
    g.graph.setTimeSpan(0, 30000); // about 50 ms per pixel
    QSignalSpy cursor(&g.bus.manager, &WidgetManager::mouseOverTimestampRequest);
    hover(&g.graph, QPoint(500, 200));
    QCOMPARE(cursor.count(), 1);
    QCOMPARE(cursor.at(0).at(0).value<long>(), long(std::llround(g.graph.timeForX(500, g.graph.width()))));
    QCOMPARE(cursor.at(0).at(1).toBool(), false);
    hover(&g.graph, QPoint(501, 200)); // less than 100 ms further
    QCOMPARE(cursor.count(), 1);
    hover(&g.graph, QPoint(520, 200));
    QCOMPARE(cursor.count(), 2);
    hover(&g.graph, QPoint(520, 390)); // below the plot: no cursor, once
    hover(&g.graph, QPoint(530, 395));
    QCOMPARE(cursor.count(), 3);
    // Leaving the plot reports -1 once; a second hover below the plot does not repeat it.
    QCOMPARE(cursor.at(2).at(0).value<long>(), -1L);
    // With the override on, hovering reports nothing.
    g.bus.manager.mouseOverTimestampMoved(1000, true);
    const int before = cursor.count();
    hover(&g.graph, QPoint(600, 200));
    QCOMPARE(cursor.count(), before);
}

// The cursor is kept inside the middle half of the window. With 0 to 20000, a cursor at 18000
// moves the start to 3000, putting the cursor at the three-quarter mark. 10000 then lies inside
// 8000 to 18000 and nothing moves. For 4000 the start would be -1000 and is held at 0.
void TestWidgetGraph::overrideCursorStaysInTheMiddleHalf()
{
    GraphOnLog g(false);
    g.add(kVario, 1);
    g.graph.setTimeSpan(0, 20000);
    g.bus.manager.mouseOverTimestampMoved(18000, true);
    QCOMPARE(g.graph.timeFrom(), qint64(3000));
    g.bus.manager.mouseOverTimestampMoved(10000, true);
    QCOMPARE(g.graph.timeFrom(), qint64(3000)); // within the middle half
    g.bus.manager.mouseOverTimestampMoved(4000, true);
    QCOMPARE(g.graph.timeFrom(), qint64(0));
    // With 45000 to 65000 and the end of the data visible, a cursor at 64000, beyond the
    // three-quarter mark, does not move the window.
    g.graph.setTimeSpan(45000, 20000); // the end of the data is visible: no move right
    g.bus.manager.mouseOverTimestampMoved(64000, true);
    QCOMPARE(g.graph.timeFrom(), qint64(45000));
    g.bus.manager.mouseOverTimestampMoved(64000, false); // hover never moves the window
    QCOMPARE(g.graph.timeFrom(), qint64(45000));
}

void TestWidgetGraph::messageMarksShowTheirText()
{
    GraphOnLog g;
    g.bus.setSensors(standardLog(), {TelemetryMessage(kVario, 6000, "Low battery"), TelemetryMessage(9000, '#')});
    g.add(kVario, 1);
    g.graph.setTimeSpan(0, 20000);
    // Message marks sit 16 px above the plot's lower margin of 41 px.
    const int markY = g.graph.height() - 41 - 16;
    const int x = int(std::lround(g.graph.xForTime(6000, g.graph.width())));
    // A pointer 3 px beside the mark still shows its text, so marks are found with some tolerance.
    hover(&g.graph, QPoint(x + 3, markY));
    // The tooltip appears only after the event loop has run, hence the QTRY checks.
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Low battery"));
    QToolTip::hideText();
    hover(&g.graph, QPoint(int(std::lround(g.graph.xForTime(9000, g.graph.width()))), markY));
    // A message of a single character is shown as an alarm with that character.
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Alarm: #"));
    QToolTip::hideText();
    QTRY_VERIFY(QToolTip::text().isEmpty());

    // Without messages shown there are no marks to point at.
    QMetaObject::invokeMethod(&g.graph, "setShowMessages", Q_ARG(bool, false));
    hover(&g.graph, QPoint(x, markY));
    // Gives a tooltip time to appear, were one to be shown.
    QTest::qWait(50);
    QVERIFY(QToolTip::text().isEmpty());
}

void TestWidgetGraph::liveFollowScrollsWithoutAJump()
{
    Bus bus;
    // Samples every 100 ms up to 10000 ms with a constant value, so the data ends well before
    // three quarters of the 30000 ms window.
    bus.setSensors({makeSensor(kVario, "Vario", {makeVar(1, "Altitude", "m", series(0, 10000, 100, [](long) { return 1; }))})});
    WidgetGraph graph;
    graph.resize(800, 400);
    bus.attach(&graph);
    dropParam(&graph, var(bus, kVario, 1));
    graph.setTimeSpan(0, 30000);
    graph.setLogging(true);
    QVERIFY(graph.isStickToEnd());
    graph.animate();
    QVERIFY(!graph.isScrolling());

    // Armed for a while before the data reaches three quarters of the window.
    QTest::qWait(1200);
    TelemetryVar* altitude = bus.data.getPackage()->getSensor(kVario)->getVar(1);
    // Adds 140 samples, up to 24000, past the three-quarter mark at 22500; valueAdded then tells
    // the graph the data grew.
    for (long t = 10100; t <= 24000; t += 100)
        altitude->addItem(TelemetryItem(1, 0, 1, t), true);
    bus.manager.valueAdded(bus.data.getConstData());
    graph.animate();
    QVERIFY(graph.isScrolling());
    // Scrolling starts from the moment it became due, not from the arming.
    QVERIFY2(graph.timeFrom() < 400, qPrintable(QString::number(graph.timeFrom())));
    QTest::qWait(300);
    graph.animate();
    QVERIFY(graph.timeFrom() >= 250);
    // A cursor set with override stops the scrolling.
    bus.manager.mouseOverTimestampMoved(20000, true);
    graph.animate();
    QVERIFY(!graph.isScrolling());
    // Panning away from the end disarms live follow.
    graph.setTimeSpan(0, 1000);
    QVERIFY(!graph.isStickToEnd());
}

// Two messages make the alarm entry read "Show alarms (2 items)". Each curve gets a submenu named
// by its parameter, whose actions carry the curve's index as data; "Remove all" carries -1.
void TestWidgetGraph::contextMenu()
{
    GraphOnLog g(false);
    g.bus.setSensors(standardLog(), {TelemetryMessage(kVario, 1000, "one"), TelemetryMessage(2000, 'A')});
    g.add(kVario, 1);
    g.add(kVario, 3);
    QScopedPointer<QMenu> menu(g.graph.createContextMenu());
    QCOMPARE(menu->title(), QStringLiteral("Visualization menu"));
    QAction* alarms = findAction(menu.data(), QStringLiteral("Show alarms (2 items)"));
    QVERIFY(alarms && alarms->isCheckable() && alarms->isChecked());
    alarms->trigger();
    QVERIFY(!g.graph.isShowMessages());
    QAction* grid = findAction(menu.data(), QStringLiteral("Show time grid"));
    QVERIFY(grid && grid->isChecked());
    grid->trigger();
    QVERIFY(!g.graph.isShowGrid());
    QAction* exportImage = findAction(menu.data(), QStringLiteral("Export image..."));
    QVERIFY(exportImage && exportImage->isEnabled());

    QAction* theme = findAction(menu.data(), QStringLiteral("Theme"));
    QVERIFY(theme && theme->menu());
    QCOMPARE(theme->menu()->actions().size(), 3);
    QVERIFY(theme->menu()->actions().at(0)->isChecked());
    // The third theme entry selects the gray theme with its 192 gray background.
    theme->menu()->actions().at(2)->trigger();
    QCOMPARE(g.graph.theme(), int(WidgetGraph::ThemeGray));
    QCOMPARE(g.graph.themeColors().background, QColor(192, 192, 192));

    QAction* battery = findAction(menu.data(), QStringLiteral("Battery"));
    QVERIFY(battery && battery->menu());
    const QList<QAction*> items = battery->menu()->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(0)->text(), QStringLiteral("Properties..."));
    QVERIFY(items.at(0)->isEnabled());
    QCOMPARE(items.at(0)->data().toInt(), 1);
    QCOMPARE(items.at(1)->text(), QStringLiteral("Auto zoom"));
    QVERIFY(!items.at(1)->isChecked());
    QCOMPARE(items.at(1)->data().toInt(), 1);
    // Removing curve index 1 leaves the altitude curve alone.
    items.at(2)->trigger(); // Remove
    QCOMPARE(g.graph.curves().size(), 1);
    QCOMPARE(g.graph.curves().at(0).param, 1);

    QAction* all = findAction(menu.data(), QStringLiteral("Remove all"));
    QVERIFY(all);
    QCOMPARE(all->data().toInt(), -1);
    all->trigger();
    QCOMPARE(g.graph.curves().size(), 0);
}

void TestWidgetGraph::removeAndAutoRange()
{
    GraphOnLog g(false);
    g.add(kVario, 1);
    g.add(kVario, 6);
    const TelemetryVar* altitude = var(g.bus, kVario, 1);
    // Auto range off with a manual range narrower than 0.1: the samples' range is taken.
    g.graph.toggleAutoRangeAt(0);
    QVERIFY(!g.graph.curves().at(0).autoRange);
    QCOMPARE(g.graph.curves().at(0).minimum, altitude->getMinDouble());
    QCOMPARE(g.graph.curves().at(0).maximum, altitude->getMaxDouble());
    g.graph.toggleAutoRangeAt(0);
    QVERIFY(g.graph.curves().at(0).autoRange);
    // Indexes 7 and 5 are beyond the two curves and change nothing.
    g.graph.toggleAutoRangeAt(7); // out of range: nothing
    g.graph.removeSensorAt(5);
    QCOMPARE(g.graph.curves().size(), 2);
    g.graph.removeSensorAt(0);
    QCOMPARE(g.graph.curves().size(), 1);
    QCOMPARE(g.graph.resolvedSensors().at(0), var(g.bus, kVario, 6));
}

// A changed unit in the properties is announced once through changeUnitRequest, carrying the new
// unit as its second argument. The graph then follows the unit in the model.
void TestWidgetGraph::propertiesUpdateAnnouncesUnit()
{
    GraphOnLog g(false);
    g.add(kVario, 1);
    QSignalSpy units(&g.bus.manager, &WidgetManager::changeUnitRequest);
    TelemetryProperties p = g.graph.curves().at(0);
    QCOMPARE(p.unit, QStringLiteral("m"));
    p.unit = QStringLiteral("ft.");
    p.color = Qt::red;
    g.graph.updateProperties(p);
    QCOMPARE(units.count(), 1);
    QCOMPARE(units.at(0).at(1).toString(), QStringLiteral("ft."));
    QCOMPARE(g.graph.curves().at(0).color, QColor(Qt::red));
    // The telemetry model changed the unit and the graph follows it.
    QCOMPARE(var(g.bus, kVario, 1)->getUnit(), QStringLiteral("ft."));
    // A record of a curve the graph does not have changes nothing.
    g.graph.updateProperties(TelemetryProperties(99, 1));
    QCOMPARE(g.graph.curves().size(), 1);
}

void TestWidgetGraph::layoutRoundTrip()
{
    GraphOnLog g(false);
    g.add(kVario, 1);
    g.add(kVario, 3);
    TelemetryProperties p = g.graph.curves().at(1);
    p.color = QColor(1, 2, 3);
    p.yGrid = true;
    p.lockY = true;
    p.fill = true;
    p.alpha = 77;
    p.lineWidth = 3.5;
    p.minimum = -12.34;
    // 123456789.125 * 100 is past the int range, so the entry has to carry the limit in its exact
    // form as well.
    p.maximum = 123456789.125; // beyond the integer form of the layout
    p.autoRange = false;
    g.graph.updateProperties(p);
    g.graph.setTheme(WidgetGraph::ThemeBlack);
    g.graph.setTimeSpan(0, 45000);

    const QByteArray text = saveEntry(&g.graph, "Graph");
    WidgetGraph copy;
    g.bus.attach(&copy);
    Entry entry(text);
    QVERIFY(entry.members());
    QCOMPARE(copy.load(entry.members()), ErrorCode(ERR_OK));
    QCOMPARE(copy.curves().size(), 2);
    QCOMPARE(copy.resolvedSensors().size(), 2);
    QCOMPARE(copy.theme(), int(WidgetGraph::ThemeBlack));
    QCOMPARE(copy.timeWindow(), 45000.0);
    for (int i = 0; i < 2; ++i) {
        const TelemetryProperties& a = g.graph.curves().at(i);
        const TelemetryProperties& b = copy.curves().at(i);
        QCOMPARE(b.key(), a.key());
        QCOMPARE(b.color.rgb(), a.color.rgb());
        QCOMPARE(b.yGrid, a.yGrid);
        QCOMPARE(b.lockY, a.lockY);
        QCOMPARE(b.autoRange, a.autoRange);
        QCOMPARE(b.fill, a.fill);
        QCOMPARE(b.alpha, a.alpha);
        QCOMPARE(b.lineWidth, a.lineWidth);
        QCOMPARE(b.minimum, a.minimum);
        QCOMPARE(b.maximum, a.maximum);
    }
}

// A span of 7600 ms and 7200000 ms is saved in seconds: TimeFrom 7.6 is written as 7, and the 7200
// s window is capped at 3600.
void TestWidgetGraph::layoutKeys()
{
    GraphOnLog g(false);
    g.add(kVario, 3);
    TelemetryProperties p = g.graph.curves().at(0);
    p.color = QColor(0x11, 0x22, 0x33);
    p.lineWidth = 2.26;
    g.graph.updateProperties(p);
    g.graph.setTimeSpan(7600, 7200000);

    const QJsonObject entry = qtJson(saveEntry(&g.graph, "Graph"));
    QCOMPARE(entry.value("ShowMessages").toInt(), 1);
    QCOMPARE(entry.value("ShowGrid").toInt(), 1);
    QCOMPARE(entry.value("Theme").toInt(), 0);
    QCOMPARE(entry.value("TimeWindow").toInt(), 3600); // at most an hour is written
    QCOMPARE(entry.value("TimeFrom").toInt(), 7);
    const QJsonArray curve = entry.value("Sensors").toArray().at(0).toArray();
    QCOMPARE(curve.size(), 12);
    QCOMPARE(curve.at(0).toInt(), int(kVario));
    QCOMPARE(curve.at(1).toInt(), 3);
    QCOMPARE(curve.at(2).toInt(), 0);
    // Index 5 holds the minimum and index 6 the maximum, both in hundredths: 100 % is 10000.
    QCOMPARE(curve.at(5).toInt(), 0);
    QCOMPARE(curve.at(6).toInt(), 10000);
    // The colour is written as a signed 32-bit ARGB value, so opaque colours come out negative.
    QCOMPARE(curve.at(7).toDouble(), double(qint32(0xFF112233u)));
    QCOMPARE(curve.at(8).toInt(), 0);
    QCOMPARE(curve.at(10).toInt(), 128);
    // The width is stored in tenths: 2.26 gives 22.6, rounded to 23.
    QCOMPARE(curve.at(11).toInt(), 23);

    // An exported layout keeps only the look.
    const QJsonObject exported = qtJson(saveEntry(&g.graph, "Graph", true));
    QCOMPARE(exported.keys(), QStringList({"ShowGrid", "ShowMessages", "Theme", "Type"}));
    QCOMPARE(exportedKeys(&g.graph, "Graph"), sorted(WidgetGraph::exportedKeys()));
}

// Theme 9 falls back to the white theme, and TimeFrom 50 ends at 0. A missing ShowMessages leaves
// the graph's value as it was.
void TestWidgetGraph::layoutDefaultsAndOddEntries()
{
    GraphOnLog g(false);
    g.add(kVario, 1);
    g.graph.setTheme(WidgetGraph::ThemeGray);
    Entry entry("{\"Type\": \"Graph\", \"TimeWindow\": 7200, \"TimeFrom\": 50, \"Theme\": 9,"
                " \"Sensors\": [[107521, 1], [107521], \"x\", [\"a\", 1], [107521, 6, 0, 1, 1, -250, 750, 255, 0, 1, 300, 15],"
                " [107521, 1, 0]]}");
    QVERIFY(entry.members());
    QCOMPARE(g.graph.load(entry.members()), ErrorCode(ERR_OK));
    QCOMPARE(g.graph.timeWindow(), 7200000.0);
    QCOMPARE(g.graph.timeFrom(), qint64(0));
    QCOMPARE(g.graph.theme(), int(WidgetGraph::ThemeWhite));
    QVERIFY(g.graph.isShowMessages()); // missing keys keep the current values
    // Kept are [107521, 1] and the full twelve-value curve. The one-element array, the text, the
    // array starting with text and the repeat of param 1 are skipped.
    QCOMPARE(g.graph.curves().size(), 2); // unusable elements and a repeated curve are skipped
    const TelemetryProperties& plain = g.graph.curves().at(0);
    QVERIFY(plain.autoRange);
    QCOMPARE(plain.alpha, quint8(128));
    QCOMPARE(plain.lineWidth, 2.0);
    QVERIFY(!plain.color.isValid());
    const TelemetryProperties& full = g.graph.curves().at(1);
    QVERIFY(!full.autoRange && full.lockY && full.yGrid && full.fill);
    QCOMPARE(full.minimum, -2.5);
    QCOMPARE(full.maximum, 7.5);
    // A colour of 255 as an int gives blue with full alpha, so the top byte is not taken as alpha;
    // the alpha of 300 keeps its low byte, 44.
    QCOMPARE(full.color, QColor(0, 0, 255));
    QCOMPARE(full.alpha, quint8(300 & 0xFF));
    // Line width 15 is in tenths, so 1.5. The hundredths -250 and 750 above give -2.5 and 7.5.
    QCOMPARE(full.lineWidth, 1.5);
    QCOMPARE(g.graph.resolvedSensors().size(), 2);
    QCOMPARE(qtJson(saveEntry(&g.graph, "Graph")).value("TimeWindow").toInt(), 3600);
}

// A curve without a colour of its own is drawn black: on the black theme it was invisible,
// and saved and loaded again it changed colour.
void TestWidgetGraph::entryWithoutColourOnTheBlackTheme()
{
    // On the black theme a curve loaded without a colour gets a valid colour other than black, and
    // that same colour comes back after saving and loading.
    GraphOnLog g(false);
    g.add(kVario, 1);
    Entry entry("{\"Type\": \"Graph\", \"Theme\": 1, \"Sensors\": [[107521, 1]]}");
    QVERIFY(entry.members());
    QCOMPARE(g.graph.load(entry.members()), ErrorCode(ERR_OK));
    QCOMPARE(g.graph.theme(), int(WidgetGraph::ThemeBlack));
    QCOMPARE(g.graph.curves().size(), 1);
    const QColor colour = g.graph.curves().at(0).color;
    QVERIFY(colour.isValid());
    QVERIFY((colour.rgb() & 0xFFFFFF) != 0);

    WidgetGraph copy;
    g.bus.attach(&copy);
    Entry saved(saveEntry(&g.graph, "Graph"));
    QVERIFY(saved.members());
    QCOMPARE(copy.load(saved.members()), ErrorCode(ERR_OK));
    QCOMPARE(copy.curves().at(0).color.rgb(), colour.rgb());
}

// Sixty notches out on the percent axis multiply the range by 1.5 each, well past the 1e9 that the
// integer form can hold, yet not beyond kMaxValueRange.
void TestWidgetGraph::zoomedOutRangeSurvivesTheLayout()
{
    GraphOnLog g;
    g.add(kVario, 3);
    const QPoint axis(g.graph.legendWidth() + g.graph.axisColumnWidth() / 2, 150);
    for (int i = 0; i < 60; ++i)
        wheel(&g.graph, axis, -120);
    const TelemetryProperties zoomed = g.graph.curves().at(0);
    QVERIFY(zoomed.maximum - zoomed.minimum > 1.0e9); // far beyond the integer form
    QVERIFY(zoomed.maximum - zoomed.minimum <= WidgetGraph::kMaxValueRange);
    // Zooming out stops at a drawable range.
    for (int i = 0; i < 100; ++i)
        wheel(&g.graph, axis, -120);
    QVERIFY(std::isfinite(g.graph.curves().at(0).maximum));
    QVERIFY(g.graph.curves().at(0).maximum - g.graph.curves().at(0).minimum <= WidgetGraph::kMaxValueRange);
    // Restores the range reached after 60 notches, so the round trip checks a range that only the
    // exact form keeps.
    g.graph.updateProperties(zoomed);

    WidgetGraph copy;
    g.bus.attach(&copy);
    Entry entry(saveEntry(&g.graph, "Graph"));
    copy.load(entry.members());
    QCOMPARE(copy.curves().at(0).minimum, zoomed.minimum);
    QCOMPARE(copy.curves().at(0).maximum, zoomed.maximum);
    QVERIFY(!copy.renderPixmap(800, 400).isNull());
}

void TestWidgetGraph::oldLayoutRangesLoad()
{
    // Entries of 12 integers, as earlier versions wrote them.
    GraphOnLog g(false);
    // The int limits in hundredths give -21474836.48 and 21474836.47. Colour -16777216 is
    // 0xFF000000, black.
    Entry entry("{\"Type\": \"Graph\", \"Sensors\": [[107521, 3, 0, 0, 0, -2147483648, 2147483647, -16777216, 0, 0, 128, 20]]}");
    g.graph.load(entry.members());
    QCOMPARE(g.graph.curves().at(0).minimum, -21474836.48);
    QCOMPARE(g.graph.curves().at(0).maximum, 21474836.47);
    QCOMPARE(g.graph.curves().at(0).color, QColor(Qt::black));
}

// A curve is 12 integers, its range in hundredths; only a range that hundredths cannot
// hold follows as two exact texts, which readers of the 12 integers pass over.
void TestWidgetGraph::rangeFormInTheLayout_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<bool>("exact");
    QTest::newRow("whole numbers") << 0.0 << 100.0 << false;
    QTest::newRow("hundredths") << -12.34 << 56.78 << false;
    QTest::newRow("finer than hundredths") << 0.001 << 0.005 << true;
    QTest::newRow("beyond the integers") << -5.0 << 1.0e9 << true;
}

void TestWidgetGraph::rangeFormInTheLayout()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(bool, exact);
    GraphOnLog g(false);
    g.add(kVario, 3);
    TelemetryProperties p = g.graph.curves().at(0);
    p.autoRange = false;
    p.minimum = minimum;
    p.maximum = maximum;
    g.graph.updateProperties(p);

    const QByteArray text = saveEntry(&g.graph, "Graph");
    const QJsonArray curve = qtJson(text).value("Sensors").toArray().at(0).toArray();
    // Fourteen elements when the exact texts follow, twelve otherwise.
    QCOMPARE(curve.size(), exact ? 14 : 12);
    // What a reader of the 12 integers takes: whole numbers, the range in hundredths.
    for (int i = 0; i < 12; ++i) {
        QVERIFY2(curve.at(i).isDouble() && curve.at(i).toDouble() == std::trunc(curve.at(i).toDouble()),
                 qPrintable(QString::number(i)));
    }
    // The integer form is still written, clamped to int and rounded: -12.34 becomes -1234, and 1e9
    // is held at 2147483647.
    QCOMPARE(curve.at(5).toDouble(), std::round(qBound(-2147483648.0, minimum * 100, 2147483647.0)));
    QCOMPARE(curve.at(6).toDouble(), std::round(qBound(-2147483648.0, maximum * 100, 2147483647.0)));

    WidgetGraph copy;
    g.bus.attach(&copy);
    Entry entry(text);
    QVERIFY(entry.members());
    copy.load(entry.members());
    QCOMPARE(copy.curves().at(0).minimum, minimum);
    QCOMPARE(copy.curves().at(0).maximum, maximum);
}

// A list of n different curves costs about as much to load as one curve listed n times:
// each entry is read and looked up once. Searched for in lists (the other entries, the
// log's sensors), they cost some 20 to 150 times as much. The log has 10 n sensors, none of
// them listed (a layout from another log) and the same for both lists, so that only the
// work on the lists differs; CPU time, the least of several runs, so that a busy machine
// does not change the ratio.
void TestWidgetGraph::longCurveListLoadsInLinearTime()
{
    const int n = LayoutJson::kMaxPairs;
    Bus bus;
    bus.setSensors(manySensors(10 * n, n + 1));
    WidgetGraph graph;
    bus.attach(&graph);
    // Complete curves with a colour of their own, as the graph writes them.
    const QByteArray tail = ",1,0,0,0,1000,-16776961,0,0,128,20";
    Entry entries[2] = {Entry(sensorListEntry("Graph", n, tail, true)), Entry(sensorListEntry("Graph", n, tail))};
    QVERIFY(entries[0].members() && entries[1].members());
    const double ratio = costRatio([](int) {}, [&](int k) { graph.load(entries[k].members()); });
    // n curves remain after the loads.
    QCOMPARE(graph.curves().size(), n);
    QVERIFY2(ratio < 5, qPrintable(QStringLiteral("%1 different curves cost %2 x one curve %1 times").arg(n).arg(ratio)));
}

// Ten entries past kMaxPairs are listed; only kMaxPairs curves are kept and resolved, and the last
// one kept has id kMaxPairs.
void TestWidgetGraph::curveListIsCapped()
{
    const int listed = LayoutJson::kMaxPairs + 10;
    Bus bus;
    bus.setSensors(manySensors(listed));
    WidgetGraph graph;
    bus.attach(&graph);
    Entry entry(sensorListEntry("Graph", listed));
    QVERIFY(entry.members());
    graph.load(entry.members());
    QCOMPARE(graph.curves().size(), LayoutJson::kMaxPairs);
    QCOMPARE(graph.curves().last().sensorId, quint32(LayoutJson::kMaxPairs));
    QCOMPARE(graph.resolvedSensors().size(), LayoutJson::kMaxPairs);
}

// Each row loads one curve of the log's sensor with values that could break drawing: a time window
// of zero, negative or at the int maximum, limits reversed or equal, limits as huge, near-equal or
// non-number texts, and a width at the int maximum.
void TestWidgetGraph::hostileLayoutsStillPaint_data()
{
    QTest::addColumn<QByteArray>("entry");
    const QByteArray head = "{\"Type\": \"Graph\", ";
    QTest::newRow("zero window") << head + "\"TimeWindow\": 0, \"Sensors\": [[107521, 1]]}";
    QTest::newRow("negative window") << head + "\"TimeWindow\": -5, \"Sensors\": [[107521, 1]]}";
    QTest::newRow("largest window") << head + "\"TimeWindow\": 2147483647, \"Sensors\": [[107521, 1]]}";
    QTest::newRow("maximum below minimum")
        << head + "\"Sensors\": [[107521, 1, 0, 0, 1, 1000, -1000, 0, 0, 1, 128, 20]]}";
    QTest::newRow("equal limits") << head + "\"Sensors\": [[107521, 1, 0, 0, 1, 500, 500, 0, 0, 1, 128, 20]]}";
    QTest::newRow("huge limits as text")
        << head + "\"Sensors\": [[107521, 1, 0, 0, 1, 0, 0, 0, 0, 1, 128, 20, \"-1e308\", \"1e308\"]]}";
    QTest::newRow("tiny range far from zero")
        << head + "\"Sensors\": [[107521, 1, 0, 0, 1, 0, 0, 0, 0, 1, 128, 20, \"1e17\", \"1.00000000000001e17\"]]}";
    QTest::newRow("not numbers")
        << head + "\"Sensors\": [[107521, 1, 0, 0, 1, 0, 100, 0, 0, 1, 128, 20, \"nan\", \"inf\"]]}";
    QTest::newRow("wide pen") << head + "\"Sensors\": [[107521, 1, 1, 0, 1, 0, 0, 0, 0, 1, 128, 2147483647]]}";
}

// After loading, the curve must be resolved with a width of at most 100 and a finite minimum.
// Drawing must finish within the bound, and the window must stay positive.
void TestWidgetGraph::hostileLayoutsStillPaint()
{
    QFETCH(QByteArray, entry);
    GraphOnLog g(false);
    Entry parsed(entry);
    QVERIFY(parsed.members());
    g.graph.load(parsed.members());
    QCOMPARE(g.graph.resolvedSensors().size(), 1);
    QVERIFY(g.graph.curves().at(0).lineWidth <= 100);
    QVERIFY(std::isfinite(g.graph.curves().at(0).minimum));
    QElapsedTimer timer;
    timer.start();
    QImage image(800, 400, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    g.graph.renderBitmap(painter, 800, 400, false);
    painter.end();
    // Bounded, with room for a loaded machine.
    QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(g.graph.timeWindow() > 0);
}

QTEST_MAIN(TestWidgetGraph)
#include "tst_widgetgraph.moc"
