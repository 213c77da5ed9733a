/*
 * Each public read builds a long request into m_tx, and exchange writes it and feeds every
 * received byte to procByte. checkMsg gathers bytes until the frame length from its header is
 * reached, and procMsg checks CRC and sequence number, advancing the shared counter on a good
 * frame. The accept callback then judges the payload, and refused or missing answers are retried
 * by readSecTabSpool and readSectors.
 */
#include "qxtmsg.h"

#include "imath.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QThread>

#include <cstring>

// Starts at 1 and is advanced only by good frames, so each request after an answer carries the
// next number.
int CQxtMsg::s_FSN = 1;

namespace {

constexpr uchar kHostStart = 0x3E;
constexpr uchar kShortFrame = 1;
constexpr uchar kLongFrame = 2;
// From the sixth byte on, both frame kinds have start, kind and length in; a frame with a total
// length under six is never completed.
constexpr int kHeaderBytes = 6;   // judged once six bytes are in
constexpr int kWaitSliceMs = 50;  // the cancel flag is looked at between slices

void putU16(uchar* p, uint32_t v)
{
    p[0] = uchar(v & 0xFF);
    p[1] = uchar((v >> 8) & 0xFF);
}

void putU32(uchar* p, uint32_t v)
{
    putU16(p, v & 0xFFFF);
    putU16(p + 2, v >> 16);
}

// Header, item and check of a long request frame; data holds `dataLen` bytes.
int longRequest(uchar* buffer, const uchar* data, int dataLen)
{
    // Five header bytes, the data and two check bytes: the one-byte info request gives 8.
    const int total = 5 + dataLen + 2;
    buffer[0] = kHostStart;
    buffer[1] = kLongFrame;
    putU16(buffer + 2, uint32_t(total));
    // Only the low four bits are sent; s_FSN stays within 1 .. 15 anyway.
    buffer[4] = uchar(CQxtMsg::currentFSN() & 0x0F);
    std::memcpy(buffer + 5, data, size_t(dataLen));
    // The check covers every byte before it, so the CRC over the whole frame comes out 0, as
    // procMsg expects.
    putU16(buffer + total - 2, getCrc16(buffer, uint32_t(total - 2)));
    return total;
}

// The wait of a port without hooks: the device's own waitForReadyRead, in slices so that
// `stop` is looked at between them.
bool waitPlain(QIODevice* port, int ms, const std::function<bool()>& stop, bool* stopped)
{
    *stopped = false;
    QElapsedTimer waited;
    waited.start();
    // Bytes already buffered return true at once, without any wait.
    while (port->bytesAvailable() <= 0) {
        if (stop()) {
            *stopped = true;
            return false;
        }
        const qint64 left = ms - waited.elapsed();
        if (left <= 0)
            return false;
        // Each wait is at most 50 ms: with 980 ms gone of 1000, the last slice is 20 ms.
        port->waitForReadyRead(int(qMin<qint64>(left, kWaitSliceMs)));
    }
    return true;
}

} // namespace

CQxtMsg::CQxtMsg(QIODevice* port, PortHooks hooks)
    : m_port(port)
    , m_hooks(std::move(hooks))
{
    std::memset(m_tx, 0, sizeof(m_tx));
    std::memset(m_rx, 0, sizeof(m_rx));
}

// ---- Frame sequence number -------------------------------------------------

int CQxtMsg::currentFSN()
{
    return s_FSN;
}

void CQxtMsg::incFSN()
{
    // Runs 1, 2 .. 15, then back to 1; a value outside 1 .. 14 also becomes 1, so 0 never occurs.
    s_FSN = (s_FSN >= 1 && s_FSN <= 14) ? s_FSN + 1 : 1;
}

void CQxtMsg::setFSNForTesting(int fsn)
{
    s_FSN = (fsn >= 1 && fsn <= 15) ? fsn : 1;
}

