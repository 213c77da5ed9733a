// The telemetry views in the workspace: the default layout brings them up through the
// window factory, and a recording from a simulated bus device (serial worker in its own
// thread, telemetry model and window bus wired as the main window wires them) shows up in
// the sensor list and, after a parameter is dragged over, in the graph.

#include <QtTest>

#include <QAction>
#include <QFile>
#include <QMimeData>
#include <QPainter>

#include "busdevicesim.h"
#include "dialogsavelayout.h"
#include "graphfixture.h"
#include "kadrelresources.h"
#include "kadrelwidgetfactory.h"
#include "sensorsmodel.h"
#include "serialportwrapper.h"
#include "shellregistry.h"
#include "telemetryviews.h"
#include "widgetcontainer.h"
#include "widgetlogsensors.h"
#include "quickfixture.h"
#include "unknownwindow.h"
#include "widgetdial.h"
#include "widgethorizon.h"
#include "widgetrss.h"
#include "widgetvalues.h"
#include "widgetvaluesmodel.h"
#include "workerfixture.h"

using namespace GraphFixture;

namespace {

// The sensor id used both for the simulated device's identity and in every frame it sends.
const uint32_t kSensorId = 0x0001A401u;

// A text frame with the sensor name, then one per parameter, then two identical data frames; the
// name frame uses parameter 0, and the list later shows it as the "Vario" row.
QVector<QByteArray> varioFrames()
{
    return {
        SimFrames::textFrame(kSensorId, 0, "Vario", ""),
        SimFrames::textFrame(kSensorId, 1, "Altitude", "m"),
        SimFrames::textFrame(kSensorId, 2, "Climb", "m/s"),
        // Altitude 10.0 m (type 1, one decimal), climb -2.7 m/s (type 0, one decimal).
        SimFrames::dataFrame(kSensorId, SimFrames::dataValue(1, 1, 0x2064) + SimFrames::dataValue(2, 0, 0xA5)),
        SimFrames::dataFrame(kSensorId, SimFrames::dataValue(1, 1, 0x2064) + SimFrames::dataValue(2, 0, 0xA5)),
    };
}

// Walks every sensor and parameter row and returns the column-0 index of the first parameter
// matching both id and number. It returns an invalid index when nothing matches yet, which the
// recording test polls until frames arrive.
QModelIndex findParam(const SensorsModel* model, quint32 id, int param)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex sensor = model->index(row, 0);
        for (int p = 0; p < model->rowCount(sensor); ++p) {
            const QModelIndex index = model->index(p, 0, sensor);
            const TelemetryVar* v = model->varAt(index);
            if (v && v->getSensorID() == id && v->getParam() == param)
                return index;
        }
    }
    return QModelIndex();
}

// Shows the built-in layout's workspace in `root` at that size, the windows on `bus`
// with the standard log.
void showDefaultLayout(Bus& bus, WidgetContainer& root, const QSize& size)
{
    bus.setSensors(standardLog());
    // This static manager lets the container hand the windows it creates to this bus; each caller
    // sets it back to nullptr at its end.
    WidgetContainer::Manager = &bus.manager;
    initKadrelResources();
    QFile file(QStringLiteral(":/Data/Resources/defaultLayout.jsn"));
    // A QVERIFY or QCOMPARE in this void helper only returns from the helper, so callers check
    // QTest::currentTestFailed afterwards.
    QVERIFY(file.open(QIODevice::ReadOnly));
    Json json;
    QCOMPARE(json.Parse(ReadChunk, nullptr, &file), ErrorCode(ERR_OK));
    // Only the Main-Container object of the layout file is loaded into root.
    Vector<JsonKeyValue*>* main = Json::findObject("Main-Container", json.getRoot()->getObject());
    QVERIFY(main);
    root.resize(size);
    QCOMPARE(root.load(main), ErrorCode(ERR_OK));
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
}

} // namespace

class TestViewsEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void viewsAreRegistered();
    void defaultLayoutBringsThemUp();
    void quickKindsAreRegistered_data();
    void quickKindsAreRegistered();
    void defaultLayoutShowsValuesAndDial();
    void recordingReachesSensorListAndGraph();
    void layoutThumbnailShowsTheGraph();
};

