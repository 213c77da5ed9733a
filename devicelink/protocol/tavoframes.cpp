/*
 * Builds the host's bus writes and splits the received byte stream into frames. composeBusFrame
 * lays out a channel block with putChannelBlock, adds an embedded or separate request, and closes
 * each frame with appendFrameCrc. TavoFrameSplitter is a byte-driven state machine, Idle → Type →
 * Length → Body, that collects one frame at a time in a fixed buffer and checks its CRC at the
 * last byte. parseIdentification decodes an '@' answer body with bounds checks.
 */
#include "tavoframes.h"

#include "array.h"
#include "imath.h"

#include <cstring>

namespace {

bool isEmbeddedRequest(uchar letter)
{
    // Only these letters ride inside the channel frame; every other request needs its own request
    // frame.
    return letter == PollCommand || letter == ReadCommand || letter == WriteCommand;
}

// Channel frame header and values from `out`; returns the position after the values.
int putChannelBlock(uchar* out, uchar type, uchar length, uchar packetId,
                    const uint16_t* channels, int channelCount)
{
    int pos = 0;
    out[pos++] = kStartChannelFrame;
    out[pos++] = type;
    out[pos++] = length;
    out[pos++] = packetId;
    out[pos++] = kChannelBlockMarker;
    // Byte count of the values: 8 channels give 16.
    out[pos++] = static_cast<uchar>(channelCount * 2);
    for (int i = 0; i < channelCount; ++i) {
        // Null channels send kChannelNeutral on every channel.
        const uint16_t value = channels ? channels[i] : kChannelNeutral;
        out[pos++] = static_cast<uchar>(value & 0xFF);
        out[pos++] = static_cast<uchar>(value >> 8);
    }
    return pos;
}

} // namespace

void appendFrameCrc(uchar* buffer, int length)
{
    const uint16_t crc = getCrc16(buffer, static_cast<uint32_t>(length));
    // The buffer needs two bytes past length for the CRC.
    buffer[length] = static_cast<uchar>(crc & 0xFF);
    buffer[length + 1] = static_cast<uchar>(crc >> 8);
}

bool isFrameCrcValid(const uchar* frame, int length)
{
    // The length must exceed the two CRC bytes, so at least one data byte is present.
    return frame && length > 2 && getCrc16(frame, static_cast<uint32_t>(length)) == 0;
}

int composeBusFrame(uchar* out, int outSize, const uint16_t* channels, int channelCount,
                    const uchar* request, uchar requestLength)
{
    if (!out || (channelCount != 2 && channelCount != kMaxChannels))
        return 0;
    if (!request)
        requestLength = 0;
    if (requestLength != 0 && (requestLength < 2 || requestLength > kMaxRequestLength))
        return 0;

    // 6 header bytes, the values, and 2 CRC bytes: 2 channels give 12 bytes, 8 give 24.
    const int channelFrame = 6 + channelCount * 2 + 2;
    if (requestLength == 0) {
        if (outSize < channelFrame)
            return 0;
        const int pos = putChannelBlock(out, kFrameTypeSingle, static_cast<uchar>(channelFrame),
                                        0, channels, channelCount);
        appendFrameCrc(out, pos);
        return channelFrame;
    }

    if (isEmbeddedRequest(request[1])) {
        // The request's packet id moves into byte 3 and its bytes from the letter on follow, hence
        // the -1. 8 channels and a 5-byte request give 24 + 4 = 28.
        const int total = channelFrame + requestLength - 1;
        if (outSize < total)
            return 0;
        int pos = putChannelBlock(out, kFrameTypeSingle, static_cast<uchar>(total), request[0],
                                  channels, channelCount);
        std::memcpy(out + pos, request + 1, requestLength - 1u);
        pos += requestLength - 1;
        appendFrameCrc(out, pos);
        return total;
    }

    // A 3-byte header, the request, and 2 CRC bytes. 8 channels with a 30-byte request give 24 +
    // 35 = 59, which is kMaxBusWrite.
    const int requestFrame = requestLength + 5;
    const int total = channelFrame + requestFrame;
    if (outSize < total)
        return 0;
    // The first frame's L counts only the channel frame; the request frame carries its own L.
    int pos = putChannelBlock(out, kFrameTypeFollowed, static_cast<uchar>(channelFrame), 0,
                              channels, channelCount);
    appendFrameCrc(out, pos);
    uchar* second = out + channelFrame;
    second[0] = kStartRequestFrame;
    second[1] = kFrameTypeSingle;
    second[2] = static_cast<uchar>(requestFrame);
    std::memcpy(second + 3, request, requestLength);
    appendFrameCrc(second, 3 + requestLength);
    return total;
}

