/*
 * Drives a terminal box over the serial port from the worker's ticks and keeps a model of its
 * memory card. Each tick adds the elapsed time to a poll counter. Once the counter reaches the
 * poll period, update() reads the card's information block; a good answer marks the box connected
 * and queues the forwarding frame, which processTick() writes at the end of the same tick. Frames
 * from the box reset the counter, and their telemetry items go out as timestamped records.
 * Directory and recording reads block the worker's thread, share the atomic cancel flag with the
 * card, and report through signals and progress percentages.
 */
#include "qxtmanager.h"

#include "bustrace.h"
#include "config.h"
#include "database.h"
#include "imath.h"
#include "qxdf.h"
#include "qxtmsg.h"
#include "safecstring.h"
#include "safeserialport.h"
#include "serialwait.h"
#include "telemetrydata.h"

#include <QSerialPort>

#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr uchar kMsgTelemetry = 0x30;
// Indices of the card's directory sections, passed to m_card.fat(), for recordings and for sound
// files.
constexpr int kRecordings = 4;
constexpr int kSounds = 2;

// Writes the time as 8 bytes, least significant first. For example, 0x0102 gives 02 01 00 00 00 00
// 00 00.
void appendTime(QByteArray* out, quint64 time)
{
    for (int i = 0; i < 8; ++i)
        out->append(char((time >> (8 * i)) & 0xFF));
}

} // namespace

QXTManager::QXTManager(QSerialPort* port, QObject* parent)
    : DeviceManager(port, parent)
{
    // The types are registered so that the signals carrying them can be queued to receivers in
    // other threads.
    qRegisterMetaType<QVector<SensorData>>("QVector<SensorData>");
    qRegisterMetaType<Device>("Device");
    qRegisterMetaType<uint32_t>("uint32_t");
    qRegisterMetaType<QVector<TelemetryDataPackage>>("QVector<TelemetryDataPackage>");
    m_card.setSerial(port);
    // The card's links clear the serial port both ways before an information request and
    // wait on its descriptor, so that a silent box costs one time-out per wait, not one
    // per slice of it.
    CQxtMsg::PortHooks hooks;
    hooks.clear = [](QIODevice* device) {
        if (auto* serial = qobject_cast<QSerialPort*>(device))
            serial->clear(QSerialPort::AllDirections);
    };
    hooks.waitForInput = waitForInputOrStop;
    m_card.setPortHooks(std::move(hooks));
    // The card sees the same atomic flag that cancelLoading() raises, so a long card read can stop
    // part way.
    m_card.setCancelFlag(&m_cancel);
    m_card.setProgress([this](int percent) { emit progressChanged(percent); });
    // The worker closes the port without a signal of its own when a frame cannot be
    // written: the port's own report makes the box and its card be forgotten all the same.
    if (auto* safe = qobject_cast<SafeSerialPort*>(port))
        connect(safe, &SafeSerialPort::openStatusChanged, this, &QXTManager::connectionChanged);
}

QByteArray QXTManager::forwardingFrame()
{
    uchar frame[24] = {0x3E, 0x02, 0x18, 0x00, 0x0F, 0x16, 0x41, 0x01, 0x00, 0x01, 0x42, 0x01,
                       0x00, 0x01, 0x45, 0x01, 0x00, 0x01, 0x47, 0x01, 0x00, 0x01, 0x00, 0x00};
    // The CRC covers the first 22 bytes and is stored low byte first in the last two, which
    // overwrites the two placeholder zeros.
    const uint16_t crc = getCrc16(frame, 22);
    frame[22] = uchar(crc & 0xFF);
    frame[23] = uchar(crc >> 8);
    return QByteArray(reinterpret_cast<const char*>(frame), int(sizeof(frame)));
}

// ---- Tick ------------------------------------------------------------------

bool QXTManager::update(qint64 elapsedMs)
{
    // A negative elapsed time is taken as 0, so the counter never runs backwards.
    m_pollCounter += qMax<qint64>(elapsedMs, 0);
    if (m_pollCounter < kPollPeriodMs)
        return m_connected;
    m_pollCounter -= kPollPeriodMs;
    m_polled = true;
    // A long pause (a blocking read) does not queue up polls.
    m_pollCounter = qMin(m_pollCounter, kPollPeriodMs - 1);
    m_busy = true;
    // The poll is no card read: a cancel waiting for one must not fail it.
    m_card.setCancelFlag(nullptr);
    // A result of 0 means the box answered. Any other code counts as no box, and a box that was
    // reported to listeners is reported gone once.
    const int result = m_card.readInfoBlock();
    m_card.setCancelFlag(&m_cancel);
    m_busy = false;
    if (result == 0) {
        m_connected = true;
        const QByteArray frame = forwardingFrame();
        std::memcpy(m_tx, frame.constData(), size_t(frame.size()));
        m_txLen = frame.size();
    } else {
        if (m_connected)
            reportDisconnected();
        m_connected = false;
    }
    return m_connected;
}

