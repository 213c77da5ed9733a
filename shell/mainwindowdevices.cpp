// The serial port and the connected devices in the main window.

#include "mainwindow.h"

#include "ui_mainwindow.h"

#include "config.h"
#include "queuedcall.h"
#include "shellregistry.h"
#include "telemetryvar.h"
#include "widgetmanager.h"
#include "serialparameters.h"
#include "serialportwrapper.h"
#include "serialworkerhooks.h"
#include "serialworkerrelay.h"
#include "shelllog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QVariant>
#include <QtDebug>

// Only devices in the Connected state count. A connected transmitter is kept for the wizard action
// to read back later in on_actionTransmitter_Wizard_triggered.
void MainWindow::updateDevices(Vector<Device> devices)
{
    bool terminalBox = false;
    bool transmitter = false;
    Device kept;
    for (int i = 0; i < int(devices.count()); ++i) {
        const Device& device = devices[i];
        if (device.state != Connected)
            continue;
        if (device.devType == TerminalBox) {
            terminalBox = true;
        } else if (device.devType == Transmitter) {
            transmitter = true;
            kept = device; // the last active transmitter in list order
        }
    }
    // enableAction still keeps an action disabled when its feature is in m_unavailable, whatever
    // the device list says.
    enableAction(ui->actionQUIBEX_taska, terminalBox);
    enableAction(ui->actionTransmitter_Wizard, transmitter);
    // With no transmitter, an empty QVariant replaces the one stored before, so a transmitter that
    // has gone is not offered again.
    ui->actionTransmitter_Wizard->setProperty("defaultTransmitter",
                                              transmitter ? QVariant::fromValue(kept) : QVariant());
}

void MainWindow::serialErrorHandler()
{
    SerialPortWrapper* worker = serialWorker();
    // With no worker the text is empty, and the box below still appears.
    const QString text = worker ? worker->parameters()->errorString() : QString();
    const SerialWorkerRelay* relay = SerialWorkerRelay::of(worker);
    if (m_serialErrorBoxOpen || (relay && relay->portErrorsClaimed())) {
        // One box at a time: later errors while it is open, and those an open device
        // window shows itself, are only noted.
        const QString plain = QTextDocumentFragment::fromHtml(text).toPlainText();
        qCDebug(lcShell).noquote() << "Serial port error:" << plain;
        setStatusMessage(plain);
        return;
    }

    // The flag is set before exec() because the box runs a nested event loop, and errors that
    // arrive meanwhile reenter this handler; they must take the early path above.
    m_serialErrorBoxOpen = true;
    QMessageBox box(QMessageBox::Critical, tr("Critical Error"), text, QMessageBox::Close);
    QPushButton* reconnect = box.addButton(tr("Reconnect"), QMessageBox::ActionRole);
    box.exec();
    m_serialErrorBoxOpen = false;
    // Reconnect stores the worker's current port name in the settings. Close, or any other way out
    // of the box, stores an empty name.
    if (box.clickedButton() == reconnect)
        Config::setSerialPort(worker ? worker->parameters()->portName() : QString());
    else
        Config::setSerialPort(QString());
}

void MainWindow::serialStatusChanged(bool opened)
{
    m_portIcon->setPixmap(opened ? m_portOpenPicture : m_portClosedPicture);
    m_portIcon->setToolTip(opened ? tr("Serial port connected") : tr("Serial port closed"));
    // The GPS logger import is offered only while the port is open.
    enableAction(ui->actionTRAKON_Import, opened);
}

void MainWindow::serialPercentageChanged(int value)
{
    m_progressBar->setValue(value);
    // The bar shows while the value is below 100. For example, 40 shows it at 40 %, and 100 hides
    // it.
    m_progressBar->setVisible(value < 100);
}

void MainWindow::resetSensors()
{
    // The worker lives in its own thread, so the reset is queued to it (argument true) rather than
    // called directly.
    queueCall(serialWorker(), &SerialPortWrapper::resetDevices, true);
}

void MainWindow::on_actionTransmitter_Wizard_triggered()
{
    QObject* action = sender();
    // sender() is null when this is called directly instead of from the action's signal; nothing
    // happens then.
    if (!action)
        return;
    const QVariant value = action->property("defaultTransmitter");
    if (!value.canConvert<Device>())
        return;
    const Device device = value.value<Device>();
    // The stored Device is a copy from the last updateDevices, so its state and type are checked
    // again before use.
    if (device.state == Connected && device.devType == Transmitter)
        activateDevice(device, 0);
}

void MainWindow::on_actionQUIBEX_taska_triggered()
{
    // Each tool opener is an optional registry entry; when none is registered, the action does
    // nothing.
    if (const ShellRegistry::ToolDialog& open = ShellRegistry::instance().devices.terminalBox)
        open(serialWorker(), this);
}

void MainWindow::on_actionTRAKON_Import_triggered()
{
    if (const ShellRegistry::ToolDialog& open = ShellRegistry::instance().devices.gpsLogger)
        open(serialWorker(), this);
}

