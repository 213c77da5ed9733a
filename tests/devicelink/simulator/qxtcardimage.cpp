/*
 * Lays out a five-section memory card for the simulated box. The setters only record per-section
 * choices. build then leaves sector 0 empty and, for each section in turn, places two directory
 * copies followed by its data area, filling in that section's sector table entry as it goes.
 * Section 0's directory points at label sectors, and the other sections' directories point at item
 * contents. The addresses are also kept in m_layout for section().
 */
#include "qxtcardimage.h"

namespace {

constexpr int kSector = 512;

void putU16(QByteArray& out, int offset, uint32_t v)
{
    out[offset] = char(v & 0xFF);
    out[offset + 1] = char((v >> 8) & 0xFF);
}

void putU32(QByteArray& out, int offset, uint32_t v)
{
    putU16(out, offset, v & 0xFFFF);
    putU16(out, offset + 2, v >> 16);
}

QByteArray u16(uint32_t v)
{
    QByteArray out(2, '\0');
    putU16(out, 0, v);
    return out;
}

uint32_t sectorsFor(int64_t bytes)
{
    return uint32_t((bytes + kSector - 1) / kSector);
}

} // namespace

QxtCardBuilder::QxtCardBuilder()
{
    setInfo("QUIBEX-taska", 0x0203, 0x0115, 0x00010002);
}

// The name is cut or padded with blanks to 16 bytes. Six tags follow, each a letter and a
// little-endian u16, for 34 bytes in all; the device id is split, with the low half under P and
// the high half under A.
void QxtCardBuilder::setInfo(const QByteArray& name, uint16_t versionHW, uint16_t versionFW, uint32_t deviceId)
{
    QByteArray info = name.left(16);
    info.append(QByteArray(16 - info.size(), ' '));
    info += 'H' + u16(versionHW);
    info += 'S' + u16(versionFW);
    info += 'P' + u16(deviceId & 0xFFFF);
    info += 'A' + u16(deviceId >> 16);
    info += 'T' + u16(0);
    info += 'R' + u16(0);
    m_info = info;
}

void QxtCardBuilder::setRawInfo(const QByteArray& info)
{
    m_info = info;
}

void QxtCardBuilder::setFatSectors(int section, uint32_t sectors)
{
    m_fatSectors[section] = sectors;
}

void QxtCardBuilder::setActive(int section, uint8_t active)
{
    m_active[section] = active;
}

void QxtCardBuilder::setSpareDataSectors(int section, uint32_t sectors)
{
    m_spare[section] = sectors;
}

void QxtCardBuilder::setLenDataOverride(int section, uint32_t sectors)
{
    m_lenDataOverride[section] = sectors;
}

void QxtCardBuilder::addItem(int section, const Item& item)
{
    m_items[section].append(item);
}

void QxtCardBuilder::addLabelSector(uint32_t sensorId, const QVector<Label>& labels)
{
    m_labels.append({sensorId, labels});
}

void QxtCardBuilder::addRawMxEntry(uint32_t littleEndianValue)
{
    m_rawMx.append(littleEndianValue);
}

// The length byte counts the whole record: the two type bytes, the length, the source and four
// timestamp bytes add 8, so 5 data bytes give 13.
QByteArray QxtCardBuilder::record(uint8_t source, const QByteArray& data, uint32_t timestamp, uint8_t type0,
                                  uint8_t type1)
{
    QByteArray out;
    out.append(char(type0));
    out.append(char(type1));
    out.append(char(data.size() + 8));
    out.append(char(source));
    out.append(data);
    QByteArray time(4, '\0');
    putU32(time, 0, timestamp);
    out.append(time);
    return out;
}

// FAT packing puts years since 1980 from bit 25, the month from 21, the day from 16, the hour from
// 11 and the minute from 5, with halved seconds in the low five bits; so 14:33:42 stores 21 there,
// and odd seconds are lost.
uint32_t QxtCardBuilder::fatDateTime(const QDateTime& local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    return (uint32_t(d.year() - 1980) << 25) | (uint32_t(d.month()) << 21) | (uint32_t(d.day()) << 16)
           | (uint32_t(t.hour()) << 11) | (uint32_t(t.minute()) << 5) | uint32_t(t.second() / 2);
}