void TestViewsEndToEnd::initTestCase()
{
    openDatabase();
    QVERIFY(Config::isDatabaseReady());
    registerTelemetryViews(ShellRegistry::instance());
    registerTelemetryViews(ShellRegistry::instance()); // a second call changes nothing
    // The news reader of these tests asks a closed local port, never the real server.
    Config::getInstance()->updateServer = QStringLiteral("http://127.0.0.1:1");
}

void TestViewsEndToEnd::viewsAreRegistered()
{
    int sensors = 0;
    int graphs = 0;
    // Each kind must be registered exactly once, which also shows that the second
    // registerTelemetryViews call added no duplicates.
    for (IWidgetCreator* creator : WidgetFactory::creators()) {
        sensors += creator->getExportName() == QLatin1String("Sensors") ? 1 : 0;
        graphs += creator->getExportName() == QLatin1String("Graph") ? 1 : 0;
    }
    QCOMPARE(sensors, 1);
    QCOMPARE(graphs, 1);
    IWidgetCreator* graph = WidgetFactory::getCreator(QStringLiteral("Graph"));
    QVERIFY(graph);
    QCOMPARE(graph->getLabel(), QStringLiteral("Chart"));
    QCOMPARE(WidgetFactory::getCreator(QStringLiteral("Sensors"))->getLabel(), QStringLiteral("Available telemetry"));
    // Creating a Graph window with no parent yields a WidgetGraph, which the scoped pointer
    // deletes.
    QScopedPointer<IZeviLeafWidget> window(graph->create(nullptr));
    QVERIFY(qobject_cast<WidgetGraph*>(window->asQWidget()));
}

void TestViewsEndToEnd::defaultLayoutBringsThemUp()
{
    Bus bus;
    WidgetContainer root;
    showDefaultLayout(bus, root, QSize(1400, 900));
    if (QTest::currentTestFailed())
        return;
    const QList<WidgetLogSensors*> lists = root.findChildren<WidgetLogSensors*>();
    const QList<WidgetGraph*> graphs = root.findChildren<WidgetGraph*>();
    QCOMPARE(lists.size(), 1);
    QCOMPARE(graphs.size(), 1);
    // The layout's graph has messages and the grid switched on.
    QVERIFY(graphs.at(0)->isShowMessages() && graphs.at(0)->isShowGrid());
    // Connected to the bus: the list shows the current log.
    QCOMPARE(lists.at(0)->sensorsModel()->rowCount(), 2);
    // The manager lists the graph among its widgets, so traffic on the bus reaches it.
    QVERIFY(bus.manager.getWidgets().contains(graphs.at(0)));

    // A parameter dragged from the list onto the graph of the layout.
    const QModelIndex altitude = findParam(lists.at(0)->sensorsModel(), kVario, 1);
    QScopedPointer<QMimeData> data(SensorMimeData::create(lists.at(0)->sensorsModel()->varAt(altitude)));
    // sendDrop delivers the mime data as a drop, after which the graph resolves exactly the
    // dropped sensor.
    sendDrop(graphs.at(0), data.data());
    QCOMPARE(graphs.at(0)->resolvedSensors().size(), 1);
    // Retries grabFramebuffer until the OpenGL widget has produced a frame.
    QTRY_VERIFY(!graphs.at(0)->grabFramebuffer().isNull());
    // Reset here so that later tests do not hand windows to this local bus after it is gone.
    WidgetContainer::Manager = nullptr;
}

void TestViewsEndToEnd::quickKindsAreRegistered_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("className");

    // Each row gives the export name, the label shown to the user and the expected class name.
    QTest::newRow("values") << "Values" << "Actual values" << "WidgetValuesQuick";
    QTest::newRow("dial") << "Dial" << "Dial" << "WidgetDial";
    QTest::newRow("horizon") << "Horizon" << "Artificial horizon" << "WidgetHorizon";
    QTest::newRow("news") << "RSS" << "ZEVI RSS reader" << "WidgetRSS";
}

