// The bus-master half of the serial worker: the tick's frame and the received stream.

#include "serialportwrapper.h"

#include "bustrace.h"
#include "devicemanager.h"
#include "devicestruct.h"
#include "safeserialport.h"

#include <QDateTime>

void SerialPortWrapper::tick(int elapsedMs)
{
    // The parameter exchange runs only with an active device; the elapsed time is capped at 30
    // seconds so it fits the short argument.
    if (m_activeDeviceId != 0)
        updateDeviceProperties(short(qMin(elapsedMs, 30000)));
    m_devices->updateDevices(elapsedMs);

    uchar requestLength = 0;
    // A queued bus request, if any, travels in the same frame as the channel values; with none, a
    // zero length is passed.
    const uchar* request = m_devices->getBufferNext(&requestLength);

    uint16_t channels[kMaxChannels];
    const int channelCount = addPPM(channels);

    uchar frame[kMaxBusWrite];
    const int length = composeBusFrame(frame, int(sizeof(frame)), channels, channelCount, request,
                                       request ? requestLength : 0);
    // Nothing is sent when no frame could be composed or the port is closed.
    if (length <= 0 || !m_port->isOpen())
        return;
    if (m_port->write(reinterpret_cast<const char*>(frame), length) != length) {
        // The worker sees the closed port at its next tick.
        m_port->close();
        return;
    }
    m_port->flush();
}

int SerialPortWrapper::addPPM(uint16_t* channels) const
{
    if (m_joystick->hasCurrent()) {
        // The first eight axes in axis-number order; channels without an axis are neutral.
        const JoystickAxisMap axes = m_joystick->getCurrentAxes();
        int i = 0;
        // The map is walked in key order, taking at most kMaxChannels axes.
        for (auto it = axes.cbegin(); it != axes.cend() && i < kMaxChannels; ++it, ++i)
            channels[i] = channelFromAxis(it.value());
        for (; i < kMaxChannels; ++i)
            channels[i] = kChannelNeutral;
        return kMaxChannels;
    }
    // No joystick: two neutral channels.
    channels[0] = kChannelNeutral;
    channels[1] = kChannelNeutral;
    return 2;
}

void SerialPortWrapper::readResponse()
{
    m_timeoutErrors = 0;
    DeviceManager* manager = getManager(m_state);
    // The timeout count resets on every call, even when nothing is read. While the manager blocks,
    // the bytes are left unread on the port.
    if (m_port->bytesAvailable() <= 0 || (manager && manager->useBlocking()))
        return;
    const QByteArray bytes = m_port->readAll();
    // The timer measures from the latest batch of received bytes.
    if (m_tickTimer.isValid())
        m_tickTimer.restart();
    else
        m_tickTimer.start();

    for (const char byte : bytes) {
        // The splitter's frame accessors are read right after each result, before the next byte is
        // fed.
        switch (m_splitter.feed(uchar(byte))) {
        case TavoFrameSplitter::None:
            break;
        case TavoFrameSplitter::CrcError:
            printbuffer("CRC Error: ", m_splitter.frame(), m_splitter.length());
            break;
        case TavoFrameSplitter::HostFrame:
            // Our own frames coming back on the line: never a sign of a device.
            m_timeoutErrors = 0;
            break;
        case TavoFrameSplitter::DeviceFrame:
            m_timeoutErrors = 0;
            m_validFrameTimer.restart();
            dispatchDeviceFrame();
            break;
        }
    }
}

void SerialPortWrapper::dispatchDeviceFrame()
{
    switch (m_state) {
    case TavoBusMaster: {
        const int bodyLength = m_splitter.bodyLength();
        // The body length is passed as one byte, so bodies over 255 bytes are dropped.
        if (bodyLength <= 0 || bodyLength > 255)
            return;
        m_devices->receivePacket(m_splitter.body(), uchar(bodyLength));
        emitTelemetry();
        break;
    }
    case QXTaskaMode:
        if (DeviceManager* manager = getManager(m_state))
            manager->readResponse(m_splitter.frame(), m_splitter.length());
        break;
    case TRAKONMode:
    case UpdaterMode:
        break;
    }
}

void SerialPortWrapper::emitTelemetry()
{
    uchar payload[kMaxTelemetryRecord + 1];
    uchar length = 0;
    uchar status = 0;
    // The record is an 8-byte millisecond timestamp, low byte first, followed by the payload; a
    // 10-byte payload makes an 18-byte record.
    if (!m_devices->getTelemetryResponse(payload, &length, &status, int(sizeof(payload))) || length == 0)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QByteArray record;
    record.reserve(8 + length);
    for (int i = 0; i < 8; ++i)
        record.append(char((quint64(now) >> (8 * i)) & 0xFF));
    record.append(reinterpret_cast<const char*>(payload), length);
    emit telemetryReceived(record);
}
