/*
 * Tests the device registry (DeviceStruct) by driving it the way a serial worker would. The
 * helpers feed it packets of exact size and collect what it queues. A small Bus model advances
 * time, calls updateDevices, sends one packet per tick and lets a scripted device side answer. The
 * recorded send times are then checked against the registry's schedule. Test groups cover the scan
 * and poll schedule, the fixed-size device list, the request queue and how answers are parsed and
 * collected. Each test builds its own registry, so no state is shared between them.
 */
#include <QtTest>

#include "devicestruct.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

QByteArray hex(const char* text)
{
    // Turns a hex text such as "00 40 00" into raw bytes; fromHex skips characters that are not
    // hex digits.
    return QByteArray::fromHex(text);
}

QString toHex(const QByteArray& bytes)
{
    // Gives the form the expectations are written in: upper-case pairs split by spaces, e.g. bytes
    // 0x00 0x40 0x00 become "00 40 00".
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

const uchar* u(const QByteArray& bytes)
{
    // Views the array's bytes as the unsigned pointer the registry's add functions take; the
    // pointer stays valid only while the QByteArray lives.
    return reinterpret_cast<const uchar*>(bytes.constData());
}

QByteArray le32(uint32_t value)
{
    QByteArray bytes;
    // Emits the lowest byte first, so 0x11223344 becomes 44 33 22 11; char() keeps only the low
    // eight bits of each shift.
    for (int i = 0; i < 4; ++i)
        bytes += char(value >> (8 * i));
    return bytes;
}

QByteArray next(DeviceStruct& reg)
{
    // Starts with a value no real packet length uses, so a null return that left length unchanged
    // is caught.
    uchar length = 0xEE;
    const uchar* packet = reg.getBufferNext(&length);
    if (!packet) {
        // A null packet must also set length to 0; otherwise the marker text is returned and the
        // caller's comparison fails.
        if (length != 0)
            return QByteArray("length not cleared");
        return QByteArray();
    }
    return QByteArray(reinterpret_cast<const char*>(packet), length);
}

// Hands a body to the registry from an exactly sized buffer, so a read past it shows up
// under the address sanitizer.
void receive(DeviceStruct& reg, const QByteArray& body)
{
    // Copies into a vector of exactly body.size() bytes, with no spare capacity past the end.
    std::vector<uchar> exact(body.begin(), body.end());
    // An empty body is passed as a null pointer with length 0; the size is cast to uchar, which
    // holds every body these tests build.
    reg.receivePacket(exact.empty() ? nullptr : exact.data(), uchar(exact.size()));
}

// Identification answer body of 25 bytes.
QByteArray identBody(uchar packetId, uint32_t id, uint16_t versionHW, uchar protocol, uchar numExt,
                     const QByteArray& name, uchar versionL = 0, uchar versionH = 0)
{
    // Packs the fields in wire order: packet id, '@', then 22, which equals the number of bytes
    // that follow it (4 id + 2 hw + 1 protocol + 1 numExt + 12 name + 2 version).
    QByteArray body;
    body += char(packetId);
    body += '@';
    body += char(22);
    body += le32(id);
    // versionHW goes low byte first, so 0x0102 shows as hw=258 in describe.
    body += char(versionHW & 0xFF);
    body += char(versionHW >> 8);
    body += char(protocol);
    body += char(numExt);
    // The name is cut or NUL-padded to exactly 12 bytes, which keeps the body at 25 bytes.
    body += name.left(12).leftJustified(12, '\0');
    body += char(versionL);
    body += char(versionH);
    return body;
}

bool isPoll(const QByteArray& packet, uint32_t target, uchar port)
{
    // A poll is exactly 8 bytes: packet id, 'P', 5, the target id in little-endian order, then the
    // port byte; port 0 polls the device itself.
    return packet.size() == 8 && packet[1] == 'P' && packet[2] == 5
           && packet.mid(3, 4) == le32(target) && uchar(packet[7]) == port;
}

QString describe(const Device& d)
{
    // Renders one record as a single comparable line; ids and hash are lower-case hex, and ver
    // prints versionH before versionL, so versionL 3 with versionH 4 reads "4.3".
    return QStringLiteral("id=%1 name=%2 ext=%3 hw=%4 proto=%5 hash=%6 seq=%7 parent=%8:%9 "
                          "poll=%10/%11 ver=%12.%13 path=%14 state=%15 type=%16")
        .arg(d.id, 0, 16)
        .arg(QString::fromLatin1(d.name))
        .arg(d.numExt)
        .arg(d.versionHW)
        .arg(d.protocol)
        .arg(d.hash, 0, 16)
        .arg(d.sequence)
        .arg(d.parentId, 0, 16)
        .arg(d.parentPort)
        .arg(d.pollElapsed)
        .arg(d.pollInterval)
        .arg(d.versionH)
        .arg(d.versionL)
        .arg(d.path)
        .arg(int(d.state))
        .arg(int(d.devType));
}

QStringList describeAll(const Vector<Device>& devices)
{
    // Keeps list order, so comparisons also check the position of each record.
    QStringList list;
    for (const Device& d : devices)
        list << describe(d);
    return list;
}

Vector<Device> listOf(const QSignalSpy& spy, int index)
{
    // Reads the first argument of the index-th emission of a signal whose only argument is the
    // device list.
    return spy.at(index).at(0).value<Vector<Device>>();
}

// The bus as the serial worker drives it: every tick updateDevices, then the request
// sent; an optional device side answers what was sent.
struct Sent
{
    // Bus time after the tick that sent the packet, which already includes that tick's
    // milliseconds.
    int time;
    QByteArray packet;
};

class Bus
{
public:
    DeviceStruct reg;
    int time = 0;
    QVector<Sent> sent;
    // Optional device side; called inside tick right after the packet is recorded, so an answer
    // lands before the next updateDevices.
    std::function<void(const QByteArray&)> answer;

    QByteArray tick(int ms)
    {
        // Time advances before updateDevices, so a packet built on the first 20 ms tick is
        // recorded at time 20.
        time += ms;
        reg.updateDevices(ms);
        // At most one packet is sent per tick, just as a worker sends one request per cycle.
        const QByteArray packet = next(reg);
        if (!packet.isEmpty()) {
            sent.append({time, packet});
            if (answer)
                answer(packet);
        }
        return packet;
    }
    void runUntil(int endTime, int ms)
    {
        // Stops on the last tick that does not pass endTime: from time 0 with 20 ms steps,
        // runUntil(1100, 20) ends at exactly 1100.
        while (time + ms <= endTime)
            tick(ms);
    }
    // Send times of each poll of target/port, grouped by packet id in order of sending.
    QVector<QVector<int>> pollGroups(uint32_t target, uchar port) const
    {
        // Resends of one request share its packet id, so a change of id among the matching polls
        // starts a new group; its size counts how often that request went out.
        QVector<QVector<int>> groups;
        int lastId = -1;
        for (const Sent& s : sent) {
            if (!isPoll(s.packet, target, port))
                continue;
            // lastId starts at -1, which no uchar id equals, so the first matching poll always
            // opens a group.
            if (uchar(s.packet[0]) != lastId) {
                groups.append(QVector<int>());
                lastId = uchar(s.packet[0]);
            }
            groups.last().append(s.time);
        }
        return groups;
    }
};

void addConnected(DeviceStruct& reg, uint32_t id, const char* name = "DEV")
{
    // Registers id with the fixed argument set the tests treat as a connected bus device; the call
    // must return DeviceOk.
    QCOMPARE(reg.addDevice(id, 0, 1, 0, 0, 1, 0, name, 0, 1), DeviceOk);
}

} // namespace

// The slots run in declaration order and each builds its own registry; the data functions feed the
// matching tests row by row.
class TestDeviceStruct : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scanAndTelemetrySchedule();
    void telemetryRequestsEverySecondTickBelowFivePending();
    void identificationRegistersDeviceAndPorts();
    void extensionDeviceSurvivesParentReidentification();
    void versionHwZeroRegistersDisconnected();
    void connectedDeviceDisconnectsAfterExhaustedPolls();
    void onlyDeviceDisconnectedScansAgain();
    void pollRoundsEvery500ms();
    void longScanDoesNotDelayFirstPollRound();
    void exhaustedReadOrWriteDisconnects();
    void otherDeviceKindsAreNotPolled();
    void lineGoneDisconnectsAllButVolumes();

    void seventeenthDeviceIsNotAdded();
    void manyExtensionPortsStopAtSixteen();
    void addDeviceRecordForm();
    void addDeviceRejects();
    void removeDevice();
    void resetKeepsListDropsQueue();
    void resetDropsPollDueAgain();
    void resetClearsDevices();

    void queueLimits();
    void parameterRequests();
    void packetIdWraps();
    void uncollectedAnswerDropped_data();
    void uncollectedAnswerDropped();

    void getResponse_data();
    void getResponse();
    void writeResponse();
    void getTelemetryResponse_data();
    void getTelemetryResponse();
    void answersMarkDeviceHeard();
    void receiveBodies_data();
    void receiveBodies();
    void answerToAnsweredRequestIgnored();
    void identificationParentOnlyFromExtensionPoll();
};

