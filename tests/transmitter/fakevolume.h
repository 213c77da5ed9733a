#ifndef FAKEVOLUME_H
#define FAKEVOLUME_H

// A transmitter volume built by the tests: "Config/Config.jsn", models, sounds, logs and
// update files in a temporary folder, and the fake /sys and /proc through which the volume
// watcher finds it mounted.

#include "device.h"
#include "transmitterchecker.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

#include <unistd.h>

namespace FakeVolume {

inline bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

inline QByteArray config(int hw, const char* version = "5.03")
{
    return QByteArray("{\"version\": \"") + version + "\", \"hw\": " + QByteArray::number(hw)
           + ", \"name\": \"my radio\"}";
}

// Bytes that compress somewhat, as model and sound files do: text-like runs and noise.
inline QByteArray content(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray data;
    data.reserve(size);
    while (data.size() < size) {
        if (random.bounded(3) == 0) {
            for (int i = 0; i < 64 && data.size() < size; ++i)
                data.append(char(random.bounded(256)));
        } else {
            data.append(QByteArray("\"value\": ").append(QByteArray::number(random.bounded(1000))).append(",\n"));
        }
    }
    data.truncate(size);
    return data;
}

// Fills `root` with a small transmitter volume; false when a file could not be written.
inline bool build(const QString& root, int hw = 673)
{
    bool ok = writeFile(root + "/Config/Config.jsn", config(hw));
    ok = ok && writeFile(root + "/Config/System.jsn", content(900, 1));
    for (int i = 1; i <= 3; ++i)
        ok = ok && writeFile(root + QStringLiteral("/Model/model%1.jsn").arg(i), content(3000 + 1000 * i, 10 + i));
    ok = ok && writeFile(root + "/Model/Sub folder/deep.jsn", content(1200, 20));
    ok = ok && writeFile(root + "/Audio/en/beep.wav", content(20000, 30));
    ok = ok && writeFile(root + "/Audio/en/start.wav", content(15000, 31));
    ok = ok && writeFile(root + "/Log/20260101/10-00-00.log", content(5000, 40));
    ok = ok && writeFile(root + "/Apps/app1/main.lua", content(800, 50));
    ok = ok && writeFile(root + "/Img/logo.bmp", content(4000, 60));
    ok = ok && writeFile(root + "/Export/empty.txt", QByteArray());
    ok = ok && writeFile(root + "/update/CORVOA.BIN", content(30000, 70));
    ok = ok && QDir().mkpath(root + "/Empty folder");
    return ok;
}

// What `diff -r` says of two trees; empty when they are the same.
inline QString diff(const QString& a, const QString& b)
{
    QProcess process;
    process.start(QStringLiteral("diff"), {QStringLiteral("-r"), a, b});
    if (!process.waitForFinished(30000))
        return QStringLiteral("diff did not finish");
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitCode() == 0 ? QString() : (out.isEmpty() ? QStringLiteral("diff failed") : out);
}

// A fake system root where the volume watcher sees one transmitter disk (sdb, its
// filesystem sdb1 named by a UUID in dev/disk/by-uuid) mounted at a volume folder.
class MountedVolume
{
public:
    // A volume built below the fake root.
    explicit MountedVolume(int hw = 673)
    {
        m_volume = m_dir.filePath(QStringLiteral("media/CORVO"));
        m_built = build(m_volume, hw);
        plugDisk();
    }
    // The disk mounted at a volume folder the caller built.
    explicit MountedVolume(const QString& volume)
        : m_volume(volume)
    {
        m_built = QFileInfo(volume).isDir();
        plugDisk();
    }

    bool isValid() const { return m_dir.isValid() && m_built; }
    QString systemRoot() const { return m_dir.path(); }
    QString volume() const { return m_volume; }
    // Where the volume's files are while it is pulled out (or after another disk took
    // its place).
    QString pulledVolume() const { return m_dir.filePath(QStringLiteral("pulled/CORVO")); }
    // The UUID of the filesystem mounted now.
    QString uuid() const { return m_uuid; }

