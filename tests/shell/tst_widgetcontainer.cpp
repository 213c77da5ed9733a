/*
 * Drives WidgetContainer through Qt Test. Each test builds a fresh unparented root container bound
 * to a fresh WidgetManager, then changes it through the same calls its header menu uses. It then
 * checks the splitter tree, the header, the active window and the written layout. Layout text goes
 * in through `read`, which parses with the program's Json reader and calls `load`, and comes out
 * through `write`, which calls `save`. `shape` and `compact` reduce text through Qt's JSON reader
 * to a key-sorted form without pixel sizes, so two layouts compare by structure, and deleted
 * widgets are checked through QPointer after `flush` runs pending deferred deletes.
 */
#include <QtTest>

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include <functional>

#include "json_fs.h"
#include "kadrelresources.h"
#include "kadrelwidgetfactory.h"
#include "telemetrydata.h"
#include "testwindow.h"
#include "unknownwindow.h"
#include "widgetcontainer.h"
#include "widgetmanager.h"

namespace {

// Runs the DeferredDelete events already posted, so widgets handed to deleteLater are destroyed
// now. Until it is called, a replaced or removed widget still exists, which is why tests call it
// before checking that a QPointer has become null.
void flush()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Saves the node through the program's Json writer into an in-memory buffer and returns the text.
// An empty result means the writer could not open or close. `isExport` goes straight to `save`,
// which decides which keys are left out (see exportLeavesOutDataBoundKeys).
QByteArray write(SerializableWidget* node, bool isExport = false)
{
    QBuffer buffer;
    Json writer;
    if (writer.openFile(WriteBuffer, &buffer) != ERR_OK)
        return QByteArray();
    node->save(&writer, isExport);
    if (writer.closeFile() != ERR_OK)
        return QByteArray();
    return buffer.data();
}

// Parses the text with the program's reader and loads the root object into the container.
int read(WidgetContainer* container, const QByteArray& text)
{
    QBuffer buffer;
    buffer.setData(text);
    Json json;
    const ErrorCode parsed = json.Parse(ReadChunk, nullptr, &buffer);
    // Return codes keep the failing stage apart. A parse failure gives 1000 plus the reader's
    // error code (the truncated row in refusedLayoutChangesNothing_data expects 1004). A root that
    // is not an object gives 2000. Otherwise the result is whatever `load` returns, 0 on success.
    if (parsed != ERR_OK)
        return 1000 + parsed;
    // getObject gives null for a root that is not an object, such as an array, and that is what
    // yields 2000.
    Vector<JsonKeyValue*>* members = json.getRoot()->getObject();
    return members ? container->load(members) : 2000;
}

// A layout text read by Qt's own JSON reader, with every "Sizes" array taken out after
// checking that it has one size per item. Pixel sizes depend on the screen.
QJsonValue stripSizes(const QJsonValue& value, bool* sizesMatch)
{
    // Arrays and objects are rebuilt with each element passed through again, so Sizes are removed
    // at every depth. Any other value comes back unchanged.
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& element : value.toArray())
            out.append(stripSizes(element, sizesMatch));
        return out;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    // The flag is only ever cleared, never set, so one mismatch anywhere in the tree stays
    // reported, and callers start it at true. For example, Sizes [300,200] with two Items passes,
    // while [300] with two Items clears it.
    if (object.contains("Sizes")) {
        if (object.value("Sizes").toArray().size() != object.value("Items").toArray().size())
            *sizesMatch = false;
        object.remove("Sizes");
    }
    // Runs after the removal, so the members recursed into no longer include Sizes.
    for (auto it = object.begin(); it != object.end(); ++it)
        *it = stripSizes(*it, sizesMatch);
    return object;
}

QJsonObject shape(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Unparsable text becomes an object holding that text, so a comparison fails and shows what
    // was written instead of comparing two empty objects.
    if (error.error != QJsonParseError::NoError)
        return QJsonObject{{"unreadable", QString::fromUtf8(text)}};
    bool sizesMatch = true;
    QJsonObject out = stripSizes(document.object(), &sizesMatch).toObject();
    // A mismatch is recorded as an extra key rather than failing here, so it shows up as a
    // difference in the compared text.
    if (!sizesMatch)
        out.insert("sizes-do-not-match-items", true);
    return out;
}

QByteArray compact(const QJsonObject& object)
{
    // QJsonObject keeps its keys sorted, so the compact text of two objects is equal whenever they
    // hold the same members, whatever key order or spacing the source texts used.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

WidgetContainer* childOf(WidgetContainer* container, int index)
{
    // dynamic_cast yields null when the splitter widget at that index is not a WidgetContainer,
    // for example the window of a leaf container.
    return dynamic_cast<WidgetContainer*>(container->splitter()->widget(index));
}

TestWindow* windowOf(WidgetContainer* container, int index = 0)
{
    IKadrelWidget* node = container->splitter()->widget(index);
    // Null both for an empty slot and for a widget that is not a TestWindow, such as an
    // UnknownWindow placeholder or a child container.
    return node ? qobject_cast<TestWindow*>(node->asQWidget()) : nullptr;
}

QAction* findAction(QMenu* menu, const QString& text)
{
    // Returns the first action whose text matches exactly, or null. Entries of a submenu are found
    // only by passing that submenu itself.
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// A container object with `depth` containers nested in each other, an Alpha window in
// the innermost; `written` gives the form the containers write back.
QByteArray nested(int depth, bool written = false)
{
    // Each round wraps the text in one more container, innermost first. For depth 2 the result is
    // a Container whose only item is a Container holding the Alpha object, both with Vertical 0;
    // depth 0 gives the bare Alpha object. The written form adds "Value":0, as the expected rows
    // of load_data show the Alpha window writing it even when it was not read.
    QByteArray text = written ? "{\"Type\":\"Alpha\",\"Value\":0}" : "{\"Type\":\"Alpha\"}";
    const QByteArray head = "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[";
    for (int i = 0; i < depth; ++i)
        text = head + text + "]}";
    return text;
}

// A container object whose items are `count` copies of `item`.
QByteArray repeated(int count, const QByteArray& item)
{
    QByteArray items;
    // Items are joined by commas with none before the first. A count of 0 gives an empty Items
    // array, and a count of 2 gives [item,item].
    for (int i = 0; i < count; ++i)
        items += (i ? "," : "") + item;
    return "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[" + items + "]}";
}

// Runs `answer` on the popup menu as soon as one is open.
void answerPopup(std::function<void(QMenu*)> answer, int triesLeft = 200)
{
    // Checks every 10 ms for the popup, rescheduling itself until one appears or `triesLeft` runs
    // out; after that it gives up without calling `answer`. With the default of 200 tries that is
    // about two seconds. It is armed before the click, so the pending timer is what reaches the
    // menu once it is open.
    QTimer::singleShot(10, [answer, triesLeft] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            answer(menu);
        else if (triesLeft > 0)
            answerPopup(answer, triesLeft - 1);
    });
}

// Layout loaded before every load row: a vertical root holding one Alpha window with Value 9. Each
// row can then show that the old window is deleted. Where a row has no usable Vertical, it also
// shows that the root keeps this vertical orientation and writes "Vertical":1.
const char* kBase = "{\"Type\":\"Container\",\"Vertical\":1,\"Items\":[{\"Type\":\"Alpha\","
                    "\"Value\":9}],\"Sizes\":[100]}";

} // namespace

