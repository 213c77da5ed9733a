/*
 * Polls, on its own thread, for USB disks that sysfs marks removable with vendor and model
 * containing vendorStr and productStr, finds their mount points in proc/mounts and reads the
 * settings file there into a Device. A single-shot timer restarted at each poll's end drives the
 * polls; each compares the mount points found with the last poll's, emits transmitterConnected for
 * every readable one every time and transmitterRemoved for one gone or replaced. A serial kept per
 * mount point goes out as the hash. The name lookup and the root prefixing sys, proc and dev paths
 * are process-wide settings behind mutexes.
 */
#include "transmitterchecker.h"

#include "handover.h"
#include "json.h"
#include "json_fs.h"
#include "safecstring.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <atomic>
#include <mutex>

// Matched ignoring case as substrings of a disk's sysfs vendor and model; unknownName stands when
// the lookup gives no name.
const char* const TransmitterWatcher::vendorStr = "ZEVI";
const char* const TransmitterWatcher::productStr = "Corvo Flash";
const char* const TransmitterWatcher::unknownName = "Unknown Transmitter";

namespace {

const char kConfigPath[] = "Config";     // CORVO_CONFIG_PATH
const char kConfigFile[] = "Config.jsn"; // CORVO_CONFIG_FILE

// /proc/mounts is a few kilobytes; anything beyond this is not a mount table.
constexpr qint64 kMaxMountsSize = 4 * 1024 * 1024;
constexpr qint64 kMaxAttributeLine = 256;

// The settings below are never destroyed: a watcher's thread may still poll while a
// process that never deleted its application runs its static destructors at exit. The
// locks are standard ones rather than Qt's, so that the thread sanitizer sees them.
std::mutex& lookupMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

TransmitterWatcher::NameLookup& nameLookup()
{
    // Empty until setNameLookup, so transmitterName gives unknownName.
    static auto* lookup = new TransmitterWatcher::NameLookup;
    return *lookup;
}

std::mutex& rootMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

QString& rootSetting()
{
    static QString* root = new QString(QStringLiteral("/"));
    return *root;
}

// The first line of a small text file without its line end; false when it cannot be read.
bool readFirstLine(const QString& path, QByteArray* line)
{
    // Every trailing \n and \r is cut, so "1\r\n" compares as "1"; an empty file gives true with
    // an empty line.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *line = file.readLine(kMaxAttributeLine);
    while (line->endsWith('\n') || line->endsWith('\r'))
        line->chop(1);
    return true;
}

// A decimal version part in 0 .. 255; anything else counts as 0.
uint8_t versionPart(const QString& text)
{
    // Surrounding spaces are ignored: " 2 " gives 2, while "300" and "b" give 0.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok && value >= 0 && value <= 255 ? uint8_t(value) : 0;
}

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

// Mount serials are unique over all watchers of the run and never 0.
uint32_t nextMountSerial()
{
    // A counter wrapping to 0 is stepped once more, so the value after 4294967295 is 1.
    static std::atomic<uint32_t> serial{0};
    uint32_t next = ++serial;
    if (next == 0)
        next = ++serial;
    return next;
}

} // namespace

void TransmitterWatcher::setNameLookup(NameLookup lookup)
{
    std::lock_guard<std::mutex> locker(lookupMutex());
    nameLookup() = std::move(lookup);
}

QString TransmitterWatcher::transmitterName(int hardwareId)
{
    QString name;
    {
        // The lookup runs under the mutex, so it is not replaced mid-call; it must not call
        // setNameLookup or transmitterName, as std::mutex is not recursive.
        std::lock_guard<std::mutex> locker(lookupMutex());
        if (nameLookup())
            name = nameLookup()(hardwareId);
    }
    return name.isEmpty() ? QString::fromLatin1(unknownName) : name;
}

void TransmitterWatcher::setSystemRoot(const QString& root)
{
    std::lock_guard<std::mutex> locker(rootMutex());
    rootSetting() = root.isEmpty() ? QStringLiteral("/") : root;
}

