// The GPS logger's line: frames, echo handling, time-outs, detection, the speed switch
// and the importer's state machine.

#include "trakonimporter.h"

#include "devicelinklog.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QTimer>

namespace {

// Low byte first: 0x1234 gives the bytes 0x34 and 0x12.
QByteArray u16le(uint16_t value)
{
    QByteArray bytes;
    bytes.append(char(value & 0xFF));
    bytes.append(char(value >> 8));
    return bytes;
}

// Lowest byte first: 0x01020304 gives 04 03 02 01.
QByteArray u32le(uint32_t value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
    return bytes;
}

// Each byte goes through Message::append, so the result has no check word yet.
TRAKONImporter::Message messageOf(const QByteArray& bytes)
{
    TRAKONImporter::Message message;
    for (const char byte : bytes)
        message.append(uint8_t(byte));
    return message;
}

// Frame layout: start byte, protocol byte, length, command, data; getMessage() adds the check
// word. The length counts the four header bytes, the data and the two check bytes. A version
// request with no data gets length 6; a mode request with one data byte gets 7.
TRAKONImporter::Message requestMessage(uint8_t command, const QByteArray& data)
{
    QByteArray bytes;
    bytes.append(char(TRAKON::kRequestStart));
    bytes.append(char(TRAKON::kProtocol));
    bytes.append(char(uint8_t(4 + data.size() + 2)));
    bytes.append(char(command));
    bytes.append(data);
    return messageOf(bytes);
}

} // namespace

// ---- Message -------------------------------------------------------------------

void TRAKONImporter::Message::append(uint8_t byte)
{
    // Appending after getMessage() first removes the two check bytes, so the frame can grow and
    // gets a fresh check on the next getMessage().
    if (m_finished) {
        m_bytes.chop(2);
        m_finished = false;
    }
    m_bytes.append(char(byte));
}

QByteArray TRAKONImporter::Message::getMessage()
{
    // The check covers every byte so far and is appended low byte first. A second call without an
    // append returns the same bytes. An empty message stays empty.
    if (!m_bytes.isEmpty() && !m_finished) {
        const uint16_t crc = TRAKON::check(reinterpret_cast<const uint8_t*>(m_bytes.constData()),
                                           m_bytes.size());
        m_bytes.append(u16le(crc));
    }
    m_finished = true;
    return m_bytes;
}

TRAKONImporter::Message TRAKONImporter::connectMessage()
{
    return modeMessage(TRAKON::kModeConnect);
}

TRAKONImporter::Message TRAKONImporter::versionMessage()
{
    return requestMessage(TRAKON::CmdVersion, QByteArray());
}

TRAKONImporter::Message TRAKONImporter::modeMessage(uint8_t mode)
{
    return requestMessage(TRAKON::CmdMode, QByteArray(1, char(mode)));
}

TRAKONImporter::Message TRAKONImporter::setVariableMessage(uint8_t variable, uint16_t value)
{
    return requestMessage(TRAKON::CmdSetVariable, QByteArray(1, char(variable)) + u16le(value));
}

TRAKONImporter::Message TRAKONImporter::readHeadersMessage(uint32_t address, uint16_t count)
{
    // The data is a 4-byte address, a 2-byte count and two zero bytes, so the length byte is 4 + 8
    // + 2 = 14.
    return requestMessage(TRAKON::CmdReadHeaders, u32le(address) + u16le(count) + QByteArray(2, 0));
}

TRAKONImporter::Message TRAKONImporter::readMemoryMessage(uint32_t address, uint16_t count)
{
    return requestMessage(TRAKON::CmdReadMemory, u32le(address) + u16le(count) + QByteArray(2, 0));
}

// ---- Construction ----------------------------------------------------------------

