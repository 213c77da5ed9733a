// The transmitter volume watcher against a fake /sys and /proc tree: which disks count as
// transmitters, where they are mounted, what their configuration file gives, and the
// reports as volumes come and go, on their own and through the serial worker's registry.

#include <QtTest>

#include "devicestruct.h"
#include "fakesystem.h"
#include "queuedsignalspy.h"
#include "serialportwrapper.h"
#include "transmitterchecker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace FakeVolumes;

namespace {

constexpr int kInterval = 20;
// Room for a loaded machine: a poll every 20 ms may still be seconds late.
constexpr int kTimeout = 10000;

// A running watcher of the fake root and what it reported, received queued in the test's
// thread. The watcher ends first, so nothing is emitted into a spy that has gone.
struct WatcherRun
{
    // Members are built in declaration order, so the watcher exists before both spies connect to
    // it, and start() runs only after both are connected, so no report from the first poll can be
    // missed.
    explicit WatcherRun(const FakeSystem& fake)
        : watcher(makeWatcher(fake)),
          connected(watcher.get(), &TransmitterWatcher::transmitterConnected),
          removed(watcher.get(), &TransmitterWatcher::transmitterRemoved)
    {
        watcher->start();
    }
    // Members are destroyed in reverse declaration order, which would drop the spies before the
    // watcher; resetting the pointer here stops the watcher while both spies still exist.
    ~WatcherRun() { watcher.reset(); }

    // Static so it can run inside the member initializer list. The system root is a static setting
    // of TransmitterWatcher, set here before the watcher is constructed; it stays set until
    // cleanup() clears it after the test function.
    static TransmitterWatcher* makeWatcher(const FakeSystem& fake)
    {
        TransmitterWatcher::setSystemRoot(fake.root());
        return new TransmitterWatcher(kInterval);
    }

    std::unique_ptr<TransmitterWatcher> watcher;
    QueuedSignalSpy connected;
    QueuedSignalSpy removed;
};

// The first argument of the transmitterConnected emission at index, which is the reported Device.
// Indexes follow the order in which the watcher emitted.
Device deviceAt(const QueuedSignalSpy& spy, int index)
{
    return spy.at(index).at(0).value<Device>();
}

// The first argument of a transmitterRemoved emission: the id of the device that went, such as 98
// for sdb.
uint32_t removedAt(const QueuedSignalSpy& spy, int index)
{
    return spy.at(index).at(0).value<uint32_t>();
}

// Reports of a device id in a spy of transmitterConnected.
int reportsOf(const QueuedSignalSpy& spy, uint32_t id)
{
    // Counts rather than tests for presence, because a transmitter that stays mounted is reported
    // again at every poll, and tests wait for several reports of one id.
    int count = 0;
    for (int i = 0; i < spy.count(); ++i)
        count += deviceAt(spy, i).id == id ? 1 : 0;
    return count;
}

} // namespace

class TestTransmitterWatcher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void findMountPoint_data();
    void findMountPoint();
    void deviceId_data();
    void deviceId();
    void readTransmitter_data();
    void readTransmitter();
    void readTransmitterLimits();

    void appearsAndGoes();
    void diskFilter_data();
    void diskFilter();
    void twoTransmitters();
    void volumeWithoutConfiguration();
    void otherDiskAtSameMountPoint();
    void otherFilesystemSameDiskName();
    void mountSerial();
    void serialWorkerRegistry();
};

// Checks the default root "/" before any test changes it. Then installs the name lookup used by
// every test: 673 and 999 get names, and any other hardware id gets an empty string, which
// readTransmitter turns into "Unknown Transmitter", as the rows for hw 12 expect.
void TestTransmitterWatcher::initTestCase()
{
    QCOMPARE(TransmitterWatcher::systemRoot(), QStringLiteral("/"));
    TransmitterWatcher::setNameLookup([](int hw) {
        if (hw == 673)
            return QStringLiteral("ZEVI Corvo-A");
        if (hw == 999)
            return QStringLiteral("A transmitter with a very long name");
        return QString();
    });
}

// Runs after every test function and clears the root that WatcherRun or serialWorkerRegistry
// pointed at a fake tree, whose FakeSystem has already gone out of scope.
void TestTransmitterWatcher::cleanup()
{
    TransmitterWatcher::setSystemRoot(QString());
}