QString TransmitterWatcher::systemRoot()
{
    std::lock_guard<std::mutex> locker(rootMutex());
    return rootSetting();
}

// m_root is taken once here: this watcher's polls keep it, while isMountedTransmitter reads the
// setting at each call.
TransmitterWatcher::TransmitterWatcher(int interval)
    : m_root(systemRoot())
{
    // The polls' results reach other threads queued, and the thread's end is waited for.
    HandOver::markEmissions(this);
    HandOver::markThread(&m_thread);
    qRegisterMetaType<Device>("Device");
    qRegisterMetaType<uint32_t>("uint32_t");

    m_thread.setObjectName(QStringLiteral("Transmitter watcher"));
    // The timer, a child made before moveToThread, moves with the watcher. Single-shot and
    // restarted at the end of checkTransmitters, polls never overlap and the interval runs from
    // one poll's end; the first poll comes one interval after the thread starts.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(interval);
    moveToThread(&m_thread);
    connect(m_timer, &QTimer::timeout, this, &TransmitterWatcher::checkTransmitters);
    connect(&m_thread, &QThread::started, m_timer, qOverload<>(&QTimer::start));
    connect(&m_thread, &QThread::finished, m_timer, &QTimer::stop);
}

TransmitterWatcher::~TransmitterWatcher()
{
    HandOver::quit(&m_thread);
    m_thread.wait();
    HandOver::acquire(&m_thread);
}

void TransmitterWatcher::start()
{
    m_thread.start();
}

QString TransmitterWatcher::decodeMountField(const QByteArray& field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        // proc/mounts writes characters such as a space as a backslash and three octal digits:
        // "my\040disk" becomes "my disk". A backslash without three octal digits stays; the value
        // is cut to a byte, so \777 gives 0xFF.
        if (field.at(i) == '\\' && i + 3 < field.size() && isOctal(field.at(i + 1))
            && isOctal(field.at(i + 2)) && isOctal(field.at(i + 3))) {
            const int value = (field.at(i + 1) - '0') * 64 + (field.at(i + 2) - '0') * 8
                              + (field.at(i + 3) - '0');
            bytes += char(value & 0xFF);
            i += 3;
        } else {
            bytes += field.at(i);
        }
    }
    return QFile::decodeName(bytes);
}

QString TransmitterWatcher::findMountPoint(const QByteArray& mounts, const QString& disk, QString* device)
{
    // Field 0 is the device and field 1 the mount point; the first matching line with a non-empty
    // mount point wins, and *device gets the disk plus the digits, e.g. sdb1.
    const QByteArray prefix = "/dev/" + QFile::encodeName(disk);
    for (const QByteArray& line : mounts.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 2 || !fields.at(0).startsWith(prefix))
            continue;
        // The disk itself or one of its partitions (sdb1), never another disk whose
        // name only begins with this one (sdba).
        const QByteArray rest = fields.at(0).mid(prefix.size());
        bool partition = true;
        for (char c : rest)
            partition = partition && c >= '0' && c <= '9';
        if (!partition)
            continue;
        const QString mountPoint = decodeMountField(fields.at(1));
        if (!mountPoint.isEmpty()) {
            if (device)
                *device = disk + QString::fromLatin1(rest);
            return mountPoint;
        }
    }
    return QString();
}

uint32_t TransmitterWatcher::deviceIdFromPath(const QString& devicePath)
{
    if (devicePath.isEmpty())
        return 0;
    // The id is the code of the path's last character: "/dev/sdb" gives 98; an empty path or a
    // character above 255 gives 0.
    const ushort code = devicePath.at(devicePath.size() - 1).unicode();
    return code > 255 ? 0 : code;
}