    // The transmitter pulled out: its disk leaves /sys, its mount leaves /proc/mounts,
    // its filesystem's name leaves /dev, and the mount point stays behind as an empty
    // folder (the computer's own disk). The volume's files move aside, open files
    // included, as a detached volume keeps them.
    bool pull()
    {
        QDir(m_dir.filePath(QStringLiteral("sys/block/sdb"))).removeRecursively();
        QFile::remove(uuidLink());
        QDir().mkpath(m_dir.filePath(QStringLiteral("pulled")));
        const bool moved = QDir().rename(m_volume, pulledVolume()) && QDir().mkdir(m_volume);
        return replaceMounts(QByteArray()) && moved;
    }

    // Another transmitter (of model `hw`) plugged in where this one was, between two looks:
    // the same disk name, device number and mount point, so the same root folder (a FAT
    // root is always the same inode), but another filesystem. This one's files move aside
    // to pulledVolume(); the other's are built in the root.
    bool swapDisk(int hw)
    {
        if (!QFile::remove(uuidLink()) || !QDir().mkpath(pulledVolume()))
            return false;
        const QStringList names =
            QDir(m_volume).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QString& name : names) {
            if (!QDir().rename(m_volume + '/' + name, pulledVolume() + '/' + name))
                return false;
        }
        m_uuid = QStringLiteral("C0A1-%1").arg(++m_swaps, 4, 10, QLatin1Char('0'));
        return build(m_volume, hw) && linkUuid();
    }

    // The system no longer names the filesystem (a medium that went), while it still
    // lists the disk and its mount for a moment.
    bool forgetFilesystem() { return QFile::remove(uuidLink()); }

    // Plugged in again and mounted at the same place; false when anything was left in
    // the empty mount point meanwhile.
    bool plugBack()
    {
        if (!QDir().rmdir(m_volume) || !QDir().rename(pulledVolume(), m_volume))
            return false;
        return plugDisk();
    }

    // The Device the watcher reports for the volume.
    bool device(Device* out) const
    {
        return TransmitterWatcher::readTransmitter(m_volume, QStringLiteral("/dev/sdb"), out);
    }

private:
    bool plugDisk()
    {
        const QString disk = m_dir.filePath(QStringLiteral("sys/block/sdb"));
        return writeFile(disk + "/removable", "1\n") && writeFile(disk + "/device/vendor", "ZEVI    \n")
               && writeFile(disk + "/device/model", "Corvo Flash     \n") && linkUuid()
               && replaceMounts("/dev/sdb1 " + QFile::encodeName(m_volume) + " vfat rw 0 0\n");
    }

    QString uuidLink() const { return m_dir.filePath(QStringLiteral("dev/disk/by-uuid/") + m_uuid); }

    // As the device manager names a filesystem: a link from its UUID to the device node.
    bool linkUuid()
    {
        QDir().mkpath(QFileInfo(uuidLink()).absolutePath());
        return ::symlink("../../sdb1", QFile::encodeName(uuidLink()).constData()) == 0;
    }

    // Replaced in one step, as the watcher of another thread may read it meanwhile.
    bool replaceMounts(const QByteArray& volumeLine)
    {
        const QString path = m_dir.filePath(QStringLiteral("proc/mounts"));
        return writeFile(path + QStringLiteral(".new"), "/dev/sda1 / ext4 rw 0 0\n" + volumeLine)
               && std::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                              QFile::encodeName(path).constData())
                      == 0;
    }

    QTemporaryDir m_dir;
    QString m_volume;
    QString m_uuid = QStringLiteral("C0A1-0000");
    int m_swaps = 0;
    bool m_built = false;
};

} // namespace FakeVolume

#endif // FAKEVOLUME_H
