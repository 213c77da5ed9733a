/*
 * Checks WidgetManager, the hub between the main window and its child windows. Each slot must
 * re-emit exactly one request signal with the same arguments; relay finds the signals through the
 * meta-object and counts every emission to prove it. Device records pass by reference. The manager
 * also keeps an ordered list of registered widgets plus one active widget, and it must forget
 * widgets that are deleted or removed. Tests that depend on keyboard focus first show a real
 * top-level window and make it active.
 */
#include <QtTest>

#include <QLineEdit>
#include <QPointer>

#include <cstring>

#include "telemetrydata.h"
#include "widgetmanager.h"

// These declarations let the pointer types ride in QVariant; initTestCase registers them at run
// time as well, so string-based QSignalSpy and invokeMethod can resolve them by name.
Q_DECLARE_METATYPE(const QVector<TelemetrySensor>*)
Q_DECLARE_METATYPE(const TelemetryVar*)

struct Device;

namespace {

// Arguments compare by value: texts as texts, everything else (integers, pointers, the
// sensor key) byte for byte.
bool sameArgument(const QVariant& a, const QVariant& b)
{
    // Differing types never match: a QVariant holding long 12345 is not equal to one holding int
    // 12345.
    if (a.userType() != b.userType())
        return false;
    // A QString's bytes hold a pointer to shared data, so texts must compare by content.
    if (a.userType() == QMetaType::QString)
        return a.toString() == b.toString();
    // For pointer types this compares the addresses themselves.
    return std::memcmp(a.constData(), b.constData(), size_t(QMetaType::sizeOf(a.userType()))) == 0;
}

// Shows the window and makes it the application's active window (no window manager runs
// on the test display).
void showActive(QWidget* top)
{
    top->show();
    QVERIFY(QTest::qWaitForWindowExposed(top));
    QApplication::setActiveWindow(top);
    // Activation arrives through events, so the check polls until it takes effect.
    QTRY_COMPARE(QApplication::activeWindow(), top);
}

} // namespace

// Counts emissions of any signal, whatever its arguments.
class Counter : public QObject
{
    Q_OBJECT
public:
    int hits = 0;
public slots:
    // Takes no arguments, and a connection may drop a signal's arguments, so this one slot can
    // count any signal.
    void hit() { ++hits; }
};

class TestWidgetManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void relay_data();
    void relay();
    void deviceRelays();
    void telemetry();
    void firstWindowBecomesActive();
    void setActiveUnregistered();
    void setActiveRegisteredTakesFocus();
    void deletedWindowIsNeverActive();
    void deletedWindowLeavesList();
    void removeWidget();
    void storedProperties();
};

void TestWidgetManager::initTestCase()
{
    // The names must match the parameter type names the signals and slots use, since invokeMethod
    // and QSignalSpy look types up by these strings.
    qRegisterMetaType<const QVector<TelemetrySensor>*>("const QVector<TelemetrySensor>*");
    qRegisterMetaType<const TelemetryVar*>("const TelemetryVar*");
    qRegisterMetaType<TelemetrySimplePair>("TelemetrySimplePair");
}

