#ifndef MODELFOLDERTREE_H
#define MODELFOLDERTREE_H

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include "treeitem.h"

// The payload that makes the generic tree the folder and log tree of the program
// database: one folder row ("folders") or one log row ("logs") of any model, or the
// hidden root (id 0, folder, model id 0). Its statements run on the default
// connection, the one of DatabaseManager.
//
// Columns: 0 "File" (name), 1 "Details" (a log's comment on one line; for a folder its
// loaded folder and log counts), 2 "Date". User-role values: see UserValue.
class ModelFolderTree : public TreeItemData
{
    Q_DECLARE_TR_FUNCTIONS(ModelFolderTree)

public:
    // Columns of getUserValue.
    enum UserValue { IdValue = 0, FolderValue = 1, ModelIdValue = 2, CommentValue = 3 };

    // id 0 for a row not stored yet; dateTime only for logs (invalid for folders).
    ModelFolderTree(int id, bool isFolder, int modelId, const QString& name,
                    const QString& comment, const QDateTime& dateTime);

    int columnCount() const override;
    QVariant value(int column, const TreeItem* owner) const override;
    QVariant getUserValue(int column) const override;
    // Column 0 renames the folder or the log (its file name); column 1 sets a log's
    // comment. The shown value changes only when the database took it.
    bool setValue(int column, const QVariant& value) override;
    // Deletes the folder (with everything below it, by the database's cascades) or
    // the log; the id becomes 0. Nothing to do for id 0.
    bool removeFromDb() override;
    // Moves the row under newParent: a folder of the same model, or the root (the
    // model's top level). Anything else is refused without a statement.
    bool updateParent(TreeItemData* newParent) override;
    // Stores child under this folder (or at the top level for the root): a folder or a
    // log of this folder's model (of any model under the root). A log row starts with
    // length 0 and its date-time; its content comes with DatabaseManager::updateLogFile.
    bool insertToDb(TreeItemData* child) override;
    // Kind ("Folder" or "Log" as a C string), id, name, comment, model id.
    void mimeData(QDataStream& stream) const override;

    int getModelId() const { return modelId; }
    QString getName() const { return values[0]; }
    QString getComment() const { return comment; }
    QDateTime getDateTime() const { return dateTime; }

    // "File", "Details", "Date".
    static QStringList getHeaders();
    static QVector<QString> constructHeadersDescription();
    // The tree's loader: given null, a new root; given a folder node, its sub-folders
    // and then its logs (of every model at the top level); given a log, nothing.
    static QList<TreeItem*> loadModelFolders(TreeItem* node);
    // The same loader keeping its statements prepared from one call to the next, on the
    // default connection. The statements go with the last copy of the function, which
    // must therefore not outlive the connection.
    static TreeLoader folderLoader();

private:
    struct KeptStatements;
    static QList<TreeItem*> loadChildren(TreeItem* node, KeptStatements* kept);

    int modelId;
    QString values[3]; // name, details, date text "yyyy.MM.dd hh:mm"
    QString comment;   // as stored
    QDateTime dateTime;
};

#endif // MODELFOLDERTREE_H
