#ifndef QXTCARDIMAGE_H
#define QXTCARDIMAGE_H

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QVector>

#include <cstdint>

// The memory card of a simulated terminal box, as the box serves it: the information
// block, the sector table, the active sector table and the card's sectors. Written apart
// from the program's own card code, so that each checks the other.
struct QxtCardImage
{
    QByteArray info;         // the information block (what follows the answer's 0x02)
    QByteArray secTab;       // value of card item 1
    QByteArray activeSecTab; // value of card item 2
    QByteArray sectors;      // the card from sector 0, 512 bytes a sector

    int sectorCount() const { return sectors.size() / 512; }
};

// Builds card images for the tests: five sections, each with two directory copies and a
// data area, laid out one after the other from sector 1.
class QxtCardBuilder
{
public:
    struct Item
    {
        QByteArray name;          // up to 12 bytes, padded with zeros
        QByteArray content;
        uint32_t dateTime = 0;    // FAT date-time word
        uint16_t attr = 0x8000;   // in use, valid
        int slot = -1;            // -1: the next free slot
        int startOverride = -1;   // >= 0: the entry's start as given (content not placed)
        int64_t lenOverride = -1; // >= 0: the entry's len as given
    };

    struct Label
    {
        int param = 0;
        QByteArray name;  // up to 31 bytes
        QByteArray unit;  // up to 7 bytes
        int rawHeader = -1; // >= 0: byte 1 as given (name and unit lengths)
    };

    QxtCardBuilder();

    // Information block: 16-byte name padded with blanks, then the tags H, S, P, A.
    void setInfo(const QByteArray& name, uint16_t versionHW, uint16_t versionFW, uint32_t deviceId);
    void setRawInfo(const QByteArray& info);

    // Directory length in sectors (default 1, 16 entries) and the active copy (1 or 2, or
    // any other byte to test its refusal).
    void setFatSectors(int section, uint32_t sectors);
    void setActive(int section, uint8_t active);
    // Extra free sectors at the end of a data area.
    void setSpareDataSectors(int section, uint32_t sectors);
    // Forces a data area length in the table (after layout).
    void setLenDataOverride(int section, uint32_t sectors);

    void addItem(int section, const Item& item);
    // One MX sector of section 0 with its directory entry (high half, low half).
    void addLabelSector(uint32_t sensorId, const QVector<Label>& labels);
    // A raw 4-byte entry at the end of section 0's directory without a sector.
    void addRawMxEntry(uint32_t littleEndianValue);

    QxtCardImage build() const;

    // The layout of the last build.
    struct Section
    {
        uint32_t addrFat1 = 0, addrFat2 = 0, lenFat = 0, addrData = 0, lenData = 0;
    };
    Section section(int i) const { return m_layout[i]; }

    // --- record helpers
    // A recording record: type bytes, total length, source, data, timestamp.
    static QByteArray record(uint8_t source, const QByteArray& data, uint32_t timestamp,
                             uint8_t type0 = 0xF0, uint8_t type1 = 0x1F);
    static uint32_t fatDateTime(const QDateTime& local);

private:
    QByteArray m_info;
    uint32_t m_fatSectors[5] = {1, 1, 1, 1, 1};
    uint8_t m_active[5] = {1, 1, 1, 1, 1};
    uint32_t m_spare[5] = {0, 0, 0, 0, 0};
    int64_t m_lenDataOverride[5] = {-1, -1, -1, -1, -1};
    QVector<Item> m_items[5];
    QVector<QPair<uint32_t, QVector<Label>>> m_labels;
    QVector<uint32_t> m_rawMx;
    mutable Section m_layout[5];
};

#endif // QXTCARDIMAGE_H
