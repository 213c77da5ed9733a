// The sensor list window: its tree model, unit choice, the drag formats, the context
// menu and its wiring to the window bus.

#include <QtTest>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDrag>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>

#include "database.h"
#include "sensors.h"
#include "sensormimedata.h"
#include "sensorsmodel.h"
#include "unitselectordelegate.h"
#include "viewsfixture.h"
#include "widgetlogsensors.h"

using namespace ViewsFixture;

namespace {

// Two sensors that most tests share. The first is 0x00010001 "Vario", with a named Altitude
// holding two samples, a parameter 3 with no label or unit holding one sample, and Empty with no
// samples. The second is sensor 1 with no name, holding Lat in degrees; the last makeVar argument
// there, 9, is the type that dragFormats ties to the GPS drag format.
QVector<TelemetrySensor> standardLog()
{
    return {
        makeSensor(0x00010001u, QStringLiteral("Vario"),
                   {makeVar(1, QStringLiteral("Altitude"), QStringLiteral("m"), {{0, 10}, {100, 12}}),
                    makeVar(3, QString(), QString(), {{0, 1}}),
                    makeVar(4, QStringLiteral("Empty"), QStringLiteral("m/s"), {})}),
        makeSensor(1u, QString(), {makeVar(2, QStringLiteral("Lat"), QString(QChar(0xB0)), {{0, 5000}}, 0, 9)}),
    };
}

// Builds the index of a parameter row as the child at paramRow and column under the sensor's
// column-0 index, because parameters hang only under column 0.
QModelIndex paramIndex(const SensorsModel* model, int sensorRow, int paramRow, int column)
{
    return model->index(paramRow, column, model->index(sensorRow, 0));
}

} // namespace

class TestSensorList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void rowTexts_data();
    void rowTexts();
    void onlyNamedUnitsAreEditable();
    void parameterRowsBelongToTheirSensor();
    void modelIsConsistent();
    void unitChoice_data();
    void unitChoice();
    void unitEditorAppliesAtOnce();
    void noEditorWithoutConversions();
    void dragFormats_data();
    void dragFormats();
    void malformedDragDataIsRejected_data();
    void malformedDragDataIsRejected();
    void dragFromTheList();
    void doubleClickAddsParameter();
    void contextMenuReachesTheBus();
    void loggedValuesRedrawInfoColumn();
    void layoutHasNoKeys();

private:
    // Replaced in every init, so no signal connections or log state carry over from one test into
    // the next.
    Bus* m_bus = nullptr;
};

void TestSensorList::initTestCase()
{
    // The database is opened once for all tests; unitChoice stores and reads sensor rows in it.
    openDatabase();
    QVERIFY(Config::isDatabaseReady());
}

void TestSensorList::init()
{
    // The previous bus is deleted before a new one is made; on the first run m_bus is still null,
    // so the delete does nothing.
    delete m_bus;
    m_bus = new Bus;
    // Clears the stored sensor rows, so each unitChoice case starts with only the row it adds.
    Config::db()->deleteSensors();
}

// The rows cover the three columns of both sensor rows and parameter rows of standardLog.
void TestSensorList::rowTexts_data()
{
    QTest::addColumn<int>("sensorRow");
    QTest::addColumn<int>("paramRow"); // -1: the sensor row
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("text");

    QTest::newRow("sensor name") << 0 << -1 << 0 << QVariant(QStringLiteral("Vario"));
    // The id 0x00010001 shows its upper and lower 16 bits, each padded to five digits.
    QTest::newRow("sensor id in both halves") << 0 << -1 << 2 << QVariant(QStringLiteral("ID: [00001:00001]"));
    QTest::newRow("unnamed sensor") << 1 << -1 << 0 << QVariant(QStringLiteral("Unnamed sensor"));
    // Sensor id 1 gets no info text, so the expected QVariant is invalid.
    QTest::newRow("small id not shown") << 1 << -1 << 2 << QVariant();
    // A parameter label is shown as a leading space, the parameter number, a dot, then the label.
    QTest::newRow("parameter") << 0 << 0 << 0 << QVariant(QStringLiteral(" 1. Altitude"));
    QTest::newRow("parameter unit") << 0 << 0 << 1 << QVariant(QStringLiteral("[m]"));
    // The info column counts samples: Altitude has two.
    QTest::newRow("parameter count") << 0 << 0 << 2 << QVariant(QStringLiteral("(2 items)"));
    // Without a label, the text falls back to "Param" after the number.
    QTest::newRow("nameless parameter") << 0 << 1 << 0 << QVariant(QStringLiteral(" 3. Param"));
    QTest::newRow("nameless parameter unit") << 0 << 1 << 1 << QVariant();
    QTest::newRow("nameless parameter count") << 0 << 1 << 2 << QVariant();
    QTest::newRow("parameter without samples") << 0 << 2 << 2 << QVariant(QStringLiteral("(0 items)"));
}

