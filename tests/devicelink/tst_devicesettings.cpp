// The device definition model and the loader of definition files: fixture definitions in
// tests/devicelink/data/definitions, plain and enciphered, and small inline definitions
// for the failures.

#include <QtTest>

#include "definitionfolder.h"
#include "devicesettings.h"

namespace {

// Wraps the entries in a "Params" object. The selection text is spliced in unchanged, so failure
// rows can swap in arrays, a string HW or drop "Protocol". The default selects hardware 515 and
// protocol 1.
QByteArray params(const QByteArray& entries, const QByteArray& selection = "\"HW\": 515, \"Protocol\": 1")
{
    return "{\"Type\": \"Params\", " + selection + ", \"Data\": [" + entries + "]}";
}

// Builds a "Page" object. The extra text goes straight after the pageId and must carry its own
// leading comma, for example ", \"Lang\": \"de\"", which fallbackLanguage uses to add a language
// and a name.
QByteArray page(const QByteArray& items, int pageId = 1, const QByteArray& extra = QByteArray())
{
    return "{\"Type\": \"Page\", \"HW\": 515, \"Protocol\": 1, \"pageId\": " + QByteArray::number(pageId)
           + extra + ", \"Data\": [" + items + "]}";
}

// The smallest valid parameter: id 1, address 10, two bytes, readable and writable. Each failure
// row that loads expects exactly this one parameter in the model.
const QByteArray kParam = "{\"paramId\": 1, \"addr\": 10, \"size\": 2, \"spec\": \"RW\"}";
// A label item, for pages that only need to hold one item.
const QByteArray kLabel = "{\"itemType\": \"label\", \"text\": \"x\"}";

// Collects the item texts in page order. It stops at the first index for which getGuiParam returns
// null, which is one past the last item (pageItems checks index 18 on an 18-item page).
QStringList itemTexts(DeviceSettings& s)
{
    QStringList texts;
    for (int i = 0; s.getGuiParam(i); ++i)
        texts.append(QString::fromUtf8(s.getGuiParam(i)->text.c_str()));
    return texts;
}

// Stores a value and marks it valid, as a device read would. On an unknown id, QVERIFY leaves only
// this helper; the failure is still recorded for the calling test.
void setValue(DeviceSettings& s, uint16_t id, int32_t value)
{
    DevParamMap* p = s.getParamById(id);
    QVERIFY(p);
    p->setIntValue(value);
    p->flags |= ParamValid;
}

} // namespace

// Tests the definition model without a device: loading from files in a DefinitionFolder, lookups,
// visibility, read-only rules and refresh timing.
class TestDeviceSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fullLoad_data();
    void fullLoad();
    void pageItems();
    void languageChoice_data();
    void languageChoice();
    void fallbackLanguage();
    void pageLoads();
    void loadDeviceSettingsReadsOnlyParameters();
    void failures_data();
    void failures();
    void unsafeNames_data();
    void unsafeNames();
    void lookups();
    void visibility();
    void showIfErrorsLeaveItemsVisible();
    void readOnly();
    void refresh();
    void setParamsRefreshable();
    void copiesAreIndependent();
    void resetKeepsLanguage();
};

// The program language is set through a static call and some tests change it (languageChoice,
// resetKeepsLanguage). Setting it before every test keeps English the default choice.
void TestDeviceSettings::init()
{
    DeviceSettings::setProgramLanguage("en");
}

// Each row runs the same full-load checks on one form of the fixture.
void TestDeviceSettings::fullLoad_data()
{
    QTest::addColumn<bool>("enciphered");
    QTest::newRow("enciphered") << true;
    QTest::newRow("plain") << false;
}

