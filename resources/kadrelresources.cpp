#include "kadrelresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE has to be used from the global namespace.
static void initResourceTree()
{
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(qmlviews); // the QML views of the telemetry windows
    Q_INIT_RESOURCE(kadrelicons); // rendered from the SVG drawings at build time
}

void initKadrelResources()
{
    static const bool done = (initResourceTree(), true);
    Q_UNUSED(done)
}
