// The GPS-logger dialog. Against the simulated logger on a pseudo-terminal, run by the
// main window with the settings' serial worker: tracks listed, one downloaded with
// progress into the main window's log, Cancel keeping the finished track, Escape ending
// the session, the adapter pulled out during a download. With a worker that is never
// started (its signals emitted by the test): the overall progress, the download outcomes
// and the error box.

#include "dialogsfixture.h"

#include "dialogtrakon.h"
#include "modalanswerer.h"
#include "selectabletableview.h"
#include "serialparameters.h"
#include "serialworkerrelay.h"
#include "telemetrydata.h"
#include "trakonsim.h"

#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

namespace {

TRAKONRecords headers(int count)
{
    TRAKONRecords records;
    for (int i = 0; i < count; ++i) {
        TRAKONRecord record;
        record.name = QStringLiteral("track %1").arg(i);
        record.items = uint32_t(10 * (i + 1));
        record.dateTime = QDateTime(QDate(2022, 6, 12), QTime(9, i, 0));
        records.append(record);
    }
    return records;
}

struct Parts
{
    SelectableTableView* view = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton* load = nullptr;
    QPushButton* cancel = nullptr;
    QLabel* status = nullptr; // the cancel / partial download text, when shown

    explicit Parts(QWidget* dialog)
    {
        view = dialog->findChild<SelectableTableView*>();
        progress = dialog->findChild<QProgressBar*>();
        load = DialogsFixture::button(dialog, QStringLiteral("Load"));
        cancel = DialogsFixture::button(dialog, QStringLiteral("Cancel"));
    }

    QString statusText(QWidget* dialog) const
    {
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text() != QLatin1String("No records found."))
                return label->text();
        }
        return QString();
    }

    void clickRow(int row)
    {
        const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
};

} // namespace

class TestDialogTrakon : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    // Through the real worker and the simulated logger.
    void trackDownloadedWithProgress();
    void cancelKeepsFinishedTrack();
    void escapeEndsTheSession();
    void pulledOutDuringDownload();

    // A worker that never runs.
    void overallProgress_data();
    void overallProgress();
    void downloadOutcome_data();
    void downloadOutcome();
    void errorOffersCloseAndRetry();

private:
    QPointer<DialogTRAKON> openListed();

    TrakonSimulator m_sim;
    MainWindow* m_window = nullptr;
};

void TestDialogTrakon::initTestCase()
{
    QVERIFY(DialogsFixture::setUp());
    m_sim.setTracks({TrakonSimulator::flightTrack(1, 20), TrakonSimulator::flightTrack(2, 320)});
    QVERIFY2(m_sim.start(), qPrintable(m_sim.errorString()));
    m_window = new MainWindow;
    QVERIFY(m_window->isInitialised());
    QVERIFY(DialogsFixture::setPortAndWait(m_sim.portName()));
}

void TestDialogTrakon::cleanupTestCase()
{
    delete m_window;
}

void TestDialogTrakon::cleanup()
{
    m_sim.setMemoryDelay(0);
    // A test with a logger of its own leaves the port to the test case's again.
    if (serialWorker()->parameters()->portName() != m_sim.portName()) {
        QVERIFY(DialogsFixture::setPortAndWait(m_sim.portName()));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!QApplication::overrideCursor());
}

QPointer<DialogTRAKON> TestDialogTrakon::openListed()
{
    QPointer<DialogTRAKON> dialog = new DialogTRAKON(serialWorker(), m_window);
    dialog->show();
    Parts parts(dialog);
    if (!QTest::qWaitFor([&] { return parts.view->model()->rowCount() == 2; }, 15000))
        qWarning("no track headers");
    return dialog;
}

void TestDialogTrakon::trackDownloadedWithProgress()
{
    QPointer<DialogTRAKON> dialog = openListed();
    Parts parts(dialog);
    QCOMPARE(parts.view->model()->rowCount(), 2);
    QCOMPARE(parts.view->model()->index(1, 1).data().toString(), QStringLiteral("2022-06-12_0000_002"));
    QCOMPARE(parts.view->model()->index(1, 2).data().toString(), QStringLiteral("320 Items"));
    QVERIFY(parts.load->isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);

    QVector<int> shown;
    connect(parts.progress, &QProgressBar::valueChanged, this, [&](int v) { shown << v; });
    m_sim.setMemoryDelay(20);
    parts.clickRow(1);
    parts.load->click();
    QVERIFY(parts.cancel->isVisible());
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 30000);

    // The bar moved up through the download and ended full.
    QVERIFY2(std::any_of(shown.begin(), shown.end(), [](int v) { return v > 0 && v < 100; }),
             qPrintable(QString::number(shown.size())));
    QVERIFY(std::is_sorted(shown.begin(), shown.end()));
    QCOMPARE(shown.last(), 100);
    QCOMPARE(m_window->telemetry()->getPackage()->getLogName(), QStringLiteral("2022-06-12_0000_002"));
}

