// The device commands of the bus configuration window end to end, against the simulated
// tuner: a click reaches the device, a command asks first when it must, the device's
// confirmation opens the command's page or reloads the definitions, and a command the
// worker does not take at once is tried again, then given up with one box.

#include <QtTest>

#include <QMessageBox>

#include <algorithm>

#include "buswindowfixture.h"

using namespace BusFixture;

namespace {

// The values of wanted appear in seen in this order.
bool isSubsequenceOf(const QVector<int>& wanted, const QVector<int>& seen)
{
    int i = 0;
    for (int value : seen) {
        if (i < wanted.size() && value == wanted[i])
            ++i;
    }
    return i == wanted.size();
}

} // namespace

class TestTavoBusCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_f.setUp()); }
    void cleanupTestCase() { QVERIFY(m_f.stopDevice()); }
    void init() { m_f.beginTest(); }
    void cleanup() { m_f.endTest(); }

    void commandsReachTheDevice();
    void confirmedCommandOpensItsPage();
    void refusedCommandIsRetriedThenGivenUp();
    void confirmationOfAnotherCommandLeavesItPending();
    void resetCommandReloadsTheDefinitions();

private:
    BusWindows m_f;
};

void TestTavoBusCommands::commandsReachTheDevice()
{
    QPointer<WidgetTavoBusConfig> config = m_f.openConfig();
    QVERIFY(config);
    TRY_WINDOW_COMPARE(m_f, config, percentLoaded(config), 100, 20000);
    // A click on the command item.
    QObject* beep = m_f.item(5);
    // QML
    QVERIFY(QMetaObject::invokeMethod(beep, "activate"));
    TRY_WINDOW_VERIFY(m_f, config, !m_f.bus->sim.commands().isEmpty(), 15000);
    QCOMPARE(m_f.bus->sim.commands().first(), qMakePair(uint16_t(601), le(3, 2)));
    QVERIFY(m_f.boxes().isEmpty());
}

void TestTavoBusCommands::confirmedCommandOpensItsPage()
{
    QPointer<WidgetTavoBusConfig> config = m_f.openConfig();
    QVERIFY(config);
    TRY_WINDOW_COMPARE(m_f, config, percentLoaded(config), 100, 20000);

    // Declined: nothing is sent.
    m_f.answerer->setHandler([](QWidget* modal, const ModalRecord&) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        return box && ModalAnswerer::clickButton(box, QStringLiteral("No"));
    });
    config->executeCommand(1, 85, 0, 2, 0);
    QCOMPARE(m_f.boxes().size(), 1);
    QCOMPARE(m_f.boxes()[0].title, QStringLiteral("Tuner :: TAVO Bus"));
    QCOMPARE(m_f.boxes()[0].text, QStringLiteral("<b>Execude command?</b><p>- Reset</p>"));
    VERIFY_WINDOW_OPEN(m_f, config);
    QVERIFY(!config->commandPending());

    // Accepted: the command goes out, and its confirmation opens page 2.
    m_f.answerer->setHandler([](QWidget* modal, const ModalRecord&) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        return box && ModalAnswerer::clickButton(box, QStringLiteral("Yes"));
    });
    VERIFY_WINDOW_OPEN(m_f, config);
    config->executeCommand(1, 85, 0, 2, 0);
    QCOMPARE(m_f.boxes().size(), 2);
    TRY_WINDOW_VERIFY(m_f, config, !m_f.bus->sim.commands().isEmpty(), 15000);
    QCOMPARE(m_f.bus->sim.commands().first(), qMakePair(uint16_t(600), le(85, 1)));
    TRY_WINDOW_COMPARE(m_f, config, config->pageStack(), (QVector<int>{1, 2}), 15000);
    QVERIFY(!config->commandPending());
    QCOMPARE(config->rootObject()->property("currentPage").toInt(), 2);
    QCOMPARE(m_f.item(0, 2)->property("pText").toString(), QStringLiteral("Two"));

    // Back: page 1 is shown again with its items.
    config->goBackPage();
    QCOMPARE(config->pageStack(), QVector<int>{1});
    QCOMPARE(config->rootObject()->property("currentPage").toInt(), 1);
    QCOMPARE(m_f.item(0)->property("pText").toString(), QStringLiteral("Mode"));
}

