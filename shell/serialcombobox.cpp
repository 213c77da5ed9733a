#include "serialcombobox.h"

#include "queuedcall.h"
#include "serialparameters.h"
#include "serialportwrapper.h"
#include "serialworkerrelay.h"

#include <QSerialPortInfo>
#include <QStyle>
#include <QStyleOptionComboBox>

SerialComboBox::SerialComboBox(SerialPortWrapper* serial, QWidget* parent)
    : QComboBox(parent)
{
    setSerial(serial);
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &SerialComboBox::setSerialPort);

    QStyleOptionComboBox option;
    initStyleOption(&option);
    const int arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this).width();
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("ttyUSB99_")) + arrow);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

SerialComboBox::SerialComboBox(QWidget* parent)
    : SerialComboBox(nullptr, parent)
{
}

SerialPortWrapper* SerialComboBox::serial() const
{
    return m_serial;
}

void SerialComboBox::setSerial(SerialPortWrapper* serial)
{
    if (m_serial)
        disconnect(SerialWorkerRelay::of(m_serial), &SerialWorkerRelay::portOpenedStatus, this,
                   &SerialComboBox::fillPortsInfo);
    m_serial = serial;
    fillPortsInfo();
    if (m_serial)
        connect(SerialWorkerRelay::of(m_serial), &SerialWorkerRelay::portOpenedStatus, this,
                &SerialComboBox::fillPortsInfo);
}

QString SerialComboBox::currentPortName() const
{
    return m_serial ? m_serial->parameters()->portName() : QString();
}

void SerialComboBox::fillPortsInfo()
{
    // Not silenced: views of the current item (the settings dialog's port label) follow
    // the refill through currentIndexChanged. Programmatic changes never emit activated.
    clear();
    addItem(tr("None"));
    if (!m_serial)
        return;
    const QString current = currentPortName();
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports) {
        const QStringList data{info.portName(), info.description(), info.manufacturer()};
        addItem(info.portName(), data);
        if (!current.isEmpty() && info.portName() == current)
            setCurrentIndex(count() - 1);
    }
}

void SerialComboBox::showPopup()
{
    fillPortsInfo();
    QComboBox::showPopup();
}

void SerialComboBox::setSerialPort()
{
    if (!m_serial)
        return;
    const QStringList data = currentData(kPortInfoRole).toStringList();
    const QString current = currentPortName();
    if (data.isEmpty()) {
        if (!current.isEmpty())
            queueCall(m_serial.data(), &SerialPortWrapper::setSerialPort, QString());
        return;
    }
    // The port in use is left alone; but after a failure the worker still holds the name
    // of the port it closed, and choosing that port again is how the user opens it again.
    if (data.first() != current || !m_serial->parameters()->isOpen())
        queueCall(m_serial.data(), &SerialPortWrapper::setSerialPort, data.first());
}
