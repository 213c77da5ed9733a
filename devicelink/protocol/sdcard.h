#ifndef SDCARD_H
#define SDCARD_H

#include "qxtmsg.h"
#include "sdcfat.h"
#include "sensordata.h"

#include <QVector>

#include <atomic>
#include <cstdint>
#include <functional>

class QIODevice;

// The host's model of the terminal box's memory card, read sector by sector through the
// message link (CQxtMsg): the box's information block, the sector table that divides the
// card into five sections, the active copy of each section's directory, the directories
// and the sensor labels of section 0 (the MX block). Sections in use: 0 sensor labels,
// 2 sound files, 4 recordings. Serial worker thread only.
//
// Every operation returns a link result (CQxtMsg::Result) or a small code of its own,
// described with it. Every size the card states is checked against the limits below
// and against the card's own sections before anything is allocated or read.
class CSdcard
{
public:
    static constexpr int kSections = 5;
    static constexpr int kSecTabSize = 616;
    static constexpr int kActiveSecTabSize = 560;
    static constexpr int kInfoSize = 560;
    static constexpr int kSectorSize = 512;
    static constexpr int kPerBlock = 5;
    static constexpr int kMxRecords = 25;
    static constexpr int kMxRecordSize = 20;
    // Limits of sizes stated by the card.
    static constexpr uint32_t kMaxFatSectors = 256;            // one directory: 4096 entries
    static constexpr uint32_t kMaxMxSectors = 1024;            // 25600 sensor labels
    static constexpr uint32_t kMaxItemBytes = 64u * 1024 * 1024; // one recording or sound file
    // Result of the size checks (besides the link's codes).
    static constexpr int kSizeOutOfLimits = 9;

    CSdcard();
    ~CSdcard();
    CSdcard(const CSdcard&) = delete;
    CSdcard& operator=(const CSdcard&) = delete;

    void setSerial(QIODevice* port) { m_port = port; }
    // Given to every link on the port (CQxtMsg::PortHooks).
    void setPortHooks(CQxtMsg::PortHooks hooks) { m_hooks = std::move(hooks); }
    void setProgress(std::function<void(int)> progress) { m_progress = std::move(progress); }
    void setCancelFlag(const std::atomic<bool>* cancel) { m_cancel = cancel; }

    // One information-block exchange into the image; returns the link's code.
    int readInfoBlock();
    int infoLength() const { return m_infoLen; }
    const uchar* infoBlock() const { return m_infoBlock; }
    // The box's name (up to 16 characters and a zero: 17 bytes), versions and device id;
    // false when the information block is 30 bytes or shorter.
    bool getQXInfo(char* name, uint16_t* versionHW, uint16_t* versionFW, uint32_t* deviceId) const;

    // Forgets everything read (the port closed): the next read starts over.
    void invalidate();

    // Sector table and active sector table: the first failing link code or 0.
    int readSecTab();
    bool isSecTabValid() const { return m_secTabValid != 0; }
    bool isFatValid() const { return m_fatValid != 0; }
    uint32_t getSecTabVersion() const;
    uint32_t getSecTab_addrFat1(int i) const;
    uint32_t getSecTab_addrFat2(int i) const;
    uint32_t getSecTab_lenFat(int i) const;
    uint32_t getSecTab_addrData(int i) const;
    uint32_t getSecTab_lenData(int i) const;
    uint32_t getSecTab_activeFat(int i) const;
    // Address of the active (inactive) directory copy; 0 when the active byte is not 1 or 2.
    uint32_t getSecTab_addrFatActive(int i) const;
    uint32_t getSecTab_addrFatInactive(int i) const;

    // One section's directory: 1 no sector table, 2 section above 4, 3 no active directory
    // or length 0, kSizeOutOfLimits for a directory above kMaxFatSectors, else the link's code.
    int readFat(int i);
    // All five directories and the MX block (no-op while valid): 1 when the sector table
    // cannot be read, else the first failing code.
    int readFat();
    // Sensor labels of section 0: 0, or 1 on any failure.
    int readMxBlock();
    int mxSectorCount() const { return m_mxCount; }
    const QVector<SensorData>& sensors() const { return m_sensors; }

    const CSdcFat& fat(int i) const { return m_fat[qBound(0, i, kSections - 1)]; }

    // Bytes of the item in `slot` of `section` into buffer: 1 no sector table, 2 section
    // above 4 (or no such slot), 3 the item is longer than size, 4 the item runs past the
    // section's data area, kSizeOutOfLimits above kMaxItemBytes, else the link's code.
    // A buffer that holds the item's whole sectors is read into directly (the bytes behind
    // the item's length are overwritten then).
    int readSecItem(int section, int slot, uchar* buffer, uint32_t size);
    // The checks of readSecItem without reading; *length the item's length on success.
    int checkSecItem(int section, int slot, uint32_t size, uint32_t* length) const;

private:
    uint32_t secTabValue(int i, int field) const;
    void ErrLog(const char* text, int value) const;
    void parseMxSector(uint32_t id, const uchar* sector);

    QIODevice* m_port = nullptr;
    CQxtMsg::PortHooks m_hooks;
    int m_secTabValid = 0;
    int m_fatValid = 0;
    uchar m_secTab[kSecTabSize] = {};
    CSdcFat m_fat[kSections];
    int m_infoLen = 0;
    int m_mxCount = 0;
    QVector<SensorData> m_sensors;
    uchar m_activeSecTab[kActiveSecTabSize] = {};
    uchar m_infoBlock[kInfoSize] = {};
    uchar* m_mxBuffer = nullptr;
    std::function<void(int)> m_progress;
    const std::atomic<bool>* m_cancel = nullptr;
};

#endif // SDCARD_H
