#ifndef BUSDEVICESIM_H
#define BUSDEVICESIM_H

#include "ptydevice.h"
#include "simframes.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>

#include <cstring>
#include <functional>
#include <mutex>

// A TAVO Bus device simulated on a pseudo-terminal, for tests of the serial worker and of
// the device tools. It takes the host's channel and request frames apart with its own
// frame code and answers scans, polls of its id and telemetry requests.
//
// All setters and getters may be called from any thread at any time.
class BusDeviceSimulator : public PtyDevice
{
public:
    struct Identity
    {
        uint32_t id = 0x0001A401; // 0xA4 in the second byte: telemetry sent plain
        QByteArray name = "SimSensor";
        uint16_t versionHW = 0x0105;
        uint8_t protocol = 1;
        uint8_t numExt = 0;
        uint8_t versionL = 0x12;
        uint8_t versionH = 0x03;
    };

    // Replaces or suppresses an answer: gets the request and the body the simulator would
    // send (empty when it would not answer) and returns the body to send (empty: none).
    // Runs in the simulator's thread.
    using AnswerFilter = std::function<QByteArray(const SimFrames::HostRequest& request, const QByteArray& body)>;

    BusDeviceSimulator();
    ~BusDeviceSimulator() override;

    // --- behaviour
    void setIdentity(const Identity& identity);
    Identity identity() const;
    // Telemetry frames (SimFrames::textFrame and friends) answered in turn, one per
    // telemetry request; none: telemetry requests go unanswered.
    void setTelemetryFrames(const QVector<QByteArray>& frames);
    // Scramble telemetry frames as scrambling sensors do (SimFrames::scramble).
    void setScrambling(bool enabled);
    // A silent device hears everything and answers nothing.
    void setSilent(bool silent);
    // Sends every byte the host writes straight back, as a shared single-wire line does.
    void setEcho(bool enabled);
    // Random bytes (a fixed-seed generator) sent in front of every answer.
    void setGarbageBeforeAnswers(int count);
    // Start byte of the answers, 0x3B or 0x3C.
    void setStartByte(uint8_t startByte);
    void setAnswerFilter(AnswerFilter filter);
    // --- parameter memory ('W' reads and 'T' writes addressed to the device's id)
    // Defines the device's memory at addr..addr+bytes.size()-1. A read block is answered
    // with the longest run of defined bytes from its address (size 0 when the first is
    // not defined); a write block over defined bytes stores them, any other is taken as a
    // command and recorded. Both are answered with the blocks as now held.
    void setParameterBytes(uint16_t addr, const QByteArray& bytes);
    QByteArray parameterBytes(uint16_t addr, int count) const;
    // Status byte of read and write answers (0: success).
    void setReadStatus(uint8_t status);
    void setWriteStatus(uint8_t status);
    // While held, reads are heard but not answered.
    void setHoldReads(bool hold);
    // The next `count` reads are answered without any block.
    void setEmptyReadAnswers(int count);
    // Command blocks received: address, then the value bytes.
    QVector<QPair<uint16_t, QByteArray>> commands() const;
    // Requests of this letter as received (the last 500), repeats of a request included.
    QVector<SimFrames::HostRequest> requestLog(char letter) const;

    // A device frame around `body` with a correct CRC.
    void injectDeviceFrame(const QByteArray& body);

    // --- observation
    int channelFrames() const;
    int requests(char letter) const;
    int answers(char letter) const;
    int hostCrcErrors() const;
    int malformedFrames() const;
    int skippedBytes() const;
    QVector<uint16_t> lastChannels() const;
    // Also clears the commands, the request log and the line speed history.
    void clearCounters();

protected:
    // The answer body to a request, or empty for none. Runs in the simulator's thread;
    // later device tests override it for the requests they serve.
    virtual QByteArray answer(const SimFrames::HostRequest& request);

    void received(const QByteArray& bytes) override;

private:
    void handleFrame(const SimFrames::HostFrame& frame);
    void sendAnswer(const SimFrames::HostRequest& request, const QByteArray& body);
    QByteArray answerRead(const SimFrames::HostRequest& request);
    QByteArray answerWrite(const SimFrames::HostRequest& request);

    mutable std::mutex m_mutex;
    Identity m_identity;
    QVector<QByteArray> m_telemetry;
    int m_telemetryIndex = 0;
    bool m_scrambling = false;
    bool m_silent = false;
    bool m_echo = false;
    int m_garbageCount = 0;
    uint8_t m_startByte = 0x3B;
    AnswerFilter m_filter;
    QByteArray m_received;

    int m_channelFrames = 0;
    QHash<char, int> m_requests;
    QHash<char, int> m_answers;
    int m_crcErrors = 0;
    int m_malformed = 0;
    int m_skipped = 0;
    QVector<uint16_t> m_lastChannels;
    uint32_t m_garbageSeed = 4711;
    QHash<uint16_t, uint8_t> m_memory;
    uint8_t m_readStatus = 0;
    uint8_t m_writeStatus = 0;
    bool m_holdReads = false;
    int m_emptyReads = 0;
    QVector<QPair<uint16_t, QByteArray>> m_commands;
    QHash<char, QVector<SimFrames::HostRequest>> m_requestLog;
};

// Values as the simulated memory holds them: least significant byte first.
namespace SimMemory {

inline QByteArray le(uint32_t value, int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
    return bytes;
}

inline uint32_t floatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

} // namespace SimMemory

#endif // BUSDEVICESIM_H
