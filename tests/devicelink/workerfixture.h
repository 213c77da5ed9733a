// The serial worker in its own thread, as the program runs it, with the signals most
// device tests look at recorded in the test thread. A test adds the signals of its own
// mode with on():
//
//     struct Harness : WorkerFixture
//     {
//         QStringList errors;
//         Harness() { on(&SerialPortWrapper::TRAKONError, [this](const QString& t) { errors << t; }); }
//     };

#ifndef WORKERFIXTURE_H
#define WORKERFIXTURE_H

#include "blockingcall.h"
#include "handover.h"
#include "serialportwrapper.h"

#include <QByteArray>
#include <QObject>
#include <QPair>
#include <QString>
#include <QThread>
#include <QVector>

#include <climits>

struct WorkerFixture
{
    QThread thread;
    SerialPortWrapper* worker = new SerialPortWrapper;
    // Receives the recorded signals in the test thread.
    QObject context;
    QVector<QByteArray> records;
    QVector<Vector<Device>> added;
    QVector<QPair<int, int>> states;
    QVector<int> percentages;

    WorkerFixture()
    {
        HandOver::markThread(&thread);
        HandOver::acceptFrom(worker, &context);
        on(&SerialPortWrapper::telemetryReceived, [this](const QByteArray& record) { records.append(record); });
        on(&SerialPortWrapper::deviceAdded, [this](const Vector<Device>& devs) { added.append(devs); });
        on(&SerialPortWrapper::deviceStateChanged, [this](int id, int state) { states.append({id, state}); });
        on(&SerialPortWrapper::percentageChanged, [this](int value) { percentages.append(value); });
    }

    WorkerFixture(const WorkerFixture&) = delete;
    WorkerFixture& operator=(const WorkerFixture&) = delete;

    ~WorkerFixture() { stop(); }

    // Calls receiver in the test thread for every emission of the worker's signal.
    template <typename Signal, typename Receiver>
    void on(Signal signal, Receiver receiver)
    {
        QObject::connect(worker, signal, &context, receiver, Qt::QueuedConnection);
    }

    // Starts the thread and hands the worker the port, as the settings do at start-up.
    void start(const QString& port)
    {
        worker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::started, worker, &SerialPortWrapper::start);
        QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        thread.start(QThread::HighPriority);
        setPort(port);
    }

    // Ends the thread; the worker is deleted with it.
    void stop()
    {
        if (thread.isRunning()) {
            quit();
            wait();
        }
    }

    // Asks the thread to quit, as the program does at its end. The quit and the thread's end
    // are marked for the thread sanitizer (handover.h), as the program marks its own.
    void quit() { HandOver::quit(&thread); }
    bool wait(unsigned long timeoutMs = ULONG_MAX)
    {
        const bool ended = thread.wait(timeoutMs);
        if (ended)
            HandOver::acquire(&thread);
        return ended;
    }

    void setPort(const QString& port)
    {
        QMetaObject::invokeMethod(worker, "setSerialPort", Qt::QueuedConnection, Q_ARG(QString, port));
    }

    // Calls a slot of the worker that takes one flag (setQXTMode, setTRAKONMode...).
    void setFlag(const char* slot, bool enabled)
    {
        QMetaObject::invokeMethod(worker, slot, Qt::QueuedConnection, Q_ARG(bool, enabled));
    }

    // The worker's serial state, asked in its own thread.
    int state()
    {
        int value = -1;
        SerialPortWrapper* w = worker;
        callBlocking(w, [w, &value] { value = w->serialState(); });
        return value;
    }

    // Whether the worker's first tick (which opens the chosen port once more) has run.
    bool firstTickDone()
    {
        bool done = false;
        SerialPortWrapper* w = worker;
        callBlocking(w, [w, &done] { done = w->firstTickDone(); });
        return done;
    }

    // The device with this id in the latest device list the worker reported.
    const Device* findDevice(uint32_t id) const
    {
        if (added.isEmpty())
            return nullptr;
        for (const Device& dev : added.last()) {
            if (dev.id == id)
                return &dev;
        }
        return nullptr;
    }

    bool hasState(uint32_t id, int state) const { return states.contains(qMakePair(int(id), state)); }
};

// The values of wanted appear in seen in this order (others may lie between them).
inline bool isSubsequence(const QVector<int>& wanted, const QVector<int>& seen)
{
    int i = 0;
    for (int value : seen) {
        if (i < wanted.size() && value == wanted[i])
            ++i;
    }
    return i == wanted.size();
}

#endif // WORKERFIXTURE_H