void TestDialogTrakon::cancelKeepsFinishedTrack()
{
    QPointer<DialogTRAKON> dialog = openListed();
    Parts parts(dialog);
    m_sim.setMemoryDelay(60);
    parts.clickRow(0);
    parts.clickRow(1);
    const int reads = m_sim.memoryReads().size();
    parts.load->click();
    // Well into the second track.
    QTRY_VERIFY_WITH_TIMEOUT(m_sim.memoryReads().size() >= reads + 5, 15000);
    parts.cancel->click();
    QVERIFY(!parts.cancel->isVisible());
    QVERIFY(!parts.progress->isVisible());

    QTRY_COMPARE_WITH_TIMEOUT(parts.statusText(dialog), QStringLiteral("Download cancelled: 1 finished track(s) kept as logs."),
                              5000);
    QVERIFY(!dialog.isNull());
    QVERIFY(parts.load->isEnabled());
    QVERIFY(parts.view->selectionModel()->selectedRows().isEmpty());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // The finished track is the main window's log.
    QCOMPARE(m_window->telemetry()->getPackage()->getLogName(), QStringLiteral("2022-06-12_0000_001"));
    dialog->close();
    QTRY_VERIFY(dialog.isNull());
}

void TestDialogTrakon::escapeEndsTheSession()
{
    QAction* command = Fixture::action(m_window, QStringLiteral("actionTRAKON_Import"));
    QTRY_VERIFY(command->isEnabled()); // the port is open
    int listed = -1;
    DialogsFixture::WhenModal<DialogTRAKON> escape([&](DialogTRAKON* dialog) {
        auto* view = dialog->findChild<SelectableTableView*>();
        if (QTest::qWaitFor([&] { return view->model()->rowCount() == 2; }, 15000))
            listed = view->model()->rowCount();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    command->trigger();
    QVERIFY(escape.ran());
    QCOMPARE(listed, 2);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(DialogsFixture::workerState(serialWorker()) == TavoBusMaster, 15000);
}

void TestDialogTrakon::pulledOutDuringDownload()
{
    // The logger on an adapter of its own, pulled out during the second of two tracks.
    TrakonSimulator sim;
    sim.setTracks({TrakonSimulator::flightTrack(3, 20), TrakonSimulator::flightTrack(4, 320)});
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QVERIFY(DialogsFixture::setPortAndWait(sim.portName()));

    ModalAnswerer answerer;
    QString statusAtBox;
    bool busyAtBox = true;
    QPointer<DialogTRAKON> dialog = openListed();
    Parts parts(dialog);
    QCOMPARE(parts.view->model()->rowCount(), 2);
    answerer.setHandler([&](QWidget* modal, const ModalRecord& record) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || record.title != QLatin1String("Error"))
            return false;
        if (answerer.records.size() == 1) {
            statusAtBox = parts.statusText(dialog);
            busyAtBox = QApplication::overrideCursor() != nullptr;
            // Retry opens the port again, which is gone: the session fails once more.
            return ModalAnswerer::clickButton(box, QStringLiteral("Retry"));
        }
        return ModalAnswerer::clickButton(box, QStringLiteral("Close"));
    });
    sim.setUnplugAfterItems(20 + 5);
    parts.clickRow(0);
    parts.clickRow(1);
    parts.load->click();
    QVERIFY(parts.cancel->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 30000);

    // One box at a time, the session's own (Close and Retry), never the main window's.
    QCOMPARE(answerer.titles(), QStringList({"Error", "Error"}));
    QCOMPARE(answerer.records[0].text, QStringLiteral("USB adapter not found"));
    QStringList buttons = answerer.records[0].buttons;
    buttons.sort();
    QCOMPARE(buttons, QStringList({"Close", "Retry"}));
    QCOMPARE(answerer.mostOpenAtOnce, 1);
    QVERIFY(!busyAtBox);
    // The finished track was delivered and said so; the cut one is no log.
    QCOMPARE(statusAtBox, QStringLiteral("1 of 2 tracks downloaded; they are kept as logs."));
    QCOMPARE(m_window->telemetry()->getPackage()->getLogName(), QStringLiteral("2022-06-12_0000_003"));
    // The progress is cleared everywhere.
    QVERIFY(QApplication::overrideCursor() == nullptr);
    for (QProgressBar* bar : m_window->statusBar()->findChildren<QProgressBar*>())
        QVERIFY(!bar->isVisible());
    QVERIFY(!serialWorker()->parameters()->isOpen());
}

void TestDialogTrakon::overallProgress_data()
{
    QTest::addColumn<int>("tracks");
    QTest::addColumn<QVector<int>>("reports");
    // Bar value after each report, -1 where the bar is hidden.
    QTest::addColumn<QVector<int>>("bar");

    QTest::newRow("three tracks") << 3 << QVector<int>{50, 100, 0, 100, 0, 100}
                                  << QVector<int>{17, 34, 34, 67, 67, -1};
    QTest::newRow("leading 100 of the new read") << 2 << QVector<int>{100, 0, 50} << QVector<int>{-1, 0, 25};
    QTest::newRow("reports after the end") << 1 << QVector<int>{40, 100, 30} << QVector<int>{40, -1, -1};
}