void TestViewsEndToEnd::quickKindsAreRegistered()
{
    QFETCH(QString, kind);
    QFETCH(QString, label);
    QFETCH(QString, className);

    // Collects QML warnings for the whole test; the list must stay empty.
    QuickFixture::MessageLog log;
    int count = 0;
    for (IWidgetCreator* creator : WidgetFactory::creators())
        count += creator->getExportName() == kind ? 1 : 0;
    QCOMPARE(count, 1);
    IWidgetCreator* creator = WidgetFactory::getCreator(kind);
    QVERIFY(creator);
    QCOMPARE(creator->getLabel(), label);
    Bus bus;
    QScopedPointer<IZeviLeafWidget> window(creator->create(nullptr));
    QCOMPARE(QString::fromLatin1(window->asQWidget()->metaObject()->className()), className);
    // Wires the window the way the workspace does: the manager is connected, then the widget is
    // registered with it.
    window->connectManager(&bus.manager);
    bus.manager.addWidget(window->asQWidget());
    window->asQWidget()->resize(400, 300);
    window->asQWidget()->show();
    QVERIFY(QTest::qWaitForWindowExposed(window->asQWidget()));
    // A Quick window must have loaded its QML to Ready and have a root object.
    if (auto* quick = qobject_cast<QQuickWidget*>(window->asQWidget())) {
        QCOMPARE(quick->status(), QQuickWidget::Ready);
        QVERIFY(quick->rootObject());
    }
    QCOMPARE(log.qmlWarnings(), QStringList());
}

void TestViewsEndToEnd::defaultLayoutShowsValuesAndDial()
{
    QuickFixture::MessageLog log;
    Bus bus;
    WidgetContainer root;
    showDefaultLayout(bus, root, QSize(1400, 900));
    if (QTest::currentTestFailed())
        return;
    QStringList unknown;
    // Kinds the factory could not create appear as UnknownWindow; none of the four Quick kinds may
    // be among them.
    for (UnknownWindow* window : root.findChildren<UnknownWindow*>())
        unknown << window->kind();
    for (const char* kind : {"Values", "Dial", "Horizon", "RSS"})
        QVERIFY2(!unknown.contains(QLatin1String(kind)), kind);

    const QList<WidgetValuesQuick*> values = root.findChildren<WidgetValuesQuick*>();
    const QList<WidgetDial*> dials = root.findChildren<WidgetDial*>();
    QCOMPARE(values.size(), 1);
    QCOMPARE(dials.size(), 1);
    QVERIFY(values.at(0)->isDisplayLatest());
    QCOMPARE(values.at(0)->status(), QQuickWidget::Ready);
    QCOMPARE(dials.at(0)->status(), QQuickWidget::Ready);
    // Both windows must actually take up space in the 1400 by 900 layout.
    QVERIFY(values.at(0)->isVisible() && values.at(0)->width() > 100);
    QVERIFY(dials.at(0)->isVisible() && dials.at(0)->width() > 100);

    // A parameter dropped on each shows up.
    const TelemetryVar* altitude = var(bus, kVario, 1);
    QScopedPointer<QMimeData> data(SensorMimeData::create(altitude));
    // dropOn drops the same mime data at a point inside each Quick window.
    QuickFixture::dropOn(values.at(0), data.data(), QPoint(100, 60));
    QuickFixture::dropOn(dials.at(0), data.data(), QPoint(100, 60));
    // The values window gains one row, and the dial resolves to the dropped variable itself.
    QCOMPARE(values.at(0)->model()->rowCount(), 1);
    QCOMPARE(dials.at(0)->resolved(), altitude);
    // Lets QML settle, so warnings that arrive late are caught too.
    QTest::qWait(100);
    QCOMPARE(log.qmlWarnings(), QStringList());
    WidgetContainer::Manager = nullptr;
}

