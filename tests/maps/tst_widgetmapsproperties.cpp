// The map properties dialog: one update per user choice, the colour stops kept in
// order, live preview and Cancel putting back what was there.

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include "../views/viewsfixture.h"
#include "mapsfixture.h"
#include "mapservices.h"
#include "shellregistry.h"
#include "widgetmapsproperties.h"

using namespace MapsFixture;

namespace {

// Sensor identifiers used both to fill the bus in init and to find the matching entries in the
// dialog's combo boxes.
const quint32 kGps = 0x0001A401u;
const quint32 kLogger = 0x0003A801u;

// Builds a second sensor whose latitude and longitude are variables 2 and 3, so the data rows can
// check that the longitude follows the chosen sensor's own numbering rather than a fixed offset.
TelemetrySensor loggerSensor()
{
    TelemetrySensor sensor(kLogger, QStringLiteral("Logger"));
    TelemetryVar lat(2, QStringLiteral("Lat"), QString());
    TelemetryVar lon(3, QStringLiteral("Lon"), QString());
    lat.addItem(gpsItem(50.0, false, 0), true);
    lon.addItem(gpsItem(14.0, true, 0), true);
    sensor.addVariable(lat, false);
    sensor.addVariable(lon, false);
    return sensor;
}

// Returns the first entry whose item data converts to a pair equal to the given one, or -1;
// entries without pair data are skipped.
int indexOfPair(QComboBox* combo, TelemetrySimplePair pair)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).canConvert<TelemetrySimplePair>() && combo->itemData(i).value<TelemetrySimplePair>() == pair)
            return i;
    return -1;
}

// Reads the first argument of the most recent emission, so the spy must have recorded at least
// one.
MapProperties last(const QSignalSpy& spy)
{
    return spy.last().first().value<MapProperties>();
}

} // namespace

class TestWidgetMapsProperties : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void latitudeChoiceMovesLongitude_data();
    void latitudeChoiceMovesLongitude();
    void stopValuesStayOrdered();
    void secondsBox();
    void keypadEnterApplies();
    void cancelRestores();
    void colourPreviewAndReject();
    void colourButtonsFollowTheCheckBox();

private:
    // Created in init and deleted in cleanup, so each test starts with a fresh bus and dialog.
    ViewsFixture::Bus* m_bus = nullptr;
    WidgetMapsProperties* m_dialog = nullptr;
};

void TestWidgetMapsProperties::initTestCase()
{
    // Runs once before any init, so every dialog built later finds the map services registered.
    registerMapServices(ShellRegistry::instance());
}

void TestWidgetMapsProperties::init()
{
    m_bus = new ViewsFixture::Bus;
    m_bus->setSensors({gpsSensor(kGps, QStringLiteral("GPS"), flight(50)), loggerSensor()});
    m_dialog = new WidgetMapsProperties;
    // The dialog keeps a pointer to the bus's manager, which is why cleanup deletes the dialog
    // before the bus.
    m_dialog->setManager(&m_bus->manager);
}

void TestWidgetMapsProperties::cleanup()
{
    delete m_dialog;
    delete m_bus;
}

void TestWidgetMapsProperties::latitudeChoiceMovesLongitude_data()
{
    QTest::addColumn<quint32>("sensor");
    QTest::addColumn<int>("latParam");
    QTest::addColumn<int>("lonParam");
    QTest::addColumn<TelemetrySimplePair>("validity");
    // For the GPS sensor, latitude 1 pairs with longitude 2 and no validity; for the logger,
    // latitude 2 pairs with 3 and validity becomes variable 4 of the same sensor.
    QTest::newRow("ordinary sensor") << kGps << 1 << 2 << TelemetrySimplePair{0, 0};
    QTest::newRow("GPS logger") << kLogger << 2 << 3 << TelemetrySimplePair{kLogger, 4};
}

