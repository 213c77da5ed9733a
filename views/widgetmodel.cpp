/*
 * Browses the model database in two stacked lists: the models, and below them the folders and logs
 * of the selected model, seen through a proxy that sorts them and narrows them to that model. Both
 * lists come from models shared by the DatabaseManager. If either is missing, a message replaces
 * the browser and every method that needs them returns early. Selecting rows emits modelSelected,
 * and activating a model or log emits modelActivated or folderActivated, which connectManager
 * hands to the WidgetManager. Context-menu actions store kind, index and id, and actionIndex uses
 * them to find the row again after modal dialogs, whose event loops can move or remove rows.
 */
#include "widgetmodel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QSqlField>
#include <QSqlRecord>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>
#include <QtDebug>

#include <memory>

#include "config.h"
#include "database.h"
#include "deletabletreeview.h"
#include "dialogeditlog.h"
#include "handover.h"
#include "modelfoldertree.h"
#include "modelproxymodel.h"
#include "modeltablemodel.h"
#include "treemodel.h"
#include "widgetmanager.h"
#include "workwait.h"

namespace {

const char kIconFolder[] = ":/Icons/Program/Resources/";

QIcon programIcon(const char* name)
{
    return QIcon(QLatin1String(kIconFolder) + QLatin1String(name));
}

// The field's type is taken from the value, so each record column has the type of the value put in
// it.
QSqlField field(const QString& name, const QVariant& value)
{
    QSqlField f(name, value.type());
    f.setValue(value);
    return f;
}

} // namespace