// Each test function, and each row of a data-driven one, gets its own data, manager and root from
// init and loses them in cleanup. No layout or stored properties carry over from one to the next.
class TestWidgetContainer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void createWidget();
    void createUnknownWidget();
    void headerTitleFollowsItsWidth();
    void windowHearsBus();
    void split_data();
    void split();
    void removeOfPair_data();
    void removeOfPair();
    void removeFoldsSubtree();
    void removeOneOfThree();
    void removeEmptyContainer();
    void removeOnlyChild();
    void rootCannotLeave();
    void undock();
    void headerMenu();
    void menuButton();
    void copyPaste();
    void pasteBroken_data();
    void pasteBroken();
    void load_data();
    void load();
    void refusedLayoutChangesNothing_data();
    void refusedLayoutChangesNothing();
    void sizesReachSplitter_data();
    void sizesReachSplitter();
    void roundTrip();
    void exportLeavesOutDataBoundKeys();
    void defaultLayout();
    void unknownKindRoundTrip_data();
    void unknownKindRoundTrip();

private:
    // Owned by the test and deleted last in cleanup, after the manager that was built on it.
    TelemetryData* m_data = nullptr;
    WidgetManager* m_manager = nullptr;
    // Top-level container of each test. It is unparented, so it has no parentContainer and acts as
    // the root that can neither be removed nor undocked.
    WidgetContainer* m_root = nullptr;
};

void TestWidgetContainer::initTestCase()
{
    initKadrelResources();
    // Registration happens once for the whole run. The order here is the order headerMenu expects
    // in each kind submenu, and these labels are what containers show in their headers.
    WidgetFactory::getInstance().registerWindow<AlphaWindow>("Alpha", "Alpha window");
    WidgetFactory::getInstance().registerWindow<BetaWindow>("Beta", "Beta window");
}

void TestWidgetContainer::init()
{
    m_data = new TelemetryData;
    m_manager = new WidgetManager(m_data);
    // Set before any container exists, so the root and every container split off it use this
    // test's manager.
    WidgetContainer::Manager = m_manager;
    m_root = new WidgetContainer(nullptr);
    // A fixed size gives shown tests a known width to start from; headerTitleFollowsItsWidth
    // returns to it to get the whole title back.
    m_root->resize(1000, 700);
}

void TestWidgetContainer::cleanup()
{
    // Teardown runs in reverse order of creation. The root goes first, and its deferred deletions
    // run while the manager still exists. The shared pointer is then cleared before the manager it
    // points to is deleted, and the data goes last.
    delete m_root;
    flush();
    WidgetContainer::Manager = nullptr;
    delete m_manager;
    delete m_data;
}

void TestWidgetContainer::createWidget()
{
    // Filling an empty container leaves the window as its only splitter widget and takes the label
    // from the registered creator. It also connects the window to the manager once, making it the
    // manager's only window and its active one.
    IZeviLeafWidget* made = m_root->createWidget("Alpha");
    QVERIFY(made);
    auto* alpha = qobject_cast<AlphaWindow*>(made->asQWidget());
    QVERIFY(alpha);
    QCOMPARE(m_root->splitter()->count(), 1);
    QCOMPARE(m_root->splitter()->widgetName(0), QString("Alpha"));
    QCOMPARE(m_root->splitter()->widget(0), made);
    QCOMPARE(m_root->label(), QString("Alpha window"));
    QVERIFY(m_root->isHeaderVisible());
    QCOMPARE(alpha->connects, 1);
    QCOMPARE(alpha->manager, m_manager);
    QCOMPARE(m_manager->getWidgets(), QList<QWidget*>{alpha});
    QCOMPARE(m_manager->getActiveWidget(), alpha);

    QPointer<QWidget> old(alpha);
    // Making another kind in a leaf container replaces its window. The count stays 1, and the old
    // window is only scheduled for deletion, so it is checked again after flush.
    IZeviLeafWidget* beta = m_root->createWidget("Beta");
    QVERIFY(qobject_cast<BetaWindow*>(beta->asQWidget()));
    QCOMPARE(m_root->splitter()->count(), 1);
    QCOMPARE(m_root->label(), QString("Beta window"));
    QCOMPARE(m_manager->getActiveWidget(), beta->asQWidget());
    flush();
    QVERIFY(!old);
}

void TestWidgetContainer::createUnknownWidget()
{
    QPointer<QWidget> alpha(m_root->createWidget("Alpha")->asQWidget());
    // ignoreMessage also fails the test if the debug line never comes, so this asserts the
    // message.
    QTest::ignoreMessage(QtDebugMsg, "Unknown kadrel widget: Nope");
    // A failed creation still takes out the old window: the splitter is left empty while the
    // header keeps the old label.
    QCOMPARE(m_root->createWidget("Nope"), nullptr);
    QCOMPARE(m_root->splitter()->count(), 0);
    QCOMPARE(m_root->label(), QString("Alpha window"));
    QVERIFY(m_root->isHeaderVisible());
    flush();
    QVERIFY(!alpha);
}

// A window placed by the workspace is connected to the bus before it is used.
// A title too long for the header ends in "…" (the whole of it as tool tip) and comes back
// whole when there is room again.
void TestWidgetContainer::headerTitleFollowsItsWidth()
{
    m_root->createWidget("Alpha");
    m_root->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_root));
    // The header title is the root's direct QLabel child; labels deeper inside the window are not
    // matched.
    auto* label = m_root->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(label);
    const QString whole = QStringLiteral("Alpha window");
    // QTRY polls the event loop, since the label text may only be updated once layout events have
    // been processed.
    QTRY_COMPARE(label->text(), whole);

    // Room for about half the title.
    m_root->resize(m_root->minimumSizeHint().width() + label->fontMetrics().horizontalAdvance(QStringLiteral("Alpha ")),
                   700);
    const QChar ellipsis(0x2026);
    QTRY_VERIFY2(label->text().endsWith(ellipsis), qPrintable(label->text()));
    // With the final ellipsis removed, what is left must be a start of the whole title, so the cut
    // is only at the end.
    QVERIFY(whole.startsWith(label->text().chopped(1)));
    // The shortened text must fit in the label's contents rect.
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
    QCOMPARE(label->toolTip(), whole);
    QCOMPARE(m_root->label(), whole);

    m_root->resize(1000, 700);
    QTRY_COMPARE(label->text(), whole);
    // Once the whole title fits again, the tool tip is cleared.
    QVERIFY(label->toolTip().isEmpty());
}

