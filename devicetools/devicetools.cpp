/*
 * Plugs this library's device windows into the shell registry: it loads the library's compiled-in
 * resources, then stores one opener function for each kind of device window.
 */
#include "devicetools.h"

#include "dialogqxtaska.h"
#include "dialogtrakon.h"
#include "dialogupdater.h"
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
    // Runs first, so that the resources are available before any registered window can be opened
    // and load them.
    initDeviceToolsResources();
    registry.devices.busConfiguration = &WidgetTavoBusConfig::create;
    registry.devices.busParameterTable = &WidgetTavoBusParams::create;
    registry.devices.terminalBox = &DialogQXTaska::run;
    registry.devices.gpsLogger = &DialogTRAKON::run;
    registry.devices.firmwareUpdater = &DialogUpdater::run;
}