TRAKONImporter::TRAKONImporter(QSerialPort* port, QObject* parent)
    : DeviceManager(port, parent)
{
    // The registrations let these types travel through queued signals to the GUI thread.
    qRegisterMetaType<TRAKONRecords>("TRAKONRecords");
    qRegisterMetaType<Device>("Device");
    qRegisterMetaType<uint32_t>("uint32_t");
    qRegisterMetaType<QVector<TelemetryDataPackage>>("QVector<TelemetryDataPackage>");
    // One single-shot time-out covers a streak of failed detections: detectTRAKON starts it before
    // the first connect attempt and stops it after the first success.
    m_errorTimer = new QTimer(this);
    m_errorTimer->setSingleShot(true);
    m_errorTimer->setInterval(kErrorTimeoutMs);
    connect(m_errorTimer, &QTimer::timeout, this, &TRAKONImporter::errorTimerExpired);
}

TRAKONImporter::~TRAKONImporter() = default;

bool TRAKONImporter::isErrorTimerActive() const
{
    return m_errorTimer->isActive();
}

void TRAKONImporter::setRecordsForTesting(const TRAKONRecords& records)
{
    m_records = records;
}

// ---- Exchange ----------------------------------------------------------------------

bool TRAKONImporter::readByte(uint8_t* byte)
{
    char c = 0;
    // Reads only bytes already buffered and never blocks; the exchange loops decide how long to
    // wait.
    if (!m_port || m_port->bytesAvailable() <= 0 || !m_port->getChar(&c))
        return false;
    *byte = uint8_t(c);
    return true;
}

void TRAKONImporter::waitForBytes(qint64 elapsedMs)
{
    // Up to kWaitMs, but not much past the quiet limit: a silent logger costs 500 ms.
    const qint64 rest = kQuietLimitMs + 1 - elapsedMs;
    // rest falls to 1 once the quiet limit is passed, so each wait lasts at least 1 ms and the
    // caller checks the quiet timer again right after the limit.
    m_port->waitForReadyRead(int(qBound<qint64>(1, rest, kWaitMs)));
}

int TRAKONImporter::snd_rec_m2(Message& message, QByteArray* answer)
{
    // Returns ExchangeOk, ExchangeCheckError or ExchangeTimeout. Afterwards m_receive holds the
    // answer or the frame that failed its check. BusyGuard clears m_busy on every return path.
    m_receive.clear();
    m_busy = true;
    struct BusyGuard {
        bool* busy;
        ~BusyGuard() { *busy = false; }
    } guard{&m_busy};
    QElapsedTimer clock;
    clock.start();
    // A closed port counts as a time-out, so callers have a single failure path.
    if (!m_port || !m_port->isOpen())
        return ExchangeTimeout;

    QByteArray request;
    // An empty message sends nothing and skips the echo phase; only an answer is awaited.
    if (!message.isEmpty()) {
        // Stale input is dropped so old bytes are not taken for the echo.
        m_port->clear(QSerialPort::AllDirections);
        m_port->readAll();
        request = message.getMessage();
        if (m_port->write(request) != request.size())
            return ExchangeTimeout;
        m_port->waitForBytesWritten(100);
    }

    // Echo phase: the line gives the request back first. The exchange gives up after
    // kQuietLimitMs without a byte, and after kExchangeLimitMs in any case.
    QElapsedTimer quiet;
    quiet.start();
    int resends = 0;
    while (!request.isEmpty()) {
        if (clock.elapsed() > kExchangeLimitMs)
            return ExchangeTimeout;
        uint8_t byte = 0;
        if (readByte(&byte)) {
            quiet.restart();
            m_receive.append(char(byte));
            // m_receive is a window the size of the request. When it is full and differs from the
            // request, its oldest byte is dropped. Example: for a 7-byte request preceded by one
            // stray byte, the first full window differs, the stray byte is dropped, and the next
            // byte completes the match.
            if (m_receive.size() == request.size()) {
                if (m_receive == request) {
                    m_receive.clear();
                    break;
                }
                m_receive.remove(0, 1);
            }
            continue;
        }
        if (quiet.elapsed() <= kQuietLimitMs) {
            waitForBytes(quiet.elapsed());
            continue;
        }
        // A resend happens only when the buffered bytes begin like a request frame. m_receive is
        // kept, so the echoed tail fills the window up to the request's size. Otherwise, or after
        // kMaxResends, the exchange fails.
        if (m_receive.size() >= 2 && uint8_t(m_receive[0]) == TRAKON::kRequestStart
            && uint8_t(m_receive[1]) == TRAKON::kProtocol && resends < kMaxResends) {
            // The end of the request got lost on the line: send the rest again.
            ++resends;
            const QByteArray rest = request.mid(m_receive.size());
            if (!rest.isEmpty() && m_port->write(rest) != rest.size())
                return ExchangeTimeout;
            m_port->waitForBytesWritten(100);
            quiet.restart();
            continue;
        }
        return ExchangeTimeout;
    }

    // Answer phase.
    TRAKON::AnswerCollector collector;
    while (true) {
        if (clock.elapsed() > kExchangeLimitMs)
            return ExchangeTimeout;
        uint8_t byte = 0;
        if (!readByte(&byte)) {
            if (quiet.elapsed() > kQuietLimitMs)
                return ExchangeTimeout;
            waitForBytes(quiet.elapsed());
            continue;
        }
        quiet.restart();
        switch (collector.feed(byte)) {
        case TRAKON::AnswerCollector::More:
            continue;
        case TRAKON::AnswerCollector::CheckError:
            m_receive = collector.bytes();
            return ExchangeCheckError;
        case TRAKON::AnswerCollector::Good:
            m_receive = collector.bytes();
            if (answer)
                *answer = m_receive;
            return ExchangeOk;
        }
    }
}

