#include "mapservices.h"

#include "dialogkmlexport.h"
#include "gpsmaps.h"
#include "kmlwriter.h"
#include "mapproperties.h"
#include "shellregistry.h"
#include "widgetmaps.h"

// Hooks the map code into the shell registry: the image cache cleaner, the "Maps" window kind, and
// the two steps of the track export, which choose the parameters in a dialog and write them as
// KML.
void registerMapServices(ShellRegistry& registry)
{
    // The static flag registers the MapProperties meta-type only once, even if this function runs
    // again.
    static bool metaTypes = false;
    if (!metaTypes) {
        metaTypes = true;
        qRegisterMetaType<MapProperties>("MapProperties");
    }
    registry.services.clearMapCache = &GPSMaps::clearImageCache;
    registry.addWindowKind<WidgetMaps>(QStringLiteral("Maps"));
    // Returns false when the dialog is cancelled; otherwise the dialog's selections 1 to 3 fill
    // chosen[0] to chosen[2].
    registry.trackExport.chooseParameters = [](WidgetManager* manager, QWidget* parent, TelemetrySimplePair chosen[3]) {
        DialogKMLExport dialog(manager, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        for (int i = 0; i < 3; ++i)
            chosen[i] = dialog.getSelectedParam(i + 1);
        return true;
    };
    // A fresh KmlWriter is made for each export, and the lambda returns whether save succeeded.
    registry.trackExport.writeTrack = [](const QString& path, const TelemetryVar* latitude, const TelemetryVar* longitude,
                                         const TelemetryVar* altitude, int departure, int finish) {
        KmlWriter writer;
        writer.setDeparture(departure);
        writer.setFinish(finish);
        writer.setFlightPoints(latitude, longitude, altitude);
        return writer.save(path);
    };
}
