/*
 * Builds a graph window on a fixed synthetic log and drives it with hand-made drag-and-drop, mouse
 * and wheel events sent straight through QApplication::sendEvent, so tests need no real pointer.
 * GraphOnLog loads standardLog into its Bus, sizes the graph, attaches it and can wait for it to
 * be exposed; add() then looks a parameter up by sensor id and number and drops it as the sensor
 * list would. The mouse helpers differ only in the event type and the held-button state they
 * report.
 */
#ifndef GRAPHFIXTURE_H
#define GRAPHFIXTURE_H

// A graph window on a known log, and the synthetic input the graph tests send it.

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

#include "sensormimedata.h"
#include "viewsfixture.h"
#include "widgetgraph.h"

namespace GraphFixture {

using namespace ViewsFixture;

const quint32 kVario = 0x0001A401u;
const quint32 kGps = 1u;

// Vario: 1 "Altitude" [m] 0..60 s every 100 ms, a sine of amplitude 100 around 200;
// 2 "A1" [V]; 3 "Battery" [%]; 4 "Roll" [°] from -30 to 30; 5 "Heading" [°] 10 to 350;
// 6 "Constant" [m] always 50. GPS: 1 "Latitude" [°], type 9.
inline QVector<TelemetrySensor> standardLog()
{
    const QString degree(QChar(0xB0));
    return {
        makeSensor(kVario, QStringLiteral("Vario"),
                   {makeVar(1, "Altitude", "m",
                            series(0, 60000, 100, [](long t) { return int(200 + 100 * std::sin(t / 5000.0)); })),
                    makeVar(2, "A1", "V", series(0, 60000, 1000, [](long) { return 5; })),
                    makeVar(3, "Battery", "%", series(0, 60000, 1000, [](long t) { return int(100 - t / 1000); })),
                    makeVar(4, "Roll", degree, series(0, 60000, 1000, [](long t) { return int(t / 1000) - 30; })),
                    makeVar(5, "Heading", degree, series(0, 60000, 1000, [](long t) { return 10 + int(t / 200); })),
                    makeVar(6, "Constant", "m", series(0, 60000, 500, [](long) { return 50; }))}),
        makeSensor(kGps, QStringLiteral("GPS"),
                   {makeVar(1, "Latitude", degree, series(0, 60000, 1000, [](long) { return 0x0032A000; }), 0, 9)}),
    };
}

// Looks the parameter up in the bus's current package by sensor id and parameter number, the
// numbers makeVar gave it in standardLog.
inline const TelemetryVar* var(Bus& bus, quint32 id, int param)
{
    return bus.data.getPackage()->getConstParamById(TelemetrySimplePair{id, param});
}

inline void sendDrop(QWidget* target, QMimeData* data, const QPoint& pos = QPoint(300, 100))
{
    // The enter event goes first so the widget sees the same sequence as a real drag; both events
    // offer copy and move.
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// Drops the parameter on the graph as the sensor list's drag would.
inline void dropParam(WidgetGraph* graph, const TelemetryVar* param)
{
    QScopedPointer<QMimeData> data(SensorMimeData::create(param));
    sendDrop(graph, data.data());
}

inline void mouse(QWidget* w, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
                  Qt::MouseButtons buttons)
{
    // The global position is derived from the widget, so handlers reading either the local or the
    // global point agree.
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

inline void press(QWidget* w, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(w, QEvent::MouseButtonPress, pos, button, button);
}

inline void moveHeld(QWidget* w, const QPoint& pos)
{
    // A drag step: a move event has no triggering button, while the state reports the left button
    // as still held.
    mouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton);
}

inline void hover(QWidget* w, const QPoint& pos)
{
    mouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
}

inline void release(QWidget* w, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
{
    // After the release nothing is held any more, so the state is NoButton while the event names
    // the released button.
    mouse(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

inline void wheel(QWidget* w, const QPoint& pos, int delta)
{
    // The delta goes into the vertical angle delta, with no pixel delta and no inversion; 120 is
    // one notch of a common wheel.
    QWheelEvent event(QPointF(pos), QPointF(w->mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

// A shown graph of 800 x 400 px attached to the bus, on the standard log.
struct GraphOnLog
{
    Bus bus;
    WidgetGraph graph;

    explicit GraphOnLog(bool show = true)
    {
        // The log is loaded before attaching, so the graph starts out on the standard sensors.
        bus.setSensors(standardLog());
        graph.resize(800, 400);
        bus.attach(&graph);
        if (show) {
            graph.show();
            // A window that never gets exposed only logs a warning, so the test carries on and
            // fails later, at its own checks.
            if (!QTest::qWaitForWindowExposed(&graph))
                qWarning("graph window not exposed");
        }
    }

    void add(quint32 id, int param) { dropParam(&graph, var(bus, id, param)); }
};

} // namespace GraphFixture

#endif // GRAPHFIXTURE_H