void TestViewsEndToEnd::recordingReachesSensorListAndGraph()
{
    BusDeviceSimulator sim;
    BusDeviceSimulator::Identity me;
    me.id = kSensorId;
    sim.setIdentity(me);
    sim.setTelemetryFrames(varioFrames());
    // The simulator's error text becomes the failure message if it cannot start.
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));

    Bus bus;
    WorkerFixture serial; // the serial worker in its own thread, as the settings create it
    // Queued because the worker emits from its own thread, so parseTavoTelemetry runs in this
    // thread's event loop.
    QObject::connect(serial.worker, &SerialPortWrapper::telemetryReceived, &bus.data,
                     &TelemetryData::parseTavoTelemetry, Qt::QueuedConnection);

    // Windows as the workspace creates them.
    IZeviLeafWidget* listWindow = WidgetFactory::getCreator(QStringLiteral("Sensors"))->create(nullptr);
    IZeviLeafWidget* graphWindow = WidgetFactory::getCreator(QStringLiteral("Graph"))->create(nullptr);
    // The scoped pointers own the windows, which were created without a parent.
    QScopedPointer<QWidget> listOwner(listWindow->asQWidget());
    QScopedPointer<QWidget> graphOwner(graphWindow->asQWidget());
    auto* list = qobject_cast<WidgetLogSensors*>(listWindow->asQWidget());
    auto* graph = qobject_cast<WidgetGraph*>(graphWindow->asQWidget());
    QVERIFY(list && graph);
    bus.attach(list);
    graph->resize(800, 400);
    bus.attach(graph);
    graph->show();
    QVERIFY(QTest::qWaitForWindowExposed(graph));

    // The user switches real-time logging on in the sensor list.
    list->loggingAction()->trigger();
    QVERIFY(bus.data.getPackage()->isTelemetryLogging());
    QVERIFY(graph->isLogging());

    serial.start(sim.portName());
    const SensorsModel* model = list->sensorsModel();
    // Waits up to 15 s for both parameters announced by the text frames to appear.
    QTRY_VERIFY_WITH_TIMEOUT(findParam(model, kSensorId, 1).isValid() && findParam(model, kSensorId, 2).isValid(),
                             15000);
    QCOMPARE(model->data(model->index(0, 0)).toString(), QStringLiteral("Vario"));
    const QModelIndex altitude = findParam(model, kSensorId, 1);
    QCOMPARE(model->data(altitude).toString(), QStringLiteral(" 1. Altitude"));
    QCOMPARE(model->data(altitude.siblingAtColumn(1)).toString(), QStringLiteral("[m]"));

    // Drag the altitude over to the graph.
    QScopedPointer<QMimeData> data(SensorMimeData::create(model->varAt(altitude)));
    sendDrop(graph, data.data());
    // Dropping one parameter gives exactly one curve.
    QCOMPARE(graph->curves().size(), 1);
    TelemetryProperties p = graph->curves().at(0);
    // A fixed range of 0 to 20 and a red 3-pixel line tell the pixel checks where altitude 10
    // lands and which colour to look for.
    p.autoRange = false;
    p.minimum = 0;
    p.maximum = 20;
    p.color = QColor(255, 0, 0);
    p.lineWidth = 3;
    graph->updateProperties(p);

    // Values keep arriving: the sensor list counts them, the graph draws them.
    QTRY_VERIFY_WITH_TIMEOUT(graph->resolvedSensors().size() == 1 && graph->resolvedSensors().at(0)->count() >= 8,
                             15000);
    const TelemetryVar* shown = graph->resolvedSensors().at(0);
    const QModelIndex info = findParam(model, kSensorId, 1).siblingAtColumn(2);
    // The info column's count catches up with the sample count the graph holds.
    QTRY_COMPARE(model->data(info).toString(), QStringLiteral("(%1 items)").arg(shown->count()));
    // The last sample reads back as 10.0.
    QCOMPARE(shown->getConstItems()->constLast().getDouble(shown), 10.0);

    // Render at a moment when no sample arrives in between: the model lives in this thread.
    const long first = shown->getConstItems()->constFirst().getTimestamp();
    const long last = shown->getConstItems()->constLast().getTimestamp();
    // Distinct first and last timestamps give the curve a width to probe.
    QVERIFY(last > first);
    QImage image(800, 400, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        graph->renderBitmap(painter, 800, 400, true);
    }
    // The probe's x is the midpoint of the recorded time on the 800-pixel-wide bitmap.
    const int x = int(graph->xForTime((first + last) / 2.0, 800));
    // The expected row for the value 10: 10 * 359 / 20 = 179.5, times 0.99 is about 177.7, so y is
    // about 197.3 and rows 194 to 200 are probed.
    const double y = 375 - 10.0 * (400 - 41) / 20.0 * 0.99;
    QVERIFY2(x > graph->plotLeft() && x < 800, qPrintable(QString::number(x)));
    bool curve = false;
    for (int dy = -3; dy <= 3; ++dy) {
        const QRgb pixel = image.pixel(x, int(y) + dy);
        // A pixel with red above 200 and green below 90 counts as the curve.
        curve = curve || (qRed(pixel) > 200 && qGreen(pixel) < 90);
    }
    QVERIFY(curve);

    // The OpenGL widget shows it as well.
    const QImage frame = graph->grabFramebuffer();
    bool onScreen = false;
    for (int dy = -3; dy <= 3; ++dy) {
        // On screen, the probe sits 2 pixels right of the time 10 ms after the first sample, on
        // the same rows.
        const QRgb pixel = frame.pixel(int(graph->xForTime(first + 10, graph->width())) + 2, int(y) + dy);
        onScreen = onScreen || (qRed(pixel) > 200 && qGreen(pixel) < 90);
    }
    QVERIFY(onScreen);

    // Logging off through the bus: the list's switch follows.
    bus.manager.logStatusChanged(false);
    // The list's checkable switch follows the bus state, and the graph stops logging.
    QVERIFY(!list->loggingAction()->isChecked());
    QVERIFY(!graph->isLogging());
    sim.stop();
}

