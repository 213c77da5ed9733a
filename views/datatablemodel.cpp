/*
 * Keeps one vector of doubles per parameter and fills it by sampling the TelemetryVar at each
 * row's time. addItemsPrivate is the one filling path for adding, live updating and rebuilding. It
 * alone grows m_rowCount and emits the matching row-insert or dataChanged notifications. Rebuilds
 * (resetSensors, setSamplingPeriod, clear) run inside a model reset and clear the row-limit flag.
 * The exports copy a Snapshot, hand it to DataTableExport::run and keep its error text for
 * errorString.
 */
#include "datatablemodel.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

#include "datatableexport.h"
#include "telemetryvar.h"

namespace {

// Marks a missing value; every reader tests cells with std::isnan.
const double kNoValue = std::numeric_limits<double>::quiet_NaN();

// Seconds that turn back into at least ms when multiplied by 1000 (the lookup works in
// ms): ms / 1000.0 alone may come back a hair early, and a sample lying exactly on the
// row would then be missed for the one before it.
double secondsOf(qint64 ms)
{
    // Each nextafter step moves to the next larger double. When the plain division already
    // multiplies back to at least ms, the loop does not run at all.
    double seconds = double(ms) / 1000.0;
    while (seconds * 1000.0 < double(ms))
        seconds = std::nextafter(seconds, std::numeric_limits<double>::infinity());
    return seconds;
}

} // namespace

// Out-of-range rows and columns give NaN, so callers need no bounds checks of their own.
double DataTableModel::Snapshot::value(int row, int column) const
{
    if (column < 0 || column >= columns.size())
        return kNoValue;
    const QVector<double>& values = columns.at(column);
    return row >= 0 && row < values.size() ? values.at(row) : kNoValue;
}

DataTableModel::DataTableModel(QObject* parent)
    : QAbstractTableModel(parent), m_timeFormat(timePattern())
{
}

int DataTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int DataTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_titles.size();
}

QString DataTableModel::timePattern()
{
    //: How the data table and its exports write the time of a row: H hours, mm minutes,
    //: ss seconds, zzz milliseconds (the letters of QTime::toString; text in single quotes
    //: stays as it is).
    return tr("H:mm:ss.zzz");
}

QString DataTableModel::timeText(qint64 ms)
{
    return DurationFormat(timePattern()).text(ms);
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_titles.size() ? QVariant(m_titles.at(section)) : QVariant();
    if (section < 0 || section >= m_rowCount)
        return QVariant();
    // Uses the same time rule as rowTime: section 0 at a period of 100 shows the time of 100 ms.
    return m_timeFormat.text(qint64(section + 1) * m_period);
}

QVariant DataTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    const int column = index.column();
    if (column < 0 || column >= m_columns.size())
        return QVariant();
    const QVector<double>& values = m_columns.at(column);
    const int row = index.row();
    if (row < 0 || row >= values.size() || std::isnan(values.at(row)))
        return QVariant();
    return QString::number(values.at(row), 'f', 2);
}

int DataTableModel::method() const
{
    if (m_smooth)
        return TelemetryVar::Linear;
    return m_valid ? TelemetryVar::PreviousUnlessGap : TelemetryVar::Previous;
}

bool DataTableModel::addItemsPrivate(const TelemetryVar* var, int column, int method, int startRow)
{
    const QString title = QStringLiteral("%1 [%2]").arg(var->getName(), var->getUnit());
    // A column index equal to the count appends a new column. An existing index only replaces the
    // title and keeps its values. Any other index changes nothing and returns false.
    if (column == m_titles.size()) {
        m_titles.append(title);
        m_columns.append(QVector<double>());
    } else if (column >= 0 && column < m_titles.size()) {
        m_titles[column] = title;
    } else {
        return false;
    }
    QVector<double>& values = m_columns[column];
    // Cells of a column are contiguous from row 0: filling always resumes at the mark.
    if (startRow < 0 || startRow > values.size())
        startRow = values.size();
    // Drops cells from startRow on, so they are looked up again.
    values.resize(startRow);

    const qint64 maxTime = var->getMaxTime();
    // Rows lie strictly before the newest sample: (row + 1) x period < maxTime.
    qint64 endRow = maxTime > 0 ? (maxTime - 1) / m_period : 0;
    // The signal fires once per rebuild; resetSensors and clear set the flag back.
    if (endRow > maxRows) {
        endRow = maxRows;
        if (!m_limitReached) {
            m_limitReached = true;
            emit rowLimitReached();
        }
    }
    const int end = int(endRow);
    // Nothing new to fill: no cells, no signals.
    if (end <= startRow)
        return false;

    // The first fill reserves exactly; live growth at least doubles the capacity, so repeated
    // appends do not reallocate on every update.
    if (values.capacity() < end)
        values.reserve(startRow == 0 ? end : qMax(end, values.capacity() * 2));
    // One hint serves all successive lookups of this fill.
    int hint = 0;
    const auto lookup = TelemetryVar::Method(method);
    for (int row = startRow; row < end; ++row)
        values.append(var->getDoubleAt(secondsOf(qint64(row + 1) * m_period), lookup, &hint));

    // Rows the model already shows get dataChanged, and rows past m_rowCount are inserted. For
    // example, with m_rowCount 50, startRow 40 and end 60, rows 40 to 49 change and rows 50 to 59
    // are inserted.
    const int lastChanged = qMin(end, m_rowCount) - 1;
    if (startRow <= lastChanged)
        emit dataChanged(index(startRow, column), index(lastChanged, column));
    if (end > m_rowCount) {
        beginInsertRows(QModelIndex(), m_rowCount, end - 1);
        m_rowCount = end;
        endInsertRows();
        return true;
    }
    return false;
}

