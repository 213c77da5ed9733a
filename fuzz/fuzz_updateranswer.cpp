// Fuzz target of what the firmware updater reads from outside: the sensors' answer frames
// and firmware images. The first byte chooses: its low four bits are the kind of the
// packet the answer belongs to; bit 4 set, the rest is a firmware image walked by
// updateDevice on a closed port (every packet then fails to go out); else the rest is an
// answer frame, whose CRC is first made good when bit 5 is set (so the descrambling and
// the code check are reached). The bytes lie in a buffer of exactly their size.
//   fuzz_updateranswer [corpus directory]

#include <QByteArray>
#include <QSerialPort>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "deviceupdater.h"
#include "imath.h"

namespace {

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

void check(bool condition)
{
    if (!condition)
        abort();
}

void fuzzAnswer(int kind, const uint8_t* data, size_t size, bool fixCrc)
{
    uint8_t* exact = static_cast<uint8_t*>(malloc(size ? size : 1));
    memcpy(exact, data, size);
    if (fixCrc && size >= 5) {
        // A CRC that closes the frame at its declared length, where that fits.
        const size_t n = exact[2];
        if (n + 5 <= size) {
            const uint16_t crc = getCrc16Init(exact, uint32_t(n + 3), DeviceUpdater::kCrcInit);
            exact[n + 3] = uint8_t(crc & 0xFF);
            exact[n + 4] = uint8_t(crc >> 8);
        }
    }
    const QByteArray packet = QByteArray(1, char(kind)) + QByteArray("\x01z", 2);
    const QByteArray original = QByteArray::fromRawData(reinterpret_cast<const char*>(exact), int(size));
    QByteArray answer = original;
    const int result = DeviceUpdater::isAnswerError(packet, answer);
    check(result >= 0 && result <= 7);
    check(answer.size() == original.size());
    if (result >= 1 && result <= 6)
        check(answer == original);
    if (result == 0) {
        const int n = uchar(answer.at(2));
        check(n + 5 <= answer.size() && n >= 2);
        check(answer.mid(3, 2) == DeviceUpdater::answerCode(kind));
        for (int i = 0; i < 6; ++i)
            DeviceUpdater::get16bitId(answer, i);
    }
    free(exact);
}

void fuzzImage(const uint8_t* data, size_t size)
{
    static QSerialPort* closed = new QSerialPort;
    static DeviceUpdater* updater = new DeviceUpdater(closed);
    uint8_t* exact = static_cast<uint8_t*>(malloc(size ? size : 1));
    memcpy(exact, data, size);
    int calls = 0;
    int last = -1;
    const QMetaObject::Connection connection =
        QObject::connect(updater, &DeviceManager::progressChanged, [&](int percent) {
            check(percent >= 0 && percent <= 100);
            ++calls;
            last = percent;
        });
    const int result = updater->updateDevice(exact, int(size));
    QObject::disconnect(connection);
    // Refused images send nothing; others report the end; nothing gets through.
    check(result == 0 || result == 2 || result == DeviceUpdater::RetriesExhausted);
    if (result == 2)
        check(calls == 0);
    else
        check(last == 100 && calls <= 2);
    free(exact);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(dropMessages), true);
    Q_UNUSED(quiet)
    if (size < 1 || size > 1 << 16)
        return 0;
    const int kind = data[0] & 0x0F;
    if (data[0] & 0x10)
        fuzzImage(data + 1, size - 1);
    else
        fuzzAnswer(kind, data + 1, size - 1, data[0] & 0x20);
    return 0;
}