void TestSensorList::rowTexts()
{
    QFETCH(int, sensorRow);
    QFETCH(int, paramRow);
    QFETCH(int, column);
    QFETCH(QVariant, text);

    // The sensors go on the bus before the list is attached, so the model is already filled when
    // attach returns.
    m_bus->setSensors(standardLog());
    WidgetLogSensors list;
    m_bus->attach(&list);
    const SensorsModel* model = list.sensorsModel();
    const QModelIndex index = paramRow < 0 ? model->index(sensorRow, column)
                                           : paramIndex(model, sensorRow, paramRow, column);
    QVERIFY(index.isValid());
    QCOMPARE(model->data(index, Qt::DisplayRole), text);
    // Every info cell gets the same fixed grey foreground; parameter rows also get an italic font
    // and an icon.
    if (column == SensorsModel::ColumnInfo) {
        QCOMPARE(model->data(index, Qt::ForegroundRole).value<QBrush>().color(), QColor(85, 85, 85));
        if (paramRow >= 0) {
            QVERIFY(model->data(index, Qt::FontRole).value<QFont>().italic());
            QVERIFY(model->data(index, Qt::DecorationRole).canConvert<QIcon>());
        }
    }
}

void TestSensorList::onlyNamedUnitsAreEditable()
{
    m_bus->setSensors(standardLog());
    WidgetLogSensors list;
    m_bus->attach(&list);
    const SensorsModel* model = list.sensorsModel();
    // Only column 1 of a parameter that has a unit is editable, and its edit value is the bare
    // unit without brackets. A unitless parameter, a label column and a sensor row's unit column
    // are not editable.
    QVERIFY(model->flags(paramIndex(model, 0, 0, 1)) & Qt::ItemIsEditable);
    QCOMPARE(model->data(paramIndex(model, 0, 0, 1), Qt::EditRole).toString(), QStringLiteral("m"));
    QVERIFY(!(model->flags(paramIndex(model, 0, 1, 1)) & Qt::ItemIsEditable)); // no unit
    QVERIFY(!(model->flags(paramIndex(model, 0, 0, 0)) & Qt::ItemIsEditable));
    QVERIFY(!(model->flags(model->index(0, 1)) & Qt::ItemIsEditable));
}

void TestSensorList::parameterRowsBelongToTheirSensor()
{
    // Two sensors of one log share an id: every parameter row still belongs to the sensor
    // that holds it, so that selection, the view and the unit choice address the right one.
    m_bus->setSensors({
        makeSensor(0x0042A401u, QStringLiteral("First"), {makeVar(1, QStringLiteral("A"), "m", {{0, 1}})}),
        makeSensor(0x0042A401u, QStringLiteral("Second"),
                   {makeVar(1, QStringLiteral("B"), "m", {{0, 2}}), makeVar(2, QStringLiteral("C"), "m", {{0, 3}})}),
    });
    // Both sensors carry 0x0042A401, so a lookup by id alone could not tell them apart.
    WidgetLogSensors list;
    m_bus->attach(&list);
    const SensorsModel* model = list.sensorsModel();
    QCOMPARE(model->rowCount(), 2);
    for (int sensorRow = 0; sensorRow < 2; ++sensorRow) {
        const QModelIndex sensor = model->index(sensorRow, 0);
        for (int row = 0; row < model->rowCount(sensor); ++row) {
            // All three columns are checked, because a child index in any column must report the
            // same parent and the same owner.
            for (int column = 0; column < 3; ++column) {
                const QModelIndex child = model->index(row, column, sensor);
                QCOMPARE(model->parent(child), sensor);
                // The owner of the variable behind the child must be the sensor behind the parent
                // row, not merely the first sensor with that id.
                QCOMPARE(model->owner(model->varAt(child)), model->sensorAt(sensor));
            }
        }
    }
    // The second parameter of the second sensor must show C, not a parameter taken from First.
    QCOMPARE(model->data(model->index(1, 0, model->index(1, 0))).toString(), QStringLiteral(" 2. C"));
    // Top-level sensor rows have no parent.
    QVERIFY(!model->parent(model->index(0, 0)).isValid());
}

