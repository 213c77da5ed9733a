// The serial worker's parameter exchange with the active bus device: it holds a copy of
// the device's definitions, reads every readable parameter until it has a value, re-reads
// those whose refresh is due, writes those the windows changed and runs commands, all
// through the registry's read ('W') and write ('T') requests inside the bus-master tick.

#include "serialportwrapper.h"

#include "devicelinklog.h"
#include "devicestruct.h"
#include "queuedcall.h"
#include "safeserialport.h"

#include <QDebug>
#include <QThread>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>

namespace {

// Bytes of the blocks of one request as they travel in the larger of request and answer.
constexpr int kBlockLimit = 22;
// Used in place of kBlockLimit once an answer applied no parameter; see readTavoBusData.
constexpr int kShortBlockLimit = 20;
// Tries given to each queued request.
constexpr uchar kRequestTries = 15;
constexpr uchar kWriteMode = 2;
// After a build, the next one waits this long unless an answer or a new write zeroes the
// countdown. kRetryMs takes its place when a request could not be queued or writes were sent.
constexpr int kReadCountdownMs = 1000;
constexpr int kRetryMs = 100;
// A parameter still unread after this many read requests is given up.
constexpr uchar kMaxReadAttempts = 10;
// An answer body holds at most 30 bytes: 8 of head, 22 of blocks.
constexpr uchar kAnswerBufferSize = 30;

// Value bytes go low byte first; a parameter of a size other than 1, 2 or 4 is sent as zeros of
// its size.
void putValueBytes(uchar* out, const DevParamMap& param)
{
    for (int i = 0; i < param.size; ++i) {
        const bool known = param.size == 1 || param.size == 2 || param.size == 4;
        out[i] = known ? uchar((param.value >> (8 * i)) & 0xFF) : 0;
    }
}

void sortByAddress(DeviceSettings& settings)
{
    // The request builders merge parameters with consecutive addresses, which needs address order;
    // the indexes are rebuilt after every sort check.
    if (!settings.params.isSorted())
        settings.params.sort([](const DevParamMap& a, const DevParamMap& b) { return a.addr < b.addr; });
    settings.updateParamMapIndexes();
}

} // namespace

void SerialPortWrapper::setActiveDevice(DeviceSettings properties)
{
    assertWorkerThread();
    const uint32_t id = properties.deviceId;
    // The same device again only takes the new definitions. The exchange goes on, and progress
    // drops to 0 only when some readable parameter still has no value.
    if (id == m_activeDeviceId) {
        m_activeSettings.params = properties.params;
        m_activeSettings.guiParams = properties.guiParams;
        sortByAddress(m_activeSettings);
        for (const DevParamMap& param : m_activeSettings.params) {
            if ((param.flags & ParamRead) && !(param.flags & ParamValid)) {
                setPercentageLoaded(0);
                break;
            }
        }
        return;
    }

    // A new device first clears the held definitions and resets the registry.
    m_activeSettings.reset();
    m_devices->reset(false);
    if (id != 0 && !m_port->isOpen()) {
        // Nothing would ever answer: the window hears so at once instead of loading on.
        m_activeDeviceId = 0;
        setPercentageLoaded(100);
        emit TavoBusError(tr("TAVO Bus: Device disconnected"));
        return;
    }
    m_activeDeviceId = id;
    m_readCountdown = 0;
    m_writesPending = false;
    // Device 0 means none: progress is full at once and no definitions are kept.
    setPercentageLoaded(id == 0 ? 100 : 0);
    qCDebug(lcBus).noquote() << "Reload request" << QString::number(id, 16).toUpper();
    if (id != 0) {
        m_activeSettings = properties;
        sortByAddress(m_activeSettings);
    }
}

