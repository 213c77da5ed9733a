/*
 * Checks the window factory's registry: registering window classes under kind names, looking
 * creators up by name, listing them in a fixed order, reporting labels and icons, and building
 * windows from them. The factory is a singleton, so the kinds registered once in initTestCase are
 * shared by every later test. QtTest runs the private slots in their declared order, so fixedOrder
 * and onlyProgramKindsByName count and list the registry before laterRegistrationWinsLookup adds a
 * second "Dial" creator. The last tests connect a created window to a WidgetManager and follow
 * requests both ways.
 */
#include <QtTest>

#include <QOpenGLWidget>
#include <QPointer>
#include <QQuickWidget>
#include <QTreeView>
#include <QTreeWidget>

#include "kadrelwidgetfactory.h"
#include "testwindow.h"
#include "widgetmanager.h"

// One test window over each Qt base class that windows derive from.
template <typename T>
class BaseWindow : public KadrelWidget<T>
{
public:
    using KadrelWidget<T>::KadrelWidget;
    // These stubs exist only so the template can be instantiated; they touch no state and always
    // report success.
    ErrorCode load(Vector<JsonKeyValue*>*) override { return ERR_OK; }
    ErrorCode save(Json*, bool) override { return ERR_OK; }
    void connectManager(WidgetManager*) override {}
};

// Declared with Q_OBJECT apart from BaseWindow, since moc cannot process a class template;
// baseClasses checks that its meta-object's direct superclass is QOpenGLWidget's.
class GlWindow : public KadrelWidget<QOpenGLWidget>
{
    Q_OBJECT
public:
    using KadrelWidget<QOpenGLWidget>::KadrelWidget;
    ErrorCode load(Vector<JsonKeyValue*>*) override { return ERR_OK; }
    ErrorCode save(Json*, bool) override { return ERR_OK; }
    void connectManager(WidgetManager*) override {}
};

class TestWidgetFactory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void getCreator_data();
    void getCreator();
    void fixedOrder();
    void labelsAndIcons_data();
    void labelsAndIcons();
    void onlyProgramKindsByName();
    void laterRegistrationWinsLookup();
    void createGivesIndependentWindows();
    void baseClasses();
    void windowReceivesBusRequests();

private:
    // Creator that "Dial" resolved to right after its first registration;
    // laterRegistrationWinsLookup compares it with the creator a second registration of the same
    // name yields.
    IWidgetCreator* m_dial = nullptr;
};

// Creators register in an order of their own; two of them are test-only kinds. The ten
// program kinds named here are filled with test windows for this executable only.
void TestWidgetFactory::initTestCase()
{
    WidgetFactory& factory = WidgetFactory::getInstance();
    // Registration is deliberately scrambled against the fixed order, which fixedOrder relies on.
    // Only program kinds have their result checked; the two labelled test-only kinds below are
    // registered without a check.
    QVERIFY(factory.registerWindow<AlphaWindow>("Dial"));
    // Read right after registering, before any other "Dial" registration can replace it.
    m_dial = WidgetFactory::getCreator("Dial");
    factory.registerWindow<BetaWindow>("TestKind", "Test kind");
    QVERIFY(factory.registerWindow<GlWindow>("Graph"));
    QVERIFY(factory.registerWindow<BaseWindow<QQuickWidget>>("Values"));
    QVERIFY(factory.registerWindow<BaseWindow<QTreeView>>("Sensors"));
    factory.registerWindow<AlphaWindow>("Another", "Another kind");
    QVERIFY(factory.registerWindow<BaseWindow<QTreeWidget>>("TAVOBusDevices"));
    QVERIFY(factory.registerWindow<BaseWindow<QWidget>>("Models"));
}

void TestWidgetFactory::getCreator_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("found");
    QTest::newRow("Graph") << "Graph" << true;
    QTest::newRow("test kind") << "TestKind" << true;
    // Lookup is case-sensitive, so a case variant of a registered kind is a miss.
    QTest::newRow("letter case counts") << "graph" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("not registered") << "Horizon" << false;
    // "Container" can never be registered (see onlyProgramKindsByName), so it is always unknown.
    QTest::newRow("container") << "Container" << false;
}

void TestWidgetFactory::getCreator()
{
    QFETCH(QString, kind);
    QFETCH(bool, found);
    if (!found)
        QTest::ignoreMessage(QtDebugMsg, qPrintable("Unknown kadrel widget: " + kind));
    IWidgetCreator* creator = WidgetFactory::getCreator(kind);
    QCOMPARE(creator != nullptr, found);
    if (creator)
        QCOMPARE(creator->getExportName(), kind);
}

