// The package file tree and the update and app catalogues: reading, refused entries, and
// downloads through the local HTTP server.

#include "appssource.h"
#include "config.h"
#include "filesystem.h"
#include "testhttpserver.h"
#include "updatessource.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Forty hex digits in both letter cases, so the accepted rows show that mixed case passes the hash
// check; the refused rows change only one character or the length of this value.
const QString kHash = QStringLiteral("0123456789abcdef0123456789ABCDEF01234567");

// A file entry with the four keys the parser needs, valid by default; each parse row changes just
// one field, so that field alone decides whether the row is refused.
QJsonObject entry(const QString& destination, const QString& url = QStringLiteral("http://h/f"))
{
    return QJsonObject{{"url", url}, {"hash", kHash}, {"size", 10}, {"destination", destination}};
}

// Builds a File for the tree tests without the parser. The name is what follows the last slash, so
// "a/b/x.lua" gives "x.lua"; a destination with no slash gives lastIndexOf -1, and mid(0) keeps
// the whole string.
File file(const QString& destination, int size)
{
    File f;
    f.destination = destination;
    f.name = destination.mid(destination.lastIndexOf('/') + 1);
    f.size = size;
    return f;
}

// An empty argument yields an empty "applications" array, which parses as complete with no apps.
QByteArray appsJson(const QString& apps)
{
    return QStringLiteral("{\"applications\": [%1]}").arg(apps).toUtf8();
}

// The extra text is pasted straight after the files array, so it must start with a comma to add
// keys; files is pasted inside the brackets, and an empty one gives an app with no files.
QString app(const QString& name, const QString& files, const QString& extra = QString())
{
    return QStringLiteral("{\"name\": {\"en\": \"%1\"}, \"version\": \"1.0\", \"releaseDate\": "
                          "\"2024-05-01T10:00:00\", \"author\": \"A\", \"files\": [%2]%3}")
        .arg(name, files, extra);
}

// The url path and the destination are the same text, and every such file has size 3 and the
// shared valid hash.
QString appFile(const QString& destination)
{
    return QStringLiteral("{\"url\": \"http://h/%1\", \"hash\": \"%2\", \"size\": 3, \"destination\": \"%1\"}")
        .arg(destination, kHash);
}

} // namespace

// m_server is the one local HTTP server that all download tests share, so each of them sets the
// bodies it needs before it reloads.
class TestCatalogues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void treeFilesPaths();
    void treeSameDestinationKeepsSecond();
    void treeRootNameConsumedOnce();
    void treeOrderAndCopy();
    void flags_data();
    void flags();
    void parseFile_data();
    void parseFile();

    void updatesForHw_data();
    void updatesForHw();
    void updateFields();
    void filesForUpdate();
    void filesReadOncePerDownload();

    void apps_data();
    void apps();
    void appMainFile();
    void appAddresses();

    void downloadBoth();
    void downloadError();
    void reloadAbortsPrevious();
    void appsSourceReloadTwice();
    void defaultAddressFollowsSetting();

private:
    TestHttpServer m_server;
};

// Every download test builds its addresses from updateServer, so this must run first; checkDev off
// selects the plain catalogue folder, and the tests that turn it on or change the server set it
// back.
void TestCatalogues::initTestCase()
{
    QVERIFY(m_server.start());
    Config::getInstance()->updateServer = m_server.baseUrl();
    Config::getInstance()->checkDev = false;
}

// Two files that share the segment "a" make one top folder holding folders b and c, and the root's
// size is the sum of every file below it: 10 + 32 = 42.
void TestCatalogues::treeFilesPaths()
{
    Folder root("/");
    root.addItem(file("a/b/x.lua", 10), "a/b/x.lua");
    root.addItem(file("a/c/y.lua", 32), "a/c/y.lua");
    const auto top = root.getContents();
    QCOMPARE(top.size(), 1);
    QCOMPARE(top[0]->name, QStringLiteral("a"));
    const auto* a = static_cast<const Folder*>(top[0]);
    QCOMPARE(a->getContents().size(), 2);
    QCOMPARE(a->parentFolder(), &root);
    QCOMPARE(root.getSize(), 42);
}