bool TransmitterWatcher::readTransmitter(const QString& mountPoint, const QString& devicePath,
                                         Device* out)
{
    if (!out)
        return false;
    // The settings must be a regular file within kMaxConfigSize whose JSON root is an object with
    // a string "version" and an integer "hw"; otherwise false with *out untouched.
    const QString path = QFileInfo(mountPoint + QLatin1Char('/') + QLatin1String(kConfigPath)
                                   + QLatin1Char('/') + QLatin1String(kConfigFile))
                             .absoluteFilePath();
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxConfigSize)
        return false;

    QFile file(path);
    Json json;
    if (json.Parse(ReadChunk, nullptr, &file) != ERR_OK)
        return false;
    Vector<JsonKeyValue*>* root = json.getRoot()->getObject();
    if (!root)
        return false;
    const String* version = Json::findString("version", root);
    const int32_t* hw = Json::findInt("hw", root);
    if (!version || !hw)
        return false;

    Device dev;
    dev.id = deviceIdFromPath(devicePath);
    const QString name = transmitterName(*hw);
    strcpy_safe(dev.name, sizeof(dev.name), name.toLatin1().constData());
    dev.versionHW = uint16_t(*hw);
    // Major before the first dot, minor after: "2.15" gives 2 and 15, "3" gives 3 and 0, "1.2.3"
    // gives 1 and 0 since "2.3" is no integer.
    const QString versionText = QString::fromUtf8(version->c_str());
    const int dot = versionText.indexOf(QLatin1Char('.'));
    dev.versionH = versionPart(dot < 0 ? versionText : versionText.left(dot));
    dev.versionL = dot < 0 ? 0 : versionPart(versionText.mid(dot + 1));
    dev.protocol = 1;
    dev.pollInterval = 3000;
    dev.path = mountPoint;
    dev.devType = Transmitter;
    *out = dev;
    return true;
}

bool TransmitterWatcher::isTransmitterDisk(const QString& diskPath)
{
    // The first unreadable or unmatched attribute ends the check: removable must be exactly "1",
    // vendor and model must contain the strings.
    QByteArray line;
    if (!readFirstLine(diskPath + QStringLiteral("/removable"), &line) || line != "1")
        return false;
    if (!readFirstLine(diskPath + QStringLiteral("/device/vendor"), &line)
        || !line.toLower().contains(QByteArray(vendorStr).toLower()))
        return false;
    return readFirstLine(diskPath + QStringLiteral("/device/model"), &line)
           && line.toLower().contains(QByteArray(productStr).toLower());
}

QMap<QString, QString> TransmitterWatcher::filesystemIds(const QString& root)
{
    // Links named by the UUID that point at the device node; the target is taken by its
    // name, so that a link below a test's tree means the same as one below /dev.
    const QDir byUuid(QDir(root).filePath(QStringLiteral("dev/disk/by-uuid")));
    QMap<QString, QString> ids;
    // System is in the filter so that links whose targets do not exist under the tree are still
    // listed. A link U pointing at ../../sdb1 gives ids["sdb1"] = U.
    const QStringList names = byUuid.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString target = QFile::symLinkTarget(byUuid.filePath(name));
        if (!target.isEmpty())
            ids.insert(QFileInfo(target).fileName(), name);
    }
    return ids;
}

QVector<TransmitterWatcher::MountedDisk> TransmitterWatcher::transmitterDisks(const QString& root)
{
    // proc/mounts is read once, only when the first transmitter disk turns up, and failing to open
    // it gives no disks; UUID links are read once, only for a mounted one. An unmounted
    // transmitter is listed with empty mount point and identity.
    const QDir block(QDir(root).filePath(QStringLiteral("sys/block")));
    const QStringList disks = block.entryList({QStringLiteral("sd*")},
                                              QDir::Dirs | QDir::NoDotAndDotDot | QDir::CaseSensitive);
    QVector<MountedDisk> found;
    bool mountsRead = false;
    bool idsRead = false;
    QByteArray mounts;
    QMap<QString, QString> ids;
    for (const QString& disk : disks) {
        if (!isTransmitterDisk(block.filePath(disk)))
            continue;
        if (!mountsRead) {
            mountsRead = true;
            QFile file(QDir(root).filePath(QStringLiteral("proc/mounts")));
            if (!file.open(QIODevice::ReadOnly))
                return {};
            mounts = file.read(kMaxMountsSize);
        }
        MountedDisk entry;
        entry.disk = disk;
        QString device;
        entry.mountPoint = findMountPoint(mounts, disk, &device);
        if (!entry.mountPoint.isEmpty()) {
            if (!idsRead) {
                idsRead = true;
                ids = filesystemIds(root);
            }
            entry.identity = ids.value(device);
        }
        found.append(entry);
    }
    return found;
}