// Each row gives a mount table in the /proc/mounts format, a disk name and the expected mount
// point. The device field must be /dev/ plus the disk, alone or followed by a partition, in the
// same letter case. The first matching line wins, and octal escapes in the mount point are undone.
void TestTransmitterWatcher::findMountPoint_data()
{
    QTest::addColumn<QByteArray>("mounts");
    QTest::addColumn<QString>("disk");
    QTest::addColumn<QString>("mountPoint");

    QTest::newRow("disk itself") << QByteArray("/dev/sdb /media/tx vfat rw 0 0\n") << "sdb"
                                 << "/media/tx";
    QTest::newRow("partition") << QByteArray("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /media/tx vfat rw 0 0\n")
                               << "sdb" << "/media/tx";
    QTest::newRow("first line wins")
        << QByteArray("/dev/sdb1 /media/one vfat rw 0 0\n/dev/sdb1 /media/two vfat rw 0 0\n") << "sdb"
        << "/media/one";
    // sdba1 begins with sdb, so a bare prefix test would pick /media/other; the match must reject
    // further letters after the disk name.
    QTest::newRow("another disk whose name begins the same")
        << QByteArray("/dev/sdba1 /media/other vfat rw 0 0\n/dev/sdb1 /media/tx vfat rw 0 0\n") << "sdb"
        << "/media/tx";
    QTest::newRow("only the other disk") << QByteArray("/dev/sdba1 /media/other vfat rw 0 0\n") << "sdb"
                                         << QString();
    QTest::newRow("letter case of the device") << QByteArray("/dev/SDB1 /media/tx vfat rw 0 0\n") << "sdb"
                                               << QString();
    QTest::newRow("not mounted") << QByteArray("/dev/sda1 / ext4 rw 0 0\n") << "sdb" << QString();
    QTest::newRow("empty table") << QByteArray() << "sdb" << QString();
    // A line with no mount-point field is passed over rather than ending the search, so the second
    // line still matches.
    QTest::newRow("line with one field passed over")
        << QByteArray("/dev/sdb1\n/dev/sdb1 /media/tx vfat rw 0 0\n") << "sdb" << "/media/tx";
    // The table may end inside a line with no line end; a device and a mount point are enough.
    QTest::newRow("no line end") << QByteArray("/dev/sdb1 /media/tx") << "sdb" << "/media/tx";
    // \040 is the octal escape the kernel writes for a blank in a mount point, so "My\040Corvo"
    // becomes "My Corvo".
    QTest::newRow("blank escaped") << QByteArray("/dev/sdb1 /media/user/My\\040Corvo vfat rw 0 0\n")
                                   << "sdb" << "/media/user/My Corvo";
    QTest::newRow("tab, line end and backslash escaped")
        << QByteArray("/dev/sdb1 /m/a\\011b\\012c\\134d vfat rw 0 0\n") << "sdb" << "/m/a\tb\nc\\d";
    // Only three octal digits make an escape. With two digits, with the text ending after the
    // backslash, or with an 8 or 9 among the digits, the backslash and what follows are kept as
    // written.
    QTest::newRow("incomplete escape kept") << QByteArray("/dev/sdb1 /m/a\\04 vfat rw 0 0\n") << "sdb"
                                            << "/m/a\\04";
    QTest::newRow("escape at the end kept") << QByteArray("/dev/sdb1 /m/a\\") << "sdb" << "/m/a\\";
    QTest::newRow("not octal kept") << QByteArray("/dev/sdb1 /m/a\\089 vfat rw 0 0\n") << "sdb"
                                    << "/m/a\\089";
    // Bytes above ASCII pass through unescaped, and the result is read as UTF-8.
    QTest::newRow("UTF-8 characters")
        << QByteArray("/dev/sdb1 /media/Vys\xc3\xadla\xc4\x8d vfat rw 0 0\n") << "sdb"
        << QString::fromUtf8("/media/Vys\xc3\xadla\xc4\x8d");
    // A 15-character prefix plus 80 x's makes 95 characters, well past 31, and the mount point
    // must come back whole.
    const QString longPath = QStringLiteral("/media/someone/") + QString(80, QLatin1Char('x'));
    QTest::newRow("longer than 31 characters")
        << (QByteArray("/dev/sdc2 ") + longPath.toLatin1() + " vfat rw 0 0\n") << "sdc" << longPath;
}

void TestTransmitterWatcher::findMountPoint()
{
    QFETCH(QByteArray, mounts);
    QFETCH(QString, disk);
    QFETCH(QString, mountPoint);
    QCOMPARE(TransmitterWatcher::findMountPoint(mounts, disk), mountPoint);
}

