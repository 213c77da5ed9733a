// The graph's curve properties dialog: live changes and their way into the layout, the
// kept manual range, Cancel, the stored display defaults, the unit row, one dialog for
// several curves, the colour chooser's life and the colours a curve may not take.

#include <QtTest>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "database.h"
#include "graphfixture.h"
#include "sensors.h"
#include "widgetgraphproperties.h"

using namespace GraphFixture;

namespace {

// Tests the graph's curve properties dialog by driving its named child controls and its colour
// chooser directly, then reading back the graph's curve records, the saved layout text and the
// sensor rows in the database. Each test builds a GraphOnLog fixture and adds curves for kVario
// parameters. It opens the dialog through showPropertiesAt or the context menu, changes controls
// and checks that every change reaches the curve at once. initTestCase opens the database once,
// and init deletes all sensor rows before each test and data row, so stored defaults never carry
// from one case to the next. The helpers find controls by object name, count pixels near a colour,
// flatten a curve record into text and build or read SensorData rows.
template <typename T>
T* control(QWidget* dialog, const char* name)
{
    return dialog->findChild<T*>(QLatin1String(name));
}

// Looks in the first QDialogButtonBox under the dialog and returns null when there is no box or
// the box has no such standard button.
QAbstractButton* button(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    return box ? box->button(which) : nullptr;
}

// Pixels of the image within 40 of the colour in each channel.
int pixelsLike(const QImage& image, const QColor& color)
{
    // Alpha is ignored and the test is a strict less-than, so for green (10, 200, 30) a pixel (49,
    // 170, 30) counts while (50, 200, 30) does not. Every pixel is read, so the cost grows with
    // width times height.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - color.red()) < 40 && qAbs(c.green() - color.green()) < 40
                && qAbs(c.blue() - color.blue()) < 40)
                ++count;
        }
    }
    return count;
}

// Every setting of a curve record, as text, so that a difference shows in the message.
QString describe(const TelemetryProperties& p)
{
    // QString::arg replaces the lowest-numbered placeholder left, so the chain fills %1 to %13 in
    // order, and the two-argument call fills %3 and %4 together. Doubles use 17 significant
    // digits, so values that differ only in their last bits still compare unequal as text.
    return QStringLiteral("%1/%2 %3 unit=%4 grid=%5 lock=%6 auto=%7 fill=%8 alpha=%9 width=%10 "
                          "min=%11 max=%12 offset=%13")
        .arg(p.sensorId)
        .arg(p.param)
        .arg(p.color.isValid() ? p.color.name() : QStringLiteral("invalid"), p.unit)
        .arg(p.yGrid)
        .arg(p.lockY)
        .arg(p.autoRange)
        .arg(p.fill)
        .arg(p.alpha)
        .arg(p.lineWidth, 0, 'g', 17)
        .arg(p.minimum, 0, 'g', 17)
        .arg(p.maximum, 0, 'g', 17)
        .arg(p.offset, 0, 'g', 17);
}

// Only id, param, label and unit are set, and the parameter is narrowed to quint8. Every other
// field keeps the default of a new SensorData.
SensorData row(quint32 id, int param, const QString& label, const QString& unit)
{
    SensorData d;
    d.id = id;
    d.param = quint8(param);
    d.label = label;
    d.unit = unit;
    return d;
}

// The lookup's success flag is ignored. Callers read it only for rows they added themselves, and
// they check the updated flag and defaults of the result.
SensorData stored(quint32 id, int param)
{
    SensorData d;
    Config::db()->getSensorDataById(id, quint8(param), d);
    return d;
}

} // namespace

// Slots ending in _data supply rows to the test function of the same name, which runs once per
// row.
class TestGraphProperties : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void liveChangesSurviveTheLayout();
    void manualRangeStaysOrdered_data();
    void manualRangeStaysOrdered();
    void cancelRestoresTheCurve_data();
    void cancelRestoresTheCurve();
    void okStoresTheDefaults_data();
    void okStoresTheDefaults();
    void unitRow();
    void anotherCurveUndoesThePreview();
    void colourChooserClosesWithTheDialog_data();
    void colourChooserClosesWithTheDialog();
    void axesStayPutWhileOpen();
    void backgroundColourIsNeverTaken_data();
    void backgroundColourIsNeverTaken();
    void dialogGoesWithTheGraph();
};

