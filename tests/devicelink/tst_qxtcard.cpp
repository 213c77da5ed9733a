// The terminal box's card model against card images served by the box's answer code:
// information block, sector tables, directories, sensor labels, items and the limits on
// every size the card states; and the recording record parser.

#include <QtTest>

#include "qxdf.h"
#include "qxtmsg.h"
#include "scriptedline.h"
#include "sdcard.h"

namespace {

// Tests the card model in CSdcard against card images made by QxtCardBuilder, and the record
// parser in CQXDF. Each test builds an image and binds a card model to a ScriptedLine answered by
// a BoxResponder through Rig. It then calls readInfoBlock, readSecTab, readFat or readSecItem and
// compares the parsed values with the builder's own section data. Some tests also count the
// requests the box recorded, to show what was never asked for. init resets the shared sequence
// number before each test function, so request frames do not depend on earlier tests. The parser
// tests feed CQXDF one byte at a time and check the status returned for each byte.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// attr defaults to 0x8000, which the directories test counts as a valid item; items given 0x0000
// or 0xC000 there stay out of the valid list.
QxtCardBuilder::Item entry(const QByteArray& name, const QByteArray& content, uint16_t attr = 0x8000)
{
    QxtCardBuilder::Item item;
    item.name = name;
    item.content = content;
    item.attr = attr;
    // A fixed stamp, so that a test can compare a parsed record's dateTime with this exact value.
    item.dateTime = 0x5A8F6C21;
    return item;
}

// Byte i is (i * 31 + seed) & 0xFF, so seed 3 gives 3, 34, 65, … Different seeds give different
// contents, which shows whether bytes came from the wrong item.
QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed) & 0xFF);
    return bytes;
}

// A card model bound to an in-process box serving `image`.
struct Rig
{
    // Members are destroyed in reverse order, so card goes first, then box, and the line last.
    ScriptedLine line;
    BoxResponder box;
    CSdcard card;

    // Copies the image into the box, hands the box's answer function to the line, and gives the
    // card model the line as its serial port.
    explicit Rig(const QxtCardImage& image)
    {
        box.card = image;
        line.setResponder(box.responder());
        card.setSerial(&line);
    }
};

} // namespace

// Each test works on a fresh Rig, so no parsed state carries over between tests.
class TestQxtCard : public QObject
{
    Q_OBJECT

private slots:
    // The sequence number is static and shared by every link object; setting it to 1 keeps request
    // frames, and the FSNs the box records, the same whatever ran earlier.
    void init() { CQxtMsg::setFSNForTesting(1); }

    void information_data();
    void information();
    void directories();
    void activeCopyIsUsed();
    void invalidActiveCopyStopsTheRead();
    void labelTableEnd();
    void labelRecords();
    void directoryLengthIsLimited();
    void labelSectorsBeyondTheDataArea();
    void items_data();
    void items();
    void invalidateStartsOver();
    void recordParser_data();
    void recordParser();
};

void TestQxtCard::information_data()
{
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("hw");
    QTest::addColumn<int>("fw");
    QTest::addColumn<uint>("id");

    // Tags H, S, A, P and two the program does not know: 16 + 18 = 34 bytes.
    const QByteArray tags = QByteArray("H") + hex("0302") + "S" + hex("1501") + "A" + hex("0100") + "P" + hex("0200")
                            + "T" + hex("0000") + "R" + hex("0000");
    // The name field is 16 bytes padded with blanks. Two-byte values are read low byte first: H
    // followed by 03 02 gives 0x0203. A supplies the high word and P the low word of the id,
    // giving 0x00010002.
    QTest::newRow("full") << QByteArray("QUIBEX-taska    ") + tags << true << QByteArray("QUIBEX-taska") << 0x0203
                          << 0x0115 << 0x00010002u;
    // The first blank after a character ends the name, so "CD" is dropped.
    QTest::newRow("blank in the name") << QByteArray("AB CD           ") + tags << true << QByteArray("AB") << 0x0203
                                       << 0x0115 << 0x00010002u;
    // A blank in the first position does not end the name, unlike the blank after "AB".
    QTest::newRow("leading blank kept") << QByteArray(" X              ") + tags << true << QByteArray(" X") << 0x0203
                                        << 0x0115 << 0x00010002u;
    // 16 name bytes plus 14 tag bytes make 30, and that is not enough for getQXInfo to report a
    // block; the full block has 34.
    QTest::newRow("exactly 30 bytes") << QByteArray("Box             ") + tags.left(14) << false << QByteArray()
                                      << 0 << 0 << 0u;
    // Z is unknown, so its two bytes are skipped. The H that follows replaces 0x0203 with 9.
    QTest::newRow("later tags win, unknown skipped")
        << QByteArray("Box             ") + tags + "Z" + hex("FFFF") + "H" + hex("0900") << true << QByteArray("Box")
        << 9 << 0x0115 << 0x00010002u;
    // A tag whose value would run past the block's end is not read.
    QTest::newRow("cut tag") << QByteArray("Box             ") + tags + "H" + hex("09") << true << QByteArray("Box")
                             << 0x0203 << 0x0115 << 0x00010002u;
}

