/*
 * Static helpers that the bus device windows call with their own widget and settings. The file
 * dialogs start in the configured export folder and store the chosen folder back, while the
 * settings object does the reading and writing. After an import, pendingWrites picks the values to
 * send. storeReceived takes worker reports into the held definitions by address. closeOnError runs
 * a modal box, so it guards both the window and the box against deletion while the box is open.
 */
#include "tavobuswindowcommon.h"

#include "config.h"
#include "queuedcall.h"
#include "serialparameters.h"
#include "serialportwrapper.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace {

// Shared by the export and the import dialog.
const QString kFileFilter = QStringLiteral("JSON files (*.jsn);;All files(*.*)");

} // namespace

void TavoBusWindowCommon::exportSettings(QWidget* parent, DeviceSettings& settings)
{
    Config* config = Config::getInstance();
    const QString path = QFileDialog::getSaveFileName(parent, tr("Open TAVO Bus for export"),
                                                      QDir(config->exportDir).absolutePath(), kFileFilter);
    if (path.isEmpty())
        return;
    // The folder is remembered even when the export below fails.
    config->exportDir = QFileInfo(path).absolutePath();
    // The settings' own name goes into the file; a nonzero result is a failure.
    if (settings.exportDevice(path.toLocal8Bit().constData(), settings.name.c_str()) != 0)
        QMessageBox::critical(
            parent, tr("Error"),
            tr("<b>Unable to export device<br> configuration to a file:</b><ul><li>%1</li></ul>").arg(path));
}

bool TavoBusWindowCommon::importSettings(QWidget* parent, DeviceSettings& settings)
{
    Config* config = Config::getInstance();
    const QString path = QFileDialog::getOpenFileName(parent, tr("Open TAVO Bus exported data"),
                                                      QDir(config->exportDir).absolutePath(), kFileFilter);
    if (path.isEmpty())
        return false;
    config->exportDir = QFileInfo(path).absolutePath();
    if (settings.importDevice(path.toLocal8Bit().constData()) != 0) {
        QMessageBox::critical(
            parent, tr("Error"),
            tr("<b>Unable to import device<br> configuration from a file:</b><ul><li>%1</li></ul>").arg(path));
        return false;
    }
    return true;
}

DevParamVector TavoBusWindowCommon::pendingWrites(const DeviceSettings& settings)
{
    DevParamVector written;
    // Only parameters that are both writable and marked write-pending are taken; the held
    // parameters keep their flags.
    for (uint32_t i = 0; i < settings.params.count(); ++i) {
        const DevParamMap& param = settings.params[i];
        if ((param.flags & ParamWrite) && (param.flags & ParamWritePending)) {
            DevParamMap copy = param;
            // Marked valid so the views treat the copy as a loaded value.
            copy.flags |= ParamValid;
            written << copy;
        }
    }
    return written;
}

void TavoBusWindowCommon::storeReceived(DeviceSettings& settings, const DevParamMap& received)
{
    // Matched by address, not by id: a report for an address the definitions lack is ignored.
    DevParamMap* held = settings.getDeviceParamByAddr(received.addr);
    if (!held)
        return;
    held->paramId = received.paramId;
    held->addr = received.addr;
    held->size = received.size;
    held->value = received.value;
    held->flags = received.flags;
    held->flags2 = received.flags2;
    held->desc = received.desc;
    held->extraText = received.extraText;
}

void TavoBusWindowCommon::noticeOldFirmware(QWidget* parent, const Device& device, const DeviceSettings& settings)
{
    // The majors are compared first, and the minors only when the majors are equal: device 2.05
    // against 2.10 is too old, while 3.00 against 2.10 is not.
    const bool tooOld = device.versionH != settings.requiredMajor ? device.versionH < settings.requiredMajor
                                                                  : device.versionL < settings.requiredMinor;
    if (!tooOld)
        return;
    // The versions print in hex with the minor padded to two digits, so major 0x02 and minor 0x05
    // show as 2.05.
    QMessageBox::information(parent, tr("Device information"),
                             tr("Please update your device <ul><li>%1 Version %2.%3 <i>(Required %4.%5)</i></li></ul>")
                                 .arg(QString::fromLatin1(device.name))
                                 .arg(device.versionH, 0, 16)
                                 .arg(device.versionL, 2, 16, QLatin1Char('0'))
                                 .arg(settings.requiredMajor, 0, 16)
                                 .arg(settings.requiredMinor, 2, 16, QLatin1Char('0')));
}

void TavoBusWindowCommon::closeOnError(QWidget* window, bool& closing, const QString& error,
                                       SerialPortWrapper* worker)
{
    // The flag is set before the box, so errors that arrive while it is open return here.
    if (closing)
        return;
    closing = true;
    QPointer<QWidget> self(window);
    // The worker closed the port before it told the device window.
    const QString port = worker ? worker->parameters()->portName() : QString();
    // A named port that is no longer open means the port itself failed, not only the device; then
    // the box offers Close and Reconnect instead of Ok.
    const bool portFailed = !port.isEmpty() && !worker->parameters()->isOpen();
    // Held by QPointer: the box is parented to the window and goes away with it if the window is
    // deleted during exec.
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Critical, tr("Device error"), error,
                                                portFailed ? QMessageBox::Close : QMessageBox::Ok, window);
    QPushButton* reconnect = portFailed ? box->addButton(tr("Reconnect"), QMessageBox::ActionRole) : nullptr;
    box->exec();
    const bool reconnectChosen = box && reconnect && box->clickedButton() == reconnect;
    delete box.data();
    // The reconnect is queued to the worker with the port name read before the box opened.
    if (reconnectChosen)
        queueCall(worker, &SerialPortWrapper::setSerialPort, port);
    // The window may have been deleted while the box ran its event loop.
    if (self)
        window->close();
}