// ---- Schedule ----------------------------------------------------------------

void TestDeviceStruct::initTestCase()
{
    // The packet trace and the device list's lines are checked here: the test runs turn
    // the bus category off.
    QLoggingCategory::setFilterRules(QStringLiteral("kadrel.bus.debug=true"));
}

void TestDeviceStruct::scanAndTelemetrySchedule()
{
    // Without a connected device every tick builds a scan (refused while one is pending;
    // its packet id is used up all the same) and every second tick a telemetry request.
    struct Step
    {
        bool queued;
        const char* sent;
    };
    const Step steps[] = {
        {true, "00 40 00"},   // scan 0, telemetry 1 queued
        {false, "01 3A 00"},  // scan 2 refused
        {true, "04 3A 00"},   // scan 3 refused, telemetry 4
        {false, "00 40 00"},  // scan 5 refused; scan 0 sent a second time
        {true, "07 3A 00"},   // scan 6 refused, telemetry 7; telemetry 1 and 4 exhausted
        {false, ""},          // scan 8 refused; scan 0 and telemetry 7 exhausted, nothing left
        {true, "09 40 00"},   // scan 9, telemetry 10
        {false, "0A 3A 00"},  // scan 11 refused
    };
    DeviceStruct reg;
    int i = 0;
    // Packet ids climb by one for every request built, refused or not: tick 1 builds scan 2 and
    // gets no new slot, so tick 2's telemetry already has id 4.
    for (const Step& step : steps) {
        QCOMPARE(reg.updateDevices(20), step.queued);
        QCOMPARE(toHex(next(reg)), QString::fromLatin1(step.sent));
        ++i;
    }
    // Makes sure the whole table ran.
    QCOMPARE(i, 8);
}

void TestDeviceStruct::telemetryRequestsEverySecondTickBelowFivePending()
{
    DeviceStruct reg;
    addConnected(reg, 0x1234);
    // With a connected device no scans are built; a telemetry request is queued on even ticks
    // until five wait, so ticks 8 to 11 stay at 5 and ticks 10 and 11 queue nothing.
    const int pending[] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 5};
    for (int tick = 0; tick < 12; ++tick) {
        // 1 ms ticks: no poll round comes due.
        QCOMPARE(reg.updateDevices(1), tick % 2 == 0 && tick < 10);
        QCOMPARE(reg.pendingCount(), pending[tick]);
    }
}

void TestDeviceStruct::identificationRegistersDeviceAndPorts()
{
    DeviceStruct reg;
    QSignalSpy added(&reg, &DeviceStruct::deviceAdded);
    QSignalSpy states(&reg, &DeviceStruct::deviceStateChanged);
    // The first 20 ms tick queues scan 0, which is then taken so its identification answer can be
    // matched.
    reg.updateDevices(20);
    QCOMPARE(toHex(next(reg)), QStringLiteral("00 40 00"));

    // numExt 2 makes the registry add one pending record for each port, parented to the hub as
    // 11223344:1 and 11223344:2.
    receive(reg, identBody(0, 0x11223344, 0x0102, 1, 2, "HUB", 3, 4));

    const QStringList expected = {
        "id=11223344 name=HUB ext=2 hw=258 proto=1 hash=0 seq=1 parent=0:0 poll=0/3000 ver=4.3 "
        "path= state=1 type=0",
        "id=0 name= ext=0 hw=0 proto=0 hash=0 seq=0 parent=11223344:1 poll=3000/3000 ver=0.0 "
        "path= state=0 type=0",
        "id=0 name= ext=0 hw=0 proto=0 hash=0 seq=0 parent=11223344:2 poll=3000/3000 ver=0.0 "
        "path= state=0 type=0",
    };
    // The hub is heard at once (poll 0/3000), while its ports start with elapsed equal to the
    // interval, 3000/3000, and state 0.
    QCOMPARE(describeAll(reg.getDevices()), expected);
    // One deviceAdded, for the device itself; the pending ports add none.
    QCOMPARE(added.count(), 1);
    QCOMPARE(describeAll(listOf(added, 0)), expected.mid(0, 1));
    QCOMPARE(states.count(), 0);
    QCOMPARE(reg.getDeviceState(0x11223344), uint32_t(Connected));
    // Port records carry id 0, yet asking for id 0 returns 0, the same as an unknown id such as
    // 0x99.
    QCOMPARE(reg.getDeviceState(0), uint32_t(0));
    QCOMPARE(reg.getDeviceState(0x99), uint32_t(0));

    // A connected bus device ends the scanning.
    for (int tick = 0; tick < 50; ++tick) {
        reg.updateDevices(20);
        const QByteArray packet = next(reg);
        // A short or empty packet passes; a packet whose second byte is '@' would mean scanning
        // went on.
        QVERIFY2(packet.size() < 2 || packet[1] != '@', qPrintable(toHex(packet)));
    }
}

void TestDeviceStruct::extensionDeviceSurvivesParentReidentification()
{
    const uint32_t hub = 0x11111111;
    const uint32_t sensor = 0x22222222;
    Bus bus;
    // The first tick's scan carries packet id 0, which the identification below answers.
    QCOMPARE(toHex(bus.tick(20)), QStringLiteral("00 40 00"));
    receive(bus.reg, identBody(0, hub, 1, 1, 2, "HUB"));
    QSignalSpy added(&bus.reg, &DeviceStruct::deviceAdded);
    QSignalSpy states(&bus.reg, &DeviceStruct::deviceStateChanged);

    // Port 2 answers the poll of its port with its own id; port 1 never answers.
    bus.answer = [&](const QByteArray& packet) {
        if (isPoll(packet, hub, 2))
            receive(bus.reg, identBody(uchar(packet[0]), sensor, 0x0201, 1, 0, "SENSOR", 1, 2));
    };
    // Port 1 never answers; port 2 answers its poll with the sensor's own identification, which
    // places the sensor behind port 2.
    bus.runUntil(1100, 20);

    // Port 1: polled at the first round, 4 times, then given up without any signal.
    const QVector<QVector<int>> port1 = bus.pollGroups(hub, 1);
    QCOMPARE(port1.size(), 1);
    QCOMPARE(port1[0].size(), 4);
    // The first poll round comes due 500 ms after the ports were added, so with 20 ms ticks it is
    // sent between 500 and 540 ms.
    QVERIFY2(port1[0][0] >= 500 && port1[0][0] <= 540, qPrintable(QString::number(port1[0][0])));
    // Port 2: polled one round later and answered.
    const QVector<QVector<int>> port2 = bus.pollGroups(hub, 2);
    QCOMPARE(port2.size(), 1);
    QCOMPARE(port2[0].size(), 1);
    QVERIFY2(port2[0][0] >= 1000 && port2[0][0] <= 1040, qPrintable(QString::number(port2[0][0])));

    QCOMPARE(states.count(), 0);
    QCOMPARE(added.count(), 1);
    const QStringList afterPort = {
        "id=11111111 name=HUB ext=2 hw=1 proto=1 hash=0 seq=1 parent=0:0 poll=1000/3000 ver=0.0 "
        "path= state=1 type=0",
        "id=0 name= ext=0 hw=0 proto=0 hash=0 seq=0 parent=11111111:1 poll=500/3000 ver=0.0 "
        "path= state=0 type=0",
        "id=22222222 name=SENSOR ext=0 hw=513 proto=1 hash=0 seq=2 parent=11111111:2 "
        "poll=0/3000 ver=2.1 path= state=1 type=0",
    };
    // The sensor takes over the pending record at port 2 (index 2, sequence 2) instead of a new
    // one being added, and no deviceAdded or state signal fires.
    QCOMPARE(describeAll(bus.reg.getDevices()), afterPort);
    QCOMPARE(describeAll(listOf(added, 0)), afterPort);

    // The hub answers its own poll (due 3000 ms after its identification) and re-reports
    // its ports: the sensor at port 2 keeps its record and stays connected.
    bus.answer = [&](const QByteArray& packet) {
        if (isPoll(packet, hub, 0))
            receive(bus.reg, identBody(uchar(packet[0]), hub, 1, 1, 2, "HUB"));
        if (isPoll(packet, sensor, 0))
            receive(bus.reg, identBody(uchar(packet[0]), sensor, 0x0201, 1, 0, "SENSOR", 1, 2));
    };
    // The hub was identified at 20 ms, so its own poll comes due near 3020 ms; the sensor, heard
    // near 1000 ms, is polled by its own id near 4000 ms.
    bus.runUntil(4200, 20);
    const QVector<QVector<int>> hubPolls = bus.pollGroups(hub, 0);
    QCOMPARE(hubPolls.size(), 1);
    QCOMPARE(hubPolls[0].size(), 1);
    QVERIFY2(hubPolls[0][0] >= 3000 && hubPolls[0][0] <= 3040, qPrintable(QString::number(hubPolls[0][0])));
    QCOMPARE(bus.pollGroups(sensor, 0).size(), 1);  // polled by its own id at 4000
    QCOMPARE(states.count(), 0);
    QCOMPARE(added.count(), 1);
    QCOMPARE(bus.reg.getDeviceState(sensor), uint32_t(Connected));
    // Index 2 is still the sensor: re-reporting the hub's ports did not move or replace the
    // record, and the count stays 3.
    const Device* record = bus.reg.getDevices().at(2);
    QVERIFY(record);
    QCOMPARE(record->id, sensor);
    QCOMPARE(record->parentId, hub);
    QCOMPARE(record->parentPort, uint8_t(2));
    QCOMPARE(record->sequence, uint8_t(2));
    QCOMPARE(bus.reg.getDevices().count(), uint16_t(3));
}

