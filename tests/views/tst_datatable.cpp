// The data table window and its exports: rows on the sampling grid and the three lookup
// methods, a loaded log and live data, the layout entry, the column menu, and the CSV and
// workbook files as outside readers see them, with cancels, a full disk and tables too
// long for a sheet.

#include <QtTest>

#include <QCheckBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTranslator>

#include <cmath>
#include <limits>

#include "../shell/modalanswerer.h"
#include "../support/filesizelimit.h"
#include "datatableexport.h"
#include "datatablemodel.h"
#include "durationformat.h"
#include "sensormimedata.h"
#include "stagingfiles.h"
#include "viewsfixture.h"
#include "widgetdatatable.h"
#include "xlsxdocument.h"

using namespace ViewsFixture;

// Registers QVector<Sample> with Qt's meta-type system so the data-driven tests can carry sample
// lists in QTest columns and read them back with QFETCH.
Q_DECLARE_METATYPE(QVector<ViewsFixture::Sample>)

namespace {

// Sensor ids used throughout; followsALoadedLog writes them in decimal in its layout entry, 4097
// for kGps and 8194 for kVario.
const quint32 kGps = 0x1001;
const quint32 kVario = 0x2002;
// Marks an empty cell in the expected workbook values and is written once to show that a NaN cell
// stays empty; checks use std::isnan, as NaN never compares equal to itself.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// n empty strings, the form columnTexts gives for a column of empty cells; tests then set the rows
// that hold values.
QStringList blanks(int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << QString();
    return list;
}

// Speed: 12.346 from 0 ms, 56.78 from 300 ms, last sample at 600 ms. The second
// parameter's name holds what CSV and sheets must guard against; it starts at 250 ms
// and ends at 800 ms.
QVector<TelemetrySensor> goldenSensors()
{
    // The last makeVar argument scales the raw value: 12346 with 3 reads as 12.346, 1005 with 1 as
    // 100.5. On the 100 ms grid the rows run from 100 to 700 ms, short of the latest sample at 800
    // ms, and the speed column is empty from its own last sample at 600 ms on.
    return {makeSensor(kGps, "GPS", {makeVar(1, "Speed", "km/h", {{0, 12346}, {300, 56780}, {600, 10}}, 3)}),
            makeSensor(kVario, "Vario",
                       {makeVar(1, "=Alt;say \"x\"", "m", {{250, 1005}, {800, 2000}}, 1)})};
}

// Enter then drop at a fixed point, as a real drag delivers them; both carry only the copy action.
void sendDrop(QWidget* target, QMimeData* data)
{
    const QPoint pos(100, 100);
    QDragEnterEvent enter(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

void dropParam(WidgetDataTable* table, const TelemetryVar* var)
{
    // The mime data is freed when this function returns, right after the drop event.
    QScopedPointer<QMimeData> data(SensorMimeData::create(var));
    sendDrop(table, data.data());
}

const TelemetryVar* param(Bus& bus, quint32 id, int number)
{
    return bus.data.getPackage()->getConstParamById(TelemetrySimplePair{id, number});
}

// The column's cells as shown; "" for an empty cell.
QStringList columnTexts(const QAbstractItemModel* model, int column)
{
    QStringList texts;
    // Each row's display text in order; an empty cell gives an empty string, which is what
    // blanks() builds.
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->data(model->index(row, column)).toString();
    return texts;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An unreadable file yields a marker text, so comparing it with expected contents fails
    // instead of passing as an empty read.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opened, every byte was written and the flush succeeded; tests use it
    // to lay down the old contents a failed export must leave in place.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// The sheet as openpyxl reads it: per cell its value (a duration in ms as {"ms": n}),
// whether it is a text cell and whether it is bold.
const char* const kReadWorkbook = R"PY(
import datetime, json, sys
import openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
rows = []
for row in sheet.iter_rows():
    cells = []
    for c in row:
        v = c.value
        if isinstance(v, datetime.timedelta):
            v = {"ms": round(v.total_seconds() * 1000)}
        elif isinstance(v, (datetime.datetime, datetime.time)):
            v = {"clock": str(v)}
        cells.append({"v": v, "t": c.data_type, "b": bool(c.font.b), "f": c.number_format})
    rows.append(cells)
print(json.dumps({"sheets": len(book.worksheets), "rows": rows}))
)PY";

QJsonObject readWorkbook(const QString& path, QString* failure)
{
    QProcess python;
    // The script gets the path as argv[1]; it waits up to 120 s, and on a timeout or a nonzero
    // exit stderr goes into failure and an empty object comes back, so callers check isEmpty and
    // print failure.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QLatin1String(kReadWorkbook), path});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        *failure = QString::fromUtf8(python.readAllStandardError());
        return QJsonObject();
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The fields of the first line of a CSV text as Python's csv module reads them.
QStringList csvHeaderRead(const QByteArray& text, QString* failure)
{
    QProcess python;
    // The CSV bytes arrive on stdin and are decoded as UTF-8; newline='' keeps a quoted line break
    // inside one field, so the line feed and carriage return titles read back whole. Only the
    // first record is printed, as a JSON array.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, io, json, sys\n"
                                 "rows = csv.reader(io.StringIO(sys.stdin.buffer.read().decode('utf-8'), newline=''),"
                                 " delimiter=';')\n"
                                 "print(json.dumps(next(rows)))\n")});
    python.write(text);
    // Closing the write channel gives the script its end of input; without it read() would block
    // until the 60 s timeout.
    python.closeWriteChannel();
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        *failure = QString::fromUtf8(python.readAllStandardError());
        return QStringList();
    }
    QStringList fields;
    for (const QJsonValue& field : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
        fields << field.toString();
    return fields;
}

// Stands in for a catalogue that gives the data table's time pattern another form.
class TimePatternTranslator : public QTranslator
{
public:
    explicit TimePatternTranslator(const QString& pattern) : m_pattern(pattern) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // Only the data table's time pattern gets another form; every other lookup returns a null
        // string, which Qt treats as no translation, so other texts keep their source form.
        if (qstrcmp(context, "DataTableModel") == 0 && qstrcmp(source, "H:mm:ss.zzz") == 0)
            return m_pattern;
        return QString();
    }

private:
    QString m_pattern;
};

bool zipTestPasses(const QString& path)
{
    QProcess unzip;
    // -t tests every member of the archive and -q keeps it quiet; success needs a normal exit with
    // code 0 within 60 s, so a written workbook is at least a sound zip file.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), path});
    return unzip.waitForFinished(60000) && unzip.exitStatus() == QProcess::NormalExit && unzip.exitCode() == 0;
}

