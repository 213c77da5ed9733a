// The recording and playback tool bars: enable rules, the 40 ms playback clock and the
// shared time cursor, step and rate commands, logs of a day or more, and recording live
// telemetry from the simulated bus device and playing it back.

#include <QtTest>

#include "busdevicesim.h"
#include "mainwindowfixture.h"
#include "modalanswerer.h"
#include "serialparameters.h"
#include "serialportwrapper.h"

using namespace Fixture;

namespace {

constexpr long kDay = 24L * 60 * 60 * 1000;

using Cursor = QPair<long, bool>;

QVector<Cursor> cursors(const QSignalSpy& spy)
{
    QVector<Cursor> list;
    for (const QList<QVariant>& args : spy)
        list.append({args.at(0).value<long>(), args.at(1).toBool()});
    return list;
}

QVector<QByteArray> sensorFrames(uint32_t id)
{
    return {
        SimFrames::textFrame(id, 0, "Vario", ""),
        SimFrames::textFrame(id, 1, "Altitude", "m"),
        SimFrames::dataFrame(id, SimFrames::dataValue(1, 1, 0x2064)),
        SimFrames::textFrame(id, 2, "Climb", "m/s"),
        SimFrames::dataFrame(id, SimFrames::dataValue(1, 1, 0x2070) + SimFrames::dataValue(2, 0, 0xA5)),
    };
}

} // namespace

class TestPlayback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void initialState();
    void loadedLogEnablesPlayback();
    void tickStep_data();
    void tickStep();
    void tickCrossingSecond();
    void playbackFollowsWallClock();
    void stepCommands();
    void rateCommands_data();
    void rateCommands();
    void endOfLogStops();
    void lateTickShowsTheEnd();
    void stopPlaybackKeepsPosition();
    void cursorFromWindows();
    void dayLongLogPlaysToItsEnd();
    void recordingStates();
    void closeLogFile();
    void liveRecordingPlaysBack();

private:
    void load(long lengthMs);

    MainWindow* m_window = nullptr;
    Controls* m_c = nullptr;
    ModalAnswerer* m_answerer = nullptr;
};

void TestPlayback::initTestCase()
{
    QVERIFY(setUp());
}

void TestPlayback::init()
{
    m_answerer = new ModalAnswerer;
    m_window = new MainWindow;
    QVERIFY(m_window->isInitialised());
    m_window->show();
    m_c = new Controls(m_window);
    QVERIFY(m_c->complete());
}

void TestPlayback::cleanup()
{
    delete m_c;
    delete m_window;
    delete m_answerer;
}

void TestPlayback::load(long lengthMs)
{
    m_window->telemetry()->setDataPackage(packageOfLength(lengthMs));
}

void TestPlayback::initialState()
{
    QVERIFY(m_c->record->isEnabled());
    QVERIFY(!m_c->pause->isEnabled());
    QVERIFY(!m_c->stopRecord->isEnabled());
    QVERIFY(!m_c->playbar->isEnabled());
    QCOMPARE(m_c->playbar->windowTitle(), QStringLiteral("Telemetry playback controls"));
    QCOMPARE(m_c->recordbar->windowTitle(), QStringLiteral("Telemetry recording controls"));
    QVERIFY(m_c->play->isCheckable());
    QVERIFY(!m_c->stopPlay->isEnabled());
    QCOMPARE(m_c->rate->value(), 1.0);
    QCOMPARE(m_c->rate->minimum(), 0.1);
    QCOMPARE(m_c->rate->maximum(), 50.0);
    QCOMPARE(m_c->rate->decimals(), 1);
    QCOMPARE(m_c->rate->suffix(), QStringLiteral("x"));
    QCOMPARE(m_c->time->displayFormat(), QStringLiteral("hh:mm:ss"));
    QCOMPARE(m_c->timer->interval(), 40);
    QVERIFY(!m_c->timer->isSingleShot());
    for (const char* name : {"actionPlay_Pause", "actionStop", "actionNext_Step", "actionPrevious_Step",
                             "actionIncrease_Rate", "actionDecrease_Rate", "actionReset_Rate", "actionExport_log_file"})
        QVERIFY2(!action(m_window, name)->isEnabled(), name);
    QVERIFY(action(m_window, "actionStartRecord")->isEnabled());
}