// ---- Receive state machine -------------------------------------------------

void CQxtMsg::init()
{
    m_rxStatus = Collecting;
    m_rxLen = 0;
    m_rx[0] = 0;
}

int CQxtMsg::procByte(uchar byte)
{
    // A finished frame, good or bad, stays readable until the next byte starts a new one.
    if (m_rxStatus != Collecting)
        init();
    if (m_rxLen >= kRxSize) {
        ErrLog("procByte overflow");
        init();
        return m_rxStatus;
    }
    m_rx[m_rxLen++] = byte;
    checkMsg();
    return m_rxStatus;
}

void CQxtMsg::checkMsg()
{
    if (m_rxLen < kHeaderBytes)
        return;
    // The header is judged once, at exactly six bytes; later bytes are only compared with
    // m_expected.
    if (m_rxLen == kHeaderBytes) {
        // The mask ignores bit 1, so both 0x3C and 0x3E pass; otherwise the first byte is dropped
        // and the next byte re-judges the shifted header, which resynchronises on a noisy stream.
        if ((m_rx[0] & 0xFD) != 0x3C || (m_rx[1] != kShortFrame && m_rx[1] != kLongFrame)) {
            shiftMsg();
            return;
        }
        // Short frames give an 8-bit length in byte 2, long frames a 16-bit little-endian length
        // in bytes 2 and 3.
        m_expected = m_rx[1] == kShortFrame ? int(m_rx[2]) : int(m_rx[2]) | (int(m_rx[3]) << 8);
        // Only long frames can claim more than the receive buffer, since a short length is at most
        // 255.
        if (m_rx[1] == kLongFrame && m_expected > kRxSize) {
            ErrLog("Error checkMsg len>MAX");
            m_rxLen = 0;
            return;
        }
    }
    if (m_rxLen == m_expected) {
        procMsg();
    } else if (m_rxLen < m_expected) {
        return;
    } else {
        ErrLog("Error checkMsg len>RQ");
        m_rxLen = 0;
    }
}

void CQxtMsg::shiftMsg()
{
    std::memmove(m_rx, m_rx + 1, size_t(m_rxLen - 1));
    --m_rxLen;
}

void CQxtMsg::procMsg()
{
    // A good frame has a CRC of 0 over all its bytes, check included.
    if (getCrc16(m_rx, uint32_t(m_rxLen)) != 0) {
        m_rxStatus = CheckError;
        ErrLog("procMsg CRC error");
    } else if (m_rx[1] == kLongFrame && int(m_rx[4]) != s_FSN) {
        m_rxStatus = SequenceError;
        ErrLog("procMsg FSN error");
    } else {
        m_rxStatus = GoodFrame;
        incFSN();
    }
}

const uchar* CQxtMsg::getDataBF() const
{
    if (m_rxStatus != GoodFrame)
        return nullptr;
    // The data follows a three- or five-byte header and leaves out the two check bytes, so a long
    // frame of L = 8 holds one data byte.
    return m_rx + (m_rx[1] == kShortFrame ? 3 : 5);
}

int CQxtMsg::getDataBF_len() const
{
    if (m_rxStatus != GoodFrame)
        return 0;
    return qMax(0, m_rxLen - (m_rx[1] == kShortFrame ? 5 : 7));
}

void CQxtMsg::ErrLog(const char* text)
{
    // Diagnostic texts of the link are not shown anywhere.
    Q_UNUSED(text)
}

// ---- Requests --------------------------------------------------------------

int CQxtMsg::prepMsgReadInfoBlock(uchar* buffer)
{
    const uchar data[1] = {kCmdInfoBlock};
    return longRequest(buffer, data, 1);
}

int CQxtMsg::prepMsgReadSecTab(uchar* buffer, uchar item)
{
    const uchar data[4] = {kCmdCard, item, 0, 0};
    return longRequest(buffer, data, 4);
}