// Runs once before any test. Every other test needs Config::db(), so a database that is not ready
// stops the run here.
void TestGraphProperties::initTestCase()
{
    openDatabase();
    QVERIFY(Config::isDatabaseReady());
}

// Runs before each test function and before each data row, leaving the sensor table empty.
void TestGraphProperties::init()
{
    Config::db()->deleteSensors();
}

// Checks that every control changes the curve live, that Ok keeps the changes and unlocks the
// axes, and that a saved and reloaded layout gives back the same record.
void TestGraphProperties::liveChangesSurviveTheLayout()
{
    GraphOnLog g;
    g.add(kVario, 1);
    // Parameter 3 is the "%" Battery curve at index 1, which starts with a manual range of 0 to
    // 100.
    g.add(kVario, 3);
    // Opened as the user does: the curve's submenu in the context menu.
    {
        // The loop keeps the last action titled "Battery". The first action of that submenu opens
        // the dialog, as a user's click would.
        QScopedPointer<QMenu> menu(g.graph.createContextMenu());
        QAction* battery = nullptr;
        for (QAction* action : menu->actions())
            battery = action->text() == QStringLiteral("Battery") ? action : battery;
        QVERIFY(battery && battery->menu());
        battery->menu()->actions().at(0)->trigger();
    }
    WidgetGraphProperties* d = g.graph.propertiesDialog();
    QVERIFY(d);
    QTRY_VERIFY(d->isVisible());
    QVERIFY(d->isWindow());
    QCOMPARE(d->windowTitle(), QStringLiteral("Chart properties: Battery"));
    // While the dialog is open, the axes are locked against wheel and drag changes.
    QVERIFY(g.graph.areAxesLocked());
    // Reads the record anew each time, because every control change replaces the curve's
    // properties in the graph.
    auto curve = [&g] { return g.graph.curves().at(1); };

    const QColor green(10, 200, 30);
    d->colorDialog()->setCurrentColor(green);
    QCOMPARE(curve().color, green);
    control<QDoubleSpinBox>(d, "lineWidth")->setValue(4.5);
    QCOMPARE(curve().lineWidth, 4.5);
    // Transparency is enabled only while fill is on.
    QVERIFY(!control<QDoubleSpinBox>(d, "transparency")->isEnabled());
    control<QCheckBox>(d, "fill")->setChecked(true);
    QVERIFY(curve().fill);
    QVERIFY(control<QDoubleSpinBox>(d, "transparency")->isEnabled());
    control<QDoubleSpinBox>(d, "transparency")->setValue(50);
    // A transparency of 50 percent is expected to give an alpha of 128, about half of 255.
    QCOMPARE(int(curve().alpha), 128);
    control<QCheckBox>(d, "grid")->setChecked(true);
    QVERIFY(curve().yGrid);
    control<QCheckBox>(d, "lock")->setChecked(true);
    QVERIFY(curve().lockY);
    QVERIFY(!curve().autoRange); // a "%" parameter starts at 0 to 100
    // Raising the maximum first keeps the minimum below it at every step (0 to 80, then 20 to 80),
    // so the range ordering rule never moves either value.
    control<QDoubleSpinBox>(d, "maximum")->setValue(80);
    control<QDoubleSpinBox>(d, "minimum")->setValue(20);
    QCOMPARE(curve().minimum, 20.0);
    QCOMPARE(curve().maximum, 80.0);
    // The graph draws it at once.
    QVERIFY(pixelsLike(g.graph.renderPixmap(800, 400), green) > 200);

    // Ok closes the dialog, unlocks the axes and clears the dialog's key to {0, 0}, so later calls
    // no longer touch this curve.
    button(d, QDialogButtonBox::Ok)->click();
    QVERIFY(!d->isVisible());
    QVERIFY(!g.graph.areAxesLocked());
    QCOMPARE(d->properties().key(), (TelemetrySimplePair{0, 0})); // names no curve now
    QCOMPARE(curve().color, green);

    // Round trip: the saved text is loaded into a second graph on the same bus. describe compares
    // every field, and the rgb comparison checks the colour survived exactly.
    const QByteArray text = saveEntry(&g.graph, "Graph");
    WidgetGraph copy;
    g.bus.attach(&copy);
    Entry entry(text);
    QVERIFY(entry.members());
    QCOMPARE(copy.load(entry.members()), ErrorCode(ERR_OK));
    QCOMPARE(copy.curves().size(), 2);
    const TelemetryProperties& b = copy.curves().at(1);
    QCOMPARE(describe(b), describe(curve()));
    QCOMPARE(b.color.rgb(), green.rgb());
}