void MainWindow::on_actionDevice_Updater_triggered()
{
    if (const ShellRegistry::ToolDialog& open = ShellRegistry::instance().devices.firmwareUpdater)
        open(serialWorker(), this);
}

void MainWindow::activateDevice(Device device, int code)
{
    const ShellRegistry::DeviceOpeners& openers = ShellRegistry::instance().devices;
    switch (device.devType) {
    case BusDevice: {
        const ShellRegistry::BusWindowOpener& open =
            code == 1 ? openers.busParameterTable : openers.busConfiguration;
        if (!open)
            return;
        const ShellRegistry::BusWindow opened = open(device, serialWorker(), this);
        if (!opened.window)
            return;
        // The configuration window shows the telemetry model's status texts.
        if (code != 1 && opened.showStatus)
            connect(&m_telemetry, &TelemetryData::statusChanged, opened.window, opened.showStatus);
        opened.window->show();
        break;
    }
    case TerminalBox:
        on_actionQUIBEX_taska_triggered();
        break;
    case Transmitter:
        // Only one wizard is kept. The QPointer turns null once the wizard is destroyed, so a new
        // one is built on the next call. While one exists, it is reused and this device is not
        // passed to it.
        if (!m_transmitterWizard && openers.transmitterWizard)
            m_transmitterWizard = openers.transmitterWizard(device, this);
        if (!m_transmitterWizard)
            return;
        // Over another modal window the wizard waits until it is activated again.
        if (QApplication::activeModalWidget())
            return;
        m_transmitterWizard->show();
        break;
    case GpsLogger:
        on_actionTRAKON_Import_triggered();
        break;
    }
}

void MainWindow::LogItemsLoaded(int result, QVector<TelemetryDataPackage> logs)
{
    // A failed download (result not 0) or an empty one is ignored.
    if (result != 0 || logs.isEmpty())
        return;
    if (logs.size() == 1) {
        // A single log replaces the telemetry package directly, without being stored.
        m_telemetry.setDataPackage(logs.first());
        return;
    }
    const ShellRegistry::LogStore& store = ShellRegistry::instance().logs;
    if (store.storeLogs) {
        store.storeLogs(logs, this, [this](int modelId, int logId) {
            // The switch is posted to the event loop so that it runs after storeLogs' callback has
            // returned, not inside it.
            QTimer::singleShot(0, this, [this, modelId, logId] { activateModelLogfile(modelId, logId); });
        });
        return;
    }
    // Without the log storing dialog: say so rather than drop the records silently.
    QMessageBox::warning(this, tr("Error"),
                         tr("<b>%n logs were downloaded.</b><br><br>"
                            "Storing several logs at once is not available in this version; "
                            "download the logs one at a time.",
                            nullptr, int(logs.size())));
}

void MainWindow::exportGPS()
{
    const ShellRegistry::TrackExport& trackExport = ShellRegistry::instance().trackExport;
    if (!trackExport.chooseParameters || !trackExport.writeTrack) {
        qCDebug(lcShell) << "GPS track export is not available";
        return;
    }
    // The three entries are used in order as latitude, longitude and altitude.
    TelemetrySimplePair chosen[3] = {};
    if (!trackExport.chooseParameters(m_manager, this, chosen))
        return;

    Config* config = Config::getInstance();
    const QString path = QFileDialog::getSaveFileName(this, tr("Save as KML file"),
                                                      QDir(config->lastDir).absolutePath(),
                                                      tr("KML files (*.kml);;All files(*.*)"));
    // A cancelled file dialog leaves lastDir as it was.
    if (path.isEmpty())
        return;
    config->lastDir = QFileInfo(path).absolutePath();

    const TelemetryDataPackage* package = m_manager->getTelemetry()->getPackage();
    const TelemetryVar* latitude = package->getConstParamById(chosen[0]);
    const TelemetryVar* longitude = package->getConstParamById(chosen[1]);
    const TelemetryVar* altitude = package->getConstParamById(chosen[2]);
    // A null result means that one of the chosen pairs names no parameter in the package.
    if (!latitude || !longitude || !altitude) {
        QMessageBox::critical(this, tr("Sensor Error"),
                              tr("<b>Unable to export KML file:</b><ul><li>Sensor doesn't exist</li></ul>"));
        return;
    }
    // A track needs a first and a last point, and latitudes for them.
    if (longitude->count() == 0 || latitude->count() == 0) {
        QMessageBox::critical(this, tr("Sensor Error"),
                              tr("<b>Unable to export KML file:</b><ul><li>Sensor has no samples</li></ul>"));
        return;
    }
    // From the first longitude sample to the last.
    if (!trackExport.writeTrack(path, latitude, longitude, altitude, 0, longitude->count()))
        QMessageBox::critical(this, tr("KML Export Error"),
                              tr("<b>Unable to export KML file:</b><ul><li>%1</li></ul>").arg(path.toHtmlEscaped()));
}