void TestViewsEndToEnd::layoutThumbnailShowsTheGraph()
{
    // The default layout's workspace with a red altitude curve in its graph.
    Bus bus;
    WidgetContainer root;
    showDefaultLayout(bus, root, QSize(1200, 900));
    if (QTest::currentTestFailed())
        return;
    const QList<WidgetGraph*> graphs = root.findChildren<WidgetGraph*>();
    QCOMPARE(graphs.size(), 1);
    WidgetGraph* graph = graphs.at(0);
    dropParam(graph, var(bus, kVario, 1));
    TelemetryProperties p = graph->curves().at(0);
    p.color = QColor(255, 0, 0);
    p.lineWidth = 3;
    graph->updateProperties(p);
    // Sets the graph's time span to the range 0 to 60000.
    graph->setTimeSpan(0, 60000);
    QTRY_VERIFY(!graph->grabFramebuffer().isNull());

    // The graph's place in the thumbnail, a little inside its edges.
    DialogSaveLayout dialog(DialogSaveLayout::grabWindow(&root), QByteArray("{}"));
    const QImage thumb = dialog.thumbnail().convertToFormat(QImage::Format_RGB32);
    QVERIFY(!thumb.isNull());
    // The scale is taken from the width alone and applied to both axes.
    const double scale = double(thumb.width()) / root.width();
    const QRect place(graph->mapTo(&root, QPoint(0, 0)), graph->size());
    // The graph's rectangle is mapped into root coordinates, scaled into the thumbnail and shrunk
    // by 2 pixels per side to keep off its edges.
    const QRect area = QRect(QPoint(int(place.left() * scale), int(place.top() * scale)),
                             QPoint(int(place.right() * scale), int(place.bottom() * scale)))
                           .adjusted(2, 2, -2, -2);
    QVERIFY(area.width() > 20 && area.height() > 20);
    int black = 0;
    int red = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = thumb.pixel(x, y);
            black += qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40 ? 1 : 0;
            red += qRed(c) > 180 && qGreen(c) < 120 && qBlue(c) < 120 ? 1 : 0;
        }
    }
    const int pixels = area.width() * area.height();
    // Fewer than a quarter of the area's pixels may be near black, and more than ten must be red,
    // so the curve is visible in the thumbnail.
    QVERIFY2(black < pixels / 4, qPrintable(QStringLiteral("%1 of %2 black").arg(black).arg(pixels)));
    QVERIFY2(red > 10, qPrintable(QStringLiteral("%1 red").arg(red)));
    WidgetContainer::Manager = nullptr;
}

QTEST_MAIN(TestViewsEndToEnd)
#include "tst_viewsendtoend.moc"
