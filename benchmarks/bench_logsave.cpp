// Stores a 20 MB log through the log storing dialog, as a user does after a recording,
// and measures how long the window's event loop was held up at most (the longest gap
// between ticks of a 1 ms timer) beside the time the packing takes. For comparison the
// same log is stored the direct way, packed on the window's thread.
//
//   build/benchmarks/bench_logsave [megabytes] [runs]

#include "benchclock.h"
#include "benchnativelog.h"
#include "config.h"
#include "database.h"
#include "dialogloadlog.h"
#include "kadrelresources.h"
#include "logpacker.h"
#include "modeltablemodel.h"
#include "telemetrydata.h"
#include "widgetmanager.h"
#include "widgetmodel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

// The longest gap between ticks of a 1 ms timer while `work` runs from the event loop.
double longestStallMs(const std::function<void()>& work)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = qMax(longest, now - last);
        last = now;
    });
    QEventLoop loop;
    QTimer::singleShot(20, [&] {
        work();
        // One more tick after the work, so a stall at its very end counts.
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
    });
    clock.start();
    ticker.start();
    loop.exec();
    return double(longest) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // A database of its own, not the user's.
    qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler(bench::dropMessages);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 20;
    const int runs = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 3;
    QTextStream out(stdout);

    initKadrelResources();
    QDir().mkpath(Config::configLocation());
    if (!Config::initializeDb()) {
        out << "cannot open the database\n";
        return 1;
    }
    DatabaseManager* db = Config::db();
    QSqlQuery q(db->database());
    if (!q.exec(QStringLiteral("INSERT INTO models (filename, name, rx1, rx2, description) VALUES ('', 'Bench', 0, 0, '')"))) {
        out << "cannot add a model\n";
        return 1;
    }
    const int model = q.lastInsertId().toInt();
    db->getModelsModel()->select();

    const QByteArray text = bench::nativeLog(megabytes * 1000 * 1000);
    TelemetryData telemetry;
    if (!telemetry.loadData(text, QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0)), 0)) {
        out << "cannot read the generated log\n";
        return 1;
    }
    telemetry.getPackage()->setModelName(QStringLiteral("Bench"));
    WidgetManager manager(&telemetry);
    const TelemetryDataPackage& package = *telemetry.getPackage();
    const QByteArray exported = package.exportData();
    out << "native log: " << text.size() << " bytes generated, " << exported.size() << " bytes as stored, " << runs
        << " runs\n";

    QVector<double> dialogStall, dialogTotal, packTime, directStall, directTotal;
    for (int run = 0; run < runs; ++run) {
        // The dialog's path: OK pressed on a dialog with the model chosen.
        auto* dialog = new DialogLoadLog(&manager, nullptr);
        dialog->showDialog();
        if (dialog->chooser()->selectedModelId() != model) {
            out << "the dialog did not choose the model\n";
            return 1;
        }
        int storedLog = 0;
        QObject::connect(dialog, &DialogLoadLog::modelActivated, [&](int, int logId) { storedLog = logId; });
        QElapsedTimer total;
        dialogStall << longestStallMs([&] {
            total.start();
            dialog->accept();
            dialogTotal << double(total.nsecsElapsed()) / 1e6;
        });
        delete dialog;
        if (storedLog == 0 || db->getLogFileById(storedLog) != exported) {
            out << "the dialog did not store the log\n";
            return 1;
        }

        // The packing alone (what the dialog's worker thread does).
        QElapsedTimer pack;
        pack.start();
        const QByteArray blob = LogPacker::packOne(package);
        packTime << double(pack.nsecsElapsed()) / 1e6;

        // The direct way, everything on the window's thread.
        directStall << longestStallMs([&] {
            total.restart();
            const int id = db->storeNewLog(QModelIndex(), model, QStringLiteral("direct"), QString(),
                                           package.getLogDateTime(), package.exportData(), package.getMaxTimestamp());
            directTotal << double(total.nsecsElapsed()) / 1e6;
            if (id == 0)
                out << "direct store failed\n";
        });
    }

    out << "median of " << runs << " runs, ms:\n";
    auto line = [&](const char* name, const QVector<double>& v) {
        out << "  " << QString::fromLatin1(name).leftJustified(52) << QString::number(bench::median(v), 'f', 1)
            << "\n";
    };
    line("dialog OK: longest event-loop stall", dialogStall);
    out << "  " << QString::fromLatin1("dialog OK: longest stall of all runs").leftJustified(52)
        << QString::number(*std::max_element(dialogStall.begin(), dialogStall.end()), 'f', 1) << "\n";
    line("dialog OK: until stored", dialogTotal);
    line("packing (export + compress, worker thread)", packTime);
    line("direct storeNewLog: longest event-loop stall", directStall);
    line("direct storeNewLog: until stored", directTotal);
    out.flush();
    return 0;
}
