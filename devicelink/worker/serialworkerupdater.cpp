// The serial worker's side of the sensor firmware updater (UpdaterMode).

#include "serialportwrapper.h"

#include "deviceupdater.h"
#include "safeserialport.h"

void SerialPortWrapper::setupUpdater()
{
    // The updater drives the worker's own port; its progress reaches the dialogs through
    // setPercentageLoaded, as in the other modes.
    m_deviceUpdater = new DeviceUpdater(m_port, this);
    m_updater = m_deviceUpdater;
    connect(m_deviceUpdater, &DeviceManager::progressChanged, this, &SerialPortWrapper::setPercentageLoaded);
    connect(m_deviceUpdater, &DeviceUpdater::updatingStatusChanged, this,
            &SerialPortWrapper::UpdaterUpdatingStatusChanged);
    connect(m_deviceUpdater, &DeviceUpdater::detectedFirmwares, this, &SerialPortWrapper::UpdaterDetectedFirmwares);
    connect(m_deviceUpdater, &DeviceUpdater::detectedUpdateInfo, this,
            &SerialPortWrapper::UpdaterDetectedUpdateInfo);
}

void SerialPortWrapper::UpdaterRequestUpdateInfo(int row)
{
    assertWorkerThread();
    // The updater slots use m_deviceUpdater without a null check, so setupUpdater() must have run
    // before them.
    m_deviceUpdater->requestUpdateInfo(row);
}

void SerialPortWrapper::UpdaterRequestDeviceUpdate(int devIndex)
{
    assertWorkerThread();
    m_deviceUpdater->requestDeviceUpdate(devIndex);
}

void SerialPortWrapper::UpdaterRequestDeviceUpdate(QString customUpdateFile)
{
    assertWorkerThread();
    m_deviceUpdater->requestDeviceUpdate(customUpdateFile);
}

void SerialPortWrapper::UpdaterDatabaseReplaced()
{
    assertWorkerThread();
    // The notice goes to the updater's progTabs().
    m_deviceUpdater->progTabs().databaseReplaced();
}
