// The bus device windows end to end: opened by the main window for a simulated device on
// a pseudo-terminal, showing its values, writing parameters and running commands on it,
// saving and loading its configuration file, letting it go when closed, and closing with
// one box when the adapter is pulled out.

#include <QtTest>

#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QQuickItem>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>

#include "busdevicefixture.h"
#include "mainwindowfixture.h"
#include "modalanswerer.h"
#include "tavobustablemodel.h"
#include "widgettavobusconfig.h"
#include "widgettavobusparams.h"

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

class TestTavoBusConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensAndShowsTheDevicesValues();
    void shownValuesAreTheDevicesOnceRead_data();
    void shownValuesAreTheDevicesOnceRead();
    void writesReachTheDevice();
    void commandsReachTheDevice();
    void confirmedCommandOpensItsPage();
    void refusedCommandIsRetriedThenGivenUp();
    void confirmationOfAnotherCommandLeavesItPending();
    void resetCommandReloadsTheDefinitions();
    void deviceErrorClosesTheWindow_data();
    void deviceErrorClosesTheWindow();
    void pulledAdapterClosesTheWindow_data();
    void pulledAdapterClosesTheWindow();
    void configurationFileRoundTrip();
    void failingDefinitionOpensNothing();
    void closingReleasesTheDevice_data();
    void closingReleasesTheDevice();
    void parameterTableEditsReachTheDevice();
    void parameterTableFailingDefinitionOpensNothing();

private:
    WidgetTavoBusConfig* openConfig();
    QObject* item(int index, int page = 1);
    int reads() const { return m_bus->sim.requests('W'); }
    // The boxes and file dialogs seen; the device window itself is modal too and left out.
    QList<ModalRecord> boxes() const;
    QStringList boxTitles() const;

    MainWindow* m_window = nullptr;
    ModalAnswerer* m_answerer = nullptr;
    Bus* m_bus = nullptr;
};

void TestTavoBusConfig::initTestCase()
{
    DeviceSettings::setProgramLanguage("en");
    registerDeviceTools(ShellRegistry::instance());
    QVERIFY(Fixture::setUp());
    m_window = new MainWindow;
    QVERIFY(m_window->isInitialised());
}

void TestTavoBusConfig::init()
{
    m_answerer = new ModalAnswerer;
    m_bus = new Bus;
    QVERIFY(m_bus->start());
    DeviceSettings::setDefinitionFolder(m_bus->folder.devices);
}

void TestTavoBusConfig::cleanup()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<WidgetTavoBusConfig*>(w) || qobject_cast<WidgetTavoBusParams*>(w))
            w->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Config::setSerialPort(QString());
    QTRY_VERIFY(!serialWorker()->parameters()->isOpen());
    delete m_bus;
    m_bus = nullptr;
    delete m_answerer;
    m_answerer = nullptr;
    Config::getInstance()->checkDev = false;
}

QList<ModalRecord> TestTavoBusConfig::boxes() const
{
    QList<ModalRecord> list;
    for (const ModalRecord& r : m_answerer->records) {
        if (r.kind != QLatin1String("dialog"))
            list << r;
    }
    return list;
}

QStringList TestTavoBusConfig::boxTitles() const
{
    QStringList titles;
    for (const ModalRecord& r : boxes())
        titles << r.title;
    return titles;
}

WidgetTavoBusConfig* TestTavoBusConfig::openConfig()
{
    m_window->activateDevice(m_bus->device, 0);
    auto* config = topLevel<WidgetTavoBusConfig>();
    if (!config || !config->isVisible() || !config->rootObject())
        return nullptr;
    return config;
}

QObject* TestTavoBusConfig::item(int index, int page)
{
    return pageItem(topLevel<WidgetTavoBusConfig>(), index, page);
}

