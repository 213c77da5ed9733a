#ifndef WIDGETMAPSPROPERTIES_H
#define WIDGETMAPSPROPERTIES_H

#include <QColor>
#include <QDialog>

#include "mapproperties.h"
#include "telemetrysensor.h"

class QCheckBox;
class QColorDialog;
class QComboBox;
class QPushButton;
class QSpinBox;
class WidgetManager;

// The "Map properties" dialog of a map window: which parameters make the track, whether
// only its last seconds up to the time cursor are drawn, and whether it is coloured by a
// value through three colour stops. Every edit is sent at once (live preview); Cancel
// sends back the settings the dialog was opened with. Modeless, one per map window.
class WidgetMapsProperties : public QDialog
{
    Q_OBJECT

public:
    enum Sensor { Latitude = 0, Longitude = 1, Value = 2 };

    explicit WidgetMapsProperties(QWidget* parent = nullptr);

    void setManager(WidgetManager* manager) { m_manager = manager; }
    void setProperties(const MapProperties& properties);
    const MapProperties& currentProperties() const { return m_properties; }

    // The widgets, for tests.
    QComboBox* latitudeCombo() const { return m_latitude; }
    QComboBox* longitudeCombo() const { return m_longitude; }
    QComboBox* valueCombo() const { return m_value; }
    QCheckBox* restrictCheck() const { return m_restrict; }
    QSpinBox* secondsBox() const { return m_seconds; }
    QCheckBox* lineColorCheck() const { return m_lineColor; }
    QPushButton* colorButton(int stop) const { return m_colorButtons[stop]; }
    QSpinBox* valueBox(int stop) const { return m_valueBoxes[stop]; }
    // Null until that colour is first chosen.
    QColorDialog* colorDialog(int stop) const { return m_colorDialogs[stop]; }

signals:
    void propertiesUpdated(MapProperties properties);

public slots:
    void sensorsChanged();
    void accept() override;
    void reject() override;

private slots:
    void openMinColorDialog() { openColorDialog(0); }
    void openMidColorDialog() { openColorDialog(1); }
    void openMaxColorDialog() { openColorDialog(2); }
    void setMinColorValue();
    void setMidColorValue();
    void setMaxColorValue();
    void setLatitudeSensor(int comboIndex);
    void setLongitudeSensor(int comboIndex);
    void setAltitudeSensor(int comboIndex);
    void rejectColor();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void fillCombobox(const QVector<TelemetrySensor>* sensors, QComboBox* combo, Sensor kind);
    void updateColorButtons(const MapProperties& properties);
    void presetColorSpinboxes();
    void setupUI();
    void connectSignals();
    void openColorDialog(int stop);
    void setStopColor(int stop, const QColor& color);
    // Makes one combo box follow the other's sensor (latitude to longitude and back).
    void setGpsSensor(int comboIndex, bool latitudeChosen);
    QColor& stopColor(int stop);
    int& stopValue(int stop);
    const TelemetryVar* valueParameter() const;
    void setUnitSuffix();
    void emitUpdate() { emit propertiesUpdated(m_properties); }

    MapProperties m_properties;
    MapProperties m_opening;
    WidgetManager* m_manager = nullptr;
    QComboBox* m_latitude = nullptr;
    QComboBox* m_longitude = nullptr;
    QComboBox* m_value = nullptr;
    QCheckBox* m_restrict = nullptr;
    QSpinBox* m_seconds = nullptr;
    QCheckBox* m_lineColor = nullptr;
    QPushButton* m_colorButtons[3] = {};
    QSpinBox* m_valueBoxes[3] = {};
    QColorDialog* m_colorDialogs[3] = {};
    QColor m_remembered[3];
    bool m_updating = false;
};

#endif // WIDGETMAPSPROPERTIES_H