void TestDeviceStruct::versionHwZeroRegistersDisconnected()
{
    DeviceStruct reg;
    QSignalSpy added(&reg, &DeviceStruct::deviceAdded);
    QSignalSpy states(&reg, &DeviceStruct::deviceStateChanged);
    reg.updateDevices(20);
    next(reg);
    // versionHW 0 registers the device as disconnected (state 2) with poll 3000/3000 and no state
    // signal.
    receive(reg, identBody(0, 0x5555, 0, 1, 0, "OLD"));
    QCOMPARE(added.count(), 1);
    QCOMPARE(states.count(), 0);
    QCOMPARE(describeAll(reg.getDevices()),
             QStringList{"id=5555 name=OLD ext=0 hw=0 proto=1 hash=0 seq=1 parent=0:0 "
                         "poll=3000/3000 ver=0.0 path= state=2 type=0"});
    // Not connected: scanning goes on.
    QVERIFY(reg.updateDevices(20));
    // The queue gives telemetry id 1 before the new scan id 2, showing scanning resumed.
    QCOMPARE(toHex(next(reg)), QStringLiteral("01 3A 00"));
    QCOMPARE(toHex(next(reg)), QStringLiteral("02 40 00"));
}

void TestDeviceStruct::connectedDeviceDisconnectsAfterExhaustedPolls()
{
    // Device A stops answering until 7500 ms; device B always answers, so that the
    // poll rounds go on (without any connected bus device the registry scans instead).
    const uint32_t a = 0xABCD;
    const uint32_t b = 0x0B0B;
    Bus bus;
    addConnected(bus.reg, a);
    addConnected(bus.reg, b);
    QSignalSpy states(&bus.reg, &DeviceStruct::deviceStateChanged);
    int disconnectedAt = -1;
    // Records bus time at the moment of the Disconnected signal, to check when it falls within the
    // poll schedule.
    connect(&bus.reg, &DeviceStruct::deviceStateChanged, this, [&](int, int state) {
        if (state == Disconnected)
            disconnectedAt = bus.time;
    });
    bus.answer = [&](const QByteArray& packet) {
        // Device B answers each of its polls, and device A answers only from 7500 ms on.
        if (isPoll(packet, b, 0) || (bus.time >= 7500 && isPoll(packet, a, 0))) {
            const uint32_t id = isPoll(packet, b, 0) ? b : a;
            receive(bus.reg, identBody(uchar(packet[0]), id, 1, 1, 0, "DEV"));
        }
    };
    // The registry logs the disconnect at debug level; expecting the exact text keeps it from
    // failing the run.
    QTest::ignoreMessage(QtDebugMsg, "Device disconnected: ABCD");
    bus.runUntil(7600, 20);

    const QVector<QVector<int>> polls = bus.pollGroups(a, 0);
    // Three groups: the unanswered poll while connected, the unanswered poll while disconnected,
    // and the answered one.
    QCOMPARE(polls.size(), 3);
    // Connected: due 3000 ms after it was heard from, sent 15 times.
    QCOMPARE(polls[0].size(), 15);
    // Both devices were added at time 0, so A's first poll is due at 3000 ms, sent within the next
    // few ticks.
    QVERIFY2(polls[0][0] >= 3000 && polls[0][0] <= 3060, qPrintable(QString::number(polls[0][0])));
    QVERIFY(disconnectedAt > polls[0].last());
    // The disconnect comes after the 15th sending of that poll and before the 4500 ms repoll.
    QVERIFY(disconnectedAt < 4500);
    // Disconnected: polled again 1500 ms after the last poll was queued, 4 sendings...
    QCOMPARE(polls[1].size(), 4);
    QVERIFY2(polls[1][0] >= 4500 && polls[1][0] <= 4560, qPrintable(QString::number(polls[1][0])));
    // ... and then every 3000 ms; this one is answered.
    QVERIFY2(polls[2][0] >= 7500 && polls[2][0] <= 7560, qPrintable(QString::number(polls[2][0])));
    QCOMPARE(polls[2].size(), 1);

    // Two signals: Disconnected, then Connected once the 7500 ms poll is answered, after which A's
    // poll interval is back to 3000.
    QCOMPARE(states.count(), 2);
    QCOMPARE(states.at(0), (QList<QVariant>{int(a), int(Disconnected)}));
    QCOMPARE(states.at(1), (QList<QVariant>{int(a), int(Connected)}));
    QCOMPARE(bus.reg.getDeviceState(a), uint32_t(Connected));
    QCOMPARE(bus.reg.getDeviceState(b), uint32_t(Connected));
    QCOMPARE(bus.reg.getDevices().at(0)->pollInterval, int16_t(3000));
}

void TestDeviceStruct::onlyDeviceDisconnectedScansAgain()
{
    const uint32_t id = 0xABCD;
    Bus bus;
    addConnected(bus.reg, id);
    QSignalSpy states(&bus.reg, &DeviceStruct::deviceStateChanged);
    QTest::ignoreMessage(QtDebugMsg, "Device disconnected: ABCD");
    // With no answers the single device is polled 15 times and disconnects before 3600 ms.
    bus.runUntil(3600, 20);
    const QVector<QVector<int>> polls = bus.pollGroups(id, 0);
    QCOMPARE(polls.size(), 1);
    QCOMPARE(polls[0].size(), 15);
    QCOMPARE(states.count(), 1);
    // The last recorded packet is no scan yet, even though no bus device is connected any more.
    QVERIFY(bus.sent.last().packet[1] != '@');

    // Nothing connected: the next ticks scan, and the device's identification
    // connects it again.
    bus.answer = [&](const QByteArray& packet) {
        // Any scan is answered with the same id, so the known record is reused and reconnected
        // instead of a second one being added.
        if (packet[1] == '@')
            receive(bus.reg, identBody(uchar(packet[0]), id, 1, 1, 0, "DEV"));
    };
    bus.runUntil(3700, 20);
    QCOMPARE(states.count(), 2);
    QCOMPARE(states.at(1), (QList<QVariant>{int(id), int(Connected)}));
    QCOMPARE(bus.reg.getDevices().count(), uint16_t(1));
}

