// The configuration window's own logic against a stand-in view that records its calls:
// the page stack, what a page sends, values, bit writes, expressions and the firmware
// check. No serial worker: nothing here needs the device.

#include <QtTest>

#include <QJSValue>

#include "definitionfolder.h"
#include "devicetools.h"
#include "devparamfixture.h"
#include "kadrelresources.h"
#include "modalanswerer.h"
#include "shellregistry.h"
#include "widgettavobusconfig.h"

namespace {

// Pages 1 to 4 and 255 in the device's file, page 5 in the file "Extrapa".
const char* kNavDefinition = R"([
  {"Type": "Lang", "Data": ["en"], "Version": [[1, 2, 5]]},
  {"Type": "Params", "HW": 515, "Protocol": 1, "Name": "Nav",
   "Data": [
     {"paramId": 1, "addr": 256, "size": 1, "spec": "RW"},
     {"paramId": 2, "addr": 257, "size": 2, "spec": "RW"},
     {"paramId": 3, "addr": 259, "size": 4, "spec": "RWF"},
     {"paramId": 4, "addr": 263, "size": 4, "spec": "RW"}
   ]},
  {"Type": "Lists", "HW": 515, "Protocol": 1, "Data": [{"id": 1, "keys": ["A", "B"]}]},
  {"Type": "Page", "HW": 515, "Protocol": 1, "pageId": 1, "Name": "One",
   "Data": [
     {"itemType": "openRow", "items": 2},
     {"itemType": "label", "text": "Hi {p(1)}", "align": 1, "dynamic": 1},
     {"itemType": "list", "paramId": 1, "listId": 1, "width": 100},
     {"itemType": "list", "paramId": 2, "meaning": "Channel"},
     {"itemType": "int", "paramId": 3, "min": -10, "max": 100000, "decimals": 1},
     {"itemType": "link", "page": 2, "text": "Two >>", "wizard": 1, "file": "Other"},
     {"itemType": "command", "commandId": 7, "value": 9, "page": 255},
     {"itemType": "button", "paramId": 4},
     {"itemType": "bitmap", "ext": 6, "text": "pic", "show-if": "p(1) != 7"},
     {"itemType": "chart", "paramId": 2, "values": 3, "min": -10, "max": 70, "decimals": 2},
     {"itemType": "hidden", "paramId": 1}
   ]},
  {"Type": "Page", "HW": 515, "Protocol": 1, "pageId": 2, "Name": "Two", "Data": [{"itemType": "label", "text": "2"}]},
  {"Type": "Page", "HW": 515, "Protocol": 1, "pageId": 3, "Name": "Three", "Data": [{"itemType": "label", "text": "3"}]},
  {"Type": "Page", "HW": 515, "Protocol": 1, "pageId": 4, "Name": "Four", "Data": [{"itemType": "label", "text": "4"}]},
  {"Type": "Page", "HW": 515, "Protocol": 1, "pageId": 255, "Name": "Last", "Data": [{"itemType": "label", "text": "255"}]}
])";

// Stored in the folder under the name "Extrapa"; page 5 exists only in this file.
const char* kExtraPage = R"([
  {"Type": "Page", "HW": 515, "Protocol": 1, "pageId": 5, "Name": "Five", "Data": [{"itemType": "label", "text": "5"}]}
])";

} // namespace

// Each case opens its own window on the "Nav" definition, with a recording QML root that lists
// every call the window makes to its view.
class TestTavoBusPages : public QObject
{
    Q_OBJECT

private slots:
    // Runs once: language, resources and the device tools registry are shared by all cases.
    void initTestCase();
    void init();
    void cleanup();

    void openingSendsPageOne();
    void pageStack_data();
    void pageStack();
    void pageInAnotherFile();
    void pageThatFailsClosesTheWindow();
    void firmwareCheck_data();
    void firmwareCheck();
    void valuesReachTheView();
    void bitWrites_data();
    void bitWrites();
    void expressionLabels_data();
    void expressionLabels();
    void fatDates();
    void visibilityOfItems();

private:
    // Creates m_window before the QML opens, so cleanup deletes it even when open fails.
    WidgetTavoBusConfig* open(const Device& device);
    // Each entry is a view function name, then a space, then its arguments; for items the argument
    // is a JSON object of properties.
    QStringList calls() const;

