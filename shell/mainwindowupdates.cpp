// Program updates in the main window: the checks, the offers they lead to and the start
// of the installer's maintenance tool.

#include "mainwindow.h"

#include "config.h"
#include "serialportwrapper.h"
#include "serialworkerhooks.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QProcess>

void MainWindow::connectUpdateChecker()
{
    // The checker's worker reports from its own thread: queued.
    connect(&m_updateChecker, &UpdateChecker::kadrelUpdateDetected, this, &MainWindow::onUpdateDetected);
    connect(&m_updateChecker, &UpdateChecker::devicesUpdateDetected, this, &MainWindow::onUpdateDevicesDetected);
    connect(&m_updateChecker, &UpdateChecker::downloadDeviceStatus, this, &MainWindow::onDownloadDeviceStatus);
    connect(&m_updateChecker, &UpdateChecker::updateNotFound, this, &MainWindow::onUpdateNotFound);
    connect(&m_updateChecker, &UpdateChecker::noUpdateServer, this, &MainWindow::onNoUpdateServer);
    // A new firmware database: the serial worker's updater must not go on offering the
    // list of the old one for the next sensor.
    if (SerialPortWrapper* worker = serialWorker())
        connect(&m_updateChecker, &UpdateChecker::deviceDefinitionReplaced, worker,
                &SerialPortWrapper::UpdaterDatabaseReplaced);
}

void MainWindow::on_actionCheck_for_updates_triggered()
{
    m_updateChecker.checkForUpdates(false);
}

void MainWindow::onUpdateDetected(QString versionFound, bool isDevBuild)
{
    // The version comes from the server: shown as text, never as markup.
    const QString version = versionFound.toHtmlEscaped();
    const QString text =
        isDevBuild ? tr("New <i>testing</i> version of ZEVI Kadrel is available: <b>%1</b>.<br><br>Close the "
                        "program and download the update?")
                         .arg(version)
                   : tr("New version of ZEVI Kadrel is available: <b>%1</b>.<br><br>Close the program and download "
                        "the update?")
                         .arg(version);
    if (QMessageBox::question(this, tr("ZEVI Kadrel Update"), text, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::NoButton)
        != QMessageBox::Yes)
        return;

    QStringList arguments{QStringLiteral("--updater")};
    if (isDevBuild) {
        // The folder that holds the testing feed.
        const QString feed = UpdateChecker::getKadrelDevUpdateUrl();
        arguments << QStringLiteral("--addTempRepository") << feed.left(feed.lastIndexOf(QLatin1Char('/')));
    }
    if (QProcess::startDetached(QStringLiteral("./maintenancetool"), arguments,
                                QCoreApplication::applicationDirPath())) {
        close();
        return;
    }
    QMessageBox::critical(this, tr("Error"), tr("Unable to start the updater, please update manually."));
}

void MainWindow::onUpdateDevicesDetected(DeviceDefinitionInfo updateInfo)
{
    const QString text =
        tr("New definition of device updates from <b>%1</b> is available.<br><br>Download the definition?")
            .arg(updateInfo.date.toString(QStringLiteral("yyyy-MM-dd h:m:s")));
    if (QMessageBox::question(this, tr("ZEVI Kadrel Update"), text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        m_updateChecker.downloadDeviceDefinition(updateInfo);
}

void MainWindow::onDownloadDeviceStatus(int value)
{
    if (value < 0)
        QMessageBox::warning(this, tr("ZEVI Kadrel Update"), tr("Error getting device updates"));
    else
        setStatusMessage(tr("Downloading device updates: %1%").arg(value));
}

void MainWindow::onUpdateNotFound(bool successOperation)
{
    const QString items =
        successOperation
            ? QStringLiteral("<ul><li>%1</li><li>%2</li></ul>")
                  .arg(tr("You are using the latest version of ZEVI Kadrel (%1)")
                           .arg(QLatin1String(Config::kProgramVersion)),
                       tr("You have the lastest definition of device updates"))
            : QStringLiteral("<ul><li>%1</li></ul>").arg(tr("Connection error"));
    updateNotAvailable(items);
}

void MainWindow::onNoUpdateServer()
{
    // Not a connection error: this build has no server to ask.
    updateNotAvailable(QStringLiteral("<ul><li>%1</li></ul>").arg(tr("No update server is set.")));
}

void MainWindow::updateNotAvailable(const QString& items)
{
    QMessageBox::information(this, tr("ZEVI Kadrel Update"), tr("<b>Update not available:</b> %1").arg(items));
}
