// A bus device window open when the USB adapter is pulled out: it closes with one box that
// says why, the device is shown disconnected and the progress ends. Each test has a device
// of its own: the pull takes it away.

#include <QtTest>

#include <QProgressBar>
#include <QStatusBar>

#include <algorithm>

#include "buswindowfixture.h"

using namespace BusFixture;

class TestTavoBusUnplug : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_f.setUp(false)); }
    void init()
    {
        QVERIFY(m_f.startDevice());
        m_f.beginTest();
    }
    void cleanup()
    {
        m_f.endTest();
        QVERIFY(m_f.stopDevice());
    }

    void pulledAdapterClosesTheWindow_data();
    void pulledAdapterClosesTheWindow();

private:
    BusWindows m_f;
};

void TestTavoBusUnplug::pulledAdapterClosesTheWindow_data()
{
    QTest::addColumn<bool>("table");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("configuration, values shown") << false << true;
    QTest::newRow("configuration, loading") << false << false;
    QTest::newRow("parameter table, values shown") << true << true;
}

void TestTavoBusUnplug::pulledAdapterClosesTheWindow()
{
    QFETCH(bool, table);
    QFETCH(bool, loaded);
    QVector<int> disconnected;
    QObject context;
    connect(SerialWorkerRelay::of(serialWorker()), &SerialWorkerRelay::deviceStateChanged, &context,
            [&](int id, int state) {
                if (state == Disconnected)
                    disconnected << id;
            });
    QVector<int> percentages;
    connect(SerialWorkerRelay::of(serialWorker()), &SerialWorkerRelay::percentageChanged, &context,
            [&](int percent) { percentages << percent; });
    QStringList notes;
    connect(m_f.window->statusBar(), &QStatusBar::messageChanged, &context,
            [&](const QString& text) { notes << text; });
    bool mainBarAtBox = true;
    m_f.answerer->setHandler([&](QWidget*, const ModalRecord&) {
        mainBarAtBox = false;
        for (QProgressBar* bar : m_f.window->statusBar()->findChildren<QProgressBar*>())
            mainBarAtBox = mainBarAtBox || bar->isVisible();
        return false;
    });

    if (!loaded)
        m_f.bus->sim.setHoldReads(true);
    const int before = m_f.reads();
    m_f.window->activateDevice(m_f.bus->device, table ? 1 : 0);
    QPointer<QWidget> window = table ? static_cast<QWidget*>(topLevel<WidgetTavoBusParams>())
                                     : static_cast<QWidget*>(topLevel<WidgetTavoBusConfig>());
    QVERIFY(window && window->isVisible());
    if (loaded)
        QTRY_VERIFY_WITH_TIMEOUT(percentages.contains(100), 20000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(m_f.reads() > before, 20000);

    // The adapter goes, with the device behind it.
    m_f.bus->sim.unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!window, 20000);
    // The main window only notes the failure it left to the window; once it has, and the
    // worker's reports of the pull have all arrived, a second box would have come.
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(notes.begin(), notes.end(),
                                         [](const QString& note) {
                                             return note.startsWith(QStringLiteral("Serial port error:"));
                                         }),
                             20000);
    BusWindows::workerBarrier();
    QCoreApplication::processEvents();
    QCOMPARE(m_f.boxTitles(), QStringList{"Device error"});
    QCOMPARE(m_f.boxes()[0].text, QStringLiteral("TAVO Bus: Device disconnected"));
    QCOMPARE(m_f.answerer->mostOpenAtOnce, 1);
    // The device is shown disconnected and the progress ends.
    QVERIFY(disconnected.contains(int(m_f.bus->device.id)));
    QCOMPARE(percentages.last(), 100);
    QVERIFY(!mainBarAtBox);
    QVERIFY(!serialWorker()->parameters()->isOpen());
    // Nothing is held for a device that is not there: no command is taken.
    QCOMPARE(SerialPortWrapper::execCommand(serialWorker(), 601, 3, 2), 1);
}

QTEST_MAIN(TestTavoBusUnplug)
#include "tst_tavobusunplug.moc"
