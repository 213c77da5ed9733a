// Logs and window layouts in the main window: log files, "layout.jsn", the built-in
// default layout and layout files.

#include "mainwindow.h"

#include "ui_mainwindow.h"

#include "config.h"
#include "database.h"
#include "dialogloadlayout.h"
#include "dialogsavelayout.h"
#include "json.h"
#include "json_fs.h"
#include "jsonsavefile.h"
#include "logloadjob.h"
#include "screenfit.h"
#include "shelllog.h"
#include "widgetcontainer.h"
#include "widgetmanager.h"
#include "workwait.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>

namespace {

// Top-level data windows are recognised by this object name: saveJson looks for children carrying
// it and loadJson removes every top-level widget carrying it. Windows opened from the Tools menu
// are given the same name as a literal.
const QString kDataWindowName = QStringLiteral("DataWindow");
// A layout file asks for at most this many separate data windows; more are not built.
constexpr int kMaxDataWindows = 32;

QString layoutPath()
{
    // This is the workspace file in the configuration folder. loadWindowState reads it and
    // saveWindowState writes it.
    return QDir::toNativeSeparators(Config::configLocation() + QDir::separator() + QStringLiteral("layout.jsn"));
}

void writeInt(Json& json, const char* key, int value)
{
    // Each integer is written as its own keyed value, for example "Width" with 640.
    json.openObjectVar(key);
    json.addInt(value);
    json.closeObjectVar();
}

WidgetContainer* dataWindowContainer(QWidget* widget)
{
    // The result is null when the widget is not a QMainWindow or its central widget is not a
    // WidgetContainer. saveJson then leaves that window out.
    auto* window = qobject_cast<QMainWindow*>(widget);
    return window ? qobject_cast<WidgetContainer*>(window->centralWidget()) : nullptr;
}

ErrorCode parseFile(Json& json, const QString& path)
{
    // The file is handed to the parser through ReadChunk. Parse errors stay in json, and callers
    // ignore this result because loadJson checks json.getError().
    QFile file(path);
    return json.Parse(ReadChunk, nullptr, &file);
}

} // namespace

// --- log files

void MainWindow::loadLogFile(const QString& path)
{
    // A file stored in the database earlier is recognised by its modification time
    // and opened from there, with its model.
    const QDateTime modified = QFileInfo(path).lastModified();
    DatabaseManager* db = Config::db();
    // An invalid time, as for a missing file, skips the database lookup. When several stored logs
    // share the time, the first id is used.
    const QVector<int> stored = modified.isValid() ? db->findLog(modified) : QVector<int>();
    if (!stored.isEmpty()) {
        const int id = stored.first();
        // Going through activateModelLogfile also switches to the log's model and that model's
        // layout before the stored copy is read.
        activateModelLogfile(db->getModelIdForLog(id), id);
        return;
    }
    // runLogJob runs a nested event loop, so a second open request can arrive while the first job
    // is still reading.
    if (m_logJobRunning) {
        // Reached through a queued call while another log is being read.
        statusBar()->showMessage(tr("Another log file is being opened."), kStatusTimeoutMs);
        return;
    }

    // Read on a thread of its own; the window stays alive and the user may cancel,
    // which keeps the log shown before.
    LogLoadJob job(path);
    job.setSensorDefaults(m_telemetry.sensorDefaults());
    runLogJob(&job, tr("Opening the log file %1...").arg(QFileInfo(path).fileName()));
    if (job.status() == LogLoadJob::Cancelled) {
        statusBar()->showMessage(tr("Opening the log file was cancelled."), kStatusTimeoutMs);
        return;
    }
    // On success a log that stopped early is still shown, and the note about it stays up longer
    // than the usual status message.
    if (m_telemetry.finishLoad(job)) {
        if (job.endedEarly())
            statusBar()->showMessage(TelemetryData::endedEarlyMessage(), kLoadNoteTimeoutMs);
        return;
    }
    logLoadFailed();
    qCWarning(lcShell).noquote().nospace()
        << "Unable to load the log file " << path
        << (job.problem().isEmpty() ? QString() : QStringLiteral(": ") + job.problem());
    QMessageBox::critical(this, tr("Error"),
                          tr("<b>Unable to load the logfile:</b><ul><li>%1</li></ul>").arg(path.toHtmlEscaped()));
}