// The same destination added twice keeps only the second file, so the size is 2, not 1 + 2 = 3.
void TestCatalogues::treeSameDestinationKeepsSecond()
{
    Folder root("/");
    root.addItem(file("d/x", 1), "d/x");
    root.addItem(file("d/x", 2), "d/x");
    QCOMPARE(root.getSize(), 2);
    // A folder segment that names a file loses the item.
    root.addItem(file("d/x/y", 5), "d/x/y");
    QCOMPARE(root.getSize(), 2);
}

// A folder whose own name is "Apps" drops one leading "Apps" segment, with or without a leading
// slash, so "/Apps/x.lua" becomes a file at its top level; a second "Apps" is kept as a subfolder,
// and a root named "/" drops nothing.
void TestCatalogues::treeRootNameConsumedOnce()
{
    Folder apps("Apps");
    apps.addItem(file("Apps/x.lua", 1), "/Apps/x.lua");
    QCOMPARE(apps.getContents().size(), 1);
    QVERIFY(!apps.getContents()[0]->isFolder());

    Folder twice("Apps");
    twice.addItem(file("Apps/Apps/x.lua", 1), "Apps/Apps/x.lua");
    QCOMPARE(twice.getContents().size(), 1);
    QVERIFY(twice.getContents()[0]->isFolder());
    QCOMPARE(twice.getContents()[0]->name, QStringLiteral("Apps"));

    Folder update("/");
    update.addItem(file("Apps/tool/main.lua", 1), "Apps/tool/main.lua");
    QCOMPARE(update.getContents()[0]->name, QStringLiteral("Apps"));
}

// Folders come before files whatever the insertion order, so "B" is listed first though it was
// added second. The copy is deep: it outlives the deleted source, keeps size 1 + 2 = 3, and its
// subfolder's parent is the copy, not the freed original.
void TestCatalogues::treeOrderAndCopy()
{
    auto* source = new Folder("/");
    source->addItem(file("a.txt", 1), "a.txt");
    source->addItem(file("B/c.txt", 2), "B/c.txt");
    QCOMPARE(source->getContents()[0]->name, QStringLiteral("B"));
    Folder copy(*source);
    delete source;
    QCOMPARE(copy.getSize(), 3);
    QCOMPARE(static_cast<const Folder*>(copy.getContents()[0])->parentFolder(), &copy);
    const Folder& same = copy;
    copy = same; // assigned to itself
    QCOMPARE(copy.getSize(), 3);
}

// Matching ignores letter case ("OPTIONAL" gives 1, "downloadonly" gives 2), and a word parseFlags
// does not know falls back to 4, the value of "standard".
void TestCatalogues::flags_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("value");
    QTest::newRow("force") << "forceRewrite" << 0;
    QTest::newRow("optional capitals") << "OPTIONAL" << 1;
    QTest::newRow("download only") << "downloadonly" << 2;
    QTest::newRow("optional unchecked") << "optionalUnchecked" << 3;
    QTest::newRow("standard") << "standard" << 4;
    QTest::newRow("unknown") << "sometimes" << 4;
}

void TestCatalogues::flags()
{
    QFETCH(QString, word);
    QFETCH(int, value);
    // Only the fallback logs the debug line; ignoreMessage also makes the row fail if that line
    // never comes.
    if (value == 4 && word != "standard")
        QTest::ignoreMessage(QtDebugMsg, "Invalid string flag, setting to standard");
    QCOMPARE(File::parseFlags(word), value);
}

