/*
 * Presents a list of telemetry parameters as a Qt list model for the values window, holding only
 * non-owning pointers to each parameter and to the package they belong to. data reads the label,
 * unit, limits and ids straight from the parameter, and builds the value text through valueText.
 * That text is either the newest sample or the sample at the shared time cursor. The package must
 * be set before anything is shown, because every role is empty while it is null. Cursor and mode
 * changes come in through valuesUpdated, which refreshes only the value role.
 */
#include "widgetvaluesmodel.h"

#include "telemetrydatapackage.h"
#include "telemetryvar.h"

namespace {

// Text shown whenever no current value can be given for a card.
const QString kNoValue = QStringLiteral("-");

QString formatted(const TelemetryItem* item, const TelemetryVar* var)
{
    // A parameter without that limit yields an empty string rather than the "-" placeholder.
    return item ? item->getValueFormated(var, true) : QString();
}

} // namespace

SensorModel::SensorModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int SensorModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : m_rows.size();
}

QHash<int, QByteArray> SensorModel::roleNames() const
{
    return {{LabelRole, "label"},     {UnitRole, "unit"},   {ValueRole, "value"},
            {MinimumRole, "minimum"}, {MaximumRole, "maximum"}, {IdRole, "id"},
            {ParamRole, "param"},     {DecimalsRole, "decimals"}, {NameRole, "name"}};
}

QVariant SensorModel::data(const QModelIndex& index, int role) const
{
    // Without a package every role is empty, even the ones that never read it.
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size() || !m_package)
        return QVariant();
    const TelemetryVar* var = m_rows.at(index.row());
    if (!var)
        return QVariant();
    switch (role) {
    case LabelRole:
        return var->getName();
    case UnitRole:
        return var->getUnit();
    case ValueRole:
        return valueText(var);
    case MinimumRole:
        return formatted(var->getMin(), var);
    case MaximumRole:
        return formatted(var->getMax(), var);
    case IdRole:
        return var->getSensorID();
    case ParamRole:
        return var->getParam();
    case DecimalsRole:
        return var->getDecimals();
    case NameRole: {
        // The sensor name is looked up in the package by the parameter's sensor id, not taken from
        // the parameter.
        const TelemetrySensor* sensor = m_package->getConstSensor(var->getSensorID());
        return sensor ? sensor->getName() : QStringLiteral(" - ");
    }
    default:
        return QVariant();
    }
}

QString SensorModel::valueText(const TelemetryVar* var) const
{
    if (!m_package || !var || var->isEmpty())
        return kNoValue;
    // Latest mode shows the newest sample, but only while the package still reports that sensor
    // and parameter as current; otherwise it shows "-".
    if (m_latest) {
        if (!m_package->isTelemetryActual(var->getSensorID(), uchar(var->getParam())))
            return kNoValue;
        return var->getConstItems()->last().getValueFormated(var, true);
    }
    // A negative cursor means no time is selected.
    if (m_cursor < 0)
        return kNoValue;
    const int index = var->getIndexByTimestamp(long(m_cursor));
    if (index < 0)
        return kNoValue;
    const TelemetryItem& item = var->getConstItems()->at(index);
    // Example: a cursor at 10000 with the found sample at 7400 gives a gap of 2600, which is at
    // least 2500, so "-" is shown; a sample at 8000 (gap 2000) is shown.
    if (m_cursor - qint64(item.getTimestamp()) >= kCursorGapMs)
        return kNoValue;
    return item.getValueFormated(var, true);
}

void SensorModel::setSensors(const QVector<const TelemetryVar*>& rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void SensorModel::addSensor(const TelemetryVar* var)
{
    // Appends at the end; the same parameter may be added twice, and removeSensor then drops both
    // rows together.
    const int row = m_rows.size();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append(var);
    endInsertRows();
}

void SensorModel::removeSensor(const TelemetryVar* var)
{
    // A full reset rather than row removals, because removeAll may drop several scattered rows at
    // once.
    beginResetModel();
    m_rows.removeAll(var);
    endResetModel();
}

void SensorModel::deleteAll()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

const TelemetryVar* SensorModel::getSensor(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

void SensorModel::setDisplayLatest(bool latest)
{
    m_latest = latest;
    valuesUpdated();
}

void SensorModel::valuesUpdated()
{
    // With no rows, index(0) to index(-1) would be no range, so nothing is emitted.
    if (m_rows.isEmpty())
        return;
    emit dataChanged(index(0), index(m_rows.size() - 1), {ValueRole});
}

void SensorModel::valuesUpdated(qint64 time, bool latest)
{
    // Both are stored before the refresh, so the valueText calls triggered by dataChanged read the
    // new cursor and mode.
    m_cursor = time;
    m_latest = latest;
    valuesUpdated();
}

bool SensorModel::deleteItem(int i)
{
    if (i < 0 || i >= m_rows.size())
        return false;
    beginRemoveRows(QModelIndex(), i, i);
    m_rows.remove(i);
    endRemoveRows();
    return true;
}

bool SensorModel::move(int sourceRow, int position)
{
    const int count = m_rows.size();
    if (count < 2 || sourceRow == position || sourceRow < 0 || position < 0 || sourceRow >= count
        || position >= count)
        return false;
    // The current occupant of the destination is kept so the signal can name the row the moved one
    // now sits beside.
    const TelemetryVar* target = m_rows.at(position);
    // Qt counts the destination before the move: one further when moving down.
    if (!beginMoveRows(QModelIndex(), sourceRow, sourceRow, QModelIndex(),
                       sourceRow < position ? position + 1 : position))
        return false;
    m_rows.move(sourceRow, position);
    endMoveRows();
    // Example with rows a b c d e and move(1, 3): Qt is given destination 4, the vector becomes a
    // c d b e, and the signal reports b beside d, which now sits just before it.
    emit sensorMoved(m_rows.at(position), target);
    return true;
}
