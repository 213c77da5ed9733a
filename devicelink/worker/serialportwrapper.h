#ifndef SERIALPORTWRAPPER_H
#define SERIALPORTWRAPPER_H

#include "device.h"
#include "serialworkerinterface.h"
#include "deviceupdater.h"
#include "devicesettings.h"
#include "sdljoystick.h"
#include "sdcfat.h"
#include "sensordata.h"
#include "tavoframes.h"
#include "telemetrydatapackage.h"
#include "trakonpacket.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QThread>
#include <QVector>

class DeviceManager;
class DeviceStruct;
class QXTManager;
class SafeSerialPort;
class SerialParameters;
class TransmitterWatcher;
class TRAKONImporter;

// Mode of the serial worker; each mode has its own line speed and is ticked by the bus
// master or by the device manager of that mode.
enum SerialState {
    TavoBusMaster = 0, // 125000 baud, the TAVO Bus master
    QXTaskaMode = 2,   // 250000 baud, the terminal box
    TRAKONMode = 3,    // 38400 baud, the GPS logger
    UpdaterMode = 5    // 38400 baud, the sensor firmware updater (only when forced)
};

// The one object that owns the serial port. It lives in a thread of its own and ticks
// itself: a timer in the thread's event loop, re-armed after every tick with the interval
// the tick returns (20 ms unless a device manager asks otherwise, never below 10 ms).
// Every tick keeps the port in the right mode and hands the tick to the bus master (one
// channel frame per tick) or to the device manager of the mode. While no mode is forced
// the worker cycles bus master, terminal box and GPS logger until a device answers with a
// good frame.
//
// Other threads reach it only by queued calls of its slots (queueCall, or execCommand
// where an answer is needed) and hear it through its relay (SerialWorkerRelay), which
// emits its signals again in the GUI thread; the port parameters are the one thing they
// read directly.
class SerialPortWrapper : public SerialWorkerInterface
{
    Q_OBJECT

public:
    static constexpr int kTickIntervalMs = 20;
    static constexpr int kMinTickIntervalMs = 10;
    static constexpr int kFirstTickMs = 10;
    static constexpr qint64 kBusMasterLimitMs = 3000;
    static constexpr qint64 kTerminalBoxLimitMs = 1500;
    static constexpr qint64 kGpsLoggerLimitMs = 3000;
    // Consecutive serial time-outs tolerated; the next one closes the port.
    static constexpr int kMaxTimeoutErrors = 410;
    // Polling interval of the transmitter volume watcher.
    static constexpr int kTransmitterPollMs = 500;

    // Construct in the creating thread, then move to the worker thread and connect the
    // thread's started to start() and its finished to deleteLater().
    explicit SerialPortWrapper(QObject* parent = nullptr);
    ~SerialPortWrapper() override;

    // Port name, open flag and last error text; readable from any thread.
    SerialParameters* parameters() const { return m_parameters; }
    QString currentPortName() const override;
    bool portExists(const QString& name) const override;

    // The current mode (a SerialState value). Worker thread only; other threads call it
    // by name with a blocking queued invocation.
    Q_INVOKABLE int serialState() const { return m_state; }
    // The GUID of the selected joystick (empty: none); the same rule as serialState.
    Q_INVOKABLE QString joystickGuid() const;
    // Whether the first tick, which opens the port chosen before it, has run; the same rule
    // as serialState.
    bool firstTickDone() const { return m_firstTickDone; }

    // Lets a test stand in a device manager for a mode before the worker starts; the
    // worker does not take ownership.
    void setManagerForTesting(SerialState state, DeviceManager* manager);

    // Runs TavoBusDeviceExecCommand in the worker's thread and returns its result, for a
    // caller in any thread (the device windows call it from the GUI thread). It waits at
    // most `timeoutMs` and never deadlocks: when the worker does not get to the command in
    // time, or its thread is not running, the command is withdrawn and the result is 1
    // (not queued now, try again later). The worker itself never waits on other threads.
    static int execCommand(SerialPortWrapper* worker, int paramAddr, int value, int size,
                           int timeoutMs = kExecCommandTimeoutMs);
    static constexpr int kExecCommandTimeoutMs = 5000;

signals:
    // The port failed to open, to take its settings, or failed while open; the text is in
    // the port parameters.
    void error();
    // A live telemetry record: 8 bytes of receive time (ms since the epoch, little-endian),
    // the lead byte 0x7E and the payload of a telemetry answer.
    void telemetryReceived(QByteArray data);
    void portOpenedStatus(bool status);
    void percentageChanged(int value);
    void deviceAdded(Vector<Device> devs);
    void deviceStateChanged(int devId, int state);
    // Parameter exchange with the active bus device (deviceexchange.cpp).
    void TavoBusError(QString msg);
    void TavoBusValuesLoaded(DevParamVector params);
    void TavoBusCommandConfirmed(int addr);
    // The joysticks found by detectJoysticks.
    void detectedJoysticks(JoystickVector joysticks);
    // Every tick while the selected joystick delivers axes.
    void joystickUpdated(JoystickAxisMap axes);

