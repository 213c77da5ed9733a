// The serial port box: its list, and what choosing an item asks of the serial worker.
// The worker stays in the test thread here (never started), so its queued slots run in
// the test's event loop. Pseudo-terminals are not among the system's ports: a test puts
// one into the box by hand where it needs a port to choose.

#include <QtTest>

#include "busdevicesim.h"
#include "serialcombobox.h"
#include "serialparameters.h"
#include "serialportwrapper.h"
#include "serialworkerrelay.h"

#include <QSerialPortInfo>

#if defined(__SANITIZE_ADDRESS__)
// The desktop bus library keeps a connection buffer for the life of the process, which the
// leak checker reports at exit; it is not the program's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
#endif

namespace {

// Adds an item for `port` as the box lists a system port and makes it current.
int addPortItem(SerialComboBox& box, const QString& port)
{
    box.addItem(port, QStringList{port, QStringLiteral("Simulated"), QStringLiteral("Kadrel tests")});
    box.setCurrentIndex(box.count() - 1);
    return box.count() - 1;
}

// Chooses the item at `index` the way the user does.
void choose(SerialComboBox& box, int index)
{
    box.setCurrentIndex(index);
    emit box.activated(index);
}

} // namespace

class TestSerialComboBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listsNoneAndTheSystemPorts();
    void withoutWorkerOnlyNone();
    void choosingNone_data();
    void choosingNone();
    void choosingAPortOpensIt();
    void choosingTheSamePortDoesNothing();
    void choosingTheFailedPortAgainOpensIt();
    void failedOpenRefreshesTheList();
    void popupRefreshesTheList();
    void setSerialSwitchesWorker();

private:
    BusDeviceSimulator m_sim;
};

void TestSerialComboBox::initTestCase()
{
    QVERIFY2(m_sim.start(), qPrintable(m_sim.errorString()));
    m_sim.setSilent(true);
}

void TestSerialComboBox::listsNoneAndTheSystemPorts()
{
    SerialPortWrapper worker;
    SerialWorkerRelay relay(&worker);
    SerialComboBox box(&worker, nullptr);
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    QCOMPARE(box.count(), 1 + ports.size());
    QCOMPARE(box.itemText(0), QStringLiteral("None"));
    QVERIFY(!box.itemData(0, SerialComboBox::kPortInfoRole).isValid());
    for (int i = 0; i < ports.size(); ++i) {
        QCOMPARE(box.itemText(i + 1), ports[i].portName());
        QCOMPARE(box.itemData(i + 1, 256).toStringList(),
                 QStringList({ports[i].portName(), ports[i].description(), ports[i].manufacturer()}));
    }
    // No port chosen: "None" is selected.
    QCOMPARE(box.currentIndex(), 0);
    QCOMPARE(box.sizeAdjustPolicy(), QComboBox::AdjustToContents);
    QVERIFY(box.minimumWidth() > box.fontMetrics().horizontalAdvance(QStringLiteral("ttyUSB99_")));
}

void TestSerialComboBox::withoutWorkerOnlyNone()
{
    SerialComboBox box(nullptr, nullptr);
    QCOMPARE(box.count(), 1);
    QCOMPARE(box.itemText(0), QStringLiteral("None"));
    // Choosing anything without a worker does nothing (and does not crash).
    addPortItem(box, m_sim.portName());
    choose(box, 1);
    choose(box, 0);
    QCoreApplication::processEvents();
}

void TestSerialComboBox::choosingNone_data()
{
    QTest::addColumn<bool>("portSet");
    QTest::newRow("port open") << true;
    QTest::newRow("no port set") << false;
}

void TestSerialComboBox::choosingNone()
{
    QFETCH(bool, portSet);
    SerialPortWrapper worker;
    SerialWorkerRelay relay(&worker);
    if (portSet)
        worker.setSerialPort(m_sim.portName());
    QCOMPARE(worker.parameters()->isOpen(), portSet);
    SerialComboBox box(&worker, nullptr);
    QCoreApplication::processEvents();
    QSignalSpy opened(&worker, &SerialPortWrapper::portOpenedStatus);

    choose(box, 0);
    if (portSet) {
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, 10000);
        QCOMPARE(opened.first().first().toBool(), false);
        QCOMPARE(worker.parameters()->portName(), QString());
    } else {
        QTest::qWait(50);
        QCOMPARE(opened.count(), 0);
    }
    QVERIFY(!worker.parameters()->isOpen());
}

void TestSerialComboBox::choosingAPortOpensIt()
{
    SerialPortWrapper worker;
    SerialWorkerRelay relay(&worker);
    SerialComboBox box(&worker, nullptr);
    QSignalSpy opened(&worker, &SerialPortWrapper::portOpenedStatus);
    const int index = addPortItem(box, m_sim.portName());

    choose(box, index);
    // The call is queued: nothing has happened yet.
    QCOMPARE(opened.count(), 0);
    QTRY_COMPARE(opened.count(), 1);
    QCOMPARE(opened.first().first().toBool(), true);
    QVERIFY(worker.parameters()->isOpen());
    QCOMPARE(worker.parameters()->portName(), m_sim.portName());

    // The worker's answer refreshes the list; a port the system does not list is gone
    // and "None" shows, though the worker keeps its port.
    QTRY_COMPARE(box.count(), 1 + QSerialPortInfo::availablePorts().size());
    QCOMPARE(box.currentIndex(), 0);
    QVERIFY(worker.parameters()->isOpen());
}

