// Paints the graph window with 10 curves of 1 million samples each, and for comparison
// with 10 curves of 1000 samples, and reports the median time per frame: the whole log
// in view, a one-minute window in the middle, and the first frame (which builds the curve
// summaries). Two kinds of data: smooth curves, as most telemetry is, and noisy ones that
// swing across most of their range every few samples (the worst case for drawing). With
// a display (or under xvfb-run) it also times frames of the OpenGL widget itself.
//
//   build/benchmarks/bench_graph [samples per curve] [frames]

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

struct Scene
{
    TelemetryData data;
    WidgetManager manager{&data};
    WidgetGraph graph;
    long length = 0;

    Scene(int samples, bool noisy)
    {
        // Ten parameters of one sensor sampled every 20 ms: 1 million samples are 5.5 hours.
        TelemetryDataPackage package;
        TelemetrySensor sensor(0x0001A401u, QStringLiteral("Bench"));
        for (int p = 1; p <= kCurves; ++p) {
            TelemetryVar var(p, QStringLiteral("Value %1").arg(p), QStringLiteral("m"));
            var.reserve(samples);
            for (int i = 0; i < samples; ++i) {
                const double t = i * 0.02;
                int value = int(1000 * std::sin(t / (30.0 + p)) + 100 * std::sin(t / (1.0 + p)));
                if (noisy)
                    value += int(300 * std::sin(t * 7.0 * p) + (i % 97) * p);
                var.addItem(TelemetryItem(1, 1, value, long(i) * 20), false);
            }
            var.updateMinMax();
            sensor.addVariable(var, false);
        }
        package.getData()->append(sensor);
        length = long(samples - 1) * 20;
        package.setMaxTimestamp(length);
        data.setDataPackage(package);

        QObject::connect(&data, &TelemetryData::sensorsChanged, &manager, &WidgetManager::sensorsChanged);
        graph.resize(kWidth, kHeight);
        graph.connectManager(&manager);
        manager.addWidget(&graph);
        manager.setActive(&graph);
        for (int p = 1; p <= kCurves; ++p)
            graph.addData(data.getPackage()->getConstParamById(TelemetrySimplePair{0x0001A401u, p}));
    }

    static double median(QVector<double> times)
    {
        std::sort(times.begin(), times.end());
        return times.at(times.size() / 2);
    }

    // Median milliseconds per frame of the off-screen painting.
    double paint(int frames)
    {
        QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        QVector<double> times;
        for (int i = 0; i < frames; ++i) {
            QElapsedTimer timer;
            timer.start();
            image.fill(Qt::white);
            QPainter painter(&image);
            graph.renderBitmap(painter, kWidth, kHeight, false);
            painter.end();
            times.append(double(timer.nsecsElapsed()) / 1.0e6);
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
            times.append(double(timer.nsecsElapsed()) / 1.0e6);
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
    const int large = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;
    const int frames = argc > 2 ? QByteArray(argv[2]).toInt() : 20;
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

    for (bool noisy : {false, true})
    for (int samples : {large, 1000}) {
        Scene scene(samples, noisy);
        out << "\n" << kCurves << " curves x " << samples << " samples, " << (noisy ? "noisy" : "smooth") << " ("
            << scene.length / 1000 << " s of log)\n";

        scene.graph.setTimeSpan(0, double(scene.length));
        out << "  first frame, whole log:   " << QString::number(scene.paint(1), 'f', 2) << " ms\n";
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
        out.flush();
    }
    return 0;
}