void TestDeviceSettings::fullLoad()
{
    QFETCH(bool, enciphered);
    DefinitionFolder folder;
    // Set before putFixture so that the fixture is written in the form this row tests.
    folder.enciphered = enciphered;
    QVERIFY(folder.putFixture("Climber"));
    const Device dev = testDevice();
    DeviceSettings s;
    // Page 1, no page file, first load. Every success in these tests returns 0; failures return
    // codes such as 19, 6, 5 or 2.
    QCOMPARE(s.loadAllSettings(&dev, 1, nullptr, true), 0);

    QCOMPARE(s.errorLine, 0);
    QCOMPARE(QByteArray(s.language), QByteArray("en"));
    QCOMPARE(QByteArray(s.name.c_str()), QByteArray("Variometer"));
    QCOMPARE(s.hwId, 515u);
    QCOMPARE(s.protocol, 1u);
    QCOMPARE(s.deviceId, 0x0042A411u);
    QCOMPARE(s.deviceMajor, uint8_t(3));
    QCOMPARE(s.deviceMinor, uint8_t(0x0A));
    QCOMPARE(s.requiredMajor, uint8_t(3));  // the first "Version" entry of protocol 1
    QCOMPARE(s.requiredMinor, uint8_t(10));
    QCOMPARE(s.pageId, uint8_t(1));
    // A full load sets every flag compared here. loadDeviceSettings sets only LoadedParams, and a
    // failed page load sets none.
    QCOMPARE(int(s.loadedFlags), 0x1F);

    // Parameters: entry with id 0 skipped, the object for hardware 999 skipped, sorted.
    QVector<int> addrs, ids;
    for (int i = 0; s.getDeviceParam(i); ++i) {
        addrs.append(s.getDeviceParam(i)->addr);
        ids.append(s.getDeviceParam(i)->paramId);
    }
    // Parameters come out sorted by address. 256 to 268 are the same addresses the exchange test
    // fills in the simulator; 512 belongs to parameter 9.
    QCOMPARE(addrs, QVector<int>({256, 257, 259, 263, 265, 266, 268, 512}));
    QCOMPARE(ids, QVector<int>({1, 2, 3, 4, 5, 7, 8, 9}));
    QCOMPARE(int(s.getParamById(2)->flags), ParamRead | ParamWrite);
    QCOMPARE(int(s.getParamById(3)->flags), ParamRead | ParamWrite | ParamFloat);
    QCOMPARE(int(s.getParamById(4)->flags), ParamRead | ParamRefresh); // "load" item
    QCOMPARE(int(s.getParamById(7)->flags), ParamRead | ParamWrite | ParamRefresh);
    QCOMPARE(int(s.getParamById(5)->flags2), ParamLetterB | ParamLetterD);
    QCOMPARE(int(s.getParamById(8)->flags), ParamRead | ParamWrite);
    // Parameter 9 carries only ParamCommand and no read flag, so a device read never reports
    // address 512.
    QCOMPARE(int(s.getParamById(9)->flags), int(ParamCommand));
    QCOMPARE(s.getParamById(1)->desc, QString("Mode"));
    QCOMPARE(s.getParamById(9)->desc, QString());
    QVERIFY(!s.getParamById(50));
    QVERIFY(!s.getParamById(0));
    QCOMPARE(s.getParamById(3)->size, uint8_t(4));
    // Nothing has been read yet, so the value is 0. The visibility test relies on these zeros as
    // the deciding values.
    QCOMPARE(s.getParamById(3)->value, 0u);

    QCOMPARE(s.compatibleHw.count(), uint16_t(2));
    QCOMPARE(s.compatibleHw[0], uint16_t(514));
    QCOMPARE(s.compatibleHw[1], uint16_t(515));
    QCOMPARE(s.compatibleProtocols.count(), uint16_t(1));

    QCOMPARE(s.lists.count(), uint16_t(2));
    QCOMPARE(s.hiddenRules.count(), uint16_t(2));
    QCOMPARE(s.hiddenRules[0].cond, 3);
    QCOMPARE(s.hiddenRules[0].conditions.count(), uint16_t(2));
    QCOMPARE(s.hiddenRules[0].conditions[0].kind, int(HideIfValue));
    QCOMPARE(s.hiddenRules[0].conditions[1].kind, int(HideGroup));
    QCOMPARE(s.hiddenRules[1].conditions[0].kind, int(HideIfNotValue));
    QCOMPARE(s.hiddenRules[1].conditions[2].kind, int(HideParam));

    QCOMPARE(s.commands.count(), uint16_t(2));
    DevCommand* reset = s.getCommandById(1);
    QVERIFY(reset);
    QCOMPARE(reset->addr, uint16_t(600));
    QCOMPARE(reset->value, 85);
    QCOMPARE(int(reset->flags), int(CommandConfirm));
    QCOMPARE(QByteArray(reset->text.c_str()), QByteArray("Reset"));
    QCOMPARE(reset->deviceId, 0x0042A411u);
    QVERIFY(!s.getCommandById(300));           // stored in 8 bits: 44
    QCOMPARE(s.getCommandById(44)->addr, uint16_t(601));
    QCOMPARE(s.getCommandById(44)->interval, uint8_t(255));
    QCOMPARE(int(s.getCommandById(44)->flags), int(CommandEnableSwitch));
}

