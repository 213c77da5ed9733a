// Times the map window's track: a 100,000-point flight projected again and drawn after a
// zoom step (the path rebuild alone and with the first paint of the window), and one
// hour of live GPS samples at 10 Hz arriving one by one as in a recording, each followed
// by a repaint of the window. Reports median and worst times. The first rebuild at a
// deeper zoom also touches the larger cache memory for the first time. No map service is
// set, so no image is fetched; the track and the marker are what is drawn.
//
//   build/benchmarks/bench_maps [track points] [live samples]

#include "benchclock.h"
#include "datapath.h"
#include "datapathimage.h"
#include "gpsmaps.h"
#include "mapsprojection.h"
#include "telemetrydata.h"
#include "widgetmanager.h"
#include "widgetmaps.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

const quint32 kSensor = 0x0001A401u;

TelemetryItem gpsItem(double degrees, bool longitude, long time)
{
    const double a = std::abs(degrees);
    const quint32 whole = quint32(a);
    const double thousandths = (a - whole) * 60000.0;
    const quint32 t = quint32(thousandths);
    const quint32 raw = (whole << 16) | t;
    const int flags = (longitude ? TelemetryItem::LongitudeFlag : 0) | (degrees < 0 ? TelemetryItem::SouthWestFlag : 0);
    return TelemetryItem(TelemetryItem::TypeGPS, flags, qint32(raw), time);
}

