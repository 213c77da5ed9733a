#include "serialwait.h"

#include <QElapsedTimer>
#include <QSerialPort>

#include <poll.h>

namespace {

constexpr int kSliceMs = 50;

enum Readiness { Quiet, Readable, Other };

// What the port's descriptor shows within ms, without touching the port's error state.
Readiness descriptorState(QSerialPort* serial, int ms)
{
    pollfd entry = {};
    entry.fd = int(serial->handle());
    entry.events = POLLIN;
    const int result = ::poll(&entry, 1, ms);
    if (result == 0)
        return Quiet;
    if (result > 0 && (entry.revents & POLLIN))
        return Readable;
    return Other; // a hang-up or error: the port's own wait reports it
}

} // namespace

bool waitForInputOrStop(QIODevice* port, int ms, const std::function<bool()>& stop, bool* stopped)
{
    if (stopped)
        *stopped = false;
    if (!port)
        return false;
    auto* serial = qobject_cast<QSerialPort*>(port);
    const bool canPoll = serial && serial->handle() >= 0;
    QElapsedTimer waited;
    waited.start();
    while (port->bytesAvailable() <= 0) {
        if (stop && stop()) {
            if (stopped)
                *stopped = true;
            return false;
        }
        const qint64 left = ms - waited.elapsed();
        if (left <= 0)
            return false;
        if (canPoll && left > kSliceMs) {
            switch (descriptorState(serial, kSliceMs)) {
            case Quiet:
                continue;
            case Readable:
                // Bytes on the line: the port takes them in at once, without a time-out.
                port->waitForReadyRead(int(left));
                continue;
            case Other:
                break;
            }
        }
        // The last slice (or a device without a descriptor) waits the port's own way.
        port->waitForReadyRead(int(qMin<qint64>(left, kSliceMs)));
    }
    return true;
}
