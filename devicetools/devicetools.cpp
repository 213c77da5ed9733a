#include "devicetools.h"

#include "shellregistry.h"

void registerDeviceTools(ShellRegistry& registry)
{
    // No device window is part of this library yet: the openers stay empty and the main
    // window keeps their commands disabled.
    Q_UNUSED(registry)
}
