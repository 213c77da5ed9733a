/*
 * Keeps the port name, open flag and error text behind one shared mutex: each getter takes it
 * shared and returns a copy, each setter takes it exclusively for one assignment.
 */
#include "serialparameters.h"

#include <mutex>

SerialParameters::SerialParameters(QObject* parent)
    : QObject(parent)
{
}

QString SerialParameters::portName() const
{
    // Readers in several threads may hold the lock together; a setter waits until they have
    // finished copying.
    std::shared_lock<std::shared_mutex> locker(m_lock);
    return m_portName;
}

QString SerialParameters::errorString() const
{
    std::shared_lock<std::shared_mutex> locker(m_lock);
    return m_errorString;
}

bool SerialParameters::isOpen() const
{
    std::shared_lock<std::shared_mutex> locker(m_lock);
    return m_open;
}

void SerialParameters::setPortName(QString name)
{
    std::lock_guard<std::shared_mutex> locker(m_lock);
    m_portName = name;
}

void SerialParameters::setOpenStatus(bool isOpen)
{
    std::lock_guard<std::shared_mutex> locker(m_lock);
    m_open = isOpen;
}

void SerialParameters::setErrorString(QString error)
{
    std::lock_guard<std::shared_mutex> locker(m_lock);
    m_errorString = error;
}
