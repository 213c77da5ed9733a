#ifndef QXTMANAGER_H
#define QXTMANAGER_H

#include "device.h"
#include "devicemanager.h"
#include "sdcard.h"
#include "sensordata.h"
#include "telemetrydatapackage.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QVector>

#include <atomic>

class TelemetryData;

// The device manager of the serial worker's terminal-box mode (250000 baud). It polls the
// box's information block after 2000 ms of silence, reports the box as a device, switches
// the box's telemetry forwarding on and passes forwarded telemetry on as live records; on
// request it reads the card: the directories (recordings, sound files, sensor labels) and
// chosen recordings, which become telemetry packages. Lives in the serial worker's thread
// and is driven by the worker only; cancelLoading() alone may be called from any thread.
//
// Results of the card reads are the link's codes (CQxtMsg::Result), the card's own codes
// (CSdcard) and Cancelled (7) for a read stopped by cancelLoading().
class QXTManager : public DeviceManager
{
    Q_OBJECT

public:
    static constexpr qint64 kPollPeriodMs = 2000;
    static constexpr int kTxSize = 256;

    explicit QXTManager(QSerialPort* port, QObject* parent = nullptr);

    void processTick(qint64 elapsedMs, int* nextIntervalMs) override;
    // Poll at the next tick, nothing waiting to go out, not connected, no directory request
    // pending; a box reported as a device is reported disconnected; a raised cancel flag
    // is dropped.
    void reset() override;
    void readResponse(const uchar* frame, int length) override;

    bool isConnected() const { return m_connected; }
    CSdcard& card() { return m_card; }

    // Stops the card read that runs now, or, while none runs, the next one to start, with
    // Cancelled; any thread. Every card read lowers the flag when it ends, and so does
    // reset().
    void cancelLoading() { m_cancel.store(true); }

    // The frame that switches the box's telemetry forwarding on (24 bytes).
    static QByteArray forwardingFrame();
    // The box as a device, from the card's information block; false without one.
    static bool buildDevice(const CSdcard& card, Device* dev);
    // A FAT date-time word as local time (month or day 0 taken as 1); invalid for a word
    // that names no date or time.
    static QDateTime fatDateTime(uint32_t word);
    // A directory entry's name: its 12 bytes as Latin-1, up to the first zero byte.
    static QString itemName(const SoundFatItem_t& item);

    // The records of a recording (CQXDF) from the sources 0xA0, 0xB0 and 0xD0 as telemetry
    // records: 8 bytes of the record's time, 0x00, 0x9F, the record's data. With a model
    // they go to its decoder, else out as telemetryReceived.
    void parseQXTaskaLog(const QByteArray& bytes, TelemetryData* model);

public slots:
    // On false the card model is forgotten and a connected box reported disconnected.
    void connectionChanged(bool open);
    // The directories are read at the next tick while the box is connected; when the next
    // poll finds no box, the three lists are reported empty at once.
    void readQXTaskaFATRequest();
    // Reads the recordings at these positions of the list recordsLoaded delivered, then
    // emits QXTaskaLogItemsLoaded; blocks the worker meanwhile.
    void readQXTaskaLogItems(QVector<int> items);
    // The bytes of the item-th valid entry of section sect; *result 1 for a section above
    // 4, 2 for no such entry, else the card's code.
    QByteArray readLogItem(uint32_t sect, uint32_t item, int* result);

signals:
    void newDevice(Device dev);
    // The box reported by newDevice stopped answering, or the mode was left.
    void deviceDisconnected(uint32_t id);
    void aliveTimerRestartRequest();
    void sensorsDetected(QVector<SensorData> sensors);
    void recordsLoaded(SoundFATVector records);
    void soundFilesLoaded(SoundFATVector records);
    void QXTaskaLogItemsLoaded(int result, QVector<TelemetryDataPackage> logs);
    void QXTaskaLogItemStarted();
    // A live telemetry record: 8 bytes of time (ms since the epoch, little-endian), the lead
    // byte 0x00 and one forwarded telemetry item.
    void telemetryReceived(QByteArray record);

private:
    bool update(qint64 elapsedMs);
    int readFAT();
    void readQXTaskaFAT();
    void setLCD(uchar id, const uchar* text, int length);
    void reportDisconnected();

    qint64 m_pollCounter = kPollPeriodMs;
    uchar m_tx[kTxSize] = {};
    int m_txLen = 0;
    QList<QByteArray> m_telemetry;
    CSdcard m_card;
    bool m_connected = false;
    bool m_fatRequest = false;
    bool m_polled = false; // this tick polled the box
    uint32_t m_reportedId = 0;
    std::atomic<bool> m_cancel{false};
};

#endif // QXTMANAGER_H
