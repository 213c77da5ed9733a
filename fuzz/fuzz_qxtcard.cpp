// Fuzz target of the terminal box's card model: a box whose answers come from the input
// is read as the manager reads it (information block, sector tables, directories, sensor
// labels, items, recordings into a telemetry model), and the input also goes to the
// manager as one frame from the box.
//
// The input is a list of chunks, each delivered when the link waits for bytes; the first
// byte of a chunk chooses its kind (mod 4):
//   0 raw:      [n] n bytes as they are
//   1 framed:   [n lo][n hi] n bytes of answer data in a long frame with a good check and
//               the request's sequence number
//   2 sectors:  [count tweak][n lo][n hi] n bytes: an answer to the last sector request
//               whose sectors start with those bytes (zeros behind); tweak 0xFF states
//               one sector fewer, 0xFE one more
//   3 table:    [n lo][n hi] n bytes: an answer to the last table request
// When the input is used up the cancel flag is raised, so that no wait lasts.
//   fuzz_qxtcard [corpus directory]

#include <QIODevice>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "imath.h"
#include "logfuzz.h"
#include "qxtmanager.h"
#include "qxtmsg.h"
#include "sdcard.h"
#include "telemetrydata.h"

namespace {

void check(bool condition)
{
    if (!condition)
        abort();
}

QByteArray longFrame(uint8_t fsn, const QByteArray& data)
{
    QByteArray frame;
    const int total = data.size() + 7;
    frame.append(char(0x3C));
    frame.append(char(2));
    frame.append(char(total & 0xFF));
    frame.append(char((total >> 8) & 0xFF));
    frame.append(char(fsn));
    frame += data;
    const uint16_t crc = getCrc16(reinterpret_cast<const uint8_t*>(frame.constData()), uint32_t(frame.size()));
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    return frame;
}

class FuzzLine : public QIODevice
{
public:
    FuzzLine(const uint8_t* data, size_t size, std::atomic<bool>* cancel)
        : m_data(data), m_left(size), m_cancel(cancel)
    {
        open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_in.size() + QIODevice::bytesAvailable(); }

    bool waitForReadyRead(int) override
    {
        if (nextChunk())
            return true;
        m_cancel->store(true);
        return false;
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const int n = int(qMin<qint64>(maxSize, m_in.size()));
        std::memcpy(data, m_in.constData(), size_t(n));
        m_in.remove(0, n);
        return n;
    }
    qint64 writeData(const char* data, qint64 size) override
    {
        m_request = QByteArray(data, int(size));
        return size;
    }

private:
    int take1()
    {
        if (m_left == 0)
            return -1;
        --m_left;
        return *m_data++;
    }
    int take2()
    {
        const int lo = take1();
        const int hi = take1();
        return lo < 0 || hi < 0 ? 0 : lo | (hi << 8);
    }
    QByteArray take(int n)
    {
        n = int(qMin<size_t>(size_t(qMax(n, 0)), m_left));
        QByteArray bytes(reinterpret_cast<const char*>(m_data), n);
        m_data += n;
        m_left -= size_t(n);
        return bytes;
    }

    bool nextChunk()
    {
        const int mode = take1();
        if (mode < 0)
            return false;
        const uint8_t fsn = m_request.size() > 4 ? uint8_t(m_request[4]) : 1;
        const QByteArray requestData = m_request.size() > 7 ? m_request.mid(5, m_request.size() - 7) : QByteArray();
        switch (mode % 4) {
        case 0:
            m_in += take(qMax(take1(), 0));
            break;
        case 1:
            m_in += longFrame(fsn, take(take2() % 10300));
            break;
        case 2: {
            const int tweak = take1();
            const QByteArray head = take(take2() % 9000);
            if (requestData.size() != 10 || uchar(requestData[1]) != 0x10) {
                m_in += longFrame(fsn, head);
                break;
            }
            int count = uchar(requestData[8]) | (uchar(requestData[9]) << 8);
            if (tweak == 0xFF)
                count = qMax(count - 1, 0);
            else if (tweak == 0xFE)
                count = qMin(count + 1, 18);
            QByteArray data = requestData.left(8);
            data.append(char(count & 0xFF));
            data.append(char(count >> 8));
            QByteArray sectors = head.left(count * 512);
            sectors.append(QByteArray(count * 512 - sectors.size(), '\0'));
            m_in += longFrame(fsn, data + sectors);
            break;
        }
        default: {
            const QByteArray value = take(take2() % 700);
            const char item = requestData.size() > 1 ? requestData[1] : char(1);
            QByteArray data;
            data.append(char(0x16));
            data.append(item);
            data.append(char(value.size() & 0xFF));
            data.append(char(value.size() >> 8));
            m_in += longFrame(fsn, data + value);
            break;
        }
        }
        return true;
    }