    // Made fresh in init and deleted in cleanup, so no definition survives from one case to the
    // next.
    DefinitionFolder* m_folder = nullptr;
    ModalAnswerer* m_answerer = nullptr;
    // The window closes itself on a page that fails.
    QPointer<WidgetTavoBusConfig> m_window;
};

void TestTavoBusPages::initTestCase()
{
    DeviceSettings::setProgramLanguage("en");
    initKadrelResources();
    registerDeviceTools(ShellRegistry::instance());
}

// The definition file is found by device name: "Nav" matches the name testDevice gives the device
// in navDevice.
void TestTavoBusPages::init()
{
    m_folder = new DefinitionFolder;
    QVERIFY(m_folder->put("Nav", kNavDefinition));
    QVERIFY(m_folder->put("Extrapa", kExtraPage));
    m_answerer = new ModalAnswerer;
}

// The window goes first, before the answerer and the folder; deleting a null QPointer, left by a
// window that closed itself, does nothing.
void TestTavoBusPages::cleanup()
{
    delete m_window.data();
    delete m_answerer;
    m_answerer = nullptr;
    delete m_folder;
    m_folder = nullptr;
}

WidgetTavoBusConfig* TestTavoBusPages::open(const Device& device)
{
    m_window = new WidgetTavoBusConfig(device, nullptr);
    // The window is built without a parent; a failed open yields null, which each case turns into
    // a failed QVERIFY.
    if (!m_window->open(QUrl::fromLocalFile(QStringLiteral(KADREL_TEST_DATA "/RecordingRoot.qml"))))
        return nullptr;
    return m_window;
}

QStringList TestTavoBusPages::calls() const
{
    return m_window->rootObject()->property("calls").value<QJSValue>().toVariant().toStringList();
}

// The default 2.5 is the version the firmware check requires (its box reads "Required 2.05"), so
// opening raises no box.
Device navDevice(uint8_t major = 2, uint8_t minor = 5)
{
    Device dev = testDevice("Nav");
    dev.versionH = major;
    dev.versionL = minor;
    return dev;
}

// Twelve calls are expected: addPage, then one call per definition item, the hidden item included,
// with "openRow" becoming addRow.
void TestTavoBusPages::openingSendsPageOne()
{
    QVERIFY(open(navDevice()));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Nav :: TAVO Bus"));
    const QStringList sent = calls();
    QStringList functions;
    for (const QString& call : sent)
        functions << call.section(' ', 0, 0);
    QCOMPARE(functions, QStringList({"addPage", "addRow", "addLabel", "addSelectbox", "addSelectbox", "addIntbox",
                                     "addLink", "addCommand", "addButton", "addBitmap", "addChart", "addLabel"}));
    QCOMPARE(sent[0], QStringLiteral("addPage One 1"));
    // Parses the JSON that follows the first space of call i.
    auto props = [&](int i) { return QJsonDocument::fromJson(sent[i].section(' ', 1).toUtf8()).object(); };
    QCOMPARE(props(1).value("pItems").toInt(), 2);
    // A row with no width given gets -1.
    QCOMPARE(props(1).value("pWidth").toInt(), -1);
    // "align" 1 becomes pAlignRight, and "dynamic" 1 becomes pDynamic.
    QCOMPARE(props(2).value("pAlignRight").toBool(), true);
    QCOMPARE(props(2).value("pDynamic").toBool(), true);
    QCOMPARE(props(3).value("pWidth").toInt(), 100);
    // List 1 has the keys A and B, so the second entry carries the value 1.
    QCOMPARE(props(3).value("pKeyValues").toArray().at(1).toObject().value("value").toInt(), 1);
    QVERIFY(!props(3).contains("pValue") || props(3).value("pValue").toInt() == 0);
    const QJsonArray channels = props(4).value("pKeyValues").toArray();
    // A list with a "meaning" and no listId gets 33 generated entries, numbered 0 to 32.
    QCOMPARE(channels.size(), 33);
    QCOMPARE(channels.at(32).toObject().value("text").toString(), QStringLiteral("Channel 32"));
    QCOMPARE(props(5).value("pMax").toInt(), 100000);
    // An int item on the "RWF" parameter 3 carries pFloatValue.
    QVERIFY(props(5).contains("pFloatValue"));
    QCOMPARE(props(6).value("pWizardMode").toInt(), 1);
    QCOMPARE(props(6).value("pFile").toString(), QStringLiteral("Other"));
    // The command item keeps its target page 255.
    QCOMPARE(props(7).value("pPage").toInt(), 255);
    QCOMPARE(props(7).value("pWizard").toInt(), -1); // the definition's default 255
    // A button with no bit given gets -1, as a whole-value write.
    QCOMPARE(props(8).value("pBitNo").toInt(), -1);
    QCOMPARE(props(9).value("pExt").toString(), QStringLiteral("jpg")); // 4 and 2: jpg wins
    QCOMPARE(props(10).value("pMin").toInt(), -10);
    QCOMPARE(props(10).value("pValues").toInt(), 3);
    // The hidden item is sent as a label whose text is "N/A".
    QCOMPARE(props(11).value("pText").toString(), QStringLiteral("N/A"));
    QVERIFY(m_answerer->records.isEmpty());
}