void TestDeviceStruct::pollRoundsEvery500ms()
{
    // One poll per 500 ms round; the device polled last starts the next round.
    Bus bus;
    // All three are added at time 0 and answer every poll, so each is due again 3000 ms after it
    // was last heard.
    const uint32_t ids[] = {0x100, 0x200, 0x300};
    for (uint32_t id : ids)
        addConnected(bus.reg, id);
    bus.answer = [&](const QByteArray& packet) {
        if (packet.size() == 8 && packet[1] == 'P') {
            // Reads the target id back from packet bytes 3 to 6, lowest byte first, and identifies
            // as that device.
            const uint32_t target = uint32_t(uchar(packet[3])) | uint32_t(uchar(packet[4])) << 8
                                    | uint32_t(uchar(packet[5])) << 16
                                    | uint32_t(uchar(packet[6])) << 24;
            receive(bus.reg, identBody(uchar(packet[0]), target, 1, 1, 0, "DEV"));
        }
    };
    bus.runUntil(7400, 100);

    QStringList polls;
    int lastId = -1;
    for (const Sent& s : bus.sent) {
        // Only the first sending of each poll counts; a resend keeps its packet id and is skipped.
        if (s.packet[1] != 'P' || uchar(s.packet[0]) == lastId)
            continue;
        lastId = uchar(s.packet[0]);
        // Rounds each send time down to its 500 ms round, e.g. 3100 gives 3000, and lists the id
        // and port bytes.
        polls << QStringLiteral("%1:%2").arg(s.time / 500 * 500).arg(toHex(s.packet.mid(3, 5)));
    }
    // One device per round at 3000, 3500 and 4000; each answer puts that device due 3000 ms later,
    // which gives 6000, 6500 and 7000.
    QCOMPARE(polls, (QStringList{"3000:00 01 00 00 00", "3500:00 02 00 00 00",
                                 "4000:00 03 00 00 00", "6000:00 01 00 00 00",
                                 "6500:00 02 00 00 00", "7000:00 03 00 00 00"}));
}

void TestDeviceStruct::longScanDoesNotDelayFirstPollRound()
{
    // 40 s without any device: the time kept for the poll rounds must not wrap.
    Bus bus;
    // 40 s of 20 ms ticks with no answers: 2000 ticks of scanning and telemetry only.
    bus.runUntil(40000, 20);
    bus.answer = [&](const QByteArray& packet) {
        if (packet[1] == '@')
            receive(bus.reg, identBody(uchar(packet[0]), 0x77, 1, 1, 1, "HUB"));
    };
    // Stops once a scan has been answered, or after 1 s of tries.
    while (bus.reg.getDevices().isEmpty() && bus.time < 41000)
        bus.tick(20);
    QVERIFY(!bus.reg.getDevices().isEmpty());
    bus.answer = nullptr;
    const int found = bus.time;
    bus.runUntil(found + 600, 20);
    // After discovery the hub itself and its single port are polled within 600 ms, and the port's
    // first poll is no later than 540 ms after discovery.
    QVERIFY(!bus.pollGroups(0x77, 0).isEmpty());
    QVERIFY(!bus.pollGroups(0x77, 1).isEmpty());
    QVERIFY(bus.pollGroups(0x77, 1)[0][0] <= found + 540);
}

void TestDeviceStruct::exhaustedReadOrWriteDisconnects()
{
    const uint32_t id = 0xA1B2C3D4;
    DeviceStruct reg;
    addConnected(reg, id);
    QSignalSpy states(&reg, &DeviceStruct::deviceStateChanged);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Read packet:"));
    // The argument after the id bounds the sendings: 2 gives two 10-byte read packets, that is a
    // 7-byte header (id byte, 'W', length, 4 id bytes) plus the 3 block bytes.
    QVERIFY(reg.addReadBufferCommand(u(hex("100002")), 3, id, 2));
    QCOMPARE(next(reg).size(), 10);
    QCOMPARE(next(reg).size(), 10);
    QTest::ignoreMessage(QtDebugMsg, "Device disconnected: A1B2C3D4");
    // The third take finds the read exhausted: the device is disconnected and its poll interval
    // drops to 1500 ms.
    QCOMPARE(next(reg), QByteArray());
    QCOMPARE(states.count(), 1);
    QCOMPARE(states.at(0), (QList<QVariant>{int(id), int(Disconnected)}));
    QCOMPARE(reg.getDevices().at(0)->pollInterval, int16_t(1500));

    // Already disconnected: an exhausted write changes nothing more.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Write packet:"));
    // Here the argument after the id is 1, so one 12-byte packet goes out: 8 header bytes,
    // including the trailing 2, plus 4 block bytes.
    QVERIFY(reg.addWriteBufferCommand(u(hex("10000101")), 4, id, 1, 2));
    QCOMPARE(next(reg).size(), 12);
    QCOMPARE(next(reg), QByteArray());
    QCOMPARE(states.count(), 1);
}

void TestDeviceStruct::otherDeviceKindsAreNotPolled()
{
    Bus bus;
    Device box;
    box.id = 0x41000050;
    box.versionHW = 3;
    // A TerminalBox record is never polled, and it does not count as a connected bus device, so
    // scanning goes on.
    box.devType = TerminalBox;
    QCOMPARE(bus.reg.addDevice(box), DeviceOk);
    bus.runUntil(7000, 20);
    for (const Sent& s : bus.sent)
        QVERIFY2(s.packet[1] != 'P', qPrintable(toHex(s.packet)));
    // No bus device connected: scanning goes on.
    QVERIFY(bus.sent.size() > 100);
    // The run ends on a 3-byte packet, a scan or telemetry request, not an 8-byte poll.
    QCOMPARE(bus.sent.last().packet.size(), 3);
}

void TestDeviceStruct::lineGoneDisconnectsAllButVolumes()
{
    DeviceStruct reg;
    addConnected(reg, 0x10, "BUS");
    QCOMPARE(reg.addDevice(0x11, 0, 1, 0, 0, 1, 1, "HUB", 0, 1), DeviceOk);
    // A pending port record for port 1 of device 0x11; at index 2 in the list.
    QCOMPARE(reg.addDevice(0, 0, 0, 0x11, 1), DeviceOk); // its port, not identified yet
    Device box;
    box.id = 0x41000050;
    box.versionHW = 3;
    box.devType = TerminalBox;
    QCOMPARE(reg.addDevice(box), DeviceOk);
    Device radio;
    radio.id = 0x2A1;
    radio.versionHW = 4;
    radio.devType = Transmitter;
    // A Transmitter with a path is the one kind this call leaves connected.
    radio.path = QStringLiteral("/media/radio");
    QCOMPARE(reg.addDevice(radio), DeviceOk);
    // One request is queued before the call, to check the queue is kept.
    QVERIFY(reg.addBuffer(u(hex("C04000")), 3, 2));
    QSignalSpy states(&reg, &DeviceStruct::deviceStateChanged);

    reg.disconnectLineDevices();
    QCOMPARE(reg.getDeviceState(0x10), uint32_t(Disconnected));
    QCOMPARE(reg.getDeviceState(0x11), uint32_t(Disconnected));
    QCOMPARE(reg.getDeviceState(box.id), uint32_t(Disconnected));
    QCOMPARE(reg.getDeviceState(radio.id), uint32_t(Connected));
    QCOMPARE(int(reg.getDevices().count()), 5);
    QCOMPARE(uint32_t(reg.getDevices().at(2)->state), uint32_t(Pending));
    // Three signals, for 0x10, 0x11 and the box; the port record stays Pending and emits nothing.
    QCOMPARE(states.count(), 3);
    // Nothing else changes: the list stays, and so does the queue.
    QCOMPARE(reg.pendingCount(), 1);
    reg.disconnectLineDevices();
    // A second call finds nothing to change, so no further signal.
    QCOMPARE(states.count(), 3);
}

// ---- Device list ---------------------------------------------------------------

void TestDeviceStruct::seventeenthDeviceIsNotAdded()
{
    DeviceStruct reg;
    // Fills the list to its fixed maximum of 16 connected records.
    for (uint32_t id = 1; id <= 16; ++id)
        addConnected(reg, id);
    const QStringList before = describeAll(reg.getDevices());
    QSignalSpy added(&reg, &DeviceStruct::deviceAdded);
    QSignalSpy states(&reg, &DeviceStruct::deviceStateChanged);

    // A pending scan with packet id 0xC0, so the identification below is matched to a request.
    QVERIFY(reg.addBuffer(u(hex("C04000")), 3, 2));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Device list full, not added: 999,"));
    // The answer is consumed (pending drops to 0) but the new id is only logged, not added.
    receive(reg, identBody(0xC0, 0x999, 1, 1, 2, "NEW"));
    QCOMPARE(describeAll(reg.getDevices()), before);
    QCOMPARE(added.count(), 0);
    QCOMPARE(states.count(), 0);
    QCOMPARE(reg.pendingCount(), 0);

    Device dev;
    dev.id = 0x1000;
    dev.versionHW = 1;
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Device list full, not added: 1000,"));
    QCOMPARE(reg.addDevice(dev), DeviceRejected);
    QCOMPARE(describeAll(reg.getDevices()), before);

    // A known device is still updated.
    QCOMPARE(reg.addDevice(3, 0, 0), DeviceOk);
    QCOMPARE(reg.getDeviceState(3), uint32_t(Disconnected));
    QCOMPARE(states.count(), 1);
}