bool TRAKONImporter::GPS_Connect()
{
    Message message = connectMessage();
    return snd_rec_m2(message) == ExchangeOk;
}

bool TRAKONImporter::GPS_SndReadVersion()
{
    Message message = versionMessage();
    QByteArray answer;
    if (snd_rec_m2(message, &answer) != ExchangeOk) {
        qCDebug(lcDevice) << "Error_GPS_SndReadVersion !!!";
        return false;
    }
    // Detection of the device from the answer happens in proc_ReadVersion, which emits newDevice.
    proc_ReadVersion(answer, answer.size());
    return true;
}

bool TRAKONImporter::GPS_SndDisableRecording(uint8_t mode)
{
    Message message = modeMessage(mode);
    if (snd_rec_m2(message) != ExchangeOk) {
        qCDebug(lcDevice) << "Error_GPS_SndDisableRecording !!!";
        return false;
    }
    return true;
}

bool TRAKONImporter::GPS_SndSetVariable(uint8_t variable, uint16_t value)
{
    Message message = setVariableMessage(variable, value);
    return snd_rec_m2(message) == ExchangeOk;
}

bool TRAKONImporter::GPS_SndReadMemory(uint32_t address, uint16_t count, uint8_t mode, QByteArray* answer)
{
    Q_UNUSED(mode)
    Message message = readMemoryMessage(address, count);
    if (snd_rec_m2(message, answer) != ExchangeOk) {
        qCDebug(lcDevice) << "Error_GPS_SndReadMemory !!!";
        return false;
    }
    return true;
}

bool TRAKONImporter::ChangeRate_PC(int baud)
{
    // Changes only our side of the line; false without a port.
    return m_port && m_port->setBaudRate(baud, QSerialPort::AllDirections);
}

bool TRAKONImporter::ChangeRate_GPS(int baud)
{
    // Sent at our current rate, so switchRate reads the logger's confirmation before switching our
    // side.
    return GPS_SndSetVariable(TRAKON::kVariableBitTime, TRAKON::bitTime(baud));
}

bool TRAKONImporter::ChangeRate(int baud)
{
    // m_fastLink is set whenever the logger may be at a rate other than kSlowBaud. Example: the
    // port was reopened at kSlowBaud while m_fastLink is still set; our side first goes to
    // kFastBaud, so the rate request reaches the logger.
    if (baud != kSlowBaud) {
        // From the first request on, the logger may be at the new rate.
        m_fastLink = true;
    } else if (m_fastLink && m_port && m_port->baudRate() == kSlowBaud) {
        // Our side is back at the logger's own rate (the port was opened again) while the
        // logger may still be at the transfer rate: ask it there first.
        ChangeRate_PC(kFastBaud);
    }
    const bool changed = switchRate(baud);
    // Only a logger that confirmed its own rate is known to be back at it.
    if (changed && baud == kSlowBaud)
        m_fastLink = false;
    return changed;
}