void TestTavoBusPages::pageStack_data()
{
    // Each step: "go <page> <wizard>" or "back"; then the stack after the last step.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QVector<int>>("stack");
    // Going to a page already on the stack pops back to it, and 255 pops the top page, except when
    // only page 1 is below, where 255 is pushed as a page of its own.
    QTest::newRow("push") << QStringList{"go 2 -1"} << QVector<int>{1, 2};
    QTest::newRow("page below pops") << QStringList{"go 2 -1", "go 3 -1", "go 2 -1"} << QVector<int>{1, 2};
    QTest::newRow("255 pops") << QStringList{"go 2 -1", "go 3 -1", "go 255 -1"} << QVector<int>{1, 2};
    QTest::newRow("255 alone is a page") << QStringList{"go 255 -1"} << QVector<int>{1, 255};
    // The current page and page 0 both rebuild the top page and leave the stack as it was.
    QTest::newRow("same page rebuilds") << QStringList{"go 1 -1"} << QVector<int>{1};
    QTest::newRow("page 0 rebuilds") << QStringList{"go 2 -1", "go 0 -1"} << QVector<int>{1, 2};
    // A wizard value of 1 marks where a wizard starts, and 0 ends it: the stack unwinds to below
    // the marked page, then the new page is pushed. Here {1,2,3,4} becomes {1,4}.
    QTest::newRow("wizard unwinds") << QStringList{"go 2 1", "go 3 -1", "go 4 -1", "go 4 0"} << QVector<int>{1, 4};
    QTest::newRow("no wizard, no unwinding") << QStringList{"go 2 -1", "go 3 -1", "go 4 0"} << QVector<int>{1, 2, 3, 4};
    QTest::newRow("back") << QStringList{"go 2 -1", "go 3 -1", "back"} << QVector<int>{1, 2};
    QTest::newRow("back at the first page") << QStringList{"back"} << QVector<int>{1};
    // The mark stays after "back" removes page 2, so ending the wizard on page 3 gives {1,3}.
    QTest::newRow("back onto the wizard's start") << QStringList{"go 2 1", "back", "go 3 0"} << QVector<int>{1, 3};
}