WidgetModel::WidgetModel(QWidget* parent)
    : KadrelWidget<QWidget>(parent)
{
    setMinimumSize(200, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setChildrenCollapsible(false);
    // The splitter's order from top to bottom is: model list, new-model bar, folder tree,
    // new-folder bar.
    m_modelView = new DeletableTreeView(m_splitter);
    m_modelView->setObjectName(QStringLiteral("modelList"));
    m_newModelBar = makeBar("new_file.ico", tr("New model"));
    m_folderView = new DeletableTreeView(m_splitter);
    m_folderView->setObjectName(QStringLiteral("folderTree"));
    m_newFolderBar = makeBar("new_folder.ico", tr("New folder"));
    m_splitter->addWidget(m_modelView);
    m_splitter->addWidget(m_newModelBar);
    m_splitter->addWidget(m_folderView);
    m_splitter->addWidget(m_newFolderBar);
    layout->addWidget(m_splitter);

    DatabaseManager* db = Config::db(); // complains itself when the database is not ready
    m_models = db ? db->getModelsModel() : nullptr;
    m_tree = db ? db->getFoldersModel() : nullptr;
    if (!m_models || !m_tree) {
        // Without the shared models there is nothing to browse; the program goes on.
        m_models = nullptr;
        m_tree = nullptr;
        qCritical("Could not get ModelData model!");
        auto* message = new QLabel(tr("The model database is not available."), this);
        message->setObjectName(QStringLiteral("unavailableMessage"));
        message->setWordWrap(true);
        layout->insertWidget(0, message);
        m_splitter->setEnabled(false);
        return;
    }

    m_modelView->setModel(m_models);
    // fieldIndex gives -1 for an unknown column name. If both lookups fail, the loop below hides
    // every column.
    const int nameColumn = m_models->fieldIndex(QStringLiteral("name"));
    const int descriptionColumn = m_models->fieldIndex(QStringLiteral("description"));
    for (int column = 0; column < m_models->columnCount(); ++column)
        m_modelView->setColumnHidden(column, column != nameColumn && column != descriptionColumn);
    if (nameColumn >= 0)
        m_modelView->header()->setSectionResizeMode(nameColumn, QHeaderView::ResizeToContents);
    m_modelView->setAlternatingRowColors(true);
    m_modelView->setRootIsDecorated(false);
    m_modelView->setContextMenuPolicy(Qt::CustomContextMenu);

    QIcon folderIcon;
    folderIcon.addPixmap(style()->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Normal, QIcon::Off);
    folderIcon.addPixmap(style()->standardPixmap(QStyle::SP_DirClosedIcon), QIcon::Normal, QIcon::On);
    QIcon logIcon;
    logIcon.addFile(QLatin1String(kIconFolder) + QLatin1String("chart16x16.png"), QSize(), QIcon::Normal, QIcon::On);
    m_tree->setIcons(folderIcon, logIcon);

    // The proxy shows the shared tree sorted case-insensitively, and setModel narrows it to one
    // model's rows.
    m_proxy = new ModelProxyModel(this);
    m_proxy->setSourceModel(m_tree);
    m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_folderView->setModel(m_proxy);
    m_folderView->sortByColumn(0, Qt::AscendingOrder);
    m_folderView->setSortingEnabled(true);
    m_folderView->setHeaderMenuEnabled(true);
    m_folderView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_folderView->setDragEnabled(true);
    m_folderView->setAcceptDrops(true);
    m_folderView->setDropIndicatorShown(true);
    m_folderView->setDefaultDropAction(Qt::MoveAction);
    m_folderView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    setEditingEnabled(true);
    connectViews();

    // When a model is already current, the proxy is narrowed to it and the open log's folders are
    // unfolded.
    const int current = int(m_models->getCurrentID());
    if (current != 0) {
        m_proxy->setModel(current);
        emit modelSelected(current, m_tree->getFolderId(m_folderView->currentIndex()));
        // The open log's folders are unfolded; the log itself stays as it is.
        QModelIndex ancestor = m_tree->getCurrentIndex().parent();
        // Climbs from the log's parent to the root, where parent() gives an invalid index. Each
        // level is expanded through its proxy index.
        while (ancestor.isValid()) {
            m_folderView->expand(m_proxy->mapFromSource(ancestor));
            ancestor = ancestor.parent();
        }
    }
}

WidgetModel::~WidgetModel() = default;

ErrorCode WidgetModel::load(Vector<JsonKeyValue*>*)
{
    return ERR_OK;
}

ErrorCode WidgetModel::save(Json*, bool)
{
    return ERR_OK;
}

void WidgetModel::connectManager(WidgetManager* manager)
{
    connect(this, &WidgetModel::modelActivated, manager, &WidgetManager::modelActivated);
    connect(this, &WidgetModel::folderActivated, manager, &WidgetManager::modelFolderActivated);
    connect(this, &WidgetModel::modelFolderDeleted, manager, &WidgetManager::modelFolderDeleted);
}

// Bars start hidden, and setAddButtonsVisible shows them. The maximum height keeps the splitter
// from stretching a bar. An icon name starting with "new_file" gives a new-model button; any other
// name gives a new-folder button.
QWidget* WidgetModel::makeBar(const QString& icon, const QString& text)
{
    auto* bar = new QWidget(m_splitter);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new QPushButton(programIcon(icon.toLatin1().constData()), text, bar);
    layout->addWidget(button);
    layout->addStretch();
    bar->setMaximumHeight(layout->sizeHint().height());
    bar->hide();
    if (icon.startsWith(QLatin1String("new_file")))
        connect(button, &QPushButton::clicked, this, [this] { newModel(); });
    else
        connect(button, &QPushButton::clicked, this, [this] { newFolder(); });
    return bar;
}

void WidgetModel::connectViews()
{
    // Changing the model row narrows the tree to the new model. The folder id comes from the
    // tree's current row, which may still belong to the previous model.
    connect(m_modelView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                const int id = m_models->getId(current);
                m_proxy->setModel(id);
                emit modelSelected(id, m_tree->getFolderId(m_folderView->currentIndex()));
            });
    // Moving within the tree keeps the model the proxy is narrowed to.
    connect(m_folderView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit modelSelected(m_proxy->getModel(), m_tree->getFolderId(current)); });

    // Serves both double-click and Enter on the model list. Nothing is activated while editing is
    // disabled.
    auto activateModel = [this](const QModelIndex& index) {
        if (!m_editingDisabled && index.isValid())
            emit modelActivated(m_models->getId(index));
    };
    connect(m_modelView, &QAbstractItemView::doubleClicked, this, activateModel);
    connect(m_modelView, &DeletableTreeView::viewEnterEvent, this, activateModel);
    // Double-clicking a folder emits nothing. On a log, modelSelected goes out before
    // folderActivated.
    connect(m_folderView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (m_editingDisabled || !index.isValid() || m_tree->isFolder(index))
            return;
        emit modelSelected(m_proxy->getModel(), m_tree->getFolderId(index));
        emit folderActivated(m_proxy->getModel(), m_tree->getFileId(index));
    });
    connect(m_folderView, &DeletableTreeView::viewEnterEvent, this, [this](const QModelIndex& index) {
        if (!m_editingDisabled && index.isValid() && !m_tree->isFolder(index))
            emit folderActivated(m_proxy->getModel(), m_tree->getFileId(index));
    });

    connect(m_modelView, &QWidget::customContextMenuRequested, this, &WidgetModel::modelContextMenu);
    connect(m_folderView, &QWidget::customContextMenuRequested, this, &WidgetModel::foldersContextMenu);
    connect(m_modelView, &DeletableTreeView::deleteEvent, this, &WidgetModel::removeModel);
    // Delete key: the proxy index is mapped to the tree first, because the remove methods take
    // tree indexes.
    connect(m_folderView, &DeletableTreeView::deleteEvent, this, [this](const QModelIndex& index) {
        const QModelIndex row = m_proxy->mapToSource(index);
        if (m_tree->isFolder(row))
            removeFolder(row);
        else
            removeFile(row);
    });
}