void TestPlayback::loadedLogEnablesPlayback()
{
    QSignalSpy spy(m_window->manager(), &WidgetManager::mouseOverTimestampRequest);
    load(12500);
    QVERIFY(m_c->playbar->isEnabled());
    for (const char* name : {"actionPlay_Pause", "actionStop", "actionNext_Step", "actionPrevious_Step",
                             "actionIncrease_Rate", "actionDecrease_Rate", "actionReset_Rate"})
        QVERIFY2(action(m_window, name)->isEnabled(), name);
    QVERIFY(action(m_window, "actionExport_log_file")->isEnabled());
    QCOMPARE(m_c->slider->maximum(), 12);
    QCOMPARE(m_c->time->maximumTime(), QTime(0, 0, 12, 500));
    QCOMPARE(m_c->timeMs(), 0);
    QVERIFY(!spy.isEmpty());
    QCOMPARE(cursors(spy).last(), Cursor(-1, false)); // the reset shows no cursor
}

void TestPlayback::tickStep_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("step");
    QTest::newRow("1.0") << 1.0 << 40;
    QTest::newRow("0.1") << 0.1 << 4;
    QTest::newRow("1.5") << 1.5 << 60;
    QTest::newRow("0.3") << 0.3 << 12;
    QTest::newRow("50.0") << 50.0 << 2000;
}

void TestPlayback::tickStep()
{
    QFETCH(double, rate);
    QFETCH(int, step);
    load(60000);
    m_c->rate->setValue(rate);
    QSignalSpy spy(m_window->manager(), &WidgetManager::mouseOverTimestampRequest);
    m_window->playTimerTick();
    QCOMPARE(m_c->timeMs(), step);
    QCOMPARE(cursors(spy).last(), Cursor(step, true));
    m_window->playTimerTick();
    QCOMPARE(m_c->timeMs(), 2 * step);

    // 25 ticks at rate 1.0 make one second.
    if (step == 40) {
        for (int i = 2; i < 25; ++i)
            m_window->playTimerTick();
        QCOMPARE(m_c->timeMs(), 1000);
        QCOMPARE(m_c->slider->value(), 1);
    }
}

// At rate 1.0 the position moves as fast as the wall clock, also when the window was
// too busy for the clock's ticks for a while.
void TestPlayback::playbackFollowsWallClock()
{
    load(60000);
    QElapsedTimer clock;
    clock.start();
    // When the clock's ticks came: the position is measured against the last one, which a
    // loaded machine may deliver late.
    qint64 lastTick = -1;
    qint64 busyEnd = -1;
    QObject context;
    connect(m_c->timer, &QTimer::timeout, &context, [&] { lastTick = clock.elapsed(); });
    action(m_window, "actionPlay_Pause")->trigger();
    QVERIFY(m_c->timer->isActive());
    QTimer::singleShot(100, &context, [&] {
        QThread::msleep(600);
        busyEnd = clock.elapsed();
    });
    QTRY_VERIFY_WITH_TIMEOUT(busyEnd > 0 && lastTick > busyEnd + 200, 20000);
    action(m_window, "actionPlay_Pause")->trigger();
    const qint64 elapsed = clock.elapsed();
    QVERIFY(!m_c->timer->isActive());
    const qint64 position = m_c->timeMs();
    QVERIFY2(position <= elapsed && position >= lastTick - 200,
             qPrintable(QStringLiteral("position %1 at a tick after %2 ms").arg(position).arg(lastTick)));
}

void TestPlayback::tickCrossingSecond()
{
    load(60000);
    m_c->rate->setValue(1.5);
    m_window->manager()->mouseOverTimestampMoved(960, true);
    QCOMPARE(m_c->timeMs(), 960);
    QCOMPARE(m_c->slider->value(), 0);
    QSignalSpy spy(m_window->manager(), &WidgetManager::mouseOverTimestampRequest);
    m_window->playTimerTick();
    // The slider moves to 1: the windows see the whole second first, then 1.020 s, where
    // the time field ends.
    const QVector<Cursor> seen = cursors(spy);
    QVERIFY(seen.size() >= 2);
    QCOMPARE(seen.first(), Cursor(1000, true));
    for (int i = 1; i < seen.size(); ++i)
        QCOMPARE(seen.at(i), Cursor(1020, true));
    QCOMPARE(m_c->timeMs(), 1020);
    QCOMPARE(m_c->slider->value(), 1);
}

