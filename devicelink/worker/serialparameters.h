#ifndef SERIALPARAMETERS_H
#define SERIALPARAMETERS_H

#include <QObject>
#include <QString>

#include <shared_mutex>

// The three facts about the serial port that other threads read: port name, open flag
// and the last error text. Written in the serial worker's thread through the slots,
// read anywhere through the getters; each access holds the lock for one assignment or
// copy only. A standard lock rather than Qt's, so that the thread sanitizer sees it.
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
    mutable std::shared_mutex m_lock;
    QString m_portName;
    QString m_errorString; // HTML or plain text as the worker composed it
    bool m_open = false;
};

#endif // SERIALPARAMETERS_H
