/*
 * Adds a check column after a subclass's data columns and keeps horizontal header values per
 * section and role. The check states live in a list indexed by row. The list grows when the check
 * column is indexed or set, and the selection slot writes into it through setData.
 */
#include "selectabletablemodel.h"

SelectableTableModel::SelectableTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    // One empty slot from the start is what lets setHeaderData grow the list by doubling.
    m_headers.append(QHash<int, QVariant>());
}

void SelectableTableModel::setColumnCount(int n)
{
    m_columns = qMax(0, n);
}

QModelIndex SelectableTableModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    // Growing the list here lets data and setData find an entry for any row a view has indexed in
    // the check column.
    if (column == m_columns) {
        while (m_checks.size() <= row)
            m_checks.append(Qt::Unchecked);
    }
    return createIndex(row, column);
}

int SelectableTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns + 1;
}

QVariant SelectableTableModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && index.column() == m_columns && role == Qt::CheckStateRole
        && index.row() < m_checks.size())
        return m_checks.at(index.row());
    if (index.isValid() && index.column() == m_columns && role == Qt::CheckStateRole)
        return Qt::Unchecked;
    return QVariant();
}

bool SelectableTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.isValid() && index.column() == m_columns && role == Qt::CheckStateRole
        && value.canConvert<int>()) {
        bool ok = false;
        const int state = value.toInt(&ok);
        // Only the three Qt::CheckState values, 0 to 2, are stored; anything else falls through to
        // the base, which refuses it.
        if (ok && state >= Qt::Unchecked && state <= Qt::Checked) {
            while (m_checks.size() <= index.row())
                m_checks.append(Qt::Unchecked);
            m_checks[index.row()] = Qt::CheckState(state);
            return true;
        }
    }
    return QAbstractTableModel::setData(index, value, role);
}

QVariant SelectableTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= m_headers.size())
        return QVariant();
    const QHash<int, QVariant>& values = m_headers.at(section);
    auto found = values.constFind(role);
    if (found != values.constEnd())
        return found.value();
    // setHeaderData stores under the edit role by default, so a title set that way is still shown
    // for the display role.
    if (role == Qt::DisplayRole)
        return values.value(Qt::EditRole);
    return QVariant();
}

bool SelectableTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    // Sections at or past the data column count are refused, so the check column never gets header
    // values.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns)
        return false;
    // Room doubles, so that setting the columns one by one stays cheap.
    while (m_headers.size() <= section) {
        // For example, with one slot, setting section 2 grows the list to 2 and then to 4.
        const int grow = m_headers.size();
        for (int i = 0; i < grow; ++i)
            m_headers.append(QHash<int, QVariant>());
    }
    m_headers[section].insert(role, value);
    // The view uses this signal to set the section's resize mode.
    emit headerDataChanged(Qt::Horizontal, section, section);
    return true;
}

void SelectableTableModel::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    setChecks(selected, Qt::Checked);
    setChecks(deselected, Qt::Unchecked);
}

void SelectableTableModel::setChecks(const QItemSelection& selection, Qt::CheckState state)
{
    // With whole rows selected, the indexes cover every column, but only the check column's cells
    // are stored; setData refuses the rest.
    const QModelIndexList indexes = selection.indexes();
    for (const QModelIndex& index : indexes)
        setData(index, state, Qt::CheckStateRole);
}