// The edited box is pushed to keep at least 0.1 from the other box, which stays put. A maximum of
// 0.05 or -20 above a minimum of 0 becomes 0.1, and a minimum of 99.95 or 500 below a maximum of
// 100 becomes 99.9. A flat curve at 50 that leaves automatic range gets 50 to 50.1.
void TestGraphProperties::manualRangeStaysOrdered_data()
{
    QTest::addColumn<int>("param");
    QTest::addColumn<QString>("control");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");

    // Battery starts at 0 to 100, Constant (always 50) with the automatic range.
    QTest::newRow("maximum lowered onto the minimum") << 3 << "maximum" << 0.05 << 0.0 << 0.1;
    QTest::newRow("maximum below the minimum") << 3 << "maximum" << -20.0 << 0.0 << 0.1;
    QTest::newRow("maximum just above") << 3 << "maximum" << 0.2 << 0.0 << 0.2;
    QTest::newRow("minimum raised onto the maximum") << 3 << "minimum" << 99.95 << 99.9 << 100.0;
    QTest::newRow("minimum above the maximum") << 3 << "minimum" << 500.0 << 99.9 << 100.0;
    QTest::newRow("automatic range off on a flat curve") << 6 << "autoRange" << 0.0 << 50.0 << 50.1;
}

// Checks the range the curve receives and what the boxes then show, for one edited box or one
// range switch per row.
void TestGraphProperties::manualRangeStaysOrdered()
{
    QFETCH(int, param);
    QFETCH(QString, control);
    QFETCH(double, value);
    QFETCH(double, minimum);
    QFETCH(double, maximum);

    GraphOnLog g(false);
    g.add(kVario, param);
    g.graph.showPropertiesAt(0);
    WidgetGraphProperties* d = g.graph.propertiesDialog();
    QVERIFY(d);
    // The qualified ::control is needed because the fetched QString named control hides the helper
    // template inside this function.
    auto* minBox = ::control<QDoubleSpinBox>(d, "minimum");
    auto* maxBox = ::control<QDoubleSpinBox>(d, "maximum");
    if (control == QLatin1String("autoRange")) {
        // With automatic range on, both range boxes are disabled. Turning it off enables them and
        // fixes a manual range.
        QVERIFY(!minBox->isEnabled() && !maxBox->isEnabled());
        ::control<QCheckBox>(d, "autoRange")->setChecked(false);
        QVERIFY(minBox->isEnabled() && maxBox->isEnabled());
    } else {
        ::control<QDoubleSpinBox>(d, qPrintable(control))->setValue(value);
    }
    const TelemetryProperties& p = g.graph.curves().at(0);
    // One is added to both sides because qFuzzyCompare fails whenever one value is exactly zero,
    // as the expected 0.0 minimum is here.
    QVERIFY2(qFuzzyCompare(p.minimum + 1, minimum + 1), qPrintable(describe(p)));
    QVERIFY2(qFuzzyCompare(p.maximum + 1, maximum + 1), qPrintable(describe(p)));
    // 0.0999 rather than 0.1 allows for rounding in max minus min, as in 50.1 - 50.
    QVERIFY(p.maximum - p.minimum > 0.0999);
    QVERIFY(!p.autoRange);
    // The boxes show what the curve got.
    QCOMPARE(minBox->value(), minimum);
    QCOMPARE(maxBox->value(), maximum);
    QCOMPARE(describe(d->properties()), describe(p));
}