void SerialPortWrapper::TavoBusDeviceWrite(DevParamVector params)
{
    assertWorkerThread();
    bool found = false;
    for (const DevParamMap& given : params) {
        // Parameters unknown to the held definitions are skipped.
        DevParamMap* held = m_activeSettings.getDeviceParamByAddr(given.addr);
        if (!held)
            continue;
        found = true;
        const bool valid = (given.flags & ParamValid) != 0;
        // The value is converted to the held parameter's type. A float parameter not 4 bytes wide,
        // or a value given as a float of another width, becomes NaN; a valid float is taken as is,
        // and any other value gives 0.0.
        if (held->isFloat()) {
            float f = 0.0f;
            if (held->size != 4 || (valid && given.isFloat() && given.size != 4))
                f = std::numeric_limits<float>::quiet_NaN();
            else if (valid && given.isFloat())
                f = given.floatValue();
            held->setFloatValue(f);
        } else {
            int32_t v = 0;
            // Integers of 1 and 2 bytes are sign-extended, so a one-byte 0xFF becomes -1; a float
            // is truncated; an invalid value writes 0.
            if (valid) {
                if (given.size == 1)
                    v = static_cast<int8_t>(given.value & 0xFF);
                else if (given.size == 2)
                    v = static_cast<int16_t>(given.value & 0xFFFF);
                else if (given.isFloat())
                    v = truncateFloat(given.floatValue());
                else
                    v = static_cast<int32_t>(given.value);
            }
            held->setIntValue(v);
        }
        held->flags |= ParamWritePending;
    }
    // Zeroing the countdown makes the next tick build requests, and the pending flag holds back
    // refresh reads. Progress restarts only for a batch of several parameters.
    if (found && m_activeDeviceId != 0) {
        m_readCountdown = 0;
        m_writesPending = true;
        if (params.size() > 1)
            setPercentageLoaded(0);
    }
}

int SerialPortWrapper::TavoBusDeviceExecCommand(int paramAddr, int value, int size)
{
    assertWorkerThread();
    // Returns 0 when the command is queued and 1 otherwise.
    if (m_activeDeviceId == 0 || size < 1 || size > 4)
        return 1;
    // The block is address low, address high, size, then the value low byte first: address 0x1234,
    // value 5 and size 2 give 34 12 02 05 00.
    uchar block[7];
    block[0] = uchar(paramAddr & 0xFF);
    block[1] = uchar((paramAddr >> 8) & 0xFF);
    block[2] = uchar(size);
    for (int i = 0; i < size; ++i)
        block[3 + i] = uchar((uint32_t(value) >> (8 * i)) & 0xFF);
    if (!m_devices->addWriteBufferCommand(block, uchar(size + 3), m_activeDeviceId, kRequestTries, kWriteMode))
        return 1;
    m_readCountdown = 0;
    return 0;
}

int SerialPortWrapper::execCommand(SerialPortWrapper* worker, int paramAddr, int value, int size,
                                   int timeoutMs)
{
    if (!worker)
        return 1;
    QThread* thread = worker->thread();
    // On the worker's own thread the command runs directly; waiting there for a queued call would
    // only time out.
    if (thread == QThread::currentThread())
        return worker->TavoBusDeviceExecCommand(paramAddr, value, size);
    if (!thread || !thread->isRunning())
        return 1;

    // Standard locks rather than Qt's, so that the thread sanitizer sees the handoff.
    struct Call
    {
        std::mutex mutex;
        std::condition_variable done;
        bool cancelled = false;
        bool finished = false;
        int result = 1;
    };
    // The call state is shared, so it stays alive when the lambda runs after this function has
    // timed out and returned.
    auto call = std::make_shared<Call>();
    const bool posted = queueWork(worker, [worker, call, paramAddr, value, size]() {
        std::lock_guard<std::mutex> locker(call->mutex);
        if (call->cancelled)
            return;
        call->result = worker->TavoBusDeviceExecCommand(paramAddr, value, size);
        call->finished = true;
        call->done.notify_one();
    });
    if (!posted)
        return 1;
    std::unique_lock<std::mutex> locker(call->mutex);
    // The lambda sets finished and the caller sets cancelled under the same mutex, so a late
    // lambda sees cancelled and never runs a command after 1 was returned. A timeout of 0 or less
    // checks once without waiting.
    if (call->done.wait_for(locker, std::chrono::milliseconds(qMax(0, timeoutMs)),
                            [&call] { return call->finished; }))
        return call->result;
    call->cancelled = true;
    return 1;
}

