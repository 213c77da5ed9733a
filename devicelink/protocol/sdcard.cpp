/*
 * Keeps a host-side image of the card, read through a fresh CQxtMsg link for each operation; every
 * link gets the stored port, hooks and cancel flag, and bulk reads also get the progress callback.
 * The sector table must be read first, because every sector-table getter returns 0 until it is
 * valid. readFat() loads that table when needed, then each section's active directory, then the MX
 * block, whose sector list is section 0's directory. readSecItem finds an item's sectors from a
 * directory entry plus the section's data address. invalidate() clears the validity flags so the
 * next readFat() reads everything again.
 */
#include "sdcard.h"

#include "devicelinklog.h"
#include "imath.h"
#include "qxtmsg.h"

#include <QDebug>

#include <cstring>
#include <new>
#include <memory>

namespace {

// Field indices of one 20-byte per-section record of five 32-bit values; secTabValue turns an
// index into a byte offset with 4 * field.
enum SecTabField { AddrFat1 = 0, AddrFat2 = 1, LenFat = 2, AddrData = 3, LenData = 4 };

} // namespace

CSdcard::CSdcard() = default;

CSdcard::~CSdcard()
{
    // Only the label sectors are owned directly; the directory buffers in m_fat are freed by their
    // own CSdcArray destructors.
    delete[] m_mxBuffer;
}

// Discards its arguments, so error reports from the FAT address getters produce no output and
// callers see only the 0 they return.
void CSdcard::ErrLog(const char* text, int value) const
{
    // Diagnostic texts of the card model are not shown anywhere.
    Q_UNUSED(text)
    Q_UNUSED(value)
}

// ---- Information block -----------------------------------------------------

int CSdcard::readInfoBlock()
{
    CQxtMsg link(m_port, m_hooks);
    link.setCancelFlag(m_cancel);
    int count = 0;
    const int result = link.readInfoBlock(m_infoBlock, kInfoSize, &count);
    // The length is kept only on success; after a failure it is 0, so getQXInfo returns false even
    // when the block was partly written.
    m_infoLen = result == 0 ? count : 0;
    return result;
}

bool CSdcard::getQXInfo(char* name, uint16_t* versionHW, uint16_t* versionFW, uint32_t* deviceId) const
{
    // The first 16 bytes are the name, so at least one tag triple must follow it.
    if (m_infoLen <= 30)
        return false;
    if (name) {
        // name must hold 17 bytes. The blank search starts at index 1, so a leading blank does not
        // empty the name; for example, "QX7 ..." becomes "QX7".
        std::memcpy(name, m_infoBlock, 16);
        name[16] = '\0';
        // The name ends at its first blank after the first character.
        for (int i = 1; i < 16; ++i) {
            if (name[i] == ' ') {
                name[i] = '\0';
                break;
            }
        }
    }
    uint16_t hw = 0;
    uint16_t fw = 0;
    uint32_t low = 0;
    uint32_t high = 0;
    // After the name come triples of a letter and a two-byte value, and the bound keeps offset + 2
    // inside the block. With m_infoLen 31 the offsets are 16, 19, 22, 25 and 28. A repeated letter
    // overwrites the earlier value, and unknown letters are skipped.
    for (int offset = 16; offset < m_infoLen - 2; offset += 3) {
        const uint16_t value = uint16_t(getUint(m_infoBlock + offset + 1, 2));
        switch (m_infoBlock[offset]) {
        case 'H':
            hw = value;
            break;
        case 'S':
            fw = value;
            break;
        case 'P':
            low = value;
            break;
        case 'A':
            high = value;
            break;
        default:
            break;
        }
    }
    if (versionHW)
        *versionHW = hw;
    if (versionFW)
        *versionFW = fw;
    // 'A' gives the high half and 'P' the low half: A = 0x0012 and P = 0x3456 give 0x00123456.
    if (deviceId)
        *deviceId = (high << 16) | low;
    return true;
}

// Clearing both flags is enough to force the next readFat() to read the sector table and all
// directories again.
void CSdcard::invalidate()
{
    m_secTabValid = 0;
    m_fatValid = 0;
    m_infoLen = 0;
    m_infoBlock[0] = 0;
    delete[] m_mxBuffer;
    m_mxBuffer = nullptr;
    m_mxCount = 0;
}

