// A new user's walk over the whole program: the main window composed as the program
// composes it (every library registered), then every entry of every menu, tool bar and
// workspace header menu is tried. An enabled entry must lead somewhere (a box, a dialog,
// a window, a page, a program or a visible change), a disabled one must say why, and
// nothing may print a warning.

#include <QtTest>

#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSlider>
#include <QStatusBar>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <memory>

#include "config.h"
#include "devicetools.h"
#include "kadrelwidgetfactory.h"
#include "mainwindow.h"
#include "mainwindowfixture.h"
#include "mapservices.h"
#include "modalanswerer.h"
#include "startup.h"
#include "unknownwindow.h"
#include "testhttpserver.h"
#include "telemetryviews.h"
#include "transmitterservices.h"
#include "widgetcontainer.h"
#include "widgetmanager.h"

namespace {

QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

// System messages that say nothing about the program: the headless X server and the
// software renderer of the test machine.
bool harmless(const QString& text)
{
    static const char* const known[] = {
        // Xvfb has no randr outputs; Qt falls back to the screen's own size.
        "QXcbConnection: XCB error",
        // No session bus in the test environment: Qt's accessibility bridge gives up.
        "AT-SPI",
    };
    for (const char* prefix : known) {
        if (text.contains(QLatin1String(prefix)))
            return true;
    }
    return false;
}

void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg && !harmless(text))
        g_warnings << text;
    if (g_previous)
        g_previous(type, context, text);
}

class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

// One entry a user can choose: a menu or tool bar action, or a tool bar button.
struct Entry
{
    QString path;
    QPointer<QAction> action;
    QPointer<QToolButton> button;

    bool isEnabled() const
    {
        if (action)
            return action->isEnabled();
        return button && button->isEnabled();
    }
    // The tip a user sees on a disabled entry: a tool tip of its own or a status tip.
    QString tip() const
    {
        if (action) {
            if (!action->statusTip().isEmpty())
                return action->statusTip();
            // Without a tool tip of its own an action shows its text.
            QString text = action->text();
            text.remove(QLatin1Char('&'));
            const QString toolTip = action->toolTip();
            return toolTip == text || toolTip == text.remove(QStringLiteral("...")) ? QString() : toolTip;
        }
        return button ? button->toolTip() : QString();
    }
    void trigger() const
    {
        if (action)
            action->trigger();
        else if (button)
            button->click();
    }
};

QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

void collectMenu(QMenu* menu, const QString& prefix, QList<Entry>* entries)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QString path = prefix + QStringLiteral(" > ") + plain(action->text());
        if (action->menu())
            collectMenu(action->menu(), path, entries);
        else
            entries->append({path, action, nullptr});
    }
}

void collectToolBar(QToolBar* bar, QList<Entry>* entries)
{
    const QString prefix = QStringLiteral("Tool bar \"") + bar->windowTitle() + QStringLiteral("\"");
    for (QAction* action : bar->actions()) {
        if (action->isSeparator())
            continue;
        QWidget* widget = bar->widgetForAction(action);
        if (auto* button = qobject_cast<QToolButton*>(widget)) {
            const QString name = button->toolTip().isEmpty() ? plain(button->text()) : button->toolTip();
            entries->append({prefix + QStringLiteral(" > ") + name, nullptr, button});
        }
    }
}

} // namespace

class TestMenuWalk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void defaultLayoutKnowsEveryKind();
    void disabledEntriesSayWhy();
    void everyEnabledEntryLeadsSomewhere();
    void playbackEntriesWithALog();
    void closeFollowsTheLog();
    void dataWindowMenus();
    void nothingWarned();

