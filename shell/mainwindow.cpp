#include "mainwindow.h"

#include "serialworkerrelay.h"
#include "ui_mainwindow.h"

#include "config.h"
#include "database.h"
#include "devicesettings.h"
#include "modeltablemodel.h"
#include "serialcombobox.h"
#include "serialparameters.h"
#include "serialportwrapper.h"
#include "serialworkerhooks.h"
#include "shelllog.h"
#include "widgetcontainer.h"
#include "widgetmanager.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui_MainWindow)
{
    // 2. The data folder; created on the very first run.
    if (!checkDataFolder())
        return;

    // 3. Form.
    ui->setupUi(this);
    setAcceptDrops(true);
    setActionIcons();

    // 4. Status bar.
    buildStatusBar();

    // 5.-6. Window bus and central workspace.
    m_manager = new WidgetManager(&m_telemetry, this);
    WidgetContainer::Manager = m_manager;
    m_container = new WidgetContainer(this);
    setCentralWidget(m_container); // replaces the form's empty placeholder

    // 7. Tool bars and menus.
    buildToolbar();
    buildMenus();

    // 8.-9. Serial worker.
    connectSerialWorker();

    // 10. Program database.
    if (!Config::initializeDb()) {
        QMessageBox::warning(this, tr("Error"), tr("<b>Error loading database</b><br><br>Exiting..."),
                             QMessageBox::Ok);
        return;
    }
    // The telemetry model reads and adds sensor display defaults in the database.
    m_telemetry.setSensorDefaults(Config::db()->sensorDefaults());

    // 11. Window geometry and tool-bar state, when the settings were read.
    Config* config = Config::getInstance();
    if (config->isSettingsLoaded()) {
        restoreGeometry(percentDecode(config->windowGeometry));
        restoreState(percentDecode(config->windowState), 0);
    }

    // 12. Telemetry model and window bus.
    connectTelemetry();

    // 13. The serial worker detects the bus devices again.
    resetSensors();

    connectDatabase();

    // 14. Layout: the stored model's, else the one of the last session.
    if (config->modelId != 0) {
        if (ModelTableModel* models = Config::db()->getModelsModel())
            models->setCurrentID(quint32(config->modelId));
        loadModel(config->modelId);
    } else {
        loadWindowState();
    }

    // 15.-16. Update checks; the automatic one is silent.
    connectUpdateChecker();
    if (config->autoUpdate)
        QTimer::singleShot(5000, Qt::CoarseTimer, this, [this] { m_updateChecker.checkForUpdates(true); });

    // 17. Testing builds.
    if (config->checkDev)
        statusBar()->showMessage(
            tr("Checking for testing builds is enabled! Start with \"-disabletest\" parameter to disable."));

    m_initialised = true;
}

MainWindow::~MainWindow()
{
    // Containers that outlive the bus (in the deletion below) must not reach it.
    if (WidgetContainer::Manager == m_manager)
        WidgetContainer::Manager = nullptr;
    delete ui;
    // The workspace windows go before the telemetry model they read.
    const QList<QMainWindow*> windows = findChildren<QMainWindow*>(QStringLiteral("DataWindow"));
    qDeleteAll(windows);
    delete m_container;
}

bool MainWindow::checkDataFolder()
{
    const QString location = Config::configLocation();
    QDir folder(location);
    if (folder.exists()) {
        if (!folder.exists(QStringLiteral("Export")))
            folder.mkdir(QStringLiteral("Export"));
        return true;
    }
    if (location.isEmpty() || !QDir().mkpath(location)) {
        QMessageBox::warning(this, tr("Error"), tr("Error creating user data"), QMessageBox::Ok);
        return false;
    }
    m_firstRun = true;
    return true;
}

void MainWindow::buildStatusBar()
{
    m_portIcon = new QLabel(this);
    m_portIcon->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setRange(0, 100);
    m_progressBar->setTextVisible(false);
    m_progressBar->setAlignment(Qt::AlignRight);
    m_progressBar->setMinimumWidth(200);
    m_progressBar->setMaximumWidth(200);
    m_progressBar->hide();
    m_portBox = new SerialComboBox(serialWorker(), this);
    statusBar()->addPermanentWidget(m_progressBar);
    statusBar()->addPermanentWidget(m_portBox);
    statusBar()->addPermanentWidget(m_portIcon);
    m_portOpenPicture = QPixmap(QStringLiteral(":/Icons/Program/Resources/nm_adhoc.png"));
    m_portClosedPicture = QPixmap(QStringLiteral(":/Icons/Program/Resources/nm_no_connection.png"));
}

