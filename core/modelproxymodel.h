#ifndef MODELPROXYMODEL_H
#define MODELPROXYMODEL_H

#include <QSortFilterProxyModel>

// The folder and log tree as one model's browser shows it: only the rows of that
// model (at every level), folders before logs.
class ModelProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ModelProxyModel(QObject* parent = nullptr);

    // The model whose rows pass (-1, none, at construction).
    void setModel(int modelId);
    int getModel() const { return modelId; }
    // Whether rows may be edited through the filter (on at construction).
    void setEditingEnabled(bool enabled);

    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    int modelId = -1;
    bool editingEnabled = true;
};

#endif // MODELPROXYMODEL_H