// A model holding `rows` rows of `columns` columns (values row + column / 10).
void fillModel(DataTableModel* model, QVector<TelemetrySensor>* keep, int rows, int columns)
{
    QVector<TelemetryVar> vars;
    for (int c = 0; c < columns; ++c) {
        TelemetryVar var(c + 1, QStringLiteral("P%1").arg(c), QStringLiteral("m"));
        var.reserve(rows + 2);
        // Each column gets rows + 1 samples at 0, 100, …, rows * 100 ms with value r * 7 + c. The
        // table stops before the latest sample, so FilledModel(3, 1) shows rows at 100 and 200 ms,
        // and FilledModel(n, c) n - 1 rows in all.
        for (int r = 0; r <= rows; ++r)
            var.addItem(TelemetryItem(8, 1, r * 7 + c, long(r) * 100), false);
        vars.append(var);
    }
    // The model is given pointers into the sensor stored in keep, not into the local vars; a
    // second append to the same keep could move the stored sensors, so each keep is filled once.
    keep->append(makeSensor(1, "S", vars));
    QVector<const TelemetryVar*> pointers;
    for (const TelemetryVar& var : *keep->last().getConstVariables())
        pointers.append(&var);
    model->resetSensors(pointers);
}

// A table window on a bus with these sensors, showing the first parameter of each of
// the `shown` sensors in that order.
struct TableOnBus
{
    Bus bus;
    WidgetDataTable table;

    explicit TableOnBus(const QVector<TelemetrySensor>& sensors, const QVector<quint32>& shown = {})
    {
        // The sensors are set before attaching, so the drops below find their parameters in the
        // bus's package.
        bus.setSensors(sensors);
        bus.attach(&table);
        // Parameter 1 of each id is dropped in turn; a repeated id moves that column to the end,
        // as dropMovesToTheEnd checks.
        for (quint32 id : shown)
            dropParam(&table, param(bus, id, 1));
    }
};

// A model of `rows` rows and `columns` columns, with the sensors it shows.
struct FilledModel
{
    DataTableModel model;
    QVector<TelemetrySensor> keep;

    FilledModel(int rows, int columns) { fillModel(&model, &keep, rows, columns); }
};

} // namespace

class TestDataTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void rowsLieOnTheGrid_data();
    void rowsLieOnTheGrid();
    void lookupMethods_data();
    void lookupMethods();
    void timeTexts_data();
    void timeTexts();
    void timePatterns_data();
    void timePatterns();
    void translatedTimeFormat_data();
    void translatedTimeFormat();
    void smoothDisablesValidKeepingItsState();

    void followsALoadedLog();
    void followsLiveData();
    void liveRowsScrollOnlyFromTheBottom();
    void dropMovesToTheEnd();
    void addDataOnlyForTheActiveWindow();
    void columnMenu();
    void layoutEntry();
    void layoutOptions_data();
    void layoutOptions();
    void strayTimestampStopsAtTheRowLimit();

    void csvMatchesTheGoldenText();
    void csvEmptyTable();
    void csvQuotesWhatNeedsIt_data();
    void csvQuotesWhatNeedsIt();
    void workbookReadsBack();
    void workbookWriterKeepsTextsAsTexts();
    void exportButtonsWriteTheChosenFile_data();
    void exportButtonsWriteTheChosenFile();
    void cancelledWriterKeepsTheOldFile_data();
    void cancelledWriterKeepsTheOldFile();
    void cancelFromTheProgressDialog();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void tooManyRowsForASheetAreRefused();
    void sheetWidthCountsTheTimeColumn_data();
    void sheetWidthCountsTheTimeColumn();

private:
    // Holds every file the exports write; the directory goes away with the test object.
    QTemporaryDir m_dir;
};

void TestDataTable::initTestCase()
{
    openDatabase();
    QVERIFY(m_dir.isValid());
}

// ---------------------------------------------------------------------------------------
// Model

void TestDataTable::rowsLieOnTheGrid_data()
{
    QTest::addColumn<QVector<Sample>>("samples");
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QStringList>("cells");

    // The rows stop at 900 ms: the grid starts one period in and ends short of the latest sample,
    // and each cell shows the sample at its time with two decimals.
    QTest::newRow("0 to 1000 ms") << series(0, 1000, 100, [](long t) { return int(t); })
                                  << QStringList{"0:00:00.100", "0:00:00.200", "0:00:00.300", "0:00:00.400",
                                                 "0:00:00.500", "0:00:00.600", "0:00:00.700", "0:00:00.800",
                                                 "0:00:00.900"}
                                  << QStringList{"100.00", "200.00", "300.00", "400.00", "500.00",
                                                 "600.00", "700.00", "800.00", "900.00"};
    QStringList times;
    for (int t = 100; t < 5000; t += 100)
        times << DataTableModel::timeText(t);
    // A lone sample at 5 s still spans the grid from 100 to 4900 ms, 49 rows, all empty because no
    // sample lies at or before them; the times are built with timeText itself.
    QTest::newRow("one sample at 5 s") << QVector<Sample>{{5000, 7}} << times
                                       << blanks(49);
    QTest::newRow("no samples") << QVector<Sample>{} << QStringList() << QStringList();
}

void TestDataTable::rowsLieOnTheGrid()
{
    QFETCH(QVector<Sample>, samples);
    QFETCH(QStringList, times);
    QFETCH(QStringList, cells);
    const TelemetryVar var = makeVar(1, "A", "m", samples);
    DataTableModel model;
    model.addSensor(&var);
    QCOMPARE(model.rowCount(), times.size());
    QStringList shownTimes;
    for (int row = 0; row < model.rowCount(); ++row)
        shownTimes << model.headerData(row, Qt::Vertical).toString();
    QCOMPARE(shownTimes, times);
    QCOMPARE(columnTexts(&model, 0), cells);
    // The column title is the parameter's name followed by its unit in brackets.
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("A [m]"));
}

