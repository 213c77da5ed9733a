#ifndef DATATABLEEXPORT_H
#define DATATABLEEXPORT_H

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <atomic>
#include <functional>

#include "datatablemodel.h"

class QIODevice;
class QWidget;

// Writes a copy of the data table as a CSV text or an Excel workbook. The writers run on
// any thread: they read only the copy, report progress and watch for a cancel through
// Progress, and replace an existing file only once everything is written.
class DataTableExport
{
    Q_DECLARE_TR_FUNCTIONS(DataTableExport)

public:
    struct Progress
    {
        std::atomic<int> rows{0};          // rows written, updated every progressStep rows
        std::atomic<bool> cancelled{false}; // set from outside; the writer stops and fails
    };
    static constexpr int progressStep = 1000;

    // A CSV field: quoted, with inner quotes doubled, when it holds ';', a quote or a
    // line break; else the text as it is.
    static QByteArray csvField(const QString& text);

    // UTF-8, ';' separated, one line per row ending in a line feed; the row's time in the
    // table's time format, values with two decimals, an empty field for no value.
    static bool writeCsv(const DataTableModel::Snapshot& table, QIODevice* out, Progress* progress,
                         QString* error);
    static bool writeCsv(const DataTableModel::Snapshot& table, const QString& path, Progress* progress,
                         QString* error);

    // False (with the reason) when the table has more rows or columns than a sheet holds.
    static bool fitsWorksheet(const DataTableModel::Snapshot& table, QString* error);
    // One sheet: the bold header in row 1, then one row per table row: the time as a
    // duration in column A, the values at full precision from column B.
    static bool writeWorkbook(const DataTableModel::Snapshot& table, const QString& path, Progress* progress,
                              QString* error);

    // Runs the job on a thread of its own while the GUI waits with a progress dialog
    // (rows as the 100 %) and a Cancel button; returns the job's result. A cancelled
    // job that fails leaves "The export was cancelled." in error.
    static bool run(QWidget* parent, const QString& label, int rows, const std::function<bool(Progress*)>& job,
                    QString* error);
};

#endif // DATATABLEEXPORT_H