// Each row dismisses the dialog without Ok in a different way. All of them must undo the preview.
void TestGraphProperties::cancelRestoresTheCurve_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("window closed") << "close";
}

// Checks that leaving without Ok restores the curve and the parameter's unit, closes the chooser,
// unlocks the axes and writes nothing to the database.
void TestGraphProperties::cancelRestoresTheCurve()
{
    QFETCH(QString, how);
    // The row with unit "m" gives the unit combo its conversions, so a unit change can be tested
    // and undone.
    QVERIFY(Config::db()->addSensorData(row(kVario, 1, "Altitude", "m")));
    GraphOnLog g;
    g.add(kVario, 1);
    // The starting record is given non-default values first, so the restore is checked against
    // something other than the defaults.
    TelemetryProperties before = g.graph.curves().at(0);
    before.yGrid = true;
    before.alpha = 33;
    before.lineWidth = 1.7;
    g.graph.updateProperties(before);

    g.graph.showPropertiesAt(0);
    WidgetGraphProperties* d = g.graph.propertiesDialog();
    QVERIFY(d);
    QTRY_VERIFY(d->isVisible());
    control<QPushButton>(d, "colorButton")->click();
    QTRY_VERIFY(d->colorDialog()->isVisible());
    // Two colours in a row. The restore must return to the colour from before the dialog opened,
    // not the one before the last pick.
    d->colorDialog()->setCurrentColor(QColor(250, 1, 2));
    d->colorDialog()->setCurrentColor(QColor(3, 4, 250));
    control<QDoubleSpinBox>(d, "lineWidth")->setValue(7);
    control<QCheckBox>(d, "fill")->setChecked(true);
    control<QDoubleSpinBox>(d, "transparency")->setValue(90);
    control<QCheckBox>(d, "grid")->setChecked(false);
    control<QCheckBox>(d, "autoRange")->setChecked(false);
    control<QDoubleSpinBox>(d, "maximum")->setValue(999);
    control<QComboBox>(d, "unit")->setCurrentText(QStringLiteral("ft."));
    // A unit change reaches the bus's variable at once, not only on Ok.
    QCOMPARE(var(g.bus, kVario, 1)->getUnit(), QStringLiteral("ft."));
    QCOMPARE(g.graph.curves().at(0).color, QColor(3, 4, 250));

    if (how == QLatin1String("cancel")) {
        button(d, QDialogButtonBox::Cancel)->click();
    } else if (how == QLatin1String("escape")) {
        d->activateWindow();
        QTest::keyClick(d, Qt::Key_Escape);
    } else {
        d->close();
    }
    // QTRY_VERIFY waits, because the window may hide only after queued events run.
    QTRY_VERIFY(!d->isVisible());
    QVERIFY(!d->colorDialog()->isVisible());
    QCOMPARE(describe(g.graph.curves().at(0)), describe(before));
    QCOMPARE(var(g.bus, kVario, 1)->getUnit(), QStringLiteral("m"));
    QVERIFY(!g.graph.areAxesLocked());
    QVERIFY(!stored(kVario, 1).updated); // Cancel stores nothing
}

// storedUnit is the conversion already in the row, chosenUnit is picked in the dialog, and
// conversion is the stored value expected afterwards. With setDefault off, the row keeps updated
// false and its old conversion, and the minimum and maximum columns are not checked.
void TestGraphProperties::okStoresTheDefaults_data()
{
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QString>("storedUnit"); // conversion stored (and shown) before
    QTest::addColumn<QString>("chosenUnit"); // empty: left as it is
    QTest::addColumn<bool>("setDefault");
    QTest::addColumn<bool>("updated");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("conversion");

    QTest::newRow("automatic range stores 0 and 0") << true << "" << "" << true << true << 0.0 << 0.0 << "";
    QTest::newRow("manual range stored") << false << "" << "" << true << true << 5.0 << 300.0 << "";
    QTest::newRow("unit chosen") << true << "" << "km" << true << true << 0.0 << 0.0 << "km";
    QTest::newRow("unit chosen over a stored one") << true << "ft." << "km" << true << true << 0.0 << 0.0 << "km";
    QTest::newRow("stored unit kept") << true << "ft." << "" << true << true << 0.0 << 0.0 << "ft.";
    QTest::newRow("stored unit chosen again") << false << "ft." << "ft." << true << true << 5.0 << 300.0 << "ft.";
    QTest::newRow("not as default") << false << "ft." << "km" << false << false << 0.0 << 0.0 << "ft.";
}

