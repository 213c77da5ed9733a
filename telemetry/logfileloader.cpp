#include "logfileloader.h"

#include <QIODevice>

LogFileLoader::LogFileLoader(QIODevice* device)
    : m_device(device)
{
    if (m_device && !(m_device->isOpen() && m_device->isReadable()))
        m_device->open(QIODevice::ReadOnly | QIODevice::Text);
}

LogFileLoader::~LogFileLoader()
{
    if (m_device)
        m_device->close();
}