void TestWidgetManager::relay_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QVariantList>("expected");

    // Static so its address stays valid after this function returns, when relay uses it.
    static const QVector<TelemetrySensor> sensors;
    const auto* sensorList = &sensors;
    const auto* var = reinterpret_cast<const TelemetryVar*>(quintptr(0x1230));
    const TelemetrySimplePair pair{0x00A40001u, 3};

    auto row = [](const char* name, const char* slot, const char* signal,
                  const QVariantList& args, const QVariantList& expected) {
        QTest::newRow(name) << QByteArray(slot) << QByteArray(signal) << args << expected;
    };
    row("sensorsReset", "sensorsReset", "resetSensorsRequest", {}, {});
    row("addSensorToActiveWidget", "addSensorToActiveWidget", "addSensorRequest",
        {QVariant::fromValue(var)}, {QVariant::fromValue(var)});
    row("logStatusChanged on", "logStatusChanged", "setLogStatusRequest", {true}, {true});
    row("logStatusChanged off", "logStatusChanged", "setLogStatusRequest", {false}, {false});
    row("loggingStopped", "loggingStopped", "setLoggingStoppedRequest", {true}, {true});
    row("sensorsCleared", "sensorsCleared", "clearSensorsRequest", {}, {});
    row("sensorsChanged", "sensorsChanged", "updateSensorsRequest",
        {QVariant::fromValue(sensorList)}, {QVariant::fromValue(sensorList)});
    row("valueAdded", "valueAdded", "valueAddedRequest", {QVariant::fromValue(sensorList)},
        {QVariant::fromValue(sensorList)});
    row("focusUpdated", "focusUpdated", "focusUpdateRequest", {}, {});
    // The L suffix makes the QVariant hold long, so sameArgument's type check matches the recorded
    // argument.
    row("cursor hover", "mouseOverTimestampMoved", "mouseOverTimestampRequest",
        {QVariant::fromValue(12345L), false}, {QVariant::fromValue(12345L), false});
    row("no cursor", "mouseOverTimestampMoved", "mouseOverTimestampRequest",
        {QVariant::fromValue(-1L), true}, {QVariant::fromValue(-1L), true});
    row("logFileLoaded", "logFileLoaded", "logFileLoadedRequest", {}, {});
    // The one-argument slot forwards to the shared two-argument request with 0 as the second
    // argument: 7 becomes (7, 0).
    row("modelActivated", "modelActivated", "switchToModelFolderRequest", {7}, {7, 0});
    row("modelFolderActivated", "modelFolderActivated", "switchToModelFolderRequest", {7, 42},
        {7, 42});
    row("modelFolderDeleted", "modelFolderDeleted", "modelFolderDeletedRequest", {3, 5, 9},
        {3, 5, 9});
    row("GPSExport", "GPSExport", "GPSExportRequested", {}, {});
    row("unitChanged", "unitChanged", "changeUnitRequest",
        {QVariant::fromValue(pair), QString("ft")}, {QVariant::fromValue(pair), QString("ft")});
    row("cut before", "removeTelemetryBeforeTimestamp", "removeTelemetryBeforeTimestampRequest",
        {QVariant::fromValue(2500L)}, {QVariant::fromValue(2500L)});
    row("cut after", "removeTelemetryAfterTimestamp", "removeTelemetryAfterTimestampRequest",
        {QVariant::fromValue(7000L)}, {QVariant::fromValue(7000L)});
}

// Every slot re-emits its request at once with the same arguments, and nothing else.
void TestWidgetManager::relay()
{
    QFETCH(QByteArray, slot);
    QFETCH(QByteArray, signal);
    QFETCH(QVariantList, arguments);
    QFETCH(QVariantList, expected);

    WidgetManager manager(nullptr);
    const QMetaObject* meta = manager.metaObject();
    QList<Counter*> counters;
    QScopedPointer<QSignalSpy> spy;
    int target = -1;
    // Starting at methodOffset skips QObject's own signals such as destroyed, which would spoil
    // the counts.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        // One counter per signal, parented to the manager so they are deleted with it.
        counters.append(new Counter);
        counters.last()->setParent(&manager);
        connect(&manager, method, counters.last(),
                counters.last()->metaObject()->method(
                    counters.last()->metaObject()->indexOfSlot("hit()")));
        if (method.name() == signal) {
            target = counters.size() - 1;
            // The "2" prefix is the code the SIGNAL() macro adds, which the string form of
            // QSignalSpy expects.
            spy.reset(new QSignalSpy(&manager, ("2" + method.methodSignature()).constData()));
        }
    }
    QVERIFY2(target >= 0, signal.constData());

    // Three entries fit the longest row; unused ones stay default-constructed and are ignored.
    QGenericArgument args[3];
    for (int i = 0; i < arguments.size(); ++i)
        args[i] = QGenericArgument(arguments[i].typeName(), arguments[i].constData());
    // A direct call makes the slot emit before invokeMethod returns, so counts can be read at
    // once.
    QVERIFY(QMetaObject::invokeMethod(&manager, slot.constData(), Qt::DirectConnection, args[0],
                                      args[1], args[2]));

    // Exactly the matching signal fired once, and no other signal fired.
    for (int i = 0; i < counters.size(); ++i)
        QCOMPARE(counters[i]->hits, i == target ? 1 : 0);
    QCOMPARE(spy->count(), 1);
    const QVariantList got = spy->takeFirst();
    QCOMPARE(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i)
        QVERIFY2(sameArgument(got[i], expected[i]), qPrintable(QString::number(i)));
}

