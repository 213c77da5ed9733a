// Idle cost of the bus device configuration window: a page of 100 items (rows of a label,
// a number box, a choice and a check mark, some with visibility rules) with every value
// loaded, shown on the display, nothing arriving from the device. Reads the process CPU
// time over the measuring span and prints it as a share of one core.
//
//   xvfb-run -a build/benchmarks/bench_tavobuspage [seconds]     (default 5)

#include "benchclock.h"
#include "definitionfolder.h"
#include "devicetools.h"
#include "kadrelresources.h"
#include "shellregistry.h"
#include "widgettavobusconfig.h"

#include <QApplication>
#include <QTimer>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QWindow>

#include <cstdio>

namespace {

QByteArray definition(int rows)
{
    QByteArray items;
    for (int r = 0; r < rows; ++r) {
        const QByteArray n = QByteArray::number(r % 8 + 1);
        items += R"({"itemType": "openRow", "items": 4},)";
        items += R"({"itemType": "label", "text": "Value {p()" + n + R"()}1", "dynamic": 1, "paramGroup": 3},)";
        items += R"({"itemType": "int", "paramId": )" + n + R"(, "min": -1000, "max": 1000, "decimals": 1},)";
        items += R"({"itemType": "list", "paramId": )" + n + R"(, "listId": 1},)";
        items += R"({"itemType": "button", "paramId": )" + n + R"(, "bitNo": 1},)";
    }
    items.chop(1);
    QByteArray params;
    for (int i = 1; i <= 8; ++i)
        params += R"({"paramId": )" + QByteArray::number(i) + R"(, "addr": )" + QByteArray::number(255 + 2 * i)
                  + R"(, "size": 2, "spec": "RW"},)";
    params.chop(1);
    return R"([
  {"Type": "Lang", "Data": ["en"]},
  {"Type": "Params", "HW": 515, "Protocol": 1, "Name": "Bench", "Data": [)" + params + R"(]},
  {"Type": "Lists", "HW": 515, "Protocol": 1, "Data": [{"id": 1, "keys": ["Off", "Slow", "Fast"], "values": [0, 5, 10]}]},
  {"Type": "Hidden", "HW": 515, "Protocol": 1, "Data": [{"paramId": 1, "values": [0], "paramGroup": [3]}]},
  {"Type": "Page", "HW": 515, "Protocol": 1, "pageId": 1, "Name": "Bench", "Data": [)" + items + R"(]}
])";
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? QByteArray(argv[1]).toDouble() : 5.0;
    qInstallMessageHandler(bench::dropMessages);
    initKadrelResources();
    registerDeviceTools(ShellRegistry::instance());
    DeviceSettings::setProgramLanguage("en");

    DefinitionFolder folder;
    if (!folder.put(QStringLiteral("Bench"), definition(20))) {
        std::fprintf(stderr, "cannot write the definition\n");
        return 1;
    }
    Device device = testDevice("Bench");
    auto* window = new WidgetTavoBusConfig(device, nullptr);
    if (!window->open()) {
        std::fprintf(stderr, "the page did not open\n");
        return 1;
    }
    window->show();
    DevParamVector values;
    for (const DevParamMap& p : window->definitions().params) {
        DevParamMap loaded = p;
        loaded.flags |= ParamValid;
        loaded.value = 5;
        values << loaded;
    }
    window->checkLoaded(values);
    window->rootObject()->setProperty("percentLoaded", 100);

    // Let the first frames and the page transition finish.
    QTimer::singleShot(1500, &app, &QApplication::quit);
    app.exec();

    int frames = 0;
    if (auto* view = window->findChild<QQuickWidget*>())
        QObject::connect(view->quickWindow(), &QQuickWindow::afterRendering, [&frames] { ++frames; });
    const double cpu0 = bench::cpuSeconds();
    const double wall0 = bench::wallSeconds();
    QTimer::singleShot(int(seconds * 1000), &app, &QApplication::quit);
    app.exec();
    const double cpu = bench::cpuSeconds() - cpu0;
    const double wall = bench::wallSeconds() - wall0;
    std::printf("idle page of %u items: %.2f %% of one core (%.3f s CPU over %.2f s, %d frames)\n",
                window->definitions().guiParams.count(), 100.0 * cpu / wall, cpu, wall, frames);
    delete window;
    return 0;
}