// Checks what Ok writes to the sensor row, and that a curve added afterwards starts from the
// stored defaults.
void TestGraphProperties::okStoresTheDefaults()
{
    QFETCH(bool, automatic);
    QFETCH(QString, storedUnit);
    QFETCH(QString, chosenUnit);
    QFETCH(bool, setDefault);
    QFETCH(bool, updated);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(QString, conversion);

    SensorData d0 = row(kVario, 1, "Altitude", "m");
    d0.unitConversion = storedUnit;
    QVERIFY(Config::db()->addSensorData(d0));
    GraphOnLog g(false);
    g.add(kVario, 1);
    // The stored conversion is what the parameter shows.
    if (!storedUnit.isEmpty())
        g.bus.manager.unitChanged(TelemetrySimplePair{kVario, 1}, storedUnit);
    QCOMPARE(g.graph.curves().at(0).unit, storedUnit.isEmpty() ? QStringLiteral("m") : storedUnit);

    g.graph.showPropertiesAt(0);
    WidgetGraphProperties* d = g.graph.propertiesDialog();
    QVERIFY(d);
    // The chooser's colour 0x123456 is expected in the row as 0xFF123456, with full alpha.
    d->colorDialog()->setCurrentColor(QColor(0x12, 0x34, 0x56));
    if (!automatic) {
        control<QCheckBox>(d, "autoRange")->setChecked(false);
        control<QDoubleSpinBox>(d, "minimum")->setValue(5);
        control<QDoubleSpinBox>(d, "maximum")->setValue(300);
    }
    if (!chosenUnit.isEmpty())
        control<QComboBox>(d, "unit")->setCurrentText(chosenUnit);
    // Set in every row, so the checkbox's own starting state never decides the outcome.
    control<QCheckBox>(d, "setDefault")->setChecked(setDefault);
    QVERIFY(control<QCheckBox>(d, "setDefault")->text() == QStringLiteral("Set as default sensor properties"));
    button(d, QDialogButtonBox::Ok)->click();

    const SensorData after = stored(kVario, 1);
    QCOMPARE(after.updated, updated);
    QCOMPARE(after.unitConversion, conversion);
    if (updated) {
        QCOMPARE(after.defaultColor, 0xFF123456u);
        QCOMPARE(after.defaultMin, minimum);
        QCOMPARE(after.defaultMax, maximum);
        // The next new curve of the parameter starts from them.
        g.add(kVario, 1);
        // After the second add, the curve at index 0 is expected to carry the stored colour, range
        // mode and unit.
        const TelemetryProperties& p = g.graph.curves().at(0);
        QCOMPARE(p.color, QColor(0x12, 0x34, 0x56));
        QCOMPARE(p.autoRange, automatic);
        QCOMPARE(p.unit, conversion);
    }
}

// Checks the unit combo and its label as the dialog moves between a convertible unit, a unit with
// no conversions and a parameter with no sensor row.
void TestGraphProperties::unitRow()
{
    QVERIFY(Config::db()->addSensorData(row(kVario, 1, "Altitude", "m")));
    QVERIFY(Config::db()->addSensorData(row(kVario, 3, "Battery", "%")));
    GraphOnLog g;
    g.add(kVario, 1);
    g.add(kVario, 3);
    g.add(kVario, 6); // no row

    g.graph.showPropertiesAt(0);
    WidgetGraphProperties* d = g.graph.propertiesDialog();
    QVERIFY(d);
    auto* unit = control<QComboBox>(d, "unit");
    QLabel* label = nullptr;
    for (QLabel* l : d->findChildren<QLabel*>())
        label = l->text() == QStringLiteral("Convert to unit") ? l : label;
    QVERIFY(unit && label);
    // The combo lists exactly the conversions for "m". Index 0 is the base unit itself.
    QCOMPARE(unit->count(), GetConvertList(QStringLiteral("m")).size());
    QCOMPARE(unit->currentText(), QStringLiteral("m"));
    QCOMPARE(d->unitIndex(), 0);
    QVERIFY(!unit->isHidden() && !label->isHidden());

    g.graph.showPropertiesAt(1); // "%" converts to nothing
    // With no conversions, both the combo and its label are hidden, and unitIndex reports -1.
    QVERIFY(unit->isHidden() && label->isHidden());
    QCOMPARE(d->unitIndex(), -1);

    g.graph.showPropertiesAt(2); // no row: empty, visibility as it was
    // The combo is emptied, but visibility is not touched, so it stays hidden from the previous
    // curve.
    QCOMPARE(unit->count(), 0);
    QVERIFY(unit->isHidden());
    QCOMPARE(d->unitIndex(), -1);
    // Ok without a row stores nothing and does not fail.
    button(d, QDialogButtonBox::Ok)->click();
    SensorData none;
    QVERIFY(!Config::db()->getSensorDataById(kVario, 6, none));
}

