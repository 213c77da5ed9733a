// The artificial horizon: roll and pitch under the time cursor and from live values, the
// properties dialog and the layout entry.

#include <QtTest>

#include <QComboBox>
#include <QDateTime>
#include <QMenu>
#include <QQuickItem>

#include "quickfixture.h"
#include "sensormimedata.h"
#include "viewsfixture.h"
#include "widgethorizon.h"
#include "widgethorizonproperties.h"

using namespace ViewsFixture;
using namespace QuickFixture;

namespace {

// The sensor id under which attitudeLog files roll, pitch and position; pairs() writes it as a
// decimal number, which is the form the layout entry reads.
const quint32 kAttitude = 0x0003A401u;
const long kFar = 3000000000L; // beyond a signed 32-bit millisecond count

// Roll 0 -> 40 and pitch 0 -> -20 degrees between 0 s and 4 s; the same again far out.
QVector<TelemetrySensor> attitudeLog()
{
    // Position has the type TelemetryItem::TypeGPS, so the properties dialog leaves it out. That
    // is why dialogChoices counts four entries: "Not set", the separator, Roll and Pitch.
    return {makeSensor(kAttitude, QStringLiteral("Gyro"),
                       {makeVar(1, QStringLiteral("Roll"), QStringLiteral("\u00b0"),
                                {{0, 0}, {4000, 40}, {kFar, 40}, {kFar + 4000, 0}}),
                        makeVar(2, QStringLiteral("Pitch"), QStringLiteral("\u00b0"),
                                {{0, 0}, {4000, -20}, {kFar, -20}, {kFar + 4000, 0}}),
                        makeVar(3, QStringLiteral("Position"), QString(), {{0, 0}}, 0, TelemetryItem::TypeGPS)})};
}

// Builds the RollSensor and PitchSensor members without braces, which Window adds; a parameter
// number of 0 writes [0,0] (not set), any other n writes [id,n].
QByteArray pairs(int roll, int pitch)
{
    const QByteArray id = QByteArray::number(kAttitude);
    const auto pair = [&id](int param) {
        return param ? "[" + id + "," + QByteArray::number(param) + "]" : QByteArray("[0,0]");
    };
    return "\"RollSensor\":" + pair(roll) + ",\"PitchSensor\":" + pair(pitch);
}

// The bus is declared before the horizon, so the horizon is destroyed first, while the bus it was
// attached to still exists.
struct Window
{
    Bus bus;
    WidgetHorizon horizon;

    Window(const QVector<TelemetrySensor>& log, const QByteArray& layout)
    {
        // The log is set before attach, so the pairs named in the entry can be looked up in it
        // when the entry is loaded.
        bus.setSensors(log);
        horizon.resize(300, 300);
        Entry e("{\"Type\":\"Horizon\"," + layout + "}");
        bus.attach(&horizon, e.members());
    }

    // Reads the angles the QML view shows, not the widget's chosen pairs, so each check covers the
    // whole path from the data to the instrument.
    double roll() const { return horizon.rootItem()->property("rollDeg").toDouble(); }   // QML
    double pitch() const { return horizon.rootItem()->property("pitchDeg").toDouble(); } // QML
};

// Opens the dialog as a user would: a context-menu request, then the menu's first action. It
// returns null when no menu was built, and otherwise finds the dialog among the horizon's
// children.
WidgetHorizonProperties* openDialog(WidgetHorizon& horizon)
{
    // The signal is emitted directly instead of sending a mouse event, so this works whether or
    // not the widget is shown.
    emit horizon.customContextMenuRequested(QPoint(5, 5));
    if (!horizon.contextMenu())
        return nullptr;
    horizon.contextMenu()->actions().at(0)->trigger();
    return horizon.findChild<WidgetHorizonProperties*>();
}

} // namespace

class TestWidgetHorizon : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cursor_data();
    void cursor();
    void liveValues();
    void dialogChoices();
    void dropOpensTheDialog();
    void layoutEntry();
};

void TestWidgetHorizon::initTestCase()
{
    openDatabase();
}