void TestQxtCard::information()
{
    QFETCH(QByteArray, info);
    QFETCH(bool, present);
    QFETCH(QByteArray, name);
    QFETCH(int, hw);
    QFETCH(int, fw);
    QFETCH(uint, id);
    QxtCardBuilder builder;
    builder.setRawInfo(info);
    Rig rig(builder.build());
    // infoLength counts the whole raw block, unknown and cut tags included.
    QCOMPARE(rig.card.readInfoBlock(), 0);
    QCOMPARE(rig.card.infoLength(), info.size());
    // 16 name characters plus a terminator.
    char boxName[17];
    // All-ones starting values show any output that getQXInfo leaves unwritten.
    uint16_t versionHW = 0xFFFF;
    uint16_t versionFW = 0xFFFF;
    uint32_t deviceId = 0xFFFFFFFF;
    QCOMPARE(rig.card.getQXInfo(boxName, &versionHW, &versionFW, &deviceId), present);
    // When no block is reported, the outputs are not checked.
    if (!present)
        return;
    QCOMPARE(QByteArray(boxName), name);
    QCOMPARE(int(versionHW), hw);
    QCOMPARE(int(versionFW), fw);
    QCOMPARE(uint(deviceId), id);
}

void TestQxtCard::directories()
{
    QxtCardBuilder builder;
    // Section 4: five used slots, three of them valid.
    builder.addItem(4, entry("REC001.QXD", pattern(700, 1)));
    builder.addItem(4, entry("DELETED", pattern(100, 2), 0x0000));
    builder.addItem(4, entry("REC002.QXD", pattern(1024, 3)));
    builder.addItem(4, entry("BROKEN", pattern(10, 4), 0xC000));
    // Twelve characters fill the name field, so the compare takes exactly 12 bytes rather than
    // relying on a terminator.
    builder.addItem(4, entry("REC003ABCDEF", pattern(3, 5)));
    builder.addItem(2, entry("hello.wav", pattern(900, 6)));
    builder.addLabelSector(0xA4010005, {{0, "Vario", "", -1}, {1, "Climb", "m/s", -1}});
    Rig rig(builder.build());

    // readFat reads the sector table on its own; no readSecTab call comes first.
    QCOMPARE(rig.card.readFat(), 0);
    QVERIFY(rig.card.isSecTabValid());
    QVERIFY(rig.card.isFatValid());
    QCOMPARE(rig.card.getSecTabVersion(), 0x0102u);
    for (int i = 0; i < 5; ++i) {
        const QxtCardBuilder::Section s = builder.section(i);
        QCOMPARE(rig.card.getSecTab_addrFat1(i), s.addrFat1);
        QCOMPARE(rig.card.getSecTab_addrFat2(i), s.addrFat2);
        QCOMPARE(rig.card.getSecTab_lenFat(i), s.lenFat);
        QCOMPARE(rig.card.getSecTab_addrData(i), s.addrData);
        QCOMPARE(rig.card.getSecTab_lenData(i), s.lenData);
        // Without setActive, the first copy of each directory is the active one.
        QCOMPARE(rig.card.getSecTab_addrFatActive(i), s.addrFat1);
        QCOMPARE(rig.card.getSecTab_addrFatInactive(i), s.addrFat2);
    }
    // Only sections 0 to 4 exist; index 5 reads as 0.
    QCOMPARE(rig.card.getSecTab_addrData(5), 0u);

    const CSdcFat& records = rig.card.fat(4);
    // One directory sector gives 16 slots (see directoryLengthIsLimited); five of them are used
    // here.
    QCOMPARE(records.slotCount(), 16);
    QCOMPARE(records.getItemCnt(), 3);
    const SoundFATVector valid = records.listValidRecords();
    QCOMPARE(valid.size(), 3);
    QCOMPARE(QByteArray(valid[0].name, 10), QByteArray("REC001.QXD"));
    QCOMPARE(QByteArray(valid[2].name, 12), QByteArray("REC003ABCDEF"));
    QCOMPARE(valid[1].len, 1024u);
    // 700 bytes need two 512-byte sectors, so REC001 holds sectors 0 and 1.
    QCOMPARE(valid[1].start, 3u); // behind the first item's two sectors and the deleted one
    QCOMPARE(valid[0].dateTime, 0x5A8F6C21u);
    // getAttr and getItemName index all slots, deleted and broken ones included; slot 3 is BROKEN.
    QCOMPARE(records.getAttr(3), uint16_t(0xC000));
    char name[13];
    QCOMPARE(records.getItemName(2, name), 0);
    QCOMPARE(QByteArray(name), QByteArray("REC002.QXD"));
    // Slot 16 is one past the last slot: the name getter returns -1 and the start getter all ones.
    QCOMPARE(records.getItemName(16, name), -1);
    QCOMPARE(records.getItemStart(16), 0xFFFFFFFFu);
    QCOMPARE(rig.card.fat(2).getItemCnt(), 1);
    QCOMPARE(rig.card.fat(1).getItemCnt(), 0);

    QCOMPARE(rig.card.mxSectorCount(), 1);
    // One sensor for each label record in the one label sector.
    QCOMPARE(rig.card.sensors().size(), 2);
    QCOMPARE(rig.card.sensors()[1].id, 0xA4010005u);
    QCOMPARE(int(rig.card.sensors()[1].param), 1);
    QCOMPARE(rig.card.sensors()[1].label, QStringLiteral("Climb"));
    QCOMPARE(rig.card.sensors()[1].unit, QStringLiteral("m/s"));

    // Valid directories are not read again.
    const int requests = rig.box.requests.size();
    // Both tables are already valid, so readFat sends no new request and the box's request count
    // stays the same.
    QCOMPARE(rig.card.readFat(), 0);
    QCOMPARE(rig.box.requests.size(), requests);
}

