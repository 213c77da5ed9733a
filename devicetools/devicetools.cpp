#include "devicetools.h"

#include "shellregistry.h"
#include "widgettavobusconfig.h"
#include "widgettavobusparams.h"

// Q_INIT_RESOURCE has to be used from the global namespace.
static void initDeviceToolsResources()
{
    Q_INIT_RESOURCE(devicetools);
}

void registerDeviceTools(ShellRegistry& registry)
{
    initDeviceToolsResources();
    registry.devices.busConfiguration = &WidgetTavoBusConfig::create;
    registry.devices.busParameterTable = &WidgetTavoBusParams::create;
}