private:
    QList<Entry> entries();
    // What a user can see of the window's state.
    QString fingerprint() const;
    QSet<QWidget*> shownTopLevels() const;
    // Triggers one entry and reports what it led to; empty when nothing happened.
    QString tryEntry(const Entry& entry);
    QString tryTrigger(const std::function<void()>& trigger, int waitMs = 20000);
    // The entries of the context menu a widget opens, each as its path of texts, with
    // the tip of the disabled ones ("-" for none) after a tab.
    QStringList contextMenuEntries(QWidget* widget);
    // Opens the widget's context menu and chooses the entry at the path as a user does,
    // with the keyboard.
    void chooseFromContextMenu(QWidget* widget, const QStringList& path);
    void closeNewWindows(const QSet<QWidget*>& before);

    QByteArray m_programName;
    char* m_argv[2] = {nullptr, nullptr};
    StartUp* m_startUp = nullptr;
    MainWindow* m_window = nullptr;
    ModalAnswerer* m_answerer = nullptr;
    UrlRecorder m_urls;
    TestHttpServer m_server;
    std::unique_ptr<QMenu> m_header;
};

void TestMenuWalk::initTestCase()
{
    g_previous = qInstallMessageHandler(collectWarnings);
    QVERIFY(QDir().mkpath(Config::configLocation()));
    // The settings of a user who has run the program once: no first-run questions, no
    // automatic update check.
    QFile settings(QDir(Config::configLocation()).filePath(QStringLiteral("config.jsn")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // The news and update servers answer on this machine: the user's network works.
    QVERIFY(m_server.start());
    m_server.setBody(QStringLiteral("/en/rss/"),
                     "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>News</title>"
                     "<item><title>Welcome</title><link>http://news.invalid/1</link><description>Hello</description></item>"
                     "</channel></rss>",
                     "application/rss+xml");
    m_server.setBody(QStringLiteral("/zevikadrel/linux_x64/Updates.xml"),
                     "<Updates><PackageUpdate><Name>kadrel</Name><Version>" + QByteArray(Config::kProgramVersion)
                         + "</Version></PackageUpdate></Updates>",
                     "text/xml");
    m_server.setBody(QStringLiteral("/files/update/Updates.xml"),
                     "<DevUpdate><Date>2021-03-05 7:4:9</Date><Url>" + m_server.url(QStringLiteral("/files/update/updates.sqlite")).toEncoded()
                         + "</Url><SHA1>0000000000000000000000000000000000000000</SHA1></DevUpdate>",
                     "text/xml");
    QVERIFY(settings.write("{\"AutoUpdate\":0,\"UpdateServer\":\"" + m_server.baseUrl().toUtf8() + "\"}") > 0);
    settings.close();

    for (const char* scheme : {"file", "http", "https"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_urls, "open");
    m_answerer = new ModalAnswerer;
    // A dialog is closed as a user who only looks closes it; boxes get their default.
    m_answerer->setHandler([](QWidget* modal, const ModalRecord& record) {
        if (record.kind != QLatin1String("dialog"))
            return false;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return true;
    });

    m_programName = QCoreApplication::applicationFilePath().toLocal8Bit();
    m_argv[0] = m_programName.data();
    m_startUp = new StartUp(*qApp, 1, m_argv);
    // As the program composes itself.
    m_startUp->setRegistration([](ShellRegistry& registry) {
        registerTelemetryViews(registry);
        registerMapServices(registry);
        registerDeviceTools(registry);
        registerTransmitterServices(registry);
    });
    QVERIFY(m_startUp->initialise());
    m_window = m_startUp->mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QCOMPARE(Config::getInstance()->updateServer, m_server.baseUrl());
}

void TestMenuWalk::cleanupTestCase()
{
    for (const char* scheme : {"file", "http", "https"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    m_header.reset();
    delete m_startUp;
    delete m_answerer;
}

QList<Entry> TestMenuWalk::entries()
{
    QList<Entry> list;
    for (QAction* action : m_window->menuBar()->actions()) {
        if (action->menu())
            collectMenu(action->menu(), plain(action->text()), &list);
    }
    for (QToolBar* bar : m_window->findChildren<QToolBar*>())
        collectToolBar(bar, &list);
    // The workspace's header menu (window kinds, properties, undocking).
    // Kept until the next collection: the entries point into it.
    m_header.reset(m_window->centralContainer()->createHeaderMenu());
    collectMenu(m_header.get(), QStringLiteral("Workspace header"), &list);
    return list;
}

QString TestMenuWalk::fingerprint() const
{
    QStringList parts;
    for (QAction* action : m_window->findChildren<QAction*>())
        parts << plain(action->text()) + (action->isEnabled() ? "+" : "-") + (action->isChecked() ? "x" : "");
    for (QToolBar* bar : m_window->findChildren<QToolBar*>())
        parts << bar->windowTitle() + (bar->isVisible() ? "shown" : "hidden") + QString::number(m_window->toolBarArea(bar));
    for (QToolButton* button : m_window->findChildren<QToolButton*>())
        parts << button->toolTip() + (button->isEnabled() ? "+" : "-") + (button->isChecked() ? "x" : "");
    // The workspace's windows and their kinds, in order.
    for (QWidget* widget : m_window->centralContainer()->findChildren<QWidget*>())
        parts << QLatin1String(widget->metaObject()->className());
    parts << m_window->statusBar()->currentMessage();
    parts << QString::number(m_window->manager()->hasStoredWidgetProperties());
    parts << QString::number(m_window->telemetry()->getPackage()->getMaxTimestamp());
    if (auto* rate = m_window->findChild<QDoubleSpinBox*>())
        parts << rate->text();
    if (auto* time = m_window->findChild<QTimeEdit*>())
        parts << time->text();
    parts << QString::fromLatin1(m_window->saveState().toBase64());
    // What the data windows show.
    for (QWidget* widget : shownTopLevels()) {
        if (widget->objectName() == QLatin1String("DataWindow")) {
            const QImage image = widget->grab().toImage();
            parts << QString::number(qHashBits(image.constBits(), size_t(image.sizeInBytes())));
        }
    }
    return parts.join(QLatin1Char('|'));
}

QSet<QWidget*> TestMenuWalk::shownTopLevels() const
{
    QSet<QWidget*> set;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && !qobject_cast<QMenu*>(widget) && widget->windowType() != Qt::ToolTip)
            set.insert(widget);
    }
    return set;
}

void TestMenuWalk::closeNewWindows(const QSet<QWidget*>& before)
{
    for (QWidget* widget : shownTopLevels()) {
        if (!before.contains(widget) && widget != m_window)
            widget->close();
    }
}

QString TestMenuWalk::tryEntry(const Entry& entry)
{
    return tryTrigger([&] { entry.trigger(); });
}

QString TestMenuWalk::tryTrigger(const std::function<void()>& trigger, int waitMs)
{
    const int boxes = m_answerer->records.size();
    const int urls = m_urls.urls.size();
    const int processes = m_window->findChildren<QProcess*>().size();
    const QSet<QWidget*> before = shownTopLevels();
    const QString state = fingerprint();

    trigger();

    QString result;
    auto observe = [&] {
        if (m_answerer->records.size() > boxes) {
            const ModalRecord& record = m_answerer->records.at(boxes);
            result = record.kind + QStringLiteral(" \"") + record.title + QStringLiteral("\"");
        } else if (m_urls.urls.size() > urls) {
            result = QStringLiteral("page ") + m_urls.urls.last().toString();
        } else if (m_window->findChildren<QProcess*>().size() > processes) {
            result = QStringLiteral("program ") + m_window->findChildren<QProcess*>().last()->program();
        } else {
            for (QWidget* widget : shownTopLevels()) {
                if (!before.contains(widget))
                    result = QStringLiteral("window \"") + widget->windowTitle() + QStringLiteral("\"");
            }
            if (result.isEmpty() && fingerprint() != state)
                result = QStringLiteral("change");
        }
        return !result.isEmpty();
    };
    // Most entries answer at once; a dialog may come a moment later, or much later on a
    // loaded machine (only an entry that does nothing waits the whole time).
    if (!QTest::qWaitFor(observe, waitMs))
        result.clear();
    closeNewWindows(before);
    if (!QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 30000))
        result = QStringLiteral("a modal window that does not close");
    QTest::qWait(50);
    return result;
}

// The first start shows the built-in layout: every window kind it names is one the
// program has (a kind that is not made stays as a stand-in naming it).
void TestMenuWalk::defaultLayoutKnowsEveryKind()
{
    QVERIFY(m_window->loadDefaultLayout());
    const QList<UnknownWindow*> unknown = m_window->findChildren<UnknownWindow*>();
    QVERIFY2(unknown.isEmpty(), qPrintable(unknown.isEmpty() ? QString() : unknown.first()->kind()));
    QVERIFY(!m_window->centralContainer()->findChildren<QWidget*>().isEmpty());
}

void TestMenuWalk::disabledEntriesSayWhy()
{
    QStringList silent;
    int disabled = 0;
    for (const Entry& entry : entries()) {
        if (entry.isEnabled())
            continue;
        ++disabled;
        if (entry.tip().isEmpty())
            silent << entry.path;
    }
    QVERIFY(disabled > 0);
    QVERIFY2(silent.isEmpty(), qPrintable(QStringLiteral("disabled without a reason: ") + silent.join(", ")));
}

void TestMenuWalk::everyEnabledEntryLeadsSomewhere()
{
    QStringList dead;
    QStringList walked;
    const QList<Entry> list = entries();
    QVERIFY(list.size() > 30);
    Entry exit;
    for (const Entry& entry : list) {
        if (entry.action && entry.action->objectName() == QLatin1String("actionExit")) {
            exit = entry;
            continue;
        }
        if (!entry.isEnabled())
            continue;
        const QString result = tryEntry(entry);
        walked << entry.path + QStringLiteral(": ") + (result.isEmpty() ? QStringLiteral("nothing") : result);
        if (result.isEmpty())
            dead << entry.path;
    }
    // Entries the walk itself has made available (pasting what was copied): once more.
    for (const Entry& entry : entries()) {
        if (!entry.isEnabled() || entry.path == exit.path
            || std::any_of(walked.cbegin(), walked.cend(), [&](const QString& line) { return line.startsWith(entry.path + ':'); }))
            continue;
        // Pasting shows over a window that differs from the one copied.
        if (entry.path.endsWith(QLatin1String("Paste window properties")))
            m_window->centralContainer()->createWidget(QStringLiteral("Dial"));
        const QString result = tryEntry(entry);
        walked << entry.path + QStringLiteral(": ") + (result.isEmpty() ? QStringLiteral("nothing") : result);
        if (result.isEmpty())
            dead << entry.path;
    }
    qDebug().noquote() << walked.join(QLatin1Char('\n'));
    QVERIFY(walked.filter(QStringLiteral("Paste window properties")).size() == 1);
    QVERIFY2(dead.isEmpty(), qPrintable(QStringLiteral("enabled but doing nothing: ") + dead.join(", ")));
    QVERIFY(exit.action);
    QVERIFY(exit.isEnabled());
}

void TestMenuWalk::playbackEntriesWithALog()
{
    m_window->telemetry()->setDataPackage(Fixture::packageOfLength(120000));
    QTRY_VERIFY(Fixture::action(m_window, QStringLiteral("actionPlay_Pause"))->isEnabled());
    QStringList dead;
    QList<Entry> playback;
    for (const Entry& entry : entries()) {
        if (entry.path.startsWith(QLatin1String("Playback")) || entry.path.contains(QLatin1String("playback")))
            playback << entry;
    }
    QVERIFY(playback.size() >= 9);
    for (const Entry& entry : playback) {
        if (!entry.isEnabled())
            continue;
        // Resetting the rate shows only when it is not at its own speed already.
        if (entry.action && entry.action->objectName() == QLatin1String("actionReset_Rate"))
            m_window->findChild<QDoubleSpinBox*>()->setValue(3.0);
        if (tryEntry(entry).isEmpty())
            dead << entry.path;
    }
    QVERIFY2(dead.isEmpty(), qPrintable(QStringLiteral("enabled but doing nothing: ") + dead.join(", ")));
}

// Closing is offered only while there is something to close.
void TestMenuWalk::closeFollowsTheLog()
{
    QAction* close = Fixture::action(m_window, QStringLiteral("actionClose_log_file"));
    m_window->telemetry()->setDataPackage(Fixture::packageOfLength(60000));
    QTRY_VERIFY(close->isEnabled());
    close->trigger();
    QTRY_VERIFY(m_window->telemetry()->getPackage()->isEmpty());
    QVERIFY(!close->isEnabled());
    QVERIFY(!close->statusTip().isEmpty());

    // A recording can be closed too, and stays closable while it runs.
    Fixture::action(m_window, QStringLiteral("actionStartRecord"))->trigger();
    QTRY_VERIFY(m_window->telemetry()->getPackage()->isTelemetryLogging());
    QVERIFY(close->isEnabled());
    close->trigger();
    QTRY_VERIFY(!m_window->telemetry()->getPackage()->isTelemetryLogging());
    QTRY_VERIFY(!close->isEnabled());
}

QStringList TestMenuWalk::contextMenuEntries(QWidget* widget)
{
    QStringList found;
    bool looked = false;
    // Ours, so that it goes with this call: the look never comes after it has returned.
    QTimer look;
    look.setSingleShot(true);
    QObject::connect(&look, &QTimer::timeout, widget, [&found, &looked] {
        looked = true;
        std::function<void(QMenu*, const QString&)> collect = [&](QMenu* menu, const QString& prefix) {
            for (QAction* action : menu->actions()) {
                if (action->isSeparator() || !action->isVisible())
                    continue;
                const QString path = prefix + plain(action->text());
                if (action->menu()) {
                    collect(action->menu(), path + QLatin1Char('\n'));
                } else {
                    Entry entry{QString(), action, nullptr};
                    found << path + QLatin1Char('\t')
                                 + (action->isEnabled() ? QString() : entry.tip().isEmpty() ? QStringLiteral("-") : entry.tip());
                }
            }
        };
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            collect(menu, QString());
            menu->close();
        }
    });
    look.start(200);
    emit widget->customContextMenuRequested(widget->rect().center());
    // A widget that shows no menu here (nothing under the point) leaves nothing open. The
    // look comes when the event loop gets to it, which a loaded machine delays.
    if (!QTest::qWaitFor([&looked] { return looked; }, 30000))
        return {QStringLiteral("the menu was never looked at")};
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    return found;
}

void TestMenuWalk::chooseFromContextMenu(QWidget* widget, const QStringList& path)
{
    // The menu of the entry before has gone (some windows show theirs without waiting).
    if (!QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 2000))
        return;
    auto chosen = std::make_shared<bool>(false);
    auto* timer = new QTimer(widget);
    timer->setInterval(50);
    connect(timer, &QTimer::timeout, timer, [timer, path, chosen] {
        auto* top = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!top || !top->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        *chosen = true;
        QMenu* menu = top;
        QAction* leaf = nullptr;
        for (const QString& text : path) {
            leaf = nullptr;
            for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
                if (plain(action->text()) == text) {
                    leaf = action;
                    break;
                }
            }
            if (!leaf)
                break;
            menu = leaf->menu();
        }
        // The menu closes as after a click, then the entry acts.
        QPointer<QAction> target = leaf;
        top->close();
        if (target)
            target->trigger();
    });
    timer->start();
    emit widget->customContextMenuRequested(widget->rect().center());
    // A menu asked for again right after it was closed may not come up on the headless
    // display: ask once more. A window that shows no menu for the point leaves the entry
    // unchosen.
    QPointer<QTimer> pending = timer;
    QPointer<QWidget> asker = widget;
    if (!QTest::qWaitFor([chosen] { return *chosen; }, 1500) && asker)
        emit asker->customContextMenuRequested(asker->rect().center());
    if (!QTest::qWaitFor([chosen] { return *chosen; }, 3000))
        delete pending;
}