void TestWidgetContainer::windowHearsBus()
{
    auto* window = qobject_cast<TestWindow*>(m_root->createWidget("Alpha")->asQWidget());
    const QVector<TelemetrySensor> sensors;
    // The window holds the very pointer the manager was given, the address of this vector.
    m_manager->sensorsChanged(&sensors);
    QCOMPARE(window->sensors, &sensors);
    // A cursor move reaches the window with both its timestamp and its override flag.
    m_manager->mouseOverTimestampMoved(900, false);
    QCOMPARE(window->cursor, 900L);
    QCOMPARE(window->cursorOverride, false);
}

void TestWidgetContainer::split_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::newRow("horizontal") << Qt::Horizontal;
    QTest::newRow("vertical") << Qt::Vertical;
}

void TestWidgetContainer::split()
{
    QFETCH(Qt::Orientation, orientation);
    QWidget* alpha = m_root->createWidget("Alpha")->asQWidget();
    // Splitting a leaf container moves its window into a new first child container and puts the
    // new window in a second child. The root then holds only containers and hides its header.
    m_root->addWidget("Beta", orientation);

    QVERIFY(!m_root->isHeaderVisible());
    QCOMPARE(m_root->splitter()->orientation(), orientation);
    QCOMPARE(m_root->splitter()->count(), 2);
    QCOMPARE(m_root->splitter()->widgetName(0), QString("Container"));
    QCOMPARE(m_root->splitter()->widgetName(1), QString("Container"));

    WidgetContainer* first = childOf(m_root, 0);
    WidgetContainer* second = childOf(m_root, 1);
    QVERIFY(first && second);
    QCOMPARE(first->parentContainer(), m_root);
    QCOMPARE(second->parentContainer(), m_root);
    // The moved window is the same object, not a recreated one.
    QCOMPARE(windowOf(first), alpha);
    QCOMPARE(first->splitter()->widgetName(0), QString("Alpha"));
    QCOMPARE(first->label(), QString("Alpha window"));
    QVERIFY(first->isHeaderVisible());
    QVERIFY(qobject_cast<BetaWindow*>(windowOf(second)));
    QCOMPARE(second->label(), QString("Beta window"));
    QVERIFY(second->isHeaderVisible());
    // The newly added window becomes the active one.
    QCOMPARE(m_manager->getActiveWidget(), windowOf(second));

    // One more split of the split container appends a third child, orientation kept.
    const Qt::Orientation other = orientation == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal;
    m_root->addWidget("Alpha", other);
    QCOMPARE(m_root->splitter()->count(), 3);
    QCOMPARE(m_root->splitter()->orientation(), orientation);
}

void TestWidgetContainer::removeOfPair_data()
{
    QTest::addColumn<int>("removed");
    QTest::newRow("first") << 0;
    QTest::newRow("second") << 1;
}

// Removing one window of a pair gives the whole container back to the other one.
void TestWidgetContainer::removeOfPair()
{
    // `removed` picks the pane to remove and `1 - removed` picks its sibling, so the two rows
    // cover both positions.
    QFETCH(int, removed);
    m_root->createWidget("Alpha");
    m_root->addWidget("Beta", Qt::Horizontal);
    QPointer<WidgetContainer> gone(childOf(m_root, removed));
    QPointer<WidgetContainer> sibling(childOf(m_root, 1 - removed));
    QPointer<TestWindow> goneWindow(windowOf(gone));
    TestWindow* kept = windowOf(sibling);
    const QString keptName = sibling->splitter()->widgetName(0);
    const QString keptLabel = sibling->label();

    // The root takes over the sibling's window itself rather than keeping a single child
    // container; the name, label and header come back with it.
    gone->removePressed();
    QCOMPARE(m_root->splitter()->count(), 1);
    QCOMPARE(m_root->splitter()->widgetName(0), keptName);
    QCOMPARE(windowOf(m_root), kept);
    QCOMPARE(m_root->label(), keptLabel);
    QVERIFY(m_root->isHeaderVisible());
    flush();
    // Both child containers are deleted, the emptied sibling as well as the removed one, while the
    // kept window survives the move.
    QVERIFY(!gone);
    QVERIFY(!goneWindow);
    QVERIFY(!sibling);
    QCOMPARE(windowOf(m_root), kept);
}

// The sibling of a removed container may be a split container: its children move up
// with its orientation.
void TestWidgetContainer::removeFoldsSubtree()
{
    m_root->createWidget("Alpha");
    m_root->addWidget("Beta", Qt::Horizontal);
    WidgetContainer* right = childOf(m_root, 1);
    right->addWidget("Alpha", Qt::Vertical);
    // Taken before the removal, so the test can check that these same windows end up directly
    // under the root.
    TestWindow* top = windowOf(childOf(right, 0));
    TestWindow* bottom = windowOf(childOf(right, 1));

    // Removing the left pane leaves a sibling that is split vertically. The root therefore adopts
    // the vertical orientation and takes the sibling's two children, instead of holding one
    // container.
    childOf(m_root, 0)->removePressed();
    QCOMPARE(m_root->splitter()->orientation(), Qt::Vertical);
    QCOMPARE(m_root->splitter()->count(), 2);
    QVERIFY(!m_root->isHeaderVisible());
    QCOMPARE(windowOf(childOf(m_root, 0)), top);
    QCOMPARE(windowOf(childOf(m_root, 1)), bottom);
    QCOMPARE(childOf(m_root, 0)->parentContainer(), m_root);
    QCOMPARE(childOf(m_root, 1)->parentContainer(), m_root);

    // The moved containers go on working as children of the root.
    childOf(m_root, 1)->removePressed();
    // The second removal folds the root back to a leaf around the remaining window, with its
    // header shown.
    QCOMPARE(windowOf(m_root), top);
    QVERIFY(m_root->isHeaderVisible());
}