// The rules these rows pin down: the url needs an http or https scheme and a host; the destination
// must be relative and non-empty, with no trailing slash, no "." or ".." segment and no backslash;
// the hash must be 40 hex digits; size must be a non-negative JSON number, where 2.5 is still
// accepted; an entry without a url is refused.
void TestCatalogues::parseFile_data()
{
    QTest::addColumn<QJsonObject>("object");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("name");

    QTest::newRow("plain") << entry("Apps/x.lua") << true << "x.lua";
    QTest::newRow("no slash") << entry("readme.txt") << true << "readme.txt";
    QTest::newRow("https") << entry("a/b", "https://h/f") << true << "b";
    QTest::newRow("ftp refused") << entry("a/b", "ftp://h/f") << false << "";
    QTest::newRow("file refused") << entry("a/b", "file:///etc/passwd") << false << "";
    QTest::newRow("no host refused") << entry("a/b", "http:///x") << false << "";
    QTest::newRow("trailing slash refused") << entry("a/") << false << "";
    QTest::newRow("absolute refused") << entry("/Config/Config.jsn") << false << "";
    QTest::newRow("parent step refused") << entry("Apps/../Config/Config.jsn") << false << "";
    QTest::newRow("dot refused") << entry("Apps/./x.lua") << false << "";
    QTest::newRow("backslash refused") << entry("Apps\\x.lua") << false << "";
    QTest::newRow("empty refused") << entry("") << false << "";
    // One object is edited step by step. The hash rows change only the hash, and the object is
    // then rebuilt so that the size rows start from a valid hash.
    QJsonObject o = entry("a/b");
    o["hash"] = "";
    QTest::newRow("empty hash refused") << o << false << "";
    o["hash"] = QString(kHash).replace(0, 1, "g");
    QTest::newRow("non-hex hash refused") << o << false << "";
    o["hash"] = kHash.left(39);
    QTest::newRow("short hash refused") << o << false << "";
    o = entry("a/b");
    o["size"] = -1;
    QTest::newRow("negative size refused") << o << false << "";
    o["size"] = "10";
    QTest::newRow("size as text refused") << o << false << "";
    o["size"] = 2.5;
    QTest::newRow("fractional size is 0") << o << true << "b";
    o = entry("a/b");
    o.remove("url");
    QTest::newRow("url missing") << o << false << "";
}

// The description set beforehand shows that parseFile leaves fields the object lacks as they were.
// Since no entry carries "flags", an accepted one gets Standard; a refused entry leaves
// destination empty.
void TestCatalogues::parseFile()
{
    QFETCH(QJsonObject, object);
    QFETCH(bool, accepted);
    QFETCH(QString, name);
    File f;
    f.description = "kept";
    QCOMPARE(JsonFileParser::parseFile(object, &f), accepted);
    if (accepted) {
        QCOMPARE(f.name, name);
        QCOMPARE(f.flags, int(File::Standard));
        QCOMPARE(f.description, QStringLiteral("kept"));
    } else {
        QVERIFY(f.destination.isEmpty());
    }
}

namespace {

// The shared catalogue for the update tests. Its general list holds ids 1 to 6, with hw given as a
// number, an array or text, dates in three forms, one name without "en", one text id, and the bare
// 7, which is no object. Among the files, b (size as text) and c (a destination leaving the tree)
// are refused on every read, and d's text idUpdate matches no update. File a serves updates 1 and
// 5, and file e serves update 2.
QByteArray updateJson()
{
    return R"({"general": [
        {"hw": 673, "id": 1, "update": "5.1", "releaseDate": "2024-03-01T12:30:00", "name": {"en": "One", "de": "Eins"},
         "description": {"en": "one.html"}},
        {"hw": [673, "x", 674], "id": 2, "update": "5.2", "releaseDate": "Fri, 01 Mar 2024 12:30:00 +0100",
         "name": {"en": "Two"}, "variant": 3},
        {"hw": "673", "id": 3, "update": "5.3", "releaseDate": "2024-03-01", "name": {"en": "Text hw"}},
        {"hw": 673, "id": 4, "update": "5.4", "releaseDate": "01.03.2024", "name": {"en": "Bad date"}},
        {"hw": 673, "id": 5, "update": "5.5", "releaseDate": "2024-03-01", "name": {"fr": "Sans en"}},
        {"hw": 673, "id": "6", "update": "5.6", "releaseDate": "2024-03-01", "name": {"en": "Text id"}},
        7
    ], "files": [
        {"idUpdate": [1, 5], "url": "http://h/a", "hash": "0123456789abcdef0123456789abcdef01234567", "size": 5,
         "destination": "update/CORVOA.BIN", "flags": "forceRewrite"},
        {"idUpdate": 1, "url": "http://h/b", "hash": "0123456789abcdef0123456789abcdef01234567", "size": "5",
         "destination": "Config/b.jsn"},
        {"idUpdate": 1, "url": "http://h/c", "hash": "0123456789abcdef0123456789abcdef01234567", "size": 7,
         "destination": "../outside"},
        {"idUpdate": "1", "url": "http://h/d", "hash": "0123456789abcdef0123456789abcdef01234567", "size": 7,
         "destination": "d"},
        {"idUpdate": 2, "url": "http://h/e", "hash": "0123456789abcdef0123456789abcdef01234567", "size": 1,
         "destination": "Img/e.bmp", "description": "E"}
    ]})";
}

} // namespace

