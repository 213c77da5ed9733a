#ifndef SAFESERIALPORT_H
#define SAFESERIALPORT_H

#include <QSerialPort>

// The serial worker's port: a QSerialPort that reports every change of its open state,
// so that the port parameters other threads read always follow it.
class SafeSerialPort : public QSerialPort
{
    Q_OBJECT

public:
    explicit SafeSerialPort(QObject* parent = nullptr);

    // The port's own open; emits openStatusChanged when the open state changed.
    bool open(OpenMode mode) override;
    // The port's own close; emits openStatusChanged(false) when the port was open.
    void close() override;

signals:
    void openStatusChanged(bool isOpen);
};

#endif // SAFESERIALPORT_H
