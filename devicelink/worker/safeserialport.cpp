/*
 * Wraps QSerialPort's open and close so that each real change of the open state is signalled. A
 * failed open, or a close of a port that is already closed, emits nothing.
 */
#include "safeserialport.h"

SafeSerialPort::SafeSerialPort(QObject* parent)
    : QSerialPort(parent)
{
}

bool SafeSerialPort::open(OpenMode mode)
{
    const bool wasOpen = isOpen();
    const bool result = QSerialPort::open(mode);
    if (isOpen() != wasOpen)
        emit openStatusChanged(isOpen());
    return result;
}

void SafeSerialPort::close()
{
    const bool wasOpen = isOpen();
    QSerialPort::close();
    if (wasOpen)
        emit openStatusChanged(false);
}
