#include "handover.h"

#include <QHash>
#include <QMetaMethod>
#include <QMetaObject>
#include <QThread>

#include <mutex>
#include <utility>

#ifdef KADREL_HANDOVER_MARKS
// Who sent a queued call, read from Qt's own event.
#include <QtCore/private/qobject_p.h>

extern "C" {
void AnnotateIgnoreReadsBegin(const char* file, int line);
void AnnotateIgnoreReadsEnd(const char* file, int line);
void AnnotateIgnoreSyncBegin(const char* file, int line);
void AnnotateIgnoreSyncEnd(const char* file, int line);
}
#endif

namespace {

#ifdef KADREL_HANDOVER_MARKS
void ignoreAccessesBegin() { AnnotateIgnoreReadsBegin(__FILE__, __LINE__); }
void ignoreAccessesEnd() { AnnotateIgnoreReadsEnd(__FILE__, __LINE__); }
void ignoreSyncBegin() { AnnotateIgnoreSyncBegin(__FILE__, __LINE__); }
void ignoreSyncEnd() { AnnotateIgnoreSyncEnd(__FILE__, __LINE__); }
#else
// Nothing is marked: the marks' classes below are built but never made.
void ignoreAccessesBegin() {}
void ignoreAccessesEnd() {}
void ignoreSyncBegin() {}
void ignoreSyncEnd() {}
#endif

// The marks' own memory, which Qt carries between the threads without an order the
// sanitizer sees: left unchecked, so that carrying it orders nothing.
class Unchecked
{
public:
    Unchecked() { ignoreAccessesBegin(); }
    ~Unchecked() { ignoreAccessesEnd(); }
    Unchecked(const Unchecked&) = delete;
    Unchecked& operator=(const Unchecked&) = delete;
};

// One emission as one receiver gets it: who emitted, and a place the emitting thread
// released on before Qt queued the emission's calls. Qt copies the emitted value for each
// receiver, in the emitting thread; each copy gets a place of its own, which the receiver
// takes.
class EmissionPoint
{
public:
    explicit EmissionPoint(const void* sender = nullptr) : m_sender(sender), m_place(nullptr) {}
    // Nothing is written before the body, where it is left unchecked.
    EmissionPoint(const EmissionPoint& other)
    {
        {
            Unchecked unchecked;
            m_sender = other.m_sender;
            m_place = new char;
        }
        HandOver::release(m_place);
    }
    EmissionPoint& operator=(const EmissionPoint&) = delete;
    ~EmissionPoint()
    {
        Unchecked unchecked;
        delete m_place;
    }

    const void* sender() const
    {
        Unchecked unchecked;
        return m_sender;
    }
    char* take() const
    {
        Unchecked unchecked;
        return std::exchange(m_place, nullptr);
    }

private:
    const void* m_sender;
    mutable char* m_place;
};

} // namespace

Q_DECLARE_METATYPE(EmissionPoint)

namespace {

class MarkSignal : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void marked(const EmissionPoint& point);
};

class EmissionMark;

// Which sender has which mark, for acceptFrom in any thread. Its lock is the marks' own:
// taking it orders nothing between the program's threads.
class Registry
{
public:
    Registry()
    {
        ignoreSyncBegin();
        instance().m_mutex.lock();
    }
    ~Registry()
    {
        instance().m_mutex.unlock();
        ignoreSyncEnd();
    }
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    QHash<const QObject*, EmissionMark*>& marks() { return instance().m_marks; }

private:
    struct Data
    {
        std::mutex m_mutex;
        QHash<const QObject*, EmissionMark*> m_marks;
    };
    static Data& instance()
    {
        static Data data;
        return data;
    }
    Unchecked m_unchecked;
};

// Takes the marked signals directly, in the emitting thread, ahead of the sender's other
// connections, and sends each receiver that accepts from the sender a point of this
// emission, queued: it arrives in the receiver's thread before the calls this emission
// queues there. A child of the sender, so it moves to the sender's thread with it. The
// connections go by method index: one past MarkSignal's methods is this object's own.
class EmissionMark : public MarkSignal
{
public:
    explicit EmissionMark(QObject* sender) : MarkSignal(sender), m_sender(sender)
    {
        Registry registry;
        registry.marks().insert(sender, this);
    }
    ~EmissionMark() override
    {
        Registry registry;
        const auto found = registry.marks().find(m_sender);
        if (found != registry.marks().end() && found.value() == this)
            registry.marks().erase(found);
    }

