// DevConfig files: export read back with an independent JSON reader, round trips (float
// fractions included), and the import's refusals.

#include <QtTest>

#include "definitionfolder.h"
#include "devicesettings.h"
#include "testfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

DeviceSettings loaded(DefinitionFolder& folder, bool page = true)
{
    DeviceSettings s;
    // When the fixture cannot be placed or loading returns nonzero, the caller gets a default or
    // reset DeviceSettings.
    if (!folder.putFixture("Climber"))
        return s;
    const Device dev = testDevice();
    // page chooses between loadAllSettings, called with the arguments shown, and
    // loadDeviceSettings.
    const int result = page ? s.loadAllSettings(&dev, 1, nullptr, true) : s.loadDeviceSettings(&dev);
    if (result != 0)
        s.reset();
    return s;
}

void give(DeviceSettings& s, uint16_t id, int32_t value)
{
    DevParamMap* p = s.getParamById(id);
    p->setIntValue(value);
    // Without ParamValid a value counts as never read, and such parameters export as 0.
    p->flags |= ParamValid;
}

void giveFloat(DeviceSettings& s, uint16_t id, float value)
{
    DevParamMap* p = s.getParamById(id);
    p->setFloatValue(value);
    p->flags |= ParamValid;
}

QByteArray local(const QString& path)
{
    // File names reach the settings code as 8-bit strings in the local file-name encoding.
    return QFile::encodeName(path);
}

} // namespace

class TestDevConfig : public QObject
{
    Q_OBJECT

private slots:
    // init runs before every test, so each one starts with the program language set to en, which
    // import compares against the file's Lang.
    void init() { DeviceSettings::setProgramLanguage("en"); }
    void exportWritesPairs_data();
    void exportWritesPairs();
    void exportFailures();
    void roundTrip();
    void importAppliesValuesByWidth();
    void importRefusals_data();
    void importRefusals();
};

void TestDevConfig::exportWritesPairs_data()
{
    QTest::addColumn<bool>("pageLoad");
    QTest::newRow("after a page load") << true;
    QTest::newRow("after the raw table's load") << false;
}

void TestDevConfig::exportWritesPairs()
{
    QFETCH(bool, pageLoad);
    DefinitionFolder folder;
    DeviceSettings s = loaded(folder, pageLoad);
    // The Climber fixture defines eight parameters.
    QCOMPARE(s.params.count(), uint16_t(8));
    give(s, 1, -3);         // 1 byte
    give(s, 2, 40000);      // 2 bytes: -25536
    giveFloat(s, 3, -12.75f);
    give(s, 4, 77);         // R only: not exported
    give(s, 9, 5);          // C only: not exported
    // 5, 7 and 8 are readable and writable but never read: 0.

    const QString path = folder.dir.filePath("config.jsn");
    QCOMPARE(s.exportDevice(local(path).constData(), "Variometer \xC3\xBC"), 0);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject root = doc.object();
    // keys() of a QJsonObject come back sorted, so this checks only the set of keys; the
    // startsWith check pins the written order.
    QCOMPARE(root.keys(), QStringList({"Data", "HW", "Name", "Protocol", "Type"}));
    QVERIFY(bytes.startsWith("{\"Type\":\"DevConfig\",\"HW\":[514,515],\"Protocol\":[1],\"Name\":"));
    QCOMPARE(root.value("Name").toString(), QString::fromUtf8("Variometer \xC3\xBC"));
    const QJsonArray data = root.value("Data").toArray();
    QCOMPARE(data.size(), 6);
    // Each pair is an address and a value in this order. The float at 259 exports its value
    // truncated to -12, plus a third element whose text reads back as -12.75.
    const QVector<QVector<int>> pairs = {{256, -3}, {257, -25536}, {259, -12}, {265, 0}, {266, 0}, {268, 0}};
    for (int i = 0; i < pairs.size(); ++i) {
        const QJsonArray pair = data.at(i).toArray();
        QCOMPARE(pair.at(0).toInt(), pairs[i][0]);
        QCOMPARE(pair.at(1).toInt(), pairs[i][1]);
        // Only the float pair has three elements.
        QCOMPARE(pair.size(), i == 2 ? 3 : 2);
    }
    QCOMPARE(data.at(2).toArray().at(2).toString().toFloat(), -12.75f);
}

