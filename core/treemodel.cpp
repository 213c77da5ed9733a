/*
 * Presents the TreeItem tree as a Qt item model whose payloads keep the database in step. Each
 * index carries its TreeItem as its internal pointer. getItem maps an index to its node (the
 * invalid index to the root) and loads the node's children on first access, so rows come in as
 * views ask for them. Moves, removals and inserts first ask the payload to change the database and
 * only then emit the begin/end signals, change the tree and refresh the parent's count cell
 * through childCountChanged. Drags carry a node key that is checked against this run and this
 * tree, and the public index helpers first map proxy indexes back to this model through
 * toThisModel.
 */
#include "treemodel.h"

#include <QAbstractProxyModel>
#include <QCoreApplication>
#include <QDataStream>
#include <QFont>
#include <QMimeData>
#include <QRandomGenerator>

#include "modelproxymodel.h"

const QString TreeModel::MimeType = QStringLiteral("application/x-zevikadrel-treeview");

namespace {

// Drag data: magic, this run's random token, the process id and the node's key. A
// drop checks all of them and then looks the key up among the living nodes, so data
// from another program, an earlier run or a destroyed node moves nothing.
constexpr quint32 kDragMagic = 0x5a4b5456; // "ZKTV"

quint64 processToken()
{
    // Drawn once per run from the system random source, so drag data from an earlier run that
    // happened to get the same process id is still rejected.
    static const quint64 token = QRandomGenerator::system()->generate64();
    return token;
}

// A root when the loader gives none: shows nothing and holds rows like a folder.
class EmptyRoot : public TreeItemData
{
public:
    // Being a folder lets insertRow and drops put rows at the top level; with the default single
    // column it shows one empty column, and it refuses every database change.
    EmptyRoot()
        : TreeItemData(0, true)
    {
    }
    QVariant getUserValue(int) const override { return QVariant(); }
    bool setValue(int, const QVariant&) override { return false; }
    bool updateParent(TreeItemData*) override { return false; }
    bool insertToDb(TreeItemData*) override { return false; }
    void mimeData(QDataStream&) const override {}
};

} // namespace

TreeModel::TreeModel(const QStringList& headerTexts, TreeLoader treeLoader, QObject* parent)
    : QAbstractItemModel(parent)
    , loader(std::move(treeLoader))
{
    // The header texts only feed headerData; the number of columns comes from the root payload's
    // columnCount.
    for (const QString& text : headerTexts)
        headers.append(text);
    makeRoot();
}

TreeModel::~TreeModel()
{
    delete rootItem;
}

void TreeModel::makeRoot()
{
    QList<TreeItem*> nodes;
    if (loader)
        nodes = loader(nullptr);
    // The first node the loader returns becomes the root, and any further ones are deleted; the
    // root's children are loaded later, on first access.
    rootItem = nodes.isEmpty() ? nullptr : nodes.takeFirst();
    qDeleteAll(nodes);
    // A missing root, or one without a payload, is replaced by an EmptyRoot, so the rest of the
    // model can call rootItem->itemData() directly.
    if (!rootItem || !rootItem->itemData())
        rootItem = new TreeItem(new EmptyRoot());
}

QModelIndex TreeModel::toThisModel(const QModelIndex& index, bool* ok) const
{
    QModelIndex mapped = index;
    // Peels one proxy layer per step, for example a sort proxy over a filter proxy. An invalid
    // index maps to the root with ok true, and an index of a foreign model that is not a proxy
    // gives ok false. ok must not be null.
    while (mapped.isValid() && mapped.model() != this) {
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(mapped.model());
        if (!proxy) {
            *ok = false;
            return QModelIndex();
        }
        mapped = proxy->mapToSource(mapped);
    }
    *ok = true;
    return mapped;
}

TreeItem* TreeModel::nodeOf(const QModelIndex& index) const
{
    // nodeOf never loads children, so it suits code that must not touch the database; indexes of
    // other models give null.
    if (!index.isValid())
        return rootItem;
    if (index.model() != this)
        return nullptr;
    return static_cast<TreeItem*>(index.internalPointer());
}

