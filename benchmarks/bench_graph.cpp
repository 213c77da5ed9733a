// Paints the graph window with 10 curves of 1 million samples each, and for comparison
// with 10 curves of 1000 samples, and reports the median time per frame: the whole log
// in view, a one-minute window in the middle, and the first frame after the log came.
// The log reaches the graph as the program hands over a loaded log (the sensor update,
// then the news of the loaded log), to a graph that already shows its ten parameters;
// the time the graph takes for that (it builds the curve summaries there) is reported as
// the load. Then 1000 samples more per curve arrive as in a live recording. Two kinds of
// data: smooth curves, as most telemetry is, and noisy ones that swing across most of
// their range every few samples (the worst case for drawing). With a display (or under
// xvfb-run) it also times frames of the OpenGL widget itself.
//
//   build/benchmarks/bench_graph [samples per curve] [frames] [--smooth | --noisy] [--loads N]
//
// Without arguments it runs 1 million and 1000 samples per curve; with a sample count,
// only that one, so that two runs can be timed against each other. --smooth or --noisy
// keeps one kind of data. --loads N hands a freshly made log over N times and reports
// the median of the hand-overs and of the first frames after them (one is a noisy
// figure on a busy machine).

#include "telemetrydata.h"
#include "widgetgraph.h"
#include "widgetmanager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

const int kCurves = 10;
const int kWidth = 1600;
const int kHeight = 800;
const quint32 kSensor = 0x0001A401u;
const int kLiveSamples = 1000;

int sampleValue(int p, int i, bool noisy)
{
    const double t = i * 0.02;
    int value = int(1000 * std::sin(t / (30.0 + p)) + 100 * std::sin(t / (1.0 + p)));
    if (noisy)
        value += int(300 * std::sin(t * 7.0 * p) + (i % 97) * p);
    return value;
}

// Ten parameters of one sensor sampled every 20 ms: 1 million samples are 5.5 hours.
TelemetryDataPackage makeLog(int samples, bool noisy)
{
    TelemetryDataPackage package;
    TelemetrySensor sensor(kSensor, QStringLiteral("Bench"));
    for (int p = 1; p <= kCurves; ++p) {
        TelemetryVar var(p, QStringLiteral("Value %1").arg(p), QStringLiteral("m"));
        var.reserve(samples);
        for (int i = 0; i < samples; ++i)
            var.addItem(TelemetryItem(1, 1, sampleValue(p, i, noisy), long(i) * 20), false);
        var.updateMinMax();
        sensor.addVariable(var, false);
    }
    package.getData()->append(sensor);
    package.setMaxTimestamp(samples > 0 ? long(samples - 1) * 20 : 0);
    return package;
}

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1.0e6;
}

struct Scene
{
    TelemetryData data;
    WidgetManager manager{&data};
    WidgetGraph graph;
    long length = 0;
    int samples = 0;
    bool noisy = false;
    QElapsedTimer handOver;
    double handOverMs = 0;
    // The off-screen frame, made before the log comes as the widget's frame buffer is.
    QImage image{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};

    Scene(int samplesPerCurve, bool noisyLog)
        : samples(samplesPerCurve)
        , noisy(noisyLog)
    {
        // Wired as the main window wires the model and the window bus. The clock runs from
        // the sensor update to the end of the loaded-log news, around the windows' work.
        QObject::connect(&data, &TelemetryData::sensorsChanged, &manager, [this] { handOver.start(); });
        QObject::connect(&data, &TelemetryData::sensorsChanged, &manager, &WidgetManager::sensorsChanged);
        QObject::connect(&data, &TelemetryData::valueAdded, &manager, &WidgetManager::valueAdded);
        QObject::connect(&data, &TelemetryData::logFileLoaded, &manager, &WidgetManager::logFileLoaded);
        QObject::connect(&data, &TelemetryData::logFileLoaded, &manager,
                         [this] { handOverMs = msSince(handOver); });
        image.fill(Qt::white);
        graph.resize(kWidth, kHeight);
        graph.connectManager(&manager);
        manager.addWidget(&graph);
        manager.setActive(&graph);

        // The graph shows the ten parameters before the log comes, as a layout or drops
        // on an empty log leave it.
        data.setDataPackage(makeLog(0, noisy));
        for (int p = 1; p <= kCurves; ++p)
            graph.addData(data.getPackage()->getConstParamById(TelemetrySimplePair{kSensor, p}));
    }

    // Hands the log to the graph as a loaded log; milliseconds the windows took.
    double load()
    {
        const TelemetryDataPackage log = makeLog(samples, noisy);
        length = log.getMaxTimestamp();
        data.setDataPackage(log);
        return handOverMs;
    }