void SerialPortWrapper::updateDeviceProperties(short elapsedMs)
{
    enum Failure { None, LostDevice, ReadFailed, WriteFailed };
    Failure failure = None;
    // Later failures override earlier ones: a refused write is reported over a refused read, and
    // both over a lost connection.
    if (m_devices->getDeviceState(m_activeDeviceId) != Connected)
        failure = LostDevice;

    bool answered = false;
    uchar answer[kAnswerBufferSize];
    uchar length = 0;
    uchar status = 0;
    // A successful answer zeroes the countdown, so the next request is built on this same tick.
    if (m_devices->getResponse(ReadCommand, m_activeDeviceId, answer, sizeof(answer), &length, &status)) {
        if (status != 0) {
            failure = ReadFailed;
        } else {
            readTavoBusData(answer, length, false);
            m_readCountdown = 0;
            answered = true;
        }
    }
    if (m_devices->getResponse(WriteCommand, m_activeDeviceId, answer, sizeof(answer), &length, &status)) {
        if (status != 0) {
            failure = WriteFailed;
        } else {
            answered = true;
            readTavoBusData(answer, length, true);
            m_readCountdown = 0;
        }
    }

    if (failure == None) {
        // The refresh timing runs on every tick, whether or not a build follows.
        const bool refreshDue = m_activeSettings.refreshGuiParams(elapsedMs);
        // Otherwise the countdown runs down by the elapsed time: from 1000 ms with 50 ms ticks, a
        // build follows after about twenty ticks.
        if (refreshDue || m_readCountdown <= 0)
            buildDeviceRequests();
        else
            m_readCountdown -= elapsedMs;
    }

    // A failure drops the device without reporting values; the windows get only the error message.
    if (failure != None) {
        switch (failure) {
        case LostDevice:
            dropActiveDevice(tr("TAVO Bus: Device disconnected"));
            break;
        case ReadFailed:
            dropActiveDevice(tr("TAVO Bus: Error reading device"));
            break;
        default:
            dropActiveDevice(tr("TAVO Bus: Error writing device"));
            break;
        }
        return;
    }
    // Changes and progress are reported only after an answer was applied.
    if (answered)
        setTavoBusValuesLoaded();
}

void SerialPortWrapper::dropActiveDevice(const QString& message)
{
    m_devices->reset(false);
    m_activeSettings.reset();
    m_activeDeviceId = 0;
    emit TavoBusError(message);
}

void SerialPortWrapper::buildDeviceRequests()
{
    // The full countdown is set first, so a build that queues nothing waits a second. The builders
    // shorten it to kRetryMs when a request is refused or writes are sent.
    m_readCountdown = kReadCountdownMs;
    // Unread parameters come first, then refreshes while no write is pending, then writes; the
    // first pass that built anything ends the build.
    if (buildReads(false))
        return;
    if (!m_writesPending && buildReads(true))
        return;
    buildWrites();
}

