/*
 * Implements DeviceStruct's ring of request slots, its poll schedule and its device list.
 * updateDevices queues scans, polls and telemetry requests into free slots. getBufferNext walks
 * the ring from m_head to hand out the next pending request, counting its sendings and freeing
 * exhausted slots. An exhausted own-port poll, read or write also disconnects its device.
 * receivePacket matches each answer to a slot by the packet id in byte 0. Identification answers
 * become device records through addDevice and storeDevice. Read, write and telemetry answers stay
 * in their slot as SlotAnswered until getResponse or getTelemetryResponse frees them, or
 * updateDevices ages them out.
 */
#include "devicestruct.h"

#include "array.h"
#include "bustrace.h"
#include "devicelinklog.h"
#include "safecstring.h"

#include <QDebug>

#include <cstring>
#include <limits>

namespace {

// Device ids sit at byte index 3 of requests and answers, so every call here passes 3, except
// telemetry, which passes 5.
uint32_t u32At(const uchar* bytes, int length, int index)
{
    return Array::getValue<uint32_t>(bytes, static_cast<uint32_t>(length),
                                     static_cast<uint32_t>(index));
}

// Writes the least significant byte first, so 0x12345678 becomes 78 56 34 12.
void putU32(uchar* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uchar>(value >> (8 * i));
}

QString hexId(uint32_t id, bool upper)
{
    const QString text = QString::number(id, 16);
    return upper ? text.toUpper() : text;
}

// "<id>, Num Ext: n, HW: v, Parent:[p,port], Name: name" of the add and remove traces.
QString deviceText(const Device& dev, bool upperHex)
{
    return QStringLiteral("%1, Num Ext: %2, HW: %3, Parent:[%4,%5], Name: %6")
        .arg(hexId(dev.id, upperHex))
        .arg(dev.numExt)
        .arg(dev.versionHW)
        .arg(dev.parentId)
        .arg(dev.parentPort)
        .arg(QString::fromLatin1(dev.name));
}

} // namespace

// m_devices is built with kMaxDevices, the same bound storeDevice checks. Registering Device and
// Vector<Device> lets the signals carry them over queued connections.
DeviceStruct::DeviceStruct(QObject* parent)
    : QObject(parent), m_devices(kMaxDevices)
{
    qRegisterMetaType<Device>("Device");
    qRegisterMetaType<Vector<Device>>("Vector<Device>");
}

// ---- Queue -----------------------------------------------------------------

void DeviceStruct::freeSlot(CommandSlot& slot)
{
    // Only the state changes. Length and bytes stay, and getBufferNext and getTelemetryResponse
    // read them right after freeing a slot.
    slot.slotState = SlotFree;
}

bool DeviceStruct::isScanPending() const
{
    // Byte 1 of every request is its command letter. Only pending slots count, so an answered scan
    // does not block a new one.
    for (const CommandSlot& slot : m_slots) {
        if (slot.slotState == SlotPending && slot.length >= 2 && slot.packet[1] == ScanCommand)
            return true;
    }
    return false;
}

int DeviceStruct::pendingCount() const
{
    int count = 0;
    for (const CommandSlot& slot : m_slots) {
        if (slot.slotState == SlotPending)
            ++count;
    }
    return count;
}

bool DeviceStruct::isBufferEmpty() const
{
    for (const CommandSlot& slot : m_slots) {
        // Answered slots count as occupied, so the buffer is empty only when nothing waits to be
        // sent or collected. A slot with length 0 counts as empty whatever its state.
        if (slot.slotState != SlotFree && slot.length != 0)
            return false;
    }
    return true;
}

bool DeviceStruct::isDeviceInBuffer(uint id) const
{
    for (const CommandSlot& slot : m_slots) {
        // Only pending reads and writes long enough to carry the id at bytes 3..6 count. Polls,
        // scans and answered slots do not.
        if (slot.slotState == SlotPending && slot.length > 6
            && (slot.packet[1] == WriteCommand || slot.packet[1] == ReadCommand)
            && u32At(slot.packet, slot.length, 3) == id)
            return true;
    }
    return false;
}