uint16_t channelFromAxis(int axis)
{
    if (axis < -32768)
        axis = -32768;
    if (axis > 32767)
        axis = 32767;
    // Integer division truncates toward zero.
    return static_cast<uint16_t>(kChannelNeutral + (axis * 4000) / 32767);
}

bool parseIdentification(const uchar* body, int length, TavoIdentification* out)
{
    // The minimum length is checked before body[1] is read.
    if (!body || !out || length < kMinIdentificationBody || length > kMaxAnswerBody
        || body[1] != ScanCommand)
        return false;
    const uint32_t size = static_cast<uint32_t>(length);
    TavoIdentification id;
    id.id = Array::getValue<uint32_t>(body, size, 3);
    id.versionHW = Array::getValue<uint16_t>(body, size, 7);
    id.protocol = body[9];
    id.numExt = body[10];
    // length ≥ 12 makes nameBytes at least 1. name[12] keeps its zero, so the name is always
    // terminated.
    const int nameBytes = qMin(12, length - 11);
    for (int i = 0; i < nameBytes && body[11 + i] != 0; ++i)
        id.name[i] = static_cast<char>(body[11 + i]);
    if (length >= kFullIdentificationBody) {
        id.versionL = body[23];
        id.versionH = body[24];
    }
    *out = id;
    return true;
}

// ---- Splitter --------------------------------------------------------------

void TavoFrameSplitter::reset()
{
    m_state = Idle;
    m_length = 0;
    m_lengthBytes = 0;
    m_headerCount = 0;
    m_remaining = 0;
}

TavoFrameSplitter::Result TavoFrameSplitter::feed(uchar byte)
{
    switch (m_state) {
    case Idle:
        if (byte == kStartDeviceFrame || byte == kStartDeviceFrameAlt) {
            m_device = true;
        } else if (byte == kStartRequestFrame || byte == kStartChannelFrame) {
            m_device = false;
        } else {
            return None;
        }
        m_length = 0;
        m_buffer[m_length++] = byte;
        m_state = Type;
        return None;

    case Type:
        m_buffer[m_length++] = byte;
        if (byte == kFrameTypeSingle || byte == kFrameTypeFollowed) {
            m_lengthBytes = 1;
        } else if (byte == kFrameTypeLong) {
            m_lengthBytes = 2;
        } else {
            m_state = Idle;
            return None;
        }
        m_headerCount = 0;
        m_remaining = 0;
        m_state = Length;
        return None;

    case Length: {
        m_buffer[m_length++] = byte;
        // A type-2 frame waits for its second length byte, but L is still taken from byte 2 alone.
        if (++m_headerCount < m_lengthBytes)
            return None;
        const int total = m_buffer[2];
        if (total < kMinFrameLength) {
            m_state = Idle;
            return None;
        }
        // Bytes still to come after the start, type and length bytes. For type 1 with L = 12 that
        // is 9, making 12 collected in total; for type 2 it is L - 4.
        m_remaining = total - 2 - m_lengthBytes;
        m_state = Body;
        return None;
    }

    case Body:
        // total <= 255 keeps m_length within the buffer; the test guards it anyway.
        if (m_length >= kMaxFrameLength) {
            reset();
            return None;
        }
        m_buffer[m_length++] = byte;
        if (--m_remaining > 0)
            return None;
        // Idle is set before the result, so the next start byte begins a new frame. Until then the
        // buffer is kept.
        m_state = Idle;
        if (!isFrameCrcValid(m_buffer, m_length))
            return CrcError;
        // The direction comes from the start byte seen in Idle.
        return m_device ? DeviceFrame : HostFrame;
    }
    return None;
}