void TestWidgetMapsProperties::latitudeChoiceMovesLongitude()
{
    QFETCH(quint32, sensor);
    QFETCH(int, latParam);
    QFETCH(int, lonParam);
    QFETCH(TelemetrySimplePair, validity);
    m_dialog->setProperties(MapProperties());
    QCOMPARE(m_dialog->latitudeCombo()->currentIndex(), 0);
    // With no position chosen, the route restriction cannot be switched on.
    QVERIFY(!m_dialog->restrictCheck()->isEnabled());
    QSignalSpy spy(m_dialog, &WidgetMapsProperties::propertiesUpdated);
    m_dialog->latitudeCombo()->setCurrentIndex(indexOfPair(m_dialog->latitudeCombo(), TelemetrySimplePair{sensor, latParam}));
    // One combo change sets latitude, longitude and validity together but emits only once.
    QCOMPARE(spy.count(), 1);
    const MapProperties p = last(spy);
    QCOMPARE(p.latitude, (TelemetrySimplePair{sensor, latParam}));
    QCOMPARE(p.longitude, (TelemetrySimplePair{sensor, lonParam}));
    QCOMPARE(p.validity, validity);
    QVERIFY(m_dialog->restrictCheck()->isEnabled());
    // "Not set" as latitude also unsets the longitude.
    m_dialog->latitudeCombo()->setCurrentIndex(0);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(last(spy).longitude, (TelemetrySimplePair{0, 0}));
    QVERIFY(!m_dialog->restrictCheck()->isEnabled());
}

void TestWidgetMapsProperties::stopValuesStayOrdered()
{
    MapProperties start;
    start.value = TelemetrySimplePair{kGps, 3};
    start.customLineColor = true;
    start.minValue = 10;
    start.midValue = 50;
    start.maxValue = 90;
    m_dialog->setProperties(start);
    QSignalSpy spy(m_dialog, &WidgetMapsProperties::propertiesUpdated);
    QSpinBox* minimum = m_dialog->valueBox(0);
    QCOMPARE(minimum->suffix(), QStringLiteral(" m"));
    // Typing 70 above the middle stop of 50: the first editingFinished only clamps the box to 50
    // without applying or emitting; the second one applies 50 and emits once.
    minimum->setValue(70);
    emit minimum->editingFinished();
    QCOMPARE(minimum->value(), 50);
    QCOMPARE(m_dialog->currentProperties().minValue, 10);
    QCOMPARE(spy.count(), 0);
    emit minimum->editingFinished();
    QCOMPARE(m_dialog->currentProperties().minValue, 50);
    QCOMPARE(spy.count(), 1);
    QSpinBox* middle = m_dialog->valueBox(1);
    // The middle stop is clamped to the maximum (95 becomes 90) and to the minimum, now 50 (5
    // becomes 50).
    middle->setValue(95);
    emit middle->editingFinished();
    QCOMPARE(middle->value(), 90);
    middle->setValue(5);
    emit middle->editingFinished();
    QCOMPARE(middle->value(), 50);
    QSpinBox* maximum = m_dialog->valueBox(2);
    // The maximum cannot drop below the middle stop (20 becomes 50), and one editingFinished
    // leaves the stored maximum at 90.
    maximum->setValue(20);
    emit maximum->editingFinished();
    QCOMPARE(maximum->value(), 50);
    QCOMPARE(m_dialog->currentProperties().maxValue, 90);
}

void TestWidgetMapsProperties::secondsBox()
{
    MapProperties start;
    start.latitude = TelemetrySimplePair{kGps, 1};
    start.longitude = TelemetrySimplePair{kGps, 2};
    start.restrictRoute = true;
    start.restrictedTime = 20500;
    m_dialog->setProperties(start);
    // The time is kept in milliseconds; 20500 shows as 20 seconds, so the fraction is dropped, and
    // 25 seconds goes back as 25000.
    QCOMPARE(m_dialog->secondsBox()->value(), 20);
    QVERIFY(m_dialog->secondsBox()->isEnabled());
    QSignalSpy spy(m_dialog, &WidgetMapsProperties::propertiesUpdated);
    m_dialog->secondsBox()->setValue(25);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(last(spy).restrictedTime, 25000);
}

