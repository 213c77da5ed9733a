/*
 * Implements tree nodes that own their payload and their children, together with a process-wide
 * registry that maps each node key to its living node. The constructor registers each node under a
 * fresh key, and the destructor unregisters it before deleting its subtree and payload, so fromKey
 * only finds nodes that still exist. Children are filled lazily, at most once, by load from a
 * loader callback. insertToDb only asks the payload to store a new child. removeChildren deletes a
 * row from the tree only after its payload's database delete succeeded, while takeChild and the
 * node-moving insertChildren change only the tree.
 */
#include "treeitem.h"

#include <QHash>

namespace {

// Living nodes by key. The tree belongs to the GUI thread, so no lock. Kept on the
// heap for the whole run: nodes destroyed during program exit may still unregister.
QHash<quint64, TreeItem*>& liveNodes()
{
    static auto* nodes = new QHash<quint64, TreeItem*>();
    return *nodes;
}

quint64 nextKey()
{
    // Keys start at 1 and only grow, so 0 never names a node and a destroyed node's key is never
    // handed out again.
    static quint64 last = 0;
    return ++last;
}

} // namespace

TreeItemData::TreeItemData(int id, bool folder)
    : id(id)
    , folder(folder)
{
}

TreeItemData::~TreeItemData() = default;

int TreeItemData::columnCount() const
{
    return 1;
}

QVariant TreeItemData::value(int column, const TreeItem* owner) const
{
    // Column 1 shows the id; other columns show nothing unless a derived payload overrides value.
    Q_UNUSED(owner)
    if (column == 1)
        return id;
    return QVariant();
}

bool TreeItemData::removeFromDb()
{
    return true;
}

TreeItem::TreeItem(TreeItemData* data, TreeItem* parent)
    : payload(data)
    , parentItem(parent)
    , nodeKey(nextKey())
{
    liveNodes().insert(nodeKey, this);
}

TreeItem::~TreeItem()
{
    liveNodes().remove(nodeKey);
    // Each child's destructor unregisters it and deletes its own subtree, so the whole subtree
    // leaves liveNodes.
    qDeleteAll(childItems);
    childItems.clear();
    delete payload;
}

TreeItem* TreeItem::fromKey(quint64 key)
{
    return liveNodes().value(key, nullptr);
}

TreeItem* TreeItem::child(int row) const
{
    if (row < 0 || row >= childItems.size())
        return nullptr;
    return childItems.at(row);
}

int TreeItem::childCount() const
{
    return childItems.size();
}

int TreeItem::childFilesCount(bool folders) const
{
    int count = 0;
    for (const TreeItem* item : childItems) {
        if (item->payload && item->payload->isFolder() == folders)
            ++count;
    }
    return count;
}

bool TreeItem::hasChildren(const TreeItem* node) const
{
    if (!node)
        return false;
    // Walks up from node, so the cost is node's depth rather than the subtree's size; a node does
    // not count as its own descendant.
    for (const TreeItem* p = node->parentItem; p; p = p->parentItem) {
        if (p == this)
            return true;
    }
    return false;
}

int TreeItem::columnCount() const
{
    return payload ? payload->columnCount() : 0;
}

QVariant TreeItem::data(int column) const
{
    return payload ? payload->value(column, this) : QVariant();
}

int TreeItem::childNumber() const
{
    if (parentItem)
        return parentItem->childItems.indexOf(const_cast<TreeItem*>(this));
    return 0;
}

void TreeItem::load(const TreeLoader& loader)
{
    if (loaded)
        return;
    // Marked before the loader runs, and even when there is no loader, so a node is filled at most
    // once.
    loaded = true;
    if (!loader)
        return;
    const QList<TreeItem*> children = loader(this);
    for (TreeItem* item : children) {
        // Null entries and the node itself are skipped; every other child is reparented here.
        if (!item || item == this)
            continue;
        item->parentItem = this;
        childItems.append(item);
    }
}

bool TreeItem::insertToDb(int row, TreeItemData* newPayload)
{
    if (!newPayload)
        return false;
    if (row < 0 || row > childItems.size() || !payload || !payload->insertToDb(newPayload)) {
        delete newPayload;
        return false;
    }
    return true;
}

bool TreeItem::setData(int column, const QVariant& value)
{
    if (column < 0 || !payload)
        return false;
    return payload->setValue(column, value);
}

TreeItem* TreeItem::insertChildren(int row, TreeItemData* newPayload)
{
    auto* item = new TreeItem(newPayload, this);
    childItems.insert(qBound(0, row, childItems.size()), item);
    return item;
}

void TreeItem::insertChildren(int row, TreeItem* node)
{
    if (!node || node == this)
        return;
    // Detached from its old parent first so that it never sits in two lists; the caller keeps node
    // from being an ancestor of this node.
    if (node->parentItem)
        node->parentItem->childItems.removeOne(node);
    node->parentItem = this;
    childItems.insert(qBound(0, row, childItems.size()), node);
}

bool TreeItem::removeChildren(int row, int count)
{
    if (row < 0 || row > childItems.size() || count > childItems.size() - row)
        return false;
    for (int i = 0; i < count; ++i) {
        // Always at row, because taking a child shifts the next one into its place.
        TreeItem* item = childItems.at(row);
        if (item->payload && !item->payload->removeFromDb())
            return false;
        delete takeChild(row);
    }
    return true;
}

TreeItem* TreeItem::takeChild(int row)
{
    if (row < 0 || row >= childItems.size())
        return nullptr;
    TreeItem* item = childItems.takeAt(row);
    item->parentItem = nullptr;
    return item;
}
