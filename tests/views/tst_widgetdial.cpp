// The dial: the scale it works out for a parameter's range, the needle under the time
// cursor, the properties dialog and the layout entry.

#include <QtTest>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QMessageBox>
#include <QQuickItem>

#include <cmath>
#include <limits>

#include "quickfixture.h"
#include "quickviewhost.h"
#include "sensormimedata.h"
#include "viewsfixture.h"
#include "widgetdial.h"
#include "widgetdialproperties.h"

using namespace ViewsFixture;
using namespace QuickFixture;

namespace {

// Every log built here holds one sensor under this id, and each layout refers to it by the same
// number, so the window's entry always finds the log's parameter.
const quint32 kSensor = 0x0001A401u;

// A parameter with the given smallest and largest value, at 0 s and 10 s.
QVector<TelemetrySensor> rangeLog(double min, double max, const QString& unit, int decimals = 1)
{
    // Samples are stored as whole numbers in units of 10 to the minus decimals. With decimals 1,
    // -3.2 becomes lround(-32.0) = -32; with decimals 5, -3.14159 becomes -314159, so the full
    // value reaches the dial.
    const double scale = std::pow(10.0, decimals);
    // The smallest value comes first and the largest last, so the newest sample is always the
    // maximum, which cursorMovesTheNeedle counts on.
    return {makeSensor(kSensor, QStringLiteral("Vario"),
                       {makeVar(1, QStringLiteral("Value"), unit,
                                {{0, int(std::lround(min * scale))}, {10000, int(std::lround(max * scale))}},
                                decimals)})};
}

// Members must be given without braces and without a leading comma, for example
// entry("\"Sensor\":1") gives {"Type":"Dial","Sensor":1}.
QByteArray entry(const QByteArray& members)
{
    return "{\"Type\":\"Dial\"," + members + "}";
}

double number(QObject* root, const char* name)
{
    return root->property(name).toDouble(); // QML
}

// The bus is declared before the dial, so the dial is destroyed first and never outlives the bus
// it is attached to.
struct Window
{
    Bus bus;
    WidgetDial dial;

    // The log is set before the dial is attached, so the layout members are loaded against a bus
    // that already holds the parameter; the size is set before attach as well.
    Window(const QVector<TelemetrySensor>& log, const QByteArray& layout)
    {
        bus.setSensors(log);
        dial.resize(300, 300);
        Entry e(entry(layout));
        bus.attach(&dial, e.members());
    }
};

} // namespace

class TestWidgetDial : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scale_data();
    void scale();
    void singleValueDrawsNoScale();
    void cursorMovesTheNeedle();
    void missingParameter();
    void hundredths_data();
    void hundredths();
    void layoutEntry();
    void layoutWithoutParam();
    void dialogKeepsTheGap();
    void cancelRestoresTheRange();
    void menuAndDrop();
    void loadFailureShowsTheBox();
};

// Runs once before the first test function, so every window below is built with the database
// already open.
void TestWidgetDial::initTestCase()
{
    openDatabase();
}

