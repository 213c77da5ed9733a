/*
 * Keeps the registered windows and the active one as guarded pointers, and relays each slot call
 * at once as its matching request signal. Entries of deleted windows turn null instead of
 * dangling. addWidget prunes them before appending, removeWidget prunes them while removing, and
 * isRegistered and getWidgets skip them. setActive records any non-null window but focuses only a
 * registered one.
 */
#include "widgetmanager.h"

WidgetManager::WidgetManager(const TelemetryData* telemetry, QObject* parent)
    : QObject(parent), m_telemetry(telemetry)
{
}

// ---------------------------------------------------------------------------------------
// Workspace state

void WidgetManager::dropDeleted()
{
    // A default QPointer is null, so this removes every entry whose window has been deleted.
    m_widgets.removeAll(QPointer<QWidget>());
}

bool WidgetManager::isRegistered(const QWidget* window) const
{
    // Null entries are skipped, so a deleted window can never match the window asked about.
    for (const QPointer<QWidget>& entry : m_widgets) {
        if (entry && entry.data() == window)
            return true;
    }
    return false;
}

void WidgetManager::setActive(QWidget* window)
{
    if (!window)
        return;
    // An unregistered window still becomes the active one, only without focus; the signal is
    // emitted in both cases.
    if (isRegistered(window))
        window->setFocus(Qt::OtherFocusReason);
    m_active = window;
    emit focusUpdateRequest();
}

void WidgetManager::addWidget(QWidget* window)
{
    if (!window)
        return;
    // Pruning first makes a size of 1 mean no other live window exists. For example, one deleted
    // entry plus the new window leaves a size of 1, so the new window becomes active.
    dropDeleted();
    m_widgets.append(window);
    if (m_widgets.size() == 1)
        m_active = window;
}

void WidgetManager::removeWidget(QWidget* window)
{
    // Walking backwards keeps removeAt from shifting entries not yet visited. Every copy of the
    // window is dropped, along with any deleted entries.
    for (int i = m_widgets.size() - 1; i >= 0; --i) {
        if (!m_widgets.at(i) || m_widgets.at(i).data() == window)
            m_widgets.removeAt(i);
    }
    if (m_active.data() == window)
        m_active.clear();
}

QList<QWidget*> WidgetManager::getWidgets() const
{
    QList<QWidget*> list;
    for (const QPointer<QWidget>& entry : m_widgets) {
        if (entry)
            list.append(entry.data());
    }
    return list;
}

// ---------------------------------------------------------------------------------------
// Relay

void WidgetManager::sensorsReset()
{
    emit resetSensorsRequest();
}

void WidgetManager::addSensorToActiveWidget(const TelemetryVar* sensor)
{
    emit addSensorRequest(sensor);
}

void WidgetManager::logStatusChanged(bool status)
{
    emit setLogStatusRequest(status);
}

void WidgetManager::loggingStopped(bool stopped)
{
    emit setLoggingStoppedRequest(stopped);
}

void WidgetManager::sensorsCleared()
{
    emit clearSensorsRequest();
}

void WidgetManager::sensorsChanged(const QVector<TelemetrySensor>* sensors)
{
    emit updateSensorsRequest(sensors);
}

void WidgetManager::valueAdded(const QVector<TelemetrySensor>* sensor)
{
    emit valueAddedRequest(sensor);
}

void WidgetManager::deviceAdded(const Vector<Device>& devices)
{
    emit deviceAddedRequest(devices);
}

void WidgetManager::focusUpdated()
{
    emit focusUpdateRequest();
}

void WidgetManager::deviceActivated(const Device& device, int code)
{
    emit activateDeviceRequest(device, code);
}

void WidgetManager::mouseOverTimestampMoved(long timestamp, bool override)
{
    emit mouseOverTimestampRequest(timestamp, override);
}

void WidgetManager::logFileLoaded()
{
    emit logFileLoadedRequest();
}

void WidgetManager::modelActivated(int id)
{
    // A model on its own is relayed as folder 0.
    emit switchToModelFolderRequest(id, 0);
}

void WidgetManager::modelFolderActivated(int modelId, int folderId)
{
    emit switchToModelFolderRequest(modelId, folderId);
}

void WidgetManager::modelFolderDeleted(int modelId, int folderId, int fileId)
{
    emit modelFolderDeletedRequest(modelId, folderId, fileId);
}

void WidgetManager::GPSExport()
{
    emit GPSExportRequested();
}

void WidgetManager::unitChanged(TelemetrySimplePair sensor, QString convertToUnit)
{
    emit changeUnitRequest(sensor, convertToUnit);
}

void WidgetManager::removeTelemetryBeforeTimestamp(long timestamp)
{
    emit removeTelemetryBeforeTimestampRequest(timestamp);
}

void WidgetManager::removeTelemetryAfterTimestamp(long timestamp)
{
    emit removeTelemetryAfterTimestampRequest(timestamp);
}