void MainWindow::runLogJob(LogLoadJob* job, const QString& label)
{
    // The flag stays set from before the dialog opens until the thread has been joined, so
    // loadLogFile and activateModelLogfile refuse to start a second job.
    m_logJobRunning = true;
    {
        // WorkWait lives in this inner scope, so it is destroyed before the job is cancelled and
        // joined below. The lambdas only hold the job pointer, and the caller's job outlives them.
        WorkWait wait(this, label);
        wait.setProgress([job] { return job->progress(); });
        wait.setCancel([job] { job->cancel(); });
        wait.setDone([job] { return job->isFinished(); });
        connect(job, &LogLoadJob::finished, &wait, &WorkWait::finish);
        job->start();
        wait.exec();
    }
    // Left early only when the application quits: the log is not wanted any more.
    if (!job->isFinished())
        job->cancel();
    // The join always happens, even after a cancel, so the job object on the caller's stack is
    // never destroyed while its thread still runs.
    job->wait();
    m_logJobRunning = false;
}

void MainWindow::on_actionOpen_log_file_triggered()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Open ZEVI Corvo log file"),
                                                      Config::getInstance()->lastDir,
                                                      tr("Log files (*.log *.zml *.nmea *.txt);;All files(*.*)"));
    if (path.isEmpty())
        return;
    // The whole file path is passed here, not just its folder.
    Config::setLastDir(path);
    loadLogFile(path);
}

void MainWindow::on_actionClose_log_file_triggered()
{
    // Listeners learn that logging has stopped before the sensor data are cleared.
    m_manager->logStatusChanged(false);
    m_telemetry.clearSensors();
    m_manager->loggingStopped(true);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Any drag carrying URLs is accepted; the file type is not checked here.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Only the first dropped item is opened, and any others are ignored.
    loadLogFile(urls.first().toLocalFile());
}

// --- layout document

void MainWindow::saveJson(Json& json, bool isExport)
{
    // The document has the shape {"Main-Container": {...}, "Container": [{Width, Height, X, Y,
    // Container-Data}, ...]}, which is what checkLayoutDocument and loadJson read.
    json.openObject();
    json.openObjectVar("Main-Container");
    m_container->save(&json, isExport);
    json.closeObjectVar();

    json.openObjectVar("Container");
    json.openArray();
    // In the order they were made (the application's list of windows has none), so that a
    // layout saved twice is the same file.
    const QList<QMainWindow*> windows = findChildren<QMainWindow*>(kDataWindowName);
    for (QMainWindow* window : windows) {
        WidgetContainer* container = dataWindowContainer(window);
        // Hidden windows are skipped, and so are windows with no container. This includes old
        // windows that loadJson has hidden while their deletion is pending.
        if (window->isHidden() || !container)
            continue;
        // geometry() leaves out the window frame. loadJson adds the main window's frame margins
        // back when it places the window.
        const QRect geometry = window->geometry();
        json.openObject();
        writeInt(json, "Width", geometry.width());
        writeInt(json, "Height", geometry.height());
        writeInt(json, "X", geometry.x());
        writeInt(json, "Y", geometry.y());
        json.openObjectVar("Container-Data");
        container->save(&json, isExport);
        json.closeObjectVar();
        json.closeObject();
    }
    json.closeArray();
    json.closeObjectVar();
    json.closeObject();
    // Any write error is left in json for the caller to read with getError().
    json.closeFile();
}