TreeItem* TreeModel::getItem(const QModelIndex& index) const
{
    TreeItem* item = nodeOf(index);
    // Because loading happens here, any index lookup, even one made for painting, can run the
    // loader for that node.
    if (item)
        item->load(loader);
    return item;
}

QModelIndex TreeModel::indexOfNode(const TreeItem* node, int column) const
{
    // The root has no row of its own; Qt names it by the invalid index.
    if (!node || node == rootItem)
        return QModelIndex();
    return createIndex(node->childNumber(), column, const_cast<TreeItem*>(node));
}

QVariant TreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return QVariant();
    const TreeItem* item = getItem(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return item->data(index.column());
    case Qt::DecorationRole: {
        if (index.column() != 0)
            return QVariant();
        // Only column 0 shows an icon; a null icon gives no decoration.
        const QIcon& icon = item->itemData()->isFolder() ? folderIcon : logIcon;
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    case Qt::FontRole: {
        // The current row and every row above it are bold, since hasChildren is true for each
        // ancestor of the current node, so the path to the current row shows even when collapsed.
        if (!currentIndex.isValid())
            return QVariant();
        const auto* current = static_cast<const TreeItem*>(currentIndex.internalPointer());
        if (current != item && !item->hasChildren(current))
            return QVariant();
        QFont font;
        font.setWeight(QFont::Bold);
        return font;
    }
    case Qt::UserRole:
        return item->itemData()->getUserValue(index.column());
    default:
        return QVariant();
    }
}

bool TreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only EditRole edits are stored, and dataChanged is emitted only after the payload accepted
    // the value.
    if (role != Qt::EditRole || !index.isValid() || index.model() != this)
        return false;
    TreeItem* item = getItem(index);
    if (!item->setData(index.column(), value))
        return false;
    emit dataChanged(index, index);
    return true;
}

QVariant TreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < headers.size())
        return headers.at(section);
    return QVariant();
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return QModelIndex();
    // Column bounds come from the root's column count, which is the same at every level; child()
    // gives null for an out-of-range row.
    if (column < 0 || column >= columnCount(parent))
        return QModelIndex();
    TreeItem* parentItem = getItem(parent);
    if (!parentItem)
        return QModelIndex();
    TreeItem* childItem = parentItem->child(row);
    if (!childItem)
        return QModelIndex();
    return createIndex(row, column, childItem);
}

QModelIndex TreeModel::parent(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return QModelIndex();
    const auto* item = static_cast<const TreeItem*>(index.internalPointer());
    // A top-level node's parent is the root, which indexOfNode turns into the invalid index.
    return indexOfNode(item->parent());
}

int TreeModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const TreeItem* item = getItem(parent);
    return item ? item->childCount() : 0;
}

int TreeModel::columnCount(const QModelIndex& parent) const
{
    Q_UNUSED(parent)
    return rootItem->columnCount();
}

Qt::ItemFlags TreeModel::flags(const QModelIndex& index) const
{
    // The invalid index is the top level, which takes drops; only column 0 is editable and
    // draggable, and only folders take drops onto them.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    if (index.model() != this)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    if (index.column() == 0) {
        flags |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
        const auto* item = static_cast<const TreeItem*>(index.internalPointer());
        if (item->itemData()->isFolder())
            flags |= Qt::ItemIsDropEnabled;
    }
    return flags;
}

Qt::DropActions TreeModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

QStringList TreeModel::mimeTypes() const
{
    return {MimeType};
}

QMimeData* TreeModel::mimeData(const QModelIndexList& indexes) const
{
    // A drag carries one node, so a multi-row selection yields no drag data.
    if (indexes.size() != 1)
        return nullptr;
    const QModelIndex& index = indexes.first();
    if (!index.isValid() || index.model() != this)
        return nullptr;
    const auto* item = static_cast<const TreeItem*>(index.internalPointer());

    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The field order must match the read in draggedNode.
    stream << kDragMagic << processToken() << qint64(QCoreApplication::applicationPid())
           << item->key();
    auto* data = new QMimeData();
    data->setData(MimeType, bytes);
    return data;
}