// Props holds four integers. A first element of 1 goes with an automatic range, and the middle two
// are the manual limits in hundredths: in row "manual", 500 and 2500 mean 5 to 25, which the scale
// widens to 0 to 30 with step 1.
void TestWidgetDial::scale_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QByteArray>("props");
    QTest::addColumn<double>("realMin");
    QTest::addColumn<double>("realMax");
    QTest::addColumn<double>("realStep");
    QTest::addColumn<int>("decimals");

    const QByteArray automatic = "[1,0,0,1]";
    // A range crossing zero is widened to equal limits on both sides: -3.2 to 7.5 becomes -10 to
    // 10.
    QTest::newRow("symmetric") << -3.2 << 7.5 << "m" << automatic << -10.0 << 10.0 << 1.0 << 0;
    QTest::newRow("positive") << 12.0 << 48.0 << "m" << automatic << 0.0 << 50.0 << 1.0 << 0;
    QTest::newRow("negative") << -20.0 << -5.0 << "m" << automatic << -20.0 << 0.0 << 1.0 << 0;
    // A degree unit sets 0 to 360 with step 10, whatever part of that the data covers.
    QTest::newRow("degrees") << 10.0 << 200.0 << QString(QChar(0xB0)) << automatic << 0.0 << 360.0 << 10.0 << 0;
    // Below one the scale keeps a decimal: 0.2 to 0.7 gives 0 to 0.7 with step 0.01 and one
    // decimal.
    QTest::newRow("below one") << 0.2 << 0.7 << "V" << automatic << 0.0 << 0.7 << 0.01 << 1;
    QTest::newRow("large") << 100.0 << 2345.6 << "m" << automatic << 0.0 << 3000.0 << 100.0 << 0;
    QTest::newRow("manual") << 1.0 << 2.0 << "m" << QByteArray("[0,500,2500,1]") << 0.0 << 30.0 << 1.0 << 0;
    // Hundredths -300 and 750 give -3 to 7.5, which is widened the same way as the automatic row
    // "symmetric".
    QTest::newRow("manual across zero") << 1.0 << 2.0 << "m" << QByteArray("[0,-300,750,1]") << -10.0 << 10.0 << 1.0
                                        << 0;
}

void TestWidgetDial::scale()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QString, unit);
    QFETCH(QByteArray, props);
    QFETCH(double, realMin);
    QFETCH(double, realMax);
    QFETCH(double, realStep);
    QFETCH(int, decimals);

    // Created before the window, so warnings from building the view are collected as well as those
    // from showing it.
    MessageLog log;
    // The members read, for example, "Sensor":<id>,"Param":1,"Props":[1,0,0,1], which entry() then
    // wraps into a Dial object.
    Window w(rangeLog(min, max, unit), "\"Sensor\":" + QByteArray::number(kSensor) + ",\"Param\":1,\"Props\":" + props);
    QObject* root = w.dial.rootItem();
    QVERIFY(root);
    QVERIFY(root->property("sensorLoaded").toBool());
    // After a successful load, sensorLoaded is true and firstLoad false; layoutWithoutParam shows
    // the opposite pair.
    QVERIFY(!root->property("firstLoad").toBool());
    QCOMPARE(number(root, "realMin"), realMin);
    QCOMPARE(number(root, "realMax"), realMax);
    QCOMPARE(number(root, "realStep"), realStep);
    QCOMPARE(root->property("realDecimals").toInt(), decimals);
    QCOMPARE(root->property("name").toString(), QStringLiteral("Value"));
    w.dial.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.dial));
    QCOMPARE(log.qmlWarnings(), QStringList());
}

// With min equal to max there is no span to divide, so the needle's target stays at 0 and the QML
// min and max properties come out equal.
void TestWidgetDial::singleValueDrawsNoScale()
{
    Window w(rangeLog(4.0, 4.0, QStringLiteral("m")), "\"Sensor\":" + QByteArray::number(kSensor) + ",\"Param\":1");
    auto* root = qobject_cast<QQuickItem*>(w.dial.rootItem());
    QVERIFY(root);
    // QList::value(0) returns a null pointer when no item has that name, so a missing needle fails
    // the QVERIFY below instead of crashing.
    QQuickItem* needle = itemsNamed(root, QStringLiteral("needle")).value(0);
    QVERIFY(needle);
    QCOMPARE(needle->property("target").toDouble(), 0.0);
    QCOMPARE(number(root, "min"), number(root, "max"));
}

