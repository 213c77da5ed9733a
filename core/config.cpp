#include "config.h"

#include "database.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QtDebug>

Config* Config::s_instance = nullptr;

Config::Config(QObject* parent)
    : QObject(parent)
{
    m_db = new DatabaseManager(this);
}

Config* Config::getInstance()
{
    if (!s_instance) {
        s_instance = new Config(QCoreApplication::instance());
        // Nothing may reach a destroyed singleton through the stale pointer.
        QObject::connect(s_instance, &QObject::destroyed, [] { s_instance = nullptr; });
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
    const bool opened = config->m_db->openDB(path);
    const bool initialized = config->m_db->initializeDB();
    config->m_databaseReady = opened && initialized;
    return config->m_databaseReady;
}

QString Config::configLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}