TreeItem* TreeModel::draggedNode(const QMimeData* data) const
{
    if (!data || !data->hasFormat(MimeType))
        return nullptr;
    QDataStream stream(data->data(MimeType));
    quint32 magic = 0;
    quint64 token = 0;
    qint64 pid = 0;
    quint64 key = 0;
    stream >> magic >> token >> pid >> key;
    // The stream must hold exactly these four fields; trailing bytes or a short read reject the
    // data.
    if (stream.status() != QDataStream::Ok || !stream.atEnd() || magic != kDragMagic
        || token != processToken() || pid != QCoreApplication::applicationPid())
        return nullptr;
    TreeItem* node = TreeItem::fromKey(key);
    if (!node || node == rootItem)
        return nullptr;
    // Only a node of this tree: another tree's nodes live in the same program.
    const TreeItem* top = node;
    // A node taken out of a tree has no parent, so it is its own top and is rejected as well.
    while (top->parent())
        top = top->parent();
    return top == rootItem ? node : nullptr;
}

bool TreeModel::canMove(const TreeItem* moved, const TreeItem* destination) const
{
    if (!moved || !destination || moved == rootItem)
        return false;
    if (moved->parent() == destination)
        return false; // never within its own parent
    // The destination must be a folder; the root qualifies only when its payload is one, as
    // EmptyRoot is.
    if (!destination->itemData() || !destination->itemData()->isFolder())
        return false;
    // Never into itself or anywhere below itself: the subtree would leave the tree.
    for (const TreeItem* p = destination; p; p = p->parent()) {
        if (p == moved)
            return false;
    }
    return true;
}

bool TreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                int column, const QModelIndex& parent) const
{
    Q_UNUSED(row)
    if (action != Qt::MoveAction || column > 0)
        return false;
    // nodeOf rather than getItem, so hovering over a folder does not load its children. A column
    // of -1, meaning a drop onto the row itself, passes the column check.
    const TreeItem* destination = nodeOf(parent);
    return canMove(draggedNode(data), destination);
}

bool TreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                             const QModelIndex& parent)
{
    if (action == Qt::IgnoreAction)
        return true;
    if (!data || !data->hasFormat(MimeType) || column > 0)
        return false;
    TreeItem* target = getItem(parent);
    if (!target)
        return false;
    TreeItem* moved = draggedNode(data);
    if (!moved)
        return false;
    // A row of -1 means a drop onto the folder itself: with 3 children, the node goes to row 3,
    // the end.
    const int destinationRow = row < 0 ? target->childCount() : row;
    // moveRows repeats every check, this time with loaded nodes, and does the database work.
    moveRows(indexOfNode(moved->parent()), moved->childNumber(), 1, parent, destinationRow);
    // The move happened here (or not at all); the dragging view must remove nothing.
    return false;
}

bool TreeModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                         const QModelIndex& destinationParent, int destinationChild)
{
    if (count != 1)
        return false;
    TreeItem* source = getItem(sourceParent);
    // Loaded before the database changes, so the loader cannot bring the row in again.
    TreeItem* destination = getItem(destinationParent);
    if (!source || !destination)
        return false;
    TreeItem* moved = source->child(sourceRow);
    if (!moved || !canMove(moved, destination))
        return false;
    // -1 appends; any row beyond the end is refused rather than clamped.
    if (destinationChild < 0)
        destinationChild = destination->childCount();
    if (destinationChild > destination->childCount())
        return false;

    // The database changes first; if Qt then refuses the move, the payload's parent is set back to
    // the source's payload.
    if (!moved->itemData()->updateParent(destination->itemData()))
        return false;
    if (!beginMoveRows(sourceParent, sourceRow, sourceRow, destinationParent, destinationChild)) {
        moved->itemData()->updateParent(source->itemData());
        return false;
    }
    // Source and destination always differ here, since canMove rejects a move within one parent,
    // so taking the node out of the source list does not shift destinationChild.
    destination->insertChildren(destinationChild, moved);
    endMoveRows();
    // Both parents' count cells change: one lost a child and the other gained one.
    childCountChanged(source);
    childCountChanged(destination);
    return true;
}