// Shows which cursor moves reach the needle under each menu mode.
void TestWidgetDial::cursorMovesTheNeedle()
{
    // Values 0 at 0 s and 10 at 10 s.
    Window w(rangeLog(0.0, 10.0, QStringLiteral("m")), "\"Sensor\":" + QByteArray::number(kSensor) + ",\"Param\":1");
    QObject* root = w.dial.rootItem();
    QCOMPARE(number(root, "value"), 10.0); // the newest value

    // Latest values: a hover does not move the needle, playback does.
    w.bus.manager.mouseOverTimestampMoved(2500, false);
    QCOMPARE(number(root, "value"), 10.0);
    w.bus.manager.mouseOverTimestampMoved(2500, true);
    // The cursor at 2500 lies a quarter of the way between the samples at 0 and 10000, whose
    // values are 0 and 10, so the value is interpolated to 2.5.
    QCOMPARE(number(root, "value"), 2.5);
    w.bus.manager.mouseOverTimestampMoved(-5, true);
    // Times before the first sample or after the last are held at the end values: -5 gives 0 and
    // 20000 gives 10.
    QCOMPARE(number(root, "value"), 0.0);
    w.bus.manager.mouseOverTimestampMoved(20000, true);
    QCOMPARE(number(root, "value"), 10.0);

    // Values under the cursor: a hover is enough.
    QMetaObject::invokeMethod(root, "popupMenu"); // QML
    // popupMenu builds the menu that lastMenu returns. Index 1 is "Values under cursor" in the
    // order menuAndDrop checks.
    w.dial.lastMenu()->actions().at(1)->trigger();
    QVERIFY(!w.dial.properties().latestValues);
    w.bus.manager.mouseOverTimestampMoved(7500, false);
    QCOMPARE(number(root, "value"), 7.5);
}

// Sensor 77 is not in the log, so nothing resolves. The QML side still counts as loaded and shows
// the manual range.
void TestWidgetDial::missingParameter()
{
    // A manual range: the needle stands at the range's mean.
    Window w(rangeLog(0.0, 10.0, QStringLiteral("m")),
             "\"Sensor\":77,\"Param\":3,\"Props\":[0,-200,600,1]");
    QObject* root = w.dial.rootItem();
    QVERIFY(!w.dial.resolved());
    QVERIFY(root->property("sensorLoaded").toBool());
    // Props -200 and 600 are hundredths, -2 to 6, and the needle stands at their mean of 2.
    QCOMPARE(number(root, "value"), 2.0);
    QCOMPARE(number(root, "min"), -2.0);
    QCOMPARE(number(root, "max"), 6.0);

    // Automatic range: everything 0.
    Window automatic(rangeLog(0.0, 10.0, QStringLiteral("m")), "\"Sensor\":77,\"Param\":3");
    QCOMPARE(number(automatic.dial.rootItem(), "max"), 0.0);
    QCOMPARE(number(automatic.dial.rootItem(), "value"), 0.0);
}

// Rows check rounding to hundredths: 0.125 * 100 = 12.5 exactly and goes to 13, -12.5 goes to -13,
// so halves round away from zero. Values beyond int are held at its limits, infinity included, and
// NaN gives 0.
void TestWidgetDial::hundredths_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("stored");

    QTest::newRow("pi") << -3.14159 << -314;
    QTest::newRow("half up") << 0.125 << 13;
    QTest::newRow("half down") << -0.125 << -13;
    QTest::newRow("largest spin box value") << 1000000.0 << 100000000;
    QTest::newRow("too large") << 1.0e9 << std::numeric_limits<int>::max();
    QTest::newRow("too small") << -1.0e300 << std::numeric_limits<int>::min();
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << std::numeric_limits<int>::max();
    QTest::newRow("not a number") << std::nan("") << 0;
}

void TestWidgetDial::hundredths()
{
    QFETCH(double, value);
    QFETCH(int, stored);
    QCOMPARE(WidgetDial::hundredths(value), stored);
}

