/*
 * Fills the shell registry's hooks: names come from the model table, and each wizard request
 * builds a new TransmitterWizard.
 */
#include "transmitterservices.h"

#include "shellregistry.h"
#include "transmitters.h"
#include "transmitterwizard.h"

void registerTransmitterServices(ShellRegistry& registry)
{
    registry.services.transmitterName = &Transmitters::getName;
    registry.devices.transmitterWizard = [](const Device& transmitter, QWidget* parent) -> QWidget* {
        return new TransmitterWizard(transmitter, parent);
    };
}
