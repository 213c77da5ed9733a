#ifndef SENSORSMODEL_H
#define SENSORSMODEL_H

#include <QAbstractItemModel>
#include <QVector>

#include "telemetrysensor.h"

// The sensors of the live telemetry log as a two-level tree: a top-level row per sensor,
// under it one row per parameter. Columns: "Sensor param", "Unit", "Info".
//
// The model copies nothing: it keeps pointers to the sensors of the vector it was last
// given, and the internal pointer of a parameter row is the TelemetryVar inside its
// sensor. The telemetry model announces every change of that vector (the window passes
// the announcement on to sensorsChanged) before old pointers become invalid.
class SensorsModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column { ColumnName = 0, ColumnUnit = 1, ColumnInfo = 2, ColumnCount = 3 };

    explicit SensorsModel(QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Unit column of a parameter row, edit role only: a unit other than the displayed one
    // is announced with unitChanged and stored as the parameter's display default when it
    // has a row of defaults. The result is that of the database write.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The parameter of a parameter row, null for a sensor row or an invalid index.
    const TelemetryVar* varAt(const QModelIndex& index) const;
    // The sensor of a sensor row, null otherwise.
    const TelemetrySensor* sensorAt(const QModelIndex& index) const;
    // The listed sensor whose parameter vector holds var; null when none does.
    const TelemetrySensor* owner(const TelemetryVar* var) const;

signals:
    void unitChanged(TelemetrySimplePair sensor, QString unit);

public slots:
    // Rebuilds the list from the vector (null: empty) inside a model reset.
    void sensorsChanged(const QVector<TelemetrySensor>* sensors);

private:
    bool isSensor(const void* pointer) const;
    int sensorRow(const TelemetrySensor* sensor) const;

    QVector<const TelemetrySensor*> m_sensors;
};

#endif // SENSORSMODEL_H
