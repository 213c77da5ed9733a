#include "handover.h"

#include <QEvent>
#include <QMetaMethod>
#include <QMetaObject>
#include <QThread>
#include <QVector>

namespace {

// Takes the marked signals directly, in the emitting thread, ahead of the sender's other
// connections. A child of the sender, so it moves to the sender's thread with it. The
// connections go by method index: one past QObject's methods is this object's own.
class EmissionMark : public QObject
{
public:
    explicit EmissionMark(QObject* sender) : QObject(sender), m_sender(sender) {}

    int qt_metacall(QMetaObject::Call call, int id, void** args) override
    {
        id = QObject::qt_metacall(call, id, args);
        if (id < 0)
            return id;
        if (call == QMetaObject::InvokeMetaMethod) {
            if (id == 0)
                HandOver::release(m_sender);
            --id;
        }
        return id;
    }

private:
    const void* const m_sender;
};

// Watches the receiver's events: a queued call is delivered as a meta call event, and the
// filter sees it before the receiver runs it. A child of the receiver, in its thread; one
// for all the senders it hears.
class AcceptMark : public QObject
{
public:
    explicit AcceptMark(QObject* receiver) : QObject(receiver) {}

    void add(const void* sender)
    {
        if (!m_senders.contains(sender))
            m_senders.append(sender);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall) {
            for (const void* sender : qAsConst(m_senders))
                HandOver::acquire(sender);
        }
        return false;
    }

private:
    QVector<const void*> m_senders;
};

} // namespace

void HandOver::markEmissions(QObject* sender)
{
    if (!kMarked || !sender)
        return;
    auto* mark = new EmissionMark(sender);
    const QMetaObject* meta = sender->metaObject();
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            QMetaObject::connect(sender, i, mark, QObject::staticMetaObject.methodCount(), Qt::DirectConnection);
    }
}

void HandOver::acceptFrom(const QObject* sender, QObject* receiver)
{
    if (!kMarked || !sender || !receiver)
        return;
    AcceptMark* mark = nullptr;
    for (QObject* child : receiver->children()) {
        if ((mark = dynamic_cast<AcceptMark*>(child)))
            break;
    }
    if (!mark) {
        mark = new AcceptMark(receiver);
        receiver->installEventFilter(mark);
    }
    mark->add(sender);
}

void HandOver::markThread(QThread* thread)
{
    if (!kMarked || !thread)
        return;
    QObject::connect(
        thread, &QThread::finished, thread,
        [thread] {
            acquire(thread);
            release(thread);
        },
        Qt::DirectConnection);
}

void HandOver::quit(QThread* thread)
{
    release(thread);
    thread->quit();
}
