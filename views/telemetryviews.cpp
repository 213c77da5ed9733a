#include "telemetryviews.h"

#include "shellregistry.h"
#include "telemetryproperties.h"
#include "widgetdatatable.h"
#include "widgetgraph.h"
#include "widgetlogsensors.h"

void registerTelemetryViews(ShellRegistry& registry)
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    qRegisterMetaType<TelemetryProperties>("TelemetryProperties");
    registry.addWindowKind<WidgetLogSensors>(QStringLiteral("Sensors"));
    registry.addWindowKind<WidgetGraph>(QStringLiteral("Graph"));
    registry.addWindowKind<WidgetDataTable>(QStringLiteral("DataTable"));
}
