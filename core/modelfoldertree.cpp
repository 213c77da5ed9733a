/*
 * Tree items for folders and logs, stored in the folders and logs tables of the default database
 * connection. Each item holds a row's id, kind, model id, name, comment and date, plus display
 * text in values. Edits, moves, inserts and deletes each run one SQL statement, and edits and
 * deletes change the item only after it succeeds. loadChildren builds the child items of one
 * folder, folders before logs, and a loader from folderLoader keeps its prepared statements
 * between calls. Id 0 stands for the top level, stored as NULL in parentId and folderId.
 */
#include "modelfoldertree.h"

#include <QDataStream>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

#include <memory>

#include "corelog.h"
#include "database.h"

namespace {

// Precision of minutes, used for the date column only.
const QString kDateFormat = QStringLiteral("yyyy.MM.dd hh:mm");

// NULL for the top level (id 0), else the folder's id.
QVariant folderKey(int id)
{
    // A QVariant of type Int holding no value binds as SQL NULL.
    return id == 0 ? QVariant(QVariant::Int) : QVariant(id);
}

// The text columns are "not null": an absent text is stored as an empty one.
QString notNull(const QString& text)
{
    // QStringLiteral("") is empty but not null, unlike the input it replaces.
    return text.isNull() ? QStringLiteral("") : text;
}

// An integer column that holds an integer; NULL and other values do not.
bool readInt(const QVariant& value, int* out)
{
    // toInt alone would turn NULL into 0, which could not be told apart from the top-level id.
    if (value.isNull())
        return false;
    bool ok = false;
    *out = value.toInt(&ok);
    return ok;
}

} // namespace

ModelFolderTree::ModelFolderTree(int id, bool isFolder, int modelId, const QString& name,
                                 const QString& comment, const QDateTime& dateTime)
    : TreeItemData(id, isFolder)
    , modelId(modelId)
    , comment(comment)
    , dateTime(dateTime)
{
    // A folder's column 1 is computed in value(), so its stored text stays empty.
    values[0] = name;
    values[1] = isFolder ? QString() : comment;
    // An invalid date leaves the date column empty. Folders are always built with an invalid date.
    if (dateTime.isValid())
        values[2] = dateTime.toString(kDateFormat);
}

int ModelFolderTree::columnCount() const
{
    return 3;
}

QVariant ModelFolderTree::value(int column, const TreeItem* owner) const
{
    switch (column) {
    case 0:
        return values[0];
    case 1:
        // Logs show the comment on one line, because simplified() collapses newlines and runs of
        // spaces.
        if (!folder)
            return values[1].simplified();
        // Without an owner, both counts show 0.
        return tr("(%1 folders, %2 logs)")
            .arg(owner ? owner->childFilesCount(true) : 0)
            .arg(owner ? owner->childFilesCount(false) : 0);
    case 2:
        return values[2];
    default:
        return QVariant();
    }
}

QVariant ModelFolderTree::getUserValue(int column) const
{
    switch (column) {
    case IdValue:
        return id;
    case FolderValue:
        return folder;
    case ModelIdValue:
        return modelId;
    case CommentValue:
        return comment;
    default:
        return QVariant();
    }
}

bool ModelFolderTree::setValue(int column, const QVariant& value)
{
    // Any value is stored as text, and a null one becomes ''.
    const QString text = notNull(value.toString());
    QSqlQuery q;
    // Column 0 renames either kind of row: folders.name for folders, logs.filename for logs.
    if (column == 0) {
        q.prepare(folder ? QStringLiteral("UPDATE folders SET name = ? WHERE id = ?")
                         : QStringLiteral("UPDATE logs SET filename = ? WHERE id = ?"));
        q.addBindValue(text);
        q.addBindValue(id);
        if (!q.exec())
            return false;
        values[0] = text;
        return true;
    }
    // Column 1 is editable only for logs. The date column and a folder's details are refused
    // without SQL.
    if (column == 1 && !folder) {
        q.prepare(QStringLiteral("UPDATE logs SET comment = ? WHERE id = ?"));
        q.addBindValue(text);
        q.addBindValue(id);
        if (!q.exec())
            return false;
        // comment and values[1] are kept equal after an edit.
        comment = text;
        values[1] = text;
        return true;
    }
    return false;
}