void TestDataTable::lookupMethods_data()
{
    QTest::addColumn<QVector<Sample>>("samples");
    QTest::addColumn<bool>("smooth");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("cells"); // rows 100 ms apart

    // The rows run from 100 to 3000 ms, 30 in all; row i lies at (i + 1) * 100 ms.
    const QVector<Sample> gap{{1000, 10}, {3000, 30}, {3100, 31}};
    QStringList gapCells = blanks(30);
    gapCells[9] = "10.00"; // exactly on the earlier sample
    gapCells[29] = "30.00";
    // With valid only set, the 2 s gap between 1000 and 3000 ms leaves the rows inside it empty;
    // only rows that fall exactly on a sample keep a value.
    QTest::newRow("valid, gap of 2 s") << gap << false << true << gapCells;

    QStringList plain = blanks(30);
    for (int i = 9; i < 29; ++i)
        plain[i] = "10.00";
    plain[29] = "30.00";
    // Previous value: each row repeats the latest sample at or before it, so 10 from 1000 ms
    // through 2900 ms.
    QTest::newRow("previous, gap of 2 s") << gap << false << false << plain;

    // Rows up to 2000 ms; the sample at 2000 ms lies exactly on the last row.
    QStringList near = blanks(20);
    for (int i = 4; i < 19; ++i)
        near[i] = "1.00";
    near[19] = "2.00";
    // Here the gap is 1.5 s and valid only keeps 1 on every row from 500 to 1900 ms, where the 2 s
    // gap above emptied them.
    QTest::newRow("valid, 1.5 s apart") << QVector<Sample>{{500, 1}, {2000, 2}, {2100, 3}} << false << true << near;

    QStringList line = blanks(20);
    // Worked case: row 9 lies at 1000 ms, 500 of the 1500 ms from the sample at 500 to the one at
    // 2000, so 1 + 5/15 = 1.33. Rows 0 to 3 stay empty, before the first sample.
    for (int i = 4; i < 19; ++i)
        line[i] = QString::number(1.0 + (i + 1 - 5) / 15.0, 'f', 2);
    line[19] = "2.00";
    QTest::newRow("interpolated") << QVector<Sample>{{500, 1}, {2000, 2}, {2100, 3}} << true << true << line;
}

void TestDataTable::lookupMethods()
{
    QFETCH(QVector<Sample>, samples);
    QFETCH(bool, smooth);
    QFETCH(bool, valid);
    QFETCH(QStringList, cells);
    const TelemetryVar var = makeVar(1, "A", "m", samples);
    DataTableModel model;
    model.setSamplingPeriod(100, smooth, valid, {});
    model.addSensor(&var);
    QCOMPARE(columnTexts(&model, 0), cells);
}

void TestDataTable::timeTexts_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("100 ms") << qint64(100) << "0:00:00.100";
    QTest::newRow("1:02:03.456") << qint64(3723456) << "1:02:03.456";
    // Hours are not wrapped at a day: 86 400 000 ms gives 24:00:00.000, and three days plus 61 001
    // ms gives 72:01:01.001.
    QTest::newRow("just before a day") << qint64(86399999) << "23:59:59.999";
    QTest::newRow("a day") << qint64(86400000) << "24:00:00.000";
    QTest::newRow("three days") << qint64(3 * 86400000LL + 61001) << "72:01:01.001";
}

void TestDataTable::timeTexts()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(DataTableModel::timeText(ms), text);
}

void TestDataTable::timePatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    // 3 723 456 ms is 3 600 000 + 120 000 + 3 456, that is 1 h 2 min 3.456 s.
    const qint64 time = 3723456; // 1 h 2 min 3.456 s
    QTest::newRow("leading zeros") << "HH:mm:ss,zzz" << time << "01:02:03,456";
    // Single letters drop leading zeros, milliseconds included: 3 661 005 ms, 1 h 1 min 1.005 s,
    // reads 1:1:1.5.
    QTest::newRow("without zeros") << "h:m:s.z" << qint64(3661005) << "1:1:1.5";
    QTest::newRow("quoted text") << "H'h' m'min' s's'" << time << "1h 2min 3s";
    // A doubled quote gives one apostrophe, both inside a quoted run and outside it.
    QTest::newRow("quotes in text") << "'It''s' H''" << time << "It's 1'";
    QTest::newRow("letters that are no field") << "Hx" << time << "1x";
    QTest::newRow("past a day") << "HH:mm" << qint64(90000000) << "25:00";
    // A negative duration yields an empty text.
    QTest::newRow("negative") << "H:mm" << qint64(-1) << "";
}

void TestDataTable::timePatterns()
{
    QFETCH(QString, pattern);
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(DurationFormat(pattern).text(ms), text);
}

// The row time's pattern comes from the catalogue: in the table and in the CSV file (a
// pattern with the separator in it is quoted there).
void TestDataTable::translatedTimeFormat_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("field");
    // Row 0 lies at 100 ms, hence 0h 00m 00,100 in both the table and the file.
    QTest::newRow("own form") << "H'h' mm'm' ss,zzz" << "0h 00m 00,100" << QByteArray("0h 00m 00,100");
    // The pattern holds ';', the CSV separator, so the exported time field is quoted while the
    // table shows it bare.
    QTest::newRow("with the separator") << "H;mm" << "0;00" << QByteArray("\"0;00\"");
}

void TestDataTable::translatedTimeFormat()
{
    QFETCH(QString, pattern);
    QFETCH(QString, shown);
    QFETCH(QByteArray, field);
    TimePatternTranslator translator(pattern);
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // The scope guard removes the translator even when a QCOMPARE returns early, so later tests
    // see the untranslated pattern; it is installed before the model is built.
    const auto remove = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
    FilledModel filled(3, 1);
    QCOMPARE(filled.model.headerData(0, Qt::Vertical).toString(), shown);
    const QString path = m_dir.filePath("translated.csv");
    QVERIFY2(filled.model.exportCSV(path), qPrintable(filled.model.errorString()));
    const QList<QByteArray> lines = readFile(path).split('\n');
    QVERIFY(lines.size() > 1);
    QVERIFY2(lines.at(1).startsWith(field + ';'), lines.at(1).constData());
}

void TestDataTable::smoothDisablesValidKeepingItsState()
{
    // The same 2 s gap as in lookupMethods; row 15 lies at 1600 ms inside it, so valid only leaves
    // it empty.
    TableOnBus onBus({makeSensor(kGps, "GPS", {makeVar(1, "A", "m", {{1000, 10}, {3000, 30}, {3100, 31}})})},
                     {kGps});
    WidgetDataTable& table = onBus.table;
    table.validBox()->setChecked(true);
    QVERIFY(table.model()->isValidOnly());
    QCOMPARE(table.model()->data(table.model()->index(15, 0)).toString(), QString());

    // Smooth disables the valid box but keeps its check. Row 14, at 1500 ms, interpolates 10 +
    // (500 / 2000) * 20 = 15.
    table.smoothBox()->setChecked(true);
    QVERIFY(!table.validBox()->isEnabled());
    QVERIFY(table.validBox()->isChecked());
    QVERIFY(table.model()->isSmooth());
    QCOMPARE(table.model()->data(table.model()->index(14, 0)).toString(), QStringLiteral("15.00"));

    // Unchecking smooth enables the valid box again and its kept check applies at once: row 15 is
    // empty again.
    table.smoothBox()->setChecked(false);
    QVERIFY(table.validBox()->isEnabled());
    QCOMPARE(table.model()->data(table.model()->index(15, 0)).toString(), QString());

    table.periodBox()->setValue(500);
    // editingFinished is emitted after setValue, as at the end of a user's edit; at 500 ms the
    // rows run from 500 to 3000 ms, short of the sample at 3100.
    emit table.periodBox()->editingFinished();
    QCOMPARE(table.model()->samplingPeriod(), 500);
    QCOMPARE(table.model()->rowCount(), 6); // 500 ... 3000
}

