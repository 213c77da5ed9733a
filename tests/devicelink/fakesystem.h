#ifndef FAKESYSTEM_H
#define FAKESYSTEM_H

// A fake system root for the transmitter volume watcher: sys/block disks, proc/mounts and
// volume folders with a transmitter's configuration file, in a temporary folder.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>

#include <unistd.h>

namespace FakeVolumes {

inline bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// A fake system root with sys/block disks, proc/mounts and volume folders. Files are
// replaced whole, so a poll never sees a half-written one that matters.
class FakeSystem
{
public:
    FakeSystem() { QDir().mkpath(m_dir.filePath(QStringLiteral("sys/block"))); }

    QString root() const { return m_dir.path(); }

    void addDisk(const QString& name, const QByteArray& removable = "1\n",
                 const QByteArray& vendor = "ZEVI    \n", const QByteArray& model = "Corvo Flash     \n")
    {
        const QString disk = m_dir.filePath(QStringLiteral("sys/block/") + name);
        QDir().mkpath(disk + QStringLiteral("/device"));
        if (!removable.isNull())
            writeFile(disk + QStringLiteral("/removable"), removable);
        if (!vendor.isNull())
            writeFile(disk + QStringLiteral("/device/vendor"), vendor);
        if (!model.isNull())
            writeFile(disk + QStringLiteral("/device/model"), model);
    }

    void removeDisk(const QString& name)
    {
        QDir(m_dir.filePath(QStringLiteral("sys/block/") + name)).removeRecursively();
    }

    // The filesystem on a device (e.g. "sdb1") named by a UUID in dev/disk/by-uuid, as the
    // system's device manager links it.
    void nameFilesystem(const QString& uuid, const QString& device)
    {
        const QString link = m_dir.filePath(QStringLiteral("dev/disk/by-uuid/") + uuid);
        QDir().mkpath(QFileInfo(link).absolutePath());
        if (::symlink(QFile::encodeName(QStringLiteral("../../") + device).constData(),
                      QFile::encodeName(link).constData())
            != 0)
            qFatal("FakeSystem: cannot link %s", qPrintable(link));
    }

    void forgetFilesystem(const QString& uuid)
    {
        QFile::remove(m_dir.filePath(QStringLiteral("dev/disk/by-uuid/") + uuid));
    }

    // A volume folder below the root; with a configuration file unless config is null.
    QString addVolume(const QString& relative, const QByteArray& config)
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(path);
        if (!config.isNull())
            writeFile(path + QStringLiteral("/Config/Config.jsn"), config);
        return path;
    }

    // One line of /proc/mounts for each (device, escaped mount point).
    void setMounts(const QList<QPair<QByteArray, QByteArray>>& mounts)
    {
        QByteArray text = "sysfs /sys sysfs rw,nosuid 0 0\n/dev/sda1 / ext4 rw,relatime 0 0\n";
        for (const auto& mount : mounts)
            text += mount.first + ' ' + mount.second + " vfat rw,nosuid,nodev 0 0\n";
        // Replaced in one step: a poll between removing the old table and renaming the new
        // one in would find nothing mounted and report every volume removed.
        const QString path = m_dir.filePath(QStringLiteral("proc/mounts"));
        const bool written = writeFile(path + QStringLiteral(".new"), text)
                             && std::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                                            QFile::encodeName(path).constData())
                                    == 0;
        if (!written)
            qFatal("FakeSystem: cannot write %s", qPrintable(path));
    }

private:
    QTemporaryDir m_dir;
};

inline QByteArray config(const char* version, int hw)
{
    return QByteArray("{\"version\": \"") + version + "\", \"hw\": " + QByteArray::number(hw)
           + ", \"name\": \"my radio\"}";
}

} // namespace FakeVolumes

#endif // FAKESYSTEM_H