// Checks that loading a second curve into the open dialog undoes the first curve's unsaved
// preview, and that the graph reuses its single dialog.
void TestGraphProperties::anotherCurveUndoesThePreview()
{
    GraphOnLog g;
    g.add(kVario, 1);
    g.add(kVario, 3);
    const TelemetryProperties altitude = g.graph.curves().at(0);
    const TelemetryProperties battery = g.graph.curves().at(1);

    g.graph.showPropertiesAt(0);
    WidgetGraphProperties* d = g.graph.propertiesDialog();
    QVERIFY(d);
    d->colorDialog()->setCurrentColor(QColor(7, 7, 200));
    control<QDoubleSpinBox>(d, "lineWidth")->setValue(9);
    QCOMPARE(g.graph.curves().at(0).lineWidth, 9.0);

    g.graph.showPropertiesAt(1);
    QCOMPARE(g.graph.propertiesDialog(), d); // one dialog per graph
    QCOMPARE(d->windowTitle(), QStringLiteral("Chart properties: Battery"));
    // Switching curves restores curve 0's record from before its changes, including the line width
    // of 9.
    QCOMPARE(describe(g.graph.curves().at(0)), describe(altitude));
    QCOMPARE(d->properties().key(), battery.key());
    control<QDoubleSpinBox>(d, "lineWidth")->setValue(3);
    QCOMPARE(g.graph.curves().at(1).lineWidth, 3.0);
    QCOMPARE(describe(g.graph.curves().at(0)), describe(altitude));
    button(d, QDialogButtonBox::Ok)->click();
    QCOMPARE(g.graph.curves().at(1).lineWidth, 3.0);
    QCOMPARE(describe(g.graph.curves().at(0)), describe(altitude));

    // After Ok the dialog names no curve: loading another one undoes nothing.
    TelemetryProperties moved = g.graph.curves().at(1);
    moved.lineWidth = 5;
    g.graph.updateProperties(moved);
    g.graph.showPropertiesAt(0);
    QCOMPARE(g.graph.curves().at(1).lineWidth, 5.0);
}

// keepsColour says whether the picked colour is still on curve 0 after that way of leaving.
void TestGraphProperties::colourChooserClosesWithTheDialog_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("keepsColour");
    QTest::newRow("Ok") << "ok" << true;
    QTest::newRow("Cancel") << "cancel" << false;
    QTest::newRow("another curve") << "other" << false;
}

