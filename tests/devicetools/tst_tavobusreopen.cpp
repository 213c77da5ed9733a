// The configuration window walked as a user walks it: opened with a double click on the
// device in the device tree of the main window's workspace, closed by the window manager,
// opened again after the worker went on polling the device. The program speaks its own
// language, as it does from its start, so every view that loads the controls also loads
// their catalogue, and the application then retranslates every window.

#include <QtTest>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTreeWidget>
#include <QWindow>

#include "buswindowfixture.h"
#include "telemetryviews.h"
#include "widgetdevicetree.h"

using namespace BusFixture;

namespace {

// Counts the retranslations a QML engine is asked for.
class LanguageChanges : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

QQuickItem* combo(WidgetTavoBusConfig* config)
{
    return pageItem(config, 1)->findChild<QQuickItem*>(QStringLiteral("selectCombo"));
}

} // namespace

class TestTavoBusReopen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void everyOpeningShowsTheDevicesValues();
    void theEntryShownIsTheOneChosen_data();
    void theEntryShownIsTheOneChosen();

private:
    // Double-clicks the device's row in the device tree; the window that opened, once it
    // shows all the device's values.
    WidgetTavoBusConfig* openFromTree();
    // As the window manager closes a window (Alt+F4, the title bar's button): a close event
    // to the window, not a call of its methods; then the worker goes on polling the device.
    bool closeAndLetPoll(QPointer<WidgetTavoBusConfig>& config);
    // The application retranslates its windows, as it does whenever a catalogue is added;
    // true once the window's QML engine has been asked to.
    bool retranslate(WidgetTavoBusConfig* config);

    BusWindows m_f;
    WidgetDeviceTree* m_tree = nullptr;
};

void TestTavoBusReopen::initTestCase()
{
    // As the program starts: its language is the default locale.
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    registerTelemetryViews(ShellRegistry::instance());
    QVERIFY(m_f.setUp());
    QVERIFY(m_f.window->loadDefaultLayout());
    m_f.window->resize(1400, 900);
    m_f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_f.window));
    const QList<WidgetDeviceTree*> trees = m_f.window->findChildren<WidgetDeviceTree*>();
    QCOMPARE(trees.size(), 1);
    m_tree = trees.first();
}

void TestTavoBusReopen::cleanupTestCase()
{
    QVERIFY(m_f.stopDevice());
    delete m_f.window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestTavoBusReopen::init()
{
    m_f.beginTest();
}

void TestTavoBusReopen::cleanup()
{
    m_f.endTest();
}

WidgetTavoBusConfig* TestTavoBusReopen::openFromTree()
{
    QTreeWidgetItem* row = nullptr;
    const bool listed = QTest::qWaitFor(
        [&] {
            const QList<QTreeWidgetItem*> rows = m_tree->findItems(QStringLiteral("Tuner"), Qt::MatchExactly);
            row = rows.isEmpty() ? nullptr : rows.first();
            return row != nullptr;
        },
        10000);
    if (!listed)
        return nullptr;
    const QPoint pos = m_tree->visualItemRect(row).center();
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseDClick(m_tree->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    auto* config = topLevel<WidgetTavoBusConfig>();
    if (!config || !config->isVisible() || !config->rootObject())
        return nullptr;
    return config;
}

bool TestTavoBusReopen::closeAndLetPoll(QPointer<WidgetTavoBusConfig>& config)
{
    if (!config || !config->windowHandle())
        return false;
    QCloseEvent close;
    QCoreApplication::sendEvent(config->windowHandle(), &close);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (config)
        return false;
    const int polls = m_f.bus->sim.requests('P');
    return QTest::qWaitFor([&] { return m_f.bus->sim.requests('P') > polls; }, 15000);
}

bool TestTavoBusReopen::retranslate(WidgetTavoBusConfig* config)
{
    // The window may close while the application retranslates it.
    QPointer<QQuickWidget> view = config ? config->findChild<QQuickWidget*>() : nullptr;
    if (!view || !view->engine())
        return false;
    LanguageChanges changes;
    QPointer<QQmlEngine> engine = view->engine();
    engine->installEventFilter(&changes);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    const bool heard = QTest::qWaitFor([&] { return !engine || changes.count > 0; }, 10000);
    if (!engine)
        return false;
    engine->removeEventFilter(&changes);
    return heard;
}

void TestTavoBusReopen::everyOpeningShowsTheDevicesValues()
{
    for (int opening = 1; opening <= 3; ++opening) {
        QPointer<WidgetTavoBusConfig> config = openFromTree();
        QVERIFY2(config, qPrintable(QStringLiteral("opening %1").arg(opening)));
        TRY_WINDOW_COMPARE(m_f, config, shownValues(config), shownMemory(), 15000);
        // And still once the window was retranslated, whenever that comes.
        const bool retranslated = retranslate(config);
        VERIFY_WINDOW_OPEN(m_f, config);
        QVERIFY(retranslated);
        QCOMPARE(shownValues(config), shownMemory());
        QVERIFY(closeAndLetPoll(config));
    }
}

void TestTavoBusReopen::theEntryShownIsTheOneChosen_data()
{
    QTest::addColumn<bool>("reopened");
    QTest::newRow("first opening") << false;
    QTest::newRow("opened again") << true;
}

void TestTavoBusReopen::theEntryShownIsTheOneChosen()
{
    QFETCH(bool, reopened);
    QPointer<WidgetTavoBusConfig> config = openFromTree();
    QVERIFY(config);
    if (reopened) {
        QVERIFY(closeAndLetPoll(config));
        config = openFromTree();
        QVERIFY(config);
    }
    TRY_WINDOW_COMPARE(m_f, config, shownValues(config), shownMemory(), 15000);
    bool retranslated = retranslate(config);
    VERIFY_WINDOW_OPEN(m_f, config);
    QVERIFY(retranslated);

    // "Off" chosen with the keyboard from "Slow", as the user does, reaches the device.
    TRY_WINDOW_VERIFY(m_f, config, config->windowHandle() && config->windowHandle()->isActive(), 30000);
    auto* view = config->findChild<QQuickWidget*>();
    view->setFocus();
    combo(config)->forceActiveFocus();
    TRY_WINDOW_VERIFY(m_f, config, combo(config)->hasActiveFocus(), 30000);
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(combo(config)->property("currentText").toString(), QStringLiteral("Off"));
    TRY_WINDOW_COMPARE(m_f, config, m_f.bus->sim.parameterBytes(256, 1), le(0, 1), 10000);

    // Opened again, the window shows what the device holds now.
    QVERIFY(closeAndLetPoll(config));
    config = openFromTree();
    QVERIFY(config);
    QStringList expected = shownMemory();
    expected[0] = QStringLiteral("Off");
    TRY_WINDOW_COMPARE(m_f, config, shownValues(config), expected, 15000);
    retranslated = retranslate(config);
    VERIFY_WINDOW_OPEN(m_f, config);
    QVERIFY(retranslated);
    QCOMPARE(shownValues(config), expected);
}

QTEST_MAIN(TestTavoBusReopen)
#include "tst_tavobusreopen.moc"