// A wandering flight of a few kilometres around (50, 14), one fix every 100 ms.
GPSPoint fix(int i)
{
    const double t = i / 600.0;
    return GPSPoint{50.0 + 0.02 * std::sin(t) + 0.002 * std::sin(t * 13.0), 14.0 + 0.03 * std::cos(t * 0.7) + 0.002 * std::cos(t * 11.0)};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double worst(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    qInstallMessageHandler(bench::dropMessages);
    const int points = argc > 1 ? QString(argv[1]).toInt() : 100000;
    const int live = argc > 2 ? QString(argv[2]).toInt() : 36000;
    QTextStream out(stdout);

    // --- Rebuild on zoom, the path alone.
    GPSMaps maps(GPSMaps::Provider0);
    DataPath path;
    path.setMapClient(&maps);
    path.maxValue = points;
    path.midValue = points / 2;
    for (int i = 0; i < points; ++i) {
        MapsPointCombined p;
        p.position = fix(i);
        p.timestamp = i * 100;
        p.value = i;
        p.valid = true;
        path.append(p);
    }
    std::vector<double> rebuild;
    std::vector<double> rebuildPaint;
    QImage frame(1600, 900, QImage::Format_ARGB32_Premultiplied);
    for (int zoom = 12; zoom <= 18; ++zoom) {
        const QPoint centre = MapsProjection::gpsToPoint(fix(0), zoom);
        const QPoint pan = QPoint(800, 450) - centre;
        double start = bench::wallSeconds();
        path.zoom(pan, zoom);
        rebuild.push_back((bench::wallSeconds() - start) * 1000.0);
        DataPathImage image;
        image.setDataPath(path);
        path.customLineColor = (zoom % 2) == 0;
        start = bench::wallSeconds();
        path.zoom(pan, zoom);
        frame.fill(Qt::white);
        {
            QPainter painter(&frame);
            image.paintPath(painter, frame.size());
        }
        rebuildPaint.push_back((bench::wallSeconds() - start) * 1000.0);
        out << QStringLiteral("zoom %1: cache %2 entries, first rebuild at this zoom %3 ms, rebuild again + first paint of the tiles %4 ms\n")
                   .arg(zoom)
                   .arg(path.cache().size())
                   .arg(rebuild.back(), 0, 'f', 1)
                   .arg(rebuildPaint.back(), 0, 'f', 1);
    }
    out << QStringLiteral("%1-point track on zoom: first rebuild median %2 ms, worst %3 ms; rebuild + paint median %4 ms, worst %5 ms (goal <= 200 ms)\n")
               .arg(points)
               .arg(median(rebuild), 0, 'f', 1)
               .arg(worst(rebuild), 0, 'f', 1)
               .arg(median(rebuildPaint), 0, 'f', 1)
               .arg(worst(rebuildPaint), 0, 'f', 1);
    out.flush();

    // --- Live samples through the window, one at a time.
    TelemetryData data;
    WidgetManager manager(&data);
    QObject::connect(&data, &TelemetryData::sensorsChanged, &manager, &WidgetManager::sensorsChanged);
    TelemetryDataPackage package;
    TelemetrySensor sensor(kSensor, QStringLiteral("GPS"));
    TelemetryVar lat(1, QStringLiteral("Latitude"), QString());
    TelemetryVar lon(2, QStringLiteral("Longitude"), QString());
    for (int i = 0; i < 2; ++i) {
        lat.addItem(gpsItem(fix(i).latitude, false, i * 100), true);
        lon.addItem(gpsItem(fix(i).longitude, true, i * 100), true);
    }
    sensor.addVariable(lat, false);
    sensor.addVariable(lon, false);
    package.getData()->append(sensor);
    data.setDataPackage(package);

    WidgetMaps window;
    window.resize(1600, 900);
    window.connectManager(&manager);
    manager.addWidget(&window);
    manager.setActive(&window);
    window.addData(data.getPackage()->getConstParamById(kSensor, 1));

    TelemetrySensor* s = data.getPackage()->getSensor(kSensor);
    std::vector<double> perSample;
    std::vector<double> perSampleCpu;
    perSample.reserve(size_t(live));
    perSampleCpu.reserve(size_t(live));
    QImage shot(window.size(), QImage::Format_ARGB32_Premultiplied);
    // The window is on screen before live samples come: its first paint (fonts, paint
    // engine) is not a sample's.
    window.render(&shot);
    const double cpuStart = bench::cpuSeconds();
    for (int i = 2; i < live; ++i) {
        const GPSPoint f = fix(i);
        const double start = bench::wallSeconds();
        const double startCpu = bench::threadCpuSeconds();
        s->getVar(1)->addItem(gpsItem(f.latitude, false, long(i) * 100), true);
        s->getVar(2)->addItem(gpsItem(f.longitude, true, long(i) * 100), true);
        manager.valueAdded(data.getConstData());
        window.render(&shot);
        perSample.push_back((bench::wallSeconds() - start) * 1000.0);
        perSampleCpu.push_back((bench::threadCpuSeconds() - startCpu) * 1000.0);
    }
    const double cpu = bench::cpuSeconds() - cpuStart;
    std::vector<double> lastPart(perSample.end() - std::min<size_t>(perSample.size(), 1000), perSample.end());
    out << QStringLiteral("%1 live samples (%2 min at 10 Hz), each appended and painted: median %3 ms, last 1000 median %4 ms, worst %5 ms, CPU %6 s in all (goal <= 5 ms per sample); track %7 points\n")
               .arg(live)
               .arg(live / 600.0, 0, 'f', 1)
               .arg(median(perSample), 0, 'f', 2)
               .arg(median(lastPart), 0, 'f', 2)
               .arg(worst(perSample), 0, 'f', 1)
               .arg(cpu, 0, 'f', 1)
               .arg(window.path().points().size());
    // On a busy machine the worst wall time is often time the process waited for a
    // processor; the CPU time of that sample and the worst CPU time tell them apart.
    if (!perSample.empty()) {
        const size_t at = size_t(std::max_element(perSample.begin(), perSample.end()) - perSample.begin());
        out << QStringLiteral("worst sample %1: wall %2 ms, CPU %3 ms; worst CPU per sample %4 ms\n")
                   .arg(at + 2)
                   .arg(perSample[at], 0, 'f', 1)
                   .arg(perSampleCpu[at], 0, 'f', 1)
                   .arg(worst(perSampleCpu), 0, 'f', 1);
    }
    return 0;
}
