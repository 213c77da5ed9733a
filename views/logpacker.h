#ifndef LOGPACKER_H
#define LOGPACKER_H

#include <QByteArray>
#include <QString>
#include <QVector>

#include "databaselogwriter.h"
#include "telemetrydatapackage.h"

class QModelIndex;
class QWidget;

// Turns logs into the content the database stores (native log text, packed) on a thread
// of its own, while the window waits under a busy cursor and, for a long job, a progress
// dialog with Cancel. Packing a large log takes a while, and so does the flush of its
// commit to the disk: store writes the packed content on a thread of its own as well.
class LogPacker
{
public:
    // One blob per package, in order. False when the user cancelled (blobs then empty).
    static bool pack(QWidget* parent, const QString& label, const QVector<TelemetryDataPackage>& packages,
                     QVector<QByteArray>* blobs);
    // Writes logs (into folder: an index of the folder tree or of a proxy over it, invalid
    // for the top level) one after another with a DatabaseLogWriter while the window waits as for
    // pack, without Cancel: a write is not taken back once it began. Stops at the first
    // failure. The stored logs are then shown in the folder tree. One result per log tried.
    static QVector<StoredLog> store(QWidget* parent, const QString& label, const QModelIndex& folder,
                                    const QVector<NewLog>& logs);
    // The packed content of one package (any thread).
    static QByteArray packOne(const TelemetryDataPackage& package);
};

#endif // LOGPACKER_H
