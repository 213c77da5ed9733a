// The program in each of its languages, with the real catalogues in its resources: the
// menus, the settings dialog, a window kind's label, the help pages, the message of a
// missing external program and Qt's own texts. Window kinds take their labels once per
// process, so every language runs in a child process of this test: the case "run" of
// this program, told what to do through its environment.

#include <QtTest>

#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QLabel>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTabWidget>

#include "childprocess.h"
#include "config.h"
#include "devicetools.h"
#include "mainwindow.h"
#include "mapservices.h"
#include "modalanswerer.h"
#include "startup.h"
#include "telemetryviews.h"
#include "transmitterservices.h"
#include "widgetcontainer.h"

namespace {

// What a user of each language sees; English is the program's own.
struct Expected
{
    QStringList menus;      // File, Layout, Playback, Tools, Help
    QString chart;          // the graph window's label in the Tools menu
    QString configuration;  // the settings dialog's title
    QString basic;          // its first tab
    QString error;          // the title of an error box
    QString cannotStart;    // the headline of the external program's message
    QString helpPage;       // the page "Help contents" opens
    QString cancel;         // Qt's own button text, from Qt's catalogue
};

Expected expected(const QString& code)
{
    if (code == QLatin1String("cs"))
        return {{"Soubor", "Rozvržení", "Přehrávání", "Nástroje", "Nápověda"},
                "Graf", "Nastavení", "Základní", "Chyba", "Program nelze spustit:", "index-cs.html", "Zrušit"};
    if (code == QLatin1String("de"))
        return {{"Datei", "Layout", "Wiedergabe", "Werkzeuge", "Hilfe"},
                "Diagramm", "Einstellungen", "Allgemein", "Fehler",
                "Das Programm kann nicht gestartet werden:", "index-de.html", "Abbrechen"};
    if (code == QLatin1String("fr"))
        return {{"Fichier", "Disposition", "Lecture", "Outils", "Aide"},
                "Graphique", "Configuration", "Général", "Erreur", "Impossible de lancer le programme :",
                "index-fr.html", "Annuler"};
    return {{"File", "Layout", "Playback", "Tools", "Help"},
            "Chart", "Configuration", "Basic", "Error", "Unable to start the program:", "index-en.html", "Cancel"};
}

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

QStringList menuTitles(MainWindow* window)
{
    QStringList titles;
    for (QAction* a : window->menuBar()->actions())
        titles << a->text();
    return titles;
}

QStringList entries(QMenu* menu)
{
    QStringList list;
    for (QAction* a : menu->actions())
        list << a->text();
    return list;
}

QDialog* settingsDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits("DialogConfig") && w->isVisible())
            return qobject_cast<QDialog*>(w);
    }
    return nullptr;
}

// Whether a one-line text shows whole in its width, or cut at its end with "…"; never cut
// off mid-word without a sign. Says what it found in *why otherwise.
bool readable(const QString& shown, const QString& full, qreal shownWidth, qreal width, QString* why)
{
    const QChar ellipsis(0x2026);
    const bool whole = shown == full;
    const bool elided = shown.endsWith(ellipsis) && full.startsWith(shown.chopped(1)) && shown.size() > 1;
    if ((whole || elided) && shownWidth <= width + 0.5)
        return true;
    *why = QStringLiteral("\"%1\" shows as \"%2\", %3 px in %4 px").arg(full, shown).arg(shownWidth).arg(width);
    return false;
}

// The header titles of the workspace's panes that do not show readably.
QStringList unreadableTitles(QWidget* window)
{
    QStringList faults;
    for (WidgetContainer* container : window->findChildren<WidgetContainer*>()) {
        if (!container->isHeaderVisible() || container->label().isEmpty())
            continue;
        for (QLabel* label : container->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            const int width = label->contentsRect().width() - 2 * label->margin();
            QString why;
            if (!readable(label->text(), container->label(), label->fontMetrics().horizontalAdvance(label->text()),
                          width, &why))
                faults << why;
        }
    }
    return faults;
}

