// The configuration window on a system whose OpenGL gives no context (here: Mesa finds no
// driver), where Qt Quick ends the whole program unless the view's failure is heard: the
// window closes alone with a box, lets the device go, and the program goes on.

#include <QtTest>

#include <QTemporaryDir>

#include "buswindowfixture.h"
#include "tavobustablemodel.h"

using namespace BusFixture;

class TestTavoBusNoDrawing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { QVERIFY(m_f.stopDevice()); }
    void init() { m_f.beginTest(); }
    void cleanup() { m_f.endTest(); }

    void windowWithoutDrawingClosesAlone();

private:
    QTemporaryDir m_noDrivers;
    BusWindows m_f;
};

void TestTavoBusNoDrawing::initTestCase()
{
    // Before anything draws: the driver is loaded with the first context.
    QVERIFY(m_noDrivers.isValid());
    qputenv("LIBGL_DRIVERS_PATH", QFile::encodeName(m_noDrivers.path()));
    QVERIFY(m_f.setUp());
}

void TestTavoBusNoDrawing::windowWithoutDrawingClosesAlone()
{
    m_f.window->activateDevice(m_f.bus->device, 0);
    QPointer<WidgetTavoBusConfig> config = topLevel<WidgetTavoBusConfig>();
    QVERIFY(config);
    QTRY_VERIFY2_WITH_TIMEOUT(!config, "the view drew: its OpenGL found a driver", 20000);
    QCOMPARE(m_f.boxTitles(), QStringList{"Error"});
    QCOMPARE(m_f.boxes()[0].text,
             QStringLiteral("The device window cannot be shown: the system gives it no OpenGL drawing."));
    QVERIFY(m_f.deviceLetGo());

    // The program goes on: the device's parameter table needs no OpenGL.
    m_f.window->activateDevice(m_f.bus->device, 1);
    auto* table = topLevel<WidgetTavoBusParams>();
    QVERIFY(table && table->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(table->model()->index(1, TavoBusTableModel::ValueColumn).data().toString(),
                              QStringLiteral("-1200"), 20000);
}

QTEST_MAIN(TestTavoBusNoDrawing)
#include "tst_tavobusnodrawing.moc"
