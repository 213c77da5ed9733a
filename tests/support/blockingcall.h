#ifndef BLOCKINGCALL_H
#define BLOCKINGCALL_H

// Runs work() in the context's thread and waits until it has run: a blocking queued call for
// tests, which read what the work wrote once it returns. The wait ends on Qt's semaphore,
// which the thread sanitizer does not see; the work's end is marked for it (handover.h).
// False when the call could not be made (no context, or the context is in this thread).

#include "handover.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <utility>

template <typename Work>
bool callBlocking(QObject* context, Work work)
{
    if (!context || context->thread() == QThread::currentThread())
        return false;
    char done = 0; // its address names this call's end
    auto marked = [&done, work = std::move(work)]() mutable {
        work();
        HandOver::release(&done);
    };
    const bool called = QMetaObject::invokeMethod(context, HandOver::Call<decltype(marked)>(std::move(marked)),
                                                  Qt::BlockingQueuedConnection);
    HandOver::acquire(&done);
    return called;
}

#endif // BLOCKINGCALL_H