void TestSensorList::modelIsConsistent()
{
    SensorsModel model;
    // The tester checks every index and signal the model produces during the resets below, and
    // reports any breach as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QVector<TelemetrySensor> log = standardLog();
    model.sensorsChanged(&log);
    // Going from a log to nullptr and back exercises both the emptying reset and the refilling
    // reset.
    model.sensorsChanged(nullptr);
    QCOMPARE(model.rowCount(), 0);
    model.sensorsChanged(&log);
    QCOMPARE(model.rowCount(), 2);
}

// Each row gives: whether a database row exists, its stored conversion, the unit shown before the
// choice, the unit chosen, whether changeUnitRequest fires, what setData returns, and the
// conversion stored afterwards.
void TestSensorList::unitChoice_data()
{
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<QString>("storedConversion");
    QTest::addColumn<QString>("displayed"); // unit set before the choice
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("announced");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("storedAfter");

    QTest::newRow("new unit stored") << true << QString() << "m" << "km" << true << true << "km";
    // Choosing the unit already shown emits nothing, returns false and leaves the stored ft.
    // untouched.
    QTest::newRow("same unit: nothing") << true << "ft." << "m" << "m" << false << false << "ft.";
    // Without a database row the request still goes out, but setData returns false and no row gets
    // created.
    QTest::newRow("no row: announced, nothing stored") << false << QString() << "m" << "km" << true << false << QString();
    // Choosing the conversion that is already stored, while km is shown, emits the request and
    // empties the stored conversion.
    QTest::newRow("stored unit chosen again clears it") << true << "ft." << "km" << "ft." << true << true << QString();
}

void TestSensorList::unitChoice()
{
    QFETCH(bool, hasRow);
    QFETCH(QString, storedConversion);
    QFETCH(QString, displayed);
    QFETCH(QString, chosen);
    QFETCH(bool, announced);
    QFETCH(bool, result);
    QFETCH(QString, storedAfter);

    const quint32 id = 0x0005A401u;
    if (hasRow) {
        // The stored row for parameter 1 of the sensor, carrying this case's conversion.
        SensorData row;
        row.id = id;
        row.param = 1;
        row.label = QStringLiteral("Altitude");
        row.unit = QStringLiteral("m");
        row.unitConversion = storedConversion;
        QVERIFY(Config::db()->addSensorData(row));
    }
    m_bus->setSensors({makeSensor(id, "Vario", {makeVar(1, "Altitude", "m", {{0, 1}})})});
    // The displayed unit is set on the telemetry model before the list is attached, so the unit
    // cell starts from it.
    m_bus->data.setUnit({id, 1}, displayed);

    WidgetLogSensors list;
    m_bus->attach(&list);
    // The spy is created after attach, so only the setData call below is counted.
    QSignalSpy requests(&m_bus->manager, &WidgetManager::changeUnitRequest);
    SensorsModel* model = list.sensorsModel();
    QCOMPARE(model->setData(paramIndex(model, 0, 0, 1), chosen, Qt::EditRole), result);

    QCOMPARE(requests.count(), announced ? 1 : 0);
    if (announced) {
        QCOMPARE(requests.at(0).at(0).value<TelemetrySimplePair>(), (TelemetrySimplePair{id, 1}));
        QCOMPARE(requests.at(0).at(1).toString(), chosen);
        // The unit change came back through the telemetry model as a sensor update.
        QCOMPARE(model->data(paramIndex(model, 0, 0, 1)).toString(), QStringLiteral("[%1]").arg(chosen));
    }
    SensorData row;
    // getSensorDataById returns whether the row exists; it must exist exactly when the case added
    // one.
    QCOMPARE(Config::db()->getSensorDataById(id, 1, row), hasRow);
    if (hasRow) {
        QCOMPARE(row.unitConversion, storedAfter);
        // The row's updated flag follows the result of setData.
        QCOMPARE(row.updated, result);
    }
}

