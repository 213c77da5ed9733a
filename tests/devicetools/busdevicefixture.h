#ifndef BUSDEVICEFIXTURE_H
#define BUSDEVICEFIXTURE_H

// A simulated bus device "Tuner" on a pseudo-terminal with its definition in a temporary
// "Devices" folder, seen by the main window's serial worker; the device windows are
// registered as the program registers them.

#include "busdevicesim.h"
#include "tunerdevice.h"
#include "config.h"
#include "definitionfolder.h"
#include "devicetools.h"
#include "serialparameters.h"
#include "serialportwrapper.h"
#include "serialworkerhooks.h"
#include "serialworkerrelay.h"
#include "shellregistry.h"
#include "widgettavobusconfig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJSValue>
#include <QQuickItem>
#include <QTest>

#include <cstring>

namespace BusFixture {

using TunerDevice::floatBits;
using TunerDevice::le;

inline BusDeviceSimulator::Identity tuner()
{
    return TunerDevice::identity();
}

inline QByteArray tunerDefinition()
{
    return TunerDevice::definition();
}

inline void fillMemory(BusDeviceSimulator& sim)
{
    TunerDevice::fillMemory(sim);
}

struct Bus
{
    BusDeviceSimulator sim;
    DefinitionFolder folder;
    Device device;

    // Starts the device and waits until the main window's worker lists it; on its
    // terminal, or behind an adapter name that stays when it is plugged in again.
    bool start(bool viaAdapter = false)
    {
        sim.setIdentity(tuner());
        fillMemory(sim);
        if (!sim.start() || !folder.put(QStringLiteral("Tuner"), tunerDefinition()))
            return false;
        QObject context;
        QObject::connect(SerialWorkerRelay::of(serialWorker()), &SerialWorkerRelay::deviceAdded, &context, [this](const Vector<Device>& devices) {
            for (const Device& d : devices) {
                if (d.id == tuner().id && d.state == Connected)
                    device = d;
            }
        });
        Config::setSerialPort(viaAdapter ? sim.adapterName() : sim.portName());
        // A worker that left the bus master's mode before finds the device only when its
        // mode cycle comes back to it (some 5 s), perhaps once more on a loaded machine.
        QElapsedTimer timer;
        timer.start();
        while (device.id == 0 && timer.elapsed() < 30000)
            QTest::qWait(20);
        return device.id != 0;
    }

    // The device as start() made it, for the next test of a program that keeps it.
    void restore()
    {
        sim.setAnswerFilter({});
        sim.setHoldReads(false);
        sim.setEmptyReadAnswers(0);
        sim.setReadStatus(0);
        sim.setWriteStatus(0);
        fillMemory(sim);
        sim.clearCounters();
    }
};

// A view item of a configuration window's page, by its index in the page's definition.
inline QObject* pageItem(WidgetTavoBusConfig* config, int index, int page = 1)
{
    const QJSValue items = config->rootObject()->property("componentArray").value<QJSValue>();
    return items.property(QStringLiteral("ID%1").arg(page)).property(quint32(index)).toQObject();
}

// How much of the device's values the configuration window has read, in percent.
inline int percentLoaded(WidgetTavoBusConfig* config)
{
    return config->rootObject()->property("percentLoaded").toInt();
}

// What the user sees on the tuner's first page, not only what its items hold: the entry of
// the list, the two numbers, the mark of bit 3 of the flags and the text.
inline QStringList shownValues(WidgetTavoBusConfig* config)
{
    QStringList texts;
    if (!config || !config->rootObject())
        return QStringList{QStringLiteral("window closed")};
    auto* combo = pageItem(config, 1)->findChild<QQuickItem*>(QStringLiteral("selectCombo"));
    texts << (combo ? combo->property("currentText").toString() : QStringLiteral("no list"));
    for (int i : {2, 3}) {
        auto* spin = pageItem(config, i)->findChild<QQuickItem*>(QStringLiteral("intSpin"));
        texts << (spin ? QString::number(spin->property("value").toDouble()) : QStringLiteral("no spin"));
    }
    texts << (pageItem(config, 4)->property("checked").toBool() ? QStringLiteral("set") : QStringLiteral("clear"));
    auto* field = pageItem(config, 8)->findChild<QQuickItem*>(QStringLiteral("textField"));
    texts << (field ? field->property("text").toString() : QStringLiteral("no field"));
    return texts;
}

// The device's values as fillMemory gives them, as shownValues shows them.
inline QStringList shownMemory()
{
    return {QStringLiteral("Slow"), QStringLiteral("-1200"), QStringLiteral("1.5"), QStringLiteral("clear"),
            QStringLiteral("OK")};
}

template <typename T>
T* topLevel()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(w))
            return found;
    }
    return nullptr;
}

} // namespace BusFixture

#endif // BUSDEVICEFIXTURE_H