void TestWidgetContainer::removeOneOfThree()
{
    // Three children, each written without a Vertical key; the middle one is removed.
    QCOMPARE(read(m_root, "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":["
                          "{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Alpha\",\"Value\":1}]},"
                          "{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Alpha\",\"Value\":2}]},"
                          "{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Alpha\",\"Value\":3}]}]}"),
             0);
    QPointer<WidgetContainer> middle(childOf(m_root, 1));
    // This debug line is expected even though the removal goes ahead, with the outer panes keeping
    // their order.
    QTest::ignoreMessage(QtDebugMsg, "Unable to remove window");
    middle->removePressed();
    flush();
    QVERIFY(!middle);
    QCOMPARE(m_root->splitter()->count(), 2);
    QVERIFY(!m_root->isHeaderVisible());
    // Values 1 and 3 show which panes remain and that their order is kept.
    QCOMPARE(windowOf(childOf(m_root, 0))->value, 1);
    QCOMPARE(windowOf(childOf(m_root, 1))->value, 3);
}

// A pane of a kind that cannot be made says so and can be removed like any window.
void TestWidgetContainer::removeEmptyContainer()
{
    // The unknown kind is reported while loading, yet the load still returns 0.
    QTest::ignoreMessage(QtDebugMsg, "Unknown kadrel widget: Gone");
    QCOMPARE(read(m_root, "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":["
                          "{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Gone\"}]},"
                          "{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Beta\",\"Value\":2}]}]}"),
             0);
    WidgetContainer* empty = childOf(m_root, 0);
    QCOMPARE(empty->splitter()->count(), 1);
    // The pane holds an UnknownWindow placeholder that keeps the kind, and its text shows the node
    // including the quoted kind.
    auto* unknown = dynamic_cast<UnknownWindow*>(empty->splitter()->widget(0));
    QVERIFY(unknown);
    QCOMPARE(unknown->kind(), QString("Gone"));
    QVERIFY(unknown->text().contains("\"Gone\""));
    QScopedPointer<QMenu> menu(empty->createHeaderMenu());
    // Remove is offered for the placeholder's container just as for any window in a split.
    QVERIFY(findAction(menu.data(), "Remove window")->isEnabled());
    empty->removePressed();
    // After the removal the root holds the Beta window itself, with that window's label and a
    // visible header.
    QCOMPARE(windowOf(m_root)->value, 2);
    QCOMPARE(m_root->label(), QString("Beta window"));
    QVERIFY(m_root->isHeaderVisible());
}

// A container whose only item is a container: removing that child leaves the parent
// empty, with its header (and so its menu) back.
void TestWidgetContainer::removeOnlyChild()
{
    // A root whose single item is a container, so the root hides its header even though it holds
    // only one pane.
    QCOMPARE(read(m_root, "{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Container\","
                          "\"Items\":[{\"Type\":\"Alpha\"}]}]}"),
             0);
    QVERIFY(!m_root->isHeaderVisible());
    // The debug line is expected here too. The child is removed anyway, and the root ends with no
    // widget at all, not refilled, and shows its header again.
    QTest::ignoreMessage(QtDebugMsg, "Unable to remove window");
    childOf(m_root, 0)->removePressed();
    QCOMPARE(m_root->splitter()->count(), 0);
    QVERIFY(m_root->isHeaderVisible());
}

void TestWidgetContainer::rootCannotLeave()
{
    m_root->createWidget("Alpha");
    // On the root, both calls leave the single window in place, and no undocked window is made
    // under it.
    m_root->removePressed();
    m_root->undockWindow();
    QCOMPARE(m_root->splitter()->count(), 1);
    QVERIFY(m_root->findChildren<QMainWindow*>().isEmpty());

    // A split container does not leave either.
    m_root->addWidget("Beta", Qt::Horizontal);
    // The second child becomes a split container with two children; `split` is fetched afterwards
    // and is that same child container.
    childOf(m_root, 1)->addWidget("Alpha", Qt::Vertical);
    WidgetContainer* split = childOf(m_root, 1);
    // A container with children ignores remove and undock: it stays the root's second child, with
    // both of its children.
    split->removePressed();
    split->undockWindow();
    QCOMPARE(m_root->splitter()->count(), 2);
    QCOMPARE(childOf(m_root, 1), split);
    QCOMPARE(split->splitter()->count(), 2);
}

void TestWidgetContainer::undock()
{
    // Shown first, so the undocked window can be checked for visibility and its size compared with
    // the pane it came from.
    m_root->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_root));
    TestWindow* alpha = qobject_cast<TestWindow*>(m_root->createWidget("Alpha")->asQWidget());
    m_root->addWidget("Beta", Qt::Vertical);
    WidgetContainer* lower = childOf(m_root, 1);
    TestWindow* beta = windowOf(lower);
    const QSize size = lower->size();

    // Undocking moves the container into a new QMainWindow. That window is a separate top-level
    // window, but the root is its Qt parent, so it is deleted with the root. The container loses
    // its parentContainer and keeps its window.
    lower->undockWindow();
    auto* window = qobject_cast<QMainWindow*>(lower->parentWidget());
    QVERIFY(window);
    QVERIFY(window->isWindow());
    QCOMPARE(window->parentWidget(), m_root);
    QCOMPARE(window->objectName(), QString("DataWindow"));
    QCOMPARE(window->windowTitle(), QString("ZEVI Kadrel: Data Window"));
    QCOMPARE(window->centralWidget(), lower);
    QCOMPARE(lower->parentContainer(), nullptr);
    QCOMPARE(windowOf(lower), beta);
    QVERIFY(window->isVisible());
    QVERIFY(window->size().width() >= size.width());

    // The root folds back around the remaining Alpha window, as it does after a removal.
    QCOMPARE(windowOf(m_root), alpha);
    QVERIFY(m_root->isHeaderVisible());

    // The undocked container is now a root: it stays where it is.
    QScopedPointer<QMenu> menu(lower->createHeaderMenu());
    QVERIFY(!findAction(menu.data(), "Undock window")->isEnabled());
    QVERIFY(!findAction(menu.data(), "Remove window")->isEnabled());
    lower->removePressed();
    QCOMPARE(window->centralWidget(), lower);
}

