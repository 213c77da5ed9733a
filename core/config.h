#ifndef CONFIG_H
#define CONFIG_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVersionNumber>

#include <functional>

class DatabaseManager;
class QLocale;
class QNetworkAccessManager;
class QStyle;
class QThread;
class SerialWorkerInterface;

// The settings singleton. It holds the user's settings, read from and written to
// "config.jsn" in the per-user data folder, and a few run-time flags; and it owns, for
// the whole run, what everything else shares: the serial worker thread with the serial
// worker, the program database manager and the shared network access manager.
//
// Created on the GUI thread by the first getInstance() call, as a child of the
// application object, before any other thread of the program exists; destroyed with the
// application object. The settings members below are read and written directly by their
// users, on the GUI thread only; the setters exist where a change has a side effect.
// Other threads only read the worker, database and network manager pointers.
class Config : public QObject
{
    Q_OBJECT

public:
    // The program's own version, written as "Version" and compared with update feeds.
    static constexpr const char* kProgramVersion = "1.1.4";
    static constexpr int kThemeCount = 2;

    // How the settings create the serial worker without knowing its class: the device
    // link installs this before the first getInstance(). Without it there is no worker
    // (the settings and everything else still work).
    struct SerialWorkerHooks
    {
        // A new worker without parent; the settings move it into their worker thread.
        // Objects of the GUI thread that must live as long as the worker are made children
        // of `owner` (the settings), which ends the worker's thread before them.
        std::function<SerialWorkerInterface*(QObject* owner)> create;
    };
    static void setSerialWorkerHooks(const SerialWorkerHooks& hooks);

    static Config* getInstance();

    // The program database; writes "Database not initialized!" when it is not ready yet
    // (and returns the manager all the same).
    static DatabaseManager* db();
    static bool isDatabaseReady();
    // Opens and initialises "data.sqlite" in the data folder once; returns the ready flag.
    static bool initializeDb();
    // The per-user data folder (not created here).
    static QString configLocation();

    // The serial worker (null without hooks) and the thread it lives in.
    SerialWorkerInterface* serialWorker() const { return m_serialWorker; }
    QThread* serialThread() const { return m_serialThread; }
    // The worker's current port name; empty without a worker.
    QString serialPortName() const;
    // Shared by downloads made on the GUI thread.
    QNetworkAccessManager* networkManager() const { return m_network; }

    // Full path of "config.jsn".
    QString settingsFile() const { return m_settingsPath; }
    // True once load() read the file as an object.
    bool isSettingsLoaded() const { return m_settingsLoaded; }

    // Reads "config.jsn": 0, or 19 when it is missing or unusable (defaults and theme 0
    // then stay). Called once by getInstance().
    int load();
    // Writes "config.jsn" in one step: 0, or 19 when it could not be written (the old
    // file then stays as it was).
    int save();

    // The folder of the last file dialog: the path itself when it is a folder, else the
    // absolute path of the folder holding the file.
    static void setLastDir(const QString& path);
    static void setPngExportProperties(const QString& path, int width, int height);
    // Stores a changed GUID and tells the serial worker; an equal GUID does nothing.
    static void setJoystick(const QString& guid);
    static void detectJoysticks();
    // Asks the serial worker for that port (empty: none); returns 0.
    static int setSerialPort(const QString& name);

    // Translated theme names, in index order.
    static QStringList availableThemes();
    // Stores the index and applies its style sheet to the whole application; an index of
    // kThemeCount or more does nothing. When the style sheet cannot be read none is set.
    static void setCurrentThemeIndex(unsigned index);
    // ARGB colour text of the current theme, for the QML views.
    static QString getCurrentThemeColor();
    // First two letters of the default locale's name, "cs" given as "cz".
    static QString getLanguage();
    // Language code of the update database for a locale: en, cz, fr or de (default en).
    static QString getUpdatesDBLanguageCode(const QLocale& locale);

    // --- Settings (GUI thread). Keys of "config.jsn" in quotes.
    QVersionNumber fileVersion;        // "Version" as read; nothing acts on it
    QString lastDir;                   // "Opendir"
    QString exportDir;                 // "Exportdir"
    double mapLatitude = 60.0;         // initial map centre, never stored
    double mapLongitude = -11.0;
    int mapZoom = 15;                  // initial map zoom, never stored
    QByteArray windowState;            // "Win-State", percent-encoded
    QByteArray windowGeometry;         // "Win-Size", percent-encoded
    QString joystickGuid;              // "Joy-GUID"; change it through setJoystick
    QString pngExportPath;             // "Bmp-Export-Path"
    int pngExportWidth = 640;          // "Bmp-Export-Width", at least 200
    int pngExportHeight = 480;         // "Bmp-Export-Height", at least 150
    bool autoUpdate = true;            // "AutoUpdate"
    int modelId = 0;                   // "Model-ID"
    QStyle* baseStyle = nullptr;       // the application's style before any style sheet
    bool checkDev = false;             // "CheckDev"
    QStringList appSources;            // "AppSources"
    bool autoOpenTx = true;            // "AutoOpenTx"
    QString language;                  // "Language": two-letter code, empty: system's
    unsigned themeIndex = 0;           // "Theme"; change it through setCurrentThemeIndex
    // "UpdateServer": scheme and host (http or https) of the update server, without a
    // trailing '/'; stored only when it differs from the build's default.
    QString updateServer = defaultUpdateServer();

    // The update server of the build (KADREL_UPDATE_SERVER).
    static QString defaultUpdateServer();
    // The address as an update server setting: an http or https URL with a host, its
    // trailing '/' removed; empty when it is not one.
    static QString normalizeUpdateServer(const QString& address);

    // Stops the serial worker thread: quit, wait, terminate as the last resort. Runs
    // when the application object is destroyed.
    ~Config() override;

private:
    explicit Config(QObject* parent);

    // A serial port of that name or system location exists (false without a worker).
    bool portExists(const QString& name) const;

    static Config* s_instance;

    QString m_settingsPath;
    QThread* m_serialThread = nullptr;
    SerialWorkerInterface* m_serialWorker = nullptr;
    DatabaseManager* m_db = nullptr;
    QNetworkAccessManager* m_network = nullptr;
    bool m_databaseReady = false;
    bool m_settingsLoaded = false;
};

#endif // CONFIG_H
