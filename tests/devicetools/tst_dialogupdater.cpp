// The firmware update dialog. Against the simulated sensor in update mode, run with the
// settings' serial worker: a whole update to 100 % (closing refused meanwhile), a sensor
// falling silent part way, Escape from the main window's command, the adapter pulled out
// and plugged in again. With a worker that is never started: the custom file forgotten,
// and the database overview with its filter and description fallback.

#include "dialogsfixture.h"

#include "dialogupdater.h"
#include "modalanswerer.h"
#include "progtabs.h"
#include "serialcombobox.h"
#include "serialparameters.h"
#include "serialworkerrelay.h"
#include "updatesensorsim.h"
#include "updatesfixture.h"
#include "updatesmodel.h"

#include <QListWidget>
#include <QMessageBox>

#include <memory>
#include <QProgressBar>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeView>

namespace {

using Sim = UpdateSensorSimulator;

// Builds one database row for writeUpdatesDb with variant fixed at 1; a German description left
// out stays a null QString, so the English text is the one shown even under a German locale.
FirmwareRow row(int hwId, int swId, const QString& name, const QByteArray& image, const QString& en,
                const QString& de = QString())
{
    FirmwareRow r;
    r.hwId = hwId;
    r.swId = swId;
    r.variant = 1;
    r.name = name;
    r.data = image;
    r.descEn = en;
    r.descDe = de;
    return r;
}

const QByteArray& image()
{
    // Built once on first use and then shared, so the newest Vario row in the database, the image
    // the simulator expects and the custom file in customFileForgotten all hold the same bytes.
    static const QByteArray bytes = Sim::makeImage(12, 700, 1);
    return bytes;
}

// Looks the dialog's widgets up by object name; findChild gives null for a name the dialog does
// not have, so every test using Parts depends on all eight names existing.
struct Parts
{
    QListWidget* versions;
    QTextBrowser* status;
    QTextBrowser* description;
    QProgressBar* progress;
    QPushButton* update;
    QPushButton* next;
    QPushButton* select;
    SerialComboBox* port;

    explicit Parts(QWidget* dialog)
        : versions(dialog->findChild<QListWidget*>(QStringLiteral("fwList")))
        , status(dialog->findChild<QTextBrowser*>(QStringLiteral("statusText")))
        , description(dialog->findChild<QTextBrowser*>(QStringLiteral("descriptionText")))
        , progress(dialog->findChild<QProgressBar*>(QStringLiteral("progressBar")))
        , update(dialog->findChild<QPushButton*>(QStringLiteral("updateBtn")))
        , next(dialog->findChild<QPushButton*>(QStringLiteral("nextDevice")))
        , select(dialog->findChild<QPushButton*>(QStringLiteral("selectBtn")))
        , port(dialog->findChild<SerialComboBox*>(QStringLiteral("comboSerial")))
    {
    }
};

} // namespace

class TestDialogUpdater : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void updateToHundredPercent();
    void sensorFallsSilent();
    void escapeFromTheCommand();
    void pulledOutAndBack_data();
    void pulledOutAndBack();
    void customFileForgotten_data();
    void customFileForgotten();
    void overview();

private:
    // A sensor on a new simulated adapter, handed to the worker; unplugged again (the
    // port closed first, so that the worker sees no failing line) after the test.
    Sim& plugSensor(int silentAfterPackets = -1, bool viaAdapter = false);

    // Set only by plugSensor; cleanup closes the port and resets it only when it holds a
    // simulator.
    std::unique_ptr<Sim> m_sim;

    // Built once, after the database is written, so it reads those rows; the dialog tests parent
    // their dialogs to it and trigger its update command.
    MainWindow* m_window = nullptr;
};