int CQxtMsg::prepMsgReadSector(uchar* buffer, uint32_t sector, uint16_t count)
{
    // The 6 matches the four sector bytes and two count bytes that follow; the ten data bytes make
    // a 17-byte frame.
    uchar data[10] = {kCmdCard, kItemSectors, 6, 0};
    putU32(data + 4, sector);
    putU16(data + 8, count);
    return longRequest(buffer, data, 10);
}

// ---- Answer checks ---------------------------------------------------------

int CQxtMsg::copyInfoBlock(uchar* buffer, int size, int* count) const
{
    const uchar* data = getDataBF();
    const int len = getDataBF_len();
    // The answer must repeat the command byte, carry at least one byte after it and fit into size.
    if (!data || len < 2 || data[0] != kCmdInfoBlock || len - 1 > size)
        return 1;
    // Cleared first, so bytes past *count are zero.
    std::memset(buffer, 0, size_t(size));
    std::memcpy(buffer, data + 1, size_t(len - 1));
    *count = len - 1;
    return 0;
}

int CQxtMsg::copySecTab(uchar* buffer, int size, uchar item) const
{
    const uchar* data = getDataBF();
    const int len = getDataBF_len();
    if (!data || len < 4 || data[0] != kCmdCard || data[1] != item)
        return 1;
    // The table length at data bytes 2 and 3 must exceed 4, fit into size and match the frame
    // exactly.
    const int n = int(getUint(data + 2, 2));
    if (n <= 4 || n > size || len != n + 4)
        return 1;
    std::memset(buffer, 0, size_t(size));
    std::memcpy(buffer, data + 4, size_t(n));
    return 0;
}

int CQxtMsg::readSectorsTest(int requested) const
{
    const uchar* data = getDataBF();
    const int len = getDataBF_len();
    if (!data || len < 10 || data[0] != kCmdCard || data[1] != kItemSectors)
        return 1;
    // The answer repeats the request layout, count at data byte 8 and sectors from byte 10: 17
    // sectors need a length of 17 x 512 + 10 = 8714.
    const int count = int(getUint(data + 8, 2));
    // Only the sectors asked for are taken: another count is no answer to this request.
    if (count != requested || len != count * kSectorSize + 10)
        return 1;
    return 0;
}

// ---- Exchanges -------------------------------------------------------------

bool CQxtMsg::cancelled() const
{
    // The worker's thread is asked to stop when the program ends: no exchange outlasts it.
    return (m_cancel && m_cancel->load()) || QThread::currentThread()->isInterruptionRequested();
}

bool CQxtMsg::waitForInput(int* result)
{
    bool stopped = false;
    const auto stop = [this] { return cancelled(); };
    const bool ready = m_hooks.waitForInput ? m_hooks.waitForInput(m_port, kWaitMs, stop, &stopped)
                                            : waitPlain(m_port, kWaitMs, stop, &stopped);
    if (ready)
        return true;
    *result = stopped ? Cancelled : NoAnswer;
    return false;
}

int CQxtMsg::exchange(bool discardFirst, const std::function<int()>& accept)
{
    QElapsedTimer timer;
    timer.start();
    // Drops any frame left from an earlier exchange, so it cannot be taken as this answer.
    init();
    if (!m_port)
        return NoPort;
    if (cancelled())
        return Cancelled;
    // Only readInfoBlock discards first, which drops stale bytes from the port before its request.
    if (discardFirst) {
        if (m_hooks.clear)
            m_hooks.clear(m_port);
        if (m_port->bytesAvailable() > 0)
            m_port->readAll();
    }
    // A partial write counts as no answer.
    if (m_port->write(reinterpret_cast<const char*>(m_tx), m_txLen) != m_txLen)
        return NoAnswer;
    while (m_port->bytesToWrite() > 0) {
        if (cancelled())
            return Cancelled;
        if (timer.elapsed() > kWaitMs)
            return NoAnswer;
        m_port->waitForBytesWritten(kWaitSliceMs);
    }
    for (;;) {
        int result = Ok;
        if (!waitForInput(&result))
            return result;
        // The timer runs from the start of the exchange, writing included, so the whole answer
        // must arrive within 1000 ms.
        if (timer.elapsed() > kWaitMs)
            return AnswerTooSlow;
        // One byte at a time: whatever follows an accepted answer stays in the port.
        char byte = 0;
        // A good frame that accept refuses is dropped; collecting simply goes on with the next
        // byte.
        while (m_port->getChar(&byte)) {
            if (procByte(uchar(byte)) == GoodFrame && accept() == 0)
                return Ok;
        }
    }
}