    const uint8_t* m_data;
    size_t m_left;
    std::atomic<bool>* m_cancel;
    QByteArray m_request;
    QByteArray m_in;
};

void checkCard(const CSdcard& card)
{
    check(card.mxSectorCount() >= 0 && uint32_t(card.mxSectorCount()) <= CSdcard::kMaxMxSectors);
    for (const SensorData& sensor : card.sensors())
        check(sensor.param <= 253 && sensor.label.size() <= 18 && sensor.label.size() + sensor.unit.size() <= 18);
    for (int i = 0; i < CSdcard::kSections; ++i) {
        const CSdcFat& fat = card.fat(i);
        check(fat.slotCount() >= 0 && fat.getItemCnt() <= fat.slotCount());
        check(fat.listValidRecords().size() == fat.getItemCnt());
        if (card.isFatValid())
            check(uint32_t(fat.slotCount()) == card.getSecTab_lenFat(i) * 16);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        logfuzz::setUp("fuzz_qxtcard");
        return true;
    }();
    Q_UNUSED(ready)

    CQxtMsg::setFSNForTesting(1);
    std::atomic<bool> cancel{false};
    FuzzLine line(data, size, &cancel);
    QXTManager manager(nullptr);
    CSdcard& card = manager.card();
    card.setSerial(&line);
    card.setCancelFlag(&cancel);

    if (card.readInfoBlock() == 0) {
        check(card.infoLength() >= 0 && card.infoLength() <= CSdcard::kInfoSize);
        Device dev;
        if (QXTManager::buildDevice(card, &dev))
            check(std::strlen(dev.name) <= 16 && dev.devType == TerminalBox);
    }
    const int fat = card.readFat();
    check(fat != 0 || card.isFatValid());
    checkCard(card);

    for (uint32_t section : {2u, 4u}) {
        const int count = qMin(card.fat(int(section)).getItemCnt(), 4);
        for (int position = 0; position < count; ++position) {
            int result = -1;
            const QByteArray bytes = manager.readLogItem(section, uint32_t(position), &result);
            if (result != 0) {
                check(bytes.isEmpty());
                continue;
            }
            const SoundFatItem_t entry = card.fat(int(section)).listValidRecords().at(position);
            check(uint32_t(bytes.size()) == entry.len && entry.len <= CSdcard::kMaxItemBytes);
            if (section == 4) {
                TelemetryData model;
                model.setSensorDefaults(logfuzz::programDefaults());
                model.loadingStarted();
                manager.parseQXTaskaLog(bytes, &model);
                model.loadingFinished(true);
                QXTManager::fatDateTime(entry.dateTime);
                QXTManager::itemName(entry);
            }
        }
    }

    // The same bytes as a frame from the box, and as a recording.
    TelemetryData live;
    live.setSensorDefaults(logfuzz::programDefaults());
    live.setLogging(true);
    QObject::connect(&manager, &QXTManager::telemetryReceived, &live, &TelemetryData::parseTavoTelemetry);
    manager.readResponse(data, int(qMin<size_t>(size, 255)));
    manager.parseQXTaskaLog(QByteArray(reinterpret_cast<const char*>(data), int(size)), &live);
    return 0;
}