void QXTManager::processTick(qint64 elapsedMs, int* nextIntervalMs)
{
    Q_UNUSED(nextIntervalMs)
    if (update(elapsedMs)) {
        emit aliveTimerRestartRequest();
        Device dev;
        if (buildDevice(m_card, &dev)) {
            m_reportedId = dev.id;
            emit newDevice(dev);
        }
        if (m_fatRequest) {
            readQXTaskaFAT();
            m_fatRequest = false;
        }
    } else if (m_fatRequest && m_polled) {
        // No box answered the poll: the directory request fails instead of waiting on.
        m_fatRequest = false;
        emit sensorsDetected(QVector<SensorData>());
        emit recordsLoaded(SoundFATVector());
        emit soundFilesLoaded(SoundFATVector());
    }
    m_polled = false;
    // The length is cleared before the write, so a frame goes out at most once even when the write
    // fails.
    if (m_txLen > 0) {
        const int length = m_txLen;
        m_txLen = 0;
        if (m_port && m_port->isOpen()) {
            printbuffer("Request: ", m_tx, length);
            if (m_port->write(reinterpret_cast<const char*>(m_tx), length) != length) {
                // A short write closes the port. Through SafeSerialPort this reaches
                // connectionChanged(false), which drops the card and the box.
                m_port->close();
                return;
            }
            m_port->flush();
        }
    }
}

void QXTManager::reset()
{
    // A full period in the counter makes the next update() poll, because elapsed time only adds to
    // it.
    m_pollCounter = kPollPeriodMs;
    m_txLen = 0;
    m_tx[0] = 0;
    if (m_connected)
        reportDisconnected();
    m_connected = false;
    m_fatRequest = false;
    m_cancel.store(false);
}

void QXTManager::reportDisconnected()
{
    // An id of 0 stands for no box reported, so a disconnect is only emitted after a newDevice.
    if (m_reportedId != 0)
        emit deviceDisconnected(m_reportedId);
    m_reportedId = 0;
}

bool QXTManager::buildDevice(const CSdcard& card, Device* dev)
{
    // 16 characters plus a terminator, which keeps name a terminated string for strcmp and
    // strcpy_safe.
    char name[17] = {};
    uint16_t hw = 0;
    uint16_t fw = 0;
    uint32_t id = 0;
    if (!dev || !card.getQXInfo(name, &hw, &fw, &id))
        return false;
    *dev = Device();
    dev->id = id;
    strcpy_safe(dev->name, sizeof(dev->name), std::strcmp(name, "QUIBEX-taska") == 0 ? "QX taska" : name);
    dev->versionHW = hw;
    dev->protocol = 1;
    dev->versionL = uchar(fw & 0xFF);
    dev->versionH = uchar(fw >> 8);
    dev->pollInterval = 3000;
    dev->devType = TerminalBox;
    return true;
}

// ---- Frames from the box ---------------------------------------------------

void QXTManager::readResponse(const uchar* frame, int length)
{
    // Any frame from the box counts as a sign of life and pushes the next poll a full period away.
    m_pollCounter = 0;
    if (!frame || length < 6)
        return;
    const uchar id = frame[5];
    if (id == kMsgTelemetry) {
        // Items from byte 6 up to the check bytes.
        const int end = length - 2;
        int offset = 6;
        // Example: length 14 gives end 12. An item at 6 with length 3 has its value at 9, and 3 <=
        // 12 - 9 fits, so the next offset is 12. There 15 > 12 ends the loop. An item whose length
        // runs past end stops the parse, and later items are dropped.
        while (offset + 3 <= end) {
            const uchar itemId = frame[offset];
            const int itemLength = int(getUint(frame + offset + 1, 2));
            const int value = offset + 3;
            if (itemLength > end - value)
                break;
            switch (itemId) {
            case 'A':
            case 'B':
            case 'G': {
                // Items A, B and G are queued with a leading zero byte, which becomes the lead
                // byte of the live record.
                QByteArray item(1, '\0');
                item.append(reinterpret_cast<const char*>(frame + value), itemLength);
                m_telemetry.append(item);
                break;
            }
            case 'C':
            case 'D':
            case 'E':
                setLCD(itemId, frame + value, itemLength);
                break;
            default:
                break;
            }
            offset = value + itemLength;
        }
    }
    printbuffer("Response: ", frame, length);

    // All items of one frame share a single receive time, taken once after parsing.
    const quint64 now = quint64(QDateTime::currentMSecsSinceEpoch());
    while (!m_telemetry.isEmpty()) {
        const QByteArray item = m_telemetry.takeFirst();
        QByteArray record;
        record.reserve(8 + item.size());
        appendTime(&record, now);
        record.append(item);
        emit telemetryReceived(record);
    }
}

