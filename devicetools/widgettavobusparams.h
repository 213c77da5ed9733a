#ifndef WIDGETTAVOBUSPARAMS_H
#define WIDGETTAVOBUSPARAMS_H

#include "device.h"
#include "devicesettings.h"
#include "serialworkerrelay.h"
#include "shellregistry.h"

#include <QPointer>
#include <QWidget>

class QPushButton;
class QTableView;
class SerialPortWrapper;
class TavoBusTableModel;

// Every parameter of one bus device as a raw table that follows the device's values. In
// test mode readable and writable values can be edited; the device configuration file can
// be saved and loaded like in the configuration window.
//
// Built in two steps: construct, then open(). A window whose definition does not load is
// never shown; the caller deletes it.
class WidgetTavoBusParams : public QWidget
{
    Q_OBJECT

public:
    static constexpr short kRefreshMs = 400;

    WidgetTavoBusParams(const Device& device, SerialPortWrapper* worker, QWidget* parent = nullptr);
    ~WidgetTavoBusParams() override;

    // Loads the parameter definitions and starts the exchange; false (after the error
    // box) when they do not load.
    bool open();

    static ShellRegistry::BusWindow create(const Device& device, SerialPortWrapper* worker, QWidget* parent);

    TavoBusTableModel* model() const { return m_model; }
    QTableView* view() const { return m_view; }
    const DeviceSettings& definitions() const { return m_settings; }

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void TavoBusError(QString error);
    void importData();
    void exportData();
    void serialPercentage(int percent);
    void checkLoaded(DevParamVector params);
    void writeParam(int paramId, int value);
    void writeFloatParam(int paramId, double value);

private:
    void release();
    void write(DevParamMap& param);

    Device m_device;
    QPointer<SerialPortWrapper> m_worker;
    DeviceSettings m_settings;
    TavoBusTableModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_export = nullptr;
    bool m_closing = false;
    // A port failure closes this window with its own box, the one box of the failure.
    SerialWorkerRelay::PortErrorClaim m_portErrors;
};

#endif // WIDGETTAVOBUSPARAMS_H
