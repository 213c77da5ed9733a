#ifndef DEVICEWINDOWS_H
#define DEVICEWINDOWS_H

#include "device.h"

class QWidget;
class SerialPortWrapper;

// The windows the main window opens for a device. They belong to libraries built on top
// of the shell, which register their openers here before the main window is created; a
// kind without an opener has its menu command disabled and its activation does nothing.
struct DeviceWindows
{
    // A bus device's window: with parameterTable the raw parameter table, otherwise the
    // configuration window (which has a slot setStatusMessage(QString)). Application-modal,
    // deletes itself when closed; the main window shows it.
    using BusWindowCreator = QWidget* (*)(const Device& device, SerialPortWrapper* worker, QWidget* parent,
                                         bool parameterTable);
    // A modal tool dialog run to its end (terminal box, GPS logger).
    using DialogRunner = void (*)(SerialPortWrapper* worker, QWidget* parent);
    // The transmitter wizard for a transmitter volume: application-modal, deletes itself
    // when closed; the main window shows it.
    using WizardCreator = QWidget* (*)(const Device& transmitter, QWidget* parent);

    static BusWindowCreator busWindow;
    static DialogRunner terminalBoxDialog;
    static DialogRunner gpsLoggerDialog;
    static WizardCreator transmitterWizard;
};

#endif // DEVICEWINDOWS_H
