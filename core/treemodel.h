#ifndef TREEMODEL_H
#define TREEMODEL_H

#include <QAbstractItemModel>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QVector>

#include <functional>

#include "treeitem.h"

// A tree item model over TreeItem nodes, loaded lazily through a loader function.
//
// Inserts and moves are written to the database (by the payloads) first and happen in
// the tree only when the database accepted them; removals delete the database rows as
// the tree rows go, one by one, and stop at the first delete that fails, leaving that
// row in place. Single rows move by drag and drop within the running program.
//
// The current index (the open log) and its ancestors show in bold. It follows its row
// through moves and becomes invalid when the row is removed or the tree is refreshed.
//
// The GUI thread only, like the database connection the payloads write through.
class TreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // The MIME type of the drag data.
    static const QString MimeType;

    TreeModel(const QStringList& headers, TreeLoader loader, QObject* parent = nullptr);
    ~TreeModel() override;

    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    // Drag data for exactly one valid index; null otherwise.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    // Whether data names a row of this tree that may move under parent.
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    // Moves the dragged row under parent; returns false also after a move, so the
    // dragging view removes nothing itself. The ignore action returns true.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    // One row to another parent (never within its own parent, never into itself or
    // below itself, never under a row that is not a folder); destinationChild -1 appends.
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                  const QModelIndex& destinationParent, int destinationChild) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // Stores payload as a new child of parent (row < 0 appends): the parent's payload
    // writes it to the database first. The model owns payload from the call on and
    // destroys it when it is refused. parent may also be an index of a proxy model
    // over this one.
    bool insertRow(int row, TreeItemData* payload, const QModelIndex& parent = QModelIndex());
    // Shows payload, a row the database already has, as the last child of parent,
    // without any database statement. Nothing is added (and payload is destroyed) when
    // parent's rows are not loaded yet, as they come from the database when they are, or
    // when parent is no folder. Returns the new row.
    QModelIndex addStoredRow(TreeItemData* payload, const QModelIndex& parent = QModelIndex());
    // Takes the loaded children of parent that match out of the tree, without any
    // database statement (for rows the database no longer has).
    void forgetRows(const QModelIndex& parent,
                    const std::function<bool(const TreeItemData*)>& match);
    // The row of payload among the loaded children of parent (of this model or of a
    // proxy over it), as an index of this model; invalid when it is not there.
    QModelIndex indexOfPayload(const QModelIndex& parent, const TreeItemData* payload) const;
    // Rebuilds the whole tree from the loader (no database change).
    void refresh();
    void setIcons(const QIcon& folder, const QIcon& log);

    QModelIndex getCurrentIndex() const { return currentIndex; }
    // index may be of this model or of a proxy over it.
    void setCurrentIndex(const QModelIndex& index);
    // The first log row (not a folder) anywhere in the tree whose id is id; loads the
    // whole tree.
    QModelIndex findIndex(int id);

    // These take indexes of this model or of proxies over it.
    int getFolderId(const QModelIndex& index) const;
    int getFileId(const QModelIndex& index) const;
    bool isFolder(const QModelIndex& index) const;
    // The model id selected in the ModelProxyModel that index belongs to; 0 otherwise.
    int getModelId(const QModelIndex& index) const;

    // The node of an index of this model, the root for an invalid index, null for an
    // index of another model. Loads the node's children first.
    TreeItem* getItem(const QModelIndex& index) const;

private:
    // index mapped through proxy models onto this one; ok false when it belongs to
    // another model.
    QModelIndex toThisModel(const QModelIndex& index, bool* ok) const;
    TreeItem* nodeOf(const QModelIndex& index) const; // like getItem, without loading
    QModelIndex indexOfNode(const TreeItem* node, int column = 0) const;
    // The node that drag data names, when it is a living node of this tree.
    TreeItem* draggedNode(const QMimeData* data) const;
    // Whether moved may go under destination.
    bool canMove(const TreeItem* moved, const TreeItem* destination) const;
    // The folder/log counts a parent shows changed.
    void childCountChanged(const TreeItem* node);
    void makeRoot();

    QVector<QVariant> headers;
    TreeItem* rootItem = nullptr;
    TreeLoader loader;
    QIcon folderIcon;
    QIcon logIcon;
    QPersistentModelIndex currentIndex;
};

#endif // TREEMODEL_H