// The fixture's page 1 has 18 items, indices 0 to 17. Each is checked for the fields its item type
// fills.
void TestDeviceSettings::pageItems()
{
    DefinitionFolder folder;
    QVERIFY(folder.putFixture("Climber"));
    const Device dev = testDevice();
    DeviceSettings s;
    QCOMPARE(s.loadAllSettings(&dev, 1, nullptr, true), 0);
    QCOMPARE(s.guiParams.count(), uint16_t(18));

    GuiParam* g = s.getGuiParam(0);
    QCOMPARE(g->itemType, uint32_t(ItemOpenRow));
    QCOMPARE(g->openRow.items, uint8_t(4));
    g = s.getGuiParam(1);
    QCOMPARE(g->itemType, uint32_t(ItemLabel));
    QCOMPARE(g->label.alignRight, uint8_t(1));
    QCOMPARE(g->label.dynamic, uint8_t(1));
    QCOMPARE(QByteArray(g->showIf.c_str()), QByteArray("p(1) != 0"));
    g = s.getGuiParam(2);
    QCOMPARE(g->list.paramId, uint16_t(1));
    QCOMPARE(g->list.listId, uint16_t(1));
    QCOMPARE(int(g->list.flags), int(ListDispAll));
    // Group 3 and the show-if on item 1 are what hide items 1 and 2 in the visibility test.
    QCOMPARE(g->paramGroup, uint8_t(3));
    QCOMPARE(g->font, 4u);
    g = s.getGuiParam(3);
    QCOMPARE(g->itemType, uint32_t(ItemInt));
    QCOMPARE(g->intItem.min, -500);
    QCOMPARE(g->intItem.max, 5000);
    QCOMPARE(g->intItem.decimals, uint8_t(10));
    // This 500 ms refresh is the period the refresh test counts against. It is also why the
    // exchange test sees parameter 257 re-read.
    QCOMPARE(g->refresh, int16_t(500));
    g = s.getGuiParam(4); // meaning "channel": no listId needed
    QCOMPARE(g->meaning, uint32_t(MeaningChannel));
    QCOMPARE(g->list.listId, uint16_t(0));
    QCOMPARE(int(g->list.flags), int(ListConfirm));
    g = s.getGuiParam(5);
    // The link to the file "Climb2" is what pageLoads follows as a page file and what
    // copiesAreIndependent checks in a copy.
    QCOMPARE(g->link.page, uint8_t(255));
    QCOMPARE(QByteArray(g->link.file), QByteArray("Climb2"));
    QCOMPARE(g->link.wizard, uint8_t(255));
    g = s.getGuiParam(6);
    QCOMPARE(g->link.page, uint8_t(2));
    QCOMPARE(QByteArray(g->link.file), QByteArray()); // 8 characters: no file
    QCOMPARE(g->link.wizard, uint8_t(3));
    QCOMPARE(g->link.alignRight, uint8_t(1));
    g = s.getGuiParam(7);
    QCOMPARE(g->command.commandId, uint16_t(1));
    QCOMPARE(g->command.value, 85);
    QCOMPARE(g->command.page, uint8_t(2));
    QCOMPARE(g->command.wizard, uint8_t(255));
    QCOMPARE(s.getGuiParam(8)->input.commandId, uint16_t(44));
    QCOMPARE(s.getGuiParam(9)->hidden.paramId, uint16_t(8));
    g = s.getGuiParam(10);
    QCOMPARE(g->chart.values, uint8_t(3));
    QCOMPARE(g->chart.min, int16_t(-10));
    // The maximum is held in 16 bits, so 70000 is expected as 70000 − 65536 = 4464.
    QCOMPARE(g->chart.max, int16_t(70000 - 65536));
    QCOMPARE(g->chart.decimals, uint8_t(2));
    QCOMPARE(g->textItem.paramId, uint16_t(2));
    g = s.getGuiParam(11);
    QCOMPARE(g->textItem.values, uint8_t(1));
    QCOMPARE(g->textItem.alignRight, uint8_t(1));
    QCOMPARE(s.getGuiParam(12)->time.allowHour, uint8_t(0));
    QCOMPARE(s.getGuiParam(12)->time.decimals, uint8_t(0));
    QCOMPARE(s.getGuiParam(13)->time.allowHour, uint8_t(1));
    g = s.getGuiParam(14);
    QCOMPARE(g->bitmap.ext, uint8_t(6));
    // The alignment is held in 8 bits, so 300 is expected as 300 & 0xFF = 44. Command id 300 is
    // stored as 44 in the same way.
    QCOMPARE(g->bitmap.align, uint8_t(300 & 0xFF));
    QCOMPARE(g->width, uint8_t(255));
    QCOMPARE(g->height, uint8_t(20));
    g = s.getGuiParam(15);
    QCOMPARE(g->channel.prop, uint8_t(1));
    QCOMPARE(g->meaning, uint32_t(MeaningFsVal));
    QCOMPARE(g->readOnly, uint8_t(1));
    QCOMPARE(s.getGuiParam(16)->button.bitNo, uint8_t(3));
    QCOMPARE(s.getGuiParam(17)->date.paramId, uint16_t(4));
    QVERIFY(!s.getGuiParam(18));
    QVERIFY(!s.getGuiParam(-1));
}

// Columns: the program language, the definition language the loader should choose, and the page
// name expected in that language.
void TestDeviceSettings::languageChoice_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("pageName");
    QTest::newRow("German") << "de" << "de" << "Variometer DE";
    QTest::newRow("English") << "en" << "en" << "Variometer";
    // "it" is not among the definition's languages, so the loader is expected to fall back to
    // "de", the first one listed.
    QTest::newRow("Italian takes the first") << "it" << "de" << "Variometer DE";
    QTest::newRow("letter case ignored") << "EN" << "en" << "Variometer";
}

void TestDeviceSettings::languageChoice()
{
    QFETCH(QString, program);
    QFETCH(QString, chosen);
    QFETCH(QString, pageName);
    // The next test's init sets English back.
    DeviceSettings::setProgramLanguage(program);
    DefinitionFolder folder;
    QVERIFY(folder.putFixture("Climber"));
    const Device dev = testDevice();
    DeviceSettings s;
    QCOMPARE(s.loadAllSettings(&dev, 1, nullptr, true), 0);
    QCOMPARE(QString(s.language), chosen);
    QCOMPARE(QString::fromUtf8(s.name.c_str()), pageName);
}

void TestDeviceSettings::fallbackLanguage()
{
    // Page 1 only in German while the program (and the chosen language) is English: the
    // second pass takes the page in the language of that page 1 object.
    DefinitionFolder folder;
    // The definition lists en and de, but pages 1 and 2 exist only in German, with page 1 named
    // "Deutsch". So the load cannot succeed in English.
    QVERIFY(folder.put("Climber", "[{\"Type\": \"Lang\", \"Data\": [\"en\", \"de\"]}," + params(kParam) + ","
                                      + page(kLabel, 1, ", \"Lang\": \"de\", \"Name\": \"Deutsch\"")
                                      + "," + page(kLabel, 2, ", \"Lang\": \"de\"") + "]"));
    const Device dev = testDevice();
    DeviceSettings s;
    QCOMPARE(s.loadAllSettings(&dev, 1, nullptr, true), 0);
    // Both the chosen language and the fallback language end up as German.
    QCOMPARE(QByteArray(s.language), QByteArray("de"));
    QCOMPARE(QByteArray(s.fallbackLanguage), QByteArray("de"));
    QCOMPARE(QByteArray(s.name.c_str()), QByteArray("Deutsch"));
    QCOMPARE(s.params.count(), uint16_t(1));
    // Later pages follow in that language.
    QCOMPARE(s.loadAllSettings(&dev, 2, nullptr, false), 0);
    // Page 2 is found in German too and holds its single label.
    QCOMPARE(s.guiParams.count(), uint16_t(1));
}

