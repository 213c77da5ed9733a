#ifndef DEVICEUPDATER_H
#define DEVICEUPDATER_H

#include "devicemanager.h"
#include "progtabs.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>

// The firmware updater's whole session state, sent to the update dialog by value.
struct UpdatingStatus
{
    enum State {
        Connecting = 0,
        Detected = 1,
        Connected = 2,
        UpdateRequested = 3,
        Restart = 4,
        Finished = 5,
        Error = 6
    };

    qint32 state = Connecting;
    qint32 progress = -1;       // -1 none, 0 once a sensor is detected, 100 when finished
    qint32 error = 0;           // 1 while `message` reports a failure
    qint32 connectAttempts = 0; // connect messages since the count was last reset
    qint32 connectScore = 0;    // connection quality
    qint32 updateIndex = -1;    // row of the update list to program; -1 none
    QString message;
    QString updateFile;         // image file to program; empty: none
};
Q_DECLARE_METATYPE(UpdatingStatus)

// Identity of a sensor in update mode, as its information answer gives it.
struct deviceInfo_t
{
    quint16 hwId = 0;
    quint16 bootloaderVersion = 0;
    quint16 firmwareVersion = 0;
    quint16 idFirst = 0;  // first half of the sensor's id
    quint16 idSecond = 0; // second half
};

// The device manager of the serial worker's updater mode (38400 baud). Each tick drives
// one state machine: connect messages until a sensor answers often enough, its identity,
// the firmware versions the update database offers for it, and on request an image
// sent packet by packet, each packet acknowledged by the sensor.
//
// Everything runs in the serial worker's thread. While the updater reads the port itself
// it sets the busy flag so that the worker's own reader leaves the bytes alone; every
// exchange blocks the worker thread for up to about 1.5 s.
class DeviceUpdater : public DeviceManager
{
    Q_OBJECT

public:
    // Results of the exchanges (0 success).
    enum Result {
        Ok = 0,
        NoPacket = 1,        // packet shorter than its header
        NoAnswerCode = 2,    // a packet kind the sensor never acknowledges; also a bad image
        ShortAnswer = 3,     // also: no such update row
        BadStart = 4,
        BadLength = 5,
        BadCrc = 6,          // also: packet shorter than 3 bytes
        WrongCode = 7,       // also: payload length beyond the packet
        ShortInfo = 8,       // an information answer too short for the identity
        NoData = 9,          // nothing (more) arrived in time, or the packet was not sent
        RetriesExhausted = 4 // sendRecMsgRetry: five failed exchanges
    };

    static constexpr int kMaxUpdateFileSize = 20971520;
    static constexpr int kExchangeTimeoutMs = 1000;
    static constexpr int kNoDataTimeoutMs = 500;
    static constexpr int kRetries = 5;
    static constexpr int kImageHeaderSize = 16;
    static constexpr uchar kAnswerStart = 0xAD;
    static constexpr quint16 kCrcInit = 0x7777;

    DeviceUpdater(QSerialPort* port, QObject* parent = nullptr);

    void processTick(qint64 elapsedMs, int* nextIntervalMs) override;
    void reset() override;

    const UpdatingStatus& status() const { return m_status; }
    const deviceInfo_t& deviceInfo() const { return m_info; }
    // The hardware id of the sensor last read (0: none yet).
    quint16 hardwareId() const { return m_info.hwId; }
    CProgTabs& progTabs() { return m_tabs; }

    // Sends the connect message; with a time-out of 1 ms or more waits that long for the
    // acknowledgement. 0 when it arrived, else 1.
    int ConnectUpdate(int timeoutMs);
    // One packet exchange; `answer` holds the descrambled answer on success.
    int sendRecMsg(const QByteArray& packet, QByteArray& answer);
    // Up to five exchanges: 0 at the first success, RetriesExhausted after five failures.
    int sendRecMsgRetry(const QByteArray& packet, QByteArray& answer);
    // Checks an answer to the packet; on success (0) `answer` is descrambled in place.
    static int isAnswerError(const QByteArray& packet, QByteArray& answer);
    // The answer code that acknowledges a packet of that kind; empty for none.
    static QByteArray answerCode(int kind);
    // Payload length of the packet whose header starts at `header` (two bytes).
    static int payloadLength(const uchar* header);
    // Reads the sensor's identity and the update list for it.
    int getDeviceInfo(deviceInfo_t* info);
    // Programs an image: a 16-byte header, then packets up to a packet whose first byte
    // or length is 0, or the end.
    int updateDevice(const unsigned char* image, int length);
    // Programs the image of that row of the update list (ShortAnswer: no such row).
    int updateDevice(int index);
    QStringList updateInfo(int row);
    // Word i (0 to 4) of a descrambled information answer; 0 when the answer is too short.
    static quint16 get16bitId(const QByteArray& answer, int i);
    // Asks the user to reconnect the sensor, unless an update is under way.
    void deviceNotConnected();

signals:
    void updatingStatusChanged(UpdatingStatus status);
    void detectedFirmwares(QStringList availableFws);
    void detectedUpdateInfo(QStringList info);

public slots:
    void requestUpdateInfo(int row);
    void requestDeviceUpdate(int devIndex);
    void requestDeviceUpdate(QString customUpdateFile);

private:
    // A new message text: stored with its error flag when it differs from the current
    // one. True when it changed.
    bool setMessage(const QString& text, bool isError);
    void emitStatus();
    void tickConnecting(int* nextIntervalMs);
    void tickDetected(int* nextIntervalMs);
    void tickUpdate();
    // Programs the chosen file; the result of updateDevice, or -1 when the file was
    // refused (its message is then set).
    int updateFromFile();

    deviceInfo_t m_info;
    CProgTabs m_tabs;
    UpdatingStatus m_status;
    QByteArray m_infoRequest;
};

#endif // DEVICEUPDATER_H