QxtCardImage QxtCardBuilder::build() const
{
    QxtCardImage image;
    image.info = m_info;
    QByteArray card(kSector, '\0'); // sector 0 unused
    uint32_t cursor = 1;

    // A 4-byte header holding 0x0102, then one 20-byte entry per section: first and second
    // directory address, directory length, data address and data length.
    QByteArray secTab(4 + 5 * 20, '\0');
    putU32(secTab, 0, 0x0102);
    for (int s = 0; s < 5; ++s) {
        Section& lay = m_layout[s];
        lay.lenFat = m_fatSectors[s];
        lay.addrFat1 = cursor;
        cursor += lay.lenFat;
        lay.addrFat2 = cursor;
        cursor += lay.lenFat;
        lay.addrData = cursor;

        QByteArray dir(int(lay.lenFat) * kSector, '\0');
        QByteArray data;
        if (s == 0) {
            int entry = 0;
            for (const auto& sector : m_labels) {
                // Section 0's directory entries are 4 bytes, with the sensor id's high half first;
                // the n-th entry belongs to the n-th label sector in the data area.
                putU16(dir, 4 * entry, sector.first >> 16);
                putU16(dir, 4 * entry + 2, sector.first & 0xFFFF);
                ++entry;
                QByteArray bytes(kSector, '\0');
                // At most 25 labels of 20 bytes fit a sector: param+1, then a header byte holding
                // the name length shifted left by 3 with the unit length, then name and unit cut
                // to 18 bytes.
                for (int r = 0; r < sector.second.size() && r < 25; ++r) {
                    const Label& label = sector.second[r];
                    const int at = 20 * r;
                    bytes[at] = char(label.param + 1);
                    bytes[at + 1] = char(label.rawHeader >= 0 ? label.rawHeader
                                                              : (label.name.size() << 3) | label.unit.size());
                    const QByteArray text = (label.name + label.unit).left(18);
                    bytes.replace(at + 2, text.size(), text);
                }
                data += bytes;
            }
            // Raw entries follow the label entries and are written only while they fit in the
            // directory, but each one still takes an entry number.
            for (uint32_t raw : m_rawMx) {
                if (4 * entry + 4 <= dir.size())
                    putU32(dir, 4 * entry, raw);
                ++entry;
            }
        } else {
            int nextSlot = 0;
            for (const Item& item : m_items[s]) {
                // An item without a slot goes after the previous item's slot. An item whose
                // 32-byte entry would lie past the directory is skipped, but the next slot still
                // moves on.
                const int slot = item.slot >= 0 ? item.slot : nextSlot;
                nextSlot = slot + 1;
                if (32 * slot + 32 > dir.size())
                    continue;
                // The start is a sector number within the data area, not an absolute address, and
                // placed content is padded to whole sectors.
                const uint32_t start = item.startOverride >= 0 ? uint32_t(item.startOverride)
                                                               : uint32_t(data.size() / kSector);
                if (item.startOverride < 0) {
                    QByteArray content = item.content;
                    content.append(QByteArray(int(sectorsFor(content.size())) * kSector - content.size(), '\0'));
                    data += content;
                }
                const int at = 32 * slot;
                putU16(dir, at, item.attr);
                putU32(dir, at + 4, start);
                putU32(dir, at + 8, item.lenOverride >= 0 ? uint32_t(item.lenOverride) : uint32_t(item.content.size()));
                const QByteArray name = item.name.left(12);
                dir.replace(at + 12, name.size(), name);
                putU32(dir, at + 24, item.dateTime);
            }
        }
        lay.lenData = uint32_t(data.size() / kSector) + m_spare[s];
        data.append(QByteArray(int(m_spare[s]) * kSector, '\0'));
        cursor += lay.lenData;

        // The inactive copy holds other entries, so reading the wrong one shows.
        const QByteArray other(dir.size(), char(0xA5));
        // Only an active byte of 2 puts the real directory second; 1 or any other value puts it
        // first.
        const bool second = m_active[s] == 2;
        card += second ? other : dir;
        card += second ? dir : other;
        card += data;
        // The override changes only the table entry; the layout and the cursor have already used
        // the real length.
        if (m_lenDataOverride[s] >= 0)
            lay.lenData = uint32_t(m_lenDataOverride[s]);

        const int at = 4 + 20 * s;
        putU32(secTab, at, lay.addrFat1);
        putU32(secTab, at + 4, lay.addrFat2);
        putU32(secTab, at + 8, lay.lenFat);
        putU32(secTab, at + 12, lay.addrData);
        putU32(secTab, at + 16, lay.lenData);
    }
    image.sectors = card;
    image.secTab = secTab;
    image.activeSecTab = QByteArray(reinterpret_cast<const char*>(m_active), 5);
    return image;
}