// Expected ids are in catalogue order. For 673 that gives 1, 2 and 4: update 3 has hw as text, 5
// has no English name, and 6 has a text id. 674 appears only in update 2's array.
void TestCatalogues::updatesForHw_data()
{
    QTest::addColumn<int>("hw");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("673") << 673 << QList<int>{1, 2, 4};
    QTest::newRow("674") << 674 << QList<int>{2};
    QTest::newRow("675") << 675 << QList<int>{};
}

void TestCatalogues::updatesForHw()
{
    QFETCH(int, hw);
    QFETCH(QList<int>, ids);
    QList<int> found;
    for (const Update& update : UpdatesSource::parseUpdates(updateJson(), hw, {}))
        found.append(update.id);
    QCOMPARE(found, ids);
    // Text that is not JSON and a top-level array both give an empty list.
    QVERIFY(UpdatesSource::parseUpdates("not json", hw, {}).isEmpty());
    QVERIFY(UpdatesSource::parseUpdates("[1]", hw, {}).isEmpty());
}

// The three updates for 673 are ids 1, 2 and 4. variant is 1 unless given. description comes from
// the "en" key and stays empty without one. The text element of id 2's hw array is dropped. id 4's
// "01.03.2024" leaves an invalid date, yet the update is kept. Only UpdateType values 0 to 2 have
// a text.
void TestCatalogues::updateFields()
{
    const auto updates = UpdatesSource::parseUpdates(updateJson(), 673, {});
    QCOMPARE(updates.size(), 3);
    QCOMPARE(updates[0].name, QStringLiteral("One"));
    QCOMPARE(updates[0].description, QUrl("one.html"));
    QCOMPARE(updates[0].variant, 1);
    QVERIFY(updates[0].releaseDate.isValid());
    QCOMPARE(updates[1].variant, 3);
    QVERIFY(updates[1].releaseDate.isValid());
    QVERIFY(updates[1].description.isEmpty());
    QCOMPARE(updates[1].hardwareIds, (QVector<int>{673, 674}));
    QVERIFY(!updates[2].releaseDate.isValid());
    QCOMPARE(UpdateType(0).text(), QStringLiteral("Standard"));
    QCOMPARE(UpdateType(1).text(), QStringLiteral("Restore default"));
    QCOMPARE(UpdateType(2).text(), QStringLiteral("Custom"));
    QVERIFY(UpdateType(3).text().isEmpty());
}

// Each parse of the catalogue logs the two refused files b and c, so every read needs two
// ignoreMessage calls; update 1 then keeps only file a, with its forceRewrite flag.
void TestCatalogues::filesForUpdate()
{
    QTest::ignoreMessage(QtDebugMsg, "Invalid json update file data.");
    QTest::ignoreMessage(QtDebugMsg, "Invalid json update file data.");
    const auto files = UpdatesSource::parseFiles(updateJson(), 1);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].destination, QStringLiteral("update/CORVOA.BIN"));
    QCOMPARE(files[0].flags, int(File::ForceRewrite));
    // Every read of the files names the invalid entries, whichever update is asked for.
    for (int i = 0; i < 4; ++i)
        QTest::ignoreMessage(QtDebugMsg, "Invalid json update file data.");
    // Update 5 shares file a through that file's idUpdate array, and update 2 gets file e together
    // with its description.
    QCOMPARE(UpdatesSource::parseFiles(updateJson(), 5).size(), 1);
    QCOMPARE(UpdatesSource::parseFiles(updateJson(), 2)[0].description, QStringLiteral("E"));

    // getRootFolder reads the files from the shared UpdatesSource::data(). Update 1's tree holds
    // only file a, size 5, and a copied Update gives the same size. Clearing the data afterwards
    // keeps it from reaching later tests.
    UpdatesSource::data() = updateJson();
    Update update;
    update.id = 1;
    QTest::ignoreMessage(QtDebugMsg, "Invalid json update file data.");
    QTest::ignoreMessage(QtDebugMsg, "Invalid json update file data.");
    const Folder& root = update.getRootFolder();
    QCOMPARE(root.getSize(), 5);
    Update copy = update;
    QCOMPARE(copy.getRootFolder().getSize(), 5);
    UpdatesSource::data().clear();
}

