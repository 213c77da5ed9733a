#ifndef UPDATESENSORSIM_H
#define UPDATESENSORSIM_H

#include "ptydevice.h"

#include <QByteArray>
#include <QPair>
#include <QVector>

#include <mutex>

// A sensor in its firmware update mode on a pseudo-terminal, for the tests of the
// firmware updater. It speaks with the protocol values of the build (the connect
// message, its acknowledgement, the information request and the descrambling addend):
// it acknowledges connect messages, answers the information request with its identity,
// and takes the packets of the image it expects one after the other, answering each
// with the code of its kind in a scrambled frame with its own CRC code.
//
// The host sends only the payloads of the packets, so the simulator recognises them by
// content: the expected image (setExpectedImage) tells it which payload comes next (or
// again, when the host retries). Bytes that fit nothing it knows are counted and
// dropped. All calls may come from any thread.
class UpdateSensorSimulator : public PtyDevice
{
public:
    struct Identity
    {
        quint16 hwId = 0x0101;
        quint16 bootloaderVersion = 0x0005;
        quint16 firmwareVersion = 0x0312;
        quint16 idFirst = 12;
        quint16 idSecond = 54321;
    };

    UpdateSensorSimulator();
    ~UpdateSensorSimulator() override;

    // --- the protocol as the simulator builds it (also for tests without a terminal)
    static QByteArray connectMessage();
    static QByteArray acknowledgement();
    // The information request as the host holds it (with its two header bytes).
    static QByteArray infoRequest();
    // An answer frame around the plain payload, scrambled with `scramble`; the CRC closes
    // the frame as it is sent.
    static QByteArray answerFrame(const QByteArray& payload, quint8 scramble);
    // The code that acknowledges packets of a kind ("R0" for kinds without one).
    static QByteArray codeOfKind(int kind);
    // The plain payload of an information answer.
    static QByteArray infoPayload(const Identity& identity);
    // The packets (header and payload) of an image, after its 16-byte header.
    static QVector<QByteArray> imagePackets(const QByteArray& image);
    // An image of `count` packets of the given kind with payloads of `size` bytes.
    static QByteArray makeImage(int count, int size, int kind = 1);

    // --- behaviour
    void setIdentity(const Identity& identity);
    void setExpectedImage(const QByteArray& image);
    // Connect messages are acknowledged while this is on (the default).
    void setAnswerConnects(bool enabled);
    // Every received byte goes straight back first, as on a single-wire line.
    void setEcho(bool enabled);
    // Answers are sent in two pieces 30 ms apart.
    void setSplitAnswers(bool enabled);
    // The next `count` answers to packets carry a wrong CRC.
    void setBadCrcAnswers(int count);
    // The information answer's payload cut to this many bytes (0: whole).
    void setInfoPayloadLength(int length);
    // After acknowledging this many image packets the sensor falls silent, as setSilent
    // (-1: never).
    void setSilentAfterPackets(int count);
    // Silent: hears everything, answers nothing.
    void setSilent(bool silent);
    // After acknowledging this many more image packets the adapter is pulled out (unplug;
    // -1: never).
    void setUnplugAfterPackets(int count);

    // --- observation
    int connectMessages() const;
    int infoRequests() const;
    // Image packets heard (retries included) and acknowledged.
    int packetsReceived() const;
    int packetsAcknowledged() const;
    // Index of the next packet of the expected image.
    int nextPacket() const;
    int unexpectedBytes() const;
    void clearCounters();

protected:
    void received(const QByteArray& bytes) override;
    void idle(qint64 nowMs) override;
    // The bootloader starts over: an image is taken from its first packet again.
    void powerCycled() override;

private:
    // Takes the complete messages the buffer starts with and answers them; stops at the
    // start of one that is not complete yet.
    void consume();
    void answer(const QByteArray& payload, bool badCrc);

    mutable std::mutex m_mutex;
    Identity m_identity;
    QVector<QByteArray> m_packets;
    bool m_answerConnects = true;
    bool m_echo = false;
    bool m_split = false;
    int m_badCrc = 0;
    int m_infoLength = 0;
    int m_silentAfter = -1;
    bool m_silent = false;
    int m_unplugAfter = -1;

    QByteArray m_buffer;
    qint64 m_lastReceiveMs = 0;
    qint64 m_nowMs = 0;
    quint8 m_scramble = 0x5B;
    QVector<QPair<qint64, QByteArray>> m_delayed;

    int m_connects = 0;
    int m_infoRequests = 0;
    int m_packetsReceived = 0;
    int m_packetsAcked = 0;
    int m_next = 0;
    int m_unexpected = 0;
};

#endif // UPDATESENSORSIM_H
