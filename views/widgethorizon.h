#ifndef WIDGETHORIZON_H
#define WIDGETHORIZON_H

#include <QStringList>
#include <QPoint>
#include <QQuickWidget>

#include "kadrelwidget.h"
#include "telemetrysensor.h"

class QMenu;
class QuickViewHost;
class WidgetManager;

// The window of kind "Horizon": an attitude instrument (the QML view
// ":/Qml/Qml/Horizon.qml") driven by a roll and a pitch parameter in degrees, chosen in
// the "Horizon properties" dialog. It follows the newest values of a live recording and
// the time cursor when playback or a click sets it.
class WidgetHorizon : public KadrelWidget<QQuickWidget>
{
    Q_OBJECT

public:
    explicit WidgetHorizon(QWidget* parent = nullptr);
    ~WidgetHorizon() override;

    // Layout entry, unless exported: "RollSensor" and "PitchSensor", [id, param] each.
    ErrorCode load(Vector<JsonKeyValue*>* members) override;
    ErrorCode save(Json* writer, bool isExport) override;
    // The members save() writes into an exported layout (the display choices, not the
    // sensors of one model).
    static QStringList exportedKeys() { return {}; }
    void connectManager(WidgetManager* manager) override;

    TelemetrySimplePair roll() const { return m_roll; }
    TelemetrySimplePair pitch() const { return m_pitch; }
    const TelemetryVar* rollVar() const { return m_rollVar; }
    const TelemetryVar* pitchVar() const { return m_pitchVar; }
    qint64 cursorTime() const { return m_cursor; }
    QObject* rootItem() const;
    QMenu* contextMenu() const { return m_menu; }
    // Levels the instrument.
    void clear();

public slots:
    void dataAdded(const QVector<TelemetrySensor>* sensorsAvailable);
    void sensorsUpdated(const QVector<TelemetrySensor>* sensorsAvailable);
    // Times stay 64-bit: a cursor far into a long log is not narrowed.
    void mouseOverTimestampMoved(long timestamp, bool overriden);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void showContextMenu(QPoint point);
    void openPropertiesWidnow();
    void setSensors(TelemetrySimplePair roll, TelemetrySimplePair pitch);

private:
    void setAngles(double roll, double pitch);

    WidgetManager* m_manager = nullptr;
    QuickViewHost* m_host = nullptr;
    TelemetrySimplePair m_roll{0, 0};
    TelemetrySimplePair m_pitch{0, 0};
    const TelemetryVar* m_rollVar = nullptr;
    const TelemetryVar* m_pitchVar = nullptr;
    qint64 m_cursor = -1;
    QMenu* m_menu = nullptr;
};

#endif // WIDGETHORIZON_H