void DataTableModel::addSensor(const TelemetryVar* var)
{
    if (!var)
        return;
    // The new column changes columnCount, which the reset announces to views.
    beginResetModel();
    addItemsPrivate(var, m_titles.size(), method(), 0);
    endResetModel();
}

bool DataTableModel::updateSensor(const TelemetryVar* var, int column)
{
    if (!var || column < 0 || column > m_titles.size())
        return false;
    // Resumes at the column's fill mark; a column that does not exist yet starts at row 0.
    const int start = column < m_columns.size() ? m_columns.at(column).size() : 0;
    return addItemsPrivate(var, column, method(), start);
}

bool DataTableModel::updateSensors(const QVector<const TelemetryVar*>& vars)
{
    bool appended = false;
    // updateSensor comes first in the ||, so every column is updated even after one has appended
    // rows.
    for (int i = 0; i < vars.size(); ++i)
        appended = updateSensor(vars.at(i), i) || appended;
    return appended;
}

bool DataTableModel::resetSensors(const QVector<const TelemetryVar*>& vars)
{
    beginResetModel();
    // The old columns' memory is filled again rather than given back and asked for anew:
    // fresh pages cost more than the values written into them.
    QVector<QVector<double>> reuse;
    reuse.swap(m_columns);
    m_titles.clear();
    m_rowCount = 0;
    m_limitReached = false;
    for (const TelemetryVar* var : vars) {
        // A null parameter gets no column, so the columns after it move up by one.
        if (!var)
            continue;
        // This placeholder title puts the column in range, so addItemsPrivate replaces it.
        m_titles.append(QString());
        m_columns.append(QVector<double>());
        if (!reuse.isEmpty()) {
            m_columns.last().swap(reuse.last());
            reuse.removeLast();
            m_columns.last().resize(0);
        }
        addItemsPrivate(var, m_titles.size() - 1, method(), 0);
    }
    endResetModel();
    return true;
}

void DataTableModel::setSamplingPeriod(int period, bool smooth, bool valid,
                                       const QVector<const TelemetryVar*>& vars)
{
    // Periods below 1 ms are refused; the division in addItemsPrivate depends on this.
    if (period < 1)
        return;
    // Unchanged options skip the costly rebuild.
    if (period == m_period && smooth == m_smooth && valid == m_valid)
        return;
    m_period = period;
    m_smooth = smooth;
    m_valid = valid;
    resetSensors(vars);
}

void DataTableModel::clear()
{
    beginResetModel();
    m_titles.clear();
    m_columns.clear();
    m_rowCount = 0;
    m_limitReached = false;
    endResetModel();
}

DataTableModel::Snapshot DataTableModel::snapshot() const
{
    Snapshot copy;
    copy.titles = m_titles;
    copy.columns = m_columns;
    copy.rowCount = m_rowCount;
    copy.period = m_period;
    // The title is translated when the snapshot is taken.
    copy.timeTitle = tr("Time");
    copy.timeFormat = m_timeFormat;
    return copy;
}

bool DataTableModel::exportCSV(const QString& path, QWidget* parent)
{
    const Snapshot table = snapshot();
    QString error;
    // The lambda holds references to table, path and error; run waits for the thread before
    // returning, so they outlive the job.
    const bool ok = DataTableExport::run(parent, tr("Exporting to CSV file..."), table.rowCount,
                                         [&table, &path, &error](DataTableExport::Progress* progress) {
                                             return DataTableExport::writeCsv(table, path, progress, &error);
                                         },
                                         &error);
    m_error = error;
    return ok;
}

bool DataTableModel::exportExcel(const QString& path, QWidget* parent)
{
    const Snapshot table = snapshot();
    QString error;
    // The size check runs before the worker thread starts, so an oversized table fails without
    // showing the dialog.
    if (!DataTableExport::fitsWorksheet(table, &error)) {
        m_error = error;
        return false;
    }
    const bool ok = DataTableExport::run(parent, tr("Exporting to Excel file..."), table.rowCount,
                                         [&table, &path, &error](DataTableExport::Progress* progress) {
                                             return DataTableExport::writeWorkbook(table, path, progress, &error);
                                         },
                                         &error);
    m_error = error;
    return ok;
}
