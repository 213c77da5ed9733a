// The terminal-box dialog against a simulated box on a pseudo-terminal, run by the main
// window with the settings' serial worker: the card's recordings and sound files listed,
// the labels stored, one recording loaded as the main window's log; Escape gives the
// worker back to its mode cycle and the cursor back; closing during a load stops the read;
// the adapter pulled out during a load gives one box and no stale progress.

#include "dialogsfixture.h"

#include "database.h"
#include "dialogqxtaska.h"
#include "modalanswerer.h"
#include "qxtboxsim.h"
#include "qxtmsg.h"
#include "selectabletableview.h"
#include "serialparameters.h"
#include "simframes.h"
#include "telemetrydata.h"

#include <QProgressBar>
#include <QStatusBar>
#include <QTableWidget>

#include <atomic>
#include <memory>

namespace {

constexpr uint32_t kSensorId = 0x0001A401;

QxtCardBuilder::Item item(const QByteArray& name, const QByteArray& content, uint16_t attr = 0x8000)
{
    QxtCardBuilder::Item entry;
    entry.name = name;
    entry.content = content;
    entry.attr = attr;
    entry.dateTime = QxtCardBuilder::fatDateTime(QDateTime(QDate(2026, 5, 17), QTime(14, 33, 42)));
    return entry;
}

QByteArray dataRecord(uint8_t param, uint16_t raw, uint32_t time)
{
    const QByteArray frame = SimFrames::dataFrame(kSensorId, SimFrames::dataValue(param, 1, raw));
    return QxtCardBuilder::record(0xA0, frame.mid(1), time);
}

QByteArray filler(int size)
{
    QByteArray bytes;
    uint32_t time = 100000;
    while (bytes.size() < size)
        bytes += dataRecord(1, 0x2000 | uint16_t(bytes.size() & 0xFF), time += 100);
    return bytes;
}

// Three valid recordings (one of them long), one invalid, two sound files, the labels.
QxtCardImage card()
{
    QxtCardBuilder builder;
    builder.addLabelSector(kSensorId, {{0, "Vario", "", -1}, {1, "Altitude", "m", -1}});
    builder.addItem(4, item("FLIGHT01.QXD", dataRecord(1, 0x2064, 1000) + dataRecord(1, 0x20C8, 1500)));
    builder.addItem(4, item("OLD.QXD", filler(600), 0x0000));
    builder.addItem(4, item("FLIGHT02", dataRecord(1, 0x200A, 5000)));
    builder.addItem(4, item("LONG.QXD", filler(20 * 512)));
    builder.addItem(2, item("start.wav", QByteArray(1000, 'w')));
    builder.addItem(2, item("alarm.wav", QByteArray(300, 'a')));
    return builder.build();
}

} // namespace

class TestDialogQXTaska : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void recordsListedAndOneLoadedAsLog();
    void escapeReleasesModeAndCursor();
    void closingDuringLoadStopsTheRead();
    void pulledOutDuringLoad();
    void openedWithoutPortIsNotBusy();
    void everyBlockReadOnItsSecondTry();

private:
    // Opens the dialog (shown, not run) and waits for the card's lists.
    DialogQXTaska* openListed();
    void clickRow(DialogQXTaska* dialog, int row);

    QxtBoxSimulator m_sim;
    MainWindow* m_window = nullptr;
};

void TestDialogQXTaska::initTestCase()
{
    QVERIFY(DialogsFixture::setUp());
    m_sim.setCard(card());
    QVERIFY2(m_sim.start(), qPrintable(m_sim.errorString()));
    m_window = new MainWindow;
    QVERIFY(m_window->isInitialised());
    QVERIFY(DialogsFixture::setPortAndWait(m_sim.portName()));
}

void TestDialogQXTaska::cleanupTestCase()
{
    delete m_window;
}