bool TreeModel::removeRows(int row, int count, const QModelIndex& parent)
{
    TreeItem* node = getItem(parent);
    // row may equal childCount only when count is 0, and a negative count is refused.
    if (!node || row < 0 || count < 0 || row > node->childCount()
        || count > node->childCount() - row)
        return false;
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        // The database first: a row whose delete fails stays, in the view as well.
        TreeItem* item = node->child(row);
        if (!item->itemData()->removeFromDb()) {
            ok = false;
            break;
        }
        beginRemoveRows(parent, row, row);
        delete node->takeChild(row);
        endRemoveRows();
    }
    // The count cell is refreshed even when a failed delete stopped the loop part way.
    if (count > 0)
        childCountChanged(node);
    return ok;
}

bool TreeModel::insertRow(int row, TreeItemData* payload, const QModelIndex& parent)
{
    bool ok = false;
    const QModelIndex mapped = toThisModel(parent, &ok);
    TreeItem* node = ok ? getItem(mapped) : nullptr;
    // payload is always consumed: it is deleted here when the parent is not a folder or not of
    // this model, and by TreeItem::insertToDb when the row is out of range or the database
    // refuses.
    if (!node || !node->itemData()->isFolder()) {
        delete payload;
        return false;
    }
    // A negative row appends; other out-of-range rows are refused by TreeItem::insertToDb.
    if (row < 0)
        row = node->childCount();
    if (!node->insertToDb(row, payload))
        return false;
    beginInsertRows(mapped, row, row);
    node->insertChildren(row, payload);
    endInsertRows();
    childCountChanged(node);
    return true;
}

QModelIndex TreeModel::addStoredRow(TreeItemData* payload, const QModelIndex& parent)
{
    bool ok = false;
    const QModelIndex mapped = toThisModel(parent, &ok);
    TreeItem* node = ok ? nodeOf(mapped) : nullptr;
    // The payload is already stored, so there is no database call. An unloaded folder is left
    // alone, because its loader will read the row from the database and would otherwise show it
    // twice.
    if (!node || !node->isLoaded() || !node->itemData()->isFolder()) {
        delete payload;
        return QModelIndex();
    }
    const int row = node->childCount();
    beginInsertRows(mapped, row, row);
    TreeItem* child = node->insertChildren(row, payload);
    endInsertRows();
    childCountChanged(node);
    return indexOfNode(child);
}

void TreeModel::forgetRows(const QModelIndex& parent,
                           const std::function<bool(const TreeItemData*)>& match)
{
    bool ok = false;
    const QModelIndex mapped = toThisModel(parent, &ok);
    TreeItem* node = ok ? nodeOf(mapped) : nullptr;
    // Rows not loaded yet come from the database as it is now.
    if (!node || !node->isLoaded() || !match)
        return;
    bool changed = false;
    // Backwards, so that removing a row does not shift rows still to be checked; nothing is
    // deleted from the database.
    for (int row = node->childCount() - 1; row >= 0; --row) {
        if (!match(node->child(row)->itemData()))
            continue;
        beginRemoveRows(mapped, row, row);
        delete node->takeChild(row);
        endRemoveRows();
        changed = true;
    }
    if (changed)
        childCountChanged(node);
}

QModelIndex TreeModel::indexOfPayload(const QModelIndex& parent, const TreeItemData* payload) const
{
    bool ok = false;
    const QModelIndex mapped = toThisModel(parent, &ok);
    const TreeItem* node = ok ? nodeOf(mapped) : nullptr;
    if (!node || !payload)
        return QModelIndex();
    // Matches by pointer identity among the children already loaded, and loads nothing. The index
    // returned belongs to this model, not to the proxy that parent came from.
    for (int row = 0; row < node->childCount(); ++row) {
        if (node->child(row)->itemData() == payload)
            return createIndex(row, 0, node->child(row));
    }
    return QModelIndex();
}

