#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>

#include "databaserecords.h"
#include "device.h"
#include "errorcode.h"
#include "telemetrydata.h"
#include "updatechecker.h"
#include "vector.h"

class Json;
class JsonKeyValue;
class LogLoadJob;
class QAction;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QSlider;
class QTimeEdit;
class QTimer;
class QToolBar;
class QToolButton;
class SerialComboBox;
class WidgetContainer;
class WidgetManager;

class Ui_MainWindow;

// The program's main window and the owner of its live state: the telemetry model, the
// window bus and the central workspace. The constructor checks the data folder, builds
// form, status bar, tool bars and menus, wires the serial worker, the telemetry model
// and the window bus, opens the program database, restores the window and loads the
// layout; show() completes start-up; closing stores layout, window state and settings.
//
// The operations are spread over mainwindow.cpp (frame), mainwindowrecording.cpp (tool
// bars and playback), mainwindowmenus.cpp (menus and commands), mainwindowlayout.cpp
// (log files and layouts), mainwindowlogs.cpp (models and stored logs) and
// mainwindowdevices.cpp (serial port and devices) and mainwindowupdates.cpp (program
// updates).
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Interval of the playback clock.
    static constexpr int kPlayIntervalMs = 40;
    // Status-bar messages of the model and downloads stay this long.
    static constexpr int kStatusTimeoutMs = 2000;
    // A note about a log just opened (it ended early) stays this long.
    static constexpr int kLoadNoteTimeoutMs = 15000;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // False when the data folder could not be created or the database not opened (the
    // user has been told); the program then ends with exit code 1.
    bool isInitialised() const { return m_initialised; }
    bool isFirstRun() const { return m_firstRun; }
    // Closes as "Exit" does (the model's session, layout, window state and settings are
    // saved) without a box: the session is ending and nobody may be there to answer; a
    // failure goes to the log. Nothing when the window has been closed already.
    void endSession();

    // Opens a log file into the telemetry model; a failure shows a box. The file is read
    // on a thread of its own while the window goes on (a progress dialog with Cancel
    // appears for a long read; cancelling keeps the log shown before); the call returns
    // once the log is shown, refused or cancelled.
    void loadLogFile(const QString& path);

    // Layout document of the workspace and its data windows. saveJson writes it with an
    // open writer and closes the writer's file; loadJson applies a parsed document.
    void saveJson(Json& json, bool isExport);
    ErrorCode loadJson(Json& json);
    // "layout.jsn" in the data folder: 5 when missing, else loadJson's result.
    ErrorCode loadWindowState();
    // Writes "layout.jsn" in one step: 0, or 19 when it could not be written.
    ErrorCode saveWindowState();
    // The built-in default layout; false (after a box) when it cannot be applied.
    bool loadDefaultLayout();

    WidgetManager* manager() const { return m_manager; }
    WidgetContainer* centralContainer() const { return m_container; }
    TelemetryData* telemetry() { return &m_telemetry; }
    // The model whose layout is shown; id 0 when none is chosen.
    const ModelData& currentModel() const { return m_model; }
    Ui_MainWindow* form() const { return ui; }
    UpdateChecker* updateChecker() { return &m_updateChecker; }

    // Percent encoding of the stored window state: every byte except ASCII letters,
    // digits and "-._~" as '%' and two upper-case hexadecimal digits.
    static QByteArray percentEncode(const QByteArray& data);
    static QByteArray percentDecode(const QByteArray& text);

