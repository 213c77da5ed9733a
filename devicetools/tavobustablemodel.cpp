/*
 * Shows the device parameter list as a five-column table of address, size, description, value and
 * property letters. setTavoBusData builds one row per parameter. TavoBusValuesLoaded later updates
 * values matched by address and signals only the span of rows that changed. Each value is kept as
 * 32 raw bits, either a float's bit pattern or an integer, and is read back according to the row's
 * float flag. Edits, allowed only in test mode, are not stored but sent out as parameter change
 * signals.
 */
#include "tavobustablemodel.h"

#include "tavobusvalues.h"

#include <QtMath>

#include <cmath>
#include <cstring>

namespace {

uint32_t bitsOf(float f)
{
    uint32_t bits;
    // memcpy copies the bit pattern without converting the value.
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

float floatOf(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

// The value a row takes from a parameter: float bits for a float, else the integer.
uint32_t rowValue(const DevParamMap& param)
{
    if (param.isFloat())
        return bitsOf(TavoBusValues::floatValue(param));
    return uint32_t(TavoBusValues::intValue(param));
}

bool floatsDiffer(float a, float b)
{
    // Two NaNs count as equal, and one NaN against a number counts as a change.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) != std::isnan(b);
    // The test is relative: 1.0 against 1.000001 gives about 0.1, which is not above 1, so there
    // is no change; against 1.0001 it gives 10, a change. When either value is zero, any nonzero
    // difference counts.
    return std::fabs(a - b) * 100000.0f > qMin(std::fabs(a), std::fabs(b));
}

} // namespace

TavoBusTableModel::TavoBusTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TavoBusTableModel::setTavoBusData(DeviceSettings& settings)
{
    beginResetModel();
    m_items.clear();
    // Rows follow the settings' parameter order, and the model is reset so views drop their old
    // rows.
    for (uint32_t i = 0; i < settings.params.count(); ++i) {
        const DevParamMap& p = settings.params[i];
        TableItem item;
        item.paramId = p.paramId;
        item.addr = p.addr;
        item.size = p.size;
        item.value = rowValue(p);
        item.R = p.flags & ParamRead;
        item.W = p.flags & ParamWrite;
        item.C = p.flags & ParamCommand;
        // A parameter without its valid flag shows "-" until a value arrives.
        item.loaded = p.flags & ParamValid;
        item.F = p.flags & ParamFloat;
        item.B = p.flags2 & ParamLetterB;
        item.D = p.flags2 & ParamLetterD;
        item.description = p.desc;
        m_items << item;
    }
    endResetModel();
}

void TavoBusTableModel::clear()
{
    beginResetModel();
    m_items.clear();
    endResetModel();
}

void TavoBusTableModel::TavoBusValuesLoaded(DevParamVector params)
{
    if (m_items.isEmpty() || params.isEmpty())
        return;
    int first = -1;
    int last = -1;
    for (const DevParamMap& param : params) {
        int row = -1;
        // Rows are matched by address and the first match wins; parameters not in the table are
        // skipped.
        for (int i = 0; i < m_items.size(); ++i) {
            if (m_items[i].addr == param.addr) {
                row = i;
                break;
            }
        }
        if (row < 0)
            continue;
        TableItem& item = m_items[row];
        // The row's float flag decides how the value is read, not the incoming parameter's.
        const uint32_t value = item.F ? bitsOf(TavoBusValues::floatValue(param)) : uint32_t(TavoBusValues::intValue(param));
        // A row that was never loaded always counts as changed, so its first value is shown.
        const bool changed = !item.loaded
                             || (item.F ? floatsDiffer(floatOf(item.value), floatOf(value)) : item.value != value);
        if (!changed)
            continue;
        item.value = value;
        item.loaded = true;
        first = first < 0 ? row : qMin(first, row);
        last = qMax(last, row);
    }
    // One signal covers first to last, so if rows 2 and 7 change, rows 3 to 6 are refreshed as
    // well.
    if (first >= 0)
        emit dataChanged(index(first, ValueColumn), index(last, ValueColumn), {Qt::DisplayRole});
}

int TavoBusTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_items.size();
}

int TavoBusTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TavoBusTableModel::propertiesText(const TableItem& item)
{
    QString text;
    if (item.R)
        text += QLatin1Char('R');
    if (item.W)
        text += QLatin1Char('W');
    if (item.C)
        text += QLatin1Char('C');
    if (item.F)
        text += QLatin1Char('F');
    if (item.D)
        text += QLatin1Char('D');
    if (item.B)
        text += QLatin1Char('B');
    return text;
}

QString TavoBusTableModel::valueText(const TableItem& item)
{
    if (!item.loaded)
        return QStringLiteral("-");
    if (item.F)
        return QString::number(double(floatOf(item.value)), 'f', 3);
    // The bits are read as signed, so 0xFFFFFFFF shows as -1.
    return QString::number(int32_t(item.value));
}

QVariant TavoBusTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return QVariant();
    const TableItem& item = m_items[index.row()];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case AddressColumn:
            // The address is given in decimal padded to four places, then a tab, then four
            // zero-padded hex digits: address 26 gives "  26", a tab and "[0x001a]".
            return QStringLiteral("%1\t[0x%2]").arg(item.addr, 4).arg(item.addr, 4, 16, QLatin1Char('0'));
        case SizeColumn:
            return QString::number(item.size);
        case DescriptionColumn:
            return item.description.isEmpty() ? QStringLiteral("---") : item.description;
        case ValueColumn:
            return valueText(item);
        case PropertiesColumn:
            return propertiesText(item);
        default:
            return QVariant();
        }
    }
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
        case SizeColumn:
        case PropertiesColumn:
            return int(Qt::AlignCenter);
        case ValueColumn:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    return QVariant();
}

QVariant TavoBusTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    // Row headers count from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case AddressColumn: return tr("Address");
    case SizeColumn: return tr("Size");
    case DescriptionColumn: return tr("Description");
    case ValueColumn: return tr("Value");
    case PropertiesColumn: return tr("Properties");
    default: return QVariant();
    }
}

bool TavoBusTableModel::isIndexEditable(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() != ValueColumn || index.row() >= m_items.size())
        return false;
    const TableItem& item = m_items[index.row()];
    // The letters come in R, W order, so "RW" appears only when both the read and write flags are
    // set.
    return propertiesText(item).contains(QLatin1String("RW")) && item.loaded;
}

Qt::ItemFlags TavoBusTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_testMode && isIndexEditable(index))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TavoBusTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_items.size())
        return false;
    // The row's stored value stays as it was until a later TavoBusValuesLoaded changes it; the
    // dataChanged below only asks views to redraw.
    const TableItem& item = m_items[index.row()];
    if (item.F) {
        bool ok = false;
        // The float text is trimmed and parsed, and NaN and infinities are refused.
        const double number = value.toString().trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return false;
        emit floatParamChanged(item.paramId, number);
    } else {
        bool ok = false;
        const int number = value.toInt(&ok);
        if (!ok)
            return false;
        emit paramChanged(item.paramId, number);
    }
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}
