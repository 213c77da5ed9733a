// Fuzz target of the graph window's outside input: a layout entry of kind "Graph" must
// load, paint in bounded time and write itself back to the same curves; the same bytes
// as the data of a sensor drop must be taken or ignored, never crash.
//   fuzz_graph fuzz/corpus/graph

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "jsonfuzz.h"
#include "sensormimedata.h"
#include "telemetrydata.h"
#include "widgetgraph.h"
#include "widgetmanager.h"
#include "windowfuzz.h"

namespace {

// Builds a variable of 400 items whose values cycle through the range set by spread, centred on
// zero, with timestamps step apart and a 5000 gap after item 200; for spread 90, item 3 gets 111 %
// 90 - 45 = -24, and with step 100 item 201 lands at 20100 + 5000 = 25100.
TelemetryVar makeVar(int param, const char* name, const char* unit, int step, int spread)
{
    TelemetryVar var(param, QString::fromLatin1(name), QString::fromLatin1(unit));
    for (int i = 0; i < 400; ++i)
        var.addItem(TelemetryItem(1, 1, (i * 37) % spread - spread / 2, long(i) * step + (i > 200 ? 5000 : 0)), false);
    var.updateMinMax();
    return var;
}

// Two sensors with variables of very different scales and units, plus two messages, give a loaded
// layout real curves to resolve and paint.
struct Workspace : windowfuzz::TelemetryWorkspace
{
    Workspace()
        : TelemetryWorkspace("fuzz_graph")
    {
        TelemetryDataPackage package;
        TelemetrySensor one(1, QStringLiteral("One"));
        one.addVariable(makeVar(1, "A1", "V", 100, 90), false);
        one.addVariable(makeVar(2, "Level", "m", 10, 100000), false);
        one.addVariable(makeVar(3, "Roll", "\xB0", 1000, 720), false);
        TelemetrySensor two(2, QStringLiteral("Two"));
        two.addVariable(makeVar(1, "Battery", "%", 50, 200), false);
        package.getData()->append(one);
        package.getData()->append(two);
        package.getMessages()->add(TelemetryMessage(1, 300, QStringLiteral("note")));
        package.getMessages()->add(TelemetryMessage(900, 'A'));
        package.setMaxTimestamp(400 * 1000 + 5000);
        show(package);
    }
};

using jsonfuzz::parse;

// Saves the graph wrapped in an object, so the output has the same shape as an input that loads,
// and can be parsed and loaded again.
QByteArray write(WidgetGraph* graph)
{
    return jsonfuzz::write([graph](Json& writer) {
        writer.openObject();
        graph->save(&writer, false);
        writer.closeObject();
    });
}

// Renders into a fixed 320 by 200 offscreen image, so painting can be checked without a visible
// window.
void paint(WidgetGraph* graph)
{
    QImage image(320, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    graph->renderBitmap(painter, 320, 200, false);
}

// Curves are compared index by index, so a reload that reorders them counts as different; colours
// are compared by rgb().
bool sameCurves(const WidgetGraph& a, const WidgetGraph& b)
{
    if (a.curves().size() != b.curves().size())
        return false;
    for (int i = 0; i < a.curves().size(); ++i) {
        const TelemetryProperties& p = a.curves().at(i);
        const TelemetryProperties& q = b.curves().at(i);
        if (p.key() != q.key() || p.autoRange != q.autoRange || p.lockY != q.lockY || p.yGrid != q.yGrid
            || p.fill != q.fill || p.alpha != q.alpha || p.lineWidth != q.lineWidth
            || p.minimum != q.minimum || p.maximum != q.maximum || p.color.rgb() != q.color.rgb())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built on the first input and kept for every later one, so the package is set up only once.
    static Workspace workspace;
    if (size > 1 << 16)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));

    WidgetGraph graph;
    workspace.adopt(&graph);

    // The bytes as a sensor drop.
    windowfuzz::dropOnto(&graph, SensorMimeData::sensorFormat, bytes);
    // A drop may add at most one curve, and only when the input is exactly 5 bytes long; any other
    // result aborts.
    if (graph.curves().size() > 1 || (size != 5 && !graph.curves().isEmpty()))
        abort();

    // The bytes as a layout entry.
    Json json;
    // Only a root that is an object is loaded as a layout entry; other parses are skipped.
    if (parse(json, bytes) == ERR_OK && json.getRoot()->getObject()) {
        if (graph.load(json.getRoot()->getObject()) != ERR_OK)
            abort();
        // Whatever the input holds, every loaded curve must keep a finite range and a line width
        // from 0 to 100.
        for (const TelemetryProperties& p : graph.curves()) {
            if (!std::isfinite(p.minimum) || !std::isfinite(p.maximum) || !(p.lineWidth >= 0 && p.lineWidth <= 100))
                abort();
        }
        paint(&graph);
        const QByteArray saved = write(&graph);
        Json reread;
        if (parse(reread, saved) != ERR_OK || !reread.getRoot()->getObject())
            abort();
        WidgetGraph again;
        // The reloaded graph is attached to the same manager so its curves resolve against the
        // same sensors, and it is removed again before it goes out of scope.
        again.connectManager(workspace.manager);
        again.load(reread.getRoot()->getObject());
        if (!sameCurves(graph, again))
            abort();
        paint(&again);
        workspace.manager->removeWidget(&again);
    }
    workspace.manager->removeWidget(&graph);
    return 0;
}
