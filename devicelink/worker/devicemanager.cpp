/*
 * Default handlers do nothing. The constructor only stores the worker's port, which the manager
 * shares but does not own.
 */
#include "devicemanager.h"

DeviceManager::DeviceManager(QSerialPort* port, QObject* parent)
    : QObject(parent), m_port(port)
{
}

void DeviceManager::handleError()
{
}

void DeviceManager::reset()
{
}

void DeviceManager::readResponse(const uchar* frame, int length)
{
    Q_UNUSED(frame)
    Q_UNUSED(length)
}
