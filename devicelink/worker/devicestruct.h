#ifndef DEVICESTRUCT_H
#define DEVICESTRUCT_H

#include "device.h"
#include "tavoframes.h"

#include <QObject>
#include <QString>

#include <cstdint>

// The bus master's memory: the list of known devices (at most 16) and a ring of ten
// request slots. Every tick the serial worker calls updateDevices (which queues scans,
// polls and telemetry requests as the schedule demands) and getBufferNext (the request
// to send now); every device frame body goes to receivePacket, and the answers are
// collected with getResponse and getTelemetryResponse. Requests are sent again until
// answered or exhausted; an exhausted poll, read or write marks its device disconnected.
//
// Only the serial worker's thread touches it; nothing is locked.
class DeviceStruct : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSlotCount = 10;
    static constexpr int kPollRoundMs = 500;
    static constexpr int16_t kPollInterval = 3000;
    static constexpr int16_t kPollIntervalAfterDisconnect = 1500;
    static constexpr uchar kScanTries = 2;
    static constexpr uchar kTelemetryTries = 1;
    static constexpr uchar kPollTriesConnected = 15;
    static constexpr uchar kPollTriesOther = 4;
    static constexpr uchar kSlotMaxTries = 15;
    // An answer nobody collects is dropped when sendings plus ticks since pass this.
    static constexpr uchar kAnswerLifetime = 75;
    // Telemetry requests are queued only while fewer requests than this are pending.
    static constexpr int kTelemetryPendingLimit = 5;
    static constexpr uchar kMaxReadBlocks = 23;
    static constexpr uchar kMaxWriteBlocks = 22;

    explicit DeviceStruct(QObject* parent = nullptr);

    // Drops every queued request (clearDevices: also every device) and emits deviceAdded
    // with the list. The packet id counter keeps counting.
    void reset(bool clearDevices);

    // Queues what the schedule demands for elapsedMs since the last call: a scan while no
    // bus device is connected, else a round of polls every 500 ms; a telemetry request
    // every second call while fewer than 5 requests are pending. True when anything was
    // queued.
    bool updateDevices(int elapsedMs);

    // The request to send now and its length (valid until the next call into the
    // registry), or null with length 0.
    const uchar* getBufferNext(uchar* length);

    // One device frame body (bytes 3 .. L-3 of the frame). Bodies outside 2 .. 30 bytes,
    // and answers whose packet id matches no pending request, are ignored.
    void receivePacket(const uchar* body, uchar length);

    // Collects the answer to a read ('W') or write ('T') for deviceId: status and the
    // answer blocks (outLength bytes). False when no such answer waits (or a null
    // pointer, or another command). A collected answer is freed even when it does not
    // fit outSize ("Output buffer too small"; outLength 0, status 1).
    bool getResponse(uchar command, uint deviceId, uchar* out, uchar outSize, uchar* outLength,
                     uchar* status);

    // Collects one telemetry answer: out = 0x7E followed by the payload, outLength = its
    // length, status 0. out must hold outSize bytes (28 are always enough). True only
    // when a payload was given; an answer that does not fit is dropped.
    bool getTelemetryResponse(uchar* out, uchar* outLength, uchar* status,
                              int outSize = kMaxTelemetryRecord);

    // Queue a parameter read (blocks of address u16, size u8; n <= 23) or write (blocks
    // with values; n <= 22) for a device; refused while a read or write for that device
    // is pending or when the queue is full.
    bool addReadBufferCommand(const uchar* blocks, uchar n, uint deviceId, uchar maxTries);
    bool addWriteBufferCommand(const uchar* blocks, uchar n, uint deviceId, uchar maxTries,
                               uchar mode);

    // State of the device with this id; 0 when unknown.
    uint32_t getDeviceState(uint id) const;
    // True while a read or write for this device is pending.
    bool isDeviceInBuffer(uint id) const;
    // True when no request is pending.
    bool isBufferEmpty() const;
    // Number of pending requests.
    int pendingCount() const;
    // Queues a request as given (2 .. 30 bytes); refused when the queue is full or when it
    // is a scan while another scan is pending.
    bool addBuffer(const uchar* request, uchar length, uchar maxTries);

    const Vector<Device>& getDevices() const { return m_devices; }

signals:
    void deviceAdded(Vector<Device> devs);
    void deviceStateChanged(int devId, int state);

public slots:
    // Registers or updates a device. id 0 with parentId and parentPort reports an
    // extension port (a Pending record); a record already at that port is left alone.
    // Returns DeviceRejected for id 0 without parent and port, and when the list is full.
    DeviceStatus addDevice(uint32_t id, uint32_t hash, uint16_t versionHW, uint32_t parentId = 0,
                           uint8_t parentPort = 0, uint8_t protocol = 0, uint8_t numExt = 0,
                           const char* name = nullptr, uint8_t versionL = 0, uint8_t versionH = 0,
                           DeviceType devType = BusDevice, const QString& path = QString());
    DeviceStatus addDevice(Device dev);
    bool removeDevice(uint32_t id);
    // Marks a known device disconnected (a device another part reports stopped answering).
    void markDisconnected(uint32_t id) { disconnectDevice(id); }
    // The serial line is gone: every device heard on it (all but transmitter volumes) is
    // marked disconnected until it answers again.
    void disconnectLineDevices();

private:
    enum SlotState : uint32_t { SlotFree = 0, SlotPending = 1, SlotAnswered = 2 };

    struct CommandSlot
    {
        uchar packet[kMaxRequestLength] = {};
        uchar length = 0;
        uchar tries = 0;
        uchar maxTries = kSlotMaxTries;
        uint32_t slotState = SlotFree;
    };

    void freeSlot(CommandSlot& slot);
    bool isScanPending() const;
    int findFreeSlot() const;
    void storeRequest(int index, const uchar* request, uchar length, uchar maxTries);
    bool addParameterRequest(uchar letter, const uchar* blocks, uchar n, uint deviceId,
                             uchar maxTries, bool withMode, uchar mode);
    bool hasConnectedBusDevice() const;
    bool pollRound();
    Device* findDevice(uint32_t id);
    void disconnectDevice(uint32_t id);
    void markHeardFrom(uint32_t id);
    void storeAnswer(CommandSlot& slot, const uchar* body, uchar length);
    void receiveIdentification(CommandSlot& slot, const uchar* body, uchar length);
    DeviceStatus storeDevice(const Device& dev, bool hasName, bool hasPath);

    Vector<Device> m_devices;
    CommandSlot m_slots[kSlotCount];
    int m_head = 0;
    uchar m_packetId = 0;        // the next request's packet id
    uchar m_pollStart = 0;
    int16_t m_pollAccumulated = 0;
    bool m_telemetryToggle = false;
};

#endif // DEVICESTRUCT_H
