/*
 * Adds a tri-state check box to column 0 of a QFileSystemModel by keeping each row's check state
 * and item flags in a hash keyed by persistent indexes. Rows reported by rowsInserted get entries
 * in onNewRows: a row inherits its parent's flags plus ItemIsUserCheckable, and it starts checked
 * only if the parent is fully checked. setData stores a row's state, pushes it down to the loaded
 * descendants, then recomputes every ancestor from its children. flags() and data() read the hash,
 * and rows without an entry fall back to the base model. Row removals and changes to the watched
 * root folder both run checkRoot, which emits rootPathRemoved when the root directory stops
 * existing.
 */
#include "checkablefilesystemmodel.h"

#include <QDir>
#include <QFileInfo>

CheckableFileSystemModel::CheckableFileSystemModel(QObject* parent)
    : QFileSystemModel(parent)
{
    // Every batch of rows the base model fetches passes through onNewRows, which is also where
    // watching the root begins.
    connect(this, &QAbstractItemModel::rowsInserted, this, &CheckableFileSystemModel::onNewRows);
    // A direct connection runs checkRoot inside the removal notification itself, before any queued
    // work.
    connect(this, &QAbstractItemModel::rowsRemoved, this, [this] { checkRoot(); }, Qt::DirectConnection);
    connect(&m_rootWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { checkRoot(); });
}

// operator[] inserts a default entry (Unchecked, empty flags) when the row has none, so calling
// this on an unseen row creates an entry with no flags.
CheckableFileSystemModel::IndexProperties& CheckableFileSystemModel::entry(const QModelIndex& index)
{
    return m_properties[QPersistentModelIndex(index)];
}

// A read-only lookup: a row without an entry reads as Unchecked, and no entry is inserted.
Qt::CheckState CheckableFileSystemModel::storedState(const QModelIndex& index) const
{
    const auto it = m_properties.constFind(QPersistentModelIndex(index));
    return it == m_properties.constEnd() ? Qt::Unchecked : it->state;
}

// An entry's stored flags win outright, so stored flags without ItemIsUserCheckable hide the box.
// Other columns stay enabled only while the row's column-0 entry exists and is enabled; a row with
// no entry has those cells greyed.
Qt::ItemFlags CheckableFileSystemModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0) {
        const auto it = m_properties.constFind(QPersistentModelIndex(index));
        if (it != m_properties.constEnd())
            return it->flags;
        return QFileSystemModel::flags(index) | Qt::ItemIsUserCheckable;
    }
    const auto it = m_properties.constFind(QPersistentModelIndex(index.sibling(index.row(), 0)));
    if (it != m_properties.constEnd() && it->flags.testFlag(Qt::ItemIsEnabled))
        return QFileSystemModel::flags(index);
    return QFileSystemModel::flags(index) & ~Qt::ItemIsEnabled;
}

QVariant CheckableFileSystemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return QVariant();
    // Only checkable name cells report a state, so views draw no box anywhere else.
    if (role == Qt::CheckStateRole && index.column() == 0 && flags(index).testFlag(Qt::ItemIsUserCheckable))
        return int(storedState(index));
    return QFileSystemModel::data(index, role);
}

bool CheckableFileSystemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    // Edits other than a check change, such as renames, go to the base model unchanged.
    if (role != Qt::CheckStateRole || index.column() != 0 || !value.canConvert<int>())
        return QFileSystemModel::setData(index, value, role);
    const int raw = value.toInt();
    // Qt::Unchecked is 0 and Qt::Checked is 2, so a value of 3 or -1 returns false and changes
    // nothing.
    if (raw < Qt::Unchecked || raw > Qt::Checked)
        return false;
    const Qt::CheckState state = Qt::CheckState(raw);
    // Entries for rows that have since been removed are dropped before new entries are written.
    purge();
    entry(index).state = state;
    // The order matters: the row's own state is stored first, because setDataUpward compares the
    // stored states of the row and its siblings.
    setDataDownward(index, state);
    setDataUpward(index, state);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

void CheckableFileSystemModel::setFlags(const QModelIndex& index, Qt::ItemFlags flags)
{
    if (!index.isValid() || index.model() != this)
        return;
    entry(index).flags = flags;
}