    // --- Sensor firmware updater (serialworkerupdater.cpp): relayed from the updater.
    void UpdaterUpdatingStatusChanged(UpdatingStatus status);
    void UpdaterDetectedFirmwares(QStringList availableFws);
    void UpdaterDetectedUpdateInfo(QStringList info);

    // ---- Terminal box (serialworkerqxt.cpp) ----
    // The card's directories after QXTaskaReadFATRequest: valid recordings and sound
    // files (empty after a failed read) and the sensor labels.
    void QXTaskaRecordsLoaded(SoundFATVector records);
    void QXTaskaSoundFilesLoaded(SoundFATVector records);
    void QXTaskaSensorsDetected(QVector<SensorData> sensors);
    // The recordings asked for by QXTaskaReadLogItems: result 0 with all of them, or the
    // failing read's code with those read before it.
    void QXTaskaLogItemsLoaded(int result, QVector<TelemetryDataPackage> logs);
    void QXTaskaLogItemStarted();

    // ---- GPS logger (serialworkertrakon.cpp) ----
    // Relayed from its manager: the track headers after TRAKONReadHeaders; the tracks
    // asked for by TRAKONReadRecords (result 0; after a cancel or a failure those loaded
    // before it); the session's errors.
    void TRAKONHeadersLoaded(TRAKONRecords headers);
    void TRAKONRecordsLoaded(int result, QVector<TelemetryDataPackage> records);
    void TRAKONError(QString message);

public slots:
    // Arms the first tick (10 ms); later calls do nothing.
    void start() override;
    // Closes the port, takes the new name and, unless it is empty, opens the port under
    // it; then reports the open state with portOpenedStatus.
    void setSerialPort(QString name) override;
    void resetDevices(bool clearDevices = true);
    void setPercentageLoaded(int percents);
    // Forced modes: the updater wins over the terminal box, the terminal box over the GPS
    // logger. A forced mode never cycles.
    void setUpdateMode(bool enabled);
    void setQXTMode(bool enabled);
    void setTRAKONMode(bool enabled);
    // Joystick (the settings dialog and the settings' "Joy-GUID"): scan and report the
    // joysticks; select one by GUID. Its first eight axes drive the channel values.
    void detectJoysticks() override;
    void setJoystick(QString guid) override;

    // Parameter exchange with the active bus device (deviceexchange.cpp).
    // Takes over a device's definitions: the worker reads its readable parameters,
    // refreshes those due and reports changes with TavoBusValuesLoaded. Definitions of
    // another device (or emptied ones) drop the previous device's exchange.
    void setActiveDevice(DeviceSettings properties);
    // Marks the held parameters at the given addresses for writing with the given values.
    void TavoBusDeviceWrite(DevParamVector params);
    // Queues a command block (address, size, the low `size` bytes of value) for the
    // active device: 0 queued, 1 not now. Other threads call it blocking (execCommand).
    int TavoBusDeviceExecCommand(int paramAddr, int value, int size);

    // --- Sensor firmware updater (serialworkerupdater.cpp): forwarded to the updater.
    // The description lines of the firmware at that row, answered at once with
    // UpdaterDetectedUpdateInfo.
    void UpdaterRequestUpdateInfo(int row);
    // Programs the firmware at that row of the offered list, or the given image file, at
    // the updater's next tick (statuses through UpdaterUpdatingStatusChanged).
    void UpdaterRequestDeviceUpdate(int devIndex);
    void UpdaterRequestDeviceUpdate(QString customUpdateFile);
    // A new firmware database replaced "updates.sqlite": the updater reads it at its next
    // sensor (the list on show stays valid until then).
    void UpdaterDatabaseReplaced();