int DeviceStruct::findFreeSlot() const
{
    // Visits the nine slots after m_head, so the head slot is never chosen. With m_head 8 the
    // order is 9, 0, 1 ... 7. A slot of length 0 counts as free whatever its state.
    for (int i = 1; i < kSlotCount; ++i) {
        const int index = (m_head + i) % kSlotCount;
        const CommandSlot& slot = m_slots[index];
        if (slot.slotState == SlotFree || slot.length == 0)
            return index;
    }
    return -1;
}

void DeviceStruct::storeRequest(int index, const uchar* request, uchar length, uchar maxTries)
{
    CommandSlot& slot = m_slots[index];
    std::memcpy(slot.packet, request, length);
    slot.length = length;
    // tries restarts at 0, so getBufferNext sends the request up to maxTries times.
    slot.tries = 0;
    slot.maxTries = maxTries;
    slot.slotState = SlotPending;
}

bool DeviceStruct::addBuffer(const uchar* request, uchar length, uchar maxTries)
{
    // A request must carry at least the packet id and the command letter.
    if (!request || length < 2 || length > kMaxRequestLength)
        return false;
    // Only one scan is queued at a time, since updateDevices asks for one every tick while no bus
    // device is connected.
    if (request[1] == ScanCommand && isScanPending())
        return false;
    const int index = findFreeSlot();
    if (index < 0)
        return false;
    storeRequest(index, request, length, maxTries);
    return true;
}

bool DeviceStruct::addParameterRequest(uchar letter, const uchar* blocks, uchar n, uint deviceId,
                                       uchar maxTries, bool withMode, uchar mode)
{
    // The limits keep the packet within kMaxRequestLength. A write with 22 block bytes is 1 + 1 +
    // 1 + 4 + 1 + 22 = 30 bytes; a read with 23 is 1 + 1 + 1 + 4 + 23 = 30.
    const uchar maxBlocks = withMode ? kMaxWriteBlocks : kMaxReadBlocks;
    if (n > maxBlocks || (n != 0 && !blocks) || isDeviceInBuffer(deviceId))
        return false;
    const int index = findFreeSlot();
    if (index < 0)
        return false;
    uchar packet[kMaxRequestLength];
    int pos = 0;
    // Answers are matched to their slot by this byte, which wraps after 255.
    packet[pos++] = m_packetId++;
    packet[pos++] = letter;
    // The count byte is the number of bytes after it: 4 id bytes, the mode byte for writes, then n
    // block bytes.
    packet[pos++] = static_cast<uchar>(n + (withMode ? 5 : 4));
    putU32(packet + pos, deviceId);
    pos += 4;
    if (withMode)
        packet[pos++] = mode;
    if (n != 0)
        std::memcpy(packet + pos, blocks, n);
    pos += n;
    storeRequest(index, packet, static_cast<uchar>(pos), maxTries);
    printbuffer(withMode ? "Write packet: " : "Read packet:  ", packet, pos);
    return true;
}

bool DeviceStruct::addReadBufferCommand(const uchar* blocks, uchar n, uint deviceId, uchar maxTries)
{
    return addParameterRequest(ReadCommand, blocks, n, deviceId, maxTries, false, 0);
}

bool DeviceStruct::addWriteBufferCommand(const uchar* blocks, uchar n, uint deviceId,
                                         uchar maxTries, uchar mode)
{
    return addParameterRequest(WriteCommand, blocks, n, deviceId, maxTries, true, mode);
}