bool TRAKONImporter::switchRate(int baud)
{
    const bool logger = ChangeRate_GPS(baud);
    const bool port = ChangeRate_PC(baud);
    // When the logger confirmed, or our port could not switch, there is nothing to retry; true
    // only if both succeeded.
    if (logger || !port)
        return logger && port;
    // The confirmation may have got lost after the logger switched: ask at the new rate.
    if (ChangeRate_GPS(baud))
        return true;
    // Start over from the logger's own rate.
    ChangeRate_PC(kSlowBaud);
    const bool again = ChangeRate_GPS(baud);
    const bool switched = ChangeRate_PC(baud);
    return again && switched;
}

// ---- Detection -----------------------------------------------------------------------

void TRAKONImporter::proc_ReadVersion(const QByteArray& answer, int length)
{
    // An answer that does not parse leaves m_device as it was and emits nothing.
    Device dev;
    if (!TRAKON::deviceFromVersion(answer.left(length), &dev))
        return;
    m_device = dev;
    // The ID prints as its low 16 bits, then its high 16 bits: 0x00020001 gives "1:2". Each
    // version byte prints as two hex digits.
    qCDebug(lcDevice).noquote() << QStringLiteral("TRAKON detected, ID %1:%2 (FW ver. %3.%4)")
                                       .arg(dev.id & 0xFFFF)
                                       .arg(dev.id >> 16)
                                       .arg(dev.versionH, 2, 16, QChar('0'))
                                       .arg(dev.versionL, 2, 16, QChar('0'));
    // m_reported gates lostLogger: a device with id 0 is still emitted but is never reported lost.
    m_reported = m_device.id != 0;
    emit newDevice(dev);
}

bool TRAKONImporter::detectTRAKON()
{
    if (!m_port || !m_port->isOpen()) {
        qCDebug(lcDevice) << "Error - USB adapter not found";
        emit error(tr("USB adapter not found"));
        return false;
    }
    // The handshake starts at the logger's own rate, also after the port was opened again
    // under a logger still at the transfer rate.
    if (m_fastLink || m_port->baudRate() != kSlowBaud)
        ChangeRate(kSlowBaud);
    // Started only when not running, so repeated failing ticks share one time-out measured from
    // the first attempt.
    if (!m_errorTimer->isActive())
        m_errorTimer->start();
    if (!GPS_Connect()) {
        lostLogger();
        return false;
    }
    // It answers at its own rate.
    m_fastLink = false;
    m_errorTimer->stop();
    // Both requests run even if the version read fails. The result depends only on turning
    // recording off; a failed version read only adds an error message.
    const bool version = GPS_SndReadVersion();
    const bool recordingOff = GPS_SndDisableRecording(TRAKON::kModeRecordingOff);
    if (!version || !recordingOff)
        emit error(tr("Download error"));
    return recordingOff;
}

void TRAKONImporter::lostLogger()
{
    // Emits deviceLost once per detection; later calls do nothing until proc_ReadVersion reports a
    // device again.
    if (!m_reported)
        return;
    m_reported = false;
    qCDebug(lcDevice).noquote() << QStringLiteral("TRAKON not answering, ID %1:%2")
                                       .arg(m_device.id & 0xFFFF)
                                       .arg(m_device.id >> 16);
    emit deviceLost(m_device.id);
}

void TRAKONImporter::errorTimerExpired()
{
    emit error(tr("No TRAKON module detected."));
    // m_pendingState is left as it is, so a queued request still starts once a later tick detects
    // the logger.
    m_state = StateIdle;
}

// ---- State machine ---------------------------------------------------------------------

