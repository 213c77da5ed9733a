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

#include "busdevicefixture.h"
#include "mainwindowfixture.h"
#include "modalanswerer.h"
#include "telemetryviews.h"
#include "widgetdevicetree.h"
#include "widgettavobusconfig.h"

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

    MainWindow* m_window = nullptr;
    WidgetDeviceTree* m_tree = nullptr;
    ModalAnswerer* m_answerer = nullptr;
    Bus* m_bus = nullptr;
};

void TestTavoBusReopen::initTestCase()
{
    // As the program starts: its language is the default locale.
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    DeviceSettings::setProgramLanguage("en");
    ShellRegistry& registry = ShellRegistry::instance();
    registerDeviceTools(registry);
    registerTelemetryViews(registry);
    QVERIFY(Fixture::setUp());
    m_window = new MainWindow;
    QVERIFY(m_window->isInitialised());
    QVERIFY(m_window->loadDefaultLayout());
    m_window->resize(1400, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    const QList<WidgetDeviceTree*> trees = m_window->findChildren<WidgetDeviceTree*>();
    QCOMPARE(trees.size(), 1);
    m_tree = trees.first();

    m_bus = new Bus;
    QVERIFY(m_bus->start());
    DeviceSettings::setDefinitionFolder(m_bus->folder.devices);
}

void TestTavoBusReopen::cleanupTestCase()
{
    Config::setSerialPort(QString());
    QTRY_VERIFY(!serialWorker()->parameters()->isOpen());
    delete m_bus;
    delete m_window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestTavoBusReopen::init()
{
    m_answerer = new ModalAnswerer;
}

void TestTavoBusReopen::cleanup()
{
    if (auto* config = topLevel<WidgetTavoBusConfig>())
        config->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The device as it was for the next test.
    fillMemory(m_bus->sim);
    delete m_answerer;
    m_answerer = nullptr;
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
    const int polls = m_bus->sim.requests('P');
    return QTest::qWaitFor([&] { return m_bus->sim.requests('P') > polls; }, 15000);
}

bool TestTavoBusReopen::retranslate(WidgetTavoBusConfig* config)
{
    auto* view = config->findChild<QQuickWidget*>();
    if (!view || !view->engine())
        return false;
    LanguageChanges changes;
    view->engine()->installEventFilter(&changes);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    const bool heard = QTest::qWaitFor([&] { return changes.count > 0; }, 10000);
    view->engine()->removeEventFilter(&changes);
    return heard;
}

void TestTavoBusReopen::everyOpeningShowsTheDevicesValues()
{
    for (int opening = 1; opening <= 3; ++opening) {
        QPointer<WidgetTavoBusConfig> config = openFromTree();
        QVERIFY2(config, qPrintable(QStringLiteral("opening %1").arg(opening)));
        QTRY_COMPARE_WITH_TIMEOUT(shownValues(config), shownMemory(), 15000);
        // And still once the window was retranslated, whenever that comes.
        QVERIFY(retranslate(config));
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
    QTRY_COMPARE_WITH_TIMEOUT(shownValues(config), shownMemory(), 15000);
    QVERIFY(retranslate(config));

    // "Off" chosen with the keyboard from "Slow", as the user does, reaches the device.
    QVERIFY(QTest::qWaitForWindowActive(config));
    auto* view = config->findChild<QQuickWidget*>();
    view->setFocus();
    combo(config)->forceActiveFocus();
    QTRY_VERIFY(combo(config)->hasActiveFocus());
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(combo(config)->property("currentText").toString(), QStringLiteral("Off"));
    QTRY_COMPARE_WITH_TIMEOUT(m_bus->sim.parameterBytes(256, 1), le(0, 1), 10000);

    // Opened again, the window shows what the device holds now.
    QVERIFY(closeAndLetPoll(config));
    config = openFromTree();
    QVERIFY(config);
    QStringList expected = shownMemory();
    expected[0] = QStringLiteral("Off");
    QTRY_COMPARE_WITH_TIMEOUT(shownValues(config), expected, 15000);
    QVERIFY(retranslate(config));
    QCOMPARE(shownValues(config), expected);
}

QTEST_MAIN(TestTavoBusReopen)
#include "tst_tavobusreopen.moc"
