#ifndef SHELLREGISTRY_H
#define SHELLREGISTRY_H

#include "device.h"
#include "kadrelwidgetfactory.h"
#include "telemetrydatapackage.h"
#include "telemetrysensor.h"

#include <QString>
#include <QVector>

#include <functional>

class QWidget;
class SerialPortWrapper;
class TelemetryVar;
class WidgetManager;

// What the libraries built on top of the shell hand it: window kinds, the windows it
// opens for devices, the GPS track export and a few services. The program's composition
// root has each of them register here once, before the main window is built; the shell
// reads the registry and never includes those libraries. An empty slot is a feature this
// build does not have: its menu command stays disabled and a request for it does nothing.
// GUI thread only.
class ShellRegistry
{
public:
    // A bus device's window, and how it shows the telemetry model's status texts (may be
    // empty). A null window means the device could not be opened: nothing is shown.
    struct BusWindow
    {
        QWidget* window = nullptr;
        std::function<void(const QString& text)> showStatus;
    };
    using BusWindowOpener = std::function<BusWindow(const Device& device, SerialPortWrapper* worker, QWidget* parent)>;
    // A modal tool dialog, run to its end.
    using ToolDialog = std::function<void(SerialPortWrapper* worker, QWidget* parent)>;

    // The windows the main window opens for the devices it lists, by kind. A window that
    // is returned is created with `parent`, makes itself application-modal and deletes
    // itself when closed; the main window shows it.
    struct DeviceOpeners
    {
        // A bus device: its configuration window (double click) and its raw parameter
        // table.
        BusWindowOpener busConfiguration;
        BusWindowOpener busParameterTable;
        // The terminal box's records, the GPS logger's tracks, sensor firmware updates.
        ToolDialog terminalBox;
        ToolDialog gpsLogger;
        ToolDialog firmwareUpdater;
        // The transmitter wizard for a transmitter volume.
        std::function<QWidget*(const Device& transmitter, QWidget* parent)> transmitterWizard;
    };

    // The GPS track export that the main window drives.
    struct TrackExport
    {
        // Lets the user choose latitude, longitude and altitude (in that order) among the
        // parameters of the current log; false when cancelled.
        std::function<bool(WidgetManager* manager, QWidget* parent, TelemetrySimplePair chosen[3])> chooseParameters;
        // Writes the track of the three parameters, from the longitude sample `departure`
        // to `finish` (the last sample when beyond it); false when the file could not be
        // written.
        std::function<bool(const QString& path, const TelemetryVar* latitude, const TelemetryVar* longitude,
                           const TelemetryVar* altitude, int departure, int finish)>
            writeTrack;
    };

    // The dialogs that store logs in the program database. Each is created with `parent`,
    // shown application-modal without blocking, and deletes itself when closed; once the
    // logs are stored it calls `stored(modelId, logId)` (log id 0 for several logs).
    struct LogStore
    {
        using Stored = std::function<void(int modelId, int logId)>;
        // The telemetry model's current log, under a model and folder the user chooses.
        std::function<void(WidgetManager* manager, QWidget* parent, Stored stored)> storeLog;
        // Downloaded logs, all under one model and folder.
        std::function<void(const QVector<TelemetryDataPackage>& logs, QWidget* parent, Stored stored)> storeLogs;
    };

    struct Services
    {
        // Deletes every cached map image (the settings dialog's "delete map cache").
        std::function<void()> clearMapCache;
        // Display name of a transmitter model by its hardware id; empty when unknown. The
        // shell hands it to the transmitter volume watcher, which calls it from its own
        // thread: it must not touch shared state.
        std::function<QString(int hardwareId)> transmitterName;
    };

    static ShellRegistry& instance();

    // Registers the window class T under one of the program's kind names ("Graph",
    // "Maps", ...), with the kind's translated label and icon; T has a constructor taking
    // the parent widget. False (nothing registered) for another name.
    template <typename T>
    bool addWindowKind(const QString& kind)
    {
        return WidgetFactory::getInstance().registerWindow<T>(kind);
    }

    DeviceOpeners devices;
    TrackExport trackExport;
    LogStore logs;
    Services services;

private:
    ShellRegistry() = default;
    ShellRegistry(const ShellRegistry&) = delete;
    ShellRegistry& operator=(const ShellRegistry&) = delete;
};

// Fills the registry: the composition root's registration of every library above the
// shell. Called once at start-up, after the translators are installed (window kinds carry
// translated labels) and before the main window is built.
using ShellRegistration = void (*)(ShellRegistry& registry);

#endif // SHELLREGISTRY_H
