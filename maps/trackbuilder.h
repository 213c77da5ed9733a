#ifndef TRACKBUILDER_H
#define TRACKBUILDER_H

#include <QPoint>

#include "datapath.h"
#include "mapproperties.h"

class TelemetryDataPackage;
class TelemetryItem;
class TelemetryVar;

// Makes the points of a map window's track from the log: one per longitude sample, with
// the latitude and the value at its time and the validity sample in force 100 ms later.
//
// Live samples only come after the ones there are, so a point is final once each
// parameter it reads has a sample after the time it reads; until then it is made again
// whenever that parameter gets samples. A track grown live thus equals the track made
// from the whole log, and each batch costs the points still open, not the whole track.
class TrackBuilder
{
public:
    enum Change {
        Unchanged, // no parameter of the track got samples
        Extended,  // points appended or made again at the end
        Rebuilt    // every point made anew
    };

    // Empties the path and makes every point; pan is the window's pan offset.
    void rebuild(DataPath& path, const TelemetryDataPackage* package, const MapProperties& properties, QPoint pan,
                 int zoom);
    // After new samples: makes again the points that were open and appends the new ones.
    // A parameter that appeared, vanished or lost samples since the last call, or other
    // parameters chosen, rebuild the whole track.
    Change extend(DataPath& path, const TelemetryDataPackage* package, const MapProperties& properties, QPoint pan,
                  int zoom);

private:
    enum Role { Latitude, Longitude, Value, Validity, RoleCount };

    struct Sources
    {
        const TelemetryVar* var[RoleCount] = {};
        TelemetrySimplePair pair[RoleCount] = {};
    };

    static Sources resolve(const TelemetryDataPackage* package, const MapProperties& properties);
    static MapsPointCombined makePoint(const TelemetryItem& lonSample, const Sources& s, QPoint origin, int zoom,
                                       int* latHint, int* valueHint);
    // Whether the samples there are of a role decide what a point of that time reads.
    static bool isFinal(const TelemetryVar* var, Role role, long time);
    // Appends the points of the longitude samples from index first on.
    void makeFrom(int first, DataPath& path, const Sources& s, QPoint pan, int zoom);
    // Moves each role's first open point past the points that became final.
    void settle(const Sources& s);
    void remember(const Sources& s);

    // What the points were made from: the parameters, whether the log had them and how
    // many samples they had (-1: none).
    TelemetrySimplePair m_pairs[RoleCount] = {};
    bool m_present[RoleCount] = {};
    int m_counts[RoleCount] = {-1, -1, -1, -1};
    // Per role, the first point that samples of that role still to come may change.
    int m_open[RoleCount] = {0, 0, 0, 0};
};

#endif // TRACKBUILDER_H
