#ifndef BROWSERFIXTURE_H
#define BROWSERFIXTURE_H

// Helpers of the model browser and log dialog tests: models and logs put straight into
// the program database, the database file for the sqlite3 tool, and context menus run
// as a user runs them.

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "config.h"
#include "database.h"
#include "modelfoldertree.h"
#include "modeltablemodel.h"
#include "treemodel.h"

namespace BrowserFixture {

inline DatabaseManager* db()
{
    return Config::db();
}

inline QString dbPath()
{
    return QDir(Config::configLocation()).filePath(QStringLiteral("data.sqlite"));
}

inline int addModel(const QString& name)
{
    QSqlQuery q(db()->database());
    q.prepare(QStringLiteral("INSERT INTO models (filename, name, rx1, rx2, description) VALUES ('', ?, 0, 0, '')"));
    q.addBindValue(name);
    const int id = q.exec() ? q.lastInsertId().toInt() : 0;
    db()->getModelsModel()->select();
    return id;
}

// Every model (their folders and logs go with them) and the tree rebuilt.
inline void clearDatabase()
{
    QSqlQuery q(db()->database());
    q.exec(QStringLiteral("DELETE FROM models"));
    db()->getModelsModel()->setCurrentID(0);
    db()->getModelsModel()->select();
    db()->getFoldersModel()->refresh();
}

// A folder at the top level of a model; its index in the tree model.
inline QModelIndex addFolder(int modelId, const QString& name, const QModelIndex& parent = QModelIndex())
{
    auto* payload = new ModelFolderTree(0, true, modelId, name, QString(), QDateTime());
    TreeModel* tree = db()->getFoldersModel();
    if (!tree->insertRow(-1, payload, parent))
        return QModelIndex();
    return tree->indexOfPayload(parent, payload);
}

// Opens the view's context menu at the row's centre (or at `pos` on empty space), runs
// `meanwhile` while it is open, then triggers the entry titled `text` (when it is there)
// and closes the menu. Returns the titles the menu offered.
inline QStringList runMenu(QAbstractItemView* view, QPoint pos, std::function<QMenu*()> openMenu,
                           const QString& text, std::function<void()> meanwhile = {})
{
    QStringList titles;
    bool ran = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMenu* menu = openMenu();
        if (!menu || !menu->isVisible() || ran)
            return;
        ran = true;
        poll.stop();
        for (QAction* action : menu->actions())
            titles << action->text();
        if (meanwhile)
            meanwhile();
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                action->trigger();
                break;
            }
        }
        menu->close();
    });
    poll.start();
    emit view->customContextMenuRequested(pos);
    return titles;
}

} // namespace BrowserFixture

#endif // BROWSERFIXTURE_H
