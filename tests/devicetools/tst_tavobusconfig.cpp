// The bus device windows end to end: opened by the main window for a simulated device on
// a pseudo-terminal, showing its values, writing parameters on it, saving and loading its
// configuration file, letting it go when closed, and closing with one box on a device
// error. The commands and a pulled adapter have test programs of their own.

#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QQuickWidget>
#include <QTemporaryDir>

#include "buswindowfixture.h"
#include "tavobustablemodel.h"

using namespace BusFixture;

// Every case shares the one BusWindows fixture. It is set up once before the first case and its
// device is stopped after the last, with beginTest and endTest around each case and each data row.
class TestTavoBusConfig : public QObject
{
    Q_OBJECT

private slots:
    // A failed setUp here stops QtTest from running any case, so no case starts without its device
    // and main window.
    void initTestCase() { QVERIFY(m_f.setUp()); }
    void cleanupTestCase() { QVERIFY(m_f.stopDevice()); }
    // Runs before every test function and before each of its data rows, so each row starts from
    // the fixture's per-test state.
    void init() { m_f.beginTest(); }
    void cleanup() { m_f.endTest(); }

    void opensAndShowsTheDevicesValues();
    void shownValuesAreTheDevicesOnceRead_data();
    void shownValuesAreTheDevicesOnceRead();
    void writesReachTheDevice();
    void configurationFileRoundTrip();
    void failingDefinitionOpensNothing();
    void closingReleasesTheDevice_data();
    void closingReleasesTheDevice();
    void drawingFailureClosesTheWindow();
    void deviceErrorClosesTheWindow_data();
    void deviceErrorClosesTheWindow();
    void parameterTableEditsReachTheDevice();
    void parameterTableFailingDefinitionOpensNothing();

private:
    // Every case reaches the main window, the simulated bus, the recorded boxes and the modal
    // answerer through this object.
    BusWindows m_f;
};

void TestTavoBusConfig::opensAndShowsTheDevicesValues()
{
    // openConfig returns null when no configuration window came up; the QPointer also turns null
    // if the window deletes itself later in the case.
    QPointer<WidgetTavoBusConfig> config = m_f.openConfig();
    QVERIFY(config);
    QCOMPARE(config->windowTitle(), QStringLiteral("Tuner :: TAVO Bus"));
    QVERIFY(config->isWindow());
    QCOMPARE(config->windowModality(), Qt::ApplicationModal);
    QCOMPARE(config->pageStack(), QVector<int>{1});
    // One view item per definition item, in order.
    const QJSValue items = config->rootObject()->property("componentArray").value<QJSValue>().property("ID1");
    QCOMPARE(items.property("length").toInt(), 9);
    QCOMPARE(m_f.item(0)->property("pText").toString(), QStringLiteral("Mode"));

    // Values are read only after loading reaches 100 percent; the last argument of each TRY macro
    // is its timeout in milliseconds.
    TRY_WINDOW_COMPARE(m_f, config, percentLoaded(config), 100, 20000);
    TRY_WINDOW_COMPARE(m_f, config, m_f.item(1)->property("pValue").toInt(), 5, 30000);
    TRY_WINDOW_COMPARE(m_f, config, m_f.item(2)->property("pValue").toInt(), -1200, 30000);
    TRY_WINDOW_COMPARE(m_f, config, m_f.item(3)->property("pFloatValue").toDouble(), 1.5, 30000);
    TRY_WINDOW_COMPARE(m_f, config, m_f.item(4)->property("pValue").toInt(), 5, 30000);
    TRY_WINDOW_COMPARE(m_f, config, m_f.item(8)->property("value").toString(), QStringLiteral("OK"), 30000);
    // Nothing was written back while the values arrived.
    QCOMPARE(m_f.bus->sim.parameterBytes(257, 2), le(uint16_t(-1200), 2));
    QCOMPARE(m_f.bus->sim.requests('T'), 0);
    QVERIFY(m_f.boxes().isEmpty());
}