void TestDialogQXTaska::cleanup()
{
    // A test that failed half way leaves no dialog to the next.
    for (DialogQXTaska* left : m_window->findChildren<DialogQXTaska*>())
        left->close();
    m_sim.setAnswerDelayMs(0);
    m_sim.setSilent(false);
    // A test with a box of its own leaves the port to the test case's again.
    if (serialWorker()->parameters()->portName() != m_sim.portName()) {
        QVERIFY(DialogsFixture::setPortAndWait(m_sim.portName()));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!QApplication::overrideCursor());
}

DialogQXTaska* TestDialogQXTaska::openListed()
{
    auto* dialog = new DialogQXTaska(serialWorker(), m_window);
    dialog->show();
    auto* view = dialog->findChild<SelectableTableView*>();
    auto* sounds = dialog->findChild<QTableWidget*>();
    if (!view || !sounds)
        return dialog;
    if (!QTest::qWaitFor([&] { return view->model()->rowCount() == 3 && sounds->rowCount() == 2; }, 20000))
        qWarning("the card's lists did not arrive");
    return dialog;
}

void TestDialogQXTaska::clickRow(DialogQXTaska* dialog, int row)
{
    auto* view = dialog->findChild<SelectableTableView*>();
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void TestDialogQXTaska::recordsListedAndOneLoadedAsLog()
{
    QPointer<DialogQXTaska> dialog = openListed();
    QVERIFY(QApplication::overrideCursor() == nullptr);
    auto* view = dialog->findChild<SelectableTableView*>();
    auto* sounds = dialog->findChild<QTableWidget*>();
    QCOMPARE(view->model()->rowCount(), 3);
    QCOMPARE(view->model()->index(0, 1).data().toString().left(12), QStringLiteral("FLIGHT01.QXD"));
    // A short name shows without its zero padding.
    QCOMPARE(view->model()->index(1, 1).data().toString(), QStringLiteral("FLIGHT02"));
    QCOMPARE(view->model()->index(2, 2).data().toString(), QStringLiteral("%1 B").arg(filler(20 * 512).size()));
    QCOMPARE(sounds->rowCount(), 2);
    QCOMPARE(sounds->item(0, 0)->text(), QStringLiteral("start.wav"));
    QCOMPARE(sounds->item(1, 1)->text(), QStringLiteral("300 B"));
    QPushButton* load = DialogsFixture::button(dialog, QStringLiteral("Load"));
    QVERIFY(load && load->isEnabled());
    QVERIFY(view->isEnabled());

    // The card's labels became display defaults.
    SensorData label;
    QTRY_VERIFY(Config::db()->getSensorDataById(kSensorId, 1, label));
    QCOMPARE(label.label, QStringLiteral("Altitude"));
    QCOMPARE(label.unit, QStringLiteral("m"));

    // One recording: the main window shows it as its log, the dialog is done.
    clickRow(dialog, 0);
    QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
    load->click();
    QVERIFY(!load->isEnabled());
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 15000);
    QCOMPARE(m_window->telemetry()->getPackage()->getLogName(), QStringLiteral("FLIGHT01.QXD"));
    const TelemetryVar* altitude = m_window->telemetry()->getPackage()->getConstParamById(kSensorId, 1);
    QVERIFY(altitude);
    QCOMPARE(altitude->getConstItems()->size(), 2);
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void TestDialogQXTaska::escapeReleasesModeAndCursor()
{
    // The command is there once the box is in the device list.
    QAction* command = Fixture::action(m_window, QStringLiteral("actionQUIBEX_taska"));
    QTRY_VERIFY_WITH_TIMEOUT(command->isEnabled(), 15000);

    int listed = -1;
    DialogsFixture::WhenModal<DialogQXTaska> escape([&](DialogQXTaska* dialog) {
        auto* view = dialog->findChild<SelectableTableView*>();
        if (QTest::qWaitFor([&] { return view->model()->rowCount() == 3; }, 20000))
            listed = view->model()->rowCount();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    command->trigger(); // runs the dialog to its end
    QVERIFY(escape.ran());
    QCOMPARE(listed, 3);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(!m_window->findChild<DialogQXTaska*>());

    // No longer held in the terminal-box mode: without an answering box the worker goes
    // back to the bus master.
    m_sim.setSilent(true);
    QTRY_VERIFY_WITH_TIMEOUT(DialogsFixture::workerState(serialWorker()) == TavoBusMaster, 15000);
}

void TestDialogQXTaska::closingDuringLoadStopsTheRead()
{
    QPointer<DialogQXTaska> dialog = openListed();
    QCOMPARE(dialog->findChild<SelectableTableView*>()->model()->rowCount(), 3);

    // A slow box: the long recording takes several seconds.
    m_sim.setAnswerDelayMs(900);
    const int sectorReads = m_sim.requestCount(QxtBoxSimulator::Sectors);
    clickRow(dialog, 2);
    DialogsFixture::button(dialog, QStringLiteral("Load"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_sim.requestCount(QxtBoxSimulator::Sectors) > sectorReads, 5000);

    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY(dialog.isNull());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // The worker is free at once, not after the read.
    QVERIFY(DialogsFixture::workerState(serialWorker()) >= 0);
    // The read of the long recording would take some 18 s more; one answer in flight
    // (0.9 s) may still be awaited, twice over on a loaded machine.
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    // The cancelled recording is no log.
    QVERIFY(m_window->telemetry()->getPackage()->getLogName() != QStringLiteral("LONG.QXD"));
}

void TestDialogQXTaska::pulledOutDuringLoad()
{
    // The box on an adapter of its own, pulled out in the middle of the long recording.
    QxtBoxSimulator sim;
    sim.setCard(card());
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QVERIFY(DialogsFixture::setPortAndWait(sim.portName()));

    ModalAnswerer answerer;
    bool mainBarAtBox = true;
    answerer.setHandler([&](QWidget*, const ModalRecord&) {
        mainBarAtBox = false;
        for (QProgressBar* bar : m_window->statusBar()->findChildren<QProgressBar*>())
            mainBarAtBox = mainBarAtBox || bar->isVisible();
        return false; // answered as usual
    });
    QPointer<DialogQXTaska> dialog = openListed();
    auto* view = dialog->findChild<SelectableTableView*>();
    QPushButton* load = DialogsFixture::button(dialog, QStringLiteral("Load"));
    QCOMPARE(view->model()->rowCount(), 3);
    QVERIFY(load->isEnabled());

    sim.setUnplugAfterSectorAnswers(2);
    clickRow(dialog, 2);
    load->click();
    QTRY_VERIFY_WITH_TIMEOUT(!answerer.records.isEmpty(), 30000);
    QTRY_VERIFY(!QApplication::overrideCursor());
    // The port is gone, and with it every report of the failure: a second box would have come.
    QTRY_VERIFY_WITH_TIMEOUT(!serialWorker()->parameters()->isOpen(), 20000);
    DialogsFixture::settle(serialWorker());

    // One box, the dialog's, about the failed load; no "Critical Error" of the main window.
    QCOMPARE(answerer.titles(), QStringList({"QUIBEX taska Error"}));
    QVERIFY2(answerer.records[0].text.startsWith(QStringLiteral("Error loading data record")),
             qPrintable(answerer.records[0].text));
    QCOMPARE(answerer.mostOpenAtOnce, 1);
    // The status bar's progress was cleared, and nothing can be loaded without a port.
    QVERIFY(!mainBarAtBox);
    QVERIFY(!serialWorker()->parameters()->isOpen());
    QVERIFY(!dialog.isNull());
    QVERIFY(!load->isEnabled());
    QVERIFY(m_window->telemetry()->getPackage()->getLogName() != QStringLiteral("LONG.QXD"));

    // A box on a port opened again: its card is read anew and Load comes back.
    Config::setSerialPort(m_sim.portName());
    QTRY_VERIFY_WITH_TIMEOUT(load->isEnabled(), 20000);
    QCOMPARE(view->model()->rowCount(), 3);
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(answerer.records.size(), 1);
    dialog->close();
    QTRY_VERIFY(dialog.isNull());
}

void TestDialogQXTaska::openedWithoutPortIsNotBusy()
{
    QVERIFY(DialogsFixture::setPortAndWait(QString()));
    QPointer<DialogQXTaska> dialog = new DialogQXTaska(serialWorker(), m_window);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The worker has answered what the dialog asked of it.
    DialogsFixture::settle(serialWorker());
    // Nothing answers before a port is chosen: no busy cursor, nothing to load, and no
    // port to reconnect.
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!DialogsFixture::button(dialog, QStringLiteral("Load"))->isEnabled());
    QVERIFY(!DialogsFixture::button(dialog, QStringLiteral("Reconnect"))->isVisible());
    dialog->close();
    QTRY_VERIFY(dialog.isNull());
    QVERIFY(!QApplication::overrideCursor());
}

void TestDialogQXTaska::everyBlockReadOnItsSecondTry()
{
    // A recording of many blocks on a box of its own, whose every block of sectors comes
    // one sector short at its first try and whole at the second.
    QxtCardBuilder builder;
    builder.addLabelSector(kSensorId, {{0, "Vario", "", -1}, {1, "Altitude", "m", -1}});
    const QByteArray content = filler(40 * 512);
    builder.addItem(4, item("LONGER.QXD", content));
    QxtBoxSimulator sim;
    sim.setCard(builder.build());
    auto firstTries = std::make_shared<std::atomic<int>>(0);
    sim.setAnswerFilter([firstTries, tried = QSet<uint32_t>()](const QxtBoxSimulator::Request& request,
                                                               const QByteArray& answer) mutable {
        if (request.kind() != QxtBoxSimulator::Sectors || answer.isEmpty() || tried.contains(request.firstSector()))
            return answer;
        tried.insert(request.firstSector());
        ++*firstTries;
        QByteArray data = answer.mid(5, answer.size() - 7);
        data[8] = char(request.sectorCount() - 1);
        data.chop(512);
        return QxtBoxSimulator::longFrame(0x3C, request.fsn, data);
    });
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QVERIFY(DialogsFixture::setPortAndWait(sim.portName()));
    // The port goes back to the test case's box before this one goes, however the test ends.
    struct PortBack
    {
        QString port;
        ~PortBack() { DialogsFixture::setPortAndWait(port); }
    } portBack{m_sim.portName()};

    ModalAnswerer answerer;
    QPointer<DialogQXTaska> dialog = new DialogQXTaska(serialWorker(), m_window);
    dialog->show();
    auto* view = dialog->findChild<SelectableTableView*>();
    QPushButton* load = DialogsFixture::button(dialog, QStringLiteral("Load"));
    QTRY_VERIFY_WITH_TIMEOUT(view->model()->rowCount() == 1 && load->isEnabled(), 20000);
    const int directoryBlocks = *firstTries;
    clickRow(dialog, 0);
    load->click();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 30000);

    QVERIFY(answerer.records.isEmpty());
    // More blocks failed once than a block may fail in a row: the tries count per block.
    QVERIFY2(*firstTries - directoryBlocks > CQxtMsg::kAttempts, qPrintable(QString::number(*firstTries)));
    QCOMPARE(m_window->telemetry()->getPackage()->getLogName(), QStringLiteral("LONGER.QXD"));
    const TelemetryVar* values = m_window->telemetry()->getPackage()->getConstParamById(kSensorId, 1);
    QVERIFY(values);
    const int recordSize = dataRecord(1, 0, 0).size();
    QCOMPARE(values->getConstItems()->size(), (content.size() + recordSize - 1) / recordSize);
}

QTEST_MAIN(TestDialogQXTaska)
#include "tst_dialogqxtaska.moc"
