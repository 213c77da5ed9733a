#ifndef SDCFAT_H
#define SDCFAT_H

#include <QMetaType>
#include <QVector>

#include <cstdint>

// One 32-byte entry of a section directory on the terminal box's card (little-endian):
//   0 attr (u16: bit 15 in use, bit 14 not valid), 2 res1, 4 start (u32, first sector
//   counted from the section's data area), 8 len (u32, bytes), 12 name (12 characters,
//   not terminated), 24 date-time (FAT: bits 25-31 year - 1980, 21-24 month, 16-20 day,
//   11-15 hour, 5-10 minute, 0-4 seconds / 2), 28 res2, 30 unused.
struct SoundFatItem_t
{
    uint16_t attr = 0;
    uint16_t res1 = 0;
    uint32_t start = 0;
    uint32_t len = 0;
    char name[12] = {};
    uint32_t dateTime = 0;
    uint16_t res2 = 0;
    uint16_t unused = 0;

    static constexpr int kSize = 32;
    // Reads one entry from 32 bytes.
    static SoundFatItem_t fromBytes(const uchar* bytes);
    // An entry is valid when it is in use and not marked invalid.
    bool isValid() const { return (attr & 0x8000) != 0 && (attr & 0x4000) == 0; }
};

using SoundFATVector = QVector<SoundFatItem_t>;

Q_DECLARE_METATYPE(SoundFatItem_t)
Q_DECLARE_METATYPE(SoundFATVector)

// An owned buffer of whole card sectors.
class CSdcArray
{
public:
    static constexpr int kSectorSize = 512;

    CSdcArray() = default;
    ~CSdcArray() { close(); }
    CSdcArray(const CSdcArray&) = delete;
    CSdcArray& operator=(const CSdcArray&) = delete;

    // Releases the old buffer, then takes `count` sectors (at least 1) from `first`:
    // allocates and zeroes count x 512 bytes; no valid bytes yet. The caller bounds count.
    void init(uint32_t first, uint32_t count);
    // Releases the buffer and zeroes every field.
    void close();

    uchar* data() { return m_data; }
    const uchar* data() const { return m_data; }
    uint32_t validBytes() const { return m_valid; }
    void setValidBytes(uint32_t bytes) { m_valid = qMin(bytes, m_allocated); }
    uint32_t allocated() const { return m_allocated; }
    uint32_t firstSector() const { return m_first; }
    uint32_t sectorCount() const { return m_count; }

private:
    uchar* m_data = nullptr;
    uint32_t m_valid = 0;
    uint32_t m_allocated = 0;
    uint32_t m_first = 0;
    uint32_t m_count = 0;
};

// One section's directory: the first validBytes / 32 slots of its sector buffer.
class CSdcFat
{
public:
    // Registers SoundFATVector for queued connections.
    CSdcFat();

    CSdcArray& array() { return m_array; }
    const CSdcArray& array() const { return m_array; }

    int slotCount() const;
    // Number of valid entries among the slots; 0 without a buffer.
    int getItemCnt() const;
    // Fields of one slot; a slot outside the directory reads as without a buffer:
    // start 0xFFFFFFFF, everything else 0.
    uint32_t getItemStart(int slot) const;
    uint32_t getItemLen(int slot) const;
    uint16_t getAttr(int slot) const;
    uint16_t getRes1(int slot) const;
    uint16_t getRes2(int slot) const;
    uint32_t getBinaryRTC(int slot) const;
    // The 12 name bytes and a terminating zero into out (13 bytes); -1 when the slot is
    // outside the directory.
    int getItemName(int slot, char* out) const;
    bool getItem(int slot, SoundFatItem_t* item) const;
    // Every valid entry, whole, in slot order.
    SoundFATVector listValidRecords() const;
    // The slot of the position-th valid entry, -1 when there is none.
    int slotOfValid(int position) const;

private:
    const uchar* entry(int slot) const;

    CSdcArray m_array;
};

#endif // SDCFAT_H