void TestSensorList::unitEditorAppliesAtOnce()
{
    m_bus->setSensors(standardLog());
    WidgetLogSensors list;
    m_bus->attach(&list);
    // The list is shown because the editor is a real widget inside the view.
    list.resize(400, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy requests(&m_bus->manager, &WidgetManager::changeUnitRequest);

    // Selecting the unit cell opens the editor at once.
    const QModelIndex unit = paramIndex(list.sensorsModel(), 0, 0, 1);
    list.setCurrentIndex(unit);
    // The combo is looked up first as the index widget, then as any QComboBox child of the list,
    // which is where the delegate's editor sits.
    auto* combo = list.indexWidget(unit) ? qobject_cast<QComboBox*>(list.indexWidget(unit))
                                         : list.findChild<QComboBox*>();
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QStringLiteral("m"));
    // The combo offers exactly the conversions that GetConvertList gives for m.
    QCOMPARE(combo->count(), GetConvertList(QStringLiteral("m")).size());
    // Opening the editor emits nothing by itself.
    QCOMPARE(requests.count(), 0);

    // Changing the index alone, without committing or closing the editor, already sends the
    // request.
    combo->setCurrentIndex(combo->findText(QStringLiteral("ft.")));
    QCOMPARE(requests.count(), 1);
    QCOMPARE(requests.at(0).at(1).toString(), QStringLiteral("ft."));
    // The update resets the list; the editor goes away safely.
    QTRY_COMPARE(list.sensorsModel()->data(paramIndex(list.sensorsModel(), 0, 0, 1)).toString(),
                 QStringLiteral("[ft.]"));
}

void TestSensorList::noEditorWithoutConversions()
{
    // The unit here is percent, which the test expects to have no conversions.
    m_bus->setSensors({makeSensor(7, "S", {makeVar(1, "Battery", "%", {{0, 1}})})});
    WidgetLogSensors list;
    m_bus->attach(&list);
    UnitSelectorDelegate delegate;
    QWidget parent;
    const SensorsModel* model = list.sensorsModel();
    // There is no editor for that parameter's unit cell, and none for the unit column of a sensor
    // row either.
    QVERIFY(!delegate.createEditor(&parent, QStyleOptionViewItem(), paramIndex(model, 0, 0, 1)));
    QVERIFY(!delegate.createEditor(&parent, QStyleOptionViewItem(), model->index(0, 1)));
}

void TestSensorList::dragFormats_data()
{
    QTest::addColumn<uint>("id");
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("json");

    // The sensor format is the id in four bytes, high byte first, then one byte for the parameter:
    // 258 is 0x00000102, followed by 03.
    QTest::newRow("sensor 258 parameter 3") << 258u << 3 << 1 << QByteArray::fromHex("0000010203")
                                            << "{\"Sensor\":258,\"Param\":3}";
    // 0xFEDCA401 with 255 gives FEDCA401 then FF, and the JSON writes the id as the unsigned
    // decimal 4275872769.
    QTest::newRow("large id") << 0xFEDCA401u << 255 << 1 << QByteArray::fromHex("FEDCA401FF")
                              << "{\"Sensor\":4275872769,\"Param\":255}";
    // Type 9 adds the GPS format, carrying the same five bytes.
    QTest::newRow("GPS latitude") << 1u << 2 << 9 << QByteArray::fromHex("0000000102")
                                  << "{\"Sensor\":1,\"Param\":2}";
}

