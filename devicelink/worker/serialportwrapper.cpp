#include "serialportwrapper.h"

#include "devicelinklog.h"
#include "devicemanager.h"
#include "devicestruct.h"
#include "handover.h"
#include "safeserialport.h"
#include "serialparameters.h"
#include "telemetrydatapackage.h"
#include "trakonimporter.h"
#include "transmitterchecker.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QMetaEnum>
#include <QSerialPortInfo>
#include <QTimerEvent>
#include <QVector>

namespace {

void registerMetaTypes()
{
    qRegisterMetaType<Device>("Device");
    qRegisterMetaType<uint32_t>("uint32_t");
    qRegisterMetaType<Vector<Device>>("Vector<Device>");
    qRegisterMetaType<DeviceSettings>("DeviceSettings");
    qRegisterMetaType<DevParamVector>("DevParamVector");
    qRegisterMetaType<JoystickVector>("JoystickVector");
    qRegisterMetaType<JoystickAxisMap>("JoystickAxisMap");
    qRegisterMetaType<QSerialPort::SerialPortError>("QSerialPort::SerialPortError");
    qRegisterMetaType<QVector<TelemetryDataPackage>>("QVector<TelemetryDataPackage>");
    qRegisterMetaType<QVector<QString>>("QVector<QString>");
    qRegisterMetaType<QVector<QDateTime>>("QVector<QDateTime>");
    qRegisterMetaType<QVector<int>>("QVector<int>");
    // The rest of the signals' argument types: the relay's connections find them by name.
    qRegisterMetaType<UpdatingStatus>("UpdatingStatus");
    qRegisterMetaType<SoundFATVector>("SoundFATVector");
    qRegisterMetaType<QVector<SensorData>>("QVector<SensorData>");
    qRegisterMetaType<TRAKONRecords>("TRAKONRecords");
}

// Where the system keeps the port of that name: a bare name lives in /dev.
QString systemLocation(const QString& name)
{
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1String("./"))
        || name.startsWith(QLatin1String("../")))
        return name;
    return QStringLiteral("/dev/") + name;
}

} // namespace

SerialPortWrapper::SerialPortWrapper(QObject* parent)
    : SerialWorkerInterface(parent)
{
    // The worker's signals reach other threads queued; first, before any other connection.
    HandOver::markEmissions(this);
    m_port = new SafeSerialPort(this);
    m_joystick = new SDLJoystick(this);
    m_parameters = new SerialParameters(this);
    connect(m_port, &SafeSerialPort::openStatusChanged, m_parameters, &SerialParameters::setOpenStatus,
            Qt::DirectConnection);
    // Every close counts, also the one after a failed write that the worker does not report.
    connect(m_port, &SafeSerialPort::openStatusChanged, this, [this](bool open) {
        if (!open)
            portClosed();
    });
    m_devices = new DeviceStruct(this);
    m_devices->reset(false);

    registerMetaTypes();

    connect(m_port, &QSerialPort::readyRead, this, &SerialPortWrapper::readResponse);
    connect(m_port, &QSerialPort::errorOccurred, this, &SerialPortWrapper::handleError,
            Qt::QueuedConnection);
    connect(m_devices, &DeviceStruct::deviceAdded, this, &SerialPortWrapper::deviceAdded);
    connect(m_devices, &DeviceStruct::deviceStateChanged, this, &SerialPortWrapper::deviceStateChanged);
    setupUpdater();
    setupTerminalBox();
    setupGpsLogger();

    // Transmitter volumes join the registry as devices of their own kind (queued: the
    // watcher polls in its own thread).
    m_transmitterWatcher = new TransmitterWatcher(kTransmitterPollMs);
    connect(m_transmitterWatcher, &TransmitterWatcher::transmitterConnected, m_devices,
            qOverload<Device>(&DeviceStruct::addDevice));
    connect(m_transmitterWatcher, &TransmitterWatcher::transmitterRemoved, m_devices,
            &DeviceStruct::removeDevice);
    HandOver::acceptFrom(m_transmitterWatcher, m_devices);
    m_transmitterWatcher->start();
}

SerialPortWrapper::~SerialPortWrapper()
{
    delete m_transmitterWatcher;
    // The last close tells nobody: the worker is going.
    disconnect(m_port, &SafeSerialPort::openStatusChanged, this, nullptr);
    if (m_port->isOpen())
        m_port->close();
}

void SerialPortWrapper::setManagerForTesting(SerialState state, DeviceManager* manager)
{
    switch (state) {
    case QXTaskaMode:
        m_qxtManager = manager;
        break;
    case TRAKONMode:
        m_trakonManager = manager;
        break;
    case UpdaterMode:
        m_updater = manager;
        break;
    case TavoBusMaster:
        return;
    }
    if (manager)
        connect(manager, &DeviceManager::progressChanged, this, &SerialPortWrapper::setPercentageLoaded,
                Qt::UniqueConnection);
}

