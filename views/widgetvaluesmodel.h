#ifndef WIDGETVALUESMODEL_H
#define WIDGETVALUESMODEL_H

#include <QAbstractListModel>
#include <QVector>

class TelemetryDataPackage;
class TelemetryVar;

// The cards of the values window: one row per shown parameter, pointing into the live
// telemetry package. Rows show the parameter's newest value (latest mode) or its value at
// the shared time cursor; only the value role is refreshed by valuesUpdated, the other
// roles change when rows are reset, inserted or moved.
class SensorModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles {
        LabelRole = Qt::UserRole + 1, // 257
        UnitRole,
        ValueRole,
        MinimumRole,
        MaximumRole,
        IdRole,
        ParamRole,
        DecimalsRole,
        NameRole // 265
    };

    // A cursor this far after the sample before it shows no value.
    static constexpr long kCursorGapMs = 2500;

    explicit SensorModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setPackage(const TelemetryDataPackage* package) { m_package = package; }
    const TelemetryDataPackage* package() const { return m_package; }

    void setSensors(const QVector<const TelemetryVar*>& rows);
    void addSensor(const TelemetryVar* var);
    // Removes every row of that parameter.
    void removeSensor(const TelemetryVar* var);
    void deleteAll();
    const TelemetryVar* getSensor(int row) const;
    const QVector<const TelemetryVar*>& sensors() const { return m_rows; }

    void setDisplayLatest(bool latest);
    bool isDisplayLatest() const { return m_latest; }
    qint64 cursorTime() const { return m_cursor; }
    void valuesUpdated();
    void valuesUpdated(qint64 time, bool latest);

    // The value text of a parameter as a card shows it.
    QString valueText(const TelemetryVar* var) const;

    // Called by the view.
    Q_INVOKABLE bool deleteItem(int i);
    // Moves the row at sourceRow so that it ends up at position; the other rows keep
    // their order. False (nothing moved) for equal or out-of-range rows.
    Q_INVOKABLE bool move(int sourceRow, int position);

signals:
    // A move placed `moved` right before `target` (moving up) or right after it (moving
    // down).
    void sensorMoved(const TelemetryVar* moved, const TelemetryVar* target);

private:
    QVector<const TelemetryVar*> m_rows;
    const TelemetryDataPackage* m_package = nullptr;
    bool m_latest = true;
    qint64 m_cursor = 0;
};

#endif // WIDGETVALUESMODEL_H