void TestPlayback::stepCommands()
{
    load(12500);
    m_c->slider->setValue(5);
    QCOMPARE(m_c->timeMs(), 5000);
    action(m_window, "actionNext_Step")->trigger();
    QCOMPARE(m_c->slider->value(), 12);
    QCOMPARE(m_c->timeMs(), 12000);
    QVERIFY(m_c->stopPlay->isEnabled());
    m_c->slider->setValue(4);
    action(m_window, "actionPrevious_Step")->trigger();
    QCOMPARE(m_c->slider->value(), 0);
    QCOMPARE(m_c->timeMs(), 0);
}

void TestPlayback::rateCommands_data()
{
    QTest::addColumn<double>("before");
    QTest::addColumn<QString>("command");
    QTest::addColumn<double>("after");
    QTest::newRow("decrease 1.5") << 1.5 << "actionDecrease_Rate" << 0.1;
    QTest::newRow("decrease 7.9") << 7.9 << "actionDecrease_Rate" << 6.0;
    QTest::newRow("increase 0.5") << 0.5 << "actionIncrease_Rate" << 1.0;
    QTest::newRow("increase 50") << 50.0 << "actionIncrease_Rate" << 50.0;
    QTest::newRow("reset 12.3") << 12.3 << "actionReset_Rate" << 1.0;
}

void TestPlayback::rateCommands()
{
    QFETCH(double, before);
    QFETCH(QString, command);
    QFETCH(double, after);
    load(5000);
    m_c->rate->setValue(before);
    action(m_window, command)->trigger();
    QCOMPARE(m_c->rate->value(), after);
}

void TestPlayback::endOfLogStops()
{
    load(1000);
    m_window->manager()->mouseOverTimestampMoved(960, true);
    action(m_window, "actionPlay_Pause")->trigger();
    QVERIFY(m_c->play->isChecked());
    QVERIFY(m_c->timer->isActive());
    QSignalSpy spy(m_window->manager(), &WidgetManager::mouseOverTimestampRequest);
    m_window->playTimerTick(); // 1000 is the log's length: the end
    QVERIFY(!m_c->timer->isActive());
    QVERIFY(!m_c->play->isChecked());
    QVERIFY(!m_c->stopPlay->isEnabled());
    QCOMPARE(cursors(spy), QVector<Cursor>({Cursor(-1, false)}));
    QCOMPARE(m_c->timeMs(), 960); // keeps its last value

    // Play again: the next tick is past the end once more, so it stops at once.
    m_c->play->click();
    QVERIFY(m_c->timer->isActive());
    m_window->playTimerTick();
    QVERIFY(!m_c->timer->isActive());
    QCOMPARE(m_c->timeMs(), 960);
}

// A tick that came late by several periods and runs past the end shows the last step
// before the end first, as ticks on time would have.
void TestPlayback::lateTickShowsTheEnd()
{
    load(1000);
    m_window->manager()->mouseOverTimestampMoved(800, true);
    action(m_window, "actionPlay_Pause")->trigger();
    QSignalSpy spy(m_window->manager(), &WidgetManager::mouseOverTimestampRequest);
    m_window->playTimerTick(6); // 800 + 240 is past the end
    QVERIFY(!m_c->timer->isActive());
    const QVector<Cursor> seen = cursors(spy);
    QVERIFY(seen.size() >= 2);
    QCOMPARE(seen.last(), Cursor(-1, false));
    QCOMPARE(seen.at(seen.size() - 2), Cursor(960, true));
    QCOMPARE(m_c->timeMs(), 960);
}

void TestPlayback::stopPlaybackKeepsPosition()
{
    load(10000);
    m_c->play->click();
    for (int i = 0; i < 50; ++i)
        m_window->playTimerTick();
    QCOMPARE(m_c->timeMs(), 2000);
    QSignalSpy spy(m_window->manager(), &WidgetManager::mouseOverTimestampRequest);
    action(m_window, "actionStop")->trigger();
    QCOMPARE(cursors(spy), QVector<Cursor>({Cursor(-1, false)}));
    QVERIFY(!m_c->timer->isActive());
    QVERIFY(!m_c->play->isChecked());
    QVERIFY(!m_c->stopPlay->isEnabled());
    QCOMPARE(m_c->timeMs(), 2000);
}

