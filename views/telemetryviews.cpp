#include "telemetryviews.h"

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

void registerTelemetryViews(ShellRegistry& registry)
{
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
}