// When enabled, only the edit key starts in-place editing. Double-click stays free for activation.
void WidgetModel::setEditingEnabled(bool enabled)
{
    m_editingDisabled = !enabled;
    const QAbstractItemView::EditTriggers triggers =
        enabled ? QAbstractItemView::EditKeyPressed : QAbstractItemView::NoEditTriggers;
    m_modelView->setEditTriggers(triggers);
    m_folderView->setEditTriggers(triggers);
}

void WidgetModel::setAddButtonsVisible(bool visible)
{
    m_newModelBar->setVisible(visible);
    m_newFolderBar->setVisible(visible);
}

// No proxy, or a negative model from the proxy, gives 0, which the callers treat as "no model".
int WidgetModel::selectedModelId() const
{
    return m_proxy ? qMax(0, m_proxy->getModel()) : 0;
}

QModelIndex WidgetModel::currentTreeIndex() const
{
    return m_proxy ? m_proxy->mapToSource(m_folderView->currentIndex()) : QModelIndex();
}

// The folder that new items go into. A selected log gives its parent, and no selection gives an
// invalid index, the model's top level. For example, column 2 of a log in folder A gives column 0
// of A.
QModelIndex WidgetModel::targetFolder() const
{
    QModelIndex row = currentTreeIndex();
    if (row.isValid() && !m_tree->isFolder(row))
        row = row.parent();
    return row.sibling(row.row(), 0);
}

// All rows are fetched first, because the table model loads them lazily. The first
// case-insensitive name match is selected, which sets the proxy through currentRowChanged.
bool WidgetModel::setCurrentModel(QString name)
{
    if (!m_models)
        return false;
    while (m_models->canFetchMore())
        m_models->fetchMore();
    const int column = m_models->fieldIndex(QStringLiteral("name"));
    for (int row = 0; row < m_models->rowCount(); ++row) {
        const QModelIndex cell = m_models->index(row, column);
        if (cell.data().toString().compare(name, Qt::CaseInsensitive) == 0) {
            m_modelView->setCurrentIndex(cell);
            return true;
        }
    }
    return false;
}