void TestWidgetContainer::headerMenu()
{
    m_root->createWidget("Alpha");
    QScopedPointer<QMenu> menu(m_root->createHeaderMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QString("-") : action->text());
    // Separators are written as "-"; the first three entries are submenus.
    QCOMPARE(texts, (QStringList{"Set window type", "Add window horizontally",
                                 "Add window vertically", "Undock window", "-",
                                 "Copy window properties", "Paste window properties", "-",
                                 "Remove window"}));

    QStringList kinds;
    for (IWidgetCreator* creator : WidgetFactory::creators())
        kinds << creator->getLabel();
    // Each of the three submenus lists every registered creator's label, in the factory's order.
    for (int i = 0; i < 3; ++i) {
        QStringList labels;
        for (QAction* action : menu->actions().at(i)->menu()->actions())
            labels << action->text();
        QCOMPARE(labels, kinds);
    }
    // A lone root can neither be undocked nor removed, and paste stays disabled while nothing is
    // stored.
    QVERIFY(!findAction(menu.data(), "Undock window")->isEnabled());
    QVERIFY(!findAction(menu.data(), "Remove window")->isEnabled());
    QVERIFY(!findAction(menu.data(), "Paste window properties")->isEnabled());

    // Copying from the root stores its properties in the manager, and that is what enables paste
    // in any container afterwards.
    m_root->copyProperties();
    m_root->addWidget("Beta", Qt::Horizontal);
    menu.reset(childOf(m_root, 1)->createHeaderMenu());
    QVERIFY(findAction(menu.data(), "Undock window")->isEnabled());
    QVERIFY(findAction(menu.data(), "Remove window")->isEnabled());
    QVERIFY(findAction(menu.data(), "Paste window properties")->isEnabled());

    // The entries do what they say.
    findAction(menu->actions().at(1)->menu(), "Alpha window")->trigger();
    // Choosing a kind in the second entry's submenu splits that container horizontally into two
    // children.
    QCOMPARE(childOf(m_root, 1)->splitter()->count(), 2);
    QCOMPARE(childOf(m_root, 1)->splitter()->orientation(), Qt::Horizontal);
}

// The header's button opens the menu; a choice in it acts on the container.
void TestWidgetContainer::menuButton()
{
    m_root->createWidget("Alpha");
    m_root->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_root));
    // The header's button, found as the root's first QPushButton descendant.
    auto* button = m_root->findChild<QPushButton*>();
    QVERIFY(button);
    QCOMPARE(button->text(), QString("Menu"));

    bool answered = false;
    // Captures `answered` by reference; the callback runs from a timer during the QTRY wait below,
    // while the variable is still in scope. It closes the menu whether or not the entry was found,
    // so a missing entry fails on the flag instead of leaving the popup open.
    answerPopup([&answered](QMenu* menu) {
        QAction* setType = findAction(menu, "Set window type");
        if (setType && setType->menu()) {
            if (QAction* beta = findAction(setType->menu(), "Beta window")) {
                beta->trigger();
                answered = true;
            }
        }
        menu->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(answered);
    // Waits for the popup to be gone before checking the result.
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(qobject_cast<BetaWindow*>(windowOf(m_root)));
    QCOMPARE(m_root->label(), QString("Beta window"));
}

// Pasting the settings of a copied window turns another container into that kind of
// window with those settings.
void TestWidgetContainer::copyPaste()
{
    auto* alpha = qobject_cast<TestWindow*>(m_root->createWidget("Alpha")->asQWidget());
    // Values are set directly on the window after creation, including non-ASCII text, so the paste
    // must carry the window's current state.
    alpha->value = 7;
    alpha->text = QString::fromUtf8("Höhe");
    m_root->addWidget("Beta", Qt::Horizontal);
    WidgetContainer* left = childOf(m_root, 0);
    WidgetContainer* right = childOf(m_root, 1);
    QPointer<TestWindow> beta(windowOf(right));

    left->copyProperties();
    QVERIFY(m_manager->hasStoredWidgetProperties());
    // Paste builds a new Alpha window from the stored text in place of the Beta window and makes
    // it active.
    right->pasteProperties();
    auto* pasted = qobject_cast<AlphaWindow*>(windowOf(right));
    QVERIFY(pasted);
    QVERIFY(pasted != alpha);
    QCOMPARE(pasted->value, 7);
    QCOMPARE(pasted->text, QString::fromUtf8("Höhe"));
    QCOMPARE(right->label(), QString("Alpha window"));
    QCOMPARE(m_manager->getActiveWidget(), pasted);
    // With sizes removed, both containers write the same layout, so nothing else in the copied
    // state is lost.
    QCOMPARE(compact(shape(write(right))), compact(shape(write(left))));
    flush();
    QVERIFY(!beta);
}

void TestWidgetContainer::pasteBroken_data()
{
    QTest::addColumn<QByteArray>("stored");
    // Three texts that paste must refuse: text that does not parse, a root that is an array, and a
    // window object where a container object is expected.
    QTest::newRow("not JSON") << QByteArray("{\"Type\":\"Container\",");
    QTest::newRow("array") << QByteArray("[{\"Type\":\"Container\"}]");
    QTest::newRow("window object") << QByteArray("{\"Type\":\"Alpha\",\"Value\":3}");
}

void TestWidgetContainer::pasteBroken()
{
    QFETCH(QByteArray, stored);
    QPointer<QWidget> beta(m_root->createWidget("Beta")->asQWidget());
    // The text written before the paste, compared byte for byte afterwards.
    const QByteArray before = write(m_root);
    m_manager->setStoredWidgetProperties(stored);
    m_root->pasteProperties();
    flush();
    // The Beta window must survive even after deferred deletions have run.
    QVERIFY(beta);
    QCOMPARE(windowOf(m_root), beta.data());
    QCOMPARE(write(m_root), before);
}

void TestWidgetContainer::load_data()
{
    // `expected` is compared after shape, so key order and Sizes do not matter. `messages` lists
    // debug lines that must appear, and `header` is the root's expected header visibility after
    // loading.
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("header");

    // The later of two windows in one container replaces the earlier, as createWidget does. The
    // input's single size is not checked against the two items.
    QTest::newRow("two windows, the second wins")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Alpha\","
                      "\"Value\":1},{\"Type\":\"Beta\",\"Value\":2}],\"Sizes\":[100]}")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Beta\","
                      "\"Value\":2}]}")
        << QStringList() << true;
    // Key names and the Container kind match in any letter case and are written back in the usual
    // spelling, so "value" becomes "Value".
    QTest::newRow("container in any letter case")
        << QByteArray("{\"Type\":\"container\",\"vertical\":0,\"ITEMS\":[{\"Type\":\"CONTAINER\","
                      "\"Vertical\":1,\"Items\":[{\"Type\":\"Alpha\",\"value\":4}]}]}")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Container\","
                      "\"Vertical\":1,\"Items\":[{\"Type\":\"Alpha\",\"Value\":4}]}]}")
        << QStringList() << false;
    // Window kind names match exactly, so "alpha" is unknown: it is reported and kept as written.
    QTest::newRow("kind names keep their letter case")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"alpha\"}]}")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"alpha\"}]}")
        << QStringList{"Unknown kadrel widget: alpha"} << true;
    // The debug line names the kind in the locale's encoding, so it is not matched here.
    QTest::newRow("unknown kinds in other alphabets are kept")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"H\xc3\xb6he\",\"A\":1}]}")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"H\xc3\xb6he\",\"A\":1}]}")
        << QStringList() << true;
    QTest::newRow("unknown kinds are kept")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":1,\"Items\":["
                      "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Radar\"}]},"
                      "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Beta\","
                      "\"Value\":5}]}]}")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":1,\"Items\":["
                      "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Radar\"}]},"
                      "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Beta\","
                      "\"Value\":5}]}]}")
        << QStringList{"Unknown kadrel widget: Radar"} << false;
    // Items are read only up to the first non-object, so the Beta object after the number is
    // dropped as well.
    QTest::newRow("a number ends the items")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Alpha\","
                      "\"Value\":1},5,{\"Type\":\"Beta\"}]}")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Alpha\","
                      "\"Value\":1}]}")
        << QStringList() << true;
    // An item without a Type, or whose Type is not text, is left out of the result.
    QTest::newRow("items without a text type are skipped")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Alpha\","
                      "\"Value\":1},{\"Value\":3},{\"Type\":7}]}")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Alpha\","
                      "\"Value\":1}]}")
        << QStringList() << true;
    // Which of two "Type" members a keyed lookup finds depends on the sort; the item is
    // skipped whichever it is, and its content is not checked as a container's.
    QTest::newRow("items with two types are skipped")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Alpha\","
                      "\"Value\":1},{\"Type\":\"Container\",\"type\":\"Beta\",\"Sizes\":[-1]}]}")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Alpha\","
                      "\"Value\":1}]}")
        << QStringList() << true;
    // A window item that follows container items replaces them, leaving a leaf root with its
    // header shown.
    QTest::newRow("a window after containers replaces them")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Container\","
                      "\"Items\":[{\"Type\":\"Beta\"}]},{\"Type\":\"Alpha\",\"Value\":5}]}")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Alpha\","
                      "\"Value\":5}]}")
        << QStringList() << true;
    // In the other order both are kept: the window and then the container are written back as two
    // items, and the header is hidden.
    QTest::newRow("a window before a container stays")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Alpha\","
                      "\"Value\":5},{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":"
                      "\"Beta\",\"Value\":6}]}]}")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Alpha\","
                      "\"Value\":5},{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":"
                      "\"Beta\",\"Value\":6}]}]}")
        << QStringList() << false;
    // With no Vertical the root keeps the vertical orientation from kBase, so it writes
    // "Vertical":1.
    QTest::newRow("no Vertical keeps the orientation")
        << QByteArray("{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Alpha\"}]}")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":1,\"Items\":[{\"Type\":\"Alpha\","
                      "\"Value\":0}]}")
        << QStringList() << true;
    // Vertical given as text is ignored in the same way, and an empty Items array leaves the root
    // empty with its header shown.
    QTest::newRow("Vertical as text keeps the orientation")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":\"0\",\"Items\":[]}")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":1,\"Items\":[]}")
        << QStringList() << true;
    // With no Items at all, the root is also emptied and writes an empty Items array.
    QTest::newRow("no Items")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0}")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[]}")
        << QStringList() << true;
    // 65535 is accepted as a size, while 65536 is refused in refusedLayoutChangesNothing_data.
    QTest::newRow("largest pane")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Alpha\"}],"
                      "\"Sizes\":[65535]}")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Alpha\","
                      "\"Value\":0}]}")
        << QStringList() << true;
    // Reading of Sizes stops at the first non-integer, so the -5 after "x" is never checked and
    // the layout loads.
    QTest::newRow("sizes after a non-integer are not read")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Alpha\"}],"
                      "\"Sizes\":[300,\"x\",-5]}")
        << QByteArray("{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Alpha\","
                      "\"Value\":0}]}")
        << QStringList() << true;
    // Exactly kMaxDepth nested containers is accepted; one more is refused.
    QTest::newRow("deepest nesting")
        << nested(WidgetContainer::kMaxDepth) << nested(WidgetContainer::kMaxDepth, true)
        << QStringList() << false;
    // Exactly kMaxItems items is accepted. Each child container is read without Vertical and
    // writes "Vertical":0.
    QTest::newRow("most items")
        << repeated(WidgetContainer::kMaxItems, "{\"Type\":\"Container\",\"Items\":[{\"Type\":"
                                                "\"Beta\"}]}")
        << repeated(WidgetContainer::kMaxItems, "{\"Type\":\"Container\",\"Vertical\":0,"
                                                "\"Items\":[{\"Type\":\"Beta\",\"Value\":0}]}")
        << QStringList() << false;
}

