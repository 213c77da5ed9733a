#ifndef DIALOGSFIXTURE_H
#define DIALOGSFIXTURE_H

// The device dialogs as the program runs them: the main window with the settings' serial
// worker in its thread, the device tools registered, and helpers to find a dialog's
// controls and to ask the worker for its mode.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "config.h"
#include "devicetools.h"
#include "mainwindow.h"
#include "mainwindowfixture.h"
#include "serialportwrapper.h"
#include "serialworkerhooks.h"
#include "serialworkerrelay.h"
#include "shellregistry.h"

namespace DialogsFixture {

// Once per test program: settings, worker, database and the device tools.
inline bool setUp()
{
    if (!Fixture::setUp())
        return false;
    registerDeviceTools(ShellRegistry::instance());
    return Config::initializeDb();
}

// The worker's mode, asked in its own thread (-1 when it does not answer in time).
inline int workerState(SerialPortWrapper* worker)
{
    int state = -1;
    QMetaObject::invokeMethod(worker, [worker, &state] { state = worker->serialState(); },
                              Qt::BlockingQueuedConnection);
    return state;
}

// Gives the worker the port (empty: none) and waits until the relay has passed the port's
// opening or closing on in this thread. A dialog made before that would hear it late and
// start its session over: the device list it shows would be cleared under the test.
inline bool setPortAndWait(const QString& name, int timeoutMs = 20000)
{
    SerialWorkerRelay* relay = SerialWorkerRelay::of(serialWorker());
    if (!relay)
        return false;
    QSignalSpy heard(relay, &SerialWorkerRelay::portOpenedStatus);
    Config::setSerialPort(name);
    return QTest::qWaitFor([&] { return !heard.isEmpty() && heard.last().first().toBool() == !name.isEmpty(); },
                           timeoutMs);
}

// Returns once everything the worker was asked before now has run in its thread and what it
// reported of it has been heard here (a box that leads to has come and been answered).
inline void settle(SerialPortWrapper* worker)
{
    QMetaObject::invokeMethod(worker, [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::processEvents();
}

inline QPushButton* button(QWidget* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (b->text().remove('&') == text)
            return b;
    }
    return nullptr;
}

// Runs `whileOpen` on the modal dialog of type T once it shows; used around a command
// that runs the dialog with exec(). The timer stops once it has run.
template <typename T>
class WhenModal : public QObject
{
public:
    explicit WhenModal(std::function<void(T*)> whileOpen)
        : m_whileOpen(std::move(whileOpen))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || m_ran)
                return;
            m_ran = true;
            m_timer.stop();
            m_whileOpen(dialog);
        });
        m_timer.start();
    }
    bool ran() const { return m_ran; }

private:
    std::function<void(T*)> m_whileOpen;
    QTimer m_timer;
    bool m_ran = false;
};

// Waits (turning the event loop) until pred holds or the time is up.
template <typename Pred>
bool waitFor(Pred pred, int timeoutMs)
{
    return QTest::qWaitFor(pred, timeoutMs);
}

} // namespace DialogsFixture

#endif // DIALOGSFIXTURE_H