void TestQxtCard::activeCopyIsUsed()
{
    QxtCardBuilder builder;
    // Makes copy 2 of section 4's directory the active one; the builder writes the item into that
    // copy.
    builder.setActive(4, 2);
    builder.addItem(4, entry("SECOND", pattern(10, 1)));
    Rig rig(builder.build());
    QCOMPARE(rig.card.readFat(), 0);
    QCOMPARE(rig.card.getSecTab_activeFat(4), 2u);
    // The active and inactive addresses swap relative to the default case.
    QCOMPARE(rig.card.getSecTab_addrFatActive(4), builder.section(4).addrFat2);
    QCOMPARE(rig.card.getSecTab_addrFatInactive(4), builder.section(4).addrFat1);
    QCOMPARE(rig.card.fat(4).getItemCnt(), 1);
    QCOMPARE(QByteArray(rig.card.fat(4).listValidRecords()[0].name, 6), QByteArray("SECOND"));
}

void TestQxtCard::invalidActiveCopyStopsTheRead()
{
    QxtCardBuilder builder;
    // 3 names neither copy. The sector table still parses, but section 3 gets no active directory
    // address.
    builder.setActive(3, 3);
    Rig rig(builder.build());
    QCOMPARE(rig.card.readSecTab(), 0);
    QCOMPARE(rig.card.getSecTab_addrFatActive(3), 0u);
    QCOMPARE(rig.card.readFat(3), 3);
    // A full readFat stops at section 3 with the same code and leaves the directories invalid.
    QCOMPARE(rig.card.readFat(), 3);
    QVERIFY(!rig.card.isFatValid());
    // Section 4 was never asked for.
    for (const auto& request : rig.box.requests) {
        if (request.kind() == QxtBoxSimulator::Sectors)
            QVERIFY(request.firstSector() < builder.section(3).addrFat1);
    }
    // 2 is the code for a section index beyond 0 to 4, the same code readSecItem returns at
    // invalidateStartsOver.
    QCOMPARE(rig.card.readFat(5), 2);
}

