// Fuzz target of the map window's outside input: a layout entry of kind "Maps" must load
// to a zoom, map type and pan in their ranges, paint the track in bounded time and write
// itself back to the same settings; the same bytes as the data of a GPS drop must be
// taken or ignored, never crash.
//   fuzz_maps fuzz/corpus/maps

#include <QApplication>
#include <QByteArray>
#include <QImage>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "config.h"
#include "gpsmaps.h"
#include "jsonfuzz.h"
#include "telemetrydata.h"
#include "widgetmanager.h"
#include "widgetmaps.h"
#include "windowfuzz.h"

namespace {

TelemetryItem gps(double degrees, bool longitude, long time)
{
    const double a = std::abs(degrees);
    const quint32 whole = quint32(a);
    const quint32 raw = (whole << 16) | quint32((a - whole) * 60000.0);
    const int flags = (longitude ? TelemetryItem::LongitudeFlag : 0) | (degrees < 0 ? TelemetryItem::SouthWestFlag : 0);
    return TelemetryItem(TelemetryItem::TypeGPS, flags, qint32(raw), time);
}

struct Workspace : windowfuzz::TelemetryWorkspace
{
    Workspace()
        : TelemetryWorkspace("fuzz_maps")
    {
        // A flight with a fix a continent away and a sensor of the GPS logger's kind.
        TelemetryDataPackage package;
        TelemetrySensor one(0x0001A401u, QStringLiteral("GPS"));
        TelemetryVar lat(1, QStringLiteral("Lat"), QString());
        TelemetryVar lon(2, QStringLiteral("Lon"), QString());
        TelemetryVar alt(3, QStringLiteral("Alt"), QStringLiteral("m"));
        for (int i = 0; i < 300; ++i) {
            const bool far = i == 150;
            lat.addItem(gps(far ? -33.9 : 50.0 + 0.01 * std::sin(i / 20.0), false, i * 200L), true);
            lon.addItem(gps(far ? 151.2 : 14.0 + 0.01 * std::cos(i / 20.0), true, i * 200L), true);
            alt.addItem(TelemetryItem(1, 0, 300 + i, i * 200L), true);
        }
        one.addVariable(lat, false);
        one.addVariable(lon, false);
        one.addVariable(alt, false);
        TelemetrySensor logger(0x0003A801u, QStringLiteral("Logger"));
        TelemetryVar lat2(2, QStringLiteral("Lat"), QString());
        TelemetryVar lon2(3, QStringLiteral("Lon"), QString());
        lat2.addItem(gps(0.0, false, 0), true);
        lon2.addItem(gps(0.0, true, 0), true);
        logger.addVariable(lat2, false);
        logger.addVariable(lon2, false);
        package.getData()->append(one);
        package.getData()->append(logger);
        package.setMaxTimestamp(300 * 200);
        show(package);
        // Without the theme's style sheet: the style sheet style keeps a little memory for
        // every widget made under it, which libFuzzer takes for a leak and answers with a
        // scan of the whole heap after each input. The map window draws itself.
        Config::getInstance();
        app->setStyleSheet(QString());
    }
};

using jsonfuzz::parse;

QByteArray write(WidgetMaps* window)
{
    return jsonfuzz::write([window](Json& writer) {
        writer.openObject();
        writer.openObjectVar("Type");
        writer.addString("Maps");
        writer.closeObjectVar();
        window->save(&writer, false);
        writer.closeObject();
    });
}

void checkRanges(const WidgetMaps& window)
{
    const int S = MapsProjection::mapSize(window.zoom());
    if (window.zoom() < 1 || window.zoom() > 21 || window.mapClient()->providerIndex() < 0
        || window.mapClient()->providerIndex() > 1 || window.mapClient()->getFormat().isEmpty()
        || window.pan().x() > 0 || window.pan().x() <= -S || window.pan().y() > 0)
        abort();
}

// The whole window paints itself; only its top-left part is rasterised, so that a layout's
// window of 16384 pixels a side costs no image of a gigabyte.
void paint(WidgetMaps* window)
{
    const QRect part(QPoint(0, 0), window->size().boundedTo(QSize(480, 320)));
    QImage image(part.size(), QImage::Format_ARGB32_Premultiplied);
    window->render(&image, QPoint(), QRegion(part));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Workspace workspace;
    if (size > 1 << 16)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));

    WidgetMaps window;
    workspace.adopt(&window);

    // The bytes as a GPS drop.
    windowfuzz::dropOnto(&window, QStringLiteral("application/x-zevikadrel-gps"), bytes);
    checkRanges(window);
    paint(&window);

    // The bytes as a layout entry.
    Json json;
    if (parse(json, bytes) == ERR_OK && json.getRoot()->getObject()) {
        window.load(json.getRoot()->getObject());
        checkRanges(window);
        window.externalTimestampMoved(30000, true);
        paint(&window);
        const QByteArray saved = write(&window);
        Json reread;
        if (parse(reread, saved) != ERR_OK || !reread.getRoot()->getObject())
            abort();
        WidgetMaps again;
        again.connectManager(workspace.manager);
        if (again.load(reread.getRoot()->getObject()) != ERR_OK || !(again.properties() == window.properties()))
            abort();
        checkRanges(again);
        paint(&again);
        workspace.manager->removeWidget(&again);
    }
    workspace.manager->removeWidget(&window);
    return 0;
}
