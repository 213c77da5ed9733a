#ifndef SERIALCOMBOBOX_H
#define SERIALCOMBOBOX_H

#include <QComboBox>
#include <QPointer>

class SerialPortWrapper;

// The drop-down box with which the user chooses the serial port: "None" and the ports the
// system lists. The box runs in the GUI thread; it reaches the serial worker only by
// queued calls and learns of the result from the worker's portOpenedStatus.
class SerialComboBox : public QComboBox
{
    Q_OBJECT

public:
    // Role of an item's data: the string list [port name, description, manufacturer].
    static constexpr int kPortInfoRole = Qt::UserRole;

    explicit SerialComboBox(SerialPortWrapper* serial = nullptr, QWidget* parent = nullptr);
    // For forms: not bound to a worker until setSerial.
    explicit SerialComboBox(QWidget* parent);

    void setSerial(SerialPortWrapper* serial);
    // Out of line: the worker's class is complete only in the source file.
    SerialPortWrapper* serial() const;

    // Refreshes the list before it opens.
    void showPopup() override;

public slots:
    // Rebuilds the items from the system's port list and selects the worker's port.
    void fillPortsInfo();

private slots:
    // Activation: asks the worker for the chosen port (or none); a port that is not open,
    // the worker's own included, is opened.
    void setSerialPort();

private:
    QString currentPortName() const;

    QPointer<SerialPortWrapper> m_serial;
};

#endif // SERIALCOMBOBOX_H
