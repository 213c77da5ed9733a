// The settings dialog with the real settings, serial worker and database: its form, the
// language list, options taken over on OK, the port and joystick applied at once and
// rolled back on rejection, the live joystick axes, deleting stored data, and opening it
// from the main window. Ports are simulated bus devices on pseudo-terminals, joysticks
// SDL's virtual ones.

#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include "busdevicesim.h"
#include "database.h"
#include "deviceupdater.h"
#include "dialogconfig.h"
#include "failingdisk.h"
#include "filesizelimit.h"
#include "gpsmaps.h"
#include "mainwindowfixture.h"
#include "mapservices.h"
#include "modalanswerer.h"
#include "shellregistry.h"
#include "progtabs.h"
#include "serialcombobox.h"
#include "serialparameters.h"
#include "serialportwrapper.h"
#include "serialworkerrelay.h"
#include "virtualjoystick.h"
#include "../core/sqlitecli.h"

#include <SDL.h>

#include <memory>

using namespace Fixture;

namespace {

// Null when Config's worker is not a SerialPortWrapper.
SerialPortWrapper* worker()
{
    return qobject_cast<SerialPortWrapper*>(Config::getInstance()->serialWorker());
}

QString workerJoystick()
{
    QString guid;
    // A blocking queued call runs in the worker's thread and waits for it, so it returns only
    // after everything queued to the worker before it has run. The worker must live in another
    // thread, or Qt deadlocks here.
    QMetaObject::invokeMethod(worker(), "joystickGuid", Qt::BlockingQueuedConnection, Q_RETURN_ARG(QString, guid));
    return guid;
}

// Whether the worker's firmware updater has been told to read its database anew (asked
// in the worker's thread). Once told, it stays so until it reads a sensor.
bool updaterToldToReread()
{
    // Without a DeviceUpdater child the answer is false and the worker is not asked.
    DeviceUpdater* updater = worker()->findChild<DeviceUpdater*>();
    bool told = false;
    if (updater)
        QMetaObject::invokeMethod(
            updater, [&] { told = updater->progTabs().isReplaced(); }, Qt::BlockingQueuedConnection);
    return told;
}

// Waits until the worker has run everything queued to it so far.
void syncWorker()
{
    // The returned GUID is discarded; only the blocking round trip is wanted.
    workerJoystick();
}

bool portIs(const QString& name)
{
    // With an empty name this means "no port and closed"; with a name, "that port and open".
    return worker()->parameters()->portName() == name && worker()->parameters()->isOpen() == !name.isEmpty();
}

template <typename T> T* child(QWidget* dialog, const char* name)
{
    return dialog->findChild<T*>(QLatin1String(name));
}

QStringList itemTexts(QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

QStringList itemCodes(QComboBox* box)
{
    QStringList codes;
    for (int i = 0; i < box->count(); ++i)
        codes << box->itemData(i).toString();
    return codes;
}

QList<QProgressBar*> axisBars(QWidget* dialog)
{
    // The bars come in findChildren order, and tests index them as axis numbers.
    return child<QWidget>(dialog, "JoyWidget")->findChildren<QProgressBar*>();
}

QList<int> visibleBars(QWidget* dialog)
{
    QList<int> visible;
    const QList<QProgressBar*> bars = axisBars(dialog);
    for (int i = 0; i < bars.size(); ++i) {
        // isHidden checks the bar's own flag, so the result does not depend on whether the dialog
        // itself is shown.
        if (!bars[i]->isHidden())
            visible << i;
    }
    return visible;
}

void flushDeletes()
{
    // Runs pending deleteLater deletions now, so a QPointer to a closed WA_DeleteOnClose dialog
    // becomes null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The first three reject the dialog; only OkButton accepts it.
enum class Close { CancelButton, Escape, TitleBar, OkButton };

void closeDialog(DialogConfig* dialog, Close how)
{
    auto* buttons = child<QDialogButtonBox>(dialog, "buttonBox");
    switch (how) {
    case Close::CancelButton:
        buttons->button(QDialogButtonBox::Cancel)->click();
        break;
    // QDialog treats Escape as a rejection.
    case Close::Escape:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    // close() on a shown dialog also ends as a rejection.
    case Close::TitleBar:
        dialog->close();
        break;
    case Close::OkButton:
        buttons->button(QDialogButtonBox::Ok)->click();
        break;
    }
}

} // namespace

// Lets the data functions' QTest::addColumn<Close> and QFETCH carry this enum.
Q_DECLARE_METATYPE(Close)

class TestDialogConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void form();
    void languages();
    void languageStoredAtOnce();
    void themeAppliedAtOnce();
    void okTakesOverOptions();
    void rejectionKeepsOptions_data();
    void rejectionKeepsOptions();
    void portAndJoystickRolledBack_data();
    void portAndJoystickRolledBack();
    void rejectionWithoutChangesLeavesPortAlone();
    void testButtonFollowsThePort();
    void portInfoLabel();
    void joystickListAndAxes();
    void noneIsStoredAsZero();
    void deleteStoredData_data();
    void deleteStoredData();
    void refusedSensorDeletionSaysWhy_data();
    void refusedSensorDeletionSaysWhy();
    void openedFromMainWindow();

private:
    DialogConfig* openDialog();

    // A is the port every test starts on; B is the one the rollback test switches to.
    BusDeviceSimulator m_simA;
    BusDeviceSimulator m_simB;
    // A QPointer, so cleanup sees null once the dialog has deleted itself on close.
    QPointer<DialogConfig> m_dialog;
};

void TestDialogConfig::initTestCase()
{
    // The test holds SDL's joystick subsystem itself, for its virtual joysticks.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL must be up before the virtual joysticks are created.
    QCOMPARE(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    // Joystick events are kept off SDL's event queue, which this test never drains.
    SDL_JoystickEventState(SDL_IGNORE);

    // setUp creates the config folder that holds data.sqlite, so it runs before the database is
    // initialised.
    QVERIFY(setUp());
    QVERIFY(Config::initializeDb());
    registerMapServices(ShellRegistry::instance());
    QVERIFY2(m_simA.start(), qPrintable(m_simA.errorString()));
    QVERIFY2(m_simB.start(), qPrintable(m_simB.errorString()));
}

void TestDialogConfig::cleanupTestCase()
{
    // Deleted only if it has not already deleted itself.
    if (m_dialog)
        delete m_dialog;
    m_simA.stop();
    m_simB.stop();
}

void TestDialogConfig::init()
{
    // Each test starts on port A with no joystick, as a previous session left them.
    Config::setSerialPort(m_simA.portName());
    // The worker opens the port in its own thread, so this polls for up to 20 s.
    QTRY_VERIFY_WITH_TIMEOUT(portIs(m_simA.portName()), 20000);
    Config::setJoystick(QString());
    // Makes sure the cleared joystick has reached the worker before the test body runs.
    syncWorker();
}

void TestDialogConfig::cleanup()
{
    if (m_dialog) {
        // Rejecting first lets the rejection restore its settings before the dialog goes, as when
        // a user cancels.
        m_dialog->done(QDialog::Rejected);
        delete m_dialog;
    }
    // Dialogs closed during the test that deleted themselves later are gone before the next test.
    flushDeletes();
}

DialogConfig* TestDialogConfig::openDialog()
{
    // No parent and show() instead of exec(), so the test keeps running while the modal dialog is
    // open.
    m_dialog = new DialogConfig(nullptr);
    m_dialog->show();
    return m_dialog;
}

void TestDialogConfig::form()
{
    Config* config = Config::getInstance();
    config->autoUpdate = false;
    config->autoOpenTx = true;
    config->appSources = QStringList{QStringLiteral("http://a.test/apps.json"), QStringLiteral("b")};
    DialogConfig* dialog = openDialog();

    QCOMPARE(dialog->windowTitle(), QStringLiteral("Configuration"));
    QVERIFY(dialog->isModal());
    QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(dialog->width(), 478);

    // The "Display" page is not offered.
    auto* tabs = child<QTabWidget>(dialog, "tabWidget");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Basic"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Apps sources"));
    QCOMPARE(tabs->currentIndex(), 0);

