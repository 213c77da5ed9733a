// The terminal-box half of the serial worker: its manager's wiring and the slots the
// terminal-box dialog calls.

#include "serialportwrapper.h"

#include "devicestruct.h"
#include "qxtmanager.h"
#include "qxtmsg.h"
#include "safeserialport.h"

void SerialPortWrapper::setupTerminalBox()
{
    // m_qxtManager starts as the box itself; if it is later pointed elsewhere, terminalBoxReady()
    // keeps the box's own slots from reading.
    m_qxtBox = new QXTManager(m_port, this);
    m_qxtManager = m_qxtBox;
    QXTManager* box = m_qxtBox;
    connect(box, &DeviceManager::progressChanged, this, &SerialPortWrapper::setPercentageLoaded);
    connect(box, &QXTManager::telemetryReceived, this, &SerialPortWrapper::telemetryReceived);
    // With m_devices as the context, the lambda runs in that object's thread, so devices are added
    // there.
    connect(box, &QXTManager::newDevice, m_devices, [this](const Device& dev) { m_devices->addDevice(dev); });
    connect(box, &QXTManager::deviceDisconnected, m_devices, &DeviceStruct::markDisconnected);
    // The box asks for this to restart the worker's valid-frame timer.
    connect(box, &QXTManager::aliveTimerRestartRequest, this, [this] { m_validFrameTimer.restart(); });
    connect(box, &QXTManager::sensorsDetected, this, &SerialPortWrapper::QXTaskaSensorsDetected);
    connect(box, &QXTManager::recordsLoaded, this, &SerialPortWrapper::QXTaskaRecordsLoaded);
    connect(box, &QXTManager::soundFilesLoaded, this, &SerialPortWrapper::QXTaskaSoundFilesLoaded);
    connect(box, &QXTManager::QXTaskaLogItemsLoaded, this, &SerialPortWrapper::QXTaskaLogItemsLoaded);
    connect(box, &QXTManager::QXTaskaLogItemStarted, this, &SerialPortWrapper::QXTaskaLogItemStarted);
    // The box learns that the port opened or closed through the worker's own signal.
    connect(this, &SerialPortWrapper::portOpenedStatus, box, &QXTManager::connectionChanged);
}

bool SerialPortWrapper::terminalBoxReady() const
{
    // A stand-in manager (tests) takes the mode's bytes: the box's own must not read then.
    return m_qxtBox && m_qxtManager == m_qxtBox && m_state == QXTaskaMode && m_port->isOpen();
}

// Only the box's presence is checked here, not the port or the mode.
void SerialPortWrapper::QXTaskaReadFATRequest()
{
    assertWorkerThread();
    if (m_qxtBox)
        m_qxtBox->readQXTaskaFATRequest();
}

void SerialPortWrapper::QXTaskaReadLogItems(QVector<int> items)
{
    assertWorkerThread();
    // Without an open port in terminal-box mode, the caller still gets an answer: NoPort and an
    // empty list.
    if (!terminalBoxReady()) {
        emit QXTaskaLogItemsLoaded(CQxtMsg::NoPort, QVector<TelemetryDataPackage>());
        return;
    }
    m_qxtBox->readQXTaskaLogItems(items);
}

// Does nothing when the box was never set up.
void SerialPortWrapper::QXTaskaCancelLoading()
{
    if (m_qxtBox)
        m_qxtBox->cancelLoading();
}
