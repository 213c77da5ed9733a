#ifndef QUEUEDSIGNALSPY_H
#define QUEUEDSIGNALSPY_H

// A QSignalSpy for signals emitted in another thread. Qt 5's QSignalSpy connects directly
// and takes no lock: an emitter in another thread appends to the list while the test reads,
// clears or destroys it. This spy receives the signal queued, so its list is only ever
// touched in the thread that made it; an emission is counted once that thread's event loop
// has delivered it (QTRY_* and wait() run the loop).
//
// The connection goes by method index, like QSignalSpy's own, so no slot object exists that
// Qt 5 could lose when the spy ends while the sender still emits. Still, make the spy before
// the sender starts emitting and let it outlive the sender where the test allows.
//
// Counting: check what has arrived before waiting for more. wait() waits for one emission
// more than the spy holds when it is called, so an emission that arrived earlier is not
// waited for again; to wait for a total, use waitForCount() or QTRY_COMPARE on count().

#include "handover.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QVariant>
#include <QtTest>

class QueuedSignalSpy : public QObject, public QList<QList<QVariant>>
{
public:
    template <typename Func>
    QueuedSignalSpy(const typename QtPrivate::FunctionPointer<Func>::Object* sender, Func signal)
    {
        m_signal = QMetaMethod::fromSignal(signal);
        if (!sender || !m_signal.isValid()) {
            qWarning("QueuedSignalSpy: no sender or not a signal");
            return;
        }
        for (int i = 0; i < m_signal.parameterCount(); ++i) {
            const int type = m_signal.parameterType(i);
            if (type == QMetaType::UnknownType) {
                qWarning("QueuedSignalSpy: argument %d of %s is not a registered type", i,
                         m_signal.methodSignature().constData());
                return;
            }
            m_types.append(type);
        }
        // What the sender did before it emitted, where it marks its emissions.
        HandOver::acceptFrom(sender, this);
        // The slot index is our own: one past QObject's methods, as QSignalSpy does.
        m_valid = QMetaObject::connect(sender, m_signal.methodIndex(), this,
                                       QObject::staticMetaObject.methodCount(), Qt::QueuedConnection,
                                       nullptr);
        if (!m_valid)
            qWarning("QueuedSignalSpy: cannot connect to %s", m_signal.methodSignature().constData());
    }

    bool isValid() const { return m_valid; }

    // Waits, running the event loop, until one more emission than now has arrived.
    bool wait(int timeout = 10000) { return waitForCount(count() + 1, timeout); }

    // Waits, running the event loop, until at least `total` emissions have arrived.
    bool waitForCount(int total, int timeout = 10000)
    {
        QDeadlineTimer deadline(timeout);
        while (count() < total && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (count() < total)
                QThread::msleep(5);
        }
        return count() >= total;
    }

    int qt_metacall(QMetaObject::Call call, int id, void** args) override
    {
        id = QObject::qt_metacall(call, id, args);
        if (id < 0)
            return id;
        if (call == QMetaObject::InvokeMetaMethod) {
            if (id == 0) {
                Q_ASSERT(QThread::currentThread() == thread());
                QList<QVariant> values;
                values.reserve(m_types.size());
                for (int i = 0; i < m_types.size(); ++i) {
                    if (m_types.at(i) == QMetaType::QVariant)
                        values.append(*reinterpret_cast<const QVariant*>(args[i + 1]));
                    else
                        values.append(QVariant(m_types.at(i), args[i + 1]));
                }
                append(values);
            }
            --id;
        }
        return id;
    }

private:
    QMetaMethod m_signal;
    QVector<int> m_types;
    bool m_valid = false;
};

#endif // QUEUEDSIGNALSPY_H
