// Joystick detection, selection by GUID, reading and reconnection, on SDL's virtual
// joysticks; and the serial worker turning the selected joystick's axes into channel
// values on the bus (observed by the simulated bus device).

#include <QtTest>

#include "busdevicesim.h"
#include "sdljoystick.h"
#include "serialportwrapper.h"
#include "virtualjoystick.h"
#include "workerfixture.h"

#include <SDL.h>

#include <cmath>

namespace {

// Joysticks the machine itself has (none on a build machine); the virtual ones follow them.
int g_realJoysticks = 0;

JoystickAxisMap axisMap(const QVector<short>& values)
{
    JoystickAxisMap map;
    for (int i = 0; i < values.size(); ++i)
        map.insert(uchar(i), values[i]);
    return map;
}

// Channel values computed independently: 12000 + axis x 4000 / 32767, truncated.
uint16_t expectedChannel(int axis)
{
    return uint16_t(12000 + int(std::trunc(axis * 4000.0 / 32767.0)));
}

// Polls the joystick every 20 ms, as the worker does, until it reports axes or the clock
// passes 8 s.
JoystickAxisMap pollForAxes(SDLJoystick& joystick, const QElapsedTimer& clock)
{
    JoystickAxisMap axes;
    while (axes.isEmpty() && clock.elapsed() < 8000) {
        QTest::qWait(20);
        axes = joystick.processEvent();
    }
    return axes;
}

} // namespace

class TestJoystick : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void nothingReadBeforeAScan();
    void scanWithoutJoystickListsPlaceholder_data();
    void scanWithoutJoystickListsPlaceholder();
    void scanListsJoysticksWithTheirCounts();
    void selectedJoystickIsRead();
    void sameGuidTwice();
    void joystickPluggedInLaterIsFound();
    void unpluggedJoystickIsFoundAgain();
    void unknownGuidSelectsNone();

    void workerSendsAxesAsChannels();
};

void TestJoystick::initTestCase()
{
    // The test holds SDL's joystick subsystem itself, to attach its virtual joysticks.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    QCOMPARE(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    SDL_JoystickEventState(SDL_IGNORE);
    SDL_JoystickUpdate();
    g_realJoysticks = SDL_NumJoysticks();
    if (g_realJoysticks > 0)
        qInfo() << "Joysticks on this machine:" << g_realJoysticks;
}