// Loading replaces the content; the result is read back through Qt's own JSON reader.
void TestWidgetContainer::load()
{
    QFETCH(QByteArray, layout);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, messages);
    QFETCH(bool, header);

    // The base layout provides an existing window that must be gone after flush, showing that
    // loading replaces the content.
    QCOMPARE(read(m_root, kBase), 0);
    QPointer<QWidget> old(windowOf(m_root));
    // Expected lines are registered before the load that prints them.
    for (const QString& message : messages)
        QTest::ignoreMessage(QtDebugMsg, qPrintable(message));
    QCOMPARE(read(m_root, layout), 0);
    QCOMPARE(compact(shape(write(m_root))), compact(shape(expected)));
    QCOMPARE(m_root->isHeaderVisible(), header);
    flush();
    QVERIFY(!old);
}

void TestWidgetContainer::refusedLayoutChangesNothing_data()
{
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<int>("result");

    // Each refusal by `load` returns 6. The causes are a root that is not a Container, a missing
    // or non-text Type, a size below 0 or above 65535 at any depth, or nesting or item counts past
    // the limits.
    QTest::newRow("window kind as root") << QByteArray("{\"Type\":\"Graph\",\"Items\":[]}") << 6;
    QTest::newRow("no Type") << QByteArray("{\"Vertical\":0,\"Items\":[{\"Type\":\"Beta\"}]}")
                             << 6;
    QTest::newRow("Type not text") << QByteArray("{\"Type\":1,\"Items\":[]}") << 6;
    QTest::newRow("negative size")
        << QByteArray("{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Beta\"}],\"Sizes\":[-5]}")
        << 6;
    QTest::newRow("size too large")
        << QByteArray("{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Beta\"}],\"Sizes\":[65536]}")
        << 6;
    QTest::newRow("bad size deep inside")
        << QByteArray("{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Container\",\"Items\":["
                      "{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Beta\"}],\"Sizes\":"
                      "[2147483647]}]}]}")
        << 6;
    QTest::newRow("nested too deep") << nested(WidgetContainer::kMaxDepth + 1) << 6;
    QTest::newRow("too many items")
        << repeated(WidgetContainer::kMaxItems + 1, "{\"Type\":\"Beta\"}") << 6;
    // kMaxItems child containers, each holding 15 Beta windows; `replace` takes out the inner
    // containers' Vertical key. The row expects the tree as a whole to be refused.
    QTest::newRow("too many windows")
        << repeated(WidgetContainer::kMaxItems,
                    repeated(15, "{\"Type\":\"Beta\"}").replace("\"Vertical\":0,", ""))
        << 6;
    // These fail before `load` runs: 2000 for a root that is an array, and 1004 for truncated
    // text, from the offsets in `read`.
    QTest::newRow("not an object") << QByteArray("[{\"Type\":\"Container\"}]") << 2000;
    QTest::newRow("not JSON") << QByteArray("{\"Type\":\"Container\",\"Items\":[") << 1004;
}