// The "drag a sensor here" hints of the empty values and dial windows; each its text item.
QList<QQuickItem*> hints(QWidget* window)
{
    QList<QQuickItem*> found;
    for (QQuickWidget* view : window->findChildren<QQuickWidget*>()) {
        if (QQuickItem* root = view->rootObject()) {
            if (auto* hint = root->findChild<QQuickItem*>(QStringLiteral("hintText")))
                found << hint;
        }
    }
    return found;
}

const char* const kRun = "KADREL_LANGUAGE_RUN";            // the language the child should see
const char* const kStored = "KADREL_LANGUAGE_STORED";      // the stored "Language" setting
const char* const kArguments = "KADREL_LANGUAGE_ARGUMENTS";  // the command line, space-separated

} // namespace

class TestLanguages : public QObject
{
    Q_OBJECT

private slots:
    void languages_data();
    void languages();
    void run();
};

void TestLanguages::languages_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("code");
    QTest::newRow("-lcs") << "" << "-lcs" << "cs";
    QTest::newRow("-lde") << "" << "-lde" << "de";
    QTest::newRow("-lfr") << "" << "-lfr" << "fr";
    QTest::newRow("stored de") << "de" << "" << "de";
    QTest::newRow("stored fr wins over -lcs") << "fr" << "-lcs" << "fr";
    QTest::newRow("stored en") << "en" << "-lde" << "en";
}

void TestLanguages::languages()
{
    QFETCH(QString, stored);
    QFETCH(QString, arguments);
    QFETCH(QString, code);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", home.path());
    environment.insert(kRun, code);
    environment.insert(kStored, stored);
    environment.insert(kArguments, arguments);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"run"});
    QVERIFY(child.waitForStarted());
    const qint64 pid = child.processId();
    QVERIFY(child.waitForFinished(240000));
    const QString output = QString::fromUtf8(child.readAll());
    const QString ended = ChildProcess::exitProblem(child, pid);
    QVERIFY2(ended.isEmpty(), qPrintable(ended + '\n' + output));
    QVERIFY2(output.contains("PASS   : TestLanguages::run()"), qPrintable(output));
}

