#ifndef TAVOBUSWINDOWCOMMON_H
#define TAVOBUSWINDOWCOMMON_H

#include "device.h"
#include "devicesettings.h"

#include <QCoreApplication>
#include <QString>

class QWidget;
class SerialPortWrapper;

// What the bus device windows (page configuration and parameter table) do alike: the
// device configuration file, the firmware notice, taking over the values the worker
// reports and closing on a device error.
class TavoBusWindowCommon
{
    Q_DECLARE_TR_FUNCTIONS(TavoBusWindowCommon)

public:
    // Asks for a file and writes the device configuration to it; the error box when that
    // fails.
    static void exportSettings(QWidget* parent, DeviceSettings& settings);
    // Asks for a file and reads the device configuration from it; false when nothing was
    // read (cancelled, or after the error box).
    static bool importSettings(QWidget* parent, DeviceSettings& settings);
    // The imported values still to be written, as copies marked valid.
    static DevParamVector pendingWrites(const DeviceSettings& settings);

    // Copies a value the worker reports into the parameter held at its address.
    static void storeReceived(DeviceSettings& settings, const DevParamMap& received);

    // The "Please update your device" box when the firmware is older than the definition
    // requires.
    static void noticeOldFirmware(QWidget* parent, const Device& device, const DeviceSettings& settings);

    // Shows a device error once and closes the window unless it went away meanwhile;
    // `closing` keeps a second error (or one during closing) quiet. When the worker's port
    // has failed under the device, the box, the one of that failure, offers to reconnect
    // it (under the name the worker still holds).
    static void closeOnError(QWidget* window, bool& closing, const QString& error, SerialPortWrapper* worker);
};

#endif // TAVOBUSWINDOWCOMMON_H