void TRAKONImporter::processTick(qint64 elapsedMs, int* nextIntervalMs)
{
    Q_UNUSED(elapsedMs)
    m_nextInterval = kTickMs;
    if (!m_detected) {
        m_detected = detectTRAKON();
        if (!m_detected) {
            if (nextIntervalMs)
                *nextIntervalMs = m_nextInterval;
            return;
        }
    }
    // Requests are taken up only after detection. Because readHeaders and readRecords call
    // cancelLoading, which clears m_detected, every new request redoes detection first.
    if (m_pendingState != StateIdle) {
        m_state = m_pendingState;
        m_pendingState = StateIdle;
    }

    switch (m_state) {
    case StateReadHeaders: {
        bool read = false;
        // Up to kHeaderAttempts tries.
        for (int attempt = 0; attempt < kHeaderAttempts && !read; ++attempt)
            read = GPS_GetHeads(0xFFFFFFFFu, uint16_t(TRAKON::kMaxHeaders), 0);
        if (!read) {
            m_state = StateError;
        } else if (!m_records.isEmpty()) {
            qCDebug(lcDevice) << "Total track count:" << m_records.size();
            emit headersLoaded(m_records);
            m_state = StateIdle;
        } else {
            qCDebug(lcDevice) << "No records on TRAKON.";
            emit headersLoaded(TRAKONRecords());
            m_state = StateFinished;
        }
        break;
    }
    case StateNextRecord:
        // A missing or out-of-range index ends the whole queue, not just that entry.
        if (m_queue.isEmpty() || m_queue.first() < 0 || m_queue.first() >= m_records.size()) {
            m_state = StateAllDone;
        } else {
            m_downloading = true;
            m_state = StateFastLink;
        }
        break;
    case StateFastLink:
        m_nextInterval = kTransferTickMs;
        // The link is switched to kFastBaud before each record, and a failed switch ends in
        // StateError.
        m_state = ChangeRate(kFastBaud) ? StateReadTrack : StateError;
        break;
    case StateReadTrack: {
        m_nextInterval = kTransferTickMs;
        const int record = m_queue.first();
        TRAKONRecord& r = m_records[record];
        r.prepareItems();
        printPercent(record);
        const int result = GPS_GetTrace_srv(record, r.firstAddress, r.items);
        // Any other result up to 10 keeps this state, so the next tick reads again.
        if (result == BlockComplete)
            m_state = StateFillGaps;
        else if (result > 10)
            m_state = StateError;
        break;
    }
    case StateFillGaps: {
        m_nextInterval = kTransferTickMs;
        const int record = m_queue.first();
        printPercent(record);
        // Items the logger would not give after repeated single reads are left out.
        if (firstMissingItem(record) < 0)
            m_state = StateRecordDone;
        else if (GPS_GetMissingTrace(record) > 10)
            m_state = StateError;
        break;
    }
    case StateRecordDone: {
        // takeFirst removes the finished record. m_done holds each index once, even when it was
        // queued twice.
        const int record = m_queue.takeFirst();
        const TRAKONRecord& r = m_records[record];
        qCDebug(lcDevice).noquote() << QStringLiteral("Loading log \"%1\": 100%").arg(r.name);
        m_lastPercent = 100;
        emit progressChanged(100);
        emit recordLoaded(r.joinedText());
        if (!m_done.contains(record))
            m_done.append(record);
        // Block and item counters are kept per record, so they restart here.
        clearBlockCounter();
        m_itemAttempts.clear();
        m_givenUp.clear();
        m_state = StateNextRecord;
        break;
    }
    case StateAllDone:
        // The logger goes back to its own rate before readingDone() runs.
        ChangeRate(kSlowBaud);
        qCDebug(lcDevice) << "TRAKON read done. Data saved.";
        readingDone();
        m_state = StateFinished;
        break;
    case StateError:
        qCDebug(lcDevice) << "TRAKON read error! (Try again, please)";
        if (m_downloading)
            endDownloadEarly();
        if (m_fastLink)
            ChangeRate(kSlowBaud);
        // Cleanup happens on this tick and the message goes out on the next, through
        // StateReportError.
        m_state = StateReportError;
        break;
    case StateReportError:
        emit error(tr("Download error"));
        m_state = StateIdle;
        break;
    default:
        // StateIdle, StateFinished and any other state not handled above become StateIdle here, so
        // StateFinished lasts a single tick.
        m_state = StateIdle;
        break;
    }
    if (nextIntervalMs)
        *nextIntervalMs = m_nextInterval;
}

