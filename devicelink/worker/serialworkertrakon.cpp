// The GPS-logger half of the serial worker: its manager's wiring and the slots the
// GPS-logger import dialog calls.

#include "serialportwrapper.h"

#include "devicestruct.h"
#include "safeserialport.h"
#include "trakonimporter.h"

void SerialPortWrapper::setupGpsLogger()
{
    // m_trakonManager starts as the importer; the slots below use m_trakonImporter directly.
    m_trakonImporter = new TRAKONImporter(m_port, this);
    m_trakonManager = m_trakonImporter;
    TRAKONImporter* logger = m_trakonImporter;
    connect(logger, &DeviceManager::progressChanged, this, &SerialPortWrapper::setPercentageLoaded);
    // With m_devices as the context, the lambda runs in that object's thread.
    connect(logger, &TRAKONImporter::newDevice, m_devices, [this](const Device& dev) { m_devices->addDevice(dev); });
    connect(logger, &TRAKONImporter::deviceLost, m_devices, &DeviceStruct::markDisconnected);
    connect(logger, &TRAKONImporter::headersLoaded, this, &SerialPortWrapper::TRAKONHeadersLoaded);
    connect(logger, &TRAKONImporter::recordsLoaded, this, &SerialPortWrapper::TRAKONRecordsLoaded);
    connect(logger, &TRAKONImporter::error, this, &SerialPortWrapper::TRAKONError);
    // A closed port makes the importer drop its detection and report the logger lost.
    connect(this, &SerialPortWrapper::portOpenedStatus, logger, &TRAKONImporter::connectionChanged);
}

void SerialPortWrapper::TRAKONReadHeaders()
{
    assertWorkerThread();
    // These slots do nothing when no importer was set up; the importer only records the request,
    // and its tick does the work.
    if (m_trakonImporter)
        m_trakonImporter->readHeaders();
}

void SerialPortWrapper::TRAKONReadRecords(QVector<int> items)
{
    assertWorkerThread();
    if (m_trakonImporter)
        m_trakonImporter->readRecords(items);
}

void SerialPortWrapper::TRAKONCancelLoading()
{
    assertWorkerThread();
    if (m_trakonImporter)
        m_trakonImporter->cancelLoading();
}
