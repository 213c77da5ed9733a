// Imports the logs of a transmitter volume through the log import page into a fresh
// program database, and measures how late the GUI thread's event loop runs meanwhile.
//
//   xvfb-run -a build/benchmarks/bench_logsync [logs] [kilobytes]
//
// Reports the import's wall time and the event loop's worst and 99th percentile delay
// behind a 10 ms timer. The volume and the database go to a temporary folder under TMPDIR
// (TMPDIR=/dev/shm takes the disk's flushes out: each stored log is one committed
// transaction, written by the import's worker thread).

#include "benchclock.h"
#include "config.h"
#include "database.h"
#include "device.h"
#include "intropage.h"
#include "synclogspages.h"
#include "transmitterlogsmodel.h"
#include "transmitterwizard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// A native log of 6 sensors with 5 parameters each, one line per sensor every 100 ms.
QByteArray nativeLog(const QByteArray& model, qint64 targetBytes, quint32 seed)
{
    QByteArray text = "# " + model + "\n# flight\n";
    auto idField = [](int s) {
        return QByteArray::number(0xA400 + s).rightJustified(5, '0') + QByteArray::number(s + 1).rightJustified(5, '0');
    };
    for (int s = 0; s < 6; ++s) {
        text += "000000000;" + idField(s) + ";0;Sensor " + QByteArray::number(s) + "; \n";
        for (int p = 1; p <= 5; ++p)
            text += "000000000;" + idField(s) + ";" + QByteArray::number(p) + ";Value " + QByteArray::number(p) + ";m\n";
    }
    quint32 noise = seed;
    for (qint64 t = 0; text.size() < targetBytes; t += 100) {
        for (int s = 0; s < 6; ++s) {
            text += QByteArray::number(t + 1).rightJustified(9, '0') + ";" + idField(s);
            for (int p = 1; p <= 5; ++p) {
                noise = noise * 1103515245u + 12345u;
                text += ";" + QByteArray::number(p) + ";1;2;" + QByteArray::number(int((noise >> 16) % 4000) - 2000);
            }
            text += "\n";
        }
    }
    return text;
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    QApplication app(argc, argv);
    qInstallMessageHandler(bench::dropMessages);
    const int logs = argc > 1 ? atoi(argv[1]) : 1000;
    const int kilobytes = argc > 2 ? atoi(argv[2]) : 100;

    QDir().mkpath(Config::configLocation());
    if (!Config::initializeDb()) {
        std::fprintf(stderr, "database not ready\n");
        return 1;
    }
    const QString volume = home.filePath("volume");
    for (int i = 0; i < logs; ++i) {
        const QDate day = QDate(2026, 1, 1).addDays(i / 100);
        const QTime time = QTime(8, 0).addSecs(60 * (i % 100));
        const QString path = QStringLiteral("%1/Log/%2/%3.log")
                                 .arg(volume, day.toString("yyyyMMdd"), time.toString("hh-mm-ss"));
        if (!writeFile(path, nativeLog(i % 3 ? "Glider" : "Trainer", qint64(kilobytes) * 1000, quint32(i + 1)))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }

    Device device;
    device.path = volume;
    auto* wizard = new TransmitterWizard(device);
    wizard->show();
    qobject_cast<IntroPage*>(wizard->page(TransmitterWizard::kIntroPageId))->jumpTo(40);
    auto* page = qobject_cast<SyncLogsSyncPage*>(wizard->currentPage());
    if (!page)
        return 1;
    QElapsedTimer wait;
    wait.start();
    while (!page->isComplete() && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!page->logsModel()->setData(page->logsModel()->index(volume + "/Log"), Qt::Checked, Qt::CheckStateRole))
        return 1;

    // The walk that finds the chosen logs, timed alone here; the import does it on its
    // own thread.
    QElapsedTimer collect;
    collect.start();
    const int chosen = page->collectLogs().size();
    const double collectMs = double(collect.nsecsElapsed()) / 1e6;

    // The event loop's delay behind a 10 ms timer.
    QVector<double> delays;
    QElapsedTimer tick;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        delays.append(qMax(0.0, double(tick.nsecsElapsed()) / 1e6 - 10.0));
        tick.restart();
    });

    QEventLoop loop;
    QTimer done;
    done.setInterval(20);
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (wizard->currentId() != 40 || (!page->worker() && delays.size() > 50 && page->isComplete()))
            loop.quit();
    });
    const double start = bench::wallSeconds();
    const double cpuStart = bench::cpuSeconds();
    tick.start();
    probe.start();
    done.start();
    wizard->button(QWizard::CommitButton)->click();
    loop.exec();
    const double seconds = bench::wallSeconds() - start;
    const double cpu = bench::cpuSeconds() - cpuStart;
    probe.stop();

    QSqlQuery count(Config::db()->database());
    const int stored = count.exec("SELECT count(*) FROM logs") && count.next() ? count.value(0).toInt() : -1;
    std::sort(delays.begin(), delays.end());
    const double worst = delays.isEmpty() ? 0 : delays.last();
    const double p99 = delays.isEmpty() ? 0 : delays.at(int(delays.size() * 0.99));
    QTextStream out(stdout);
    out << "logs " << logs << " x " << kilobytes << " KB, stored " << stored << ", finish page "
        << (wizard->currentId() == 41 ? "yes" : "no") << "\n";
    out << "import " << QString::number(seconds, 'f', 2) << " s wall, " << QString::number(cpu, 'f', 2)
        << " s cpu, " << QString::number(logs / seconds, 'f', 1) << " logs/s\n";
    out << "event loop delay: worst " << QString::number(worst, 'f', 1) << " ms, p99 "
        << QString::number(p99, 'f', 1) << " ms (" << delays.size() << " ticks)\n";
    out << "collecting " << chosen << " chosen logs: " << QString::number(collectMs, 'f', 1) << " ms\n";
    delete wizard;
    return stored == logs ? 0 : 2;
}
