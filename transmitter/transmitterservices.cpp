#include "transmitterservices.h"

#include "shellregistry.h"
#include "transmitters.h"

void registerTransmitterServices(ShellRegistry& registry)
{
    registry.services.transmitterName = &Transmitters::getName;
}
