// Models and stored logs in the main window: switching models with their layouts,
// opening logs from the database, exporting the log shown.

#include "mainwindow.h"

#include "ui_mainwindow.h"

#include "config.h"
#include "database.h"
#include "dialogconfig.h"
#include "handover.h"
#include "json.h"
#include "json_fs.h"
#include "logloadjob.h"
#include "modeltablemodel.h"
#include "shelllog.h"
#include "treemodel.h"
#include "widgetmanager.h"
#include "workwait.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>
#include <QThread>
#include <QToolButton>

#include <memory>

QByteArray MainWindow::layoutBytes()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Json json;
    json.openFile(WriteBuffer, &buffer);
    saveJson(json, false);
    return json.getError() == ERR_OK ? buffer.data() : QByteArray();
}

ErrorCode MainWindow::loadLayoutBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    Json json;
    json.Parse(ReadChunk, nullptr, &buffer);
    return loadJson(json);
}

void MainWindow::connectDatabase()
{
    DatabaseManager* db = Config::db();
    // The model browser's choice arrives after its own handler has returned.
    connect(m_manager, &WidgetManager::switchToModelFolderRequest, this, &MainWindow::activateModelLogfile,
            Qt::QueuedConnection);
    connect(m_manager, &WidgetManager::modelFolderDeletedRequest, this, &MainWindow::checkDeleteModel);
    if (ModelTableModel* models = db ? db->getModelsModel() : nullptr)
        connect(models, &ModelTableModel::modelRemoved, this, &MainWindow::modelRemoved);
    // "Delete cache" that had to wait for the file and was refused then: said when it
    // happens, over whatever window is in front (the settings dialog may be gone).
    if (db) {
        connect(db, &DatabaseManager::sensorsNotDeleted, this, [this](const QString& reason) {
            QWidget* modal = QApplication::activeModalWidget();
            auto* box = new QMessageBox(QMessageBox::Warning, tr("Error"), DialogConfig::sensorDeletionFailure(reason),
                                        QMessageBox::Ok, modal ? modal : this);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        });
    }
}

void MainWindow::modelRemoved(int id)
{
    // Its id may be given to the next new model: nothing of the old one is kept to be
    // written there.
    if (id == 0 || id != m_model.id)
        return;
    m_model = ModelData();
    Config::getInstance()->modelId = 0;
}

void MainWindow::activateModelLogfile(int modelId, int fileId)
{
    DatabaseManager* db = Config::db();
    if (ModelTableModel* models = db->getModelsModel())
        models->setCurrentID(quint32(qMax(0, modelId)));
    if (TreeModel* tree = db->getFoldersModel())
        tree->setCurrentIndex(tree->findIndex(fileId));

    const bool loaded = loadModel(modelId);
    if (fileId > 0 && loaded) {
        if (m_logJobRunning) {
            statusBar()->showMessage(tr("Another log file is being opened."), kStatusTimeoutMs);
            return;
        }
        QDateTime created;
        QByteArray bytes;
        {
            // The database belongs to this thread; unpacking a large log takes a moment.
            QApplication::setOverrideCursor(Qt::BusyCursor);
            bytes = db->getLogFileById(fileId, &created);
            QApplication::restoreOverrideCursor();
        }
        LogLoadJob job(bytes, created, fileId);
        bytes.clear();
        job.setSensorDefaults(m_telemetry.sensorDefaults());
        runLogJob(&job, tr("Opening the stored log..."));
        if (job.status() == LogLoadJob::Cancelled) {
            statusBar()->showMessage(tr("Opening the log was cancelled."), kStatusTimeoutMs);
            return;
        }
        if (!m_telemetry.finishLoad(job)) {
            logLoadFailed();
            qCWarning(lcShell).noquote() << "Unable to load the stored log" << fileId;
            QMessageBox::critical(this, tr("Error"), tr("<b>Unable to load the logfile</b>"));
        }
    } else if (fileId == 0) {
        on_actionClose_log_file_triggered();
    }
}

bool MainWindow::loadModel(int id)
{
    if (id == m_model.id)
        return true;
    checkSaveModel();
    m_model = Config::db()->getModelById(id);
    Config::getInstance()->modelId = m_model.id;
    if (m_model.id != 0) {
        if (loadLayoutBytes(m_model.layout) == ERR_OK)
            return true;
        QMessageBox::critical(this, tr("Layout error"),
                              tr("<b>Unable to load layout for model:</b><ul><li>%1</li></ul>Loading default layout now...")
                                  .arg(m_model.name.toHtmlEscaped()));
    }
    return loadDefaultLayout();
}

void MainWindow::checkSaveModel()
{
    if (m_model.id == 0)
        return;
    m_model.layout = layoutBytes();
    if (Config::db()->updateModel(m_model))
        return;
    if (m_sessionEnding)
        qCWarning(lcShell).noquote() << "Unable to save session for the current model:" << m_model.name;
    else
        QMessageBox::critical(this, tr("Error"),
                              tr("<b>Unable to save session for the current model:</b><ul><li>%1</li></ul>")
                                  .arg(m_model.name.toHtmlEscaped()));
}

void MainWindow::telemetryCleared()
{
    // Nothing left to close until a log is opened or a recording starts. A recording
    // (running or paused) keeps it: starting one empties the package too.
    if (!m_stopRecord->isEnabled())
        enableAction(ui->actionClose_log_file, false);
    if (!Config::isDatabaseReady()) {
        qCritical("Database not initialized!");
    } else if (TreeModel* tree = Config::db()->getFoldersModel();
               tree && tree->thread() == QThread::currentThread()) {
        // No stored log stays marked open once the package is emptied.
        tree->setCurrentIndex(QModelIndex());
    }
}

void MainWindow::checkDeleteModel()
{
    const int logId = m_telemetry.getPackage()->getLogId();
    if (logId != 0 && !Config::db()->existLogFileById(logId))
        on_actionClose_log_file_triggered();
}

void MainWindow::on_actionExport_log_file_triggered()
{
    Config* config = Config::getInstance();
    const QString path = QFileDialog::getSaveFileName(this, tr("Save as Log file"),
                                                      QFileInfo(config->lastDir).absoluteFilePath(),
                                                      tr("LOG files (*.log);;All files(*.*)"));
    if (path.isEmpty())
        return;
    Config::setLastDir(path);
    // Written on a thread of its own from a copy of the package (its data are shared,
    // not copied), so that a large log does not freeze the window.
    const TelemetryDataPackage package = *m_telemetry.getPackage();
    bool written = false;
    std::unique_ptr<QThread> thread(QThread::create([package, path, &written] {
        written = package.exportDataToFile(path);
    }));
    HandOver::markThread(thread.get());
    {
        WorkWait wait(this, tr("Exporting the log file %1...").arg(QFileInfo(path).fileName()));
        connect(thread.get(), &QThread::finished, &wait, &WorkWait::finish);
        QThread* running = thread.get();
        wait.setDone([running] { return running->isFinished(); });
        thread->start();
        wait.exec();
    }
    thread->wait();
    HandOver::acquire(thread.get());
    if (!written)
        QMessageBox::critical(this, tr("Error"), tr("<b>Unable to export log file</b><br>Error writing to disk"));
}
