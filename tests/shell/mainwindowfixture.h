/*
 * Prepares the process and finds a built main window's controls for tests. setUp runs once, before
 * any MainWindow is constructed: it runs the resource and serial-worker set-up, writes a settings
 * file into Config's folder and reports whether Config ended up with a worker and loaded settings.
 * Controls is built from a finished window. It finds the two tool bars by object name, the
 * playback widgets by type inside the playback bar, the buttons by tool-tip text and the play
 * timer by its interval. complete() then tells whether every handle was found. packageOfLength
 * builds a one-sensor log whose length a test chooses.
 */
#ifndef MAINWINDOWFIXTURE_H
#define MAINWINDOWFIXTURE_H

// The main window as the program builds it (real settings, serial worker, database),
// and handles on the controls of its tool bars, found as a user finds them.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QTimeEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "config.h"
#include "kadrelresources.h"
#include "mainwindow.h"
#include "serialworkerhooks.h"
#include "telemetrydata.h"
#include "widgetmanager.h"

namespace Fixture {

// Once per test program, before the first window.
inline bool setUp()
{
    // Each step that can fail returns false at once, so a test can check the whole preparation
    // with one QVERIFY.
    initKadrelResources();
    installSerialWorker();
    if (!QDir().mkpath(Config::configLocation()))
        return false;
    // Settings as a previous run left them: the window opens without a box.
    QFile settings(QDir(Config::configLocation()).filePath(QStringLiteral("config.jsn")));
    // Fails when the file cannot be opened or the write returns -1.
    if (!settings.open(QIODevice::WriteOnly) || settings.write("{\"AutoUpdate\":0}") < 0)
        return false;
    settings.close();
    // True only when Config holds a serial worker and reports its settings as loaded.
    return Config::getInstance()->serialWorker() != nullptr && Config::getInstance()->isSettingsLoaded();
}

inline QAction* action(QWidget* window, const QString& objectName)
{
    return window->findChild<QAction*>(objectName);
}

struct Controls
{
    explicit Controls(MainWindow* window)
    {
        playbar = window->findChild<QToolBar*>(QStringLiteral("Playback-Toolbar"));
        recordbar = window->findChild<QToolBar*>(QStringLiteral("mainToolBar"));
        // Each is the first child of its type under the playback bar, and playbar is dereferenced
        // unchecked here, so that bar must exist.
        slider = playbar->findChild<QSlider*>();
        time = playbar->findChild<QTimeEdit*>();
        rate = playbar->findChild<QDoubleSpinBox*>();
        // Buttons are matched by exact tool-tip text across the whole window: a changed tip leaves
        // its member null, and when two buttons share a tip the last one found is kept.
        for (QToolButton* button : window->findChildren<QToolButton*>()) {
            const QString tip = button->toolTip();
            if (tip == QLatin1String("Start real-time telemetry"))
                record = button;
            else if (tip == QLatin1String("Pause real-time telemetry"))
                pause = button;
            else if (tip == QLatin1String("Stop real-time telemetry"))
                stopRecord = button;
            else if (tip == QLatin1String("Start/pause playback"))
                play = button;
            else if (tip == QLatin1String("Stop playback"))
                stopPlay = button;
        }
        // The play timer is recognised only by its interval, so the last timer found with
        // kPlayIntervalMs is kept.
        for (QTimer* t : window->findChildren<QTimer*>()) {
            if (t->interval() == MainWindow::kPlayIntervalMs)
                timer = t;
        }
    }

    // True only when all eleven handles were found; every member starts null.
    bool complete() const
    {
        return playbar && recordbar && slider && time && rate && record && pause && stopRecord && play
               && stopPlay && timer;
    }

    // The shown time in milliseconds since midnight, e.g. 00:01:05.250 gives 65250.
    int timeMs() const { return time->time().msecsSinceStartOfDay(); }

    QToolBar* playbar = nullptr;
    QToolBar* recordbar = nullptr;
    QSlider* slider = nullptr;
    QTimeEdit* time = nullptr;
    QDoubleSpinBox* rate = nullptr;
    QToolButton* record = nullptr;
    QToolButton* pause = nullptr;
    QToolButton* stopRecord = nullptr;
    QToolButton* play = nullptr;
    QToolButton* stopPlay = nullptr;
    QTimer* timer = nullptr;
};

// A log of one sensor with samples at the start and at `lengthMs`.
inline TelemetryDataPackage packageOfLength(long lengthMs)
{
    // Both items go into one variable of one sensor, and the maximum timestamp equals the last
    // item's, so the log's length is exactly lengthMs.
    TelemetryDataPackage package;
    TelemetrySensor sensor(0x0001A401u, QStringLiteral("Vario"));
    TelemetryVar var(1, QStringLiteral("Altitude"), QStringLiteral("m"));
    var.addItem(TelemetryItem(1, 0, 10, 0), true);
    var.addItem(TelemetryItem(1, 0, 20, lengthMs), true);
    sensor.addVariable(var, false);
    package.getData()->append(sensor);
    package.setMaxTimestamp(lengthMs);
    return package;
}

} // namespace Fixture

#endif // MAINWINDOWFIXTURE_H
