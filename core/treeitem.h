#ifndef TREEITEM_H
#define TREEITEM_H

#include <QList>
#include <QVariant>

#include <functional>

class QDataStream;
class TreeItem;

// The payload of one tree row. Derived payloads store, move and delete themselves in
// the database; the tree asks them first and changes itself only when they succeed.
class TreeItemData
{
public:
    explicit TreeItemData(int id = 0, bool folder = false);
    virtual ~TreeItemData();

    // Number of columns the payload shows (the root's payload decides the tree's).
    virtual int columnCount() const;
    // What column shows; owner is the node holding this payload.
    virtual QVariant value(int column, const TreeItem* owner) const;
    // The user-role value of column.
    virtual QVariant getUserValue(int column) const = 0;
    // Stores an edited value of column, in the database too.
    virtual bool setValue(int column, const QVariant& value) = 0;
    // Deletes the payload's row from the database; false when the statement failed
    // (the row then stays). Nothing to delete counts as success.
    virtual bool removeFromDb();
    // Records in the database that the row now lies under newParent.
    virtual bool updateParent(TreeItemData* newParent) = 0;
    // Stores child, a new child of this payload, in the database and gives it its id.
    virtual bool insertToDb(TreeItemData* child) = 0;
    // Writes a description of the payload to stream.
    virtual void mimeData(QDataStream& stream) const = 0;

    int getId() const { return id; }
    void setId(int newId) { id = newId; }
    bool isFolder() const { return folder; }

protected:
    int id;
    bool folder; // a row that can hold other rows

private:
    TreeItemData(const TreeItemData&) = delete;
    TreeItemData& operator=(const TreeItemData&) = delete;
};

// Builds the children of a node: given null, a list whose first node is a new root;
// given a node, its new children, already pointing to it as their parent.
using TreeLoader = std::function<QList<TreeItem*>(TreeItem*)>;

// One node of the tree. Owns its payload and its children; destroying a node destroys
// its subtree without touching the database.
//
// Every node has a key unique within the running program and never reused; a key
// names a node only while it lives (fromKey), so drag data can carry the key instead
// of an address.
class TreeItem
{
public:
    explicit TreeItem(TreeItemData* data, TreeItem* parent = nullptr);
    ~TreeItem();

    TreeItem* child(int row) const;
    int childCount() const;
    // Among the loaded children: the folders (true) or the other rows (false).
    int childFilesCount(bool folders) const;
    // Whether node is one of this node's loaded descendants.
    bool hasChildren(const TreeItem* node) const;
    int columnCount() const;
    QVariant data(int column) const;
    TreeItem* parent() const { return parentItem; }
    // Position among the parent's children; 0 for the root.
    int childNumber() const;

    bool isLoaded() const { return loaded; }
    // The first time: the children become what loader gives for this node.
    void load(const TreeLoader& loader);

    // Asks this node's payload to store payload as a new child at row. When row lies
    // outside 0..childCount or the payload refuses, payload is destroyed and false is
    // returned.
    bool insertToDb(int row, TreeItemData* payload);
    // False for a negative column; otherwise the payload's setValue.
    bool setData(int column, const QVariant& value);
    // A new child node for payload at row (clamped into 0..childCount).
    TreeItem* insertChildren(int row, TreeItemData* payload);
    // Moves node from its present parent to row of this node.
    void insertChildren(int row, TreeItem* node);
    // Deletes rows row..row+count-1 from the database and the tree, one by one; stops
    // at the first row whose database delete fails (that row and the rest stay).
    bool removeChildren(int row, int count);
    // Takes the child at row out of the tree without a database statement; the caller
    // owns it. Null when row is out of range.
    TreeItem* takeChild(int row);

    TreeItemData* itemData() const { return payload; }

    quint64 key() const { return nodeKey; }
    // The living node with this key, or null.
    static TreeItem* fromKey(quint64 key);

private:
    TreeItem(const TreeItem&) = delete;
    TreeItem& operator=(const TreeItem&) = delete;

    TreeItemData* payload;
    TreeItem* parentItem;
    bool loaded = false;
    QList<TreeItem*> childItems;
    quint64 nodeKey;
};

#endif // TREEITEM_H