    QVERIFY(!child<QCheckBox>(dialog, "updateCheckBox")->isChecked());
    QVERIFY(child<QCheckBox>(dialog, "openTxCheckBox")->isChecked());
    QCOMPARE(child<QCheckBox>(dialog, "openTxCheckBox")->text(),
             QStringLiteral("Open \"Transmitter Wizard\" after connecting the transmitter"));
    QCOMPARE(child<QPlainTextEdit>(dialog, "appSourceTextEdit")->toPlainText(),
             QStringLiteral("http://a.test/apps.json\nb"));
    const QString info = child<QLabel>(dialog, "lblRepoInfo")->text();
    QVERIFY(info.startsWith(QStringLiteral("Info: One repository per line in the following format:")));
    QVERIFY(info.contains(QStringLiteral("/files/update-corvo/apps.json</a>")));

    // Eight vertical bars, hidden while no joystick is chosen.
    const QList<QProgressBar*> bars = axisBars(dialog);
    QCOMPARE(bars.size(), 8);
    for (QProgressBar* bar : bars) {
        QCOMPARE(bar->orientation(), Qt::Vertical);
        QCOMPARE(bar->minimum(), -32768);
        QCOMPARE(bar->maximum(), 32767);
    }
    QCOMPARE(visibleBars(dialog), QList<int>());
    QCOMPARE(child<QComboBox>(dialog, "JoysBox")->itemText(0), QStringLiteral("None"));
}

