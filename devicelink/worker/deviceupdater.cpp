/*
 * Drives a sensor's firmware update over the serial port, one step per worker tick: processTick
 * dispatches on the state held in m_status to connect, read the identity or program an image.
 * ConnectUpdate handshakes by matching a two-byte acknowledgement. sendRecMsg writes one packet,
 * drops its echo and waits for a framed answer, which isAnswerError checks and descrambles;
 * sendRecMsgRetry repeats the exchange. getDeviceInfo reads the identity and passes its hardware
 * id to m_tabs, which loads the update list, and updateDevice splits an image into packets and
 * sends each one. The request slots only record what to program, the next UpdateRequested tick
 * carries it out, and each change reaches the dialog as a copy of m_status through
 * updatingStatusChanged.
 */
#include "deviceupdater.h"

#include "devicelinklog.h"
#include "imath.h"
#include "serialwait.h"
#include "telemetrydatapackage.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QThread>

#include <algorithm>

#if !defined(KADREL_UPDATER_CONNECT_BYTES) || !defined(KADREL_UPDATER_ACK_BYTES) \
    || !defined(KADREL_UPDATER_INFO_BYTES) || !defined(KADREL_UPDATER_ADDEND_BYTE)
#error "The firmware update protocol values come from the build (devicelink/CMakeLists.txt)"
#endif

namespace {

// The sensors' protocol values, supplied by the build; never written to a log.
const uchar kConnectMessage[] = {KADREL_UPDATER_CONNECT_BYTES};
const uchar kAcknowledgement[] = {KADREL_UPDATER_ACK_BYTES};
const uchar kInfoRequest[] = {KADREL_UPDATER_INFO_BYTES};
const uchar kAddend[] = {KADREL_UPDATER_ADDEND_BYTE};
// The sizes are checked at build time, so the exchanges below can index these arrays with fixed
// counts, such as the two acknowledgement bytes compared in ConnectUpdate.
static_assert(sizeof(kConnectMessage) == 5, "the connect message has 5 bytes");
static_assert(sizeof(kAcknowledgement) == 2, "the acknowledgement has 2 bytes");
static_assert(sizeof(kInfoRequest) == 44, "the information request has 44 bytes");
static_assert(sizeof(kAddend) == 1, "the addend is one byte");

// Offsets in an answer frame.
constexpr int kFrameHeader = 3; // start byte, scramble byte, payload length
// Two check-sum bytes follow the payload, so a whole answer frame is kFrameHeader + n + kFrameCrc
// bytes, where n is the third header byte.
constexpr int kFrameCrc = 2;
// The identity's five words sit at 6, 9, ... 18 of a descrambled information answer.
constexpr int kFirstWord = 6;
constexpr int kWordStep = 3;
// 6 + 12 + 2 = 20: the last word starts at 18 and takes two bytes, so an information answer needs
// at least 20 bytes.
constexpr int kInfoAnswerSize = kFirstWord + 4 * kWordStep + 2;

QByteArray bytesOf(const uchar* data, int size)
{
    return QByteArray(reinterpret_cast<const char*>(data), size);
}

// The worker's thread is asked to stop when the program ends: no exchange outlasts it.
bool stopRequested()
{
    return QThread::currentThread()->isInterruptionRequested();
}

} // namespace

DeviceUpdater::DeviceUpdater(QSerialPort* port, QObject* parent)
    : DeviceManager(port, parent),
      m_infoRequest(bytesOf(kInfoRequest, int(sizeof(kInfoRequest))))
{
    // Registering the type by name lets UpdatingStatus be carried by value in queued signal
    // connections across threads.
    qRegisterMetaType<UpdatingStatus>("UpdatingStatus");
}

void DeviceUpdater::reset()
{
    // Only the session state and the busy flag are cleared; the identity in m_info and the update
    // list in m_tabs are kept.
    m_status = UpdatingStatus();
    m_busy = false;
}

