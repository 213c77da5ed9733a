/*
 * Creates one GUI-thread object per worker that re-emits each signal the worker declares, using
 * its own signal of the same signature, and keeps a process-wide map from worker to relay. The
 * constructor matches the worker's signals by signature through the meta-objects and connects them
 * by method index. The destructor removes its own map entry. PortErrorClaim keeps a count on the
 * relay of the windows that report port failures themselves.
 */
#include "serialworkerrelay.h"

#include "handover.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaMethod>
#include <QThread>
#include <QtDebug>

namespace {

// Relays by worker; touched in the GUI thread only.
QHash<const SerialPortWrapper*, SerialWorkerRelay*>& relays()
{
    static QHash<const SerialPortWrapper*, SerialWorkerRelay*> map;
    return map;
}

// The signals a class declares itself (not those of its bases).
QVector<QMetaMethod> ownSignals(const QMetaObject& meta)
{
    QVector<QMetaMethod> found;
    // Starting at methodOffset() skips the methods of QObject and other bases.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Signal)
            found.append(method);
    }
    return found;
}

} // namespace

SerialWorkerRelay::SerialWorkerRelay(SerialPortWrapper* worker, QObject* parent)
    : QObject(parent), m_worker(worker)
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    HandOver::acceptFrom(worker, this);
    for (const QMetaMethod& signal : ownSignals(SerialPortWrapper::staticMetaObject)) {
        const int index = staticMetaObject.indexOfSignal(signal.methodSignature().constData());
        // A worker signal with no twin here is logged and skipped, and unrelayedSignals() lists
        // it.
        if (index < 0) {
            qCritical("Serial worker signal %s is not relayed", signal.methodSignature().constData());
            continue;
        }
        // By index, not by member pointer: see the header.
        if (!connect(worker, signal, this, staticMetaObject.method(index)))
            qCritical("Serial worker signal %s cannot be relayed", signal.methodSignature().constData());
    }
    // A second relay for the same worker replaces the first in the map.
    relays().insert(worker, this);
}

SerialWorkerRelay::~SerialWorkerRelay()
{
    const auto found = relays().constFind(m_worker);
    // The entry is erased only while it still points at this relay, so a newer relay for the same
    // worker keeps its entry.
    if (found != relays().constEnd() && found.value() == this)
        relays().erase(found);
}

SerialWorkerRelay* SerialWorkerRelay::of(const SerialPortWrapper* worker)
{
    return relays().value(worker);
}

QStringList SerialWorkerRelay::unrelayedSignals()
{
    QStringList missing;
    for (const QMetaMethod& signal : ownSignals(SerialPortWrapper::staticMetaObject)) {
        if (staticMetaObject.indexOfSignal(signal.methodSignature().constData()) < 0)
            missing.append(QString::fromLatin1(signal.methodSignature()));
    }
    return missing;
}

void SerialWorkerRelay::PortErrorClaim::claim(const SerialPortWrapper* worker)
{
    // A claim already held is kept, so each claim object adds at most one to the count.
    if (m_relay)
        return;
    m_relay = SerialWorkerRelay::of(worker);
    if (m_relay)
        ++m_relay->m_portErrorClaims;
}

void SerialWorkerRelay::PortErrorClaim::release()
{
    // The QPointer is null once the relay is gone, and then nothing is decremented.
    if (m_relay)
        --m_relay->m_portErrorClaims;
    m_relay = nullptr;
}
