// The transmitter model tables: names, firmware files and the version text.

#include "transmitters.h"
#include "shellregistry.h"
#include "transmitterchecker.h"
#include "transmitterservices.h"

#include <QtTest>

// QtTest runs each private slot as a test and pairs every name_data slot with its base slot, so
// lookup and version run once per data row.
class TestTransmitters : public QObject
{
    Q_OBJECT

private slots:
    void lookup_data();
    void lookup();
    void tablesArePairedAndUnique();
    void version_data();
    void version();
    void watcherNamesTransmitters();
};

void TestTransmitters::lookup_data()
{
    QTest::addColumn<int>("hardwareId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("firmware");

    // Ids 673 and 674 expect the same model and file, while 675 shares 673's firmware file under
    // its own name, so names and files are checked separately.
    QTest::newRow("673") << 673 << "ZEVI Corvo-A" << "CORVOA.BIN";
    QTest::newRow("674 same model as 673") << 674 << "ZEVI Corvo-A" << "CORVOA.BIN";
    QTest::newRow("675") << 675 << "ZEVI Corvo-B" << "CORVOA.BIN";
    QTest::newRow("676") << 676 << "ZEVI Corvo-C" << "CORVOC.BIN";
    QTest::newRow("677") << 677 << "ZEVI Corvo-D" << "CORVOC.BIN";
    QTest::newRow("678") << 678 << "ZEVI Corvo-E" << "CORVOE.BIN";
    QTest::newRow("679") << 679 << "ZEVI Corvo-F" << "CORVOE.BIN";
    QTest::newRow("680") << 680 << "ZEVI Corvo-G" << "CORVOG.BIN";
    QTest::newRow("652") << 652 << "ZEVI Corvo-A II" << "CORVOA2.BIN";
    QTest::newRow("653") << 653 << "ZEVI Corvo-B II" << "CORVOA2.BIN";
    QTest::newRow("3857") << 3857 << "ZEVI Corvo-D II" << "CORVOD2.BIN";
    QTest::newRow("3858") << 3858 << "ZEVI Corvo-C II" << "CORVOD2.BIN";
    // Unknown ids expect a null firmware QString rather than an empty one, alongside the fixed
    // unknown name.
    QTest::newRow("0 unknown") << 0 << "Unknown Transmitter" << QString();
    QTest::newRow("681 unknown") << 681 << "Unknown Transmitter" << QString();
    QTest::newRow("negative unknown") << -673 << "Unknown Transmitter" << QString();
    // 673 | 0x10000 is 66209, so an id whose low 16 bits equal a known id must still miss.
    QTest::newRow("673 in high bits") << (673 | 0x10000) << "Unknown Transmitter" << QString();
}

void TestTransmitters::lookup()
{
    QFETCH(int, hardwareId);
    QFETCH(QString, name);
    QFETCH(QString, firmware);
    QCOMPARE(Transmitters::getName(hardwareId), name);
    QCOMPARE(Transmitters::getFirmwareFile(hardwareId), firmware);
    // QCOMPARE treats null and empty QStrings as equal, so nullness gets its own check.
    QCOMPARE(Transmitters::getFirmwareFile(hardwareId).isNull(), firmware.isNull());
    // A negative index means the id is absent, which must hold exactly for the rows that expect no
    // firmware.
    QCOMPARE(Transmitters::indexOf(hardwareId) < 0, firmware.isNull());
}

void TestTransmitters::tablesArePairedAndUnique()
{
    // Dividing sizeof by the element size counts each static array. All three must hold 12 entries
    // so one index names the same model in each.
    QCOMPARE(int(sizeof(Transmitters::transmittersIds) / sizeof(int)), 12);
    QCOMPARE(int(sizeof(Transmitters::transmittersNames) / sizeof(char*)), 12);
    QCOMPARE(int(sizeof(Transmitters::transmittersFirmware) / sizeof(char*)), 12);
    // Every id finds its own index: no id appears twice.
    for (int i = 0; i < Transmitters::kCount; ++i)
        QCOMPARE(Transmitters::indexOf(Transmitters::transmittersIds[i]), i);
    // Six distinct firmware files.
    QSet<QString> files;
    // Range-for works here because the member is a real array, not a pointer.
    for (const char* file : Transmitters::transmittersFirmware)
        files.insert(QString::fromLatin1(file));
    QCOMPARE(files.size(), 6);
}

void TestTransmitters::version_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("text");
    // The minor part is zero-padded to two digits: minor 3 gives 5.03 and minor 0 gives 4.00.
    QTest::newRow("5.03") << 5 << 3 << "5.03";
    QTest::newRow("10.12") << 10 << 12 << "10.12";
    QTest::newRow("4.00") << 4 << 0 << "4.00";
    QTest::newRow("0.00") << 0 << 0 << "0.00";
    // 255 tests the top of the uint8_t range, which the casts below keep without wrapping.
    QTest::newRow("255.255") << 255 << 255 << "255.255";
}

void TestTransmitters::version()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, text);
    Device device;
    device.devType = Transmitter;
    device.versionH = uint8_t(major);
    device.versionL = uint8_t(minor);
    QCOMPARE(Transmitters::getVersionFormated(device), text);
}

// The volume watcher of the device link names what it reports through these tables once
// the shell hands the registered name service down.
void TestTransmitters::watcherNamesTransmitters()
{
    // Before a lookup is set, the watcher returns the unknown name even for a known id.
    QCOMPARE(TransmitterWatcher::transmitterName(3857), QStringLiteral("Unknown Transmitter"));
    ShellRegistry& registry = ShellRegistry::instance();
    registerTransmitterServices(registry);
    // The watcher resolves names only after setNameLookup hands it the service that registration
    // put in the registry, so registration must come first.
    TransmitterWatcher::setNameLookup(registry.services.transmitterName);
    QCOMPARE(TransmitterWatcher::transmitterName(3857), QStringLiteral("ZEVI Corvo-D II"));
    QCOMPARE(TransmitterWatcher::transmitterName(673), QStringLiteral("ZEVI Corvo-A"));
    // Ids outside the table still fall back to the unknown name through the registered lookup.
    QCOMPARE(TransmitterWatcher::transmitterName(1), QStringLiteral("Unknown Transmitter"));
}

// QTEST_APPLESS_MAIN builds main without creating a QApplication.
QTEST_APPLESS_MAIN(TestTransmitters)
#include "tst_transmitters.moc"