void TestDeviceSettings::pageLoads()
{
    DefinitionFolder folder;
    QVERIFY(folder.putFixture("Climber"));
    QVERIFY(folder.putFixture("Climb2"));
    const Device dev = testDevice();
    DeviceSettings s;
    QCOMPARE(s.loadAllSettings(&dev, 1, nullptr, true), 0);
    s.getParamById(2)->flags |= ParamValid; // values survive page loads

    // Page 3 is taken from the page file named by item 5's link, which pageItems checked is
    // "Climb2".
    QCOMPARE(s.loadAllSettings(&dev, 3, s.getGuiParam(5)->link.file, false), 0);
    QCOMPARE(itemTexts(s), QStringList({"From the page file", ""}));
    QCOMPARE(QByteArray(s.name.c_str()), QByteArray("Linked page"));
    // Loading a page from the file leaves the eight parameters of the first load in place.
    QCOMPARE(s.params.count(), uint16_t(8));
    QCOMPARE(s.lists.count(), uint16_t(2)); // the page file's list is not read again
    QVERIFY(s.getParamById(2)->flags & ParamValid);
    // The flags stay complete after a page-file load.
    QCOMPARE(int(s.loadedFlags), 0x1F);

    QCOMPARE(s.loadAllSettings(&dev, 2, nullptr, false), 0);
    QCOMPARE(itemTexts(s), QStringList({"Two"}));
    QCOMPARE(QByteArray(s.name.c_str()), QByteArray("Second page"));

    // A page that is nowhere: the model is reset.
    QCOMPARE(s.loadAllSettings(&dev, 7, nullptr, false), 6);
    // A missing page gives result 6, as the "page missing" failure row does. The whole model is
    // emptied, not just the page.
    QCOMPARE(s.params.count(), uint16_t(0));
    QCOMPARE(s.hwId, 0u);
    QCOMPARE(int(s.loadedFlags), 0);
}

void TestDeviceSettings::loadDeviceSettingsReadsOnlyParameters()
{
    DefinitionFolder folder;
    QVERIFY(folder.putFixture("Climber"));
    const Device dev = testDevice();
    DeviceSettings s;
    // Only the Params objects are taken. Pages, lists, commands and hidden rules stay empty.
    QCOMPARE(s.loadDeviceSettings(&dev), 0);
    QCOMPARE(s.params.count(), uint16_t(8));
    QCOMPARE(s.guiParams.count(), uint16_t(0));
    QCOMPARE(s.lists.count(), uint16_t(0));
    QCOMPARE(s.commands.count(), uint16_t(0));
    QCOMPARE(s.hiddenRules.count(), uint16_t(0));
    QCOMPARE(int(s.loadedFlags), int(DeviceSettings::LoadedParams));
    // The name here is the device's own name, not the page name "Variometer" that a full load
    // gives.
    QCOMPARE(QByteArray(s.name.c_str()), QByteArray("Climber"));
    QCOMPARE(QByteArray(s.language), QByteArray("en"));
    QCOMPARE(s.deviceMajor, uint8_t(0)); // version bytes are not taken here
    QCOMPARE(s.compatibleHw.count(), uint16_t(2));
    QCOMPARE(s.getDeviceParamByAddr(266)->paramId, uint16_t(7));

    Device anonymous = testDevice();
    anonymous.protocol = 0;
    // A device with protocol 0 is refused with 2. unsafeNames expects the same code for hardware
    // version 0 and for a null device.
    QCOMPARE(s.loadDeviceSettings(&anonymous), 2);
}