void TestDialogTrakon::overallProgress()
{
    QFETCH(int, tracks);
    QFETCH(QVector<int>, reports);
    QFETCH(QVector<int>, bar);

    SerialPortWrapper worker; // lives here and never runs: the test speaks for it
    SerialWorkerRelay relay(&worker);
    QPointer<DialogTRAKON> dialog = new DialogTRAKON(&worker);
    dialog->show();
    Parts parts(dialog);
    emit worker.TRAKONHeadersLoaded(headers(tracks));
    parts.view->selectAll();
    parts.load->click();
    QCoreApplication::processEvents(); // the worker's own calls (it ends the read before)
    for (int i = 0; i < reports.size(); ++i) {
        emit worker.percentageChanged(reports[i]);
        if (bar[i] < 0) {
            QVERIFY2(!parts.progress->isVisible(), qPrintable(QString::number(i)));
        } else {
            QVERIFY2(parts.progress->isVisible(), qPrintable(QString::number(i)));
            QCOMPARE(parts.progress->value(), bar[i]);
        }
    }
    delete dialog.data();
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void TestDialogTrakon::downloadOutcome_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("delivered");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("status");

    QTest::newRow("all tracks") << 0 << 3 << true << "" << "";
    QTest::newRow("failure") << 2 << 0 << false << "TRAKON Importer Error" << "";
    QTest::newRow("logger lost part way") << 0 << 1 << false << ""
                                          << "1 of 3 tracks downloaded; they are kept as logs.";
}

void TestDialogTrakon::downloadOutcome()
{
    QFETCH(int, result);
    QFETCH(int, delivered);
    QFETCH(bool, closes);
    QFETCH(QString, box);
    QFETCH(QString, status);

    ModalAnswerer answerer;
    SerialPortWrapper worker;
    SerialWorkerRelay relay(&worker);
    QPointer<DialogTRAKON> dialog = new DialogTRAKON(&worker);
    dialog->show();
    Parts parts(dialog);
    emit worker.TRAKONHeadersLoaded(headers(3));
    parts.view->selectAll();
    parts.load->click();
    QCoreApplication::processEvents();
    emit worker.percentageChanged(30);
    QVERIFY(parts.progress->isVisible());

    emit worker.TRAKONRecordsLoaded(result, QVector<TelemetryDataPackage>(delivered));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(dialog.isNull(), closes);
    QCOMPARE(answerer.titles(), box.isEmpty() ? QStringList() : QStringList{box});
    QVERIFY(QApplication::overrideCursor() == nullptr);
    if (!closes) {
        QVERIFY(!parts.progress->isVisible());
        QVERIFY(!parts.cancel->isVisible());
        QVERIFY(parts.load->isEnabled());
        QCOMPARE(parts.statusText(dialog), status);
        // The bar starts over for the next download.
        parts.load->click();
        QCoreApplication::processEvents();
        emit worker.percentageChanged(30);
        QCOMPARE(parts.progress->value(), 10);
        delete dialog.data();
    }
}

void TestDialogTrakon::errorOffersCloseAndRetry()
{
    ModalAnswerer answerer;
    int boxes = 0;
    SerialPortWrapper worker;
    SerialWorkerRelay relay(&worker);
    answerer.setHandler([&](QWidget* modal, const ModalRecord&) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return false;
        ++boxes;
        // While the box is open more errors come: they must not stack boxes.
        emit worker.TRAKONError(QStringLiteral("again"));
        return ModalAnswerer::clickButton(box, boxes == 1 ? QStringLiteral("Retry") : QStringLiteral("Close"));
    });
    QPointer<DialogTRAKON> dialog = new DialogTRAKON(&worker);
    dialog->show();
    Parts parts(dialog);
    emit worker.TRAKONHeadersLoaded(headers(2));
    QCOMPARE(parts.view->model()->rowCount(), 2);
    QVERIFY(QApplication::overrideCursor() == nullptr);

    // Retry: the list empties and the dialog waits for the logger again.
    emit worker.TRAKONError(QStringLiteral("No TRAKON module detected."));
    QCOMPARE(answerer.records.size(), 1);
    QCOMPARE(answerer.records[0].title, QStringLiteral("Error"));
    QCOMPARE(answerer.records[0].text, QStringLiteral("No TRAKON module detected."));
    QCOMPARE(answerer.records[0].buttons.size(), 2);
    QVERIFY(answerer.records[0].buttons.contains(QStringLiteral("Retry")));
    QCOMPARE(parts.view->model()->rowCount(), 0);
    QVERIFY(!parts.load->isEnabled());
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QVERIFY(!dialog.isNull());

    // Close: the dialog goes, with its cursor.
    emit worker.TRAKONError(QStringLiteral("Download error"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog.isNull());
    QCOMPARE(boxes, 2);
    QCOMPARE(answerer.mostOpenAtOnce, 1);
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

QTEST_MAIN(TestDialogTrakon)
#include "tst_dialogtrakon.moc"