bool TransmitterWatcher::isMountedTransmitter(const QString& mountPoint, QString* identity)
{
    if (mountPoint.isEmpty())
        return false;
    for (const MountedDisk& disk : transmitterDisks(systemRoot())) {
        if (disk.mountPoint == mountPoint) {
            if (identity)
                *identity = disk.identity;
            return true;
        }
    }
    return false;
}

void TransmitterWatcher::checkTransmitters()
{
    QSet<QString> current;
    for (const MountedDisk& found : transmitterDisks(m_root)) {
        const QString& mountPoint = found.mountPoint;
        if (mountPoint.isEmpty())
            continue;
        // The whole disk's node, not the partition's, so ids and comparisons follow the disk.
        const QString devicePath = QStringLiteral("/dev/") + found.disk;
        // Another disk mounted where the previous one was: the previous one has gone. It may
        // have the previous one's freed name; then only its filesystem tells.
        const QString previous = m_mountpointToDevice.value(mountPoint);
        const QString known = m_mountIdentities.value(mountPoint);
        const bool otherDisk = !previous.isEmpty()
                               && (previous != devicePath
                                   || (!known.isEmpty() && !found.identity.isEmpty() && known != found.identity));
        // A replaced transmitter is reported removed under its old id, and its serial and identity
        // are dropped so a new serial is issued below. Only the first disk found at a mount point
        // in this poll is checked; a later one there is passed over. E.g. /media/t held by
        // /dev/sdb, now by /dev/sdc: transmitterRemoved(98), then a new serial.
        if (m_previousTransmitters.contains(mountPoint) && otherDisk && !current.contains(mountPoint)) {
            emit transmitterRemoved(deviceIdFromPath(previous));
            m_mountSerials.remove(mountPoint);
            m_mountIdentities.remove(mountPoint);
        }
        if (current.contains(mountPoint))
            continue;
        current.insert(mountPoint);
        m_mountpointToDevice.insert(mountPoint, devicePath);
        // Kept while the system names none for a moment.
        if (!found.identity.isEmpty())
            m_mountIdentities.insert(mountPoint, found.identity);
        // A transmitter keeps its serial while it stays at the same mount point; one new there, or
        // just replaced, gets the next.
        if (!m_previousTransmitters.contains(mountPoint) || !m_mountSerials.contains(mountPoint))
            m_mountSerials.insert(mountPoint, nextMountSerial());
    }

    // One whose settings cannot be read gets no signal yet counts as present, so it is not
    // reported removed.
    for (const QString& mountPoint : qAsConst(current)) {
        Device dev;
        if (readTransmitter(mountPoint, m_mountpointToDevice.value(mountPoint), &dev)) {
            dev.hash = m_mountSerials.value(mountPoint);
            emit transmitterConnected(dev);
        }
    }

    // Gone since the last poll: the id comes from the remembered device path, dropped together
    // with serial and identity.
    for (const QString& mountPoint : qAsConst(m_previousTransmitters)) {
        if (current.contains(mountPoint))
            continue;
        const uint32_t id = deviceIdFromPath(m_mountpointToDevice.take(mountPoint));
        m_mountSerials.remove(mountPoint);
        m_mountIdentities.remove(mountPoint);
        emit transmitterRemoved(id);
    }
    m_previousTransmitters = current;
    m_timer->start();
}