// Columns: the definition text, the expected result of loadAllSettings and the expected errorLine.
// Line numbers follow the newlines in the text, so each "\n" before the bad object moves the
// reported line down by one.
void TestDeviceSettings::failures_data()
{
    QTest::addColumn<QByteArray>("definition");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("line");

    auto row = [](const char* name, const QByteArray& definition, int result, int line) {
        QTest::newRow(name) << definition << result << line;
    };
    // The language list, already followed by a comma, for rows that put it first.
    const QByteArray lang = "{\"Type\": \"Lang\", \"Data\": [\"en\"]},";
    row("loads", "[" + lang + params(kParam) + "," + page(kLabel) + "]", 0, 0);
    // HW and Protocol may be arrays; the object applies because the arrays contain 515 and 1.
    row("HW as array applies", "[" + params(kParam, "\"HW\": [1, 515], \"Protocol\": [7, 1]") + ","
                                                + page(kLabel) + "]", 0, 0);
    // HW given as a string is rejected rather than converted.
    row("HW as string", "[" + params(kParam, "\"HW\": \"515\", \"Protocol\": 1") + "]", 19, 1);
    row("Protocol missing", "[" + params(kParam, "\"HW\": 515") + "]", 19, 1);
    row("size 5", "[" + params("{\"paramId\": 1, \"addr\": 10, \"size\": 5, \"spec\": \"R\"}") + "]", 19, 1);
    row("paramId 70000", "[" + params("{\"paramId\": 70000, \"addr\": 10, \"size\": 1, \"spec\": \"R\"}")
                                          + "]", 19, 1);
    row("addr missing", "[" + params("{\"paramId\": 1, \"size\": 1, \"spec\": \"R\"}") + "]", 19, 1);
    row("spec missing", "[" + params("{\"paramId\": 1, \"addr\": 1, \"size\": 1}") + "]", 19, 1);
    row("Params without Data", "[{\"Type\": \"Params\", \"HW\": 515, \"Protocol\": 1}]", 19, 1);
    row("Page without pageId", "[" + params(kParam) + ",\n{\"Type\": \"Page\", \"HW\": 515, "
                                                "\"Protocol\": 1, \"Data\": []}]", 19, 2);
    // A Page object for hardware 9 is skipped without being checked. Its missing pageId causes no
    // error, and the valid page that follows loads.
    row("Page of another device without pageId", "[" + params(kParam) + ",{\"Type\": \"Page\", \"HW\": 9, \"Protocol\": 1, \"Data\": []}," + page(kLabel) + "]", 0, 0);
    row("list without listId", "[" + params(kParam) + ","
                                                + page("{\"itemType\": \"list\", \"paramId\": 1}") + "]", 19, 1);
    // With meaning "channel" a list needs no listId. This matches item 4 of the fixture.
    row("list without listId, meaning channel", "[" + params(kParam) + "," + page("{\"itemType\": \"list\", \"paramId\": 1, \"meaning\": \"channel\"}") + "]", 0, 0);
    row("item without itemType", "[" + params(kParam) + "," + page("{\"text\": \"x\"}") + "]", 19, 1);
    row("unknown itemType", "[" + params(kParam) + "," + page("{\"itemType\": \"slider\"}") + "]", 19, 1);
    row("int without max", "[" + params(kParam) + ","
                                            + page("{\"itemType\": \"int\", \"paramId\": 1, \"min\": 0}") + "]", 19, 1);
    row("list counts differ", "[" + params(kParam) + ",{\"Type\": \"Lists\", \"HW\": 515, \"Protocol\": 1, \"Data\": "
                                  "[{\"id\": 1, \"keys\": [\"a\", \"b\"], \"values\": [1, 2, 3]}]}," + page(kLabel) + "]", 19, 1);
    row("hidden rule with negative paramId", "[" + params(kParam) + ",{\"Type\": \"Hidden\", \"HW\": 515, \"Protocol\": 1, \"Data\": [{\"paramId\": -1}]}]", 19, 1);
    row("command of size 0", "[" + params(kParam) + ",{\"Type\": \"Commands\", \"HW\": 515, \"Protocol\": 1, \"Data\": "
                                  "[{\"addr\": 1, \"size\": 0, \"id\": 1}]}]", 19, 1);
    // The only page is page 2, so page 1 is not found: result 6 with no error line.
    row("page missing", "[" + lang + params(kParam) + "," + page(kLabel, 2) + "]", 6, 0);
    // A page 1 in a language outside the list still loads, as in fallbackLanguage.
    row("page in another language only, no page 1", "[" + lang + params(kParam) + "," + page(kLabel, 1, ", \"Lang\": \"fr\"") + "]", 0, 0);
    row("syntax error on line 3", "[" + params(kParam) + ",\n\n{\"Type\": \"Page\" \"HW\": 1}]", 19, 3);
    // A bad object after the wanted page still fails the load, so the objects after the page are
    // parsed too.
    row("parse error after the page", "[" + params(kParam) + "," + page(kLabel) + ",\n{\"Type\": \"Commands\", \"HW\": 515}]", 19, 2);
    row("not JSON", QByteArray("this is no definition"), 19, 1);
    // Definition objects given as the members of a root object load as well as in a root array.
    row("root object", "{\"a\": " + params(kParam) + ", \"b\": " + page(kLabel) + "}", 0, 0);
}

// Every failing row must leave the model empty with hwId 0. Every passing row must load exactly
// the one parameter from kParam.
void TestDeviceSettings::failures()
{
    QFETCH(QByteArray, definition);
    QFETCH(int, result);
    QFETCH(int, line);
    DefinitionFolder folder;
    QVERIFY(folder.put("Climber", definition));
    const Device dev = testDevice();
    DeviceSettings s;
    QCOMPARE(s.loadAllSettings(&dev, 1, nullptr, true), result);
    QCOMPARE(s.errorLine, line);
    if (result != 0) {
        QCOMPARE(s.params.count(), uint16_t(0));
        QCOMPARE(s.guiParams.count(), uint16_t(0));
        QCOMPARE(s.hwId, 0u);
    } else {
        QCOMPARE(s.params.count(), uint16_t(1));
    }
}

// Columns: the device name, an optional page file for a later load of page 3, and the expected
// result (5 when refused or not found).
void TestDeviceSettings::unsafeNames_data()
{
    QTest::addColumn<QByteArray>("deviceName");
    QTest::addColumn<QByteArray>("pageFile");
    QTest::addColumn<int>("result");
    // A good definition is put where the name would lead if it were not refused, so that
    // each row fails without the check it is meant to guard.
    QTest::addColumn<QString>("reachable");
    QTest::newRow("missing file") << QByteArray("Nobody") << QByteArray() << 5 << QString();
    QTest::newRow("path in the device name") << QByteArray("../Climber") << QByteArray() << 5
                                             << QString("../Climber");
    QTest::newRow("absolute device name") << QByteArray("/tmp/Climber") << QByteArray() << 5 << QString();
    QTest::newRow("backslash") << QByteArray("a\\b") << QByteArray() << 5 << QString("a\\b");
    QTest::newRow("control byte") << QByteArray("Clim\x01") << QByteArray() << 5 << QString("Clim\x01");
    QTest::newRow("empty name") << QByteArray() << QByteArray() << 5 << QString("");
    QTest::newRow("page file with path") << QByteArray("Climber") << QByteArray("../x") << 5 << QString("../x");
    QTest::newRow("page file dots") << QByteArray("Climber") << QByteArray("..") << 5 << QString("..");
    QTest::newRow("page file missing") << QByteArray("Climber") << QByteArray("Gone") << 5 << QString();
    QTest::newRow("page file fine") << QByteArray("Climber") << QByteArray("Climb2") << 0 << QString();
}