void DeviceStruct::reset(bool clearDevices)
{
    if (clearDevices)
        m_devices.clear();
    // A poll dropped here is due again at once: a device whose polls kept falling at the
    // end of the bus master's turn in the mode cycle would otherwise never be found silent.
    for (const CommandSlot& slot : m_slots) {
        // A poll is 8 bytes, with the target id at 3..6 and the port at 7. Port 0 polls the target
        // itself; any other port polls the device behind that port of the target.
        if (slot.slotState != SlotPending || slot.length < 8 || slot.packet[1] != PollCommand)
            continue;
        const uint32_t target = u32At(slot.packet, slot.length, 3);
        const uchar port = slot.packet[7];
        for (Device& dev : m_devices) {
            const bool polled = port == 0 ? dev.id == target
                                          : dev.parentId == target && dev.parentPort == port;
            if (polled)
                dev.pollElapsed = dev.pollInterval;
        }
    }
    // Every slot returns to its initial values. With m_head 0, the next search starts at slot 1.
    for (CommandSlot& slot : m_slots) {
        slot.length = 0;
        slot.tries = 0;
        slot.maxTries = kSlotMaxTries;
        slot.slotState = SlotFree;
    }
    m_head = 0;
    // pollRound restarts its walk at the first record, and the 500 ms round count begins anew.
    m_pollStart = 0;
    m_pollAccumulated = 0;
    emit deviceAdded(m_devices);
}

// ---- Schedule --------------------------------------------------------------

bool DeviceStruct::hasConnectedBusDevice() const
{
    for (const Device& dev : m_devices) {
        if (dev.devType == BusDevice && dev.state == Connected)
            return true;
    }
    return false;
}

bool DeviceStruct::pollRound()
{
    // Walks every record once, starting at m_pollStart, and adds the time accumulated since the
    // last round to each bus device's pollElapsed. Devices not yet due keep the sum. Each due
    // device is capped at pollInterval, but only the first one gets a poll queued. Example:
    // interval 3000, elapsed 2700 and 500 accumulated give 3200, so the device is due, the poll is
    // queued and elapsed drops to 0. An empty list skips the loop, so the modulo never divides by
    // zero.
    const int count = m_devices.count();
    const int start = m_pollStart;
    bool polled = false;
    for (int k = 0; k < count; ++k) {
        const int index = (start + k) % count;
        Device& dev = *m_devices.at(static_cast<uint32_t>(index));
        if (dev.devType != BusDevice)
            continue;
        const int elapsed = dev.pollElapsed + m_pollAccumulated;
        if (elapsed < dev.pollInterval) {
            dev.pollElapsed = static_cast<int16_t>(elapsed);
            continue;
        }
        dev.pollElapsed = dev.pollInterval;
        if (polled)
            continue;  // one poll per round; this one is due next round
        // A Pending record is a port with no identified device. It is reached by polling its
        // parent with the port number; any other device is polled by its own id with port 0.
        const bool pending = dev.state == Pending;
        const uint32_t target = pending ? dev.parentId : dev.id;
        const uchar port = pending ? dev.parentPort : 0;
        // A connected device gets 15 sendings before getBufferNext gives up on the poll; any other
        // device gets 4.
        const uchar tries = dev.state == Connected ? kPollTriesConnected : kPollTriesOther;
        // While a read or write for the target is pending, the device stays due and a later device
        // may take this round's poll.
        if (isDeviceInBuffer(target))
            continue;
        // If addBuffer refuses, the packet id has still advanced and the device stays due.
        uchar request[8] = {m_packetId++, PollCommand, 5, 0, 0, 0, 0, port};
        putU32(request + 3, target);
        if (addBuffer(request, sizeof(request), tries)) {
            dev.pollElapsed = 0;
            // A queued poll also restores the 3000 ms interval after the 1500 ms one set at
            // disconnect.
            dev.pollInterval = kPollInterval;
            // The next round starts its walk at the device just polled.
            m_pollStart = static_cast<uchar>(index);
            polled = true;
        }
    }
    return polled;
}

