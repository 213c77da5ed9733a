#ifndef WIDGETLOGSENSORS_H
#define WIDGETLOGSENSORS_H

#include <QModelIndex>
#include <QPoint>
#include <QTreeView>

#include "kadrelwidget.h"
#include "telemetrysensor.h"

class QAction;
class QMenu;
class QMimeData;
class SensorsModel;
class UnitSelectorDelegate;
class WidgetManager;

// The window of kind "Sensors": every sensor of the current telemetry log with its
// parameters. Parameters are dragged from here onto the other windows, or double-clicked
// to be added to the active window; the unit column chooses a parameter's display unit;
// the context menu switches real-time logging, clears the list and starts the KML export.
class WidgetLogSensors : public KadrelWidget<QTreeView>
{
    Q_OBJECT

public:
    explicit WidgetLogSensors(QWidget* parent = nullptr);
    ~WidgetLogSensors() override;

    // The window keeps no layout keys: {"Type": "Sensors"} is all of its entry.
    ErrorCode load(Vector<JsonKeyValue*>* members) override;
    ErrorCode save(Json* writer, bool isExport) override;
    void connectManager(WidgetManager* manager) override;

    SensorsModel* sensorsModel() const { return m_model; }
    QMenu* contextMenu() const { return m_menu; }
    QAction* loggingAction() const { return m_loggingAction; }

signals:
    void sensorsReset();
    void loggingSet(bool status);
    void sensorDblClick(const TelemetryVar* sensor);
    void exportGPSRequest();
    void unitChanged(TelemetrySimplePair sensorParam, QString convertToUnit);

public slots:
    void updateItems(const QVector<TelemetrySensor>* sensors);
    void updateLoggedValues(const QVector<TelemetrySensor>* sensors);
    void setLogStatus(bool status);
    void onDoubleClicked(const QModelIndex& index);
    void customMenuRequested(const QPoint& pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildMenu();
    void startSensorDrag(const TelemetryVar* var);

    SensorsModel* m_model = nullptr;
    UnitSelectorDelegate* m_delegate = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_loggingAction = nullptr;
    QPoint m_pressPos;
    WidgetManager* m_manager = nullptr;
};

#endif // WIDGETLOGSENSORS_H
