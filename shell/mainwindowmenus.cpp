// The main window's menus and the commands that are not about logs, layouts or devices.

#include "mainwindow.h"

#include "ui_mainwindow.h"

#include "shellregistry.h"
#include "dialogconfig.h"
#include "formabout.h"
#include "kadrelwidgetfactory.h"
#include "widgetcontainer.h"
#include "shelllog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QToolBar>
#include <QUrl>
#include <QtDebug>

namespace {

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace

void MainWindow::setActionIcons()
{
    const struct
    {
        QAction* action;
        const char* icon;
    } icons[] = {
        {ui->actionOpen_log_file, "open_folder16x16.png"},
        {ui->actionExport_log_file, "export16x16.png"},
        {ui->actionConfiguration, "config16x16.png"},
        {ui->actionExit, "cancel16x16.png"},
        {ui->actionLoad_layout, "edit_paste16x16.png"},
        {ui->actionSave_layout, "media-floppy.png"},
        {ui->actionExport_layout, "export16x16.png"},
        {ui->actionImport_layout, "import32x32.png"},
        {ui->actionPlay_Pause, "play.png"},
        {ui->actionStop, "stop.png"},
        {ui->actionStartRecord, "play_rec32x32.png"},
        {ui->actionDevice_Updater, "refresh16x16.png"},
        {ui->actionCorvo_EF_Emulator, "favicon.png"},
        {ui->actionAppkiln, "lua-logo-color.png"},
        {ui->actionTransmitter_Wizard, "transmitter32x32.png"},
        {ui->actionQUIBEX_taska, "quibex32x32.png"},
        {ui->actionTRAKON_Import, "gps32x32.png"},
        {ui->actionAbout, "help16x16.png"},
    };
    // Icons are taken only from pictures the program carries.
    for (const auto& entry : icons) {
        const QString path = QStringLiteral(":/Icons/Program/Resources/") + QLatin1String(entry.icon);
        if (QFile::exists(path))
            entry.action->setIcon(QIcon(path));
    }
    const QString favicon = QStringLiteral(":/Icons/Program/Resources/favicon.ico");
    if (QFile::exists(favicon))
        setWindowIcon(QIcon(favicon));
}

void MainWindow::buildMenus()
{
    // Device tools come from libraries that register them before the window is built;
    // the commands of those this build does not have stay disabled.
    QList<QAction*> missing;
    const ShellRegistry::DeviceOpeners& openers = ShellRegistry::instance().devices;
    if (!openers.firmwareUpdater)
        missing << ui->actionDevice_Updater;
    if (!openers.transmitterWizard)
        missing << ui->actionTransmitter_Wizard;
    if (!openers.terminalBox)
        missing << ui->actionQUIBEX_taska;
    if (!openers.gpsLogger)
        missing << ui->actionTRAKON_Import;
    for (QAction* action : missing) {
        m_unavailable.insert(action);
        action->setEnabled(false);
        action->setStatusTip(tr("Not part of this build of the program"));
    }
    // Enabled by the device list once a terminal box or transmitter is connected.
    ui->actionQUIBEX_taska->setEnabled(false);
    ui->actionTransmitter_Wizard->setEnabled(false);

    const QVector<IWidgetCreator*> creators = WidgetFactory::creators();
    for (IWidgetCreator* creator : creators) {
        QAction* action = ui->menuTools->addAction(creator->getIcon(), creator->getLabel());
        action->setShortcut(QKeySequence());
        const QString kind = creator->getExportName();
        connect(action, &QAction::triggered, this, [this, kind] { actionNewWidgetClicked(kind); });
    }
}

void MainWindow::actionNewWidgetClicked(QString widgetName)
{
    auto* window = new QMainWindow(this);
    auto* container = new WidgetContainer(window);
    container->createWidget(widgetName);
    window->setObjectName(QStringLiteral("DataWindow"));
    window->setWindowTitle(tr("ZEVI Kadrel: Data Window"));
    window->resize(640, 480);
    window->setCentralWidget(container);
    window->showNormal();
}

void MainWindow::on_actionConfiguration_triggered()
{
    // Modal by its form; deletes itself when closed. Each use opens another one.
    auto* dialog = new DialogConfig(this);
    dialog->showNormal();
}

void MainWindow::on_actionReset_windows_triggered()
{
    addToolBar(Qt::TopToolBarArea, ui->mainToolBar);
    addToolBar(Qt::TopToolBarArea, m_playbackToolbar);
    ui->mainToolBar->show();
    m_playbackToolbar->show();
}

void MainWindow::openHelpPage(const QString& page, const char* failure)
{
    const QString path = programFolder() + QStringLiteral("/Help/") + page;
    const QUrl url = QUrl::fromLocalFile(path);
    if (QDesktopServices::openUrl(url))
        return;
    // Without a word the menu entry would seem dead: say which page, and whether it is
    // missing or the desktop has nothing to show it with.
    const bool found = QFileInfo(path).isFile();
    qCDebug(lcShell).noquote() << (found ? QStringLiteral("No program could show the help page: ") : QLatin1String(failure))
                                          + url.toString();
    const QString detail = found ? tr("The desktop has no program set up to show the help page %1.").arg(path)
                                 : tr("The help page %1 was not found.").arg(path);
    QMessageBox::warning(this, tr("Error"),
                         tr("<b>Unable to open the help page:</b><ul><li>%1</li></ul>").arg(detail.toHtmlEscaped()));
}

void MainWindow::on_actionHelp_contents_triggered()
{
    openHelpPage(tr("index-en.html"), "Help file not found: ");
}

void MainWindow::on_actionRelease_Notes_triggered()
{
    openHelpPage(tr("changelog-en.html"), "Changelog file not found: ");
}

void MainWindow::startProgram(const QString& name)
{
    // A child of the window: a program still running at exit is ended with it.
    auto* process = new QProcess(this);
    const QString path = programFolder() + QLatin1Char('/') + name;
    // Without a word the menu entry would seem dead: say which file was looked for.
    connect(process, &QProcess::errorOccurred, this, [this, process, path](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        const QString detail = QFileInfo::exists(path)
                                   ? tr("%1 could not be started: %2").arg(path, process->errorString())
                                   : tr("The program file %1 was not found.").arg(path);
        QMessageBox::warning(this, tr("Error"),
                             tr("<b>Unable to start the program:</b><ul><li>%1</li></ul>").arg(detail.toHtmlEscaped()));
    });
    process->start(path, QStringList(), QIODevice::ReadWrite);
}

void MainWindow::on_actionCorvo_EF_Emulator_triggered()
{
    startProgram(QStringLiteral("corvo-sim"));
}

void MainWindow::on_actionAppkiln_triggered()
{
    startProgram(QStringLiteral("Appkiln"));
}

void MainWindow::on_actionAbout_triggered()
{
    FormAbout about(this);
    about.exec();
}