// ---------------------------------------------------------------------------------------
// Window

void TestDataTable::followsALoadedLog()
{
    Bus bus;
    WidgetDataTable table;
    // 8194 and 4097 are kVario and kGps in decimal; 99 names no sensor of the log. Columns follow
    // the entry's order, so the vario parameter comes first.
    Entry entry(R"({"Type":"DataTable","Sensors":[[8194,1],[99,1],[4097,1]],"Period":100,"Smooth":0,"Valid":0})");
    QVERIFY(entry.members());
    bus.attach(&table, entry.members());
    // No log is loaded yet, so the stored pairs have nothing to resolve against.
    QCOMPARE(table.model()->columnCount(), 0); // resolved with the next log only

    bus.setSensors(goldenSensors());
    QCOMPARE(table.model()->columnCount(), 2);
    QCOMPARE(table.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("=Alt;say \"x\" [m]"));
    QCOMPARE(table.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Speed [km/h]"));
    QCOMPARE(table.model()->rowCount(), 7);
    // 12.346 shows as 12.35 at 100 and 200 ms, 56.78 from 300 ms; 600 and 700 ms are empty, the
    // column's last sample being at 600 ms.
    QCOMPARE(columnTexts(table.model(), 1),
             (QStringList{"12.35", "12.35", "56.78", "56.78", "56.78", "", ""}));
    // The missing sensor keeps its place in the stored list.
    QCOMPARE(table.chosenParameters().size(), 3);

    // An empty log clears columns and rows but keeps all three chosen pairs for the next log.
    bus.setSensors({});
    QCOMPARE(table.model()->columnCount(), 0);
    QCOMPARE(table.model()->rowCount(), 0);
    QCOMPARE(table.chosenParameters().size(), 3);
}

void TestDataTable::followsLiveData()
{
    // A ends at 1000 ms and B at 500 ms, so the rows run 100–900 ms (9 of them) and B's column is
    // empty from row 4, at 500 ms.
    TableOnBus onBus({makeSensor(kGps, "GPS", {makeVar(1, "A", "m", {{0, 1}, {1000, 2}})}),
                      makeSensor(kVario, "Vario", {makeVar(1, "B", "m", {{0, 5}, {500, 6}})})},
                     {kGps, kVario});
    Bus& bus = onBus.bus;
    WidgetDataTable& table = onBus.table;
    QCOMPARE(table.model()->rowCount(), 9);
    QCOMPARE(columnTexts(table.model(), 1).mid(3, 2), (QStringList{"5.00", ""}));

    // Counting resets and inserts shows whether the update appends rows or rebuilds the model.
    int resets = 0;
    QVector<int> inserted;
    connect(table.model(), &QAbstractItemModel::modelReset, this, [&resets] { ++resets; });
    connect(table.model(), &QAbstractItemModel::rowsInserted, this,
            [&inserted](const QModelIndex&, int first, int last) { inserted << first << last; });

    TelemetryVar* a = bus.data.getPackage()->getSensor(kGps)->getVar(1);
    TelemetryVar* b = bus.data.getPackage()->getSensor(kVario)->getVar(1);
    a->addItem(TelemetryItem(1, 0, 3, 1500), true);
    b->addItem(TelemetryItem(1, 0, 7, 1200), true);
    // Both samples are added first, then the manager is told once; A now ends at 1500 ms, so rows
    // at 1000–1400 ms are appended as indices 9 to 13.
    bus.manager.valueAdded(bus.data.getConstData());

    QCOMPARE(resets, 0);
    QCOMPARE(inserted, (QVector<int>{9, 13}));
    QCOMPARE(table.model()->rowCount(), 14);
    QCOMPARE(columnTexts(table.model(), 0),
             (QStringList{"1.00", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00", "2.00", "2.00",
                          "2.00", "2.00", "2.00"}));
    // The second column resumes at its own mark: its old last row (at 400 ms) is not
    // computed again, the rows from 500 ms on get its new values.
    QCOMPARE(columnTexts(table.model(), 1),
             (QStringList{"5.00", "5.00", "5.00", "5.00", "6.00", "6.00", "6.00", "6.00", "6.00", "6.00", "6.00",
                          "", "", ""}));
}

void TestDataTable::liveRowsScrollOnlyFromTheBottom()
{
    Bus bus;
    // 20 s at 100 ms gives about 200 rows, more than a 300 px tall window shows, so the scroll bar
    // has a range to test.
    bus.setSensors({makeSensor(kGps, "GPS", {makeVar(1, "A", "m", series(0, 20000, 100, [](long) { return 1; }))})});
    WidgetDataTable table;
    table.resize(400, 300);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    bus.attach(&table);
    dropParam(&table, param(bus, kGps, 1));
    QScrollBar* bar = table.tableView()->verticalScrollBar();
    // Waits until the view has laid out enough rows for the bar's range to exceed 100.
    QTRY_VERIFY(bar->maximum() > 100);

    TelemetryVar* a = bus.data.getPackage()->getSensor(kGps)->getVar(1);
    long t = 20000;
    // Each call appends ten samples per second after t, then notifies the manager once.
    auto addSeconds = [&](int seconds) {
        for (int i = 0; i < seconds * 10; ++i)
            a->addItem(TelemetryItem(1, 0, 1, t += 100), true);
        bus.manager.valueAdded(bus.data.getConstData());
    };

    bar->setValue(0);
    addSeconds(5);
    // Scrolled to the top, the view stays where it is while rows are appended.
    QCOMPARE(bar->value(), 0);

    bar->setValue(bar->maximum() - 40);
    addSeconds(5);
    // From 40 below the maximum, the appended rows pull the bar to its new end; QTRY waits for the
    // view to follow.
    QTRY_COMPARE(bar->value(), bar->maximum());
}

void TestDataTable::dropMovesToTheEnd()
{
    // GPS is dropped twice: the second drop moves its column to the end instead of adding another,
    // leaving vario then GPS.
    TableOnBus onBus(goldenSensors(), {kGps, kVario, kGps});
    Bus& bus = onBus.bus;
    WidgetDataTable& table = onBus.table;
    QCOMPARE(table.model()->columnCount(), 2);
    QCOMPARE(table.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Speed [km/h]"));
    QCOMPARE(table.chosenParameters().size(), 2);
    QCOMPARE(table.chosenParameters().last().sensorId, kGps);

    // Something not in the log adds nothing, but the window still becomes the active one.
    WidgetDataTable other;
    bus.attach(&other);
    bus.manager.setActive(&table);
    QScopedPointer<QMimeData> stray(new QMimeData);
    // The pair {77, 1} matches no parameter of the log.
    stray->setData(SensorMimeData::sensorFormat, SensorMimeData::encode(TelemetrySimplePair{77, 1}));
    sendDrop(&other, stray.data());
    QCOMPARE(other.model()->columnCount(), 0);
    // The drop made the other window active although it added nothing.
    QCOMPARE(bus.manager.getActiveWidget(), &other);
}

void TestDataTable::addDataOnlyForTheActiveWindow()
{
    Bus bus;
    bus.setSensors(goldenSensors());
    WidgetDataTable first;
    WidgetDataTable second;
    bus.attach(&first);
    bus.attach(&second);
    bus.manager.setActive(&first);
    // Only the active window receives the parameter.
    bus.manager.addSensorToActiveWidget(param(bus, kVario, 1));
    QCOMPARE(first.model()->columnCount(), 1);
    QCOMPARE(second.model()->columnCount(), 0);
}

void TestDataTable::columnMenu()
{
    Bus bus;
    bus.setSensors(goldenSensors());
    WidgetDataTable table;
    table.resize(500, 300);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    bus.attach(&table);
    dropParam(&table, param(bus, kGps, 1));
    dropParam(&table, param(bus, kVario, 1));

    QHeaderView* header = table.tableView()->horizontalHeader();
    // A point 5 px into the header's second section, in viewport coordinates.
    const QPoint onSecond(header->sectionViewportPosition(1) + 5, 5);
    QScopedPointer<QMenu> menu(table.createColumnMenu(onSecond));
    QCOMPARE(menu->title(), QStringLiteral("Data table menu"));
    QCOMPARE(menu->actions().size(), 2);
    // The entry names the parameter with its quotes as they are.
    QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Remove \"=Alt;say \"x\"\""));
    menu->actions().at(0)->trigger();
    QCOMPARE(table.model()->columnCount(), 1);
    QCOMPARE(table.chosenParameters().size(), 1);

    // A point past the last section offers only the entry that clears every column.
    menu.reset(table.createColumnMenu(QPoint(header->length() + 50, 5)));
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Remove all"));
    menu->actions().at(0)->trigger();
    QCOMPARE(table.model()->columnCount(), 0);
    QVERIFY(table.chosenParameters().isEmpty());
}