// Cancel creates nothing, and an empty name becomes "[New model]". If the default layout resource
// cannot be opened, the model starts with an empty layout.
void WidgetModel::newModel(QString name)
{
    if (!m_models)
        return;
    bool ok = false;
    const QString entered = QInputDialog::getText(window(), tr("New model"), tr("Model name:"), QLineEdit::Normal,
                                                  name, &ok);
    if (!ok)
        return;
    QByteArray layout;
    QFile file(QStringLiteral(":/Data/Resources/defaultLayout.jsn"));
    if (file.open(QIODevice::ReadOnly))
        layout = file.readAll();
    QSqlRecord record;
    record.append(field(QStringLiteral("filename"), QStringLiteral("")));
    record.append(field(QStringLiteral("name"), entered.isEmpty() ? tr("[New model]") : entered));
    record.append(field(QStringLiteral("rx1"), 0));
    record.append(field(QStringLiteral("rx2"), 0));
    record.append(field(QStringLiteral("description"), QStringLiteral("")));
    record.append(field(QStringLiteral("layout"), layout));
    // Row -1 appends the record. A refused insert shows an error and leaves the selection
    // unchanged.
    if (!m_models->insertRecord(-1, record)) {
        QMessageBox::critical(this, tr("Error"), tr("<b>Unable to create the model</b>"));
        return;
    }
    // The table is sorted by name once the row is written: the new model is the one
    // with the highest id.
    while (m_models->canFetchMore())
        m_models->fetchMore();
    // If no row has an id above 0, newest stays -1 and nothing is selected.
    int newest = -1;
    int newestId = 0;
    for (int row = 0; row < m_models->rowCount(); ++row) {
        const int id = m_models->getId(m_models->index(row, 0));
        if (id > newestId) {
            newestId = id;
            newest = row;
        }
    }
    if (newest >= 0)
        m_modelView->setCurrentIndex(m_models->index(newest, m_models->fieldIndex(QStringLiteral("name"))));
}

void WidgetModel::newFolder()
{
    newFolder(targetFolder());
}