void TestDeviceSettings::unsafeNames()
{
    QFETCH(QByteArray, deviceName);
    QFETCH(QByteArray, pageFile);
    QFETCH(int, result);
    QFETCH(QString, reachable);
    DefinitionFolder folder(true);
    QVERIFY(folder.putFixture("Climber"));
    QVERIFY(folder.putFixture("Climb2"));
    // isNull separates QString() from QString(""), so the empty-name row still puts a definition
    // under the empty name.
    if (!reachable.isNull()) {
        QFile source(QStringLiteral(KADREL_TEST_DATA "/definitions/")
                     + (pageFile.isEmpty() ? "Climber" : "Climb2") + ".json");
        QVERIFY(source.open(QIODevice::ReadOnly));
        QVERIFY(folder.put(reachable, source.readAll()));
    }
    const Device dev = testDevice(deviceName.constData());
    DeviceSettings s;
    // Device-name rows load page 1 directly. Page-file rows first load page 1 from the good
    // Climber definition, then page 3 from the given page file.
    if (pageFile.isEmpty()) {
        QCOMPARE(s.loadAllSettings(&dev, 1, nullptr, true), result);
    } else {
        QCOMPARE(s.loadAllSettings(&dev, 1, nullptr, true), 0);
        QCOMPARE(s.loadAllSettings(&dev, 3, pageFile.constData(), false), result);
    }
    if (result != 0)
        QCOMPARE(s.errorLine, 1);

    // Whatever the row, a device with hardware version 0 and a null device are both refused with
    // 2.
    Device noHw = testDevice();
    noHw.versionHW = 0;
    QCOMPARE(s.loadAllSettings(&noHw, 1, nullptr, true), 2);
    QCOMPARE(s.loadAllSettings(nullptr, 1, nullptr, true), 2);
}

void TestDeviceSettings::lookups()
{
    DeviceSettings empty;
    // Index starts at 7 so that the miss is seen to reset it to -1.
    int index = 7;
    QVERIFY(!empty.getDeviceParamByAddr(5, &index));
    QCOMPARE(index, -1);
    QVERIFY(!empty.getParamById(1));
    QVERIFY(!empty.getDeviceParam(0));
    QVERIFY(!empty.getCommandById(1));

    DefinitionFolder folder;
    QVERIFY(folder.putFixture("Climber"));
    const Device dev = testDevice();
    DeviceSettings s;
    QCOMPARE(s.loadAllSettings(&dev, 1, nullptr, true), 0);
    QCOMPARE(s.getDeviceParamByAddr(265, &index)->paramId, uint16_t(5));
    // 265 is the fifth address in the sorted list 256, 257, 259, 263, 265, so it sits at index 4.
    QCOMPARE(index, 4);
    // Lookup is by exact address. 264 is not any parameter's address, so it misses.
    QVERIFY(!s.getDeviceParamByAddr(264, &index));
    QCOMPARE(index, -1);
    // Eight parameters give valid indices 0 to 7.
    QVERIFY(!s.getDeviceParam(8));
    QVERIFY(!s.getDeviceParam(-1));

    int count = -1;
    // The pointer starts as a bogus non-null value, so the test can see whether it is overwritten:
    // with the value array for list 1, or with null.
    short* values = reinterpret_cast<short*>(1);
    const char** keys = s.getListbox(1, &count, &values);
    QVERIFY(keys);
    QCOMPARE(count, 3);
    QCOMPARE(QByteArray(keys[2]), QByteArray("Fast"));
    QVERIFY(values);
    QCOMPARE(values[1], short(5));
    keys = s.getListbox(2, &count, &values);
    QCOMPARE(count, 2);
    QCOMPARE(QByteArray(keys[0]), QByteArray("A"));
    // List 2 has keys but no values, so the values pointer comes back null.
    QVERIFY(!values);
    count = 42;
    values = reinterpret_cast<short*>(1);
    // For an unknown list the call returns null, leaves the count at 42 and still clears the
    // values pointer.
    QVERIFY(!s.getListbox(77, &count, &values));
    QCOMPARE(count, 42);
    QVERIFY(!values);
    // Both out-pointers may be null.
    QVERIFY(s.getListbox(1, nullptr, nullptr));

    // Appending clears the sorted flag; the next lookup sorts again.
    DevParamMap extra;
    extra.paramId = 60;
    extra.addr = 100;
    extra.size = 1;
    s.params.append(extra);
    QCOMPARE(s.getDeviceParamByAddr(100, &index)->paramId, uint16_t(60));
    // Address 100 is below every fixture address, so after the re-sort it is at index 0.
    QCOMPARE(index, 0);
    QCOMPARE(s.getParamById(60)->addr, uint16_t(100));
    QCOMPARE(s.getParamById(5)->addr, uint16_t(265));
}