// The device records are passed on by reference, untouched.
void TestWidgetManager::deviceRelays()
{
    WidgetManager manager(nullptr);
    // Device is an incomplete type here, so the references point into zeroed static storage and
    // the test only compares addresses.
    alignas(16) static char storage[512] = {};
    const auto& device = *reinterpret_cast<const Device*>(storage);
    const auto& devices = *reinterpret_cast<const Vector<Device>*>(storage + 256);

    const void* seenDevice = nullptr;
    int seenCode = -1;
    connect(&manager, &WidgetManager::activateDeviceRequest, this,
            [&](const Device& d, int code) {
                seenDevice = &d;
                seenCode = code;
            });
    const void* seenList = nullptr;
    connect(&manager, &WidgetManager::deviceAddedRequest, this,
            [&](const Vector<Device>& list) { seenList = &list; });

    manager.deviceActivated(device, 1);
    // The same address arriving in the lambda proves the record was passed by reference, not
    // copied.
    QCOMPARE(seenDevice, static_cast<const void*>(&device));
    QCOMPARE(seenCode, 1);
    manager.deviceAdded(devices);
    QCOMPARE(seenList, static_cast<const void*>(&devices));

    // The main window and the device tree connect by name.
    QVERIFY(manager.metaObject()->indexOfSignal("deviceAddedRequest(Vector<Device>)") >= 0);
    QVERIFY(manager.metaObject()->indexOfSlot("deviceAdded(Vector<Device>)") >= 0);
    QVERIFY(manager.metaObject()->indexOfSignal("activateDeviceRequest(Device,int)") >= 0);
    QVERIFY(manager.metaObject()->indexOfSlot("deviceActivated(Device,int)") >= 0);
}

void TestWidgetManager::telemetry()
{
    TelemetryData data;
    WidgetManager manager(&data);
    // The manager hands back the telemetry pointer given at construction.
    QCOMPARE(manager.getTelemetry(), &data);
}

void TestWidgetManager::firstWindowBecomesActive()
{
    WidgetManager manager(nullptr);
    QSignalSpy focus(&manager, &WidgetManager::focusUpdateRequest);
    QWidget first;
    QWidget second;
    QCOMPARE(manager.getActiveWidget(), nullptr);
    // The first widget added becomes active while none is; later ones do not take over.
    manager.addWidget(&first);
    QCOMPARE(manager.getActiveWidget(), &first);
    manager.addWidget(&second);
    QCOMPARE(manager.getActiveWidget(), &first);
    // Adding widgets never emits the focus request.
    QCOMPARE(focus.count(), 0);
    // The list keeps insertion order.
    QCOMPARE(manager.getWidgets(), (QList<QWidget*>{&first, &second}));
}

// An unregistered widget becomes active without taking the keyboard focus.
void TestWidgetManager::setActiveUnregistered()
{
    WidgetManager manager(nullptr);
    QSignalSpy focus(&manager, &WidgetManager::focusUpdateRequest);
    QWidget top;
    auto* edit = new QLineEdit(&top);
    auto* other = new QLineEdit(&top);
    showActive(&top);
    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);

    // An unregistered widget can still become active, and each change emits one focus request.
    manager.setActive(other);
    QCOMPARE(manager.getActiveWidget(), other);
    QCOMPARE(focus.count(), 1);
    // Keyboard focus stays where it was, because the widget was never added.
    QCOMPARE(QApplication::focusWidget(), edit);

    // A null argument is ignored: the active widget stays and no focus request is emitted.
    manager.setActive(nullptr);
    QCOMPARE(manager.getActiveWidget(), other);
    QCOMPARE(focus.count(), 1);
}

