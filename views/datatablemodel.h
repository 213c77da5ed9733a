#ifndef DATATABLEMODEL_H
#define DATATABLEMODEL_H

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

#include "durationformat.h"

class QWidget;
class TelemetryVar;

// The data table's contents: one column per parameter, one row per sampling step. Row r
// lies at (r + 1) x period ms from the log start; a cell is the parameter's value at
// that time in its display unit, looked up by the method the two flags choose.
//
// Each column is one vector of values filled from row 0 up to its fill mark; a row
// beyond a column's mark holds no value for it, and NaN means no valid value. Both show
// as an empty cell. New samples extend each column from its own mark, appending rows
// when a parameter reaches further than the table.
class DataTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // A parameter whose newest sample lies absurdly far away (a stray timestamp) must not
    // take all the memory: the table stops at this many rows and says so.
    static constexpr int maxRows = 4000000;

    // What an export reads: a copy taken when it starts. The column vectors are shared
    // with the model until it changes them, so taking it costs nothing.
    struct Snapshot
    {
        QString timeTitle;         // the first column's title
        DurationFormat timeFormat; // how the first column writes a row's time
        QStringList titles;
        QVector<QVector<double>> columns;
        int rowCount = 0;
        int period = 100;
        qint64 rowTime(int row) const { return qint64(row + 1) * period; }
        // NaN for no value.
        double value(int row, int column) const;
    };

    explicit DataTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void addSensor(const TelemetryVar* var);
    // Live extension of one column (or all); true when rows were appended.
    bool updateSensor(const TelemetryVar* var, int column);
    bool updateSensors(const QVector<const TelemetryVar*>& vars);
    bool resetSensors(const QVector<const TelemetryVar*>& vars);
    // Stores the options and rebuilds the table when any of them changed.
    void setSamplingPeriod(int period, bool smooth, bool valid, const QVector<const TelemetryVar*>& vars);
    void clear();

    int samplingPeriod() const { return m_period; }
    bool isSmooth() const { return m_smooth; }
    bool isValidOnly() const { return m_valid; }
    // True when a parameter reached beyond maxRows rows since the last rebuild.
    bool isRowLimitReached() const { return m_limitReached; }
    Snapshot snapshot() const;

    // The translatable pattern of a row's time, "H:mm:ss.zzz" in English (DurationFormat:
    // the hours go on counting past a day).
    static QString timePattern();
    // A row's time in that pattern; empty for a negative time.
    static QString timeText(qint64 ms);

    // The exports write through a worker thread while the window shows progress with
    // Cancel (parent: the window the progress shows over). False when the file could not
    // be written, was refused or the user cancelled; an existing file then stays as it
    // was. errorString() says why.
    bool exportCSV(const QString& path, QWidget* parent = nullptr);
    bool exportExcel(const QString& path, QWidget* parent = nullptr);
    QString errorString() const { return m_error; }

signals:
    void rowLimitReached();

private:
    // Fills the column from startRow on; true when rows were appended.
    bool addItemsPrivate(const TelemetryVar* var, int column, int method, int startRow);
    int method() const;

    DurationFormat m_timeFormat;
    QStringList m_titles;
    QVector<QVector<double>> m_columns;
    int m_rowCount = 0;
    int m_period = 100;
    bool m_smooth = false;
    bool m_valid = false;
    bool m_limitReached = false;
    QString m_error;
};

#endif // DATATABLEMODEL_H