QByteArray DeviceUpdater::answerCode(int kind)
{
    // The kind is the low nibble of a packet's first byte. Kinds 1 and 2 share one code, and any
    // unlisted kind gets an empty code, which isAnswerError reports as NoAnswerCode.
    switch (kind) {
    case 1:
    case 2:
        return QByteArrayLiteral("R8");
    case 3:
        return QByteArrayLiteral("R6");
    case 5:
        return QByteArrayLiteral("R5");
    case 15:
        return QByteArrayLiteral("R1");
    default:
        return QByteArray();
    }
}

int DeviceUpdater::payloadLength(const uchar* header)
{
    // The length has 12 bits: the high nibble of the first byte gives bits 8 to 11 and the second
    // byte gives the low eight, so 0x35 0x10 gives 0x310 = 784. The low nibble of the first byte
    // is left for the packet kind.
    return ((header[0] & 0xF0) << 4) | header[1];
}

// ---------------------------------------------------------------------------
// Exchanges

int DeviceUpdater::ConnectUpdate(int timeoutMs)
{
    // With no open port the message cannot go out, so the result is 1 (not acknowledged) and the
    // busy flag is not touched.
    if (!m_port || !m_port->isOpen())
        return 1;
    m_busy = true;
    m_port->write(reinterpret_cast<const char*>(kConnectMessage), int(sizeof(kConnectMessage)));
    m_port->flush();
    int result = 1;
    // A time-out below 1 ms only sends the message and reports 1, which tickConnecting counts as a
    // miss.
    if (timeoutMs >= 1) {
        // Signals stay blocked while this method reads the port itself, so readyRead handlers are
        // not triggered for bytes consumed here; the earlier blocking state is restored
        // afterwards.
        const bool blocked = m_port->blockSignals(true);
        // The acknowledgement may come in pieces, behind the echo of the connect message
        // or behind other bytes: read until it is seen or the time is up.
        QElapsedTimer clock;
        clock.start();
        // last holds the two most recent bytes and seen counts them, so the initial pair is never
        // compared before two real bytes have arrived.
        uchar last[2] = {0, 0};
        int seen = 0;
        while (result != 0) {
            if (m_port->bytesAvailable() <= 0) {
                const qint64 left = timeoutMs - clock.elapsed();
                // Each wait uses only what is left of the whole budget, so the total stays within
                // timeoutMs however the bytes are split.
                if (left <= 0 || !m_port->waitForReadyRead(int(left)))
                    break;
                continue;
            }
            char byte = 0;
            // Drains the buffered bytes one at a time and stops at the acknowledgement, so any
            // later bytes stay in the port.
            while (result != 0 && m_port->getChar(&byte)) {
                last[0] = last[1];
                last[1] = uchar(byte);
                ++seen;
                if (seen >= 2 && last[0] == kAcknowledgement[0] && last[1] == kAcknowledgement[1])
                    result = 0;
            }
        }
        m_port->blockSignals(blocked);
    }
    m_busy = false;
    return result;
}

int DeviceUpdater::isAnswerError(const QByteArray& packet, QByteArray& answer)
{
    // Fewer than three bytes leaves no header to take the kind from.
    if (packet.size() < 3)
        return NoPacket;
    const QByteArray code = answerCode(uchar(packet.at(0)) & 0x0F);
    if (code.isEmpty())
        return NoAnswerCode;
    // At least five bytes are needed: a three-byte header and a two-byte check sum around an empty
    // payload.
    if (answer.size() <= 4)
        return ShortAnswer;
    const uchar* frame = reinterpret_cast<const uchar*>(answer.constData());
    if (frame[0] != kAnswerStart)
        return BadStart;
    // n is the payload length, and the frame must hold n + 5 bytes; for example, n = 10 needs 15
    // or more. Bytes after the check sum are ignored.
    const int n = frame[2];
    if (n >= answer.size() - 4)
        return BadLength;
    // The check sum closes the frame as it is sent: over it the CRC comes to 0.
    if (getCrc16Init(frame, uint32_t(kFrameHeader + n + kFrameCrc), kCrcInit) != 0)
        return BadCrc;
    // The buffer changes only after the check sum passes: each payload and check-sum byte gets the
    // addend added (mod 256) and is then XORed with the frame's scramble byte.
    const uchar scramble = frame[1];
    char* data = answer.data();
    for (int i = kFrameHeader; i < kFrameHeader + n + kFrameCrc; ++i)
        data[i] = char(uchar(uchar(data[i]) + kAddend[0]) ^ scramble);
    // The descrambled payload must begin with the code expected for the packet's kind. On
    // WrongCode the buffer stays descrambled, which is why sendRecMsg checks a copy.
    if (n < code.size() || answer.mid(kFrameHeader, code.size()) != code)
        return WrongCode;
    return Ok;
}