void TestTavoBusPages::pageStack()
{
    QFETCH(QStringList, steps);
    QFETCH(QVector<int>, stack);
    QVERIFY(open(navDevice()));
    for (const QString& step : steps) {
        // A "go" step carries the page and the wizard value; the file name is always empty and the
        // last argument 0.
        const QStringList parts = step.split(' ');
        if (parts[0] == QLatin1String("back"))
            m_window->goBackPage();
        else
            m_window->goToPage(parts[1].toInt(), QString(), parts[2].toInt(), 0);
    }
    QCOMPARE(m_window->pageStack(), stack);
    QVERIFY(m_answerer->records.isEmpty());
    // The view was asked for the top page last; a page shown before gets no items again.
    const QStringList sent = calls();
    // Finds the index of the last addPage the view received.
    int lastPage = -1;
    for (int i = 0; i < sent.size(); ++i) {
        if (sent[i].startsWith(QLatin1String("addPage")))
            lastPage = i;
    }
    // The last page added must be the top of the stack.
    QVERIFY(sent[lastPage].endsWith(QStringLiteral(" %1").arg(stack.last())));
    // If the top page had an addPage earlier too, it was shown before, and nothing may follow its
    // last addPage. Example: "back" leaves {1,2}, and page 2 was added earlier, so its addPage is
    // the final call.
    if (sent.mid(0, lastPage).filter(QRegularExpression(QStringLiteral("^addPage \\S+ %1$").arg(stack.last()))).size() > 0)
        QCOMPARE(sent.size(), lastPage + 1);
}

void TestTavoBusPages::pageInAnotherFile()
{
    QVERIFY(open(navDevice()));
    // A file name longer than 7 characters is cut to 7.
    m_window->goToPage(5, QStringLiteral("Extrapage"), -1, 0);
    QCOMPARE(m_window->pageStack(), (QVector<int>{1, 5}));
    QCOMPARE(calls().filter(QStringLiteral("addPage")).last(), QStringLiteral("addPage Five 5"));
    QVERIFY(m_answerer->records.isEmpty());
}

void TestTavoBusPages::pageThatFailsClosesTheWindow()
{
    QVERIFY(open(navDevice()));
    m_window->show();
    QPointer<WidgetTavoBusConfig> window(m_window);
    // Page 9 is defined in no file, so the window shows one error box naming the device's file
    // "Nav" and schedules its own deletion.
    m_window->goToPage(9, QString(), -1, 0);
    QCOMPARE(m_answerer->titles().filter(QStringLiteral("Error")), QStringList{"Error"});
    QVERIFY(m_answerer->records.last().text == QLatin1String("Error loading device configuration file: Nav"));
    // The QPointer copy turns null only after the deferred deletion has been delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
    m_window = nullptr;
}

// An empty box means no box is expected; the firmware version is compared major byte first, then
// minor byte.
void TestTavoBusPages::firmwareCheck_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("box");
    QTest::newRow("same") << 2 << 5 << QString();
    QTest::newRow("newer minor") << 2 << 6 << QString();
    QTest::newRow("newer major") << 3 << 0 << QString();
    QTest::newRow("older minor")
        << 2 << 4 << "Please update your device <ul><li>Nav Version 2.04 <i>(Required 2.05)</i></li></ul>";
    // The major 1 is older than 2, whatever the minor byte. The minor byte prints as two hex
    // digits: 0x20 shows as "20" and 4 as "04".
    QTest::newRow("older major")
        << 1 << 0x20 << "Please update your device <ul><li>Nav Version 1.20 <i>(Required 2.05)</i></li></ul>";
}

void TestTavoBusPages::firmwareCheck()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, box);
    // The check runs while the window opens, so its box is already recorded.
    QVERIFY(open(navDevice(uint8_t(major), uint8_t(minor))));
    if (box.isEmpty()) {
        QVERIFY(m_answerer->records.isEmpty());
    } else {
        QCOMPARE(m_answerer->records.size(), 1);
        QCOMPARE(m_answerer->records[0].title, QStringLiteral("Device information"));
        QCOMPARE(m_answerer->records[0].text, box);
    }
    // Once per window.
    m_window->goToPage(2, QString(), -1, 0);
    QCOMPARE(m_answerer->records.size(), box.isEmpty() ? 0 : 1);
}

