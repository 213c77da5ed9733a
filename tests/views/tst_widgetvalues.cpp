// The values window: value texts in latest and cursor modes at their time limits, adding,
// dropping and removing parameters, card moves that keep the model, the view and the
// layout in one order, and the layout entry.

#include <QtTest>

#include <QDateTime>
#include <QMenu>
#include <QQuickItem>

#include <memory>

#include "layoutjson.h"
#include "quickfixture.h"
#include "sensormimedata.h"
#include "viewsfixture.h"
#include "widgetvalues.h"
#include "widgetvaluesmodel.h"

using namespace ViewsFixture;
using namespace QuickFixture;

namespace {

const quint32 kVario = 0x0001A401u;
const quint32 kGps = 0x0002A402u;
const quint32 kMissing = 0x00FFA4FFu;

// Altitude 10 m at 1 s, 20 m at 2 s, 50 m at 5 s; climb and a GPS sensor's speed.
QVector<TelemetrySensor> cursorLog()
{
    return {makeSensor(kVario, QStringLiteral("Vario"),
                       {makeVar(1, QStringLiteral("Altitude"), QStringLiteral("m"),
                                {{1000, 10}, {2000, 20}, {5000, 50}}),
                        makeVar(2, QStringLiteral("Climb"), QStringLiteral("m/s"), {{1000, -3}, {5000, 4}}),
                        makeVar(3, QStringLiteral("Pressure"), QStringLiteral("hPa"), {{1000, 1013}})}),
            makeSensor(kGps, QStringLiteral("GPS"),
                       {makeVar(1, QStringLiteral("Speed"), QStringLiteral("km/h"), {{1000, 80}})})};
}

QString valueOf(const SensorModel* model, int row)
{
    return model->data(model->index(row), SensorModel::ValueRole).toString();
}

QStringList labels(const SensorModel* model)
{
    QStringList list;
    for (int row = 0; row < model->rowCount(); ++row)
        list << model->data(model->index(row), SensorModel::LabelRole).toString();
    return list;
}

QByteArray entry(const QByteArray& members)
{
    return "{\"Type\":\"Values\"," + members + "}";
}

struct Window
{
    Bus bus;
    WidgetValuesQuick values;

    explicit Window(const QVector<TelemetrySensor>& log, const QByteArray& layout)
    {
        bus.setSensors(log);
        values.resize(400, 500);
        Entry e(entry(layout));
        bus.attach(&values, e.members());
    }
};

// The card labels in the view's order (their index role), as the delegates show them.
QStringList viewOrder(WidgetValuesQuick& window)
{
    auto* root = qobject_cast<QQuickItem*>(window.rootItem());
    QMap<int, QString> byIndex;
    for (QQuickItem* card : itemsNamed(root, QStringLiteral("card"))) {
        const int index = card->property("visualIndex").toInt();
        for (const QString& text : texts(card)) {
            const int colon = text.indexOf(QLatin1String(": "));
            if (colon > 0 && !text.startsWith(QLatin1String("Min")) && !text.startsWith(QLatin1String("Max")))
                byIndex.insert(index, text.mid(colon + 2));
        }
    }
    return byIndex.values();
}

// Labels of the chosen pairs that resolve, in layout order.
QStringList layoutOrder(WidgetValuesQuick& window, const TelemetryData& data)
{
    QStringList list;
    for (const TelemetrySimplePair& pair : window.chosen()) {
        if (const TelemetryVar* var = data.getPackage()->getConstParamById(pair))
            list << var->getName();
    }
    return list;
}

} // namespace

class TestWidgetValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cursorValues_data();
    void cursorValues();
    void latestValues_data();
    void latestValues();
    void cursorInLatestMode();
    void rolesOfACard();
    void addingMovesToTheEnd();
    void dropFromTheSensorList();
    void cardMovesKeepOneOrder_data();
    void cardMovesKeepOneOrder();
    void dragACardInTheView();
    void layoutEntry();
    void duplicateEntriesLoadOnce();
    void longSensorListLoadsInLinearTime();
    void sensorListIsCapped();
    void menuRemovesCards();
    void viewShowsValuesAndHint();
};

void TestWidgetValues::initTestCase()
{
    openDatabase();
}

void TestWidgetValues::cursorValues_data()
{
    QTest::addColumn<long>("cursor");
    QTest::addColumn<QString>("altitude");

    QTest::newRow("negative") << -1L << "-";
    QTest::newRow("before the first sample") << 0L << "10 m";
    QTest::newRow("on a sample") << 1000L << "10 m";
    QTest::newRow("between") << 1500L << "10 m";
    QTest::newRow("2499 ms after") << 4499L << "20 m";
    QTest::newRow("2500 ms after") << 4500L << "-";
    QTest::newRow("on the last") << 5000L << "50 m";
    QTest::newRow("after the last") << 5001L << "-";
}