// A refused layout leaves the workspace exactly as it was: same windows, same text.
void TestWidgetContainer::refusedLayoutChangesNothing()
{
    QFETCH(QByteArray, layout);
    QFETCH(int, result);

    // A vertical root with two panes, each in its own child container.
    QCOMPARE(read(m_root, "{\"Type\":\"Container\",\"Vertical\":1,\"Items\":["
                          "{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Alpha\",\"Value\":1}]},"
                          "{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Alpha\",\"Value\":2}]}]}"),
             0);
    const QByteArray before = write(m_root);
    QPointer<WidgetContainer> first(childOf(m_root, 0));
    QPointer<TestWindow> window(windowOf(first));
    // The first window is made active, so the test can see that a refused load does not move the
    // active window.
    m_manager->setActive(window);
    const QList<QWidget*> windows = m_manager->getWidgets();

    // Refusal comes before anything changes. After deferred deletions run, the same containers,
    // windows, manager window list, active window and written text remain.
    QCOMPARE(read(m_root, layout), result);
    flush();
    QVERIFY(first);
    QVERIFY(window);
    QCOMPARE(childOf(m_root, 0), first.data());
    QCOMPARE(write(m_root), before);
    QCOMPARE(m_manager->getWidgets(), windows);
    QCOMPARE(m_manager->getActiveWidget(), window.data());
    QVERIFY(!m_root->isHeaderVisible());
}

void TestWidgetContainer::sizesReachSplitter_data()
{
    QTest::addColumn<QByteArray>("sizes");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("both") << QByteArray("[300,200]") << QList<int>{300, 200};
    QTest::newRow("other split") << QByteArray("[220,280]") << QList<int>{220, 280};
    QTest::newRow("more sizes than panes") << QByteArray("[260,240,90]") << QList<int>{260, 240};
}

void TestWidgetContainer::sizesReachSplitter()
{
    QFETCH(QByteArray, sizes);
    QFETCH(QList<int>, expected);

    // The root is sized so that its splitter has exactly 500 pixels for two panes.
    ZeviWidgetSplitter* splitter = m_root->splitter();
    m_root->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_root));
    // `extra` is the part of the root's width not given to its splitter, so the resize gives the
    // splitter 500 pixels plus one handle.
    const int extra = m_root->width() - splitter->width();
    m_root->resize(500 + splitter->handleWidth() + extra, 400);
    QTRY_COMPARE(splitter->width(), 500 + splitter->handleWidth());

    // The row's sizes are spliced in as raw JSON text.
    QCOMPARE(read(m_root, "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":["
                          "{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Alpha\"}]},"
                          "{\"Type\":\"Container\",\"Items\":[{\"Type\":\"Beta\"}]}],\"Sizes\":"
                          + sizes + "}"),
             0);
    // Sizes that sum to 500 reach the splitter as given. Entries beyond the number of panes are
    // dropped, so [260,240,90] gives [260,240].
    QCOMPARE(splitter->sizes(), expected);

    // The saved layout carries one size per pane, with the same values.
    QJsonObject saved = QJsonDocument::fromJson(write(m_root)).object();
    QJsonArray written = saved.value("Sizes").toArray();
    QCOMPARE(written.size(), 2);
    QCOMPARE(written.at(0).toInt(), expected.at(0));
    QCOMPARE(written.at(1).toInt(), expected.at(1));
}

// A workspace built from a layout document, changed by the user and written back.
void TestWidgetContainer::roundTrip()
{
    // A horizontal root holds two panes. The left container is split vertically into Alpha 1 (Text
    // "one") and Beta 2, and the right container holds Alpha 3. Beside Main-Container the document
    // has a "Container" member that is an empty array.
    const QByteArray document =
        "{\"Main-Container\":{\"Type\":\"Container\",\"Vertical\":0,\"Items\":["
        "{\"Type\":\"Container\",\"Vertical\":1,\"Items\":["
        "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Alpha\",\"Value\":1,"
        "\"Text\":\"one\"}],\"Sizes\":[300]},"
        "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Beta\",\"Value\":2}],"
        "\"Sizes\":[300]}],\"Sizes\":[300,300]},"
        "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Alpha\",\"Value\":3}],"
        "\"Sizes\":[500]}],\"Sizes\":[400,600]},\"Container\":[]}";
    QBuffer buffer;
    buffer.setData(document);
    Json json;
    QCOMPARE(json.Parse(ReadChunk, nullptr, &buffer), ERR_OK);
    // Only the Main-Container member is handed to load, not the whole document.
    Vector<JsonKeyValue*>* main = Json::findObject("Main-Container", json.getRoot()->getObject());
    QVERIFY(main);
    m_root->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_root));
    QCOMPARE(m_root->load(main), ERR_OK);

    const QJsonObject original =
        QJsonDocument::fromJson(document).object().value("Main-Container").toObject();
    bool sizesMatch = true;
    // Straight after loading, the tree writes back as it was read, apart from sizes.
    QCOMPARE(compact(shape(write(m_root))),
             compact(stripSizes(original, &sizesMatch).toObject()));

    // Split the right window, remove the top left one, paste the right window's settings
    // onto the new one, undock the left one.
    WidgetContainer* right = childOf(m_root, 1);
    // The right pane splits vertically into Alpha 3 over a new Beta, and removing Alpha 1 folds
    // the left pane to Beta 2. Pasting Alpha 3's settings then turns the new Beta into Alpha 3.
    // Undocking the left pane leaves only the vertically split right container, so the root takes
    // its orientation and its two Alpha 3 panes.
    right->addWidget("Beta", Qt::Vertical);
    childOf(childOf(m_root, 0), 0)->removePressed();
    childOf(right, 0)->copyProperties();
    childOf(right, 1)->pasteProperties();
    WidgetContainer* left = childOf(m_root, 0);
    left->undockWindow();
    flush();

    // Text "one" is gone together with the removed Alpha 1.
    const QByteArray expectedMain =
        "{\"Type\":\"Container\",\"Vertical\":1,\"Items\":["
        "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Alpha\",\"Value\":3}]},"
        "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Alpha\",\"Value\":3}]}]}";
    const QByteArray expectedData =
        "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Beta\",\"Value\":2}]}";
    QCOMPARE(compact(shape(write(m_root))), compact(shape(expectedMain)));
    // The undocked container writes its own layout, separate from the root's.
    QCOMPARE(compact(shape(write(left))), compact(shape(expectedData)));
    QCOMPARE(qobject_cast<QMainWindow*>(left->parentWidget())->objectName(),
             QString("DataWindow"));

    // What was written reads back to the same workspace.
    WidgetContainer again(nullptr);
    // A second, unshown container reads the written text and writes the same shape, so save and
    // load agree. It is destroyed when the test function returns, before cleanup runs.
    QCOMPARE(read(&again, write(m_root)), 0);
    QCOMPARE(compact(shape(write(&again))), compact(shape(write(m_root))));
}