// ---- Sector table ----------------------------------------------------------

int CSdcard::readSecTab()
{
    // Cleared before reading, so a failed read leaves every getter returning 0 instead of stale
    // values.
    m_secTabValid = 0;
    CQxtMsg link(m_port, m_hooks);
    link.setCancelFlag(m_cancel);
    int result = link.readSecTab(m_secTab, kSecTabSize);
    if (result != 0)
        return result;
    result = link.readActiveSecTab(m_activeSecTab, kActiveSecTabSize);
    if (result != 0)
        return result;
    m_secTabValid = 1;
    // Logged after the flag is set, because the getters report 0 while the table is invalid.
    qCDebug(lcDevice, "SecTabVersion=0x%04X", getSecTabVersion());
    for (int i = 0; i < kSections; ++i)
        qCDebug(lcDevice, "Sec%d, active FAT=%u", i, getSecTab_activeFat(i));
    return 0;
}

// The layout is a 4-byte version followed by one 20-byte record per section. Section 2's LenData
// is at offset 4 + 40 + 16 = 60; the largest offset read is 100 + 4 bytes, inside the 616-byte
// table.
uint32_t CSdcard::secTabValue(int i, int field) const
{
    if (!m_secTabValid || i < 0 || i >= kSections)
        return 0;
    return getUint(m_secTab + 4 + 20 * i + 4 * field, 4);
}

uint32_t CSdcard::getSecTabVersion() const
{
    return m_secTabValid ? getUint(m_secTab, 4) : 0;
}

uint32_t CSdcard::getSecTab_addrFat1(int i) const { return secTabValue(i, AddrFat1); }
uint32_t CSdcard::getSecTab_addrFat2(int i) const { return secTabValue(i, AddrFat2); }
uint32_t CSdcard::getSecTab_lenFat(int i) const { return secTabValue(i, LenFat); }
uint32_t CSdcard::getSecTab_addrData(int i) const { return secTabValue(i, AddrData); }
uint32_t CSdcard::getSecTab_lenData(int i) const { return secTabValue(i, LenData); }

uint32_t CSdcard::getSecTab_activeFat(int i) const
{
    if (!m_secTabValid || i < 0 || i >= kSections)
        return 0;
    // One byte per section; 1 or 2 names the directory copy in use.
    return m_activeSecTab[i];
}

uint32_t CSdcard::getSecTab_addrFatActive(int i) const
{
    // Any other active byte gives address 0, which readFat(int) reports as 3.
    switch (getSecTab_activeFat(i)) {
    case 1:
        return getSecTab_addrFat1(i);
    case 2:
        return getSecTab_addrFat2(i);
    default:
        ErrLog("Error activeFat, sect=", i);
        return 0;
    }
}

uint32_t CSdcard::getSecTab_addrFatInactive(int i) const
{
    switch (getSecTab_activeFat(i)) {
    case 1:
        return getSecTab_addrFat2(i);
    case 2:
        return getSecTab_addrFat1(i);
    default:
        ErrLog("Error activeFat, sect=", i);
        return 0;
    }
}

// ---- Directories -----------------------------------------------------------

int CSdcard::readFat(int i)
{
    if (!m_secTabValid)
        return 1;
    if (i < 0 || i >= kSections)
        return 2;
    const uint32_t address = getSecTab_addrFatActive(i);
    const uint32_t length = getSecTab_lenFat(i);
    if (address == 0 || length == 0)
        return 3;
    // Also rejects a read that would cross the 32-bit sector address space; for example, address
    // 0xFFFFFF00 with length 0x200 ends past 2^32.
    if (length > kMaxFatSectors || quint64(address) + length > 0x100000000ull)
        return kSizeOutOfLimits;
    CSdcArray& array = m_fat[i].array();
    // The old directory is released first, so a failed read leaves this section with no valid
    // bytes and therefore no slots.
    array.init(address, length);
    if (!array.data())
        return kSizeOutOfLimits;
    CQxtMsg link(m_port, m_hooks);
    link.setProgress(m_progress);
    link.setCancelFlag(m_cancel);
    const int result = link.readSectors(address, int(length), kPerBlock, array.data());
    // Valid bytes are set only on success; after a failed or cancelled read every slot is out of
    // range.
    if (result == 0)
        array.setValidBytes(length * kSectorSize);
    return result;
}

