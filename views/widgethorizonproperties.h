#ifndef WIDGETHORIZONPROPERTIES_H
#define WIDGETHORIZONPROPERTIES_H

#include <QDialog>

#include "telemetrysensor.h"

class QComboBox;
class TelemetryData;

// The "Horizon properties" dialog: the roll and the pitch parameter, each chosen among
// the numeric parameters of the current log or "Not set".
class WidgetHorizonProperties : public QDialog
{
    Q_OBJECT

public:
    explicit WidgetHorizonProperties(QWidget* parent = nullptr);

    void setTelemetry(const TelemetryData* telemetry) { m_telemetry = telemetry; }
    void setSelectedSensors(const TelemetrySimplePair& roll, const TelemetrySimplePair& pitch);
    // Puts "Not set" (the pair (0, 0)) and a separator into an emptied combo box.
    static void initCombobox(QComboBox* box);

    QComboBox* rollBox() const { return m_rollBox; }
    QComboBox* pitchBox() const { return m_pitchBox; }

signals:
    void selectedSensorsChanged(TelemetrySimplePair roll, TelemetrySimplePair pitch);

public slots:
    void accept() override;

private:
    TelemetrySimplePair m_roll{0, 0};
    TelemetrySimplePair m_pitch{0, 0};
    QComboBox* m_rollBox = nullptr;
    QComboBox* m_pitchBox = nullptr;
    const TelemetryData* m_telemetry = nullptr;
};

#endif // WIDGETHORIZONPROPERTIES_H