DeviceManager* SerialPortWrapper::getManager(SerialState state) const
{
    switch (state) {
    case QXTaskaMode:
        return m_qxtManager;
    case TRAKONMode:
        return m_trakonManager;
    case UpdaterMode:
        return m_updater;
    case TavoBusMaster:
        break;
    }
    return nullptr;
}

void SerialPortWrapper::start()
{
    assertWorkerThread();
    if (m_started)
        return;
    m_started = true;
    m_timerId = startTimer(kFirstTickMs, Qt::PreciseTimer);
}

void SerialPortWrapper::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QObject::timerEvent(event);
        return;
    }
    // Re-armed only after the tick has finished, however long a manager kept it.
    killTimer(m_timerId);
    m_timerId = 0;
    const int interval = run();
    m_timerId = startTimer(qMax(kMinTickIntervalMs, interval), Qt::PreciseTimer);
}

int SerialPortWrapper::run()
{
    if (!m_firstTickDone) {
        m_firstTickDone = true;
        // Before a port is chosen there is nothing to open, and no error to report.
        if (!m_port->portName().isEmpty())
            openSerial();
        m_validFrameTimer.start();
        m_tickTimer.start();
    }
    int interval = kTickIntervalMs;

    // The joystick is read even while the port is closed (the settings dialog shows it).
    const JoystickAxisMap axes = m_joystick->processEvent();
    if (!axes.isEmpty())
        emit joystickUpdated(axes);

    if (!m_port->isOpen()) {
        m_timeoutErrors = 0;
        // A GPS-logger request made without a port would wait for one forever.
        if (m_trakonMode && m_trakonImporter && m_trakonManager == m_trakonImporter)
            m_trakonImporter->checkWithoutPort();
        return interval;
    }

    if (m_updateMode) {
        if (m_state != UpdaterMode) {
            setState(UpdaterMode);
            openSerial();
        }
    } else if (m_qxtMode) {
        if (m_state != QXTaskaMode) {
            setState(QXTaskaMode);
            openSerial();
        }
    } else if (m_trakonMode) {
        if (m_state != TRAKONMode) {
            setState(TRAKONMode);
            openSerial();
        }
    } else {
        if (m_state == UpdaterMode) {
            setState(TavoBusMaster);
            openSerial();
            m_validFrameTimer.restart();
        }
        const qint64 limit = m_state == TavoBusMaster ? kBusMasterLimitMs
                             : m_state == QXTaskaMode ? kTerminalBoxLimitMs
                                                      : kGpsLoggerLimitMs;
        if (m_validFrameTimer.elapsed() > limit) {
            goNextState();
            openSerial();
            m_validFrameTimer.restart();
        }
    }

    const qint64 elapsed = m_tickTimer.restart();
    if (DeviceManager* manager = getManager(m_state))
        manager->processTick(elapsed, &interval);
    else if (m_state == TavoBusMaster)
        tick(int(qMin<qint64>(elapsed, 30000))); // the registry counts time in 16 bits
    // Modes without a manager only take part in the mode cycle.
    return interval;
}

void SerialPortWrapper::setState(SerialState state)
{
    if (state == m_state)
        return;
    m_state = state;
    m_splitter.reset();
}

void SerialPortWrapper::goNextState()
{
    if (DeviceManager* manager = getManager(m_state))
        manager->reset();
    m_splitter.reset();
    switch (m_state) {
    case TavoBusMaster:
        m_state = QXTaskaMode;
        break;
    case QXTaskaMode:
        m_state = TRAKONMode;
        break;
    case TRAKONMode:
    case UpdaterMode:
        m_state = TavoBusMaster;
        break;
    }
    qCDebug(lcDevice) << "Serial state:" << int(m_state);
}

void SerialPortWrapper::reportPortFailure(const QString& text)
{
    m_parameters->setErrorString(text);
    emit portOpenedStatus(m_port->isOpen());
    emit error();
}

void SerialPortWrapper::portClosed()
{
    m_devices->disconnectLineDevices();
    if (m_activeDeviceId != 0)
        dropActiveDevice(tr("TAVO Bus: Device disconnected"));
    if (m_trakonMode && m_trakonImporter && m_trakonManager == m_trakonImporter)
        m_trakonImporter->portLost();
    // A transfer cut off never reports its end itself.
    setPercentageLoaded(100);
}

bool SerialPortWrapper::deviceGone(QSerialPort::SerialPortError portError) const
{
    // A USB adapter pulled out fails with a resource error, and its device node goes (a
    // terminal that hung up fails with whatever error number the read left behind).
    return portError == QSerialPort::ResourceError || portError == QSerialPort::DeviceNotFoundError
           || !QFileInfo::exists(systemLocation(m_parameters->portName()));
}