// Checks that the chooser closes on Ok, on Cancel and on a switch to another curve, and that the
// chooser's own reject goes back to the colour it opened with.
void TestGraphProperties::colourChooserClosesWithTheDialog()
{
    QFETCH(QString, how);
    QFETCH(bool, keepsColour);
    GraphOnLog g;
    g.add(kVario, 1);
    g.add(kVario, 3);
    const QColor before = g.graph.curves().at(0).color;
    g.graph.showPropertiesAt(0);
    WidgetGraphProperties* d = g.graph.propertiesDialog();
    QVERIFY(d);
    control<QPushButton>(d, "colorButton")->click();
    QColorDialog* chooser = d->colorDialog();
    QTRY_VERIFY(chooser->isVisible());
    QCOMPARE(chooser->currentColor(), before);
    const QColor picked(200, 100, 0);
    chooser->setCurrentColor(picked);

    if (how == QLatin1String("ok"))
        button(d, QDialogButtonBox::Ok)->click();
    else if (how == QLatin1String("cancel"))
        button(d, QDialogButtonBox::Cancel)->click();
    else
        g.graph.showPropertiesAt(1);
    QVERIFY(!chooser->isVisible());
    QCOMPARE(g.graph.curves().at(0).color, keepsColour ? picked : before);
    // A chooser closed this way changes nothing later.
    QTest::qWait(50);
    QCOMPARE(g.graph.curves().at(0).color, keepsColour ? picked : before);
    QCOMPARE(g.graph.curves().at(1).color == picked, false);

    // The chooser's own Cancel returns to the colour it started from.
    g.graph.showPropertiesAt(0);
    control<QPushButton>(d, "colorButton")->click();
    QTRY_VERIFY(chooser->isVisible());
    chooser->setCurrentColor(QColor(1, 99, 1));
    QCOMPARE(g.graph.curves().at(0).color, QColor(1, 99, 1));
    chooser->reject();
    // Reject returns to the colour the chooser opened with. That is the picked one only when the
    // earlier Ok kept it, and the dialog stays open.
    QCOMPARE(g.graph.curves().at(0).color, keepsColour ? picked : before);
    QVERIFY(d->isVisible());
}

// Checks that wheel and drag on the axis leave the range alone while the dialog is open, and work
// again after it closes.
void TestGraphProperties::axesStayPutWhileOpen()
{
    GraphOnLog g;
    g.add(kVario, 3);
    // The middle of the axis column just right of the legend, 200 pixels down.
    const QPoint axis(g.graph.legendWidth() + g.graph.axisColumnWidth() / 2, 200);
    g.graph.showPropertiesAt(0);
    WidgetGraphProperties* d = g.graph.propertiesDialog();
    QVERIFY(d);
    wheel(&g.graph, axis, 120);
    press(&g.graph, axis);
    moveHeld(&g.graph, axis + QPoint(0, 40));
    release(&g.graph, axis + QPoint(0, 40));
    QCOMPARE(g.graph.curves().at(0).minimum, 0.0);
    QCOMPARE(g.graph.curves().at(0).maximum, 100.0);

    d->close();
    QVERIFY(!g.graph.areAxesLocked());
    wheel(&g.graph, axis, 120);
    // One wheel step after closing is expected to narrow the 0 to 100 span below 99.
    QVERIFY(g.graph.curves().at(0).maximum - g.graph.curves().at(0).minimum < 99.0);
}

// Each row is one theme, whose background colour no curve may take.
void TestGraphProperties::backgroundColourIsNeverTaken_data()
{
    QTest::addColumn<int>("theme");
    QTest::newRow("black") << int(WidgetGraph::ThemeBlack);
    QTest::newRow("gray") << int(WidgetGraph::ThemeGray);
    QTest::newRow("white") << int(WidgetGraph::ThemeWhite);
}

