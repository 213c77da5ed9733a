/*
 * Writes a KML track file from the three telemetry parameters given to setFlightPoints. save
 * checks them, opens a replace-file and streams the document header and the track line from
 * streamCoordinates. When longitude has samples it then adds the Start and Landing placemarks from
 * streamStart and streamLanding. Each written position is taken at a longitude sample's time:
 * latitude is interpolated linearly and altitude comes from the sample at or before that time. The
 * departure and finish indexes are clamped here against the longitude's samples, so callers may
 * pass any value.
 */
#include "kmlwriter.h"

#include "filereplacer.h"
#include "telemetryvar.h"

#include <QTextStream>

#include <cmath>

const char* const KmlWriter::kNamespace = "http://www.opengis.net/kml/2.2";

void KmlWriter::setFlightPoints(const TelemetryVar* latitude, const TelemetryVar* longitude, const TelemetryVar* altitude)
{
    m_latitude = latitude;
    m_longitude = longitude;
    m_altitude = altitude;
}

QString KmlWriter::iconHost()
{
    // Trailing slashes are removed so that the "/mapfiles/..." path appended in streamPoint never
    // follows a double slash; "host//" becomes "host".
    QString host = QStringLiteral(KADREL_KML_ICON_HOST).trimmed();
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host;
}

bool KmlWriter::save(const QString& path)
{
    // Cleared first so that errorString reports only this call's failure.
    m_error.clear();
    if (!m_latitude || !m_longitude || !m_altitude) {
        m_error = QStringLiteral("parameter missing");
        return false;
    }
    // Without latitude samples no position is known.
    if (m_latitude->isEmpty()) {
        m_error = QStringLiteral("latitude without samples");
        return false;
    }
    FileReplacer file(path);
    if (!file.open()) {
        m_error = file.errorString();
        return false;
    }
    {
        QTextStream out(&file);
        out.setCodec("UTF-8");
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        out << "<kml xmlns=\"" << kNamespace << "\">\n";
        out << "  <Folder>";
        streamCoordinates(out);
        // Both placemarks index longitude samples, so they are left out when it has none and only
        // the empty line is written.
        if (m_longitude->count() > 0) {
            streamStart(out);
            streamLanding(out);
        }
        out << "  </Folder>\n";
        out << "</kml>\n";
        out.flush();
        // On a stream error the replace-file is cancelled before commit, so the failure surfaces
        // through commit and errorString.
        if (out.status() != QTextStream::Ok && file.isGood())
            file.cancel();
    }
    if (!file.commit()) {
        m_error = file.errorString();
        return false;
    }
    return true;
}

double KmlWriter::altitudeAt(long time) const
{
    const int index = m_altitude->getIndexByTimestamp(time);
    if (index < 0 || index >= m_altitude->count())
        return 0.0;
    const TelemetryItem& item = m_altitude->getConstItems()->at(index);
    // The index found may belong to a sample after the time; then, as when no index is found, the
    // altitude is written as 0.
    return item.getTimestamp() <= time ? item.getRawDouble() : 0.0;
}

void KmlWriter::streamCoordinates(QTextStream& out) const
{
    out << "   <Placemark>\n"
           "     <name>GPS tracklog</name>\n"
           "     <description></description>\n"
           "     <visibility>1</visibility>\n"
           "     <open>0</open>\n"
           "     <Style>\n"
           "       <LineStyle>\n"
           "         <color>ff00a5ff</color>\n"
           "         <width>3</width>\n"
           "       </LineStyle>\n"
           "     </Style>\n"
           "     <LineString>\n"
           "     <altitudeMode>absolute</altitudeMode>\n"
           "     <coordinates>\n";
    // The hint carries the latitude lookup position from one longitude sample to the next, since
    // these come in time order.
    int hint = 0;
    for (const TelemetryItem& sample : *m_longitude->getConstItems()) {
        const double lon = sample.getRawDouble();
        const long t = sample.getTimestamp();
        double lat = m_latitude->getDoubleAt(double(t) / 1000.0, TelemetryVar::Linear, &hint);
        // A NaN from the hinted lookup is checked again with a plain lookup; NaN after that means
        // the time lies before the first latitude sample.
        if (qIsNaN(lat))
            lat = m_latitude->getDoubleAt(double(t) / 1000.0, TelemetryVar::Linear);
        // Samples with a zero longitude, a zero latitude or an unknown latitude are left out, so
        // the line joins only the positions that are known.
        if (lon != 0.0 && lat != 0.0 && !qIsNaN(lat))
            out << QString::number(lon, 'f', 7) << ',' << QString::number(lat, 'f', 7) << ',' << altitudeAt(t) << " \n";
    }
    out << "     </coordinates>\n"
           "   </LineString>\n"
           " </Placemark>\n";
}

double KmlWriter::latitudeAt(int index) const
{
    const long t = m_longitude->getConstItems()->at(index).getTimestamp();
    return m_latitude->getDoubleAt(double(t) / 1000.0, TelemetryVar::Linear);
}

void KmlWriter::streamPosition(QTextStream& out, int index) const
{
    const TelemetryItem& sample = m_longitude->getConstItems()->at(index);
    out << QString::number(sample.getRawDouble(), 'f', 7) << ',' << QString::number(latitudeAt(index), 'f', 7) << ','
        << altitudeAt(sample.getTimestamp());
}

void KmlWriter::streamPoint(QTextStream& out, int index, int step, const char* name, const char* icon) const
{
    // Before the first latitude sample the position is unknown: the placemark goes to the
    // nearest sample towards the other end whose position is known, or is left out.
    const int count = m_longitude->count();
    // Both callers return early when count is 0, so this range is never empty. A departure of -3
    // becomes 0; a finish of 500 with 200 samples becomes 199.
    index = qBound(0, index, count - 1);
    // Example: Landing at index 199 with step -1 and latitude NaN at 199, 198 and 197 goes to 196.
    // Walking past either end writes no placemark.
    while (index >= 0 && index < count && std::isnan(latitudeAt(index)))
        index += step;
    if (index < 0 || index >= count)
        return;
    out << "  <Placemark>\n"
           "    <name>" << name << "</name>\n"
           "    <Style>\n"
           "      <IconStyle>\n"
           "        <Icon>\n"
           "          <href>" << iconHost() << "/mapfiles/kml/paddle/" << icon << "</href>\n"
           "        </Icon>\n"
           "      </IconStyle>\n"
           "    </Style>\n"
           "    <Point>\n"
           "      <altitudeMode>absolute</altitudeMode>\n"
           "      <coordinates>";
    streamPosition(out, index);
    out << " </coordinates>\n"
           "    </Point>\n"
           "  </Placemark>\n";
}

void KmlWriter::streamStart(QTextStream& out) const
{
    if (m_longitude->count() > 0)
        streamPoint(out, m_departure, 1, "Start", "go.png");
}

void KmlWriter::streamLanding(QTextStream& out)
{
    if (m_longitude->count() == 0)
        return;
    // The clamped index is stored back in m_finish, which is why this method is not const.
    if (m_finish >= m_longitude->count())
        m_finish = m_longitude->count() - 1;
    streamPoint(out, m_finish, -1, "Landing", "red-square.png");
}
