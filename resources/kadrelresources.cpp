#include "kadrelresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE has to be used from the global namespace.
static void initResourceTree()
{
    Q_INIT_RESOURCE(resources);
}

void initKadrelResources()
{
    static const bool done = (initResourceTree(), true);
    Q_UNUSED(done)
}