namespace {

// The count of the invalid-entry debug line, and the handler that receives every other message.
int s_invalidEntryMessages = 0;
QtMessageHandler s_previousHandler = nullptr;

// Counts only the exact invalid-entry line and forwards any other message to the handler installed
// before this one.
void countInvalidEntries(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == QLatin1String("Invalid json update file data."))
        ++s_invalidEntryMessages;
    else
        s_previousHandler(type, context, message);
}

} // namespace

// The catalogue's files are read once per download (each read names the two invalid
// entries), not again for every update page that opens.
void TestCatalogues::filesReadOncePerDownload()
{
    // Trace: three Update objects for id 1 and one for id 2 leave the count at 2, which is the two
    // refused files read once. Assigning data() again counts as a new download and adds 2 more,
    // giving 4. With the data cleared, the tree is empty.
    s_invalidEntryMessages = 0;
    s_previousHandler = qInstallMessageHandler(countInvalidEntries);
    UpdatesSource::data() = updateJson();
    for (int i = 0; i < 3; ++i) {
        // A new copy each time, as the overview page gets one for every selection.
        Update update;
        update.id = 1;
        QCOMPARE(update.getRootFolder().getSize(), 5);
    }
    Update second;
    second.id = 2;
    QCOMPARE(second.getRootFolder().getSize(), 1);
    const int afterFirst = s_invalidEntryMessages;
    // A new download is read again.
    UpdatesSource::data() = updateJson();
    Update again;
    again.id = 1;
    QCOMPARE(again.getRootFolder().getSize(), 5);
    const int afterSecond = s_invalidEntryMessages;
    UpdatesSource::data().clear();
    Update none;
    none.id = 1;
    QCOMPARE(none.getRootFolder().getSize(), 0);
    // The handler is restored before the comparisons, since a failing QCOMPARE returns at once and
    // would leave the counting handler installed.
    qInstallMessageHandler(s_previousHandler);
    QCOMPARE(afterFirst, 2);
    QCOMPARE(afterSecond, 4);
}

// complete is parseApps' result, and names lists the apps it still returned. A bad element makes
// the result false, yet valid apps before it stay. An app with no files, or with any file outside
// "Apps/", is dropped whole, as the "config outside apps" row shows with one good file beside the
// bad one.
void TestCatalogues::apps_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QStringList>("names");

    const QString good = appFile("Apps/a.lua");
    QTest::newRow("two") << appsJson(app("A", good) + "," + app("B", appFile("Apps/b/b.lua"))) << true
                         << QStringList{"A", "B"};
    QTest::newRow("empty array") << appsJson("") << true << QStringList{};
    QTest::newRow("third lacks author")
        << appsJson(app("A", good) + "," + app("B", good) + ","
                    + R"({"name": {"en": "C"}, "version": "1", "releaseDate": "2024-01-01", "files": [)" + good + "]}")
        << false << QStringList{"A", "B"};
    QTest::newRow("element not object") << appsJson(app("A", good) + ", 3") << false << QStringList{"A"};
    QTest::newRow("no files") << appsJson(app("A", "")) << false << QStringList{};
    QTest::newRow("config outside apps") << appsJson(app("A", good + "," + appFile("Config/Config.jsn"))) << false
                                         << QStringList{};
    QTest::newRow("firmware outside apps") << appsJson(app("A", appFile("update/CORVOA.BIN"))) << false
                                           << QStringList{};
    QTest::newRow("climbs out") << appsJson(app("A", appFile("Apps/../Config/Config.jsn"))) << false
                                << QStringList{};
    QTest::newRow("not json") << QByteArray("{") << false << QStringList{};
    QTest::newRow("not array") << QByteArray(R"({"applications": 1})") << false << QStringList{};
}