public slots:
    void show();
    void readResponse(QByteArray a);
    void setStatusMessage(QString str);
    // Moves the playback position on by `periods` clock periods (rate x 40 ms each).
    void playTimerTick(int periods = 1);

    // Playback and recording (mainwindowrecording.cpp).
    void updateSecToolbar(bool enable);
    void updatePlaybackMenu(bool enable);
    void on_actionPlay_Pause_triggered();
    void on_actionStop_triggered();
    void on_actionIncrease_Rate_triggered();
    void on_actionDecrease_Rate_triggered();
    void on_actionReset_Rate_triggered();
    void on_actionNext_Step_triggered();
    void on_actionPrevious_Step_triggered();
    void on_actionStartRecord_triggered();

    // Menus (mainwindowmenus.cpp).
    void actionNewWidgetClicked(QString widgetName);
    void on_actionExit_triggered();
    void on_actionConfiguration_triggered();
    void on_actionReset_windows_triggered();
    void on_actionHelp_contents_triggered();
    void on_actionRelease_Notes_triggered();
    void on_actionCorvo_EF_Emulator_triggered();
    void on_actionAppkiln_triggered();
    void on_actionAbout_triggered();

    // Logs and layouts (mainwindowlayout.cpp).
    void on_actionOpen_log_file_triggered();
    void on_actionClose_log_file_triggered();
    void on_actionExport_layout_triggered();
    void on_actionImport_layout_triggered();
    void on_actionSave_layout_triggered();
    void on_actionLoad_layout_triggered();

    // Models and stored logs (mainwindowlogs.cpp).
    void on_actionExport_log_file_triggered();
    // Switches to a model; fileId above 0 opens that stored log, 0 closes the log shown,
    // a negative id changes only the model.
    void activateModelLogfile(int modelId, int fileId);
    // Makes id the current model and shows its layout (the default layout when it has
    // none that loads); the layout on screen goes into the model being left.
    bool loadModel(int id);
    // Stores the layout on screen into the current model's record.
    void checkSaveModel();
    // Closes the log shown when it was deleted from the database.
    void checkDeleteModel();

    // Serial port and devices (mainwindowdevices.cpp).
    void updateDevices(Vector<Device> devices);
    void serialErrorHandler();
    void serialStatusChanged(bool opened);
    void serialPercentageChanged(int value);
    void resetSensors();
    void activateDevice(Device device, int code);
    void LogItemsLoaded(int result, QVector<TelemetryDataPackage> logs);
    void exportGPS();
    void on_actionQUIBEX_taska_triggered();
    void on_actionTRAKON_Import_triggered();
    void on_actionTransmitter_Wizard_triggered();
    void on_actionDevice_Updater_triggered();

    // Program updates (mainwindowupdates.cpp).
    void onUpdateDetected(QString versionFound, bool isDevBuild);
    void onUpdateDevicesDetected(DeviceDefinitionInfo updateInfo);
    void onDownloadDeviceStatus(int value);
    void onUpdateNotFound(bool successOperation);
    void onNoUpdateServer();
    void on_actionCheck_for_updates_triggered();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The update box when nothing can be updated; items: the reasons as a list.
    void updateNotAvailable(const QString& items);

    // Construction steps.
    bool checkDataFolder();
    void buildStatusBar();
    void connectSerialWorker();
    void connectTelemetry();
    void buildToolbar();
    void buildMenus();
    void setActionIcons();

    // Enables an action unless its feature is not part of this build.
    void enableAction(QAction* action, bool enabled);
    // A box about a failed save while closing, or a log line when the session is ending.
    void closeFailure(const QString& text);

    // Recording and playback handlers (mainwindowrecording.cpp).
    void recordingStateChanged(bool recording);
    void recordingStopped(bool stopped);
    void logLoaded();
    // A log could not be loaded: with the package emptied, playback and export are off.
    void logLoadFailed();
    void offerToStoreLog(bool setModelName);
    void sliderMoved(int seconds);
    void timeChanged();
    void playClicked(bool checked);
    void stopPlaybackClicked();
    void cursorMoved(long timestamp, bool override);
    void stopPlayClock();
    // The playback position in ms from the log start, as the time field shows it (the
    // field holds the time within the current day of a long log).
    qint64 playPosition() const;
    // Moves the time field to a position; runs the time handler when it changed.
    void setPlayPosition(qint64 ms);
    qint64 logLength() const;
    void setTimeRange();

    // External program beside the executable; a box names the file when it cannot start.
    void startProgram(const QString& name);
    // A page of the folder "Help" beside the executable, in the desktop's browser; a box
    // names the page when it cannot be shown.
    void openHelpPage(const QString& page, const char* failure);

    // Reads a log on the job's own thread while the window goes on (mainwindowlayout.cpp).
    void runLogJob(LogLoadJob* job, const QString& label);

    // Layout document parts (mainwindowlayout.cpp).
    ErrorCode checkLayoutDocument(Vector<JsonKeyValue*>* root) const;
    WidgetContainer* newDataWindow();
    // The layout document (export flag off) as bytes.
    QByteArray layoutBytes();
    ErrorCode loadLayoutBytes(const QByteArray& bytes);
    // A model was deleted from the database: when it is the current one, it is dropped.
    void modelRemoved(int id);
    // The telemetry model was emptied: the folder tree marks no stored log open.
    void telemetryCleared();
    void connectDatabase();
    // Program updates (mainwindowupdates.cpp).
    void connectUpdateChecker();

    bool m_initialised = false;
    bool m_firstRun = false;
    bool m_sessionEnding = false;
    bool m_closed = false;
    WidgetManager* m_manager = nullptr;
    WidgetContainer* m_container = nullptr;

    QToolButton* m_startRecord = nullptr;
    QToolButton* m_pauseRecord = nullptr;
    QToolButton* m_stopRecord = nullptr;
    QToolBar* m_playbackToolbar = nullptr;
    QTimer* m_playTimer = nullptr;
    // Wall time since playback started, and how much of it the position has taken up:
    // ticks that come late (a busy window) are made up at the next one.
    QElapsedTimer m_playClock;
    qint64 m_playClockUsed = 0;
    QTimeEdit* m_timeEdit = nullptr;
    QSlider* m_positionSlider = nullptr;
    QDoubleSpinBox* m_rateBox = nullptr;
    QToolButton* m_playButton = nullptr;
    QToolButton* m_stopButton = nullptr;
    // Start of the day shown in the time field, for logs of 24 hours or more.
    qint64 m_dayOffset = 0;

    QLabel* m_portIcon = nullptr;
    QProgressBar* m_progressBar = nullptr;
    SerialComboBox* m_portBox = nullptr;
    QPixmap m_portOpenPicture;
    QPixmap m_portClosedPicture;
    bool m_serialErrorBoxOpen = false;
    // A log is being read (runLogJob): no second one is started meanwhile.
    bool m_logJobRunning = false;
    // The open transmitter wizard; null while none is open.
    QPointer<QWidget> m_transmitterWizard;

    TelemetryData m_telemetry;
    ModelData m_model;
    // Destroyed before the telemetry model (it stops its worker thread).
    UpdateChecker m_updateChecker;

    // Actions whose feature is not part of this build: they stay disabled.
    QSet<QAction*> m_unavailable;

    Ui_MainWindow* ui = nullptr;
};

#endif // MAINWINDOW_H