int DeviceUpdater::sendRecMsg(const QByteArray& packet, QByteArray& answer)
{
    // The answer is cleared first, so a failed exchange never leaves an older answer behind.
    answer.clear();
    if (packet.size() < 3)
        return BadCrc;
    // The header's length must leave room for the two header bytes: a packet of size s carries at
    // most s - 2 payload bytes.
    const int length = payloadLength(reinterpret_cast<const uchar*>(packet.constData()));
    if (length >= packet.size() - 1)
        return WrongCode;
    if (!m_port || !m_port->isOpen())
        return NoData;
    // Only the payload is written; the two-byte header serves to find the length and, in
    // isAnswerError, the kind.
    const QByteArray payload = packet.mid(2, length);

    // Discards stale bytes in both directions, so an earlier answer or echo cannot be taken for
    // this one.
    m_port->clear(QSerialPort::AllDirections);
    if (length > 0) {
        const qint32 baud = std::max<qint32>(1, m_port->baudRate());
        // Allows twice the line time at ten bits per byte, with a minimum of 20 ms: 200 bytes at
        // 38400 baud take 2000000 / 38400 = 52 ms, so the wait is 104 ms.
        const int waitMs = std::max(20, int(qint64(length) * 10000 / baud) * 2);
        if (m_port->write(payload) != length)
            return NoData;
        QElapsedTimer writing;
        writing.start();
        // Every byte must leave within that time, or the exchange fails as NoData before any
        // reading.
        while (m_port->bytesToWrite() > 0) {
            const qint64 left = waitMs - writing.elapsed();
            if (left <= 0 || !m_port->waitForBytesWritten(int(left)))
                return NoData;
        }
    }

    QElapsedTimer clock;
    clock.start();
    bool echoChecked = false;
    QByteArray received;
    // The answer has up to 1 s from the end of writing; each pass adds what has arrived and checks
    // the whole buffer again.
    while (clock.elapsed() <= kExchangeTimeoutMs && !stopRequested()) {
        received.append(m_port->readAll());
        // The echo is removed once, and only when the buffer starts with exactly the payload;
        // otherwise the bytes are checked as they came.
        if (!echoChecked && length > 0 && received.size() >= length && received.startsWith(payload)) {
            // The adapter's single-wire line hands back what was sent.
            received.remove(0, length);
            echoChecked = true;
        }
        // Checked on a copy: a frame that fails is kept as received for the next look.
        QByteArray checked = received;
        if (isAnswerError(packet, checked) == Ok) {
            answer = checked;
            return Ok;
        }
        // A stop request is seen while waiting.
        if (!waitForInputOrStop(m_port, kNoDataTimeoutMs, stopRequested)) {
            qCDebug(lcDevice) << "Device Updater: No data";
            return NoData;
        }
    }
    return NoData;
}

int DeviceUpdater::sendRecMsgRetry(const QByteArray& packet, QByteArray& answer)
{
    // A stop request ends the attempts early. In that case, and when all five attempts fail, the
    // result is RetriesExhausted, and answer is empty after any failed attempt.
    for (int attempt = 0; attempt < kRetries && !stopRequested(); ++attempt) {
        if (sendRecMsg(packet, answer) == Ok)
            return Ok;
    }
    return RetriesExhausted;
}

