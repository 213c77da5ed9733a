/*
 * Registers a factory that creates the serial worker along with its GUI-thread relay, and casts
 * the worker held by the settings back to its class.
 */
#include "serialworkerhooks.h"

#include "config.h"
#include "serialportwrapper.h"
#include "serialworkerrelay.h"

void installSerialWorker()
{
    Config::SerialWorkerHooks hooks;
    hooks.create = [](QObject* owner) -> SerialWorkerInterface* {
        auto* worker = new SerialPortWrapper;
        // The relay is parented to owner, not to the worker.
        new SerialWorkerRelay(worker, owner);
        return worker;
    };
    Config::setSerialWorkerHooks(hooks);
}

SerialPortWrapper* serialWorker()
{
    // qobject_cast gives null when the settings hold no worker or hold one of another class.
    return qobject_cast<SerialPortWrapper*>(Config::getInstance()->serialWorker());
}