void TestPlayback::cursorFromWindows()
{
    WidgetManager* bus = m_window->manager();
    bus->mouseOverTimestampMoved(3000, true); // toolbar disabled: ignored
    QCOMPARE(m_c->timeMs(), 0);
    load(10000);
    bus->mouseOverTimestampMoved(3250, false); // a hover does not move the clock
    QCOMPARE(m_c->timeMs(), 0);
    bus->mouseOverTimestampMoved(3250, true); // a click does
    QCOMPARE(m_c->timeMs(), 3250);
    QCOMPARE(m_c->slider->value(), 3);
    bus->mouseOverTimestampMoved(-1, true);
    QCOMPARE(m_c->timeMs(), 3250);
    bus->mouseOverTimestampMoved(kDay + 5, true); // no time of day, past the log
    QCOMPARE(m_c->timeMs(), 3250);
    bus->mouseOverTimestampMoved(20000, true); // past the log's end: the field's maximum
    QCOMPARE(m_c->timeMs(), 10000);
}

void TestPlayback::dayLongLogPlaysToItsEnd()
{
    // A log of a day and five seconds plays through midnight to its end, like any other.
    const long length = kDay + 5000;
    load(length);
    QCOMPARE(m_c->slider->maximum(), int(length / 1000));
    m_c->slider->setValue(int(kDay / 1000) - 2); // 23:59:58
    QCOMPARE(m_c->time->time(), QTime(23, 59, 58));
    m_c->rate->setValue(50.0);
    m_c->play->click();
    QSignalSpy spy(m_window->manager(), &WidgetManager::mouseOverTimestampRequest);
    for (int i = 0; i < 10 && m_c->timer->isActive(); ++i)
        m_window->playTimerTick();
    QVERIFY(!m_c->timer->isActive());

    QVector<long> positions;
    for (const Cursor& cursor : cursors(spy)) {
        if (cursor.first >= 0) {
            QVERIFY(cursor.second);
            positions.append(cursor.first);
        }
    }
    QVERIFY(!positions.isEmpty());
    QCOMPARE(positions.first(), kDay);
    QVERIFY(std::is_sorted(positions.begin(), positions.end())); // never back to the start
    QCOMPARE(positions.last(), kDay + 4000);
    QCOMPARE(cursors(spy).last(), Cursor(-1, false));
    QCOMPARE(m_c->slider->value(), int((kDay + 4000) / 1000));
    QCOMPARE(m_c->time->time(), QTime(0, 0, 4)); // the second day's time

    // Windows may set the cursor anywhere in the log, also on its second day.
    m_window->manager()->mouseOverTimestampMoved(kDay + 2500, true);
    QCOMPARE(m_c->time->time(), QTime(0, 0, 2, 500));
    QCOMPARE(m_c->slider->value(), int((kDay + 2500) / 1000));
    m_window->manager()->mouseOverTimestampMoved(1500, true);
    QCOMPARE(m_c->time->time(), QTime(0, 0, 1, 500));
    QCOMPARE(m_c->slider->value(), 1);
}

void TestPlayback::recordingStates()
{
    load(8000);
    QVERIFY(m_c->playbar->isEnabled());
    QSignalSpy spy(m_window->manager(), &WidgetManager::mouseOverTimestampRequest);
    action(m_window, "actionStartRecord")->trigger();
    QVERIFY(!m_c->record->isEnabled());
    QVERIFY(!action(m_window, "actionStartRecord")->isEnabled());
    QVERIFY(m_c->pause->isEnabled());
    QVERIFY(m_c->stopRecord->isEnabled());
    QVERIFY(!m_c->playbar->isEnabled());
    QVERIFY(!action(m_window, "actionPlay_Pause")->isEnabled());
    QCOMPARE(cursors(spy).last(), Cursor(-1, false));
    QVERIFY(m_window->telemetry()->getPackage()->isTelemetryLogging());

    m_c->pause->click();
    QVERIFY(m_c->record->isEnabled());
    QVERIFY(!m_c->pause->isEnabled());
    QVERIFY(m_c->stopRecord->isEnabled()); // a paused recording can still be stopped
    QVERIFY(!m_window->telemetry()->getPackage()->isTelemetryLogging());

    m_c->record->click();
    m_c->stopRecord->click();
    QVERIFY(m_c->record->isEnabled());
    QVERIFY(!m_c->pause->isEnabled());
    QVERIFY(!m_c->stopRecord->isEnabled());
    // Nothing arrived while recording: the new log is empty and offers no playback.
    QVERIFY(m_window->telemetry()->getPackage()->isEmpty());
    QVERIFY(!m_c->playbar->isEnabled());
    QCOMPARE(m_answerer->titles(), QStringList());
}