void TestWidgetMapsProperties::keypadEnterApplies()
{
    MapProperties start;
    start.value = TelemetrySimplePair{kGps, 3};
    start.customLineColor = true;
    start.maxValue = 100;
    m_dialog->setProperties(start);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    QSignalSpy spy(m_dialog, &WidgetMapsProperties::propertiesUpdated);
    QSpinBox* maximum = m_dialog->valueBox(2);
    maximum->setFocus();
    maximum->setValue(300);
    // Keypad Enter must apply the typed 300 without closing the dialog; the spy may see more than
    // one emission.
    QTest::keyClick(maximum, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(m_dialog->currentProperties().maxValue, 300);
    QVERIFY(spy.count() >= 1);
    QVERIFY(m_dialog->isVisible());
}

void TestWidgetMapsProperties::cancelRestores()
{
    MapProperties start;
    start.latitude = TelemetrySimplePair{kGps, 1};
    start.longitude = TelemetrySimplePair{kGps, 2};
    m_dialog->setProperties(start);
    QSignalSpy spy(m_dialog, &WidgetMapsProperties::propertiesUpdated);
    m_dialog->reject();
    // Rejecting without any change emits nothing.
    QCOMPARE(spy.count(), 0);
    m_dialog->setProperties(start);
    m_dialog->restrictCheck()->setChecked(true);
    m_dialog->secondsBox()->setValue(7);
    // Each of the two changes emits once, and the reject then emits the properties given to
    // setProperties.
    QCOMPARE(spy.count(), 2);
    m_dialog->reject();
    QCOMPARE(spy.count(), 3);
    QCOMPARE(last(spy), start);
}

void TestWidgetMapsProperties::colourPreviewAndReject()
{
    MapProperties start;
    start.value = TelemetrySimplePair{kGps, 3};
    start.customLineColor = true;
    m_dialog->setProperties(start);
    QSignalSpy spy(m_dialog, &WidgetMapsProperties::propertiesUpdated);
    // The button opens a colour dialog for stop 1, and every current-colour change in it is sent
    // at once as a preview.
    m_dialog->colorButton(1)->click();
    QColorDialog* dialog = m_dialog->colorDialog(1);
    QVERIFY(dialog->isVisible());
    dialog->setCurrentColor(QColor(10, 20, 30));
    dialog->setCurrentColor(QColor(40, 50, 60));
    QCOMPARE(last(spy).midColor, QColor(40, 50, 60));
    dialog->reject();
    // Rejecting the colour dialog sends the earlier middle colour again, here the default green,
    // since start never set one.
    QCOMPARE(last(spy).midColor, QColor(Qt::green));
    QCOMPARE(m_dialog->currentProperties().midColor, QColor(Qt::green));
}

void TestWidgetMapsProperties::colourButtonsFollowTheCheckBox()
{
    MapProperties start;
    start.value = TelemetrySimplePair{kGps, 3};
    start.minColor = QColor(0x12, 0x34, 0x56);
    m_dialog->setProperties(start);
    QVERIFY(m_dialog->lineColorCheck()->isEnabled());
    QVERIFY(!m_dialog->colorButton(0)->isEnabled());
    // While custom colours are off, the button is disabled and drawn with the stop colour at half
    // alpha; turning the check box on gives full alpha.
    QCOMPARE(m_dialog->colorButton(0)->styleSheet(), QStringLiteral("background-color: #7f123456; border-style: none;"));
    m_dialog->lineColorCheck()->setChecked(true);
    QVERIFY(m_dialog->colorButton(0)->isEnabled());
    QCOMPARE(m_dialog->colorButton(0)->styleSheet(), QStringLiteral("background-color: #ff123456; border-style: none;"));
    // Without a value parameter the check box is off and disabled.
    m_dialog->valueCombo()->setCurrentIndex(0);
    QVERIFY(!m_dialog->lineColorCheck()->isEnabled());
    QVERIFY(!m_dialog->currentProperties().customLineColor);
}

// Creates the application object that the dialogs and the colour dialog need, then runs the slots
// in order.
QTEST_MAIN(TestWidgetMapsProperties)
#include "tst_widgetmapsproperties.moc"