bool DeviceStruct::updateDevices(int elapsedMs)
{
    if (elapsedMs < 0)
        elapsedMs = 0;
    for (CommandSlot& slot : m_slots) {
        // storeAnswer keeps tries, so an answer that took 3 sendings is freed on the 73rd tick
        // after it, when tries reaches 76.
        if (slot.slotState == SlotAnswered && ++slot.tries > kAnswerLifetime)
            freeSlot(slot);
    }

    // The sum saturates: hours without a connected device must not wrap it negative.
    const int sum = m_pollAccumulated + elapsedMs;
    // Example: 32000 plus 1000 stays at 32767.
    m_pollAccumulated = static_cast<int16_t>(qMin(sum, int(std::numeric_limits<int16_t>::max())));

    bool queued = false;
    // While no bus device is connected, every call asks for a scan and the count keeps growing, so
    // the first round after a connection finds every device due. After that, a round runs once 500
    // ms have accumulated.
    if (!hasConnectedBusDevice()) {
        const uchar scan[3] = {m_packetId++, ScanCommand, 0};
        queued = addBuffer(scan, sizeof(scan), kScanTries);
    } else if (m_pollAccumulated >= kPollRoundMs) {
        queued = pollRound();
        m_pollAccumulated = 0;
    }

    // The toggle flips only on calls with fewer than 5 pending requests, so telemetry is queued on
    // every second such call.
    if (pendingCount() < kTelemetryPendingLimit) {
        m_telemetryToggle = !m_telemetryToggle;
        if (m_telemetryToggle) {
            const uchar request[3] = {m_packetId++, TelemetryCommand, 0};
            // addBuffer is called first so the telemetry request is queued even when a scan or
            // poll already was.
            queued = addBuffer(request, sizeof(request), kTelemetryTries) || queued;
        }
    }
    return queued;
}

const uchar* DeviceStruct::getBufferNext(uchar* length)
{
    uchar ignored = 0;
    // A null length is accepted; the length is then written to a local.
    if (!length)
        length = &ignored;
    // Each pass takes the first pending slot after m_head around the ring. If there is none,
    // m_head itself is kept and is used only if it is pending. m_head moves to the chosen slot, so
    // calls rotate among pending requests. Example: with slots 2 and 5 pending and m_head 2, a
    // call returns slot 5 and the next returns slot 2. An exhausted slot is freed and the search
    // repeats, at most kSlotCount + 1 times.
    for (int guard = 0; guard <= kSlotCount; ++guard) {
        int candidate = m_head;
        for (int i = 1; i < kSlotCount; ++i) {
            const int index = (m_head + i) % kSlotCount;
            if (m_slots[index].slotState == SlotPending && m_slots[index].length > 0) {
                candidate = index;
                break;
            }
        }
        m_head = candidate;
        CommandSlot& slot = m_slots[candidate];
        if (slot.slotState != SlotPending)
            break;
        if (slot.tries < slot.maxTries) {
            ++slot.tries;
            *length = slot.length;
            return slot.packet;
        }

        // Exhausted. An unanswered poll of a device's own id, read or write disconnects
        // the device; scans, telemetry requests and polls of extension ports just end.
        freeSlot(slot);
        // The freed slot still holds its bytes, so the letter and the target can be read.
        const uchar letter = slot.length >= 2 ? slot.packet[1] : 0;
        const bool ownPoll = letter == PollCommand && slot.length >= 8 && slot.packet[7] == 0;
        if (slot.length >= 7 && (ownPoll || letter == ReadCommand || letter == WriteCommand))
            disconnectDevice(u32At(slot.packet, slot.length, 3));
    }
    *length = 0;
    return nullptr;
}

Device* DeviceStruct::findDevice(uint32_t id)
{
    // Id 0 marks a port record not yet identified, so it never matches.
    if (id == 0)
        return nullptr;
    for (Device& dev : m_devices) {
        if (dev.id == id)
            return &dev;
    }
    return nullptr;
}

void DeviceStruct::disconnectDevice(uint32_t id)
{
    Device* dev = findDevice(id);
    // An unknown or already disconnected device emits nothing.
    if (!dev || dev->state == Disconnected)
        return;
    qCDebug(lcBus).noquote() << QStringLiteral("Device disconnected: ") + hexId(id, true);
    // The shorter interval makes pollRound poll a vanished device again sooner than the 3000 ms of
    // a connected one.
    dev->pollInterval = kPollIntervalAfterDisconnect;
    dev->state = Disconnected;
    emit deviceStateChanged(static_cast<int>(id), Disconnected);
}

void DeviceStruct::disconnectLineDevices()
{
    // Transmitter records keep their state. Each connected record that changes emits
    // deviceStateChanged.
    for (const Device& dev : m_devices) {
        if (dev.devType != Transmitter && dev.state == Connected)
            disconnectDevice(dev.id);
    }
}