    // ---- Terminal box (serialworkerqxt.cpp) ----
    // Reads the card's directories at the next tick while the box answers.
    void QXTaskaReadFATRequest();
    // Reads the recordings at these positions of QXTaskaRecordsLoaded's list; blocks the
    // worker until done. Outside the terminal-box mode the result is 1 at once.
    void QXTaskaReadLogItems(QVector<int> items);
    // Stops the card read that runs now (or the next one to start). Unlike the other
    // slots it only raises a flag and is safe from any thread: call it directly
    // (Qt::DirectConnection), since a queued call reaches the worker only after the read.
    void QXTaskaCancelLoading();
    // ---- GPS logger (serialworkertrakon.cpp) ----
    // Forwarded to its manager, which works on them tick by tick: read the track headers,
    // download the tracks at these rows of the header list (progress through
    // percentageChanged), cancel a running download.
    void TRAKONReadHeaders();
    void TRAKONReadRecords(QVector<int> items);
    void TRAKONCancelLoading();

protected:
    void timerEvent(QTimerEvent* event) override;

private slots:
    void handleError(QSerialPort::SerialPortError portError);
    // Splits the arriving bytes into frames and dispatches them (busmaster.cpp).
    void readResponse();

private:
    // Debug builds check that a slot runs in the worker's own thread: a direct call from
    // another thread would race the tick.
    void assertWorkerThread() const
    {
        Q_ASSERT_X(QThread::currentThread() == thread(), "SerialPortWrapper",
                   "slot called outside the serial worker's thread");
    }

    int run();
    void setState(SerialState state);
    void goNextState();
    void openSerial();
    // The port failed because its device went: the adapter was pulled out.
    bool deviceGone(QSerialPort::SerialPortError portError) const;
    void reportPortFailure(const QString& text);
    // The port was closed, whatever closed it: nothing is heard on the line any more. The
    // devices on it are shown disconnected, and a device window or GPS-logger session that
    // is waiting on it gets its error; the progress ends.
    void portClosed();
    DeviceManager* getManager(SerialState state) const;
    // Creates the firmware updater and wires its signals (serialworkerupdater.cpp).
    void setupUpdater();
    // Terminal box (serialworkerqxt.cpp).
    void setupTerminalBox();
    bool terminalBoxReady() const;
    // GPS logger (serialworkertrakon.cpp).
    void setupGpsLogger();

    // Bus master (busmaster.cpp).
    void tick(int elapsedMs);
    int addPPM(uint16_t* channels) const;
    void dispatchDeviceFrame();
    void emitTelemetry();

    // Parameter exchange (deviceexchange.cpp).
    void updateDeviceProperties(short elapsedMs);
    // Ends the exchange with the active device and tells its windows why.
    void dropActiveDevice(const QString& message);
    void readTavoBusData(const uchar* data, uchar length, bool isWriteAnswer);
    void setTavoBusValuesLoaded();
    void buildDeviceRequests();
    bool buildReads(bool refreshPass);
    void buildWrites();

    SafeSerialPort* m_port = nullptr;
    SDLJoystick* m_joystick = nullptr;
    SerialParameters* m_parameters = nullptr;
    SerialState m_state = TavoBusMaster;
    QElapsedTimer m_tickTimer;
    DeviceStruct* m_devices = nullptr;
    TavoFrameSplitter m_splitter;
    int16_t m_timeoutErrors = 0;
    // Managers of the terminal box, GPS logger and firmware updater (a test may stand in
    // one of its own with setManagerForTesting).
    DeviceManager* m_updater = nullptr;
    DeviceManager* m_qxtManager = nullptr;
    DeviceManager* m_trakonManager = nullptr;
    DeviceUpdater* m_deviceUpdater = nullptr; // the updater of UpdaterMode, a child
    QXTManager* m_qxtBox = nullptr; // the terminal box's own manager
    bool m_qxtMode = false;
    bool m_updateMode = false;
    bool m_trakonMode = false;
    TRAKONImporter* m_trakonImporter = nullptr; // the GPS logger's manager, child
    QElapsedTimer m_validFrameTimer; // since the last device frame with a good CRC
    int m_percentage = 0;
    // Reports transmitter volumes to the device registry from a thread of its own.
    TransmitterWatcher* m_transmitterWatcher = nullptr;

    // Parameter exchange with the active bus device.
    DeviceSettings m_activeSettings;
    uint32_t m_activeDeviceId = 0;
    int m_readCountdown = 0;
    bool m_writesPending = false;
    bool m_shortRequests = false;

    int m_timerId = 0;
    bool m_started = false;
    bool m_firstTickDone = false;
};

#endif // SERIALPORTWRAPPER_H
