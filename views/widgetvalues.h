#ifndef WIDGETVALUES_H
#define WIDGETVALUES_H

#include <QStringList>
#include <QQuickWidget>
#include <QTimer>
#include <QVector>

#include "kadrelwidget.h"
#include "telemetrysensor.h"

class QMenu;
class QuickViewHost;
class SensorModel;
class WidgetManager;

// The window of kind "Values": chosen parameters as cards with their current value and
// the log's smallest and largest value, either the newest values of a live recording or
// the values under the shared time cursor. The cards are the QML view
// ":/Qml/Qml/Values.qml" over a SensorModel.
//
// The chosen parameters (what the layout stores) may name parameters that the current
// log lacks; the model holds only those that resolve, in the same order.
class WidgetValuesQuick : public KadrelWidget<QQuickWidget>
{
    Q_OBJECT

public:
    static constexpr int kRefreshMs = 300;

    explicit WidgetValuesQuick(QWidget* parent = nullptr);
    ~WidgetValuesQuick() override;

    // Layout entry: "DisplayLatest" and, unless exported, "Sensors" ([id, param] pairs in
    // card order).
    ErrorCode load(Vector<JsonKeyValue*>* members) override;
    ErrorCode save(Json* writer, bool isExport) override;
    // The members save() writes into an exported layout (the display choices, not the
    // sensors of one model).
    static QStringList exportedKeys() { return {QStringLiteral("DisplayLatest")}; }
    void connectManager(WidgetManager* manager) override;

    SensorModel* model() const { return m_model; }
    const QVector<TelemetrySimplePair>& chosen() const { return m_chosen; }
    bool isDisplayLatest() const { return m_latest; }
    QObject* rootItem() const;
    // The context menu of the last popupMenu, kept until the next one (tests).
    QMenu* lastMenu() const { return m_menu; }

public slots:
    void sensorsUpdated(const QVector<TelemetrySensor>* sensorsAvailable);
    void mouseOverTimestampMoved(long timestamp, bool overriden);
    void addData(const TelemetryVar* sensorValue);

protected:
    bool event(QEvent* event) override;

private slots:
    void popupMenu(int index);
    void sensorDropped(int id, int paramid);
    void removeSensor(const TelemetryVar* var);
    void removeSensor();
    void displayLatest();
    void setFocus();
    void timeout();
    void sensorMoved(const TelemetryVar* moved, const TelemetryVar* target);

private:
    void append(const TelemetryVar* var);
    const QVector<TelemetrySensor>* currentSensors() const;

    WidgetManager* m_manager = nullptr;
    QuickViewHost* m_host = nullptr;
    SensorModel* m_model = nullptr;
    bool m_latest = true;
    QTimer* m_timer = nullptr;
    QVector<TelemetrySimplePair> m_chosen;
    QMenu* m_menu = nullptr;
};

#endif // WIDGETVALUES_H