uint32_t DeviceStruct::getDeviceState(uint id) const
{
    if (id == 0)
        return 0;
    for (const Device& dev : m_devices) {
        if (dev.id == id)
            return dev.state;
    }
    return 0;
}

// ---- Answers ---------------------------------------------------------------

void DeviceStruct::markHeardFrom(uint32_t id)
{
    // Restarts the poll timer of a connected device that answered something else, so it is not
    // polled while it keeps answering reads, writes or telemetry.
    Device* dev = findDevice(id);
    if (dev && dev->state == Connected)
        dev->pollElapsed = 0;
}

void DeviceStruct::receivePacket(const uchar* body, uchar length)
{
    if (!body || length < kMinAnswerBody || length > kMaxAnswerBody)
        return;
    CommandSlot* slot = nullptr;
    // The first non-free slot with the answer's packet id is taken. The answer counts only if that
    // slot is still pending, so a repeated answer to an already answered request is ignored.
    for (CommandSlot& candidate : m_slots) {
        if (candidate.slotState != SlotFree && candidate.length != 0
            && candidate.packet[0] == body[0]) {
            slot = &candidate;
            break;
        }
    }
    if (!slot || slot->slotState != SlotPending)
        return;

    // body[1] is the answer's letter. An identification answer carries the scan letter whatever
    // request it answers, which is how a port poll yields a device.
    switch (body[1]) {
    case ScanCommand:
        receiveIdentification(*slot, body, length);
        break;
    case TelemetryCommand:
        // The payload length a (byte 2) must lie within the bytes received.
        if (length < 6 || body[2] > length - 3) {
            freeSlot(*slot);
            break;
        }
        storeAnswer(*slot, body, length);
        // Bytes 5..8 of a telemetry body name the reporting device when they are present.
        if (length >= 9)
            markHeardFrom(u32At(body, length, 5));
        break;
    case ReadCommand:
    case WriteCommand:
        // Packet id, letter and device id must match the request; an answer too short
        // to carry them drops the request.
        if (length < 7 || slot->length < 7 || slot->packet[1] != body[1]
            || std::memcmp(slot->packet + 3, body + 3, 4) != 0) {
            freeSlot(*slot);
            break;
        }
        storeAnswer(*slot, body, length);
        markHeardFrom(u32At(body, length, 3));
        break;
    // An assist answer is only traced. The slot stays pending, and getBufferNext sends it again.
    case AssistAnswer:
        printbuffer("Assist received: ", slot->packet, slot->length);
        break;
    // These answers also leave the slot pending.
    case 'S':
    case 'U':
    case 'V':
        break;
    default:
        // Any other letter drops the request.
        freeSlot(*slot);
        break;
    }
}

void DeviceStruct::storeAnswer(CommandSlot& slot, const uchar* body, uchar length)
{
    // The answer overwrites the request bytes. tries keeps counting as the age updateDevices
    // checks.
    std::memcpy(slot.packet, body, length);
    slot.length = length;
    slot.slotState = SlotAnswered;
}

void DeviceStruct::receiveIdentification(CommandSlot& slot, const uchar* body, uchar length)
{
    TavoIdentification ident;
    const bool valid = parseIdentification(body, length, &ident);
    // Only the poll of an extension port (target and port of the parent) places the
    // answering device behind a port; a scan or any other request does not.
    uint32_t parent = 0;
    uchar port = 0;
    // slot still holds the request, since storeAnswer is not used for identification answers.
    if (valid && slot.packet[1] == PollCommand && slot.length >= 8 && slot.packet[7] != 0) {
        const uint32_t target = u32At(slot.packet, slot.length, 3);
        if (ident.id != target) {
            parent = target;
            port = slot.packet[7];
        }
    }
    // Freed before registration, so the slot is reusable whether or not the answer was valid.
    freeSlot(slot);
    if (!valid)
        return;
    // In storeDevice, a nonzero versionHW makes the device Connected and zero makes it
    // Disconnected.
    if (addDevice(ident.id, 0, ident.versionHW, parent, port, ident.protocol, ident.numExt,
                  ident.name, ident.versionL, ident.versionH, BusDevice)
        != DeviceOk)
        return;
    // Each extension port gets a Pending record with id 0, the parent and the port. Ports already
    // recorded keep their record. The loop stops at the first refusal, such as a full list.
    for (int p = 1; p <= ident.numExt; ++p) {
        if (addDevice(0, 0, 0, ident.id, static_cast<uint8_t>(p)) != DeviceOk)
            break;
    }
}

