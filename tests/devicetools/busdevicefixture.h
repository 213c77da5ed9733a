#ifndef BUSDEVICEFIXTURE_H
#define BUSDEVICEFIXTURE_H

// A simulated bus device "Tuner" on a pseudo-terminal with its definition in a temporary
// "Devices" folder, seen by the main window's serial worker; the device windows are
// registered as the program registers them.

#include "busdevicesim.h"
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

inline QByteArray le(uint32_t value, int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
    return bytes;
}

inline uint32_t floatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

inline BusDeviceSimulator::Identity tuner()
{
    BusDeviceSimulator::Identity me;
    me.id = 0x0042A412;
    me.name = "Tuner";
    me.versionHW = 515;
    me.protocol = 1;
    me.versionL = 0x05;
    me.versionH = 0x02;
    return me;
}

// Page 1: label, list, int (refreshed), float int, bit button, two commands, a link to
// page 2 and a text of 2 characters.
inline QByteArray tunerDefinition()
{
    return R"([
  {"Type": "Lang", "Data": ["en"], "Version": [[1, 2, 5]]},
  {"Type": "Params", "HW": 515, "Protocol": 1, "Name": "Tuner",
   "Data": [
     {"paramId": 1, "addr": 256, "size": 1, "spec": "RW", "desc": "Mode"},
     {"paramId": 2, "addr": 257, "size": 2, "spec": "RW", "desc": "Altitude"},
     {"paramId": 3, "addr": 259, "size": 4, "spec": "RWF", "desc": "Gain"},
     {"paramId": 4, "addr": 263, "size": 1, "spec": "RW", "desc": "Flags"},
     {"paramId": 5, "addr": 264, "size": 1, "spec": "R", "desc": ""},
     {"paramId": 6, "addr": 265, "size": 1, "spec": "RW"},
     {"paramId": 7, "addr": 266, "size": 1, "spec": "RW"}
   ]},
  {"Type": "Lists", "HW": 515, "Protocol": 1, "Data": [
     {"id": 1, "keys": ["Off", "Slow", "Fast"], "values": [0, 5, 10]}
  ]},
  {"Type": "Commands", "HW": 515, "Protocol": 1, "Data": [
     {"addr": 600, "size": 1, "id": 1, "confirm": 1, "text": "Reset", "value": 85},
     {"addr": 601, "size": 2, "id": 2, "text": "Beep", "value": 3}
  ]},
  {"Type": "Page", "HW": 515, "Protocol": 1, "pageId": 1, "Name": "Tuner page",
   "Data": [
     {"itemType": "label", "text": "Mode"},
     {"itemType": "list", "paramId": 1, "listId": 1},
     {"itemType": "int", "paramId": 2, "min": -5000, "max": 5000, "refresh": 200},
     {"itemType": "int", "paramId": 3, "min": 0, "max": 1000, "decimals": 1},
     {"itemType": "button", "paramId": 4, "bitNo": 3},
     {"itemType": "command", "commandId": 2, "value": 3, "text": "Beep"},
     {"itemType": "command", "commandId": 1, "value": 85, "page": 2, "text": "Reset"},
     {"itemType": "link", "page": 2, "text": "More >>"},
     {"itemType": "text", "paramId": 6, "values": 2}
   ]},
  {"Type": "Page", "HW": 515, "Protocol": 1, "pageId": 2, "Name": "Second",
   "Data": [{"itemType": "label", "text": "Two"}]}
])";
}

inline void fillMemory(BusDeviceSimulator& sim)
{
    sim.setParameterBytes(256, le(5, 1));
    sim.setParameterBytes(257, le(uint16_t(-1200), 2));
    sim.setParameterBytes(259, le(floatBits(1.5f), 4));
    sim.setParameterBytes(263, le(0x05, 1));
    sim.setParameterBytes(264, le(0x2A, 1));
    sim.setParameterBytes(265, le('O', 1) + le('K', 1));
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