// The id follows the code of the final letter of the path: /dev/sdb gives 98 and /dev/sdc gives
// 99. An empty path, or a final character whose code is above 255, gives 0.
void TestTransmitterWatcher::deviceId_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<uint>("id");
    QTest::newRow("sdb") << "/dev/sdb" << 98u;
    QTest::newRow("sdc") << "/dev/sdc" << 99u;
    QTest::newRow("empty") << QString() << 0u;
    QTest::newRow("code above 255") << QString::fromUtf8("/dev/sd\xc4\x8d") << 0u;
}

void TestTransmitterWatcher::deviceId()
{
    QFETCH(QString, path);
    QFETCH(uint, id);
    QCOMPARE(TransmitterWatcher::deviceIdFromPath(path), uint32_t(id));
}

// Rows hold configuration file contents, built by config(version, hw) or written raw, and what
// readTransmitter should make of them. "version" must be a JSON string and "hw" a JSON number
// inside an object; keys match in any letter case, and // comment lines are allowed. When ok is
// false the other columns go unused.
void TestTransmitterWatcher::readTransmitter_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("versionH");
    QTest::addColumn<int>("versionL");
    QTest::addColumn<int>("versionHW");
    QTest::addColumn<QString>("name");

    QTest::newRow("known transmitter") << config("4.27", 673) << true << 4 << 27 << 673 << "ZEVI Corvo-A";
    QTest::newRow("version without a point") << config("5", 673) << true << 5 << 0 << 673 << "ZEVI Corvo-A";
    QTest::newRow("version not a number") << config("x.y", 673) << true << 0 << 0 << 673 << "ZEVI Corvo-A";
    // Each version part is parsed on its own. 300 does not fit a byte, so versionH becomes 0 while
    // versionL keeps 2.
    QTest::newRow("version part beyond a byte") << config("300.2", 673) << true << 0 << 2 << 673
                                                << "ZEVI Corvo-A";
    // A third version part makes the minor 0 rather than 2, while the major still reads 1.
    QTest::newRow("three version parts") << config("1.2.3", 673) << true << 1 << 0 << 673 << "ZEVI Corvo-A";
    // Hardware 12 has no name in the lookup, so the fixed fallback name is used, and "1.05" gives
    // minor 5 with the leading zero dropped.
    QTest::newRow("unknown hardware") << config("1.05", 12) << true << 1 << 5 << 12 << "Unknown Transmitter";
    // The lookup's 35-character name is cut to its first 19 characters, trailing blank included.
    QTest::newRow("long name cut to 19 characters") << config("2.0", 999) << true << 2 << 0 << 999
                                                    << "A transmitter with ";
    // 65536 + 673 = 66209. The lookup receives the whole value and finds no name, while versionHW
    // keeps only the low 16 bits, 673.
    QTest::newRow("hardware id above 16 bits") << config("1.0", 65536 + 673) << true << 1 << 0 << 673
                                               << "Unknown Transmitter";
    QTest::newRow("keys in another case, comments")
        << QByteArray("// settings\n{\"Version\": \"3.10\", \"HW\": 673}") << true << 3 << 10 << 673
        << "ZEVI Corvo-A";
    QTest::newRow("hw missing") << QByteArray("{\"version\": \"1.0\"}") << false << 0 << 0 << 0 << QString();
    QTest::newRow("version missing") << QByteArray("{\"hw\": 673}") << false << 0 << 0 << 0 << QString();
    QTest::newRow("hw as text") << QByteArray("{\"version\": \"1.0\", \"hw\": \"673\"}") << false << 0 << 0
                                << 0 << QString();
    QTest::newRow("version as number") << QByteArray("{\"version\": 1, \"hw\": 673}") << false << 0 << 0
                                       << 0 << QString();
    QTest::newRow("root is an array") << QByteArray("[\"1.0\", 673]") << false << 0 << 0 << 0 << QString();
    QTest::newRow("syntax error") << QByteArray("{\"version\": \"1.0\", \"hw\": 673") << false << 0 << 0
                                  << 0 << QString();
    QTest::newRow("empty file") << QByteArray("") << false << 0 << 0 << 0 << QString();
    QTest::newRow("binary junk") << QByteArray("\x00\xff\xfe{{", 5) << false << 0 << 0 << 0 << QString();
}

