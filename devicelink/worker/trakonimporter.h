#ifndef TRAKONIMPORTER_H
#define TRAKONIMPORTER_H

#include "device.h"
#include "devicemanager.h"
#include "telemetrydatapackage.h"
#include "trakonpacket.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVector>

class QTimer;

// The serial worker's manager of the TRAKON GPS logger: finds the logger on the line,
// lists its tracks and downloads the chosen ones into telemetry packages.
//
// The link (trakonimporter.cpp): every request frame comes back from the line as echo
// before the logger's answer; the importer reads the port itself (busy flag set) and
// gives up on an exchange after 500 ms without bytes. Transfers run at 250000 baud, the
// rest at 38400. The track work (trakontracks.cpp): headers, track memory in blocks of
// 16 items with gap filling, and the conversion of a track into a package.
//
// Lives in the serial worker's thread; the worker ticks it while the port is in the
// GPS-logger mode and forwards its slots.
class TRAKONImporter : public DeviceManager
{
    Q_OBJECT

public:
    // States of the tick's state machine.
    enum State {
        StateNone = 0,
        StateReadHeaders = 1,
        StateNextRecord = 2,
        StateFastLink = 3,
        StateReadTrack = 4,
        StateFillGaps = 5,
        StateRecordDone = 6,
        StateAllDone = 100,
        StateError = 9001,
        StateReportError = 9002,
        StateFinished = 9990,
        StateIdle = 9999
    };

    // Results of an exchange.
    enum ExchangeResult { ExchangeOk = 0, ExchangeTimeout = 1, ExchangeCheckError = 2 };

    // Results of the block reader.
    enum BlockResult { BlockComplete = 0, BlockMore = 1, BlockRetry = 2, BlockFatal = 11 };

    static constexpr int kSlowBaud = 38400;
    static constexpr int kFastBaud = 250000;
    static constexpr int kErrorTimeoutMs = 5000;
    static constexpr int kTickMs = 20;
    static constexpr int kTransferTickMs = 5;
    // An exchange waits for bytes while less than this has passed since it began...
    static constexpr int kQuietLimitMs = 500;
    // ...in waits of at most this.
    static constexpr int kWaitMs = 300;
    // No exchange lasts longer, however many bytes a line keeps delivering.
    static constexpr int kExchangeLimitMs = 2000;
    // Times the rest of a partly echoed request is written again in one exchange.
    static constexpr int kMaxResends = 3;
    // Check errors in one block after which the block is read again.
    static constexpr int kMaxBlockCheckErrors = 8;
    // Reads of one block, and single reads of one missing item, before the importer
    // gives up on them.
    static constexpr int kMaxBlockAttempts = 5;
    static constexpr int kMaxItemAttempts = 3;
    static constexpr int kHeaderAttempts = 3;

    // A request under construction: bytes with a finished flag. Finishing appends the
    // check; appending to a finished message takes the check off first.
    class Message
    {
    public:
        void append(uint8_t byte);
        // The bytes with the check appended (once), unless empty.
        QByteArray getMessage();
        bool isEmpty() const { return m_bytes.isEmpty(); }
        bool isFinished() const { return m_finished; }

    private:
        QByteArray m_bytes;
        bool m_finished = false;
    };

    TRAKONImporter(QSerialPort* port, QObject* parent = nullptr);
    ~TRAKONImporter() override;

    void processTick(qint64 elapsedMs, int* nextIntervalMs) override;
    void reset() override;

    // --- the link (public for the tests of the frames)
    // One exchange; the answer from its '<' into *answer when given.
    int snd_rec_m2(Message& message, QByteArray* answer = nullptr);
    bool GPS_Connect();
    bool GPS_SndReadVersion();
    bool GPS_SndDisableRecording(uint8_t mode);
    bool GPS_SndSetVariable(uint8_t variable, uint16_t value);
    bool GPS_SndReadMemory(uint32_t address, uint16_t count, uint8_t mode, QByteArray* answer);
    bool ChangeRate_PC(int baud);
    bool ChangeRate_GPS(int baud);
    bool ChangeRate(int baud);
    bool detectTRAKON();
    static Message connectMessage();
    static Message versionMessage();
    static Message modeMessage(uint8_t mode);
    static Message setVariableMessage(uint8_t variable, uint16_t value);
    static Message readHeadersMessage(uint32_t address, uint16_t count);
    static Message readMemoryMessage(uint32_t address, uint16_t count);

