#ifndef DEVICEMANAGER_H
#define DEVICEMANAGER_H

#include <QObject>
#include <QtGlobal>

class QSerialPort;

// Base of the device managers that take the serial port over in one of the serial
// worker's modes (terminal box, GPS logger, firmware updater). A manager lives in the
// worker's thread and shares the worker's port, which it does not own. The worker hands
// it every tick of its mode; while the manager reads the port itself it sets the busy
// flag, and the worker's frame splitter leaves the arriving bytes alone.
class DeviceManager : public QObject
{
    Q_OBJECT

public:
    DeviceManager(QSerialPort* port, QObject* parent = nullptr);

    // One tick of the manager's work with its device. elapsedMs is the time since the
    // previous tick (or the last arrival of bytes); the manager may write the interval in
    // milliseconds to the next tick into *nextIntervalMs (the worker passes 20 in it).
    virtual void processTick(qint64 elapsedMs, int* nextIntervalMs) = 0;
    // A serial time-out was reported.
    virtual void handleError();
    // Abandon the exchange with the device: the mode changed or a forced mode was switched.
    virtual void reset();
    // One whole frame with a good check sum, received in the manager's mode.
    virtual void readResponse(const uchar* frame, int length);

    // True while the manager reads the port itself.
    bool useBlocking() const { return m_busy; }

signals:
    void progressChanged(int percent);

protected:
    QSerialPort* m_port; // shared with the worker, not owned
    bool m_busy = false;
};

#endif // DEVICEMANAGER_H