// Each row writes its content as the configuration of a fresh volume and reads it with the device
// path /dev/sdb, so a successful read must set id 98 from that path.
void TestTransmitterWatcher::readTransmitter()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, ok);
    FakeSystem fake;
    const QString mountPoint = fake.addVolume(QStringLiteral("media/CORVO"), content);

    Device dev;
    // A marker value: on failure readTransmitter must leave the Device as it was, and the check
    // below sees that through this id.
    dev.id = 12345;
    QCOMPARE(TransmitterWatcher::readTransmitter(mountPoint, QStringLiteral("/dev/sdb"), &dev), ok);
    if (!ok) {
        QCOMPARE(dev.id, 12345u); // untouched
        return;
    }
    QFETCH(int, versionH);
    QFETCH(int, versionL);
    QFETCH(int, versionHW);
    QFETCH(QString, name);
    QCOMPARE(dev.id, 98u);
    QCOMPARE(QString::fromLatin1(dev.name), name);
    QCOMPARE(int(dev.versionH), versionH);
    QCOMPARE(int(dev.versionL), versionL);
    QCOMPARE(int(dev.versionHW), versionHW);
    // Fields the configuration does not hold get fixed values: protocol 1, poll interval 3000, no
    // extensions, no parent and hash 0. Reports from the watcher carry a nonzero hash, which
    // mountSerial checks.
    QCOMPARE(int(dev.protocol), 1);
    QCOMPARE(int(dev.pollInterval), 3000);
    QCOMPARE(dev.path, mountPoint);
    QCOMPARE(dev.devType, Transmitter);
    QCOMPARE(dev.hash, 0u);
    QCOMPARE(int(dev.numExt), 0);
    QCOMPARE(dev.parentId, 0u);
}

void TestTransmitterWatcher::readTransmitterLimits()
{
    FakeSystem fake;
    Device dev;
    // No volume, a folder in place of the file, and a file too large to be a configuration.
    QVERIFY(!TransmitterWatcher::readTransmitter(fake.root() + QStringLiteral("/nothing"),
                                                 QStringLiteral("/dev/sdb"), &dev));
    const QString folder = fake.addVolume(QStringLiteral("folder"), QByteArray());
    // The configuration path, Config/Config.jsn under the volume, is made a directory, so it
    // exists but cannot be read as a file.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/Config/Config.jsn")));
    QVERIFY(!TransmitterWatcher::readTransmitter(folder, QStringLiteral("/dev/sdb"), &dev));
    QByteArray large = config("1.0", 673);
    // kMaxConfigSize blanks after the opening brace keep the JSON valid. The file then exceeds the
    // limit by the length of the small configuration, so only its size can make the read fail.
    large.insert(1, QByteArray(int(TransmitterWatcher::kMaxConfigSize), ' '));
    const QString big = fake.addVolume(QStringLiteral("big"), large);
    QVERIFY(!TransmitterWatcher::readTransmitter(big, QStringLiteral("/dev/sdb"), &dev));
    QVERIFY(!TransmitterWatcher::readTransmitter(big, QStringLiteral("/dev/sdb"), nullptr));
    // The same content within the limit is read.
    const QString fits = fake.addVolume(QStringLiteral("fits"), config("1.0", 673));
    QVERIFY(TransmitterWatcher::readTransmitter(fits, QStringLiteral("/dev/sdb"), &dev));
}

// Follows one transmitter through a full cycle: absent, mounted, reported at each poll, unmounted,
// mounted again, and finally its disk removed while still in the mount table.
void TestTransmitterWatcher::appearsAndGoes()
{
    FakeSystem fake;
    WatcherRun run(fake);
    QueuedSignalSpy& connected = run.connected;
    QueuedSignalSpy& removed = run.removed;

    // Nothing plugged in.
    QTest::qWait(5 * kInterval);
    QCOMPARE(connected.count(), 0);
    QCOMPARE(removed.count(), 0);

    // Plugged in and mounted at a path with a blank, longer than 31 characters.
    const QString mountPoint =
        fake.addVolume(QStringLiteral("media/user/My Corvo transmitter volume"), config("4.27", 673));
    // The table holds the encoded path with blanks written as \040, as the kernel writes it;
    // findMountPoint must undo this for dev.path to equal mountPoint.
    QByteArray escaped = QFile::encodeName(mountPoint);
    escaped.replace(" ", "\\040");
    // addDisk with only a name makes a disk that passes the filter; diskFilter uses the same call
    // for its control disk sdc.
    fake.addDisk(QStringLiteral("sdb"));
    fake.setMounts({{"/dev/sdb1", escaped}});
    QVERIFY(connected.waitForCount(1, kTimeout));
    Device dev = deviceAt(connected, 0);
    QCOMPARE(dev.id, 98u);
    QCOMPARE(dev.path, mountPoint);
    QCOMPARE(QString::fromLatin1(dev.name), QStringLiteral("ZEVI Corvo-A"));
    QCOMPARE(int(dev.versionH), 4);
    QCOMPARE(int(dev.versionL), 27);
    QCOMPARE(dev.devType, Transmitter);

    // Reported again at every poll while it stays.
    QTRY_VERIFY_WITH_TIMEOUT(connected.count() >= 3, kTimeout);
    QCOMPARE(removed.count(), 0);

    // Unmounted: removed once, then no longer reported. The spy hears in the order the
    // watcher emitted, so every report before the removal is in by now.
    fake.setMounts({});
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, kTimeout);
    QCOMPARE(removedAt(removed, 0), 98u);
    // Taken once the removal is heard. Later polls find no mount, so this count must stay put
    // through ten more intervals.
    const int afterRemoval = connected.count();
    QTest::qWait(10 * kInterval);
    QCOMPARE(connected.count(), afterRemoval);
    QCOMPARE(removed.count(), 1);

    // Mounted again, then the disk itself goes away.
    fake.setMounts({{"/dev/sdb1", escaped}});
    QTRY_VERIFY_WITH_TIMEOUT(connected.count() > afterRemoval, kTimeout);
    // Removing the disk while its partition is still listed in the mount table must also end in a
    // removal, the second one for id 98.
    fake.removeDisk(QStringLiteral("sdb"));
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 2, kTimeout);
    QCOMPARE(removedAt(removed, 1), 98u);
}