void TestWidgetManager::setActiveRegisteredTakesFocus()
{
    WidgetManager manager(nullptr);
    QSignalSpy focus(&manager, &WidgetManager::focusUpdateRequest);
    QWidget top;
    auto* edit = new QLineEdit(&top);
    auto* other = new QLineEdit(&top);
    showActive(&top);
    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);

    manager.addWidget(edit);
    manager.addWidget(other);
    manager.setActive(other);
    QCOMPARE(manager.getActiveWidget(), other);
    QCOMPARE(focus.count(), 1);
    // Focus moves through events, so the check polls.
    QTRY_COMPARE(QApplication::focusWidget(), other);
}

void TestWidgetManager::deletedWindowIsNeverActive()
{
    WidgetManager manager(nullptr);
    auto* window = new QWidget;
    manager.addWidget(window);
    manager.setActive(window);
    QCOMPARE(manager.getActiveWidget(), window);
    window->deleteLater();
    // Runs the pending deleteLater right away; the manager must then report no active widget.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(manager.getActiveWidget(), nullptr);
}

// A deleted window drops out of the list: it can neither be mistaken for a new window at
// the same address nor keep a later first window from becoming active.
void TestWidgetManager::deletedWindowLeavesList()
{
    WidgetManager manager(nullptr);
    auto* old = new QWidget;
    QWidget kept;
    manager.addWidget(old);
    // Deleting the widget outright must remove it from the list and clear the active pointer.
    delete old;
    QVERIFY(manager.getWidgets().isEmpty());
    QCOMPARE(manager.getActiveWidget(), nullptr);

    manager.addWidget(&kept);
    // With the list empty again, the next added widget becomes active as if it were the first.
    QCOMPARE(manager.getActiveWidget(), &kept);
    QWidget another;
    // Making an unregistered widget active does not add it to the list.
    manager.setActive(&another);
    QCOMPARE(manager.getActiveWidget(), &another);
    QCOMPARE(manager.getWidgets(), QList<QWidget*>{&kept});
}

void TestWidgetManager::removeWidget()
{
    WidgetManager manager(nullptr);
    QWidget a;
    QWidget b;
    manager.addWidget(&a);
    manager.addWidget(&b);
    // Adding a widget twice is allowed, yet removeWidget drops every entry for it, leaving only b.
    manager.addWidget(&a);
    manager.removeWidget(&a);
    QCOMPARE(manager.getWidgets(), QList<QWidget*>{&b});
    // a was active as the first added, so removing it leaves no active widget.
    QCOMPARE(manager.getActiveWidget(), nullptr);
    manager.setActive(&b);
    // Removing a widget that is not listed leaves the active widget alone.
    manager.removeWidget(&a);
    QCOMPARE(manager.getActiveWidget(), &b);
}

void TestWidgetManager::storedProperties()
{
    WidgetManager manager(nullptr);
    QVERIFY(!manager.hasStoredWidgetProperties());
    manager.setStoredWidgetProperties("{\"Type\":\"Container\"}");
    QVERIFY(manager.hasStoredWidgetProperties());
    QByteArray copy = manager.getStoredWidgetProperties();
    // Writing to the returned array detaches it from the stored one, so the stored properties stay
    // unchanged.
    copy[0] = 'X';
    QCOMPARE(manager.getStoredWidgetProperties(), QByteArray("{\"Type\":\"Container\"}"));
    // An empty array counts as having no stored properties.
    manager.setStoredWidgetProperties(QByteArray());
    QVERIFY(!manager.hasStoredWidgetProperties());
}

QTEST_MAIN(TestWidgetManager)
#include "tst_widgetmanager.moc"