void TestWidgetValues::cursorValues()
{
    QFETCH(long, cursor);
    QFETCH(QString, altitude);

    Window w(cursorLog(), "\"DisplayLatest\":0,\"Sensors\":[[" + QByteArray::number(kVario) + ",1]]");
    QVERIFY(!w.values.isDisplayLatest());
    QCOMPARE(w.values.model()->rowCount(), 1);
    // A hover is enough in cursor mode.
    w.bus.manager.mouseOverTimestampMoved(cursor, false);
    QCOMPARE(valueOf(w.values.model(), 0), altitude);
}

void TestWidgetValues::latestValues_data()
{
    QTest::addColumn<int>("ageMs");
    QTest::addColumn<QString>("expected");

    QTest::newRow("fresh") << 0 << "7 m";
    QTest::newRow("3 s old") << 3000 << "7 m";
    QTest::newRow("5 s old") << 5000 << "-";
    QTest::newRow("a minute old") << 60000 << "-";
}

void TestWidgetValues::latestValues()
{
    QFETCH(int, ageMs);
    QFETCH(QString, expected);

    // A recording's times count from its start on the wall clock; this one started at
    // the epoch, so the samples' times are wall-clock times.
    const long now = long(QDateTime::currentMSecsSinceEpoch());
    const QVector<TelemetrySensor> log = {makeSensor(
        kVario, QStringLiteral("Vario"),
        {makeVar(1, QStringLiteral("Altitude"), QStringLiteral("m"), {{now - ageMs - 1000, 3}, {now - ageMs, 7}})})};
    Window w(log, "\"DisplayLatest\":1,\"Sensors\":[[" + QByteArray::number(kVario) + ",1]]");
    QCOMPARE(valueOf(w.values.model(), 0), expected);

    // The refresh timer tells the view about the value every 300 ms in latest mode.
    QSignalSpy changed(w.values.model(), &QAbstractItemModel::dataChanged);
    QTRY_VERIFY(changed.count() >= 1);
    QCOMPARE(changed.first().at(2).value<QVector<int>>(), QVector<int>{SensorModel::ValueRole});
}

void TestWidgetValues::cursorInLatestMode()
{
    const long now = long(QDateTime::currentMSecsSinceEpoch());
    const QVector<TelemetrySensor> log = {makeSensor(
        kVario, QStringLiteral("Vario"),
        {makeVar(1, QStringLiteral("Altitude"), QStringLiteral("m"), {{now - 1000, 3}, {now, 7}})})};
    Window w(log, "\"Sensors\":[[" + QByteArray::number(kVario) + ",1]]");
    QVERIFY(w.values.isDisplayLatest());
    QCOMPARE(valueOf(w.values.model(), 0), QStringLiteral("7 m"));

    // A hover changes nothing; playback or a click shows the value at that time.
    w.bus.manager.mouseOverTimestampMoved(now - 1000, false);
    QCOMPARE(valueOf(w.values.model(), 0), QStringLiteral("7 m"));
    w.bus.manager.mouseOverTimestampMoved(now - 1000, true);
    QCOMPARE(valueOf(w.values.model(), 0), QStringLiteral("3 m"));
    // The refresh timer does not undo it.
    QTest::qWait(2 * WidgetValuesQuick::kRefreshMs);
    QCOMPARE(valueOf(w.values.model(), 0), QStringLiteral("3 m"));
    // The end of playback returns to the newest values.
    w.bus.manager.mouseOverTimestampMoved(-1, false);
    QCOMPARE(valueOf(w.values.model(), 0), QStringLiteral("7 m"));
}