// Each row writes a disk's removable, vendor and model files and says whether the watcher accepts
// it. removable must be exactly "1", with at most a line end. The vendor must be ZEVI and the
// model must begin with Corvo Flash, both on their first line, in any letter case, with trailing
// blanks allowed. A missing file, or a name not starting with lower-case sd, rejects the disk.
void TestTransmitterWatcher::diskFilter_data()
{
    QTest::addColumn<QString>("disk");
    QTest::addColumn<QByteArray>("removable");
    QTest::addColumn<QByteArray>("vendor");
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("as the transmitter reports itself")
        << "sdb" << QByteArray("1\n") << QByteArray("ZEVI    \n") << QByteArray("Corvo Flash     \n") << true;
    QTest::newRow("lower case, more text behind")
        << "sdb" << QByteArray("1\n") << QByteArray("zevi\n") << QByteArray("corvo flash disk 2\n") << true;
    QTest::newRow("no line ends") << "sdb" << QByteArray("1") << QByteArray("ZEVI") << QByteArray("Corvo Flash")
                                  << true;
    QTest::newRow("not removable") << "sdb" << QByteArray("0\n") << QByteArray("ZEVI\n")
                                   << QByteArray("Corvo Flash\n") << false;
    QTest::newRow("removable with more text") << "sdb" << QByteArray("1 \n") << QByteArray("ZEVI\n")
                                              << QByteArray("Corvo Flash\n") << false;
    QTest::newRow("other vendor") << "sdb" << QByteArray("1\n") << QByteArray("ACME\n")
                                  << QByteArray("Corvo Flash\n") << false;
    QTest::newRow("other model") << "sdb" << QByteArray("1\n") << QByteArray("ZEVI\n")
                                 << QByteArray("Corvo Disk\n") << false;
    QTest::newRow("model on the second line") << "sdb" << QByteArray("1\n") << QByteArray("ZEVI\n")
                                              << QByteArray("Disk\nCorvo Flash\n") << false;
    QTest::newRow("no removable file") << "sdb" << QByteArray() << QByteArray("ZEVI\n")
                                       << QByteArray("Corvo Flash\n") << false;
    QTest::newRow("no vendor file") << "sdb" << QByteArray("1\n") << QByteArray()
                                    << QByteArray("Corvo Flash\n") << false;
    QTest::newRow("no model file") << "sdb" << QByteArray("1\n") << QByteArray("ZEVI\n") << QByteArray()
                                   << false;
    QTest::newRow("not an sd disk") << "nvme0n1" << QByteArray("1\n") << QByteArray("ZEVI\n")
                                    << QByteArray("Corvo Flash\n") << false;
    QTest::newRow("letter case of the disk name") << "SDB" << QByteArray("1\n") << QByteArray("ZEVI\n")
                                                  << QByteArray("Corvo Flash\n") << false;
}