void TestSensorList::dragFormats()
{
    QFETCH(uint, id);
    QFETCH(int, param);
    QFETCH(int, type);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, json);

    // The sixth makeVar argument sets the variable type, which decides whether the GPS format is
    // present.
    const TelemetrySensor sensor = makeSensor(id, "S", {makeVar(param, "P", "m", {{0, 1}}, 0, type)});
    const TelemetryVar* var = &sensor.getConstVariables()->at(0);
    QScopedPointer<QMimeData> data(SensorMimeData::create(var));
    QVERIFY(data);
    QCOMPARE(data->data("application/x-zevikadrelsensor"), bytes);
    // text/json and text/plain carry the same compact JSON.
    QCOMPARE(data->data("text/json"), json.toUtf8());
    QCOMPARE(data->data("text/plain"), json.toUtf8());
    QCOMPARE(data->hasFormat("application/x-zevikadrel-gps"), type == 9);
    if (type == 9)
        QCOMPARE(data->data("application/x-zevikadrel-gps"), bytes);

    TelemetrySimplePair key{0, 0};
    // Reading back the sensor format must give the same id and parameter that went in.
    QVERIFY(SensorMimeData::readSensor(data.data(), &key));
    QCOMPARE(key, (TelemetrySimplePair{id, param}));
}

void TestSensorList::malformedDragDataIsRejected_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    // These payloads are shorter and longer than the five bytes that dragFormats accepts, plus the
    // JSON text placed in the binary format.
    QTest::newRow("four bytes") << QByteArray::fromHex("00000102");
    QTest::newRow("six bytes") << QByteArray::fromHex("000001020300");
    QTest::newRow("text") << QByteArray("{\"Sensor\":258,\"Param\":3}");
}

void TestSensorList::malformedDragDataIsRejected()
{
    QFETCH(QByteArray, bytes);
    QMimeData data;
    data.setData(SensorMimeData::sensorFormat, bytes);
    TelemetrySimplePair key{1, 1};
    // hasSensor only checks that the format is present, so it is true even for a bad payload.
    QVERIFY(SensorMimeData::hasSensor(&data));
    QVERIFY(!SensorMimeData::readSensor(&data, &key));
    // A failed read leaves the key unchanged.
    QCOMPARE(key, (TelemetrySimplePair{1, 1}));
    // Null mime data is rejected as well.
    QVERIFY(!SensorMimeData::readSensor(nullptr, &key));
}

void TestSensorList::dragFromTheList()
{
    m_bus->setSensors(standardLog());
    WidgetLogSensors list;
    m_bus->attach(&list);
    list.resize(400, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    // The drag runs its own event loop: look at it from a timer, then cancel it.
    QStringList formats;
    QByteArray bytes;
    bool dragSeen = false;
    // The timer is armed before each press, because QDrag::exec blocks in its own loop and a
    // single-shot timer is the way to inspect the drag. The cancel runs whether or not a drag was
    // found, so a running drag loop always ends.
    auto watchDrag = [&] {
        QTimer::singleShot(50, &list, [&] {
            if (QDrag* drag = list.findChild<QDrag*>()) {
                dragSeen = true;
                formats = drag->mimeData()->formats();
                bytes = drag->mimeData()->data(SensorMimeData::sensorFormat);
                // The hot spot that the list sets on the drag.
                QCOMPARE(drag->hotSpot(), QPoint(32, 0));
            }
            QDrag::cancel();
        });
    };
    auto dragFrom = [&](const QModelIndex& index) {
        const QPoint start = list.visualRect(index).center();
        QTest::mousePress(list.viewport(), Qt::LeftButton, Qt::NoModifier, start);
        // The press selects the row before any drag begins.
        QCOMPARE(list.currentIndex().row(), index.row());
        // The move event is built by hand so it carries the held left button; it goes two pixels
        // past startDragDistance, which is enough to start a drag.
        QMouseEvent move(QEvent::MouseMove, start + QPoint(QApplication::startDragDistance() + 2, 0),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &move);
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::NoModifier, start);
    };

    // From a sensor row nothing starts.
    watchDrag();
    dragFrom(list.sensorsModel()->index(0, 0));
    // Waits past the 50 ms timer, so a drag would have been seen had one started.
    QTest::qWait(100);
    QVERIFY(!dragSeen);

    watchDrag();
    dragFrom(paramIndex(list.sensorsModel(), 0, 0, 0));
    QTRY_VERIFY(dragSeen);
    QVERIFY(formats.contains("application/x-zevikadrelsensor"));
    QVERIFY(formats.contains("text/json"));
    QVERIFY(formats.contains("text/plain"));
    QVERIFY(!formats.contains("application/x-zevikadrel-gps"));
    // Sensor 0x00010001 parameter 1 as five bytes, 00010001 then 01; Altitude is not of the GPS
    // type, so there is no GPS format.
    QCOMPARE(bytes, QByteArray::fromHex("0001000101"));
}