void TestDataTable::layoutEntry()
{
    TableOnBus onBus(goldenSensors(), {kVario, kGps});
    Bus& bus = onBus.bus;
    WidgetDataTable& table = onBus.table;
    // The options are changed on the widgets themselves, as a user would.
    table.periodBox()->setValue(300);
    table.smoothBox()->setChecked(true);

    const QByteArray text = saveEntry(&table, "DataTable");
    const QJsonObject saved = QJsonDocument::fromJson(text).object();
    // Sensors are saved in column order as [id, parameter] pairs.
    QCOMPARE(saved.value("Sensors").toArray(),
             (QJsonArray{QJsonArray{int(kVario), 1}, QJsonArray{int(kGps), 1}}));
    QCOMPARE(saved.value("Period").toInt(), 300);
    // Smooth and Valid are stored as the numbers 0 and 1.
    QCOMPARE(saved.value("Smooth").toInt(), 1);
    QCOMPARE(saved.value("Valid").toInt(), 0);

    // With the third argument set, the entry holds nothing but its type.
    QCOMPARE(QJsonDocument::fromJson(saveEntry(&table, "DataTable", true)).object(),
             (QJsonObject{{"Type", "DataTable"}}));

    WidgetDataTable copy;
    Entry entry(text);
    bus.attach(&copy, entry.members());
    // The copy resolves its pairs when told of the sensors, as with a newly loaded log; saving it
    // again gives the same bytes.
    bus.manager.sensorsChanged(bus.data.getConstData());
    QCOMPARE(copy.model()->columnCount(), 2);
    QCOMPARE(copy.model()->samplingPeriod(), 300);
    QVERIFY(copy.model()->isSmooth());
    QCOMPARE(saveEntry(&copy, "DataTable"), text);
}

void TestDataTable::layoutOptions_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("period");
    QTest::addColumn<bool>("smooth");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("pairs");
    // A nonzero Valid reads as set.
    QTest::newRow("all three") << QByteArray(R"({"Period":2000,"Smooth":0,"Valid":5})") << 2000 << false << true << 0;
    // A period below 100 ms is raised to 100.
    QTest::newRow("period clamped") << QByteArray(R"({"Period":50,"Smooth":0,"Valid":0})") << 100 << false << false << 0;
    // Leaving a key out, or giving the period as text, sets all three options to their defaults
    // (100 ms, off, off) instead of keeping the rest of the entry.
    QTest::newRow("without smooth") << QByteArray(R"({"Period":700,"Valid":1})") << 100 << false << false << 0;
    QTest::newRow("period as text") << QByteArray(R"({"Period":"700","Smooth":1,"Valid":1})") << 100 << false << false << 0;
    // Only two of the six Sensors elements become chosen pairs.
    QTest::newRow("malformed pairs") << QByteArray(R"({"Sensors":[[1,2],[3],[4,"x"],[5,6],7,[8,9]]})") << 100 << false
                                     << false << 2;
}

void TestDataTable::layoutOptions()
{
    QFETCH(QByteArray, entry);
    QFETCH(int, period);
    QFETCH(bool, smooth);
    QFETCH(bool, valid);
    QFETCH(int, pairs);
    Bus bus;
    WidgetDataTable table;
    // The widget starts away from the defaults, so a case expecting them proves the entry reset
    // it.
    table.periodBox()->setValue(900);
    table.smoothBox()->setChecked(true);
    Entry parsed(entry);
    QVERIFY(parsed.members());
    bus.attach(&table, parsed.members());
    QCOMPARE(table.periodBox()->value(), period);
    QCOMPARE(table.smoothBox()->isChecked(), smooth);
    QCOMPARE(table.validBox()->isChecked(), valid);
    QCOMPARE(table.model()->samplingPeriod(), period);
    QCOMPARE(table.model()->isSmooth(), smooth);
    QCOMPARE(table.chosenParameters().size(), pairs);
}

