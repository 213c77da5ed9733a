#ifndef WIDGETMANAGER_H
#define WIDGETMANAGER_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

#include "device.h"
#include "telemetrysensor.h"
#include "vector.h"

class TelemetryData;
class TelemetryVar;

// The window bus: the one channel between the telemetry model, the main window and the
// workspace windows. A window emits into one of the slots below; the slot re-emits at
// once, synchronously, as the matching request signal, to which the interested parties
// have connected. Beside that relay the manager keeps the registered windows, the active
// window and the window settings copied by a container's menu. GUI thread only.
class WidgetManager : public QObject
{
    Q_OBJECT

public:
    WidgetManager(const TelemetryData* telemetry, QObject* parent = nullptr);

    // The telemetry model given at construction (never owned).
    const TelemetryData* getTelemetry() const { return m_telemetry; }

    // The active window, null when none or when it has been deleted.
    QWidget* getActiveWidget() const { return m_active.data(); }
    // Makes the window the active one: it gets the keyboard focus when it is registered;
    // then focusUpdateRequest is emitted. Null is ignored.
    void setActive(QWidget* window);
    // Registers a window; the first window registered while no other registered window
    // exists becomes the active one, without focus change and without signal.
    void addWidget(QWidget* window);
    // Unregisters the window and clears the active window if it was this one.
    void removeWidget(QWidget* window);
    // The registered windows that still exist, in registration order. A window leaves
    // the list by removeWidget or when it is deleted.
    QList<QWidget*> getWidgets() const;

    // JSON text of one copied container.
    void setStoredWidgetProperties(const QByteArray& data) { m_storedProperties = data; }
    QByteArray getStoredWidgetProperties() const { return m_storedProperties; }
    bool hasStoredWidgetProperties() const { return !m_storedProperties.isEmpty(); }

signals:
    void resetSensorsRequest();
    void addSensorRequest(const TelemetryVar* sensor);
    void setLogStatusRequest(bool status);
    void setLoggingStoppedRequest(bool status);
    void clearSensorsRequest();
    void updateSensorsRequest(const QVector<TelemetrySensor>* sensors);
    void valueAddedRequest(const QVector<TelemetrySensor>* sensors);
    void deviceAddedRequest(const Vector<Device>& devices);
    void focusUpdateRequest();
    void activateDeviceRequest(const Device& device, int code);
    void mouseOverTimestampRequest(long timestamp, bool override);
    void logFileLoadedRequest();
    void switchToModelFolderRequest(int modelId, int folderId);
    void modelFolderDeletedRequest(int modelId, int folderId, int fileId);
    void GPSExportRequested();
    void changeUnitRequest(TelemetrySimplePair sensor, QString convertToUnit);
    void removeTelemetryBeforeTimestampRequest(long timestamp);
    void removeTelemetryAfterTimestampRequest(long timestamp);

public slots:
    void sensorsReset();
    void addSensorToActiveWidget(const TelemetryVar* sensor);
    void logStatusChanged(bool status);
    void loggingStopped(bool stopped);
    void sensorsCleared();
    void sensorsChanged(const QVector<TelemetrySensor>* sensors);
    void valueAdded(const QVector<TelemetrySensor>* sensor);
    void deviceAdded(const Vector<Device>& devices);
    void focusUpdated();
    void deviceActivated(const Device& device, int code);
    void mouseOverTimestampMoved(long timestamp, bool override);
    void logFileLoaded();
    void modelActivated(int id);
    void modelFolderActivated(int modelId, int folderId);
    void modelFolderDeleted(int modelId, int folderId, int fileId);
    void GPSExport();
    void unitChanged(TelemetrySimplePair sensor, QString convertToUnit);
    void removeTelemetryBeforeTimestamp(long timestamp);
    void removeTelemetryAfterTimestamp(long timestamp);

private:
    void dropDeleted();
    bool isRegistered(const QWidget* window) const;

    // Guarded pointers: a deleted window is never handed out or mistaken for a new
    // window that happens to get its address.
    QPointer<QWidget> m_active;
    QList<QPointer<QWidget>> m_widgets;
    const TelemetryData* m_telemetry;
    QByteArray m_storedProperties;
};

#endif // WIDGETMANAGER_H
