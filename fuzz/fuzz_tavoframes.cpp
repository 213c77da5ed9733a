// Fuzz target of the TAVO Bus receive path: arbitrary bytes go through the frame
// splitter, every device frame body goes to a device registry that has requests of every
// kind pending (so that answers match), and the answers are collected. The first byte
// chooses the mode: odd, the rest is a list of [length][body] chunks that are wrapped into
// frames with a good CRC (so the registry sees many bodies); even, the rest is the raw
// stream. Every bus-master write composed on the way must split back into host frames.
//   fuzz_tavoframes [corpus directory]

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "devicestruct.h"
#include "tavoframes.h"

namespace {

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

void check(bool condition)
{
    if (!condition)
        abort();
}

// Requests whose packet ids the answers can name: one of every kind.
void queueRequests(DeviceStruct& reg)
{
    static const uchar requests[][8] = {
        {0x00, '@', 0x00},
        {0x01, ':', 0x00},
        {0x02, 'P', 0x05, 0x44, 0x33, 0x22, 0x11, 0x00},
        {0x03, 'P', 0x05, 0x44, 0x33, 0x22, 0x11, 0x02},
        {0x04, ':', 0x00},
    };
    static const uchar lengths[] = {3, 3, 8, 8, 3};
    for (size_t i = 0; i < sizeof(lengths); ++i)
        reg.addBuffer(requests[i], lengths[i], 15);
    const uchar readBlocks[] = {0x10, 0x00, 0x02, 0x20, 0x00, 0x04};
    const uchar writeBlocks[] = {0x30, 0x00, 0x02, 0x34, 0x12};
    reg.addReadBufferCommand(readBlocks, sizeof(readBlocks), 0x11223344, 15);   // packet id 0
    reg.addWriteBufferCommand(writeBlocks, sizeof(writeBlocks), 0x55667788, 15, 2);  // id 1
}

void collect(DeviceStruct& reg)
{
    uchar out[kMaxTelemetryRecord];
    uchar length = 0xFF;
    uchar status = 0;
    while (reg.getTelemetryResponse(out, &length, &status)) {
        check(length >= 1 && length <= kMaxTelemetryRecord);
        check(out[0] == kTelemetryLeadByte && status == 0);
    }
    for (uchar command : {uchar('W'), uchar('T')}) {
        for (uint id : {0x11223344u, 0x55667788u}) {
            uchar small[4];
            if (reg.getResponse(command, id, small, sizeof(small), &length, &status))
                check(length <= sizeof(small));
            uchar large[kMaxAnswerBody];
            if (reg.getResponse(command, id, large, sizeof(large), &length, &status))
                check(length <= sizeof(large));
        }
    }
    check(reg.getDevices().count() <= kMaxDevices);
}

// One bus-master tick; its write must split back into good host frames.
void tick(DeviceStruct& reg, int elapsed, bool joystick)
{
    reg.updateDevices(elapsed);
    uchar requestLength = 0;
    const uchar* request = reg.getBufferNext(&requestLength);
    uint16_t channels[kMaxChannels];
    for (int i = 0; i < kMaxChannels; ++i)
        channels[i] = channelFromAxis(elapsed * 977 - 32768 + i * 8191);
    uchar frame[kMaxBusWrite];
    const int length = composeBusFrame(frame, sizeof(frame), channels, joystick ? 8 : 2, request,
                                       requestLength);
    check(length > 0 && length <= kMaxBusWrite);
    TavoFrameSplitter echo;
    int hostFrames = 0;
    for (int i = 0; i < length; ++i) {
        const TavoFrameSplitter::Result result = echo.feed(frame[i]);
        check(result == TavoFrameSplitter::None || result == TavoFrameSplitter::HostFrame);
        hostFrames += result == TavoFrameSplitter::HostFrame;
    }
    check(hostFrames == (frame[1] == kFrameTypeFollowed ? 2 : 1));
}

void feed(DeviceStruct& reg, TavoFrameSplitter& splitter, uchar byte)
{
    const TavoFrameSplitter::Result result = splitter.feed(byte);
    check(splitter.length() >= 0 && splitter.length() <= kMaxFrameLength);
    if (result == TavoFrameSplitter::None)
        return;
    check(splitter.length() >= kMinFrameLength);
    const bool good = isFrameCrcValid(splitter.frame(), splitter.length());
    check(good == (result != TavoFrameSplitter::CrcError));
    if (result != TavoFrameSplitter::DeviceFrame)
        return;
    check(splitter.frame()[0] == kStartDeviceFrame || splitter.frame()[0] == kStartDeviceFrameAlt);
    // The body, copied to a buffer of exactly its size, so any read past it is caught.
    const int bodyLength = splitter.bodyLength();
    uchar* body = static_cast<uchar*>(malloc(size_t(bodyLength)));
    memcpy(body, splitter.body(), size_t(bodyLength));
    TavoIdentification ident;
    if (parseIdentification(body, bodyLength, &ident))
        check(strlen(ident.name) <= 12);
    if (bodyLength <= 255)
        reg.receivePacket(body, uchar(bodyLength));
    free(body);
    collect(reg);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(dropMessages), true);
    Q_UNUSED(quiet)
    if (size < 1 || size > 1 << 16)
        return 0;

    DeviceStruct reg;
    TavoFrameSplitter splitter;
    queueRequests(reg);
    const bool framed = data[0] & 1;
    const bool joystick = data[0] & 2;
    size_t pos = 1;
    int count = 0;
    while (pos < size) {
        if (framed) {
            // [length][body]: a device frame with a good CRC around the body.
            const size_t wanted = data[pos++];
            const size_t bodyLength = qMin(wanted, qMin(size - pos, size_t(kMaxFrameLength - 5)));
            uchar frame[kMaxFrameLength + 1];
            frame[0] = (wanted & 0x80) ? kStartDeviceFrameAlt : kStartDeviceFrame;
            frame[1] = kFrameTypeSingle;
            frame[2] = uchar(bodyLength + 5);
            memcpy(frame + 3, data + pos, bodyLength);
            appendFrameCrc(frame, int(bodyLength) + 3);
            for (size_t i = 0; i < bodyLength + 5; ++i)
                feed(reg, splitter, frame[i]);
            pos += bodyLength;
        } else {
            feed(reg, splitter, data[pos++]);
        }
        if (++count % 7 == 0) {
            tick(reg, count % 600, joystick);
            if (count % 49 == 0)
                queueRequests(reg);
        }
    }
    collect(reg);
    if (data[0] & 4)
        reg.reset(data[0] & 8);
    return 0;
}