// overriden is the second argument of mouseOverTimestampMoved. Values are interpolated linearly:
// at 2000 ms, half way from 0 to 4000 ms, roll is 40/2 = 20 and pitch is -20/2 = -10.
void TestWidgetHorizon::cursor_data()
{
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<long>("time");
    QTest::addColumn<bool>("overriden");
    QTest::addColumn<double>("roll");
    QTest::addColumn<double>("pitch");

    const QByteArray both = pairs(1, 2);
    QTest::newRow("half way") << both << 2000L << true << 20.0 << -10.0;
    QTest::newRow("at the sample") << both << 4000L << true << 40.0 << -20.0;
    // A cursor before the first sample at 0 ms shows the level instrument.
    QTest::newRow("before the log") << both << -1L << true << 0.0 << 0.0;
    // The same time as "half way", but sent as a hover: the instrument stays level instead of
    // showing 20 and -10.
    QTest::newRow("a hover levels") << both << 2000L << false << 0.0 << 0.0;
    // Between kFar (40, -20) and kFar + 4000 (0, 0), a quarter of the way gives roll 40 - 10 = 30
    // and pitch -20 + 5 = -15; this only holds if the time keeps all its bits.
    QTest::newRow("far out, not narrowed") << both << kFar + 1000 << true << 30.0 << -15.0;
    // A single unset pair levels the whole instrument, not just its own angle.
    QTest::newRow("roll only") << pairs(1, 0) << 2000L << true << 0.0 << 0.0;
    QTest::newRow("pitch only") << pairs(0, 2) << 2000L << true << 0.0 << 0.0;
    // Roll now reads the Pitch parameter and pitch reads the Roll parameter. At 1000 ms, a quarter
    // of the way: roll -20/4 = -5 and pitch 40/4 = 10.
    QTest::newRow("swapped") << pairs(2, 1) << 1000L << true << -5.0 << 10.0;
}

void TestWidgetHorizon::cursor()
{
    QFETCH(QByteArray, chosen);
    QFETCH(long, time);
    QFETCH(bool, overriden);
    QFETCH(double, roll);
    QFETCH(double, pitch);

    // Collects messages from here on, so the last check can require that no QML warnings appeared.
    MessageLog log;
    Window w(attitudeLog(), chosen);
    QVERIFY(w.horizon.rootItem());
    w.bus.manager.mouseOverTimestampMoved(time, overriden);
    // Compared as qint64, so the kFar + 1000 row checks that no 32-bit narrowing happens on the
    // way.
    QCOMPARE(w.horizon.cursorTime(), qint64(time));
    QCOMPARE(w.roll(), roll);
    QCOMPARE(w.pitch(), pitch);
    // The widget is shown only after the values are checked, so that the warning check also covers
    // the first rendering.
    w.horizon.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.horizon));
    QCOMPARE(log.qmlWarnings(), QStringList());
}

void TestWidgetHorizon::liveValues()
{
    // Sample times are taken from the wall clock, so they count as live values against the current
    // time.
    const long now = long(QDateTime::currentMSecsSinceEpoch());
    // The roll parameter is current, the pitch either current or 5 s old.
    for (const long pitchAge : {0L, 5000L}) {
        const QVector<TelemetrySensor> log = {
            makeSensor(kAttitude, QStringLiteral("Gyro"),
                       {makeVar(1, QStringLiteral("Roll"), QStringLiteral("\u00b0"), {{now - 6000, 5}, {now, 12}}),
                        makeVar(2, QStringLiteral("Pitch"), QStringLiteral("\u00b0"),
                                {{now - 6000, 1}, {now - pitchAge, 3}})})};
        Window w(log, pairs(1, 2));
        // The hover time lies before the first samples at now - 6000, so the instrument starts
        // level.
        w.bus.manager.mouseOverTimestampMoved(now - 9000, false); // a hover levels
        QCOMPARE(w.roll(), 0.0);
        // Hands the whole data set over as newly added values, which is the live path as opposed
        // to the cursor path.
        w.bus.manager.valueAdded(w.bus.data.getConstData());
        // When pitchAge is 5000, the stale pitch levels both angles, even though the roll sample
        // is current.
        QCOMPARE(w.roll(), pitchAge ? 0.0 : 12.0);
        QCOMPARE(w.pitch(), pitchAge ? 0.0 : 3.0);
    }
}

