#include "serialparameters.h"

SerialParameters::SerialParameters(QObject* parent)
    : QObject(parent)
{
}

QString SerialParameters::portName() const
{
    QReadLocker locker(&m_lock);
    return m_portName;
}

QString SerialParameters::errorString() const
{
    QReadLocker locker(&m_lock);
    return m_errorString;
}

bool SerialParameters::isOpen() const
{
    QReadLocker locker(&m_lock);
    return m_open;
}

void SerialParameters::setPortName(QString name)
{
    QWriteLocker locker(&m_lock);
    m_portName = name;
}

void SerialParameters::setOpenStatus(bool isOpen)
{
    QWriteLocker locker(&m_lock);
    m_open = isOpen;
}

void SerialParameters::setErrorString(QString error)
{
    QWriteLocker locker(&m_lock);
    m_errorString = error;
}