    // Appends kLiveSamples samples to every curve as a live recording does, value by
    // value, and announces them once; milliseconds the windows took for the news.
    double grow()
    {
        TelemetrySensor* sensor = data.getPackage()->getSensor(kSensor);
        for (int p = 1; p <= kCurves; ++p) {
            TelemetryVar* var = sensor->getVar(p);
            const int first = var->count();
            for (int i = first; i < first + kLiveSamples; ++i)
                var->addItem(TelemetryItem(1, 1, sampleValue(p, i, noisy), long(i) * 20), true);
        }
        QElapsedTimer timer;
        timer.start();
        emit data.valueAdded(data.getPackage()->getConstData());
        return msSince(timer);
    }

    static double median(QVector<double> times)
    {
        std::sort(times.begin(), times.end());
        return times.at(times.size() / 2);
    }

    // Median milliseconds per frame of the off-screen painting.
    double paint(int frames)
    {
        QVector<double> times;
        for (int i = 0; i < frames; ++i) {
            QElapsedTimer timer;
            timer.start();
            image.fill(Qt::white);
            QPainter painter(&image);
            graph.renderBitmap(painter, kWidth, kHeight, false);
            painter.end();
            times.append(msSince(timer));
        }
        return median(times);
    }

    // Median milliseconds per frame of the OpenGL widget (render and read back).
    double paintOpenGL(int frames)
    {
        graph.grabFramebuffer();
        QVector<double> times;
        for (int i = 0; i < frames; ++i) {
            QElapsedTimer timer;
            timer.start();
            graph.grabFramebuffer();
            times.append(msSince(timer));
        }
        return median(times);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QVector<QByteArray> positional;
    QVector<bool> kinds{false, true};
    int loads = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--smooth")
            kinds = {false};
        else if (arg == "--noisy")
            kinds = {true};
        else if (arg == "--loads" && i + 1 < argc)
            loads = qMax(1, QByteArray(argv[++i]).toInt());
        else
            positional.append(arg);
    }
    const int large = positional.size() > 0 ? positional.at(0).toInt() : 1000000;
    const int frames = positional.size() > 1 ? qMax(1, positional.at(1).toInt()) : 20;
    const bool openGL = QGuiApplication::platformName() != QLatin1String("offscreen");
    QTextStream out(stdout);
    out << "Graph painting, " << kCurves << " curves, " << kWidth << " x " << kHeight << " px, "
        << frames << " frames each (platform " << QGuiApplication::platformName() << ")\n";

    if (openGL) {
        // What a frame of the OpenGL widget costs without any curve: the render target,
        // multisampling and the read back of the grab.
        Scene empty(2, false);
        empty.graph.removeSensorAt(-1);
        empty.graph.show();
        out << "\nOpenGL widget without curves:  " << QString::number(empty.paintOpenGL(frames), 'f', 2)
            << " ms/frame\n";
        empty.graph.hide();
    }

    QVector<int> sizes{large};
    if (positional.isEmpty())
        sizes.append(1000);
    for (bool noisy : kinds)
    for (int samples : sizes) {
        Scene scene(samples, noisy);
        QVector<double> loadTimes;
        QVector<double> firstFrames;
        for (int i = 0; i < loads; ++i) {
            loadTimes.append(scene.load());
            scene.graph.setTimeSpan(0, double(scene.length));
            firstFrames.append(scene.paint(1));
        }
        out << "\n" << kCurves << " curves x " << samples << " samples, " << (noisy ? "noisy" : "smooth") << " ("
            << scene.length / 1000 << " s of log)\n";
        const QString ofLoads = loads > 1 ? QStringLiteral(", median of %1 loads").arg(loads) : QString();
        out << "  log handed to the graph:  " << QString::number(Scene::median(loadTimes), 'f', 2)
            << " ms (builds the summaries" << ofLoads << ")\n";
        out << "  first frame, whole log:   " << QString::number(Scene::median(firstFrames), 'f', 2) << " ms"
            << (loads > 1 ? QStringLiteral(" (median of %1 loads)").arg(loads) : QString()) << "\n";
        out << "  whole log in view:        " << QString::number(scene.paint(frames), 'f', 2) << " ms/frame\n";
        scene.graph.setTimeSpan(scene.length / 2, 60000);
        out << "  one minute in view:       " << QString::number(scene.paint(frames), 'f', 2) << " ms/frame\n";
        if (openGL) {
            scene.graph.show();
            scene.graph.setTimeSpan(0, double(scene.length));
            out << "  OpenGL widget, whole log: " << QString::number(scene.paintOpenGL(frames), 'f', 2)
                << " ms/frame\n";
            scene.graph.setTimeSpan(scene.length / 2, 60000);
            out << "  OpenGL widget, 1 minute:  " << QString::number(scene.paintOpenGL(frames), 'f', 2)
                << " ms/frame\n";
            scene.graph.hide();
        }
        const double growMs = scene.grow();
        scene.graph.setTimeSpan(0, double(scene.length) + kLiveSamples * 20);
        out << "  " << kLiveSamples << " live samples more:    " << QString::number(growMs, 'f', 3)
            << " ms to take in, first frame after " << QString::number(scene.paint(1), 'f', 2) << " ms\n";
        out.flush();
    }
    return 0;
}