void TestCatalogues::apps()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, complete);
    QFETCH(QStringList, names);
    QVector<LuaApp> found;
    // A null id list means no filter; the catalogue address is the base for the apps' relative
    // addresses.
    QCOMPARE(AppsSource::parseApps(json, QUrl("http://h/c/apps.json"), nullptr, &found), complete);
    QStringList got;
    for (const LuaApp& a : found)
        got.append(a.name);
    QCOMPARE(got, names);
}

// An ".lc" file is chosen as main file over the ".lua" of the same name, while app B, whose only
// file lies in a subfolder, has no main file. B's hw text entry is dropped, "5.2" becomes version
// 5.2, and on an empty volume B is not installed. Passing ids {7} keeps only app B.
void TestCatalogues::appMainFile()
{
    QVector<LuaApp> found;
    const QByteArray json = appsJson(app("A", appFile("Apps/x.lua") + "," + appFile("Apps/x.lc")) + ","
                                     + app("B", appFile("Apps/b/x.lua"), ", \"id\": 7, \"hw\": [673, \"y\"], "
                                                                         "\"minfw\": \"5.2\""));
    QVERIFY(AppsSource::parseApps(json, QUrl("http://h/apps.json"), nullptr, &found));
    QCOMPARE(found.size(), 2);
    QCOMPARE(found[0].getMainFile()->name, QStringLiteral("x.lc"));
    QVERIFY(!found[1].getMainFile());
    QCOMPARE(found[1].hardwareIds, QVector<int>{673});
    QCOMPARE(found[1].minFirmware, QVersionNumber(5, 2));
    QTemporaryDir volume;
    QVERIFY(!found[1].isInstalled(volume.path()));

    QVector<LuaApp> byId;
    const QList<int> ids{7};
    QVERIFY(AppsSource::parseApps(json, QUrl("http://h/apps.json"), &ids, &byId));
    QCOMPARE(byId.size(), 1);
    QCOMPARE(byId[0].name, QStringLiteral("B"));
}

// Relative description and icon addresses resolve against the catalogue's folder, so "a.html"
// lands under /c/ beside apps.json. file and ftp addresses are dropped to empty, and an app with
// no description gets the catalogue address itself.
void TestCatalogues::appAddresses()
{
    QVector<LuaApp> found;
    const QByteArray json = appsJson(
        app("A", appFile("Apps/a.lua"), R"(, "description": {"en": "a.html"}, "previewIcon": "i/a.png")") + ","
        + app("B", appFile("Apps/b.lua"), R"(, "description": {"en": "file:///etc/passwd"}, "previewIcon": "ftp://x/y")")
        + "," + app("C", appFile("Apps/c.lua")));
    QVERIFY(AppsSource::parseApps(json, QUrl("http://h/c/apps.json"), nullptr, &found));
    QCOMPARE(found[0].description, QUrl("http://h/c/a.html"));
    QCOMPARE(found[0].previewIcon, QUrl("http://h/c/i/a.png"));
    QVERIFY(found[1].description.isEmpty());
    QVERIFY(found[1].previewIcon.isEmpty());
    QCOMPARE(found[2].description, QUrl("http://h/c/apps.json"));
}

void TestCatalogues::downloadBoth()
{
    m_server.setBody("/files/update-corvo/update.json", updateJson());
    m_server.setBody("/files/update-corvo/apps.json", appsJson(app("A", appFile("Apps/a.lua"))));
    UpdatesSource source;
    QSignalSpy ready(&source, &UpdatesSource::dataReady);
    source.reloadData();
    QTRY_COMPARE(ready.count(), 1);
    const auto updates = UpdatesSource::findUpdatesForHw(674);
    QCOMPARE(updates.size(), 1);
    QCOMPARE(updates[0].apps.size(), 1);

    // Test mode reads the test folder.
    Config::getInstance()->checkDev = true;
    m_server.setBody("/files/update-corvo-dev/update.json", R"({"general": [{"hw": 674, "id": 9, "update": "x",
        "releaseDate": "2024-01-01", "name": {"en": "Dev"}}]})");
    // With checkDev on, the same reload reads from /files/update-corvo-dev/, and its Dev update
    // replaces the earlier ones for 674; checkDev goes back off before the check, so a failure
    // cannot leave it on.
    source.reloadData();
    QTRY_COMPARE(ready.count(), 2);
    Config::getInstance()->checkDev = false;
    QCOMPARE(UpdatesSource::findUpdatesForHw(674).value(0).name, QStringLiteral("Dev"));
}