// hidden compares only the red, green and blue bits, so a background colour with any alpha still
// counts as a match.
void TestGraphProperties::backgroundColourIsNeverTaken()
{
    QFETCH(int, theme);
    const QColor background = GraphTheme::forIndex(theme).background;
    auto hidden = [&background](const TelemetryProperties& p) {
        return (p.color.rgb() & 0xFFFFFF) == (background.rgb() & 0xFFFFFF);
    };

    // New curves: the table's colour that matches the theme is never drawn.
    {
        GraphOnLog g(false);
        g.graph.setTheme(theme);
        // Sixty additions cycling through parameters 1 to 6 run through many colour choices for
        // new curves.
        for (int round = 0; round < 60; ++round) {
            g.add(kVario, 1 + round % 6);
            QVERIFY2(!hidden(g.graph.curves().constLast()), qPrintable(QString::number(round)));
        }
    }
    // A curve of that colour gets another one when the theme changes to it.
    {
        GraphOnLog g(false);
        // Starts in another theme, so that curve 0 can take the target background colour before
        // the switch.
        g.graph.setTheme(theme == WidgetGraph::ThemeWhite ? WidgetGraph::ThemeBlack : WidgetGraph::ThemeWhite);
        g.add(kVario, 1);
        g.add(kVario, 3);
        TelemetryProperties p = g.graph.curves().at(0);
        p.color = background;
        g.graph.updateProperties(p);
        QVERIFY(hidden(g.graph.curves().at(0)));
        p = g.graph.curves().at(1);
        p.color = QColor(10, 20, 30);
        g.graph.updateProperties(p);
        const QColor other = p.color;
        // The switch recolours only the curve that matched the new background. Curve 1 keeps (10,
        // 20, 30).
        g.graph.setTheme(theme);
        QVERIFY(!hidden(g.graph.curves().at(0)));
        QVERIFY(g.graph.curves().at(0).color.isValid());
        QCOMPARE(g.graph.curves().at(1).color, other);

        // Nor from the dialog: the chooser's pick of it leaves the curve as it was.
        g.graph.showPropertiesAt(0);
        WidgetGraphProperties* d = g.graph.propertiesDialog();
        QVERIFY(d);
        const QColor kept = g.graph.curves().at(0).color;
        // Picking the background colour in the chooser is ignored by both the curve and the
        // dialog's record.
        d->colorDialog()->setCurrentColor(background);
        QCOMPARE(g.graph.curves().at(0).color, kept);
        QCOMPARE(d->properties().color, kept);
        d->colorDialog()->setCurrentColor(QColor(1, 2, 250));
        QCOMPARE(g.graph.curves().at(0).color, QColor(1, 2, 250));
        button(d, QDialogButtonBox::Ok)->click();
        // Nor a record sent by anyone else.
        p = g.graph.curves().at(0);
        p.color = background;
        p.lineWidth = 6;
        // A record carrying the background colour is still applied apart from the colour, so the
        // width of 6 is taken.
        g.graph.updateProperties(p);
        QCOMPARE(g.graph.curves().at(0).color, QColor(1, 2, 250));
        QCOMPARE(g.graph.curves().at(0).lineWidth, 6.0);

        // Nor from a layout.
        const QByteArray text = saveEntry(&g.graph, "Graph").replace(
            QByteArray::number(int32_t(0xFF000000u | QColor(1, 2, 250).rgb())),
            QByteArray::number(int32_t(0xFF000000u | background.rgb())));
        WidgetGraph copy;
        g.bus.attach(&copy);
        Entry entry(text);
        QVERIFY(entry.members());
        QCOMPARE(copy.load(entry.members()), ErrorCode(ERR_OK));
        QCOMPARE(copy.theme(), theme);
        QCOMPARE(copy.curves().size(), 2);
        QVERIFY(!hidden(copy.curves().at(0)));
        QCOMPARE(copy.curves().at(0).lineWidth, 6.0);
    }
    // Nor from the stored defaults.
    {
        SensorData d = row(kVario, 1, "Altitude", "m");
        QVERIFY(Config::db()->addSensorData(d));
        // Stores the background colour, with full alpha, as the parameter's default colour, so a
        // new curve would start from it.
        d.defaultColor = 0xFF000000u | background.rgb();
        QVERIFY(Config::db()->updateSensorData(d));
        GraphOnLog g(false);
        g.graph.setTheme(theme);
        g.add(kVario, 1);
        QVERIFY(!hidden(g.graph.curves().at(0)));
    }
}

// The QPointer turns null once the dialog is deleted, which must happen when the graph goes out of
// scope even with the chooser still open.
void TestGraphProperties::dialogGoesWithTheGraph()
{
    QPointer<WidgetGraphProperties> d;
    {
        GraphOnLog g;
        g.add(kVario, 1);
        g.graph.showPropertiesAt(0);
        d = g.graph.propertiesDialog();
        QVERIFY(d);
        control<QPushButton>(d, "colorButton")->click();
        QTRY_VERIFY(d->colorDialog()->isVisible());
    }
    QVERIFY(d.isNull());
}

QTEST_MAIN(TestGraphProperties)
#include "tst_graphproperties.moc"