void TreeModel::childCountChanged(const TreeItem* node)
{
    // Column 1 of the parent's own row is refreshed for display. The root has no row, and with
    // fewer than two columns there is no such cell.
    if (!node || node == rootItem || columnCount() < 2)
        return;
    const QModelIndex counts = indexOfNode(node, 1);
    emit dataChanged(counts, counts, {Qt::DisplayRole});
}

void TreeModel::refresh()
{
    // Deleting every node also unregisters its key, so drag data taken before the reset finds
    // nothing; the loader then builds a new root.
    beginResetModel();
    delete rootItem;
    rootItem = nullptr;
    makeRoot();
    endResetModel();
}

void TreeModel::setIcons(const QIcon& folder, const QIcon& log)
{
    folderIcon = folder;
    logIcon = log;
}

void TreeModel::setCurrentIndex(const QModelIndex& index)
{
    bool ok = false;
    QModelIndex mapped = toThisModel(index, &ok);
    if (!ok)
        mapped = QModelIndex();
    // Layout signals rather than dataChanged, because the bold font reaches every ancestor of the
    // current row and views must repaint them all. An index that cannot be mapped clears the
    // current row.
    emit layoutAboutToBeChanged();
    currentIndex = mapped;
    emit layoutChanged();
}

QModelIndex TreeModel::findIndex(int id)
{
    // Depth first, every level, loading each folder on the way.
    std::function<QModelIndex(TreeItem*)> search = [&](TreeItem* node) -> QModelIndex {
        node->load(loader);
        for (int row = 0; row < node->childCount(); ++row) {
            TreeItem* item = node->child(row);
            const TreeItemData* payload = item->itemData();
            // Only non-folders match, and they match by the user value of column 0 rather than by
            // getId. The isValid test keeps a missing value, whose toInt is 0, from matching id 0.
            // The first match in depth-first order wins.
            if (!payload->isFolder() && payload->getUserValue(0).toInt() == id
                && payload->getUserValue(0).isValid())
                return createIndex(row, 0, item);
            if (payload->isFolder()) {
                const QModelIndex found = search(item);
                if (found.isValid())
                    return found;
            }
        }
        return QModelIndex();
    };
    return search(rootItem);
}

int TreeModel::getFolderId(const QModelIndex& index) const
{
    bool ok = false;
    const QModelIndex mapped = toThisModel(index, &ok);
    if (!ok || !mapped.isValid())
        return 0;
    const TreeItem* item = nodeOf(mapped);
    // A folder gives its own id and a file gives its parent folder's id; a top-level file gets the
    // root payload's id, which is 0 for an EmptyRoot.
    if (item->itemData()->isFolder())
        return item->itemData()->getId();
    const TreeItem* parent = item->parent();
    return parent && parent->itemData() ? parent->itemData()->getId() : 0;
}

int TreeModel::getFileId(const QModelIndex& index) const
{
    bool ok = false;
    const QModelIndex mapped = toThisModel(index, &ok);
    if (!ok || !mapped.isValid())
        return 0;
    const TreeItem* item = nodeOf(mapped);
    // Folders, the invalid index and indexes that cannot be mapped all give 0.
    return item->itemData()->isFolder() ? 0 : item->itemData()->getId();
}

bool TreeModel::isFolder(const QModelIndex& index) const
{
    bool ok = false;
    const QModelIndex mapped = toThisModel(index, &ok);
    if (!mapped.isValid())
        return ok; // the top level holds rows; an index of another model is no folder
    return nodeOf(mapped)->itemData()->isFolder();
}

int TreeModel::getModelId(const QModelIndex& index) const
{
    // Only a ModelProxyModel that directly owns index counts; proxies stacked on top of it are not
    // walked through, and anything else gives 0.
    const auto* proxy = qobject_cast<const ModelProxyModel*>(index.model());
    return proxy ? proxy->getModel() : 0;
}
