#ifndef SERIALWORKERINTERFACE_H
#define SERIALWORKERINTERFACE_H

#include <QObject>
#include <QString>

// What the settings know of the serial worker. They create it, move it into the serial
// thread, start it there and pass the user's port and joystick choices on; the worker's
// class belongs to the device link, which is built on top of the settings. The slots run
// in the worker's thread: call them through queueCall (queuedcall.h).
class SerialWorkerInterface : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The worker's current port name; any thread.
    virtual QString currentPortName() const = 0;
    // Whether a serial port of that name or system location exists on the machine; any
    // thread.
    virtual bool portExists(const QString& name) const = 0;

public slots:
    // Starts ticking; connected to the serial thread's started().
    virtual void start() = 0;
    // Opens that port (empty: none).
    virtual void setSerialPort(QString name) = 0;
    // Takes the joystick with that GUID (empty: none).
    virtual void setJoystick(QString guid) = 0;
    // Looks for joysticks anew and reports them.
    virtual void detectJoysticks() = 0;
};

#endif // SERIALWORKERINTERFACE_H
