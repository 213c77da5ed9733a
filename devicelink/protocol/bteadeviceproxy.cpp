/*
 * Wraps another QIODevice and, on reads, takes the 16-byte header once and then deciphers the
 * content in place with btea when the header's key index has a key. readData pulls whole words
 * from the wrapped device, cuts them into 128-byte blocks and deciphers each one. Position, size
 * and availability queries are answered by the wrapped device. open, close and reset clear the
 * header flags, so the next read takes the header again; a bad header keeps every read failing
 * until then. Writes are refused with -1.
 */
#include "bteadeviceproxy.h"

#include "devicelinklog.h"

#include <QtGlobal>

#ifndef KADREL_BTEA_KEY_WORDS
#error "KADREL_BTEA_KEY_WORDS is set by devicelink/CMakeLists.txt from KADREL_BTEA_KEY"
#endif

namespace {

// The four key words come from the build as a comma-separated initialiser; the #error above stops
// the build when they are missing.
const uint32_t kDefinitionKey[4] = {KADREL_BTEA_KEY_WORDS};

constexpr uint32_t kDelta = 0x9E3779B9u;

// Mixing step for one word: the low two bits of p, flipped by e, pick which of the four key words
// enters.
inline uint32_t mx(uint32_t sum, uint32_t y, uint32_t z, unsigned p, unsigned e, const uint32_t* key)
{
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

uint32_t loadLE(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

void storeLE(char* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xFF);
}

} // namespace

void btea(uint32_t* v, int n, const uint32_t* key)
{
    if (!v || !key)
        return;
    // Enciphering runs 6 + 52 / count passes, e.g. 7 passes for 32 words and 32 passes for 2
    // words; each pass adds kDelta to sum, then updates every word from its neighbours.
    if (n > 1) {
        const unsigned count = unsigned(n);
        unsigned rounds = 6 + 52 / count;
        uint32_t sum = 0;
        uint32_t z = v[count - 1];
        uint32_t y;
        do {
            sum += kDelta;
            const unsigned e = (sum >> 2) & 3;
            unsigned p;
            for (p = 0; p < count - 1; ++p) {
                y = v[p + 1];
                z = v[p] += mx(sum, y, z, p, e, key);
            }
            y = v[0];
            z = v[count - 1] += mx(sum, y, z, p, e, key);
        } while (--rounds);
    } else if (n < -1) {
        // Written as -(n + 1) + 1 so that negating n cannot overflow an int, even for the most
        // negative n.
        const unsigned count = unsigned(-(n + 1)) + 1u;
        unsigned rounds = 6 + 52 / count;
        // Deciphering starts from the sum the last enciphering pass reached (wrapping mod 2^32)
        // and undoes the passes in reverse, stepping sum back by kDelta.
        uint32_t sum = rounds * kDelta;
        uint32_t y = v[0];
        uint32_t z;
        do {
            const unsigned e = (sum >> 2) & 3;
            unsigned p;
            for (p = count - 1; p > 0; --p) {
                z = v[p - 1];
                y = v[p] -= mx(sum, y, z, p, e, key);
            }
            z = v[count - 1];
            y = v[0] -= mx(sum, y, z, p, e, key);
            sum -= kDelta;
        } while (--rounds);
    }
}

const uint32_t* BTEA_GetKey(unsigned char index)
{
    // Key indexes 0 to 6 get null, so readData hands their content out unchanged.
    return index == BTEADeviceProxy::kMaxKeyIndex ? kDefinitionKey : nullptr;
}

BTEADeviceProxy::BTEADeviceProxy(QIODevice* device, QObject* parent)
    : QIODevice(parent), m_device(device)
{
}

BTEADeviceProxy::~BTEADeviceProxy() = default;

bool BTEADeviceProxy::isSequential() const
{
    return m_device ? m_device->isSequential() : true;
}

bool BTEADeviceProxy::open(OpenMode mode)
{
    if (!m_device)
        return false;
    // An already open device is reused only if its mode covers every requested flag; otherwise it
    // is opened here with that mode.
    const bool ok = m_device->isOpen() ? (m_device->openMode() & mode) == mode : m_device->open(mode);
    if (!ok)
        return false;
    m_headerRead = false;
    m_headerInvalid = false;
    return QIODevice::open(mode);
}

void BTEADeviceProxy::close()
{
    QIODevice::close();
    if (m_device)
        m_device->close();
    m_headerRead = false;
    m_headerInvalid = false;
}

qint64 BTEADeviceProxy::pos() const
{
    return m_device ? m_device->pos() : 0;
}

qint64 BTEADeviceProxy::size() const
{
    return m_device ? m_device->size() : 0;
}

bool BTEADeviceProxy::seek(qint64 pos)
{
    // The base class's position is updated first; the wrapped device then moves to the same
    // offset, which counts the header.
    if (!QIODevice::seek(pos))
        return false;
    return m_device && m_device->seek(pos);
}

bool BTEADeviceProxy::atEnd() const
{
    return m_device ? m_device->atEnd() : true;
}

bool BTEADeviceProxy::reset()
{
    // QIODevice::reset seeks to 0 through seek, which puts the wrapped device back before the
    // header, so the next read takes it again.
    m_headerRead = false;
    m_headerInvalid = false;
    return QIODevice::reset();
}

qint64 BTEADeviceProxy::bytesAvailable() const
{
    return m_device ? m_device->bytesAvailable() : 0;
}

qint64 BTEADeviceProxy::bytesToWrite() const
{
    return m_device ? m_device->bytesToWrite() : 0;
}

bool BTEADeviceProxy::canReadLine() const
{
    return m_device && m_device->canReadLine();
}

bool BTEADeviceProxy::readHeader()
{
    char header[kHeaderSize];
    qint64 got = 0;
    // A device may deliver the header in pieces, so reads repeat until 16 bytes arrive or a read
    // returns nothing or an error.
    while (got < kHeaderSize) {
        const qint64 n = m_device->read(header + got, kHeaderSize - got);
        if (n <= 0)
            break;
        got += n;
    }
    // A short header or a key index above 7 sets m_headerInvalid, and readData then fails at once
    // until open, close or reset clears the flag.
    if (got < kHeaderSize || uint8_t(header[0]) > kMaxKeyIndex) {
        m_headerInvalid = true;
        return false;
    }
    m_keyIndex = uint8_t(header[0]);
    m_header1 = uint8_t(header[1]);
    // Two-byte fields are little-endian: bytes 0x34 0x12 give 0x1234.
    m_header2 = uint16_t(uint8_t(header[2]) | (uint8_t(header[3]) << 8));
    m_header4 = uint16_t(uint8_t(header[4]) | (uint8_t(header[5]) << 8));
    m_headerRead = true;
    return true;
}

qint64 BTEADeviceProxy::readData(char* data, qint64 maxSize)
{
    if (!m_device || !data)
        return -1;
    if (m_headerInvalid || (!m_headerRead && !readHeader())) {
        qCCritical(lcDefinitions, "BTEA invalid header.");
        return -1;
    }
    // Content goes out in whole 4-byte words: a request under 4 bytes gets none, and a larger one
    // is rounded down, e.g. 130 to 128.
    if (maxSize < 4)
        return 0;
    const qint64 count = m_device->read(data, maxSize & ~qint64(3));
    // A read that ends inside a word cannot be deciphered and is reported as an error.
    if (count < 0 || count % 4 != 0)
        return -1;
    if (count <= 4)
        return count;
    const uint32_t* key = BTEA_GetKey(m_keyIndex);
    if (!key)
        return count;
    uint32_t words[kBlockSize / 4];
    // E.g. 136 bytes: the first 128 are deciphered as 32 words, the last 8 as 2 words; a 4-byte
    // remainder gives n = 1 and stays plain.
    for (qint64 offset = 0; offset < count; offset += kBlockSize) {
        const int n = int(qMin<qint64>(kBlockSize, count - offset) / 4);
        if (n < 2)
            break;
        for (int i = 0; i < n; ++i)
            words[i] = loadLE(data + offset + 4 * i);
        btea(words, -n, key);
        for (int i = 0; i < n; ++i)
            storeLE(data + offset + 4 * i, words[i]);
    }
    return count;
}

qint64 BTEADeviceProxy::writeData(const char* data, qint64 maxSize)
{
    Q_UNUSED(data)
    Q_UNUSED(maxSize)
    return -1;
}
