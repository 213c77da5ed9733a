/*
 * Decodes section directories held in sector buffers. CSdcArray owns a zeroed buffer, which the
 * caller fills and then marks with setValidBytes. CSdcFat treats the valid bytes as 32-byte
 * entries and decodes fields from the raw bytes on every call, caching nothing. Each per-slot
 * getter goes through entry(), so a slot beyond validBytes / 32 returns the documented fallback
 * values.
 */
#include "sdcfat.h"

#include "imath.h"

#include <cstring>
#include <new>

// Field offsets follow the 32-byte entry layout; the name is copied without a terminator.
SoundFatItem_t SoundFatItem_t::fromBytes(const uchar* bytes)
{
    SoundFatItem_t item;
    item.attr = uint16_t(getUint(bytes, 2));
    item.res1 = uint16_t(getUint(bytes + 2, 2));
    item.start = getUint(bytes + 4, 4);
    item.len = getUint(bytes + 8, 4);
    std::memcpy(item.name, bytes + 12, sizeof(item.name));
    item.dateTime = getUint(bytes + 24, 4);
    item.res2 = uint16_t(getUint(bytes + 28, 2));
    item.unused = uint16_t(getUint(bytes + 30, 2));
    return item;
}

// ---- CSdcArray -------------------------------------------------------------

void CSdcArray::init(uint32_t first, uint32_t count)
{
    close();
    // A count of 0 becomes 1 sector, so an initialised buffer is never empty.
    count = qMax<uint32_t>(count, 1);
    const size_t bytes = size_t(count) * kSectorSize;
    m_data = new (std::nothrow) uchar[bytes];
    // After an allocation failure the array stays as close() left it: no data and every field
    // zero.
    if (!m_data)
        return;
    std::memset(m_data, 0, bytes);
    m_allocated = uint32_t(bytes);
    m_first = first;
    m_count = count;
    m_valid = 0;
}

void CSdcArray::close()
{
    delete[] m_data;
    m_data = nullptr;
    m_valid = 0;
    m_allocated = 0;
    m_first = 0;
    m_count = 0;
}

// ---- CSdcFat ---------------------------------------------------------------

CSdcFat::CSdcFat()
{
    qRegisterMetaType<SoundFATVector>("SoundFATVector");
}

int CSdcFat::slotCount() const
{
    // A partial trailing entry is dropped by the division; 512 valid bytes give 16 slots.
    return m_array.data() ? int(m_array.validBytes() / SoundFatItem_t::kSize) : 0;
}

const uchar* CSdcFat::entry(int slot) const
{
    // This is the single bounds check behind every slot accessor.
    if (slot < 0 || slot >= slotCount())
        return nullptr;
    return m_array.data() + size_t(slot) * SoundFatItem_t::kSize;
}

int CSdcFat::getItemCnt() const
{
    int count = 0;
    for (int slot = 0; slot < slotCount(); ++slot) {
        if (SoundFatItem_t::fromBytes(entry(slot)).isValid())
            ++count;
    }
    return count;
}

uint32_t CSdcFat::getItemStart(int slot) const
{
    const uchar* e = entry(slot);
    // A missing slot gives start 0xFFFFFFFF rather than 0, which is also a real start sector.
    return e ? getUint(e + 4, 4) : 0xFFFFFFFFu;
}

uint32_t CSdcFat::getItemLen(int slot) const
{
    const uchar* e = entry(slot);
    return e ? getUint(e + 8, 4) : 0;
}

uint16_t CSdcFat::getAttr(int slot) const
{
    const uchar* e = entry(slot);
    return e ? uint16_t(getUint(e, 2)) : 0;
}

uint16_t CSdcFat::getRes1(int slot) const
{
    const uchar* e = entry(slot);
    return e ? uint16_t(getUint(e + 2, 2)) : 0;
}

uint16_t CSdcFat::getRes2(int slot) const
{
    const uchar* e = entry(slot);
    return e ? uint16_t(getUint(e + 28, 2)) : 0;
}

uint32_t CSdcFat::getBinaryRTC(int slot) const
{
    const uchar* e = entry(slot);
    return e ? getUint(e + 24, 4) : 0;
}

int CSdcFat::getItemName(int slot, char* out) const
{
    const uchar* e = entry(slot);
    if (!e || !out)
        return -1;
    // out must hold 13 bytes.
    std::memcpy(out, e + 12, 12);
    out[12] = '\0';
    return 0;
}

bool CSdcFat::getItem(int slot, SoundFatItem_t* item) const
{
    const uchar* e = entry(slot);
    if (!e || !item)
        return false;
    *item = SoundFatItem_t::fromBytes(e);
    return true;
}

SoundFATVector CSdcFat::listValidRecords() const
{
    SoundFATVector list;
    for (int slot = 0; slot < slotCount(); ++slot) {
        const SoundFatItem_t item = SoundFatItem_t::fromBytes(entry(slot));
        if (item.isValid())
            list.append(item);
    }
    return list;
}

int CSdcFat::slotOfValid(int position) const
{
    if (position < 0)
        return -1;
    int seen = 0;
    for (int slot = 0; slot < slotCount(); ++slot) {
        // The post-increment makes position 0 match the first valid entry. With slot 0 invalid and
        // slots 1 and 2 valid, position 1 gives slot 2.
        if (SoundFatItem_t::fromBytes(entry(slot)).isValid() && seen++ == position)
            return slot;
    }
    return -1;
}
