#ifndef CONFIG_H
#define CONFIG_H

#include <QObject>
#include <QString>

class DatabaseManager;

// The settings singleton: owns, for the whole run, the objects everything else shares.
// Created on the GUI thread by the first getInstance() call, as a child of the
// application object.
class Config : public QObject
{
    Q_OBJECT

public:
    static Config* getInstance();

    // The program database; writes "Database not initialized!" when it is not ready yet.
    static DatabaseManager* db();
    static bool isDatabaseReady();
    // Opens and initialises "data.sqlite" in the data folder once; returns the ready flag.
    static bool initializeDb();
    // The per-user data folder.
    static QString configLocation();

private:
    explicit Config(QObject* parent);

    static Config* s_instance;

    DatabaseManager* m_db = nullptr;
    bool m_databaseReady = false;
};

#endif // CONFIG_H
