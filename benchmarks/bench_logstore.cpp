// Stores a 20 MB native log text in the program database and reads it back, timing
// each step: compress, insert (tree row, then content), fetch, uncompress and, when
// this build can read native logs, parse.
//
//   build/benchmarks/bench_logstore [megabytes] [runs]

#include "benchnativelog.h"
#include "database.h"
#include "modelfoldertree.h"
#include "telemetrydata.h"
#include "treemodel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

// Turns a QElapsedTimer reading in nanoseconds into milliseconds, e.g. 2,500,000 ns gives 2.5.
double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Decimal megabytes: the default of 20 asks bench::nativeLog for a text of 20,000,000 bytes.
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 20;
    // qMax keeps at least one run, so every median has a value; a non-numeric argument reads as 0
    // and becomes 1.
    const int runs = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 3;
    QTextStream out(stdout);

    QTemporaryDir dir;
    DatabaseManager db;
    // The checks run in order: the database is opened only inside a valid temporary folder, and
    // its tables are set up only once it is open.
    if (!dir.isValid() || !db.openDB(dir.filePath(QStringLiteral("data.sqlite"))) || !db.initializeDB()) {
        out << "cannot open the database\n";
        return 1;
    }
    QSqlQuery q(db.database());
    // The new model's id is passed to both the hand-made row and storeNewLog, so both logs are
    // stored under it.
    if (!q.exec(QStringLiteral("INSERT INTO models (filename, name, rx1, rx2, description) "
                               "VALUES ('', 'Bench', 0, 0, '')"))) {
        out << "cannot add a model\n";
        return 1;
    }
    const int model = q.lastInsertId().toInt();

    // The text is made once, before any timer starts, so making it counts in no figure.
    const QByteArray text = bench::nativeLog(megabytes * 1000 * 1000);
    const QDateTime date(QDate(2024, 5, 1), QTime(10, 0, 0));
    out << "native log: " << text.size() << " bytes, " << runs << " runs\n";

    QVector<double> tCompress, tRow, tContent, tFetch, tUncompress, tParse, tStore, tLoad;
    int compressedSize = 0;
    bool parsed = false;
    bool parseAvailable = true;
    QElapsedTimer timer;
    // Each run adds two log rows, bench.log and bench2.log, so later runs write into a larger
    // table.
    for (int run = 0; run < runs; ++run) {
        // The steps one by one.
        timer.start();
        const QByteArray blob = DatabaseManager::compressBlob(text);
        tCompress << ms(timer.nsecsElapsed());
        compressedSize = blob.size();

        timer.restart();
        // The row is inserted without content; its id, read after the insert, is the one the
        // UPDATE and SELECT below use.
        auto* payload = new ModelFolderTree(0, false, model, QStringLiteral("bench.log"), QString(), date);
        if (!db.getFoldersModel()->insertRow(-1, payload)) {
            out << "cannot insert the log row\n";
            return 1;
        }
        const int id = payload->getId();
        tRow << ms(timer.nsecsElapsed());

        timer.restart();
        QSqlQuery update(db.database());
        // lengthms is bound to 1, the same value storeNewLog gets below.
        update.prepare(QStringLiteral("UPDATE logs SET data = ?, lengthms = ? WHERE id = ?"));
        update.addBindValue(blob);
        update.addBindValue(qint64(1));
        update.addBindValue(id);
        if (!update.exec()) {
            out << "cannot store the content\n";
            return 1;
        }
        tContent << ms(timer.nsecsElapsed());

        timer.restart();
        QSqlQuery fetch(db.database());
        // Only next() is called, so a forward-only query is enough.
        fetch.setForwardOnly(true);
        fetch.prepare(QStringLiteral("SELECT data FROM logs WHERE id = ?"));
        fetch.addBindValue(id);
        if (!fetch.exec() || !fetch.next()) {
            out << "cannot fetch the content\n";
            return 1;
        }
        const QByteArray fetched = fetch.value(0).toByteArray();
        tFetch << ms(timer.nsecsElapsed());

        timer.restart();
        const QByteArray bytes = DatabaseManager::uncompressBlob(fetched);
        tUncompress << ms(timer.nsecsElapsed());
        // The round trip must give back the exact bytes; otherwise the program stops with status
        // 1.
        if (bytes != text) {
            out << "the log read back differs\n";
            return 1;
        }

        // After the first false from loadData, later runs skip parsing, so tParse then holds only
        // that one time.
        if (parseAvailable) {
            TelemetryData telemetry;
            timer.restart();
            parsed = telemetry.loadData(bytes, date, id);
            tParse << ms(timer.nsecsElapsed());
            parseAvailable = parsed;
        }

        // The same through the program's own calls.
        timer.restart();
        const int stored = db.storeNewLog(QModelIndex(), model, QStringLiteral("bench2.log"),
                                          QString(), date, text, 1);
        tStore << ms(timer.nsecsElapsed());
        timer.restart();
        const QByteArray loaded = db.getLogFileById(stored);
        tLoad << ms(timer.nsecsElapsed());
        // An id of 0 counts as a failed store, as does content that reads back different.
        if (!stored || loaded != text) {
            out << "storeNewLog/getLogFileById failed\n";
            return 1;
        }
    }

    // The share is the compressed size over the text size, e.g. 5,000,000 of 20,000,000 bytes
    // prints 25.0 %; only the last run's size is shown.
    out << "compressed: " << compressedSize << " bytes ("
        << QString::number(100.0 * compressedSize / text.size(), 'f', 1) << " %)\n";
    out << "median of " << runs << " runs, ms:\n";
    // Names are padded to 38 characters so the medians line up in one column.
    auto line = [&](const char* name, const QVector<double>& v) {
        out << "  " << QString::fromLatin1(name).leftJustified(38) << QString::number(bench::median(v), 'f', 1)
            << "\n";
    };
    line("compress (qCompress)", tCompress);
    line("insert log row (tree + INSERT)", tRow);
    line("store content (UPDATE blob)", tContent);
    line("fetch (SELECT blob)", tFetch);
    line("uncompress (qUncompress)", tUncompress);
    // The parse median is shown only when the last parse succeeded.
    if (parsed)
        line("parse (TelemetryData::loadData)", tParse);
    else
        out << "  parse: pending (this build has no native log reader: loadData returned false)\n";
    line("storeNewLog (all steps)", tStore);
    line("getLogFileById (fetch + uncompress)", tLoad);
    out.flush();
    return 0;
}