void TestDeviceStruct::manyExtensionPortsStopAtSixteen()
{
    DeviceStruct reg;
    QVERIFY(reg.addBuffer(u(hex("014000")), 3, 2));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Device list full, not added: 0,"));
    // numExt 255: the hub and then ports 1 to 15 fill the 16 slots; port 16 has no room and is
    // logged with its id 0, while the hub keeps numExt 255.
    receive(reg, identBody(1, 0x4242, 1, 1, 255, "HUB"));
    QCOMPARE(reg.getDevices().count(), uint16_t(16));
    QCOMPARE(reg.getDevices().at(15)->parentPort, uint8_t(15));
    QCOMPARE(reg.getDevices().at(0)->numExt, uint8_t(255));
}

void TestDeviceStruct::addDeviceRecordForm()
{
    DeviceStruct reg;
    QSignalSpy added(&reg, &DeviceStruct::deviceAdded);
    QSignalSpy states(&reg, &DeviceStruct::deviceStateChanged);

    Device dev;
    dev.id = 0x7F000001;
    dev.hash = 0xDEADBEEF;
    dev.versionHW = 10;
    dev.protocol = 1;
    dev.versionL = 0x12;
    dev.versionH = 0x03;
    dev.devType = Transmitter;
    // Fills the whole name array with 'N' and no terminating NUL; the stored name reads as 19
    // 'N's.
    std::memset(dev.name, 'N', sizeof(dev.name));  // no terminating NUL
    // A path longer than 31 characters is kept whole, both in the list and in the deviceAdded
    // copy.
    dev.path = QStringLiteral("/media/Jiří Novák/ZEVI Corvo-A volume with a rather long label/");
    QVERIFY(dev.path.size() > 31);
    QCOMPARE(reg.addDevice(dev), DeviceOk);
    QCOMPARE(added.count(), 1);
    // The added record gets sequence 1, poll 0/3000 and state 1; version 0x03/0x12 prints as
    // "3.18".
    QCOMPARE(describeAll(reg.getDevices()),
             QStringList{QStringLiteral("id=7f000001 name=NNNNNNNNNNNNNNNNNNN ext=0 hw=10 proto=1 "
                                        "hash=deadbeef seq=1 parent=0:0 poll=0/3000 ver=3.18 "
                                        "path=%1 state=1 type=2")
                             .arg(dev.path)});
    QCOMPARE(listOf(added, 0).at(0)->path, dev.path);

    // The long form: names are cut to 19 characters; a second device gets sequence 2.
    QCOMPARE(reg.addDevice(0x51, 0, 1, 0, 0, 0, 0, "A name of twenty-five chars", 0, 0, GpsLogger,
                           QStringLiteral("/x")),
             DeviceOk);
    // The long-form name is cut to 19 characters.
    QCOMPARE(QString::fromLatin1(reg.getDevices().at(1)->name), QStringLiteral("A name of twenty-fi"));
    QCOMPARE(reg.getDevices().at(1)->sequence, uint8_t(2));
    QCOMPARE(reg.getDevices().at(1)->devType, GpsLogger);
    QCOMPARE(reg.getDevices().at(1)->path, QStringLiteral("/x"));

    // Reported again with versionHW 0: disconnected, signalled, nothing added.
    dev.versionHW = 0;
    // Same id again with versionHW 0: the record is reused, turns disconnected with one signal,
    // and another deviceAdded with the full list is emitted.
    QCOMPARE(reg.addDevice(dev), DeviceOk);
    QCOMPARE(added.count(), 2);
    QCOMPARE(states.count(), 1);
    QCOMPARE(states.at(0), (QList<QVariant>{int(0x7F000001), int(Disconnected)}));
    // The same state again is not signalled.
    QCOMPARE(reg.addDevice(dev), DeviceOk);
    QCOMPARE(states.count(), 1);
}

void TestDeviceStruct::addDeviceRejects()
{
    DeviceStruct reg;
    // The first two rows use id 0 with no valid parent and port pair; the third names parent 0, so
    // all three are rejected.
    QCOMPARE(reg.addDevice(0, 0, 1), DeviceRejected);
    QCOMPARE(reg.addDevice(0, 0, 0, 5, 0), DeviceRejected);
    QCOMPARE(reg.addDevice(0, 0, 0, 0, 1), DeviceRejected);
    QVERIFY(reg.getDevices().isEmpty());
    // A port reported twice keeps one record.
    QCOMPARE(reg.addDevice(0, 0, 0, 5, 1), DeviceOk);
    QCOMPARE(reg.addDevice(0, 0, 0, 5, 1), DeviceOk);
    QCOMPARE(reg.getDevices().count(), uint16_t(1));
}

void TestDeviceStruct::removeDevice()
{
    DeviceStruct reg;
    // Nothing to remove in an empty list, and id 0 or an unknown id is refused with no signal.
    QVERIFY(!reg.removeDevice(1));
    QCOMPARE(reg.addDevice(1, 0, 1, 0, 0, 1, 1, "ONE"), DeviceOk);
    QCOMPARE(reg.addDevice(0, 0, 0, 1, 1), DeviceOk);
    addConnected(reg, 2, "TWO");
    addConnected(reg, 3, "THREE");
    QSignalSpy added(&reg, &DeviceStruct::deviceAdded);

    QVERIFY(!reg.removeDevice(0));
    QVERIFY(!reg.removeDevice(99));
    QCOMPARE(added.count(), 0);

    QTest::ignoreMessage(QtDebugMsg, "Device removed: 2, Num Ext: 0, HW: 1, Parent:[0,0], Name: TWO");
    // A removal logs the record and emits deviceAdded with the shortened list, here 3 records.
    QVERIFY(reg.removeDevice(2));
    QCOMPARE(added.count(), 1);
    QCOMPARE(listOf(added, 0).count(), uint16_t(3));
    // Devices behind its ports stay when a device goes.
    QVERIFY(reg.removeDevice(1));
    QStringList ids;
    for (const Device& d : reg.getDevices())
        ids << QStringLiteral("%1/%2:%3").arg(d.id).arg(d.parentId).arg(d.parentPort);
    QCOMPARE(ids, (QStringList{"0/1:1", "3/0:0"}));
    // The list keeps a fixed capacity of 16.
    QCOMPARE(reg.getDevices().maximum(), uint16_t(16));
    QVERIFY(reg.getDevices().isFixed());
}

void TestDeviceStruct::resetKeepsListDropsQueue()
{
    DeviceStruct reg;
    addConnected(reg, 0x10);
    // Five 1 ms ticks queue telemetry on ticks 0, 2 and 4, using packet ids 0 to 2; the read then
    // takes id 3.
    for (int i = 0; i < 5; ++i)
        reg.updateDevices(1);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Read packet:"));
    QVERIFY(reg.addReadBufferCommand(u(hex("100002")), 3, 0x10, 15));
    QVERIFY(!reg.isBufferEmpty());
    const QStringList before = describeAll(reg.getDevices());
    QSignalSpy added(&reg, &DeviceStruct::deviceAdded);

    // reset(false) keeps the device list, re-announces it through deviceAdded, and empties the
    // queue along with the read pending for 0x10.
    reg.reset(false);
    QCOMPARE(added.count(), 1);
    QCOMPARE(describeAll(listOf(added, 0)), before);
    QCOMPARE(describeAll(reg.getDevices()), before);
    QVERIFY(reg.isBufferEmpty());
    QCOMPARE(reg.pendingCount(), 0);
    QCOMPARE(next(reg), QByteArray());
    QVERIFY(!reg.isDeviceInBuffer(0x10));
    // The packet id counter keeps counting: 3 telemetry requests and the read came before.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Read packet:  04 57"));
    QVERIFY(reg.addReadBufferCommand(u(hex("100002")), 3, 0x10, 15));
}