void TestWidgetValues::rolesOfACard()
{
    Window w(cursorLog(), "\"DisplayLatest\":0,\"Sensors\":[[" + QByteArray::number(kVario) + ",2]]");
    const SensorModel* model = w.values.model();
    const QModelIndex row = model->index(0);
    QCOMPARE(model->roleNames().value(257), QByteArray("label"));
    QCOMPARE(model->roleNames().value(265), QByteArray("name"));
    QCOMPARE(model->data(row, SensorModel::LabelRole).toString(), QStringLiteral("Climb"));
    QCOMPARE(model->data(row, SensorModel::UnitRole).toString(), QStringLiteral("m/s"));
    QCOMPARE(model->data(row, SensorModel::MinimumRole).toString(), QStringLiteral("-3 m/s"));
    QCOMPARE(model->data(row, SensorModel::MaximumRole).toString(), QStringLiteral("4 m/s"));
    QCOMPARE(model->data(row, SensorModel::IdRole).toUInt(), kVario);
    QCOMPARE(model->data(row, SensorModel::ParamRole).toInt(), 2);
    QCOMPARE(model->data(row, SensorModel::NameRole).toString(), QStringLiteral("Vario"));
    QVERIFY(!model->data(model->index(1), SensorModel::LabelRole).isValid());
    QVERIFY(!model->data(row, Qt::DisplayRole).isValid());
}

void TestWidgetValues::addingMovesToTheEnd()
{
    Window w(cursorLog(), "\"Sensors\":[]");
    const TelemetryData& data = w.bus.data;
    const TelemetryVar* altitude = data.getPackage()->getConstParamById(kVario, 1);
    const TelemetryVar* climb = data.getPackage()->getConstParamById(kVario, 2);
    w.bus.manager.addSensorToActiveWidget(altitude);
    w.bus.manager.addSensorToActiveWidget(climb);
    w.bus.manager.addSensorToActiveWidget(altitude);
    QCOMPARE(labels(w.values.model()), (QStringList{"Climb", "Altitude"}));
    QCOMPARE(layoutOrder(w.values, data), (QStringList{"Climb", "Altitude"}));

    // Only the active window takes the sensor list's request.
    QWidget other;
    w.bus.manager.addWidget(&other);
    w.bus.manager.setActive(&other);
    w.bus.manager.addSensorToActiveWidget(climb);
    QCOMPARE(labels(w.values.model()), (QStringList{"Climb", "Altitude"}));
}

void TestWidgetValues::dropFromTheSensorList()
{
    Window w(cursorLog(), "\"Sensors\":[]");
    w.values.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.values));
    QWidget other;
    w.bus.manager.addWidget(&other);
    w.bus.manager.setActive(&other);

    const TelemetryVar* speed = w.bus.data.getPackage()->getConstParamById(kGps, 1);
    QScopedPointer<QMimeData> drag(SensorMimeData::create(speed));
    dropOn(&w.values, drag.data(), QPoint(200, 250));
    QCOMPARE(labels(w.values.model()), QStringList{"Speed"});
    QCOMPARE(w.bus.manager.getActiveWidget(), &w.values);

    // A drop of something that is no parameter of the log adds nothing but still
    // activates the window.
    w.bus.manager.setActive(&other);
    QMimeData bogus;
    bogus.setData(SensorMimeData::jsonFormat, SensorMimeData::jsonText({kMissing, 1}).toUtf8());
    dropOn(&w.values, &bogus, QPoint(200, 250));
    QCOMPARE(labels(w.values.model()), QStringList{"Speed"});
    QCOMPARE(w.bus.manager.getActiveWidget(), &w.values);
}

void TestWidgetValues::cardMovesKeepOneOrder_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("expected");

    // Cards Altitude, Climb, Pressure, Speed; the layout also names a sensor the log lacks.
    QTest::newRow("first to last") << 0 << 3 << QStringList{"Climb", "Pressure", "Speed", "Altitude"};
    QTest::newRow("last to first") << 3 << 0 << QStringList{"Speed", "Altitude", "Climb", "Pressure"};
    QTest::newRow("two down") << 1 << 3 << QStringList{"Altitude", "Pressure", "Speed", "Climb"};
    QTest::newRow("two up") << 2 << 0 << QStringList{"Pressure", "Altitude", "Climb", "Speed"};
    QTest::newRow("neighbours") << 1 << 2 << QStringList{"Altitude", "Pressure", "Climb", "Speed"};
    QTest::newRow("same") << 2 << 2 << QStringList{"Altitude", "Climb", "Pressure", "Speed"};
    QTest::newRow("out of range") << 1 << 4 << QStringList{"Altitude", "Climb", "Pressure", "Speed"};
}

