/*
 * Creates and tears down the settings singleton and the objects it owns for the run. The
 * constructor builds the serial thread, the worker from the installed hooks when there are any,
 * the database manager and the network manager, then moves the worker into the thread and starts
 * it. getInstance() builds the one instance lazily under the application object and loads the file
 * once. initializeDb() sets the ready flag that db() checks, and the static setters that reach the
 * worker pass their calls to queueCall.
 */
#include "config.h"

#include "database.h"
#include "handover.h"
#include "queuedcall.h"
#include "serialworkerinterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QThread>
#include <QtDebug>

namespace {

// A function-local static, so hooks installed before any Config exists are kept, and the storage
// is built on first use whatever the order of static initialisation.
Config::SerialWorkerHooks& workerHooks()
{
    static Config::SerialWorkerHooks hooks;
    return hooks;
}

// Bounds of the shutdown wait: 30 s for the thread to quit, then 1 s more after terminating it.
constexpr unsigned long kThreadQuitWaitMs = 30000;
constexpr unsigned long kThreadTerminateWaitMs = 1000;

} // namespace

Config* Config::s_instance = nullptr;

void Config::setSerialWorkerHooks(const SerialWorkerHooks& hooks)
{
    workerHooks() = hooks;
}

Config::Config(QObject* parent)
    : QObject(parent)
{
    // 1. Settings file path.
    m_settingsPath = QDir::toNativeSeparators(configLocation() + QStringLiteral("/config.jsn"));

    // 2. The objects shared for the whole run.
    m_serialThread = new QThread(this);
    HandOver::markThread(m_serialThread);
    m_serialThread->setObjectName(QStringLiteral("Serial worker"));
    // Without a create hook the worker stays null; the thread is still created and started, with
    // nothing in it.
    if (workerHooks().create)
        m_serialWorker = workerHooks().create(this);
    m_db = new DatabaseManager(this);
    m_network = new QNetworkAccessManager(this);

    // 3. Defaults that depend on the data folder (the rest are member initialisers).
    exportDir = configLocation() + QDir::separator() + QStringLiteral("Export");

    // 4. From here on the serial worker ticks in its own thread.
    if (m_serialWorker) {
        // Moved before the thread starts, so start() runs in the worker thread; the worker has no
        // parent, so the finished-to-deleteLater connection is what deletes it.
        m_serialWorker->moveToThread(m_serialThread);
        connect(m_serialThread, &QThread::started, m_serialWorker, &SerialWorkerInterface::start);
        connect(m_serialThread, &QThread::finished, m_serialWorker, &QObject::deleteLater);
    }
    m_serialThread->start(QThread::HighPriority);
}

Config::~Config()
{
    // A device exchange that blocks the worker gives up when its thread is asked to stop,
    // so that the program does not wait for a long card read or firmware update to end.
    m_serialThread->requestInterruption();
    HandOver::quit(m_serialThread);
    if (!m_serialThread->wait(kThreadQuitWaitMs)) {
        qCritical("Terminating serial thread by force!!!");
        m_serialThread->terminate();
        if (!m_serialThread->wait(kThreadTerminateWaitMs))
            qCritical("Serial thread still running!!!");
    }
    HandOver::acquire(m_serialThread);
    // Only the registered instance clears the pointer, so a later getInstance() builds a fresh
    // one.
    if (s_instance == this)
        s_instance = nullptr;
}

Config* Config::getInstance()
{
    if (!s_instance) {
        // The result of load() is not checked: a missing or unusable file leaves the defaults in
        // place.
        s_instance = new Config(QCoreApplication::instance());
        s_instance->load();
    }
    return s_instance;
}

DatabaseManager* Config::db()
{
    Config* config = getInstance();
    if (!config->m_databaseReady)
        qCritical("Database not initialized!");
    return config->m_db;
}

bool Config::isDatabaseReady()
{
    return getInstance()->m_databaseReady;
}

bool Config::initializeDb()
{
    Config* config = getInstance();
    if (config->m_databaseReady)
        return true;
    const QString path = QDir::toNativeSeparators(configLocation() + QStringLiteral("/data.sqlite"));
    // Both steps run even when opening fails (initializeDB() returns false on a closed database);
    // the flag is set only when both succeed, so a failed attempt can be retried.
    const bool opened = config->m_db->openDB(path);
    const bool initialized = config->m_db->initializeDB();
    config->m_databaseReady = opened && initialized;
    return config->m_databaseReady;
}

QString Config::configLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString Config::serialPortName() const
{
    return m_serialWorker ? m_serialWorker->currentPortName() : QString();
}

bool Config::portExists(const QString& name) const
{
    return m_serialWorker && m_serialWorker->portExists(name);
}

void Config::setLastDir(const QString& path)
{
    const QFileInfo info(path);
    // A file path gives its folder: a file at /a/b/log.txt gives /a/b.
    getInstance()->lastDir = info.isDir() ? path : info.absolutePath();
}

void Config::setPngExportProperties(const QString& path, int width, int height)
{
    Config* config = getInstance();
    config->pngExportPath = path;
    config->pngExportWidth = width;
    config->pngExportHeight = height;
}

void Config::setJoystick(const QString& guid)
{
    Config* config = getInstance();
    // load() calls this with an empty GUID when the key is missing; against the empty default
    // nothing is sent to the worker.
    if (guid == config->joystickGuid)
        return;
    config->joystickGuid = guid;
    queueCall(config->m_serialWorker, &SerialWorkerInterface::setJoystick, guid);
}

void Config::detectJoysticks()
{
    queueCall(getInstance()->m_serialWorker, &SerialWorkerInterface::detectJoysticks);
}

int Config::setSerialPort(const QString& name)
{
    queueCall(getInstance()->m_serialWorker, &SerialWorkerInterface::setSerialPort, name);
    return 0;
}
