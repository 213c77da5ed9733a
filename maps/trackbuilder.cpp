/*
 * Builds the points of a map track from a telemetry package. resolve looks up the parameters;
 * makeFrom appends one point per longitude sample from a given index, each made by makePoint.
 * settle moves each role's first open point forward, and remember stores the parameters and sample
 * counts the points came from. rebuild resets that state and makes every point. extend compares
 * the stored state with the package and then rebuilds, remakes the points from the earliest open
 * point of a role that got samples, or leaves the path alone.
 */
#include "trackbuilder.h"

#include "telemetrydatapackage.h"
#include "telemetryvar.h"

#include <cmath>
#include <limits>

TrackBuilder::Sources TrackBuilder::resolve(const TelemetryDataPackage* package, const MapProperties& properties)
{
    Sources s;
    s.pair[Latitude] = properties.latitude;
    s.pair[Longitude] = properties.longitude;
    s.pair[Value] = properties.value;
    s.pair[Validity] = properties.validity;
    // Without a package every var stays null, and rebuild then leaves the path empty.
    if (package) {
        for (int role = 0; role < RoleCount; ++role)
            s.var[role] = package->getConstParamById(s.pair[role]);
    }
    return s;
}

MapsPointCombined TrackBuilder::makePoint(const TelemetryItem& lonSample, const Sources& s, QPoint origin, int zoom,
                                          int* latHint, int* valueHint)
{
    const TelemetryVar* latitude = s.var[Latitude];
    const TelemetryVar* value = s.var[Value];
    const TelemetryVar* validity = s.var[Validity];
    MapsPointCombined p;
    const long time = lonSample.getTimestamp();
    const double seconds = double(time) / 1000.0;
    p.position.longitude = lonSample.getRawDouble();
    // A hint past the time (samples out of order) gives NaN: asked again without it.
    p.position.latitude = latitude->getRawDoubleAt(seconds, TelemetryVar::Linear, latHint);
    if (std::isnan(p.position.latitude))
        p.position.latitude = latitude->getRawDoubleAt(seconds, TelemetryVar::Linear);
    // Timestamps outside the int range are clamped to it.
    p.timestamp = int(qBound<long>(std::numeric_limits<int>::min(), time, std::numeric_limits<int>::max()));
    if (value) {
        p.value = value->getDoubleAt(seconds, TelemetryVar::Linear, valueHint);
        if (std::isnan(p.value))
            p.value = value->getDoubleAt(seconds, TelemetryVar::Linear);
    }
    if (validity) {
        // A point at 5000 ms takes the sample that getIndexByTimestamp gives for 5100 ms; a
        // negative index makes the point invalid.
        const int index = validity->getIndexByTimestamp(time + 100);
        p.valid = index >= 0 && validity->getConstItems()->at(index).getRawInt() == 1;
    } else {
        // Without a validity parameter, a point is usable when neither coordinate is exactly zero.
        p.valid = p.position.longitude != 0.0 && p.position.latitude != 0.0;
    }
    if (std::isnan(p.position.latitude) || std::isnan(p.position.longitude))
        p.valid = false;
    // Stored relative to the path's offset, as panning left the stored points.
    p.point = QPointF(MapsProjection::getCoords(p.position, origin, zoom));
    return p;
}

bool TrackBuilder::isFinal(const TelemetryVar* var, Role role, long time)
{
    // An absent parameter never gets samples, so it never changes a point.
    if (!var)
        return true;
    // With no samples yet, the first sample to come could change any point.
    if (var->isEmpty())
        return false;
    // The validity sample in force 100 ms later decides; a later sample of the same
    // time would replace it.
    const long reads = role == Validity ? time + 100 : time;
    // Example: a point at 5000 ms is final for validity once the last sample is after 5100 ms; a
    // last sample at exactly 5100 ms keeps it open.
    return var->getMaxTime() > reads;
}

void TrackBuilder::rebuild(DataPath& path, const TelemetryDataPackage* package, const MapProperties& properties,
                           QPoint pan, int zoom)
{
    path.clear();
    const Sources s = resolve(package, properties);
    // Every point is open again because the path is made anew.
    for (int& open : m_open)
        open = 0;
    if (s.var[Latitude] && s.var[Longitude])
        makeFrom(0, path, s, pan, zoom);
    settle(s);
    remember(s);
}

TrackBuilder::Change TrackBuilder::extend(DataPath& path, const TelemetryDataPackage* package,
                                          const MapProperties& properties, QPoint pan, int zoom)
{
    const Sources s = resolve(package, properties);
    if (!s.var[Latitude] || !s.var[Longitude])
        return Unchanged;
    // The path must still be what the last call left, with one point per remembered longitude
    // sample.
    bool same = path.points().size() == m_counts[Longitude];
    for (int role = 0; role < RoleCount && same; ++role) {
        const TelemetryVar* var = s.var[role];
        // The parameters and their presence must also be unchanged and no role may have lost
        // samples; anything else forces a rebuild.
        same = s.pair[role] == m_pairs[role] && (var != nullptr) == m_present[role] && (!var || var->count() >= m_counts[role]);
    }
    if (!same) {
        rebuild(path, package, properties, pan, zoom);
        return Rebuilt;
    }
    const int have = m_counts[Longitude];
    int from = have;
    // Longitude is not in this list because its old samples are the points themselves. Example:
    // with 100 points and latitude open from 97, new latitude samples remake points 97 to 99 and
    // then append the new ones.
    for (Role role : {Latitude, Value, Validity}) {
        if (s.var[role] && s.var[role]->count() != m_counts[role])
            from = qMin(from, m_open[role]);
    }
    const bool grown = s.var[Longitude]->count() != have;
    // New samples that can change no existing point, with no new longitude sample, leave the path
    // untouched; the new counts are still remembered.
    if (!grown && from == have) {
        remember(s);
        return Unchanged;
    }
    makeFrom(from, path, s, pan, zoom);
    settle(s);
    remember(s);
    return Extended;
}

void TrackBuilder::makeFrom(int first, DataPath& path, const Sources& s, QPoint pan, int zoom)
{
    // Points from first on are dropped and made again; the search hints start at 0 on each call.
    path.truncate(first);
    // With the origin pan minus the path's offset, each stored point plus the offset gives its
    // widget position.
    const QPoint origin = pan - path.offset();
    int latHint = 0;
    int valueHint = 0;
    const QVector<TelemetryItem>& samples = *s.var[Longitude]->getConstItems();
    path.reserve(samples.size());
    for (int i = first; i < samples.size(); ++i)
        path.append(makePoint(samples.at(i), s, origin, zoom, &latHint, &valueHint));
}

void TrackBuilder::settle(const Sources& s)
{
    const QVector<TelemetryItem>* samples = s.var[Longitude] ? s.var[Longitude]->getConstItems() : nullptr;
    const int n = samples ? samples->size() : 0;
    // Points before a role's first open point stay final: its samples only grow later.
    for (Role role : {Latitude, Value, Validity}) {
        int& open = m_open[role];
        // Clamped to the point count before it advances; it moves past points only while they are
        // final.
        open = qMin(open, n);
        while (open < n && isFinal(s.var[role], role, samples->at(open).getTimestamp()))
            ++open;
    }
}

void TrackBuilder::remember(const Sources& s)
{
    for (int role = 0; role < RoleCount; ++role) {
        m_pairs[role] = s.pair[role];
        m_present[role] = s.var[role] != nullptr;
        // -1 marks an absent parameter, which no real sample count equals.
        m_counts[role] = s.var[role] ? s.var[role]->count() : -1;
    }
}