quint16 DeviceUpdater::get16bitId(const QByteArray& answer, int i)
{
    // Word i starts at 6 + 3i, that is 6, 9, 12, 15 or 18, and is read as two bytes, so one byte
    // lies between words.
    const int offset = kFirstWord + i * kWordStep;
    if (i < 0 || i > 4 || answer.size() < offset + 2)
        return 0;
    return quint16(getUint(reinterpret_cast<const uint8_t*>(answer.constData()) + offset, 2));
}

int DeviceUpdater::getDeviceInfo(deviceInfo_t* info)
{
    QByteArray answer;
    int result = sendRecMsgRetry(m_infoRequest, answer);
    // The identity must lie inside the answer's payload.
    if (result == Ok && (answer.size() < kInfoAnswerSize || uchar(answer.at(2)) + kFrameHeader < kInfoAnswerSize))
        result = ShortInfo;
    qCDebug(lcDevice).noquote() << "Get device info: " + QString::fromLatin1(result == Ok ? "OK" : "NOT OK");
    if (result != Ok) {
        // Hardware id 0 makes m_tabs drop its update list, so no firmware is offered for an unread
        // sensor.
        m_tabs.setCurrentHwId(0);
        return result;
    }
    m_info.hwId = get16bitId(answer, 0);
    m_info.bootloaderVersion = get16bitId(answer, 1);
    m_info.firmwareVersion = get16bitId(answer, 2);
    m_info.idFirst = get16bitId(answer, 3);
    m_info.idSecond = get16bitId(answer, 4);
    if (info)
        *info = m_info;
    // Loads the update list for this hardware id; tickDetected then sends it to the dialog.
    m_tabs.setCurrentHwId(hardwareId());
    return Ok;
}

int DeviceUpdater::updateDevice(const unsigned char* image, int length)
{
    // The image needs its 16-byte header plus at least two more bytes for a packet header.
    if (!image || length <= kImageHeaderSize + 1)
        return NoAnswerCode;
    // Every packet is found (and found whole) before the first one is sent.
    QVector<QPair<int, int>> packets; // offset, size with the header
    int offset = kImageHeaderSize;
    while (offset < length) {
        // A zero first byte ends the packets, as does a zero length, and the rest of the image is
        // not sent.
        if (image[offset] == 0)
            break;
        if (offset + 2 > length)
            return NoAnswerCode;
        const int payload = payloadLength(image + offset);
        if (payload == 0)
            break;
        // A packet running past the end refuses the whole image before anything is sent, so no
        // packet of a truncated image goes out.
        if (payload + 2 > length - offset)
            return NoAnswerCode;
        packets.append({offset, payload + 2});
        offset += payload + 2;
    }

    const int count = packets.size();
    for (int j = 1; j <= count; ++j) {
        // Progress is the share of packets done before this one: with four packets it is 0, 25,
        // 50, 75, then 100 after the last. With no packets only 100 is emitted, and the result is
        // Ok.
        emit progressChanged(100 * (j - 1) / count);
        qCDebug(lcDevice).noquote() << QStringLiteral("Packet %1 of %2").arg(j).arg(count);
        const QPair<int, int>& packet = packets.at(j - 1);
        QByteArray answer;
        const int result = sendRecMsgRetry(bytesOf(image + packet.first, packet.second), answer);
        if (result != Ok) {
            // 100 is emitted on failure as well, so the progress shown always ends.
            emit progressChanged(100);
            return result;
        }
    }
    emit progressChanged(100);
    return Ok;
}

int DeviceUpdater::updateDevice(int index)
{
    // getUpdateAt gives null for a row outside the list.
    if (!m_tabs.getUpdateAt(index))
        return ShortAnswer;
    const unsigned char* data = nullptr;
    // getData gives 0 and a null pointer when the image cannot be loaded; updateDevice then
    // returns NoAnswerCode.
    const int length = m_tabs.getData(index, data);
    return updateDevice(data, length);
}

QStringList DeviceUpdater::updateInfo(int row)
{
    const DeviceUpdate* update = m_tabs.getUpdateAt(row);
    if (!update)
        return QStringList();
    return m_tabs.getDescriptionList(update->hwId, update->swId, update->variant);
}

