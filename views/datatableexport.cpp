/*
 * Turns a table snapshot into CSV bytes, collected in a buffer and written out in large chunks, or
 * into an in-memory XLSX document saved in one go at the end. `run` starts either writer on a
 * worker thread behind a WorkWait dialog. The writers check Progress for a cancel before each row
 * and publish the row count every progressStep rows. `run` turns that count into a percentage and
 * raises the cancel flag for the dialog. The path variant of writeCsv cancels its FileReplacer on
 * any failure and commits only after the last flush.
 */
#include "datatableexport.h"

#include <QIODevice>
#include <QThread>

#include <charconv>
#include <cmath>
#include <memory>

#include "filereplacer.h"
#include "handover.h"
#include "workwait.h"
#include "xlsxdocument.h"

namespace {

// The buffer is written once it reaches 256 KiB. writeCsv reserves 4 KiB more, so the row that
// crosses the mark seldom forces a reallocation.
const int kFlushBytes = 256 * 1024;

// Fixed notation with precision 2 turns 3.14159 into 3.14. The 400-byte buffer holds even the
// longest fixed double, and QByteArray::number covers a failure anyway.
void appendFixed2(QByteArray* out, double v)
{
    // Locale-free and exact, as QString::number(v, 'f', 2) writes it.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof(text), v, std::chars_format::fixed, 2);
    if (result.ec == std::errc())
        out->append(text, int(result.ptr - text));
    else
        out->append(QByteArray::number(v, 'f', 2));
}

// A short write counts as a failure; the buffer is then kept, and the caller abandons the export.
bool flush(QIODevice* out, QByteArray* buffer, QString* error)
{
    if (buffer->isEmpty())
        return true;
    if (out->write(*buffer) != buffer->size()) {
        *error = out->errorString();
        return false;
    }
    buffer->clear();
    return true;
}

} // namespace

// For example, He said "hi" becomes "He said ""hi""", while 12.5 passes unchanged.
QByteArray DataTableExport::csvField(const QString& text)
{
    QByteArray field = text.toUtf8();
    if (field.contains(';') || field.contains('"') || field.contains('\n') || field.contains('\r')) {
        field.replace('"', QByteArray("\"\""));
        field.prepend('"');
        field.append('"');
    }
    return field;
}

bool DataTableExport::writeCsv(const DataTableModel::Snapshot& table, QIODevice* out, Progress* progress,
                               QString* error)
{
    QByteArray buffer;
    buffer.reserve(kFlushBytes + 4096);
    buffer.append(csvField(table.timeTitle));
    buffer.append(';');
    for (int c = 0; c < table.titles.size(); ++c) {
        if (c > 0)
            buffer.append(';');
        buffer.append(csvField(table.titles.at(c)));
    }
    buffer.append('\n');

    const int columns = table.columns.size();
    // Digits never need quotes: the pattern's own text decides for every row.
    const QString someTime = table.timeFormat.text(0);
    // When the pattern's output needs quotes, for example a translated pattern holding ';', every
    // time goes through csvField. Otherwise the format appends straight into the byte buffer.
    const bool quoteTimes = csvField(someTime) != someTime.toUtf8();
    for (int row = 0; row < table.rowCount; ++row) {
        if (progress) {
            if (progress->cancelled.load(std::memory_order_relaxed))
                return false;
            if (row % progressStep == 0)
                progress->rows.store(row, std::memory_order_relaxed);
        }
        if (quoteTimes)
            buffer.append(csvField(table.timeFormat.text(table.rowTime(row))));
        else
            table.timeFormat.append(&buffer, table.rowTime(row));
        for (int c = 0; c < columns; ++c) {
            buffer.append(';');
            const QVector<double>& values = table.columns.at(c);
            // A column shorter than rowCount, or a NaN cell, leaves an empty field. The separator
            // was already written, so the later columns stay aligned.
            if (row < values.size() && !std::isnan(values.at(row)))
                appendFixed2(&buffer, values.at(row));
        }
        buffer.append('\n');
        if (buffer.size() >= kFlushBytes && !flush(out, &buffer, error))
            return false;
    }
    // Writes the tail that stayed below the flush mark.
    if (!flush(out, &buffer, error))
        return false;
    if (progress)
        progress->rows.store(table.rowCount, std::memory_order_relaxed);
    return true;
}