// Pass A (parameters without a value, counting attempts) or pass B (refresh due).
bool SerialPortWrapper::buildReads(bool refreshPass)
{
    // answerBytes counts what the answer will carry: three header bytes per block plus the values.
    // With a limit of 22, addresses 10 and 14 of 4 bytes each share one block, 3+4+4 = 11; a
    // 2-byte parameter at 20 starts a new block, reaching 16.
    const int limit = m_shortRequests ? kShortBlockLimit : kBlockLimit;
    uchar blocks[kBlockLimit + 4];
    int n = 0;
    int answerBytes = 0;
    bool open = false;
    int header = 0;
    uint32_t nextAddr = 0;
    bool built = false;

    auto queue = [&]() {
        const bool queued = m_devices->addReadBufferCommand(blocks, uchar(n), m_activeDeviceId, kRequestTries);
        n = 0;
        answerBytes = 0;
        open = false;
        return queued;
    };

    Vector<DevParamMap>& params = m_activeSettings.params;
    for (int i = 0; i < params.count(); ++i) {
        DevParamMap& param = params[uint32_t(i)];
        const bool wanted = refreshPass ? (param.flags & ParamRefresh) != 0
                                        : (param.flags & ParamRead) && !(param.flags & ParamValid);
        // A skipped parameter breaks the run, so the next wanted one starts a new block even at
        // the following address.
        if (!wanted) {
            open = false;
            continue;
        }
        // Only the first pass counts attempts. The eleventh attempt gives the parameter up and
        // flags it as a command, which the progress counts as done.
        if (!refreshPass && ++param.readAttempts > kMaxReadAttempts) {
            // Given up: it counts as done from now on.
            param.flags |= ParamCommand;
            param.flags &= uchar(~(ParamRead | ParamWrite));
            open = false;
            continue;
        }
        built = true;
        const int size = param.size;
        // Only the block's size byte grows; the request itself gains no bytes.
        if (open && param.addr == nextAddr && answerBytes + size <= limit) {
            blocks[header + 2] = uchar(blocks[header + 2] + size);
            answerBytes += size;
            nextAddr += uint32_t(size);
        } else if (answerBytes + 3 + size <= limit) {
            header = n;
            blocks[n++] = uchar(param.addr & 0xFF);
            blocks[n++] = uchar(param.addr >> 8);
            blocks[n++] = uchar(size);
            answerBytes += 3 + size;
            open = true;
            nextAddr = uint32_t(param.addr) + uint32_t(size);
        } else {
            // A full request is queued. In the refresh pass, or when the queue refuses it,
            // building stops here and the rest waits for the next build.
            const bool queued = queue();
            if (!queued || refreshPass) {
                if (!queued)
                    m_readCountdown = kRetryMs;
                return true;
            }
            --i; // this parameter starts the next request
        }
    }
    // A refused last request is retried after kRetryMs.
    if (n > 0 && !queue())
        m_readCountdown = kRetryMs;
    // True when at least one wanted parameter was not given up, even if its request was refused.
    return built;
}

// Pass C: parameters with a value, writable and marked for writing.
void SerialPortWrapper::buildWrites()
{
    // Here n counts request bytes, headers and values both, against the same limit. A parameter
    // that does not fit ends the pass, and the rest goes out after kRetryMs.
    const int limit = m_shortRequests ? kShortBlockLimit : kBlockLimit;
    uchar blocks[kBlockLimit + 8];
    int n = 0;
    bool open = false;
    int header = 0;
    uint32_t nextAddr = 0;

    for (const DevParamMap& param : m_activeSettings.params) {
        const uint8_t wanted = ParamValid | ParamWrite | ParamWritePending;
        // The pending mark is not cleared here; only a write answer echoing the value clears it,
        // so an unconfirmed write is sent again.
        if ((param.flags & wanted) != wanted)
            continue;
        const int size = param.size;
        if (open && param.addr == nextAddr && n + size <= limit) {
            putValueBytes(blocks + n, param);
            n += size;
            blocks[header + 2] = uchar(blocks[header + 2] + size);
            nextAddr += uint32_t(size);
        } else if (n + 3 + size <= limit) {
            header = n;
            blocks[n++] = uchar(param.addr & 0xFF);
            blocks[n++] = uchar(param.addr >> 8);
            blocks[n++] = uchar(size);
            putValueBytes(blocks + n, param);
            n += size;
            open = true;
            nextAddr = uint32_t(param.addr) + uint32_t(size);
        } else {
            break;
        }
    }
    if (n > 0) {
        m_readCountdown = kRetryMs;
        m_devices->addWriteBufferCommand(blocks, uchar(n), m_activeDeviceId, kRequestTries, kWriteMode);
    }
}