// ---------------------------------------------------------------------------
// Requests from the dialog (queued calls through the serial worker)

void DeviceUpdater::requestUpdateInfo(int row)
{
    emit detectedUpdateInfo(updateInfo(row));
}

void DeviceUpdater::requestDeviceUpdate(int devIndex)
{
    // The request is only recorded here; the next tick runs it in tickUpdate. An index of 0 or
    // more is used before any file name left from an earlier request.
    m_status.updateIndex = devIndex;
    m_status.state = UpdatingStatus::UpdateRequested;
}

void DeviceUpdater::requestDeviceUpdate(QString customUpdateFile)
{
    m_status.updateFile = customUpdateFile;
    // -1 tells tickUpdate to program the file instead of a list row.
    m_status.updateIndex = -1;
    m_status.state = UpdatingStatus::UpdateRequested;
}

// ---------------------------------------------------------------------------
// The state machine

bool DeviceUpdater::setMessage(const QString& text, bool isError)
{
    // An unchanged text leaves the error flag as it was and returns false, which callers use to
    // emit a status only once per message.
    if (text == m_status.message)
        return false;
    m_status.message = text;
    m_status.error = isError ? 1 : 0;
    return true;
}

void DeviceUpdater::emitStatus()
{
    emit updatingStatusChanged(m_status);
}

void DeviceUpdater::deviceNotConnected()
{
    // A requested update keeps its state, so the prompt is not shown.
    if (m_status.state == UpdatingStatus::UpdateRequested)
        return;
    // The status is emitted only when the message changes, so repeated calls send a single prompt.
    if (setMessage(tr("Please reconnect your device to the USB Adapter."), false)) {
        m_status.state = UpdatingStatus::Connecting;
        emitStatus();
    }
}

void DeviceUpdater::processTick(qint64 elapsedMs, int* nextIntervalMs)
{
    Q_UNUSED(elapsedMs)
    switch (m_status.state) {
    case UpdatingStatus::Connecting:
        tickConnecting(nextIntervalMs);
        break;
    case UpdatingStatus::Detected:
        tickDetected(nextIntervalMs);
        break;
    case UpdatingStatus::Connected: {
        // The Connected state polls the identity every 500 ms, and a failed read is reported as a
        // disconnection.
        m_busy = true;
        const int result = getDeviceInfo(nullptr);
        m_busy = false;
        if (result != Ok) {
            setMessage(tr("Device Disconnected"), true);
            m_status.state = UpdatingStatus::Error;
            emitStatus();
        }
        if (nextIntervalMs)
            *nextIntervalMs = 500;
        break;
    }
    // No interval is set, so the caller's value stays for the next tick.
    case UpdatingStatus::UpdateRequested:
        tickUpdate();
        break;
    case UpdatingStatus::Restart:
        m_status.state = UpdatingStatus::Connecting;
        if (nextIntervalMs)
            *nextIntervalMs = 300;
        break;
    case UpdatingStatus::Finished:
        // The status is emitted once, on the first tick that sees Finished; later ticks keep the
        // state at 100 ms without sending again.
        if (setMessage(tr("Update finished"), false)) {
            m_status.progress = 100;
            emitStatus();
        }
        if (nextIntervalMs)
            *nextIntervalMs = 100;
        break;
    // Error lands here and returns to Connecting after 300 ms, which is how a failed update starts
    // over.
    default: // any state above finished (error and beyond)
        m_status.state = UpdatingStatus::Connecting;
        if (nextIntervalMs)
            *nextIntervalMs = 300;
        break;
    }
}