void TestTavoBusPages::valuesReachTheView()
{
    QVERIFY(open(navDevice()));
    QVariantList seen;
    connect(m_window, &WidgetTavoBusConfig::paramsReceived, this, [&](const QVariantList& list) { seen = list; });
    // Float parameter 3 at 259 holds -2.75; parameter 77 at address 999 is in no definition and
    // holds 0xFFFE in two bytes.
    const DevParamMap known = DevParams::floatParam(3, 259, -2.75f);
    const DevParamMap unknown = DevParams::param(77, 999, 2, ParamRead | ParamValid, 0xFFFE);
    m_window->checkLoaded(DevParamVector{known, unknown});
    // paramsReceived has been emitted by the time checkLoaded returns, with one entry per
    // parameter.
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0].toMap().value("id").toInt(), 3);
    // The float's integer value is truncated toward zero: -2.75 gives -2.
    QCOMPARE(seen[0].toMap().value("value").toInt(), -2);
    QCOMPARE(seen[0].toMap().value("floatValue").toDouble(), -2.75);
    QCOMPARE(seen[1].toMap().value("id").toInt(), 77);
    // The two-byte 0xFFFE is sign-extended to -2, and a non-float parameter carries no floatValue.
    QCOMPARE(seen[1].toMap().value("value").toInt(), -2);
    QVERIFY(!seen[1].toMap().contains("floatValue"));
    // The held definitions take the received value.
    for (const DevParamMap& p : m_window->definitions().params) {
        if (p.addr == 259)
            QCOMPARE(p.floatValue(), -2.75f);
    }
    // Status texts go to the view's status box.
    m_window->setStatusMessage(QStringLiteral("Recording"));
    QCOMPARE(m_window->rootObject()->property("statusMsg").toString(), QStringLiteral("Recording"));
}

// Bit -1 writes the whole value as 1 or 0. Bit 35 wraps to bit 3 (35 mod 32), so 0x05 becomes
// 0x0D, and a value not yet loaded is treated as 0, so setting bit 1 gives 0x02.
void TestTavoBusPages::bitWrites_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("bitNo");
    QTest::addColumn<bool>("val");
    QTest::addColumn<int>("written");
    QTest::newRow("whole value set") << true << 0x05 << -1 << true << 1;
    QTest::newRow("whole value clear") << true << 0x05 << -1 << false << 0;
    QTest::newRow("bit 3 set") << true << 0x05 << 3 << true << 0x0D;
    QTest::newRow("bit 3 clear") << true << 0x05 << 3 << false << 0x05;
    QTest::newRow("bit 0 clear") << true << 0x05 << 0 << false << 0x04;
    QTest::newRow("not loaded starts from 0") << false << 0x05 << 1 << true << 0x02;
    QTest::newRow("bit 35 is bit 3") << true << 0x05 << 35 << true << 0x0D;
    QTest::newRow("bit 31") << true << 0 << 31 << true << int(0x80000000u);
}

void TestTavoBusPages::bitWrites()
{
    QFETCH(bool, loaded);
    QFETCH(int, current);
    QFETCH(int, bitNo);
    QFETCH(bool, val);
    QFETCH(int, written);
    QVERIFY(open(navDevice()));
    // Without ParamValid the held value counts as not loaded.
    const uint8_t flags = ParamRead | ParamWrite | (loaded ? ParamValid : 0);
    m_window->checkLoaded(DevParamVector{DevParams::param(4, 263, 4, flags, uint32_t(current))});
    // The count is taken before the write, because every bit write must ask the view to apply the
    // visibility rules again.
    const int updates = m_window->rootObject()->property("visibilityUpdates").toInt();
    m_window->writeBit(4, bitNo, val);
    for (const DevParamMap& p : m_window->definitions().params) {
        if (p.paramId == 4) {
            QCOMPARE(int(p.value), written);
            // The written value is only held, marked as pending, in the window's definitions;
            // nothing here reaches a device.
            QVERIFY(p.flags & ParamWritePending);
        }
    }
    QVERIFY(m_window->rootObject()->property("visibilityUpdates").toInt() > updates);
}