void TestTavoBusConfig::opensAndShowsTheDevicesValues()
{
    WidgetTavoBusConfig* config = openConfig();
    QVERIFY(config);
    QCOMPARE(config->windowTitle(), QStringLiteral("Tuner :: TAVO Bus"));
    QVERIFY(config->isWindow());
    QCOMPARE(config->windowModality(), Qt::ApplicationModal);
    QCOMPARE(config->pageStack(), QVector<int>{1});
    // One view item per definition item, in order.
    const QJSValue items = config->rootObject()->property("componentArray").value<QJSValue>().property("ID1");
    QCOMPARE(items.property("length").toInt(), 9);
    QCOMPARE(item(0)->property("pText").toString(), QStringLiteral("Mode"));

    QTRY_COMPARE_WITH_TIMEOUT(config->rootObject()->property("percentLoaded").toInt(), 100, 10000);
    QTRY_COMPARE(item(1)->property("pValue").toInt(), 5);
    QTRY_COMPARE(item(2)->property("pValue").toInt(), -1200);
    QTRY_COMPARE(item(3)->property("pFloatValue").toDouble(), 1.5);
    QTRY_COMPARE(item(4)->property("pValue").toInt(), 5);
    QTRY_COMPARE(item(8)->property("value").toString(), QStringLiteral("OK"));
    // Nothing was written back while the values arrived.
    QCOMPARE(m_bus->sim.parameterBytes(257, 2), le(uint16_t(-1200), 2));
    QCOMPARE(m_bus->sim.requests('T'), 0);
    QVERIFY(boxes().isEmpty());
}

void TestTavoBusConfig::shownValuesAreTheDevicesOnceRead_data()
{
    QTest::addColumn<int>("path");
    QTest::newRow("first window") << 0;
    QTest::newRow("window opened again") << 1;
    QTest::newRow("back from page 2") << 2;
}

