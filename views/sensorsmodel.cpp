/*
 * Presents the telemetry sensors to a tree view as a two-level item model: sensor rows at the top,
 * parameter rows under each. Each index carries a raw pointer: the sensor for a top-level row, and
 * for a child row the parameter inside its sensor's vector. parent() tells the two apart by
 * looking the pointer up among the listed sensors, then finds the owning sensor by address range.
 * sensorsChanged replaces the whole pointer list inside a model reset; setData announces unit
 * edits and writes the parameter's default to the database.
 */
#include "sensorsmodel.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QIcon>

#include "config.h"
#include "database.h"
#include "sensordata.h"
#include "telemetryitem.h"
#include "telemetryvar.h"

namespace {

const QColor kInfoColor(85, 85, 85);

// The parameter number right-aligned in two characters.
QString paramNumber(int param)
{
    // Example: 7 becomes " 7" and 12 stays "12"; numbers above 99 take more room.
    return QStringLiteral("%1").arg(param, 2, 10, QLatin1Char(' '));
}

QString icon(const char* name)
{
    return QStringLiteral(":/Icons/Program/Resources/") + QLatin1String(name);
}

} // namespace

SensorsModel::SensorsModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

void SensorsModel::sensorsChanged(const QVector<TelemetrySensor>* sensors)
{
    // Views are told before m_sensors changes, so none asks for an index that points into the old
    // vector.
    beginResetModel();
    m_sensors.clear();
    if (sensors) {
        m_sensors.reserve(sensors->size());
        for (const TelemetrySensor& sensor : *sensors)
            m_sensors.append(&sensor);
    }
    endResetModel();
}

// A linear scan over the sensors, run once for each parent() call.
bool SensorsModel::isSensor(const void* pointer) const
{
    for (const TelemetrySensor* sensor : m_sensors) {
        if (sensor == pointer)
            return true;
    }
    return false;
}

int SensorsModel::sensorRow(const TelemetrySensor* sensor) const
{
    return m_sensors.indexOf(sensor);
}

const TelemetrySensor* SensorsModel::owner(const TelemetryVar* var) const
{
    if (!var)
        return nullptr;
    // Found by address, not by id: two sensors of a log may share an id, and each
    // parameter row belongs to the sensor that holds it.
    for (const TelemetrySensor* sensor : m_sensors) {
        const QVector<TelemetryVar>* vars = sensor->getConstVariables();
        // A pointer range test over the parameter vector's contiguous storage; an empty vector
        // holds no parameter and is skipped.
        if (!vars->isEmpty() && var >= vars->constData() && var < vars->constData() + vars->size())
            return sensor;
    }
    return nullptr;
}

const TelemetrySensor* SensorsModel::sensorAt(const QModelIndex& index) const
{
    // The model() check rejects indexes of other models, whose internal pointers mean something
    // else; an index with a valid parent is a parameter row, not a sensor row.
    if (!index.isValid() || index.model() != this || index.parent().isValid())
        return nullptr;
    return static_cast<const TelemetrySensor*>(index.internalPointer());
}

const TelemetryVar* SensorsModel::varAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || !index.parent().isValid())
        return nullptr;
    return static_cast<const TelemetryVar*>(index.internalPointer());
}

QModelIndex SensorsModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= ColumnCount)
        return QModelIndex();
    if (!parent.isValid()) {
        if (row >= m_sensors.size())
            return QModelIndex();
        // createIndex takes a non-const pointer; the model only reads through it.
        return createIndex(row, column, const_cast<TelemetrySensor*>(m_sensors.at(row)));
    }
    const TelemetrySensor* sensor = sensorAt(parent);
    // Only sensor rows have child rows; a parameter parent gives no index.
    if (!sensor || row >= sensor->getConstVariables()->size())
        return QModelIndex();
    const TelemetryVar* var = &sensor->getConstVariables()->at(row);
    return createIndex(row, column, const_cast<TelemetryVar*>(var));
}

QModelIndex SensorsModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    const void* pointer = child.internalPointer();
    // A sensor pointer means a top-level row, which has no parent.
    if (isSensor(pointer))
        return QModelIndex();
    const TelemetrySensor* sensor = owner(static_cast<const TelemetryVar*>(pointer));
    if (!sensor)
        return QModelIndex();
    // The parent index uses column 0, the only column rowCount gives children to.
    return createIndex(sensorRow(sensor), 0, const_cast<TelemetrySensor*>(sensor));
}

int SensorsModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_sensors.size();
    // Only column 0 of a sensor row has children, as tree views expect.
    if (parent.column() != 0)
        return 0;
    const TelemetrySensor* sensor = sensorAt(parent);
    return sensor ? sensor->getConstVariables()->size() : 0;
}

int SensorsModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

QVariant SensorsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case ColumnName:
        return tr("Sensor param");
    case ColumnUnit:
        return tr("Unit");
    case ColumnInfo:
        return tr("Info");
    default:
        return QVariant();
    }
}

QVariant SensorsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return QVariant();

    if (const TelemetryVar* var = varAt(index)) {
        // An unnamed parameter shows only its number; its unit and its sample count are left
        // blank.
        const bool named = !var->getName().isEmpty();
        switch (index.column()) {
        case ColumnName:
            if (role == Qt::DisplayRole) {
                if (named)
                    return QStringLiteral("%1. %2").arg(paramNumber(var->getParam()), var->getName());
                return tr("%1. Param").arg(paramNumber(var->getParam()));
            }
            break;
        case ColumnUnit:
            if (role == Qt::DisplayRole && named)
                return QStringLiteral("[%1]").arg(var->getUnit());
            // EditRole gives the raw unit only when one is set, which is what flags() uses to
            // decide editability.
            if (role == Qt::EditRole && !var->getUnit().isEmpty())
                return var->getUnit();
            break;
        case ColumnInfo:
            if (role == Qt::DisplayRole && named)
                return tr("(%1 items)").arg(var->count());
            // The checks run in order, so an empty parameter gets the cancel icon whatever its
            // type.
            if (role == Qt::DecorationRole) {
                if (var->isEmpty())
                    return QIcon(icon("cancel16x16.png"));
                if (var->getType() == TelemetryItem::TypeGPS)
                    return QIcon(icon("globe16x16.png"));
                if (var->getType() == TelemetryItem::TypeDateTime)
                    return QIcon(icon("clock16x16.png"));
                return QIcon(icon("chart16x16.png"));
            }
            if (role == Qt::FontRole) {
                QFont font;
                font.setItalic(true);
                return font;
            }
            if (role == Qt::ForegroundRole)
                return QBrush(kInfoColor);
            break;
        }
        return QVariant();
    }

    const TelemetrySensor* sensor = sensorAt(index);
    if (!sensor)
        return QVariant();
    switch (index.column()) {
    case ColumnName:
        if (role == Qt::DisplayRole)
            return sensor->getName().isEmpty() ? tr("Unnamed sensor") : sensor->getName();
        break;
    case ColumnInfo:
        // Only ids above 0x8000 show their two halves, each padded to five digits: a low half of
        // 12 and a high half of 3 give "ID: [00012:00003]".
        if (role == Qt::DisplayRole && sensor->getId() > 0x8000u) {
            return QStringLiteral("ID: [%1:%2]")
                .arg(uint(sensor->getIdLow()), 5, 10, QLatin1Char('0'))
                .arg(uint(sensor->getIdHigh()), 5, 10, QLatin1Char('0'));
        }
        if (role == Qt::ForegroundRole)
            return QBrush(kInfoColor);
        break;
    }
    return QVariant();
}

bool SensorsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || index.column() != ColumnUnit)
        return false;
    const TelemetryVar* var = varAt(index);
    if (!var)
        return false;
    const QString unit = value.toString();
    // For an unchanged value nothing is announced or written, and the edit reports failure.
    if (unit == var->getUnit())
        return false;

    // Everything needed is taken before the announcement: the unit change comes back at
    // once as a sensor update, which resets this model.
    const TelemetrySimplePair key{var->getSensorID(), qint32(var->getParam())};
    emit unitChanged(key, unit);

    DatabaseManager* db = Config::db();
    SensorData row;
    // With no database or no stored row for this parameter, the announcement has already gone out
    // but false is returned.
    if (!db || !db->getSensorDataById(key.sensorId, quint8(key.param), row))
        return false;
    // An empty unit, or one equal to the stored default, clears the stored default. Example: with
    // km/h stored, entering km/h clears it.
    if (!unit.isEmpty() && unit != row.unitConversion)
        row.unitConversion = unit;
    else
        row.unitConversion.clear();
    return db->updateSensorData(row);
}

Qt::ItemFlags SensorsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractItemModel::flags(index);
    // Only parameter rows whose unit is not empty become editable, because data() gives an
    // EditRole value only for them.
    if (index.isValid() && index.column() == ColumnUnit && data(index, Qt::EditRole).isValid())
        result |= Qt::ItemIsEditable;
    return result;
}