void TestDataTable::strayTimestampStopsAtTheRowLimit()
{
    Bus bus;
    // One sample a year away: at 100 ms that would be 315 million rows.
    bus.setSensors({makeSensor(kGps, "GPS", {makeVar(1, "A", "m", {{0, 1}, {1000, 2}, {31536000000L, 3}})})});
    WidgetDataTable table;
    bus.attach(&table);
    QVERIFY(table.limitLabel()->isHidden());
    dropParam(&table, param(bus, kGps, 1));
    // The rows are cut at maxRows instead, and the limit label appears.
    QCOMPARE(table.model()->rowCount(), DataTableModel::maxRows);
    QVERIFY(table.model()->isRowLimitReached());
    QVERIFY(!table.limitLabel()->isHidden());
    // Row 20, at 2100 ms, repeats the 2 from the sample at 1000 ms.
    QCOMPARE(table.model()->data(table.model()->index(20, 0)).toString(), QStringLiteral("2.00"));

    table.periodBox()->setValue(10000);
    emit table.periodBox()->editingFinished();
    // At 10 s the rows run from 10 000 ms to 10 s short of the last sample: 31 536 000 000 / 10
    // 000 − 1 = 3 153 599 rows, under the limit, so the label hides again.
    QCOMPARE(table.model()->rowCount(), int(31536000000L / 10000 - 1));
    QVERIFY(!table.model()->isRowLimitReached());
    QVERIFY(table.limitLabel()->isHidden());
}

// ---------------------------------------------------------------------------------------
// Exports

void TestDataTable::csvMatchesTheGoldenText()
{
    TableOnBus onBus(goldenSensors(), {kGps, kVario});
    WidgetDataTable& table = onBus.table;
    const QString path = m_dir.filePath("golden.csv");
    QVERIFY2(table.model()->exportCSV(path, &table), qPrintable(table.model()->errorString()));
    // Compared byte for byte with the stored reference file of the test data.
    QCOMPARE(readFile(path), readFile(QStringLiteral(KADREL_TEST_DATA "/datatable.csv")));
    // The export leaves no staging file beside its target.
    QCOMPARE(stagingFilesOf(path), QStringList());
}

void TestDataTable::csvEmptyTable()
{
    DataTableModel model;
    const QString path = m_dir.filePath("empty.csv");
    QVERIFY(model.exportCSV(path));
    // An empty table still writes its header: the time title and a trailing separator.
    QCOMPARE(readFile(path), QByteArray("Time;\n"));

    const QString book = m_dir.filePath("empty.xlsx");
    QVERIFY(model.exportExcel(book));
    QString failure;
    const QJsonObject read = readWorkbook(book, &failure);
    QVERIFY2(!read.isEmpty(), qPrintable(failure));
    const QJsonArray rows = read.value("rows").toArray();
    QCOMPARE(rows.size(), 1);
    // The empty workbook holds the header row alone.
    QCOMPARE(rows.at(0).toArray().at(0).toObject().value("v").toString(), QStringLiteral("Time"));
}

// A title is quoted for each character that would break the line apart: the separator,
// the quote, either line break. Read back, the header holds the titles as they are.
void TestDataTable::csvQuotesWhatNeedsIt_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("plain") << "Altitude [m]" << QByteArray("Altitude [m]");
    QTest::newRow("separator") << "a;b" << QByteArray("\"a;b\"");
    QTest::newRow("quote") << "say \"hi\"" << QByteArray("\"say \"\"hi\"\"\"");
    QTest::newRow("line feed") << "a\nb" << QByteArray("\"a\nb\"");
    QTest::newRow("carriage return") << "a\rb" << QByteArray("\"a\rb\"");
}