void TestTavoBusConfig::shownValuesAreTheDevicesOnceRead()
{
    QFETCH(int, path);
    if (path == 1) {
        WidgetTavoBusConfig* first = openConfig();
        QVERIFY(first);
        QTRY_COMPARE_WITH_TIMEOUT(first->rootObject()->property("percentLoaded").toInt(), 100, 10000);
        first->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Guarded: a device error would close the window.
    QPointer<WidgetTavoBusConfig> config = openConfig();
    QVERIFY(config);
    QTRY_COMPARE_WITH_TIMEOUT(config->rootObject()->property("percentLoaded").toInt(), 100, 10000);
    if (path == 2) {
        config->goToPage(2, QString(), -1, 0);
        QTRY_COMPARE(config->rootObject()->property("currentPage").toInt(), 2);
        config->goBackPage();
        QTRY_COMPARE(config->rootObject()->property("currentPage").toInt(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(config->rootObject()->property("percentLoaded").toInt(), 100, 10000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(shownValues(config), shownMemory(), 5000);
    // And stays so while the worker refreshes.
    const int before = reads();
    QTRY_VERIFY_WITH_TIMEOUT(reads() > before + 2, 5000);
    QCOMPARE(shownValues(config), shownMemory());
}

void TestTavoBusConfig::writesReachTheDevice()
{
    WidgetTavoBusConfig* config = openConfig();
    QVERIFY(config);
    QTRY_COMPARE_WITH_TIMEOUT(config->rootObject()->property("percentLoaded").toInt(), 100, 10000);

    config->writeParam(2, 1234);
    QTRY_COMPARE_WITH_TIMEOUT(m_bus->sim.parameterBytes(257, 2), le(1234, 2), 5000);
    // A float parameter gets the float, not integer bits.
    config->writeFloatParam(3, 2.25);
    QTRY_COMPARE_WITH_TIMEOUT(m_bus->sim.parameterBytes(259, 4), le(floatBits(2.25f), 4), 5000);
    config->writeParam(3, 7);
    QTRY_COMPARE_WITH_TIMEOUT(m_bus->sim.parameterBytes(259, 4), le(floatBits(7.0f), 4), 5000);
    // Bit 3 of 0x05.
    config->writeBit(4, 3, true);
    QTRY_COMPARE_WITH_TIMEOUT(m_bus->sim.parameterBytes(263, 1), le(0x0D, 1), 5000);
    // A value wider than the parameter is refused, not cut: 300 in one byte.
    const int writes = m_bus->sim.requests('T');
    config->writeParam(1, 300);
    config->writeBit(1, 9, true);
    QTest::qWait(300);
    QCOMPARE(m_bus->sim.requests('T'), writes);
    QCOMPARE(m_bus->sim.parameterBytes(256, 1), le(5, 1));
    // The view shows what the device holds now.
    QTRY_COMPARE(item(2)->property("pValue").toInt(), 1234);
}

void TestTavoBusConfig::commandsReachTheDevice()
{
    WidgetTavoBusConfig* config = openConfig();
    QVERIFY(config);
    QTRY_COMPARE_WITH_TIMEOUT(config->rootObject()->property("percentLoaded").toInt(), 100, 10000);
    // A click on the command item.
    QObject* beep = item(5);
    // QML
    QVERIFY(QMetaObject::invokeMethod(beep, "activate"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_bus->sim.commands().isEmpty(), 5000);
    QCOMPARE(m_bus->sim.commands().first(), qMakePair(uint16_t(601), le(3, 2)));
    QVERIFY(boxes().isEmpty());
}

void TestTavoBusConfig::confirmedCommandOpensItsPage()
{
    WidgetTavoBusConfig* config = openConfig();
    QVERIFY(config);
    QTRY_COMPARE_WITH_TIMEOUT(config->rootObject()->property("percentLoaded").toInt(), 100, 10000);

    // Declined: nothing is sent.
    m_answerer->setHandler([](QWidget* modal, const ModalRecord&) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        return box && ModalAnswerer::clickButton(box, QStringLiteral("No"));
    });
    config->executeCommand(1, 85, 0, 2, 0);
    QCOMPARE(boxes().size(), 1);
    QCOMPARE(boxes()[0].title, QStringLiteral("Tuner :: TAVO Bus"));
    QCOMPARE(boxes()[0].text, QStringLiteral("<b>Execude command?</b><p>- Reset</p>"));
    QVERIFY(!config->commandPending());

    // Accepted: the command goes out, and its confirmation opens page 2.
    m_answerer->setHandler([](QWidget* modal, const ModalRecord&) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        return box && ModalAnswerer::clickButton(box, QStringLiteral("Yes"));
    });
    config->executeCommand(1, 85, 0, 2, 0);
    QCOMPARE(boxes().size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!m_bus->sim.commands().isEmpty(), 5000);
    QCOMPARE(m_bus->sim.commands().first(), qMakePair(uint16_t(600), le(85, 1)));
    QTRY_COMPARE_WITH_TIMEOUT(config->pageStack(), (QVector<int>{1, 2}), 5000);
    QVERIFY(!config->commandPending());
    QCOMPARE(config->rootObject()->property("currentPage").toInt(), 2);
    QCOMPARE(item(0, 2)->property("pText").toString(), QStringLiteral("Two"));

    // Back: page 1 is shown again with its items.
    config->goBackPage();
    QCOMPARE(config->pageStack(), QVector<int>{1});
    QCOMPARE(config->rootObject()->property("currentPage").toInt(), 1);
    QCOMPARE(item(0)->property("pText").toString(), QStringLiteral("Mode"));
}

void TestTavoBusConfig::refusedCommandIsRetriedThenGivenUp()
{
    WidgetTavoBusConfig* config = openConfig();
    QVERIFY(config);
    QTRY_COMPARE_WITH_TIMEOUT(config->rootObject()->property("percentLoaded").toInt(), 100, 10000);
    // Without its device the worker refuses every command.
    QMetaObject::invokeMethod(serialWorker(), [] { serialWorker()->setActiveDevice(DeviceSettings()); },
                              Qt::BlockingQueuedConnection);
    QElapsedTimer timer;
    timer.start();
    config->executeCommand(2, 3, 0, 0, 0);
    QTRY_COMPARE_WITH_TIMEOUT(boxes().size(), 1, 5000);
    QVERIFY(timer.elapsed() >= 10 * WidgetTavoBusConfig::kRetryMs);
    QCOMPARE(boxes()[0].title, QStringLiteral("Device error"));
    QCOMPARE(boxes()[0].text, QStringLiteral("Error executing command"));
    QVERIFY(!config->commandPending());
    QVERIFY(m_bus->sim.commands().isEmpty());
}

void TestTavoBusConfig::confirmationOfAnotherCommandLeavesItPending()
{
    // Guarded: a device error closes the window, and the test must say so, not crash.
    QPointer<WidgetTavoBusConfig> config = openConfig();
    QVERIFY(config);
    QTRY_COMPARE_WITH_TIMEOUT(config->rootObject()->property("percentLoaded").toInt(), 100, 10000);
    // The device hears the command but does not answer it.
    m_bus->sim.setAnswerFilter([](const SimFrames::HostRequest& request, const QByteArray& body) {
        return request.letter == 'T' ? QByteArray() : body;
    });
    config->executeCommand(2, 3, 0, 2, 0);
    QVERIFY(config->commandPending());
    QTRY_VERIFY_WITH_TIMEOUT(!m_bus->sim.commands().isEmpty(), 5000);
    emit serialWorker()->TavoBusCommandConfirmed(600);
    QTest::qWait(100);
    QVERIFY2(config, qPrintable(boxTitles().join(", ")));
    QVERIFY(config->commandPending());
    QCOMPARE(config->pageStack(), QVector<int>{1});
    emit serialWorker()->TavoBusCommandConfirmed(601);
    QTRY_VERIFY(!config || !config->commandPending());
    QVERIFY2(config, qPrintable(boxTitles().join(", ")));
    QCOMPARE(config->pageStack(), (QVector<int>{1, 2}));
}

void TestTavoBusConfig::resetCommandReloadsTheDefinitions()
{
    WidgetTavoBusConfig* config = openConfig();
    QVERIFY(config);
    QTRY_COMPARE_WITH_TIMEOUT(config->rootObject()->property("percentLoaded").toInt(), 100, 10000);
    QVector<int> percentages;
    QObject context;
    connect(SerialWorkerRelay::of(serialWorker()), &SerialWorkerRelay::percentageChanged, &context,
            [&](int percent) { percentages << percent; });
    const int before = reads();
    // Page 0 with the "reset" meaning: the same page, read anew from the device.
    config->executeCommand(2, 3, 3, 0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!config->commandPending(), 5000);
    QCOMPARE(config->pageStack(), QVector<int>{1});
    QTRY_VERIFY_WITH_TIMEOUT(isSubsequenceOf({0, 100}, percentages), 10000);
    QVERIFY(reads() > before);
    QCOMPARE(config->definitions().deviceId, m_bus->device.id);
    QTRY_COMPARE(config->rootObject()->property("percentLoaded").toInt(), 100);
}

void TestTavoBusConfig::deviceErrorClosesTheWindow_data()
{
    QTest::addColumn<bool>("table");
    QTest::newRow("configuration") << false;
    QTest::newRow("parameter table") << true;
}

void TestTavoBusConfig::deviceErrorClosesTheWindow()
{
    QFETCH(bool, table);
    m_window->activateDevice(m_bus->device, table ? 1 : 0);
    QPointer<QWidget> window = table ? static_cast<QWidget*>(topLevel<WidgetTavoBusParams>())
                                     : static_cast<QWidget*>(topLevel<WidgetTavoBusConfig>());
    QVERIFY(window && window->isVisible());
    if (table) {
        // Files can be saved and loaded only while everything is read.
        auto* params = static_cast<WidgetTavoBusParams*>(window.data());
        QPushButton* import = params->findChildren<QPushButton*>().first();
        QTRY_VERIFY_WITH_TIMEOUT(import->isEnabled(), 10000);
        emit serialWorker()->percentageChanged(40);
        QTRY_VERIFY(!import->isEnabled());
        emit serialWorker()->percentageChanged(100);
        QTRY_VERIFY(import->isEnabled());
    }
    // Two errors in a row give one box.
    emit serialWorker()->TavoBusError(QStringLiteral("Device disconnected"));
    emit serialWorker()->TavoBusError(QStringLiteral("Device disconnected"));
    QTRY_VERIFY(!window);
    QCOMPARE(boxTitles(), QStringList{"Device error"});
    QCOMPARE(boxes()[0].text, QStringLiteral("Device disconnected"));
}

void TestTavoBusConfig::pulledAdapterClosesTheWindow_data()
{
    QTest::addColumn<bool>("table");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("configuration, values shown") << false << true;
    QTest::newRow("configuration, loading") << false << false;
    QTest::newRow("parameter table, values shown") << true << true;
}

void TestTavoBusConfig::pulledAdapterClosesTheWindow()
{
    QFETCH(bool, table);
    QFETCH(bool, loaded);
    QVector<int> disconnected;
    QObject context;
    connect(SerialWorkerRelay::of(serialWorker()), &SerialWorkerRelay::deviceStateChanged, &context,
            [&](int id, int state) {
                if (state == Disconnected)
                    disconnected << id;
            });
    QVector<int> percentages;
    connect(SerialWorkerRelay::of(serialWorker()), &SerialWorkerRelay::percentageChanged, &context,
            [&](int percent) { percentages << percent; });
    QStringList notes;
    connect(m_window->statusBar(), &QStatusBar::messageChanged, &context,
            [&](const QString& text) { notes << text; });
    bool mainBarAtBox = true;
    m_answerer->setHandler([&](QWidget*, const ModalRecord&) {
        mainBarAtBox = false;
        for (QProgressBar* bar : m_window->statusBar()->findChildren<QProgressBar*>())
            mainBarAtBox = mainBarAtBox || bar->isVisible();
        return false;
    });

    if (!loaded)
        m_bus->sim.setHoldReads(true);
    const int before = reads();
    m_window->activateDevice(m_bus->device, table ? 1 : 0);
    QPointer<QWidget> window = table ? static_cast<QWidget*>(topLevel<WidgetTavoBusParams>())
                                     : static_cast<QWidget*>(topLevel<WidgetTavoBusConfig>());
    QVERIFY(window && window->isVisible());
    if (loaded)
        QTRY_VERIFY_WITH_TIMEOUT(percentages.contains(100), 10000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(reads() > before, 10000);

    // The adapter goes, with the device behind it.
    m_bus->sim.unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!window, 10000);
    QTest::qWait(300); // room for a second box, which must not come
    QCOMPARE(boxTitles(), QStringList{"Device error"});
    QCOMPARE(boxes()[0].text, QStringLiteral("TAVO Bus: Device disconnected"));
    QCOMPARE(m_answerer->mostOpenAtOnce, 1);
    // The device is shown disconnected and the progress ends.
    QVERIFY(disconnected.contains(int(m_bus->device.id)));
    QCOMPARE(percentages.last(), 100);
    QVERIFY(!mainBarAtBox);
    QVERIFY(!serialWorker()->parameters()->isOpen());
    // The main window only notes the failure it left to the window.
    QTRY_VERIFY(std::any_of(notes.begin(), notes.end(),
                            [](const QString& note) { return note.startsWith(QStringLiteral("Serial port error:")); }));
    // Nothing is held for a device that is not there: no command is taken.
    QCOMPARE(SerialPortWrapper::execCommand(serialWorker(), 601, 3, 2), 1);
}

void TestTavoBusConfig::configurationFileRoundTrip()
{
    WidgetTavoBusConfig* config = openConfig();
    QVERIFY(config);
    QTRY_COMPARE_WITH_TIMEOUT(config->rootObject()->property("percentLoaded").toInt(), 100, 10000);
    QTRY_COMPARE(item(3)->property("pFloatValue").toDouble(), 1.5);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tuner.jsn"));
    m_answerer->setNextFile(path);
    config->exportData();
    QCOMPARE(Config::getInstance()->exportDir, dir.path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(root.value("Type").toString(), QStringLiteral("DevConfig"));
    QCOMPARE(root.value("Name").toString(), QStringLiteral("Tuner page"));
    QMap<int, int> pairs;
    for (const QJsonValue& pair : root.value("Data").toArray())
        pairs.insert(pair.toArray().at(0).toInt(), pair.toArray().at(1).toInt());
    QCOMPARE(pairs.value(257), -1200);
    QCOMPARE(pairs.value(256), 5);

    // The device changes; loading the file sets the saved values again.
    config->writeParam(2, 77);
    config->writeParam(1, 10);
    QTRY_COMPARE_WITH_TIMEOUT(m_bus->sim.parameterBytes(257, 2), le(77, 2), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m_bus->sim.parameterBytes(256, 1), le(10, 1), 5000);
    m_answerer->setNextFile(path);
    config->importData();
    QTRY_COMPARE_WITH_TIMEOUT(m_bus->sim.parameterBytes(257, 2), le(uint16_t(-1200), 2), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m_bus->sim.parameterBytes(256, 1), le(5, 1), 5000);
    QCOMPARE(m_bus->sim.parameterBytes(259, 4), le(floatBits(1.5f), 4));
    // A read of the device that was under way when the file was loaded may show the old
    // value for one refresh.
    QTRY_COMPARE_WITH_TIMEOUT(item(2)->property("pValue").toInt(), -1200, 5000);
    QVERIFY2(boxTitles() == QStringList({"Open TAVO Bus for export", "Open TAVO Bus exported data"}),
             qPrintable(boxTitles().join(", ")));

    // A file for another device is refused and nothing is written.
    QFile other(dir.filePath(QStringLiteral("other.jsn")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    QVERIFY(other.write(R"({"Type":"DevConfig","HW":[999],"Protocol":[1],"Name":"x","Data":[[257,1]]})") > 0);
    other.close();
    const int writes = m_bus->sim.requests('T');
    m_answerer->setNextFile(other.fileName());
    config->importData();
    QTRY_COMPARE(boxes().size(), 4);
    QCOMPARE(boxes()[3].title, QStringLiteral("Error"));
    QCOMPARE(boxes()[3].text,
             QStringLiteral("<b>Unable to import device<br> configuration from a file:</b><ul><li>%1</li></ul>")
                 .arg(other.fileName()));
    QCOMPARE(m_bus->sim.requests('T'), writes);
}

void TestTavoBusConfig::failingDefinitionOpensNothing()
{
    Device unknown = m_bus->device;
    strcpy(unknown.name, "Nodef");
    m_window->activateDevice(unknown, 0);
    QCOMPARE(boxes().size(), 1);
    QCOMPARE(boxes()[0].title, QStringLiteral("Error"));
    QCOMPARE(boxes()[0].text, QStringLiteral("Error loading device configuration file: Nodef"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!topLevel<WidgetTavoBusConfig>());
    // The device stays usable.
    QVERIFY(openConfig());
}

void TestTavoBusConfig::closingReleasesTheDevice_data()
{
    QTest::addColumn<bool>("deleteDirectly");
    QTest::newRow("closed") << false;
    QTest::newRow("deleted") << true;
}

void TestTavoBusConfig::closingReleasesTheDevice()
{
    QFETCH(bool, deleteDirectly);
    WidgetTavoBusConfig* config = openConfig();
    QVERIFY(config);
    QTRY_COMPARE_WITH_TIMEOUT(config->rootObject()->property("percentLoaded").toInt(), 100, 10000);
    // The refreshed item keeps the worker reading.
    const int before = reads();
    QTRY_VERIFY(reads() > before + 2);

    if (deleteDirectly)
        delete config;
    else
        QVERIFY(config->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!topLevel<WidgetTavoBusConfig>());
    QTest::qWait(300); // reads already under way end
    const int after = reads();
    QTest::qWait(800);
    QCOMPARE(reads(), after);
}

void TestTavoBusConfig::parameterTableEditsReachTheDevice()
{
    Config::getInstance()->checkDev = true;
    m_window->activateDevice(m_bus->device, 1);
    auto* table = topLevel<WidgetTavoBusParams>();
    QVERIFY(table && table->isVisible());
    QCOMPARE(table->windowTitle(), QStringLiteral("TAVO Bus Device Properties: Tuner"));
    TavoBusTableModel* model = table->model();
    QCOMPARE(model->rowCount(), 7);
    QPushButton* exportButton = nullptr;
    for (QPushButton* b : table->findChildren<QPushButton*>()) {
        if (b->text() == QLatin1String("Export settings to file..."))
            exportButton = b;
    }
    QVERIFY(exportButton);
    QTRY_VERIFY_WITH_TIMEOUT(exportButton->isEnabled(), 10000);
    QTRY_COMPARE(model->index(1, TavoBusTableModel::ValueColumn).data().toString(), QStringLiteral("-1200"));
    QCOMPARE(model->index(2, TavoBusTableModel::ValueColumn).data().toString(), QStringLiteral("1.500"));
    QCOMPARE(model->index(2, TavoBusTableModel::PropertiesColumn).data().toString(), QStringLiteral("RWF"));
    QCOMPARE(model->index(4, TavoBusTableModel::DescriptionColumn).data().toString(), QStringLiteral("---"));
    QCOMPARE(model->index(1, TavoBusTableModel::AddressColumn).data().toString(), QStringLiteral(" 257\t[0x0101]"));
    QVERIFY(model->flags(model->index(1, TavoBusTableModel::ValueColumn)) & Qt::ItemIsEditable);
    QVERIFY(!(model->flags(model->index(4, TavoBusTableModel::ValueColumn)) & Qt::ItemIsEditable));

    // An edit goes over the wire; a float cell as a float.
    QVERIFY(model->setData(model->index(1, TavoBusTableModel::ValueColumn), QStringLiteral("777")));
    QTRY_COMPARE_WITH_TIMEOUT(m_bus->sim.parameterBytes(257, 2), le(777, 2), 5000);
    QVERIFY(model->setData(model->index(2, TavoBusTableModel::ValueColumn), QStringLiteral("2.5")));
    QTRY_COMPARE_WITH_TIMEOUT(m_bus->sim.parameterBytes(259, 4), le(floatBits(2.5f), 4), 5000);
    bool wirePayload = false;
    for (const SimFrames::HostRequest& r : m_bus->sim.requestLog('T'))
        wirePayload = wirePayload || r.body.contains(le(floatBits(2.5f), 4));
    QVERIFY(wirePayload);
    // Too wide for one byte: refused with a box, nothing written.
    const int writes = m_bus->sim.requests('T');
    QVERIFY(model->setData(model->index(3, TavoBusTableModel::ValueColumn), QStringLiteral("300")));
    QCOMPARE(boxes().size(), 1);
    QCOMPARE(m_bus->sim.requests('T'), writes);
    QTRY_COMPARE(model->index(1, TavoBusTableModel::ValueColumn).data().toString(), QStringLiteral("777"));
    QTRY_COMPARE(model->index(2, TavoBusTableModel::ValueColumn).data().toString(), QStringLiteral("2.500"));
}

void TestTavoBusConfig::parameterTableFailingDefinitionOpensNothing()
{
    Device unknown = m_bus->device;
    strcpy(unknown.name, "Nodef");
    m_window->activateDevice(unknown, 1);
    QCOMPARE(boxTitles(), QStringList{"Error"});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!topLevel<WidgetTavoBusParams>());
}

QTEST_MAIN(TestTavoBusConfig)
#include "tst_tavobusconfig.moc"