void TestQxtCard::labelTableEnd()
{
    // Entries 0 and 0x0000FFFF at the end are not label sectors; 0xFFFFFFFF is one.
    QxtCardBuilder builder;
    // An empty label string is used where a field has no text.
    builder.addLabelSector(0x00010002, {{0, "Alt", "m", -1}});
    builder.addRawMxEntry(0xFFFFFFFF);
    builder.addRawMxEntry(0x00000000);
    builder.addRawMxEntry(0x0000FFFF);
    builder.setSpareDataSectors(0, 1);
    Rig rig(builder.build());
    QCOMPARE(rig.card.readFat(), 0);
    // The label sector and the 0xFFFFFFFF entry are counted; 0 and 0x0000FFFF are not.
    QCOMPARE(rig.card.mxSectorCount(), 2);
    // The 0xFFFFFFFF entry is counted as a sector but adds no sensor.
    QCOMPARE(rig.card.sensors().size(), 1);

    QxtCardBuilder only;
    only.addLabelSector(0x00010002, {{0, "Alt", "m", -1}});
    only.addRawMxEntry(0x0000FFFF);
    Rig rig2(only.build());
    QCOMPARE(rig2.card.readFat(), 0);
    // A lone 0x0000FFFF after a label sector adds nothing.
    QCOMPARE(rig2.card.mxSectorCount(), 1);
}

void TestQxtCard::labelRecords()
{
    QxtCardBuilder builder;
    QVector<QxtCardBuilder::Label> labels;
    // Records hold the parameter plus one in byte 0, so 0 and 255 mark empty records.
    labels.append({0, "Name", "", -1});           // byte 0 = 1: parameter 0
    labels.append({3, "Speed", "km/h", -1});
    labels.append({254, "Skipped", "", -1});       // byte 0 = 255: empty
    labels.append({-1, "Empty", "", -1});          // byte 0 = 0: empty
    // States a name of 31 and a unit of 7 characters: cut at the record's end.
    labels.append({7, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "", 0xFF});
    // Fills records 5 to 24 with parameters 15 to 34 and names P5 to P24, making 25 records in the
    // sector.
    for (int i = labels.size(); i < 25; ++i)
        labels.append({i + 10, "P" + QByteArray::number(i), "u", -1});
    labels[24] = {99, "Last", "", 0xFF}; // the sector's last record, also over-long
    builder.addLabelSector(0x12345678, labels);
    // A Latin-1 byte in the unit checks how the unit text is decoded (see the compare below).
    builder.addLabelSector(0x0000A401, {{2, QByteArray("Temp"), QByteArray("\xB0" "C"), -1}});
    Rig rig(builder.build());
    QCOMPARE(rig.card.readFat(), 0);
    const QVector<SensorData>& sensors = rig.card.sensors();
    // 25 records minus the two empty ones give 23, plus one from the second sector.
    QCOMPARE(sensors.size(), 23 + 1);
    QCOMPARE(int(sensors[0].param), 0);
    QCOMPARE(sensors[0].label, QStringLiteral("Name"));
    QCOMPARE(sensors[0].id, 0x12345678u);
    QCOMPARE(sensors[1].unit, QStringLiteral("km/h"));
    // sensors[2] comes from record 4 because records 2 and 3 are skipped. Its name is cut to the
    // 18 characters that fit before the record's end, and its unit is empty.
    QCOMPARE(int(sensors[2].param), 7);
    QCOMPARE(sensors[2].label, QStringLiteral("ABCDEFGHIJKLMNOPQR"));
    QCOMPARE(sensors[2].unit, QString());
    // Record 24 also states more text than fits, and it is cut to 18 characters as well.
    QCOMPARE(sensors[22].label.size(), 18);
    QVERIFY(sensors[22].label.startsWith(QStringLiteral("Last")));
    QCOMPARE(sensors[23].id, 0x0000A401u);
    // The unit bytes are read as Latin-1.
    QCOMPARE(sensors[23].unit, QString::fromLatin1("\xB0" "C"));
    // No default maximum or unit conversion is set for this sensor.
    QCOMPARE(sensors[23].defaultMax, 0.0);
    QCOMPARE(sensors[23].unitConversion, QString());
}