void TestDataTable::csvQuotesWhatNeedsIt()
{
    QFETCH(QString, title);
    QFETCH(QByteArray, field);
    // A snapshot with titles and no rows, so the output is the header line by itself.
    DataTableModel::Snapshot table;
    table.timeTitle = QStringLiteral("Time");
    table.titles = QStringList{title, QStringLiteral("x")};
    QBuffer out;
    QVERIFY(out.open(QIODevice::WriteOnly));
    QString error;
    // Written into a buffer with no progress object; the error text would name a failure.
    QVERIFY2(DataTableExport::writeCsv(table, &out, nullptr, &error), qPrintable(error));
    QCOMPARE(out.data(), QByteArray("Time;" + field + ";x\n"));
    QString failure;
    // Read back by Python's csv module, the header gives the title unchanged.
    QCOMPARE(csvHeaderRead(out.data(), &failure), (QStringList{"Time", title, "x"}));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestDataTable::workbookReadsBack()
{
    TableOnBus onBus(goldenSensors(), {kGps, kVario});
    WidgetDataTable& table = onBus.table;
    const QString path = m_dir.filePath("golden.xlsx");
    QVERIFY2(table.model()->exportExcel(path, &table), qPrintable(table.model()->errorString()));
    QVERIFY(zipTestPasses(path));

    QString failure;
    const QJsonObject read = readWorkbook(path, &failure);
    QVERIFY2(!read.isEmpty(), qPrintable(failure));
    QCOMPARE(read.value("sheets").toInt(), 1);
    const QJsonArray rows = read.value("rows").toArray();
    // The header row plus the seven rows from 100 to 700 ms.
    QCOMPARE(rows.size(), 8);

    const QJsonArray header = rows.at(0).toArray();
    QCOMPARE(header.size(), 3);
    const QStringList titles{"Time", "Speed [km/h]", "=Alt;say \"x\" [m]"};
    for (int c = 0; c < 3; ++c) {
        const QJsonObject cell = header.at(c).toObject();
        QCOMPARE(cell.value("v").toString(), titles.at(c));
        QCOMPARE(cell.value("t").toString(), QStringLiteral("s")); // a text, not a formula
        QVERIFY(cell.value("b").toBool());
    }

    // The sheet keeps full values, 12.346, where the table shows 12.35; the altitude is empty
    // before its first sample at 250 ms.
    const double speed[] = {12.346, 12.346, 56.78, 56.78, 56.78, kNaN, kNaN};
    const double alt[] = {kNaN, kNaN, 100.5, 100.5, 100.5, 100.5, 100.5};
    for (int r = 0; r < 7; ++r) {
        const QJsonArray row = rows.at(r + 1).toArray();
        const QJsonObject time = row.at(0).toObject();
        // Time cells are durations; read back in ms, row r lies at (r + 1) * 100.
        QCOMPARE(time.value("v").toObject().value("ms").toInt(), (r + 1) * 100);
        // The [h] format keeps counting hours past a day, as timeText does.
        QCOMPARE(time.value("f").toString(), QStringLiteral("[h]:mm:ss.000"));
        QVERIFY(!time.value("b").toBool());
        const double expected[] = {speed[r], alt[r]};
        for (int c = 0; c < 2; ++c) {
            const QJsonValue v = row.at(c + 1).toObject().value("v");
            if (std::isnan(expected[c]))
                QVERIFY2(v.isNull(), qPrintable(QString("row %1 column %2").arg(r).arg(c)));
            else
                QCOMPARE(v.toDouble(), expected[c]);
        }
    }
}

void TestDataTable::workbookWriterKeepsTextsAsTexts()
{
    const QString path = m_dir.filePath("texts.xlsx");
    QXlsx::Document book;
    // A text beginning with '=' must be stored as text, not as a formula.
    QVERIFY(book.write(1, 1, QStringLiteral("=1+2")));
    // The two control characters and the 0xFFFE character are dropped, so the cell reads back as
    // abcd.
    QVERIFY(book.write(1, 2, QString("a\x01" "b\x0B" "c") + QChar(0xFFFE) + QStringLiteral("d")));
    QVERIFY(book.write(1, 3, QStringLiteral("  blanks kept ")));
    // Writing column 28 leaves columns 4 to 27 empty; openpyxl reports the row as 28 cells wide.
    QVERIFY(book.write(1, 28, QStringLiteral("AB")));
    QVERIFY(book.write(2, 1, 1e-300));
    // 25 % 24 is 1, so the time written is 1:30.
    QVERIFY(book.write(2, 2, QTime(25 % 24, 30)));
    QVERIFY(book.write(2, 3, kNaN)); // left empty
    // Row 1 is refused once row 2 has been written.
    QVERIFY(!book.write(1, 1, 5));   // rows go top to bottom
    // One past the last row, and below one past the last column, are refused.
    QVERIFY(!book.write(QXlsx::Document::maxRows + 1, 1, 5));
    QVERIFY(!book.write(3, QXlsx::Document::maxColumns + 1, 5));
    QVERIFY2(book.saveAs(path), qPrintable(book.errorString()));
    QVERIFY(zipTestPasses(path));

    QString failure;
    const QJsonObject read = readWorkbook(path, &failure);
    QVERIFY2(!read.isEmpty(), qPrintable(failure));
    const QJsonArray rows = read.value("rows").toArray();
    QCOMPARE(rows.size(), 2);
    const QJsonArray first = rows.at(0).toArray();
    QCOMPARE(first.size(), 28);
    QCOMPARE(first.at(0).toObject().value("v").toString(), QStringLiteral("=1+2"));
    QCOMPARE(first.at(0).toObject().value("t").toString(), QStringLiteral("s"));
    QCOMPARE(first.at(1).toObject().value("v").toString(), QStringLiteral("abcd"));
    QCOMPARE(first.at(2).toObject().value("v").toString(), QStringLiteral("  blanks kept "));
    QCOMPARE(first.at(27).toObject().value("v").toString(), QStringLiteral("AB"));
    const QJsonArray second = rows.at(1).toArray();
    QCOMPARE(second.at(0).toObject().value("v").toDouble(), 1e-300);
    QVERIFY(second.at(2).toObject().value("v").isNull());
}

void TestDataTable::exportButtonsWriteTheChosenFile_data()
{
    QTest::addColumn<bool>("excel");
    QTest::newRow("csv") << false;
    QTest::newRow("excel") << true;
}

void TestDataTable::exportButtonsWriteTheChosenFile()
{
    QFETCH(bool, excel);
    TableOnBus onBus(goldenSensors(), {kGps});
    WidgetDataTable& table = onBus.table;
    // No extension is added to the chosen name.
    const QString path = m_dir.filePath(excel ? "button-excel" : "button-csv");
    ModalAnswerer answerer;
    // The answerer gives this path to the next file dialog.
    answerer.setNextFile(path);
    (excel ? table.excelButton() : table.csvButton())->click();
    QVERIFY(QFile::exists(path));
    QCOMPARE(answerer.titles(), QStringList{excel ? "Save as Excel sheet" : "Save as CSV file"});
    // The last directory becomes the folder of the chosen file.
    QCOMPARE(QFileInfo(Config::getInstance()->lastDir).absoluteFilePath(), QFileInfo(m_dir.path()).absoluteFilePath());
    if (excel)
        QVERIFY(zipTestPasses(path));
    else
        QVERIFY(readFile(path).startsWith("Time;Speed [km/h]\n0:00:00.100;12.35\n"));

    // A write that fails (a full disk): the error box names the path, the old file stays.
    const QString failing = path + "-full";
    answerer.setNextFile(failing);
    {
        // The 16-byte cap holds only inside this block, through the export the click runs.
        FileSizeLimit limit(16);
        QVERIFY(limit.isActive());
        (excel ? table.excelButton() : table.csvButton())->click();
    }
    // Three modals by now: the first file dialog, the second, and the error box; QTRY waits for
    // the box to come up.
    QTRY_COMPARE(answerer.records.size(), 3);
    const ModalRecord box = answerer.records.last();
    QCOMPARE(box.title, excel ? QStringLiteral("Excel Export Error") : QStringLiteral("CSV Export Error"));
    const QString expected = excel ? QStringLiteral("<b>Unable to export Excel file:</b><ul><li>%1</li></ul>")
                                   : QStringLiteral("<b>Unable to export CSV file:</b><ul><li>%1</li></ul>");
    QCOMPARE(box.text, expected.arg(failing));
    // The failed target is not created and no staging file remains.
    QVERIFY(!QFile::exists(failing));
    QCOMPARE(stagingFilesOf(failing), QStringList());
}

void TestDataTable::cancelledWriterKeepsTheOldFile_data()
{
    // The same csv and excel rows as the button test.
    exportButtonsWriteTheChosenFile_data();
}

void TestDataTable::cancelledWriterKeepsTheOldFile()
{
    QFETCH(bool, excel);
    // 5000 rows of three columns give the writer work to stop in.
    FilledModel filled(5000, 3);
    DataTableModel& model = filled.model;
    const QString path = m_dir.filePath(excel ? "cancel.xlsx" : "cancel.csv");
    const QByteArray old("the old contents\n");
    QVERIFY(writeFile(path, old));
    DataTableExport::Progress progress;
    // Cancelled before writing starts, so the writer must fail at once.
    progress.cancelled = true;
    QString error;
    // The writers take a snapshot of the model, not the model itself.
    const DataTableModel::Snapshot snapshot = model.snapshot();
    QVERIFY(!(excel ? DataTableExport::writeWorkbook(snapshot, path, &progress, &error)
                    : DataTableExport::writeCsv(snapshot, path, &progress, &error)));
    QCOMPARE(readFile(path), old);
    QCOMPARE(stagingFilesOf(path), QStringList());
}

void TestDataTable::cancelFromTheProgressDialog()
{
    // A million rows of four columns keep the export running long enough for its progress dialog
    // to show.
    FilledModel filled(1000000, 4);
    DataTableModel& model = filled.model;
    const QString path = m_dir.filePath("dialog-cancel.xlsx");
    const QByteArray old("the old workbook\n");
    QVERIFY(writeFile(path, old));

    bool sawDialog = false;
    QTimer poll;
    // Polls the top-level widgets every 20 ms and clicks the visible progress dialog's button
    // once; sawDialog stops a second click.
    connect(&poll, &QTimer::timeout, this, [&sawDialog] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QProgressDialog*>(w)) {
                auto* cancel = dialog->findChild<QPushButton*>();
                if (dialog->isVisible() && cancel && !sawDialog) {
                    sawDialog = true;
                    cancel->click();
                }
            }
        }
    });
    poll.start(20);
    QWidget window;
    // The window is passed as the parent for the export's dialogs.
    QVERIFY(!model.exportExcel(path, &window));
    QVERIFY(sawDialog);
    QCOMPARE(model.errorString(), QStringLiteral("The export was cancelled."));
    QCOMPARE(readFile(path), old);
    QCOMPARE(stagingFilesOf(path), QStringList());
}

