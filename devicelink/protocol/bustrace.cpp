#include "bustrace.h"

#include "devicelinklog.h"

#include <QDebug>
#include <QElapsedTimer>

namespace {

// Started by the first trace of the run; thread-safe initialisation.
qint64 msSinceFirstTrace()
{
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

} // namespace

QString formatTraceLine(qint64 elapsedMs, const char* label, const uchar* bytes, int length)
{
    static const char kHex[] = "0123456789ABCDEF";
    QString line = QStringLiteral("%1 | ").arg(elapsedMs, 10);
    if (label)
        line += QString::fromLatin1(label);
    if (bytes && length > 0) {
        QString hex(length * 3, QLatin1Char(' '));
        for (int i = 0; i < length; ++i) {
            hex[3 * i] = QLatin1Char(kHex[bytes[i] >> 4]);
            hex[3 * i + 1] = QLatin1Char(kHex[bytes[i] & 0x0F]);
        }
        line += hex;
    }
    return line;
}

void printbuffer(const char* label, const uchar* bytes, int length)
{
    // The clock starts with the first trace even while the category is off; the line
    // itself is only made when it goes out.
    const qint64 elapsedMs = msSinceFirstTrace();
    qCDebug(lcBus).noquote() << formatTraceLine(elapsedMs, label, bytes, length);
}