// Decimals 5 let the dial see -3.14159 itself, so the effect of hundredths on saving shows.
void TestWidgetDial::layoutEntry()
{
    Window w(rangeLog(-3.14159, 2.0, QStringLiteral("m"), 5), "\"Sensor\":" + QByteArray::number(kSensor) + ",\"Param\":1");
    w.dial.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.dial));
    // The dialog opens on the automatic range, which the dial then keeps as its manual
    // range.
    QTimer::singleShot(0, [] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<WidgetDialProperties*>(top))
                dialog->accept();
        }
    });
    QMetaObject::invokeMethod(w.dial.rootItem(), "popupMenu"); // QML
    // Index 2 is "Properties...".
    w.dial.lastMenu()->actions().at(2)->trigger();
    QCOMPARE(w.dial.properties().minimum, -3.14159);

    const QByteArray saved = saveEntry(&w.dial, "Dial");
    // The properties hold the exact minimum, but the entry stores hundredths: -3.14159 * 100
    // rounds to -314 and 2.0 to 200.
    QCOMPARE(saved, "{\"Type\":\"Dial\",\"Sensor\":" + QByteArray::number(kSensor)
                        + ",\"Param\":1,\"Props\":[1,-314,200,1]}");
    // An exported entry drops sensor, parameter and range, leaving only the type.
    QCOMPARE(saveEntry(&w.dial, "Dial", true), QByteArray("{\"Type\":\"Dial\"}"));
    QCOMPARE(exportedKeys(&w.dial, "Dial"), sorted(WidgetDial::exportedKeys()));

    // The first comma follows "Dial", so mid and chopped strip {"Type":"Dial", and the closing
    // brace, leaving members that Window wraps again. Reloaded, -314 hundredths gives -3.14; the
    // rest is lost.
    Window again(rangeLog(0.0, 1.0, QStringLiteral("m")), saved.mid(saved.indexOf(',') + 1).chopped(1));
    QCOMPARE(again.dial.properties().minimum, -3.14);
    QCOMPARE(again.dial.properties().maximum, 2.0);
    QVERIFY(again.dial.properties().autoRange);
    QVERIFY(again.dial.resolved());
}

// Without Param the chosen pair is {0, 0} and autoRange stays on, although Props starts with 0,
// which gives a manual range when a parameter is named.
void TestWidgetDial::layoutWithoutParam()
{
    Window w(rangeLog(0.0, 1.0, QStringLiteral("m")), "\"Sensor\":" + QByteArray::number(kSensor) + ",\"Props\":[0,1,2,0]");
    QCOMPARE(w.dial.chosen(), (TelemetrySimplePair{0, 0}));
    QVERIFY(w.dial.properties().autoRange);
    QVERIFY(!w.dial.rootItem()->property("sensorLoaded").toBool());
    QVERIFY(w.dial.rootItem()->property("firstLoad").toBool());
}

// The dialog holds the limits 0.1 apart. A minimum of 7 above the maximum of 5 becomes 4.9, and a
// maximum of 2 ends at 5.0, 0.1 above that minimum.
void TestWidgetDial::dialogKeepsTheGap()
{
    DialProperties p;
    p.autoRange = false;
    p.minimum = 1.0;
    p.maximum = 5.0;
    WidgetDialProperties dialog(p);
    QSignalSpy changed(&dialog, &WidgetDialProperties::propertiesChanged);

    dialog.minimumBox()->setValue(7.0); // above the maximum
    QCOMPARE(dialog.properties().minimum, 4.9);
    QCOMPARE(dialog.minimumBox()->value(), 4.9);
    dialog.maximumBox()->setValue(2.0); // below the minimum
    QCOMPARE(dialog.properties().maximum, 5.0);
    QCOMPARE(dialog.maximumBox()->value(), 5.0);
    dialog.maximumBox()->setValue(9.0);
    QCOMPARE(dialog.properties().maximum, 9.0);
    // Each of the three edits emits once, the corrected ones too.
    QCOMPARE(changed.count(), 3);

    dialog.autoRangeBox()->setChecked(true);
    // Turning on the automatic range disables the minimum box, and the emitted properties carry
    // that choice.
    QVERIFY(!dialog.minimumBox()->isEnabled());
    QVERIFY(changed.last().at(0).value<DialProperties>().autoRange);
}

