// Fuzz target of the transmitter volume watcher's outside input: the volume's
// "Config/Config.jsn" read by TransmitterWatcher::readTransmitter, and a poll of the
// watcher over a fake /sys and /proc tree in a temporary folder
// (TransmitterWatcher::setSystemRoot), with fuzzed disk attributes and mount table.
//
// Input: sections separated by "\n===\n":
//   0: the content of "vol/Config/Config.jsn" below the tree ("vol2" has none);
//   1: the text of proc/mounts, every '@' replaced by the tree's path;
//   2 to 5: one disk of sys/block each: its name (letters and digits after "sd"), then
//      the contents of "removable", "device/vendor" and "device/model", separated by
//      '\x01'; a part that is missing is a file that is missing.
//
// A configuration reads as a transmitter exactly when it is an object with a text
// "version" and an integer "hw"; a poll reports only mounted transmitter disks, each
// mount point once, as the volume reads; when every volume is then unmounted, the next
// poll reports each of them removed.
//   fuzz_transmitter fuzz/corpus/transmitter

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "json_fs.h"
#include "jsonfuzz.h"
#include "transmitterchecker.h"

namespace {

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

void check(bool condition)
{
    if (!condition)
        abort();
}

QTemporaryDir* g_tree = nullptr;

QString treePath(const QString& relative)
{
    return QDir(g_tree->path()).filePath(relative);
}

void writeFile(const QString& path, const QByteArray& content)
{
    check(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    check(file.write(content) == content.size());
    file.close();
}

QList<QByteArray> sections(const QByteArray& bytes)
{
    QList<QByteArray> list;
    int from = 0;
    for (;;) {
        const int at = bytes.indexOf("\n===\n", from);
        if (at < 0) {
            list << bytes.mid(from);
            return list;
        }
        list << bytes.mid(from, at - from);
        from = at + 5;
    }
}

// Writes the disks of sections 2 to 5; returns the disk names.
QStringList makeDisks(const QList<QByteArray>& parts)
{
    QStringList names;
    for (int i = 2; i < parts.size() && i < 6; ++i) {
        const QList<QByteArray> fields = parts.at(i).split('\x01');
        QString name = QStringLiteral("sd");
        for (char c : fields.at(0)) {
            if (name.size() < 8 && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
                name += QLatin1Char(c);
        }
        if (names.contains(name))
            continue;
        names << name;
        const QString disk = treePath(QStringLiteral("sys/block/") + name);
        check(QDir().mkpath(disk + QStringLiteral("/device")));
        static const char* const files[] = {"removable", "device/vendor", "device/model"};
        for (int f = 0; f < 3 && f + 1 < fields.size(); ++f)
            writeFile(disk + QLatin1Char('/') + QLatin1String(files[f]), fields.at(f + 1));
    }
    return names;
}

// What readTransmitter must make of a configuration, judged by the document alone.
bool isTransmitterConfig(const QByteArray& config, int32_t* hw)
{
    Json json;
    if (jsonfuzz::parse(json, config) != ERR_OK || !json.getRoot()->getObject())
        return false;
    Vector<JsonKeyValue*>* root = json.getRoot()->getObject();
    const int32_t* found = Json::findInt("hw", root);
    if (!Json::findString("version", root) || !found)
        return false;
    *hw = *found;
    return true;
}

void checkDevice(const Device& dev, const QString& mountPoint)
{
    check(dev.devType == Transmitter && dev.protocol == 1 && dev.path == mountPoint);
    check(qstrnlen(dev.name, sizeof(dev.name)) < sizeof(dev.name));
}

// One watcher over the tree, stopped after each poll until the next is allowed.
class Poller
{
public:
    Poller() : m_watcher(new TransmitterWatcher(0))
    {
        QTimer* timer = m_watcher->findChild<QTimer*>();
        check(timer != nullptr);
        // Connected after the poll itself: runs in the watcher's thread when a poll ended.
        QObject::connect(timer, &QTimer::timeout, m_watcher.get(), [this] {
            m_polled.release();
            if (!m_stopping)
                m_proceed.acquire();
        }, Qt::DirectConnection);
        QObject::connect(m_watcher.get(), &TransmitterWatcher::transmitterConnected, m_watcher.get(),
                         [this](Device dev) {
                             QMutexLocker locker(&m_mutex);
                             m_connected << dev;
                         }, Qt::DirectConnection);
        QObject::connect(m_watcher.get(), &TransmitterWatcher::transmitterRemoved, m_watcher.get(),
                         [this](uint32_t id) {
                             QMutexLocker locker(&m_mutex);
                             m_removed << id;
                         }, Qt::DirectConnection);
        m_watcher->start();
    }

    ~Poller()
    {
        m_stopping = true;
        m_proceed.release();
        m_watcher.reset();
    }

    // Waits for the first poll, or lets the watcher run the next one and waits for it.
    void poll(bool first)
    {
        {
            QMutexLocker locker(&m_mutex);
            m_connected.clear();
            m_removed.clear();
        }
        if (!first)
            m_proceed.release();
        // A poll that does not end is a hang.
        check(m_polled.tryAcquire(1, 20000));
    }

    QVector<Device> connected()
    {
        QMutexLocker locker(&m_mutex);
        return m_connected;
    }
    QVector<uint32_t> removed()
    {
        QMutexLocker locker(&m_mutex);
        return m_removed;
    }

private:
    std::unique_ptr<TransmitterWatcher> m_watcher;
    QSemaphore m_polled;
    QSemaphore m_proceed;
    std::atomic<bool> m_stopping{false};
    QMutex m_mutex;
    QVector<Device> m_connected;
    QVector<uint32_t> m_removed;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(dropMessages);
    static QCoreApplication* app = new QCoreApplication(*argc, *argv);
    Q_UNUSED(app)
    g_tree = new QTemporaryDir;
    check(g_tree->isValid());
    TransmitterWatcher::setSystemRoot(g_tree->path());
    TransmitterWatcher::setNameLookup([](int hw) {
        if (hw == 673)
            return QStringLiteral("ZEVI Corvo-A");
        if (hw % 7 == 1)
            return QStringLiteral("A transmitter with a name far longer than the field");
        return QString();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const QList<QByteArray> parts = sections(QByteArray(reinterpret_cast<const char*>(data), int(size)));

    // A fresh tree for every input.
    for (const char* folder : {"sys", "proc", "vol", "vol2"})
        QDir(treePath(QLatin1String(folder))).removeRecursively();
    check(QDir().mkpath(treePath(QStringLiteral("sys/block"))));
    check(QDir().mkpath(treePath(QStringLiteral("vol2"))));
    const QByteArray config = parts.at(0);
    writeFile(treePath(QStringLiteral("vol/Config/Config.jsn")), config);

    // The configuration on its own.
    const QString volume = treePath(QStringLiteral("vol"));
    int32_t hw = 0;
    const bool expected = isTransmitterConfig(config, &hw);
    Device dev;
    const bool read = TransmitterWatcher::readTransmitter(volume, QStringLiteral("/dev/sdb"), &dev);
    check(read == expected);
    if (read) {
        checkDevice(dev, volume);
        check(dev.id == 'b' && dev.versionHW == uint16_t(hw));
        check(std::strcmp(dev.name, TransmitterWatcher::transmitterName(hw).left(19).toLatin1().constData()) == 0);
    }
    check(!TransmitterWatcher::readTransmitter(treePath(QStringLiteral("vol2")), QStringLiteral("/dev/sdb"), &dev));

    if (parts.size() < 2)
        return 0;
    QByteArray mounts = parts.at(1);
    mounts.replace('@', QFile::encodeName(g_tree->path()));
    writeFile(treePath(QStringLiteral("proc/mounts")), mounts);
    const QStringList disks = makeDisks(parts);

    Poller poller;
    poller.poll(true);
    const QVector<Device> connected = poller.connected();
    check(poller.removed().isEmpty());
    QSet<QString> mountPoints;
    for (const Device& reported : connected) {
        check(!mountPoints.contains(reported.path));
        mountPoints.insert(reported.path);
        checkDevice(reported, reported.path);
        // The disk it came from is one of the tree's, mounted there.
        bool fromDisk = false;
        for (const QString& disk : disks) {
            fromDisk = fromDisk
                       || (uint32_t(disk.at(disk.size() - 1).unicode()) == reported.id
                           && TransmitterWatcher::findMountPoint(mounts, disk) == reported.path);
        }
        check(fromDisk);
        Device again;
        check(TransmitterWatcher::readTransmitter(reported.path, QStringLiteral("/dev/sdb"), &again));
        check(again.versionHW == reported.versionHW && again.versionH == reported.versionH
              && again.versionL == reported.versionL);
    }
    check(connected.size() <= disks.size());

    // Everything unmounted: each volume reported goes.
    writeFile(treePath(QStringLiteral("proc/mounts")), QByteArray());
    poller.poll(false);
    check(poller.connected().isEmpty());
    const QVector<uint32_t> removed = poller.removed();
    for (const Device& reported : connected)
        check(removed.contains(reported.id));
    return 0;
}
