#ifndef TRANSMITTERCHECKER_H
#define TRANSMITTERCHECKER_H

#include "device.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThread>
#include <QVector>

#include <cstdint>
#include <functional>

class QTimer;

// Finds Corvo transmitters plugged in as USB mass-storage disks: every `interval` ms it
// lists the removable "sd*" disks of /sys/block whose vendor and model name the
// transmitter, looks up where each is mounted in /proc/mounts, reads the transmitter's
// "Config/Config.jsn" on the volume and reports it as a Device of the Transmitter kind.
// A mounted transmitter is reported again at every poll; a volume that is no longer
// mounted is reported as removed, and so is one in whose place another disk is mounted
// (another disk name, or another filesystem on the same name). The reported Device's `hash`
// names the mount: it stays the same while the volume stays mounted and is new for every
// mount in this run, so a listener can tell a volume mounted again from one reported again
// after the registry was emptied.
//
// The watcher polls in a thread of its own (start() starts it); its signals reach other
// threads queued. Polls never overlap: the next one is armed when the previous ended.
class TransmitterWatcher : public QObject
{
    Q_OBJECT

public:
    static const char* const vendorStr;   // "ZEVI"
    static const char* const productStr;  // "Corvo Flash"
    static const char* const unknownName; // "Unknown Transmitter"
    // A configuration file larger than this is not read.
    static constexpr qint64 kMaxConfigSize = 64 * 1024;

    // Display name of a transmitter model by its hardware id. The transmitter library
    // installs it; without it every transmitter is named "Unknown Transmitter".
    using NameLookup = std::function<QString(int hardwareId)>;
    static void setNameLookup(NameLookup lookup);
    // The installed lookup's name for the id ("Unknown Transmitter" when there is none
    // or it gives an empty name). Callable from any thread.
    static QString transmitterName(int hardwareId);

    // The folder under which "sys/block", "proc/mounts" and "dev/disk/by-uuid" are read;
    // "/" unless set (a test points it at a fake tree). A watcher takes the value current
    // at its construction. Set it before any watcher exists.
    static void setSystemRoot(const QString& root);
    static QString systemRoot();

    // Creates the single-shot timer and the thread and moves the watcher into the thread;
    // nothing polls until start().
    explicit TransmitterWatcher(int interval);
    // Stops the thread and waits for it.
    ~TransmitterWatcher() override;

    // Starts the watcher's thread; its start arms the first poll.
    void start();

    // Helpers of one poll, public for tests.
    // A /proc/mounts field with its octal escapes (\040 for a blank) decoded.
    static QString decodeMountField(const QByteArray& field);
    // The mount point of the disk (e.g. "sdb") or one of its partitions in the text of
    // /proc/mounts: the first matching line wins. Empty when none is mounted. `device`
    // receives the name of what is mounted there (e.g. "sdb1").
    static QString findMountPoint(const QByteArray& mounts, const QString& disk, QString* device = nullptr);
    // Device id of a disk's device path: the code of its last character (0 above 255).
    static uint32_t deviceIdFromPath(const QString& devicePath);
    // Reads "Config/Config.jsn" below the mount point into a transmitter Device; false
    // when it is missing, unreadable, too large, or lacks "version" (text) or "hw"
    // (integer).
    static bool readTransmitter(const QString& mountPoint, const QString& devicePath, Device* out);
    // Whether a poll now would find a transmitter disk mounted at the mount point (read
    // below the system root). Any thread. `identity` receives the name of the filesystem
    // mounted there (its UUID, for FAT the volume serial), empty when the system names none.
    static bool isMountedTransmitter(const QString& mountPoint, QString* identity = nullptr);

signals:
    void transmitterConnected(Device dev);
    void transmitterRemoved(uint32_t deviceId);

private slots:
    void checkTransmitters();

private:
    // A transmitter disk as one reading finds it.
    struct MountedDisk
    {
        QString disk;       // e.g. "sdb"
        QString mountPoint; // empty when not mounted
        // The UUID of the filesystem mounted there, as the system's device manager names it
        // in dev/disk/by-uuid; empty when it names none. Another disk can take the freed
        // name and device number of the previous one, and a FAT root is always the same
        // inode: what the disk carries tells the two apart.
        QString identity;
    };

    static bool isTransmitterDisk(const QString& diskPath);
    // The transmitter disks below the root's sys/block; none when /proc/mounts cannot be
    // read there.
    static QVector<MountedDisk> transmitterDisks(const QString& root);
    // Filesystem UUID of each device name (e.g. "sdb1") below the root's dev/disk/by-uuid.
    static QMap<QString, QString> filesystemIds(const QString& root);

    QTimer* m_timer = nullptr;
    QThread m_thread;
    const QString m_root;
    // Mount points of the previous poll and the disk device path of each.
    QSet<QString> m_previousTransmitters;
    QMap<QString, QString> m_mountpointToDevice;
    // Mount serial of each mount point of the previous poll.
    QMap<QString, uint32_t> m_mountSerials;
    // The last filesystem UUID seen at each mount point of the previous poll.
    QMap<QString, QString> m_mountIdentities;
};

#endif // TRANSMITTERCHECKER_H
