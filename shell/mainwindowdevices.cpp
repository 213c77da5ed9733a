// The serial port and the connected devices in the main window.

#include "mainwindow.h"

#include "ui_mainwindow.h"

#include "config.h"
#include "serialparameters.h"
#include "serialportwrapper.h"
#include "serialworkerhooks.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QVariant>
#include <QtDebug>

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
    enableAction(ui->actionQUIBEX_taska, terminalBox);
    enableAction(ui->actionTransmitter_Wizard, transmitter);
    ui->actionTransmitter_Wizard->setProperty("defaultTransmitter",
                                              transmitter ? QVariant::fromValue(kept) : QVariant());
}

void MainWindow::serialErrorHandler()
{
    SerialPortWrapper* worker = serialWorker();
    const QString text = worker ? worker->parameters()->errorString() : QString();
    if (m_serialErrorBoxOpen) {
        // One box at a time: later errors while it is open are only noted.
        const QString plain = QTextDocumentFragment::fromHtml(text).toPlainText();
        qDebug().noquote() << "Serial port error:" << plain;
        setStatusMessage(plain);
        return;
    }

    m_serialErrorBoxOpen = true;
    QMessageBox box(QMessageBox::Critical, tr("Critical Error"), text, QMessageBox::Close);
    QPushButton* reconnect = box.addButton(tr("Reconnect"), QMessageBox::ActionRole);
    box.exec();
    m_serialErrorBoxOpen = false;
    if (box.clickedButton() == reconnect)
        Config::setSerialPort(worker ? worker->parameters()->portName() : QString());
    else
        Config::setSerialPort(QString());
}

void MainWindow::serialStatusChanged(bool opened)
{
    m_portIcon->setPixmap(opened ? m_portOpenPicture : m_portClosedPicture);
    m_portIcon->setToolTip(opened ? tr("Serial port connected") : tr("Serial port closed"));
    enableAction(ui->actionTRAKON_Import, opened);
}

void MainWindow::serialPercentageChanged(int value)
{
    m_progressBar->setValue(value);
    m_progressBar->setVisible(value < 100);
}

void MainWindow::resetSensors()
{
    if (SerialPortWrapper* worker = serialWorker())
        QMetaObject::invokeMethod(worker, "resetDevices", Qt::QueuedConnection);
}