void TestDialogConfig::languages()
{
    // The system locale is de_DE (set before the application started).
    QCOMPARE(QLocale::system().name(), QStringLiteral("de_DE"));
    struct Case
    {
        QString stored;
        QString shown;
    };
    // Shown: the language the program runs in, the stored one or else the system's.
    const Case cases[] = {{QString(), QStringLiteral("de")},
                          {QStringLiteral("cs"), QStringLiteral("cs")},
                          {QStringLiteral("fr"), QStringLiteral("en")}};  // no translation: English
    for (const Case& c : cases) {
        // The cases: nothing stored shows the system's "de", "cs" shows itself, and "fr", which
        // has no translation, shows "en".
        Config::getInstance()->language = c.stored;
        DialogConfig* dialog = openDialog();
        auto* box = child<QComboBox>(dialog, "comboLang");
        QCOMPARE(itemCodes(box), QStringList({"en", "cs", "de", "pl"}));
        QCOMPARE(box->itemText(2), QLocale(QStringLiteral("de")).nativeLanguageName());
        QCOMPARE(box->currentData().toString(), c.shown);
        // Opening stores nothing.
        QCOMPARE(Config::getInstance()->language, c.stored);
        // Each case needs a fresh dialog; the framework's own cleanup afterwards finds m_dialog
        // null and only flushes deletions.
        cleanup();
    }
}

void TestDialogConfig::languageStoredAtOnce()
{
    Config::getInstance()->language = QString();
    DialogConfig* dialog = openDialog();
    auto* box = child<QComboBox>(dialog, "comboLang");
    // Changing the current item is enough to store the language; no OK is needed.
    box->setCurrentIndex(box->findData(QStringLiteral("cs")));
    QCOMPARE(Config::getInstance()->language, QStringLiteral("cs"));
    // Cancel does not undo it: it takes effect at the next start.
    closeDialog(dialog, Close::CancelButton);
    QCOMPARE(Config::getInstance()->language, QStringLiteral("cs"));

    // The running language can be chosen again from another one.
    dialog = openDialog();
    box = child<QComboBox>(dialog, "comboLang");
    QCOMPARE(box->currentData().toString(), QStringLiteral("cs"));
    box->setCurrentIndex(box->findData(QStringLiteral("de")));
    QCOMPARE(Config::getInstance()->language, QStringLiteral("de"));
    // Reset so later tests see no stored language.
    Config::getInstance()->language = QString();
}

void TestDialogConfig::themeAppliedAtOnce()
{
    Config::setCurrentThemeIndex(0);
    DialogConfig* dialog = openDialog();
    auto* box = child<QComboBox>(dialog, "comboTheme");
    QCOMPARE(itemTexts(box), Config::availableThemes());
    QCOMPARE(box->currentIndex(), 0);
    box->setCurrentIndex(1);
    // themeIndex is unsigned and QCOMPARE needs matching types, hence 1u.
    QCOMPARE(Config::getInstance()->themeIndex, 1u);
    // The test takes this colour string in the application's style sheet as a sign that the second
    // theme's sheet was applied.
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("#293859")));
    Config::setCurrentThemeIndex(0);
}

void TestDialogConfig::okTakesOverOptions()
{
    Config* config = Config::getInstance();
    config->autoUpdate = false;
    config->autoOpenTx = true;
    config->appSources.clear();
    DialogConfig* dialog = openDialog();
    QSignalSpy updated(dialog, &DialogConfig::configUpdated);
    QSignalSpy finished(dialog, &QDialog::finished);

    child<QCheckBox>(dialog, "updateCheckBox")->setChecked(true);
    child<QCheckBox>(dialog, "openTxCheckBox")->setChecked(false);
    // Expected: blank lines dropped and the repeated "a" kept once in first-seen order, giving
    // ["a", "b"].
    child<QPlainTextEdit>(dialog, "appSourceTextEdit")->setPlainText(QStringLiteral("a\n\nb\na\n"));
    closeDialog(dialog, Close::OkButton);

    QCOMPARE(updated.count(), 1);
    QCOMPARE(finished.count(), 1);
    // finished carries the dialog's result code as its first argument.
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    QVERIFY(config->autoUpdate);
    QVERIFY(!config->autoOpenTx);
    QCOMPARE(config->appSources, QStringList({"a", "b"}));

    // Deleted when closed.
    flushDeletes();
    // WA_DeleteOnClose plus flushDeletes has deleted the dialog.
    QVERIFY(m_dialog.isNull());

    // Emptied sources store an empty list.
    dialog = openDialog();
    // Only blank lines must give an empty list, not one holding an empty string.
    child<QPlainTextEdit>(dialog, "appSourceTextEdit")->setPlainText(QStringLiteral("\n\n"));
    closeDialog(dialog, Close::OkButton);
    QVERIFY(config->appSources.isEmpty());
}