// Everything a layout document holds is checked before the workspace is touched, so a
// refused document leaves the windows as they are.
ErrorCode MainWindow::checkLayoutDocument(Vector<JsonKeyValue*>* root) const
{
    // "Main-Container" is optional. Without it, loadJson keeps the current central container.
    if (Vector<JsonKeyValue*>* main = Json::findObject("Main-Container", root)) {
        const ErrorCode result = WidgetContainer::checkLayout(main);
        if (result != ERR_OK)
            return result;
    }
    Vector<JsonValue*>* windows = Json::findArray("Container", root);
    // A non-object entry ends the scan and the rest is ignored, just as in loadJson. An entry
    // without "Container-Data" refuses the whole document. Entries beyond kMaxDataWindows are
    // still checked here, although loadJson never builds them.
    for (int i = 0; windows && i < int(windows->count()); ++i) {
        Vector<JsonKeyValue*>* window = Json::findObject(i, windows);
        if (!window)
            break;
        Vector<JsonKeyValue*>* data = Json::findObject("Container-Data", window);
        if (!data)
            return ERR_WRONG_ENTRY;
        const ErrorCode result = WidgetContainer::checkLayout(data);
        if (result != ERR_OK)
            return result;
    }
    return ERR_OK;
}

WidgetContainer* MainWindow::newDataWindow()
{
    // With this main window as its parent, the window is still top-level, and findChildren in
    // saveJson can find it.
    auto* window = new QMainWindow(this);
    window->setWindowTitle(tr("ZEVI Kadrel: Data Window"));
    auto* container = new WidgetContainer(window);
    window->setCentralWidget(container);
    window->setObjectName(kDataWindowName);
    return container;
}

ErrorCode MainWindow::loadJson(Json& json)
{
    // A parse error or a root that is not an object is refused before anything in the workspace
    // changes.
    Vector<JsonKeyValue*>* root = json.getError() == ERR_OK ? json.getRoot()->getObject() : nullptr;
    if (!root)
        return ERR_DOCUMENT;
    const ErrorCode checked = checkLayoutDocument(root);
    if (checked != ERR_OK)
        return checked;

    if (Vector<JsonKeyValue*>* main = Json::findObject("Main-Container", root)) {
        // The old container is hidden and deleted later from the event loop, not at once.
        if (QWidget* old = takeCentralWidget()) {
            old->hide();
            old->deleteLater();
        }
        m_container = new WidgetContainer(this);
        setCentralWidget(m_container);
        m_container->load(main);
    }

    // The data windows of the old layout go, also when the document has none.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->objectName() == kDataWindowName) {
            window->setObjectName(QString());
            window->hide();
            window->deleteLater();
        }
    }

    // Each screen's free area, for the stored places of the data windows.
    QList<QRect> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    // The frame a data window will get, taken from the main window's (none before it is shown).
    const QRect inside = geometry();
    const QRect outside = frameGeometry();
    // For example, geometry at (8,31) with frameGeometry at (0,0) gives left 8 and top 31. qMax
    // stops a margin from going negative.
    const QMargins frame = isVisible() ? QMargins(qMax(0, inside.left() - outside.left()), qMax(0, inside.top() - outside.top()),
                                                  qMax(0, outside.right() - inside.right()),
                                                  qMax(0, outside.bottom() - inside.bottom()))
                                       : QMargins();

    Vector<JsonValue*>* items = Json::findArray("Container", root);
    // Only the first kMaxDataWindows entries become windows.
    for (int i = 0; items && i < int(items->count()) && i < kMaxDataWindows; ++i) {
        Vector<JsonKeyValue*>* item = Json::findObject(i, items);
        if (!item)
            break;
        WidgetContainer* container = newDataWindow();
        QWidget* window = container->window();
        const int32_t* width = Json::findInt("Width", item);
        const int32_t* height = Json::findInt("Height", item);
        const int32_t* x = Json::findInt("X", item);
        const int32_t* y = Json::findInt("Y", item);
        // The stored place is used only when all four numbers are present. Otherwise the window
        // keeps its default geometry.
        if (width && height && x && y)
            window->setGeometry(ScreenFit::fit(*x, *y, *width, *height, screens, frame));
        // checkLayoutDocument has already made sure this object exists for each entry.
        container->load(Json::findObject("Container-Data", item));
        window->showNormal();
    }
    return ERR_OK;
}