// Each case next to a transmitter on sdc that is always accepted: once that one has been
// reported twice, the disk under test has had its polls.
void TestTransmitterWatcher::diskFilter()
{
    QFETCH(QString, disk);
    QFETCH(QByteArray, removable);
    QFETCH(QByteArray, vendor);
    QFETCH(QByteArray, model);
    QFETCH(bool, accepted);

    FakeSystem fake;
    // The tested disk's files come from the row, while sdc gets addDisk's accepting defaults, so
    // reports from the control volume show that polls run whatever the row holds.
    fake.addDisk(disk, removable, vendor, model);
    fake.addDisk(QStringLiteral("sdc"));
    const QString tested = fake.addVolume(QStringLiteral("media/tested"), config("1.0", 673));
    const QString control = fake.addVolume(QStringLiteral("media/control"), config("1.0", 673));
    // The tested disk is mounted through its first partition, so for the nvme0n1 row the table
    // line names /dev/nvme0n11.
    fake.setMounts({{"/dev/" + disk.toLatin1() + "1", QFile::encodeName(tested)},
                    {"/dev/sdc1", QFile::encodeName(control)}});

    WatcherRun run(fake);
    const QueuedSignalSpy& connected = run.connected;
    QTRY_VERIFY_WITH_TIMEOUT(reportsOf(connected, 99) >= 2, kTimeout);

    bool seen = false;
    // Any report that is not of the tested volume must be of the control one, since nothing else
    // is mounted.
    for (int i = 0; i < connected.count(); ++i) {
        const Device dev = deviceAt(connected, i);
        if (dev.path == tested)
            seen = true;
        else
            QCOMPARE(dev.path, control);
    }
    QCOMPARE(seen, accepted);
}

// Two accepted disks at once, one mounted by partition and one as the whole disk (/dev/sdc). Each
// must be reported with its own path and name; hw 12 gets the fallback name.
void TestTransmitterWatcher::twoTransmitters()
{
    FakeSystem fake;
    fake.addDisk(QStringLiteral("sdb"));
    fake.addDisk(QStringLiteral("sdc"));
    const QString first = fake.addVolume(QStringLiteral("media/first"), config("1.0", 673));
    const QString second = fake.addVolume(QStringLiteral("media/second"), config("2.0", 12));
    fake.setMounts({{"/dev/sdb1", QFile::encodeName(first)}, {"/dev/sdc", QFile::encodeName(second)}});

    WatcherRun run(fake);
    const QueuedSignalSpy& connected = run.connected;
    const QueuedSignalSpy& removed = run.removed;
    QTRY_VERIFY_WITH_TIMEOUT(reportsOf(connected, 98) >= 1 && reportsOf(connected, 99) >= 1, kTimeout);
    for (int i = 0; i < connected.count(); ++i) {
        const Device dev = deviceAt(connected, i);
        QCOMPARE(dev.path, dev.id == 98 ? first : second);
        QCOMPARE(QString::fromLatin1(dev.name),
                 dev.id == 98 ? QStringLiteral("ZEVI Corvo-A") : QStringLiteral("Unknown Transmitter"));
    }

    // sdc unplugged: only its removal, and sdb is still reported.
    fake.removeDisk(QStringLiteral("sdc"));
    // Both the disk and its mount line go, as on a real unplug.
    fake.setMounts({{"/dev/sdb1", QFile::encodeName(first)}});
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, kTimeout);
    QCOMPARE(removedAt(removed, 0), 99u);
    const int firstReports = reportsOf(connected, 98);
    // Two more reports of sdb after the removal show polling went on, and the removal count
    // staying at 1 shows sdb was never reported removed.
    QTRY_VERIFY_WITH_TIMEOUT(reportsOf(connected, 98) > firstReports + 1, kTimeout);
    QCOMPARE(removed.count(), 1);
}

// A disk that passes the filter and is mounted, but whose volume holds no usable configuration, is
// never reported connected, yet it is tracked as mounted.
void TestTransmitterWatcher::volumeWithoutConfiguration()
{
    FakeSystem fake;
    fake.addDisk(QStringLiteral("sdb"));
    fake.addDisk(QStringLiteral("sdc"));
    const QString bare = fake.addVolume(QStringLiteral("media/bare"), QByteArray());
    const QString control = fake.addVolume(QStringLiteral("media/control"), config("1.0", 673));
    fake.setMounts({{"/dev/sdb1", QFile::encodeName(bare)}, {"/dev/sdc1", QFile::encodeName(control)}});

    WatcherRun run(fake);
    const QueuedSignalSpy& connected = run.connected;
    const QueuedSignalSpy& removed = run.removed;
    QTRY_VERIFY_WITH_TIMEOUT(reportsOf(connected, 99) >= 2, kTimeout);
    QCOMPARE(reportsOf(connected, 98), 0);

    // Still counts as mounted: its unmounting is reported.
    fake.setMounts({{"/dev/sdc1", QFile::encodeName(control)}});
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, kTimeout);
    QCOMPARE(removedAt(removed, 0), 98u);
    // And only that one: the control volume is reported on.
    const int controlReports = reportsOf(connected, 99);
    // Two more reports of id 99 show that polls continued after the removal without a second one.
    QTRY_VERIFY_WITH_TIMEOUT(reportsOf(connected, 99) > controlReports + 1, kTimeout);
    QCOMPARE(removed.count(), 1);
}

