#ifndef QUEUEDCALL_H
#define QUEUEDCALL_H

#include "handover.h"

#include <QMetaObject>
#include <QObject>

#include <tuple>
#include <type_traits>
#include <utility>

// Runs work() later in the context's own thread, through its event loop; dropped when the
// context is deleted first. What the calling thread did before is seen by the work (also
// by the thread sanitizer, which does not see into Qt's event queue). False when it could
// not be posted (no context).
template <typename Work>
bool queueWork(QObject* context, Work work)
{
    if (!context)
        return false;
    return QMetaObject::invokeMethod(context, HandOver::Call<Work>(std::move(work)), Qt::QueuedConnection);
}

// Calls target->method(args...) later in the target's own thread, through its event
// loop, like a queued slot call, but checked by the compiler: the method is a member
// pointer, the arguments are converted to its parameter types and copied now. The call
// is dropped when the target is deleted first. False when it could not be posted (no
// target). For a call that needs an answer use a timed, cancellable request instead of
// a blocking queued call.
template <typename Target, typename Class, typename... Params, typename... Args>
bool queueCall(Target* target, void (Class::*method)(Params...), Args&&... args)
{
    static_assert(std::is_base_of<QObject, Target>::value, "the target must be a QObject");
    static_assert(std::is_base_of<Class, Target>::value, "the method must be a member of the target's class");
    static_assert(sizeof...(Params) == sizeof...(Args), "give every argument, defaults included");
    if (!target)
        return false;
    Class* object = target;
    return queueWork(target,
                     [object, method, values = std::make_tuple(std::decay_t<Params>(std::forward<Args>(args))...)]() mutable {
                         std::apply([object, method](auto&... value) { (object->*method)(value...); }, values);
                     });
}

#endif // QUEUEDCALL_H
