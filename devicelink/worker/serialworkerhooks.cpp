#include "serialworkerhooks.h"

#include "config.h"
#include "serialparameters.h"
#include "serialportwrapper.h"

#include <QSerialPortInfo>

void installSerialWorker()
{
    Config::SerialWorkerHooks hooks;
    hooks.create = []() -> QObject* { return new SerialPortWrapper; };
    hooks.portName = [](const QObject* worker) {
        const auto* wrapper = qobject_cast<const SerialPortWrapper*>(worker);
        return wrapper ? wrapper->parameters()->portName() : QString();
    };
    hooks.portExists = [](const QString& name) {
        const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
        for (const QSerialPortInfo& info : ports) {
            if (info.portName() == name || info.systemLocation() == name)
                return true;
        }
        return false;
    };
    Config::setSerialWorkerHooks(hooks);
}

SerialPortWrapper* serialWorker()
{
    return qobject_cast<SerialPortWrapper*>(Config::getInstance()->serialWorker());
}