ErrorCode MainWindow::loadWindowState()
{
    const QString path = layoutPath();
    // When no workspace file exists, nothing is parsed and ERR_STORE is returned.
    if (!QFile::exists(path))
        return ERR_STORE;
    Json json;
    parseFile(json, path);
    return loadJson(json);
}

ErrorCode MainWindow::saveWindowState()
{
    JsonSaveFile file(layoutPath());
    Json json;
    json.openFile(WriteBuffer, file.device());
    saveJson(json, false);
    // The parser's error is given to commit, and any failure from commit is reported as
    // ERR_DOCUMENT.
    return file.commit(json.getError()) == ERR_OK ? ERR_OK : ERR_DOCUMENT;
}

bool MainWindow::loadDefaultLayout()
{
    Json json;
    // The built-in layout is read from the program's resources. A failure is shown to the user and
    // returned as false.
    parseFile(json, QStringLiteral(":/Data/Resources/defaultLayout.jsn"));
    if (loadJson(json) != ERR_OK) {
        QMessageBox::critical(this, tr("Layout error"), tr("<b>Unable to import default layout file</b>"));
        return false;
    }
    return true;
}

// --- layout files

void MainWindow::on_actionExport_layout_triggered()
{
    Config* config = Config::getInstance();
    const QString path = QFileDialog::getSaveFileName(this, tr("Save layout as"), config->exportDir,
                                                      tr("JSON data files (*.jsn);;All files(*.*)"));
    if (path.isEmpty())
        return;
    // exportDir is set to the chosen file path, not its folder, and the import dialog starts from
    // the same value.
    config->exportDir = path;
    JsonSaveFile file(path);
    Json json;
    json.openFile(WriteBuffer, file.device());
    // Export mode is passed through to each container's save, unlike the workspace and model
    // layouts.
    saveJson(json, true);
    if (file.commit(json.getError()) != ERR_OK)
        QMessageBox::critical(this, tr("Error"),
                              tr("<b>Unable to save layout file:</b><ul><li>%1</li></ul>").arg(path.toHtmlEscaped()));
}

void MainWindow::on_actionImport_layout_triggered()
{
    Config* config = Config::getInstance();
    const QString path = QFileDialog::getOpenFileName(this, tr("Import layout"), config->exportDir,
                                                      tr("JSON data files (*.jsn);;All files(*.*)"));
    if (path.isEmpty())
        return;
    config->exportDir = path;
    Json json;
    // Parse errors surface through loadJson. A refused file leaves the current windows untouched.
    parseFile(json, path);
    if (loadJson(json) != ERR_OK)
        QMessageBox::critical(this, tr("Layout error"),
                              tr("<b>Unable to import layout file:</b><ul><li>%1</li></ul>").arg(path.toHtmlEscaped()));
}

// --- stored layouts

void MainWindow::on_actionSave_layout_triggered()
{
    // A picture of the window and the current layout bytes are handed to the dialog.
    DialogSaveLayout dialog(DialogSaveLayout::grabWindow(this), layoutBytes(), this);
    dialog.exec();
}

void MainWindow::on_actionLoad_layout_triggered()
{
    DialogLoadLayout dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const LayoutData layout = dialog.getCurrentItem();
    // The stored bytes are loaded the same way as a model's layout. A refusal leaves the workspace
    // as it was.
    if (loadLayoutBytes(layout.data) != ERR_OK)
        QMessageBox::critical(this, tr("Layout error"),
                              tr("<b>Unable to load layout:</b><ul><li>%1</li></ul>").arg(layout.name.toHtmlEscaped()));
}