// The menus of the data windows, with a log shown (they offer its sensors).
void TestMenuWalk::dataWindowMenus()
{
    m_window->telemetry()->setDataPackage(Fixture::packageOfLength(60000));
    // Entries that have nothing to act on in this state: they stay quiet.
    static const QStringList quiet = {
        "Chart > Show alarms (0 items)", // the log has no alarms
        "Chart > Show time grid",        // an empty chart draws no grid
        "Chart > Reset timeline",        // the time line has not been moved
        "Chart > Theme > White",         // the theme shown
        "Chart > Remove all",            // no curve chosen
        "Data table > Remove all",       // no column chosen
        "GPS map > Map provider > Google > roadmap", // the map shown
        "GPS map > Clear map cache",     // nothing cached
        "Device Explorer > Refresh sensors", // no port open: no device to ask
    };
    QStringList dead;
    QStringList silent;
    QStringList walked;
    int menus = 0;
    for (IWidgetCreator* creator : WidgetFactory::creators()) {
        const QSet<QWidget*> before = shownTopLevels();
        m_window->actionNewWidgetClicked(creator->getExportName());
        QWidget* window = nullptr;
        QTRY_VERIFY((window = [&]() -> QWidget* {
            for (QWidget* widget : shownTopLevels()) {
                if (!before.contains(widget) && widget->objectName() == QLatin1String("DataWindow"))
                    return widget;
            }
            return nullptr;
        }()));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (widget->contextMenuPolicy() != Qt::CustomContextMenu || !widget->isVisible())
                continue;
            const QStringList entries = contextMenuEntries(widget);
            if (!entries.isEmpty())
                ++menus;
            for (const QString& line : entries) {
                const QString path = creator->getLabel() + QStringLiteral(" > ") + line.section('\t', 0, 0).replace('\n', QStringLiteral(" > "));
                const QString tip = line.section('\t', 1);
                if (tip == QLatin1String("-"))
                    silent << path;
                if (!tip.isEmpty())
                    continue;
                QPointer<QWidget> target = widget;
                // An entry that has nothing to act on gets a moment, not the whole wait: the
                // quiet ones together would take minutes of a function that Qt Test ends
                // after five, and more on a loaded machine.
                const QString result = tryTrigger(
                    [&] { chooseFromContextMenu(target, line.section('\t', 0, 0).split('\n')); },
                    quiet.contains(path) ? 2000 : 20000);
                walked << path + QStringLiteral(": ") + (result.isEmpty() ? QStringLiteral("nothing") : result);
                if (result.isEmpty() && !quiet.contains(path))
                    dead << path;
                if (!target)
                    break;
            }
        }
        if (window)
            window->close();
    }
    qDebug().noquote() << walked.join(QLatin1Char('\n'));
    QVERIFY(menus >= 4);
    QVERIFY2(silent.isEmpty(), qPrintable(QStringLiteral("disabled without a reason: ") + silent.join(", ")));
    QVERIFY2(dead.isEmpty(), qPrintable(QStringLiteral("entries that do nothing: ") + dead.join(", ")));
}

void TestMenuWalk::nothingWarned()
{
    // Last of all: exiting from the menu closes the window with no warning either.
    Fixture::action(m_window, QStringLiteral("actionExit"))->trigger();
    QTRY_VERIFY(!m_window->isVisible());
    QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestMenuWalk)
#include "tst_menuwalk.moc"
