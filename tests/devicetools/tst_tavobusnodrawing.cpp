// The configuration window on a system whose OpenGL gives no context (here: Mesa finds no
// driver), where its Qt Quick view would end the whole program unless its failure is heard
// and would open a black window: the window is not made, one box over the main window says
// why, the device is let go, and the program goes on.

#include <QtTest>

#include <QOpenGLWidget>
#include <QQuickWidget>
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
    // Away from the screen's corner and centre: a box that misses its parent lands there.
    m_f.window->setGeometry(1000, 600, 800, 400);
    m_f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_f.window));
    const QRect mainWindow = m_f.window->frameGeometry();
    QWidget* boxParent = nullptr;
    QRect boxPlace;
    m_f.answerer->setHandler([&](QWidget* modal, const ModalRecord& record) {
        if (record.kind == QLatin1String("box") && boxPlace.isNull()) {
            boxParent = modal->parentWidget();
            boxPlace = modal->frameGeometry();
        }
        return false;
    });

    m_f.window->activateDevice(m_f.bus->device, 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_f.boxTitles(), QStringList{"Error"}, 20000);
    QCOMPARE(m_f.boxes()[0].text,
             QStringLiteral("The device window cannot be shown: the system gives it no OpenGL drawing."));
    QCOMPARE(boxParent, static_cast<QWidget*>(m_f.window));
    QVERIFY2(mainWindow.contains(boxPlace.center()),
             qPrintable(QStringLiteral("box at %1,%2").arg(boxPlace.center().x()).arg(boxPlace.center().y())));
    QTRY_VERIFY(!topLevel<WidgetTavoBusConfig>());
    for (QWidget* widget : QApplication::allWidgets())
        QVERIFY2(!qobject_cast<QQuickWidget*>(widget) && !qobject_cast<QOpenGLWidget*>(widget),
                 widget->metaObject()->className());
    QVERIFY(m_f.deviceLetGo());
    m_f.answerer->setHandler(nullptr);

    // The program goes on: the device's parameter table needs no OpenGL.
    m_f.window->activateDevice(m_f.bus->device, 1);
    QPointer<WidgetTavoBusParams> table = topLevel<WidgetTavoBusParams>();
    QVERIFY(table && table->isVisible());
    TRY_WINDOW_COMPARE(m_f, table, table->model()->index(1, TavoBusTableModel::ValueColumn).data().toString(),
                       QStringLiteral("-1200"), 20000);
}

QTEST_MAIN(TestTavoBusNoDrawing)
#include "tst_tavobusnodrawing.moc"
