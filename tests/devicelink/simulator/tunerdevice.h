#ifndef TUNERDEVICE_H
#define TUNERDEVICE_H

// The bus device "Tuner": its identity, its definition (the source of "Tuner.bin") and what
// its memory holds at start. The device window tests use it, and kadrel_simdevice offers it
// for a walk through the real program's configuration window.

#include "busdevicesim.h"

#include <QByteArray>

#include <cstdint>

namespace TunerDevice {

using SimMemory::floatBits;
using SimMemory::le;

inline BusDeviceSimulator::Identity identity()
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
inline QByteArray definition()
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

} // namespace TunerDevice

#endif // TUNERDEVICE_H