int CSdcard::readFat()
{
    if (m_fatValid)
        return 0;
    m_fatValid = 0;
    if (!m_secTabValid) {
        // The return code is ignored; the flag alone decides.
        readSecTab();
        if (!m_secTabValid)
            return 1;
    }
    for (int i = 0; i < kSections; ++i) {
        qCDebug(lcDevice, "ReadFAT %u/%d", unsigned(i + 1), kSections);
        // Stops at the first failing section. Earlier sections keep their new directories, but
        // m_fatValid stays 0, so the next call reads all of them again.
        const int result = readFat(i);
        if (result != 0)
            return result;
    }
    // The MX block is read last because its sector list is section 0's directory, which was just
    // read.
    const int result = readMxBlock();
    if (result == 0)
        m_fatValid = 1;
    return result;
}

// ---- MX block (sensor labels) ----------------------------------------------

int CSdcard::readMxBlock()
{
    const CSdcArray& dir = m_fat[0].array();
    uint32_t b = dir.data() ? dir.validBytes() : 0;
    // Trailing 4-byte words that are 0 or 0x0000FFFF are trimmed. For example, three nonzero
    // entries followed by zeros leave b = 12, so n = 3.
    while (b > 3) {
        const uint32_t value = getUint(dir.data() + b - 4, 4);
        if (value != 0 && value != 0x0000FFFFu)
            break;
        b -= 4;
    }
    if (b % 4 != 0) {
        qCDebug(lcDevice, "Error: MxBlock bLen=%u", b);
        return 1;
    }
    qCDebug(lcDevice, "MxBlock len=%u", b / 16);
    const uint32_t n = b / 4;
    // The old buffer is dropped before the checks, but m_sensors is cleared only after a
    // successful read, so sensors() keeps the previous list on any failure.
    delete[] m_mxBuffer;
    m_mxBuffer = nullptr;
    m_mxCount = 0;
    // Every label sector lies in section 0's data area.
    if (n > kMaxMxSectors || n > getSecTab_lenData(0)
        || quint64(getSecTab_addrData(0)) + n > 0x100000000ull) {
        qCDebug(lcDevice, "Error readMxBlock rv=%d", kSizeOutOfLimits);
        return 1;
    }
    // With n = 0 nothing is allocated or read, and the label list ends up empty with result 0.
    if (n > 0) {
        m_mxBuffer = new (std::nothrow) uchar[size_t(n) * kSectorSize];
        if (!m_mxBuffer) {
            qCDebug(lcDevice, "Error readMxBlock rv=%d", kSizeOutOfLimits);
            return 1;
        }
        CQxtMsg link(m_port, m_hooks);
        link.setProgress(m_progress);
        link.setCancelFlag(m_cancel);
        // The n sectors are read consecutively from the start of section 0's data area, so sector
        // i belongs to directory entry i.
        const int result = link.readSectors(getSecTab_addrData(0), int(n), kPerBlock, m_mxBuffer);
        if (result != 0) {
            qCDebug(lcDevice, "Error readMxBlock rv=%d", result);
            delete[] m_mxBuffer;
            m_mxBuffer = nullptr;
            return 1;
        }
    }
    m_mxCount = int(n);
    qCDebug(lcDevice, "mxBlockCnt=%u", n);
    m_sensors.clear();
    for (uint32_t i = 0; i < n; ++i) {
        const uchar* e = dir.data() + 4 * i;
        // Each 4-byte entry is two 16-bit halves: the first becomes the high half of the id and
        // the second the low half.
        const uint32_t id = (getUint(e, 2) << 16) | getUint(e + 2, 2);
        parseMxSector(id, m_mxBuffer + size_t(i) * kSectorSize);
    }
    return 0;
}

