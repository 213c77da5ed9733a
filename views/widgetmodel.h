#ifndef WIDGETMODEL_H
#define WIDGETMODEL_H

#include <QDateTime>
#include <QModelIndex>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "kadrelwidget.h"

class DeletableTreeView;
class ModelFolderTree;
class ModelProxyModel;
class ModelTableModel;
class QAction;
class QLabel;
class QMenu;
class QSplitter;
class TreeModel;

// The window of kind "Models": the models of the program database and, below them, the
// folders and stored logs of the selected model. It works on the database's shared
// models table and folder tree, so every other view of them sees its changes at once.
// The log saving dialogs use it as their model and folder chooser, with editing off.
//
// Menu actions carry the row's id beside its index, and every action finds its row again
// by id before acting: a row that went meanwhile is left alone, never another one hit.
class WidgetModel : public KadrelWidget<QWidget>
{
    Q_OBJECT

public:
    explicit WidgetModel(QWidget* parent = nullptr);
    ~WidgetModel() override;

    // No layout keys: the window's entry is {"Type": "Models"}.
    ErrorCode load(Vector<JsonKeyValue*>* members) override;
    ErrorCode save(Json* writer, bool isExport) override;
    void connectManager(WidgetManager* manager) override;

    void setAddButtonsVisible(bool visible);

    // The folder a new log goes to: the current folder tree row's folder (a log row
    // gives its folder), as an index of the folder tree model; invalid for the top
    // level. Its model is selectedModelId().
    QModelIndex targetFolder() const;
    int selectedModelId() const;

    // False when the database's item models were missing: the window shows why and
    // does nothing.
    bool isUsable() const { return m_models != nullptr; }

    DeletableTreeView* modelView() const { return m_modelView; }
    DeletableTreeView* folderView() const { return m_folderView; }
    ModelProxyModel* proxy() const { return m_proxy; }
    // The menu while it is open (tests).
    QMenu* openMenu() const { return m_openMenu; }

signals:
    void modelSelected(int modelId, int folderId);
    void modelActivated(int modelId);
    void folderActivated(int modelId, int folderId);
    void modelFolderDeleted(int modelId, int folderId, int fileId);

public slots:
    void setEditingEnabled(bool enabled = true);
    bool setCurrentModel(QString name);
    void newModel(QString name = QString());
    // Files a new, empty log row under the target folder; null when refused. The
    // payload belongs to the folder tree.
    ModelFolderTree* newTelemetryFile(QString name, QString description, QDateTime dateTime);
    void newFolder();

private slots:
    void foldersContextMenu(QPoint p);
    void modelContextMenu(QPoint p);
    void editModel();
    void editFile();
    void removeModelAction();
    void removeModel(QModelIndex index);
    void newFolderAction();
    void newFolder(QModelIndex parent);
    void removeFolderAction();
    void removeFolder(QModelIndex index);
    void removeFileAction();
    void removeFile(QModelIndex index);
    void exportFile();
    void openFile();

private:
    enum class Kind { Model, Folder, Log };

    void buildBars();
    void connectViews();
    QWidget* makeBar(const QString& icon, const QString& text);
    bool ask(const QString& title, const QString& text);
    // The folder tree's current row as an index of the tree model.
    QModelIndex currentTreeIndex() const;
    // The action's row, found again by its id: an index of the models table (Model) or
    // of the tree model (Folder, Log); invalid when the row is gone or the sender is no
    // action. The top level is returned as an invalid index with *topLevel set.
    QModelIndex actionIndex(Kind kind, bool* topLevel = nullptr) const;
    QAction* addAction(QMenu* menu, const QString& text, Kind kind, const QModelIndex& index, int id);
    QModelIndex findModelRow(int id, int column) const;
    QModelIndex findFolder(int id, const QModelIndex& parent = QModelIndex()) const;
    int itemId(Kind kind, const QModelIndex& index) const;

    ModelTableModel* m_models = nullptr;
    TreeModel* m_tree = nullptr;
    ModelProxyModel* m_proxy = nullptr;
    QSplitter* m_splitter = nullptr;
    DeletableTreeView* m_modelView = nullptr;
    DeletableTreeView* m_folderView = nullptr;
    QWidget* m_newModelBar = nullptr;
    QWidget* m_newFolderBar = nullptr;
    QMenu* m_openMenu = nullptr;
    bool m_editingDisabled = false;
};

#endif // WIDGETMODEL_H