void TestTavoBusCommands::refusedCommandIsRetriedThenGivenUp()
{
    QPointer<WidgetTavoBusConfig> config = m_f.openConfig();
    QVERIFY(config);
    TRY_WINDOW_COMPARE(m_f, config, percentLoaded(config), 100, 20000);
    // Without its device the worker refuses every command.
    QMetaObject::invokeMethod(serialWorker(), [] { serialWorker()->setActiveDevice(DeviceSettings()); },
                              Qt::BlockingQueuedConnection);
    QElapsedTimer timer;
    timer.start();
    config->executeCommand(2, 3, 0, 0, 0);
    TRY_WINDOW_COMPARE(m_f, config, m_f.boxes().size(), 1, 20000);
    // A first attempt and ten more, each at least the retry interval after the one before.
    QVERIFY(timer.elapsed() >= WidgetTavoBusConfig::kMaxRetries * WidgetTavoBusConfig::kRetryMs);
    QCOMPARE(m_f.boxes()[0].title, QStringLiteral("Device error"));
    QCOMPARE(m_f.boxes()[0].text, QStringLiteral("Error executing command"));
    QVERIFY(!config->commandPending());
    QVERIFY(m_f.bus->sim.commands().isEmpty());
}

void TestTavoBusCommands::confirmationOfAnotherCommandLeavesItPending()
{
    QPointer<WidgetTavoBusConfig> config = m_f.openConfig();
    QVERIFY(config);
    TRY_WINDOW_COMPARE(m_f, config, percentLoaded(config), 100, 20000);
    // The device confirms another command than the one it was sent: its answer carries the
    // address of "Reset" (600) for the "Beep" (601) it got.
    m_f.bus->sim.setAnswerFilter([](const SimFrames::HostRequest& request, const QByteArray& body) {
        QByteArray answer = body;
        if (request.letter == 'T' && answer.size() > 9 && uint8_t(answer[8]) == (601 & 0xFF)
            && uint8_t(answer[9]) == (601 >> 8))
            answer[8] = char(600 & 0xFF);
        return answer;
    });
    QSignalSpy confirmed(SerialWorkerRelay::of(serialWorker()), &SerialWorkerRelay::TavoBusCommandConfirmed);
    config->executeCommand(2, 3, 0, 2, 0);
    // Taken by the worker, or refused for now (a read of the device under way) and tried
    // again shortly.
    QVERIFY(config->commandPending() || config->commandRetrying());
    const auto confirmedAt = [&](int addr) {
        return std::any_of(confirmed.begin(), confirmed.end(),
                           [addr](const QList<QVariant>& args) { return args.first().toInt() == addr; });
    };
    TRY_WINDOW_VERIFY(m_f, config, confirmedAt(600), 15000);
    QVERIFY(m_f.bus->sim.commands().contains(qMakePair(uint16_t(601), le(3, 2))));
    QVERIFY(config->commandPending());
    QCOMPARE(config->pageStack(), QVector<int>{1});

    // The confirmation of its own address opens its page.
    emit serialWorker()->TavoBusCommandConfirmed(601);
    TRY_WINDOW_VERIFY(m_f, config, !config->commandPending(), 30000);
    QCOMPARE(config->pageStack(), (QVector<int>{1, 2}));
}

void TestTavoBusCommands::resetCommandReloadsTheDefinitions()
{
    QPointer<WidgetTavoBusConfig> config = m_f.openConfig();
    QVERIFY(config);
    TRY_WINDOW_COMPARE(m_f, config, percentLoaded(config), 100, 20000);
    QVector<int> percentages;
    QObject context;
    connect(SerialWorkerRelay::of(serialWorker()), &SerialWorkerRelay::percentageChanged, &context,
            [&](int percent) { percentages << percent; });
    const int before = m_f.reads();
    // Page 0 with the "reset" meaning: the same page, read anew from the device.
    config->executeCommand(2, 3, 3, 0, 0);
    TRY_WINDOW_VERIFY(m_f, config, !m_f.bus->sim.commands().isEmpty(), 15000);
    TRY_WINDOW_VERIFY(m_f, config, !config->commandPending() && !config->commandRetrying(), 15000);
    QCOMPARE(config->pageStack(), QVector<int>{1});
    TRY_WINDOW_VERIFY(m_f, config, isSubsequenceOf({0, 100}, percentages), 20000);
    QVERIFY(m_f.reads() > before);
    QCOMPARE(config->definitions().deviceId, m_f.bus->device.id);
    TRY_WINDOW_COMPARE(m_f, config, percentLoaded(config), 100, 30000);
}

QTEST_MAIN(TestTavoBusCommands)
#include "tst_tavobuscommands.moc"
