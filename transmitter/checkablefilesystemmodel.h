#ifndef CHECKABLEFILESYSTEMMODEL_H
#define CHECKABLEFILESYSTEMMODEL_H

#include <QFileSystemModel>
#include <QFileSystemWatcher>
#include <QHash>
#include <QPersistentModelIndex>

// A file-system model with a tri-state check box on the name column: checking a folder
// checks what lies below it, and a folder shows whether all, some or none of its children
// are checked. A row can carry item flags of its own (a page locks or greys rows with
// them; rows loaded later below it inherit them). Says when the shown folder vanishes (the
// transmitter was unplugged).
class CheckableFileSystemModel : public QFileSystemModel
{
    Q_OBJECT

public:
    struct IndexProperties
    {
        Qt::CheckState state = Qt::Unchecked;
        Qt::ItemFlags flags;
    };

    explicit CheckableFileSystemModel(QObject* parent = nullptr);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Stores the row's own flags (the entry is created unchecked).
    void setFlags(const QModelIndex& index, Qt::ItemFlags flags);

    // The two halves of a check: the children (recursively) take the state, the ancestors
    // become checked, unchecked or partly checked from their children.
    void setDataDownward(const QModelIndex& index, const Qt::CheckState& state);
    void setDataUpward(const QModelIndex& index, const Qt::CheckState& state);

public slots:
    void onNewRows(const QModelIndex& parent, int first, int last);

signals:
    void rootPathRemoved();

private:
    void checkRoot();
    IndexProperties& entry(const QModelIndex& index);
    Qt::CheckState storedState(const QModelIndex& index) const;
    void purge();

    QHash<QPersistentModelIndex, IndexProperties> m_properties;
    bool m_rootSeen = false;
    // The file-system model removes no rows when its root folder goes as a whole (it lists
    // nothing then): the root is watched as well.
    QFileSystemWatcher m_rootWatcher;
};

#endif // CHECKABLEFILESYSTEMMODEL_H