void TestDeviceStruct::resetDropsPollDueAgain()
{
    // The bus master's turn ends (reset) while a poll of a silent device waits: the next
    // turn polls it again at once instead of 3000 ms later, so that it is found silent
    // even when every turn ends before its polls are used up.
    const uint32_t a = 0xABCD;
    Bus bus;
    addConnected(bus.reg, a);
    // At 3100 ms the first poll of the silent device has gone out fewer than 15 times when the
    // reset drops it.
    bus.runUntil(3100, 20);
    QCOMPARE(bus.pollGroups(a, 0).size(), 1);
    QVERIFY(bus.pollGroups(a, 0).first().size() < 15);
    bus.reg.reset(false);
    QTest::ignoreMessage(QtDebugMsg, "Device disconnected: ABCD");
    bus.runUntil(3100 + 1500, 20);
    const QVector<QVector<int>> polls = bus.pollGroups(a, 0);
    QCOMPARE(polls.size(), 2);
    // The repoll comes within 520 ms of the reset, not 3000 ms later, and by 4600 ms the device is
    // disconnected.
    QVERIFY2(polls[1].first() <= 3100 + 520, qPrintable(QString::number(polls[1].first())));
    QCOMPARE(bus.reg.getDeviceState(a), uint32_t(Disconnected));
}

void TestDeviceStruct::resetClearsDevices()
{
    DeviceStruct reg;
    addConnected(reg, 0x10);
    QSignalSpy added(&reg, &DeviceStruct::deviceAdded);
    // reset(true) empties the list and announces the empty list once.
    reg.reset(true);
    QCOMPARE(added.count(), 1);
    QVERIFY(listOf(added, 0).isEmpty());
    QVERIFY(reg.getDevices().isEmpty());
    reg.updateDevices(20);
    // The scan's packet id is skipped because the counter does not restart at reset; only " 40 00"
    // is compared.
    QCOMPARE(toHex(next(reg)).mid(2), QStringLiteral(" 40 00"));
}

// ---- Queue ---------------------------------------------------------------------

void TestDeviceStruct::queueLimits()
{
    DeviceStruct reg;
    // Lengths 1 and 31 are refused, as is a null pointer, and nothing is queued.
    QVERIFY(!reg.addBuffer(u(hex("00")), 1, 15));
    QVERIFY(!reg.addBuffer(u(QByteArray(31, 'X')), 31, 15));
    QVERIFY(!reg.addBuffer(nullptr, 3, 15));
    QVERIFY(reg.isBufferEmpty());
    // Nine slots: the head slot is never taken.
    for (int i = 0; i < 9; ++i)
        QVERIFY(reg.addBuffer(u(QByteArray(1, char(i)) + "X"), 2, 15));
    // Ten slots with the head slot never used leave nine; the tenth add is refused.
    QVERIFY(!reg.addBuffer(u(hex("0958")), 2, 15));
    QCOMPARE(reg.pendingCount(), 9);

    DeviceStruct scans;
    QVERIFY(scans.addBuffer(u(hex("004000")), 3, 2));
    // Only one scan may wait: a second scan is refused while the first is queued.
    QVERIFY(!scans.addBuffer(u(hex("014000")), 3, 2));
    QCOMPARE(toHex(next(scans)), QStringLiteral("00 40 00"));
    QCOMPARE(toHex(next(scans)), QStringLiteral("00 40 00"));
    // The scan added with 2 goes out twice, then frees its slot so a new scan is accepted.
    QCOMPARE(next(scans), QByteArray());  // exhausted and freed
    QVERIFY(scans.addBuffer(u(hex("014000")), 3, 2));
}

void TestDeviceStruct::parameterRequests()
{
    const uint32_t a = 0xA1B2C3D4;
    DeviceStruct reg;
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression("^ {0,9}\\d{1,10} \\| Read packet:  00 57 07 D4 C3 B2 A1 10 00 02 $"));
    QVERIFY(reg.addReadBufferCommand(u(hex("100002")), 3, a, 15));
    QVERIFY(reg.isDeviceInBuffer(a));
    QVERIFY(!reg.isDeviceInBuffer(0x11));
    // One read or write per device: refused, and no packet id used up.
    QVERIFY(!reg.addReadBufferCommand(u(hex("100002")), 3, a, 15));
    // A second read or a write for the same device is refused; the next accepted request still
    // gets id 1.
    QVERIFY(!reg.addWriteBufferCommand(u(hex("20000105")), 4, a, 15, 2));

    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression("\\| Write packet: 01 54 09 11 00 00 00 02 20 00 01 05 $"));
    QVERIFY(reg.addWriteBufferCommand(u(hex("20000105")), 4, 0x11, 15, 2));
    QVERIFY(!reg.addReadBufferCommand(u(hex("100002")), 3, 0x11, 15));

    // Block limits: 23 bytes for a read, 22 for a write.
    const QByteArray blocks(23, '\x01');
    QVERIFY(!reg.addReadBufferCommand(u(blocks), 24, 0x22, 15));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Read packet:  02 57 1B"));
    QVERIFY(reg.addReadBufferCommand(u(blocks), 23, 0x22, 15));
    QVERIFY(!reg.addWriteBufferCommand(u(blocks), 23, 0x33, 15, 2));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Write packet: 03 54 1B"));
    QVERIFY(reg.addWriteBufferCommand(u(blocks), 22, 0x33, 15, 2));

    QCOMPARE(toHex(next(reg)), QStringLiteral("00 57 07 D4 C3 B2 A1 10 00 02"));
    QCOMPARE(toHex(next(reg)), QStringLiteral("01 54 09 11 00 00 00 02 20 00 01 05"));
    // Length byte 0x1B = 27 = 4 id + 23 blocks for the read; for the write 27 = 4 id + 1 extra +
    // 22 blocks.
    QCOMPARE(toHex(next(reg)), toHex(hex("02571B22000000") + blocks));
    QCOMPARE(toHex(next(reg)), toHex(hex("03541B3300000002") + blocks.left(22)));

    // Once answered the read is no longer pending: a new one may be queued.
    receive(reg, hex("005707") + le32(a) + hex("00"));
    QVERIFY(!reg.isDeviceInBuffer(a));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Read packet:  04 57"));
    QVERIFY(reg.addReadBufferCommand(u(hex("100002")), 3, a, 15));
}

void TestDeviceStruct::packetIdWraps()
{
    DeviceStruct reg;
    for (int i = 0; i < 300; ++i) {
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Read packet:"));
        // Each iteration queues one read, takes it, and resets so the queue never fills; ids count
        // up across resets.
        QVERIFY(reg.addReadBufferCommand(u(hex("100002")), 3, 0x10, 15));
        const QByteArray packet = next(reg);
        // After 255 the id wraps to 0, so i = 256 gives 0.
        QCOMPARE(int(uchar(packet.at(0))), i % 256);
        reg.reset(false);
    }
}

void TestDeviceStruct::uncollectedAnswerDropped_data()
{
    QTest::addColumn<int>("sends");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("collected");

    // An answer stays collectable while sendings plus updateDevices calls total 75, and is dropped
    // at 76, e.g. 1 + 74 and 3 + 72 both collect, 1 + 75 does not.
    QTest::newRow("1 + 74") << 1 << 74 << true;
    QTest::newRow("1 + 75") << 1 << 75 << false;
    QTest::newRow("3 + 72") << 3 << 72 << true;
    QTest::newRow("3 + 73") << 3 << 73 << false;
    QTest::newRow("15 + 60") << 15 << 60 << true;
    QTest::newRow("15 + 61") << 15 << 61 << false;
}

void TestDeviceStruct::uncollectedAnswerDropped()
{
    QFETCH(int, sends);
    QFETCH(int, ticks);
    QFETCH(bool, collected);

    DeviceStruct reg;
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Read packet:"));
    QVERIFY(reg.addReadBufferCommand(u(hex("100002")), 3, 0x01020304, 15));
    // Each next() sends the same read again, with packet id 0 each time.
    for (int i = 0; i < sends; ++i)
        QCOMPARE(toHex(next(reg)), QStringLiteral("00 57 07 04 03 02 01 10 00 02"));
    receive(reg, hex("00570B0403020100100002" "3412"));
    for (int i = 0; i < ticks; ++i)
        reg.updateDevices(0);
    uchar out[30];
    uchar length = 0;
    uchar status = 0;
    QCOMPARE(reg.getResponse('W', 0x01020304, out, sizeof(out), &length, &status), collected);
}

// ---- Answers -------------------------------------------------------------------