void TestWidgetValues::cardMovesKeepOneOrder()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, expected);

    const QByteArray v = QByteArray::number(kVario);
    Window w(cursorLog(), "\"Sensors\":[[" + v + ",1],[" + QByteArray::number(kMissing) + ",7],[" + v + ",2],[" + v
                              + ",3],[" + QByteArray::number(kGps) + ",1]]");
    w.values.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.values));
    QTRY_COMPARE(viewOrder(w.values).size(), 4);

    const bool moved = w.values.model()->move(from, to);
    QCOMPARE(moved, from != to && to < 4);
    QCOMPARE(labels(w.values.model()), expected);
    QCOMPARE(layoutOrder(w.values, w.bus.data), expected);
    QTRY_COMPARE(viewOrder(w.values), expected);
    QCOMPARE(w.values.chosen().size(), 5); // the missing sensor stays chosen

    // And the stored layout reads back in the same order.
    const QByteArray saved = saveEntry(&w.values, "Values");
    Window again(cursorLog(), saved.mid(saved.indexOf(',') + 1).chopped(1));
    QCOMPARE(labels(again.values.model()), expected);
}

void TestWidgetValues::dragACardInTheView()
{
    const QByteArray v = QByteArray::number(kVario);
    Window w(cursorLog(), "\"Sensors\":[[" + v + ",1],[" + v + ",2],[" + v + ",3]]");
    w.values.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.values));
    QTRY_COMPARE(viewOrder(w.values).size(), 3);

    // The first card (62 px high, 5 px apart, 8 px from the top) dragged down over the third.
    const QPoint start(150, 8 + 31);
    const auto send = [&w](QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, pos, w.values.mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(&w.values, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (int dy = 4; dy <= 2 * 67 + 4; dy += 4) {
        send(QEvent::MouseMove, start + QPoint(0, dy), Qt::NoButton, Qt::LeftButton);
        QTest::qWait(5);
    }
    send(QEvent::MouseButtonRelease, start + QPoint(0, 2 * 67 + 4), Qt::LeftButton, Qt::NoButton);
    const QStringList expected{"Climb", "Pressure", "Altitude"};
    QTRY_COMPARE(labels(w.values.model()), expected);
    QCOMPARE(layoutOrder(w.values, w.bus.data), expected);
    QTRY_COMPARE(viewOrder(w.values), expected);
}

void TestWidgetValues::layoutEntry()
{
    const QByteArray missing = QByteArray::number(kMissing);
    Window w(cursorLog(), "\"DisplayLatest\":0,\"Sensors\":[[" + missing + ",4],[1],\"x\",[" + QByteArray::number(kVario)
                              + ",1]]");
    // The element lacking a number is skipped; the first that is no array ends the list.
    QCOMPARE(w.values.chosen().size(), 1);
    QCOMPARE(w.values.model()->rowCount(), 0);
    QCOMPARE(saveEntry(&w.values, "Values"),
             QByteArray("{\"Type\":\"Values\",\"DisplayLatest\":0,\"Sensors\":[[" + missing + ",4]]}"));
    QCOMPARE(saveEntry(&w.values, "Values", true), QByteArray("{\"Type\":\"Values\",\"DisplayLatest\":0}"));
    QCOMPARE(exportedKeys(&w.values, "Values"), sorted(WidgetValuesQuick::exportedKeys()));

    // A "DisplayLatest" that is no number leaves the mode as it is.
    Window other(cursorLog(), "\"DisplayLatest\":\"no\"");
    QVERIFY(other.values.isDisplayLatest());
}

void TestWidgetValues::duplicateEntriesLoadOnce()
{
    const QByteArray v = QByteArray::number(kVario);
    Window w(cursorLog(), "\"Sensors\":[[" + v + ",1],[" + v + ",2],[" + v + ",1],[" + v + ",2]]");
    QCOMPARE(w.values.chosen().size(), 2);
    QCOMPARE(labels(w.values.model()), (QStringList{"Altitude", "Climb"}));
}

// A list of n different parameters costs about as much to load as one parameter listed n times:
// each entry is read and looked up once. Searched for in lists (the other entries, the
// log's sensors), they cost some 20 to 150 times as much. The log has 10 n sensors, none of
// them listed (a layout from another log) and the same for both lists, so that only the
// work on the lists differs; CPU time, the least of several runs, so that a busy machine
// does not change the ratio.
void TestWidgetValues::longSensorListLoadsInLinearTime()
{
    const int n = LayoutJson::kMaxPairs;
    Bus bus;
    bus.setSensors(manySensors(10 * n, n + 1));
    Entry entries[2] = {Entry(sensorListEntry("Values", n, QByteArray(), true)), Entry(sensorListEntry("Values", n))};
    QVERIFY(entries[0].members() && entries[1].members());
    // A window loads its entry once: each run loads into a new one.
    std::unique_ptr<WidgetValuesQuick> window;
    const double ratio = costRatio(
        [&](int) {
            window.reset(new WidgetValuesQuick);
            window->connectManager(&bus.manager);
            // Without the view: what is measured is the window's work, not the cards'.
            window->setSource(QUrl());
        },
        [&](int k) { window->load(entries[k].members()); });
    QCOMPARE(window->chosen().size(), n);
    QVERIFY2(ratio < 5,
             qPrintable(QStringLiteral("%1 different parameters cost %2 x one parameter %1 times").arg(n).arg(ratio)));
}

void TestWidgetValues::sensorListIsCapped()
{
    const int listed = LayoutJson::kMaxPairs + 10;
    Bus bus;
    bus.setSensors(manySensors(listed));
    WidgetValuesQuick values;
    Entry entry(sensorListEntry("Values", listed));
    QVERIFY(entry.members());
    bus.attach(&values, entry.members());
    QCOMPARE(values.chosen().size(), LayoutJson::kMaxPairs);
    QCOMPARE(values.chosen().last().sensorId, quint32(LayoutJson::kMaxPairs));
    QCOMPARE(values.model()->rowCount(), LayoutJson::kMaxPairs);
}

void TestWidgetValues::menuRemovesCards()
{
    const QByteArray v = QByteArray::number(kVario);
    Window w(cursorLog(), "\"Sensors\":[[" + v + ",1],[" + v + ",2],[" + QByteArray::number(kMissing) + ",3]]");
    QObject* root = w.values.rootItem();
    QVERIFY(root);

    // A right click on the second card.
    QMetaObject::invokeMethod(root, "popupMenu", Q_ARG(int, 1)); // QML
    QMenu* menu = w.values.lastMenu();
    QVERIFY(menu);
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    QCOMPARE(texts, (QStringList{"Latest values", "Values under cursor", "Remove \"Climb\"", "Remove all"}));
    QVERIFY(menu->actions().at(0)->isChecked());
    menu->actions().at(2)->trigger();
    QCOMPARE(labels(w.values.model()), QStringList{"Altitude"});
    QCOMPARE(w.values.chosen().size(), 2);

    // The background's menu: switch to cursor mode, then remove everything.
    QMetaObject::invokeMethod(root, "popupMenu", Q_ARG(int, -1)); // QML
    menu = w.values.lastMenu();
    QCOMPARE(menu->actions().size(), 3);
    menu->actions().at(1)->trigger();
    QVERIFY(!w.values.isDisplayLatest());
    QVERIFY(!w.values.model()->isDisplayLatest());
    QMetaObject::invokeMethod(root, "popupMenu", Q_ARG(int, -1)); // QML
    w.values.lastMenu()->actions().at(2)->trigger();
    QCOMPARE(w.values.model()->rowCount(), 0);
    QVERIFY(w.values.chosen().isEmpty());
}

void TestWidgetValues::viewShowsValuesAndHint()
{
    MessageLog log;
    Window w(cursorLog(), "\"DisplayLatest\":0,\"Sensors\":[]");
    w.values.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.values));
    auto* root = qobject_cast<QQuickItem*>(w.values.rootItem());
    QVERIFY(root);
    QQuickItem* hint = itemsNamed(root, QStringLiteral("hint")).value(0);
    QVERIFY(hint);
    QCOMPARE(hint->opacity(), 1.0);
    QVERIFY(root->property("firstLoad").toBool());

    // The first card hides the hint at once, without fading.
    w.bus.manager.addSensorToActiveWidget(w.bus.data.getPackage()->getConstParamById(kVario, 1));
    QTRY_VERIFY(!root->property("firstLoad").toBool());
    QCOMPARE(hint->opacity(), 0.0);
    w.bus.manager.mouseOverTimestampMoved(2100, true);
    QTRY_VERIFY(texts(root).contains(QStringLiteral("<b>20 m</b>")));
    QVERIFY(texts(root).contains(QStringLiteral("Min: 10 m")));
    QVERIFY(texts(root).contains(QStringLiteral("Max: 50 m")));

    // An empty list shows it again; a later card fades it out.
    QMetaObject::invokeMethod(root, "popupMenu", Q_ARG(int, -1)); // QML
    w.values.lastMenu()->actions().last()->trigger();
    QTRY_COMPARE(hint->opacity(), 1.0);
    w.bus.manager.addSensorToActiveWidget(w.bus.data.getPackage()->getConstParamById(kVario, 2));
    QVERIFY(hint->opacity() > 0.0);
    QTRY_COMPARE(hint->opacity(), 0.0);
    QCOMPARE(log.qmlWarnings(), QStringList());
}

QTEST_MAIN(TestWidgetValues)
#include "tst_widgetvalues.moc"