void TestPlayback::closeLogFile()
{
    load(8000);
    m_window->manager()->mouseOverTimestampMoved(4000, true);
    action(m_window, "actionClose_log_file")->trigger();
    QVERIFY(m_window->telemetry()->getPackage()->isEmpty());
    QVERIFY(!m_c->playbar->isEnabled());
    QCOMPARE(m_c->timeMs(), 0);
    QVERIFY(m_c->record->isEnabled());
    QVERIFY(!m_c->stopRecord->isEnabled());
}

void TestPlayback::liveRecordingPlaysBack()
{
    const uint32_t id = 0x0001A401;
    BusDeviceSimulator sim;
    BusDeviceSimulator::Identity me;
    me.id = id;
    sim.setIdentity(me);
    sim.setTelemetryFrames(sensorFrames(id));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));

    SerialPortWrapper* worker = serialWorker();
    QVERIFY(worker);
    Config::setSerialPort(sim.portName());
    QTRY_VERIFY_WITH_TIMEOUT(worker->parameters()->isOpen(), 10000);

    // Record until the altitude has samples over a second and a half.
    m_c->record->click();
    const TelemetryDataPackage* package = m_window->telemetry()->getPackage();
    auto recorded = [package]() -> long {
        const TelemetrySensor* sensor = package->getConstSensor(id);
        const TelemetryVar* altitude = sensor ? sensor->getConstVar(1) : nullptr;
        if (!altitude || altitude->getConstItems()->isEmpty())
            return -1;
        return altitude->getConstItems()->last().getTimestamp();
    };
    QTRY_VERIFY_WITH_TIMEOUT(recorded() >= 1500, 30000);
    m_c->stopRecord->click();
    Config::setSerialPort(QString());
    QTRY_VERIFY(!worker->parameters()->isOpen());

    const long length = package->getMaxTimestamp();
    QVERIFY2(length >= 1500, qPrintable(QString::number(length)));
    QVERIFY(m_c->playbar->isEnabled());
    QCOMPARE(m_c->slider->maximum(), int(length / 1000));

    // Play it back with the real clock: the cursor walks the log in 40 ms steps and
    // disappears at the end.
    QSignalSpy spy(m_window->manager(), &WidgetManager::mouseOverTimestampRequest);
    QElapsedTimer clock;
    clock.start();
    action(m_window, "actionPlay_Pause")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!m_c->timer->isActive(), int(length) + 10000);
    QVERIFY(clock.elapsed() >= length * 8 / 10); // rate 1: about as long as the log

    const QVector<Cursor> seen = cursors(spy);
    QCOMPARE(seen.last(), Cursor(-1, false));
    long previous = 0;
    long last = 0;
    for (int i = 0; i + 1 < seen.size(); ++i) {
        QVERIFY(seen.at(i).second);
        const long t = seen.at(i).first;
        // Each step is 40 ms, or a few of them when a tick came late; a new second shows
        // its whole second first.
        QVERIFY2(t == previous || (t > previous && (t - previous) % 40 == 0) || t % 1000 == 0
                     || (t - previous < 40 && previous % 1000 == 0),
                 qPrintable(QStringLiteral("%1 after %2").arg(t).arg(previous)));
        previous = t;
        last = qMax(last, t);
    }
    QVERIFY(last < length && last >= length - 40);
    QCOMPARE(m_c->slider->value(), int(last / 1000));
    QCOMPARE(long(m_c->timeMs()), last);
}

QTEST_MAIN(TestPlayback)
#include "tst_playback.moc"