void CSdcard::parseMxSector(uint32_t id, const uchar* sector)
{
    // 25 records of 20 bytes use 500 of the sector's 512 bytes.
    for (int r = 0; r < kMxRecords; ++r) {
        const uchar* record = sector + r * kMxRecordSize;
        if (record[0] == 0 || record[0] == 255)
            continue;
        // Name and unit are kept inside their record: a label stating more than fits is
        // cut at the record's end.
        const int room = kMxRecordSize - 2;
        // record[1] holds the name length in its top 5 bits and the unit length in its low 3 bits.
        // 0x2B gives name 5 and unit 3; 0xFF gives name 31, capped to 18, and unit 7, capped to 0.
        const int nameLength = qMin(int(record[1] >> 3), room);
        const int unitLength = qMin(int(record[1] & 7), room - nameLength);
        SensorData sensor;
        sensor.id = id;
        // A first byte of 0 or 255 marks an empty record, so param ranges from 0 to 253.
        sensor.param = quint8(record[0] - 1);
        sensor.label = QString::fromLatin1(reinterpret_cast<const char*>(record + 2), nameLength);
        sensor.unit = QString::fromLatin1(reinterpret_cast<const char*>(record + 2 + nameLength), unitLength);
        m_sensors.append(sensor);
    }
}

// ---- Items -----------------------------------------------------------------

int CSdcard::checkSecItem(int section, int slot, uint32_t size, uint32_t* length) const
{
    // Zeroed first, so every failure reports length 0.
    if (length)
        *length = 0;
    if (!m_secTabValid)
        return 1;
    // A directory that was never read or failed to read has no slots, so it gives 2.
    if (section < 0 || section >= kSections || slot < 0 || slot >= m_fat[section].slotCount())
        return 2;
    const CSdcFat& fat = m_fat[section];
    const uint32_t len = fat.getItemLen(slot);
    // The limit is tested before the caller's size, so an oversize item gives kSizeOutOfLimits
    // even when the buffer is large enough.
    if (len > kMaxItemBytes)
        return kSizeOutOfLimits;
    if (len > size)
        return 3;
    // Rounds up to whole sectors: len 1000 gives 2 sectors, len 0 gives 0.
    const quint64 sectors = (quint64(len) + kSectorSize - 1) / kSectorSize;
    const quint64 start = fat.getItemStart(slot);
    // start counts from the section's data area, so the item must end within lenData, and its
    // absolute address must stay inside 32 bits.
    if (start + sectors > getSecTab_lenData(section)
        || quint64(getSecTab_addrData(section)) + start + sectors > 0x100000000ull)
        return 4;
    if (length)
        *length = len;
    return 0;
}

int CSdcard::readSecItem(int section, int slot, uchar* buffer, uint32_t size)
{
    uint32_t len = 0;
    const int checked = checkSecItem(section, slot, size, &len);
    if (checked != 0)
        return checked;
    // An empty item succeeds without touching the buffer, even a null one.
    if (len == 0)
        return 0;
    if (!buffer)
        return 3;
    const uint32_t sectors = (len + kSectorSize - 1) / kSectorSize;
    const size_t whole = size_t(sectors) * kSectorSize;
    // Whole sectors go straight into a buffer that holds them, else through a copy.
    std::unique_ptr<uchar[]> temp;
    uchar* target = buffer;
    // Example: len 1000 needs whole = 1024. With size 1000 the read goes through temp; with size
    // 1024 it goes into buffer directly, and bytes 1000–1023 are overwritten.
    if (size < whole) {
        temp.reset(new (std::nothrow) uchar[whole]);
        if (!temp)
            return kSizeOutOfLimits;
        target = temp.get();
    }
    CQxtMsg link(m_port, m_hooks);
    link.setProgress(m_progress);
    link.setCancelFlag(m_cancel);
    // checkSecItem has already shown this sum stays below 2^32.
    const int result = link.readSectors(getSecTab_addrData(section) + fat(section).getItemStart(slot),
                                        int(sectors), kPerBlock, target);
    // Only len bytes are copied, and only after success; a failed direct read may leave buffer
    // partly written.
    if (result == 0 && temp)
        std::memcpy(buffer, temp.get(), len);
    return result;
}