bool DeviceStruct::getResponse(uchar command, uint deviceId, uchar* out, uchar outSize,
                               uchar* outLength, uchar* status)
{
    if (!out || !outLength || !status || (command != ReadCommand && command != WriteCommand))
        return false;
    *outLength = 0;
    *status = 1;
    for (CommandSlot& slot : m_slots) {
        // Answer layout: packet id, letter, count, device id at 3..6, status at 7, blocks from 8.
        if (slot.slotState != SlotAnswered || slot.length < 7 || slot.packet[1] != command
            || u32At(slot.packet, slot.length, 3) != deviceId)
            continue;
        // A 7-byte answer has no status and returns true with outLength 0 and status 1. Example: a
        // 12-byte answer gives status byte 7 and 12 - 8 = 4 block bytes.
        if (slot.length > 7) {
            const int size = slot.length - 8;
            if (size > outSize) {
                qCCritical(lcBus, "Output buffer too small");
            } else {
                *status = slot.packet[7];
                std::memcpy(out, slot.packet + 8, static_cast<size_t>(size));
                *outLength = static_cast<uchar>(size);
            }
        }
        freeSlot(slot);
        return true;
    }
    return false;
}

bool DeviceStruct::getTelemetryResponse(uchar* out, uchar* outLength, uchar* status, int outSize)
{
    if (!out || !outLength || !status)
        return false;
    for (CommandSlot& slot : m_slots) {
        if (slot.slotState != SlotAnswered || slot.length < 2 || slot.packet[1] != TelemetryCommand)
            continue;
        // Freed before the checks, so a malformed or oversized answer is dropped and the search
        // moves on to the next telemetry answer.
        freeSlot(slot);
        const int payload = slot.length > 5 ? slot.packet[2] : -1;
        if (payload < 0 || payload > slot.length - 3)
            continue;  // too short to carry a payload (never stored as an answer)
        if (payload + 1 > outSize) {
            qCCritical(lcBus, "Output buffer too small");
            continue;
        }
        *status = 0;
        out[0] = kTelemetryLeadByte;
        // Example: a 12-byte answer with a = 9 gives kTelemetryLeadByte plus 9 bytes, so outLength
        // is 10.
        std::memcpy(out + 1, slot.packet + 3, static_cast<size_t>(payload));
        *outLength = static_cast<uchar>(payload + 1);
        return true;
    }
    return false;
}

// ---- Device list -----------------------------------------------------------

DeviceStatus DeviceStruct::addDevice(uint32_t id, uint32_t hash, uint16_t versionHW,
                                     uint32_t parentId, uint8_t parentPort, uint8_t protocol,
                                     uint8_t numExt, const char* name, uint8_t versionL,
                                     uint8_t versionH, DeviceType devType, const QString& path)
{
    Device dev;
    dev.id = id;
    dev.hash = hash;
    dev.versionHW = versionHW;
    dev.parentId = parentId;
    dev.parentPort = parentPort;
    dev.protocol = protocol;
    dev.numExt = numExt;
    // A null name and a null path leave the stored ones unchanged in storeDevice.
    if (name)
        strcpy_safe(dev.name, sizeof(dev.name), name);
    dev.versionL = versionL;
    dev.versionH = versionH;
    dev.devType = devType;
    dev.path = path;
    return storeDevice(dev, name != nullptr, !path.isNull());
}

DeviceStatus DeviceStruct::addDevice(Device dev)
{
    // Ends the copied name with a terminator, since name and path are always applied here.
    dev.name[sizeof(dev.name) - 1] = '\0';
    return storeDevice(dev, true, true);
}

