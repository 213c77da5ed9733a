#ifndef HANDOVER_H
#define HANDOVER_H

// Marks for the thread sanitizer where one thread hands work or data to another through Qt:
// a call or a signal queued to another thread's event loop, a thread's finished signal.
// Qt's libraries are not instrumented, so the order their event queues and locks give is
// not seen, and without a mark every queued slot would look like a race with the thread
// that queued it. A release names everything its thread did so far; an acquire of the same
// address, later in another thread, makes that happen before what follows it. Outside
// thread sanitizer builds the marks compile to nothing.

#include <QObject>

#include <type_traits>
#include <utility>

class QThread;

#if defined(__SANITIZE_THREAD__)
#define KADREL_HANDOVER_MARKS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KADREL_HANDOVER_MARKS 1
#endif
#endif

#ifdef KADREL_HANDOVER_MARKS
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace HandOver {

#ifdef KADREL_HANDOVER_MARKS
constexpr bool kMarked = true;
inline void release(const void* mark) { __tsan_release(const_cast<void*>(mark)); }
inline void acquire(const void* mark) { __tsan_acquire(const_cast<void*>(mark)); }
#else
constexpr bool kMarked = false;
inline void release(const void*) {}
inline void acquire(const void*) {}
#endif

// Every signal `sender` emits from now on is marked, in the emitting thread, before any
// queued connection posts it: a receiver that accepts from the sender (acceptFrom) then
// sees, in the calls that emission queues to it, what the sender did before it emitted,
// and nothing the sender did after. Call it where the sender is made, before anything
// connects to it: connections run in the order they were made. Its signals are meant to be
// emitted in one thread at a time. Nothing is connected outside thread sanitizer builds.
void markEmissions(QObject* sender);

// A thread's end, both ways. When the thread emits finished, its last act, it acquires what
// quit() below released (so the objects deleted on finished are deleted after what was
// done to them before the quit) and releases its own work, which acquire(thread) after
// wait() then sees. Its signals are marked as markEmissions does, so that a receiver of
// finished that accepts from the thread (acceptFrom) sees the thread's work and what quit()
// released. Call it where the thread is made, before anything connects to it.
void markThread(QThread* thread);
// QThread::quit, released first for markThread.
void quit(QThread* thread);

// The receiving end of markEmissions and markThread: every queued call a signal of `sender`
// makes to `receiver` from now on first acquires what the sender did before that
// emission. Call it in the receiver's thread, before connecting the receiver to the sender.
// Nothing is installed outside thread sanitizer builds.
void acceptFrom(const QObject* sender, QObject* receiver);

// A call handed to another thread. Its last copy, the one Qt keeps until the call runs,
// releases what the handing thread did up to then, the copy included; running or
// destroying it acquires that first. Qt destroys the call in whichever thread lets go of it
// last, which may be the one that queued it: running it releases again.
template <typename Work>
class Call
{
public:
    explicit Call(Work work) : m_work(std::move(work)) { release(this); }
    Call(const Call& other) : m_work(other.m_work) { release(this); }
    Call(Call&& other) noexcept(std::is_nothrow_move_constructible<Work>::value)
        : m_work(std::move(other.m_work))
    {
        release(this);
    }
    Call& operator=(const Call&) = delete;
    Call& operator=(Call&&) = delete;
    ~Call() { acquire(this); }

    void operator()()
    {
        acquire(this);
        m_work();
        release(this);
    }

private:
    Work m_work;
};

// A member function as the slot of a connection to an object whose cut connections Qt
// may let go of in another thread: a network reply's are freed in Qt's network thread when
// its worker there goes while the reply still holds one that was cut during one of its
// signals. Qt hands the slot over under its own lock; every use of the slot releases what
// this thread did with it, its end acquires that first.
template <typename Object, typename... Args>
class MemberSlot
{
public:
    MemberSlot(Object* object, void (Object::*function)(Args...)) : m_object(object), m_function(function)
    {
        release(this);
    }
    MemberSlot(const MemberSlot& other) : m_object(other.m_object), m_function(other.m_function) { release(this); }
    MemberSlot& operator=(const MemberSlot&) = delete;
    ~MemberSlot() { acquire(this); }

    // The slot may cut its own connection: what it does comes after the release.
    void operator()(Args... args) const
    {
        Object* const object = m_object;
        const auto function = m_function;
        release(this);
        (object->*function)(std::forward<Args>(args)...);
    }

private:
    Object* const m_object;
    void (Object::*const m_function)(Args...);
};

template <typename Object, typename... Args>
MemberSlot<Object, Args...> memberSlot(Object* object, void (Object::*function)(Args...))
{
    return MemberSlot<Object, Args...>(object, function);
}

} // namespace HandOver

#endif // HANDOVER_H