void SerialPortWrapper::readTavoBusData(const uchar* data, uchar length, bool isWriteAnswer)
{
    bool applied = false;
    bool stopped = false;
    int pos = 0;
    // Each answer block is address low, address high and a byte count, followed by the values of
    // consecutive parameters from that address.
    while (!stopped && pos + 3 <= length) {
        uint16_t addr = uint16_t(data[pos] | (data[pos + 1] << 8));
        int remaining = data[pos + 2];
        pos += 3;
        while (remaining > 0) {
            DevParamMap* param = m_activeSettings.getDeviceParamByAddr(addr);
            // An address with no held parameter is reported as a confirmed command and ends
            // reading of the whole answer.
            if (!param) {
                emit TavoBusCommandConfirmed(addr);
                stopped = true;
                break;
            }
            const int size = param->size;
            if (pos + size > length) {
                // A block running past the answer: nothing beyond the bytes at hand.
                stopped = true;
                break;
            }
            // Sizes other than 1, 2 or 4 are not assembled and leave 0.
            const bool known = size == 1 || size == 2 || size == 4;
            uint32_t bytes = 0;
            for (int i = 0; known && i < size; ++i)
                bytes |= uint32_t(data[pos + i]) << (8 * i);
            if (!isWriteAnswer) {
                // A value the user changed while this read was on its way is not
                // overwritten: the pending write wins and goes out next.
                const bool keepWrite = (param->flags & ParamWritePending) && (param->flags & ParamWrite);
                if (!keepWrite) {
                    param->value = bytes;
                    param->flags &= uchar(~ParamWritePending);
                }
                // A parameter's first value, or a refreshed one, is marked changed for the next
                // report.
                if (!(param->flags & ParamValid) || (param->flags & ParamRefresh))
                    param->flags |= ParamChanged;
                param->flags |= ParamValid;
                param->flags &= uchar(~ParamRefresh);
            } else {
                // Only the parameter's own bytes are compared: for size 2 the mask is 0xFFFF, so a
                // held 0x00012345 matches an echoed 0x2345.
                const uint32_t mask = size == 4 ? 0xFFFFFFFFu : ((1u << (8 * size)) - 1u);
                if (!known || bytes == (param->value & mask)) {
                    param->flags &= uchar(~ParamWritePending);
                    param->flags |= ParamChanged;
                }
            }
            applied = true;
            pos += size;
            addr = uint16_t(addr + size);
            remaining -= size;
        }
    }
    // An answer that applied nothing, without an unknown address or a short block, switches all
    // later requests to the shorter limit.
    if (!applied && !stopped)
        m_shortRequests = true;
}

void SerialPortWrapper::setTavoBusValuesLoaded()
{
    DevParamVector changed;
    int count = 0;
    int valid = 0;
    int writable = 0;
    int pending = 0;
    // Changed parameters are copied for the report and their mark cleared, so each change is
    // reported once.
    for (DevParamMap& param : m_activeSettings.params) {
        ++count;
        if (param.flags & ParamChanged) {
            changed.append(param);
            param.flags &= uchar(~ParamChanged);
        }
        // Given-up parameters carry ParamCommand and count as loaded.
        if (param.flags & (ParamValid | ParamCommand))
            ++valid;
        if (param.flags & ParamWrite) {
            ++writable;
            if (param.flags & ParamWritePending)
                ++pending;
        }
    }
    if (!changed.isEmpty())
        emit TavoBusValuesLoaded(changed);
    if (pending > 0) {
        // While writes remain, progress is the share of writable parameters confirmed: 10 writable
        // with 3 pending gives 70.
        setPercentageLoaded((writable - pending) * 100 / writable);
        return;
    }
    m_writesPending = false;
    // An answer that brought nothing new (a refused block, a command's confirmation) does
    // not make an unfinished read look finished.
    setPercentageLoaded(count == 0 ? 100 : valid * 100 / count);
}
