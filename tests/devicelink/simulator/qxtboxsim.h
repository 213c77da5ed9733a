#ifndef QXTBOXSIM_H
#define QXTBOXSIM_H

#include "ptydevice.h"
#include "qxtcardimage.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QVector>

#include <functional>
#include <mutex>

// A terminal box simulated on a pseudo-terminal: it serves the information block, the
// sector tables and the sectors of a card image that the test builds (QxtCardBuilder),
// takes the telemetry forwarding switch and, while forwarding is on, sends telemetry
// messages. Its frame code is its own, written apart from the program's.
//
// The answer code is also usable without a terminal (answerFor), for in-process tests.
// All setters and getters may be called from any thread.
class QxtBoxSimulator : public PtyDevice
{
public:
    enum Kind { Info, SecTab, ActiveSecTab, Sectors, Forwarding, Other };

    // One request frame of the host.
    struct Request
    {
        uint8_t fsn = 0;
        QByteArray data; // bytes 5 .. L-3
        QByteArray frame;
        Kind kind() const;
        uint32_t firstSector() const; // Sectors only
        int sectorCount() const;      // Sectors only
    };

    // Gets a request and the answer frame the box would send (empty: none) and returns
    // the bytes to send instead. Runs in the simulator's thread.
    using AnswerFilter = std::function<QByteArray(const Request& request, const QByteArray& answer)>;

    QxtBoxSimulator();
    ~QxtBoxSimulator() override;

    void setCard(const QxtCardImage& card);
    // A silent box hears everything and sends nothing.
    void setSilent(bool silent);
    // After this many more sector answers the box falls silent (-1: never).
    void setSilentAfterSectorAnswers(int count);
    // After this many more sector answers the adapter is pulled out (unplug; -1: never).
    void setUnplugAfterSectorAnswers(int count);
    void setAnswerFilter(AnswerFilter filter);
    void setAnswerDelayMs(int ms);
    // Telemetry messages (the item bytes of a message 0x30 each) sent in turn, one every
    // periodMs while forwarding is on and the box is not silent; empty: none.
    void setTelemetryStream(const QVector<QByteArray>& items, int periodMs);
    // Sends a long frame with this message id and data now.
    void sendMessage(uint8_t id, const QByteArray& data);

    QVector<Request> requests() const;
    int requestCount(Kind kind) const;
    int crcErrors() const;
    bool forwardingOn() const;
    int messagesSent() const;
    void clearLog();

    // --- frame code
    static uint16_t crc16(const QByteArray& bytes);
    // A long frame: start, 2, L, sequence number, data, check.
    static QByteArray longFrame(uint8_t start, uint8_t fsn, const QByteArray& data);
    // Splits one request frame off the front of stream; skips bytes that start none and
    // frames with a bad check. False when more bytes are needed.
    static bool takeRequest(QByteArray& stream, Request* out, int* crcErrors);
    // The box's answer frame to a request (empty for none).
    static QByteArray answerFor(const QxtCardImage& card, const Request& request);
    // The item bytes of a message 0x30: id, u16 length, value.
    static QByteArray item(char id, const QByteArray& value);

protected:
    void received(const QByteArray& bytes) override;
    void idle(qint64 nowMs) override;

private:
    void sendAt(qint64 dueMs, const QByteArray& bytes);

    mutable std::mutex m_mutex;
    QxtCardImage m_card;
    bool m_silent = false;
    int m_silentAfter = -1;
    int m_unplugAfter = -1;
    AnswerFilter m_filter;
    int m_delayMs = 0;
    QVector<QByteArray> m_stream;
    int m_streamPeriod = 0;
    int m_streamIndex = 0;
    qint64 m_lastStream = 0;
    bool m_forwarding = false;
    uint8_t m_sequence = 0;
    int m_messages = 0;
    QByteArray m_in;
    QVector<Request> m_log;
    int m_crcErrors = 0;
    QVector<QPair<qint64, QByteArray>> m_pending;
    QElapsedTimer m_clock;
};

#endif // QXTBOXSIM_H