// The program's kinds come first in their fixed order, other kinds after them in the
// order they registered.
void TestWidgetFactory::fixedOrder()
{
    QStringList names;
    for (IWidgetCreator* creator : WidgetFactory::creators())
        names << creator->getExportName();
    // Program kinds sort by their index in the fixed table, not by registration: "Dial" registered
    // first but has index 8, so it follows "Values" (6). "TestKind" and "Another" are not in the
    // table and keep their registration order.
    QCOMPARE(names, (QStringList{"Models", "Graph", "Sensors", "TAVOBusDevices", "Values", "Dial",
                                 "TestKind", "Another"}));
}

void TestWidgetFactory::labelsAndIcons_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("label");
    QTest::newRow("Models") << "Models" << "Model selection";
    // "Graph" was registered without a label, so program kinds take their label from the fixed
    // table.
    QTest::newRow("Graph") << "Graph" << "Chart";
    QTest::newRow("Sensors") << "Sensors" << "Available telemetry";
    QTest::newRow("TAVOBusDevices") << "TAVOBusDevices" << "Device Explorer";
    QTest::newRow("Values") << "Values" << "Actual values";
    // A test-only kind's label is the second argument given at registration.
    QTest::newRow("test kind") << "TestKind" << "Test kind";
}

void TestWidgetFactory::labelsAndIcons()
{
    QFETCH(QString, kind);
    QFETCH(QString, label);
    IWidgetCreator* creator = WidgetFactory::getCreator(kind);
    QVERIFY(creator);
    QCOMPARE(creator->getLabel(), label);
    // These two kinds have no icon; "Values" is index 6 in the fixed table, checked directly
    // below.
    if (kind == "Values" || kind == "TestKind")
        QVERIFY(creator->getIcon().isNull());
}

void TestWidgetFactory::onlyProgramKindsByName()
{
    const int before = WidgetFactory::creators().size();
    // A case variant of a program kind and the reserved "Container" are both refused, and a
    // refused registration must not grow the list.
    QVERIFY(!WidgetFactory::getInstance().registerWindow<AlphaWindow>("graph"));
    QVERIFY(!WidgetFactory::getInstance().registerWindow<AlphaWindow>("Container"));
    QCOMPARE(WidgetFactory::creators().size(), before);

    const QStringList all{"Models", "Graph", "Maps", "Sensors", "TAVOBusDevices",
                          "RSS", "Values", "DataTable", "Dial", "Horizon"};
    const QStringList labels{"Model selection", "Chart", "GPS map", "Available telemetry",
                             "Device Explorer", "ZEVI RSS reader", "Actual values",
                             "Data table", "Dial", "Artificial horizon"};
    for (int i = 0; i < all.size(); ++i) {
        // knownKind gives a name's index in the fixed table, and knownLabel maps that index back
        // to the label.
        QCOMPARE(WidgetFactory::knownKind(all[i]), i);
        QCOMPARE(WidgetFactory::knownLabel(i), labels[i]);
    }
    QVERIFY(WidgetFactory::knownIcon(6).isNull());
    QVERIFY(WidgetFactory::knownIcon(9).isNull());
}

// Last in this executable, since it changes the registry for good.
void TestWidgetFactory::laterRegistrationWinsLookup()
{
    const int before = WidgetFactory::creators().size();
    // A second registration of an existing kind succeeds and adds a creator instead of replacing
    // one.
    QVERIFY(WidgetFactory::getInstance().registerWindow<BetaWindow>("Dial"));
    IWidgetCreator* now = WidgetFactory::getCreator("Dial");
    QVERIFY(now != m_dial);
    const QVector<IWidgetCreator*> list = WidgetFactory::creators();
    QCOMPARE(list.size(), before + 1);
    const int first = list.indexOf(m_dial);
    QVERIFY(first >= 0);
    // The newer creator sits right after the older one, and lookup by name returns the newer;
    // value() gives nullptr past the end, so a missing neighbour fails the compare instead of
    // crashing.
    QCOMPARE(list.value(first + 1), now);

    QWidget parent;
    // The window is parented to a stack widget, so it is deleted with it at scope end.
    IZeviLeafWidget* window = now->create(&parent);
    QVERIFY(qobject_cast<BetaWindow*>(window->asQWidget()));
}