bool ModelFolderTree::removeFromDb()
{
    // The top level has no row, so removing it does nothing and succeeds. An item already removed
    // also has id 0, so a second call succeeds without SQL as well.
    if (id == 0)
        return true;
    QSqlQuery q;
    q.prepare(folder ? QStringLiteral("DELETE FROM folders WHERE id = ?")
                     : QStringLiteral("DELETE FROM logs WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec())
        return false;
    id = 0;
    return true;
}

bool ModelFolderTree::updateParent(TreeItemData* newParent)
{
    // Only a folder can be a parent. The top level takes any model, but another folder must belong
    // to the same model.
    const auto* parent = dynamic_cast<const ModelFolderTree*>(newParent);
    if (!parent || !parent->isFolder())
        return false;
    if (parent->getId() != 0 && parent->modelId != modelId)
        return false;
    QSqlQuery q;
    q.prepare(folder ? QStringLiteral("UPDATE folders SET parentId = ? WHERE id = ?")
                     : QStringLiteral("UPDATE logs SET folderId = ? WHERE id = ?"));
    q.addBindValue(folderKey(parent->getId()));
    q.addBindValue(id);
    // Only the database row moves. The item's own fields are not changed here.
    return q.exec();
}

bool ModelFolderTree::insertToDb(TreeItemData* newChild)
{
    auto* child = dynamic_cast<ModelFolderTree*>(newChild);
    // Rows go only into folders, and a folder holds rows of its own model only.
    if (!child || child->modelId == 0 || !folder || (id != 0 && child->modelId != modelId))
        return false;
    QSqlQuery q;
    if (child->isFolder()) {
        q.prepare(QStringLiteral("INSERT INTO folders (parentId, modelId, name) VALUES (?, ?, ?)"));
        q.addBindValue(folderKey(id));
        q.addBindValue(child->modelId);
        q.addBindValue(notNull(child->values[0]));
        if (!q.exec())
            return false;
        // An invalid lastInsertId converts to 0, so the child is left with the top-level id.
        child->setId(q.lastInsertId().toInt());
        return true;
    }
    q.prepare(QStringLiteral("INSERT INTO logs (modelId, folderId, filename, comment, lengthms, "
                             "dateCreated) VALUES (?, ?, ?, ?, 0, ?)"));
    q.addBindValue(child->modelId);
    q.addBindValue(folderKey(id));
    q.addBindValue(notNull(child->values[0]));
    q.addBindValue(notNull(child->comment));
    q.addBindValue(DatabaseManager::dateTimeToText(child->dateTime));
    if (!q.exec()) {
        qCDebug(kadrelDb) << q.lastError().text();
        // A failed log insert leaves the child with id 0, so removeFromDb on it does nothing.
        child->setId(0);
        return false;
    }
    child->setId(q.lastInsertId().toInt());
    return true;
}

void ModelFolderTree::mimeData(QDataStream& stream) const
{
    // Order on the stream: a kind marker written as a C string, then the id, name, comment and
    // model id.
    stream << (folder ? "Folder" : "Log");
    stream << qint32(id) << values[0] << comment << qint32(modelId);
}

QVector<QString> ModelFolderTree::constructHeadersDescription()
{
    // The order matches the columns of value(): 0 for the name, 1 for details, 2 for the date.
    return {tr("File"), tr("Details"), tr("Date")};
}

QStringList ModelFolderTree::getHeaders()
{
    return constructHeadersDescription().toList();
}

namespace {

// One statement for a folder's sub-folders and logs: a tree view opens every folder it
// shows, and each statement costs a parse and a lock of the file.
const char kTopLevelChildren[] =
    "SELECT 1, id, modelId, name, NULL, NULL FROM folders WHERE parentId IS NULL "
    "UNION ALL "
    "SELECT 0, id, modelId, filename, dateCreated, comment FROM logs WHERE folderId IS NULL";
// Both statements return the kind flag (1 for folders, 0 for logs), id, model id, name, date text
// and comment, and folders fill the last two with NULL. Both placeholders take the same folder id.
const char kFolderChildren[] =
    "SELECT 1, id, modelId, name, NULL, NULL FROM folders WHERE parentId = ? "
    "UNION ALL "
    "SELECT 0, id, modelId, filename, dateCreated, comment FROM logs WHERE folderId = ?";

} // namespace

// The two statements of one loader, each prepared on its first use and kept.
struct ModelFolderTree::KeptStatements
{
    // Used for the top level, whose statement has no placeholders.
    std::unique_ptr<QSqlQuery> topLevel;
    // Used for every other folder, rebound with each folder id.
    std::unique_ptr<QSqlQuery> folder;
};

QList<TreeItem*> ModelFolderTree::loadModelFolders(TreeItem* node)
{
    // Each call prepares a fresh statement and drops it afterwards.
    return loadChildren(node, nullptr);
}

TreeLoader ModelFolderTree::folderLoader()
{
    // Captured by value, so every copy of the loader shares the same two statements, which are
    // freed with the last copy.
    auto kept = std::make_shared<KeptStatements>();
    return [kept](TreeItem* node) { return loadChildren(node, kept.get()); };
}

QList<TreeItem*> ModelFolderTree::loadChildren(TreeItem* node, KeptStatements* kept)
{
    // A null node asks for the root: a single top-level folder item with id 0 and model 0. Its
    // children come from a later call.
    if (!node)
        return {new TreeItem(new ModelFolderTree(0, true, 0, QString(), QString(), QDateTime()))};
    const TreeItemData* data = node->itemData();
    // Logs and items without data have no children.
    if (!data || !data->isFolder())
        return {};
    const int folderId = data->getId();

    QSqlQuery fresh;
    QSqlQuery* q = &fresh;
    bool prepared = false;
    if (kept) {
        // The top level and other folders use different SQL, so each keeps its own slot.
        std::unique_ptr<QSqlQuery>& slot = folderId == 0 ? kept->topLevel : kept->folder;
        prepared = bool(slot);
        if (!slot) {
            slot = std::make_unique<QSqlQuery>();
            slot->setForwardOnly(true);
        }
        q = slot.get();
    } else {
        q->setForwardOnly(true);
    }
    // A kept statement is prepared only on its first use. Later calls just rebind and run it.
    if (!prepared
        && !q->prepare(QLatin1String(folderId == 0 ? kTopLevelChildren : kFolderChildren))) {
        // A failed prepare drops the slot, so the next call prepares again.
        if (kept)
            (folderId == 0 ? kept->topLevel : kept->folder).reset();
        return {};
    }
    if (folderId != 0) {
        q->bindValue(0, folderId);
        q->bindValue(1, folderId);
    }
    QList<TreeItem*> folders;
    QList<TreeItem*> logs;
    if (q->exec()) {
        while (q->next()) {
            int id = 0;
            int model = 0;
            // Rows with a NULL or non-integer id or model id, or a NULL name, are skipped instead
            // of failing the load.
            if (!readInt(q->value(1), &id) || !readInt(q->value(2), &model)
                || q->value(3).isNull())
                continue;
            if (q->value(0).toInt() == 1) {
                folders.append(new TreeItem(new ModelFolderTree(id, true, model,
                                                                q->value(3).toString(),
                                                                QString(), QDateTime()),
                                            node));
            } else {
                // Logs take the comment from column 5 and parse the date text of column 4.
                logs.append(new TreeItem(
                    new ModelFolderTree(id, false, model, q->value(3).toString(),
                                        q->value(5).toString(),
                                        DatabaseManager::dateTimeFromText(q->value(4).toString())),
                    node));
            }
        }
    }
    // A kept statement must not hold the file's read lock until its next use.
    q->finish();
    // Folders come before logs whatever order the UNION returns. A failed exec yields an empty
    // list.
    return folders + logs;
}