DeviceStatus DeviceStruct::storeDevice(const Device& dev, bool hasName, bool hasPath)
{
    // A record is found by id or, for a port report, by parent and port. Example: a report with id
    // 0, parent 0x10 and port 2 matches whichever record sits at that port, pending or identified.
    const bool byPort = dev.parentId != 0 && dev.parentPort != 0;
    if (dev.id == 0 && !byPort)
        return DeviceRejected;

    Device* record = nullptr;
    for (Device& candidate : m_devices) {
        if ((dev.id != 0 && candidate.id == dev.id)
            || (byPort && candidate.parentId == dev.parentId
                && candidate.parentPort == dev.parentPort)) {
            record = &candidate;
            break;
        }
    }
    // A port that is reported again keeps its record as it is: still pending, or the
    // device identified there, which stays connected while it answers its polls.
    if (record && dev.id == 0)
        return DeviceOk;
    if (!record) {
        // A full list or a nonzero result from append rejects the device.
        if (m_devices.count() >= kMaxDevices || m_devices.append(Device()) != 0) {
            qCDebug(lcBus).noquote() << QStringLiteral("Device list full, not added: ")
                                            + deviceText(dev, true);
            return DeviceRejected;
        }
        record = m_devices.at(m_devices.count() - 1u);
    }

    const DeviceState oldState = record->state;
    // firstId covers a new record and a pending port record taking the id of the device identified
    // there. A record's nonzero id is never replaced.
    const bool firstId = record->id == 0 && dev.id != 0;
    if (firstId)
        record->id = dev.id;
    record->versionHW = dev.versionHW;
    if (byPort) {
        record->parentId = dev.parentId;
        record->parentPort = dev.parentPort;
    }
    record->hash = dev.hash;
    // No id gives Pending, due for a poll at once. An id with versionHW gives Connected, and an id
    // without it gives Disconnected.
    if (dev.id == 0) {
        record->state = Pending;
        record->pollElapsed = record->pollInterval;
    } else if (dev.versionHW != 0) {
        record->state = Connected;
        record->pollElapsed = 0;
    } else {
        record->state = Disconnected;
        record->pollElapsed = record->pollInterval;
    }
    // protocol 0 carries no identification data, so protocol, extension count and versions stay as
    // stored.
    if (dev.protocol != 0) {
        record->protocol = dev.protocol;
        record->numExt = dev.numExt;
        record->versionH = dev.versionH;
        record->versionL = dev.versionL;
    }
    if (hasName)
        strcpy_safe(record->name, sizeof(record->name), dev.name);
    if (hasPath)
        record->path = dev.path;

    if (firstId) {
        record->devType = dev.devType;
        // The new record's sequence is one above the largest in the list; with 1, 3 and 2 present
        // it gets 4.
        uint8_t largest = 0;
        for (const Device& other : m_devices)
            largest = qMax(largest, other.sequence);
        record->sequence = static_cast<uint8_t>(largest + 1);
        qCDebug(lcBus).noquote() << QStringLiteral("Device added: ") + deviceText(*record, true);
        // A new or newly identified record announces the whole list; an existing one emits only a
        // change of state.
        emit deviceAdded(m_devices);
    } else if (record->state != oldState) {
        emit deviceStateChanged(static_cast<int>(record->id), record->state);
    }
    return DeviceOk;
}

bool DeviceStruct::removeDevice(uint32_t id)
{
    if (id == 0 || m_devices.isEmpty())
        return false;
    // Copies every record except the first one with this id, keeping their order. The trace is
    // written before the swap, while removed still points into the current list.
    Vector<Device> kept(kMaxDevices);
    const Device* removed = nullptr;
    for (const Device& dev : m_devices) {
        if (!removed && dev.id == id)
            removed = &dev;
        else
            kept.append(dev);
    }
    if (!removed)
        return false;
    qCDebug(lcBus).noquote() << QStringLiteral("Device removed: ") + deviceText(*removed, false);
    m_devices.swap(kept);
    emit deviceAdded(m_devices);
    return true;
}
