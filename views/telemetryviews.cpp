/*
 * Adds the telemetry window kinds and two log-loading dialog factories to the shell registry,
 * behind a function-level static flag. The two metatype registrations come before the window kinds
 * that use those property types. Each factory creates a dialog that frees itself on close. When a
 * callback is given, the dialog's modelActivated signal is forwarded to it.
 */
#include "telemetryviews.h"

#include "dialogloadlog.h"
#include "dialogloadlogs.h"
#include "shellregistry.h"
#include "dialproperties.h"
#include "telemetryproperties.h"
#include "widgetdevicetree.h"
#include "widgetdial.h"
#include "widgetdatatable.h"
#include "widgetgraph.h"
#include "widgethorizon.h"
#include "widgetlogsensors.h"
#include "widgetrss.h"
#include "widgetvalues.h"
#include "widgetmodel.h"

void registerTelemetryViews(ShellRegistry& registry)
{
    // The flag is process-wide and set before any work, so a second call is ignored even if it
    // passes a different registry.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    qRegisterMetaType<TelemetryProperties>("TelemetryProperties");
    registry.addWindowKind<WidgetLogSensors>(QStringLiteral("Sensors"));
    registry.addWindowKind<WidgetGraph>(QStringLiteral("Graph"));
    registry.addWindowKind<WidgetDeviceTree>(QStringLiteral("TAVOBusDevices"));
    qRegisterMetaType<DialProperties>("DialProperties");
    registry.addWindowKind<WidgetValuesQuick>(QStringLiteral("Values"));
    registry.addWindowKind<WidgetDial>(QStringLiteral("Dial"));
    registry.addWindowKind<WidgetHorizon>(QStringLiteral("Horizon"));
    registry.addWindowKind<WidgetRSS>(QStringLiteral("RSS"));
    registry.addWindowKind<WidgetDataTable>(QStringLiteral("DataTable"));
    registry.addWindowKind<WidgetModel>(QStringLiteral("Models"));
    registry.logs.storeLog = [](WidgetManager* manager, QWidget* parent, ShellRegistry::LogStore::Stored stored) {
        auto* dialog = new DialogLoadLog(manager, parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        if (stored)
            QObject::connect(dialog, &DialogLoadLog::modelActivated, dialog, stored);
        dialog->showDialog();
    };
    registry.logs.storeLogs = [](const QVector<TelemetryDataPackage>& logs, QWidget* parent,
                                 ShellRegistry::LogStore::Stored stored) {
        auto* dialog = new DialogLoadLogs(logs, parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        if (stored)
            QObject::connect(dialog, &DialogLoadLogs::modelActivated, dialog, stored);
        dialog->show();
    };
}