// When update.json is answered as missing, error is emitted once and dataReady never comes, even
// after a short extra wait, and no update is found for 673.
void TestCatalogues::downloadError()
{
    m_server.removeResponse("/files/update-corvo/update.json");
    m_server.setBody("/files/update-corvo/apps.json", appsJson(""));
    UpdatesSource source;
    QSignalSpy ready(&source, &UpdatesSource::dataReady);
    QSignalSpy error(&source, &UpdatesSource::error);
    source.reloadData();
    QTRY_COMPARE(error.count(), 1);
    QTest::qWait(50);
    QCOMPARE(ready.count(), 0);
    QVERIFY(UpdatesSource::findUpdatesForHw(673).isEmpty());
}

// The first update.json answer is delayed 800 ms, and a second reloadData 100 ms in takes its
// place. After waiting another 1000 ms, past that delay, there is still one dataReady and the data
// is "New", so the slow first answer never lands.
void TestCatalogues::reloadAbortsPrevious()
{
    TestHttpServer::Response slow;
    slow.body = R"({"general": [{"hw": 1, "id": 1, "update": "old", "releaseDate": "2024-01-01", "name": {"en": "Old"}}]})";
    slow.delayMs = 800;
    m_server.setResponse("/files/update-corvo/update.json", slow);
    m_server.setBody("/files/update-corvo/apps.json", appsJson(""));
    UpdatesSource source;
    QSignalSpy ready(&source, &UpdatesSource::dataReady);
    source.reloadData();
    QTest::qWait(100);
    m_server.setBody("/files/update-corvo/update.json",
                     R"({"general": [{"hw": 1, "id": 2, "update": "new", "releaseDate": "2024-01-01", "name": {"en": "New"}}]})");
    source.reloadData();
    QTRY_COMPARE(ready.count(), 1);
    QTest::qWait(1000);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(UpdatesSource::findUpdatesForHw(1).value(0).name, QStringLiteral("New"));
}

// A second reloadData while the first request runs returns false and sends nothing, since the
// cleared server log shows one request. An address the server does not serve ends in the error
// signal, with hasError set and a non-empty lastError.
void TestCatalogues::appsSourceReloadTwice()
{
    m_server.clearLog();
    m_server.setBody("/more/apps.json", appsJson(app("A", appFile("Apps/a.lua"))));
    AppsSource source(m_server.url("/more/apps.json"));
    QSignalSpy finished(&source, &AppsSource::finished);
    QVERIFY(source.reloadData());
    QVERIFY(!source.reloadData());
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(source.isDownloaded());
    QCOMPARE(m_server.requestCount("/more/apps.json"), 1);
    QVector<LuaApp> found;
    QVERIFY(source.findAllApps(&found));
    QCOMPARE(found.size(), 1);

    AppsSource missing(m_server.url("/none/apps.json"));
    QSignalSpy error(&missing, &AppsSource::error);
    QVERIFY(missing.reloadData());
    QTRY_COMPARE(error.count(), 1);
    QVERIFY(missing.hasError());
    QVERIFY(!missing.lastError().isEmpty());
}

// Both addresses are built from updateServer when asked: the apps catalogue sits in
// /files/update-corvo/ and the dev source in /files/update-corvo-dev/. appSource() follows a later
// change of the setting, which is then set back to the local server.
void TestCatalogues::defaultAddressFollowsSetting()
{
    Config::getInstance()->updateServer = "https://updates.example.org";
    QCOMPARE(UpdatesSource::defaultAppsUrl(), QUrl("https://updates.example.org/files/update-corvo/apps.json"));
    QCOMPARE(UpdatesSource::appSource()->url(), UpdatesSource::defaultAppsUrl());
    QCOMPARE(UpdatesSource::sourceDev(), QUrl("https://updates.example.org/files/update-corvo-dev/"));
    Config::getInstance()->updateServer = m_server.baseUrl();
    QCOMPARE(UpdatesSource::appSource()->url(), m_server.url("/files/update-corvo/apps.json"));
}

QTEST_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