// A persistent index becomes invalid once its row is removed; such keys are erased here.
void CheckableFileSystemModel::purge()
{
    for (auto it = m_properties.begin(); it != m_properties.end();) {
        if (it.key().isValid())
            ++it;
        else
            it = m_properties.erase(it);
    }
}

// Only rows loaded so far are reached, because index() is invalid past the last loaded row. Rows
// loaded later take the state from their parent in onNewRows. A non-checkable child is skipped
// together with its whole subtree.
void CheckableFileSystemModel::setDataDownward(const QModelIndex& index, const Qt::CheckState& state)
{
    if (!hasChildren(index))
        return;
    for (int i = 0;; ++i) {
        const QModelIndex child = this->index(i, 0, index);
        if (!child.isValid())
            break;
        if (!flags(child).testFlag(Qt::ItemIsUserCheckable))
            continue;
        entry(child).state = state;
        setDataDownward(child, state);
        emit dataChanged(child, child, {Qt::CheckStateRole});
    }
}

// The parent takes the new state if every checkable sibling now holds it, and PartiallyChecked
// otherwise. For example, checking one of three unchecked files makes the folder PartiallyChecked.
// A PartiallyChecked parent then makes each ancestor PartiallyChecked too. The climb stops at a
// top-level row.
void CheckableFileSystemModel::setDataUpward(const QModelIndex& index, const Qt::CheckState& state)
{
    const QModelIndex parent = index.parent();
    if (!parent.isValid())
        return;
    Qt::CheckState parentState = state;
    for (int i = 0;; ++i) {
        const QModelIndex child = this->index(i, 0, parent);
        if (!child.isValid())
            break;
        if (!flags(child).testFlag(Qt::ItemIsUserCheckable))
            continue;
        // The first differing sibling decides the result. Siblings without an entry count as
        // Unchecked.
        if (storedState(child) != state) {
            parentState = Qt::PartiallyChecked;
            break;
        }
    }
    IndexProperties& properties = entry(parent);
    if (!m_properties.contains(QPersistentModelIndex(parent)))
        properties.flags = flags(parent);
    properties.state = parentState;
    setDataUpward(parent, parentState);
    emit dataChanged(parent, parent, {Qt::CheckStateRole});
}

// The root is watched from the first insertion after its directory exists, and only once.
void CheckableFileSystemModel::onNewRows(const QModelIndex& parent, int first, int last)
{
    if (!m_rootSeen && QFileInfo(rootPath()).isDir()) {
        m_rootSeen = true;
        if (!m_rootWatcher.directories().contains(rootPath()))
            m_rootWatcher.addPath(rootPath());
    }
    // Only rows under a column-0 parent, or at top level, are tracked.
    if (parent.isValid() && parent.column() != 0)
        return;
    for (int r = first; r <= last; ++r) {
        const QModelIndex row = index(r, 0, parent);
        if (!row.isValid())
            continue;
        // A top-level row takes its current flags and starts unchecked, which replaces any earlier
        // entry for that row.
        if (!parent.isValid()) {
            const Qt::ItemFlags current = flags(row);
            IndexProperties& properties = entry(row);
            properties.flags = current;
            properties.state = Qt::Unchecked;
            continue;
        }
        const QPersistentModelIndex parentKey(parent);
        // A parent that has no entry yet is given its base flags first, so its children have flags
        // to inherit.
        if (!m_properties.contains(parentKey)) {
            const Qt::ItemFlags current = flags(parent);
            m_properties[parentKey].flags = current;
        }
        const IndexProperties parentProperties = m_properties.value(parentKey);
        IndexProperties& properties = entry(row);
        // A parent without ItemIsEnabled therefore loads its children disabled as well.
        properties.flags = parentProperties.flags | Qt::ItemIsUserCheckable;
        // A PartiallyChecked parent gives its new children Unchecked, because only Checked is
        // passed down.
        properties.state = parentProperties.state == Qt::Checked ? Qt::Checked : Qt::Unchecked;
    }
}

// Clearing m_rootSeen before emitting makes repeated removals emit the signal only once, until
// onNewRows sees the root again.
void CheckableFileSystemModel::checkRoot()
{
    if (m_rootSeen && !QFileInfo(rootPath()).isDir()) {
        m_rootSeen = false;
        emit rootPathRemoved();
    }
}
