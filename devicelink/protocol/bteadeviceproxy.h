#ifndef BTEADEVICEPROXY_H
#define BTEADEVICEPROXY_H

#include <QIODevice>

#include <cstdint>

// Corrected Block TEA (XXTEA) as published: n > 1 enciphers n words in place, n < -1
// deciphers -n words in place, any other n does nothing.
void btea(uint32_t* v, int n, const uint32_t* key);

// The 128-bit key (four words) of a definition file's key index, or null: only index 7
// has one. The key is a build setting (KADREL_BTEA_KEY in devicelink/CMakeLists.txt).
const uint32_t* BTEA_GetKey(unsigned char index);

// Read-only view of a device definition file that hands out its content deciphered.
//
// File layout: a 16-byte header whose first byte is the key index (7: enciphered with the
// definition-file key; 0 to 6: plain; anything else is refused), then the content, a
// multiple of 4 bytes long. Enciphered content is cut into 128-byte blocks counted from
// offset 16, each enciphered on its own as 32 little-endian words; a shorter last block
// of 8 bytes or more as length / 4 words; a last block of 4 bytes is stored plain.
//
// Blocks are counted from the start of each buffer that readData fills, so every read
// but the last must deliver a multiple of 128 bytes: the JSON reader asks for 128 bytes
// and Qt's buffered read path for 16384. Positions and sizes are the wrapped device's,
// header included. The wrapped device is not owned.
class BTEADeviceProxy : public QIODevice
{
    Q_OBJECT

public:
    static constexpr int kHeaderSize = 16;
    static constexpr int kBlockSize = 128;
    static constexpr uint8_t kMaxKeyIndex = 7;

    explicit BTEADeviceProxy(QIODevice* device, QObject* parent = nullptr);
    ~BTEADeviceProxy() override;

    bool isSequential() const override;
    bool open(OpenMode mode) override;
    void close() override;
    qint64 pos() const override;
    qint64 size() const override;
    bool seek(qint64 pos) override;
    bool atEnd() const override;
    bool reset() override;
    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override;
    bool canReadLine() const override;

    // The header as read (valid once the first read has taken it).
    uint8_t keyIndex() const { return m_keyIndex; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    bool readHeader();

    QIODevice* m_device = nullptr;
    bool m_headerRead = false;
    bool m_headerInvalid = false;
    uint8_t m_keyIndex = 0;
    uint8_t m_header1 = 0;
    uint16_t m_header2 = 0;
    uint16_t m_header4 = 0;
};

#endif // BTEADEVICEPROXY_H