// Another disk takes over the same mount point between two polls. It must be reported under its
// own id, and the old one removed, even though the path never left the table.
void TestTransmitterWatcher::otherDiskAtSameMountPoint()
{
    FakeSystem fake;
    fake.addDisk(QStringLiteral("sdb"));
    const QString volume = fake.addVolume(QStringLiteral("media/CORVO"), config("1.0", 673));
    fake.setMounts({{"/dev/sdb1", QFile::encodeName(volume)}});

    WatcherRun run(fake);
    const QueuedSignalSpy& connected = run.connected;
    const QueuedSignalSpy& removed = run.removed;
    QTRY_VERIFY_WITH_TIMEOUT(reportsOf(connected, 98) >= 1, kTimeout);

    // Replugged between two polls, it came back as sdc at the same place.
    fake.addDisk(QStringLiteral("sdc"));
    fake.setMounts({{"/dev/sdc1", QFile::encodeName(volume)}});
    fake.removeDisk(QStringLiteral("sdb"));
    // The report of 99 and the removal of 98 are awaited separately, so the test does not depend
    // on their order.
    QTRY_VERIFY_WITH_TIMEOUT(reportsOf(connected, 99) >= 1, kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, kTimeout);
    QCOMPARE(removedAt(removed, 0), 98u);
}

// Another transmitter that got the freed name of the previous one (sdb), mounted at the
// same place: only its filesystem tells them apart. The previous one is reported removed
// and the new one comes with a new hash. A moment in which the system names no
// filesystem there changes nothing.
void TestTransmitterWatcher::otherFilesystemSameDiskName()
{
    FakeSystem fake;
    fake.addDisk(QStringLiteral("sdb"));
    const QString volume = fake.addVolume(QStringLiteral("media/CORVO"), config("1.0", 673));
    // Gives sdb1 a filesystem name. The later steps check that the report's hash follows this
    // name, not the disk name.
    fake.nameFilesystem(QStringLiteral("1A2B-3C4D"), QStringLiteral("sdb1"));
    fake.setMounts({{"/dev/sdb1", QFile::encodeName(volume)}});

    WatcherRun run(fake);
    const QueuedSignalSpy& connected = run.connected;
    const QueuedSignalSpy& removed = run.removed;
    QTRY_VERIFY_WITH_TIMEOUT(reportsOf(connected, 98) >= 1, kTimeout);
    // The hash of the first report, which every report of this mount must carry, nameless moments
    // included.
    const uint32_t first = deviceAt(connected, 0).hash;

    // No name for a few polls, then the same name again.
    fake.forgetFilesystem(QStringLiteral("1A2B-3C4D"));
    // Three more reports while sdb1 has no filesystem name; the count is taken afresh so older
    // reports do not count.
    int seen = connected.count();
    QTRY_VERIFY_WITH_TIMEOUT(connected.count() >= seen + 3, kTimeout);
    fake.nameFilesystem(QStringLiteral("1A2B-3C4D"), QStringLiteral("sdb1"));
    seen = connected.count();
    QTRY_VERIFY_WITH_TIMEOUT(connected.count() >= seen + 3, kTimeout);
    QCOMPARE(removed.count(), 0);
    for (int i = 0; i < connected.count(); ++i)
        QCOMPARE(deviceAt(connected, i).hash, first);

    // The other transmitter's filesystem on sdb1.
    fake.forgetFilesystem(QStringLiteral("1A2B-3C4D"));
    fake.nameFilesystem(QStringLiteral("5E6F-7A8B"), QStringLiteral("sdb1"));
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, kTimeout);
    QCOMPARE(removedAt(removed, 0), 98u);
    // Reports queued before the change still carry the old hash, so this waits on the latest
    // report rather than on a fixed index.
    QTRY_VERIFY_WITH_TIMEOUT(deviceAt(connected, connected.count() - 1).hash != first, kTimeout);
    const Device now = deviceAt(connected, connected.count() - 1);
    QCOMPARE(now.id, 98u);
    QVERIFY(now.hash != 0);
    // Three further reports with no second removal show the new filesystem settles as a single
    // mount.
    seen = connected.count();
    QTRY_VERIFY_WITH_TIMEOUT(connected.count() >= seen + 3, kTimeout);
    QCOMPARE(removed.count(), 1);
}

