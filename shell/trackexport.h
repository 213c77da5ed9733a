#ifndef TRACKEXPORT_H
#define TRACKEXPORT_H

#include "telemetrysensor.h"

class QString;
class QWidget;
class TelemetryVar;
class WidgetManager;

// The GPS track export that the main window drives. The parameter choice and the track
// file writer belong to the map library, which registers them before the main window is
// created; without them a track export request does nothing.
struct TrackExport
{
    // Lets the user choose latitude, longitude and altitude (in that order) among the
    // parameters of the current log; false when cancelled.
    using ParameterChooser = bool (*)(WidgetManager* manager, QWidget* parent, TelemetrySimplePair chosen[3]);
    // Writes the track of the three parameters, from the longitude sample `departure` to
    // `finish` (taken as the last sample when beyond it); false when the file could not be
    // written.
    using TrackWriter = bool (*)(const QString& path, const TelemetryVar* latitude, const TelemetryVar* longitude,
                                 const TelemetryVar* altitude, int departure, int finish);

    static ParameterChooser chooseParameters;
    static TrackWriter writeTrack;
};

#endif // TRACKEXPORT_H