void QXTManager::setLCD(uchar id, const uchar* text, int length)
{
    // The box's display texts are not shown.
    Q_UNUSED(id)
    Q_UNUSED(text)
    Q_UNUSED(length)
}

void QXTManager::connectionChanged(bool open)
{
    if (open)
        return;
    // The card model is dropped and the counter is set to a full period, so a port that opens
    // again is polled at its first tick.
    m_card.invalidate();
    // A closed port hears no box: the box is gone until a poll finds it again.
    if (m_connected)
        reportDisconnected();
    m_connected = false;
    m_pollCounter = kPollPeriodMs;
}

// ---- Directories -----------------------------------------------------------

void QXTManager::readQXTaskaFATRequest()
{
    m_fatRequest = true;
}

int QXTManager::readFAT()
{
    emit progressChanged(0);
    // A failed information read passes on its own code. Later failures give 1 for the directory
    // and 2 for the block after it, unless the cancel flag is up.
    int result = m_card.readInfoBlock();
    if (result != 0)
        return result;
    emit progressChanged(10);
    result = m_card.readFat();
    // The cancel check comes before the result, so a read stopped by cancelLoading() reports
    // Cancelled rather than its error code.
    if (m_cancel.load())
        return CQxtMsg::Cancelled;
    if (result != 0)
        return 1;
    emit progressChanged(70);
    if (m_card.readMxBlock() != 0)
        return m_cancel.load() ? int(CQxtMsg::Cancelled) : 2;
    emit progressChanged(90);
    return 0;
}

void QXTManager::readQXTaskaFAT()
{
    m_busy = true;
    emit progressChanged(0);
    const int result = readFAT();
    // A cancel raised during the read is used up by it, whether it stopped it or came late.
    m_cancel.store(false);
    SoundFATVector records;
    SoundFATVector sounds;
    // The three lists are emitted even on failure. The records and sound lists are then empty,
    // while the sensors are whatever the card model holds.
    if (result == 0) {
        emit aliveTimerRestartRequest();
        records = m_card.fat(kRecordings).listValidRecords();
        sounds = m_card.fat(kSounds).listValidRecords();
    }
    emit sensorsDetected(m_card.sensors());
    emit recordsLoaded(records);
    emit soundFilesLoaded(sounds);
    emit progressChanged(100);
    m_busy = false;
}

// ---- Items and recordings --------------------------------------------------

QByteArray QXTManager::readLogItem(uint32_t sect, uint32_t item, int* result)
{
    int dummy = 0;
    if (!result)
        result = &dummy;
    emit progressChanged(0);
    if (sect >= uint32_t(CSdcard::kSections)) {
        *result = 1;
        return QByteArray();
    }
    const CSdcFat& fat = m_card.fat(int(sect));
    // Positions count valid entries only. slotOfValid maps one to its slot in the directory, and
    // an item beyond the entry count never reaches it.
    const int slot = item < uint32_t(fat.getItemCnt()) ? fat.slotOfValid(int(item)) : -1;
    if (slot < 0) {
        *result = 2;
        return QByteArray();
    }
    // The item's place and length come from the card: checked before the array is made.
    uint32_t len = 0;
    *result = m_card.checkSecItem(int(sect), slot, CSdcard::kMaxItemBytes, &len);
    if (*result != 0)
        return QByteArray();
    // The read buffer is rounded up to whole sectors and trimmed back to len afterwards. A length
    // one byte over a multiple of the sector size reads one extra sector.
    const uint32_t whole = (len + CSdcard::kSectorSize - 1) / CSdcard::kSectorSize * CSdcard::kSectorSize;
    QByteArray bytes(int(whole), '\0');
    *result = m_card.readSecItem(int(sect), slot, reinterpret_cast<uchar*>(bytes.data()), whole);
    if (*result != 0)
        return QByteArray();
    bytes.resize(int(len));
    emit progressChanged(100);
    return bytes;
}