void TestDataTable::fullDiskKeepsTheOldFile_data()
{
    exportButtonsWriteTheChosenFile_data();
}

void TestDataTable::fullDiskKeepsTheOldFile()
{
    QFETCH(bool, excel);
    FilledModel filled(50000, 3);
    DataTableModel& model = filled.model;
    const QString path = m_dir.filePath(excel ? "full.xlsx" : "full.csv");
    const QByteArray old("the old contents\n");
    QVERIFY(writeFile(path, old));
    bool written = true;
    {
        // An 8192-byte cap; 50 000 rows of three columns run past it in either format, as the
        // later export without the cap shows.
        FileSizeLimit limit(8192);
        QVERIFY(limit.isActive());
        written = excel ? model.exportExcel(path) : model.exportCSV(path);
    }
    QVERIFY(!written);
    QVERIFY(!model.errorString().isEmpty());
    QCOMPARE(readFile(path), old);
    QCOMPARE(stagingFilesOf(path), QStringList());

    // With room the same export goes through.
    QVERIFY(excel ? model.exportExcel(path) : model.exportCSV(path));
    QVERIFY(readFile(path).size() > 8192);
}

void TestDataTable::tooManyRowsForASheetAreRefused()
{
    // maxRows + 1 samples give maxRows rows, which with the header is one row more than a sheet
    // holds.
    FilledModel filled(QXlsx::Document::maxRows + 1, 1);
    DataTableModel& model = filled.model;
    // One row more than fits under the header.
    QCOMPARE(model.rowCount(), QXlsx::Document::maxRows);
    const QString path = m_dir.filePath("too-long.xlsx");
    QVERIFY(!model.exportExcel(path));
    // The refusal names the sheet's row limit.
    QVERIFY2(model.errorString().contains("1048576 rows"), qPrintable(model.errorString()));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(stagingFilesOf(path), QStringList());

    DataTableModel::Snapshot fits = model.snapshot();
    // One row fewer fits under the header.
    fits.rowCount = QXlsx::Document::maxRows - 1;
    QString error;
    QVERIFY(DataTableExport::fitsWorksheet(fits, &error));
    // The CSV has no such limit.
    QVERIFY(model.exportCSV(m_dir.filePath("long.csv")));
}

// A sheet holds 16384 columns: the time and 16383 parameters fit, one parameter more is
// refused before anything is written.
void TestDataTable::sheetWidthCountsTheTimeColumn_data()
{
    QTest::addColumn<int>("parameters");
    QTest::addColumn<bool>("fits");
    // The time column plus 16383 parameters fills the sheet's 16384 columns exactly.
    QTest::newRow("time and 16383 parameters") << QXlsx::Document::maxColumns - 1 << true;
    QTest::newRow("time and 16384 parameters") << QXlsx::Document::maxColumns << false;
}

void TestDataTable::sheetWidthCountsTheTimeColumn()
{
    QFETCH(int, parameters);
    QFETCH(bool, fits);
    DataTableModel::Snapshot table;
    table.timeTitle = QStringLiteral("Time");
    for (int c = 0; c < parameters; ++c) {
        table.titles << QStringLiteral("P%1").arg(c + 1);
        // Each column holds one value, its number, so the last reads 16383.
        table.columns.append(QVector<double>{double(c + 1)});
    }
    table.rowCount = 1;
    QString error;
    QCOMPARE(DataTableExport::fitsWorksheet(table, &error), fits);
    const QString path = m_dir.filePath(QStringLiteral("wide-%1.xlsx").arg(parameters));
    QString written;
    // The width is checked before anything is written, and the error matches fitsWorksheet's.
    QCOMPARE(DataTableExport::writeWorkbook(table, path, nullptr, &written), fits);
    if (!fits) {
        QCOMPARE(error, QStringLiteral("The table has 16385 columns; a worksheet holds at most 16384."));
        QCOMPARE(written, error);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(stagingFilesOf(path), QStringList());
        return;
    }
    QVERIFY(error.isEmpty());
    QString failure;
    const QJsonObject read = readWorkbook(path, &failure);
    QVERIFY2(!read.isEmpty(), qPrintable(failure));
    const QJsonArray rows = read.value("rows").toArray();
    QCOMPARE(rows.size(), 2);
    // The header row spans every column of the sheet.
    QCOMPARE(rows.at(0).toArray().size(), QXlsx::Document::maxColumns);
    QCOMPARE(rows.at(0).toArray().first().toObject().value("v").toString(), QStringLiteral("Time"));
    QCOMPARE(rows.at(0).toArray().last().toObject().value("v").toString(), QStringLiteral("P16383"));
    QCOMPARE(rows.at(1).toArray().last().toObject().value("v").toDouble(), 16383.0);
}

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot as a test.
QTEST_MAIN(TestDataTable)
#include "tst_datatable.moc"