void TestWidgetHorizon::dialogChoices()
{
    Window w(attitudeLog(), pairs(1, 2));
    w.horizon.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.horizon));
    WidgetHorizonProperties* dialog = openDialog(w.horizon);
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Horizon properties"));
    // "Not set", the separator, and the numeric parameters only.
    QCOMPARE(dialog->rollBox()->count(), 4);
    QCOMPARE(dialog->rollBox()->itemText(0), QStringLiteral("Not set"));
    // Index 1 is the separator, so the first parameter sits at index 2, labelled "sensor:
    // parameter".
    QCOMPARE(dialog->rollBox()->itemText(2), QStringLiteral("Gyro: Roll"));
    QCOMPARE(dialog->rollBox()->currentText(), QStringLiteral("Gyro: Roll"));
    QCOMPARE(dialog->pitchBox()->currentText(), QStringLiteral("Gyro: Pitch"));

    // The same choice again sends nothing.
    QSignalSpy chosen(dialog, &WidgetHorizonProperties::selectedSensorsChanged);
    dialog->accept();
    QCOMPARE(chosen.count(), 0);
    // Polled, because the dialog leaves the horizon's children only once events are processed.
    QTRY_VERIFY(!w.horizon.findChild<WidgetHorizonProperties*>());

    // "Not set" for both levels the instrument.
    w.bus.manager.mouseOverTimestampMoved(2000, true);
    QCOMPARE(w.roll(), 20.0);
    dialog = openDialog(w.horizon);
    QVERIFY(dialog);
    dialog->rollBox()->setCurrentIndex(0);
    dialog->pitchBox()->setCurrentIndex(0);
    dialog->accept();
    // "Not set" is stored as the pair {0,0}.
    QCOMPARE(w.horizon.roll(), (TelemetrySimplePair{0, 0}));
    QCOMPARE(w.horizon.pitch(), (TelemetrySimplePair{0, 0}));
    QCOMPARE(w.roll(), 0.0);
}

void TestWidgetHorizon::dropOpensTheDialog()
{
    Window w(attitudeLog(), pairs(1, 2));
    w.horizon.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.horizon));
    const TelemetryVar* pitch = w.bus.data.getPackage()->getConstParamById(kAttitude, 2);
    // The scoped pointer deletes the mime data when the test ends.
    QScopedPointer<QMimeData> drag(SensorMimeData::create(pitch));
    dropOn(&w.horizon, drag.data(), QPoint(100, 100));
    auto* dialog = w.horizon.findChild<WidgetHorizonProperties*>();
    QVERIFY(dialog);
    // With the current choice, not the dropped parameter.
    QCOMPARE(dialog->rollBox()->currentText(), QStringLiteral("Gyro: Roll"));
    // The dialog is rejected, so the choice stays as it was.
    dialog->reject();

    // Other data is not taken.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    // The event is sent straight to the widget, so only the widget's own acceptance decides the
    // result.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w.horizon, &enter);
    QVERIFY(!enter.isAccepted());
}

void TestWidgetHorizon::layoutEntry()
{
    // RollSensor has a text parameter and PitchSensor is no array, which tests how each malformed
    // member is read.
    Window w(attitudeLog(), "\"RollSensor\":[" + QByteArray::number(kAttitude) + ",\"x\"],\"PitchSensor\":5");
    // The id is kept and the text parameter reads as 0; the non-array pitch becomes {0,0}.
    QCOMPARE(w.horizon.roll(), (TelemetrySimplePair{kAttitude, 0}));
    QCOMPARE(w.horizon.pitch(), (TelemetrySimplePair{0, 0}));
    QCOMPARE(saveEntry(&w.horizon, "Horizon"),
             "{\"Type\":\"Horizon\",\"RollSensor\":[" + QByteArray::number(kAttitude) + ",0],\"PitchSensor\":[0,0]}");
    // With the flag set, the saved entry holds only its type and none of the sensor members.
    QCOMPARE(saveEntry(&w.horizon, "Horizon", true), QByteArray("{\"Type\":\"Horizon\"}"));
    // Both lists are sorted before comparing, so key order plays no part.
    QCOMPARE(exportedKeys(&w.horizon, "Horizon"), sorted(WidgetHorizon::exportedKeys()));

    // With the pairs swapped, rollVar must resolve to parameter 2 and pitchVar to parameter 1.
    Window again(attitudeLog(), pairs(2, 1));
    QCOMPARE(again.horizon.rollVar(), again.bus.data.getPackage()->getConstParamById(kAttitude, 2));
    QCOMPARE(again.horizon.pitchVar(), again.bus.data.getPackage()->getConstParamById(kAttitude, 1));
    // Right after the choice, with no cursor set, the first samples show.
    QCOMPARE(again.roll(), 0.0);
}

QTEST_MAIN(TestWidgetHorizon)
#include "tst_widgethorizon.moc"
