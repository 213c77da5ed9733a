// Start-up time to the first shown main window: the whole program start (process, Qt,
// settings and serial worker thread, database, application log, main window with the
// default layout) until the window is exposed on the display, then a normal close.
// Each sample is a fresh process; first starts create the data folder and database,
// second starts read the files the first one left.
//
//   xvfb-run -a build/benchmarks/bench_startup [runs]     (default 7 runs)

#include "mainwindow.h"
#include "startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// One program start in this process; prints "<application> <initialised> <exposed>" in
// milliseconds since main().
int child(int argc, char* argv[], const QElapsedTimer& sinceMain)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    const qint64 application = sinceMain.elapsed();
    int exitCode = 1;
    {
        StartUp startUp(app, argc, argv);
        if (!startUp.initialise())
            return 1;
        const qint64 initialised = sinceMain.elapsed();
        MainWindow* window = startUp.mainWindow();
        while (!window->windowHandle() || !window->windowHandle()->isExposed())
            app.processEvents(QEventLoop::AllEvents, 5);
        const qint64 exposed = sinceMain.elapsed();
        std::printf("%lld %lld %lld\n", application, initialised, exposed);
        std::fflush(stdout);
        QTimer::singleShot(0, window, &QWidget::close);
        exitCode = startUp.exec();
    }
    return exitCode;
}

struct Sample
{
    qint64 wall = 0; // process start until the line arrived
    qint64 application = 0;
    qint64 initialised = 0;
    qint64 exposed = 0;
};

bool runChild(const QString& program, const QString& dataHome, Sample* sample)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", dataHome);
    environment.insert("QT_QPA_PLATFORMTHEME", QString());
    environment.insert("QT_LOGGING_RULES", "*.debug=false;*.info=false");
    process.setProcessEnvironment(environment);
    QElapsedTimer wall;
    wall.start();
    process.start(program, {"--child"});
    if (!process.waitForStarted(10000))
        return false;
    while (!process.canReadLine() && process.waitForReadyRead(30000)) {
    }
    sample->wall = wall.elapsed();
    const QList<QByteArray> fields = process.readLine().simplified().split(' ');
    process.waitForFinished(30000);
    if (fields.size() != 3 || process.exitCode() != 0)
        return false;
    sample->application = fields.at(0).toLongLong();
    sample->initialised = fields.at(1).toLongLong();
    sample->exposed = fields.at(2).toLongLong();
    return true;
}

void report(QTextStream& out, const char* label, QVector<Sample> samples)
{
    auto column = [&samples](qint64 Sample::*field) {
        QVector<qint64> values;
        for (const Sample& s : samples)
            values << s.*field;
        std::sort(values.begin(), values.end());
        return QStringLiteral("%1 / %2 / %3").arg(values.first()).arg(values.at(values.size() / 2)).arg(values.last());
    };
    out << label << " (" << samples.size() << " runs, min / median / max ms)\n"
        << "  process start to window shown: " << column(&Sample::wall) << "\n"
        << "  main() to application object:  " << column(&Sample::application) << "\n"
        << "  main() to window built:        " << column(&Sample::initialised) << "\n"
        << "  main() to window exposed:      " << column(&Sample::exposed) << "\n";
}

} // namespace

int main(int argc, char* argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv, sinceMain);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 7;
    QTextStream out(stdout);
    QVector<Sample> first;
    QVector<Sample> second;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir home;
        Sample sample;
        if (!runChild(QCoreApplication::applicationFilePath(), home.path(), &sample)) {
            out << "first start failed\n";
            return 1;
        }
        first << sample;
        if (!runChild(QCoreApplication::applicationFilePath(), home.path(), &sample)) {
            out << "second start failed\n";
            return 1;
        }
        second << sample;
    }
    report(out, "First start (no data folder)", first);
    report(out, "Second start (settings, layout and database present)", second);
    return 0;
}