void TestDeviceStruct::getResponse_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("command");
    QTest::addColumn<uint>("deviceId");
    QTest::addColumn<int>("outSize");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("status");  // -1: not checked
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<bool>("tooSmall");
    QTest::addColumn<bool>("stillWaiting");

    // Answers carry packet id, letter, length, device id and a status byte; the output is whatever
    // follows the status.
    const uint dev = 0x01020304;
    const QByteArray good = hex("00570B0403020100" "1000023412");
    // The longest read answer: 8 header bytes plus 22 data bytes, 30 in all.
    QByteArray full = hex("00571B0403020100");
    for (int i = 0; i < 22; ++i)
        full += char(0x80 + i);

    QTest::newRow("read answer") << good << int('W') << dev << 30 << true << 0 << hex("1000023412")
                                 << false << false;
    QTest::newRow("exactly fits") << good << int('W') << dev << 5 << true << 0 << hex("1000023412")
                                  << false << false;
    // A 5-byte output does not fit in 4: the call still returns true but sets status 1, logs a
    // critical message and writes nothing.
    QTest::newRow("output buffer too small") << good << int('W') << dev << 4 << true << 1 << QByteArray()
                                             << true << false;
    QTest::newRow("error status") << hex("0057070403020105") << int('W') << dev << 30 << true << 5
                                   << QByteArray() << false << false;
    // Missing status byte: reported as status 1 with no data.
    QTest::newRow("no status byte") << hex("00570704030201") << int('W') << dev << 30 << true << 1
                                    << QByteArray() << false << false;
    QTest::newRow("30-byte answer") << full << int('W') << dev << 22 << true << 0 << full.mid(8)
                                    << false << false;
    // Asking with 'T' for a pending read returns false and leaves the answer waiting; a 'P' poll
    // cannot be collected at all.
    QTest::newRow("write asked, read waits") << good << int('T') << dev << 30 << false << 1
                                             << QByteArray() << false << true;
    QTest::newRow("poll is no collectable command") << good << int('P') << dev << 30 << false << -1
                                                    << QByteArray() << false << true;
    QTest::newRow("other device asked") << good << int('W') << 0x0A0B0C0Du << 30 << false << 1
                                        << QByteArray() << false << true;
    // An answer whose id, letter or length does not match the pending read removes the request, so
    // nothing is left to collect.
    QTest::newRow("answer for another device drops the request")
        << hex("00570B0D0C0B0A00" "1000023412") << int('W') << dev << 30 << false << 1 << QByteArray()
        << false << false;
    QTest::newRow("answer with the other letter drops the request")
        << hex("00540B0403020100" "1000023412") << int('W') << dev << 30 << false << 1 << QByteArray()
        << false << false;
    QTest::newRow("answer too short to compare drops the request")
        << hex("005707040302") << int('W') << dev << 30 << false << 1 << QByteArray() << false << false;
}

void TestDeviceStruct::getResponse()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, command);
    QFETCH(uint, deviceId);
    QFETCH(int, outSize);
    QFETCH(bool, result);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(bool, tooSmall);
    QFETCH(bool, stillWaiting);

    DeviceStruct reg;
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Read packet:"));
    QVERIFY(reg.addReadBufferCommand(u(hex("100002")), 3, 0x01020304, 15));
    // Takes the read from the queue so the answer is matched to a sent request.
    next(reg);
    receive(reg, answer);

    // The output sits in front of guard bytes that must stay untouched.
    uchar buffer[64];
    std::memset(buffer, 0xA5, sizeof(buffer));
    uchar length = 0xEE;
    uchar gotStatus = 0xEE;
    if (tooSmall)
        QTest::ignoreMessage(QtCriticalMsg, "Output buffer too small");
    QCOMPARE(reg.getResponse(uchar(command), deviceId, buffer, uchar(outSize), &length, &gotStatus),
             result);
    // Rows with status -1 ('P') skip the status and data checks, since nothing is filled in.
    if (status >= 0) {
        QCOMPARE(int(gotStatus), status);
        QCOMPARE(toHex(QByteArray(reinterpret_cast<const char*>(buffer), length)), toHex(out));
    }
    for (int i = outSize; i < int(sizeof(buffer)); ++i)
        QCOMPARE(buffer[i], uchar(0xA5));
    // Only a still-pending answer can be collected on this second call; after it, the request is
    // gone.
    QCOMPARE(reg.getResponse('W', 0x01020304, buffer, 30, &length, &gotStatus), stillWaiting);
    QCOMPARE(reg.getResponse('W', 0x01020304, buffer, 30, &length, &gotStatus), false);
    // A null output buffer or null length pointer gives false.
    QCOMPARE(reg.getResponse('W', 0x01020304, nullptr, 30, &length, &gotStatus), false);
    QCOMPARE(reg.getResponse('W', 0x01020304, buffer, 30, nullptr, &gotStatus), false);
}

void TestDeviceStruct::writeResponse()
{
    DeviceStruct reg;
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Write packet: 00 54 09 04 03 02 01 02 20 00 01 05"));
    QVERIFY(reg.addWriteBufferCommand(u(hex("20000105")), 4, 0x01020304, 15, 2));
    QCOMPARE(toHex(next(reg)), QStringLiteral("00 54 09 04 03 02 01 02 20 00 01 05"));
    receive(reg, hex("00540A0403020100" "20000106"));
    uchar out[30];
    uchar length = 0;
    uchar status = 9;
    // A write answer is collected with 'T', not 'W'; its data after the status byte are returned
    // with status 0.
    QVERIFY(!reg.getResponse('W', 0x01020304, out, sizeof(out), &length, &status));
    QVERIFY(reg.getResponse('T', 0x01020304, out, sizeof(out), &length, &status));
    QCOMPARE(status, uchar(0));
    QCOMPARE(toHex(QByteArray(reinterpret_cast<const char*>(out), length)),
             QStringLiteral("20 00 01 06"));
}

void TestDeviceStruct::getTelemetryResponse_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("outSize");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<bool>("tooSmall");

    // Third byte 0x1B: 27 payload bytes follow, the most a telemetry answer carries here.
    QByteArray longest = hex("013A1B");
    for (int i = 0; i < 27; ++i)
        longest += char(0x40 + i);

    // The output is 0x7E followed by the payload; the third byte gives how many payload bytes to
    // take.
    QTest::newRow("payload with device id") << hex("013A06AABB78563412") << 28 << true
                                            << hex("7EAABB78563412") << false;
    QTest::newRow("empty payload") << hex("013A00000000") << 28 << true << hex("7E") << false;
    QTest::newRow("27 payload bytes") << longest << 28 << true << hex("7E") + longest.mid(3)
                                      << false;
    // Extra bytes past the claimed payload are ignored: a claim of 2 from 4 bytes returns only AA
    // BB.
    QTest::newRow("payload shorter than the body") << hex("013A02AABBCCDD") << 28 << true
                                                   << hex("7EAABB") << false;
    // Claims longer than the body are refused, from 27 against 3 up to 255.
    QTest::newRow("claims 27, has 3") << hex("013A1BAABBCC") << 28 << false << QByteArray() << false;
    QTest::newRow("claims one more than it has") << hex("013A07AABB78563412") << 28 << false
                                                 << QByteArray() << false;
    QTest::newRow("claims 255") << hex("013AFFAABB78563412") << 28 << false << QByteArray() << false;
    // A 5-byte body is refused even though its 2 claimed bytes are there, while the 6-byte
    // empty-payload row passes.
    QTest::newRow("five bytes") << hex("013A02AABB") << 28 << false << QByteArray() << false;
    // 0x7E plus 6 payload bytes is 7 output bytes: 7 fits, 6 is too small and logs a critical
    // message.
    QTest::newRow("output exactly fits") << hex("013A06AABB78563412") << 7 << true
                                         << hex("7EAABB78563412") << false;
    QTest::newRow("output buffer too small") << hex("013A06AABB78563412") << 6 << false
                                             << QByteArray() << true;
}

void TestDeviceStruct::getTelemetryResponse()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, outSize);
    QFETCH(bool, result);
    QFETCH(QByteArray, out);
    QFETCH(bool, tooSmall);

    DeviceStruct reg;
    // Queues a telemetry request with packet id 1 to be sent once.
    QVERIFY(reg.addBuffer(u(hex("013A00")), 3, 1));
    QCOMPARE(toHex(next(reg)), QStringLiteral("01 3A 00"));
    receive(reg, answer);

    uchar buffer[64];
    std::memset(buffer, 0xA5, sizeof(buffer));
    uchar length = 0;
    uchar status = 9;
    if (tooSmall)
        QTest::ignoreMessage(QtCriticalMsg, "Output buffer too small");
    QCOMPARE(reg.getTelemetryResponse(buffer, &length, &status, outSize), result);
    if (result) {
        QCOMPARE(status, uchar(0));
        QCOMPARE(toHex(QByteArray(reinterpret_cast<const char*>(buffer), length)), toHex(out));
    }
    // When the call fails no byte may be written; when it succeeds only the first length bytes may
    // change.
    for (int i = result ? length : 0; i < int(sizeof(buffer)); ++i)
        QCOMPARE(buffer[i], uchar(0xA5));
    // Collected or dropped: gone either way.
    QVERIFY(!reg.getTelemetryResponse(buffer, &length, &status));
    QVERIFY(reg.isBufferEmpty());
}

