#ifndef QXTMSG_H
#define QXTMSG_H

#include <QtGlobal>

#include <atomic>
#include <cstdint>
#include <functional>

class QIODevice;

// Request/answer link to the terminal box over the serial worker's port. Every exchange
// writes one request and then reads the port itself, byte by byte, until an answer that
// fits the request arrives or a time-out ends the wait (each wait at most 1000 ms). The
// caller holds its manager's busy flag meanwhile, so that the worker leaves the bytes to
// the link. Serial worker thread only.
//
// Frames, both directions (little-endian numbers, L = total length, CRC-16 over all bytes
// before the check, low byte first; a frame is good when the CRC over all of it is 0):
//   short: start, 1, L (u8), data, C0 C1          data from byte 3
//   long:  start, 2, L (u16), FSN, data, C0 C1    data from byte 5, L at most 10260
// The host writes long frames with '>' and the frame sequence number s_FSN (1 .. 15);
// answers start with '<' or '>' and must carry the FSN of the request.
//
// A link object is cheap and short-lived (two fixed buffers); the FSN is class-wide, so
// the box sees one ascending sequence across objects.
class CQxtMsg
{
public:
    static constexpr int kTxSize = 4096;
    static constexpr int kRxSize = 10260;
    static constexpr int kWaitMs = 1000;
    static constexpr int kSectorSize = 512;
    static constexpr int kMaxSectorsPerBlock = 17;
    static constexpr int kAttempts = 6;

    // Results of the exchanges.
    enum Result {
        Ok = 0,
        NoPort = 1,            // no serial port
        ZeroPerBlock = 2,      // sectors per block is 0
        PerBlockTooLarge = 3,  // sectors per block above 17
        AttemptsExhausted = 4,
        NoAnswer = 5,          // request not written within 1000 ms, or no byte within 1000 ms
        AnswerTooSlow = 6,     // the answer took more than 1000 ms in all
        Cancelled = 7,         // the caller's cancel flag was raised, or the thread asked to stop
        BadArgument = 8        // a negative count or a null buffer
    };

    // Receive status.
    enum Status { Collecting = 0, GoodFrame = 1, CheckError = 2, SequenceError = 3 };

    // Card command and its items.
    static constexpr uchar kCmdInfoBlock = 0x02;
    static constexpr uchar kCmdCard = 0x16;
    static constexpr uchar kItemSecTab = 0x01;
    static constexpr uchar kItemActiveSecTab = 0x02;
    static constexpr uchar kItemSectors = 0x10;

    // How the link empties its port and waits on it. The owner of a real serial port
    // gives both (the terminal-box manager); an empty hook treats the port as a plain
    // QIODevice: nothing is cleared besides the bytes already read in, and the wait is
    // waitForReadyRead in slices of 50 ms.
    struct PortHooks
    {
        // Drops what the port holds in both directions, before a request that starts over.
        std::function<void(QIODevice* port)> clear;
        // Waits up to ms for bytes to read, asking stop about every 50 ms. True when bytes
        // are there; false when the time ran out or stop said so (then *stopped is set).
        std::function<bool(QIODevice* port, int ms, const std::function<bool()>& stop, bool* stopped)> waitForInput;
    };

    explicit CQxtMsg(QIODevice* port, PortHooks hooks = PortHooks());

    CQxtMsg(const CQxtMsg&) = delete;
    CQxtMsg& operator=(const CQxtMsg&) = delete;

    // Progress of readSectors in whole percent (the share done before each block).
    void setProgress(std::function<void(int)> progress) { m_progress = std::move(progress); }
    // While the flag is raised every exchange ends with Cancelled (checked between waits
    // of at most 50 ms). Not owned.
    void setCancelFlag(const std::atomic<bool>* cancel) { m_cancel = cancel; }

    // --- receive state machine
    void init();
    // Takes one received byte; returns the status after it.
    int procByte(uchar byte);
    int status() const { return m_rxStatus; }
    // The data of the last frame while the status is GoodFrame, else null and 0.
    const uchar* getDataBF() const;
    int getDataBF_len() const;

    // --- exchanges
    // The information block: its bytes after the leading 0x02 into buffer (cleared
    // first), their count into *count (0 unless the result is Ok). One attempt.
    int readInfoBlock(uchar* buffer, int size, int* count);
    // Sector table (item 1) and active sector table (item 2) into buffer (cleared first);
    // up to six attempts.
    int readSecTab(uchar* buffer, int size);
    int readActiveSecTab(uchar* buffer, int size);
    // Reads count sectors of 512 bytes from `first` into buffer (count x 512 bytes), at
    // most perBlock per request; six attempts per block.
    int readSectors(uint32_t first, int count, int perBlock, uchar* buffer);

    // --- requests (into buffer, which must hold 17 bytes); each returns its length
    static int prepMsgReadInfoBlock(uchar* buffer);
    static int prepMsgReadSecTab(uchar* buffer, uchar item);
    static int prepMsgReadSector(uchar* buffer, uint32_t sector, uint16_t count);

    // --- the class-wide frame sequence number
    static int currentFSN();
    static void incFSN();
    // Tests only: sets the counter (values outside 1 .. 15 become 1).
    static void setFSNForTesting(int fsn);

private:
    void checkMsg();
    void shiftMsg();
    void procMsg();

    // Answer checks: 0 accepted, else refused.
    int copyInfoBlock(uchar* buffer, int size, int* count) const;
    int copySecTab(uchar* buffer, int size, uchar item) const;
    int readSectorsTest(int requested) const;

    int readSecTabSpool(uchar* buffer, int size, uchar item);
    int readSectors1Block(uint32_t sector, int n);
    // Writes the request in the transmit buffer and waits for a good frame that `accept`
    // takes (accept returns 0), or a time-out.
    int exchange(bool discardFirst, const std::function<int()>& accept);
    bool cancelled() const;
    bool waitForInput(int* result);

    void ErrLog(const char* text);

    QIODevice* m_port;
    PortHooks m_hooks;
    uchar m_tx[kTxSize];
    uchar m_rx[kRxSize];
    int m_txLen = 0;
    int m_rxLen = 0;
    int m_rxStatus = Collecting;
    int m_expected = 0;
    std::function<void(int)> m_progress;
    const std::atomic<bool>* m_cancel = nullptr;

    static int s_FSN;
};

#endif // QXTMSG_H
