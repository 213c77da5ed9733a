/*
 * Both export hooks start null until the map library registers them.
 */
#include "trackexport.h"

TrackExport::ParameterChooser TrackExport::chooseParameters = nullptr;
TrackExport::TrackWriter TrackExport::writeTrack = nullptr;