void TestSensorList::doubleClickAddsParameter()
{
    m_bus->setSensors(standardLog());
    WidgetLogSensors list;
    m_bus->attach(&list);
    QVector<const TelemetryVar*> added;
    connect(&m_bus->manager, &WidgetManager::addSensorRequest, this,
            [&](const TelemetryVar* var) { added.append(var); });
    // A double click on a sensor row adds nothing.
    list.onDoubleClicked(list.sensorsModel()->index(0, 0));
    QCOMPARE(added.size(), 0);
    // Column 2 is used to show that any column of a parameter row adds the parameter.
    const QModelIndex param = paramIndex(list.sensorsModel(), 0, 0, 2);
    list.onDoubleClicked(param);
    QCOMPARE(added.size(), 1);
    // The emitted pointer is the model's own variable for that row.
    QCOMPARE(added.at(0), list.sensorsModel()->varAt(param));
}

void TestSensorList::contextMenuReachesTheBus()
{
    m_bus->setSensors(standardLog());
    WidgetLogSensors list;
    m_bus->attach(&list);
    // The menu has a fixed count and order of actions: export, delete, then the logging switch.
    const QList<QAction*> actions = list.contextMenu()->actions();
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("Export to KML..."));
    QCOMPARE(actions.at(1)->text(), QStringLiteral("Delete sensors"));
    QCOMPARE(actions.at(2)->text(), QStringLiteral("Realtime logging"));
    QVERIFY(actions.at(2)->isCheckable());
    // The logging switch starts unchecked.
    QVERIFY(!actions.at(2)->isChecked());

    QSignalSpy exports(&m_bus->manager, &WidgetManager::GPSExportRequested);
    QSignalSpy logging(&m_bus->manager, &WidgetManager::setLogStatusRequest);
    actions.at(0)->trigger();
    QCOMPARE(exports.count(), 1);
    // Triggering the checkable action checks it and asks the bus to start logging, passing true.
    actions.at(2)->trigger();
    QCOMPARE(logging.count(), 1);
    QCOMPARE(logging.at(0).at(0).toBool(), true);
    QVERIFY(actions.at(2)->isChecked());
    // When the bus reports logging off, the action is unchecked, so the switch follows the real
    // state.
    m_bus->manager.logStatusChanged(false);
    QVERIFY(!actions.at(2)->isChecked());

    // Deleting asks nothing: the telemetry model clears the log and the list follows.
    actions.at(1)->trigger();
    QCOMPARE(list.sensorsModel()->rowCount(), 0);
}

void TestSensorList::loggedValuesRedrawInfoColumn()
{
    m_bus->setSensors(standardLog());
    WidgetLogSensors list;
    m_bus->attach(&list);
    QSignalSpy changed(list.sensorsModel(), &QAbstractItemModel::dataChanged);
    // A null data pointer is ignored, with no signal emitted.
    list.updateLoggedValues(nullptr);
    QCOMPARE(changed.count(), 0);
    // One valueAdded produces a single dataChanged spanning the info column from the first sensor
    // row to the last, rather than one signal per parameter.
    m_bus->manager.valueAdded(m_bus->data.getConstData());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), list.sensorsModel()->index(0, 2));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), list.sensorsModel()->index(1, 2));
}

void TestSensorList::layoutHasNoKeys()
{
    WidgetLogSensors list;
    m_bus->attach(&list);
    // The saved entry holds only its type; the list writes no settings of its own.
    const QByteArray text = saveEntry(&list, "Sensors");
    QCOMPARE(QJsonDocument::fromJson(text).object(), QJsonObject({{"Type", "Sensors"}}));
    Entry entry(text);
    // Loading that entry back succeeds.
    QCOMPARE(list.load(entry.members()), ErrorCode(ERR_OK));
}

QTEST_MAIN(TestSensorList)
#include "tst_sensorlist.moc"
