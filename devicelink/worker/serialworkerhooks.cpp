#include "serialworkerhooks.h"

#include "config.h"
#include "serialportwrapper.h"

void installSerialWorker()
{
    Config::SerialWorkerHooks hooks;
    hooks.create = []() -> SerialWorkerInterface* { return new SerialPortWrapper; };
    Config::setSerialWorkerHooks(hooks);
}

SerialPortWrapper* serialWorker()
{
    return qobject_cast<SerialPortWrapper*>(Config::getInstance()->serialWorker());
}