void TestQxtCard::directoryLengthIsLimited()
{
    QxtCardBuilder builder;
    // One directory sector more than the limit allows.
    builder.setFatSectors(2, CSdcard::kMaxFatSectors + 1);
    Rig rig(builder.build());
    QCOMPARE(rig.card.readSecTab(), 0);
    QCOMPARE(rig.card.readFat(2), CSdcard::kSizeOutOfLimits);
    // The size is checked before any sector is requested.
    QCOMPARE(rig.box.count(QxtBoxSimulator::Sectors), 0);
    QCOMPARE(rig.card.readFat(), CSdcard::kSizeOutOfLimits);
    QVERIFY(!rig.card.isFatValid());

    QxtCardBuilder largest;
    largest.setFatSectors(2, CSdcard::kMaxFatSectors);
    Rig rig2(largest.build());
    QCOMPARE(rig2.card.readFat(), 0);
    // At the limit itself readFat succeeds: 16 slots for each directory sector.
    QCOMPARE(rig2.card.fat(2).slotCount(), int(CSdcard::kMaxFatSectors) * 16);
}

void TestQxtCard::labelSectorsBeyondTheDataArea()
{
    // Two label entries, but the table gives section 0 a data area of one sector.
    QxtCardBuilder builder;
    builder.addLabelSector(1, {{0, "A", "", -1}});
    builder.addLabelSector(2, {{0, "B", "", -1}});
    // Two label entries need two sectors, but section 0's data area is given only one.
    builder.setLenDataOverride(0, 1);
    Rig rig(builder.build());
    // 1 is the code for this case; neither label sector is counted and no sensor is kept.
    QCOMPARE(rig.card.readFat(), 1);
    QCOMPARE(rig.card.mxSectorCount(), 0);
    QVERIFY(rig.card.sensors().isEmpty());
    QVERIFY(!rig.card.isFatValid());
}

void TestQxtCard::items_data()
{
    // length is the item's real size. start and statedLength, when not -1, replace what its
    // directory slot states. bufferSize is the size passed to readSecItem, result is the expected
    // return code, and sectorsRead is the number of sectors requested.
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("start");
    QTest::addColumn<qint64>("statedLength");
    QTest::addColumn<uint>("bufferSize");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("sectorsRead");

    // 513 bytes need two whole sectors: 1024 bytes are read and only 513 copied.
    QTest::newRow("513 bytes") << 513 << -1 << qint64(-1) << 513u << 0 << 2;
    QTest::newRow("one sector") << 512 << -1 << qint64(-1) << 600u << 0 << 1;
    // An empty item succeeds with no request.
    QTest::newRow("empty") << 0 << -1 << qint64(-1) << 0u << 0 << 0;
    // The size is checked against the buffer before any sector is requested.
    QTest::newRow("longer than the buffer") << 513 << -1 << qint64(-1) << 512u << 3 << 0;
    QTest::newRow("past the data area") << 100 << 3 << qint64(-1) << 100u << 4 << 0;
    // A start near the largest int still gives 4 rather than wrapping around into the data area.
    QTest::newRow("start far out") << 100 << 0x7FFFFFFF << qint64(-1) << 100u << 4 << 0;
    // A stated length of 0xFFFFFFFF is caught by the size limit before the data-area check.
    QTest::newRow("length far out") << 100 << -1 << qint64(0xFFFFFFFF) << 0xFFFFFFFFu << CSdcard::kSizeOutOfLimits << 0;
    // 2000 bytes from the item's start would end past the section's data area, even though the
    // buffer is large enough.
    QTest::newRow("length past the area") << 100 << -1 << qint64(2000) << 4096u << 4 << 0;
}

void TestQxtCard::items()
{
    QFETCH(int, length);
    QFETCH(int, start);
    QFETCH(qint64, statedLength);
    QFETCH(uint, bufferSize);
    QFETCH(int, result);
    QFETCH(int, sectorsRead);

    QxtCardBuilder builder;
    // The filler makes the tested item slot 1, so it does not start at sector 0.
    builder.addItem(2, entry("filler", pattern(1500, 9)));
    QxtCardBuilder::Item item = entry("item", pattern(length, 3));
    item.startOverride = start;
    item.lenOverride = statedLength;
    builder.addItem(2, item);
    Rig rig(builder.build());
    QCOMPARE(rig.card.readFat(), 0);
    // Only the sector requests made by readSecItem are counted.
    rig.box.requests.clear();

    // The allocation is capped at 1 MiB, but readSecItem is still given the row's bufferSize. The
    // 0x33 fill shows every byte it writes.
    QByteArray buffer(int(qMin<uint>(bufferSize, 1 << 20)), '\x33');
    QCOMPARE(rig.card.readSecItem(2, 1, reinterpret_cast<uchar*>(buffer.data()), bufferSize), result);
    int sectors = 0;
    for (const auto& request : rig.box.requests)
        sectors += request.sectorCount();
    QCOMPARE(sectors, sectorsRead);
    if (result == 0) {
        // Bytes beyond the item's length keep the fill, even though whole sectors were read.
        QCOMPARE(buffer.left(length), pattern(length, 3));
        QCOMPARE(buffer.mid(length), QByteArray(buffer.size() - length, '\x33'));
    }
}

