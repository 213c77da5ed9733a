#ifndef WORKERROUNDTRIP_H
#define WORKERROUNDTRIP_H

#include "queuedcall.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <utility>

// Runs `done` in the GUI thread once the worker has handled every call queued to it
// before this one, and every signal it emitted meanwhile has been delivered there
// (queued signals of the worker are posted before this answer). Nothing runs when
// `receiver` is gone by then. The worker's thread only passes the answer on: the receiver
// is looked at in the GUI thread alone.
template <typename Worker, typename Receiver, typename Done>
void afterWorkerQueue(Worker* worker, Receiver* receiver, Done done)
{
    if (!worker || !receiver)
        return;
    QPointer<Receiver> guard(receiver);
    queueWork(worker, [guard, done = std::move(done)]() mutable {
        queueWork(QCoreApplication::instance(), [guard, done = std::move(done)]() mutable {
            if (guard)
                done();
        });
    });
}

#endif // WORKERROUNDTRIP_H
