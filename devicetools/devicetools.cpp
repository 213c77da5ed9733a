#include "devicetools.h"

#include "dialogqxtaska.h"
#include "dialogtrakon.h"
#include "dialogupdater.h"
#include "shellregistry.h"

void registerDeviceTools(ShellRegistry& registry)
{
    registry.devices.terminalBox = &DialogQXTaska::run;
    registry.devices.gpsLogger = &DialogTRAKON::run;
    registry.devices.firmwareUpdater = &DialogUpdater::run;
}