void TestSerialComboBox::choosingTheSamePortDoesNothing()
{
    SerialPortWrapper worker;
    SerialWorkerRelay relay(&worker);
    worker.setSerialPort(m_sim.portName());
    QVERIFY(worker.parameters()->isOpen());
    SerialComboBox box(&worker, nullptr);
    QCoreApplication::processEvents();
    QSignalSpy opened(&worker, &SerialPortWrapper::portOpenedStatus);

    const int index = addPortItem(box, m_sim.portName());
    choose(box, index);
    QTest::qWait(50);
    QCOMPARE(opened.count(), 0);
    QVERIFY(worker.parameters()->isOpen());
}

void TestSerialComboBox::choosingTheFailedPortAgainOpensIt()
{
    // An adapter of its own, pulled out while open and plugged in again under its name.
    BusDeviceSimulator sim;
    sim.setSilent(true);
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    const QString adapter = sim.adapterName();
    SerialPortWrapper worker;
    SerialWorkerRelay relay(&worker);
    QSignalSpy errors(&worker, &SerialPortWrapper::error);
    worker.setSerialPort(adapter);
    QVERIFY(worker.parameters()->isOpen());
    SerialComboBox box(&worker, nullptr);

    sim.unplug();
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 10000);
    QVERIFY(!worker.parameters()->isOpen());
    // The worker keeps the name of the port that failed.
    QCOMPARE(worker.parameters()->portName(), adapter);

    QVERIFY2(sim.plugBackIn(), qPrintable(sim.errorString()));
    QCOMPARE(sim.adapterName(), adapter);
    QSignalSpy opened(&worker, &SerialPortWrapper::portOpenedStatus);
    choose(box, addPortItem(box, adapter));
    QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, 10000);
    QCOMPARE(opened.first().first().toBool(), true);
    QVERIFY(worker.parameters()->isOpen());
    QCOMPARE(worker.parameters()->portName(), adapter);
    QCOMPARE(errors.count(), 1);
}

void TestSerialComboBox::failedOpenRefreshesTheList()
{
    SerialPortWrapper worker;
    SerialWorkerRelay relay(&worker);
    SerialComboBox box(&worker, nullptr);
    QSignalSpy opened(&worker, &SerialPortWrapper::portOpenedStatus);
    QSignalSpy errors(&worker, &SerialPortWrapper::error);
    const QString missing = QStringLiteral("/dev/kadrel-no-such-port");
    const int index = addPortItem(box, missing);

    choose(box, index);
    QTRY_COMPARE(errors.count(), 1);
    QVERIFY(opened.count() >= 1);
    QCOMPARE(opened.last().first().toBool(), false);
    QVERIFY(worker.parameters()->errorString().contains(missing));
    QTRY_COMPARE(box.count(), 1 + QSerialPortInfo::availablePorts().size());
    QCOMPARE(box.currentIndex(), 0);
}

void TestSerialComboBox::popupRefreshesTheList()
{
    SerialPortWrapper worker;
    SerialWorkerRelay relay(&worker);
    SerialComboBox box(&worker, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    addPortItem(box, QStringLiteral("/dev/kadrel-gone"));
    QCOMPARE(box.count(), 2 + QSerialPortInfo::availablePorts().size());
    QSignalSpy indexChanged(&box, QOverload<int>::of(&QComboBox::currentIndexChanged));
    QSignalSpy activated(&box, QOverload<int>::of(&QComboBox::activated));
    box.showPopup();
    QCOMPARE(box.count(), 1 + QSerialPortInfo::availablePorts().size());
    box.hidePopup();
    // Whoever shows the current item hears of the refill; nothing counts as a choice.
    QVERIFY(!indexChanged.isEmpty());
    QCOMPARE(indexChanged.last().first().toInt(), box.currentIndex());
    QCOMPARE(activated.count(), 0);
}

void TestSerialComboBox::setSerialSwitchesWorker()
{
    SerialPortWrapper first;
    SerialWorkerRelay firstRelay(&first);
    SerialPortWrapper second;
    SerialWorkerRelay secondRelay(&second);
    SerialComboBox box(&first, nullptr);
    const int listed = 1 + QSerialPortInfo::availablePorts().size();

    box.setSerial(&second);
    QCOMPARE(box.serial(), &second);
    addPortItem(box, QStringLiteral("/dev/kadrel-extra"));
    emit first.portOpenedStatus(true);
    QTest::qWait(50);
    QCOMPARE(box.count(), listed + 1); // the old worker no longer refreshes the box

    emit second.portOpenedStatus(true);
    QTRY_COMPARE(box.count(), listed);

    // Choosing now goes to the new worker.
    QSignalSpy openedFirst(&first, &SerialPortWrapper::portOpenedStatus);
    QSignalSpy openedSecond(&second, &SerialPortWrapper::portOpenedStatus);
    choose(box, addPortItem(box, m_sim.portName()));
    QTRY_COMPARE(openedSecond.count(), 1);
    QCOMPARE(openedFirst.count(), 0);
    QVERIFY(second.parameters()->isOpen());
}

QTEST_MAIN(TestSerialComboBox)
#include "tst_serialcombobox.moc"
