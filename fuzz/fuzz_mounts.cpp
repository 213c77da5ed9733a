// Fuzz target of the mount table reading of the transmitter volume watcher: arbitrary
// text as /proc/mounts, looked up for a few disk names. A mount point found must be a
// field of a line whose device is the disk or one of its partitions, decoded; the
// decoding never makes a longer text than the field it came from.
//   fuzz_mounts [corpus directory]

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "transmitterchecker.h"

namespace {

void check(bool condition)
{
    if (!condition)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray mounts(reinterpret_cast<const char*>(data), int(size));
    for (const char* disk : {"sdb", "sda", "sd"}) {
        const QString mountPoint = TransmitterWatcher::findMountPoint(mounts, QString::fromLatin1(disk));
        if (mountPoint.isEmpty())
            continue;
        bool fromLine = false;
        for (const QByteArray& line : mounts.split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() >= 2 && fields.at(0).startsWith(QByteArray("/dev/") + disk)
                && TransmitterWatcher::decodeMountField(fields.at(1)) == mountPoint) {
                fromLine = true;
                break;
            }
        }
        check(fromLine);
    }
    const QString decoded = TransmitterWatcher::decodeMountField(mounts);
    check(QFile::encodeName(decoded).size() <= mounts.size() * 3);
    return 0;
}
