#ifndef WIDGETDIAL_H
#define WIDGETDIAL_H

#include <QStringList>
#include <QQuickWidget>

#include "dialproperties.h"
#include "kadrelwidget.h"
#include "telemetrysensor.h"

class QMenu;
class QuickViewHost;
class WidgetManager;

// The window of kind "Dial": one parameter as a round gauge (the QML view
// ":/Qml/Qml/Dial.qml"), over its automatic range or a range set in the "Dial
// properties" dialog, showing the newest value or the value under the time cursor.
class WidgetDial : public KadrelWidget<QQuickWidget>
{
    Q_OBJECT

public:
    explicit WidgetDial(QWidget* parent = nullptr);
    ~WidgetDial() override;

    // Layout entry, unless exported: "Sensor", "Param" and "Props" ([auto range, minimum
    // x 100, maximum x 100, latest values]).
    ErrorCode load(Vector<JsonKeyValue*>* members) override;
    ErrorCode save(Json* writer, bool isExport) override;
    // The members save() writes into an exported layout (the display choices, not the
    // sensors of one model).
    static QStringList exportedKeys() { return {}; }
    void connectManager(WidgetManager* manager) override;

    const DialProperties& properties() const { return m_properties; }
    TelemetrySimplePair chosen() const { return TelemetrySimplePair{m_sensorId, m_param}; }
    const TelemetryVar* resolved() const { return m_var; }
    QObject* rootItem() const;
    QMenu* lastMenu() const { return m_menu; }

    // The layout's integer form of a range limit: hundredths, rounded half away from
    // zero and held within the 32-bit range (0 for a value that is not a number).
    static int32_t hundredths(double value);

public slots:
    void sensorsUpdated(const QVector<TelemetrySensor>* sensorsAvailable);
    void dataAdded(const QVector<TelemetrySensor>* sensorsAvailable);
    void setProperties(DialProperties properties);
    void mouseOverTimestampMoved(long timestamp, bool overriden);

protected:
    bool event(QEvent* event) override;

private slots:
    void popupMenu();
    void sensorDropped(int id, int param);
    void removeSensor();
    void propertiesOpen();
    void displayLatest();
    void setFocus();

private:
    void setSensorLoaded(bool loaded, bool firstLoadOff);
    // Writes a number property of the view; values that are not finite never reach it.
    void setNumber(const char* name, double value);
    const QVector<TelemetrySensor>* currentSensors() const;

    WidgetManager* m_manager = nullptr;
    QuickViewHost* m_host = nullptr;
    quint32 m_sensorId = 0;
    qint32 m_param = 0;
    const TelemetryVar* m_var = nullptr;
    DialProperties m_properties;
    QMenu* m_menu = nullptr;
};

#endif // WIDGETDIAL_H