void SerialPortWrapper::openSerial()
{
    if (!m_port->isOpen() && !m_port->open(QIODevice::ReadWrite)) {
        // The name as it was given: the port itself keeps only its last path element.
        const QString port = m_parameters->portName();
        reportPortFailure(deviceGone(m_port->error())
                              ? tr("Unable to open serial port %1.\nThe device or the USB adapter is not connected.\n"
                                   "Error: %2")
                                    .arg(port, m_port->errorString())
                              : tr("Unable to open serial port %1.\nError: %2").arg(port, m_port->errorString()));
        return;
    }

    qint32 speed = 38400;
    switch (m_state) {
    case TavoBusMaster:
        m_devices->reset(false);
        speed = 125000;
        break;
    case QXTaskaMode:
        speed = 250000;
        break;
    case TRAKONMode:
    case UpdaterMode:
        speed = 38400;
        break;
    }

    bool ok = true;
    if (ok && m_port->baudRate() != speed)
        ok = m_port->setBaudRate(speed);
    if (ok && m_port->stopBits() != QSerialPort::OneStop)
        ok = m_port->setStopBits(QSerialPort::OneStop);
    if (ok && m_port->dataBits() != QSerialPort::Data8)
        ok = m_port->setDataBits(QSerialPort::Data8);
    if (ok && m_port->parity() != QSerialPort::NoParity)
        ok = m_port->setParity(QSerialPort::NoParity);
    if (ok && m_port->flowControl() != QSerialPort::NoFlowControl)
        ok = m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (ok && m_port->isBreakEnabled())
        ok = m_port->setBreakEnabled(false);
    if (!ok) {
        reportPortFailure(tr("Unable to set serial port parameters!\nError: %1").arg(m_port->errorString()));
        return;
    }
    m_port->setTextModeEnabled(false);
}

void SerialPortWrapper::setSerialPort(QString name)
{
    assertWorkerThread();
    if (m_port->isOpen())
        m_port->close();
    m_port->setPortName(name);
    m_parameters->setPortName(name);
    if (!name.isEmpty()) {
        qCInfo(lcDevice).noquote() << "Set Port:" << name;
        openSerial();
    }
    emit portOpenedStatus(m_port->isOpen());
}

void SerialPortWrapper::resetDevices(bool clearDevices)
{
    assertWorkerThread();
    m_devices->reset(clearDevices);
}

void SerialPortWrapper::setPercentageLoaded(int percents)
{
    assertWorkerThread();
    if (percents == m_percentage)
        return;
    m_percentage = percents;
    emit percentageChanged(percents);
}

void SerialPortWrapper::setUpdateMode(bool enabled)
{
    assertWorkerThread();
    m_updateMode = enabled;
    if (m_updater)
        m_updater->reset();
}

void SerialPortWrapper::setQXTMode(bool enabled)
{
    assertWorkerThread();
    m_qxtMode = enabled;
    if (m_qxtManager)
        m_qxtManager->reset();
}

void SerialPortWrapper::setTRAKONMode(bool enabled)
{
    assertWorkerThread();
    m_trakonMode = enabled;
    if (m_trakonManager)
        m_trakonManager->reset();
}

void SerialPortWrapper::detectJoysticks()
{
    assertWorkerThread();
    emit detectedJoysticks(m_joystick->scan());
}

QString SerialPortWrapper::currentPortName() const
{
    return m_parameters->portName();
}

bool SerialPortWrapper::portExists(const QString& name) const
{
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports) {
        if (info.portName() == name || info.systemLocation() == name)
            return true;
    }
    return false;
}

QString SerialPortWrapper::joystickGuid() const
{
    return m_joystick->selectedGuid();
}

void SerialPortWrapper::setJoystick(QString guid)
{
    assertWorkerThread();
    m_joystick->setJoystick(guid);
}

void SerialPortWrapper::handleError(QSerialPort::SerialPortError portError)
{
    if (!m_port->isOpen() || portError == QSerialPort::NoError)
        return;
    // The GPS logger's link waits for its answers with time-outs of its own: a logger
    // that is not plugged in yet must not cost the port.
    if (portError == QSerialPort::TimeoutError && m_state == TRAKONMode)
        return;
    if (portError == QSerialPort::TimeoutError && m_timeoutErrors < kMaxTimeoutErrors) {
        ++m_timeoutErrors;
        qCDebug(lcDevice).noquote() << "Error" << m_timeoutErrors
                                    << QMetaEnum::fromType<QSerialPort::SerialPortError>().valueToKey(portError)
                                    << m_port->errorString();
        m_splitter.reset();
        if (m_state == UpdaterMode && m_timeoutErrors % 10 == 0) {
            // The updater lives with a quiet line: it never loses the port to time-outs.
            m_timeoutErrors = 0;
            if (m_updater)
                m_updater->handleError();
        }
        return;
    }
    m_timeoutErrors = 0;
    // The system's text alone says little of a pulled adapter, and differs from one pull
    // to the next: say what happened, and the system's text after it.
    m_parameters->setErrorString(
        deviceGone(portError)
            ? tr("<b>Serial port error:</b><br>The device or the USB adapter was disconnected.<br>(%1)")
                  .arg(m_port->errorString())
            : tr("<b>Serial port error:</b><br>%1").arg(m_port->errorString()));
    m_port->close();
    emit portOpenedStatus(m_port->isOpen());
    emit error();
}