int CQxtMsg::readInfoBlock(uchar* buffer, int size, int* count)
{
    // *count is cleared before the arguments are checked, so it is 0 on every failure.
    if (count)
        *count = 0;
    if (!buffer || size < 0 || !count)
        return BadArgument;
    m_txLen = prepMsgReadInfoBlock(m_tx);
    // accept runs on each good frame, writing straight into the caller's buffer and count.
    return exchange(true, [&] { return copyInfoBlock(buffer, size, count); });
}

int CQxtMsg::readSecTabSpool(uchar* buffer, int size, uchar item)
{
    if (!buffer || size < 0)
        return BadArgument;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Rebuilt on each attempt because a refused good frame has already advanced the sequence
        // number.
        m_txLen = prepMsgReadSecTab(m_tx, item);
        const int result = exchange(false, [&] { return copySecTab(buffer, size, item); });
        // No answer and a slow answer are retried; a missing port or a cancel ends at once.
        if (result == Ok || result == NoPort || result == Cancelled)
            return result;
    }
    return AttemptsExhausted;
}

int CQxtMsg::readSecTab(uchar* buffer, int size)
{
    return readSecTabSpool(buffer, size, kItemSecTab);
}

int CQxtMsg::readActiveSecTab(uchar* buffer, int size)
{
    return readSecTabSpool(buffer, size, kItemActiveSecTab);
}

int CQxtMsg::readSectors1Block(uint32_t sector, int n)
{
    m_txLen = prepMsgReadSector(m_tx, sector, uint16_t(n));
    // The sector check comes after the exchange, so that a refused block counts as an
    // attempt of its own.
    return exchange(false, [] { return 0; });
}

int CQxtMsg::readSectors(uint32_t first, int count, int perBlock, uchar* buffer)
{
    // The block size is checked before count, so count 0 with perBlock 0 still gives ZeroPerBlock.
    if (perBlock == 0)
        return ZeroPerBlock;
    if (perBlock > kMaxSectorsPerBlock)
        return PerBlockTooLarge;
    if (count == 0)
        return Ok;
    if (count < 0 || perBlock < 0 || !buffer)
        return BadArgument;
    int left = count;
    int failures = 0;
    while (left > 0) {
        // With count 40 and perBlock 17 the blocks are 17, 17 and 6.
        const int n = qMin(left, perBlock);
        const int result = readSectors1Block(first, n);
        if (result == NoPort || result == Cancelled)
            return result;
        // Failures are counted per block and reset after each success, so only six failures in a
        // row on one block give up.
        if (result != Ok || readSectorsTest(n) != 0) {
            if (++failures >= kAttempts)
                return AttemptsExhausted;
            continue;
        }
        std::memcpy(buffer, getDataBF() + 10, size_t(n) * kSectorSize);
        // Reported before advancing: 40 sectors in blocks of 17 report 0, 42 and 85; the 64-bit
        // product keeps large counts from overflowing.
        if (m_progress)
            m_progress(int(qint64(count - left) * 100 / count));
        first += uint32_t(n);
        buffer += size_t(n) * kSectorSize;
        left -= n;
        failures = 0;
    }
    return Ok;
}