void TestDialogUpdater::initTestCase()
{
    // The database must be in place at the program's update file location before the main window
    // is built below.
    QVERIFY(DialogsFixture::setUp());
    // The database's own row has hardware id 0: it is described but not listed. The two Vario rows
    // share a hardware id and differ in version, so the overview shows one Vario at 3.12. Their
    // German texts are only white space, to check the fallback. "gpsII" and "Telemetry GPS" check
    // the sort and the filter.
    QVERIFY(writeUpdatesDb(CProgTabs::getUpdFileLocation(),
                           {row(0, 0x0100, QStringLiteral("Database"), QByteArray(), QStringLiteral("About the database")),
                            row(0x0101, 0x0310, QStringLiteral("Vario"), Sim::makeImage(3, 50, 1), QStringLiteral("Older"),
                                QStringLiteral("  ")),
                            row(0x0101, 0x0312, QStringLiteral("Vario"), image(), QStringLiteral("Newest"), QStringLiteral(" \n ")),
                            row(0x0200, 0x1205, QStringLiteral("GPS logger"), QByteArray(), QStringLiteral("Logger"),
                                QStringLiteral("<html><body>Aufzeichner</body></html>")),
                            row(0x0201, 0x0009, QStringLiteral("gpsII"), QByteArray(), QStringLiteral("Second")),
                            row(0x0300, 0x0101, QStringLiteral("Telemetry GPS"), QByteArray(), QStringLiteral("Other"))}));
    m_window = new MainWindow;
    QVERIFY(m_window->isInitialised());
}

void TestDialogUpdater::cleanupTestCase()
{
    // The window has no parent, so nothing else deletes it.
    delete m_window;
}

void TestDialogUpdater::cleanup()
{
    // Tests that drive a never-started worker leave m_sim empty and skip this. Every other test
    // must see the worker's port really closed before its simulator is destroyed.
    if (m_sim) {
        QVERIFY(DialogsFixture::setPortAndWait(QString()));
        QVERIFY(!serialWorker()->parameters()->isOpen());
        m_sim.reset();
    }
    // No test may leave a busy cursor pushed, whether its dialog finished, failed or was escaped.
    QVERIFY(!QApplication::overrideCursor());
}

UpdateSensorSimulator& TestDialogUpdater::plugSensor(int silentAfterPackets, bool viaAdapter)
{
    // Each call replaces any earlier simulator. A failure to start or to take the port only warns,
    // so the calling test still runs and its own checks report what went wrong.
    m_sim.reset(new Sim);
    Sim& sim = *m_sim;
    sim.setSilentAfterPackets(silentAfterPackets);
    if (!sim.start())
        qWarning() << "no simulated sensor:" << sim.errorString();
    sim.setEcho(true); // the adapter's single-wire line
    sim.setExpectedImage(image());
    // The adapter's name is the one pulledOutAndBack unplugs and plugs back in; the other tests
    // use the sensor's own port.
    const QString port = viaAdapter ? sim.adapterName() : sim.portName();
    if (!DialogsFixture::setPortAndWait(port) || serialWorker()->currentPortName() != port)
        qWarning("the worker did not take the port");
    return sim;
}

void TestDialogUpdater::updateToHundredPercent()
{
    Sim& sim = plugSensor();
    auto* dialog = new DialogUpdater(serialWorker(), m_window);
    dialog->show();
    Parts parts(dialog);
    // Just after it is shown, the dialog is switching the worker into updater mode and no version
    // is chosen, so Update stays disabled.
    QVERIFY(parts.status->toPlainText().contains(QStringLiteral("Setting updater mode")));
    QVERIFY(!parts.update->isEnabled());

    // Allows up to 20 s for the sensor to be detected and its two versions listed.
    QTRY_COMPARE_WITH_TIMEOUT(parts.versions->count(), 2, 20000);
    QVERIFY(parts.versions->isEnabled());
    QVERIFY(parts.select->isVisible());
    QVERIFY(parts.status->toPlainText().contains(QStringLiteral("Device detected")));
    // Picking a version enables Update; row 0 must show the description "Newest".
    parts.versions->setCurrentRow(0);
    QVERIFY(parts.update->isEnabled());
    QTRY_VERIFY(parts.description->toPlainText().contains(QStringLiteral("Newest")));

    QVector<int> shown;
    // Keeps every progress value in order, so the check afterwards can find both a value between 0
    // and 100 and a final 100.
    connect(parts.progress, &QProgressBar::valueChanged, this, [&](int v) { shown << v; });
    parts.update->click();
    // The click sets isUpdating at once, and the port chooser stays locked for the whole run.
    QVERIFY(dialog->isUpdating());
    QVERIFY(!parts.update->isEnabled());
    QVERIFY(!parts.port->isEnabled());

    // A half-flashed sensor does not start: no way of closing works meanwhile.
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Each of the three routes (key, done(), close()) has to be refused; the status log explains
    // why.
    dialog->done(QDialog::Rejected);
    dialog->close();
    QVERIFY(dialog->isVisible());
    QVERIFY(parts.status->toPlainText().contains(QStringLiteral("wait until it has finished")));

    // Next device only appears once the update has ended. The simulator's packet counter then
    // stands at 12, which means every packet arrived.
    QTRY_VERIFY_WITH_TIMEOUT(parts.next->isVisible(), 30000);
    QVERIFY(!dialog->isUpdating());
    QCOMPARE(sim.nextPacket(), 12);
    QVERIFY(parts.status->toPlainText().contains(QStringLiteral("Update finished")));
    // The progress bar hides after the finish message, so this waits instead of checking once.
    QTRY_VERIFY(!parts.progress->isVisible());
    // On failure the message gives how many progress values were seen.
    QVERIFY2(std::any_of(shown.begin(), shown.end(), [](int v) { return v > 0 && v < 100; }),
             qPrintable(QString::number(shown.size())));
    QCOMPARE(shown.last(), 100);
    // After an update the offered versions are cleared.
    QCOMPARE(parts.versions->count(), 0);
    QVERIFY(parts.port->isEnabled());

    // Now it closes, and the worker leaves the updater mode.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    // Closing takes the worker out of updater mode, and the simulated line goes back to 125000
    // baud within 10 s.
    QTRY_COMPARE_WITH_TIMEOUT(sim.currentBaud(), 125000, 10000);
    // Deleted by hand so that it is not left among the main window's children, which
    // escapeFromTheCommand checks are empty.
    delete dialog;
}