void TestDialogConfig::rejectionKeepsOptions_data()
{
    QTest::addColumn<Close>("how");
    QTest::newRow("cancel") << Close::CancelButton;
    QTest::newRow("escape") << Close::Escape;
    QTest::newRow("title bar") << Close::TitleBar;
}

void TestDialogConfig::rejectionKeepsOptions()
{
    QFETCH(Close, how);
    Config* config = Config::getInstance();
    config->autoUpdate = false;
    config->autoOpenTx = true;
    config->appSources = QStringList{QStringLiteral("x")};
    DialogConfig* dialog = openDialog();
    QSignalSpy updated(dialog, &DialogConfig::configUpdated);
    child<QCheckBox>(dialog, "updateCheckBox")->setChecked(true);
    child<QCheckBox>(dialog, "openTxCheckBox")->setChecked(false);
    child<QPlainTextEdit>(dialog, "appSourceTextEdit")->setPlainText(QStringLiteral("y"));
    closeDialog(dialog, how);
    // The pointer is still usable here: the deletion stays deferred until cleanup.
    QVERIFY(!dialog->isVisible());
    QCOMPARE(updated.count(), 0);
    QVERIFY(!config->autoUpdate);
    QVERIFY(config->autoOpenTx);
    QCOMPARE(config->appSources, QStringList{QStringLiteral("x")});
}

void TestDialogConfig::portAndJoystickRolledBack_data()
{
    QTest::addColumn<Close>("how");
    QTest::addColumn<bool>("kept");
    QTest::newRow("cancel") << Close::CancelButton << false;
    QTest::newRow("escape") << Close::Escape << false;
    QTest::newRow("title bar") << Close::TitleBar << false;
    QTest::newRow("ok") << Close::OkButton << true;
}

void TestDialogConfig::portAndJoystickRolledBack()
{
    QFETCH(Close, how);
    QFETCH(bool, kept);
    // The second argument is the axis count, as the "Axes:" texts in joystickListAndAxes show.
    VirtualJoystick stick("Rollback stick", 4, 0, 0, 0x1209, 0x0101);
    QVERIFY(stick.isValid());

    DialogConfig* dialog = openDialog();
    auto* joysBox = child<QComboBox>(dialog, "JoysBox");
    // Index 0 is "None", so a result above 0 means the stick is listed as a device; the list fills
    // asynchronously.
    QTRY_VERIFY_WITH_TIMEOUT(joysBox->findData(stick.guid()) > 0, 20000);

    // The user picks another port in the box: it applies it to the worker at once.
    auto* portBox = child<SerialComboBox>(dialog, "COMBox");
    // The item data is a list of port name, description and a third field, here empty.
    portBox->addItem(QStringLiteral("pts B"), QStringList{m_simB.portName(), QStringLiteral("Simulated B"), QString()});
    portBox->setCurrentIndex(portBox->count() - 1);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the test
    // emits it to act as the user.
    emit portBox->activated(portBox->count() - 1);
    QTRY_VERIFY_WITH_TIMEOUT(portIs(m_simB.portName()), 20000);

    // ... and a joystick, also applied at once.
    joysBox->setCurrentIndex(joysBox->findData(stick.guid()));
    QCOMPARE(Config::getInstance()->joystickGuid, stick.guid());
    QCOMPARE(workerJoystick(), stick.guid());

    closeDialog(dialog, how);
    QVERIFY(!dialog->isVisible());
    // Only OK keeps port B and the stick; every rejection returns to port A and no joystick.
    const QString port = kept ? m_simB.portName() : m_simA.portName();
    const QString guid = kept ? stick.guid() : QString();
    QTRY_VERIFY_WITH_TIMEOUT(portIs(port), 20000);
    QCOMPARE(Config::getInstance()->joystickGuid, guid);
    QCOMPARE(workerJoystick(), guid);
    // Also checks the stored port name, not just the worker's open port.
    QCOMPARE(Config::getInstance()->serialPortName(), port);
}