// Three ways to reach the shown window: the first one opened, one opened after another was closed,
// and one whose page 1 is shown again after a visit to page 2.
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
    // Path 1 closes the first window and flushes its deletion, so the second window starts against
    // a device the first one has let go.
    if (path == 1) {
        QPointer<WidgetTavoBusConfig> first = m_f.openConfig();
        QVERIFY(first);
        TRY_WINDOW_COMPARE(m_f, first, percentLoaded(first), 100, 20000);
        first->close();
        // Delivers the pending deferred deletions, so the closed window is destroyed before the
        // next openConfig.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QPointer<WidgetTavoBusConfig> config = m_f.openConfig();
    QVERIFY(config);
    TRY_WINDOW_COMPARE(m_f, config, percentLoaded(config), 100, 20000);
    if (path == 2) {
        config->goToPage(2, QString(), -1, 0);
        TRY_WINDOW_COMPARE(m_f, config, config->rootObject()->property("currentPage").toInt(), 2, 30000);
        config->goBackPage();
        TRY_WINDOW_COMPARE(m_f, config, config->rootObject()->property("currentPage").toInt(), 1, 30000);
        // Coming back to page 1 may start a new load, so the comparison waits for 100 percent
        // again.
        TRY_WINDOW_COMPARE(m_f, config, percentLoaded(config), 100, 20000);
    }
    TRY_WINDOW_COMPARE(m_f, config, shownValues(config), shownMemory(), 15000);
    // And stays so while the worker refreshes.
    const int before = m_f.reads();
    // More than two new reads mean several refresh cycles have passed before the second
    // comparison, which has no retry.
    TRY_WINDOW_VERIFY(m_f, config, m_f.reads() > before + 2, 15000);
    QCOMPARE(shownValues(config), shownMemory());
}

void TestTavoBusConfig::writesReachTheDevice()
{
    QPointer<WidgetTavoBusConfig> config = m_f.openConfig();
    QVERIFY(config);
    TRY_WINDOW_COMPARE(m_f, config, percentLoaded(config), 100, 20000);

    // Parameter 2 lives at address 257 with two bytes; the simulator's bytes are read back
    // little-endian.
    config->writeParam(2, 1234);
    TRY_WINDOW_COMPARE(m_f, config, m_f.bus->sim.parameterBytes(257, 2), le(1234, 2), 15000);
    // A float parameter gets the float, not integer bits.
    config->writeFloatParam(3, 2.25);
    TRY_WINDOW_COMPARE(m_f, config, m_f.bus->sim.parameterBytes(259, 4), le(floatBits(2.25f), 4), 15000);
    config->writeParam(3, 7);
    // An integer write to the float parameter is converted: 7 is stored as the bits of 7.0f, not
    // as 7.
    TRY_WINDOW_COMPARE(m_f, config, m_f.bus->sim.parameterBytes(259, 4), le(floatBits(7.0f), 4), 15000);
    // Bit 3 of 0x05.
    config->writeBit(4, 3, true);
    // The device held 0x05 at address 263; setting bit 3 gives 0x05 | 0x08 = 0x0D.
    TRY_WINDOW_COMPARE(m_f, config, m_f.bus->sim.parameterBytes(263, 1), le(0x0D, 1), 15000);
    // A value wider than the parameter is refused, not cut: 300 in one byte.
    QVERIFY(m_f.letWorkerRun());
    VERIFY_WINDOW_OPEN(m_f, config);
    const int writes = m_f.bus->sim.requests('T');
    // Parameter 1 has one byte at address 256: 300 exceeds 255, and bit 9 lies outside its eight
    // bits, so neither may produce a request.
    config->writeParam(1, 300);
    config->writeBit(1, 9, true);
    // A second run gives any queued write its chance to go out before the count is compared.
    QVERIFY(m_f.letWorkerRun());
    QCOMPARE(m_f.bus->sim.requests('T'), writes);
    QCOMPARE(m_f.bus->sim.parameterBytes(256, 1), le(5, 1));
    // The view shows what the device holds now.
    TRY_WINDOW_COMPARE(m_f, config, m_f.item(2)->property("pValue").toInt(), 1234, 30000);
}

