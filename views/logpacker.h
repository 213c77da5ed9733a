#ifndef LOGPACKER_H
#define LOGPACKER_H

#include <QByteArray>
#include <QString>
#include <QVector>

#include "telemetrydatapackage.h"

class QWidget;

// Turns logs into the content the database stores (native log text, packed) on a thread
// of its own, while the window waits under a busy cursor and, for a long job, a progress
// dialog with Cancel. Packing a large log takes a while; writing the packed content is
// left to the caller, on the database's thread.
class LogPacker
{
public:
    // One blob per package, in order. False when the user cancelled (blobs then empty).
    static bool pack(QWidget* parent, const QString& label, const QVector<TelemetryDataPackage>& packages,
                     QVector<QByteArray>* blobs);
    // The packed content of one package (any thread).
    static QByteArray packOne(const TelemetryDataPackage& package);
};

#endif // LOGPACKER_H