void MainWindow::connectSerialWorker()
{
    // Device definition texts follow the program's language.
    DeviceSettings::setProgramLanguage(Config::getLanguage());
    SerialPortWrapper* worker = serialWorker();
    if (!worker) {
        serialStatusChanged(false);
        return;
    }
    // The worker lives in its own thread: its signals arrive through its relay, queued.
    SerialWorkerRelay* relay = SerialWorkerRelay::of(worker);
    connect(relay, &SerialWorkerRelay::telemetryReceived, this, &MainWindow::readResponse);
    connect(relay, &SerialWorkerRelay::deviceAdded, m_manager, &WidgetManager::deviceAdded);
    connect(relay, &SerialWorkerRelay::error, this, &MainWindow::serialErrorHandler);
    connect(relay, &SerialWorkerRelay::portOpenedStatus, this, &MainWindow::serialStatusChanged);
    connect(relay, &SerialWorkerRelay::percentageChanged, this, &MainWindow::serialPercentageChanged);
    connect(relay, &SerialWorkerRelay::deviceAdded, this, &MainWindow::updateDevices);
    // Records downloaded by the terminal box's and the GPS logger's managers.
    connect(relay, &SerialWorkerRelay::QXTaskaLogItemsLoaded, this, &MainWindow::LogItemsLoaded);
    connect(relay, &SerialWorkerRelay::TRAKONRecordsLoaded, this, &MainWindow::LogItemsLoaded);
    serialStatusChanged(worker->parameters()->isOpen());
}

void MainWindow::connectTelemetry()
{
    TelemetryData* model = &m_telemetry;
    connect(model, &TelemetryData::sensorsChanged, m_manager, &WidgetManager::sensorsChanged);
    connect(model, &TelemetryData::valueAdded, m_manager, &WidgetManager::valueAdded);
    connect(model, &TelemetryData::statusChanged, this, &MainWindow::setStatusMessage);
    connect(model, &TelemetryData::logFileLoaded, m_manager, &WidgetManager::logFileLoaded);
    connect(model, &TelemetryData::packageCleared, this, &MainWindow::telemetryCleared);
    connect(m_manager, &WidgetManager::resetSensorsRequest, this, &MainWindow::resetSensors);
    connect(m_manager, &WidgetManager::activateDeviceRequest, this, &MainWindow::activateDevice);
    connect(m_manager, &WidgetManager::GPSExportRequested, this, &MainWindow::exportGPS);
    connect(m_manager, &WidgetManager::clearSensorsRequest, model, &TelemetryData::clearSensors);
    connect(m_manager, &WidgetManager::setLogStatusRequest, model, &TelemetryData::setLogging);
    connect(m_manager, &WidgetManager::setLoggingStoppedRequest, model, &TelemetryData::stopLogging);
    connect(m_manager, &WidgetManager::changeUnitRequest, model, &TelemetryData::setUnit);
    connect(m_manager, &WidgetManager::removeTelemetryBeforeTimestampRequest, model,
            &TelemetryData::removeDataBeforeTimestamp);
    connect(m_manager, &WidgetManager::removeTelemetryAfterTimestampRequest, model,
            &TelemetryData::removeDataAfterTimestamp);
}

void MainWindow::show()
{
    QWidget::show();
    if (Config::getInstance()->isSettingsLoaded())
        return;
    if (!m_firstRun)
        QMessageBox::warning(this, tr("Error"), tr("<b>Configuration not loaded</b><br><br>Reinitializing..."));
    loadDefaultLayout();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_initialised) {
        checkSaveModel();
        if (saveWindowState() != ERR_OK)
            closeFailure(tr("Unable to save application data"));
        Config* config = Config::getInstance();
        config->windowGeometry = percentEncode(saveGeometry());
        config->windowState = percentEncode(saveState(0));
        if (config->save() != 0)
            closeFailure(tr("Unable to save configuration"));
    }
    m_closed = true;
    QWidget::closeEvent(event);
}

void MainWindow::closeFailure(const QString& text)
{
    if (m_sessionEnding)
        qCWarning(lcShell).noquote() << text;
    else
        QMessageBox::warning(this, tr("Error while closing"), text);
}

void MainWindow::endSession()
{
    if (m_closed)
        return;
    m_sessionEnding = true;
    close();
}

void MainWindow::readResponse(QByteArray a)
{
    // Without the database the frames are decoded all the same, with no sensor defaults.
    if (!Config::isDatabaseReady())
        qCritical("Database not initialized!");
    m_telemetry.parseTavoTelemetry(a);
}

void MainWindow::setStatusMessage(QString str)
{
    statusBar()->showMessage(str, kStatusTimeoutMs);
}

void MainWindow::on_actionExit_triggered()
{
    close();
}

void MainWindow::enableAction(QAction* action, bool enabled)
{
    action->setEnabled(enabled && !m_unavailable.contains(action));
}

QByteArray MainWindow::percentEncode(const QByteArray& data)
{
    // Qt's form leaves exactly ASCII letters, digits and "-._~" and writes upper case.
    return data.toPercentEncoding();
}

QByteArray MainWindow::percentDecode(const QByteArray& text)
{
    return QByteArray::fromPercentEncoding(text);
}