void TestWidgetContainer::exportLeavesOutDataBoundKeys()
{
    // Data-bound Text is written in a normal save but left out of an export, while Value is
    // written in both.
    QCOMPARE(read(m_root, "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Alpha\","
                          "\"Value\":1,\"Text\":\"bound\"}]}"),
             0);
    QVERIFY(write(m_root, false).contains("\"Text\":\"bound\""));
    QVERIFY(!write(m_root, true).contains("Text"));
    QVERIFY(write(m_root, true).contains("\"Value\":1"));
}

// The built-in layout: every window in it is one of the program's kinds; loaded while
// none of them is registered, it gives the same tree with every window kept as it was.
void TestWidgetContainer::defaultLayout()
{
    // The layout built into the program's resources, made available by initKadrelResources in
    // initTestCase.
    QFile file(":/Data/Resources/defaultLayout.jsn");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QJsonParseError error;
    const QJsonObject document = QJsonDocument::fromJson(text, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // The document's Container member must be an empty array beside Main-Container.
    QCOMPARE(document.value("Container").toArray(), QJsonArray());
    const QJsonObject main = document.value("Main-Container").toObject();

    QStringList leaves;
    // Walks the tree depth-first and records each non-container item's Type in document order; the
    // returned copy has those items removed.
    std::function<QJsonObject(const QJsonObject&)> withoutWindows =
        [&](const QJsonObject& container) {
            QJsonObject out = container;
            QJsonArray items;
            for (const QJsonValue& item : container.value("Items").toArray()) {
                const QJsonObject object = item.toObject();
                if (object.value("Type").toString() == "Container")
                    items.append(withoutWindows(object));
                else
                    leaves << object.value("Type").toString();
            }
            out.insert("Items", items);
            return out;
        };
    const QJsonObject skeleton = withoutWindows(main);
    QCOMPARE(leaves, (QStringList{"Sensors", "Models", "TAVOBusDevices", "Graph", "Dial",
                                  "Values"}));
    // Each kind is known to the program by name, yet only Alpha and Beta are registered in this
    // run, so loading must report every one of them.
    for (const QString& kind : leaves) {
        QVERIFY(WidgetFactory::knownKind(kind) >= 0);
        QTest::ignoreMessage(QtDebugMsg, qPrintable("Unknown kadrel widget: " + kind));
    }

    QBuffer buffer;
    buffer.setData(text);
    Json json;
    QCOMPARE(json.Parse(ReadChunk, nullptr, &buffer), ERR_OK);
    Vector<JsonKeyValue*>* members =
        Json::findObject("Main-Container", json.getRoot()->getObject());
    // Every window becomes a placeholder, so the load still succeeds and the written layout
    // matches the resource apart from sizes.
    QCOMPARE(m_root->load(members), ERR_OK);
    bool ignored = true;
    QCOMPARE(compact(shape(write(m_root))), compact(stripSizes(main, &ignored).toObject()));
    // Placeholders are not counted among the manager's windows.
    QCOMPARE(m_manager->getWidgets().size(), 0);
}

void TestWidgetContainer::unknownKindRoundTrip_data()
{
    QTest::addColumn<QByteArray>("node");
    // Each row is a Radar node, a kind that is not registered, placed in the first pane beside a
    // known Beta pane.
    QTest::newRow("keys in their own order")
        << QByteArray("{\"Type\":\"Radar\",\"Zoom\":12,\"Name\":\"east\",\"Alpha\":-3}");
    QTest::newRow("nested values")
        << QByteArray("{\"Type\":\"Radar\",\"Track\":{\"Width\":3,\"Colors\":[\"#ff0000\",\"#00ff00\"],"
                      "\"Inner\":{\"b\":1,\"a\":[[1,2],[3]]}},\"Last\":[7,\"x\"]}");
    // Escaped quotes, a backslash and non-ASCII UTF-8 bytes must come back with the same escapes.
    QTest::newRow("texts with escapes and other alphabets")
        << QByteArray("{\"Type\":\"Radar\",\"Name\":\"H\xc3\xb6he \\\"quoted\\\" back\\\\slash\"}");
    // A node holding only its kind must come back as just that.
    QTest::newRow("nothing but the kind") << QByteArray("{\"Type\":\"Radar\"}");
}

// A window of a kind the program cannot make comes back from a save exactly as it was
// read, beside windows it knows.
void TestWidgetContainer::unknownKindRoundTrip()
{
    QFETCH(QByteArray, node);
    const QByteArray layout = "{\"Type\":\"Container\",\"Vertical\":1,\"Items\":["
                              "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[" + node + "]},"
                              "{\"Type\":\"Container\",\"Vertical\":0,\"Items\":[{\"Type\":\"Beta\","
                              "\"Value\":5}]}]}";
    QTest::ignoreMessage(QtDebugMsg, "Unknown kadrel widget: Radar");
    QCOMPARE(read(m_root, layout), 0);
    const QByteArray written = write(m_root);
    // Where the Radar node begins in the saved text.
    const int start = written.indexOf("{\"Type\":\"Radar\"");
    QVERIFY2(start >= 0, written.constData());
    // The saved node must match the input byte for byte: same key order, nesting, number forms and
    // escapes.
    QCOMPARE(written.mid(start, node.size()), node);
    // The rest of the layout is as it was, and the known window still works.
    QCOMPARE(windowOf(childOf(m_root, 1))->value, 5);
    // The rest of the tree is compared by shape, with sizes removed.
    QCOMPARE(compact(shape(written)), compact(shape(layout)));
}

// Builds the application object the widget tests need and runs each private slot in declaration
// order. The moc include below supplies the Q_OBJECT code for the class declared in this file.
QTEST_MAIN(TestWidgetContainer)
#include "tst_widgetcontainer.moc"