void TestDialogConfig::rejectionWithoutChangesLeavesPortAlone()
{
    // What the worker reported before the dialog (opening port A in init) is delivered
    // first, so that a slow machine does not count it here.
    syncWorker();
    // Reports queued before the counter is connected are delivered now, so they are not counted
    // below.
    QCoreApplication::sendPostedEvents();
    int reports = 0;
    // The connection ends when context is destroyed at return, so the lambda never outlives the
    // reports variable it captures.
    QObject context;
    connect(SerialWorkerRelay::of(worker()), &SerialWorkerRelay::portOpenedStatus, &context, [&reports] { ++reports; });
    DialogConfig* dialog = openDialog();
    QTest::qWait(100);
    closeDialog(dialog, Close::Escape);
    syncWorker();
    // Time for a reopened port to report, had the rejection reopened it.
    QTest::qWait(200);
    // The port was not closed and opened again.
    QCOMPARE(reports, 0);
    QVERIFY(portIs(m_simA.portName()));
}

void TestDialogConfig::testButtonFollowsThePort()
{
    DialogConfig* dialog = openDialog();
    auto* test = child<QPushButton>(dialog, "testBtn");
    QCOMPARE(test->text(), QStringLiteral("Test"));
    // The box lists no pseudo-terminal, so "None" is current: the test shows the port
    // open, then applies "None", and the button follows the worker's report.
    QCOMPARE(child<SerialComboBox>(dialog, "COMBox")->currentIndex(), 0);
    test->click();
    // This text is set at once on click; the Closed text waits for the worker's report.
    QCOMPARE(test->text(), QStringLiteral("Test (Opened)"));
    QTRY_VERIFY_WITH_TIMEOUT(portIs(QString()), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(test->text(), QStringLiteral("Test (Closed)"), 20000);

    // Cancel puts the port back, and the button follows again.
    closeDialog(dialog, Close::CancelButton);
    QTRY_VERIFY_WITH_TIMEOUT(portIs(m_simA.portName()), 20000);
}

void TestDialogConfig::portInfoLabel()
{
    DialogConfig* dialog = openDialog();
    auto* box = child<SerialComboBox>(dialog, "COMBox");
    auto* label = child<QLabel>(dialog, "portInfoLabel");
    QCOMPARE(label->text(), QString());
    box->addItem(QStringLiteral("ttyUSB7"), QStringList{"ttyUSB7", "USB serial adapter", "Maker"});
    box->setCurrentIndex(box->count() - 1);
    // The label shows the item data's second field, the description.
    QCOMPARE(label->text(), QStringLiteral("Device: USB serial adapter"));
    box->setCurrentIndex(0);
    QCOMPARE(label->text(), QString());
}

void TestDialogConfig::joystickListAndAxes()
{
    VirtualJoystick wide("Wide stick", 12, 0, 0, 0x1209, 0x0201);
    VirtualJoystick narrow("Narrow stick", 2, 0, 0, 0x1209, 0x0202);
    QVERIFY(wide.isValid() && narrow.isValid());
    wide.setAxis(0, -20000);
    wide.setAxis(7, 30000);
    // Axis 9 has no bar, since only eight bars exist.
    wide.setAxis(9, 1234);  // beyond the eight bars

    DialogConfig* dialog = openDialog();
    auto* box = child<QComboBox>(dialog, "JoysBox");
    QTRY_VERIFY_WITH_TIMEOUT(box->findData(wide.guid()) > 0 && box->findData(narrow.guid()) > 0, 20000);
    QCOMPARE(box->currentIndex(), 0);  // nothing selected: "None"
    // The item text is the stick's name, a tab, then its axis count.
    QCOMPARE(box->itemText(box->findData(wide.guid())), QStringLiteral("Wide stick\tAxes: 12"));
    QCOMPARE(box->itemText(box->findData(narrow.guid())), QStringLiteral("Narrow stick\tAxes: 2"));
    QVERIFY(!itemTexts(box).join(' ').contains(QStringLiteral("Not connected")));
    QCOMPARE(visibleBars(dialog), QList<int>());

    box->setCurrentIndex(box->findData(wide.guid()));
    // The twelve-axis stick fills all eight bars; the two-axis one below shows only bars 0 and 1.
    QCOMPARE(visibleBars(dialog), QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    const QList<QProgressBar*> bars = axisBars(dialog);
    // Axis values reach the bars asynchronously, so they are polled.
    QTRY_COMPARE_WITH_TIMEOUT(bars[0]->value(), -20000, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(bars[7]->value(), 30000, 20000);
    wide.setAxis(3, 4321);
    QTRY_COMPARE_WITH_TIMEOUT(bars[3]->value(), 4321, 20000);

    box->setCurrentIndex(box->findData(narrow.guid()));
    QCOMPARE(visibleBars(dialog), QList<int>({0, 1}));
    closeDialog(dialog, Close::OkButton);
    QCOMPARE(Config::getInstance()->joystickGuid, narrow.guid());

    // Reopened: the stored joystick is current again.
    dialog = openDialog();
    box = child<QComboBox>(dialog, "JoysBox");
    QTRY_COMPARE_WITH_TIMEOUT(box->currentData().toString(), narrow.guid(), 20000);
    QCOMPARE(visibleBars(dialog), QList<int>({0, 1}));
    closeDialog(dialog, Close::CancelButton);
    QCOMPARE(Config::getInstance()->joystickGuid, narrow.guid());

    // Stored but unplugged: listed as not connected, and still current.
    const QString absent = QStringLiteral("03000000aaaa0000bbbb000000000000");
    Config::setJoystick(absent);
    dialog = openDialog();
    box = child<QComboBox>(dialog, "JoysBox");
    QTRY_COMPARE_WITH_TIMEOUT(box->currentData().toString(), absent, 20000);
    QCOMPARE(box->currentText(), QStringLiteral("Not connected (%1)\tAxes: 0").arg(absent));
    QCOMPARE(visibleBars(dialog), QList<int>());
    closeDialog(dialog, Close::CancelButton);
    QCOMPARE(Config::getInstance()->joystickGuid, absent);
    // Cancel leaves the stored GUID and the worker's joystick as they were, though the stick is
    // absent.
    QCOMPARE(workerJoystick(), absent);
}

void TestDialogConfig::noneIsStoredAsZero()
{
    VirtualJoystick stick("Some stick", 3, 0, 0, 0x1209, 0x0301);
    QVERIFY(stick.isValid());
    Config::setJoystick(stick.guid());
    DialogConfig* dialog = openDialog();
    auto* box = child<QComboBox>(dialog, "JoysBox");
    QTRY_COMPARE_WITH_TIMEOUT(box->currentData().toString(), stick.guid(), 20000);
    QCOMPARE(visibleBars(dialog), QList<int>({0, 1, 2}));
    box->setCurrentIndex(0);
    QCOMPARE(visibleBars(dialog), QList<int>());
    // Choosing "None" stores "0", not an empty string.
    QCOMPARE(Config::getInstance()->joystickGuid, QStringLiteral("0"));
    QCOMPARE(workerJoystick(), QStringLiteral("0"));
    closeDialog(dialog, Close::OkButton);

    // Next time nothing matches and "None" is current; opening changes nothing.
    dialog = openDialog();
    box = child<QComboBox>(dialog, "JoysBox");
    QTRY_VERIFY_WITH_TIMEOUT(box->findData(stick.guid()) > 0, 20000);
    QCOMPARE(box->currentIndex(), 0);
    // "None" plus one item per SDL joystick; an entry for the stored "0" would add one more.
    QCOMPARE(box->count(), 1 + SDL_NumJoysticks());  // no "Not connected (0)"
    QCOMPARE(Config::getInstance()->joystickGuid, QStringLiteral("0"));
}

void TestDialogConfig::deleteStoredData_data()
{
    QTest::addColumn<bool>("sensors");
    QTest::addColumn<bool>("maps");
    QTest::addColumn<bool>("updates");
    QTest::newRow("nothing ticked") << false << false << false;
    QTest::newRow("sensors") << true << false << false;
    QTest::newRow("maps") << false << true << false;
    QTest::newRow("updates") << false << false << true;
    QTest::newRow("all") << true << true << true;
}

void TestDialogConfig::deleteStoredData()
{
    QFETCH(bool, sensors);
    QFETCH(bool, maps);
    QFETCH(bool, updates);

    // Stored sensor defaults, read back by an independent reader.
    const QString database = QDir(Config::configLocation()).filePath(QStringLiteral("data.sqlite"));
    SensorData data;
    data.id = 0x0001A401;
    data.param = 1;
    data.label = QStringLiteral("Altitude");
    data.unit = QStringLiteral("m");
    Config::db()->addSensorData(data);
    // The independent reader sees the row only once the database has written it to the file, so
    // the count is polled.
    QTRY_COMPARE_WITH_TIMEOUT(sqlitecli::value(database, QStringLiteral("SELECT count(*) FROM sensors")),
                              QStringLiteral("1"), 20000);

    // Cached map images, a hidden file and a sub-folder.
    QDir cache(GPSMaps::cacheFolder());
    QVERIFY(cache.mkpath(QStringLiteral("keep")));
    // Two image files, a hidden file and the sub-folder "keep", so the test can see what deletion
    // spares.
    for (const char* name : {"Google-roadmap-0-0-1.png", "Microsoft-Road-512-0-2.png", ".hidden"}) {
        QFile file(cache.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("png");
    }

    // The downloaded firmware database, open for reading as the update dialog leaves it.
    const QString updatesFile = CProgTabs::getUpdFileLocation();
    QVERIFY(sqlitecli::exec(updatesFile, QStringLiteral("CREATE TABLE IF NOT EXISTS files(hw_id INTEGER);")));
    QSqlDatabase updatesDb = CProgTabs::getDatabase();
    // The test holds an open connection, so it can check that deleting updates closes it.
    QVERIFY(updatesDb.open());

    DialogConfig* dialog = openDialog();
    child<QCheckBox>(dialog, "delSensors")->setChecked(sensors);
    child<QCheckBox>(dialog, "delMaps")->setChecked(maps);
    child<QCheckBox>(dialog, "delUpdates")->setChecked(updates);
    auto* button = child<QPushButton>(dialog, "delBtn");
    QCOMPARE(button->text(), QStringLiteral("Delete"));
    button->click();
    // The button's text is the only sign of success, and it changes even when nothing was ticked.
    QCOMPARE(button->text(), QStringLiteral("Delete cache (deleted)"));
    QCOMPARE(child<QCheckBox>(dialog, "delSensors")->isChecked(), sensors);

    QCOMPARE(sqlitecli::value(database, QStringLiteral("SELECT count(*) FROM sensors")),
             sensors ? QStringLiteral("0") : QStringLiteral("1"));
    SensorData found;
    QCOMPARE(Config::db()->getSensorDataById(data.id, data.param, found), !sensors);

    const QStringList left = cache.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // With maps ticked every file goes, hidden ones too, but the sub-folder stays; the list is
    // sorted by name, so ".hidden" comes first.
    QCOMPARE(left, maps ? QStringList({"keep"})
                        : QStringList({".hidden", "Google-roadmap-0-0-1.png", "Microsoft-Road-512-0-2.png", "keep"}));
    QCOMPARE(QFile::exists(updatesFile), !updates);
    QCOMPARE(updatesDb.isOpen(), !updates);
    // The firmware updater does not go on offering the deleted database's images (the
    // rows without "updates" come first).
    syncWorker();
    QCOMPARE(updaterToldToReread(), updates);

    // Resets sensors, cache and updates for the next data row.
    QVERIFY(cache.removeRecursively());
    Config::db()->deleteSensors();
    // The test's handle is released before CProgTabs::deleteDatabase, so no handle to that
    // connection remains.
    updatesDb = QSqlDatabase();
    CProgTabs::deleteDatabase();
}

void TestDialogConfig::refusedSensorDeletionSaysWhy_data()
{
    QTest::addColumn<bool>("fullDisk"); // else the file refuses the deletion
    QTest::addColumn<QString>("reason");
    QTest::newRow("refused by the file") << false << "refused by the test";
    QTest::newRow("full disk") << true << "disk full";
}

// Cached sensors the file will not delete: a box says so and why, the button does not
// claim they went, the map cache ticked with them goes all the same; once the file takes
// the deletion, the next click deletes them.
void TestDialogConfig::refusedSensorDeletionSaysWhy()
{
    QFETCH(bool, fullDisk);
    QFETCH(QString, reason);
    const QString database = QDir(Config::configLocation()).filePath(QStringLiteral("data.sqlite"));
    SensorData data;
    data.id = 0x0001A401;
    data.param = 2;
    data.label = QStringLiteral("Speed");
    // param 2 keeps this row apart from the one deleteStoredData stores with param 1.
    QVERIFY(Config::db()->addSensorData(data));
    QTRY_COMPARE_WITH_TIMEOUT(sqlitecli::value(database, QStringLiteral("SELECT label FROM sensors")),
                              QStringLiteral("Speed"), 20000);
    QDir cache(GPSMaps::cacheFolder());
    // Runs on every exit, including a failed QVERIFY, so the trigger, rows and cache never reach
    // the next data row.
    const auto cleanUp = qScopeGuard([&] {
        sqlitecli::exec(database, QStringLiteral("DROP TRIGGER IF EXISTS refuse;"));
        Config::db()->deleteSensors();
        cache.removeRecursively();
    });
    if (!fullDisk)
        QVERIFY(sqlitecli::exec(database, QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON sensors "
                                                         "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;")));
    QVERIFY(cache.mkpath(QStringLiteral(".")));
    QFile image(cache.filePath(QStringLiteral("Google-roadmap-0-0-1.png")));
    // write returns the number of bytes written, 3 here.
    QVERIFY(image.open(QIODevice::WriteOnly) && image.write("png") == 3);
    image.close();

    DialogConfig* dialog = openDialog();
    child<QCheckBox>(dialog, "delSensors")->setChecked(true);
    child<QCheckBox>(dialog, "delMaps")->setChecked(true);
    auto* button = child<QPushButton>(dialog, "delBtn");
    ModalAnswerer answerer;
    // The settings dialog itself is modal too: only boxes are answered.
    answerer.setHandler([](QWidget*, const ModalRecord& record) { return record.kind != QLatin1String("box"); });
    {
        // A full disk: the database's writes fail, and the disk says it has no room.
        std::unique_ptr<FileSizeLimit> full;
        failingdisk::Scope disk;
        if (fullDisk) {
            full = std::make_unique<FileSizeLimit>(0);
            QVERIFY(full->isActive());
            QVERIFY(failingdisk::setFull(Config::configLocation(), 0));
        }
        // The error box opens during this click, and the answerer's timer answers it from the
        // box's event loop.
        button->click();
    }
    QCOMPARE(answerer.records.size(), 1);
    QCOMPARE(answerer.records.at(0).kind, QStringLiteral("box"));
    QCOMPARE(answerer.records.at(0).title, QStringLiteral("Error"));
    QCOMPARE(answerer.records.at(0).text, "Unable to delete the cached sensors.\nReason: " + reason);
    // The button does not claim a deletion that did not happen.
    QCOMPARE(button->text(), QStringLiteral("Delete"));
    QVERIFY(m_dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(sqlitecli::value(database, QStringLiteral("SELECT label FROM sensors")), QStringLiteral("Speed"));
    SensorData found;
    QVERIFY(Config::db()->getSensorDataById(data.id, data.param, found));
    // The map image went even though the sensors stayed.
    QVERIFY(!QFileInfo::exists(image.fileName()));

    QVERIFY(sqlitecli::exec(database, QStringLiteral("DROP TRIGGER IF EXISTS refuse;")));
    button->click();
    // Still one record: the successful deletion opens no box.
    QCOMPARE(answerer.records.size(), 1);
    QCOMPARE(button->text(), QStringLiteral("Delete cache (deleted)"));
    QCOMPARE(sqlitecli::value(database, QStringLiteral("SELECT count(*) FROM sensors")), QStringLiteral("0"));
    QVERIFY(!Config::db()->getSensorDataById(data.id, data.param, found));
}

void TestDialogConfig::openedFromMainWindow()
{
    // Deleting the map cache when it does not exist does nothing.
    QVERIFY(!QDir(GPSMaps::cacheFolder()).exists());
    GPSMaps::clearImageCache();

    MainWindow window;
    QVERIFY(window.isInitialised());
    window.show();
    QAction* action = Fixture::action(&window, QStringLiteral("actionConfiguration"));
    QVERIFY(action->isEnabled());
    action->trigger();
    // Found by type among the window's children: the dialog has the window as parent yet is a
    // window of its own.
    QPointer<DialogConfig> first = window.findChild<DialogConfig*>();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QVERIFY(first->isWindow());
    QCOMPARE(first->parentWidget(), &window);
    QCOMPARE(QApplication::activeModalWidget(), first.data());

    closeDialog(first, Close::CancelButton);
    flushDeletes();
    // The closed dialog is deleted, so the next findChild can only find the new one.
    QVERIFY(first.isNull());

    // Each use opens another dialog.
    action->trigger();
    QPointer<DialogConfig> second = window.findChild<DialogConfig*>();
    QVERIFY(second);
    closeDialog(second, Close::OkButton);
    flushDeletes();
    QVERIFY(second.isNull());
}

int main(int argc, char** argv)
{
    // The system language the dialog offers first.
    qputenv("LC_ALL", "de_DE.UTF-8");
    qputenv("LANG", "de_DE.UTF-8");
    QApplication app(argc, argv);
    TestDialogConfig test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dialogconfig.moc"