void TestDevConfig::exportFailures()
{
    DeviceSettings empty;
    QTemporaryDir dir;
    // Settings with nothing loaded refuse with 7 and create no file; a folder that does not exist
    // gives 5.
    QCOMPARE(empty.exportDevice(local(dir.filePath("a.jsn")).constData(), "x"), 7);
    QVERIFY(!QFile::exists(dir.filePath("a.jsn")));

    DefinitionFolder folder;
    DeviceSettings s = loaded(folder);
    QCOMPARE(s.exportDevice(local(dir.filePath("no/such/folder/a.jsn")).constData(), "x"), 5);
    // An existing file is replaced whole.
    QVERIFY(writeFile(dir.filePath("b.jsn"), QByteArray(5000, 'z')));
    // A null name is accepted.
    QCOMPARE(s.exportDevice(local(dir.filePath("b.jsn")).constData(), nullptr), 0);
    QFile file(dir.filePath("b.jsn"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains('z'));
}

void TestDevConfig::roundTrip()
{
    DefinitionFolder folder;
    DeviceSettings s = loaded(folder);
    give(s, 1, 200);     // beyond int8: stored as -56
    give(s, 2, -1234);
    giveFloat(s, 3, 3.14159f);
    give(s, 5, 7);
    give(s, 7, 32767);
    give(s, 8, -32768);
    const QString path = folder.dir.filePath("round.jsn");
    QCOMPARE(s.exportDevice(local(path).constData(), "x"), 0);

    DeviceSettings other = loaded(folder);
    QCOMPARE(other.importDevice(local(path).constData()), 0);
    // Values are compared raw, so the float must come back bit for bit through its text, and 200
    // comes back as the byte 0xC8.
    for (const uint16_t id : {1, 2, 3, 5, 7, 8}) {
        const DevParamMap* p = other.getParamById(id);
        QCOMPARE(p->value, s.getParamById(id)->value);
        QCOMPARE(int(p->flags & ParamWritePending), int(ParamWritePending));
        QCOMPARE(int(p->flags & ParamValid), 0); // importing does not make a value read
    }
    QCOMPARE(other.getParamById(3)->floatValue(), 3.14159f);
    QCOMPARE(other.getParamById(1)->intValue(), -56);
    // Id 4 is read-only and was not exported, so nothing is pending for it.
    QCOMPARE(int(other.getParamById(4)->flags & ParamWritePending), 0);
}

void TestDevConfig::importAppliesValuesByWidth()
{
    DefinitionFolder folder;
    DeviceSettings s = loaded(folder);
    const QString path = folder.dir.filePath("in.jsn");
    // A file as older programs write it: integers only (sign-extended), an address the
    // definition does not have, a float parameter given as an integer, a float text that
    // no longer matches its (hand-edited) integer.
    QVERIFY(writeFile(path, "// saved settings\n{\"type\":\"devconfig\",\"HW\":[1,515],\"Protocol\":1,"
                            "\"Lang\":\"en\",\"Data\":[[256,-1],[257,-7000],[300,9],[259,12],[266,5,\"x\"]]}"));
    QCOMPARE(s.importDevice(local(path).constData()), 0);
    // -1 keeps only its low byte, 0xFF, for a one-byte parameter; -7000 keeps its low 16 bits,
    // 0xE4A8.
    QCOMPARE(s.getParamById(1)->value, 0xFFu);
    QCOMPARE(s.getParamById(2)->value, uint32_t(-7000) & 0xFFFF);
    // An integer given to the float parameter is taken as a number, so 12 becomes 12.0.
    QCOMPARE(s.getParamById(3)->floatValue(), 12.0f);
    // Address 266 belongs to parameter 7. Its stray text element is ignored and the unknown
    // address 300 is skipped.
    QCOMPARE(s.getParamById(7)->value, 5u);

    // HW may be a single number instead of an array.
    QVERIFY(writeFile(path, "{\"Type\":\"DevConfig\",\"HW\":515,\"Protocol\":[1],"
                            "\"Data\":[[259,2,\"2.5\"],[257,1,\"1.5\"]]}"));
    QCOMPARE(s.importDevice(local(path).constData()), 0);
    // The text 2.5 is used because its integer 2 is its truncation.
    QCOMPARE(s.getParamById(3)->floatValue(), 2.5f);
    QCOMPARE(s.getParamById(2)->value, 1u); // texts mean nothing to integer parameters
    // Here 7 is not the truncation of 2.5, so the integer wins and gives 7.0.
    QVERIFY(writeFile(path, "{\"Type\":\"DevConfig\",\"HW\":515,\"Protocol\":[1],\"Data\":[[259,7,\"2.5\"]]}"));
    QCOMPARE(s.importDevice(local(path).constData()), 0);
    QCOMPARE(s.getParamById(3)->floatValue(), 7.0f);
}

void TestDevConfig::importRefusals_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("result");
    const QByteArray head = "{\"Type\":\"DevConfig\",\"HW\":515,\"Protocol\":1,";
    auto row = [](const char* name, const QByteArray& content, int result) {
        QTest::newRow(name) << content << result;
    };
    // Result codes: 19 for text that is not a JSON object, 6 for a wrong Type or malformed Data,
    // and 2 for another hardware, protocol or language.
    row("not JSON", "DevConfig", 19);
    row("root is an array", "[1,2]", 19);
    row("cut short", head, 19);
    row("no Type", "{\"HW\":515,\"Protocol\":1,\"Data\":[]}", 6);
    row("other Type", "{\"Type\":\"Params\",\"HW\":515,\"Protocol\":1,\"Data\":[]}", 6);
    // [1,2] does not contain 515, which the export writes among its HW values.
    row("other hardware", "{\"Type\":\"DevConfig\",\"HW\":[1,2],\"Protocol\":1,\"Data\":[[256,1]]}", 2);
    row("other protocol", "{\"Type\":\"DevConfig\",\"HW\":515,\"Protocol\":2,\"Data\":[[256,1]]}", 2);
    row("no HW", "{\"Type\":\"DevConfig\",\"Protocol\":1,\"Data\":[[256,1]]}", 2);
    row("other language", head + "\"Lang\":\"de\",\"Data\":[[256,1]]}", 2);
    row("no Data", head + "\"Name\":\"x\"}", 6);
    row("Data not an array", head + "\"Data\":5}", 6);
    row("string among the pairs", head + "\"Data\":[[256,1],\"x\",[257,1]]}", 6);
    row("pair of one", head + "\"Data\":[[256,1],[257]]}", 6);
    row("pair with a string", head + "\"Data\":[[256,1],[257,\"1\"]]}", 6);
    // Addresses are 16 bits: 65792 and -65280 would otherwise reach 256.
    row("address beyond 16 bits", head + "\"Data\":[[257,1],[65792,1]]}", 6);
    row("negative address", head + "\"Data\":[[-65280,1]]}", 6);
    // 256 is a byte, 257 two bytes; exported values are sign-extended.
    row("value too wide for a byte", head + "\"Data\":[[256,256]]}", 6);
    row("value too low for a byte", head + "\"Data\":[[256,-129]]}", 6);
    row("value too wide for two bytes", head + "\"Data\":[[257,65536]]}", 6);
    // 255 for a byte and -32768 for two bytes are accepted, while 256, -129 and 65536 are refused.
    row("widest values that fit", head + "\"Data\":[[256,255],[257,-32768]]}", 0);
    // An unknown address is skipped without checking its value's width.
    row("unknown address, any value", head + "\"Data\":[[4000,99999]]}", 0);
    row("empty Data", head + "\"Data\":[]}", 0);
    // The language comparison ignores case.
    row("matching language", head + "\"Lang\":\"EN\",\"Data\":[[256,1]]}", 0);
}

void TestDevConfig::importRefusals()
{
    QFETCH(QByteArray, content);
    QFETCH(int, result);
    DefinitionFolder folder;
    DeviceSettings s = loaded(folder);
    const QString path = folder.dir.filePath("in.jsn");
    QVERIFY(writeFile(path, content));
    QCOMPARE(s.importDevice(local(path).constData()), result);
    if (result != 0) {
        // Refused files change nothing.
        for (const DevParamMap& p : s.params)
            QCOMPARE(int(p.flags & ParamWritePending), 0);
        // Parameter 1 had no value before, so 0 shows a refusal leaves it untouched even when good
        // pairs came before the bad one.
        QCOMPARE(s.getParamById(1)->value, 0u);
    }
    // Every row also checks that a missing file gives 5.
    QCOMPARE(s.importDevice(local(folder.dir.filePath("missing.jsn")).constData()), 5);
}

QTEST_GUILESS_MAIN(TestDevConfig)
#include "tst_devconfig.moc"