void TestWidgetDial::cancelRestoresTheRange()
{
    // Props 100 and 900 are hundredths, a manual range of 1 to 9.
    Window w(rangeLog(0.0, 10.0, QStringLiteral("m")),
             "\"Sensor\":" + QByteArray::number(kSensor) + ",\"Param\":1,\"Props\":[0,100,900,1]");
    QObject* root = w.dial.rootItem();
    QCOMPARE(number(root, "max"), 9.0);
    w.dial.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.dial));
    bool seen = false;
    QTimer::singleShot(0, [&seen, root] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<WidgetDialProperties*>(top)) {
                dialog->maximumBox()->setValue(40.0);
                // Shown at once on the dial.
                seen = root->property("max").toDouble() == 40.0; // QML
                // Rejecting has to undo the live change: both the stored maximum and the QML max
                // return to 9.
                dialog->reject();
            }
        }
    });
    QMetaObject::invokeMethod(root, "popupMenu"); // QML
    w.dial.lastMenu()->actions().at(2)->trigger();
    QVERIFY(seen);
    QCOMPARE(w.dial.properties().maximum, 9.0);
    QCOMPARE(number(root, "max"), 9.0);
}

void TestWidgetDial::menuAndDrop()
{
    // Sensor 0 and Param 0 name nothing, so the dial starts empty until the drop.
    Window w(rangeLog(0.0, 10.0, QStringLiteral("m")), "\"Sensor\":0,\"Param\":0");
    w.dial.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.dial));
    QObject* root = w.dial.rootItem();
    QVERIFY(!root->property("sensorLoaded").toBool());

    const TelemetryVar* var = w.bus.data.getPackage()->getConstParamById(kSensor, 1);
    QScopedPointer<QMimeData> drag(SensorMimeData::create(var));
    // Dropping the parameter's drag data in the middle of the dial resolves it, and the automatic
    // scale then takes the log's range of 0 to 10.
    dropOn(&w.dial, drag.data(), QPoint(150, 150));
    QCOMPARE(w.dial.resolved(), var);
    QVERIFY(root->property("sensorLoaded").toBool());
    QCOMPARE(number(root, "max"), 10.0);

    QMetaObject::invokeMethod(root, "popupMenu"); // QML
    QStringList texts;
    for (QAction* a : w.dial.lastMenu()->actions())
        texts << a->text();
    QCOMPARE(texts, (QStringList{"Latest values", "Values under cursor", "Properties...", "Remove sensor"}));
    // Index 3 is "Remove sensor". Afterwards the entry falls back to sensor 0, param 0 and the
    // automatic Props [1,0,0,1].
    w.dial.lastMenu()->actions().at(3)->trigger();
    QVERIFY(!w.dial.resolved());
    QVERIFY(!root->property("sensorLoaded").toBool());
    QCOMPARE(saveEntry(&w.dial, "Dial"), QByteArray("{\"Type\":\"Dial\",\"Sensor\":0,\"Param\":0,\"Props\":[1,0,0,1]}"));
}

// The message box is modal, so the zero timer catches it through activeModalWidget and accepts it;
// without the timer the load would block.
void TestWidgetDial::loadFailureShowsTheBox()
{
    QQuickWidget view;
    QuickViewHost host(&view, true);
    QString title;
    QString text;
    QTimer::singleShot(0, [&title, &text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        }
    });
    // The view's complaint and ours.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Missing.qml"));
    // Two identical warnings are expected, one from the view and one from the host, so
    // ignoreMessage is given twice.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Missing.qml"));
    host.load(QUrl(QStringLiteral("qrc:///Qml/Qml/Missing.qml")));
    QCOMPARE(title, QStringLiteral("Display error"));
    QCOMPARE(text, QStringLiteral("Error encountered while loading graphics"));
    // After the failure there is no root, and setRootProperty reports false instead of writing.
    QVERIFY(!host.root());
    // Every later write is skipped.
    QVERIFY(!host.setRootProperty("value", 1.0));
}

QTEST_MAIN(TestWidgetDial)
#include "tst_widgetdial.moc"