void TestWidgetFactory::createGivesIndependentWindows()
{
    IWidgetCreator* creator = WidgetFactory::getCreator("TestKind");
    QWidget parent;
    // Each create call builds a new window from the same creator.
    IZeviLeafWidget* one = creator->create(&parent);
    IZeviLeafWidget* two = creator->create(&parent);
    QVERIFY(one && two);
    QVERIFY(one != two);
    QCOMPARE(one->asQWidget()->parentWidget(), &parent);
    QCOMPARE(two->asQWidget()->parentWidget(), &parent);
    auto* a = qobject_cast<TestWindow*>(one->asQWidget());
    auto* b = qobject_cast<TestWindow*>(two->asQWidget());
    QVERIFY(a && b);
    // State set on one window must not show in the other.
    a->value = 5;
    QCOMPARE(b->value, 0);
    // QPointer becomes null if its widget is destroyed, so this proves deleting one sibling leaves
    // the other alive.
    QPointer<QWidget> guard(b);
    delete a;
    QVERIFY(guard);
}

// Seen through the interfaces, every window is itself as a widget.
void TestWidgetFactory::baseClasses()
{
    QWidget parent;
    const QStringList kinds{"Models", "Graph", "Values", "Sensors", "TAVOBusDevices"};
    const QStringList bases{"QWidget", "QOpenGLWidget", "QQuickWidget", "QTreeView",
                            "QTreeWidget"};
    for (int i = 0; i < kinds.size(); ++i) {
        IZeviLeafWidget* window = WidgetFactory::getCreator(kinds[i])->create(&parent);
        QVERIFY(window);
        QWidget* widget = window->asQWidget();
        const IZeviLeafWidget* constWindow = window;
        // The const overload of asQWidget must return the same widget.
        QCOMPARE(constWindow->asQWidget(), widget);
        QCOMPARE(widget->parentWidget(), &parent);
        QVERIFY(widget->inherits(qPrintable(bases[i])));
        // Casting back from the widget reaches the same interface object, so each window is a
        // single object rather than a wrapper around a widget.
        QCOMPARE(dynamic_cast<IZeviLeafWidget*>(widget), window);
        IKadrelWidget* node = window;
        QCOMPARE(node->asQWidget(), widget);
    }
    // A window class with its own signals sits on the template's Qt base.
    GlWindow gl;
    QCOMPARE(gl.metaObject()->superClass(), &QOpenGLWidget::staticMetaObject);
}

// A window made by the factory hears the bus once it is connected, and talks into it.
void TestWidgetFactory::windowReceivesBusRequests()
{
    WidgetManager manager(nullptr);
    QWidget parent;
    IZeviLeafWidget* made = WidgetFactory::getCreator("TestKind")->create(&parent);
    auto* window = qobject_cast<TestWindow*>(made->asQWidget());
    QVERIFY(window);
    const QVector<TelemetrySensor> sensors;
    // Before connectManager the window receives nothing from the manager.
    manager.sensorsChanged(&sensors);
    QCOMPARE(window->sensorUpdates, 0);

    made->connectManager(&manager);
    manager.sensorsChanged(&sensors);
    QCOMPARE(window->sensorUpdates, 1);
    // The manager passes on the caller's vector by pointer, not a copy.
    QCOMPARE(window->sensors, &sensors);

    // This address is only compared, to tell which pointer reached the window.
    const auto* var = reinterpret_cast<const TelemetryVar*>(quintptr(0x40));
    QWidget elsewhere;
    // While a widget other than this window is active, an add-sensor request does not reach the
    // window.
    manager.setActive(&elsewhere);
    manager.addSensorToActiveWidget(var);
    QCOMPARE(window->added, nullptr);
    manager.setActive(window);
    manager.addSensorToActiveWidget(var);
    QCOMPARE(window->added, var);

    QSignalSpy cursor(&manager, &WidgetManager::mouseOverTimestampRequest);
    // The window's signal goes out through the manager's request, which comes back to the window,
    // so it records the timestamp and flag itself.
    emit window->cursorMoved(1500, true);
    QCOMPARE(cursor.count(), 1);
    QCOMPARE(window->cursor, 1500L);
    QCOMPARE(window->cursorOverride, true);
}

QTEST_MAIN(TestWidgetFactory)
#include "tst_widgetfactory.moc"