void TestLanguages::run()
{
    const QString code = qEnvironmentVariable(kRun);
    if (code.isEmpty())
        QSKIP("runs in a child process per language (see languages)");
    const Expected want = expected(code);

    QVERIFY(QDir().mkpath(Config::configLocation()));
    QFile settings(QDir(Config::configLocation()).filePath("config.jsn"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    QVERIFY(settings.write("{\"AutoUpdate\":0,\"Language\":\"" + qgetenv(kStored) + "\"}") > 0);
    settings.close();

    QList<QByteArray> storage{QCoreApplication::applicationFilePath().toLocal8Bit()};
    for (const QString& argument : qEnvironmentVariable(kArguments).split(' ', Qt::SkipEmptyParts))
        storage << argument.toLocal8Bit();
    QVector<char*> argv;
    for (QByteArray& argument : storage)
        argv << argument.data();
    argv << nullptr;

    ModalAnswerer answerer;
    // The settings dialog is modal by its form: it stays open for the checks.
    answerer.setHandler([](QWidget* modal, const ModalRecord&) { return modal->inherits("DialogConfig"); });
    StartUp startUp(*qApp, storage.size(), argv.data());
    startUp.setRegistration([](ShellRegistry& registry) {
        registerTelemetryViews(registry);
        registerMapServices(registry);
        registerDeviceTools(registry);
        registerTransmitterServices(registry);
    });
    QVERIFY(startUp.initialise());
    MainWindow* window = startUp.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // The main menus, and a window kind in the Tools menu.
    QCOMPARE(menuTitles(window), want.menus);
    QVERIFY2(entries(window->findChild<QMenu*>("menuTools")).contains(want.chart),
             qPrintable(entries(window->findChild<QMenu*>("menuTools")).join(", ")));

    // Shortcuts stay what they are, whatever Qt's catalogue calls the keys.
    QCOMPARE(window->findChild<QAction*>("actionOpen_log_file")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(window->findChild<QAction*>("actionPlay_Pause")->shortcut(), QKeySequence(Qt::Key_Space));
    QCOMPARE(window->findChild<QAction*>("actionStartRecord")->shortcut(),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));

    // A dialog: its title and tab from the program's catalogue, its buttons from Qt's.
    window->findChild<QAction*>("actionConfiguration")->trigger();
    QTRY_VERIFY(settingsDialog());
    QDialog* dialog = settingsDialog();
    QCOMPARE(dialog->windowTitle(), want.configuration);
    QCOMPARE(dialog->findChild<QTabWidget*>("tabWidget")->tabText(0), want.basic);
    // The language box offers the catalogues the program carries.
    QComboBox* languages = dialog->findChild<QComboBox*>("comboLang");
    QStringList codes;
    for (int i = 0; i < languages->count(); ++i)
        codes << languages->itemData(i).toString();
    QCOMPARE(codes, QStringList({"en", "cs", "de", "fr"}));
    QCOMPARE(languages->itemText(2), QStringLiteral("Deutsch"));
    const QString qtCatalogue = QLibraryInfo::location(QLibraryInfo::TranslationsPath) + "/qt_" + code + ".qm";
    if (code == QLatin1String("en") || QFileInfo::exists(qtCatalogue)) {
        QPushButton* cancel = dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel);
        QCOMPARE(cancel->text().remove('&'), want.cancel);
    } else {
        qWarning("Qt's own catalogue %s is not installed (qttranslations5-l10n)", qPrintable(qtCatalogue));
    }
    dialog->reject();
    QTRY_VERIFY(!settingsDialog());

    // The help pages of the language, which the build put beside the program.
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    window->findChild<QAction*>("actionHelp_contents")->trigger();
    window->findChild<QAction*>("actionRelease_Notes")->trigger();
    QDesktopServices::unsetUrlHandler("file");
    const QString help = QCoreApplication::applicationDirPath() + "/Help/";
    QCOMPARE(catcher.urls, QList<QUrl>({QUrl::fromLocalFile(help + want.helpPage),
                                        QUrl::fromLocalFile(help + "changelog-en.html")}));
    for (const QUrl& url : qAsConst(catcher.urls)) {
        QVERIFY2(QFileInfo(url.toLocalFile()).isFile(), qPrintable(url.toLocalFile()));
        QFile page(url.toLocalFile());
        QVERIFY(page.open(QIODevice::ReadOnly));
        QVERIFY(page.readAll().contains("<h1>ZEVI Kadrel"));
    }

    // The emulator is not installed beside this program: the box names the file.
    auto boxes = [&answerer] {
        QList<ModalRecord> list;
        for (const ModalRecord& record : qAsConst(answerer.records)) {
            if (record.kind == QLatin1String("box"))
                list << record;
        }
        return list;
    };
    QVERIFY(boxes().isEmpty());
    window->findChild<QAction*>("actionCorvo_EF_Emulator")->trigger();
    QTRY_COMPARE(boxes().size(), 1);
    const ModalRecord box = boxes().first();
    QCOMPARE(box.title, want.error);
    QVERIFY2(box.text.contains(want.cannotStart), qPrintable(box.text));
    QVERIFY2(box.text.contains(QCoreApplication::applicationDirPath() + "/corvo-sim"), qPrintable(box.text));

    // The default layout at the window's first size: the panes' titles and the hints of the
    // values and dial windows show whole, or end in "…"; none is cut off mid-word.
    QVERIFY(window->loadDefaultLayout());
    QTRY_COMPARE_WITH_TIMEOUT(hints(window).size(), 2, 30000);
    // The layouts of the new panes settle.
    for (int i = 0; i < 8; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    const QStringList titles = unreadableTitles(window);
    QVERIFY2(titles.isEmpty(), qPrintable(titles.join(QStringLiteral("; "))));
    for (QQuickItem* hint : hints(window)) {
        // An elided Text keeps its whole text and draws it cut with "…" within its width.
        const QString text = hint->property("text").toString();
        QString why;
        QVERIFY2(readable(text, text, hint->property("contentWidth").toReal(), hint->width(), &why), qPrintable(why));
    }

    window->close();
}

QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
