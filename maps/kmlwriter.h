#ifndef KMLWRITER_H
#define KMLWRITER_H

#include <QString>

class QTextStream;
class TelemetryVar;

// Writes the GPS track of three parameters as a KML file: the flight as a line in three
// dimensions and two point placemarks, "Start" and "Landing". The file is replaced in
// one step; a failed write keeps an existing file. The sample indexes are checked here:
// they are clamped to the longitude's samples, and without samples only the (empty)
// track is written. Positions whose latitude is unknown are never written; a latitude
// without samples writes no file.
class KmlWriter
{
public:
    KmlWriter() = default;

    void setDeparture(int index) { m_departure = index; }
    void setFinish(int index) { m_finish = index; }
    // Not copied: the parameters must stay unchanged until save returns.
    void setFlightPoints(const TelemetryVar* latitude, const TelemetryVar* longitude, const TelemetryVar* altitude);
    // False (and an existing file kept) when it cannot be written or a parameter is
    // missing; the reason is in errorString().
    bool save(const QString& path);
    QString errorString() const { return m_error; }

    void streamCoordinates(QTextStream& out) const;
    void streamStart(QTextStream& out) const;
    void streamLanding(QTextStream& out);

    // The placemark icons' host (a build setting, KADREL_KML_ICON_HOST); empty: the
    // icon references are written as bare paths.
    static QString iconHost();
    static const char* const kNamespace;

private:
    // The placemark of the sample at index, or of the next one in direction step whose
    // position is known.
    void streamPoint(QTextStream& out, int index, int step, const char* name, const char* icon) const;
    // "lon,lat,alt" of the longitude sample at index.
    void streamPosition(QTextStream& out, int index) const;
    // NaN where the latitude's samples do not give it (before the first one).
    double latitudeAt(int index) const;
    double altitudeAt(long time) const;

    int m_departure = 0;
    int m_finish = 0;
    const TelemetryVar* m_latitude = nullptr;
    const TelemetryVar* m_longitude = nullptr;
    const TelemetryVar* m_altitude = nullptr;
    QString m_error;
};

#endif // KMLWRITER_H