void TRAKONImporter::clearBlockCounter()
{
    // Resets the per-record block counters: first block, block count and attempts.
    m_blockFirst = 0;
    m_blocks = 0;
    m_blockAttempts = 0;
}

void TRAKONImporter::reset()
{
    // Leave the logger at its own rate for whoever looks for it next (failing that, the
    // next detection brings it back).
    if (m_fastLink && m_port && m_port->isOpen())
        ChangeRate(kSlowBaud);
    // Everything is dropped, including found headers, so the next request starts with detection
    // and a fresh header list.
    m_errorTimer->stop();
    m_detected = false;
    m_records.clear();
    m_queue.clear();
    m_done.clear();
    m_itemAttempts.clear();
    m_givenUp.clear();
    m_downloading = false;
    clearBlockCounter();
    m_state = StateIdle;
    m_pendingState = StateIdle;
}

void TRAKONImporter::readHeaders()
{
    // Any running download is called off and detection is forced; the request waits in
    // m_pendingState until the next detected tick.
    cancelLoading();
    m_pendingState = StateReadHeaders;
}

void TRAKONImporter::readRecords(QVector<int> items)
{
    cancelLoading();
    m_queue.clear();
    // Indices keep their order, duplicates included; m_done starts empty for the new run.
    for (int item : items)
        m_queue.append(item);
    m_done.clear();
    m_pendingState = StateNextRecord;
}

void TRAKONImporter::cancelLoading()
{
    // Progress is set to 100 so a progress display ends even when nothing was running.
    emit progressChanged(100);
    clearBlockCounter();
    m_detected = false;
    // A download still waiting for the logger is called off as well.
    if (m_pendingState >= StateNextRecord && m_pendingState < StateAllDone) {
        m_pendingState = StateIdle;
        m_queue.clear();
    }
    if (m_state >= StateNextRecord && m_state < StateAllDone) {
        if (m_downloading)
            endDownloadEarly();
        m_queue.clear();
        m_state = StateIdle;
    }
}

void TRAKONImporter::connectionChanged(bool open)
{
    // Only a closed port matters; detection is redone on a later tick while m_detected is false.
    if (open)
        return;
    m_detected = false;
    lostLogger();
}

void TRAKONImporter::checkWithoutPort()
{
    // Only queued or running work reports a lost port; StateIdle, StateFinished and StateNone stay
    // quiet.
    const bool working = m_state != StateIdle && m_state != StateFinished && m_state != StateNone;
    if (m_pendingState != StateIdle || working)
        portLost();
}

void TRAKONImporter::portLost()
{
    if (m_downloading)
        endDownloadEarly();
    m_queue.clear();
    m_itemAttempts.clear();
    m_givenUp.clear();
    clearBlockCounter();
    m_errorTimer->stop();
    m_state = StateIdle;
    m_pendingState = StateIdle;
    // connectionChanged(false) clears detection and emits deviceLost if the logger had been
    // reported.
    connectionChanged(false);
    qCDebug(lcDevice) << "Error - USB adapter not found";
    emit error(tr("USB adapter not found"));
}

void TRAKONImporter::endDownloadEarly()
{
    // Only the record in progress drops its partly read items. Finished records keep theirs, and
    // readingDone() runs when at least one record finished.
    if (!m_queue.isEmpty()) {
        const int record = m_queue.first();
        if (record >= 0 && record < m_records.size() && !m_done.contains(record))
            m_records[record].dropItems();
    }
    m_queue.clear();
    m_itemAttempts.clear();
    m_givenUp.clear();
    m_downloading = false;
    if (!m_done.isEmpty())
        readingDone();
}
