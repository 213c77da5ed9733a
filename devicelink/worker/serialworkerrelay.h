#ifndef SERIALWORKERRELAY_H
#define SERIALWORKERRELAY_H

#include "serialportwrapper.h"

#include <QObject>
#include <QPointer>

// The serial worker's signals, emitted again in the GUI thread. Windows and dialogs connect
// here, not to the worker.
//
// Qt 5 loses the slot object of a queued pointer-to-member or functor connection (32 bytes)
// when the connection is cut, by a disconnect or by the receiver's end, while another thread
// is emitting its signal. The worker ticks and emits all the time, and windows come and go,
// so a connection from the worker to a window would leak now and then. The relay's own
// connections to the worker go by method index, which keeps no slot object; what connects
// to the relay lives in the relay's thread, so its connections are never cut during an
// emission.
//
// The worker's signals reach the relay queued from the worker's thread; a worker that lives
// in the relay's thread (a test's, which never runs) is heard at once.
class SerialWorkerRelay : public QObject
{
    Q_OBJECT

public:
    // Construct in the GUI thread; the worker must outlive the relay or end before it (its
    // connections go with either).
    explicit SerialWorkerRelay(SerialPortWrapper* worker, QObject* parent = nullptr);
    ~SerialWorkerRelay() override;

    // The relay of that worker, null when it has none. GUI thread only.
    static SerialWorkerRelay* of(const SerialPortWrapper* worker);

    // The worker's signals that have no signal of the same signature here (none while the
    // two lists are kept alike).
    static QStringList unrelayedSignals();

    // A window that tells the user of a failure of the worker's port itself, in its own
    // terms and with its own choices (a device window or dialog), holds a claim while it
    // is open; the main window then only notes the failure, so that one failure gives one
    // box. Held in the GUI thread; released at the latest when it is destroyed.
    class PortErrorClaim
    {
    public:
        PortErrorClaim() = default;
        ~PortErrorClaim() { release(); }
        PortErrorClaim(const PortErrorClaim&) = delete;
        PortErrorClaim& operator=(const PortErrorClaim&) = delete;

        // Claims the port errors of that worker (nothing without its relay); once.
        void claim(const SerialPortWrapper* worker);
        void release();

    private:
        QPointer<SerialWorkerRelay> m_relay;
    };
    bool portErrorsClaimed() const { return m_portErrorClaims > 0; }

signals:
    // The worker's signals, in its order (see serialportwrapper.h).
    void error();
    void telemetryReceived(QByteArray data);
    void portOpenedStatus(bool status);
    void percentageChanged(int value);
    void deviceAdded(Vector<Device> devs);
    void deviceStateChanged(int devId, int state);
    void TavoBusError(QString msg);
    void TavoBusValuesLoaded(DevParamVector params);
    void TavoBusCommandConfirmed(int addr);
    void detectedJoysticks(JoystickVector joysticks);
    void joystickUpdated(JoystickAxisMap axes);
    void UpdaterUpdatingStatusChanged(UpdatingStatus status);
    void UpdaterDetectedFirmwares(QStringList availableFws);
    void UpdaterDetectedUpdateInfo(QStringList info);
    void QXTaskaRecordsLoaded(SoundFATVector records);
    void QXTaskaSoundFilesLoaded(SoundFATVector records);
    void QXTaskaSensorsDetected(QVector<SensorData> sensors);
    void QXTaskaLogItemsLoaded(int result, QVector<TelemetryDataPackage> logs);
    void QXTaskaLogItemStarted();
    void TRAKONHeadersLoaded(TRAKONRecords headers);
    void TRAKONRecordsLoaded(int result, QVector<TelemetryDataPackage> records);
    void TRAKONError(QString message);

private:
    const SerialPortWrapper* m_worker;
    int m_portErrorClaims = 0;
};

#endif // SERIALWORKERRELAY_H