void TestDialogUpdater::sensorFallsSilent()
{
    // The sensor stops answering after its fourth packet.
    Sim& sim = plugSensor(4);
    auto* dialog = new DialogUpdater(serialWorker(), m_window);
    dialog->show();
    Parts parts(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(parts.versions->count(), 2, 20000);
    parts.versions->setCurrentRow(0);
    parts.update->click();
    QVERIFY(dialog->isUpdating());

    QTRY_VERIFY_WITH_TIMEOUT(parts.status->toPlainText().contains(
                                 QStringLiteral("Error while programming the device. Retrying.")),
                             30000);
    // After the failure the state is reset: not updating, no Next device, versions cleared, port
    // unlocked, and the packet counter stuck at 4.
    QVERIFY(!dialog->isUpdating());
    QVERIFY(!parts.next->isVisible());
    QCOMPARE(parts.versions->count(), 0);
    QVERIFY(parts.port->isEnabled());
    QCOMPARE(sim.nextPacket(), 4);

    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    // Once the dialog has closed, the worker goes back to TavoBusMaster within 15 s.
    QTRY_VERIFY_WITH_TIMEOUT(DialogsFixture::workerState(serialWorker()) == TavoBusMaster, 15000);
    delete dialog;
}

void TestDialogUpdater::escapeFromTheCommand()
{
    plugSensor();
    QAction* command = Fixture::action(m_window, QStringLiteral("actionDevice_Updater"));
    QVERIFY(command->isEnabled());
    int versions = -1;
    // The handler runs while the dialog is modal under trigger(). The count is copied out and
    // checked after trigger returns; it stays -1 if the versions never came.
    DialogsFixture::WhenModal<DialogUpdater> escape([&](DialogUpdater* dialog) {
        Parts parts(dialog);
        if (QTest::qWaitFor([&] { return parts.versions->count() == 2; }, 20000))
            versions = parts.versions->count();
        // Escape is sent either way, so a failed wait does not leave the modal dialog open and the
        // test stuck.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    command->trigger();
    QVERIFY(escape.ran());
    QCOMPARE(versions, 2);
    // A dialog opened from the command no longer exists under the main window once it is closed.
    QVERIFY(!m_window->findChild<DialogUpdater*>());
    QTRY_VERIFY_WITH_TIMEOUT(DialogsFixture::workerState(serialWorker()) == TavoBusMaster, 15000);
}

void TestDialogUpdater::pulledOutAndBack_data()
{
    // "when" picks the phase in which the adapter is pulled out; reconnectInBox picks between the
    // box's Reconnect and OK followed by choosing the port again in the dialog.
    QTest::addColumn<QString>("when");
    QTest::addColumn<bool>("reconnectInBox");
    QTest::newRow("sensor offered, Reconnect in the box") << "offered" << true;
    QTest::newRow("sensor offered, same port chosen in the dialog") << "offered" << false;
    QTest::newRow("while the updater connects") << "connecting" << true;
    QTest::newRow("during an update") << "updating" << true;
}

void TestDialogUpdater::pulledOutAndBack()
{
    QFETCH(QString, when);
    QFETCH(bool, reconnectInBox);
    const bool connecting = when == QLatin1String("connecting");
    const bool updating = when == QLatin1String("updating");
    // The adapter, not the sensor's port, is opened so that unplug and plugBackIn act on the line
    // the worker uses.
    Sim& sim = plugSensor(-1, true);
    // Not answering, the sensor keeps the updater connecting: it reads the port itself.
    sim.setAnswerConnects(!connecting);
    const QString adapter = sim.adapterName();
    QAction* command = Fixture::action(m_window, QStringLiteral("actionDevice_Updater"));
    ModalAnswerer answerer;
    // Returning true leaves the updater dialog to the walk below, and false ignores any modal
    // other than the dialog's titled box. If plugBackIn fails, the handler returns false and the
    // box is not answered.
    answerer.setHandler([&](QWidget* modal, const ModalRecord& record) {
        if (qobject_cast<DialogUpdater*>(modal))
            return true; // the test's to drive
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || record.title != QLatin1String("Device Updater"))
            return false;
        if (!reconnectInBox)
            return ModalAnswerer::clickButton(box, QStringLiteral("OK"));
        // Plugged in again while the box is open.
        return sim.plugBackIn() && ModalAnswerer::clickButton(box, QStringLiteral("Reconnect"));
    });
    // Only the message boxes among everything the answerer recorded.
    const auto boxes = [&] {
        QList<ModalRecord> found;
        for (const ModalRecord& r : answerer.records) {
            if (r.kind == QLatin1String("box"))
                found << r;
        }
        return found;
    };
    // A box has been recorded and no message box is modal any longer.
    const auto boxAnswered = [&] {
        return !boxes().isEmpty() && !qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    };
    // Filled inside the modal walk and checked after trigger returns; -1 or an empty string marks
    // a step never reached.
    bool clearedMeanwhile = false;
    int versionsAgain = -1;
    QString logAfterPull;
    QString logAfterPlug;
    int updatedAgain = -1;
    DialogsFixture::WhenModal<DialogUpdater> walk([&](DialogUpdater* dialog) {
        // The pointer goes null if the dialog is destroyed during a wait, so every wait also ends
        // on !guard and nothing touches a deleted dialog.
        QPointer<DialogUpdater> guard(dialog);
        Parts parts(dialog);
        bool ready = false;
        if (connecting) {
            // The updater is connecting: the sensor hears its calls.
            ready = QTest::qWaitFor([&] { return sim.connectMessages() > 0; }, 20000);
            sim.setAnswerConnects(true); // once plugged in again
        } else {
            ready = QTest::qWaitFor([&] { return parts.versions->count() == 2; }, 20000);
        }
        // If the expected state never came, escape at once so that trigger returns and the checks
        // below fail.
        if (!ready) {
            QTest::keyClick(guard, Qt::Key_Escape);
            return;
        }
        if (updating) {
            // Pulled out after the fourth packet, part way through the update.
            sim.setUnplugAfterPackets(4);
            parts.versions->setCurrentRow(0);
            parts.update->click();
        } else {
            sim.unplug();
        }
        // The dialog's box, the one of the failure, has come and been answered.
        if (QTest::qWaitFor([&] { return !guard || boxAnswered(); }, 30000) && guard) {
            // Taken when the box has just been answered: by then the list must already be empty
            // and disabled.
            clearedMeanwhile = parts.versions->count() == 0 && !parts.versions->isEnabled();
            logAfterPull = parts.status->toPlainText();
            // On the OK path the adapter is plugged back in here and chosen again in the dialog's
            // own chooser.
            if (!reconnectInBox && sim.plugBackIn()) {
                // The dialog's own chooser, the port again.
                parts.port->addItem(adapter, QStringList{adapter, QStringLiteral("Simulated"), QString()});
                const int index = parts.port->count() - 1;
                parts.port->setCurrentIndex(index);
                // setCurrentIndex does not emit activated, which QComboBox only sends on a user's
                // choice, so it is emitted by hand to reach the dialog's handler.
                emit parts.port->activated(index);
            }
            // Needing seven new identity requests, one more than the six, means the versions are
            // checked as still offered after the asking has ended.
            const int infoBefore = sim.infoRequests();
            // The session starts over: the sensor is offered again, and stays offered while
            // the updater keeps asking it for its identity (six times, some three seconds).
            if (QTest::qWaitFor([&] { return !guard || (parts.versions->count() == 2 && sim.infoRequests() >= infoBefore + 7); },
                                30000)
                && guard) {
                versionsAgain = parts.versions->count();
                // Keeps only the log written since the pull, so the counts below cover the new
                // session alone.
                logAfterPlug = parts.status->toPlainText().mid(logAfterPull.size());
            }
            // Only in the updating case, and only once the session has come back with both
            // versions.
            if (updating && guard && versionsAgain == 2) {
                // Updated again from its first packet.
                parts.versions->setCurrentRow(0);
                parts.update->click();
                if (QTest::qWaitFor([&] { return !guard || parts.next->isVisible(); }, 30000) && guard)
                    updatedAgain = sim.nextPacket();
            }
        }
        // Escape ends the modal dialog so that trigger returns.
        if (guard)
            QTest::keyClick(guard, Qt::Key_Escape);
    });
    command->trigger();
    QVERIFY(walk.ran());
    // One box, the dialog's; none of the main window's.
    const QList<ModalRecord> seen = boxes();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().title, QStringLiteral("Device Updater"));
    // Sorted so that the check does not depend on the order of the box's buttons.
    QStringList buttons = seen.first().buttons;
    buttons.sort();
    QCOMPARE(buttons, QStringList({"OK", "Reconnect"}));
    const QString text = seen.first().text;
    QVERIFY2(text.contains(QStringLiteral("The device or the USB adapter was disconnected.")), qPrintable(text));
    // The bold first line appears only when an update was cut off.
    QCOMPARE(text.startsWith(QStringLiteral("<b>The update stopped before it had finished.</b>")), updating);
    QVERIFY(clearedMeanwhile);
    // The usual log lines stay; a cut update says so in the log as well.
    QVERIFY2(logAfterPull.contains(QStringLiteral("Serial port closed")), qPrintable(logAfterPull));
    QCOMPARE(logAfterPull.contains(QStringLiteral("The update stopped before it had finished")), updating);
    // The session starts over on the port opened again, once: the sensor's versions are
    // offered, detected once and not lost again.
    QCOMPARE(versionsAgain, 2);
    // Exactly one "Device detected" after plugging back in, with no info error or disconnect after
    // it.
    QCOMPARE(logAfterPlug.count(QStringLiteral("Device detected")), 1);
    QVERIFY2(!logAfterPlug.contains(QStringLiteral("Error getting device info")), qPrintable(logAfterPlug));
    QVERIFY2(!logAfterPlug.contains(QStringLiteral("Device Disconnected")), qPrintable(logAfterPlug));
    if (updating)
        QCOMPARE(updatedAgain, 12);
    // Afterwards the worker is on the adapter again, and the port is open.
    QCOMPARE(serialWorker()->parameters()->portName(), adapter);
    QVERIFY(serialWorker()->parameters()->isOpen());
}

void TestDialogUpdater::customFileForgotten_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("next device") << "next";
    QTest::newRow("port change") << "port";
    QTest::newRow("error") << "error";
}