void TestDeviceSettings::visibility()
{
    DefinitionFolder folder;
    QVERIFY(folder.putFixture("Climber"));
    const Device dev = testDevice();
    DeviceSettings s;
    QCOMPARE(s.loadAllSettings(&dev, 1, nullptr, true), 0);
    auto visible = [&s]() {
        QVector<int> shown;
        for (int i = 0; s.getGuiParam(i); ++i) {
            if (s.isGuiItemVisible(s.getGuiParam(i)))
                shown.append(i);
        }
        return shown;
    };
    // Indices 1, 2, 9 and 11 are missing from this list: 9 is a "hidden" item, and the other three
    // depend on parameter values.
    const QVector<int> always = {0, 3, 4, 5, 6, 7, 8, 10, 12, 13, 14, 15, 16, 17};
    auto with = [&always](QVector<int> more) {
        QVector<int> all = always + more;
        std::sort(all.begin(), all.end());
        return all;
    };

    // Nothing read yet: the deciding values are 0. Item 1 (show-if p(1) != 0), item 2
    // (group 3, hidden while p(1) is 0) and item 11 (key parameter 8, hidden unless p(5) is
    // 1 or 2) are hidden; item 9 is of type "hidden".
    QCOMPARE(visible(), always);
    setValue(s, 1, 5);
    QCOMPARE(visible(), with({1, 2}));
    setValue(s, 5, 2);
    QCOMPARE(visible(), with({1, 2, 11}));
    setValue(s, 5, 3);
    QCOMPARE(visible(), with({1, 2}));
    setValue(s, 1, 0);
    QCOMPARE(visible(), always);

    // The show-if decides alone: the group rule does not apply to an item with one.
    s.getGuiParam(2)->showIf.assign("1");
    QVERIFY(s.isGuiItemVisible(s.getGuiParam(2)));

    // A rule whose parameter does not exist: a "valuesNot" rule hides every item it
    // targets, a "values" rule none.
    s.hiddenRules[1].paramId = 999;
    QVERIFY(!s.isGuiItemVisible(s.getGuiParam(11)));
    // With both conditions turned into "values" rules, the rule on the missing parameter no longer
    // hides item 11.
    s.hiddenRules[1].conditions[0].kind = HideIfValue;
    s.hiddenRules[1].conditions[1].kind = HideIfValue;
    QVERIFY(s.isGuiItemVisible(s.getGuiParam(11)));

    // No rules, no show-if: everything but "hidden" items.
    s.hiddenRules.clear();
    // Clearing each show-if leaves only the item type to decide visibility.
    for (GuiParam& item : s.guiParams)
        item.showIf.clear();
    QVector<int> all;
    for (int i = 0; i < s.guiParams.count(); ++i) {
        if (i != 9)
            all.append(i);
    }
    QCOMPARE(visible(), all);
    // A null item counts as not visible.
    QVERIFY(!s.isGuiItemVisible(nullptr));
}

void TestDeviceSettings::showIfErrorsLeaveItemsVisible()
{
    DeviceSettings s;
    GuiParam item;
    item.itemType = ItemLabel;
    item.showIf.assign("p(1) ==");
    // Qt fails the test if this debug message is not emitted. So the malformed expression must be
    // logged, and the item must still be shown.
    QTest::ignoreMessage(QtDebugMsg, "Expression error: \"p(1) ==\"");
    QVERIFY(s.isGuiItemVisible(&item));
    item.showIf.assign("0");
    // A well-formed expression that evaluates to 0 hides the item.
    QVERIFY(!s.isGuiItemVisible(&item));
}

void TestDeviceSettings::readOnly()
{
    DefinitionFolder folder;
    QVERIFY(folder.putFixture("Climber"));
    const Device dev = testDevice();
    DeviceSettings s;
    QCOMPARE(s.loadAllSettings(&dev, 1, nullptr, true), 0);
    QVector<int> readOnly;
    for (int i = 0; s.getGuiParam(i); ++i) {
        if (s.isGuiItemReadOnly(s.getGuiParam(i)))
            readOnly.append(i);
    }
    // label, hidden, chart, bitmap, channel with rd-only, date of an R-only parameter.
    QCOMPARE(readOnly, QVector<int>({1, 9, 10, 14, 15, 17}));

    GuiParam input;
    input.itemType = ItemInput;
    input.input.commandId = 1; // the command exists but has no enableSwitch
    QVERIFY(s.isGuiItemReadOnly(&input));
    // A command id that does not exist also makes the input read-only.
    input.input.commandId = 99;
    QVERIFY(s.isGuiItemReadOnly(&input));
    GuiParam value;
    value.itemType = ItemInt;
    value.intItem.paramId = 99; // no such parameter
    QVERIFY(s.isGuiItemReadOnly(&value));
    GuiParam list;
    list.itemType = ItemList;
    // The readOnly field alone is enough to make the item read-only.
    list.readOnly = 1;
    QVERIFY(s.isGuiItemReadOnly(&list));
}