// The model id is taken before the dialog, and the parent is kept as a persistent index, so both
// can be checked once the question returns. Without a selected model, nothing is inserted.
void WidgetModel::newFolder(QModelIndex parent)
{
    if (!m_tree)
        return;
    const int modelId = selectedModelId();
    const QPersistentModelIndex kept(parent);
    bool ok = false;
    const QString name =
        QInputDialog::getText(window(), tr("New folder"), tr("Folder name:"), QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return;
    // The question ran an event loop: the parent folder or the model may have gone.
    if ((parent.isValid() && !kept.isValid()) || modelId != selectedModelId() || modelId == 0)
        return;
    m_tree->insertRow(-1, new ModelFolderTree(0, true, modelId, name.isEmpty() ? tr("[New Folder]") : name, QString(), QDateTime()),
                      kept);
}

// Inserts a log entry for the selected model under targetFolder. It returns the tree-owned entry,
// or null when there is no tree or the insert fails.
ModelFolderTree* WidgetModel::newTelemetryFile(QString name, QString description, QDateTime dateTime)
{
    if (!m_tree)
        return nullptr;
    const QModelIndex parent = targetFolder();
    auto* payload = new ModelFolderTree(0, false, selectedModelId(), name, description, dateTime);
    // The tree owns the payload from here on, and destroys it when refused.
    if (!m_tree->insertRow(-1, payload, parent))
        return nullptr;
    return payload;
}

// True only when Yes is chosen.
bool WidgetModel::ask(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(static_cast<QPushButton*>(nullptr));
    return box.exec() == QMessageBox::Yes;
}

// --- menus

int WidgetModel::itemId(Kind kind, const QModelIndex& index) const
{
    // The id that identifies an index for one kind of item. A log row asked for as a folder gives
    // 0.
    switch (kind) {
    case Kind::Model:
        return m_models->getId(index);
    case Kind::Folder:
        return m_tree->isFolder(index) ? m_tree->getFolderId(index) : 0;
    case Kind::Log:
        return m_tree->getFileId(index);
    }
    return 0;
}

// The index is kept as a persistent index, so it follows row moves while the menu is open. The id
// is stored in case the row is still lost.
QAction* WidgetModel::addAction(QMenu* menu, const QString& text, Kind kind, const QModelIndex& index, int id)
{
    QAction* action = menu->addAction(text);
    action->setData(QVariantList{int(kind), QVariant::fromValue(QPersistentModelIndex(index)), id});
    return action;
}

// A linear scan of all rows after fetching them all. It returns the row's cell in the given
// column, or an invalid index when the id is absent.
QModelIndex WidgetModel::findModelRow(int id, int column) const
{
    while (m_models->canFetchMore())
        m_models->fetchMore();
    for (int row = 0; row < m_models->rowCount(); ++row) {
        if (m_models->getId(m_models->index(row, 0)) == id)
            return m_models->index(row, column);
    }
    return QModelIndex();
}

// A depth-first search from parent that descends only into folders and skips logs. The default
// parent is the root.
QModelIndex WidgetModel::findFolder(int id, const QModelIndex& parent) const
{
    for (int row = 0; row < m_tree->rowCount(parent); ++row) {
        const QModelIndex child = m_tree->index(row, 0, parent);
        if (!m_tree->isFolder(child))
            continue;
        if (m_tree->getFolderId(child) == id)
            return child;
        const QModelIndex found = findFolder(id, child);
        if (found.isValid())
            return found;
    }
    return QModelIndex();
}

// Works only when called from a slot of a menu action built by addAction. Lists of the wrong size
// or kind give an invalid index. For example, for data [Folder, index, 7], the stored index is
// returned while it still holds folder 7; otherwise folder 7 is searched for and returned in the
// stored column.
QModelIndex WidgetModel::actionIndex(Kind kind, bool* topLevel) const
{
    if (topLevel)
        *topLevel = false;
    auto* action = qobject_cast<QAction*>(sender());
    if (!action || !m_models)
        return QModelIndex();
    const QVariantList data = action->data().toList();
    if (data.size() != 3 || data.at(0).toInt() != int(kind))
        return QModelIndex();
    const QPersistentModelIndex kept = data.at(1).value<QPersistentModelIndex>();
    const int id = data.at(2).toInt();
    if (id == 0) {
        // Only a folder action on empty space carries no id: the model's top level.
        if (topLevel)
            *topLevel = kind == Kind::Folder;
        return QModelIndex();
    }
    if (kept.isValid() && itemId(kind, kept) == id)
        return kept;
    // The row moved or the models were reloaded: look for the id itself.
    const int column = kept.isValid() ? kept.column() : 0;
    QModelIndex found;
    switch (kind) {
    case Kind::Model:
        found = findModelRow(id, column);
        break;
    case Kind::Folder:
        found = findFolder(id);
        break;
    case Kind::Log:
        found = m_tree->findIndex(id);
        break;
    }
    return found.isValid() ? found.sibling(found.row(), column) : QModelIndex();
}

// The menu lives on the stack, and m_openMenu points to it only while exec runs. "Create model..."
// is always offered; editing only when it is enabled; deleting on any row.
void WidgetModel::modelContextMenu(QPoint p)
{
    if (!m_models)
        return;
    QMenu menu(tr("Models"), this);
    const QModelIndex index = m_modelView->indexAt(p);
    connect(menu.addAction(tr("Create model...")), &QAction::triggered, this, [this] { newModel(); });
    if (index.isValid()) {
        const int id = m_models->getId(index);
        if (!m_editingDisabled)
            connect(addAction(&menu, tr("Edit model..."), Kind::Model, index, id), &QAction::triggered, this,
                    &WidgetModel::editModel);
        QAction* remove = addAction(&menu, tr("Delete model"), Kind::Model, index, id);
        remove->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
        connect(remove, &QAction::triggered, this, &WidgetModel::removeModelAction);
    }
    m_openMenu = &menu;
    menu.exec(m_modelView->viewport()->mapToGlobal(p));
    m_openMenu = nullptr;
}

// Empty space counts as a folder with id 0. It offers only "Create folder...", which actionIndex
// reports as the top level.
void WidgetModel::foldersContextMenu(QPoint p)
{
    if (!m_tree)
        return;
    QMenu menu(tr("Folders"), this);
    const QModelIndex index = m_proxy->mapToSource(m_folderView->indexAt(p));
    const bool folder = !index.isValid() || m_tree->isFolder(index);
    const QIcon stop = style()->standardIcon(QStyle::SP_BrowserStop);
    if (folder) {
        const int id = index.isValid() ? m_tree->getFolderId(index) : 0;
        connect(addAction(&menu, tr("Create folder..."), Kind::Folder, index, id), &QAction::triggered, this,
                &WidgetModel::newFolderAction);
        if (index.isValid()) {
            connect(addAction(&menu, tr("Edit"), Kind::Folder, index, id), &QAction::triggered, this,
                    &WidgetModel::editFile);
            QAction* remove = addAction(&menu, tr("Delete folder"), Kind::Folder, index, id);
            remove->setIcon(stop);
            connect(remove, &QAction::triggered, this, &WidgetModel::removeFolderAction);
        }
    } else {
        // Open, export and edit are offered only while editing is enabled. Delete is offered on
        // any log.
        const int id = m_tree->getFileId(index);
        if (!m_editingDisabled) {
            QAction* open = addAction(&menu, tr("Open"), Kind::Log, index, id);
            QFont bold = open->font();
            bold.setBold(true);
            open->setFont(bold);
            connect(open, &QAction::triggered, this, &WidgetModel::openFile);
            QAction* exportAction = addAction(&menu, tr("Export log file"), Kind::Log, index, id);
            exportAction->setIcon(programIcon("export16x16.png"));
            connect(exportAction, &QAction::triggered, this, &WidgetModel::exportFile);
            connect(addAction(&menu, tr("Edit"), Kind::Log, index, id), &QAction::triggered, this,
                    &WidgetModel::editFile);
        }
        QAction* remove = addAction(&menu, tr("Delete file"), Kind::Log, index, id);
        remove->setIcon(stop);
        connect(remove, &QAction::triggered, this, &WidgetModel::removeFileAction);
    }
    m_openMenu = &menu;
    menu.exec(m_folderView->viewport()->mapToGlobal(p));
    m_openMenu = nullptr;
}

void WidgetModel::editModel()
{
    const QModelIndex index = actionIndex(Kind::Model);
    if (index.isValid())
        m_modelView->edit(index);
}

// One slot serves both folders and logs. The kind is read from the action's data before the
// lookup.
void WidgetModel::editFile()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    const bool isLog = action->data().toList().value(0).toInt() == int(Kind::Log);
    const QModelIndex index = actionIndex(isLog ? Kind::Log : Kind::Folder);
    if (!index.isValid())
        return;
    if (!isLog) {
        // Only the name of a folder can be edited; another cell edits nothing.
        m_folderView->edit(m_proxy->mapFromSource(index));
        return;
    }
    // A log opens a modeless editor that deletes itself when closed.
    auto* dialog = new DialogEditLog(m_tree, index, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void WidgetModel::openFile()
{
    const QModelIndex index = actionIndex(Kind::Log);
    if (index.isValid())
        emit folderActivated(m_proxy->getModel(), m_tree->getFileId(index));
}

// The log id is read before the file dialog and checked again after it.
void WidgetModel::exportFile()
{
    const QModelIndex index = actionIndex(Kind::Log);
    const int logId = index.isValid() ? m_tree->getFileId(index) : 0;
    Config* config = Config::getInstance();
    const QString path = QFileDialog::getSaveFileName(this, tr("Save as Log file"), QDir(config->lastDir).absolutePath(),
                                                      tr("LOG files (*.log);;All files(*.*)"));
    if (path.isEmpty())
        return;
    // The chosen directory is remembered even if the export then fails.
    Config::setLastDir(path);
    // The dialog ran an event loop: the log must still be there.
    if (logId == 0 || !Config::db()->existLogFileById(logId)) {
        QMessageBox::critical(this, tr("Error"), tr("<b>Unable to export log file</b><br>Log file doesn't exist"));
        return;
    }
    QByteArray blob;
    // The blob is read on this thread, and only the writing moves to the worker.
    bool written = Config::db()->getLogBlobById(logId, &blob);
    if (written) {
        // Unpacking and writing a large log take a while: on a thread of their own.
        std::unique_ptr<QThread> thread(
            QThread::create([&written, blob, path] { written = DatabaseManager::writeLogBlob(blob, path); }));
        HandOver::markThread(thread.get());
        {
            // The wait dialog is closed when the finished signal arrives or the done check sees
            // the thread finished. It is destroyed at the end of this block, before thread->wait.
            WorkWait wait(this, tr("Exporting the log file %1...").arg(QFileInfo(path).fileName()));
            QThread* running = thread.get();
            wait.setDone([running] { return running->isFinished(); });
            connect(running, &QThread::finished, &wait, &WorkWait::finish);
            thread->start();
            wait.exec();
        }
        // Joining before reading written and before the unique_ptr destroys the QThread.
        // Destroying a QThread that is still running is an error in Qt.
        thread->wait();
        HandOver::acquire(thread.get());
    }
    if (!written)
        QMessageBox::critical(this, tr("Error"), tr("<b>Unable to export log file</b><br>Error writing to disk"));
}

// --- deleting

void WidgetModel::removeModelAction()
{
    const QModelIndex index = actionIndex(Kind::Model);
    if (index.isValid())
        removeModel(index);
}

void WidgetModel::newFolderAction()
{
    bool topLevel = false;
    const QModelIndex index = actionIndex(Kind::Folder, &topLevel);
    if (index.isValid() || topLevel)
        newFolder(index);
}

void WidgetModel::removeFolderAction()
{
    const QModelIndex index = actionIndex(Kind::Folder);
    if (index.isValid())
        removeFolder(index);
}

void WidgetModel::removeFileAction()
{
    const QModelIndex index = actionIndex(Kind::Log);
    if (index.isValid())
        removeFile(index);
}

// Only indexes of the models table are accepted, and rows with id 0 are ignored.
void WidgetModel::removeModel(QModelIndex index)
{
    if (!m_models || !index.isValid() || index.model() != m_models)
        return;
    const int id = m_models->getId(index);
    if (id == 0)
        return;
    if (!ask(tr("Delete model"), tr("Really delete model and all its associated data?")))
        return;
    // The question ran an event loop: the model is looked up again by its id.
    const QModelIndex row = findModelRow(id, 0);
    if (!row.isValid())
        return;
    // The open log's id is taken before removal, because the tree is refreshed afterwards and that
    // index would no longer hold.
    const int openLog = m_tree->getFileId(m_tree->getCurrentIndex());
    const bool wasCurrent = m_models->getCurrentID() == quint32(id);
    if (!m_models->removeRow(row.row())) {
        QMessageBox::critical(this, tr("Error"), tr("<b>Unable to delete the model</b>"));
        return;
    }
    // submitAll writes the removal, select reloads the table, and refresh rebuilds the folder
    // tree.
    m_models->submitAll();
    m_models->select();
    m_tree->refresh();
    m_proxy->setModel(0);
    // A deleted current model clears the current id. Otherwise the open log is selected again by
    // its id.
    if (wasCurrent)
        m_models->setCurrentID(0);
    else if (openLog != 0)
        m_tree->setCurrentIndex(m_tree->findIndex(openLog));
    // Of the three ids, only the model's is set. The folder and file deletions below set only
    // their own.
    emit modelFolderDeleted(id, 0, 0);
    emit modelSelected(0, 0);
}

void WidgetModel::removeFolder(QModelIndex index)
{
    if (!m_tree || !index.isValid() || !m_tree->isFolder(index))
        return;
    const int id = m_tree->getFolderId(index);
    // A proxy index is mapped to the tree and kept as persistent, so after the question it is
    // either still the folder or gets replaced by a search for its id.
    const QPersistentModelIndex kept(index.model() == m_proxy ? m_proxy->mapToSource(index) : index);
    if (!ask(tr("Delete folder"), tr("Really delete folder and all its contents?")))
        return;
    const QModelIndex row = kept.isValid() && m_tree->getFolderId(kept) == id ? QModelIndex(kept) : findFolder(id);
    if (!row.isValid())
        return;
    // removeRows takes the folder's row under its own parent. The signal goes out only if the tree
    // accepts the removal.
    if (m_tree->removeRows(row.row(), 1, row.parent()))
        emit modelFolderDeleted(0, id, 0);
}

void WidgetModel::removeFile(QModelIndex index)
{
    if (!m_tree || !index.isValid() || m_tree->isFolder(index))
        return;
    const int id = m_tree->getFileId(index);
    if (!ask(tr("Delete file"), tr("Really delete the log file?")))
        return;
    // After the question, the log is found again by its id, and deleting stops if it has gone.
    const QModelIndex row = m_tree->findIndex(id);
    if (!row.isValid())
        return;
    if (m_tree->removeRows(row.row(), 1, row.parent()))
        emit modelFolderDeleted(0, 0, id);
}