    int qt_metacall(QMetaObject::Call call, int id, void** args) override
    {
        id = MarkSignal::qt_metacall(call, id, args);
        if (id < 0)
            return id;
        if (call == QMetaObject::InvokeMetaMethod) {
            if (id == 0)
                emit marked(EmissionPoint(m_sender));
            --id;
        }
        return id;
    }

private:
    const QObject* const m_sender;
};

// Keeps, for each sender the receiver accepts from, the point of its latest emission that
// reached the receiver's thread, and watches the receiver's events: a queued call from the
// sender acquires that point before the receiver runs it. Qt delivers a thread's posted
// events in the order they were posted, and the point of an emission is posted before its
// calls and after those of the emission before, so this is the emission that queued the
// call. A child of the receiver, in its thread; one for all the senders it hears.
class AcceptMark : public QObject
{
public:
    explicit AcceptMark(QObject* receiver) : QObject(receiver) {}
    ~AcceptMark() override
    {
        Unchecked unchecked;
        qDeleteAll(m_points);
    }

    // Once for each mark: a mark deleted and another made at its address are two.
    void connectTo(EmissionMark* mark, const QObject* sender)
    {
        const auto type = Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection);
        if (!connect(mark, &MarkSignal::marked, this, &AcceptMark::take, type))
            return;
        m_senders.insert(mark, sender);
        connect(mark, &QObject::destroyed, this, &AcceptMark::forget, Qt::QueuedConnection);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
#ifdef KADREL_HANDOVER_MARKS
        if (m_points.isEmpty())
            return false;
        const void* sender = nullptr;
        {
            Unchecked unchecked; // made by Qt, perhaps in another thread
            if (event->type() == QEvent::MetaCall)
                sender = static_cast<const QAbstractMetaCallEvent*>(event)->sender();
        }
        if (char* place = sender ? m_points.value(sender) : nullptr)
            HandOver::acquire(place);
#else
        Q_UNUSED(event)
#endif
        return false;
    }

    void take(const EmissionPoint& point)
    {
        char* place = point.take();
        char*& latest = m_points[point.sender()];
        {
            Unchecked unchecked; // made in the sending thread
            delete latest;
        }
        latest = place;
    }

    // After the sender's last point: what comes later from its address is not its.
    void forget(QObject* mark)
    {
        Unchecked unchecked; // made in the sending thread
        delete m_points.take(m_senders.take(mark));
    }

private:
    QHash<const QObject*, const void*> m_senders; // by mark
    QHash<const void*, char*> m_points;
};

} // namespace

void HandOver::markEmissions(QObject* sender)
{
    if (!kMarked || !sender)
        return;
    qRegisterMetaType<EmissionPoint>();
    auto* mark = new EmissionMark(sender);
    const QMetaObject* meta = sender->metaObject();
    const int slot = MarkSignal::staticMetaObject.methodCount();
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            QMetaObject::connect(sender, i, mark, slot, Qt::DirectConnection);
    }
}

void HandOver::acceptFrom(const QObject* sender, QObject* receiver)
{
    if (!kMarked || !sender || !receiver)
        return;
    AcceptMark* accept = nullptr;
    for (QObject* child : receiver->children()) {
        if ((accept = dynamic_cast<AcceptMark*>(child)))
            break;
    }
    if (!accept) {
        accept = new AcceptMark(receiver);
        receiver->installEventFilter(accept);
    }
    // Under the registry's lock, so that the mark is not deleted meanwhile in its thread.
    Registry registry;
    if (EmissionMark* mark = registry.marks().value(sender))
        accept->connectTo(mark, sender);
}

void HandOver::markThread(QThread* thread)
{
    if (!kMarked || !thread)
        return;
    QObject::connect(thread, &QThread::finished, thread, [thread] { acquire(thread); }, Qt::DirectConnection);
    // Between the two: a receiver of finished sees what quit() released, and a wait for the
    // thread sees what marking the emission did.
    markEmissions(thread);
    QObject::connect(thread, &QThread::finished, thread, [thread] { release(thread); }, Qt::DirectConnection);
}

void HandOver::quit(QThread* thread)
{
    release(thread);
    thread->quit();
}

#include "handover.moc"