void TestDeviceStruct::answersMarkDeviceHeard()
{
    const uint32_t a = 0x12345678;
    DeviceStruct reg;
    addConnected(reg, a);
    QCOMPARE(reg.addDevice(0x99, 0, 0), DeviceOk);  // disconnected
    // 500 ms pass without an answer, so the connected device's elapsed time reads 500.
    reg.updateDevices(500);
    QCOMPARE(reg.getDevices().at(0)->pollElapsed, int16_t(500));

    QVERIFY(reg.addBuffer(u(hex("F03A00")), 3, 1));
    // A telemetry answer whose last four bytes are a's id resets its elapsed time to 0.
    receive(reg, hex("F03A06AABB") + le32(a));
    QCOMPARE(reg.getDevices().at(0)->pollElapsed, int16_t(0));

    reg.updateDevices(500);
    QCOMPARE(reg.getDevices().at(0)->pollElapsed, int16_t(500));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Read packet:"));
    QVERIFY(reg.addReadBufferCommand(u(hex("100002")), 3, a, 15));
    uchar length = 0;
    const uchar* packet = reg.getBufferNext(&length);
    // Skips the telemetry packets queued ahead of the read until the 'W' packet comes up.
    while (packet && packet[1] != 'W')
        packet = reg.getBufferNext(&length);
    QVERIFY(packet);
    // Answers the read under its own packet id, which also resets a's elapsed time.
    receive(reg, QByteArray(1, char(packet[0])) + hex("5707") + le32(a) + hex("00"));
    QCOMPARE(reg.getDevices().at(0)->pollElapsed, int16_t(0));

    // A disconnected device is not marked by a telemetry answer carrying its id.
    const int16_t before = reg.getDevices().at(1)->pollElapsed;
    QVERIFY(reg.addBuffer(u(hex("F13A00")), 3, 1));
    // For the disconnected 0x99 a telemetry answer carrying its id leaves the elapsed time as it
    // was.
    receive(reg, hex("F13A06AABB") + le32(0x99));
    QCOMPARE(reg.getDevices().at(1)->pollElapsed, before);
}

void TestDeviceStruct::receiveBodies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("pending");
    QTest::addColumn<int>("devices");
    QTest::addColumn<bool>("telemetry");

    const QByteArray ident = identBody(0, 0x1234, 1, 1, 0, "NAME", 1, 2);
    // An identification needs at least 12 bytes; 11 are ignored and the scan stays pending at 0
    // devices.
    QTest::newRow("identification, 11 bytes") << ident.left(11) << 0 << 0 << false;
    QTest::newRow("identification, 12 bytes") << ident.left(12) << 0 << 1 << false;
    // Id 0 consumes the scan (nothing pending) but registers nothing.
    QTest::newRow("identification with id 0")
        << identBody(0, 0, 1, 1, 2, "ZERO") << 0 << 0 << false;
    QTest::newRow("one byte") << hex("00") << 1 << 0 << false;
    // A 31-byte body is ignored, as is an identification with another packet id or an 'S', 'U' or
    // 'V' answer, leaving the scan pending.
    QTest::newRow("31 bytes") << ident + QByteArray(6, '\0') << 1 << 0 << false;
    QTest::newRow("other packet id") << identBody(1, 0x1234, 1, 1, 0, "NAME") << 1 << 0 << false;
    QTest::newRow("S") << hex("0053") << 1 << 0 << false;
    QTest::newRow("U") << hex("0055AABB") << 1 << 0 << false;
    QTest::newRow("V") << hex("0056") << 1 << 0 << false;
    // An unknown letter with a matching packet id drops the pending scan.
    QTest::newRow("unknown letter") << hex("005A000000000000") << 0 << 0 << false;
    // A telemetry body answering the scan's id is accepted and can be collected; a 4-byte one is
    // not.
    QTest::newRow("telemetry answering a scan") << hex("003A03010203") << 0 << 0 << true;
    QTest::newRow("short telemetry") << hex("003A0001") << 0 << 0 << false;
    // A read answer to a scan consumes it without producing telemetry, even when only 2 bytes
    // long.
    QTest::newRow("read answer to a scan") << hex("0057070102030400") << 0 << 0 << false;
    QTest::newRow("read answer of two bytes") << hex("0057") << 0 << 0 << false;
}

void TestDeviceStruct::receiveBodies()
{
    QFETCH(QByteArray, body);
    QFETCH(int, pending);
    QFETCH(int, devices);
    QFETCH(bool, telemetry);

    DeviceStruct reg;
    QVERIFY(reg.addBuffer(u(hex("004000")), 3, 2));
    receive(reg, body);
    QCOMPARE(reg.pendingCount(), pending);
    QCOMPARE(int(reg.getDevices().count()), devices);
    // Buffer of the record size the library declares, the default for getTelemetryResponse.
    uchar out[kMaxTelemetryRecord];
    uchar length = 0;
    uchar status = 0;
    QCOMPARE(reg.getTelemetryResponse(out, &length, &status), telemetry);
}

void TestDeviceStruct::answerToAnsweredRequestIgnored()
{
    DeviceStruct reg;
    QVERIFY(reg.addBuffer(u(hex("013A00")), 3, 1));
    receive(reg, hex("013A03010203"));
    // Once a packet id has been answered, further bodies with that id change nothing, so the first
    // answer's 01 02 03 is what is collected.
    receive(reg, hex("013A03AABBCC"));  // same packet id again: ignored
    receive(reg, hex("015A"));          // would drop a pending request; ignored
    uchar out[kMaxTelemetryRecord];
    uchar length = 0;
    uchar status = 0;
    QVERIFY(reg.getTelemetryResponse(out, &length, &status));
    QCOMPARE(toHex(QByteArray(reinterpret_cast<const char*>(out), length)),
             QStringLiteral("7E 01 02 03"));

    // The assist answer is traced and the request stays pending.
    QVERIFY(reg.addBuffer(u(hex("024000")), 3, 2));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("\\| Assist received: 02 40 00 $"));
    // An answer whose letter byte is 0x31 is logged together with the request it answers, here "02
    // 40 00", and the scan stays queued.
    receive(reg, hex("0231"));
    QCOMPARE(reg.pendingCount(), 1);
}

void TestDeviceStruct::identificationParentOnlyFromExtensionPoll()
{
    DeviceStruct reg;
    // An identification answering a read (whose first block byte would read as a port).
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Read packet:"));
    // The read's first block byte is 02; its answer must not be taken as an identification from
    // port 2.
    QVERIFY(reg.addReadBufferCommand(u(hex("020001")), 3, 0x05, 15));
    receive(reg, identBody(0, 0x09, 1, 1, 0, "A"));
    // Answering the poll of a device's own id with another id.
    QVERIFY(reg.addBuffer(u(hex("40500505000000") + hex("00")), 8, 15));
    receive(reg, identBody(0x40, 0x0A, 1, 1, 0, "B"));
    // Answering the poll of port 3 of device 5 with device 5's own id.
    QVERIFY(reg.addBuffer(u(hex("41500505000000") + hex("03")), 8, 4));
    receive(reg, identBody(0x41, 0x05, 1, 1, 0, "C"));
    // Answering the poll of port 3 of device 5 with another id: behind that port.
    QVERIFY(reg.addBuffer(u(hex("42500505000000") + hex("03")), 8, 4));
    receive(reg, identBody(0x42, 0x0B, 1, 1, 0, "D"));

    QStringList placed;
    for (const Device& d : reg.getDevices())
        placed << QStringLiteral("%1 %2:%3").arg(d.id).arg(d.parentId).arg(d.parentPort);
    // Only the last case, another id answering port 3 of device 5, gets parent 5:3; the rest stay
    // at 0:0, in the order added.
    QCOMPARE(placed, (QStringList{"9 0:0", "10 0:0", "5 0:0", "11 5:3"}));
}

// Creates a QCoreApplication, no GUI, and runs all slots of the test object.
QTEST_GUILESS_MAIN(TestDeviceStruct)
#include "tst_devicestruct.moc"