void TestJoystick::cleanupTestCase()
{
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void TestJoystick::nothingReadBeforeAScan()
{
    VirtualJoystick stick("Early", 2, 0, 0);
    QVERIFY(stick.isValid());
    SDLJoystick joystick;
    QVERIFY(joystick.processEvent().isEmpty());
    QVERIFY(!joystick.hasCurrent());
}

void TestJoystick::scanWithoutJoystickListsPlaceholder_data()
{
    QTest::addColumn<QString>("guid");
    QTest::newRow("selected") << "03000000091200000100000000000000";
    QTest::newRow("none selected") << "";
}

void TestJoystick::scanWithoutJoystickListsPlaceholder()
{
    QFETCH(QString, guid);
    SDLJoystick joystick;
    joystick.setJoystick(guid);
    const JoystickVector list = joystick.scan();
    QCOMPARE(list.size(), g_realJoysticks + 1);
    const Joystick& placeholder = list.last();
    QCOMPARE(placeholder.index, -1);
    QCOMPARE(placeholder.guid, guid);
    QCOMPARE(placeholder.name, QStringLiteral("Not connected (%1)").arg(guid));
    QVERIFY(placeholder.handle == nullptr);
    QCOMPARE(placeholder.numAxes, 0);
    QVERIFY(placeholder.axes.isEmpty());
    QVERIFY(!joystick.hasCurrent());
    QVERIFY(joystick.processEvent().isEmpty());
}

void TestJoystick::scanListsJoysticksWithTheirCounts()
{
    VirtualJoystick first("First stick", 3, 2, 1, 0x1209, 0x0001);
    VirtualJoystick second("Second stick", 6, 0, 0, 0x1209, 0x0002);
    QVERIFY(first.isValid() && second.isValid());
    QVERIFY(first.guid() != second.guid());

    SDLJoystick joystick;
    const JoystickVector list = joystick.scan();
    QCOMPARE(list.size(), g_realJoysticks + 3);

    const Joystick& a = list[g_realJoysticks];
    QCOMPARE(a.index, g_realJoysticks);
    QCOMPARE(a.name, QStringLiteral("First stick"));
    QCOMPARE(a.guid, first.guid());
    QCOMPARE(a.guid.size(), 32);
    QCOMPARE(a.numAxes, 3);
    QCOMPARE(a.numButtons, 2);
    QCOMPARE(a.numHats, 1);
    QVERIFY(a.handle != nullptr);
    QCOMPARE(a.axes, axisMap({0, 0, 0}));
    QCOMPARE(a.buttons, (QMap<unsigned char, unsigned char>{{0, 0}, {1, 0}}));
    QCOMPARE(a.hats, (QMap<unsigned char, unsigned char>{{0, 0}}));

    const Joystick& b = list[g_realJoysticks + 1];
    QCOMPARE(b.index, g_realJoysticks + 1);
    QCOMPARE(b.name, QStringLiteral("Second stick"));
    QCOMPARE(b.guid, second.guid());
    QCOMPARE(b.numAxes, 6);
    QCOMPARE(b.axes.size(), 6);
    QVERIFY(b.buttons.isEmpty() && b.hats.isEmpty());

    // Nothing selected: the placeholder has an empty GUID.
    QCOMPARE(list.last().index, -1);
    QCOMPARE(list.last().guid, QString());
    QVERIFY(!joystick.hasCurrent());

    // Scanning again gives the same list (the handles of the first scan are let go).
    const JoystickVector again = joystick.scan();
    QCOMPARE(again.size(), list.size());
    QCOMPARE(again[g_realJoysticks + 1].guid, second.guid());
}

void TestJoystick::selectedJoystickIsRead()
{
    VirtualJoystick stick("Reader", 4, 2, 1);
    QVERIFY(stick.isValid());
    stick.setAxis(0, -32768);
    stick.setAxis(1, 32767);
    stick.setAxis(2, 1234);
    stick.setButton(1, 1);
    stick.setHat(0, SDL_HAT_LEFTUP);

    SDLJoystick joystick;
    joystick.setJoystick(stick.guid());  // scans first: SDL is not started yet
    QVERIFY(joystick.hasCurrent());
    QCOMPARE(joystick.selectedGuid(), stick.guid());
    // Read once on selection.
    QCOMPARE(joystick.getCurrentAxes(), axisMap({-32768, 32767, 1234, 0}));

    stick.setAxis(3, -5);
    QCOMPARE(joystick.getCurrentAxes(), axisMap({-32768, 32767, 1234, 0}));  // not read yet
    QCOMPARE(joystick.processEvent(), axisMap({-32768, 32767, 1234, -5}));
    QCOMPARE(joystick.getCurrentAxes(), axisMap({-32768, 32767, 1234, -5}));

    // A scan keeps the selection and makes the joystick current again.
    const JoystickVector list = joystick.scan();
    QCOMPARE(list.size(), g_realJoysticks + 1);  // no placeholder: the selection is present
    QVERIFY(joystick.hasCurrent());
    QCOMPARE(joystick.getCurrentAxes(), axisMap({-32768, 32767, 1234, -5}));
}

void TestJoystick::sameGuidTwice()
{
    VirtualJoystick first("Twin", 2, 0, 0, 0x1209, 0x0007);
    VirtualJoystick second("Twin", 2, 0, 0, 0x1209, 0x0007);
    QVERIFY(first.isValid() && second.isValid());
    QCOMPARE(first.guid(), second.guid());
    first.setAxis(0, 100);
    second.setAxis(0, 200);

    SDLJoystick joystick;
    joystick.scan();
    joystick.setJoystick(first.guid());
    QCOMPARE(joystick.processEvent().value(0), short(100));  // selection takes the first

    QCOMPARE(joystick.scan().size(), g_realJoysticks + 2);
    QCOMPARE(joystick.processEvent().value(0), short(200));  // a scan ends on the last
}

void TestJoystick::joystickPluggedInLaterIsFound()
{
    SDLJoystick joystick;
    const QString guid = VirtualJoystick("Later", 3, 0, 0, 0x1209, 0x0042).guid();  // its GUID only
    QVERIFY(!guid.isEmpty());
    joystick.setJoystick(guid);
    QVERIFY(!joystick.hasCurrent());
    QVERIFY(joystick.processEvent().isEmpty());

    VirtualJoystick stick("Later", 3, 0, 0, 0x1209, 0x0042);
    QVERIFY(stick.isValid());
    stick.setAxis(2, 777);
    QElapsedTimer clock;
    clock.start();
    const JoystickAxisMap axes = pollForAxes(joystick, clock);
    QCOMPARE(axes, axisMap({0, 0, 777}));
    QVERIFY(joystick.hasCurrent());
    // Looked for every 4 s: found after the next look, not at once.
    QVERIFY2(clock.elapsed() > 3000 && clock.elapsed() < 6000, qPrintable(QString::number(clock.elapsed())));
}

void TestJoystick::unpluggedJoystickIsFoundAgain()
{
    SDLJoystick joystick;
    QString guid;
    {
        VirtualJoystick stick("Wandering", 2, 0, 0, 0x1209, 0x0043);
        QVERIFY(stick.isValid());
        guid = stick.guid();
        stick.setAxis(0, 5000);
        joystick.setJoystick(guid);
        QCOMPARE(joystick.processEvent(), axisMap({5000, 0}));
    }
    // Unplugged: no axes any more, and no channels from it.
    QVERIFY(joystick.processEvent().isEmpty());
    QVERIFY(!joystick.hasCurrent());

    VirtualJoystick back("Wandering", 2, 0, 0, 0x1209, 0x0043);
    QVERIFY(back.isValid());
    QCOMPARE(back.guid(), guid);
    back.setAxis(1, -6000);
    QElapsedTimer clock;
    clock.start();
    const JoystickAxisMap axes = pollForAxes(joystick, clock);
    QCOMPARE(axes, axisMap({0, -6000}));
}

void TestJoystick::unknownGuidSelectsNone()
{
    VirtualJoystick stick("Present", 2, 0, 0);
    QVERIFY(stick.isValid());
    SDLJoystick joystick;
    joystick.setJoystick(stick.guid());
    QVERIFY(joystick.hasCurrent());
    // The settings dialog's "None" is the GUID text 0.
    joystick.setJoystick(QStringLiteral("0"));
    QVERIFY(!joystick.hasCurrent());
    QVERIFY(joystick.processEvent().isEmpty());
    QCOMPARE(joystick.scan().last().name, QStringLiteral("Not connected (0)"));
}

void TestJoystick::workerSendsAxesAsChannels()
{
    BusDeviceSimulator sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));

    VirtualJoystick stick("Channel stick", 6, 0, 0, 0x1209, 0x0050);
    QVERIFY(stick.isValid());
    const QVector<short> values = {-32768, 32767, 0, 16384, -16384, 100};
    for (int i = 0; i < values.size(); ++i)
        stick.setAxis(i, values[i]);

    qRegisterMetaType<JoystickVector>("JoystickVector");
    qRegisterMetaType<JoystickAxisMap>("JoystickAxisMap");
    WorkerFixture w;
    JoystickVector detected;
    int detections = 0;
    JoystickAxisMap updated;
    w.on(&SerialPortWrapper::detectedJoysticks, [&](const JoystickVector& list) {
        detected = list;
        ++detections;
    });
    w.on(&SerialPortWrapper::joystickUpdated, [&](const JoystickAxisMap& axes) { updated = axes; });
    w.start(sim.portName());

    // No joystick: two neutral channels.
    QTRY_COMPARE_WITH_TIMEOUT(sim.lastChannels(), QVector<uint16_t>({12000, 12000}), 20000);

    QMetaObject::invokeMethod(w.worker, "detectJoysticks", Qt::QueuedConnection);
    QTRY_COMPARE_WITH_TIMEOUT(detections, 1, 20000);
    bool listed = false;
    for (const Joystick& j : detected)
        listed = listed || (j.guid == stick.guid() && j.numAxes == 6 && j.name == QLatin1String("Channel stick"));
    QVERIFY(listed);
    QCOMPARE(detected.last().index, -1);  // nothing selected yet: the placeholder

    QMetaObject::invokeMethod(w.worker, "setJoystick", Qt::QueuedConnection, Q_ARG(QString, stick.guid()));
    QVector<uint16_t> expected;
    for (short v : values)
        expected << expectedChannel(v);
    expected << 12000 << 12000;  // channels 7 and 8 have no axis
    QCOMPARE(expected, QVector<uint16_t>({8000, 16000, 12000, 14000, 10000, 12012, 12000, 12000}));
    QTRY_COMPARE_WITH_TIMEOUT(sim.lastChannels(), expected, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(updated, axisMap(values), 20000);

    QString guid;
    SerialPortWrapper* worker = w.worker;
    QVERIFY(callBlocking(worker, [worker, &guid] { guid = worker->joystickGuid(); }));
    QCOMPARE(guid, stick.guid());

    // The axes follow the stick.
    stick.setAxis(2, -1);
    stick.setAxis(5, 32767);
    expected[2] = 12000;  // -4000 / 32767 truncates to 0
    expected[5] = 16000;
    QTRY_COMPARE_WITH_TIMEOUT(sim.lastChannels(), expected, 20000);

    // Choosing none goes back to two neutral channels.
    QMetaObject::invokeMethod(w.worker, "setJoystick", Qt::QueuedConnection, Q_ARG(QString, QStringLiteral("0")));
    QTRY_COMPARE_WITH_TIMEOUT(sim.lastChannels(), QVector<uint16_t>({12000, 12000}), 20000);

    w.quit();
    QVERIFY(w.wait(5000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    sim.stop();
}

QTEST_MAIN(TestJoystick)
#include "tst_joystick.moc"