void TestQxtCard::invalidateStartsOver()
{
    QxtCardBuilder builder;
    builder.addItem(4, entry("REC", pattern(10, 1)));
    Rig rig(builder.build());
    uchar buffer[16];
    // Before any table is read, readSecItem returns 1.
    QCOMPARE(rig.card.readSecItem(4, 0, buffer, sizeof(buffer)), 1); // nothing read yet
    QCOMPARE(rig.card.readInfoBlock(), 0);
    QCOMPARE(rig.card.readFat(), 0);
    // Section 5 and slot 16 are both out of range and return 2.
    QCOMPARE(rig.card.readSecItem(5, 0, buffer, sizeof(buffer)), 2);
    QCOMPARE(rig.card.readSecItem(4, 16, buffer, sizeof(buffer)), 2);
    QCOMPARE(rig.card.readSecItem(4, 0, buffer, sizeof(buffer)), 0);

    // Clears the info block, the sector table, the directories and the label data together.
    rig.card.invalidate();
    QVERIFY(!rig.card.isSecTabValid());
    QVERIFY(!rig.card.isFatValid());
    QCOMPARE(rig.card.infoLength(), 0);
    QCOMPARE(rig.card.mxSectorCount(), 0);
    // With no info block present, getQXInfo returns false even with null outputs.
    QVERIFY(!rig.card.getQXInfo(nullptr, nullptr, nullptr, nullptr));
    QCOMPARE(rig.card.getSecTab_lenFat(4), 0u);
    // After invalidate, reading an item fails the same way as before the first read.
    QCOMPARE(rig.card.readSecItem(4, 0, buffer, sizeof(buffer)), 1);
    const int tables = rig.box.count(QxtBoxSimulator::SecTab);
    QCOMPARE(rig.card.readFat(), 0);
    // readFat starts over and requests the sector table once more.
    QCOMPARE(rig.box.count(QxtBoxSimulator::SecTab), tables + 1);
}

void TestQxtCard::recordParser_data()
{
    // results holds the status returned for each byte fed: 0 while bytes are still needed, 1 when
    // a record is complete, and 3 for a bad first byte.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QVector<int>>("results");
    QTest::addColumn<int>("source");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<uint>("timestamp");

    // A bad first byte is refused at once, and source, data and timestamp stay zero and empty.
    QTest::newRow("bad start") << hex("41") << QVector<int>({3}) << 0 << QByteArray() << 0u;
    // The third byte gives the record's total length, here nine bytes. The last four bytes are the
    // timestamp, low byte first.
    QTest::newRow("one data byte") << hex("F01F09A011" "78563412") << QVector<int>({0, 0, 0, 0, 0, 0, 0, 0, 1})
                                   << 0xA0 << hex("11") << 0x12345678u;
    // Eight bytes with no data; the source and timestamp still come through.
    QTest::newRow("DF type, no data") << hex("DF0108B0" "01000000") << QVector<int>({0, 0, 0, 0, 0, 0, 0, 1})
                                      << 0xB0 << QByteArray() << 1u;
    // A stated length of 3 completes at the third byte, before any source or time.
    QTest::newRow("length 3") << hex("F00003") << QVector<int>({0, 0, 1}) << 0 << QByteArray() << 0u;
}

void TestQxtCard::recordParser()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QVector<int>, results);
    QFETCH(int, source);
    QFETCH(QByteArray, data);
    QFETCH(uint, timestamp);
    CQXDF parser;
    QVector<int> seen;
    // Every byte's status is kept, not only the last one.
    for (char c : bytes)
        seen.append(parser.procByte(uchar(c)));
    QCOMPARE(seen, results);
    QCOMPARE(int(parser.getItemSource()), source);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(parser.getItemData()), parser.getDataLen()), data);
    QCOMPARE(uint(parser.getItemTimestamp()), timestamp);
}

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestQxtCard)
#include "tst_qxtcard.moc"
