#ifndef SERIALPARAMETERS_H
#define SERIALPARAMETERS_H

#include <QObject>
#include <QReadWriteLock>
#include <QString>

// The three facts about the serial port that other threads read: port name, open flag
// and the last error text. Written in the serial worker's thread through the slots,
// read anywhere through the getters; each access holds the lock for one assignment or
// copy only.
class SerialParameters : public QObject
{
    Q_OBJECT

public:
    explicit SerialParameters(QObject* parent = nullptr);

    QString portName() const;
    QString errorString() const;
    bool isOpen() const;

public slots:
    void setPortName(QString name);
    void setOpenStatus(bool isOpen);
    void setErrorString(QString error);

private:
    mutable QReadWriteLock m_lock;
    QString m_portName;
    QString m_errorString; // HTML or plain text as the worker composed it
    bool m_open = false;
};

#endif // SERIALPARAMETERS_H