void TestDeviceSettings::refresh()
{
    DefinitionFolder folder;
    QVERIFY(folder.putFixture("Climber"));
    const Device dev = testDevice();
    DeviceSettings s;
    QCOMPARE(s.loadAllSettings(&dev, 1, nullptr, true), 0);
    // The load sets ParamRefresh on some parameters (parameter 4 and 7, for example). Clearing
    // every flag first means only refreshGuiParams sets them below.
    for (DevParamMap& p : s.params)
        p.flags &= uint8_t(~ParamRefresh);
    auto due = [&s]() {
        QVector<int> ids;
        for (const DevParamMap& p : s.params) {
            if (p.flags & ParamRefresh)
                ids.append(p.paramId);
        }
        return ids;
    };

    // The "int" item refreshes every 500 ms.
    QVERIFY(!s.refreshGuiParams(499));
    QVERIFY(due().isEmpty());
    QVERIFY(s.refreshGuiParams(1));
    QCOMPARE(due(), QVector<int>({2}));
    QVERIFY(!s.refreshGuiParams(20));

    // A parameter with a period of its own is left to it.
    s.getParamById(2)->flags &= uint8_t(~ParamRefresh);
    s.getParamById(2)->refreshPeriod = 100;
    // The item's own 500 ms has not passed (20 + 100 = 120), yet parameter 2 is flagged. Its own
    // 100 ms period is what brings it due.
    QVERIFY(s.refreshGuiParams(100));
    QCOMPARE(due(), QVector<int>({2}));
    // The period is set back to 0 so that the chart and text cases below depend only on their
    // items.
    s.getParamById(2)->refreshPeriod = 0;

    // A chart of 3 values follows the address chain 257, 259, 263.
    s.guiParams.clear();
    GuiParam chart;
    chart.itemType = ItemChart;
    chart.chart.paramId = 2;
    chart.chart.values = 3;
    chart.refresh = 100;
    s.guiParams.append(chart);
    // The flags are cleared again so that only the chart's three parameters show as due.
    for (DevParamMap& p : s.params)
        p.flags &= uint8_t(~ParamRefresh);
    QVERIFY(s.refreshGuiParams(100));
    QCOMPARE(due(), QVector<int>({2, 3, 4}));

    // A text of 5 values from 263 stops where the chain breaks (after 268).
    s.guiParams[0].itemType = ItemText;
    s.guiParams[0].textItem.paramId = 4;
    s.guiParams[0].textItem.values = 5;
    for (DevParamMap& p : s.params)
        p.flags &= uint8_t(~ParamRefresh);
    QVERIFY(s.refreshGuiParams(100));
    QCOMPARE(due(), QVector<int>({4, 5, 7, 8}));

    // A request is noted even when the item's parameter does not exist.
    s.guiParams[0].itemType = ItemInt;
    s.guiParams[0].intItem.paramId = 99;
    QVERIFY(s.refreshGuiParams(100));
    // Items of other types do nothing.
    s.guiParams[0].itemType = ItemLabel;
    // A label with a refresh period still requests nothing.
    QVERIFY(!s.refreshGuiParams(100));
}

void TestDeviceSettings::setParamsRefreshable()
{
    DefinitionFolder folder;
    QVERIFY(folder.putFixture("Climber"));
    const Device dev = testDevice();
    DeviceSettings s;
    QCOMPARE(s.loadAllSettings(&dev, 1, nullptr, true), 0);
    // With true, only parameter 9 of the fixture takes the 400 ms period; with false, every
    // parameter does.
    s.setParamsRefreshable(400, true);
    for (const DevParamMap& p : s.params)
        QCOMPARE(int(p.refreshPeriod), p.paramId == 9 ? 400 : 0);
    s.setParamsRefreshable(400, false);
    for (const DevParamMap& p : s.params)
        QCOMPARE(int(p.refreshPeriod), 400);
    // A period of 0 with true still sets every parameter back to 0, including those that got 400
    // in the call before.
    s.setParamsRefreshable(0, true);
    for (const DevParamMap& p : s.params)
        QCOMPARE(int(p.refreshPeriod), 0);
}

void TestDeviceSettings::copiesAreIndependent()
{
    DefinitionFolder folder;
    QVERIFY(folder.putFixture("Climber"));
    const Device dev = testDevice();
    auto* original = new DeviceSettings;
    QCOMPARE(original->loadAllSettings(&dev, 1, nullptr, true), 0);
    // A list lookup on the original comes before the copy is made.
    original->getListbox(1, nullptr, nullptr);
    DeviceSettings copy = *original;
    // The QVariant holds its own copy, which is still read after the original is gone.
    const QVariant carried = QVariant::fromValue(*original);
    // The original is deleted before the copy is used, so any storage the copy still shared with
    // it would be gone.
    delete original;
    int count = 0;
    const char** keys = copy.getListbox(1, &count, nullptr);
    QCOMPARE(count, 3);
    QCOMPARE(QByteArray(keys[0]), QByteArray("Off"));
    QCOMPARE(copy.getParamById(3)->addr, uint16_t(259));
    QCOMPARE(QByteArray(copy.getGuiParam(5)->link.file), QByteArray("Climb2"));
    QCOMPARE(carried.value<DeviceSettings>().params.count(), uint16_t(8));
}

void TestDeviceSettings::resetKeepsLanguage()
{
    DeviceSettings::setProgramLanguage("de");
    DefinitionFolder folder;
    QVERIFY(folder.putFixture("Climber"));
    const Device dev = testDevice();
    DeviceSettings s;
    QCOMPARE(s.loadAllSettings(&dev, 1, nullptr, true), 0);
    // reset empties the model and the device fields but keeps the chosen language "de".
    QCOMPARE(s.reset(), 0);
    QCOMPARE(QByteArray(s.language), QByteArray("de"));
    QCOMPARE(s.params.count(), uint16_t(0));
    QCOMPARE(s.deviceId, 0u);
    QCOMPARE(int(s.loadedFlags), 0);
    // A reload without firstLoad keeps the language even when the program's changed.
    DeviceSettings::setProgramLanguage("en");
    // Without firstLoad the kept "de" is used even though the program language is now English, so
    // the German page name is loaded.
    QCOMPARE(s.loadAllSettings(&dev, 1, nullptr, false), 0);
    QCOMPARE(QByteArray(s.name.c_str()), QByteArray("Variometer DE"));
}

// Runs the tests under a QCoreApplication. The moc file is included because the Q_OBJECT class is
// declared in this source file.
QTEST_GUILESS_MAIN(TestDeviceSettings)
#include "tst_devicesettings.moc"