void TestTavoBusConfig::configurationFileRoundTrip()
{
    QPointer<WidgetTavoBusConfig> config = m_f.openConfig();
    QVERIFY(config);
    TRY_WINDOW_COMPARE(m_f, config, percentLoaded(config), 100, 20000);
    // Exporting only after the float value has arrived makes the file hold values read from the
    // device.
    TRY_WINDOW_COMPARE(m_f, config, m_f.item(3)->property("pFloatValue").toDouble(), 1.5, 30000);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tuner.jsn"));
    // The answerer gives this path to the next file dialog instead of waiting for a user.
    m_f.answerer->setNextFile(path);
    config->exportData();
    VERIFY_WINDOW_OPEN(m_f, config);
    // The export remembers the folder of the chosen file.
    QCOMPARE(Config::getInstance()->exportDir, dir.path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(root.value("Type").toString(), QStringLiteral("DevConfig"));
    QCOMPARE(root.value("Name").toString(), QStringLiteral("Tuner page"));
    // "Data" is an array of [address, value] pairs, collected here by address; -1200 is stored as
    // a signed number.
    QMap<int, int> pairs;
    for (const QJsonValue& pair : root.value("Data").toArray())
        pairs.insert(pair.toArray().at(0).toInt(), pair.toArray().at(1).toInt());
    QCOMPARE(pairs.value(257), -1200);
    QCOMPARE(pairs.value(256), 5);

    // The device changes; loading the file sets the saved values again.
    config->writeParam(2, 77);
    config->writeParam(1, 10);
    TRY_WINDOW_COMPARE(m_f, config, m_f.bus->sim.parameterBytes(257, 2), le(77, 2), 15000);
    TRY_WINDOW_COMPARE(m_f, config, m_f.bus->sim.parameterBytes(256, 1), le(10, 1), 15000);
    m_f.answerer->setNextFile(path);
    config->importData();
    TRY_WINDOW_COMPARE(m_f, config, m_f.bus->sim.parameterBytes(257, 2), le(uint16_t(-1200), 2), 15000);
    TRY_WINDOW_COMPARE(m_f, config, m_f.bus->sim.parameterBytes(256, 1), le(5, 1), 15000);
    // The float at 259 was never changed, so it still holds the bits of 1.5f after the import.
    QCOMPARE(m_f.bus->sim.parameterBytes(259, 4), le(floatBits(1.5f), 4));
    // A read of the device that was under way when the file was loaded may show the old
    // value for one refresh.
    TRY_WINDOW_COMPARE(m_f, config, m_f.item(2)->property("pValue").toInt(), -1200, 15000);
    // Only the two file dialogs were recorded, with no error box; on failure QVERIFY2 prints the
    // recorded titles.
    QVERIFY2(m_f.boxTitles() == QStringList({"Open TAVO Bus for export", "Open TAVO Bus exported data"}),
             qPrintable(m_f.boxTitles().join(", ")));

    // A file for another device is refused and nothing is written.
    QFile other(dir.filePath(QStringLiteral("other.jsn")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    // "HW" 999 names hardware other than the opened device, so the import must refuse the whole
    // file.
    QVERIFY(other.write(R"({"Type":"DevConfig","HW":[999],"Protocol":[1],"Name":"x","Data":[[257,1]]})") > 0);
    other.close();
    const int writes = m_f.bus->sim.requests('T');
    m_f.answerer->setNextFile(other.fileName());
    config->importData();
    // Four records: the two earlier file dialogs, this import's dialog at index 2 and the error
    // box at index 3.
    TRY_WINDOW_COMPARE(m_f, config, m_f.boxes().size(), 4, 30000);
    QCOMPARE(m_f.boxes()[3].title, QStringLiteral("Error"));
    QCOMPARE(m_f.boxes()[3].text,
             QStringLiteral("<b>Unable to import device<br> configuration from a file:</b><ul><li>%1</li></ul>")
                 .arg(other.fileName()));
    // The write count is unchanged: not even the file's pair for address 257 was sent.
    QCOMPARE(m_f.bus->sim.requests('T'), writes);
}

// No definition file exists for the name "Nodef", so the error box is already recorded when
// activateDevice returns.
void TestTavoBusConfig::failingDefinitionOpensNothing()
{
    Device unknown = m_f.bus->device;
    strcpy(unknown.name, "Nodef");
    m_f.window->activateDevice(unknown, 0);
    QCOMPARE(m_f.boxes().size(), 1);
    QCOMPARE(m_f.boxes()[0].title, QStringLiteral("Error"));
    QCOMPARE(m_f.boxes()[0].text, QStringLiteral("Error loading device configuration file: Nodef"));
    // A window created for the failed device and scheduled for deletion must be gone before the
    // check that no configuration window is left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!topLevel<WidgetTavoBusConfig>());
    // The device stays usable.
    QVERIFY(m_f.openConfig());
}

// Both a close and a direct delete must release the device.
void TestTavoBusConfig::closingReleasesTheDevice_data()
{
    QTest::addColumn<bool>("deleteDirectly");
    QTest::newRow("closed") << false;
    QTest::newRow("deleted") << true;
}

void TestTavoBusConfig::closingReleasesTheDevice()
{
    QFETCH(bool, deleteDirectly);
    QPointer<WidgetTavoBusConfig> config = m_f.openConfig();
    QVERIFY(config);
    TRY_WINDOW_COMPARE(m_f, config, percentLoaded(config), 100, 20000);
    // The refreshed item keeps the worker reading.
    const int before = m_f.reads();
    // The reads must first be seen growing, so deviceLetGo can show that they stop after the
    // window is gone.
    TRY_WINDOW_VERIFY(m_f, config, m_f.reads() > before + 2, 30000);

    if (deleteDirectly)
        delete config.data();
    else
        QVERIFY(config->close());
    // A closed window is destroyed only through its deferred deletion, delivered here; after a
    // direct delete there is nothing left to deliver.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!topLevel<WidgetTavoBusConfig>());
    QVERIFY(m_f.deviceLetGo());
}

// Qt Quick reports a view that gets no drawing context, and ends the program when nobody
// hears it; the window closes alone, with one box, and lets the device go.
void TestTavoBusConfig::drawingFailureClosesTheWindow()
{
    QPointer<WidgetTavoBusConfig> config = m_f.openConfig();
    QVERIFY(config);
    TRY_WINDOW_COMPARE(m_f, config, percentLoaded(config), 100, 20000);
    auto* view = config->findChild<QQuickWidget*>();
    QVERIFY(view);
    // The box goes over the main window: the window that cannot draw is no place for it.
    QPointer<QWidget> boxParent;
    // Only records of kind "box" set boxParent. The handler returns false for every modal it sees.
    m_f.answerer->setHandler([&boxParent](QWidget* modal, const ModalRecord& record) {
        if (record.kind == QLatin1String("box"))
            boxParent = modal->parentWidget();
        return false;
    });
    // Every attempt to draw reports it.
    emit view->sceneGraphError(QQuickWindow::ContextNotAvailable, QStringLiteral("Failed to create OpenGL context"));
    emit view->sceneGraphError(QQuickWindow::ContextNotAvailable, QStringLiteral("Failed to create OpenGL context"));
    // The QPointer turns null once the window has deleted itself, without any call from the test.
    QTRY_VERIFY_WITH_TIMEOUT(!config, 20000);
    QCOMPARE(m_f.boxTitles(), QStringList{"Error"});
    QCOMPARE(m_f.boxes()[0].text,
             QStringLiteral("The device window cannot be shown: the system gives it no OpenGL drawing."));
    QCOMPARE(boxParent.data(), static_cast<QWidget*>(m_f.window));
    // The handler holds a reference to the local boxParent, so it is removed before the function
    // returns.
    m_f.answerer->setHandler(nullptr);
    QVERIFY(m_f.deviceLetGo());
    // The device stays usable.
    QVERIFY(m_f.openConfig());
}

// The row picks activateDevice's second argument: 0 opens the configuration window, 1 opens the
// parameter table.
void TestTavoBusConfig::deviceErrorClosesTheWindow_data()
{
    QTest::addColumn<bool>("table");
    QTest::newRow("configuration") << false;
    QTest::newRow("parameter table") << true;
}

void TestTavoBusConfig::deviceErrorClosesTheWindow()
{
    QFETCH(bool, table);
    m_f.window->activateDevice(m_f.bus->device, table ? 1 : 0);
    // topLevel finds the top-level widget of the given type, or null when there is none.
    QPointer<QWidget> window = table ? static_cast<QWidget*>(topLevel<WidgetTavoBusParams>())
                                     : static_cast<QWidget*>(topLevel<WidgetTavoBusConfig>());
    QVERIFY(window && window->isVisible());
    if (table) {
        // Files can be saved and loaded only while everything is read.
        auto* params = static_cast<WidgetTavoBusParams*>(window.data());
        // The first push button found in the table window is taken as its import button.
        QPushButton* import = params->findChildren<QPushButton*>().first();
        TRY_WINDOW_VERIFY(m_f, window, import->isEnabled(), 20000);
        // A percentage under 100 must disable the button, and 100 must enable it again.
        emit serialWorker()->percentageChanged(40);
        TRY_WINDOW_VERIFY(m_f, window, !import->isEnabled(), 30000);
        emit serialWorker()->percentageChanged(100);
        TRY_WINDOW_VERIFY(m_f, window, import->isEnabled(), 30000);
    }
    // Two errors in a row give one box.
    emit serialWorker()->TavoBusError(QStringLiteral("Device disconnected"));
    emit serialWorker()->TavoBusError(QStringLiteral("Device disconnected"));
    // The QPointer turns null when the window has deleted itself after the error.
    QTRY_VERIFY(!window);
    QCOMPARE(m_f.boxTitles(), QStringList{"Device error"});
    QCOMPARE(m_f.boxes()[0].text, QStringLiteral("Device disconnected"));
}

// The option is set before the table opens.
void TestTavoBusConfig::parameterTableEditsReachTheDevice()
{
    Config::getInstance()->checkDev = true;
    m_f.window->activateDevice(m_f.bus->device, 1);
    QPointer<WidgetTavoBusParams> table = topLevel<WidgetTavoBusParams>();
    QVERIFY(table && table->isVisible());
    QCOMPARE(table->windowTitle(), QStringLiteral("TAVO Bus Device Properties: Tuner"));
    TavoBusTableModel* model = table->model();
    // Seven rows; row 1 is parameter 2 at address 257 and row 2 the float at 259.
    QCOMPARE(model->rowCount(), 7);
    QPushButton* exportButton = nullptr;
    // The export button is found by its text, since the table window has several buttons.
    for (QPushButton* b : table->findChildren<QPushButton*>()) {
        if (b->text() == QLatin1String("Export settings to file..."))
            exportButton = b;
    }
    QVERIFY(exportButton);
    // The button turns enabled only once everything is read, so the values below come from the
    // device.
    TRY_WINDOW_VERIFY(m_f, table, exportButton->isEnabled(), 20000);
    TRY_WINDOW_COMPARE(m_f, table, model->index(1, TavoBusTableModel::ValueColumn).data().toString(),
                       QStringLiteral("-1200"), 30000);
    // A float cell shows three decimals, and its properties column reads "RWF".
    QCOMPARE(model->index(2, TavoBusTableModel::ValueColumn).data().toString(), QStringLiteral("1.500"));
    QCOMPARE(model->index(2, TavoBusTableModel::PropertiesColumn).data().toString(), QStringLiteral("RWF"));
    QCOMPARE(model->index(4, TavoBusTableModel::DescriptionColumn).data().toString(), QStringLiteral("---"));
    // The address is shown padded in decimal, then a tab and the same address in hex.
    QCOMPARE(model->index(1, TavoBusTableModel::AddressColumn).data().toString(), QStringLiteral(" 257\t[0x0101]"));
    QVERIFY(model->flags(model->index(1, TavoBusTableModel::ValueColumn)) & Qt::ItemIsEditable);
    // Row 4 is shown but cannot be edited, unlike row 1.
    QVERIFY(!(model->flags(model->index(4, TavoBusTableModel::ValueColumn)) & Qt::ItemIsEditable));

    // An edit goes over the wire; a float cell as a float.
    QVERIFY(model->setData(model->index(1, TavoBusTableModel::ValueColumn), QStringLiteral("777")));
    TRY_WINDOW_COMPARE(m_f, table, m_f.bus->sim.parameterBytes(257, 2), le(777, 2), 15000);
    QVERIFY(model->setData(model->index(2, TavoBusTableModel::ValueColumn), QStringLiteral("2.5")));
    TRY_WINDOW_COMPARE(m_f, table, m_f.bus->sim.parameterBytes(259, 4), le(floatBits(2.5f), 4), 15000);
    // The logged 'T' request bodies must contain the little-endian bits of 2.5f, so the float went
    // over the wire as a float.
    bool wirePayload = false;
    for (const SimFrames::HostRequest& r : m_f.bus->sim.requestLog('T'))
        wirePayload = wirePayload || r.body.contains(le(floatBits(2.5f), 4));
    QVERIFY(wirePayload);
    // Too wide for one byte: refused with a box, nothing written.
    const int writes = m_f.bus->sim.requests('T');
    // setData still returns true for the refused value; the refusal shows as one box and no
    // request.
    QVERIFY(model->setData(model->index(3, TavoBusTableModel::ValueColumn), QStringLiteral("300")));
    QCOMPARE(m_f.boxes().size(), 1);
    QCOMPARE(m_f.bus->sim.requests('T'), writes);
    // The earlier edits stay visible after the refusal.
    TRY_WINDOW_COMPARE(m_f, table, model->index(1, TavoBusTableModel::ValueColumn).data().toString(),
                       QStringLiteral("777"), 30000);
    TRY_WINDOW_COMPARE(m_f, table, model->index(2, TavoBusTableModel::ValueColumn).data().toString(),
                       QStringLiteral("2.500"), 30000);
}

// The table path fails the same way as the configuration window when there is no definition.
void TestTavoBusConfig::parameterTableFailingDefinitionOpensNothing()
{
    Device unknown = m_f.bus->device;
    strcpy(unknown.name, "Nodef");
    m_f.window->activateDevice(unknown, 1);
    QCOMPARE(m_f.boxTitles(), QStringList{"Error"});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!topLevel<WidgetTavoBusParams>());
}

// Generates main(), which creates the application object and runs each private slot as a test.
QTEST_MAIN(TestTavoBusConfig)
#include "tst_tavobusconfig.moc"