void DeviceUpdater::tickConnecting(int* nextIntervalMs)
{
    ++m_status.connectAttempts;
    // Without a reason to wait, the message is only sent (time-out 0) and the attempt counts as a
    // miss. Every tenth attempt, and every attempt while the score is positive, waits 50 ms for
    // the acknowledgement.
    const bool wait = m_status.connectScore >= 1 || m_status.connectAttempts % 10 == 0;
    const int result = ConnectUpdate(wait ? 50 : 0);
    if (m_status.connectAttempts % 10 == 0)
        qCDebug(lcDevice) << "Update connect attempt:" << m_status.connectAttempts / 10;
    // After 30 attempts without an acknowledgement, the user is asked to reconnect and the count
    // starts again.
    if (m_status.connectAttempts > 29) {
        if (result != 0)
            deviceNotConnected();
        m_status.connectAttempts = 0;
    }
    if (result != 0) {
        // Each acknowledgement adds 3 and each miss takes away 1, never going below 0. From 0, six
        // acknowledgements in a row give 18, which is above 15, and the sensor counts as detected.
        m_status.connectScore = std::max(0, m_status.connectScore - 1);
    } else {
        m_status.connectAttempts = 0;
        m_status.connectScore += 3;
    }
    if (m_status.connectScore > 15) {
        m_status.state = UpdatingStatus::Detected;
        setMessage(tr("Device detected"), false);
        m_status.progress = 0;
        m_status.connectAttempts = 0;
        m_status.connectScore = 0;
        emitStatus();
    }
    // Connect attempts repeat every 5 ms.
    if (nextIntervalMs)
        *nextIntervalMs = 5;
}

void DeviceUpdater::tickDetected(int* nextIntervalMs)
{
    m_busy = true;
    const int result = getDeviceInfo(nullptr);
    m_busy = false;
    if (result != Ok) {
        setMessage(tr("Error getting device info"), true);
        m_status.state = UpdatingStatus::Error;
        emitStatus();
    } else {
        // Each half of the id is shown as a five-digit decimal with leading zeros; for example, 42
        // becomes 00042.
        const auto id = [](quint16 half) { return QStringLiteral("%1").arg(half, 5, 10, QLatin1Char('0')); };
        setMessage(tr("Connected: ID = [%1:%2], Firmware ver.: <b>%3</b> <i>(HW=%4, BL=%5)</i>")
                       .arg(id(m_info.idFirst), id(m_info.idSecond),
                            TelemetryDataPackage::formatID(m_info.firmwareVersion),
                            TelemetryDataPackage::formatID(m_info.hwId),
                            TelemetryDataPackage::formatID(m_info.bootloaderVersion)),
                   false);
        m_status.connectScore = 0;
        m_status.state = UpdatingStatus::Connected;
        emitStatus();
        // The list was loaded by getDeviceInfo through setCurrentHwId.
        emit detectedFirmwares(m_tabs.getAvailableUpdateStrings());
    }
    if (nextIntervalMs)
        *nextIntervalMs = 500;
}

int DeviceUpdater::updateFromFile()
{
    QFile file(m_status.updateFile);
    const bool opened = file.open(QIODevice::ReadOnly);
    // Files above 20 MiB (20971520 bytes) are refused without being read.
    if (opened && file.size() <= kMaxUpdateFileSize) {
        const QByteArray image = file.readAll();
        return updateDevice(reinterpret_cast<const unsigned char*>(image.constData()), image.size());
    }
    setMessage(file.size() > kMaxUpdateFileSize ? tr("Invalid update file.") : tr("Unable to open the update file."),
               true);
    return -1;
}

void DeviceUpdater::tickUpdate()
{
    int result = Ok;
    bool refused = false;
    m_busy = true;
    // A list row takes precedence over a file. With neither, result stays Ok and the state becomes
    // Finished.
    if (m_status.updateIndex >= 0) {
        result = updateDevice(m_status.updateIndex);
    } else if (!m_status.updateFile.isEmpty()) {
        result = updateFromFile();
        refused = result == -1;
    }
    m_busy = false;

    if (result == Ok) {
        m_status.state = UpdatingStatus::Finished;
        // No status is sent here; the Finished branch of the next tick sets the message and
        // progress and emits.
        return;
    }
    // A refused file has already set its own message.
    if (!refused)
        setMessage(tr("Error while programming the device. Retrying."), true);
    m_status.state = UpdatingStatus::Error;
    emitStatus();
}