// The hash of a report names the mount: kept while the volume stays, new when it is
// mounted again or another disk takes its place.
void TestTransmitterWatcher::mountSerial()
{
    FakeSystem fake;
    const QString volume = fake.addVolume(QStringLiteral("media/CORVO"), config("1.0", 673));
    fake.addDisk(QStringLiteral("sdb"));
    fake.addDisk(QStringLiteral("sdc"));
    fake.setMounts({{"/dev/sdb1", QFile::encodeName(volume)}});
    WatcherRun run(fake);
    QueuedSignalSpy& connected = run.connected;
    const QueuedSignalSpy& removed = run.removed;

    // Three reports of the same mount, all checked below to share one nonzero hash.
    QTRY_VERIFY_WITH_TIMEOUT(connected.count() >= 3, kTimeout);
    const uint32_t first = deviceAt(connected, 0).hash;
    QVERIFY(first != 0);
    for (int i = 0; i < connected.count(); ++i)
        QCOMPARE(deviceAt(connected, i).hash, first);

    // Unmounted and mounted again. Reports heard after the removal belong to the new mount.
    fake.setMounts({});
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, kTimeout);
    // Emptied once the removal is in. The spy delivers in emission order, so every report of the
    // first mount has already arrived, and index 0 afterwards is the first report of the new
    // mount.
    connected.clear();
    fake.setMounts({{"/dev/sdb1", QFile::encodeName(volume)}});
    QTRY_VERIFY_WITH_TIMEOUT(connected.count() >= 2, kTimeout);
    const uint32_t second = deviceAt(connected, 0).hash;
    QVERIFY(second != 0 && second != first);
    QCOMPARE(deviceAt(connected, 1).hash, second);

    // Another disk at the same mount point.
    fake.setMounts({{"/dev/sdc1", QFile::encodeName(volume)}});
    QTRY_VERIFY_WITH_TIMEOUT(reportsOf(connected, 99) >= 1, kTimeout);
    // The spy still holds reports of sdb's second mount, so only the id 99 reports are checked,
    // and their hash must differ from both earlier ones and from 0.
    for (int i = 0; i < connected.count(); ++i) {
        const Device dev = deviceAt(connected, i);
        if (dev.id == 99)
            QVERIFY(dev.hash != second && dev.hash != first && dev.hash != 0);
    }
}

// The serial worker's registry lists a transmitter volume as a device of its own kind
// while it is mounted.
void TestTransmitterWatcher::serialWorkerRegistry()
{
    FakeSystem fake;
    fake.addDisk(QStringLiteral("sdb"));
    const QString volume = fake.addVolume(QStringLiteral("media/CORVO"), config("5.3", 673));
    // Set before the worker is constructed, because this test sees the fake tree only through the
    // worker, with no WatcherRun.
    TransmitterWatcher::setSystemRoot(fake.root());

    SerialPortWrapper worker;
    // A plain QSignalSpy. deviceAdded carries the registry's list each time, so only the latest
    // emission matters.
    QSignalSpy lists(&worker, &SerialPortWrapper::deviceAdded);
    const auto lastList = [&lists]() {
        // An empty spy counts as an empty list, so the waits below can call this before the first
        // emission.
        return lists.isEmpty() ? Vector<Device>() : lists.last().at(0).value<Vector<Device>>();
    };

    fake.setMounts({{"/dev/sdb1", QFile::encodeName(volume)}});
    QTRY_VERIFY_WITH_TIMEOUT(lastList().count() == 1, kTimeout);
    const Device dev = *lastList().at(0);
    QCOMPARE(dev.id, 98u);
    QCOMPARE(dev.devType, Transmitter);
    // The registry adds state Connected, a field that the readTransmitter tests never check.
    QCOMPARE(dev.state, Connected);
    QCOMPARE(dev.path, volume);
    QCOMPARE(QString::fromLatin1(dev.name), QStringLiteral("ZEVI Corvo-A"));
    QCOMPARE(int(dev.versionH), 5);
    QCOMPARE(int(dev.versionL), 3);
    QCOMPARE(int(dev.versionHW), 673);

    fake.setMounts({});
    // After unmounting, a list without the transmitter must eventually be emitted.
    QTRY_VERIFY_WITH_TIMEOUT(lastList().count() == 0, kTimeout);
}

// No GUI application is needed: QCoreApplication runs the event loop that delivers the queued
// spies' signals while QTRY and qWait wait.
QTEST_GUILESS_MAIN(TestTransmitterWatcher)
#include "tst_transmitterwatcher.moc"