void TestDialogUpdater::customFileForgotten()
{
    QFETCH(QString, way);
    // The directory and the file written into it are removed when the test ends.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sensor.bin"));
    QFile bin(file);
    QVERIFY(bin.open(QIODevice::WriteOnly) && bin.write(image()) == image().size());
    bin.close();

    ModalAnswerer answerer;
    SerialPortWrapper worker; // never runs
    SerialWorkerRelay relay(&worker);
    // Nothing runs on the worker; the dialog is driven by emitting the worker's signals directly,
    // as below.
    DialogUpdater dialog(&worker);
    dialog.show();
    Parts parts(&dialog);
    emit worker.UpdaterDetectedFirmwares({QStringLiteral("1. Vario Version  3.12")});
    parts.versions->setCurrentRow(0);
    // The answerer gives this path to the next file dialog that Select opens.
    answerer.setNextFile(file);
    parts.select->click();
    // Waits, because the path is taken once the file dialog has been answered.
    QTRY_COMPARE(dialog.customUpdateFile(), file);
    QVERIFY(parts.versions->selectedItems().isEmpty()); // the file wins over the list
    QVERIFY(parts.update->isEnabled());
    QVERIFY(parts.description->toPlainText().contains(QStringLiteral("Custom update file")));

    // Next device, the port opened again, and an error status must each forget the custom file.
    if (way == QLatin1String("next")) {
        parts.next->click();
    } else if (way == QLatin1String("port")) {
        emit worker.portOpenedStatus(true);
        // Opening a port also disables Update at once.
        QVERIFY(!parts.update->isEnabled());
    } else {
        UpdatingStatus failed;
        failed.state = UpdatingStatus::Error;
        failed.error = 1;
        failed.message = QStringLiteral("Device Disconnected");
        emit worker.UpdaterUpdatingStatusChanged(failed);
    }
    QVERIFY(dialog.customUpdateFile().isEmpty());
}