// Braces hold an expression, and the digit after the closing brace gives the decimals, its last
// digit when there are several: 1234 with 2 decimals shows 12.34.
void TestTavoBusPages::expressionLabels_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "Gain" << "Gain";
    QTest::newRow("decimals") << "{1234}2 V" << "12.34 V";
    QTest::newRow("small with decimals") << "{5}2" << "0.05";
    QTest::newRow("negative") << "{0-5}1" << "-0.5";
    QTest::newRow("last digit counts") << "{1234}12" << "12.34";
    // X shows hex and the digit before it keeps that many low hex digits: 74565 is 0x12345, cut to
    // 2345.
    QTest::newRow("hex masked") << "{74565}4X" << "2345";
    QTest::newRow("hex unmasked") << "{255}X!" << "FF!";
    // A lower-case x pads with zeros and still prints upper-case: 10 with 3 digits gives 00A.
    QTest::newRow("hex padded") << "{10}3x" << "00A";
    QTest::newRow("next expression") << "{1}{2}" << "12";
    // An unclosed brace at the end drops the rest of the text.
    QTest::newRow("open at the end") << "ab{1+" << "ab";
    // p(2) holds 0xFFFD in two bytes, which reads as -3.
    QTest::newRow("parameter") << "p={p(2)}" << "p=-3";
}

void TestTavoBusPages::expressionLabels()
{
    QFETCH(QString, label);
    QFETCH(QString, text);
    QVERIFY(open(navDevice()));
    // Parameter 2 is loaded before each label is parsed, so the "parameter" row reads its value.
    m_window->checkLoaded(DevParamVector{DevParams::param(2, 257, 2, ParamRead | ParamWrite | ParamValid, 0xFFFD)});
    QCOMPARE(m_window->parseExprLabel(label), text);
}

void TestTavoBusPages::fatDates()
{
    QVERIFY(open(navDevice()));
    QCOMPARE(m_window->parseDate(0), QString());
    // A FAT date: year minus 1980 from bit 9, month from bit 5, day in the low five bits; 0 gives
    // an empty text.
    const uint16_t date = uint16_t(((2020 - 1980) << 9) | (3 << 5) | 15);
    const QString text = m_window->parseDate(date);
    // Only the year and the day are checked in the formatted text.
    QVERIFY2(text.contains(QLatin1String("2020")) && text.contains(QLatin1String("15")), qPrintable(text));
}

void TestTavoBusPages::visibilityOfItems()
{
    QVERIFY(open(navDevice()));
    // Valid indexes are 0 to 10; item 8, the bitmap with "show-if" "p(1) != 7", counts as visible
    // before parameter 1 is loaded.
    QVERIFY(m_window->isComponentVisible(0));
    QVERIFY(m_window->isComponentVisible(8));
    QVERIFY(!m_window->isComponentVisible(-1));
    QVERIFY(!m_window->isComponentVisible(11));
    QObject* root = m_window->rootObject();
    // The window checks the rules every 20 ms and asks the view to apply them when an
    // answer changed.
    QTRY_VERIFY(root->property("visibilityUpdates").toInt() > 0);
    const int settled = root->property("visibilityUpdates").toInt();
    // Five checks later, none of which found a change, the view was asked nothing more.
    auto* poll = m_window->findChild<QTimer*>(QStringLiteral("visibilityPoll"));
    QVERIFY(poll);
    int polls = 0;
    // Connecting through this local object removes the connection when the function returns.
    QObject context;
    connect(poll, &QTimer::timeout, &context, [&] { ++polls; });
    QTRY_VERIFY(polls >= 5);
    QCOMPARE(root->property("visibilityUpdates").toInt(), settled);

    // With parameter 1 at 7 the bitmap's rule turns false, and exactly one more update follows.
    m_window->checkLoaded(DevParamVector{DevParams::param(1, 256, 1, ParamRead | ParamWrite | ParamValid, 7)});
    QVERIFY(!m_window->isComponentVisible(8));
    QTRY_COMPARE(root->property("visibilityUpdates").toInt(), settled + 1);
}

// Generates main(), which runs each private slot as a test.
QTEST_MAIN(TestTavoBusPages)
#include "tst_tavobuspages.moc"