bool DataTableExport::writeCsv(const DataTableModel::Snapshot& table, const QString& path, Progress* progress,
                               QString* error)
{
    FileReplacer out(path);
    if (!out.open()) {
        *error = out.errorString();
        return false;
    }
    // A failed or cancelled write drops what FileReplacer collected.
    if (!writeCsv(table, &out, progress, error)) {
        out.cancel();
        return false;
    }
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

// The time column counts as one of the columns, and the header as one of the rows.
bool DataTableExport::fitsWorksheet(const DataTableModel::Snapshot& table, QString* error)
{
    // Row 1 is the header.
    const int maxRows = QXlsx::Document::maxRows - 1;
    if (table.rowCount > maxRows) {
        *error = tr("The table has %1 rows; a worksheet holds at most %2. Choose a longer sampling period.")
                     .arg(table.rowCount)
                     .arg(maxRows);
        return false;
    }
    if (table.titles.size() + 1 > QXlsx::Document::maxColumns) {
        *error = tr("The table has %1 columns; a worksheet holds at most %2.")
                     .arg(table.titles.size() + 1)
                     .arg(QXlsx::Document::maxColumns);
        return false;
    }
    return true;
}

bool DataTableExport::writeWorkbook(const DataTableModel::Snapshot& table, const QString& path,
                                    Progress* progress, QString* error)
{
    if (!fitsWorksheet(table, error))
        return false;
    QXlsx::Document book;
    QXlsx::Format header;
    header.setFontBold(true);
    // A duration, so that times of a day or more go on counting hours.
    QXlsx::Format duration;
    duration.setNumberFormat(QStringLiteral("[h]:mm:ss.000"));
    const QXlsx::Format plain;

    bool ok = book.write(1, 1, table.timeTitle, header);
    for (int c = 0; c < table.titles.size(); ++c)
        ok = book.write(1, c + 2, table.titles.at(c), header) && ok;
    const int columns = table.columns.size();
    // The first failed cell write ends the loop; the header writes only accumulate into ok.
    for (int row = 0; ok && row < table.rowCount; ++row) {
        if (progress) {
            if (progress->cancelled.load(std::memory_order_relaxed))
                return false;
            if (row % progressStep == 0)
                progress->rows.store(row, std::memory_order_relaxed);
        }
        // Excel counts time in days, so the ms are divided by 86 400 000. For example, 90 000 000
        // ms becomes 1.0417, which the format shows as 25:00:00.000.
        ok = book.write(row + 2, 1, double(table.rowTime(row)) / 86400000.0, duration);
        for (int c = 0; ok && c < columns; ++c) {
            const QVector<double>& values = table.columns.at(c);
            if (row < values.size() && !std::isnan(values.at(row)))
                ok = book.write(row + 2, c + 2, values.at(row), plain);
        }
    }
    if (!ok) {
        *error = tr("The workbook could not be built.");
        return false;
    }
    // Nothing reaches the disk before this point, so a cancel or a failed cell leaves no file.
    if (!book.saveAs(path)) {
        *error = book.errorString();
        return false;
    }
    if (progress)
        progress->rows.store(table.rowCount, std::memory_order_relaxed);
    return true;
}

bool DataTableExport::run(QWidget* parent, const QString& label, int rows,
                          const std::function<bool(Progress*)>& job, QString* error)
{
    Progress progress;
    bool result = false;
    // The lambda holds references to locals of this frame; the wait below keeps them alive until
    // the job ends.
    std::unique_ptr<QThread> thread(QThread::create([&job, &progress, &result] { result = job(&progress); }));
    HandOver::markThread(thread.get());
    bool cancelled = false;
    {
        WorkWait wait(parent, label);
        QObject::connect(thread.get(), &QThread::finished, &wait, &WorkWait::finish);
        QThread* running = thread.get();
        wait.setDone([running] { return running->isFinished(); });
        wait.setProgress([&progress, rows] {
            // For example, 2500 of 10000 rows gives 25. qint64 keeps rows × 100 within range for
            // large counts.
            return rows > 0 ? int(qint64(progress.rows.load()) * 100 / rows) : 0;
        });
        wait.setCancel([&progress] { progress.cancelled.store(true); });
        thread->start();
        wait.exec();
        cancelled = wait.isCancelled();
    }
    // Also when the application quits meanwhile: the job reads what lives on this stack.
    progress.cancelled.store(true);
    thread->wait();
    HandOver::acquire(thread.get());
    // A message the job set is kept unless the user cancelled; a failure without a message gets a
    // generic one.
    if (!result && (cancelled || error->isEmpty()))
        *error = cancelled ? tr("The export was cancelled.") : tr("The file could not be written.");
    return result;
}