void TestDialogUpdater::overview()
{
    // German is the default locale only while the dialog is built, so the dialog picks German
    // descriptions. The previous default is restored right after, so later tests are unaffected.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    SerialPortWrapper worker;
    SerialWorkerRelay relay(&worker);
    DialogUpdater dialog(&worker);
    QLocale::setDefault(before);
    dialog.show();
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("updOverviewTreeView"));
    auto* text = dialog.findChild<QTextBrowser*>(QStringLiteral("updOverviewTextBrowser"));
    auto* filter = dialog.findChild<QLineEdit*>(QStringLiteral("filterLineEdit"));
    QAbstractItemModel* model = tree->model();

    // Names of the model's top-level rows that the view does not hide.
    auto visibleNames = [&] {
        QStringList names;
        for (int r = 0; r < model->rowCount(); ++r) {
            if (!tree->isRowHidden(r, QModelIndex()))
                names << model->index(r, UpdatesModel::ColumnName).data().toString();
        }
        return names;
    };
    // -1 when no row has that name.
    auto rowOf = [&](const QString& name) {
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, UpdatesModel::ColumnName).data().toString() == name)
                return r;
        }
        return -1;
    };
    // One row per device, sorted by name; the database's own row is not listed but its
    // description shows first.
    QCOMPARE(visibleNames(), QStringList({"GPS logger", "Telemetry GPS", "Vario", "gpsII"}));
    QVERIFY(text->toPlainText().contains(QStringLiteral("About the database")));
    const int vario = rowOf(QStringLiteral("Vario"));
    // Vario shows 3.12, the newer of its two rows.
    QCOMPARE(model->index(vario, UpdatesModel::ColumnVersion).data().toString(), QStringLiteral("3.12"));
    QCOMPARE(model->index(rowOf(QStringLiteral("gpsII")), UpdatesModel::ColumnVersion).data().toString(),
             QStringLiteral("0.09"));

    // German descriptions of only white space fall back to the English ones, newest first.
    tree->setCurrentIndex(model->index(vario, UpdatesModel::ColumnName));
    QCOMPARE(text->toPlainText(), QStringLiteral("Newest Older")); // line feeds are HTML white space
    tree->setCurrentIndex(model->index(rowOf(QStringLiteral("GPS logger")), UpdatesModel::ColumnName));
    QCOMPARE(text->toPlainText(), QStringLiteral("Aufzeichner"));

    // "gps*" matches names starting with gps in either case, so "Telemetry GPS" is left out.
    filter->setText(QStringLiteral("gps*"));
    QCOMPARE(visibleNames(), QStringList({"GPS logger", "gpsII"}));
    filter->setText(QStringLiteral("*a*"));
    // The database's row stays unlisted even when the filter "*a*" would match its name.
    QVERIFY(!visibleNames().contains(QStringLiteral("Database")));
    QVERIFY(visibleNames().contains(QStringLiteral("Vario")));

    // The "X" button empties the filter, which brings all four devices and the database's
    // description back.
    DialogsFixture::button(&dialog, QStringLiteral("X"))->click();
    QVERIFY(filter->text().isEmpty());
    QCOMPARE(visibleNames().size(), 4);
    QVERIFY(text->toPlainText().contains(QStringLiteral("About the database")));
}

QTEST_MAIN(TestDialogUpdater)
#include "tst_dialogupdater.moc"
