#ifndef TRAKONSIM_H
#define TRAKONSIM_H

#include "ptydevice.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QVector>

#include <cstdint>
#include <functional>
#include <mutex>

// A TRAKON GPS logger on a pseudo-terminal, for the tests of the GPS-logger import. The
// line gives every byte the host writes straight back (echo) before the logger answers.
// The logger understands the host only while the host's line speed is its own: it starts
// at 38400 baud and switches when the host sets its bit time (variable 1).
//
// Tracks live in its track memory one after the other from address 0x1000, one item per
// fix. All setters and getters may be called from any thread at any time.
class TrakonSimulator : public PtyDevice
{
public:
    struct Item
    {
        QByteArray text;     // an NMEA sentence with its line end
        uint16_t value = 0;  // impulse width in 1/8 microseconds
    };

    struct Track
    {
        uint16_t number = 1;
        uint8_t day = 1;
        uint8_t month = 1;
        uint8_t year = 21;   // year - 2000
        uint16_t value = 0;
        uint8_t byte13 = 0;
        QByteArray headerText; // empty: the first item's text
        QVector<Item> items;
    };

    struct Identity
    {
        uint16_t idLow = 0x1234;
        uint16_t idHigh = 0x0042;
        uint16_t versionHW = 0x0201;
        uint8_t versionL = 0x07;
        uint8_t versionH = 0x01;
        int versionLength = 37; // bytes of the version answer, check included
    };

    // Replaces an answer: gets the request frame and the answer frames the logger would
    // send and returns what it sends instead. Runs in the simulator's thread.
    using AnswerFilter = std::function<QByteArray(const QByteArray& request, const QByteArray& answer)>;

    TrakonSimulator();
    ~TrakonSimulator() override;

    void setTracks(const QVector<Track>& tracks);
    void setIdentity(const Identity& identity);
    // First address of track k in the track memory.
    uint32_t trackAddress(int k) const;
    // A silent logger hears everything and answers nothing; the echo goes on.
    void setSilent(bool silent);
    void setEcho(bool echo);
    // After this many more item answers the logger falls silent (-1: never).
    void setSilentAfterItems(int count);
    // After this many more item answers the adapter is pulled out (unplug; -1: never).
    void setUnplugAfterItems(int count);
    // Item answers at these addresses are sent with a broken check the first `times`
    // times they are asked for in a block of more than one item.
    void setCorruptItems(const QSet<uint32_t>& addresses, int times = 1);
    // Item answers at these addresses are left out the first `times` times.
    void setDroppedItems(const QSet<uint32_t>& addresses, int times = 1);
    // Items at these addresses are answered without text, always.
    void setEmptyItems(const QSet<uint32_t>& addresses);
    // The logger acknowledges a new bit time without switching its speed.
    void setIgnoreSpeedChange(bool ignore);
    // The logger runs on its own battery: pulled out and plugged in again, it keeps the
    // speed it had (by default it starts again at 38400 baud).
    void setOwnBattery(bool ownBattery);
    // Track memory reads are answered this many milliseconds late.
    void setMemoryDelay(int ms);
    void setAnswerFilter(AnswerFilter filter);
    // The last `bytes` bytes of the next `times` writes of the host get lost on the line:
    // neither echoed nor heard.
    void setLoseTail(int bytes, int times = 1);

    // --- observation
    // Whole request frames the logger understood, in order (the last 2000).
    QVector<QByteArray> requests() const;
    int requestCount(uint8_t command) const;
    // Every byte the host wrote, as written (before any loss on the line; the last 64 KiB).
    QByteArray hostBytes() const;
    // Read-track-memory requests: (address, count) in order.
    QVector<QPair<uint32_t, int>> memoryReads() const;
    int deviceBaud() const;
    // The host's line speed at the writes the logger heard, in order, a run of writes at one
    // speed counted once (the last 2000): what the host tried, understood or not.
    QVector<int> heardSpeeds() const;
    // Bytes heard while the host's speed was not the logger's.
    int misunderstoodBytes() const;
    void clearLog();

    // Frames as the logger sends them (also for tests that build answers themselves).
    static QByteArray answerFrame(const QByteArray& payload);
    static QByteArray packetFrame(uint8_t byte3, uint32_t address, uint32_t count, uint8_t byte13,
                                  uint16_t track, uint16_t value, uint8_t day, uint8_t month,
                                  uint8_t year, const QByteArray& text);
    static QByteArray versionFrame(const Identity& identity);
    // A track of `items` fixes dated 12 June 2022, one a second from 09:00:00, each a little
    // further and a metre higher than the one before.
    static Track flightTrack(uint16_t number, int items);
    // A GGA sentence with its check and line end; altitude in metres.
    static QByteArray gga(int hh, int mm, int ss, double latitude, double longitude, double altitude,
                          int satellites = 8);

protected:
    void received(const QByteArray& bytes) override;
    // Back at 38400 baud, as the logger starts (unless it has its own battery).
    void powerCycled() override;

private:
    void handleRequest(const QByteArray& frame);
    QByteArray answerTo(const QByteArray& frame);
    QByteArray itemAnswer(uint32_t address, uint32_t remaining, bool inBlock);
    bool findItem(uint32_t address, int* track, int* item) const;

    mutable std::mutex m_mutex;
    QVector<Track> m_tracks;
    Identity m_identity;
    bool m_silent = false;
    bool m_echo = true;
    int m_silentAfterItems = -1;
    int m_unplugAfterItems = -1;
    QHash<uint32_t, int> m_corrupt;
    QHash<uint32_t, int> m_dropped;
    QSet<uint32_t> m_empty;
    bool m_ignoreSpeed = false;
    bool m_ownBattery = false;
    int m_memoryDelay = 0;
    AnswerFilter m_filter;
    int m_loseTail = 0;
    int m_loseTailTimes = 0;
    QByteArray m_buffer;
    int m_deviceBaud = 38400;
    int m_misunderstood = 0;
    QVector<int> m_heardSpeeds;
    QVector<QByteArray> m_requests;
    QByteArray m_hostBytes;
    QVector<QPair<uint32_t, int>> m_memoryReads;
};

#endif // TRAKONSIM_H