void QXTManager::readQXTaskaLogItems(QVector<int> items)
{
    const SoundFATVector records = m_card.fat(kRecordings).listValidRecords();
    QVector<TelemetryDataPackage> packages;
    int result = 0;
    for (int position : items) {
        // Each recording gets a fresh model, so packages do not share decoded state.
        std::unique_ptr<TelemetryData> model(new TelemetryData);
        model->setSensorDefaults(Config::isDatabaseReady() ? Config::db()->sensorDefaults() : nullptr);
        model->loadingStarted();
        emit progressChanged(0);
        m_busy = true;
        const QByteArray bytes = position >= 0 ? readLogItem(uint32_t(kRecordings), uint32_t(position), &result)
                                               : QByteArray();
        if (position < 0)
            result = 2;
        m_busy = false;
        // The first failure ends the loop. Packages read so far are still emitted, together with
        // that failure's code.
        if (result != 0)
            break;
        parseQXTaskaLog(bytes, model.get());
        emit aliveTimerRestartRequest();
        emit progressChanged(100);
        TelemetryDataPackage* package = model->getPackage();
        // The names and times come from a directory list taken before the reads, which is in the
        // same valid-entry order that readLogItem uses for positions.
        const SoundFatItem_t& entry = records.at(position);
        package->setLogName(itemName(entry));
        const QDateTime date = fatDateTime(entry.dateTime);
        if (date.isValid())
            package->setLogDateTime(date);
        model->loadingFinished(true);
        packages.append(*package);
    }
    // The cancel flag is lowered after every batch, so a cancel that came after the last read does
    // not stop the next one.
    m_cancel.store(false);
    // A read that failed or was cancelled part way ends the progress all the same.
    emit progressChanged(100);
    emit QXTaskaLogItemsLoaded(result, packages);
}

QString QXTManager::itemName(const SoundFatItem_t& item)
{
    int length = 0;
    // A name that fills all its bytes has no terminator, so the scan stops at the array's end.
    while (length < int(sizeof(item.name)) && item.name[length] != '\0')
        ++length;
    return QString::fromLatin1(item.name, length);
}

QDateTime QXTManager::fatDateTime(uint32_t word)
{
    // Standard FAT packing: 7 bits of years since 1980, 4 of month, 5 of day, 5 of hour, 6 of
    // minute, and seconds in 2-second steps. A seconds field of 7 gives 14 s, and 30 gives 60, an
    // invalid time.
    const int year = 1980 + int(word >> 25);
    const int month = qMax(1, int((word >> 21) & 0x0F));
    const int day = qMax(1, int((word >> 16) & 0x1F));
    const int hour = int((word >> 11) & 0x1F);
    const int minute = int((word >> 5) & 0x3F);
    const int second = 2 * int(word & 0x1F);
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // QDateTime would take a valid date with an invalid time as midnight.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::LocalTime);
}

void QXTManager::parseQXTaskaLog(const QByteArray& bytes, TelemetryData* model)
{
    CQXDF parser;
    for (const char byte : bytes) {
        // Any result other than 0, whether a completed item or an error, resets the parser with
        // init() for the next item. Only complete items from the three sources are turned into
        // records.
        const int result = parser.procByte(uchar(byte));
        if (result == 0)
            continue;
        if (result == CQXDF::Complete) {
            const uchar source = parser.getItemSource();
            if (source == 0xA0 || source == 0xB0 || source == 0xD0) {
                QByteArray record;
                record.reserve(10 + parser.getDataLen());
                appendTime(&record, parser.getItemTimestamp());
                // The bytes are 0x00 then 0x9F, which puts the record in the same layout as a live
                // record with the 0x9F byte ahead of its data.
                record.append(char(0x00));
                record.append(char(0x9F));
                record.append(reinterpret_cast<const char*>(parser.getItemData()), parser.getDataLen());
                if (model)
                    model->parseTavoTelemetry(record);
                else
                    emit telemetryReceived(record);
            }
        }
        parser.init();
    }
}
