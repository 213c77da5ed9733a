#include "telemetryviews.h"

#include "kadrelwidgetfactory.h"
#include "telemetryproperties.h"
#include "widgetgraph.h"
#include "widgetlogsensors.h"

void registerTelemetryViews()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    qRegisterMetaType<TelemetryProperties>("TelemetryProperties");
    WidgetFactory& factory = WidgetFactory::getInstance();
    factory.registerWindow<WidgetLogSensors>(QStringLiteral("Sensors"));
    factory.registerWindow<WidgetGraph>(QStringLiteral("Graph"));
}