    // --- the tracks (trakontracks.cpp)
    bool append_HeadFromResponse(const TRAKON_NMEA_Packet& packet);
    bool GPS_GetHeads(uint32_t address, uint16_t count, uint8_t mode);
    int GPS_GetTrace_srv(int record, uint32_t first, uint32_t count);
    int add_TraceFromResponse(int record, uint32_t address, const TRAKON_NMEA_Packet& packet);
    int GPS_GetMissingTrace(int record);
    uint32_t get_nul_items(int record) const;
    void printPercent(int record);
    void readingDone();
    // One track as a telemetry package of the logger's sensor; empty (no sensor) when the
    // track holds no text.
    static TelemetryDataPackage convertRecord(const TRAKONRecord& record, const Device& logger);

    // --- observation
    bool isDetected() const { return m_detected; }
    int state() const { return m_state; }
    int pendingState() const { return m_pendingState; }
    const TRAKONRecords& records() const { return m_records; }
    const Device& device() const { return m_device; }
    bool isErrorTimerActive() const;
    // Stands in records as a header read would leave them (tests).
    void setRecordsForTesting(const TRAKONRecords& records);

public slots:
    void readHeaders();
    void readRecords(QVector<int> items);
    void cancelLoading();
    // The worker's port was opened or closed: a closed port hears no logger, so a logger
    // reported is lost and the next tick looks for it again.
    void connectionChanged(bool open);
    // The port closed under a session: a download ends as if it failed (the tracks finished
    // before it are delivered), nothing waits for the logger any more, and the session
    // hears "USB adapter not found".
    void portLost();
    // A tick of the session while the port is closed (the worker ticks no manager then):
    // a request or a download waiting for the port fails the same way, once.
    void checkWithoutPort();

signals:
    void headersLoaded(TRAKONRecords headers);
    void recordLoaded(QByteArray record);
    void recordsLoaded(int result, QVector<TelemetryDataPackage> records);
    void error(QString message);
    void newDevice(Device dev);
    // The logger that was reported stopped answering.
    void deviceLost(uint32_t id);

private:
    void proc_ReadVersion(const QByteArray& answer, int length);
    // The rate switch itself: the logger first, at the line's present rate, then the port.
    bool switchRate(int baud);
    void errorTimerExpired();
    void lostLogger();
    // Ends a download early (cancel or failure): the track being loaded loses its data,
    // the tracks finished in this download are delivered.
    void endDownloadEarly();
    void clearBlockCounter();
    // The first item of a record still missing and not given up on; -1 for none.
    int firstMissingItem(int record) const;
    bool readByte(uint8_t* byte);
    void waitForBytes(qint64 elapsedMs);

    bool m_detected = false;
    int m_nextInterval = kTickMs;
    Device m_device;
    TRAKONRecords m_records;
    QList<int> m_queue;
    int m_state = StateIdle;
    int m_pendingState = StateIdle;
    QTimer* m_errorTimer = nullptr;

    QByteArray m_receive;            // bytes of the exchange under way
    // Block reader.
    uint32_t m_blockFirst = 0;
    int m_blocks = 0;
    int m_blockAttempts = 0;
    int m_lastPercent = -1;
    // Gap filling: single reads per item, and the items given up on.
    QHash<uint32_t, int> m_itemAttempts;
    QSet<uint32_t> m_givenUp;
    // Records finished in the running download, in the order asked for.
    QVector<int> m_done;
    bool m_reported = false;         // the logger was reported with newDevice
    bool m_downloading = false;
    // The logger was asked for the transfer rate and has not confirmed its own since: it
    // may still be at the transfer rate, also after the port was closed and opened again.
    bool m_fastLink = false;
};

#endif // TRAKONIMPORTER_H
